#include "platform/win/Time.h"

#include "platform/win/Handles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

struct CalendarCase {
  SYSTEMTIME time;  // wDayOfWeek as the conversion must fill it in
  ULONGLONG fileTime;
};

const CalendarCase kCalendarCases[] = {
    {{1601, 1, 1, 1, 0, 0, 0, 0}, 0ull},
    {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ull},
    {{2000, 2, 2, 29, 12, 34, 56, 789}, 125963012967890000ull},
    {{2026, 12, 4, 17, 6, 38, 47, 5}, 134419631270050000ull},
    {{9999, 12, 5, 31, 23, 59, 59, 999}, 2650467743999990000ull},
};

bool SameSystemTime(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDayOfWeek == b.wDayOfWeek && a.wDay == b.wDay &&
         a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond &&
         a.wMilliseconds == b.wMilliseconds;
}

// Runs the test body in a fixed time zone with summer time, then restores.
class FixedZone {
 public:
  explicit FixedZone(const char* zone) {
    if (const char* old = getenv("TZ")) saved_ = old, hadZone_ = true;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~FixedZone() {
    if (hadZone_) setenv("TZ", saved_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::string saved_;
  bool hadZone_ = false;
};

}  // namespace

TEST(Time, SystemTimeAndFileTimeConvertBothWays) {
  for (const auto& c : kCalendarCases) {
    SCOPED_TRACE(c.fileTime);
    FILETIME ft{};
    SYSTEMTIME input = c.time;
    input.wDayOfWeek = 6;  // ignored on input
    ASSERT_TRUE(SystemTimeToFileTime(&input, &ft));
    EXPECT_EQ(JxFileTimeValue(ft), c.fileTime);
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_TRUE(SameSystemTime(back, c.time));
  }
}

TEST(Time, LargestFileTimeIsInYear30828) {
  FILETIME ft = JxMakeFileTime(0x7FFFFFFFFFFFFFFFull);
  SYSTEMTIME st{};
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
  EXPECT_EQ(st.wYear, 30828);
  EXPECT_EQ(st.wMonth, 9);
  EXPECT_EQ(st.wDay, 14);
  ft = JxMakeFileTime(0x8000000000000000ull);
  SetLastError(0);
  EXPECT_FALSE(FileTimeToSystemTime(&ft, &st));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(Time, InvalidCalendarFieldsAreRefused) {
  const SYSTEMTIME bad[] = {
      {1600, 12, 0, 31, 0, 0, 0, 0},   // before 1601
      {30828, 1, 0, 1, 0, 0, 0, 0},    // after 30827
      {2001, 13, 0, 1, 0, 0, 0, 0},    // month
      {2001, 2, 0, 29, 0, 0, 0, 0},    // not a leap year
      {1900, 2, 0, 29, 0, 0, 0, 0},    // century, not a leap year
      {2001, 4, 0, 31, 0, 0, 0, 0},    // 30-day month
      {2001, 1, 0, 0, 0, 0, 0, 0},     // day 0
      {2001, 1, 0, 1, 24, 0, 0, 0},    // hour
      {2001, 1, 0, 1, 0, 60, 0, 0},    // minute
      {2001, 1, 0, 1, 0, 0, 60, 0},    // second
      {2001, 1, 0, 1, 0, 0, 0, 1000},  // milliseconds
  };
  for (const auto& st : bad) {
    SetLastError(0);
    FILETIME ft{7, 7};
    EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  const SYSTEMTIME leap{2000, 2, 0, 29, 0, 0, 0, 0};
  FILETIME ft;
  EXPECT_TRUE(SystemTimeToFileTime(&leap, &ft));
}

TEST(Time, LocalFileTimesUseTheOffsetOfTheirOwnSeason) {
  FixedZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  const SYSTEMTIME winter{2024, 1, 0, 15, 12, 0, 0, 0};
  const SYSTEMTIME summer{2024, 7, 0, 15, 12, 0, 0, 0};
  const struct {
    SYSTEMTIME utc;
    WORD localHour;
  } cases[] = {{winter, 13}, {summer, 14}};
  for (const auto& c : cases) {
    FILETIME utc, local, back;
    ASSERT_TRUE(SystemTimeToFileTime(&c.utc, &utc));
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    SYSTEMTIME shown;
    ASSERT_TRUE(FileTimeToSystemTime(&local, &shown));
    EXPECT_EQ(shown.wHour, c.localHour);
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
    EXPECT_EQ(JxFileTimeValue(back), JxFileTimeValue(utc));
  }
}

TEST(Time, CurrentTimesAgreeWithTheSystemClock) {
  FixedZone zone("UTC-3");  // three hours east of UTC, no summer time
  // clock_gettime, not time(): time() may read a coarser clock that lags.
  timespec clock;
  clock_gettime(CLOCK_REALTIME, &clock);
  const time_t before = clock.tv_sec;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  SYSTEMTIME utc, local;
  GetSystemTime(&utc);
  GetLocalTime(&local);
  clock_gettime(CLOCK_REALTIME, &clock);
  const time_t after = clock.tv_sec;

  const timespec unixNow = JxUnixFromFileTime(now);
  EXPECT_GE(unixNow.tv_sec, before);
  EXPECT_LE(unixNow.tv_sec, after);
  tm parts;
  gmtime_r(&before, &parts);
  EXPECT_EQ(utc.wYear, parts.tm_year + 1900);
  EXPECT_EQ(utc.wDayOfWeek, parts.tm_wday);
  FILETIME utcValue, localValue;
  ASSERT_TRUE(SystemTimeToFileTime(&utc, &utcValue));
  ASSERT_TRUE(SystemTimeToFileTime(&local, &localValue));
  const ULONGLONG threeHours = 3ull * 3600 * 10000000;
  EXPECT_GE(JxFileTimeValue(localValue) - JxFileTimeValue(utcValue), threeHours);
  EXPECT_LT(JxFileTimeValue(localValue) - JxFileTimeValue(utcValue), threeHours + 10000000);
}

TEST(Time, UnixAndFileTimes) {
  EXPECT_EQ(JxFileTimeValue(JxFileTimeFromUnix(0, 0)), 116444736000000000ull);
  EXPECT_EQ(JxFileTimeValue(JxFileTimeFromUnix(1, 999999999)), 116444736000000000ull + 19999999ull);
  EXPECT_EQ(JxFileTimeValue(JxFileTimeFromUnix(-20000000000ll, 0)), 0ull);  // before 1601
  const timespec ts = JxUnixFromFileTime(JxMakeFileTime(116444736000000000ull + 15000001ull));
  EXPECT_EQ(ts.tv_sec, 1);
  EXPECT_EQ(ts.tv_nsec, 500000100);
}

TEST(Time, CompareFileTimeOrdersBothWords) {
  const FILETIME low{0xFFFFFFFFu, 1}, high{0, 2};
  EXPECT_EQ(CompareFileTime(&low, &high), -1);
  EXPECT_EQ(CompareFileTime(&high, &low), 1);
  EXPECT_EQ(CompareFileTime(&low, &low), 0);
}

TEST(Time, CountersRunForward) {
  LARGE_INTEGER frequency, first, second;
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_EQ(frequency.QuadPart, 10000000);
  ASSERT_TRUE(QueryPerformanceCounter(&first));
  const ULONGLONG tick = GetTickCount64();
  Sleep(15);
  ASSERT_TRUE(QueryPerformanceCounter(&second));
  EXPECT_GE(second.QuadPart - first.QuadPart, 15 * 10000);
  EXPECT_GE(GetTickCount64() - tick, 14u);
  const DWORD wide = static_cast<DWORD>(GetTickCount64());
  const DWORD narrow = GetTickCount();
  const DWORD media = timeGetTime();
  EXPECT_LT(narrow - wide, 2u);
  EXPECT_LT(media - narrow, 2u);
  Sleep(0);
}
