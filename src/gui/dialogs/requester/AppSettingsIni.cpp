/*
 * Reads and writes whole numbers through the Windows profile functions; a write is skipped, and
 * counts as done, when the caller's old value equals the new one.
 */
#include "gui/dialogs/requester/AppSettingsIni.h"

#include "platform/win/Profile.h"

#include <cstdio>

int ReadAppIniInt(const char* section, const char* key, int defaultValue) {
  return static_cast<int>(GetPrivateProfileInt(section, key, defaultValue, kAppSettingsIni));
}

bool WriteAppIniInt(const char* section, const char* key, long value, const long* oldValue) {
  if (oldValue && *oldValue == value) return true;
  char text[32];
  std::snprintf(text, sizeof(text), "%ld", value);
  return WritePrivateProfileString(section, key, text, kAppSettingsIni) != FALSE;
}
