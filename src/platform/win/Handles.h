// Kernel handles: every HANDLE the layer gives out (files, events, mutexes,
// semaphores, threads, find searches …) names one KernelObject in a process-wide
// table, so a stale or made-up handle is refused with ERROR_INVALID_HANDLE
// instead of being followed.
#pragma once

#include "platform/win/WinTypes.h"

#include <memory>

// The calling thread's last error.
DWORD GetLastError();
void SetLastError(DWORD error);

class KernelObject {
 public:
  virtual ~KernelObject() = default;
};

// Enters the object into the table and returns its new handle; never null and
// never INVALID_HANDLE_VALUE.
HANDLE JxRegisterHandle(std::shared_ptr<KernelObject> object);

// The object behind a handle, or null (last error ERROR_INVALID_HANDLE) for a
// handle the table does not hold. The object stays alive while the caller
// holds the pointer, even when another thread closes the handle meanwhile.
std::shared_ptr<KernelObject> JxLookupHandle(HANDLE handle);

template <class T>
std::shared_ptr<T> JxLookupHandleAs(HANDLE handle) {
  auto typed = std::dynamic_pointer_cast<T>(JxLookupHandle(handle));
  if (!typed) SetLastError(ERROR_INVALID_HANDLE);
  return typed;
}

// Number of open handles, for leak checks in tests and the memory report.
size_t JxOpenHandleCount();

BOOL CloseHandle(HANDLE handle);
