// What the online tests share: a local server, the configuration folders of
// a test (program folder with "install.cfg", the home folder with
// "installation.ini"), short time-outs and a fresh run of the redirect
// script.
#pragma once

#include "core/settings/ConfigFiles.h"
#include "core/settings/ProgramProfile.h"
#include "online/http/HttpSession.h"
#include "online/http/KorvaHttpTransfer.h"
#include "online/http/Redirect.h"
#include "online/support/LocalServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace jxtest {

// On a fixture of its own (downloads taken into a movie stand on the import
// tests' ground), or on nothing.
template <class Base = testing::Test>
class OnlineTestOn : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    programFolder_ = ScratchDir("program");
    std::filesystem::create_directories(programFolder_);
    WriteFileText(HomeDir() / kProgramIniName, "");
    oldFolders_ = SetConfigFolders({programFolder_.string() + "/", HomeDir().string() + "/", "-"});
    oldTimeouts_ = SetHttpTimeouts({5000, 5000});
    SetRedirectScriptFetched(false);
    server_ = std::make_unique<LocalServer>(ScratchDir("server"));
    ASSERT_TRUE(server_->Running());
  }
  void TearDown() override {
    server_.reset();
    SetRedirectScriptFetched(false);
    SetHttpTimeouts(oldTimeouts_);
    SetConfigFolders(oldFolders_);
    Base::TearDown();
  }
  void WriteInstallCfg(const std::string& text) { WriteFileText(programFolder_ / "install.cfg", text); }
  std::string InstallationIni() {
    std::filesystem::path file = HomeDir() / "installation.ini";
    return std::filesystem::exists(file) ? ReadFileText(file) : std::string();
  }

  std::filesystem::path programFolder_;
  ConfigFolders oldFolders_;
  HttpTimeouts oldTimeouts_;
  std::unique_ptr<LocalServer> server_;
};

class OnlineTest : public OnlineTestOn<> {};

// The temporary folder (TMPDIR) in a folder of the test's own while it
// lives, and as it was after: the catalogue keeps its pictures in a
// temporary folder named by the user alone, which tests running side by
// side in other processes would share.
class OwnTempFolder {
 public:
  OwnTempFolder() : path_(ScratchDir("tmp")) {
    const char* old = std::getenv("TMPDIR");
    had_ = old != nullptr;
    old_ = old ? old : "";
    setenv("TMPDIR", path_.c_str(), 1);
  }
  ~OwnTempFolder() {
    if (had_)
      setenv("TMPDIR", old_.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  OwnTempFolder(const OwnTempFolder&) = delete;
  OwnTempFolder& operator=(const OwnTempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::string old_;
  bool had_ = false;
};

// Records what a transfer tells its user; `cancelAt` answers Cancel at that
// continue check (1-based, 0 never).
class RecordingCallback : public CUserInterfaceCallback {
 public:
  void SetStatusText(const char* text) override { events.push_back("status:" + std::string(text)); }
  void StartProgress(const char* text, int64_t from, int64_t to) override {
    events.push_back("start:" + std::string(text) + ":" + std::to_string(from) + "-" + std::to_string(to));
  }
  void SetProgress(int64_t position) override { positions.push_back(position); }
  int ContinueCheck() override { return ++checks == cancelAt ? 0 : 1; }
  void ShowError(const char* text) override { events.push_back("error:" + std::string(text)); }

  std::vector<std::string> events;
  std::vector<int64_t> positions;
  int checks = 0;
  int cancelAt = 0;
};

}  // namespace jxtest
