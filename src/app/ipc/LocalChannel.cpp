/*
 * Exchanges one request line for one answer line over Unix sockets between processes of the same
 * user. Listen binds the socket and starts a thread that runs Serve; Serve polls the clients,
 * hands each complete request to the handler, sends the answer and closes the connection. Close
 * wakes that thread through a pipe, joins it and removes the socket file. Ask is the calling side
 * and needs no object. Both sides insist on a private folder and ask the kernel for the other
 * end's user id.
 */
#include "app/ipc/LocalChannel.h"

#include "core/log/Logger.h"
#include "platform/win/Sync.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// The value -1 stands for "not set", and LocalChannelPeerUid then answers with the user's own id.
// Atomic because the serving thread reads it while another thread may set it.
std::atomic<uid_t> g_peerUid{static_cast<uid_t>(-1)};

bool MakeAddress(const std::string& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  // A path as long as the array is refused as well: one byte has to remain for the terminating
  // zero, which the memset has already put there.
  if (path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size());
  return true;
}

bool PeerIsSameUser(int fd, pid_t* pid = nullptr) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
    return false;
  // The process id is filled in before the user is compared, so it is set even when the result is
  // false.
  if (pid) *pid = credentials.pid;
  return credentials.uid == LocalChannelPeerUid();
}

using LocalChannelDeadline = std::chrono::steady_clock::time_point;

// Waits for the fd to be ready for `events` until the deadline.
bool WaitReady(int fd, short events, LocalChannelDeadline deadline) {
  pollfd entry{fd, events, 0};
  for (;;) {
    // Rounded up, because a remainder of 0.4 ms would otherwise become 0 and end the wait before
    // the deadline. It is computed anew on each turn, so an interrupted poll doesn't extend the
    // total time.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    int n = poll(&entry, 1, static_cast<int>(left));
    // Also true when poll reports an error or a hang-up; the send or recv that follows then fails
    // and tells the caller.
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
}

bool WriteAll(int fd, const std::string& text, LocalChannelDeadline deadline) {
  size_t done = 0;
  while (done < text.size()) {
    if (!WaitReady(fd, POLLOUT, deadline)) return false;
    // MSG_NOSIGNAL turns a connection closed by the other side into an error return; without it
    // SIGPIPE would by default end the process. send may take just part of the text, hence the
    // loop.
    ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// One line (without its end); false past the deadline, on close or on an
// overlong line.
bool ReadLine(int fd, std::string* line, LocalChannelDeadline deadline) {
  line->clear();
  char buffer[512];
  for (;;) {
    if (!WaitReady(fd, POLLIN, deadline)) return false;
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    for (ssize_t i = 0; i < n; ++i) {
      // Whatever follows the line end in the buffer is dropped, since a connection carries a
      // single answer.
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
  // lstat does not follow links, so a symbolic link to a folder is refused. The mask 077 demands
  // that group and others have no rights: 0700 passes, while 0750 leaves 050 and fails.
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
  // An object serves one socket at a time; listening again ends the earlier service first, even if
  // the new one then fails.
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
    // A successful connect shows that a live process is serving. ECONNREFUSED means the file is
    // there but nobody listens. errno has to be read before close(probe), which may change it.
    bool served = probe >= 0 && connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    bool refused = !served && errno == ECONNREFUSED;
    if (probe >= 0) close(probe);
    struct stat st;
    // The file is removed only if it is a stale socket that belongs to this user; anything else at
    // that path is left alone and Listen fails.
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
  // The order matters: the mode is narrowed before listen, so nobody can connect while wider
  // rights are in place, and pipe2 comes last, so a failure in this chain leaves no pipe to close.
  if (chmod(path.c_str(), 0600) != 0 || listen(fd, 64) != 0 || pipe2(wake_, O_CLOEXEC) != 0) {
    close(fd);
    unlink(path.c_str());
    return false;
  }
  // Accepted without waiting: the serving loop takes what is queued.
  const int status = fcntl(fd, F_GETFL);
  if (status != -1) fcntl(fd, F_SETFL, status | O_NONBLOCK);
  // The members are set before the thread starts because Serve reads them without a lock. fd_ also
  // marks the object as serving, so it is set only once nothing before the thread's start can fail
  // any more.
  fd_ = fd;
  path_ = path;
  handler_ = std::move(handler);
  thread_ = std::thread([this] { Serve(); });
  return true;
}

// Can be called repeatedly: a negative fd_ means there is nothing to close. It must not be called
// from the handler, which runs on the very thread that is joined here.
void CLocalChannel::Close() {
  if (fd_ < 0) return;
  char wake = 1;
  [[maybe_unused]] ssize_t written = write(wake_[1], &wake, 1);
  // The thread still uses fd_, the pipe, path_ and the handler until it ends, so all of them are
  // released after the join.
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

namespace {

// A peer being served: the request read so far, then the answer being sent;
// the whole request has one deadline from its accept.
struct LocalChannelClient {
  int fd = -1;
  pid_t peer = 0;
  std::string in, out;
  size_t sent = 0;
  bool answering = false;
  std::chrono::steady_clock::time_point deadline;
};

// Peers served at once; more wait in the listen queue until one ends.
constexpr size_t kMaxClients = 64;

}  // namespace

// Serves every peer at once with poll: a slow or idle peer only ever holds
// its own request, and none longer than its deadline.
void CLocalChannel::Serve() {
  using Clock = std::chrono::steady_clock;
  std::vector<LocalChannelClient> clients;
  std::vector<pollfd> entries;
  auto drop = [](LocalChannelClient& c) {
    close(c.fd);
    c.fd = -1;
  };
  for (;;) {
    const Clock::time_point now = Clock::now();
    // -1 lets poll wait without limit when there are no clients. Otherwise the nearest deadline
    // counts: with 300 ms and 800 ms left, poll waits at most 300.
    int timeout = -1;
    for (LocalChannelClient& c : clients) {
      if (c.deadline <= now) {
        drop(c);
        continue;
      }
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(c.deadline - now).count();
      if (timeout < 0 || left < timeout) timeout = static_cast<int>(left);
    }
    std::erase_if(clients, [](const LocalChannelClient& c) { return c.fd < 0; });
    entries.clear();
    entries.push_back({wake_[0], POLLIN, 0});
    // With 64 clients the descriptor is -1, which poll ignores; otherwise a waiting connection
    // would make poll return at once on every round.
    entries.push_back({clients.size() < kMaxClients ? fd_ : -1, POLLIN, 0});
    for (const LocalChannelClient& c : clients)
      entries.push_back({c.fd, static_cast<short>(c.answering ? POLLOUT : POLLIN), 0});
    int n = poll(entries.data(), entries.size(), timeout);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || (entries[0].revents & POLLIN)) break;
    for (size_t i = 0; i < clients.size(); ++i) {
      LocalChannelClient& c = clients[i];
      // Entries 0 and 1 are the pipe and the listening socket, so client i has entry i + 2. For
      // this to hold, `clients` must not shrink or be reordered inside the loop: drop only marks a
      // client with fd -1, and the erase happens in the next round.
      const short events = entries[i + 2].revents;
      if (!events) continue;
      if (!c.answering) {
        char buffer[512];
        ssize_t got = recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (got <= 0) {
          drop(c);
          continue;
        }
        c.in.append(buffer, static_cast<size_t>(got));
        const size_t end = c.in.find('\n');
        if (end == std::string::npos) {
          // Without this limit a peer that never sends a line end could make the buffer grow until
          // its deadline.
          if (c.in.size() > kLocalChannelLineMax) drop(c);
          continue;
        }
        if (end > kLocalChannelLineMax) {
          drop(c);
          continue;
        }
        c.in.resize(end);
        // Runs on the serving thread, so all other clients wait until the handler returns.
        std::string answer = handler_ ? handler_(c.in, c.peer) : std::string();
        if (answer.size() > kLocalChannelLineMax) answer.resize(kLocalChannelLineMax);
        c.out = answer + "\n";
        c.answering = true;
      }
      // Tried right after the handler without another poll. If the socket can't take the whole
      // answer, `sent` keeps the position and the next round waits for POLLOUT.
      ssize_t put = send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (put < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      if (put <= 0) {
        drop(c);
        continue;
      }
      c.sent += static_cast<size_t>(put);
      if (c.sent == c.out.size()) drop(c);
    }
    // Comes after the client loop because new clients have no entry in this round's poll list.
    if (entries[1].revents & POLLIN) {
      while (clients.size() < kMaxClients) {
        int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        // The listening socket doesn't block, so an empty queue ends the loop here.
        if (client < 0) break;
        LocalChannelClient c;
        c.fd = client;
        if (!PeerIsSameUser(client, &c.peer)) {
          LogPrintf(5, "Local channel: refused a peer of another user on %s", path_.c_str());
          close(client);
          continue;
        }
        c.deadline = Clock::now() + std::chrono::milliseconds(kRequestTimeoutMs);
        clients.push_back(std::move(c));
      }
    }
  }
  for (LocalChannelClient& c : clients)
    if (c.fd >= 0) close(c.fd);
}

bool CLocalChannel::Ask(const std::string& folder, const std::string& name, const std::string& request,
                        int timeoutMs, std::string* answer) {
  if (answer) answer->clear();
  // The server takes the first line end as the end of the request, so a request that contains one
  // would arrive cut off.
  if (request.size() > kLocalChannelLineMax || request.find('\n') != std::string::npos) return false;
  if (!IsPrivateFolder(folder)) return false;
  sockaddr_un address;
  if (!MakeAddress(folder + "/" + name, &address)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  // Checked before anything is written, so the request is not sent to a server of another user.
  if (ok && !PeerIsSameUser(fd)) {
    LogPrintf(5, "Local channel: %s is served by another user; not asked", name.c_str());
    ok = false;
  }
  std::string line;
  // One deadline for the whole question and its answer.
  const LocalChannelDeadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  ok = ok && WriteAll(fd, request + "\n", deadline) && ReadLine(fd, &line, deadline);
  close(fd);
  // `answer` was cleared at the start, so after a failure it is empty and holds no partial line.
  if (ok && answer) *answer = line;
  return ok;
}
