#include "platform/win/Time.h"

#include "platform/win/Handles.h"
#include "platform/win/Threads.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr ULONGLONG kFtTicksPerSecond = 10000000ull;      // FILETIME units per second
constexpr ULONGLONG kFtTicksPerDay = kFtTicksPerSecond * 86400ull;
constexpr int64_t kFtDays1601To1970 = 134774;
constexpr ULONGLONG kFtLimit = 0x8000000000000000ull;

uint64_t FtMonotonicNanoseconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t FtDaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void FtCivilFromDays(int64_t z, int64_t* year, unsigned* month, unsigned* day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *day = doy - (153 * mp + 2) / 5 + 1;
  *month = mp < 10 ? mp + 3 : mp - 9;
  *year = static_cast<int64_t>(yoe) + era * 400 + (*month <= 2);
}

bool FtIsLeapYear(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned FtDaysInMonth(unsigned y, unsigned m) {
  static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && FtIsLeapYear(y) ? 29 : kDays[m - 1];
}

ULONGLONG FtNow() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return JxFileTimeValue(JxFileTimeFromUnix(ts.tv_sec, static_cast<uint32_t>(ts.tv_nsec)));
}

void FtFillSystemTime(ULONGLONG value, LPSYSTEMTIME st) {
  const int64_t days = static_cast<int64_t>(value / kFtTicksPerDay);
  ULONGLONG rest = value % kFtTicksPerDay;
  int64_t year;
  unsigned month, day;
  FtCivilFromDays(days - kFtDays1601To1970, &year, &month, &day);
  st->wYear = static_cast<WORD>(year);
  st->wMonth = static_cast<WORD>(month);
  st->wDay = static_cast<WORD>(day);
  st->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  st->wHour = static_cast<WORD>(rest / (kFtTicksPerSecond * 3600));
  rest %= kFtTicksPerSecond * 3600;
  st->wMinute = static_cast<WORD>(rest / (kFtTicksPerSecond * 60));
  rest %= kFtTicksPerSecond * 60;
  st->wSecond = static_cast<WORD>(rest / kFtTicksPerSecond);
  rest %= kFtTicksPerSecond;
  st->wMilliseconds = static_cast<WORD>(rest / 10000);
}

// Seconds east of UTC in force at the given POSIX instant.
long FtLocalOffsetAt(time_t when) {
  tm parts;
  if (!localtime_r(&when, &parts)) return 0;
  return parts.tm_gmtoff;
}

time_t FtUnixSecondsOf(ULONGLONG fileTime) {
  return static_cast<time_t>(static_cast<int64_t>(fileTime / kFtTicksPerSecond) -
                             kFtDays1601To1970 * 86400);
}

bool FtShift(ULONGLONG value, int64_t seconds, ULONGLONG* out) {
  const int64_t delta = seconds * static_cast<int64_t>(kFtTicksPerSecond);
  if (delta < 0 && static_cast<ULONGLONG>(-delta) > value) return false;
  const ULONGLONG shifted = value + static_cast<ULONGLONG>(delta);
  if (shifted >= kFtLimit) return false;
  *out = shifted;
  return true;
}

}  // namespace

DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }
ULONGLONG GetTickCount64() { return FtMonotonicNanoseconds() / 1000000ull; }
DWORD timeGetTime() { return GetTickCount(); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* counter) {
  if (!counter) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  counter->QuadPart = static_cast<LONGLONG>(FtMonotonicNanoseconds() / 100);
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  frequency->QuadPart = static_cast<LONGLONG>(kFtTicksPerSecond);
  return TRUE;
}

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  if (milliseconds == INFINITE) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void GetSystemTime(LPSYSTEMTIME time) {
  if (time) FtFillSystemTime(FtNow(), time);
}

void GetLocalTime(LPSYSTEMTIME time) {
  if (!time) return;
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  ULONGLONG utc = JxFileTimeValue(JxFileTimeFromUnix(ts.tv_sec, static_cast<uint32_t>(ts.tv_nsec)));
  ULONGLONG local = utc;
  FtShift(utc, FtLocalOffsetAt(ts.tv_sec), &local);
  FtFillSystemTime(local, time);
}

void GetSystemTimeAsFileTime(LPFILETIME time) {
  if (time) *time = JxMakeFileTime(FtNow());
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
  if (!fileTime || !systemTime || JxFileTimeValue(*fileTime) >= kFtLimit) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FtFillSystemTime(JxFileTimeValue(*fileTime), systemTime);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME fileTime) {
  if (!st || !fileTime || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 ||
      st->wDay < 1 || st->wDay > FtDaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 ||
      st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int64_t days = FtDaysFromCivil(st->wYear, st->wMonth, st->wDay) + kFtDays1601To1970;
  const ULONGLONG value = static_cast<ULONGLONG>(days) * kFtTicksPerDay +
                          ((static_cast<ULONGLONG>(st->wHour) * 60 + st->wMinute) * 60 + st->wSecond) *
                              kFtTicksPerSecond +
                          static_cast<ULONGLONG>(st->wMilliseconds) * 10000;
  *fileTime = JxMakeFileTime(value);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime) {
  ULONGLONG local;
  if (!fileTime || !localFileTime || JxFileTimeValue(*fileTime) >= kFtLimit ||
      !FtShift(JxFileTimeValue(*fileTime), FtLocalOffsetAt(FtUnixSecondsOf(JxFileTimeValue(*fileTime))),
                     &local)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *localFileTime = JxMakeFileTime(local);
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime) {
  if (!localFileTime || !fileTime || JxFileTimeValue(*localFileTime) >= kFtLimit) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const ULONGLONG local = JxFileTimeValue(*localFileTime);
  // The offset depends on the instant sought: guess with the local reading,
  // then correct with the offset at the guessed instant.
  ULONGLONG utc;
  if (!FtShift(local, -FtLocalOffsetAt(FtUnixSecondsOf(local)), &utc) ||
      !FtShift(local, -FtLocalOffsetAt(FtUnixSecondsOf(utc)), &utc)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *fileTime = JxMakeFileTime(utc);
  return TRUE;
}

LONG CompareFileTime(const FILETIME* first, const FILETIME* second) {
  const ULONGLONG a = JxFileTimeValue(*first);
  const ULONGLONG b = JxFileTimeValue(*second);
  return a < b ? -1 : (a > b ? 1 : 0);
}

FILETIME JxFileTimeFromUnix(int64_t seconds, uint32_t nanoseconds) {
  const int64_t since1601 = seconds + kFtDays1601To1970 * 86400;
  if (since1601 < 0) return FILETIME{0, 0};
  return JxMakeFileTime(static_cast<ULONGLONG>(since1601) * kFtTicksPerSecond + nanoseconds / 100);
}

struct timespec JxUnixFromFileTime(const FILETIME& fileTime) {
  const ULONGLONG value = JxFileTimeValue(fileTime);
  timespec ts;
  ts.tv_sec = FtUnixSecondsOf(value);
  ts.tv_nsec = static_cast<long>((value % kFtTicksPerSecond) * 100);
  return ts;
}

namespace {

std::mutex g_systemTimesLock;
std::string g_systemTimesSource;  // empty: the kernel's

ULONGLONG TicksToFileTimeUnits(unsigned long long ticks) {
  static const long perSecond = sysconf(_SC_CLK_TCK);
  const unsigned long long hz = perSecond > 0 ? static_cast<unsigned long long>(perSecond) : 100ULL;
  return static_cast<ULONGLONG>(ticks / hz * 10000000ULL + ticks % hz * 10000000ULL / hz);
}

ULONGLONG TimevalUnits(const timeval& t) {
  return static_cast<ULONGLONG>(t.tv_sec) * 10000000ULL + static_cast<ULONGLONG>(t.tv_usec) * 10ULL;
}

}  // namespace

void JxSetSystemTimesSource(const char* path) {
  std::lock_guard<std::mutex> hold(g_systemTimesLock);
  g_systemTimesSource = path ? path : "";
}

BOOL GetSystemTimes(LPFILETIME idleTime, LPFILETIME kernelTime, LPFILETIME userTime) {
  std::string path;
  {
    std::lock_guard<std::mutex> hold(g_systemTimesLock);
    path = g_systemTimesSource.empty() ? "/proc/stat" : g_systemTimesSource;
  }
  FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return FALSE;
  // The first line sums all processors: user nice system idle iowait irq softirq steal ...
  unsigned long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
  const int fields = std::fscanf(file, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &user, &nice, &system, &idle,
                                 &iowait, &irq, &softirq, &steal);
  std::fclose(file);
  if (fields < 4) return FALSE;
  const ULONGLONG idleUnits = TicksToFileTimeUnits(idle + iowait);
  if (idleTime) *idleTime = JxMakeFileTime(idleUnits);
  if (kernelTime) *kernelTime = JxMakeFileTime(TicksToFileTimeUnits(system + irq + softirq) + idleUnits);
  if (userTime) *userTime = JxMakeFileTime(TicksToFileTimeUnits(user + nice + steal));
  return TRUE;
}

namespace {

std::string SystemTimesSourcePath() {
  std::lock_guard<std::mutex> hold(g_systemTimesLock);
  return g_systemTimesSource.empty() ? "/proc/stat" : g_systemTimesSource;
}

}  // namespace

bool JxGetProcessorIdleTimes(ULONGLONG* machine, std::vector<std::pair<unsigned, ULONGLONG>>* processors) {
  FILE* file = std::fopen(SystemTimesSourcePath().c_str(), "r");
  if (!file) return false;
  bool haveMachine = false;
  if (processors) processors->clear();
  char line[512];
  while (std::fgets(line, sizeof line, file)) {
    const size_t length = std::strlen(line);
    const bool whole = length > 0 && line[length - 1] == '\n';
    if (!whole && !std::feof(file)) {
      // A line longer than the buffer: skip its rest.
      int c;
      while ((c = std::fgetc(file)) != EOF && c != '\n') {
      }
    }
    if (std::strncmp(line, "cpu", 3) != 0) continue;
    // "cpu" sums the processors, "cpuN" is processor N:
    // user nice system idle iowait irq softirq steal ...
    unsigned number = 0;
    int consumed = 0;
    const bool ofMachine = line[3] == ' ';
    if (!ofMachine && std::sscanf(line + 3, "%u%n", &number, &consumed) != 1) continue;
    unsigned long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0;
    const int fields =
        std::sscanf(line + 3 + consumed, "%llu %llu %llu %llu %llu", &user, &nice, &system, &idle, &iowait);
    if (fields < 4) continue;
    const ULONGLONG idleUnits = TicksToFileTimeUnits(idle + (fields >= 5 ? iowait : 0));
    if (ofMachine) {
      if (machine) *machine = idleUnits;
      haveMachine = true;
    } else if (processors) {
      processors->emplace_back(number, idleUnits);
    }
  }
  std::fclose(file);
  return haveMachine;
}

BOOL GetProcessTimes(HANDLE process, LPFILETIME creationTime, LPFILETIME exitTime, LPFILETIME kernelTime,
                     LPFILETIME userTime) {
  if (process != GetCurrentProcess()) return FALSE;
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return FALSE;
  if (creationTime) *creationTime = FILETIME{0, 0};
  if (exitTime) *exitTime = FILETIME{0, 0};
  if (kernelTime) *kernelTime = JxMakeFileTime(TimevalUnits(usage.ru_stime));
  if (userTime) *userTime = JxMakeFileTime(TimevalUnits(usage.ru_utime));
  return TRUE;
}
