// Burn jobs as the burner program receives them: the list of files and its
// quoted text, the burner's names and its place in the program folder, the
// switches in their order, the argument vector of each job, the exchange
// file in its private folder, the refused quote and line-break characters,
// the hand-over to a running burner, and the temporary folders' log with its
// clean-up that leaves foreign folders alone. Then the real burner writes a
// data disc, a backup and a disc image to simulated drives (image files that
// xorriso reads back) and shows the tool vectors of an audio CD.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "disc/cdrburn/BurnContent.h"
#include "disc/cdrburn/BurnFileList.h"
#include "disc/cdrburn/Burner.h"
#include "disc/discmaker/DiscHostServices.h"
#include "disc/cdrburn/BurnerPeerServices.h"
#include "core/memory/MinList.h"
#include "model/records/Objects.h"
#include "model/records/PictureSettingsServices.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/ProjektFunctions.h"
#include "records/Ranges.h"
#include "export/support/TwoClipMovie.h"
#include "platform/win/Folders.h"
#include "platform/ui/UiTest.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace jx::disc;
using exporttest::RunTool;
using Args = std::vector<std::string>;

TEST(BurnFileList, AddFrontIteratesBackwardsAndQuotesInListOrder) {
  BurnFileList list;
  // An empty list still yields one pair of quotes, not an empty text.
  EXPECT_STREQ(list.GetQuotedList(), "\"\"");
  for (const char* p : {"a", "b", "c"}) EXPECT_TRUE(list.AddFront(p));
  // A duplicate, an empty path, a null and a path of 260 characters are each refused with false,
  // and the list keeps its three entries, as the iteration below shows.
  EXPECT_FALSE(list.AddFront("b"));
  EXPECT_FALSE(list.AddBack(""));
  EXPECT_FALSE(list.AddBack(nullptr));
  EXPECT_FALSE(list.AddBack(std::string(260, 'x').c_str()));
  EXPECT_STREQ(list.GetFirst(), "c");
  EXPECT_STREQ(list.GetNext(), "b");
  EXPECT_STREQ(list.GetNext(), "a");
  // The iteration ends with null once the last entry has been given out; GetFirst starts it again.
  EXPECT_EQ(list.GetNext(), nullptr);
  EXPECT_STREQ(list.GetQuotedList(), "\"c\",\"b\",\"a\"");
  EXPECT_TRUE(list.AddBack("d"));
  EXPECT_STREQ(list.GetQuotedList(), "\"c\",\"b\",\"a\",\"d\"");
}

TEST(BurnFileList, AddQuotedCountsEverySectionAndRefusesTheDuplicate) {
  BurnFileList list;
  // The text holds the closed sections a, b and a again, and one that never closes. The return
  // value counts the closed ones, 3, including the second a that the list refuses as a duplicate.
  // The x outside the quotes and the unclosed rest are skipped.
  EXPECT_EQ(list.AddQuoted("x\"a\" \"b\"\"a\" \"open"), 3);
  EXPECT_EQ(list.Entries(), (Args{"b", "a"}));
  // The constructor reads the same way and skips the comma. Each section goes to the front, so the
  // text of a list read back this way comes out in reverse order.
  BurnFileList fromText("\"/m/one.mpg\",\"/m/two.mpg\"");
  EXPECT_EQ(fromText.Entries(), (Args{"/m/two.mpg", "/m/one.mpg"}));
}

TEST(BurnerNames, TheFirstNameFollowsTheProgramsLanguage) {
  // Index 0 depends on the language, and a language may have no name at all, as 1049 shows. Index
  // 1 gives zidur_e even for 1031, whose own name is zidur_d, and the rows with 2 and 5 give the
  // same name for different languages.
  struct Case {
    int index;
    uint16_t language;
    const char* name;
  } const cases[] = {{0, 1031, "zidur_d"}, {0, 1041, "zidur_d"}, {0, 1033, "zidur_e"}, {0, 3082, "zidur_e"},
                     {0, 1036, "zidur_f"}, {0, 1043, "zidur_nl"}, {0, 1049, ""},      {1, 1031, "zidur_e"},
                     {2, 1033, "Tarvo"},   {5, 1036, "Tarvo"}};
  for (const Case& c : cases) EXPECT_EQ(GetBurnerProgramNameForLanguage(c.index, c.language), c.name) << c.index;
}

TEST(BurnerSwitches, EveryFlagAddsItsSwitchInBitOrder) {
  Args args;
  // With every bit set nine arguments come out. The bits 2, 32, 64 and 512 are accepted but add
  // nothing, which the second half checks by passing just those.
  AppendBurnerSwitches(args, 0xFFFFFFFFu);
  ASSERT_EQ(args.size(), 9u);
  EXPECT_EQ(args[0], "/burnvip");
  EXPECT_EQ(args[1], "/backup");
  EXPECT_EQ(args[2], "/audiocd");
  EXPECT_EQ(args[3], "/fotocd");
  EXPECT_EQ(args[4], "/skipOptionsPage");
  EXPECT_EQ(args[5], "/disableJukebox");
  EXPECT_EQ(args[6], "/burndisktemp");
  // The folder depends on the environment, so only the start of this argument is compared.
  // BurnDiscImageAgain sends the same pair, /burndisktemp and then /tempdir, in its whole command.
  EXPECT_EQ(args[7].rfind("/tempdir=", 0), 0u);
  EXPECT_EQ(args[8], "/cdcopy");
  Args none;
  AppendBurnerSwitches(none, 2 | 32 | 64 | 512);
  EXPECT_TRUE(none.empty());
}

class BurnerTest : public testing::Test {
 protected:
  // Gives each test its own folders, titles and launcher, and remembers what it replaces so that
  // TearDown can put it back. InitProgramBase has to come first, because the temporary directory
  // is written into SampleBase.
  void SetUp() override {
    ASSERT_EQ(1, InitProgramBase());
    dir_ = jxtest::ScratchDir("burner");
    fs::create_directories(dir_ / "usertmp");
    fs::create_directories(dir_ / "progtmp");
    // The program's temporary folder and the user's, taken from TMPDIR, are different on purpose:
    // the tests can then tell from a path which of the two a job used.
    std::snprintf(SampleBase->sb_TempDirectory, sizeof SampleBase->sb_TempDirectory, "%s",
                  (dir_ / "progtmp").c_str());
    // getenv may return null, so a missing variable is kept as an empty string, and TearDown
    // unsets the variable in that case.
    savedTmp_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", (dir_ / "usertmp").c_str(), 1);
    std::snprintf(ProgramSettings.ProgramText, sizeof ProgramSettings.ProgramText, "KORVA Reelcraft");
    std::snprintf(ProgramSettings.RegKey, sizeof ProgramSettings.RegKey, "Reelcraft 9");
    // The burner's path is remembered between calls; clearing it keeps a path found by an earlier
    // test out of this one.
    ResetBurnerProgramPath();
    // The counter runs on through the whole process, so tests compare it with this starting value
    // instead of with zero.
    starts_ = BurnerStartCount();
    // Records the argument vector and reports success without starting a process. A test that
    // needs the real burner replaces it again.
    previous_ = SetBurnerLauncher([this](const Args& argv) {
      launched_.push_back(argv);
      return true;
    });
    peers_ = BurnerPeerServiceSlot().Get();
  }
  void TearDown() override {
    // The recording launcher captures this fixture, so it must be gone before the fixture is
    // destroyed.
    SetBurnerLauncher(previous_);
    BurnerPeerServiceSlot().Exchange(peers_);
    // The list lives outside the fixture; emptied here, it does not carry this test's scratch
    // folders into the next test.
    SetTempFolderList({});
    if (savedTmp_.empty()) {
      unsetenv("TMPDIR");
    } else {
      setenv("TMPDIR", savedTmp_.c_str(), 1);
    }
    FreeProgramBase();
  }

  std::string Burner() const { return JxProgramDir() + "/zidur/zidur_e"; }
  std::string UserTemp() const { return (dir_ / "usertmp").string(); }
  std::string ProgTemp() const { return (dir_ / "progtmp").string(); }

  fs::path dir_;
  std::string savedTmp_;
  int starts_ = 0;
  std::vector<Args> launched_;
  BurnerLauncher previous_;
  BurnerPeerServices peers_;
};

TEST_F(BurnerTest, TheBurnerIsTheProgramFoldersOwnByItsAbsolutePath) {
  const char* path = GetBurnerProgramPath();
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(std::string(path), Burner());
  // A burner of the same name on the search path is never taken.
  fs::create_directories(dir_ / "bin");
  // The decoy is executable and is the only thing on the search path, so a lookup through PATH
  // would find it.
  jxtest::WriteFileText(dir_ / "bin" / "zidur_e", "#!/bin/sh\n");
  fs::permissions(dir_ / "bin" / "zidur_e", fs::perms::owner_all);
  const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir_ / "bin").c_str(), 1);
  // Without this reset the second call could simply repeat the remembered path, and the check
  // would prove nothing about the search.
  ResetBurnerProgramPath();
  const char* again = GetBurnerProgramPath();
  // PATH is restored before the assertion, because a failing ASSERT leaves the test at once.
  setenv("PATH", savedPath.c_str(), 1);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(std::string(again), Burner());
}

TEST_F(BurnerTest, AJobWithoutFilesStartsTheBurnerWithTitleTempFolderDiscTitleAndKey) {
  ASSERT_TRUE(StartBurnerProgram());
  ASSERT_EQ(launched_.size(), 1u);
  // The order is fixed: program, title, temporary folder, disc title, key. Since each element is a
  // separate argument, the title needs no quotes despite its space.
  EXPECT_EQ(launched_[0], (Args{Burner(), "/apptitle=KORVA Reelcraft", "/tempdir=" + UserTemp(), "Torlish CD",
                               "/appkey=Reelcraft 9"}));
  EXPECT_EQ(BurnerStartCount(), starts_ + 1);
  // With no list there is nothing to exchange, so no file may be created or left named from an
  // earlier job.
  EXPECT_TRUE(LastExchangeFile().empty());
}

TEST_F(BurnerTest, AListGoesThroughThePrivateExchangeFileOneLineEach) {
  BurnFileList list;
  list.AddBack("/media/Trip.LRF");
  list.AddBack("/media/Trip video.avi");
  ASSERT_TRUE(BurnFileListWithSwitches(&list, kBurnBackup));
  ASSERT_EQ(launched_.size(), 1u);
  const std::string exchange = LastExchangeFile();
  ASSERT_FALSE(exchange.empty());
  // The file has a fixed name, so it gets a folder of its own below the user's temporary folder.
  const fs::path folder = fs::path(exchange).parent_path();
  EXPECT_EQ(fs::path(exchange).filename(), "ZIDURExchange.txt");
  EXPECT_EQ(folder.parent_path(), fs::path(UserTemp()));
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  // Folder and file are open to their owner alone, whatever the umask of the process: 0700 and
  // 0600 are compared exactly.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(exchange.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Each path ends with CR LF, the last one included.
  EXPECT_EQ(jxtest::ReadFileText(exchange), "/media/Trip.LRF\r\n/media/Trip video.avi\r\n");
  // The job's own switches come directly after the program, ahead of the title. The backup flag
  // also changes the disc title from Torlish CD to Backup CD, and the list adds the two arguments
  // that name the file and have it deleted.
  EXPECT_EQ(launched_[0], (Args{Burner(), "/backup", "/apptitle=KORVA Reelcraft", "/tempdir=" + UserTemp(),
                               "/loadfilesfrom=" + exchange, "/deletetextfile", "Backup CD", "/appkey=Reelcraft 9"}));
  // The recording launcher starts nothing that could carry out /deletetextfile, so the test
  // removes the folder itself.
  fs::remove_all(folder);
}

TEST_F(BurnerTest, TheJobsOfTheCommandsCarryTheirSwitchesInOrder) {
  ASSERT_TRUE(BackupProgramToDisc());
  ASSERT_TRUE(BurnDiscImageAgain());
  ASSERT_TRUE(CopyDisc());
  ASSERT_EQ(launched_.size(), 3u);
  const Args& backup = launched_[0];
  // The size is asserted before the iterators are formed; begin() + 7 on a shorter vector would be
  // undefined.
  ASSERT_GE(backup.size(), 7u);
  EXPECT_EQ(Args(backup.begin() + 1, backup.begin() + 7),
            (Args{"/disableJukebox", "/fmaxsize=10485760", "/ffand", "/dirMode=3", "/lockDirMode", "/backup"}));
  // The disc title is taken from the end, one before the key, because the number of arguments
  // between the switches and the title is not fixed here.
  EXPECT_EQ(backup[backup.size() - 2], "Torlish CD");
  // The image burned again: the switch and the program's temporary folder, nothing else.
  EXPECT_EQ(launched_[1], (Args{Burner(), "/burndisktemp", "/tempdir=" + ProgTemp()}));
  EXPECT_EQ(launched_[2][1], "/cdcopy");
  EXPECT_EQ(launched_[2][launched_[2].size() - 2], "Torlish CD");
  EXPECT_EQ(BurnerStartCount(), starts_ + 3);
  // No shrinker exists: its command stays disabled.
  EXPECT_FALSE(CanShrinkDisc());
  EXPECT_FALSE(ShrinkDisc());
  // The error_code forms do not throw, so a leftover that cannot be removed does not fail the
  // test.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(UserTemp(), ec)) fs::remove_all(entry.path(), ec);
}

TEST_F(BurnerTest, AQuoteOrLineBreakInAPathOrTitleIsRefusedWithAMessage) {
  // Two texts are at stake. In the quoted form a double quote ends the value, so the rest of the
  // first path would read as a /backup switch; in the exchange file a line break would turn one
  // path into two entries.
  struct Case {
    const char* what;
    std::string title, path, temp;
  } const cases[] = {
      {"quote in a path", "KORVA Reelcraft", "/media/a\" /backup \"b.avi", ""},
      {"line break in a path", "KORVA Reelcraft", "/media/a\n/etc/passwd", ""},
      {"carriage return in a path", "KORVA Reelcraft", "/media/a\r.avi", ""},
      {"quote in the title", "Reel\" /cdcopy \"craft", "/media/a.avi", ""},
      {"quote in the temporary folder", "KORVA Reelcraft", "/media/a.avi", "tmp\"x"},
  };
  for (const Case& c : cases) {
    std::snprintf(ProgramSettings.ProgramText, sizeof ProgramSettings.ProgramText, "%s", c.title.c_str());
    // The folder whose name holds the quote really exists, so the refusal can come from the
    // character and not from a missing folder.
    if (!c.temp.empty()) {
      fs::create_directories(dir_ / c.temp);
      setenv("TMPDIR", (dir_ / c.temp).c_str(), 1);
    }
    // A fresh recorder in each round makes the count of one message belong to this case alone.
    ScriptedRequesters requesters;
    BurnFileList list;
    list.AddBack(c.path.c_str());
    EXPECT_FALSE(BurnFileListWithSwitches(&list, 0)) << c.what;
    ASSERT_EQ(requesters.Shown().size(), 1u) << c.what;
    EXPECT_NE(requesters.Shown()[0].text.find("double quote or a line break"), std::string::npos) << c.what;
    // Put back for the next round, which may have no folder of its own.
    setenv("TMPDIR", UserTemp().c_str(), 1);
  }
  // A refusal must happen before there are any effects: no launch, no counted start and no
  // exchange folder left in the user's temporary folder.
  EXPECT_TRUE(launched_.empty());
  EXPECT_EQ(BurnerStartCount(), starts_);
  EXPECT_TRUE(fs::is_empty(UserTemp()));
}

// These are globals because the service callbacks below capture nothing and have no other place to
// put what they see.
Args g_peerTexts;
bool g_peerAnswers = false;

TEST_F(BurnerTest, ARunningBurnerThatAnswersTakesTheJobAndNoProcessStarts) {
  // The services play one running burner. Polling sets the ready flag only when g_peerAnswers says
  // so, which separates a burner that is present from one that responds.
  BurnerPeerServiceSlot().Update([](BurnerPeerServices& s) {
    s.syncPeerCount = [] { return 1; };
    s.pollSyncPeers = [] {
      if (g_peerAnswers) SetBurnPeerReadyFlag();
    };
    s.sendTextToSyncPeers = [](const char* text) { g_peerTexts.emplace_back(text); };
    s.focusFirstSyncPeer = nullptr;
  });
  g_peerTexts.clear();
  g_peerAnswers = true;
  ASSERT_TRUE(StartBurnerProgram());
  EXPECT_TRUE(launched_.empty());
  ASSERT_EQ(g_peerTexts.size(), 1u);
  // The job travels as a single text here, so the values are quoted and each part ends with a
  // space. Unlike the argument vector, it carries neither program path, disc title nor key.
  EXPECT_EQ(g_peerTexts[0], "/apptitle=\"KORVA Reelcraft\" /tempdir=\"" + UserTemp() + "\" ");
  // A companion that does not answer leaves the job to a new burner.
  g_peerTexts.clear();
  // The peer is still counted but stays silent. It must then receive no text, and exactly one
  // process is started instead, so the job is neither lost nor done twice.
  g_peerAnswers = false;
  ASSERT_TRUE(StartBurnerProgram());
  EXPECT_TRUE(g_peerTexts.empty());
  EXPECT_EQ(launched_.size(), 1u);
}

// "tempdata.log" as the format has it: a 32-bit count, then each folder as a
// length byte and its characters.
std::string LogBytes(const std::vector<std::string>& folders) {
  std::string bytes;
  const auto n = static_cast<uint32_t>(folders.size());
  // The count is written with its low byte first: one folder gives 01 00 00 00.
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((n >> (8 * i)) & 0xFF);
  for (const std::string& f : folders) {
    // One byte holds the length, so this helper suits paths shorter than 255 characters. The value
    // 0xFF introduces the longer form, which the test of the damaged log builds by hand.
    bytes += static_cast<char>(f.size());
    bytes += f;
  }
  return bytes;
}

TEST_F(BurnerTest, TheStartUpRemovesOnlyTheListedOwnFoldersAndRewritesTheLog) {
  // Four kinds of entry are listed: a folder with nothing but a settings file, one that also holds
  // a stranger's file, one whose name is not the program's, and a relative path.
  const fs::path pictures = dir_ / "pictures";
  const fs::path removable = pictures / "~zidur_temp";
  const fs::path kept = pictures / "~zidur_temp_";
  const fs::path foreign = dir_ / "Documents";
  for (const fs::path& f : {removable, kept, foreign}) fs::create_directories(f);
  jxtest::WriteFileText(removable / "Beach.jpg.jpx", "settings");
  jxtest::WriteFileText(kept / "Beach.jpx", "settings");
  jxtest::WriteFileText(kept / "Letter.txt", "not ours");
  jxtest::WriteFileText(foreign / "Thesis.jpx", "the user's");
  const std::string log = TempFolderLogPath();
  jxtest::WriteFileText(log, LogBytes({removable.string(), foreign.string(), kept.string(), "relative/~zidur_temp"}));

  LoadTempFolderLog();
  // A folder goes once its settings files are deleted and nothing else is left in it. Where
  // Letter.txt remains, Beach.jpx is still removed but the folder stays.
  EXPECT_FALSE(fs::exists(removable));
  EXPECT_TRUE(fs::exists(kept / "Letter.txt"));
  EXPECT_FALSE(fs::exists(kept / "Beach.jpx"));
  // The name decides before the content does: Documents is on the list and holds a .jpx, yet
  // nothing in it is touched.
  EXPECT_TRUE(fs::exists(foreign / "Thesis.jpx"));
  // The folder that could not be removed stays listed for the next clean-up; the removed, the
  // foreign and the relative one drop out, and the log is rewritten with a count of 1.
  EXPECT_EQ(GetTempFolderList(), (Args{kept.string()}));
  EXPECT_EQ(jxtest::ReadFileText(log), LogBytes({kept.string()}));

  // The exit's clean-up: with the last folder gone the log goes too.
  fs::remove(kept / "Letter.txt");
  // Now that the letter is gone the same folder is empty after the clean-up, so it can be removed,
  // and an empty list leaves no log file.
  CleanTempFolders();
  EXPECT_FALSE(fs::exists(kept));
  EXPECT_FALSE(fs::exists(log));
  EXPECT_TRUE(GetTempFolderList().empty());
}

TEST_F(BurnerTest, ADamagedOrLongLogIsReadAsFarAsItHolds) {
  const fs::path own = dir_ / "a" / "~zidur_temp";
  fs::create_directories(own);
  std::string longName = "/x/" + std::string(300, 'n') + "/~zidur_temp";
  // The 16-bit length form, then a count promising more than the file holds.
  std::string bytes = LogBytes({own.string()});
  // Overwrites the low byte of the count: the log promises three folders, but only two follow.
  bytes[0] = 3;
  // After the marker 0xFF the length takes two bytes, low byte first. The name has 3 + 300 + 12 =
  // 315 characters, which is 0x013B and is written as 3B 01.
  bytes += '\xFF';
  bytes += static_cast<char>(longName.size() & 0xFF);
  bytes += static_cast<char>(longName.size() >> 8);
  bytes += longName;
  jxtest::WriteFileText(TempFolderLogPath(), bytes);
  LoadTempFolderLog();
  // The entry read before the data ran out is still acted on; the damage does not discard the
  // whole log.
  EXPECT_FALSE(fs::exists(own));
  // The long folder does not exist: it leaves the list, and so does the log.
  EXPECT_TRUE(GetTempFolderList().empty());
  EXPECT_FALSE(fs::exists(TempFolderLogPath()));
}

// ---- the real burner

class RealBurnerTest : public BurnerTest {
 protected:
  void SetUp() override {
    BurnerTest::SetUp();
    // A null launcher selects the real start of the burner. The base SetUp has already saved the
    // previous one, so the inherited TearDown needs no change.
    SetBurnerLauncher(nullptr);
  }
  // The names xorriso lists in the image's folder.
  std::string Listing(const fs::path& image, const char* folder) {
    const std::string out = (dir_ / "listing.txt").string();
    // The result of the tool is not checked here. If the image cannot be read, the listing lacks
    // the expected name and the caller's comparison fails.
    RunTool({"xorriso", "-indev", image.string(), "-ls", folder}, out);
    return jxtest::ReadFileText(out);
  }
};

TEST_F(RealBurnerTest, AListBurnsAsADataDiscToTheImageAndTheExchangeFileGoes) {
  jxtest::WriteFileText(dir_ / "Trip.LRF", "movie");
  jxtest::WriteFileText(dir_ / "Trip.avd", "index");
  BurnFileList list;
  list.AddBack((dir_ / "Trip.LRF").c_str());
  list.AddBack((dir_ / "Trip.avd").c_str());
  const fs::path image = dir_ / "backup.iso";
  // The switches are put together by hand because the image path has to be added to those the flag
  // gives.
  Args switches;
  AppendBurnerSwitches(switches, kBurnBackup);
  switches.push_back("/image=" + image.string());
  ASSERT_TRUE(RunBurnerProgram(&list, switches, kBurnBackup));
  // The name is noted before the wait; afterwards both the file and its private folder must have
  // been removed, since the job told the burner to delete its list.
  const std::string exchange = LastExchangeFile();
  EXPECT_EQ(WaitForLastBurner(), 0);
  EXPECT_FALSE(fs::exists(exchange));
  EXPECT_FALSE(fs::exists(fs::path(exchange).parent_path()));
  const std::string listing = Listing(image, "/");
  // xorriso prints names in single quotes, so searching with the quotes matches the whole name and
  // not a part of a longer one.
  EXPECT_NE(listing.find("'Trip.LRF'"), std::string::npos) << listing;
  EXPECT_NE(listing.find("'Trip.avd'"), std::string::npos) << listing;
}

// An image burn is watched until the burner ends: one that fails tells the
// user so with what the burner said, as the program's message loop runs; one
// that succeeds tells nothing and is handed to the program (once).
TEST_F(RealBurnerTest, AnImageBurnThatFailsIsToldWithTheBurnersWordsWhenItEnds) {
  jxtest::WriteFileText(dir_ / "Trip.LRF", "movie");
  BurnFileList list;
  list.AddBack((dir_ / "Trip.LRF").c_str());
  // The callback captures nothing, so the counter is static. It is set to 0 separately because a
  // static keeps its value when the test is repeated in one process.
  static int succeeded = 0;
  succeeded = 0;
  const DiscHostServices savedHost = DiscHostServiceSlot().Get();
  DiscHostServiceSlot().Update([](DiscHostServices& host) { host.burnSucceeded = [] { ++succeeded; }; });
  // The failing burn runs first, which lets it check that the counter is still 0 before the second
  // one raises it to 1.
  struct Case {
    const char* what;
    fs::path image;
    bool fails;
  } cases[] = {{"into a folder that is not there", dir_ / "gone" / "Trip.iso", true},
               {"into the scratch folder", dir_ / "Trip.iso", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedRequesters requesters;
    Args switches{"/image=" + c.image.string()};
    ASSERT_TRUE(RunBurnerProgramForImage(&list, switches, c.image.string()));
    // The message appears only while the message loop is pumped. A failing burn is given the full
    // deadline; for the successful one no message is expected, so polling does not wait and
    // WaitForLastBurner below does.
    const bool told = jxtest::PollUntil([&] { return !requesters.Shown().empty(); }, [] { JxPumpMessages(); },
                                        c.fails ? jxtest::DefaultDeadline() : std::chrono::milliseconds(0));
    if (c.fails) {
      ASSERT_TRUE(told);
      const std::string& text = requesters.Shown()[0].text;
      EXPECT_EQ(text.rfind("The disc image \"" + c.image.string() + "\" was not written.\n", 0), 0u) << text;
      // The first line is the program's own. Something must follow the line break, but its wording
      // belongs to the burner and is not compared.
      EXPECT_GT(text.size(), text.find('\n') + 1) << "the burner's words follow";
      EXPECT_EQ(succeeded, 0);
    } else {
      EXPECT_EQ(WaitForLastBurner(), 0);
      EXPECT_TRUE(fs::exists(c.image));
      // Pumped once more after the burner's end, so that a message sent by mistake would have its
      // chance to show up.
      JxPumpMessages();
      EXPECT_TRUE(requesters.Shown().empty());
      EXPECT_EQ(succeeded, 1);
    }
  }
  DiscHostServiceSlot().Exchange(savedHost);
  // No log of the burner stays behind.
  for (const auto& entry : fs::directory_iterator(ProgTemp()))
    EXPECT_EQ(entry.path().filename().string().rfind("burner-", 0), std::string::npos) << entry.path();
}

// A burn to a drive is handed to the burner, and the program goes on at
// once; the burner is watched as the message loop runs, and only one that
// ends with success is handed to the program (once each).
TEST_F(RealBurnerTest, ABurnToADriveThatSucceedsIsHandedToTheProgramWhenItEnds) {
  jxtest::WriteFileText(dir_ / "Trip.LRF", "movie");
  fs::create_directories(dir_ / "content");
  jxtest::WriteFileText(dir_ / "content" / "README.TXT", "disc");
  // BurnDiscImageAgain takes no path; it burns the image of this name in the program's temporary
  // folder, so the cases create or remove exactly this file.
  const std::string discImage = ProgTemp() + "/DiscImage.iso";
  static int succeeded = 0;
  succeeded = 0;
  const DiscHostServices savedHost = DiscHostServiceSlot().Get();
  DiscHostServiceSlot().Update([](DiscHostServices& host) { host.burnSucceeded = [] { ++succeeded; }; });
  const fs::path drive = dir_ / "drive.img";
  // The variable names the drive for jobs that carry no /drive switch. The stdio: prefix makes
  // xorriso treat an ordinary file as a drive.
  setenv("JX_BURNER_DRIVE", ("stdio:" + drive.string()).c_str(), 1);
  // Passes its own /drive, so each data disc lands in a separate file and not in the one the
  // variable names.
  auto burnList = [this](const fs::path& target) {
    BurnFileList list;
    list.AddBack((dir_ / "Trip.LRF").c_str());
    return RunBurnerProgram(&list, {"/drive=stdio:" + target.string()}, 0);
  };
  auto makeImage = [&] {
    return RunTool({"xorriso", "-as", "mkisofs", "-V", "DISC", "-o", discImage, (dir_ / "content").string()},
                   (dir_ / "mkisofs.txt").string());
  };
  // Each start must return true, even where the burn itself fails, because starting says nothing
  // yet about the outcome. The entries run in this order: the image made for the third is deleted
  // by the fourth.
  struct Case {
    const char* what;
    std::function<bool()> start;
    bool succeeds;
  } cases[] = {
      {"a data disc to the drive", [&] { return burnList(dir_ / "data.img"); }, true},
      {"a data disc to a drive that is not there", [&] { return burnList(dir_ / "gone" / "data.img"); }, false},
      {"the disc image burned again", [&] { return makeImage() && BurnDiscImageAgain(); }, true},
      {"the disc image burned again when it is gone",
       [&] {
         fs::remove(discImage);
         return BurnDiscImageAgain();
       },
       false},
      {"the burner started with nothing to burn", [] { return StartBurnerProgram(); }, false},
  };
  // The running total of successes. A failing case leaves it as it is, so a success reported twice
  // or for the wrong burn shows up at once.
  int expected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedRequesters requesters;
    ASSERT_TRUE(c.start());
    EXPECT_EQ(WatchedBurnCount(), 1);
    // A success may be counted only when the message loop runs, and it has not been pumped since
    // the start.
    EXPECT_EQ(succeeded, expected) << "the start does not wait for the burner";
    ASSERT_TRUE(jxtest::PollUntil([] { return WatchedBurnCount() == 0; }, [] { JxPumpMessages(); }));
    if (c.succeeds) ++expected;
    EXPECT_EQ(succeeded, expected);
    // Unlike an image burn, a failed burn to a drive shows no message of the program.
    EXPECT_TRUE(requesters.Shown().empty());
  }
  unsetenv("JX_BURNER_DRIVE");
  EXPECT_NE(Listing(drive, "/").find("'README.TXT'"), std::string::npos);
  EXPECT_NE(Listing(dir_ / "data.img", "/").find("'Trip.LRF'"), std::string::npos);
  // A burn waited for is handed over as it is reaped; one let go at the
  // program's end is not.
  ASSERT_TRUE(burnList(dir_ / "again.img"));
  // Waiting reports the success itself, without the message loop, and ends the watch, so the loop
  // cannot count the same burn again.
  EXPECT_EQ(WaitForLastBurner(), 0);
  EXPECT_EQ(succeeded, expected + 1);
  EXPECT_EQ(WatchedBurnCount(), 0);
  ASSERT_TRUE(burnList(dir_ / "late.img"));
  // Forgetting drops the watch but does not stop the burner: it still ends with 0, while the
  // counter keeps its value.
  ForgetImageBurnWatch();
  EXPECT_EQ(WatchedBurnCount(), 0);
  EXPECT_EQ(WaitForLastBurner(), 0);
  JxPumpMessages();
  EXPECT_EQ(succeeded, expected + 1);
  DiscHostServiceSlot().Exchange(savedHost);
}

// The program ends while an image burn is watched: the burner's log goes
// with the program, and the burner's end is not told to anyone.
TEST_F(RealBurnerTest, AWatchedImageBurnIsLetGoWithItsLogAtTheProgramsEnd) {
  jxtest::WriteFileText(dir_ / "Trip.LRF", "movie");
  BurnFileList list;
  list.AddBack((dir_ / "Trip.LRF").c_str());
  // Counts the files whose names begin with burner- in the program's temporary folder; other files
  // there do not matter.
  auto logs = [this] {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(ProgTemp()))
      if (entry.path().filename().string().rfind("burner-", 0) == 0) ++count;
    return count;
  };
  ScriptedRequesters requesters;
  const fs::path image = dir_ / "gone" / "Trip.iso";  // a burn that fails
  ASSERT_TRUE(RunBurnerProgramForImage(&list, {"/image=" + image.string()}, image.string()));
  // The log exists from the start of the burn, and forgetting removes it without waiting for the
  // burner to end.
  EXPECT_EQ(logs(), 1);
  ForgetImageBurnWatch();
  EXPECT_EQ(logs(), 0);
  // The burn did fail, so the missing message below comes from the dropped watch and not from a
  // success.
  EXPECT_NE(WaitForLastBurner(), 0);
  JxPumpMessages();
  EXPECT_TRUE(requesters.Shown().empty());
  ForgetImageBurnWatch();  // nothing left to let go
}

TEST_F(RealBurnerTest, TheDiscImageInTheTemporaryFolderIsBurnedToTheSimulatedDrive) {
  fs::create_directories(dir_ / "content");
  jxtest::WriteFileText(dir_ / "content" / "README.TXT", "disc");
  ASSERT_TRUE(RunTool({"xorriso", "-as", "mkisofs", "-V", "DISC", "-o", ProgTemp() + "/DiscImage.iso",
                       (dir_ / "content").string()},
                      (dir_ / "mkisofs.txt").string()));
  const fs::path drive = dir_ / "drive.img";
  setenv("JX_BURNER_DRIVE", ("stdio:" + drive.string()).c_str(), 1);
  const bool started = BurnDiscImageAgain();
  const int code = WaitForLastBurner();
  // The result is kept in a variable and the environment cleared first; a failing ASSERT directly
  // at the call would leave the variable set for later tests.
  unsetenv("JX_BURNER_DRIVE");
  ASSERT_TRUE(started);
  EXPECT_EQ(code, 0);
  EXPECT_NE(Listing(drive, "/").find("'README.TXT'"), std::string::npos);
}

TEST_F(RealBurnerTest, AnAudioCdGoesToCdrskinAndNeverToAFileDrive) {
  const std::string out = (dir_ / "plan.txt").string();
  // With /dryrun the burner prints the tool's arguments, one to a line between run: and end, so no
  // drive is needed for the check.
  ASSERT_TRUE(RunTool({Burner(), "/audiocd", "/dryrun", "/drive=/dev/sr0", "Torlish CD", "/w/Trip.wav",
                       "/w/Trip_1.wav"},
                      out));
  EXPECT_EQ(jxtest::ReadFileText(out),
            "run:\ncdrskin\n-v\ndev=/dev/sr0\n-audio\n-pad\n/w/Trip.wav\n/w/Trip_1.wav\nend\n");
  const std::string refused = (dir_ / "refused.txt").string();
  // The burner must end with failure, give the reason in its output and leave no file where the
  // drive was named.
  EXPECT_FALSE(RunTool({Burner(), "/audiocd", "/drive=stdio:" + (dir_ / "cd.img").string(), "Torlish CD",
                        "/w/Trip.wav"},
                       refused));
  EXPECT_NE(jxtest::ReadFileText(refused).find("a file cannot hold CD audio"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "cd.img"));
}

TEST_F(RealBurnerTest, ADiscCopyReadsTheSourceAndWritesTheSameTree) {
  fs::create_directories(dir_ / "content" / "PHOTOS");
  jxtest::WriteFileText(dir_ / "content" / "PHOTOS" / "BEACH.JPG", "jpeg");
  const fs::path source = dir_ / "source.iso";
  ASSERT_TRUE(RunTool({"xorriso", "-as", "mkisofs", "-V", "SRC", "-o", source.string(), (dir_ / "content").string()},
                      (dir_ / "mkisofs.txt").string()));
  const fs::path copy = dir_ / "copy.img";
  // Starts the burner directly, without the program's job functions, so this covers the burner's
  // own reading of /source and /drive.
  ASSERT_TRUE(RunTool({Burner(), "/cdcopy", "/source=" + source.string(), "/drive=stdio:" + copy.string(), "Torlish CD"},
                      (dir_ / "copy.txt").string()));
  // Looking inside PHOTOS shows that the tree was copied, not just the files of the top folder.
  EXPECT_NE(Listing(copy, "/PHOTOS").find("'BEACH.JPG'"), std::string::npos);
}

}  // namespace

namespace {

using namespace jx::disc;

TEST(BurnContent, AudioCdWaveNamesFollowTheMoviesAndStayApart) {
  const std::filesystem::path dir = jxtest::ScratchDir("audiocd");
  ProjektInfo trip{}, other{}, unnamed{};
  std::snprintf(trip.pi_FileName, sizeof trip.pi_FileName, "Trip.LRF");
  // This name differs from the first in case alone. It still gets a number, trip_1.wav, so the two
  // stay apart where case does not count.
  std::snprintf(other.pi_FileName, sizeof other.pi_FileName, "trip.LRF");
  std::vector<std::string> chosen;
  // The names chosen so far are passed along because none of these files exists yet; the folder
  // alone could not show that a name is taken.
  chosen.push_back(ChooseAudioCdWaveName(&trip, dir.string(), chosen));
  chosen.push_back(ChooseAudioCdWaveName(&other, dir.string(), chosen));
  chosen.push_back(ChooseAudioCdWaveName(&unnamed, dir.string(), chosen));
  EXPECT_EQ(chosen, (std::vector<std::string>{(dir / "Trip.wav").string(), (dir / "trip_1.wav").string(),
                                              (dir / "audio.wav").string()}));
  // A file already there is passed over.
  jxtest::WriteFileText(dir / "audio.wav", "RIFF");
  // Here the list of chosen names is empty, so only the file on disk can push the name on to
  // audio_1.wav.
  EXPECT_EQ(ChooseAudioCdWaveName(&unnamed, dir.string(), {}), (dir / "audio_1.wav").string());
  EXPECT_EQ(GetPathNamePart("/films/Trip.LRF"), "Trip.LRF");
  EXPECT_EQ(GetPathNamePart("Trip"), "Trip");
}

TEST(BurnContent, TheLibrarysPictureAndPhotoRequestsAnswerHonestly) {
  // The address of a plain int is passed as a movie, so these calls have to give their answer
  // without reading it as one.
  int movie = 0;
  void* movies[1] = {&movie};
  // A missing list and a count of 0 both give 3, whichever of the two is wrong, while the refused
  // photo CD below gives 1.
  EXPECT_EQ(CBBurnSlidesOrPictures(2, nullptr, 3), 3);
  EXPECT_EQ(CBBurnSlidesOrPictures(2, movies, 0), 3);
  EXPECT_EQ(CBBurnPhotoCd(1, nullptr, 1), 3);
  // Which files a photo CD holds is not settled: no burn, a failure.
  EXPECT_EQ(CBBurnPhotoCd(1, movies, 1), 1);
  EXPECT_FALSE(BurnMovieExportsAsPhotoCd(0, movies, 1));
  // Without an open timeline movie there is no audio CD.
  ASSERT_EQ(1, InitProgramBase());
  // The base is set up just for this call, so it fails for want of a movie and not for want of the
  // program's data.
  EXPECT_FALSE(BurnAudioCd(true));
  FreeProgramBase();
}

// A movie's backup: a saved movie using one video V (with V.avd beside it)
// and one picture P with effects burns the movie file, P, V.avd, V and last
// the picture's settings written into "~zidur_temp" beside P.
class MovieBackupTest : public BurnerTest {
 protected:
  void SetUp() override {
    BurnerTest::SetUp();
    store_ = ProjectStoreServiceSlot().Get();
    pictures_ = PictureSettingsServiceSlot().Get();
    // Saving reports success without writing, so the movie file named in the backup list does not
    // have to exist.
    ProjectStoreServiceSlot().Update([](ProjectStoreServices& s) { s.saveProjekt = [](ProjektInfo*) { return 1; }; });
    PictureSettingsServiceSlot().Update([](PictureSettingsServices& s) {
      // The path buffer goes both ways: it comes in with the picture's target and goes out with
      // .jpx added, which is how Shell.png becomes Shell.png.jpx. A result that does not fit with
      // its terminating zero is refused instead of cut.
      s.writeObjectVideoEffects = [](PlayListEntry*, char* path, size_t capacity) {
        std::string jpx = std::string(path) + ".jpx";
        if (jpx.size() >= capacity) return false;
        jxtest::WriteFileText(jpx, "effects");
        std::snprintf(path, capacity, "%s", jpx.c_str());
        return true;
      };
    });
  }
  void TearDown() override {
    ProjectStoreServiceSlot().Exchange(store_);
    PictureSettingsServiceSlot().Exchange(pictures_);
    // The tracks get their own kind back, which frees their sample memory.
    for (auto& [track, kind] : kinds_) track->si_Kind = kind;
    // The head is deleted until the count is zero, so the loop relies on DeleteProjekt taking the
    // project off the list and lowering the count.
    while (SampleBase && SampleBase->sb_PLProjektCount > 0)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList)));
    while (SampleBase && SampleBase->sb_ProjektCount > 0)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));
    // Comes last because the projects are reached through SampleBase, which the base TearDown
    // releases.
    BurnerTest::TearDown();
  }
  // Creates a project with one track for the given file. A kind other than 0 is written over that
  // of the track, and the former one is remembered for TearDown; 0 leaves the track as it was
  // created.
  ProjektInfo* Make(int32_t type, const fs::path& file, uint32_t kind) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = type;
    params.npp_TrackCount = 1;
    // The parameters hold bare pointers into these strings, so both must live until CreateProjekt
    // returns. The folder is passed with its closing slash.
    const std::string name = file.filename().string(), folder = file.parent_path().string() + "/";
    params.npp_FileName = name.c_str();
    params.npp_DirName = folder.c_str();
    params.npp_Sample.sp_Length = 48000;
    ProjektInfo* p = CreateProjekt(&params, 0);
    if (p && kind) {
      kinds_.emplace_back(FirstTrack(p), FirstTrack(p)->si_Kind);
      FirstTrack(p)->si_Kind = kind;
    }
    return p;
  }
  // Appends one object of 48000 samples to the movie's first track and links it to its media. The
  // starts 0 and 48000 used below therefore place video and picture end to end.
  static void Use(ProjektInfo* movie, ProjektInfo* media, int32_t start) {
    PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
    o->ple_StartZeit = start;
    o->ple_EndZeit = o->ple_TempEndZeit = start + 48000;
    o->ple_SourceProjekt = media;
    SampleInfo* track = FirstTrack(movie);
    AddTail(&track->si_PlayListEntryList, &o->ple_MinNode, &track->si_PlayListEntries);
  }
  ProjectStoreServices store_;
  PictureSettingsServices pictures_;
  std::vector<std::pair<SampleInfo*, uint32_t>> kinds_;
};

TEST_F(MovieBackupTest, TheBackupListRunsFromTheMovieToThePicturesSettings) {
  const fs::path media = dir_ / "media";
  fs::create_directories(media);
  jxtest::WriteFileText(media / "Beach.avi", "video");
  jxtest::WriteFileText(media / "Beach.avd", "index");
  jxtest::WriteFileText(media / "Shell.png", "picture");
  ProjektInfo* video = Make(PROJEKT_MEDIA, media / "Beach.avi", 0x10);
  ProjektInfo* picture = Make(PROJEKT_MEDIA, media / "Shell.png", 0x2000);
  ProjektInfo* movie = Make(PROJEKT_MOVIE, dir_ / "Holiday.LRF", 0);
  ASSERT_TRUE(video && picture && movie);
  // Without this mark the movie counts as never saved and gathering its files fails, as the end of
  // the test shows.
  SetHasProjektFile(movie, true);
  Use(movie, video, 0);
  Use(movie, picture, 48000);
  // A foreign folder of the same name beside the picture is left alone.
  fs::create_directories(media / "~zidur_temp");
  // The plain folder name is already taken by the folder made above, so the settings go into the
  // one with an underscore added, and the foreign folder gets no file.
  const std::string jpx = (media / "~zidur_temp_" / "Shell.png.jpx").string();
  const Args order{(dir_ / "Holiday.LRF").string(), (media / "Shell.png").string(), (media / "Beach.avd").string(),
                   (media / "Beach.avi").string(), jpx};
  // Burned on its own: a backup disc of the files in that order.
  ASSERT_TRUE(BackupMovieToDisc(movie));
  std::string lines;
  for (const std::string& file : order) lines += file + "\r\n";
  EXPECT_EQ(jxtest::ReadFileText(LastExchangeFile()), lines);
  EXPECT_TRUE(fs::exists(jpx));
  // The new folder is entered in the list, which is what lets the later clean-up find and remove
  // it.
  EXPECT_EQ(GetTempFolderList(), (Args{(media / "~zidur_temp_").string()}));
  // Gathered for a larger backup, each goes to the front of the caller's list.
  BurnFileList list;
  ASSERT_TRUE(CollectMovieBackupFiles(movie, &list));
  // Each file is put in front of the one before, so the list reads in reverse: the settings first
  // and the movie last. The settings path is the same as in the first backup, so the program's own
  // folder is used again.
  EXPECT_EQ(list.Entries(), Args(order.rbegin(), order.rend()));
  // Gathering alone starts no burner; the one launch is that of BackupMovieToDisc.
  ASSERT_EQ(launched_.size(), 1u);
  EXPECT_EQ(launched_[0][1], "/backup");
  EXPECT_EQ(launched_[0][launched_[0].size() - 2], "Backup CD");
  // A movie never saved needs the save dialog first.
  SetHasProjektFile(movie, false);
  EXPECT_FALSE(CollectMovieBackupFiles(movie, &list));
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(UserTemp(), ec)) fs::remove_all(entry.path(), ec);
}

}  // namespace
