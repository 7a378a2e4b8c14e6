// Critical sections: recursive locks owned by a thread. The record holds only a
// pointer to the lock, made by InitializeCriticalSection (or on first entry of a
// zero-filled record) and freed by DeleteCriticalSection; the record itself
// must not be copied, which the compiler enforces.
#pragma once

#include "platform/win/WinTypes.h"

struct JxCriticalSectionLock;

struct CRITICAL_SECTION {
  CRITICAL_SECTION() = default;
  CRITICAL_SECTION(const CRITICAL_SECTION&) = delete;
  CRITICAL_SECTION& operator=(const CRITICAL_SECTION&) = delete;

  JxCriticalSectionLock* LockObject = nullptr;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
// A thread that does not own the section changes nothing.
void LeaveCriticalSection(LPCRITICAL_SECTION section);

