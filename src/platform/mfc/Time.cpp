/*
 * Turns local calendar fields into a stored time_t through mktime, and back into fields or text
 * through localtime_r.
 */
#include "platform/mfc/Time.h"

#include <ctime>
#include <string>

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst) {
  struct tm fields {};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  fields.tm_isdst = dst < 0 ? -1 : (dst > 0 ? 1 : 0);
  value_ = mktime(&fields);
}

CTime CTime::GetCurrentTime() { return CTime(time(nullptr)); }

struct tm CTime::Local() const {
  struct tm fields {};
  time_t value = value_;
  localtime_r(&value, &fields);
  return fields;
}

std::string CTime::Format(const char* pattern) const {
  struct tm fields = Local();
  char text[256];
  // strftime gives 0 when the text and its terminator do not fit in 256 bytes, so an overlong
  // result comes back as an empty string.
  size_t length = strftime(text, sizeof text, pattern ? pattern : "", &fields);
  return std::string(text, length);
}
