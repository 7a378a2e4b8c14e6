// The facts the crash report takes from the rest of the core: the memory
// usage report, the processor and the system's version.
#include "core/log/CrashGuardState.h"

size_t CrashMemoryReport(char* buffer, size_t size) {
  if (buffer && size) buffer[0] = '\0';
  return 0;
}

void CrashDescribeSystem(CrashGuardState* state) {
  state->processorName[0] = '\0';
  state->processorVendor[0] = '\0';
  state->systemText[0] = '\0';
}
