// A calendar time in whole seconds since 1970 (UTC), shown and built in local
// time: the constructor from fields leaves daylight saving to the zone rules
// unless told otherwise, as mktime does.
#pragma once

#include <ctime>
#include <string>

class CTime {
 public:
  CTime() = default;
  explicit CTime(time_t value) : value_(value) {}
  // Local time fields; `dst` -1 lets the zone rules decide. Out-of-range
  // fields roll over into the next larger unit.
  CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);

  static CTime GetCurrentTime();

  time_t GetTime() const { return value_; }
  int GetYear() const { return Local().tm_year + 1900; }
  int GetMonth() const { return Local().tm_mon + 1; }
  int GetDay() const { return Local().tm_mday; }
  int GetHour() const { return Local().tm_hour; }
  int GetMinute() const { return Local().tm_min; }
  int GetSecond() const { return Local().tm_sec; }
  // 1 = Sunday ... 7 = Saturday.
  int GetDayOfWeek() const { return Local().tm_wday + 1; }
  struct tm Local() const;
  // strftime of the local time.
  std::string Format(const char* pattern) const;

  CTime& operator+=(time_t seconds) {
    value_ += seconds;
    return *this;
  }
  friend bool operator==(const CTime& a, const CTime& b) { return a.value_ == b.value_; }
  friend bool operator!=(const CTime& a, const CTime& b) { return a.value_ != b.value_; }
  friend bool operator<(const CTime& a, const CTime& b) { return a.value_ < b.value_; }
  friend bool operator<=(const CTime& a, const CTime& b) { return a.value_ <= b.value_; }
  friend bool operator>(const CTime& a, const CTime& b) { return a.value_ > b.value_; }
  friend bool operator>=(const CTime& a, const CTime& b) { return a.value_ >= b.value_; }

 private:
  time_t value_ = 0;
};
