// What the monitor's rectangle selection asks of the video effects: the area
// that the commercial detection takes from a point picked on the monitor.
// Without video effects nothing is picked.
#pragma once

#include "core/system/ServiceSlot.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;

struct MonitorEffectServices {
  // The point in the monitor's video area; true when the detection took it.
  bool (*pickCommercialArea)(ProjektInfo* movie, POINT point, SIZE videoArea) = nullptr;
};

ServiceSlot<MonitorEffectServices>& MonitorEffectServiceSlot();

namespace monitorfx {

inline bool PickCommercialArea(ProjektInfo* movie, POINT point, SIZE videoArea) {
  auto* call = MonitorEffectServiceSlot().Get().pickCommercialArea;
  return call ? call(movie, point, videoArea) : false;
}

}  // namespace monitorfx
