// A Video4Linux device node as the picture capture filter uses it: its
// ioctls, the memory of the buffers it hands out and the wait for a filled
// one. The kernel's node is a file descriptor; a simulated camera
// (outside/devices/sim/SimulatedV4l2Node.h) answers the same calls from a
// scripted format list and a file, so the filter's own code runs in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class V4l2Node {
 public:
  virtual ~V4l2Node() = default;
  // 0, or -1 with errno set, as ioctl(2) answers.
  virtual int Ioctl(unsigned long request, void* argument) = 0;
  // The memory of a buffer at the offset and length VIDIOC_QUERYBUF told;
  // null when it cannot be mapped.
  virtual void* Map(size_t length, uint32_t offset) = 0;
  virtual void Unmap(void* address, size_t length) = 0;
  // Waits for a filled buffer: 1 one is ready, 0 the time ran out, -1 the
  // node failed (errno).
  virtual int WaitReady(int timeoutMs) = 0;
};

// Opens a node again for each filter made on it.
using V4l2NodeOpener = std::function<std::unique_ptr<V4l2Node>()>;

// The kernel's node at the path; null when it cannot be opened.
std::unique_ptr<V4l2Node> OpenV4l2Node(const std::string& path);
