// The owner-only local socket through which the program's processes of one
// user reach each other (the single-instance question, the messages between
// the program and its companions). It lives in the user's runtime folder,
// which must be the user's own with mode 0700; the socket file has mode 0600;
// each side checks the other's user id (SO_PEERCRED) and a peer of another
// user is refused. A request is one line of text; the answer is one line.
// Peers are served at once, each request within one second of its connect:
// a slow or idle peer delays no other.
// Nothing but short texts crosses: no window handles, no pointers.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// Longest request or answer line (without its line end).
constexpr size_t kLocalChannelLineMax = 4096;

// The folder of the channels: the named objects' run folder.
std::string LocalChannelFolder();
// True when `folder` is a folder (not a link) of the calling user with no
// access for anyone else.
bool IsPrivateFolder(const std::string& folder);

// The user id a peer must have (the process's own; tests set another one to
// play a stranger).
uid_t LocalChannelPeerUid();
void SetLocalChannelPeerUid(uid_t uid);

class CLocalChannel {
 public:
  // Answers one request line on the channel's thread, given the process id
  // of the peer as the kernel tells it; the answer is sent back (empty: the
  // line end only).
  using Handler = std::function<std::string(const std::string& request, pid_t peer)>;

  CLocalChannel() = default;
  ~CLocalChannel();
  CLocalChannel(const CLocalChannel&) = delete;
  CLocalChannel& operator=(const CLocalChannel&) = delete;

  // Serves the socket `name` in `folder`. A socket file that no process
  // serves any more (its process died) is taken over; one that is served
  // leaves this channel closed (false).
  bool Listen(const std::string& folder, const std::string& name, Handler handler);
  void Close();
  bool IsListening() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }

  // Sends one request to the socket `name` in `folder` and waits up to
  // `timeoutMs` for the answer. False when nobody serves it, the folder is
  // not private, the peer is of another user or no answer came.
  static bool Ask(const std::string& folder, const std::string& name, const std::string& request, int timeoutMs,
                  std::string* answer);

 private:
  void Serve();

  int fd_ = -1;
  int wake_[2] = {-1, -1};
  std::string path_;
  Handler handler_;
  std::thread thread_;
};
