/*
 * Runs the engine's server as a child process per root folder and lets CDBAccess restart or stop
 * it. Start goes through Prepare, which fills the root folder and creates the security database,
 * then writes the configuration with a fresh port, spawns the server and records it in
 * server.state. Running, Address and Stop know the process only through that file, so they also
 * work for a server that an earlier run of the program started. They compare the recorded pid with
 * the server program first, because the system reuses pids. RestartServer reconnects after Start,
 * while ShutdownServer drops its connection before Stop.
 */
#include "jxdba/connection/ServerControl.h"

#include "jxdba/client/Client.h"
#include "jxdba/connection/DBAccess.h"
#include "jxdba/connection/SqlText.h"
#include "jxdba/connection/Trace.h"
#include "platform/win/Folders.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace jxdba {

namespace {

// Where Debian's engine keeps its plug-ins, character sets and messages.
const char kEngineFolder[] = "/usr/lib/x86_64-linux-gnu/firebird/3.0/";
const char kServerProgram[] = "/usr/sbin/firebird";
const char kScriptProgram[] = "/usr/bin/isql-fb";

// The result is not looked at: on every start but the first the folder is already there, and mkdir
// then leaves it and its mode as they are.
void MakeFolder(const std::string& path) { mkdir(path.c_str(), 0700); }

// lstat looks at a link itself, so a link whose target is missing still counts as present and
// Prepare does not try to create it again.
bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// The environment of a child: ours without the test runner's shard variables
// and the engine's own, plus the given ones.
std::vector<std::string> ChildEnvironment(const std::string& root) {
  std::vector<std::string> env;
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string item(*entry);
    // rfind with position 0 matches only at the start of the item. Inherited ISC_USER or
    // ISC_PASSWORD would otherwise act as the child's default login, and an inherited FIREBIRD
    // would compete with the one added below.
    if (item.rfind("GTEST_", 0) == 0 || item.rfind("FIREBIRD", 0) == 0 || item.rfind("ISC_", 0) == 0) continue;
    env.push_back(item);
  }
  // Needs a root ending in '/': "/srv/db/" gives FIREBIRD=/srv/db and FIREBIRD_LOCK=/srv/db/lock.
  env.push_back("FIREBIRD=" + root.substr(0, root.size() - 1));
  env.push_back("FIREBIRD_LOCK=" + root + "lock");
  env.push_back("FIREBIRD_TMP=" + root + "tmp");
  return env;
}

// Returns the child's pid, or -1 with errno set; posix_spawn hands its error back as a result, so
// it is copied into errno for the callers. The pointer arrays borrow the strings of args and env,
// which must stay unchanged until posix_spawn returns.
pid_t Spawn(const char* program, const std::vector<std::string>& args, const std::vector<std::string>& env,
            int stdinFd) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the order they are added. A given descriptor has to be copied to 0 before
  // everything from 3 upwards is closed, and the copy loses the close-on-exec mark that the
  // original carries.
  if (stdinFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The embedded engine's files of this process stay here.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own process group: a terminal's Ctrl+C to the program does not reach it.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attributes, 0);
  // A child inherits the caller's blocked signals. With SIGTERM blocked, the server would not
  // react to Stop until the SIGKILL.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  pid_t pid = 0;
  int failed = posix_spawn(&pid, program, &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (failed) {
    errno = failed;
    return -1;
  }
  return pid;
}

// Binding to port 0 makes the kernel choose a free port, which getsockname then reads back. The
// socket is closed again so that the server can bind the port itself; 0 means failure.
int FreeLoopbackPort() {
  int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  int port = 0;
  socklen_t length = sizeof address;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(s);
  return port;
}

bool WriteConfiguration(const std::string& root, int port) {
  std::ofstream conf(root + "firebird.conf", std::ios::trunc);
  conf << "# Written by the program for its private server; rewritten at each start.\n"
       << "RemoteServicePort = " << port << "\n"
       << "RemoteBindAddress = 127.0.0.1\n"
       << "SecurityDatabase = " << root << "security3.fdb\n"
       << "UdfAccess = None\n"
       << "GuardianOption = 0\n"
       << "AuthServer = Srp\n"
       << "UserManager = Srp\n";
  return conf.good();
}

// Signal 0 delivers nothing and only tests for the pid. If the recorded pid now belongs to an
// editor, its exe link names another program and the answer is false. An ended child that was not
// yet waited for has no readable link and still counts as the server here, which is why Running
// and Stop also ask Ended.
bool ProcessIsServer(pid_t pid) {
  if (pid <= 0 || kill(pid, 0) != 0) return false;
  char target[4096];
  std::string link = "/proc/" + std::to_string(pid) + "/exe";
  ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
  if (n <= 0) return true;  // another user's process: cannot look, but it exists
  target[n] = 0;
  return std::strcmp(target, kServerProgram) == 0;
}

// Collects the child when it has ended, so no zombie stays behind. A server started by another
// process is not our child: waitpid then fails with ECHILD and the existence of the pid decides.
// That path also keeps the answer true on later calls.
bool Ended(pid_t pid) {
  int status = 0;
  pid_t reaped = waitpid(pid, &status, WNOHANG);
  if (reaped == pid) return true;
  if (reaped < 0 && errno == ECHILD) return kill(pid, 0) != 0;
  return false;
}

// The buffer is one byte longer than the size offered, so the value is followed by a zero even at
// full length. A value that cannot be read gives an empty string, which Prepare takes as "none
// made yet".
std::string StoredPassword(const char* name) {
  char value[kPasswordBytes + 1] = {};
  DWORD size = kPasswordBytes;
  if (RegQueryValueDB(name, value, &size, nullptr, HKEY_LOCAL_MACHINE) != kJxdbOk) return std::string();
  std::string password(value, strnlen(value, kPasswordBytes));
  std::memset(value, 0, sizeof value);
  return password;
}

// The service manager answers an attachment once the server listens.
bool Answers(const std::string& address, const std::string& admin) {
  // Attaching to the service manager needs no database file. Engine errors with another code count
  // as "not yet", and the loops in Start ask again.
  try {
    client::Service service(address, "SYSDBA", admin);
    service.Connect();
    service.Disconnect();
    return true;
  } catch (const client::Exception& e) {
    // A refused password still shows a listening server.
    return e.EngineCode() == 335544472;
  }
}

}  // namespace

// The closing '/' is a rule for the whole class: file names are appended directly, and Prepare and
// ChildEnvironment cut the last character off.
std::string PrivateServer::Root() {
  char value[261] = {};
  DWORD size = sizeof value - 1;
  std::string root;
  if (RegQueryValueDB("DefaultInstance", value, &size, kDatabaseKey, HKEY_LOCAL_MACHINE) == kJxdbOk) root = value;
  if (root.empty()) root = JxHomeDir() + "/database/server/";
  if (root.back() != '/') root += '/';
  return root;
}

std::string PrivateServer::AdminPassword() { return StoredPassword("Returnvalue"); }

// Can be called before every start, since each step fills in only what is absent. Folders, links
// and configuration come first because the script program runs on this same root.
JXDBResult PrivateServer::Prepare(const std::string& root) {
  std::string folder = root.substr(0, root.size() - 1);
  // Creates the folders from the top down: "/a/b" gives "/a" at 2 and "/a/b" at 4. Starting at 1
  // skips the leading slash.
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at == folder.size() || folder[at] == '/') MakeFolder(folder.substr(0, at));
  }
  MakeFolder(root + "lock");
  MakeFolder(root + "tmp");
  for (const char* name : {"plugins", "intl", "firebird.msg", "plugins.conf"}) {
    if (!Exists(root + name)) symlink((std::string(kEngineFolder) + name).c_str(), (root + name).c_str());
  }
  // Port 0 is only a placeholder; Start writes the real port before it spawns the server.
  if (!Exists(root + "firebird.conf") && !WriteConfiguration(root, 0)) return kJxdbFileDenied;
  if (Exists(root + "security3.fdb")) return kJxdbOk;
  // A new security database: SYSDBA gets a random password, "korva" the right
  // to create databases. The script goes through a pipe, never the command line.
  std::string admin = AdminPassword();
  // A password already stored is used again, so a rebuilt security database matches it. A new one
  // is stored before the database exists; the other way round, a failed store would leave a
  // database whose password is lost.
  if (admin.empty()) {
    char made[kPasswordBytes];
    GenerateRandomPassword(made);
    if (RegSetValueDB("Returnvalue", REG_BINARY, made, kPasswordBytes, HKEY_LOCAL_MACHINE) != kJxdbOk) {
      return kJxdbRegistryDenied;
    }
    admin = made;
    std::memset(made, 0, sizeof made);
  }
  std::string script = "CREATE DATABASE " + SqlLiteral(root + "security3.fdb") + " USER SYSDBA;\n" +
                       "CREATE USER SYSDBA PASSWORD " + SqlLiteral(admin) + " USING PLUGIN Srp;\n" +
                       "GRANT CREATE DATABASE TO USER " + kDatabaseUser + ";\nCOMMIT;\n";
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return kJxdbServerNotStarted;
  pid_t pid = Spawn(kScriptProgram, {kScriptProgram, "-q", "-b"}, ChildEnvironment(root), fds[0]);
  close(fds[0]);
  if (pid < 0) {
    close(fds[1]);
    Trace(kTraceErrors, std::string("Could not create DB proc LastError: ") + std::strerror(errno));
    return errno == EACCES ? kJxdbFileDenied : kJxdbServerNotStarted;
  }
  size_t written = 0;
  // A pipe may take fewer bytes than offered, so the rest is sent in further rounds.
  while (written < script.size()) {
    ssize_t n = write(fds[1], script.data() + written, script.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  std::fill(script.begin(), script.end(), '\0');
  // Closing the write end is what tells the script program that its input is complete. Waiting for
  // it first would block both sides.
  close(fds[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  // The mere presence of the file means "done" to the next Prepare, so a half-made database has to
  // be removed.
  if (!Exists(root + "security3.fdb") || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    unlink((root + "security3.fdb").c_str());
    return kJxdbServerNotStarted;
  }
  return kJxdbOk;
}

// Parses into a local, so the caller's state stays untouched when the file is missing or holds a
// value out of range. A null state only asks whether the record is valid.
bool PrivateServer::ReadState(const std::string& root, ServerState* state) {
  std::ifstream in(root + "server.state");
  ServerState read;
  if (!(in >> read.pid >> read.port) || read.pid <= 0 || read.port <= 0 || read.port > 65535) return false;
  if (state) *state = read;
  return true;
}

bool PrivateServer::Running(const std::string& root) {
  ServerState state;
  return ReadState(root, &state) && ProcessIsServer(state.pid) && !Ended(state.pid);
}

std::string PrivateServer::Address(const std::string& root) {
  ServerState state;
  if (!ReadState(root, &state) || !ProcessIsServer(state.pid)) return std::string();
  return "127.0.0.1/" + std::to_string(state.port);
}

JXDBResult PrivateServer::Start(const std::string& root) {
  Trace(kTraceDetails, "Prepeare to start fbserver as process");
  JXDBResult prepared = Prepare(root);
  if (prepared != kJxdbOk) return prepared;
  std::string admin = AdminPassword();
  // A recorded server may still be starting, so it gets the same 100 rounds as a new one, but it
  // is not stopped if it stays silent.
  if (Running(root)) {
    std::string address = Address(root);
    for (int round = 0; round < 100; ++round) {
      if (Answers(address, admin)) return kJxdbOk;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return kJxdbServerUnavailable;
  }
  int port = FreeLoopbackPort();
  if (port <= 0 || !WriteConfiguration(root, port)) return kJxdbServerNotStarted;
  Trace(kTraceDetails, std::string("Going to start fbserver from: ") + kServerProgram);
  pid_t pid = Spawn(kServerProgram, {kServerProgram}, ChildEnvironment(root), -1);
  if (pid < 0) {
    Trace(kTraceErrors, std::string("Could not create DB proc LastError: ") + std::strerror(errno));
    return errno == EACCES ? kJxdbFileDenied : kJxdbServerNotStarted;
  }
  {
    // Recorded before the first attachment attempt, because Stop below finds the process only
    // through this file.
    std::ofstream state(root + "server.state", std::ios::trunc);
    state << pid << " " << port << "\n";
  }
  chmod((root + "server.state").c_str(), 0600);
  std::string address = "127.0.0.1/" + std::to_string(port);
  for (int round = 0; round < 100; ++round) {
    // Asked first in each round, so a server that exits at once ends the wait early.
    if (Ended(pid)) return kJxdbServerNotStarted;
    if (Answers(address, admin)) return kJxdbOk;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // A server that never answered is not left behind.
  Trace(kTraceErrors, "The database server did not answer within 10 seconds");
  Stop(root);
  return kJxdbServerUnavailable;
}

bool PrivateServer::Stop(const std::string& root) {
  ServerState state;
  if (!ReadState(root, &state)) return true;
  if (ProcessIsServer(state.pid) && !Ended(state.pid)) {
    kill(state.pid, SIGTERM);
    bool ended = false;
    // Up to 1000 rounds of 10 ms, about 10 seconds; the wait after SIGKILL is as long.
    for (int round = 0; round < 1000 && !ended; ++round) {
      ended = Ended(state.pid);
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
      Trace(kTraceErrors, "CDBAccess::ShutdownServer: could not stop the server, killing it");
      kill(state.pid, SIGKILL);
      for (int round = 0; round < 1000 && !ended; ++round) {
        ended = Ended(state.pid);
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    // server.state is kept here, so a later Stop can find the process again. A record whose
    // process is gone or is another program is simply removed below.
    if (!ended) return false;
  }
  unlink((root + "server.state").c_str());
  return true;
}

// ---------------------------------------------------------------- CDBAccess

JXDBResult CDBAccess::RestartServer() {
  Trace(kTraceDetails, "Going to restart server");
  DWORD asService = 0;
  DWORD size = sizeof asService;
  if (RegQueryValueDB("RunAsService", &asService, &size, nullptr, HKEY_LOCAL_MACHINE) != kJxdbOk) {
    asService = 0;  // no service manager here: the server runs as a process
    RegSetValueDB("RunAsService", REG_DWORD, &asService, sizeof asService, HKEY_LOCAL_MACHINE);
  }
  if (asService) {
    Trace(kTraceErrors, "Could not OpenSCManager. LastError: not available");
    return kJxdbServerUnavailable;
  }
  if (m_server.empty()) return kJxdbServerNotStarted;  // embedded: no server to start
  JXDBResult result = PrivateServer::Start(PrivateServer::Root());
  // kJxdbServerUnavailable does not end the restart: a running server that was slow to answer
  // still gets the connection attempts below.
  if (result != kJxdbOk && result != kJxdbServerUnavailable) return result;
  DBRetryContext ctx;
  do {
    try {
      m_database.reset();
      Connect(m_path, m_server, m_password);
      return kJxdbOk;
    } catch (const client::Exception& e) {
      // For these two codes the loop pauses 500 ms. The continue jumps to the NextAttempt
      // condition, so these rounds count against the limit too.
      if (e.EngineCode() == 335544375 || e.EngineCode() == 335544792) {
        result = kJxdbServerUnavailable;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        continue;
      }
      if (e.EngineCode() == 335544721) return kJxdbFailed;
      if (!HandleException(e, ctx)) return ctx.result;
    }
  } while (ctx.NextAttempt());
  return result;
}

JXDBResult CDBAccess::ShutdownServer() {
  Trace(kTraceDetails, "Going to shutdown server");
  DWORD asService = 0;
  DWORD size = sizeof asService;
  if (RegQueryValueDB("RunAsService", &asService, &size, nullptr, HKEY_LOCAL_MACHINE) != kJxdbOk) {
    asService = 0;
    RegSetValueDB("RunAsService", REG_DWORD, &asService, sizeof asService, HKEY_LOCAL_MACHINE);
  }
  if (asService) return kJxdbServerUnavailable;
  if (m_server.empty()) return kJxdbOk;  // embedded: the engine is this process
  // Released while the server still runs, so the connection is closed before SIGTERM is sent.
  m_database.reset();
  return PrivateServer::Stop(PrivateServer::Root()) ? kJxdbOk : kJxdbFailed;
}

}  // namespace jxdba
