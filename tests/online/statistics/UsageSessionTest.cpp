// The usage statistics between runs: crm.dat holds exactly the member
// crm.ini (read here with Python's zip reader, not the program's), the start
// and end of a run write their values, and each counter reaches its stored
// value by its rule.
#include "online/statistics/UsageSession.h"

#include "core/settings/UsageStatistics.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

// Returns what the command printed, or an empty string when it could not be started. The exit
// status is dropped, so callers have to judge by the text or by the files the command should have
// made.
std::string RunText(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char block[4096];
  size_t n;
  while ((n = fread(block, 1, sizeof block, pipe)) > 0) out.append(block, n);
  pclose(pipe);
  return out;
}

// The archive's member names, one a line, then "--" and the text of crm.ini.
std::string ArchiveListing(const fs::path& archive) {
  // The error stream is joined to the output, so a missing or damaged archive shows Python's
  // message in the failed check. The text of crm.ini is written without an added line end, which
  // keeps it as stored.
  return RunText("python3 -c \"import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); "
                 "print('\\n'.join(z.namelist())); print('--'); sys.stdout.write(z.read('crm.ini').decode())\" '" +
                 archive.string() + "' 2>&1");
}

// Finds the first key of that name in the section, with case counting. "<missing>" keeps an absent
// key apart from one with an empty value.
std::string IniValue(const std::string& text, const std::string& section, const std::string& key) {
  std::string current;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack a line end and then runs to the end of the text.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // For "[MODULES]" the bracket closes at index 8, so 7 characters from index 1 give MODULES.
    if (line.size() > 1 && line.front() == '[') current = line.substr(1, line.find(']') - 1);
    else if (current == section && line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
    start = end + 1;
  }
  return "<missing>";
}

// The counters and lists live for the whole process, so they are cleared before and after each
// test. A former run is set up by packing a handwritten crm.ini, and results are read back from
// the packed archive.
class UsageSessionTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetUsageCounters();
    ClearUsageLists();
  }
  void TearDown() override {
    ResetUsageCounters();
    ClearUsageLists();
  }
  // Stores a crm.ini of a former run as crm.dat.
  void StoreFormerRun(const std::string& ini) {
    jxtest::WriteFileText(UsageIniPath(), ini);
    PackUsageFile(true);
    // An ASSERT in a helper leaves the helper alone; the calling test goes on.
    ASSERT_TRUE(fs::exists(UsageDataPath()));
  }
  std::string StoredIni() {
    std::string listing = ArchiveListing(UsageDataPath());
    size_t cut = listing.find("--\n");
    // This function returns a value, so it can use EXPECT but not ASSERT. The missing mark is
    // therefore handled again in the return, which gives an empty text.
    EXPECT_NE(cut, std::string::npos) << listing;
    EXPECT_EQ(listing.substr(0, cut), "crm.ini\n") << "crm.dat holds exactly crm.ini";
    return cut == std::string::npos ? std::string() : listing.substr(cut + 3);
  }
};

TEST_F(UsageSessionTest, AFirstRunLeavesOnlyTheArchiveWithTheStartAndEndValues) {
  // An archive left from before would already hold a first start time and a count, and the checks
  // for 1 would mean nothing.
  ASSERT_FALSE(fs::exists(UsageDataPath()));
  StartUsageSession();
  PackUsageFile(true);
  EXPECT_TRUE(fs::exists(UsageDataPath()));
  EXPECT_FALSE(fs::exists(UsageIniPath())) << "between runs only crm.dat exists";
  std::string ini = StoredIni();
  // Matches times such as 10:00:00 01.02.2020; regex_match needs the whole value to fit.
  const std::regex stamp(R"(\d\d:\d\d:\d\d \d\d\.\d\d\.\d{4})");
  EXPECT_TRUE(std::regex_match(IniValue(ini, "SESSIONS", "StartSessionFirst"), stamp)) << ini;
  EXPECT_TRUE(std::regex_match(IniValue(ini, "SESSIONS", "StartSession"), stamp)) << ini;
  EXPECT_EQ(IniValue(ini, "SESSION", "StartCount"), "1");
  EXPECT_TRUE(std::regex_match(IniValue(ini, "SYSTEM", "Screen"), std::regex(R"(\d+x\d+)"))) << ini;
  EXPECT_NE(IniValue(ini, "SYSTEM", "RAM"), "<missing>");
  EXPECT_NE(IniValue(ini, "VERSION", "Number"), "<missing>");

  // The end of the run must read the packed values back and add to them, which is why StartCount
  // is still expected to be 1 afterwards.
  EndUsageSession();
  PackUsageFile(true);
  EXPECT_FALSE(fs::exists(UsageIniPath()));
  ini = StoredIni();
  EXPECT_EQ(IniValue(ini, "SESSION", "EndCount"), "1");
  EXPECT_EQ(IniValue(ini, "SESSION", "StartCount"), "1");
  EXPECT_TRUE(std::regex_match(IniValue(ini, "SESSIONS", "EndSession"), stamp));
  EXPECT_TRUE(std::regex_match(IniValue(ini, "SYSTEM", "Processors"), std::regex(R"(\d+_Processors)")));
  EXPECT_EQ(IniValue(ini, "SESSION", "Use16BitPlaybackInSessions"), "1");
}

TEST_F(UsageSessionTest, ASecondStartKeepsTheFirstStartTimes) {
  // Both start times are in the file already and must stay, StartSession included. Only the count
  // moves, from 4 to 5.
  StoreFormerRun("[SESSIONS]\nStartSessionFirst=10:00:00 01.02.2020\nStartSession=11:00:00 02.02.2020\n"
                 "[SESSION]\nStartCount=4\n");
  StartUsageSession();
  PackUsageFile(true);
  std::string ini = StoredIni();
  EXPECT_EQ(IniValue(ini, "SESSIONS", "StartSessionFirst"), "10:00:00 01.02.2020");
  EXPECT_EQ(IniValue(ini, "SESSIONS", "StartSession"), "11:00:00 02.02.2020");
  EXPECT_EQ(IniValue(ini, "SESSION", "StartCount"), "5");
}

TEST_F(UsageSessionTest, TheEndOfARunAddsEachCounterByItsRule) {
  // The stored values are chosen so that each rule gives a different result. Sums: 5 + 3 = 8 for
  // RunWindowsHelp, and 12 + 1 = 13 for Mixer. RunDraVik has no stored value and starts from 0.
  StoreFormerRun("[MODULES]\nRunWindowsHelp=5\nMixer=12abc\nMaxObjectsInVIP=40\n"
                 "[SESSION]\nUseShuttleMode=7\nUseJogMode=7\n[IMPORT_TYPES]\n.WAV=1\n");
  for (int i = 0; i < 3; ++i) RaiseUsageCounter("RunWindowsHelp");
  RaiseUsageCounter("Mixer");
  RaiseUsageCounter("RunDraVik");
  // The mode counters add at most one for a run, and two uses are too few: shuttle stays at 7,
  // while jog with three uses goes from 7 to 8.
  RaiseUsageCounter("UseShuttleMode");
  RaiseUsageCounter("UseShuttleMode");
  for (int i = 0; i < 3; ++i) RaiseUsageCounter("UseJogMode");
  // This counter is replaced by each call and not summed, so 35 takes the place of 52 before the
  // comparison with the stored 40.
  RaiseUsageCounter("MaxObjectsInVIP", 52);
  RaiseUsageCounter("MaxObjectsInVIP", 35);  // the last save counts
  RaiseUsageCounter("NoSuchCounter");
  // Two files of one type add 2 to the stored 1. The key is the extension in capitals.
  AddToProgramFileLists("/media/a.wav", true);
  AddToProgramFileLists("/media/b.wav", true);
  EndUsageSession();
  PackUsageFile(true);
  std::string ini = StoredIni();
  EXPECT_EQ(IniValue(ini, "MODULES", "RunWindowsHelp"), "8");
  EXPECT_EQ(IniValue(ini, "MODULES", "Mixer"), "13") << "a stored value counts by its leading digits";
  EXPECT_EQ(IniValue(ini, "MODULES", "RunDraVik"), "1");
  EXPECT_EQ(IniValue(ini, "SESSION", "UseShuttleMode"), "7") << "two uses do not count the run";
  EXPECT_EQ(IniValue(ini, "SESSION", "UseJogMode"), "8") << "three uses count the run once";
  EXPECT_EQ(IniValue(ini, "MODULES", "MaxObjectsInVIP"), "40") << "35 is below the stored maximum";
  EXPECT_EQ(IniValue(ini, "IMPORT_TYPES", ".WAV"), "3");
  EXPECT_EQ(IniValue(ini, "MODULES", "NoSuchCounter"), "<missing>");
}

TEST_F(UsageSessionTest, TheObjectMaximumReplacesTheStoredValueWhenAtLeastAsLarge) {
  const struct {
    long run;
    const char* stored;
  } cases[] = {{35, "40"}, {40, "40"}, {52, "52"}};
  for (const auto& c : cases) {
    // The fixture clears the counters once per test, not once per pass, so each pass has to do it
    // and store the old maximum anew.
    ResetUsageCounters();
    StoreFormerRun("[MODULES]\nMaxObjectsInVIP=40\n");
    SetUsageCounter("MaxObjectsInVIP", c.run);
    EndUsageSession();
    PackUsageFile(true);
    EXPECT_EQ(IniValue(StoredIni(), "MODULES", "MaxObjectsInVIP"), c.stored) << c.run;
  }
}

TEST_F(UsageSessionTest, ALostArchiveAtTheEndStartsANewFileWithTheStartTimesOnly) {
  StartUsageSession();
  PackUsageFile(true);
  // With the archive gone, the end of the run finds no former values. It must write a new file
  // with the start times and leave out this run's Mixer count and the EndCount.
  fs::remove(UsageDataPath());
  RaiseUsageCounter("Mixer", 4);
  EndUsageSession();
  PackUsageFile(true);
  std::string ini = StoredIni();
  EXPECT_NE(IniValue(ini, "SESSIONS", "StartSessionFirst"), "<missing>");
  EXPECT_NE(IniValue(ini, "SESSIONS", "StartSession"), "<missing>");
  EXPECT_EQ(IniValue(ini, "MODULES", "Mixer"), "<missing>");
  EXPECT_EQ(IniValue(ini, "SESSION", "EndCount"), "<missing>");
}

TEST_F(UsageSessionTest, AnArchiveWithOtherMembersPutsOnlyCrmIniBesideTheProfile) {
  const fs::path folder = fs::path(UsageDataPath()).parent_path();
  const fs::path made = jxtest::ScratchDir("zip");
  jxtest::WriteFileText(made / "crm.ini", "[SESSION]\nStartCount=2\n");
  jxtest::WriteFileText(made / "jxstudio.ini", "[Planted]\nx=1\n");
  // The command changes into the folder first, so the members carry bare names. The archive is
  // written straight to the place where the program looks for crm.dat.
  RunText("cd '" + made.string() + "' && python3 -c \"import zipfile; z=zipfile.ZipFile('" + UsageDataPath() +
          "','w'); z.write('crm.ini'); z.write('jxstudio.ini')\"");
  // RunText does not report a failed command, so the archive's presence is checked here.
  ASSERT_TRUE(fs::exists(UsageDataPath()));
  // The profile may not exist yet; it then counts as empty both before and after.
  const std::string profileBefore = fs::exists(folder / "jxstudio.ini") ? jxtest::ReadFileText(folder / "jxstudio.ini") : "";
  StartUsageSession();
  PackUsageFile(true);
  const std::string profileAfter = fs::exists(folder / "jxstudio.ini") ? jxtest::ReadFileText(folder / "jxstudio.ini") : "";
  EXPECT_EQ(profileAfter.find("Planted"), std::string::npos);
  EXPECT_EQ(profileBefore, profileAfter);
  // The count going from 2 to 3 shows that crm.ini was still taken from this archive. StoredIni
  // also checks that the repacked file no longer holds the second member.
  EXPECT_EQ(IniValue(StoredIni(), "SESSION", "StartCount"), "3");
}

TEST(UsageTime, IsHoursMinutesSecondsDayMonthYearOfTheLocalTime) {
  const char* old = std::getenv("TZ");
  // A later setenv may invalidate the pointer from getenv, so the text is copied now. Afterwards
  // the pointer serves just to tell whether TZ was set.
  std::string kept = old ? old : "";
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(FormatUsageTime(0), "00:00:00 01.01.1970");
  EXPECT_EQ(FormatUsageTime(1700000000), "22:13:20 14.11.2023");
  // An unset TZ and an empty one mean different things, so the variable is removed if it was not
  // there before. The tzset that follows makes the C library take up the change.
  if (old) setenv("TZ", kept.c_str(), 1); else unsetenv("TZ");
  tzset();
}

TEST(UsageSystemName, NamesTheVersionsInTheirOrder) {
  // The platform number separates 4.0 into Windows95 and WindowsNT_4, and the build separates 1998
  // from 2222 under 4.10. A version without a name of its own, such as 5.2, gets one put together
  // from its numbers.
  const struct {
    unsigned major, minor, build, platform;
    const char* name;
  } cases[] = {
      {4, 0, 950, 1, "Windows95"},    {4, 10, 1998, 1, "Windows98"},  {4, 10, 2222, 1, "Windows98SE"},
      {4, 90, 3000, 1, "WindowsME"},  {3, 51, 1057, 2, "WindowsNT_351"}, {4, 0, 1381, 2, "WindowsNT_4"},
      {5, 0, 2195, 2, "Windows2000"}, {5, 1, 2600, 2, "WindowsXP"},   {5, 1, 2700, 2, "WindowsDOT_NET_Server"},
      {6, 1, 7601, 2, "WindowsVista"}, {5, 2, 3790, 2, "WindowsX_MajorV5_MinorV2_BuildN3790"},
  };
  for (const auto& c : cases) EXPECT_EQ(UsageSystemName(c.major, c.minor, c.build, c.platform), c.name);
}

TEST(UsageCounterKeys, ListsEveryKeyOnceWithThePhotoEditorAmongTheModules) {
  const auto& keys = UsageCounterKeys();
  EXPECT_EQ(keys.size(), 113u) << "112 keys and RunDraVik";
  // Compares each pair once by text, since two equal keys could sit at different addresses.
  for (size_t i = 0; i < keys.size(); ++i)
    for (size_t j = i + 1; j < keys.size(); ++j) EXPECT_STRNE(keys[i].key, keys[j].key);
  bool found = false;
  for (const auto& k : keys) found |= std::string(k.key) == "RunDraVik" && std::string(k.section) == "MODULES";
  EXPECT_TRUE(found);
}

}  // namespace
