/*
 * Runs a Python HTTP server as a child process and talks to it through two files and one pipe.
 * SetRoutes() writes the scenario as JSON, Requests() parses the record file line by line, and the
 * pipe carries the port the child prints once at start. The constructor writes both files before
 * it spawns the child, then waits for that port; the destructor ends the child and reaps it.
 * MakeTestCertificates() stands apart and runs openssl to make the files an HTTPS server can be
 * given.
 */
#include "online/support/LocalServer.h"

#include "support/Deadline.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace jxtest {

namespace {

// The child's environment without the test runner's shard variables.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    // rfind with position 0 tests the prefix alone: "GTEST_SHARD_INDEX=1" is dropped,
    // "MY_GTEST_X=1" stays.
    if (entry.rfind("GTEST_", 0) == 0) continue;
    out.push_back(entry);
  }
  return out;
}

// Returns the child's pid, or -1 when it could not be started. The argv and envp arrays only
// borrow their characters from `arguments` and `env`, so both must outlive the posix_spawnp call.
pid_t Spawn(const std::vector<std::string>& arguments, int stdoutFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy on descriptor 1 stays open across the exec, while the pipe's own descriptors are
  // close-on-exec and vanish in the child.
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  std::vector<char*> argv;
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env = ChildEnvironment();
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

// Compares exactly, so the name must be given in the case it was recorded in. The first match
// wins; a missing header and an empty one both give "".
std::string RecordedRequest::header(const std::string& lowerName) const {
  for (const auto& [name, value] : headers)
    if (name == lowerName) return value;
  return {};
}

// A failed pipe, spawn or start-up leaves port_ at 0, which Running() reports as false, so a test
// has to ask before it uses Url().
LocalServer::LocalServer(const std::filesystem::path& folder, const std::string& certificate,
                         const std::string& key) {
  std::filesystem::create_directories(folder);
  scenario_ = folder / "scenario.json";
  record_ = folder / "requests.jsonl";
  https_ = !certificate.empty();
  SetRoutes({});
  WriteFileText(record_, "");
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
  std::vector<std::string> arguments = {"python3", Fixture("online/server.py").string(), scenario_.string(),
                                        record_.string()};
  if (https_) {
    arguments.push_back(certificate);
    arguments.push_back(key);
  }
  pid_ = Spawn(arguments, pipeFds[1]);
  // The parent's copy of the write end must go: with it open, read() would never see the end of
  // file when the child exits early.
  close(pipeFds[1]);
  std::string line;
  const auto end = std::chrono::steady_clock::now() + DefaultDeadline();
  // Polls in slices of 100 ms so that the deadline is looked at again even when the child prints
  // nothing. The port may arrive in pieces, hence the wait for a newline.
  while (pid_ > 0 && line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
    pollfd p{pipeFds[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[64];
    ssize_t n = read(pipeFds[0], buffer, sizeof(buffer));
    if (n <= 0) break;
    line.append(buffer, static_cast<size_t>(n));
  }
  close(pipeFds[0]);
  // atoi stops at the newline: "43121\n" gives 43121. Without a complete line the port stays 0,
  // since a cut "431" would pass for a port.
  if (line.find('\n') != std::string::npos) port_ = std::atoi(line.c_str());
}

LocalServer::~LocalServer() {
  // The check matters beyond tidiness: kill() with pid -1 would signal every process the user may
  // signal. waitpid then reaps the child, so none is left as a zombie.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
}

std::string LocalServer::Url(const std::string& path) const {
  return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

// Replaces the whole scenario, so routes of an earlier call are gone. Optional members are written
// only when set: -1 leaves a number out, whereas 0 is written, and repeatCount 1000 becomes
// "repeat":[65,1000].
void LocalServer::SetRoutes(const std::vector<Route>& routes) {
  QJsonArray list;
  for (const Route& r : routes) {
    QJsonObject o;
    o["method"] = QString::fromStdString(r.method);
    o["path"] = QString::fromStdString(r.path);
    if (!r.query.empty()) o["query"] = QString::fromStdString(r.query);
    o["status"] = r.status;
    o["body"] = QString::fromStdString(r.body);
    if (!r.bodyFile.empty()) o["body_file"] = QString::fromStdString(r.bodyFile);
    if (r.repeatCount >= 0) o["repeat"] = QJsonArray{0x41, static_cast<qint64>(r.repeatCount)};
    if (r.contentLength >= 0) o["content_length"] = static_cast<qint64>(r.contentLength);
    if (r.stallAfter >= 0) o["stall_after"] = static_cast<qint64>(r.stallAfter);
    if (!r.rawStatus.empty()) o["raw_status"] = QString::fromStdString(r.rawStatus);
    QJsonObject headers;
    // A JSON object holds one value for a name, so of two headers with the same name the last one
    // is kept.
    for (const auto& [name, value] : r.headers) headers[QString::fromStdString(name)] = QString::fromStdString(value);
    o["headers"] = headers;
    list.append(o);
  }
  QJsonObject root;
  root["routes"] = list;
  // Written whole, then renamed: the server never reads half a scenario.
  std::filesystem::path temporary = scenario_;
  // The new file lies beside the old one, as "scenario.json.new", because a rename replaces its
  // target in one step only within one file system.
  temporary += ".new";
  QByteArray text = QJsonDocument(root).toJson(QJsonDocument::Compact);
  WriteFileText(temporary, text.toStdString());
  std::filesystem::rename(temporary, scenario_);
}

std::vector<RecordedRequest> LocalServer::Requests() const {
  std::vector<RecordedRequest> out;
  std::istringstream lines(ReadFileText(record_));
  std::string line;
  while (std::getline(lines, line)) {
    QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    // A line that does not parse gives an empty object and is skipped, as is a blank one.
    if (o.isEmpty()) continue;
    RecordedRequest r;
    r.method = o["method"].toString().toStdString();
    r.target = o["target"].toString().toStdString();
    r.path = o["path"].toString().toStdString();
    r.query = o["query"].toString().toStdString();
    // The record holds the body in Base64, which lets arbitrary bytes pass through a JSON string;
    // here they are turned back.
    r.body = QByteArray::fromBase64(o["body"].toString().toLatin1()).toStdString();
    QJsonObject headers = o["headers"].toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it)
      r.headers.emplace_back(it.key().toStdString(), it.value().toString().toStdString());
    out.push_back(r);
  }
  return out;
}

void LocalServer::ClearRequests() { WriteFileText(record_, ""); }

// Stops at the first step that fails and returns false with `out` untouched. The paths are filled
// in only when all three files exist.
bool MakeTestCertificates(const std::filesystem::path& folder, TestCertificates* out) {
  std::filesystem::create_directories(folder);
  auto p = [&](const char* name) { return (folder / name).string(); };
  // The address has to stand in subjectAltName, where TLS clients look for it when they connect to
  // an IP address.
  WriteFileText(folder / "server.ext", "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
  // The order counts: the last step signs server.csr from the second with the CA made by the
  // first. -nodes leaves the keys without a passphrase, so openssl does not stop to ask for one.
  std::vector<std::vector<std::string>> steps = {
      {"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", p("ca.key"), "-out", p("ca.pem"),
       "-days", "2", "-subj", "/CN=Test CA"},
      {"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", p("server.key"), "-out", p("server.csr"),
       "-subj", "/CN=127.0.0.1"},
      {"openssl", "x509", "-req", "-in", p("server.csr"), "-CA", p("ca.pem"), "-CAkey", p("ca.key"),
       "-CAcreateserial", "-out", p("server.pem"), "-days", "2", "-extfile", p("server.ext")},
  };
  int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  for (const auto& step : steps) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, devNull, 1);
    posix_spawn_file_actions_adddup2(&actions, devNull, 2);
    std::vector<char*> argv;
    for (const auto& a : step) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 1;
    if (rc == 0) waitpid(pid, &status, 0);
    // pid and status mean something only after a successful spawn, so rc is tested first; a child
    // ended by a signal counts as failed too.
    if (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      close(devNull);
      return false;
    }
  }
  close(devNull);
  out->caFile = p("ca.pem");
  out->certificate = p("server.pem");
  out->key = p("server.key");
  return true;
}

}  // namespace jxtest
