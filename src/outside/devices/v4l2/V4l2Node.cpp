/*
 * Puts the V4l2Node calls onto a kernel file descriptor, which the object owns from OpenV4l2Node
 * until its destructor closes it.
 */
#include "outside/devices/v4l2/V4l2Node.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace {

class CKernelV4l2Node : public V4l2Node {
 public:
  explicit CKernelV4l2Node(int fd) : fd_(fd) {}
  ~CKernelV4l2Node() override { ::close(fd_); }
  int Ioctl(unsigned long request, void* argument) override {
    int result;
    do {
      result = ::ioctl(fd_, request, argument);
    } while (result == -1 && errno == EINTR);
    return result;
  }
  void* Map(size_t length, uint32_t offset) override {
    void* address = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, static_cast<off_t>(offset));
    // mmap() reports failure as MAP_FAILED, which is not null, so it is translated for callers
    // that test for null.
    return address == MAP_FAILED ? nullptr : address;
  }
  void Unmap(void* address, size_t length) override {
    if (address) ::munmap(address, length);
  }
  int WaitReady(int timeoutMs) override {
    pollfd ready{fd_, POLLIN, 0};
    const int n = ::poll(&ready, 1, timeoutMs);
    // An interrupted wait counts as time run out, so the caller simply waits again.
    if (n < 0) return errno == EINTR ? 0 : -1;
    // An error or hang-up is ready too: the dequeue that follows tells
    // whether the device went away.
    return n == 0 ? 0 : 1;
  }

 private:
  const int fd_;
};

}  // namespace

std::unique_ptr<V4l2Node> OpenV4l2Node(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::unique_ptr<V4l2Node> node(new (std::nothrow) CKernelV4l2Node(fd));
  // Without an object nobody would close the descriptor, so it is closed here.
  if (!node) ::close(fd);
  return node;
}
