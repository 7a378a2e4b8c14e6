// The update configuration and its log, the missing component, and the
// update check against the local server: up to date, a newer file that
// matches its size and SHA-256 (staged, one restart entry), and one whose
// hash does not match (nothing staged, nothing restarted).
#include "online/update/AutoUpdate.h"
#include "online/update/UpdateCheck.h"

#include "core/settings/ShellHelpers.h"
#include "online/album/KorvaZir.h"
#include "online/statistics/UsageSession.h"
#include "online/support/OnlineFixture.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Overwrites the whole settings file. The tests call it before they create the configuration
// object that is to log by it.
void WriteLogLevel(int level) {
  jxtest::WriteFileText(jxtest::HomeDir() / kAutoUpdateIniName, "[Log]\nLogLevel=" + std::to_string(level) + "\n");
}

fs::path LogFile() { return jxtest::HomeDir() / kAutoUpdateLogName; }

TEST(AutoUpdateLog, LevelZeroOrNoSettingsWritesNoLog) {
  // The order matters: the first round runs with no settings file, the second with one that says
  // level 0, and that file stays once written.
  for (bool withFile : {false, true}) {
    if (withFile) WriteLogLevel(0);
    CAUConfigurationBase configuration;
    configuration.WriteLog("text", "detail", 0);
    configuration.WriteLog("text", "detail", 1);
    EXPECT_FALSE(configuration.LogOpen());
    EXPECT_FALSE(fs::exists(LogFile())) << withFile;
  }
}

TEST(AutoUpdateLog, LevelTwoWritesLevelsOneAndTwoInTheLogsLines) {
  WriteLogLevel(2);
  {
    CAUConfigurationBase configuration;
    configuration.WriteLog("first", "one", 1);
    configuration.WriteLog("second", "two", 2);
    configuration.WriteLog("third", "three", 3);
  }
  // The configuration object is gone by now, so the log is read in its finished state.
  const std::string log = jxtest::ReadFileText(LogFile());
  const std::string stamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)";
  // regex_match has to cover the whole text, which also proves that the level 3 entry is absent
  // and that nothing follows the second entry.
  EXPECT_TRUE(std::regex_match(log, std::regex(stamp + "\tLog 1 \n\t\\[first\\]\n\tone\n\n" + stamp +
                                               "\tLog 2 \n\t\\[second\\]\n\ttwo\n\n")))
      << log;
  // The mask leaves the mode bits alone to compare: 0644, writable by the owner and readable by
  // the rest.
  EXPECT_EQ(fs::status(LogFile()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST(AutoUpdate, AMissingComponentIsReportedAndLogged) {
  WriteLogLevel(1);
  // The member's initialiser removes the entry and keeps the old one; the destructor puts it back
  // even when an ASSERT leaves the test early, so later tests find it again.
  struct Restore {
    AutoUpdateEntry entry = SetAutoUpdateEntry(nullptr);
    ~Restore() { SetAutoUpdateEntry(entry); }
  } restore;
  // The message box log outlives a single test, so it is emptied for the count of one below to
  // mean this run.
  JxClearMessageBoxLog();
  // Starts as true so that the false expected below can only come from Run().
  bool result = true;
  {
    CPirvAutoUpdate update;
    result = update.Run();
    EXPECT_TRUE(update.RestartEntries().empty());
  }
  EXPECT_FALSE(result);
  auto boxes = JxMessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Could not locate JxAutoUpdate.dll");
  const std::string log = jxtest::ReadFileText(LogFile());
  EXPECT_NE(log.find("Error [Load JxAutoUpdate.Dll]\n\tCould not locate JxAutoUpdate.dll\n\t{"), std::string::npos)
      << log;
}

TEST(AutoUpdate, TheConfigurationNamesTheProgramAndItsFiles) {
  CPirvAutoUpdate update;
  std::string name, program;
  update.GetApplication(&name, &program);
  EXPECT_FALSE(name.empty());
  // A null module asks for the path of the running executable, here the test program, and the
  // expected folder is derived from it.
  char exe[4096] = {};
  GetModuleFileName(nullptr, exe, sizeof exe);
  EXPECT_EQ(program, exe);
  const std::string folder = fs::path(exe).parent_path().string();
  EXPECT_EQ(update.GetProgramFilePath("crm.ini"), folder + "/crm.ini");
  EXPECT_EQ(update.GetProgramFilePath("crm.dat"), folder + "/crm.dat");
  std::string ini, data;
  update.GetUsageFiles(&ini, &data);
  EXPECT_EQ(ini, UsageIniPath());
  EXPECT_EQ(data, UsageDataPath());
  EXPECT_EQ(fs::path(ini).parent_path(), fs::path(data).parent_path()) << "the statistics lie side by side";
  EXPECT_EQ(fs::path(update.GetInstallationIniPath()).filename(), "installation.ini");
  EXPECT_EQ(fs::path(update.GetInstallConfigPath()).filename(), "install.cfg");
  EXPECT_NE(update.GetVersionCheckAddress().find(kVersionCheckPath), std::string::npos);
}

// Points the version check at the local server and holds a payload whose size and hash the tests
// can announce truthfully or falsely. A test calls Answer() before Run(), since the server starts
// with no routes.
class UpdateCheck : public jxtest::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    // Url("") gives scheme, address and port without a path; the request is then expected at
    // kVersionCheckPath.
    WriteInstallCfg("[WEB]\nVersionCheckServer=" + server_->Url("") + "\n");
    WriteLogLevel(2);
    payload_ = std::string(300000, '\0');
    // Fills the payload with the same bytes in each run, zeros and values above 127 included: i =
    // 0 gives 0, i = 1 gives 7919 >> 3 = 989, whose low byte is 221. A download cut at a zero byte
    // or changed as text would show.
    for (size_t i = 0; i < payload_.size(); ++i) payload_[i] = static_cast<char>((i * 7919) >> 3);
    payloadFile_ = (jxtest::HomeDir() / "scratch-files-copy.bin").string();
    jxtest::WriteFileText(payloadFile_, payload_);
  }
  // Sets both routes at once, because SetRoutes() replaces the scenario: the check answers with
  // `text`, the file's address with the payload from disk.
  void Answer(const std::string& text) {
    jxtest::Route check;
    check.method = "GET";
    check.path = kVersionCheckPath;
    check.body = text;
    jxtest::Route file;
    file.method = "GET";
    file.path = "/files/update.bin";
    file.bodyFile = payloadFile_;
    server_->SetRoutes({check, file});
  }
  // The size is the true one, 300000, and the digest is the caller's. Each field has a line to
  // itself, which lets a test falsify one with a regular expression.
  std::string Newer(const std::string& digest) {
    return "status=newer\nversion=9.0.0.1\nfile=" + server_->Url("/files/update.bin") +
           "\nsize=" + std::to_string(payload_.size()) + "\nsha256=" + digest + "\nname=jxstudio-9.bin\n";
  }
  // With the error code a folder that does not exist yields an empty list instead of an exception,
  // so "nothing staged" holds whether or not the folder was ever made.
  static std::vector<fs::path> Staged() {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& e : fs::directory_iterator(GetUpdateStagingFolder(), error)) files.push_back(e.path());
    return files;
  }
  std::string payload_;
  std::string payloadFile_;
};

TEST_F(UpdateCheck, UpToDateStagesNothing) {
  Answer("status=current\n");
  CPirvAutoUpdate update;
  EXPECT_FALSE(update.Run());
  EXPECT_TRUE(update.RestartEntries().empty());
  EXPECT_TRUE(Staged().empty());
  auto requests = server_->Requests();
  // One request means that the check alone went out and no file was fetched after it.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, kVersionCheckPath);
  EXPECT_NE(requests[0].query.find("version="), std::string::npos);
  EXPECT_TRUE(requests[0].body.empty()) << "nothing of the statistics is sent";
}

TEST_F(UpdateCheck, ANewerFileMatchingItsSizeAndHashIsTheOneRestartEntry) {
  Answer(Newer(Sha256OfFile(payloadFile_)));
  CPirvAutoUpdate update;
  EXPECT_TRUE(update.Run());
  ASSERT_EQ(update.RestartEntries().size(), 1u);
  const fs::path staged = update.RestartEntries()[0];
  EXPECT_EQ(staged.parent_path(), fs::path(GetUpdateStagingFolder()));
  EXPECT_EQ(staged.filename(), "jxstudio-9.bin");
  EXPECT_EQ(jxtest::ReadFileText(staged), payload_);
  // The staged file must carry no execute bit for owner, group or others.
  EXPECT_EQ(fs::status(staged).permissions() & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec),
            fs::perms::none);
}

TEST_F(UpdateCheck, ABadHashOrSizeOrNameStagesNothingAndLogsWhy) {
  const std::string good = Sha256OfFile(payloadFile_);
  std::string wrong = good;
  // Changes one hex digit to another, so the digest keeps its length and form and differs only in
  // value.
  wrong[0] = wrong[0] == '0' ? '1' : '0';
  const struct {
    const char* name;
    std::string answer;
    const char* logged;
  } cases[] = {
      {"hash", Newer(wrong), "SHA-256"},
      {"size", std::regex_replace(Newer(good), std::regex("size=\\d+"), "size=1000"), "size 300000 instead of 1000"},
      {"name", std::regex_replace(Newer(good), std::regex("name=.*"), "name=../jxstudio"), "Update refused"},
      {"scheme", std::regex_replace(Newer(good), std::regex("file=http"), "file=file"), "Update refused"},
  };
  // Each case spoils one field and leaves the others true. For the size, the answer announces 1000
  // while the server still sends 300000 bytes, which gives the text "size 300000 instead of 1000".
  for (const auto& c : cases) {
    // The cases share one log file; removing it first ties the text found below to the case at
    // hand.
    fs::remove(LogFile());
    Answer(c.answer);
    CPirvAutoUpdate update;
    EXPECT_FALSE(update.Run()) << c.name;
    EXPECT_TRUE(update.RestartEntries().empty()) << c.name;
    EXPECT_TRUE(Staged().empty()) << c.name;
    EXPECT_NE(jxtest::ReadFileText(LogFile()).find(c.logged), std::string::npos) << c.name;
  }
}

TEST_F(UpdateCheck, TheOnlineUpdateHandsTheStagedFileToTheRestartAndTidiesTheStatistics) {
  // Static, so the lambda can fill it without a capture; it keeps its content when the test is
  // repeated in one process, hence the clear().
  static std::vector<std::string> handed;
  handed.clear();
  ShellHelperServices before = ShellHelperServiceSlot().Get();
  ShellHelperServiceSlot().Update([](ShellHelperServices& s) {
    // Stands in for the restart: it notes the files it is handed and reports success, so the test
    // program goes on running.
    s.requestProgramRestart = [](const std::vector<std::string>& files) {
      handed = files;
      return true;
    };
  });
  StartUsageSession();
  PackUsageFile(true);
  Answer(Newer(Sha256OfFile(payloadFile_)));
  EXPECT_TRUE(RunOnlineUpdate());
  SetShellHelperServices(before);
  ReleaseStaticAlbumEngine();
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(fs::path(handed[0]).filename(), "jxstudio-9.bin");
  EXPECT_EQ(GetUsageCounter("RunSoftupdate"), 1);
  // After the update the packed data file is still there while the ini file beside it is gone.
  EXPECT_TRUE(fs::exists(UsageDataPath()));
  EXPECT_FALSE(fs::exists(UsageIniPath()));
  // The counters live on in the process, so they are reset for the tests that follow.
  ResetUsageCounters();
}

}  // namespace
