#include "app/ipc/LocalChannel.h"

#include "core/log/Logger.h"
#include "platform/win/Sync.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

std::atomic<uid_t> g_peerUid{static_cast<uid_t>(-1)};

bool MakeAddress(const std::string& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  if (path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size());
  return true;
}

bool PeerIsSameUser(int fd, pid_t* pid = nullptr) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
    return false;
  if (pid) *pid = credentials.pid;
  return credentials.uid == LocalChannelPeerUid();
}

// Waits for the fd to be ready for `events` until the deadline.
bool WaitReady(int fd, short events, int timeoutMs) {
  pollfd entry{fd, events, 0};
  for (;;) {
    int n = poll(&entry, 1, timeoutMs);
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

bool WriteAll(int fd, const std::string& text, int timeoutMs) {
  size_t done = 0;
  while (done < text.size()) {
    if (!WaitReady(fd, POLLOUT, timeoutMs)) return false;
    ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// One line (without its end); false on timeout, close or an overlong line.
bool ReadLine(int fd, std::string* line, int timeoutMs) {
  line->clear();
  char buffer[512];
  for (;;) {
    if (!WaitReady(fd, POLLIN, timeoutMs)) return false;
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == '\n') return true;
      if (line->size() >= kLocalChannelLineMax) return false;
      *line += buffer[i];
    }
  }
}

constexpr int kRequestTimeoutMs = 1000;

}  // namespace

std::string LocalChannelFolder() { return JxNamedObjectFolder(); }

bool IsPrivateFolder(const std::string& folder) {
  struct stat st;
  if (lstat(folder.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

uid_t LocalChannelPeerUid() {
  uid_t uid = g_peerUid.load();
  return uid == static_cast<uid_t>(-1) ? getuid() : uid;
}

void SetLocalChannelPeerUid(uid_t uid) { g_peerUid.store(uid); }

CLocalChannel::~CLocalChannel() { Close(); }

bool CLocalChannel::Listen(const std::string& folder, const std::string& name, Handler handler) {
  Close();
  if (!IsPrivateFolder(folder)) {
    LogPrintf(5, "Local channel: %s is not a private folder of this user; not serving", folder.c_str());
    return false;
  }
  std::string path = folder + "/" + name;
  sockaddr_un address;
  if (!MakeAddress(path, &address)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (errno != EADDRINUSE) {
      close(fd);
      return false;
    }
    // Someone serves it, or a process that died left its file behind.
    int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool served = probe >= 0 && connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    bool refused = !served && errno == ECONNREFUSED;
    if (probe >= 0) close(probe);
    struct stat st;
    if (served || !refused || lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != getuid()) {
      close(fd);
      return false;
    }
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(fd);
      return false;
    }
    LogPrintf(5, "Local channel: took over the stale socket %s", path.c_str());
  }
  if (chmod(path.c_str(), 0600) != 0 || listen(fd, 8) != 0 || pipe2(wake_, O_CLOEXEC) != 0) {
    close(fd);
    unlink(path.c_str());
    return false;
  }
  fd_ = fd;
  path_ = path;
  handler_ = std::move(handler);
  thread_ = std::thread([this] { Serve(); });
  return true;
}

void CLocalChannel::Close() {
  if (fd_ < 0) return;
  char wake = 1;
  [[maybe_unused]] ssize_t written = write(wake_[1], &wake, 1);
  if (thread_.joinable()) thread_.join();
  close(fd_);
  close(wake_[0]);
  close(wake_[1]);
  fd_ = -1;
  wake_[0] = wake_[1] = -1;
  unlink(path_.c_str());
  path_.clear();
  handler_ = nullptr;
}

void CLocalChannel::Serve() {
  for (;;) {
    pollfd entries[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    int n = poll(entries, 2, -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || (entries[1].revents & POLLIN)) return;
    if (!(entries[0].revents & POLLIN)) continue;
    int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    AnswerOne(client);
    close(client);
  }
}

void CLocalChannel::AnswerOne(int client) {
  pid_t peer = 0;
  if (!PeerIsSameUser(client, &peer)) {
    LogPrintf(5, "Local channel: refused a peer of another user on %s", path_.c_str());
    return;
  }
  std::string request;
  if (!ReadLine(client, &request, kRequestTimeoutMs)) return;
  std::string answer = handler_ ? handler_(request, peer) : std::string();
  if (answer.size() > kLocalChannelLineMax) answer.resize(kLocalChannelLineMax);
  WriteAll(client, answer + "\n", kRequestTimeoutMs);
}

bool CLocalChannel::Ask(const std::string& folder, const std::string& name, const std::string& request,
                        int timeoutMs, std::string* answer) {
  if (answer) answer->clear();
  if (request.size() > kLocalChannelLineMax || request.find('\n') != std::string::npos) return false;
  if (!IsPrivateFolder(folder)) return false;
  sockaddr_un address;
  if (!MakeAddress(folder + "/" + name, &address)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (ok && !PeerIsSameUser(fd)) {
    LogPrintf(5, "Local channel: %s is served by another user; not asked", name.c_str());
    ok = false;
  }
  std::string line;
  ok = ok && WriteAll(fd, request + "\n", timeoutMs) && ReadLine(fd, &line, timeoutMs);
  close(fd);
  if (ok && answer) *answer = line;
  return ok;
}
