// What a Video4Linux device node tells of its driver and its controls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct V4l2DriverInfo {
  std::string driver;  // "uvcvideo"
  std::string card;    // the device's own name
  std::string bus;     // "usb-0000:00:14.0-1"
  std::string version; // "6.1.0"
};

// False when the node cannot be opened or is no Video4Linux device.
bool QueryV4l2Driver(const std::string& deviceNode, V4l2DriverInfo* info);

// The analog standards (AnalogVideo_*) a node's standard mask covers, and
// the first of them alone.
long AnalogStandardsOfV4l2(uint64_t v4l2Standards);
long FirstAnalogStandardOfV4l2(uint64_t v4l2Standards);
// The node's standard mask of one analog standard; 0 for one it has none of.
uint64_t V4l2StandardOfAnalog(long analogStandard);

// The device nodes of Video4Linux capture devices present now (empty on a
// machine without any).
std::vector<std::string> ListV4l2CaptureNodes();
