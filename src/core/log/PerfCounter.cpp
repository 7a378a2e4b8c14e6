#include "core/log/PerfCounter.h"

#include <atomic>

#include "platform/win/Time.h"

namespace {

std::atomic<PerfCounterReader> perfCounterReader{nullptr};
std::atomic<int64_t> perfCounterFrequency{0};

}  // namespace

int64_t ReadPerfCounter() {
  if (PerfCounterReader reader = perfCounterReader.load()) return reader();
  LARGE_INTEGER value;
  return QueryPerformanceCounter(&value) ? value.QuadPart : 0;
}

int64_t ReadPerfFrequency() {
  if (perfCounterReader.load()) return perfCounterFrequency.load();
  LARGE_INTEGER value;
  return QueryPerformanceFrequency(&value) ? value.QuadPart : 0;
}

PerfCounterReader SetPerfCounterReader(PerfCounterReader reader, int64_t frequency) {
  perfCounterFrequency = frequency;
  return perfCounterReader.exchange(reader);
}
