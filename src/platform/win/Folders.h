// The two folders the program lives in: the read-only program folder
// (share/jxstudio: skins, presets, string table) and the per-user home folder
// that holds what the program writes (INI profiles, log, registry store).
#pragma once

#include "platform/win/WinTypes.h"

#include <string>

// $JXSTUDIO_HOME, else $XDG_CONFIG_HOME/jxstudio, else ~/.config/jxstudio.
// Re-read from the environment on every call and created (mode 0700) when
// missing. No trailing "/".
std::string JxHomeDir();

// <folder of the executable>/../share/jxstudio when that folder exists, else
// the build tree's program folder. No trailing "/".
std::string JxProgramDir();

// The executable's full path for a null module (or the program's own instance
// handle). Keeps the 260-byte limits of the callers: a path that does not fit
// is cut to size − 1 bytes, the result is size and the last error
// ERROR_INSUFFICIENT_BUFFER. Another module: 0, ERROR_INVALID_HANDLE.
DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size);
#define GetModuleFileNameA GetModuleFileName

// The program's own instance handle, as the application object hands it to
// resource look-ups.
HINSTANCE JxProgramInstance();
