// The recorder's tray server "TrayServer.exe" of the program folder. The
// program leaves its next planned recording in the registry store
// (HKEY_LOCAL_MACHINE "Software\Korva\Common\VideoRecorder") and starts this
// server when its main frame closes, so that the recording is made although
// the program has ended:
//
//   (none)        runs on, one instance per home folder (a second start ends
//                 at once), and re-reads the values while it waits. A minute
//                 before "StartTime" (at once when the start has passed but
//                 "EndTime" has not) it starts "ProgramPath" with "-rec",
//                 which opens the TV & Media Center, and ends. With nothing
//                 planned, or the planned time over, it ends.
//   /close        ends the running server (the program does so at start-up).
//   /register     starts the server with the desktop session (an autostart
//   /unregister   entry in the user's config folder), or stops doing so.
//
// What it does and why goes to "TrayServer.log" in the program's home.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/AtomicFile.h"
#include "platform/win/Folders.h"
#include "platform/win/ProgramStart.h"
#include "platform/win/Registry.h"

namespace {

constexpr const char* kRecorderKey = "Software\\Korva\\Common\\VideoRecorder";
// How long before the planned start the program is started: it needs its
// start-up and the recorder its device before the recording's own lead.
constexpr time_t kStartLeadSeconds = 60;
constexpr const char* kAutostartName = "jxstudio-trayserver.desktop";

void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

void Trace(const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  char stamp[32];
  strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::string line = std::string(stamp) + " [" + std::to_string(getpid()) + "] " + text + "\n";
  const std::string path = JxHomeDir() + "/TrayServer.log";
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    ssize_t written = write(fd, line.data(), line.size());
    (void)written;
  }
  close(fd);
}

// The next planned recording as the program left it.
struct Plan {
  DWORD start = 0;
  DWORD end = 0;
  std::string channel;
  std::string program;
  bool operator==(const Plan& other) const {
    return start == other.start && end == other.end && channel == other.channel && program == other.program;
  }
};

DWORD ReadDword(HKEY key, const char* name) {
  DWORD value = 0, type = 0, size = sizeof value;
  if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value)
    return 0;
  return value;
}

std::string ReadText(HKEY key, const char* name) {
  DWORD type = 0, size = 0;
  if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ || size == 0)
    return {};
  std::vector<char> data(size + 1, '\0');
  if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
    return {};
  return std::string(data.data(), strnlen(data.data(), size));
}

Plan ReadPlan() {
  Plan plan;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kRecorderKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return plan;
  plan.start = ReadDword(key, "StartTime");
  plan.end = ReadDword(key, "EndTime");
  plan.channel = ReadText(key, "Channel");
  plan.program = ReadText(key, "ProgramPath");
  RegCloseKey(key);
  return plan;
}

std::string SelfPath() {
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

std::string LockPath() { return JxHomeDir() + "/TrayServer.lock"; }

// The lock file must be a plain file of this user; a link or anything else in
// its place is left alone.
bool IsOwnPlainFile(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
}

// Whether the process is a tray server of this user: the same executable file.
bool IsOurServer(pid_t pid) {
  if (pid <= 1 || pid == getpid()) return false;
  struct stat self {}, other {}, process {};
  const std::string proc = "/proc/" + std::to_string(pid);
  if (stat("/proc/self/exe", &self) != 0 || stat((proc + "/exe").c_str(), &other) != 0 ||
      stat(proc.c_str(), &process) != 0)
    return false;
  return self.st_dev == other.st_dev && self.st_ino == other.st_ino && process.st_uid == geteuid();
}

bool LockIsHeld(int fd) {
  if (flock(fd, LOCK_SH | LOCK_NB) == 0) {
    flock(fd, LOCK_UN);
    return false;
  }
  return errno == EWOULDBLOCK;
}

pid_t ReadLockOwner(int fd) {
  char text[32] = {};
  ssize_t length = pread(fd, text, sizeof text - 1, 0);
  if (length <= 0) return 0;
  char* end = nullptr;
  long pid = std::strtol(text, &end, 10);
  return end != text && *end == '\n' && pid > 1 && pid < (1L << 30) ? static_cast<pid_t>(pid) : 0;
}

void SleepMs(int milliseconds) {
  struct timespec pause {0, milliseconds * 1000000L};
  nanosleep(&pause, nullptr);
}

int CloseRunning() {
  int fd = open(LockPath().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  // Nothing runs: nothing to do, and nothing written (the program asks at
  // every start).
  if (fd < 0) return 0;
  if (!IsOwnPlainFile(fd)) {
    Trace("/close: %s is not a plain file of this user, left alone", LockPath().c_str());
    close(fd);
    return 1;
  }
  if (!LockIsHeld(fd)) {
    close(fd);
    return 0;
  }
  // The server writes its number just after taking the lock.
  pid_t pid = 0;
  for (int i = 0; i < 100 && (pid = ReadLockOwner(fd)) == 0 && LockIsHeld(fd); ++i) SleepMs(10);
  if (pid == 0 || !IsOurServer(pid)) {
    Trace("/close: the lock's holder (%d) is not a tray server of this user, left alone", static_cast<int>(pid));
    close(fd);
    return pid == 0 && !LockIsHeld(fd) ? 0 : 1;
  }
  if (kill(pid, SIGTERM) != 0) {
    Trace("/close: the tray server %d could not be told to end (%s)", static_cast<int>(pid), std::strerror(errno));
    close(fd);
    return 1;
  }
  bool ended = false;
  for (int i = 0; i < 1000 && !(ended = !LockIsHeld(fd)); ++i) SleepMs(10);
  close(fd);
  Trace(ended ? "/close: the tray server %d ended" : "/close: the tray server %d did not end in time",
        static_cast<int>(pid));
  return ended ? 0 : 1;
}

int g_wakePipe[2] = {-1, -1};

void OnEndSignal(int) {
  const int saved = errno;
  char byte = 1;
  ssize_t written = write(g_wakePipe[1], &byte, 1);
  (void)written;
  errno = saved;
}

// The program file to start, or why there is none.
bool CheckProgram(const std::string& program, std::string* why) {
  if (program.empty()) {
    *why = "no ProgramPath is given";
    return false;
  }
  if (program.front() != '/') {
    *why = "ProgramPath \"" + program + "\" is not a full path";
    return false;
  }
  if (!JxIsExecutableFile(program)) {
    *why = "ProgramPath \"" + program + "\" is not an executable file";
    return false;
  }
  return true;
}

int RunOn() {
  int fd = open(LockPath().c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0 || !IsOwnPlainFile(fd)) {
    Trace("cannot use the lock file %s, not started", LockPath().c_str());
    if (fd >= 0) close(fd);
    return 1;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    Trace("another tray server runs, this one ends");
    close(fd);
    return 0;
  }
  const std::string number = std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) != 0 || pwrite(fd, number.data(), number.size(), 0) != static_cast<ssize_t>(number.size())) {
    Trace("cannot write the lock file, not started");
    close(fd);
    return 1;
  }
  // Away from the program's terminal: its hang-up does not end the wait.
  setsid();
  if (pipe2(g_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    close(fd);
    return 1;
  }
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  Trace("started");

  Plan reported;  // the plan whose program could not be started, told once
  bool told = false;
  for (;;) {
    const Plan plan = ReadPlan();
    const time_t now = time(nullptr);
    const time_t start = plan.start;
    const time_t end = plan.end ? static_cast<time_t>(plan.end) : start;
    if (plan.start == 0) {
      Trace("nothing is planned, ending");
      break;
    }
    if (now >= start && now >= end) {
      Trace("the planned recording of \"%s\" is over, ending", plan.channel.c_str());
      break;
    }
    long waitMs = 1000;
    if (now >= start - kStartLeadSeconds) {
      std::string why;
      if (CheckProgram(plan.program, &why)) {
        if (JxStartProgram(plan.program, {"-rec"})) {
          Trace("started %s -rec for the recording of \"%s\" at %ld", plan.program.c_str(), plan.channel.c_str(),
                static_cast<long>(start));
          break;
        }
        why = "ProgramPath \"" + plan.program + "\" could not be started (" + std::strerror(errno) + ")";
      }
      if (!told || !(reported == plan)) {
        Trace("nothing started: %s", why.c_str());
        reported = plan;
        told = true;
      }
    } else {
      waitMs = std::min<long>(waitMs, static_cast<long>(start - kStartLeadSeconds - now) * 1000);
    }
    struct pollfd wake {g_wakePipe[0], POLLIN, 0};
    if (poll(&wake, 1, static_cast<int>(std::max<long>(waitMs, 10))) > 0) {
      Trace("told to end");
      break;
    }
  }
  close(g_wakePipe[0]);
  close(g_wakePipe[1]);
  close(fd);
  return 0;
}

// The user's config folder of the desktop (XDG_CONFIG_HOME, else ~/.config).
std::string ConfigDir() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return config;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.config";
  return {};
}

std::string AutostartPath() {
  const std::string config = ConfigDir();
  return config.empty() ? std::string() : config + "/autostart/" + kAutostartName;
}

// The program's path as one argument of a desktop entry's Exec line: quoted,
// with the characters the quoting reserves escaped, then escaped once more as
// a string value of the entry; '%' is doubled for the field codes.
bool ExecArgument(const std::string& path, std::string* quoted) {
  std::string text = "\"";
  for (char c : path) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    if (c == '"' || c == '`' || c == '$')
      text += std::string("\\\\") + c;
    else if (c == '\\')
      text += "\\\\\\\\";
    else if (c == '%')
      text += "%%";
    else
      text += c;
  }
  *quoted = text + "\"";
  return true;
}

bool MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  return false;
}

int Register() {
  const std::string path = AutostartPath();
  const std::string self = SelfPath();
  std::string exec;
  if (path.empty() || self.empty() || !ExecArgument(self, &exec)) {
    Trace("/register: no autostart folder or no usable program path, nothing written");
    return 1;
  }
  const std::string config = ConfigDir();
  if (!MakeFolder(config) || !MakeFolder(config + "/autostart")) {
    Trace("/register: %s/autostart cannot be made", config.c_str());
    return 1;
  }
  const std::string entry =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=jxstudio tray server\n"
      "Comment=Starts the TV & Media Center for planned recordings\n"
      "Exec=" + exec + "\n"
      "NoDisplay=true\n"
      "Terminal=false\n"
      "X-GNOME-Autostart-enabled=true\n";
  if (!JxReplaceFile(path, entry, 0644)) {
    Trace("/register: %s not written (%s)", path.c_str(), std::strerror(errno));
    return 1;
  }
  Trace("/register: %s written", path.c_str());
  return 0;
}

int Unregister() {
  const std::string path = AutostartPath();
  if (path.empty()) {
    Trace("/unregister: no autostart folder");
    return 1;
  }
  if (unlink(path.c_str()) != 0 && errno != ENOENT) {
    Trace("/unregister: %s not removed (%s)", path.c_str(), std::strerror(errno));
    return 1;
  }
  Trace("/unregister: %s removed", path.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return RunOn();
  if (argc == 2) {
    if (strcasecmp(argv[1], "/close") == 0) return CloseRunning();
    if (strcasecmp(argv[1], "/register") == 0) return Register();
    if (strcasecmp(argv[1], "/unregister") == 0) return Unregister();
  }
  Trace("unknown command line, nothing done");
  std::fprintf(stderr, "usage: TrayServer.exe [/close | /register | /unregister]\n");
  return 2;
}
