/*
 * Checks how a command from outside, sent as a message or given at start-up, becomes an entry in
 * the recording list. The first tests take the text helpers alone: splitting words, reading a date
 * and time, and turning a title into a file path. The fixture then runs whole commands against a
 * list with a fake recorder, a fixed clock and scratch folders, and looks at the records, the
 * saved list, the requesters and the parameter log. The last test goes the other way and starts an
 * external program from a folder named in the registry.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "platform/mfc/Time.h"
#include "platform/ui/User.h"
#include "platform/win/Registry.h"
#include "platform/win/StringTable.h"
#include "records/ChannelList.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"
#include "tv/channels/ChannelMap.h"
#include "tv/epg/ExtRecCtrl.h"
#include "tv/epg/RecorderClock.h"
#include "tv/recorder/RecorderUsageServices.h"

namespace fs = std::filesystem;

namespace {

// Expected requester texts come from the string table, so a test names a message by its number and
// doesn't depend on its wording.
std::string StringOf(unsigned id) {
  std::string text;
  JxLoadString(id, text);
  return text;
}

// The list with a recorder of the test's choosing.
class TestGuide : public CExtRecCtrl {
 public:
  using CExtRecCtrl::CExtRecCtrl;
  bool IsRecorderOpen() const override { return open; }
  bool IsRecorderDigital() const override { return digital; }
  // Counts calls without touching a recorder. The tests expect one call for an added recording, a
  // second for a cancelled one and none for a failed command.
  void ArmRecorder() override { ++armed; }
  // No dialog opens; the result is the new count, so the first call returns 1.
  int ShowDialog() override { return ++shown; }
  bool open = true;
  bool digital = false;
  int armed = 0;
  int shown = 0;
};

// Berlin's zone; the clock stands at 1 March 2007 12:00.
class OutsideCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The text is copied because setenv may invalidate what getenv returned. hadZone_ tells an
    // unset TZ from an empty one, which TearDown has to restore differently.
    if (const char* zone = std::getenv("TZ")) savedZone_ = zone, hadZone_ = true;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // With the clock fixed here, 7 March 2007 is always in the future and 28 February always in
    // the past, whatever day the tests run.
    JxSetRecorderClock([] { return CTime(2007, 3, 1, 12, 0, 0).GetTime(); });
    folder_ = jxtest::ScratchDir("guide");
    tv_ = jxtest::ScratchDir("tv");
    // Copied as a raw block before the next line overwrites it. The length is that of savedTv_, so
    // MyTVPath must be at least as long, here and in TearDown.
    std::memcpy(savedTv_, ProgramSettings.MyTVPath, sizeof savedTv_);
    std::snprintf(ProgramSettings.MyTVPath, sizeof ProgramSettings.MyTVPath, "%s", tv_.c_str());
    savedLog_ = ProgramSettings.ZentavioLog;
    ProgramSettings.ZentavioLog = 1;
    map_ = std::make_unique<CChannelMap>((jxtest::ScratchDir("map") / "devicemanager.dat").string());
    TSettings row{};
    row.nId = 1;
    std::strcpy(row.szVideoDriver, "bda");
    std::strcpy(row.szDeviceDescription, "Receiver");
    row.dwFlags = 0x10;
    // The address of a plain int serves as the device's identity. There is no object behind it, so
    // a call through this pointer would fail.
    ASSERT_EQ(map_->AttachDevice(reinterpret_cast<IUnknown*>(&tuner_), &row, "Receiver"), S_OK);
    CHANNEL_LIST_ENTRY* device = map_->GetCurrentDevice();
    ASSERT_NE(device, nullptr);
    CHANNEL_LIST_ENTRY* one = CChannelMap::NewEntry();
    one->nType = ENTRY_KIND_CHANNEL;
    one->nChannel = 0x00010002;
    std::strcpy(one->szName, "Sim One");
    ASSERT_EQ(map_->AddEntry(one, device, 0), one);
    // The device and its channel are linked by hand in both directions, parent to first child and
    // child to parent.
    device->pFirstChild = one;
    one->pParent = device;
    guide_ = std::make_unique<TestGuide>((folder_ / "JX_RecEventList.log").string());
    guide_->SetChannelMap(map_.get());
  }
  void TearDown() override {
    // The list was given a plain pointer to the map, so it goes first, while the map, the settings
    // and the clock are still in place.
    guide_.reset();
    std::memcpy(ProgramSettings.MyTVPath, savedTv_, sizeof savedTv_);
    ProgramSettings.ZentavioLog = savedLog_;
    JxSetRecorderClock({});
    if (hadZone_)
      setenv("TZ", savedZone_.c_str(), 1);
    else
      unsetenv("TZ");
    // The C library takes up the restored zone here; changing the variable alone may leave the old
    // zone in use for later tests.
    tzset();
  }
  // The log lies in the same folder as the list file. It is read afresh on each call, so a copy
  // taken earlier can be compared with a later state.
  std::string Log() const { return jxtest::ReadFileText(folder_ / "~params.log"); }

  fs::path folder_, tv_;
  // Declared before guide_, since members are destroyed in reverse order and the map has to
  // outlive the list that points to it.
  std::unique_ptr<CChannelMap> map_;
  std::unique_ptr<TestGuide> guide_;
  int tuner_ = 0;
  char savedTv_[MAX_PATH] = {};
  int32_t savedLog_ = 0;
  std::string savedZone_;
  bool hadZone_ = false;
};

TEST(CommandWords, SplitLikeACommandLine) {
  struct Case {
    const char* text;
    // Decides what an empty word between two spaces becomes: "a  b" gives "-" in the middle when
    // this is true and an empty word when it is false.
    bool fromMessage;
    std::vector<std::string> words;
  };
  // Quotes hold words together and are dropped, but a quote without a partner stays in the text
  // along with the space after it. A space at the end still yields a last, empty word, even for a
  // message, and empty text yields one empty word rather than none.
  const Case cases[] = {
      {"zentavio + a b c 07.03.2007 20:15 07.03.2007 21:00 \"Title X\"", true,
       {"zentavio", "+", "a", "b", "c", "07.03.2007", "20:15", "07.03.2007", "21:00", "Title X"}},
      {"a  b", true, {"a", "-", "b"}},
      {"a  b", false, {"a", "", "b"}},
      {"\"one two three\" x", false, {"one two three", "x"}},
      {"\" lone", true, {"\" lone"}},
      {"end ", true, {"end", ""}},
      {"", false, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(JxSplitCommandWords(c.text, c.fromMessage), c.words);
  }
}

TEST(CommandWords, DatesOutsideTheirRangesFail) {
  struct Case {
    const char* date;
    const char* time;
    bool valid;
  };
  // The refused rows each break one rule. Years run from 1970 to 2037, hours to 23 and minutes to
  // 59. 31.02.2007 has a day and a month that are valid by themselves, and fails only because that
  // February has 28 days.
  const Case cases[] = {
      {"07.03.2007", "20:15", true},  {"01.01.1970", "00:00", true}, {"31.12.2037", "23:59", true},
      {"07.03.1969", "20:15", false}, {"07.03.2038", "20:15", false}, {"07.13.2007", "20:15", false},
      {"00.03.2007", "20:15", false}, {"07.03.2007", "24:00", false}, {"07.03.2007", "20:60", false},
      {"31.02.2007", "20:15", false}, {"7/3/2007", "20:15", false},  {"07.03.2007", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.time);
    CTime when;
    EXPECT_EQ(JxParseCommandDateTime(c.date, c.time, &when), c.valid);
    if (c.valid && std::strcmp(c.date, "07.03.2007") == 0) EXPECT_EQ(when, CTime(2007, 3, 7, 20, 15, 0));
  }
}

TEST(CommandWords, TitlesBecomeFileNamesOnlyInsideTheFolder) {
  const fs::path folder = jxtest::ScratchDir("tv");
  // The expected paths are compared as text with resolved ones, so links in the scratch path are
  // resolved here too.
  const std::string base = fs::weakly_canonical(folder).string() + "/";
  struct Case {
    std::string title;
    std::string file;  // empty: refused
  };
  // Separators, control characters and the dots in these rows vanish, so "../../etc/passwd"
  // becomes "etcpasswd". What remains is cut to 120 characters, and a title with nothing left,
  // such as "..", gives an empty result.
  const Case cases[] = {
      {"Title X", base + "Title X"},
      {"../../etc/passwd", base + "etcpasswd"},
      {"/etc/passwd", base + "etcpasswd"},
      {"a\\..\\b", base + "ab"},
      {"Line\nbreak\t\x01", base + "Linebreak"},
      {"...hidden", base + "hidden"},
      {"..", ""},
      {"", ""},
      {std::string(300, 'x'), base + std::string(120, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(JxRecordingFileForTitle(folder.string(), c.title), c.file);
  }
  // A link in the folder that leads out of it is no way out.
  fs::create_directory_symlink("/tmp", folder / "out");
  // The name "out" needs no cleaning, so rules on the text alone would accept it. Refusing it
  // takes a look at where the link leads on disk.
  EXPECT_EQ(JxRecordingFileForTitle(folder.string(), "out"), "");
}

TEST_F(OutsideCommands, AMessagePlansAOneOffRecordingAndSavesTheListAtOnce) {
  ASSERT_TRUE(guide_->ProcessCommandMessage(
      "zentavio + a b c 07.03.2007 20:15 07.03.2007 21:00 \"Title X\""));
  ASSERT_EQ(guide_->Records().size(), 1u);
  const struct_ExtendedRecordList* record = guide_->Records().front();
  EXPECT_EQ(*record->pStartTime, CTime(2007, 3, 7, 20, 15, 0));
  EXPECT_EQ(*record->pEndTime, CTime(2007, 3, 7, 21, 0, 0));
  EXPECT_STREQ(record->pszTitle, "Title X");
  // A search from position 0 that must hit at 0 tests only the beginning, so the file name may go
  // on after the title.
  EXPECT_EQ(std::string(record->pszFileName).rfind(fs::weakly_canonical(tv_).string() + "/Title X", 0), 0u);
  // None of the command's words names the map's one channel, "Sim One". The recording is planned
  // all the same, with -1 as its channel.
  EXPECT_EQ(record->nChannel, -1);
  EXPECT_EQ(record->nContinuity, CONTINUITY_ONCE);
  EXPECT_EQ(guide_->armed, 1);
  EXPECT_EQ(guide_->shown, 1);
  // Saved before any shut-down: a second list reads it.
  CExtRecCtrl reread((folder_ / "JX_RecEventList.log").string());
  ASSERT_EQ(reread.Records().size(), 1u);
  EXPECT_STREQ(reread.Records().front()->pszTitle, "Title X");
  EXPECT_NE(Log().find("zentavio + a b c"), std::string::npos);
  // A failed command leaves this mark in the log, so its absence shows that the command went
  // through.
  EXPECT_EQ(Log().find("!!! Fehler"), std::string::npos);

  // Cancelled by the same words with "-".
  ASSERT_TRUE(guide_->ProcessCommandMessage(
      "zentavio - a b c 07.03.2007 20:15 07.03.2007 21:00 \"Title X\""));
  EXPECT_TRUE(guide_->Records().empty());
  EXPECT_EQ(guide_->armed, 2);
  CExtRecCtrl after((folder_ / "JX_RecEventList.log").string());
  EXPECT_TRUE(after.Records().empty());
}

TEST_F(OutsideCommands, UnsafeTitlesPlanRecordingsInsideTheTvFolder) {
  ASSERT_TRUE(guide_->ProcessCommandMessage(
      "zentavio + a b c 07.03.2007 20:15 07.03.2007 21:00 \"../../outside/evil\""));
  ASSERT_EQ(guide_->Records().size(), 1u);
  const fs::path file = guide_->Records().front()->pszFileName;
  // Comparing the parent folder itself also rules out a subfolder: "../../outside/evil" has to end
  // up as one name directly in the TV folder.
  EXPECT_EQ(file.parent_path(), fs::weakly_canonical(tv_));
  EXPECT_EQ(file.filename().string().rfind("outsideevil", 0), 0u);
}

TEST_F(OutsideCommands, FailingCommandsChangeNothingAndAreLogged) {
  ScriptedRequesters boxes;
  struct Case {
    const char* text;
    long message;  // 0: none
  };
  // Only the first row brings up a requester, because its dates are well formed but lie before the
  // fixed clock. The others fail on their form, their ranges, their sign or their title, and leave
  // just a log entry.
  const Case cases[] = {
      {"zentavio + a b c 28.02.2007 20:15 28.02.2007 21:00 \"Past\"", 212},
      {"zentavio + a b c 07.03.2007 24:00 07.03.2007 21:00 \"Hour\"", 0},
      {"zentavio + a b c 07.03.2007 20:60 07.03.2007 21:00 \"Minute\"", 0},
      {"zentavio + a b c 07.13.2007 20:15 07.03.2007 21:00 \"Month\"", 0},
      {"zentavio + a b c 07.03.1969 20:15 07.03.2007 21:00 \"Early\"", 0},
      {"zentavio + a b c 07.03.2038 20:15 07.03.2038 21:00 \"Late\"", 0},
      {"zentavio ++ a b c 07.03.2007 20:15 07.03.2007 21:00 \"Long\"", 0},
      {"zentavio * a b c 07.03.2007 20:15 07.03.2007 21:00 \"Other\"", 0},
      {"zentavio + a b c 07.03.2007", 0},
      {"zentavio + a b c 07.03.2007 20:15 07.03.2007 21:00 \"..\"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Emptied for each row, so that a count of one belongs to this command alone.
    boxes.Clear();
    EXPECT_FALSE(guide_->ProcessCommandMessage(c.text));
    EXPECT_TRUE(guide_->Records().empty());
    if (c.message) {
      ASSERT_EQ(boxes.Shown().size(), 1u);
      EXPECT_EQ(boxes.Shown()[0].text, StringOf(static_cast<unsigned>(c.message)));
    } else {
      EXPECT_TRUE(boxes.Shown().empty());
    }
  }
  EXPECT_EQ(guide_->armed, 0);
  EXPECT_EQ(guide_->shown, 0);
  const std::string log = Log();
  size_t failures = 0;
  // Stepping one character past each hit keeps the search from finding the same mark again. Ten
  // rows must leave ten marks, the one with a requester included.
  for (size_t at = 0; (at = log.find("!!! Fehler", at)) != std::string::npos; ++at) ++failures;
  EXPECT_EQ(failures, std::size(cases));

  // What is no command is refused without a trace; so is every command
  // while the recorder is closed.
  EXPECT_FALSE(guide_->ProcessCommandMessage("/open some.avd"));
  // The name must match in case and as a whole word, so both "Zentavio" and "zentavio2" are no
  // commands.
  EXPECT_FALSE(guide_->ProcessCommandMessage("Zentavio + a b c 07.03.2007 20:15 07.03.2007 21:00 T"));
  EXPECT_FALSE(CExtRecCtrl::IsExternalCommand("zentavio2 +"));
  EXPECT_TRUE(CExtRecCtrl::IsExternalCommand("zentavio +"));
  EXPECT_EQ(Log(), log);
  guide_->open = false;
  EXPECT_FALSE(guide_->ProcessCommandMessage("zentavio + a b c 07.03.2007 20:15 07.03.2007 21:00 T"));
  EXPECT_TRUE(guide_->Records().empty());
}

TEST_F(OutsideCommands, RepeatingRecordingsAreNotCancelledAndOverlapsAsk) {
  ASSERT_TRUE(guide_->ProcessCommandMessage("zentavio + a b c 07.03.2007 20:15 07.03.2007 21:00 T"));
  ASSERT_EQ(guide_->Records().size(), 1u);
  // Commands plan one-off recordings, so the record is made a daily one by hand and the list is
  // then told of the change.
  guide_->Records().front()->nContinuity = CONTINUITY_DAILY;
  guide_->RecordListChanged();
  // The result is still true although the daily recording stays: here it doesn't mean that
  // something was removed.
  EXPECT_TRUE(guide_->ProcessCommandMessage("zentavio - a b c 07.03.2007 20:15 07.03.2007 21:00 T"));
  EXPECT_EQ(guide_->Records().size(), 1u);

  ScriptedRequesters boxes;
  // Queued beforehand, because the requester is answered while the command is still running.
  boxes.QueueAnswer(2);  // "Do not add"
  // 20:30 to 21:30 overlaps the planned 20:15 to 21:00 by half an hour. Declining is no failure,
  // so the command returns true with the list unchanged.
  EXPECT_TRUE(guide_->ProcessCommandMessage("zentavio + a b c 07.03.2007 20:30 07.03.2007 21:30 U"));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, StringOf(211));
  EXPECT_EQ(guide_->Records().size(), 1u);
  boxes.QueueAnswer(1);  // "Apply anyway"
  EXPECT_TRUE(guide_->ProcessCommandMessage("zentavio + a b c 07.03.2007 20:30 07.03.2007 21:30 U"));
  EXPECT_EQ(guide_->Records().size(), 2u);
}

TEST_F(OutsideCommands, ADigitalRecorderTakesNoCommand) {
  guide_->digital = true;
  EXPECT_FALSE(guide_->ProcessCommandMessage("zentavio + a b c 07.03.2007 20:15 07.03.2007 21:00 T"));
  EXPECT_TRUE(guide_->Records().empty());
  EXPECT_EQ(guide_->armed, 0);
  // The file must not even exist: the command is turned away before anything is logged.
  EXPECT_FALSE(fs::exists(folder_ / "~params.log"));
}

TEST_F(OutsideCommands, AStartupCommandLineFailsWithoutTheRecorderAndStaysAsItWas) {
  guide_->open = false;
  std::string line = "zentavio + a b c 07.03.2007 20:15 07.03.2007 21:00 T";
  // The line is passed by pointer because a command that succeeds empties it. A failed one leaves
  // it whole, so the same line can be tried again below once the recorder is open.
  guide_->ProcessStartupCommandLine(&line);
  EXPECT_EQ(line, "zentavio + a b c 07.03.2007 20:15 07.03.2007 21:00 T");
  EXPECT_NE(Log().find("!!! Fehler"), std::string::npos);
  guide_->open = true;
  guide_->ProcessStartupCommandLine(&line);
  EXPECT_EQ(line, "");
  EXPECT_EQ(guide_->Records().size(), 1u);
  std::string file = "/home/user/movie.avd";
  guide_->ProcessStartupCommandLine(&file);
  EXPECT_EQ(file, "/home/user/movie.avd");
}

TEST_F(OutsideCommands, AParameterLogPastItsLimitIsEmptiedFirst) {
  jxtest::WriteFileText(folder_ / "~params.log", std::string(5000001, 'x'));
  ASSERT_TRUE(guide_->ProcessCommandMessage("zentavio + a b c 07.03.2007 20:15 07.03.2007 21:00 T"));
  const std::string log = Log();
  // The old text alone had 5000001 characters, so a size below 200 shows that it was dropped and
  // not merely shortened a little.
  EXPECT_LT(log.size(), 200u);
  EXPECT_EQ(log.rfind("zentavio + a b c 07.03.2007 20:15 07.03.2007 21:00 T - 01.03.2007 - 12:00:00 - \n", 0), 0u);
}

// Kept outside the test because the counting lambda captures nothing and can reach only names like
// this one.
std::vector<std::string> g_countedUses;

TEST(OutsideApplication, StartsOnlyAnExecutableInsideItsFolder) {
  // Every start counts one use of the application, also a refused one.
  const RecorderUsageServices usageBefore = RecorderUsageServiceSlot().Get();
  g_countedUses.clear();
  RecorderUsageServiceSlot().Update([](RecorderUsageServices& usage) {
    usage.countUse = [](const char* counter, int32_t amount) {
      // An amount of n adds n entries, so the length of the vector is the total count.
      for (int32_t i = 0; i < amount; ++i) g_countedUses.emplace_back(counter);
    };
  });
  const fs::path install = jxtest::ScratchDir("zentavio");
  const fs::path marker = jxtest::ScratchDir("marker") / "started";
  const fs::path program = install / "Zentavio.exe";
  // The script writes the number of its arguments to the marker, which lets the test see both that
  // it ran and that it was given none.
  jxtest::WriteFileText(program, "#!/bin/sh\necho \"$#\" > '" + marker.string() + "'\n");
  fs::permissions(program, fs::perms::owner_all);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Zentavio\\Zentavio", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                           &key, nullptr),
            ERROR_SUCCESS);
  auto setFolder = [&](const std::string& folder) {
    // The size includes the closing zero, as a REG_SZ value requires.
    ASSERT_EQ(RegSetValueEx(key, "InstallDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                            static_cast<DWORD>(folder.size() + 1)),
              ERROR_SUCCESS);
  };
  setFolder(install.string());
  // As with WinExec, a result above 31 means that the program was started; ERROR_FILE_NOT_FOUND is
  // 2 and lies below.
  EXPECT_GT(StartZentavio(SW_SHOWDEFAULT), 31);
  // The start doesn't wait for the script, and the shell creates the marker before echo fills it,
  // so the size is checked as well.
  ASSERT_TRUE(jxtest::WaitFor("the application to start", [&] { return fs::exists(marker) && fs::file_size(marker) > 0; }));
  EXPECT_EQ(jxtest::ReadFileText(marker), "0\n");

  // A link named like the program that leads out of the folder, a relative
  // folder and a file that may not be run are refused.
  const fs::path other = jxtest::ScratchDir("other");
  // The copy is itself a runnable program, so the link to it can be refused only for where it
  // leads.
  fs::copy_file(program, other / "Zentavio.exe");
  const fs::path linked = jxtest::ScratchDir("linked");
  fs::create_symlink(other / "Zentavio.exe", linked / "Zentavio.exe");
  setFolder(linked.string());
  EXPECT_EQ(StartZentavio(SW_SHOWDEFAULT), ERROR_FILE_NOT_FOUND);
  setFolder("relative/folder");
  EXPECT_EQ(StartZentavio(SW_SHOWDEFAULT), ERROR_FILE_NOT_FOUND);
  // Back to the folder that worked at first, with only the right to execute taken away.
  fs::permissions(program, fs::perms::owner_read | fs::perms::owner_write);
  setFolder(install.string());
  EXPECT_EQ(StartZentavio(SW_SHOWDEFAULT), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
  RegDeleteKey(HKEY_CURRENT_USER, "Software\\Zentavio\\Zentavio");
  // Four calls, one started and three refused, each counted once.
  EXPECT_EQ(g_countedUses, std::vector<std::string>(4, "RunZentavio"));
  RecorderUsageServiceSlot().Update([&](RecorderUsageServices& usage) { usage = usageBefore; });
}

}  // namespace
