// Critical sections: recursive locks owned by a thread. The record holds only a
// pointer to the lock, made by InitializeCriticalSection (or on first entry of a
// zero-filled record) and freed by DeleteCriticalSection; the record itself
// must not be copied, which the compiler enforces. A section may carry a rank
// of the program's lock order (platform/win/LockRank.h), given where it is made.
#pragma once

#include "platform/win/LockRank.h"
#include "platform/win/WinTypes.h"

struct JxCriticalSectionLock;

struct CRITICAL_SECTION {
  CRITICAL_SECTION() = default;
  constexpr CRITICAL_SECTION(LockRank rank, const char* name) : Rank(rank), Name(name) {}
  CRITICAL_SECTION(const CRITICAL_SECTION&) = delete;
  CRITICAL_SECTION& operator=(const CRITICAL_SECTION&) = delete;

  JxCriticalSectionLock* LockObject = nullptr;
  LockRank Rank = LockRank::None;
  const char* Name = nullptr;  // a static text, for the lock order's faults
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

// Initialising keeps the section's rank and name.
void InitializeCriticalSection(LPCRITICAL_SECTION section);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
// A thread that does not own the section changes nothing.
void LeaveCriticalSection(LPCRITICAL_SECTION section);

// Gives the section its rank before its first use.
void SetCriticalSectionRank(LPCRITICAL_SECTION section, LockRank rank, const char* name);
