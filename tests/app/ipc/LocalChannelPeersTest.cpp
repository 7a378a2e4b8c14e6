// The local channel with many peers on the real socket: idle peers, a peer
// that stops in the middle of its line and one that sends its line a byte at
// a time delay no other peer's question, and each is cut off at the deadline
// of its whole request.
#include "app/ipc/LocalChannel.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class LocalChannelPeers : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = jxtest::ScratchDir("peers");
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace);
    ASSERT_TRUE(channel_.Listen(folder_, "p.sock", [](const std::string& request, pid_t) { return "re " + request; }));
  }
  void TearDown() override {
    for (int fd : peers_) close(fd);
    channel_.Close();
  }
  // A connected peer that has sent `text` (nothing: idle).
  int Peer(const std::string& text = "") {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (folder_ / "p.sock").string();
    std::memcpy(address.sun_path, path.c_str(), path.size());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    if (!text.empty()) EXPECT_EQ(send(fd, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
    peers_.push_back(fd);
    return fd;
  }
  // True once the server has closed the peer's connection; waits up to
  // `waitMs` for it.
  static bool ClosedByServer(int fd, int waitMs = 0) {
    pollfd entry{fd, POLLIN, 0};
    if (poll(&entry, 1, waitMs) <= 0) return false;
    char byte;
    return recv(fd, &byte, 1, MSG_DONTWAIT) == 0 || (entry.revents & (POLLHUP | POLLERR));
  }
  std::string Ask(const std::string& question) {
    std::string answer;
    return CLocalChannel::Ask(folder_, "p.sock", question, 1000 * jxtest::SlowdownFactor(), &answer) ? answer
                                                                                                      : "<no answer>";
  }

  fs::path folder_;
  CLocalChannel channel_;
  std::vector<int> peers_;
};

TEST_F(LocalChannelPeers, IdleAndStalledPeersDelayNoQuestion) {
  std::vector<int> idle;
  for (int i = 0; i < 40; ++i) idle.push_back(Peer());
  const int stalled = Peer("half a li");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Ask("q" + std::to_string(i)), "re q" + std::to_string(i));
  // Each is let go at its deadline, and none of them got an answer.
  EXPECT_TRUE(jxtest::WaitFor("the idle and stalled peers to be cut off", [&] {
    bool all = ClosedByServer(stalled);
    for (int fd : idle) all = ClosedByServer(fd) && all;
    return all;
  }));
  EXPECT_EQ(Ask("after"), "re after");
}

TEST_F(LocalChannelPeers, APeerSendingAByteAtATimeIsCutOffAtTheDeadlineOfItsRequest) {
  const int dripping = Peer();
  // A byte every 300 ms, each read far inside any per-read time-out: the
  // request's own deadline (a second) still ends it, long before 20 bytes.
  bool closed = false;
  int sent = 0;
  for (; sent < 20 && !closed; ++sent) {
    if (send(dripping, "x", 1, MSG_NOSIGNAL) != 1) {
      closed = true;
      break;
    }
    closed = ClosedByServer(dripping, 300);
  }
  EXPECT_TRUE(closed) << "still served after " << sent << " bytes";
  EXPECT_EQ(Ask("next"), "re next");
}

}  // namespace
