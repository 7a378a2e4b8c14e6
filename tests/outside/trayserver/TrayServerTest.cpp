// The recorder's tray server as the program starts it: the real
// "TrayServer.exe" of the program folder, reading the next planned recording
// from this test's registry store. A stand-in program in its place writes the
// arguments it was started with, so the test sees what would have opened.
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/Folders.h"
#include "platform/win/Registry.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The server file next to the program. The register test also copies it into folders with odd
// names and passes the copy's path to Start in place of this one.
std::string ServerPath() { return JxProgramDir() + "/TrayServer.exe"; }

// Starts the server with the arguments and the extra environment lines.
pid_t Start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
            const std::string& program = ServerPath()) {
  // The program's own path becomes argv[0]. The argv pointers lead into these strings, so the list
  // must be complete before the first pointer is taken: a later insertion could move the strings.
  std::vector<std::string> args{program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The extra lines stand before the inherited ones, so when a name is in both, a lookup that
  // takes the first match finds the test's value, for example its XDG_CONFIG_HOME.
  std::vector<std::string> env(environment);
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn uses the path as it stands, without a PATH search, and returns an error number
  // rather than setting errno; 0 means that the process was created.
  EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
  return pid;
}

// Waits for the process to end; its exit code, or -1 when it did not end.
int WaitEnd(pid_t pid) {
  int status = 0;
  // With WNOHANG waitpid returns 0 while the child still runs, so the polling goes on; it returns
  // the pid once, when the child has ended, and fills in the status.
  bool ended = jxtest::PollUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
  if (!ended) {
    // A server that hangs is killed and then reaped by a blocking wait, so that it cannot go on
    // holding the lock into the next test.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  // An end by a signal gives -2, which differs from every exit code and from the -1 of the
  // timeout. A test that expects 0 therefore also shows that the server ended by itself.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

int RunServer(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) {
  return WaitEnd(Start(arguments, environment));
}

// Counts only a child that has not ended. If it has ended, this very call reaps it and its exit
// code is gone, so WaitEnd must come first where the code matters.
bool Running(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

// Replaces the whole plan in the registry store, which the server process reads too. The assertion
// can only leave this function, not the calling test.
void WritePlan(time_t start, time_t end, const std::string& program, const std::string& channel = "Kestrel News") {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Korva\\Common\\VideoRecorder", 0, nullptr, 0, KEY_WRITE,
                           nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // A REG_DWORD has four bytes while time_t may have eight, so the times are narrowed into
  // variables of their own before their bytes are stored.
  const DWORD startValue = static_cast<DWORD>(start), endValue = static_cast<DWORD>(end);
  RegSetValueEx(key, "StartTime", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&startValue), 4);
  RegSetValueEx(key, "EndTime", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&endValue), 4);
  // The size of a REG_SZ value includes the closing zero, hence the + 1 here and for the path.
  RegSetValueEx(key, "Channel", 0, REG_SZ, reinterpret_cast<const BYTE*>(channel.c_str()),
                static_cast<DWORD>(channel.size() + 1));
  RegSetValueEx(key, "ProgramPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(program.c_str()),
                static_cast<DWORD>(program.size() + 1));
  RegCloseKey(key);
}

// A program that writes its arguments, one a line, to "<itself>.args".
std::string StandIn(const std::string& name = "jxstudio", mode_t mode = 0755) {
  const fs::path path = jxtest::ScratchDir("tray") / name;
  // The script writes under a second name and renames it, so a test that sees the .args file finds
  // it complete. Started with -rec alone, it leaves "-rec\n".
  jxtest::WriteFileText(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args.new\" && mv \"$0.args.new\" \"$0.args\"\n");
  // The default mode makes the script executable; 0644 gives a file with the same content that
  // cannot be run.
  chmod(path.c_str(), mode);
  return path.string();
}

// Gives an empty text before the log exists, so a caller can search it or take its size at any
// moment.
std::string Log() {
  const fs::path log = jxtest::HomeDir() / "TrayServer.log";
  return fs::exists(log) ? jxtest::ReadFileText(log) : std::string();
}

std::string LockPath() { return (jxtest::HomeDir() / "TrayServer.lock").string(); }

// Waits until the server holds its lock with its number written.
bool HoldsTheLock(pid_t pid) {
  // The whole content must equal this server's number and line break, so neither an older server's
  // number nor a half-written one counts.
  return jxtest::PollUntil([&] {
    const fs::path lock = LockPath();
    return fs::exists(lock) && jxtest::ReadFileText(lock) == std::to_string(pid) + "\n" && Running(pid);
  });
}

TEST(TrayServer, APlannedRecordingStartsTheProgramForTheMediaCenterAMinuteEarly) {
  const std::string program = StandIn();
  // The program is due at start - 60, which is about two seconds from now: the server has to wait
  // for a moment, yet the test stays short.
  const time_t start = time(nullptr) + 62;
  WritePlan(start, start + 3600, program);
  const pid_t server = Start({});
  ASSERT_TRUE(jxtest::WaitFor("the program started", [&] { return fs::exists(program + ".args"); }, Log));
  EXPECT_EQ(jxtest::ReadFileText(program + ".args"), "-rec\n");
  struct stat st {};
  ASSERT_EQ(stat((program + ".args").c_str(), &st), 0);
  EXPECT_GE(st.st_mtime, start - 60) << "started before the minute ahead of the recording";
  EXPECT_EQ(WaitEnd(server), 0) << "the server ends once it started the program";
  EXPECT_NE(Log().find("started " + program + " -rec"), std::string::npos) << Log();
}

TEST(TrayServer, ARecordingThatHasBegunStartsTheProgramAtOnceAndOneThatIsOverNothing) {
  const std::string program = StandIn();
  const time_t now = time(nullptr);
  WritePlan(now - 30, now + 600, program);
  EXPECT_EQ(RunServer({}), 0);
  ASSERT_TRUE(jxtest::WaitFor("the program started", [&] { return fs::exists(program + ".args"); }, Log));
  EXPECT_EQ(jxtest::ReadFileText(program + ".args"), "-rec\n");
  // The file of the first run has to go, or the check below could not tell that the later runs
  // started nothing.
  fs::remove(program + ".args");
  // Over, and nothing planned: the server ends without starting anything.
  WritePlan(now - 600, now - 30, program);
  EXPECT_EQ(RunServer({}), 0);
  WritePlan(0, 0, "");
  EXPECT_EQ(RunServer({}), 0);
  EXPECT_FALSE(fs::exists(program + ".args"));
  EXPECT_NE(Log().find("is over, ending"), std::string::npos) << Log();
  EXPECT_NE(Log().find("nothing is planned, ending"), std::string::npos) << Log();
}

TEST(TrayServer, APlanChangedWhileTheServerWaitsIsReadAgain) {
  const std::string program = StandIn();
  const time_t now = time(nullptr);
  WritePlan(now + 7200, now + 9000, program);
  const pid_t server = Start({});
  // Only a server that already holds its lock shows a change during the wait; otherwise it might
  // read just the second plan.
  ASSERT_TRUE(HoldsTheLock(server)) << Log();
  EXPECT_FALSE(fs::exists(program + ".args"));
  // The start is 20 seconds away, so the minute ahead of it began 40 seconds ago and the program
  // is due as soon as the new plan is read.
  WritePlan(now + 20, now + 600, program);
  ASSERT_TRUE(jxtest::WaitFor("the program started", [&] { return fs::exists(program + ".args"); }, Log));
  EXPECT_EQ(WaitEnd(server), 0);
}

TEST(TrayServer, CloseEndsTheRunningServerAndASecondStartEndsAtOnce) {
  const std::string program = StandIn();
  const time_t now = time(nullptr);
  WritePlan(now + 7200, now + 9000, program);
  const pid_t first = Start({});
  ASSERT_TRUE(HoldsTheLock(first)) << Log();
  EXPECT_EQ(RunServer({}), 0) << "a second server ends at once";
  EXPECT_TRUE(Running(first));
  EXPECT_NE(Log().find("another tray server runs, this one ends"), std::string::npos) << Log();
  EXPECT_EQ(RunServer({"/close"}), 0);
  // Exit code 0 means that the first server ended in an orderly way; a plain kill would show as
  // -2.
  EXPECT_EQ(WaitEnd(first), 0);
  EXPECT_NE(Log().find("/close: the tray server " + std::to_string(first) + " ended"), std::string::npos) << Log();
  EXPECT_FALSE(fs::exists(program + ".args"));
  // Nothing runs any more: /close has nothing to do, and a new server starts.
  EXPECT_EQ(RunServer({"/close"}), 0);
  const pid_t again = Start({});
  ASSERT_TRUE(HoldsTheLock(again)) << Log();
  // The switch is recognised in capitals as well.
  EXPECT_EQ(RunServer({"/CLOSE"}), 0);
  EXPECT_EQ(WaitEnd(again), 0);
}

TEST(TrayServer, CloseLeavesALockHeldByAnotherProgramAlone) {
  // This test process holds the lock with its own number, as a foreign
  // program reusing the file would.
  int fd = open(LockPath().c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  const std::string number = std::to_string(getpid()) + "\n";
  ASSERT_EQ(write(fd, number.data(), number.size()), static_cast<ssize_t>(number.size()));
  // The lock is held and the number belongs to a living process, but that process is this test.
  // That it gets to the next line shows it was not ended.
  EXPECT_EQ(RunServer({"/close"}), 1);
  EXPECT_NE(Log().find("is not a tray server of this user, left alone"), std::string::npos) << Log();
  close(fd);
  // A link in the lock file's place is not followed.
  fs::remove(LockPath());
  // The link leads to a file that does not exist. Opening the lock through it with creation would
  // make that file, so its absence afterwards shows that the link was not followed.
  fs::create_symlink(jxtest::ScratchDir("elsewhere") / "lock", LockPath());
  WritePlan(time(nullptr) + 7200, time(nullptr) + 9000, StandIn());
  EXPECT_EQ(RunServer({}), 1);
  EXPECT_FALSE(fs::exists(jxtest::ScratchDir("elsewhere") / "lock"));
}

TEST(TrayServer, NothingIsStartedWithoutAnExecutableProgramFile) {
  const fs::path scratch = jxtest::ScratchDir("programs");
  fs::create_directories(scratch / "folder");
  const std::string plain = StandIn("plain", 0644);
  struct Case {
    std::string program, reason;
  } cases[] = {
      {"", "no ProgramPath is given"},
      {"jxstudio", "is not a full path"},
      {(scratch / "missing").string(), "is not an executable file"},
      {plain, "is not an executable file"},
      {(scratch / "folder").string(), "is not an executable file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const time_t now = time(nullptr);
    WritePlan(now - 5, now + 600, c.program);
    // The log grows from case to case. Searching from its present size keeps the reason of an
    // earlier case from being taken for this one.
    const size_t before = Log().size();
    const pid_t server = Start({});
    ASSERT_TRUE(jxtest::WaitFor("the reason in the log",
                                [&] { return Log().find("nothing started: ", before) != std::string::npos; }, Log));
    EXPECT_NE(Log().find(c.reason, before), std::string::npos) << Log();
    EXPECT_TRUE(Running(server)) << "it waits for a plan it can carry out";
    // The server keeps waiting after a refusal, so each round closes its own; otherwise the next
    // round's server would find the lock taken and end.
    EXPECT_EQ(RunServer({"/close"}), 0);
    EXPECT_EQ(WaitEnd(server), 0);
    EXPECT_FALSE(fs::exists(plain + ".args"));
  }
}

TEST(TrayServer, RegisterWritesTheDesktopSessionsAutostartEntryAndUnregisterRemovesIt) {
  const fs::path config = jxtest::ScratchDir("config");
  // Moves the autostart folder into the scratch folder, so the entry of the real desktop session
  // is not touched.
  const std::vector<std::string> env{"XDG_CONFIG_HOME=" + config.string()};
  const fs::path entry = config / "autostart" / "jxstudio-trayserver.desktop";
  EXPECT_EQ(RunServer({"/register"}, env), 0);
  ASSERT_TRUE(fs::exists(entry));
  const std::string text = jxtest::ReadFileText(entry);
  EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << text;
  EXPECT_NE(text.find("\nType=Application\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nExec=\"" + fs::canonical(ServerPath()).string() + "\"\n"), std::string::npos) << text;
  // Written in one piece: nothing else is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(config / "autostart"), fs::directory_iterator()), 1);
  // Again: the same entry, replaced.
  EXPECT_EQ(RunServer({"/register"}, env), 0);
  EXPECT_EQ(jxtest::ReadFileText(entry), text);
  EXPECT_EQ(RunServer({"/unregister"}, env), 0);
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_EQ(RunServer({"/unregister"}, env), 0) << "nothing to remove is no failure";
  // A server whose path holds the characters an Exec line reserves: quoted
  // and escaped as the desktop entry format asks, so that the session starts
  // exactly that file; a path with a line break cannot be written.
  const fs::path odd = jxtest::ScratchDir("odd") / "a \"$b`\\ 100%";
  fs::create_directories(odd);
  fs::copy_file(ServerPath(), odd / "TrayServer.exe");
  EXPECT_EQ(WaitEnd(Start({"/register"}, env, (odd / "TrayServer.exe").string())), 0);
  const std::string escaped = jxtest::ReadFileText(entry);
  // Two rules apply in turn: the quoting puts a backslash before each reserved character, then the
  // entry's string format doubles every backslash. A quote becomes \\" and a backslash becomes
  // four of them, while % is doubled because it starts a field code. Only the last folder is
  // spelled out here; the part before it is taken as it is.
  const std::string expected = "\nExec=\"" + fs::canonical(odd).parent_path().string() +
                               "/a \\\\\"\\\\$b\\\\`\\\\\\\\ 100%%/TrayServer.exe\"\n";
  EXPECT_NE(escaped.find(expected), std::string::npos) << escaped << "\nexpected: " << expected;
  EXPECT_EQ(RunServer({"/unregister"}, env), 0);
  const fs::path broken = jxtest::ScratchDir("broken") / "line\nbreak";
  fs::create_directories(broken);
  fs::copy_file(ServerPath(), broken / "TrayServer.exe");
  EXPECT_EQ(WaitEnd(Start({"/register"}, env, (broken / "TrayServer.exe").string())), 1);
  EXPECT_FALSE(fs::exists(entry));
  // An unknown switch and two switches at once give 2, apart from the 1 of an action that failed.
  EXPECT_EQ(RunServer({"/other"}), 2);
  EXPECT_EQ(RunServer({"/close", "/register"}), 2);
}

}  // namespace
