// The facts the crash report takes from the rest of the core: the memory
// usage report, the processor and the system's version.
#include "core/log/CrashGuardState.h"

#include "core/memory/ProgramBase.h"
#include "core/system/CpuFeatures.h"
#include "core/system/MemoryReport.h"

#include <cstdio>
#include <cstring>

size_t CrashMemoryReport(char* buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  buffer[0] = '\0';
  int32_t capacity = static_cast<int32_t>(size);
  FormatMemoryReport(buffer, &capacity, kMemoryReportLabels | kMemoryReportValues);
  return std::strlen(buffer);
}

void CrashDescribeSystem(CrashGuardState* state) {
  CpuDescription cpu;
  DetectCpu(nullptr, &cpu);
  std::snprintf(state->processorName, sizeof state->processorName, "%s", cpu.name);
  std::snprintf(state->processorVendor, sizeof state->processorVendor, "%s", cpu.vendor);
  state->hasMmx = cpu.mmx != 0;
  state->hasSse = cpu.sse != 0;
  // Made ready here, so that the report does not build the table in a crash.
  GetMemoryReportRows();
}

void CrashSystemVersionText(char* buffer, size_t size) {
  if (!buffer || size == 0) return;
  buffer[0] = '\0';
  if (!SampleBase) return;
  const OsVersionRecord& v = SampleBase->sb_OsVersion;
  FormatWindowsVersionText(buffer, size, v.platformId, v.majorVersion, v.minorVersion, v.buildNumber);
}
