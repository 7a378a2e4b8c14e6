// Where the diagnostic windows keep their placement and whether they were
// open: one section "dbgdlg_<id>" per window in an INI file of the home
// folder, with "placement" ("left top right bottom" of the normal rectangle)
// and "status" (1 when the window was still open when it went, 0 when the
// user closed it).
#pragma once

#include "platform/win/WinTypes.h"

#include <string>

constexpr const char* kDebugDialogIniName = "jxdbgdlg.ini";

std::string DebugDialogSection(UINT id);
// The stored rectangle; false when the key is missing or does not hold four
// numbers.
bool ReadDebugDialogPlacement(UINT id, const char* iniName, RECT* rect);
void WriteDebugDialogPlacement(UINT id, const char* iniName, const RECT& rect, bool stillOpen);

// True when the window's stored status is 0 or missing; the application
// reopens the windows for which this is false.
bool IsDebugDialogClosed(UINT id, const char* iniName);
