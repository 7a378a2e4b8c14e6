// The tray server the main frame's close leaves running for the next planned
// recording. Only the program itself leaves one: a copy of this test binary
// installed as "jxstudio" beside a program folder with the real server
// closes its frame in a child process; this binary, closing its own frame,
// never does. The server's home is this test's home, so every server it
// starts is found by that home and ended by its number.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../document/DocShell.h"
#include "app/application/AppHooks.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "app/services/InstallServices.h"
#include "platform/ui/UiTest.h"
#include "platform/mfc/Time.h"
#include "platform/win/Folders.h"
#include "platform/win/Registry.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"
#include "tv/epg/ExtRecCtrl.h"
#include "tv/recorder/RecorderRegistry.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Set in the child process to the home it shares with the test that ran it.
constexpr char kChildHome[] = "JX_TRAY_CHILD_HOME";
constexpr const char* kHooks[] = {"CloseTrayServer", "StartTrayServer", "RegisterTrayServer", "UnregisterTrayServer"};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The servers watching for a planned recording of the home: processes of a
// "TrayServer.exe" started without an argument, with that home.
std::vector<pid_t> ServersOf(const fs::path& home) {
  std::vector<pid_t> servers;
  const std::string mark = "JXSTUDIO_HOME=" + home.string();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return std::isdigit(uint8_t(c)); }))
      continue;
    std::error_code linkError;
    const std::string exe = fs::read_symlink(entry.path() / "exe", linkError).string();
    if (linkError || exe.find("/TrayServer.exe") == std::string::npos) continue;
    const std::string cmdline = ReadText(entry.path() / "cmdline");
    if (cmdline.empty() || cmdline.find('\0') != cmdline.size() - 1) continue;  // started with an argument
    const std::string environment = ReadText(entry.path() / "environ");
    size_t at = 0;
    bool ours = false;
    while (at < environment.size()) {
      const size_t end = environment.find('\0', at);
      if (environment.compare(at, (end == std::string::npos ? environment.size() : end) - at, mark) == 0) ours = true;
      if (end == std::string::npos) break;
      at = end + 1;
    }
    if (ours) servers.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return servers;
}

std::string Pids(const std::vector<pid_t>& pids) {
  std::string text;
  for (pid_t pid : pids) text += std::to_string(pid) + " ";
  return text.empty() ? "none" : text;
}

void LinkOrCopy(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_hard_link(from, to, ec);
  if (ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// This test binary installed as the program: <prefix>/bin/jxstudio, and
// <prefix>/share/jxstudio holding the server and the program's data.
struct InstalledCopy {
  fs::path program;
  fs::path server;
};

InstalledCopy Install(const fs::path& prefix) {
  InstalledCopy copy;
  fs::create_directories(prefix / "bin");
  const fs::path folder = prefix / "share" / "jxstudio";
  fs::create_directories(folder);
  copy.program = prefix / "bin" / "jxstudio";
  LinkOrCopy(fs::read_symlink("/proc/self/exe"), copy.program);
  for (const auto& entry : fs::directory_iterator(JxProgramDir())) {
    const fs::path name = entry.path().filename();
    if (name == "TrayServer.exe")
      LinkOrCopy(entry.path(), folder / name);
    else
      fs::create_symlink(entry.path(), folder / name);
  }
  copy.server = folder / "TrayServer.exe";
  return copy;
}

// Runs one step of the suite below in `program` with the shared home;
// its output in the home. The exit code, or -1 when it did not end.
int RunStep(const fs::path& program, const char* step, const fs::path& home, std::string* output) {
  std::vector<std::string> args{program.string(), std::string("--gtest_filter=MainFrameTrayServerStep.") + step};
  std::vector<std::string> env{std::string(kChildHome) + "=" + home.string()};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "GTEST_", 6) != 0 && std::strncmp(*e, kChildHome, sizeof kChildHome - 1) != 0)
      env.emplace_back(*e);
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const fs::path log = home / (std::string("step-") + step + ".log");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  const bool ended = jxtest::PollUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  *output = ReadText(log);
  if (output->find("[  PASSED  ] 1 test") == std::string::npos) return -2;
  return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void SetPlanTimes(time_t start, time_t end) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kRecorderRegistryKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD startValue = static_cast<DWORD>(start), endValue = static_cast<DWORD>(end);
  RegSetValueEx(key, "StartTime", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&startValue), 4);
  RegSetValueEx(key, "EndTime", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&endValue), 4);
  RegCloseKey(key);
}

std::string StoredProgramPath() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kRecorderRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
  char text[4096] = {};
  DWORD type = 0, size = sizeof text - 1;
  RegQueryValueEx(key, "ProgramPath", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  return text;
}

// The guide's list with one recording two hours ahead, left in the store as
// the guide leaves it after every change.
void PlanARecordingLater() {
  CExtRecCtrl list((jxtest::ScratchDir("plans") / "JX_RecEventList.log").string());
  const time_t start = time(nullptr) + 7200;
  auto* record = new struct_ExtendedRecordList;
  record->pStartTime = new CTime(start);
  record->pEndTime = new CTime(start + 3600);
  std::snprintf(record->szChannelName, sizeof record->szChannelName, "Sim One");
  record->pszFileName = JxDupRecordString("/rec/News.MPG");
  list.InsertRecord(record);
  ASSERT_TRUE(WriteRecorderRegistry(&list));
}

// The main frame of the document tests with the tray server's hooks of the
// program; restores the hooks it found.
class TrayServerClose : public doctest::DocShell {
 protected:
  void SetUp() override {
    DocShell::SetUp();
    for (size_t i = 0; i < std::size(kHooks); ++i) saved[i] = SetAppHook(kHooks[i], {});
    InstallTrayServerHooks();
  }
  void TearDown() override {
    for (size_t i = 0; i < std::size(kHooks); ++i) SetAppHook(kHooks[i], saved[i]);
    DocShell::TearDown();
  }
  void Close() {
    const HWND hwnd = main->m_hWnd;
    ::PostMessage(hwnd, WM_CLOSE, 0, 0);
    app->Pump();
    JxPumpMessages();
    if (!::IsWindow(hwnd)) main = nullptr;
  }
  AppHook saved[std::size(kHooks)];
};

// Ends, by number, what the test's programs left running for its home.
struct EndServersOf {
  fs::path home;
  ~EndServersOf() {
    for (pid_t pid : ServersOf(home)) kill(pid, SIGTERM);
  }
};

TEST_F(TrayServerClose, AFrameClosedByATestBinaryLeavesNoServer) {
  EndServersOf ending{jxtest::HomeDir()};
  PlanARecordingLater();
  char own[MAX_PATH] = {};
  GetModuleFileName(nullptr, own, sizeof own);
  ASSERT_EQ(StoredProgramPath(), own) << "the plan names this binary, as the guide writes it";
  ASSERT_TRUE(fs::exists(TrayServerPath())) << "the server is beside the program data";
  EXPECT_FALSE(MayLeaveTrayServerRunning());
  Close();
  EXPECT_EQ(nullptr, main);
  EXPECT_EQ(Pids(ServersOf(jxtest::HomeDir())), "none");
  EXPECT_EQ(CallAppHook("StartTrayServer"), 0);
}

TEST(MainFrameTrayServer, TheProgramsCloseLeavesOneServerThatStartsItAndTheNextStartEndsIt) {
  if (std::getenv(kChildHome)) GTEST_SKIP() << "this is the child";
  const fs::path home = jxtest::HomeDir();
  EndServersOf ending{home};
  const InstalledCopy copy = Install(jxtest::ScratchDir("installed"));
  std::string output;

  // Closed with a plan due later: one server, the one of the program folder.
  ASSERT_EQ(RunStep(copy.program, "CloseWithAPlanDueLater", home, &output), 0) << output;
  std::vector<pid_t> servers = ServersOf(home);
  ASSERT_EQ(servers.size(), 1u) << Pids(servers);
  EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(servers[0]) + "/exe"), copy.server);
  const std::string holder = std::to_string(servers[0]) + "\n";
  ASSERT_TRUE(jxtest::WaitFor("the server holds its lock",
                              [&] { return ReadText(home / "TrayServer.lock") == holder; }));
  // Closed once more: the second server finds the first and ends at once.
  ASSERT_EQ(RunStep(copy.program, "CloseWithAPlanDueLater", home, &output), 0) << output;
  EXPECT_TRUE(jxtest::WaitFor("one server left", [&] { return ServersOf(home) == servers; },
                              [&] { return Pids(ServersOf(home)); }));
  EXPECT_EQ(ReadText(home / "TrayServer.lock"), holder);

  // The program in its place is a stand-in that notes how it was started;
  // the plan comes near: the server starts it with "-rec" and ends.
  const fs::path stand = copy.program.string() + ".new";
  jxtest::WriteFileText(stand, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args.new\" && mv \"$0.args.new\" \"$0.args\"\n");
  chmod(stand.c_str(), 0755);
  fs::rename(stand, copy.program);
  const time_t start = time(nullptr) + 61;
  SetPlanTimes(start, start + 3600);
  const fs::path args = copy.program.string() + ".args";
  ASSERT_TRUE(jxtest::WaitFor("the program started", [&] { return fs::exists(args); },
                              [&] { return ReadText(home / "TrayServer.log"); }));
  EXPECT_EQ(ReadText(args), "-rec\n");
  EXPECT_TRUE(jxtest::WaitFor("the server ended", [&] { return ServersOf(home).empty(); },
                              [&] { return Pids(ServersOf(home)); }));

  // Closed again, and started again: "/close" at the start ends the server.
  fs::remove(copy.program);
  fs::remove(args);
  LinkOrCopy(fs::read_symlink("/proc/self/exe"), copy.program);
  ASSERT_EQ(RunStep(copy.program, "CloseWithAPlanDueLater", home, &output), 0) << output;
  ASSERT_EQ(ServersOf(home).size(), 1u) << Pids(ServersOf(home));
  ASSERT_EQ(RunStep(copy.program, "TheNextStartClosesTheServer", home, &output), 0) << output;
  EXPECT_TRUE(jxtest::WaitFor("the server ended", [&] { return ServersOf(home).empty(); },
                              [&] { return Pids(ServersOf(home)); }));

  // Closed with nothing planned: none.
  ASSERT_EQ(RunStep(copy.program, "CloseWithNothingPlanned", home, &output), 0) << output;
  EXPECT_EQ(Pids(ServersOf(home)), "none");
  EXPECT_FALSE(fs::exists(args)) << "nothing started the program";
}

// The steps the test above runs in the installed copy, in the home it gives.
class MainFrameTrayServerStep : public TrayServerClose {
 protected:
  void SetUp() override {
    const char* home = std::getenv(kChildHome);
    if (!home) GTEST_SKIP() << "runs in the installed copy only";
    setenv("JXSTUDIO_HOME", home, 1);
    TrayServerClose::SetUp();
  }
  void TearDown() override {
    if (std::getenv(kChildHome)) TrayServerClose::TearDown();
  }
};

TEST_F(MainFrameTrayServerStep, CloseWithAPlanDueLater) {
  PlanARecordingLater();
  EXPECT_TRUE(MayLeaveTrayServerRunning());
  Close();
  EXPECT_EQ(nullptr, main);
}

TEST_F(MainFrameTrayServerStep, CloseWithNothingPlanned) {
  ASSERT_TRUE(WriteRecorderRegistry(nullptr));
  EXPECT_FALSE(MayLeaveTrayServerRunning());
  Close();
  EXPECT_EQ(nullptr, main);
}

TEST_F(MainFrameTrayServerStep, TheNextStartClosesTheServer) {
  // The start-up's step, with the program's hook.
  EXPECT_EQ(CallAppHook("CloseTrayServer"), 1);
}

}  // namespace
