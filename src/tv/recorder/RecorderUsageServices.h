// The usage statistics the TV & Media Center adds to: the uses of the
// window and its sources, and the minutes of live television and of
// recording. The application keeps the counters.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"

struct RecorderUsageServices {
  // Adds amount to the named counter.
  void (*countUse)(const char* counter, int32_t amount) = nullptr;
};
ServiceSlot<RecorderUsageServices>& RecorderUsageServiceSlot();

inline void CountRecorderUse(const char* counter, int32_t amount = 1) {
  if (auto* call = RecorderUsageServiceSlot().Get().countUse; call && amount > 0) call(counter, amount);
}
