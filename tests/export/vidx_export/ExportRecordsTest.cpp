// The records and identifiers exchanged with export modules, pinned by their
// documented offsets, and the export parameters' text helpers.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "export/vidx_export/ExportParams.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "platform/com/Guid.h"

namespace {

// Checks the memory layout, identifiers and validity rules that the program shares with export
// modules, and the helpers that fill the export parameters. Layout tests list each field with its
// real and its expected offset and hand the table to one loop, which reports each mismatch by
// name. The parameter tests follow the data on its way: cleared first, then filled by the setters,
// then copied whole or taken over into the engine's own record.
struct Field {
  const char* name;
  size_t offset;
  size_t documented;
};

void ExpectFields(const Field* begin, const Field* end) {
  // EXPECT instead of ASSERT lets the loop go on, so one run names all the fields that moved. When
  // a field changes size, the first name reported is usually the one right behind it.
  for (const Field* f = begin; f != end; ++f) EXPECT_EQ(f->offset, f->documented) << f->name;
}

TEST(ExportRecords, StreamInfoFieldsLieAtTheirDocumentedOffsets) {
  // The offsets leave 512 bytes for the name (68 to 580) and 6 for the extension (580 to 586). A
  // module reads these fields by position, so a field inserted or widened anywhere but in reserved
  // space shifts everything after it.
  const Field fields[] = {
      {"size", offsetof(VideoStreamInfo, vsi_Size), 0},
      {"mask", offsetof(VideoStreamInfo, vsi_Mask), 4},
      {"kind", offsetof(VideoStreamInfo, vsi_Kind), 8},
      {"flags", offsetof(VideoStreamInfo, vsi_Flags), 12},
      {"frame", offsetof(VideoStreamInfo, vsi_Frame), 16},
      {"frame2", offsetof(VideoStreamInfo, vsi_Frame2), 32},
      {"frame rate", offsetof(VideoStreamInfo, vsi_FrameRate), 48},
      {"aspect", offsetof(VideoStreamInfo, vsi_AspectRatio), 56},
      {"field order", offsetof(VideoStreamInfo, vsi_FieldOrder), 64},
      {"name", offsetof(VideoStreamInfo, vsi_Name), 68},
      {"extension", offsetof(VideoStreamInfo, vsi_Extension), 580},
      {"audio tag", offsetof(VideoStreamInfo, vsi_AudioFormatTag), 586},
      {"channels", offsetof(VideoStreamInfo, vsi_AudioChannels), 588},
      {"rate", offsetof(VideoStreamInfo, vsi_AudioSampleRate), 592},
      {"bytes per second", offsetof(VideoStreamInfo, vsi_AudioBytesPerSec), 596},
      {"block align", offsetof(VideoStreamInfo, vsi_AudioBlockAlign), 600},
      {"bits", offsetof(VideoStreamInfo, vsi_AudioBits), 602},
      {"reserved", offsetof(VideoStreamInfo, vsi_Reserved2), 604},
      {"record", sizeof(VideoStreamInfo), 608},
  };
  ExpectFields(std::begin(fields), std::end(fields));
  // The constant is kept apart from the struct, so it is pinned as well; a change to just one of
  // the two fails here or in the table.
  EXPECT_EQ(kVideoStreamInfoSize, 608u);
}

TEST(ExportRecords, SettingsStatusAndCompressedRecordsKeepTheirSizes) {
  // The size rows compare sizeof with the named constants. The constants are then held to plain
  // numbers below the table, so record and constant can't change together unnoticed.
  const Field fields[] = {
      {"settings size", sizeof(ExportSettingsRecord), kExportSettingsRecordSize},
      {"settings width", offsetof(ExportSettingsRecord, esr_Width), 4},
      {"settings interlace", offsetof(ExportSettingsRecord, esr_Interlace), 12},
      {"settings aspect", offsetof(ExportSettingsRecord, esr_AspectRatio), 16},
      {"settings rate", offsetof(ExportSettingsRecord, esr_FrameRate), 24},
      {"settings mode", offsetof(ExportSettingsRecord, esr_Mode), 32},
      {"settings norm", offsetof(ExportSettingsRecord, esr_Norm), 36},
      {"settings flag state", offsetof(ExportSettingsRecord, esr_FlagState), 48},
      {"settings switchable", offsetof(ExportSettingsRecord, esr_SwitchableFlags), 52},
      {"settings fixed", offsetof(ExportSettingsRecord, esr_FixedSettings), 56},
      {"settings answered", offsetof(ExportSettingsRecord, esr_Answered), 60},
      {"status size", sizeof(ExportStatusRecord), kExportStatusRecordSize},
      {"status kind", offsetof(ExportStatusRecord, esr_Kind), 4},
      {"compressed size", sizeof(CompressedSegmentRecord), kCompressedSegmentRecordSize},
      {"compressed kind", offsetof(CompressedSegmentRecord, csr_Kind), 4},
      {"compressed unit", offsetof(CompressedSegmentRecord, csr_Unit), 12},
      {"compressed first", offsetof(CompressedSegmentRecord, csr_FirstFrame), 16},
      {"compressed last", offsetof(CompressedSegmentRecord, csr_LastFrame), 24},
      {"compressed name", offsetof(CompressedSegmentRecord, csr_FileName), 32},
  };
  ExpectFields(std::begin(fields), std::end(fields));
  EXPECT_EQ(kExportSettingsRecordSize, 64u);
  EXPECT_EQ(kExportStatusRecordSize, 56u);
  EXPECT_EQ(kCompressedSegmentRecordSize, 48u);
  // These codes are part of what is exchanged with modules: renumbering them would compile without
  // complaint but change the meaning of a request on the other side.
  EXPECT_EQ(ESC_QUERY_ASPECT, 1025u);
  EXPECT_EQ(ESC_SET_ASPECT, 1040u);
  EXPECT_EQ(ESC_SET_INTERLACE, 4112u);
  EXPECT_EQ(ESC_READ_CAPABILITIES, 8193u);
}

TEST(ExportRecords, InterfaceIdentifiersAreTheModulesOwn) {
  struct Case {
    // Holds a reference, so the text is made from the program's own identifier and not from a
    // copy.
    const GUID& iid;
    const char* text;
  };
  const Case cases[] = {
      {IID_IJXVideoExport, "{E36E358A-8028-4B86-83C1-BF12337D57E2}"},
      {IID_IJXStatus, "{8D69F388-7DC9-4DAA-9A35-A5CC3E309887}"},
      {IID_IJXExportSettings, "{AA622C93-C338-4F90-919D-0493C31F1236}"},
      {IID_IJXExportFileSplitter, "{476148B4-E1F1-45E9-9FB2-A9C88442EF02}"},
      {IID_IJXBitrateInfoAndControl, "{92DBCB6F-6275-4925-A8FB-D4060CBD54D8}"},
      {IID_IJXParameter, "{A1AD26B3-77B5-48B1-B608-09880DF81251}"},
      {IID_IJXCompressedVideoExport, "{5D54E97F-F1B2-4D0D-A010-93BB2C654E51}"},
      {IID_IJXDp4SmartCopyVideoExport, "{BFC9DDFD-1E71-4DFC-8F93-5D0E4572EC92}"},
      {IID_IJXExportSegmentList, "{853FD027-E76F-4BC0-A8EF-4EE5FB3FB3F2}"},
      {IID_IJXStillFrameExport, "{CBFD8D53-4699-4830-BFCE-7D7F638FEDA3}"},
      {IID_IJXExportFrameBuffer, "{04BE6A46-8D00-4532-A2C3-35975CF28300}"},
      {IID_IJXUserInterfaceCallback, "{CED48C11-2DEA-406B-AB3D-3A688D76A7A9}"},
  };
  // A COM interface is asked for by its identifier, so a single wrong digit means the module
  // doesn't recognise the request. The comparison is of exact text, with braces and capital
  // letters.
  for (const Case& c : cases) EXPECT_EQ(JxGuidToString(c.iid), c.text);
}

TEST(ExportRecords, AudioPartAndPictureLimitsDecideValidity) {
  // Zeroed first, then filled with consistent values for 16-bit stereo: 2 channels x 2 bytes = 4 a
  // block, 48000 x 4 = 192000 a second. The bits field stays 0 and the record is still valid, so
  // validity doesn't depend on it.
  VideoStreamInfo info{};
  info.vsi_AudioChannels = 2;
  info.vsi_AudioFormatTag = 1;
  info.vsi_AudioSampleRate = 48000;
  info.vsi_AudioBytesPerSec = 192000;
  info.vsi_AudioBlockAlign = 4;
  EXPECT_TRUE(IsValidExportAudio(info));
  // One zero among the audio fields is enough to make the whole part invalid.
  info.vsi_AudioBlockAlign = 0;
  EXPECT_FALSE(IsValidExportAudio(info));
  const struct {
    double value;
    bool rate, aspect;
  } limits[] = {{0.000009, false, false}, {0.00001, true, false}, {0.1, true, true},
                {10, true, true},         {10.01, true, false},   {100, true, false}, {100.5, false, false}};
  // Both limits include their end values: a rate of 0.00001 or 100 passes, and so does an aspect
  // of 0.1 or 10. The same number can be good for one and bad for the other, as 100 is a valid
  // rate but no valid aspect.
  for (const auto& l : limits) {
    EXPECT_EQ(IsValidExportFrameRate(l.value), l.rate) << l.value;
    EXPECT_EQ(IsValidExportAspectRatio(l.value), l.aspect) << l.value;
  }
}

TEST(ExportParams, TextsAreCutToTheirFieldsAndANullTextEmptiesThem) {
  ExportParams params;
  // Fills the record with a non-zero pattern first, so a byte that the initialiser leaves out is
  // found by the memcmp below, which looks at padding too.
  std::memset(&params, 0x5A, sizeof params);
  ASSERT_EQ(InitExportParams(&params), &params);
  const ExportParams zero{};
  EXPECT_EQ(std::memcmp(&params, &zero, sizeof params), 0);

  // Longer than each of the limits, so every setter has to cut it.
  const std::string longText(300, 'x');
  struct Case {
    void (*set)(ExportParams*, const char*);
    // The number of characters kept, one less than the field holds because of the terminator: 259
    // in a field of 260.
    size_t limit;
    const char* (*field)(const ExportParams&);
  };
  const Case cases[] = {
      {SetExportFileName, 259, [](const ExportParams& p) -> const char* { return p.ep_FileName; }},
      {SetExportExtension, 255, [](const ExportParams& p) -> const char* { return p.ep_Extension; }},
      {SetTransferText2, 259, [](const ExportParams& p) -> const char* { return p.ep_TransferText2; }},
  };
  for (const Case& c : cases) {
    c.set(&params, longText.c_str());
    EXPECT_EQ(std::string(c.field(params)), longText.substr(0, c.limit));
    // The short text follows the long one on purpose. Without a new terminator the rest of the old
    // text would show behind it.
    c.set(&params, "clip.wav");
    EXPECT_STREQ(c.field(params), "clip.wav");
    // Null must empty the field, which can be seen only because a text is in it at this point.
    c.set(&params, nullptr);
    EXPECT_STREQ(c.field(params), "");
  }
}

TEST(ExportParams, TheEngineCopyTakesTheFieldsItUses) {
  ExportParams params;
  InitExportParams(&params);
  SetExportFileName(&params, "/tmp/movie.wav");
  SetExportExtension(&params, ".wav");
  // Each text and nearly every number differs from the others, so two fields swapped in the copy
  // would be noticed.
  std::strcpy(params.ep_ProgressText, "Mixdown...");
  std::strcpy(params.ep_TransferText1, "one");
  SetTransferText2(&params, "two");
  params.ep_ConfigureSilently = 1;
  params.ep_ModuleOptions = 7;
  // The two flags together give 0x1000000040, which needs more than 32 bits. A narrower field on
  // the way to the engine would lose the upper one.
  params.ep_Options = EXPORT_OPT_SILENT | EXPORT_OPT_NO_TARGET_FILE;
  params.ep_RangeMode = EXPORT_RANGE_GIVEN;
  params.ep_RangeStart = 44100;
  params.ep_RangeLength = 88200;
  params.ep_ShutdownMode = EXPORT_SHUTDOWN_ALWAYS;
  // 2^33 is 8 GiB, again beyond 32 bits, to show that the limit isn't shortened.
  params.ep_MaxFileSize = 1ull << 33;

  // Left without values, so the comparison of all bytes succeeds only if the copy fills the record
  // completely.
  ExportParams copy;
  CopyExportParams(&copy, &params);
  EXPECT_EQ(std::memcmp(&copy, &params, sizeof copy), 0);

  CExportEngineParams engine;
  engine.TakeFrom(params);
  EXPECT_STREQ(engine.FileName, "/tmp/movie.wav");
  EXPECT_STREQ(engine.Extension, ".wav");
  EXPECT_STREQ(engine.ProgressText, "Mixdown...");
  EXPECT_STREQ(engine.TransferText1, "one");
  EXPECT_STREQ(engine.TransferText2, "two");
  // The value of ep_ConfigureSilently arrives here as it is, 1 for 1, although the two names
  // suggest opposite meanings. Don't invert it when changing either side.
  EXPECT_EQ(engine.ShowSettings, 1u);
  EXPECT_EQ(engine.ModuleOptions, 7u);
  EXPECT_EQ(engine.Options, EXPORT_OPT_SILENT | EXPORT_OPT_NO_TARGET_FILE);
  EXPECT_EQ(engine.Options, 0x1000000040ull);
  // Mode and shutdown are compared with plain numbers, which also pins the values of the constants
  // used above.
  EXPECT_EQ(engine.RangeMode, 2u);
  EXPECT_EQ(engine.RangeStart, 44100);
  EXPECT_EQ(engine.RangeLength, 88200);
  EXPECT_EQ(engine.ShutdownMode, 3u);
  EXPECT_EQ(engine.MaxFileSize, 1ull << 33);
}

}  // namespace
