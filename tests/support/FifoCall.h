// A call that must not wait on a FIFO: it runs on a thread of its own while
// the test waits for it through the deadline helper. Should it hang in an
// open or a read after all, the FIFO gets a writer that closes at once, so
// the call ends (on end of file), the thread is joined and the test fails
// instead of hanging.
#pragma once

#include "support/Deadline.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>

namespace jxtest {

// Makes a FIFO at `path` (owner only); answers whether it is there.
inline bool MakeFifo(const std::filesystem::path& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

// Gives the FIFO a writer that closes at once, so that whatever waits on it
// in an open or a read goes on.
inline void ReleaseFifoReaders(const std::filesystem::path& fifo) {
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (writer >= 0) ::close(writer);
}

// While it lives, code on the constructing thread may block on the FIFO:
// past the deadline it is released over and over, and Helped() says so.
class FifoWatchdog {
 public:
  explicit FifoWatchdog(std::filesystem::path fifo, std::chrono::milliseconds deadline = DefaultDeadline())
      : fifo_(std::move(fifo)), thread_([this, deadline] {
          if (PollUntil([this] { return stop_.load(); }, {}, deadline)) return;
          helped_ = true;
          while (!PollUntil([this] { return stop_.load(); }, {}, std::chrono::milliseconds(50)))
            ReleaseFifoReaders(fifo_);
        }) {}
  ~FifoWatchdog() { Stop(); }
  FifoWatchdog(const FifoWatchdog&) = delete;
  FifoWatchdog& operator=(const FifoWatchdog&) = delete;
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  bool Helped() const { return helped_; }

 private:
  std::filesystem::path fifo_;
  std::atomic<bool> stop_{false}, helped_{false};
  std::thread thread_;
};

// Runs `call`; answers whether it ended within the deadline without help.
inline ::testing::AssertionResult CallEndsBesideFifo(const std::filesystem::path& fifo, const std::function<void()>& call,
                                                     std::chrono::milliseconds deadline = DefaultDeadline()) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    call();
    done = true;
  });
  const ::testing::AssertionResult ended = WaitFor(
      "the call beside the FIFO " + fifo.string() + " to end", [&] { return done.load(); }, {}, {}, deadline);
  while (!done) {
    ReleaseFifoReaders(fifo);
    PollUntil([&] { return done.load(); }, {}, std::chrono::milliseconds(50));
  }
  worker.join();
  return ended;
}

}  // namespace jxtest
