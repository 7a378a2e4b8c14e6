// The program as a person starts it: real processes in a home folder of the
// test's, their log read back afterwards.
#include "app/application/CBex4App.h"
#include "core/log/Logger.h"
#include "core/system/SecurityAttributes.h"
#include "platform/win/Registry.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path ProgramPath() { return fs::read_symlink("/proc/self/exe").parent_path() / "jxstudio"; }

class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = jxtest::HomeDir();
    runtime_ = jxtest::ScratchDir("runtime");
    fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
    // Every step of the start-up monitor and every detail line into the log.
    jxtest::WriteFileText(home_ / "jxstudio.ini", "[Special]\r\nStartMonitor=3\r\n");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, GetGlobalLoggerKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &key, nullptr),
              ERROR_SUCCESS);
    DWORD level = 1;
    RegSetValueEx(key, nullptr, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&level), sizeof level);
    RegCloseKey(key);
  }

  pid_t Start(const std::vector<std::string>& arguments, bool closeAfterStart) {
    pid_t pid = fork();
    if (pid == 0) {
      setenv("JXSTUDIO_HOME", home_.c_str(), 1);
      setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
      if (closeAfterStart)
        setenv("JXSTUDIO_CLOSE_AFTER_START", "1", 1);
      else
        unsetenv("JXSTUDIO_CLOSE_AFTER_START");
      std::string path = ProgramPath().string();
      std::vector<char*> argv{path.data()};
      std::vector<std::string> copies = arguments;
      for (std::string& argument : copies) argv.push_back(argument.data());
      argv.push_back(nullptr);
      execv(path.c_str(), argv.data());
      _exit(127);
    }
    return pid;
  }

  static int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  int Run(const std::vector<std::string>& arguments = {}) { return Wait(Start(arguments, true)); }

  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::istringstream in(jxtest::ReadFileText(home_ / "jxstudio.log"));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  // The texts after `prefix` of the lines that hold it, in order.
  std::vector<std::string> LinesAfter(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : LogLines()) {
      size_t at = line.find(prefix);
      if (at == std::string::npos) continue;
      std::string rest = line.substr(at + prefix.size());
      // The monitor's lines name their source and line: "text (bex4app::123)";
      // steps that subsystems report inside the application's are left out.
      size_t source = rest.find(" (bex4app::");
      if (source != std::string::npos)
        found.push_back(rest.substr(0, source));
      else if (rest.find(" (") == std::string::npos || rest.back() != ')')
        found.push_back(rest);
    }
    return found;
  }

  bool LogHas(const std::string& text) const {
    for (const std::string& line : LogLines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  fs::path SocketPath() const { return runtime_ / "jxstudio" / kInstanceSocketName; }

  // A started program that a failed assertion leaves is killed, never left
  // running; WaitForExit is its exit code (-1 still running or ended by a signal).
  struct ChildGuard {
    pid_t pid;
    bool waited = false;
    int WaitForExit() {
      int status = -1;
      waited = jxtest::PollUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
      EXPECT_TRUE(waited) << "still running after the signal";
      if (!waited) return -1;
      EXPECT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~ChildGuard() {
      if (waited) return;
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  };

  // A started program gets `signal` and ends through its whole shut-down.
  void EndsThroughItsExitOn(int signal) {
    fs::remove(home_ / "jxstudio.log");
    const pid_t pid = Start({}, false);
    ChildGuard guard{pid};
    ASSERT_TRUE(jxtest::WaitFor("the end of the start-up", [&] { return LogHas("StartMon: Close (ProcessTime = "); }));
    ASSERT_EQ(kill(pid, signal), 0);
    EXPECT_EQ(guard.WaitForExit(), 0);
    EXPECT_TRUE(LogHas("Ending on signal " + std::to_string(signal)));
    // What the shut-down saves: the settings with the mark of a clean end, the open movies.
    EXPECT_TRUE(LogHas("ExitInstance: WriteSettings"));
    const std::string ini = jxtest::ReadFileText(home_ / "jxstudio.ini");
    EXPECT_NE(ini.find("NormalAbort=1"), std::string::npos) << ini;
    EXPECT_NE(ini.find("[LastOpenProjects]"), std::string::npos) << ini;
  }

  fs::path home_;
  fs::path runtime_;
};

// `expected` appears in `actual` in this order (other entries may stand between).
::testing::AssertionResult InOrder(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
  size_t at = 0;
  for (const std::string& want : expected) {
    while (at < actual.size() && actual[at] != want) ++at;
    if (at == actual.size()) return ::testing::AssertionFailure() << "missing or out of order: " << want;
    ++at;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(ProgramRun, StartsInTheFixedOrderAndEndsWithZero) {
  ASSERT_EQ(Run(), 0);
  std::vector<std::string> expected = {
      "Initializing...",
      "Searching for other instances...",
      "Initializing COM...",
      "Loading settings...",
      "Initializing OLE...",
      "Initializing Audio...",
      "Initializing Proxies...",
      "Initializing PalEffects...",
      "Initializing Base...",
      "Loading channel list...",
      "Initializing EPG...",
      "Creating layout manager...",
      "Creating main window...",
      "Registering auto play handler...",
      "Registering application...",
      "Initializing import controller...",
      "Initializing layout...",
      "Initializing menu...",
      "Opening graphics...",
      "Initializing media pool...",
      "Creating new project...",
      "Updating layout...",
      "Initializing burning...",
      "Showing default settings dialog...",
      "Initializing burning...",
      "Initializing MIDI",
      "Starting videorecorder...",
      "Initializing cache",
      "Check internet for updates...",
  };
  std::vector<std::string> steps = LinesAfter("StartMon: Enter - ");
  // Only an administrator registers the capture filters.
  if (IsUserInBuiltinGroup(DOMAIN_ALIAS_RID_ADMINS))
    expected.insert(std::find(expected.begin(), expected.end(), "Registering auto play handler..."),
                    "Registering additional COM objects...");
  EXPECT_EQ(steps, expected);
  // The export library's own step inside "Initializing Proxies...".
  {
    const std::vector<std::string> all = LogLines();
    auto find = [&](const char* text) {
      return std::find_if(all.begin(), all.end(), [text](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    auto proxies = find("StartMon: Enter - Initializing Proxies...");
    auto windowsMedia = find("StartMon: Enter - Initializing Windows Media proxy (Formate\\vidx::");
    auto palEffects = find("StartMon: Enter - Initializing PalEffects...");
    EXPECT_TRUE(proxies < windowsMedia && windowsMedia < palEffects && palEffects != all.end());
  }
  EXPECT_TRUE(LogHas("StartMon: Close (ProcessTime = "));
  EXPECT_FALSE(LogHas("manual Close was missing"));
  // The program's name and version come first, before the monitor opens.
  std::vector<std::string> lines = LogLines();
  auto started = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find(") started") != std::string::npos; });
  auto opened = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("StartMon: Open") != std::string::npos; });
  EXPECT_TRUE(started != lines.end() && started < opened);
}

TEST_F(ProgramRun, MakesTheTwelveProgramLocksInTheirOrder) {
  ASSERT_EQ(Run(), 0);
  const std::vector<std::string> lines = LogLines();
  auto at = [&lines](const std::string& text) {
    return std::find_if(lines.begin(), lines.end(),
                        [&text](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  std::vector<int> order;
  for (const std::string& line : lines)
    if (size_t p = line.find("Program lock "); p != std::string::npos) order.push_back(std::stoi(line.substr(p + 13)));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  // The drawing lock before the start (the version line stays the log's
  // first), the others while the settings load, before OLE.
  EXPECT_TRUE(at(") started") < at("Program lock 1 made (drawing), before the start"));
  EXPECT_TRUE(at("StartMon: Enter - Loading settings...") < at("Program lock 1 made"));
  EXPECT_TRUE(at("Program lock 12 made (video windows)") < at("StartMon: Enter - Initializing OLE..."));
  EXPECT_TRUE(at("Program lock 10 made (playback)") != lines.end());
}

TEST_F(ProgramRun, ShutsDownInTheFixedOrder) {
  ASSERT_EQ(Run(), 0);
  // The steps the program runs itself, and those whose subsystem is not
  // there, interleaved in the shut-down's order.
  std::vector<std::string> steps;
  for (const std::string& line : LogLines()) {
    size_t exit = line.find("ExitInstance: ");
    size_t missing = line.find(": not there");
    if (exit != std::string::npos)
      steps.push_back(line.substr(exit + 14));
    else if (missing != std::string::npos && line.size() > 21)
      steps.push_back(line.substr(21, missing - 21));
  }
  EXPECT_TRUE(InOrder(steps, {"DeleteEPGDlg", "DestroyConsumerList", "DeleteTempFiles", "ExitDiscMaker",
                              "AppSyncShutdown", "DestroyImportController", "FreeDirectSoundLibrary", "WriteSettings",
                              "SaveStdProfileSettings", "FreeInternetLibraries", "ExitMixerWindow", "ExitDxPlugIns", "ExitExportHost",
                              "FreeProgramBase", "AVIFileExit", "FreeVfxGlobals", "DeleteSmartPreview",
                              "DeleteSmartPreviewRange", "DeletePalEffect", "ExitPerformanceTimers",
                              "DeleteLayoutManager", "RevokeAutoplayServer", "ComUninitializeThread"}));
  EXPECT_TRUE(LogHas("Before delete VFX globals:  Memory[MEMTYPE_VFX] = "));
  EXPECT_TRUE(LogHas("After  delete VFX globals:  Memory[MEMTYPE_VFX] = "));
  EXPECT_FALSE(LogHas("Memory[MEMTYPE_VIDEO_CACHE]"));
}

// Diagnostic windows open at the last exit open again, and are closed (and
// their places written) at this exit; a closed one stays closed.
TEST_F(ProgramRun, ReopensTheDebugWindowsThatWereOpenAtTheLastExit) {
  jxtest::WriteFileText(home_ / "jxdbgdlg.ini",
                        "[dbgdlg_2475]\r\nstatus=1\r\n[dbgdlg_1654]\r\nstatus=1\r\n[dbgdlg_1018]\r\nstatus=0\r\n");
  ASSERT_EQ(Run(), 0);
  const std::string ini = jxtest::ReadFileText(home_ / "jxdbgdlg.ini");
  auto section = [&](const char* name) {
    const size_t at = ini.find(name);
    if (at == std::string::npos) return std::string();
    return ini.substr(at, ini.find("[", at + 1) - at);
  };
  EXPECT_NE(std::string::npos, section("[dbgdlg_2475]").find("placement=")) << ini;
  EXPECT_NE(std::string::npos, section("[dbgdlg_1654]").find("placement=")) << ini;
  EXPECT_EQ(std::string::npos, section("[dbgdlg_1018]").find("placement=")) << ini;
}

TEST_F(ProgramRun, WritesBackOnlyWhatChangedAndNothingAfterAnIncompleteStart) {
  ASSERT_EQ(Run(), 0);
  const std::string first = jxtest::ReadFileText(home_ / "jxstudio.ini");
  ASSERT_NE(first.find("[Special]"), std::string::npos);
  // A second run changes nothing: the file comes back byte for byte.
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(jxtest::ReadFileText(home_ / "jxstudio.ini"), first);

  // A value the user set by hand is read and kept as it is.
  std::string edited = first;
  size_t special = edited.find("[Special]\r\n");
  edited.insert(special + 11, "UnknownToTheProgram=kept as it is\r\n");
  jxtest::WriteFileText(home_ / "jxstudio.ini", edited);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(jxtest::ReadFileText(home_ / "jxstudio.ini"), edited);

  // A run that ends early (the registration switch) writes nothing back.
  jxtest::WriteFileText(home_ / "jxstudio.ini", edited + "[Autoplay]\r\nUnregisterHandler=2\r\n");
  const std::string before = jxtest::ReadFileText(home_ / "jxstudio.ini");
  ASSERT_EQ(Run({"/REGISTER"}), 0);
  EXPECT_EQ(jxtest::ReadFileText(home_ / "jxstudio.ini"), before);
}

TEST_F(ProgramRun, ASecondInstanceFindsTheFirstAndAStaleSocketIsTakenOver) {
  pid_t first = Start({}, false);
  // The first instance serves its socket once it passed the instance check.
  ASSERT_TRUE(jxtest::WaitFor("the first instance's socket", [&] { return fs::exists(SocketPath()); }));
  // Bound, then made owner-only at once (inside a folder only the user reaches).
  struct stat st {};
  EXPECT_TRUE(jxtest::WaitFor("the socket owner-only", [&] {
    return lstat(SocketPath().c_str(), &st) == 0 && (st.st_mode & 0777) == 0600u;
  }, [&] { return std::to_string(st.st_mode & 0777); }));
  EXPECT_EQ(stat((runtime_ / "jxstudio").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // The external TV application's start ends without the question.
  EXPECT_EQ(Run({"--from", "Zentavio"}), 0);
  EXPECT_TRUE(LogHas("Another instance (" + std::to_string(first) + ") was brought to the front"));
  // Its command words went to the first instance, for the programme guide to read.
  EXPECT_TRUE(jxtest::WaitFor("the passed command words in the log",
                              [&] { return LogHas("ProcessPassedCommandLine: not a command"); }));
  // Command words reach the guide's list; with the recorder closed the
  // command fails and the list stays as it was.
  EXPECT_EQ(Run({"zentavio", "+", "a", "b", "c", "07.03.2030", "20:15", "07.03.2030", "21:00", "T"}), 0);
  EXPECT_TRUE(jxtest::WaitFor("the command words carried to the guide",
                              [&] { return LogHas("ProcessPassedCommandLine: outside TV command failed"); }));

  // The first one dies without cleaning up: its socket file stays behind.
  kill(first, SIGKILL);
  Wait(first);
  ASSERT_TRUE(fs::exists(SocketPath()));
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(LogHas("took over the stale socket"));
  // ... and removed it again at its own exit.
  EXPECT_FALSE(fs::exists(SocketPath()));
}

TEST_F(ProgramRun, TwoCopiesFindEachOtherAsPeers) {
  pid_t first = Start({}, false);
  fs::path firstPeer = runtime_ / "jxstudio" / ("peer-" + std::to_string(first) + ".sock");
  ASSERT_TRUE(jxtest::WaitFor("the first copy's peer socket", [&] { return fs::exists(firstPeer); }));
  // The second stays until it has heard of the first: the first answers its
  // announcement from its own message loop, which may come late on a busy machine.
  pid_t second = Start({"-nocheck"}, false);
  const std::string joined = "AppSync: peer " + std::to_string(second) + " joined";
  const std::string left = "AppSync: peer " + std::to_string(second) + " left";
  const std::string firstJoined = "AppSync: peer " + std::to_string(first) + " joined";
  EXPECT_TRUE(jxtest::WaitFor(joined, [&] { return LogHas(joined); }));
  EXPECT_TRUE(jxtest::WaitFor(firstJoined, [&] { return LogHas(firstJoined); }));
  // The first hears of the second's leaving.
  ASSERT_EQ(kill(second, SIGTERM), 0);
  EXPECT_EQ(Wait(second), 0);
  EXPECT_TRUE(jxtest::WaitFor(left, [&] { return LogHas(left); }));
  kill(first, SIGKILL);
  Wait(first);
}

// The desktop's log-out sends SIGTERM, a terminal's Ctrl+C SIGINT: either ends
// the program as its Exit command does, through the whole shut-down.
TEST_F(ProgramRun, SigtermAndSigintEndTheProgramAsItsExitDoes) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    EndsThroughItsExitOn(signal);
  }
}

// A closed terminal sends SIGHUP: the same end.
TEST_F(ProgramRun, SighupEndsTheProgramAsItsExitDoes) { EndsThroughItsExitOn(SIGHUP); }

// A signal while the start-up runs, here while it announces itself to peers
// that never answer, ends the start-up before its next step and then the
// program through its shut-down, with the exit code of a later signal.
TEST_F(ProgramRun, SigtermDuringTheStartUpEndsTheProgramThroughItsShutDown) {
  const fs::path folder = runtime_ / "jxstudio";
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
  // Sockets that take connections into their backlog and never read them: each
  // holds the announcement for its whole time-out.
  std::vector<int> silent;
  for (int i = 0; i < 8; ++i) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (folder / ("peer-" + std::to_string(4000000 + i) + ".sock")).string();
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(fd, 4), 0);
    silent.push_back(fd);
  }
  const pid_t pid = Start({}, false);
  ChildGuard guard{pid};
  ASSERT_TRUE(jxtest::WaitFor("the announcement to the peers",
                              [&] { return LogHas("StartMon: Enter - Initializing import controller..."); }));
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  EXPECT_EQ(guard.WaitForExit(), 0);
  EXPECT_TRUE(LogHas("Ending on signal 15 during the start-up"));
  EXPECT_FALSE(LogHas("StartMon: Enter - Initializing layout..."));
  EXPECT_TRUE(LogHas("ExitInstance: DestroyImportController"));
  EXPECT_TRUE(LogHas("ExitInstance: ComUninitializeThread"));
  for (int fd : silent) close(fd);
}

// Wherever in the start-up it comes, the end is the same.
TEST_F(ProgramRun, SigtermAtAnyMomentOfTheStartUpEndsTheProgramWithZero) {
  for (const char* step : {"Searching for other instances...", "Loading settings...", "Creating main window...",
                           "Creating new project..."}) {
    SCOPED_TRACE(step);
    fs::remove(home_ / "jxstudio.log");
    const pid_t pid = Start({}, false);
    ChildGuard guard{pid};
    const std::string line = std::string("StartMon: Enter - ") + step;
    ASSERT_TRUE(jxtest::WaitFor(line, [&] { return LogHas(line); }));
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(guard.WaitForExit(), 0);
    EXPECT_TRUE(LogHas("Ending on signal 15"));
  }
}
