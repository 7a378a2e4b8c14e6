#include "outside/devices/v4l2/V4l2Devices.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

bool QueryV4l2Driver(const std::string& deviceNode, V4l2DriverInfo* info) {
  if (!info || deviceNode.empty()) return false;
  const int fd = ::open(deviceNode.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  v4l2_capability caps{};
  const bool ok = ::ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0;
  ::close(fd);
  if (!ok) return false;
  auto text = [](const __u8* bytes, size_t size) {
    return std::string(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), size));
  };
  info->driver = text(caps.driver, sizeof caps.driver);
  info->card = text(caps.card, sizeof caps.card);
  info->bus = text(caps.bus_info, sizeof caps.bus_info);
  char version[32];
  std::snprintf(version, sizeof version, "%u.%u.%u", (caps.version >> 16) & 0xFF, (caps.version >> 8) & 0xFF,
                caps.version & 0xFF);
  info->version = version;
  return true;
}

std::vector<std::string> ListV4l2CaptureNodes() {
  std::vector<std::string> nodes;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("video", 0) != 0) continue;
    V4l2DriverInfo info;
    if (QueryV4l2Driver(entry.path().string(), &info)) nodes.push_back(entry.path().string());
  }
  std::sort(nodes.begin(), nodes.end());
  return nodes;
}
