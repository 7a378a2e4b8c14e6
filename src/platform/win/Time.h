// Clocks, calendar times and file times. Tick counts come from CLOCK_MONOTONIC
// (time since boot, like the original tick counts); calendar times from
// CLOCK_REALTIME. FILETIME counts 100 ns units since 1601-01-01 UTC.
#pragma once

#include "platform/win/WinTypes.h"

#include <ctime>
#include <utility>
#include <vector>

typedef FILETIME* LPFILETIME;
typedef const FILETIME* LPCFILETIME;

// Milliseconds since boot; the 32-bit forms wrap after 49.7 days, so callers
// compare differences, never absolute values.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();

// The counter runs at a fixed 10 MHz so that products like count * 1000 stay
// far from 64-bit overflow for years of uptime.
BOOL QueryPerformanceCounter(LARGE_INTEGER* counter);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// Sleep(0) gives up the rest of the time slice; INFINITE never returns.
void Sleep(DWORD milliseconds);

void GetSystemTime(LPSYSTEMTIME time);  // UTC
void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTimeAsFileTime(LPFILETIME time);

// The time all processors spent idle, in the kernel (idle time included) and
// in user mode since boot, summed over the processors, from the kernel's
// "/proc/stat" (JxSetSystemTimesSource(path) reads another file, null the
// kernel's again); FALSE when it cannot be read.
BOOL GetSystemTimes(LPFILETIME idleTime, LPFILETIME kernelTime, LPFILETIME userTime);
void JxSetSystemTimesSource(const char* path);
// The idle time of the whole machine and of each processor (100 ns units,
// the waits for input and output counted as idle as GetSystemTimes does),
// from the same source; the processors as (number, idle time) in the order
// the source lists them (an offline one is missing). False when the
// machine's line cannot be read.
bool JxGetProcessorIdleTimes(ULONGLONG* machine, std::vector<std::pair<unsigned, ULONGLONG>>* processors);
// The current process's times (any other handle fails); creation and exit
// times are 0.
BOOL GetProcessTimes(HANDLE process, LPFILETIME creationTime, LPFILETIME exitTime, LPFILETIME kernelTime,
                     LPFILETIME userTime);

// FILETIME values at or above 0x8000000000000000 and SYSTEMTIME fields out of
// range (year 1601..30827, real calendar days) fail with ERROR_INVALID_PARAMETER.
// wDayOfWeek is ignored on input and filled on output (0 = Sunday).
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);

// Local file times use the time zone offset in force at the given instant
// (summer and winter times each convert with their own offset).
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime);

// -1, 0 or 1.
LONG CompareFileTime(const FILETIME* first, const FILETIME* second);

// Between FILETIME and the POSIX clock, for file stamps (stat, utimensat).
// Times before 1601 become 0.
FILETIME JxFileTimeFromUnix(int64_t seconds, uint32_t nanoseconds);
struct timespec JxUnixFromFileTime(const FILETIME& fileTime);

// The 64-bit value of a FILETIME and back.
inline ULONGLONG JxFileTimeValue(const FILETIME& fileTime) {
  return (static_cast<ULONGLONG>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
}
inline FILETIME JxMakeFileTime(ULONGLONG value) {
  return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}
