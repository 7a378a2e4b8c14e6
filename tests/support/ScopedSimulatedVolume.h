// A simulated volume (a CD by default) over an existing folder, taken away
// again when the guard goes out of scope, however the test ends.
#pragma once

#include <string>
#include <utility>

#include "platform/win/Volumes.h"

namespace jxtest {

class ScopedSimulatedVolume {
 public:
  explicit ScopedSimulatedVolume(JxSimulatedVolume volume) : root_(volume.root) {
    JxAddSimulatedVolume(volume);
  }
  explicit ScopedSimulatedVolume(std::string root) : ScopedSimulatedVolume(VolumeAt(std::move(root))) {}
  ~ScopedSimulatedVolume() { JxRemoveSimulatedVolume(root_); }
  ScopedSimulatedVolume(const ScopedSimulatedVolume&) = delete;
  ScopedSimulatedVolume& operator=(const ScopedSimulatedVolume&) = delete;

 private:
  static JxSimulatedVolume VolumeAt(std::string root) {
    JxSimulatedVolume volume;
    volume.root = std::move(root);
    return volume;
  }
  std::string root_;
};

}  // namespace jxtest
