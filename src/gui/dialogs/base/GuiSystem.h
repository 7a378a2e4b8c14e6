// The operating system class the library asks about, and its timer.
#pragma once

#include "gui/dialogs/base/CJXGUINoBcAllocer.h"

#include <cstdint>

// Systems of the old 4.x family; never this one.
bool IsLegacyWindows();
bool IsWindows2000();

// Seconds from a start count of the performance counter.
class CJXHighPerformanceTimer : public CJXGUINoBcAllocer<JxGuiTag::kObject> {
 public:
  CJXHighPerformanceTimer();
  // Restarts the count.
  void Start();
  // Seconds since the start (0 without a counter).
  double GetElapsedSeconds() const;

  double m_dSecondsPerTick = 0.0;
  int64_t m_llStart = 0;
};
