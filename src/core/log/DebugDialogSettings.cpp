/*
 * Turns a dialog id into an INI section name and reads and writes that section's two keys as text.
 * Writing and reading must agree on the format: four integers parted by spaces, and a status of 1
 * or 0.
 */
#include "core/log/DebugDialogSettings.h"

#include "platform/win/Profile.h"

#include <cstdio>

std::string DebugDialogSection(UINT id) {
  char section[32];
  std::snprintf(section, sizeof section, "%s%d", "dbgdlg_", static_cast<int>(id));
  return section;
}

bool ReadDebugDialogPlacement(UINT id, const char* iniName, RECT* rect) {
  char text[128] = {};
  GetPrivateProfileString(DebugDialogSection(id).c_str(), "placement", "", text, sizeof text, iniName);
  int left, top, right, bottom;
  char extra;
  // The trailing %c catches surplus text: "10 20 300 200" converts four items and is accepted, "10
  // 20 300 200 x" converts five and is refused.
  if (std::sscanf(text, "%d %d %d %d %c", &left, &top, &right, &bottom, &extra) != 4) return false;
  if (rect) *rect = RECT{left, top, right, bottom};
  return true;
}

void WriteDebugDialogPlacement(UINT id, const char* iniName, const RECT& rect, bool stillOpen) {
  std::string section = DebugDialogSection(id);
  char text[96];
  std::snprintf(text, sizeof text, "%d %d %d %d", static_cast<int>(rect.left), static_cast<int>(rect.top),
                static_cast<int>(rect.right), static_cast<int>(rect.bottom));
  WritePrivateProfileString(section.c_str(), "placement", text, iniName);
  std::snprintf(text, sizeof text, "%d", stillOpen ? 1 : 0);
  WritePrivateProfileString(section.c_str(), "status", text, iniName);
}

bool IsDebugDialogClosed(UINT id, const char* iniName) {
  return GetPrivateProfileInt(DebugDialogSection(id).c_str(), "status", 0, iniName) == 0;
}
