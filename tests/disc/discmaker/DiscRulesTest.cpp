// The disc types' table and its rules, the time records, the progress object
// and the result codes the library is answered with.
#include <gtest/gtest.h>

#include <vector>

#include "disc/discmaker/DiscProgress.h"
#include "disc/discmaker/DiscTime.h"
#include "disc/discmaker/DiscTypes.h"
#include "export/vidx_export/ExportParams.h"

namespace {

using namespace jx::disc;

// Checks the lookups in both directions against one table, so a disc type added to only one of
// them shows up here.
TEST(DiscTypes, CommandsAndTypesMapBothWays) {
  struct Case {
    uint32_t command, type, formatCode;
  };
  const Case cases[] = {{2884, 0, 27}, {2886, 1, 28}, {2885, 2, 29}, {2887, 3, 31}, {5225, 4, 0}, {5226, 5, 0},
                        {5227, 6, 0},  {5228, 7, 0},  {5842, 8, 53}, {6117, 9, 53}, {6942, 10, 72}};
  for (const Case& c : cases) {
    // 99 matches no type in the table, so a lookup that returned true without writing its output
    // would fail the next check.
    uint32_t type = 99;
    ASSERT_TRUE(DiscTypeOfCommand(c.command, &type)) << c.command;
    EXPECT_EQ(type, c.type);
    uint32_t command = 0;
    ASSERT_TRUE(CommandOfLibraryDiscType(c.type, &command));
    EXPECT_EQ(command, c.type == 0 ? 2884u : c.command);
    EXPECT_EQ(FindDiscType(c.type)->formatCode, c.formatCode);
  }
  // A failed lookup must leave the caller's value alone: 7 goes in and 7 is still there after the
  // unknown command.
  uint32_t type = 7;
  EXPECT_FALSE(DiscTypeOfCommand(1234, &type));
  EXPECT_EQ(type, 7u);
  // 11 is accepted only as a number coming from the library. It has no row of its own, so
  // FindDiscType gives null for it and callers can't rely on a row for each number the library
  // uses.
  uint32_t command = 0;
  ASSERT_TRUE(CommandOfLibraryDiscType(11, &command));  // the library's 11 is a DVD
  EXPECT_EQ(command, 2884u);
  EXPECT_FALSE(CommandOfLibraryDiscType(12, &command));
  EXPECT_EQ(FindDiscType(11), nullptr);
}

TEST(DiscTypes, FrameSizesFormatCodesAndAntiFlickerDefaults) {
  struct Size {
    uint32_t command;
    int32_t width, palHeight, ntscHeight;
  };
  // Type 5's command, 5226, yields 1 for each dimension, and 5228 has the same height in both
  // standards.
  for (const Size& s : {Size{2886, 352, 288, 240}, Size{2885, 480, 576, 480}, Size{5226, 1, 1, 1},
                        Size{2884, 720, 576, 480}, Size{5228, 1920, 1080, 1080}, Size{6942, 720, 576, 480}}) {
    int32_t w = 0, h = 0;
    GetDiscTypeFrameSize(s.command, true, &w, &h);
    EXPECT_EQ(w, s.width) << s.command;
    EXPECT_EQ(h, s.palHeight) << s.command;
    GetDiscTypeFrameSize(s.command, false, &w, &h);
    EXPECT_EQ(h, s.ntscHeight) << s.command;
  }
  for (uint32_t code : {27u, 28u, 29u, 31u, 0x41Bu}) EXPECT_TRUE(GetDefaultAntiFlicker(code)) << code;
  for (uint32_t code : {32u, 53u, 72u}) EXPECT_FALSE(GetDefaultAntiFlicker(code)) << code;
  // This mapping is not the formatCode column of the table: type 4 has 0 there and type 9 has 53,
  // yet both give 27 here, as does 11, which has no row. The two can't be swapped for each other.
  const uint32_t restore[][2] = {{0, 27}, {1, 28}, {2, 29}, {3, 31}, {4, 27}, {8, 53}, {9, 27}, {10, 72}, {11, 27}};
  for (const auto& r : restore) EXPECT_EQ(DiscTypeFormatCode(r[0]), r[1]) << r[0];
}

TEST(DiscTypes, ExportFlagsCarryTheAntiFlickerBitOnlyWhereTheTypeAllowsIt) {
  constexpr uint64_t kLow = 0x0C0001C0, kAnti = EXPORT_OPT_ANTI_FLICKER;
  struct Case {
    uint32_t type;
    bool antiFlicker;
    uint64_t expected;
  };
  // Three behaviours are covered: types 0, 2 and 10 take the bit when the caller asks for it, type
  // 4 carries it even when the caller passes false, and types 5, 8 and 9 drop it even when the
  // caller passes true.
  const Case cases[] = {{0, true, kLow | kAnti}, {0, false, kLow},        {2, true, kLow | kAnti},
                        {10, true, kLow | kAnti}, {4, false, kLow | kAnti}, {5, true, kLow},
                        {8, true, kLow},          {9, true, kLow}};
  for (const Case& c : cases) EXPECT_EQ(DiscExportFlags(0, c.type, c.antiFlicker), c.expected) << c.type;
  // The state flags pass through: the edit-tab bit low, smart rendering high.
  EXPECT_EQ(DiscExportFlags(0x40 | EXPORT_OPT_DISC_SMART_RENDER, 1, false), kLow | EXPORT_OPT_DISC_SMART_RENDER);
}

TEST(DiscTypes, ConversionKindsNameTheirDiscTypes) {
  // Columns are conversion kind, expected disc type, and whether still images are allowed (1) or
  // not (0).
  const int32_t kinds[][3] = {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {4, 8, 0}, {5, 10, 1}};
  for (const auto& k : kinds) {
    uint32_t type = 99;
    ASSERT_TRUE(DiscTypeOfConvertKind(k[0], 0, &type));
    EXPECT_EQ(type, static_cast<uint32_t>(k[1])) << k[0];
    EXPECT_EQ(StillImagesForConvertKind(k[0]), k[2] == 1) << k[0];
  }
  // Kind 4 alone is shown to depend on the second argument: with 0 it gives type 8, with 9 it
  // gives 9.
  uint32_t type = 0;
  ASSERT_TRUE(DiscTypeOfConvertKind(4, 9, &type));  // the library last reported a multi-disc
  EXPECT_EQ(type, 9u);
  EXPECT_FALSE(DiscTypeOfConvertKind(6, 0, &type));
  EXPECT_FALSE(DiscTypeOfConvertKind(-1, 0, &type));
  EXPECT_FALSE(StillImagesForConvertKind(7));
}

TEST(DiscTime, RecordsAndSamplesConvertAtTheMovieRate) {
  // Format 0 counts 1/48000 s.
  EXPECT_EQ(TimeRecordToSamples({0, 0, 48000}, 44100), 44100);
  // 96000 / 48000 = 2 s, and 2 x 44100 = 88200.
  EXPECT_EQ(TimeRecordToSamples({0, 0, 96000}, 0), 88200);  // no rate: 44100
  EXPECT_EQ(TimeRecordToSamples({1, 0, 0x1'0000'0005LL}, 44100), 5);  // taken as it is, low word
  const DiscTimeRecord r = SamplesToTimeRecord(44100, 44100);
  EXPECT_EQ(r.format, 0u);
  EXPECT_EQ(r.value, 48000);
  // A zero rate is handled differently in this direction: the count passes through unchanged.
  // Falling back to 44100 would have given 1343.
  EXPECT_EQ(SamplesToTimeRecord(1234, 0).value, 1234);
  // A long movie keeps 64 bits.
  EXPECT_EQ(SamplesToTimeRecord(int64_t{48000} * 3600 * 10, 48000).value, int64_t{48000} * 3600 * 10);
}

struct ProgressLog {
  std::vector<int32_t> percents;
  std::vector<std::string> texts;
  int32_t answer = 0;
};

// The user pointer is the one handed to Begin, so it must be a ProgressLog; its answer is what the
// progress object turns into a status.
int32_t OnProgress(int32_t percent, void* user) {
  auto* log = static_cast<ProgressLog*>(user);
  log->percents.push_back(percent);
  return log->answer;
}

int32_t OnMessage(const jx::discmaker::ProgressMessage* message, void* user) {
  static_cast<ProgressLog*>(user)->texts.push_back(message->text);
  return message->zero == 0 ? 0 : -1;
}

TEST(DiscProgress, PositionsStepsAndTheOutputRangeBecomePercentsForTheLibrary) {
  ProgressLog log;
  DVDBurnerUI ui;
  ui.Begin({jx::discmaker::kProgressParmsSize, &OnProgress, &OnMessage, &log});
  ui.OpenProgress("x", 0, 200);
  ui.SetProgressPos(100);
  // A negative position is a step forward from the current one: 100 + 50 = 150, which is 75 % of
  // 200.
  ui.SetProgressPos(-50);
  ui.SetProgressPos(500);  // limited to the range's end
  EXPECT_EQ(log.percents, (std::vector<int32_t>{50, 75, 100}));
  // Steps at a scale of 0.5 carry their fractions: +0, +1, +0.
  double half = 0.5;
  ASSERT_EQ(ui.SetMode(SET_PROGRESS_SCALE, &half, 8), S_OK);
  ui.SetProgressPos(0);
  // Three steps of 0.5 add up to 1.5, so the position ends at 1. Cutting each step to a whole
  // number by itself would leave it at 0.
  for (int i = 0; i < 3; ++i) ui.SetProgressPos(-1);
  EXPECT_EQ(ui.Position(), 1);
  // 20..80 maps an internal 50 % to 50.
  ui.OpenProgress("x", 0, 100);
  ui.SetOutputRange(20, 80);
  log.percents.clear();
  // 20 + 50 % of the 60 between the limits = 50. The scale of 0.5 set earlier has no effect here;
  // halved, the position would be reported as 35.
  ui.SetProgressPos(50);
  ui.SetProgressPos(0);
  EXPECT_EQ(log.percents, (std::vector<int32_t>{50, 20}));
  EXPECT_EQ(ui.SetStatusText("Encoding", 0), S_OK);
  EXPECT_EQ(log.texts, (std::vector<std::string>{"Encoding"}));
  EXPECT_EQ(ui.SetMode(GET_CONTINUE_RESULT, &half, 8), E_INVALIDARG);
}

TEST(DiscProgress, TheLibrarysAnswerBecomesTheStatusTheEnginePolls) {
  struct Case {
    int32_t answer;
    HRESULT status;
    int32_t result;
  };
  // Disk full and an unknown answer such as 7 share result 1, so only the polled status tells them
  // apart.
  const Case cases[] = {{0, S_OK, 0}, {1, VID_E_EXP_USER_CANCEL, 4}, {3, VID_E_EXP_DISK_FULL, 1}, {7, E_FAIL, 1}};
  for (const Case& c : cases) {
    ProgressLog log;
    log.answer = c.answer;
    DVDBurnerUI ui;
    ui.Begin({jx::discmaker::kProgressParmsSize, &OnProgress, nullptr, &log});
    ui.OpenProgress(nullptr, 0, 10);
    // The library's refusal is not visible in this return value; an engine that doesn't poll
    // CheckContinue would carry on after a cancel.
    EXPECT_EQ(ui.SetProgressPos(5), S_OK);  // the call itself always succeeds
    EXPECT_EQ(ui.CheckContinue(), c.status) << c.answer;
    EXPECT_EQ(DiscMakerResultFromHResult(ui.CheckContinue()), c.result) << c.answer;
    EXPECT_EQ(ui.SetStatusText("x", 0), E_POINTER);  // no message function
  }
  // A status set by the engine; the interfaces it answers; it is never freed.
  DVDBurnerUI ui;
  // E_ABORT ends in the same result, 4, as a cancel by the user.
  int32_t code = static_cast<int32_t>(E_ABORT);
  ASSERT_EQ(ui.SetMode(SET_CONTINUE_RESULT, &code, 4), S_OK);
  EXPECT_EQ(DiscMakerResultFromHResult(ui.CheckContinue()), 4);
  void* out = nullptr;
  EXPECT_EQ(ui.QueryInterface(IID_IUnknown, &out), S_OK);
  EXPECT_EQ(out, static_cast<IJXUserInterfaceCallback*>(&ui));
  // out still holds the pointer from the previous query, so the null check after this proves that
  // a refused interface clears it.
  EXPECT_EQ(ui.QueryInterface(IID_IJXStatus, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(ui.QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  // The object lives on the stack, so Release must not delete it; the count reads 1 even after the
  // successful query above.
  EXPECT_EQ(ui.Release(), 1u);
  EXPECT_EQ(DiscMakerResultFromHResult(VID_E_EXP_SMART_RENDER), 10);
  // S_FALSE counts as success by its sign, yet it maps to 1 and not to the 0 that S_OK gives.
  EXPECT_EQ(DiscMakerResultFromHResult(S_FALSE), 1);
}

}  // namespace
