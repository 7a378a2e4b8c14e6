// The media scanner programs: the program the registry names is started as a
// program with "/mediascan" (a dummy that writes down its arguments), and
// anything short of an installed, executable program is "not installed".
#include "explorer/easy/ExplorerConfigEasyFotos.h"
#include "explorer/scanners/MediaScanners.h"
#include "core/system/Requesters.h"
#include "platform/win/Registry.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The tests work on two registry keys, one for the music program and one for the photo program,
// and on a shell script in a scratch folder that plays either of them. A test records a name and a
// path under a key, calls StartMediaScanner or the explorer's button command, and then looks at
// what the script wrote. The script runs as a process of its own, so a test that expects a start
// waits for the output instead of reading it once. Both keys are emptied before and after a test,
// so nothing recorded reaches the next one.
class MediaScannersTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = jxtest::ScratchDir("explorer-scanners");
    Forget();
    // The dummy scanner writes its arguments next to itself, one a line.
    dummy_ = dir_ / "scanner";
    // The quoted "$@" keeps an argument with spaces on one line, and the name "$0.args" has to
    // match the one Arguments() opens.
    jxtest::WriteFileText(dummy_, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$0.args\"\n");
    ::chmod(dummy_.c_str(), 0755);
    jxtest::WriteFileText(dir_ / "plain.txt", "no program");
  }
  void TearDown() override { Forget(); }
  void Forget() {
    RegDeleteTree(HKEY_LOCAL_MACHINE, kAudioScannerKey);
    RegDeleteTree(HKEY_LOCAL_MACHINE, kImageScannerKey);
  }
  static void Record(const char* key, const char* name, const std::string& value) {
    HKEY k = nullptr;
    // A failed ASSERT leaves only Record, not the test that called it.
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr), ERROR_SUCCESS);
    // The length counts the terminating null, which belongs to REG_SZ data.
    RegSetValueEx(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                  static_cast<DWORD>(value.size() + 1));
    RegCloseKey(k);
  }
  // Gives an empty string while the script has not written its file yet, so a waiting test just
  // goes on waiting.
  std::string Arguments() {
    std::ifstream in(dummy_.string() + ".args");
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  fs::path dir_;
  fs::path dummy_;
};

TEST_F(MediaScannersTest, TheRecordedProgramIsStartedWithMediascanAndTheFlagChoosesTheKey) {
  Record(kImageScannerKey, "Name", "Photo manager");
  Record(kImageScannerKey, "Path", dummy_.string());
  EXPECT_FALSE(StartMediaScanner(true)) << "the music program is not recorded";
  ASSERT_TRUE(StartMediaScanner(false));
  EXPECT_TRUE(jxtest::WaitFor("the dummy's arguments", [&] { return Arguments() == "/mediascan\n"; },
                              [&] { return Arguments(); }));
}

TEST_F(MediaScannersTest, AnythingButAnInstalledProgramCountsAsNotInstalled) {
  struct Case {
    const char* what;
    bool name;
    std::string path;
  };
  const Case cases[] = {
      {"no key", false, ""},
      {"a path without a name", false, dummy_.string()},
      {"a missing file", true, (dir_ / "gone").string()},
      {"a file that is no program", true, (dir_ / "plain.txt").string()},
      {"a folder", true, dir_.string()},
      {"a command line", true, dummy_.string() + " --all; touch " + (dir_ / "ran").string()},
  };
  for (const Case& c : cases) {
    // Without this, the Name or Path of an earlier row would still count for the next one.
    Forget();
    if (c.name) Record(kAudioScannerKey, "Name", "Music manager");
    if (!c.path.empty()) Record(kAudioScannerKey, "Path", c.path);
    EXPECT_FALSE(StartMediaScanner(true)) << c.what;
  }
  // The last row's "touch" would have made this file if the recorded path had been run as a shell
  // command line.
  EXPECT_FALSE(fs::exists(dir_ / "ran"));
  EXPECT_FALSE(fs::exists(dummy_.string() + ".args"));
}

TEST_F(MediaScannersTest, TheDatabaseButtonsCommandTellsWhenTheProgramCannotBeStarted) {
  CExplorerConfigEasyFotos config;
  config.SetSaveSettingsOnClose(false);
  ScriptedRequesters boxes;
  // The command returns true even when the program does not start; the failure shows only in the
  // message box.
  EXPECT_TRUE(config.RunLinkButtonCommand(kCmdStartImageScanner, "IDC_BUTTON_DATABASE"));
  EXPECT_TRUE(config.RunLinkButtonCommand(kCmdStartAudioScanner, "IDC_BUTTON_DATABASE"));
  const auto shown = boxes.Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0].text.find("for photos could not be started"), std::string::npos) << shown[0].text;
  EXPECT_NE(shown[1].text.find("for music could not be started"), std::string::npos) << shown[1].text;
  Record(kAudioScannerKey, "Name", "Music manager");
  Record(kAudioScannerKey, "Path", dummy_.string());
  boxes.Clear();
  EXPECT_TRUE(config.RunLinkButtonCommand(kCmdStartAudioScanner, "IDC_BUTTON_DATABASE"));
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_TRUE(jxtest::WaitFor("the dummy's arguments", [&] { return Arguments() == "/mediascan\n"; }));
}

}  // namespace
