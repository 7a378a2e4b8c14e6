// What the monitor's help buttons start in other parts of the program: the
// copy of a disc and the video recorder. Until those parts are there the
// answers are "not available" and "no recorder" and nothing starts.
#pragma once

#include "core/system/ServiceSlot.h"

struct MonitorLaunchServices {
  // True when the disc copy started.
  bool (*startDiscCopy)() = nullptr;
  // True when the recorder window is open.
  bool (*openVideoRecorder)() = nullptr;
};

ServiceSlot<MonitorLaunchServices>& MonitorLaunchServiceSlot();

namespace monitorlaunch {

inline bool StartDiscCopy() {
  auto* call = MonitorLaunchServiceSlot().Get().startDiscCopy;
  return call ? call() : false;
}

inline bool OpenVideoRecorder() {
  auto* call = MonitorLaunchServiceSlot().Get().openVideoRecorder;
  return call ? call() : false;
}

}  // namespace monitorlaunch
