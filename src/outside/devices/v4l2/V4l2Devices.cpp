/*
 * Reads a node's identity with VIDIOC_QUERYCAP, translates between DirectShow and V4L2 video
 * standards through one shared table, and lists the video nodes under /dev that answer that query.
 */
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

#include "platform/media/dshow/DShow.h"

bool QueryV4l2Driver(const std::string& deviceNode, V4l2DriverInfo* info) {
  if (!info || deviceNode.empty()) return false;
  // Opened non-blocking and only for the query; the descriptor is closed before the result is
  // looked at, and *info is written only on success.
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
  // The version packs one byte per part: 0x060100 becomes "6.1.0".
  std::snprintf(version, sizeof version, "%u.%u.%u", (caps.version >> 16) & 0xFF, (caps.version >> 8) & 0xFF,
                caps.version & 0xFF);
  info->version = version;
  return true;
}

namespace {

// The analog standards and the node's.
struct V4l2StandardPair {
  long analog;
  v4l2_std_id v4l2;
};
// Order matters: FirstAnalogStandardOfV4l2 returns the first match, so a mask with both NTSC-M and
// PAL-B gives NTSC-M.
constexpr V4l2StandardPair kV4l2Standards[] = {
    {AnalogVideo_NTSC_M, V4L2_STD_NTSC_M},
    {AnalogVideo_NTSC_M_J, V4L2_STD_NTSC_M_JP},
    {AnalogVideo_PAL_B, V4L2_STD_PAL_B | V4L2_STD_PAL_G},
    {AnalogVideo_PAL_60, V4L2_STD_PAL_60},
    {AnalogVideo_SECAM_L, V4L2_STD_SECAM_L},
};

}  // namespace

long AnalogStandardsOfV4l2(uint64_t v4l2Standards) {
  long standards = 0;
  // One shared bit is enough: a mask with only PAL-G still reports AnalogVideo_PAL_B.
  for (const V4l2StandardPair& pair : kV4l2Standards)
    if (v4l2Standards & pair.v4l2) standards |= pair.analog;
  return standards;
}

long FirstAnalogStandardOfV4l2(uint64_t v4l2Standards) {
  for (const V4l2StandardPair& pair : kV4l2Standards)
    if (v4l2Standards & pair.v4l2) return pair.analog;
  return 0;
}

uint64_t V4l2StandardOfAnalog(long analogStandard) {
  // Needs exactly one flag; several combined equal no entry and give 0.
  for (const V4l2StandardPair& pair : kV4l2Standards)
    if (pair.analog == analogStandard) return pair.v4l2;
  return 0;
}

std::vector<std::string> ListV4l2CaptureNodes() {
  std::vector<std::string> nodes;
  std::error_code ec;
  // With the error code, a /dev that can't be opened yields an empty list instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("video", 0) != 0) continue;
    V4l2DriverInfo info;
    if (QueryV4l2Driver(entry.path().string(), &info)) nodes.push_back(entry.path().string());
  }
  // Directory order is unspecified, so the paths are sorted to be stable. The order is textual:
  // /dev/video10 comes before /dev/video2.
  std::sort(nodes.begin(), nodes.end());
  return nodes;
}
