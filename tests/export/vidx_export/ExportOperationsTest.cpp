// The export's small operations: numbered split names on real files, the
// volume limits by file system and the free-space check behind their seams,
// the export range with the user's choice, and the arithmetic helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "../../model/objects/ArrangementFixture.h"
#include "core/memory/AskUserChoice.h"
#include "core/settings/ProgramProfile.h"
#include "export/vidx_export/ExportOperations.h"
#include "model/records/Lookups.h"
#include "support/TestSupport.h"

namespace {

// Covers the export's helpers that work without a running export, from split file names and volume
// limits to the range, sample, picture and text arithmetic. The name tests go through one wrapper
// that copies a path into a buffer, has it renamed in place and returns the bare file name, with
// real files in a scratch folder deciding which numbers are taken. The volume and range tests
// replace the system query or the user's answer by functions that read globals, so a test sets the
// global first and calls the helper afterwards. The previous functions are put back when such a
// test ends.
std::string Next(const std::filesystem::path& file, BOOL deleteExisting = FALSE,
                 const std::function<bool(const char*)>& own = {}, HRESULT* result = nullptr) {
  char path[MAX_PATH] = {};
  std::strcpy(path, file.c_str());
  const HRESULT hr = MakeNextSplitFileName(path, deleteExisting, own);
  if (result) *result = hr;
  return std::filesystem::path(path).filename().string();
}

TEST(SplitNames, ANumberIsAddedOrCountedOnPastFilesThatExist) {
  const std::filesystem::path dir = jxtest::ScratchDir();
  EXPECT_EQ(Next(dir / "clip.mpg"), "clip_001.mpg");
  EXPECT_EQ(Next(dir / "clip_007.mpg"), "clip_008.mpg");
  // The digits must follow the underscore directly. In "clip_x07" they don't, so the whole name
  // counts as the base and gets a new number.
  EXPECT_EQ(Next(dir / "clip_x07.mpg"), "clip_x07_001.mpg");
  EXPECT_EQ(Next(dir / "_007.mpg"), "_007_001.mpg");  // no base before the number
  EXPECT_EQ(Next(dir / "noext"), "noext_001");
  jxtest::WriteFileText(dir / "clip_008.mpg", "another program's file");
  // Counting on from 007 meets the existing 008 and goes one further, to 009.
  EXPECT_EQ(Next(dir / "clip_007.mpg"), "clip_009.mpg");
  // Three digits are the least width, not a limit: 999 goes on to 1000.
  EXPECT_EQ(Next(dir / "clip_999.mpg"), "clip_1000.mpg");
  HRESULT hr = S_OK;
  EXPECT_EQ(Next(dir / "clip.mpg", FALSE, {}, &hr), "clip_001.mpg");
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(MakeNextSplitFileName(nullptr, FALSE), E_POINTER);
}

TEST(SplitNames, AFileTheExportDidNotWriteIsNeverDeleted) {
  const std::filesystem::path dir = jxtest::ScratchDir();
  jxtest::WriteFileText(dir / "clip_001.mpg", "not ours");
  jxtest::WriteFileText(dir / "clip_002.mpg", "ours, from this export");
  const std::string ours = (dir / "clip_002.mpg").string();
  auto own = [&](const char* path) { return ours == path; };
  // Number 001 exists but the callback disowns it, so it is skipped and left as it is. Number 002
  // is owned, so it is deleted and its name is handed out again.
  EXPECT_EQ(Next(dir / "clip.mpg", TRUE, own), "clip_002.mpg");
  EXPECT_EQ(jxtest::ReadFileText(dir / "clip_001.mpg"), "not ours");
  EXPECT_FALSE(std::filesystem::exists(ours));
  // Without a way to tell, nothing is deleted.
  EXPECT_EQ(Next(dir / "clip.mpg", TRUE), "clip_002.mpg");
  // The first call deleted this file, so it is written anew. Now 001 and 002 are both taken and,
  // with no callback, the result must be 003 although deleting was asked for.
  jxtest::WriteFileText(ours, "x");
  EXPECT_EQ(Next(dir / "clip.mpg", TRUE), "clip_003.mpg");
  EXPECT_TRUE(std::filesystem::exists(ours));
}

TEST(SplitNames, RunningOutOfNumbersIsAnError) {
  const std::filesystem::path dir = jxtest::ScratchDir();
  jxtest::WriteFileText(dir / "clip_1000.mpg", "x");
  HRESULT hr = S_OK;
  // The only candidate after 999 is taken and may not be deleted for lack of a callback. The
  // buffer still holds the name of the existing file, so a caller that ignored E_FAIL would write
  // over it.
  EXPECT_EQ(Next(dir / "clip_999.mpg", TRUE, {}, &hr), "clip_1000.mpg");
  EXPECT_EQ(hr, E_FAIL);
  EXPECT_TRUE(std::filesystem::exists(dir / "clip_1000.mpg"));
}

long g_type = 0;
// False plays a volume whose type can't be found out.
bool g_typeKnown = true;
bool FakeType(const char*, long* type) {
  *type = g_type;
  return g_typeKnown;
}

ULONGLONG g_free = 0;
bool FakeFree(const char*, ULONGLONG* bytes) {
  *bytes = g_free;
  return true;
}

// Puts both fakes in place for each test and the former functions back afterwards, since the hooks
// are global to the process. Tests in plain suites, such as VolumeLimits, depend on that to reach
// the real system.
class VolumeTest : public testing::Test {
 protected:
  void SetUp() override {
    // The setter returns the function it replaces, which is what TearDown needs.
    type_ = SetExportFileSystemTypeFunc(FakeType);
    free_ = SetExportFreeBytesFunc(FakeFree);
  }
  void TearDown() override {
    SetExportFileSystemTypeFunc(type_);
    SetExportFreeBytesFunc(free_);
    // Only this flag is reset. The type and the free bytes keep their last values, so a test that
    // depends on them sets them itself.
    g_typeKnown = true;
  }
  ExportFileSystemTypeFunc type_ = nullptr;
  ExportFreeBytesFunc free_ = nullptr;
};

TEST_F(VolumeTest, TheLargestFileFollowsTheFileSystem) {
  const struct {
    const char* name;
    long type;
    ULONGLONG limit;
  } cases[] = {
      {"vfat", 0x4D44, 4278190080ull},        {"ntfs", 0x5346544E, 1099511627776ull},
      {"ntfs3", 0x7366746E, 1099511627776ull}, {"ext4", 0xEF53, 1099511627776ull},
      {"xfs", 0x58465342, 1099511627776ull},   {"btrfs", 0x9123683E, 1099511627776ull},
      {"tmpfs", 0x01021994, 1099511627776ull}, {"exfat", 0x2011BAB0, 1099511627776ull},
      {"nfs", 0x6969, 2139095040ull},          {"fuse", 0x65735546, 2139095040ull},
  };
  // The three limits are 0x7F800000 (2 GiB less 8 MiB), 0xFF000000 (4 GiB less 16 MiB) and 2^40.
  // Network and FUSE volumes get the smallest one.
  for (const auto& c : cases) {
    g_type = c.type;
    EXPECT_EQ(GetMaxFileSize("/media/card/movie.mpg"), c.limit) << c.name;
    EXPECT_EQ(GetMaxFileSizeOfPath("/media/card/movie.mpg"), c.limit) << c.name;
  }
  g_typeKnown = false;
  // A type that can't be read is treated like the most limited file system, not as an error; 0 is
  // left for a null or empty path.
  EXPECT_EQ(GetMaxFileSize("/gone/movie.mpg"), 2139095040ull);
  EXPECT_EQ(GetMaxFileSize(nullptr), 0u);
  EXPECT_EQ(GetMaxFileSizeOfPath(""), 0u);
  EXPECT_EQ(GetMaxFileSizeOfFileSystem(kFileSystemFat), 0x7F800000ull);
  EXPECT_EQ(GetMaxFileSizeOfFileSystem(kFileSystemFat32), 0xFF000000ull);
  EXPECT_EQ(GetMaxFileSizeOfFileSystem(kFileSystemNtfs), 1ull << 40);
  EXPECT_EQ(GetMaxFileSizeOfFileSystem(7), 0u);
}

TEST_F(VolumeTest, TheUsersLimitHoldsOnEveryVolume) {
  // 2000 x 1048576 = 2097152000, which is below the limits of both volumes tried here and so
  // replaces them.
  WriteProgramIniInt("Video", "MaxFileSizeInMegaByte", 2000);
  g_type = 0xEF53;
  EXPECT_EQ(GetMaxFileSize("/home/movie.mpg"), 2097152000ull);
  g_type = 0x4D44;
  EXPECT_EQ(GetMaxFileSize("/media/card/movie.mpg"), 2097152000ull);
  // A setting of 0 means no user limit, and the volume's own limit counts again.
  WriteProgramIniInt("Video", "MaxFileSizeInMegaByte", 0);
  EXPECT_EQ(GetMaxFileSize("/media/card/movie.mpg"), 4278190080ull);
}

// Without a stated requirement (-1) the disk counts as full below 20 MiB: exactly 20 MiB passes,
// one byte less fails. The countdown stays between 20 and 600. For 300 MiB it is 300 / 20 = 15
// times 6.666666666666666, so 99, while 4096 MiB would give over 1300 and is cut to 600.
TEST_F(VolumeTest, FreeSpaceSetsTheCountdownAndStopsAFullDisk) {
  constexpr ULONGLONG MiB = 1048576;
  const struct {
    ULONGLONG free;
    LONGLONG required;
    HRESULT result;
    LONG countdown;
  } cases[] = {
      {50 * MiB, -1, S_OK, 20},           {10 * MiB, -1, VID_E_EXP_DISK_FULL, 20},
      {4096 * MiB, -1, S_OK, 600},        {60 * MiB, -1, S_OK, 20},
      {300 * MiB, -1, S_OK, 99},  // 15 x 6.666666666666666, truncated
      {30 * MiB, 40 * MiB, VID_E_EXP_DISK_FULL, 20},
      {20 * MiB, -1, S_OK, 20},           {20 * MiB - 1, -1, VID_E_EXP_DISK_FULL, 20},
  };
  for (const auto& c : cases) {
    g_free = c.free;
    // A value the check can't produce, so an output left unwritten shows up. The countdown is
    // expected on a full disk too.
    LONG countdown = -7;
    EXPECT_EQ(CheckFreeDiskSpace("/home/user/movie.wav", &countdown, c.required), c.result) << c.free;
    EXPECT_EQ(countdown, c.countdown) << c.free;
  }
  EXPECT_EQ(CheckFreeDiskSpace(nullptr, nullptr, -1), E_POINTER);
  EXPECT_EQ(CheckFreeDiskSpace("", nullptr, -1), E_INVALIDARG);
  // A bare name has no folder to measure and is refused like an empty path, whereas a null path
  // has its own code.
  EXPECT_EQ(CheckFreeDiskSpace("movie.wav", nullptr, -1), E_INVALIDARG);
}

TEST(VolumeLimits, TheRealFileSystemsAreRead) {
  // The test's home folder lies on a file system this machine has; whatever
  // it is, the answer is one of the three limits.
  const std::string path = (jxtest::HomeDir() / "movie.wav").string();
  // The setting MaxFileSizeInMegaByte has to be 0 or absent here, because a user limit could give
  // a value outside this set.
  const std::set<ULONGLONG> limits = {kMaxFileSizeFat, kMaxFileSizeFat32, kMaxFileSizeNtfs};
  EXPECT_TRUE(limits.count(GetMaxFileSize(path.c_str())));
  LONG countdown = 0;
  EXPECT_EQ(CheckFreeDiskSpace(path.c_str(), &countdown, 1), S_OK);
  EXPECT_GE(countdown, 20);
}

class ExportRangeTest : public ArrangementTest {};

int g_answer = 1;
// Counts the questions, so a test can tell an answer that was used from a question that was never
// put.
int g_asked = 0;
int Answer(const char*, const char*, const char*, const char*, int) {
  ++g_asked;
  return g_answer;
}

TEST_F(ExportRangeTest, TheMarkersRangeOrTheWholeMovieAsTheUserChooses) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* source = NewSource(SF_MEMORY | SF_WAVE, 1000000);
  AddObject(Track(movie, 0), 1000, 90000, source);
  const LONGLONG end = GetEndOfLastObject(movie, true);
  // The hook is global, so the former function is kept and put back at the end of the test.
  AskOnceSkinnedFunction before = SetAskOnceSkinnedFunction(Answer);
  LONGLONG start = -1, length = -1;

  // The only object starts at 1000 and the markers reach from there to the movie's end. Nothing
  // would be left out, so there is nothing to ask.
  AddRangeMarkers(movie, 1000, static_cast<int32_t>(end));  // the markers hold everything
  g_asked = 0;
  GetExportRange(movie, &start, &length, FALSE, TRUE);
  EXPECT_EQ(g_asked, 0);
  EXPECT_EQ(start, 1000);
  EXPECT_EQ(length, end - 1000);

  // With the last argument FALSE the markers are ignored and the export starts at 0, again without
  // a question: the count of 1 further down includes this call.
  GetExportRange(movie, &start, &length, FALSE, FALSE);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(length, end);

  ProjektInfo* ranged = NewMovie(1);
  AddObject(Track(ranged, 0), 1000, 90000, source);
  AddRangeMarkers(ranged, 20000, 40000);
  g_answer = 1;  // "Range only"
  GetExportRange(ranged, &start, &length, FALSE, TRUE);
  EXPECT_EQ(g_asked, 1);
  EXPECT_EQ(start, 20000);
  // The length is the distance between the markers, 40000 - 20000, not the end position.
  EXPECT_EQ(length, 20000);
  g_answer = 2;  // "All"
  GetExportRange(ranged, &start, &length, FALSE, TRUE);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(length, GetEndOfLastObject(ranged, true));
  GetExportRange(ranged, &start, &length, TRUE, TRUE);  // no question: the range
  // The count stays at 2 and the range is returned although the stored answer is still "All", so
  // the answer was not consulted.
  EXPECT_EQ(g_asked, 2);
  EXPECT_EQ(start, 20000);
  SetAskOnceSkinnedFunction(before);
}

TEST(ExportArithmetic, ChannelsFoldInPlace) {
  int16_t left[] = {1, 2, -3, 4, 5, -6};
  // The result points behind the last sample written, here three samples into the same buffer.
  // Reading and writing share the buffer, which works because each output lies at or before its
  // input.
  EXPECT_EQ(ExtractLeftChannel(left, 3), left + 3);
  EXPECT_EQ(std::vector<int16_t>(left, left + 3), (std::vector<int16_t>{1, -3, 5}));
  int16_t right[] = {1, 2, -3, 4, 5, -6};
  ExtractRightChannel(right, 3);
  EXPECT_EQ(std::vector<int16_t>(right, right + 3), (std::vector<int16_t>{2, 4, -6}));
  // Halves round down, not towards zero: (-1 - 2) / 2 gives -2 and (3 + 4) / 2 gives 3. The sum of
  // two samples of 32767 doesn't fit 16 bits and must be formed in a wider type.
  int16_t mixed[] = {-1, -2, 32767, 32767, -32768, -32768, 3, 4};
  MixChannelsToMono(mixed, 4);
  EXPECT_EQ(std::vector<int16_t>(mixed, mixed + 4), (std::vector<int16_t>{-2, 32767, -32768, 3}));
  EXPECT_EQ(MixChannelsToMono(nullptr, 4), nullptr);
}

TEST(ExportArithmetic, FrameSizesFieldsAndRoundings) {
  const DWORD yv12 = mmioFOURCC('Y', 'V', '1', '2'), yuy2 = mmioFOURCC('Y', 'U', 'Y', '2');
  // YV12 takes 12 bits a pixel, 720 x 576 x 1.5 = 622080, and YUY2 takes 16. An unaligned 721 x 3
  // picture has 2163 bytes of luma, counted as 2164, and two chroma planes of 540 each.
  EXPECT_EQ(FrameBufferSize(yv12, 720, 576, FALSE), 622080u);
  EXPECT_EQ(FrameBufferSize(yv12, 721, 3, TRUE), 2164u + 2 * 540u);
  EXPECT_EQ(FrameBufferSize(yuy2, 720, 576, FALSE), 829440u);
  // A code of 0 stands for three bytes a pixel: 5 x 2 x 3 = 30, or 32 when aligned. A format code
  // the function doesn't know gives 0.
  EXPECT_EQ(FrameBufferSize(0, 5, 2, FALSE), 30u);
  EXPECT_EQ(FrameBufferSize(0, 5, 2, TRUE), 32u);
  EXPECT_EQ(FrameBufferSize(0, 0, 2, TRUE), 0u);
  EXPECT_EQ(FrameBufferSize(mmioFOURCC('I', '4', '2', '0'), 8, 8, TRUE), 0u);

  BITMAPINFOHEADER header{};
  header.biWidth = 2;
  header.biHeight = 4;
  header.biBitCount = 24;  // rows of 8 bytes
  uint8_t source[32], target[32] = {};
  for (int i = 0; i < 32; ++i) source[i] = static_cast<uint8_t>(i + 1);
  // Two pixels of 3 bytes make 6, padded to 8 a row, so four rows fill the 32 bytes. TRUE copies
  // rows 1 and 3 and must leave rows 0 and 2 untouched, since they belong to the other field.
  CopyField(&header, target, source, TRUE);
  for (int row = 0; row < 4; ++row)
    for (int b = 0; b < 8; ++b) EXPECT_EQ(target[row * 8 + b], row % 2 ? source[row * 8 + b] : 0) << row;

  EXPECT_EQ(RoundToMultiple(37, 16, FALSE), 32);
  EXPECT_EQ(RoundToMultiple(37, 16, TRUE), 48);
  EXPECT_EQ(RoundToMultiple(32, 16, TRUE), 32);
  // A width of 0 gives the fallback of 320 x 240, whatever the height and aspect say.
  LONG w = 0, h = 576;
  double aspect = 16.0 / 9.0;
  FitWidthToAspect(&w, &h, &aspect, 16);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  // The width passed in needs only to be non-zero; the new one comes from the height: 576 x 16 / 9
  // = 1024, a multiple of 16.
  w = 1, h = 576, aspect = 16.0 / 9.0;
  FitWidthToAspect(&w, &h, &aspect, 16);
  EXPECT_EQ(w, 1024);
  EXPECT_DOUBLE_EQ(aspect, 1024.0 / 576);
  w = 1, h = 480, aspect = 1.5;  // 720 is a multiple of 16
  FitWidthToAspect(&w, &h, &aspect, 16);
  EXPECT_EQ(w, 720);
  // 450 x 1.7 = 765 and 450 x 4 / 3 = 600 both leave a remainder when divided by 16, so width and
  // height are both replaced by the fallback.
  w = 1, h = 450, aspect = 1.7;  // 765, then 600: neither
  FitWidthToAspect(&w, &h, &aspect, 16);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
}

TEST(ExportArithmetic, AspectLabels) {
  const struct {
    double ratio;
    const char* label;
  } cases[] = {{4.0 / 3.0, "4:3"}, {16.0 / 9.0, "16:9"}, {1.6, "16:10"}, {2.21, "2.21:1"}, {1.0, "1:1"},
               {1.25, "5:4"},      {0.5, "1:2"},       {100, "100.000000"}, {0, "???"},     {-2, "???"}};
  for (const auto& c : cases) {
    char text[32] = {};
    FormatAspectRatioLabel(c.ratio, text, 0.0001);
    EXPECT_STREQ(text, c.label) << c.ratio;
  }
}

TEST(ExportArithmetic, ProtectedMediaCodesSpecialKindsAndAppendedTexts) {
  // Codes next to each other differ (0xC00D2719 is in, 0xC00D271A is out), so the function can't
  // be reduced to one range check. The pairs pin the edges.
  const struct {
    uint32_t code;
    BOOL drm;
  } codes[] = {{0xC00D1B8F, TRUE},  {0xC00D1B90, FALSE}, {0xC00D1B93, TRUE},  {0xC00D2710, FALSE},
               {0xC00D2711, TRUE},  {0xC00D2719, TRUE},  {0xC00D271A, FALSE}, {0xC00D2744, TRUE},
               {0xC00D2745, FALSE}, {0xC00D2748, TRUE},  {0xC00D27E1, TRUE},  {0xC00D280D, TRUE},
               {0xC00D283D, TRUE},  {0xC00D2846, TRUE},  {0xC00D2847, FALSE}, {0x80004005, FALSE}};
  for (const auto& c : codes) EXPECT_EQ(IsWindowsMediaDrmError(static_cast<HRESULT>(c.code)), c.drm) << c.code;
  EXPECT_FALSE(IsNotSpecialExportKind(0x20000));
  EXPECT_FALSE(IsNotSpecialExportKind(0x100000));
  EXPECT_TRUE(IsNotSpecialExportKind(0x800000));

  char text[12] = "ab";
  EXPECT_TRUE(AppendFormatted(text, sizeof text, "%d-%s", 12, "xyz"));
  EXPECT_STREQ(text, "ab12-xyz");
  // Eight characters are in the buffer of 12, so three more and the terminator fit. A shortened
  // text still counts as success; a caller can't tell from the result that something was cut.
  EXPECT_TRUE(AppendFormatted(text, sizeof text, "%s", "0123456789"));
  EXPECT_STREQ(text, "ab12-xyz012");
  // The size is that of the whole buffer, not of the space left. With 1 there is no room behind
  // the text, and the call reports failure.
  EXPECT_FALSE(AppendFormatted(text, 1, "%s", "x"));
  EXPECT_FALSE(AppendFormatted(nullptr, 8, "%s", "x"));
}

}  // namespace
