// The crash guard's process-wide state, shared by its signal side and its
// report side. Everything a report needs is prepared at installation, so that
// writing a report takes no allocation.
#pragma once

#include "core/log/CrashGuard.h"

#include <sys/types.h>

#include <atomic>
#include <csetjmp>

struct CrashGuardState {
  bool installed = false;
  pid_t mainThreadId = 0;
  char exePath[MAX_PATH] = {};
  char exeFolder[MAX_PATH] = {};
  char crashFolder[MAX_PATH] = {};
  char crashLog[MAX_PATH] = {};
  char programName[128] = {};
  // The system line's parts that do not change while the program runs.
  char processorName[64] = {};
  char processorVendor[16] = {};
  bool hasMmx = false;
  bool hasSse = false;
  // The crash being reported.
  DWORD currentCode = 0;
  const JxExceptionInfo* currentInfo = nullptr;
};

extern CrashGuardState g_crashGuard;
extern std::atomic<int32_t> CrashCount;

// The register state of the main thread, fetched on its own thread at the
// time of a crash on another thread; false when it cannot be read.
bool ReadMainThreadContext(JxThreadContext* context);
// The memory usage report and the processor, for the report; filled where
// those facts live.
size_t CrashMemoryReport(char* buffer, size_t size);
void CrashDescribeSystem(CrashGuardState* state);
// The system version text of the program base's version record; empty without one.
void CrashSystemVersionText(char* buffer, size_t size);

pid_t CrashCurrentThreadId();
