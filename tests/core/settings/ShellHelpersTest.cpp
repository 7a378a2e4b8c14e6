/*
 * Exercises the shell helpers: the web opener, the update reminder, build date parsing, folder
 * attributes, the not-loaded message and the explorer folder. The fixture swaps in its own service
 * callbacks before each of its tests and puts the former set back afterwards, so the update check
 * only bumps a counter and the explorer path is fixed. Reminder tests pass today's date in as
 * numbers and work through the stored profile: write a last-check date, queue an answer, run the
 * reminder, then read back what was stored.
 */
#include "core/settings/ShellHelpers.h"

#include "core/files/Drives.h"
#include "core/settings/ProgramProfile.h"
#include "core/system/Requesters.h"
#include "platform/win/Shell.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

namespace {

// At namespace scope so that the captureless lambda in SetUp can count into it; SetUp resets it,
// as it outlives each fixture object.
int g_updateChecks = 0;

class ShellHelpersTest : public testing::Test {
 protected:
  void SetUp() override {
    g_updateChecks = 0;
    ShellHelperServices services;
    services.runOnlineUpdateCheck = [] { ++g_updateChecks; };
    services.explorerCurrentPath = [] { return std::string("/media/explorer/"); };
    // The call installs the new set and hands back the one it replaces, which TearDown needs.
    previous_ = SetShellHelperServices(services);
  }
  void TearDown() override { SetShellHelperServices(previous_); }

  static void StoreLastCheck(int year, int month, int day) {
    CProgramProfile profile;
    profile.WriteIniInt("Update", "LastCheckYear", year, nullptr);
    profile.WriteIniInt("Update", "LastCheckMonth", month, nullptr);
    profile.WriteIniInt("Update", "LastCheckDay", day, nullptr);
  }
  // Reads through a new profile object, so the value comes from what was stored. A missing key
  // gives -1, which no year, month or day can equal.
  static int Stored(const char* key) { return CProgramProfile().ReadIniInt("Update", key, -1); }

  ShellHelperServices previous_;
};

// The opener is a program that does nothing, so accepted addresses start no browser. The checks
// are EXPECT rather than ASSERT, because an early return would leave that opener installed for
// later tests.
TEST(OpenWebAddress, OnlyWebAndMailAddressesAreHandedToTheOpener) {
  std::string before = JxSetShellOpener("/bin/true");
  for (const char* address : {"https://example.org/help", "HTTP://example.org", "mailto:help@example.org"})
    EXPECT_TRUE(OpenWebAddress(address)) << address;
  // The file really exists, so its refusal below is due to the kind of address and not to a
  // missing file.
  std::filesystem::path local = jxtest::HomeDir() / "notes.txt";
  jxtest::WriteFileText(local, "x");
  for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org", "/bin/sh", "",
                              "httpx://example.org", local.c_str()})
    EXPECT_FALSE(OpenWebAddress(address)) << address;
  EXPECT_FALSE(OpenWebAddress(nullptr));
  JxSetShellOpener(before.c_str());
}

}  // namespace

// With no date stored there is nothing to count from, so today becomes the starting point and no
// requester appears. The whole file is compared, which also pins the default interval, key order
// and CRLF line ends.
TEST_F(ShellHelpersTest, TheFirstStartOnlyStoresTheDate) {
  ScriptedRequesters requesters;
  UpdateReminderState state = CheckUpdateReminderAt(2026, 12, 18);
  EXPECT_FALSE(state.asked);
  EXPECT_TRUE(requesters.Shown().empty());
  EXPECT_EQ(jxtest::ReadFileText(jxtest::HomeDir() / kProgramIniName),
            "[Update]\r\nLastCheckDay=18\r\nLastCheckMonth=12\r\nLastCheckYear=2026\r\nUpdateInterval=30\r\n");
}

TEST_F(ShellHelpersTest, MonthsCountAsThirtyOneDays) {
  struct Case {
    int lastYear, lastMonth, lastDay, year, month, day;
    int days;
    bool asked;
  };
  // The expected days are 365 per year, 31 per month and 1 per day of difference. 32 asks and 29
  // does not, in line with the interval of 30 stored at the first start; negative results never
  // ask.
  const Case cases[] = {
      {2026, 1, 31, 2026, 3, 1, 32, true},     // 2 x 31 - 30
      {2026, 12, 31, 2027, 1, 1, -6, false},   // 365 - 11 x 31 - 30
      {2026, 3, 1, 2026, 3, 30, 29, false},
      {2027, 1, 1, 2026, 1, 1, -365, false},  // a stored date in the future
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    EXPECT_EQ(UpdateReminderDays(c.year, c.month, c.day, c.lastYear, c.lastMonth, c.lastDay), c.days);
    StoreLastCheck(c.lastYear, c.lastMonth, c.lastDay);
    // Created anew for each case, so Shown() counts the requesters of this case alone. The queued
    // answer stays unused where nothing is asked.
    ScriptedRequesters requesters;
    requesters.QueueAnswer(2);
    EXPECT_EQ(CheckUpdateReminderAt(c.year, c.month, c.day).asked, c.asked);
    EXPECT_EQ(requesters.Shown().size(), c.asked ? 1u : 0u);
    // Asked: today is stored; not asked: the stored date stays.
    EXPECT_EQ(Stored("LastCheckYear"), c.asked ? c.year : c.lastYear);
    EXPECT_EQ(Stored("LastCheckMonth"), c.asked ? c.month : c.lastMonth);
    EXPECT_EQ(Stored("LastCheckDay"), c.asked ? c.day : c.lastDay);
  }
  EXPECT_EQ(g_updateChecks, 0);  // "Continue" each time
}

TEST_F(ShellHelpersTest, UpdateRunsTheCheck) {
  // Five months at 31 days make 155, well past the interval, so the requester is certain to
  // appear; answer 1 then runs the check, where answer 2 only continues.
  StoreLastCheck(2026, 1, 1);
  ScriptedRequesters requesters;
  requesters.QueueAnswer(1);
  EXPECT_TRUE(CheckUpdateReminderAt(2026, 6, 1).asked);
  EXPECT_EQ(g_updateChecks, 1);
  // ASSERT, since the next line indexes the first entry.
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].kind, RequesterKind::TwoChoices);
}

TEST_F(ShellHelpersTest, TheBuildDateIsMidnightOfItsDay) {
  time_t date = GetProgramBuildDate();
  struct tm local {};
  localtime_r(&date, &local);
  EXPECT_EQ(local.tm_year + 1900, 2007);
  EXPECT_EQ(local.tm_mon + 1, 9);
  EXPECT_EQ(local.tm_mday, 19);
  EXPECT_EQ(local.tm_hour, 0);
  EXPECT_EQ(ParseBuildDate("Xyz 1 2000"), -1);
  // In the run of names "JanFebMar", "ebM" starts at offset 4, which is no multiple of 3. A bare
  // substring search would accept it.
  EXPECT_EQ(ParseBuildDate("ebM 1 2000"), -1);  // not at a month's position
  EXPECT_EQ(ParseBuildDate("Sep"), -1);
}

// clip.avi is never created here, so the directory bit comes from the folder that holds the path.
// A missing folder or an empty path gives 0.
TEST_F(ShellHelpersTest, FolderAttributesOfAPath) {
  std::filesystem::path folder = jxtest::ScratchDir("media");
  EXPECT_EQ(GetFolderAttributes((folder / "clip.avi").c_str()) & kAttributeDirectory, kAttributeDirectory);
  EXPECT_EQ(GetFolderAttributes((folder / "missing" / "clip.avi").c_str()), 0u);
  EXPECT_EQ(GetFolderAttributes(""), 0u);
}

TEST_F(ShellHelpersTest, APathIsShownAsTextNeverAsAFormat) {
  ScriptedRequesters requesters;
  // Used as a format, this name would fetch arguments nobody passed, and %n would even write
  // through one. It must come out unchanged between its quotes.
  ShowFileNotLoadedMessage("/media/%s%n%d.avi");
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_NE(requesters.Shown()[0].text.find("\"/media/%s%n%d.avi\""), std::string::npos);
}

TEST_F(ShellHelpersTest, TheExplorersFolderIsCopiedWhenThereIsOne) {
  char buffer[MAX_PATH] = "old";
  EXPECT_TRUE(CopyExplorerFolderPath(buffer));
  EXPECT_STREQ(buffer, "/media/explorer/");
  // The default set has no explorer callback, which must give an empty path and a false result,
  // not a call through an empty function. TearDown still restores the set saved in SetUp.
  SetShellHelperServices(ShellHelperServices());
  EXPECT_EQ(GetExplorerFolderPath(), "");
  EXPECT_FALSE(CopyExplorerFolderPath(buffer));
}
