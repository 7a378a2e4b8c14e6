/*
 * Checks the size class texts and the predicates that name a Windows version. The version tests
 * read from versionUnderTest through an installed reader, so a case only has to assign that
 * variable before asking. InitProgramBase must come before most of the predicates, and the test
 * also covers what they answer after FreeProgramBase. Reader and services are exchanged at the
 * start and put back at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/memory/ProgramBase.h"
#include "core/system/FileSizeClass.h"
#include "core/system/WindowsVersion.h"

namespace {

OsVersionRecord versionUnderTest;
bool ReadVersionUnderTest(OsVersionRecord* record) {
  *record = versionUnderTest;
  return true;
}

OsVersionRecord MakeTestOsVersion(uint32_t major, uint32_t minor, uint32_t build, uint32_t platform,
                            const char* service = "") {
  OsVersionRecord v;
  v.majorVersion = major;
  v.minorVersion = minor;
  v.buildNumber = build;
  v.platformId = platform;
  // The bound keeps the copy off the last byte of the array; a shorter text is padded with zeros
  // up to there.
  std::strncpy(v.servicePack, service, sizeof v.servicePack - 1);
  return v;
}

}  // namespace

TEST(FileSizeClassTest, BoundsBelongToTheLowerClass) {
  // An upper bound still belongs to its class: 3 is in class 01 and 4 in class 02. The sizes are
  // in KB, so 1048576 is exactly 1G and 9437184 is 9 * 1024 * 1024, exactly 9G; one more falls
  // into class 19.
  struct Case {
    int64_t kb;
    const char* text;
  } cases[] = {{0, "01 0K-3K"},          {3, "01 0K-3K"},          {4, "02 3K-100K"},
               {100, "02 3K-100K"},      {101, "03 100K-500K"},    {1048576, "15 900M-1G"},
               {9437184, "18 5G-9G"},    {9437185, "19 >9G"}};
  for (const Case& c : cases) {
    char text[16] = "";
    GetFileSizeClass(text, c.kb);
    EXPECT_STREQ(c.text, text) << c.kb;
  }
  // A null buffer must simply be tolerated; there is no output to compare.
  GetFileSizeClass(nullptr, 5);
}

TEST(WindowsVersionTest, EachTestNamesItsVersion) {
  OsVersionReader previous = SetOsVersionReader(&ReadVersionUnderTest);
  ProgramBaseServices services = SetProgramBaseServices({});
  ASSERT_EQ(1, InitProgramBase());
  // The expected text lists all predicates that hold, in the order they are asked below. The build
  // number matters too: 5.1 is XP with build 2600 but .NET with 3790, and 5.0 gains "2000+"
  // between 2195 and 2196.
  struct Case {
    OsVersionRecord version;
    const char* expected;
  } cases[] = {
      {MakeTestOsVersion(6, 0, 6000, VER_PLATFORM_WIN32_NT), "Vista 2000+"},
      {MakeTestOsVersion(5, 1, 2600, VER_PLATFORM_WIN32_NT, "Service Pack 2"), "XP 2000+"},
      {MakeTestOsVersion(5, 1, 3790, VER_PLATFORM_WIN32_NT), ".NET 2000+"},
      {MakeTestOsVersion(5, 0, 2195, VER_PLATFORM_WIN32_NT, "Service Pack 4"), "2000"},
      {MakeTestOsVersion(5, 0, 2196, VER_PLATFORM_WIN32_NT), "2000 2000+"},
      {MakeTestOsVersion(4, 0, 1381, VER_PLATFORM_WIN32_NT), "NT4"},
      {MakeTestOsVersion(3, 51, 1057, VER_PLATFORM_WIN32_NT), "NT351"},
      {MakeTestOsVersion(4, 90, 3000, VER_PLATFORM_WIN32_WINDOWS), "ME"},
      {MakeTestOsVersion(4, 10, 0x040A08AE, VER_PLATFORM_WIN32_WINDOWS), "98SE"},
      {MakeTestOsVersion(4, 10, 1998, VER_PLATFORM_WIN32_WINDOWS), "98"},
      {MakeTestOsVersion(4, 0, 950, VER_PLATFORM_WIN32_WINDOWS, " C"), "95"},
  };
  for (const Case& c : cases) {
    // The version changes after InitProgramBase has run, so the answers are right only if the
    // predicates read it afresh.
    versionUnderTest = c.version;
    std::string found;
    auto add = [&](bool yes, const char* name) {
      // Names are joined with blanks, so a version claimed by one predicate too many shows up in
      // the comparison.
      if (yes) found += found.empty() ? name : std::string(" ") + name;
    };
    add(IsWindowsVista(nullptr), "Vista");
    add(IsWindowsXP(nullptr), "XP");
    add(IsWindowsDotNetServer(nullptr), ".NET");
    add(IsWindows2000(nullptr), "2000");
    add(IsWindows2000UpdatedOrLater(), "2000+");
    add(IsWindowsNT4(nullptr), "NT4");
    add(IsWindowsNT351(nullptr), "NT351");
    add(IsWindowsME(), "ME");
    add(IsWindows98SE(), "98SE");
    add(IsWindows98(), "98");
    add(IsWindows95(nullptr), "95");
    EXPECT_EQ(c.expected, found) << c.version.majorVersion << "." << c.version.minorVersion;
  }
  versionUnderTest = MakeTestOsVersion(5, 1, 2600, VER_PLATFORM_WIN32_NT, "Service Pack 3");
  // 99 is no expected result, so the 3 must have been taken from "Service Pack 3".
  uint16_t pack = 99;
  EXPECT_TRUE(IsWindowsXP(&pack));
  EXPECT_EQ(3, pack);
  EXPECT_TRUE(IsWindowsNT());
  versionUnderTest = MakeTestOsVersion(4, 0, 950, VER_PLATFORM_WIN32_WINDOWS, " C");
  // For this platform the extra output is a letter: the text " C" yields 'C' with the blank
  // skipped.
  char letter = 0;
  EXPECT_TRUE(IsWindows95(&letter));
  EXPECT_EQ('C', letter);
  EXPECT_FALSE(IsWindowsNT());
  FreeProgramBase();
  EXPECT_FALSE(IsWindowsXP(nullptr));  // no program base
  versionUnderTest = MakeTestOsVersion(6, 1, 7601, VER_PLATFORM_WIN32_NT);
  EXPECT_TRUE(IsWindowsVista(&pack));  // reads into its own record
  // pack still held 3 from the XP check, so a version without a service pack text writes 0 instead
  // of leaving the variable alone.
  EXPECT_EQ(0, pack);
  SetProgramBaseServices(services);
  SetOsVersionReader(previous);
}
