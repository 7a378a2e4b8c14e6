// Child processes and an X display of a test's own (Xvfb, with openbox as
// the window manager when asked), for the tests that drive real windows.
#pragma once

#include "support/Deadline.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace jxtest {

inline bool Installed(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

// Runs the one test of this binary that `filter` names in a child process on
// the X display `display`, on Qt's xcb platform, with `mark`=1 in its
// environment (the child test skips without it); its output goes to `log`.
// Answers whether it passed, with its output when it did not.
inline ::testing::AssertionResult ChildTestPasses(const std::string& display, const char* mark,
                                                  const std::string& filter, const std::string& log) {
  // The X keyboard library copies length-bounded names with strndup, which
  // the address checks' strict string mode reads as C strings, and the xcb
  // platform's D-Bus connection keeps its buffers to the end: the child runs
  // without those two checks.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asanOptions = std::string(asan ? asan : "") + ":strict_string_checks=0:detect_leaks=0";
  // The child runs whole, whatever shard of the suite this process runs.
  const std::string command = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX DISPLAY=" + display +
                              " QT_QPA_PLATFORM=xcb ASAN_OPTIONS='" + asanOptions + "' " + mark + "=1 /proc/" +
                              std::to_string(getpid()) + "/exe --gtest_filter='" + filter + "' >'" + log + "' 2>&1";
  const int status = std::system(command.c_str());
  const std::string out = ReadText(log);
  if (status == 0 && out.find("[  PASSED  ] 1 test") != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "exit status " << status << "\n" << out;
}

// A child process with `env` ("NAME=value") added to its environment, its
// output appended to `log`; `keepFd` stays open in it.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log,
                   int keepFd = -1) {
  const pid_t pid = fork();
  if (pid == 0) {
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != keepFd) close(fd);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// Ends a child with SIGTERM, or SIGKILL when it does not go.
inline void EndChild(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  if (!PollUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
}

// An Xvfb display of the test's own; Name() is empty when it did not start.
// Its logs go to `logs` + "/" + `prefix` + "xvfb.log" (and "openbox.log").
class OwnXDisplay {
 public:
  OwnXDisplay(const std::string& logs, const std::string& prefix) : logs_(logs + "/" + prefix) {
    int fds[2];
    if (pipe(fds) != 0) return;
    xvfb_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
                  {}, logs_ + "xvfb.log", fds[1]);
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    PollUntil([&] {
      char c;
      while (poll(&p, 1, 0) > 0 && read(fds[0], &c, 1) == 1) {
        if (c == '\n') return true;
        number += c;
      }
      return false;
    });
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~OwnXDisplay() {
    EndChild(openbox_);
    EndChild(xvfb_);
  }
  OwnXDisplay(const OwnXDisplay&) = delete;
  OwnXDisplay& operator=(const OwnXDisplay&) = delete;

  const std::string& Name() const { return name_; }
  std::string XvfbLog() const { return logs_ + "xvfb.log"; }
  // Runs a shell command on the display; answers whether it succeeded.
  bool Run(const std::string& command) const {
    return std::system(("DISPLAY=" + name_ + " " + command + " >/dev/null 2>&1").c_str()) == 0;
  }
  // Starts openbox and waits until it manages the display.
  bool StartWindowManager() {
    openbox_ = Spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + name_}, logs_ + "openbox.log");
    return PollUntil([&] { return Run("xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"); });
  }
  void EndWindowManager() {
    EndChild(openbox_);
    openbox_ = -1;
  }

 private:
  std::string logs_, name_;
  pid_t xvfb_ = -1, openbox_ = -1;
};

}  // namespace jxtest
