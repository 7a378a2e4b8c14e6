// A stage of a render timed by the engine's performance stopwatches.
#pragma once

#include "video/diag/PerfTimers.h"

// Brackets a stage with one of the diagnostics' stopwatches; nothing happens
// while the diagnostics have not made it (or when create asks to make it).
struct PerfStage {
  explicit PerfStage(CStopWatch** variable, bool create = false) : variable_(variable) {
    StartPerformanceTimer(variable_, create, false);
  }
  ~PerfStage() { StopPerformanceTimer(variable_, false); }
  PerfStage(const PerfStage&) = delete;
  PerfStage& operator=(const PerfStage&) = delete;
  CStopWatch** variable_;
};
