// The performance counter as the stopwatches, meters and timers read it.
#pragma once

#include <cstdint>

int64_t ReadPerfCounter();
int64_t ReadPerfFrequency();

// Test hook: a counter that the test advances; null restores the system's.
using PerfCounterReader = int64_t (*)();
PerfCounterReader SetPerfCounterReader(PerfCounterReader reader, int64_t frequency);
