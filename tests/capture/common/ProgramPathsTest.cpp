/*
 * Checks the helpers that number take files, convert tape time, build program folder paths and
 * copy text, by calling them directly with no fixture or window. Path helpers write into the
 * caller's buffer, time helpers work in ticks of 1/600 second, and text copies hand back memory
 * that the caller frees. Refusals are tested beside results, since callers rely on the return
 * value and on a path that stays unchanged when a letter does not fit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "capture/common/ProgramPaths.h"
#include "platform/com/ComRuntime.h"
#include "platform/win/Folders.h"

namespace {

// The letter is the index modulo 26, with one Z before it for each full 26: 52 = 2 * 26 + 0 gives
// ZZA, and 233 = 8 * 26 + 25 gives eight Zs and a final Z.
TEST(LetterSuffix, IndexesGiveTheirLettersUpToEightZ) {
  const struct {
    int32_t index;
    const char* name;
  } cases[] = {{0, "CaptureA.avi"},   {1, "CaptureB.avi"},   {25, "CaptureZ.avi"},
               {26, "CaptureZA.avi"}, {51, "CaptureZZ.avi"}, {52, "CaptureZZA.avi"},
               {233, "CaptureZZZZZZZZZ.avi"}};
  for (const auto& c : cases) {
    char path[MAX_PATH] = "/rec/Capture.avi";
    ASSERT_TRUE(AppendLetterSuffix(path, sizeof path, c.index)) << c.index;
    EXPECT_EQ(std::string(path), std::string("/rec/") + c.name) << c.index;
  }
}

TEST(LetterSuffix, RefusalsLeaveThePathAsItWas) {
  char path[MAX_PATH] = "/rec/Capture.avi";
  // 234 = 9 * 26 would need a ninth leading Z, so it is the first index refused.
  EXPECT_FALSE(AppendLetterSuffix(path, sizeof path, 234));
  EXPECT_STREQ(path, "/rec/Capture.avi");
  EXPECT_FALSE(AppendLetterSuffix(nullptr, MAX_PATH, 0));
  // The buffer holds the path and its terminator but not one letter more.
  char tight[17] = "/rec/Capture.avi";
  EXPECT_FALSE(AppendLetterSuffix(tight, sizeof tight, 0));
  EXPECT_STREQ(tight, "/rec/Capture.avi");
  char fits[18] = "/rec/Capture.avi";
  EXPECT_TRUE(AppendLetterSuffix(fits, sizeof fits, 0));
  EXPECT_STREQ(fits, "/rec/CaptureA.avi");
  // A name part of 259 characters leaves no room for a letter; one of 258
  // just has it.
  std::string longName(259, 'n');
  // At 520 bytes the buffer has room to spare, so the refusal below comes from the length of the
  // name part alone.
  char big[2 * MAX_PATH] = {};
  std::snprintf(big, sizeof big, "/rec/%s.avi", longName.c_str());
  EXPECT_FALSE(AppendLetterSuffix(big, sizeof big, 0));
  std::snprintf(big, sizeof big, "/rec/%s.avi", longName.substr(1).c_str());
  EXPECT_TRUE(AppendLetterSuffix(big, sizeof big, 0));
}

// A second has 600 ticks, so a frame is 24 ticks at 25 fps and 20 at 29.97. Drop-frame minutes
// lose two frames, 36000 - 40 = 35960, except for one in ten, which gets its 40 back. Frame number
// 30 is still accepted at both rates; 31 gives -1, as do 60 minutes, seconds or hours.
TEST(TapeTicks, TimeCodesCountPalFramesAndDropFrameMinutes) {
  const struct {
    int32_t h, m, s, f;
    double fps;
    int32_t ticks;
  } cases[] = {
      {0, 10, 0, 0, 25.0, 360000},
      {0, 10, 0, 0, 29.97, 10 * 35960 + 40},
      {0, 0, 1, 1, 25.0, 624},
      {0, 0, 1, 1, 29.97, 620},
      {0, 0, 0, 30, 25.0, 720},
      {0, 0, 0, 30, 29.97, 600},
      {0, 0, 0, 31, 25.0, -1},
      {0, 0, 0, 31, 29.97, -1},
      {0, 60, 0, 0, 25.0, -1},
      {0, 0, 60, 0, 25.0, -1},
      {60, 0, 0, 0, 25.0, -1},
      // The hours count: one hour is 60 minutes of the same rule.
      {1, 0, 0, 0, 25.0, 2160000},
      {1, 0, 0, 0, 29.97, 60 * 35960 + 6 * 40},
      {2, 3, 4, 5, 25.0, 123 * 36000 + 4 * 600 + 5 * 24},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TimecodeToTicks(c.h, c.m, c.s, c.f, c.fps), c.ticks) << c.h << ":" << c.m << ":" << c.s << ":" << c.f
                                                                  << " at " << c.fps;
}

TEST(TapeTicks, TicksBecomeMillisecondsAndHoursMinutesSeconds) {
  uint32_t ms = 0;
  EXPECT_EQ(TicksToMilliseconds(599, &ms), S_OK);
  // 599 * 1000 / 600 = 998.33, cut to whole milliseconds.
  EXPECT_EQ(ms, 998u);
  // The counter is added to.
  EXPECT_EQ(TicksToMilliseconds(36000 + 600 + 3, &ms), S_OK);
  EXPECT_EQ(ms, 998u + 61005u);
  EXPECT_EQ(TicksToMilliseconds(1, nullptr), E_POINTER);
  int32_t h = -1, m = -1, s = -1;
  EXPECT_EQ(TicksToHms(2160000, &h, &m, &s), S_OK);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(TicksToHms(599, &h, &m, &s), S_OK);
  EXPECT_EQ(h + m + s, 0);
  // Outputs that are not wanted may be null as long as one is given; with all three null the call
  // fails.
  EXPECT_EQ(TicksToHms(TimecodeToTicks(1, 59, 58, 0, 25.0), nullptr, &m, nullptr), S_OK);
  EXPECT_EQ(m, 59);
  EXPECT_EQ(TicksToHms(600, nullptr, nullptr, nullptr), E_POINTER);
}

TEST(ProgramFolderPaths, FileNamesJoinTheProgramFolder) {
  const std::string folder = JxProgramDir() + "/";
  char path[MAX_PATH] = {};
  GetProgramFolderFilePath(path, nullptr, "TrayServer.exe");
  EXPECT_EQ(std::string(path), folder + "TrayServer.exe");
  GetProgramFolderFilePath(path, "Bitmaps", "SplashScreen.bmp");
  EXPECT_EQ(std::string(path), folder + "Bitmaps/SplashScreen.bmp");
  // A missing part is left out together with its slash, so a folder alone ends without one.
  GetProgramFolderFilePath(path, "RegModule", nullptr);
  EXPECT_EQ(std::string(path), folder + "RegModule");
  GetProgramFolderFilePath(nullptr, "Bitmaps", "x");  // nothing happens
}

TEST(TextCopies, WideAndEightBitCopiesRoundTrip) {
  // The text is UTF-8: the two-byte letter becomes one wide unit at index 9, and the four-byte
  // character takes the two units at 11 and 12.
  const char* text = "Kassette \xC3\xA4 \xF0\x9F\x8E\xA5";
  WCHAR* wide = AnsiToWideNew(text);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide[9], u'\u00E4');
  EXPECT_EQ(wide[11], 0xD83C);  // a surrogate pair
  char* back = WideToAnsiNew(wide);
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back, text);
  delete[] back;
  delete[] wide;
  EXPECT_EQ(AnsiToWideNew(nullptr), nullptr);
  EXPECT_EQ(WideToAnsiNew(nullptr), nullptr);
  char* task = nullptr;
  ASSERT_TRUE(DuplicateStringCoTaskMem(&task, "Tape 1"));
  EXPECT_STREQ(task, "Tape 1");
  // This copy comes from the COM task allocator, so it is freed there and not with delete[] like
  // the two above.
  CoTaskMemFree(task);
  EXPECT_FALSE(DuplicateStringCoTaskMem(nullptr, "x"));
  EXPECT_FALSE(DuplicateStringCoTaskMem(&task, nullptr));
}

}  // namespace
