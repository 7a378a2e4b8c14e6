// Shared libraries loaded at run time by name. Only a plain file name is
// taken (no folder part, no ".."), and only from the folder the program runs
// from, so that a library planted in the working folder or on the library
// path is never loaded in the program's place.
#pragma once

#include "platform/win/WinTypes.h"

typedef void (*FARPROC)();

// The library's handle, or null when the name is refused or the library
// cannot be loaded. Each load is matched by one FreeLibrary.
HMODULE LoadLibraryA(LPCSTR name);
inline HMODULE LoadLibrary(LPCSTR name) { return LoadLibraryA(name); }
BOOL FreeLibrary(HMODULE module);
// The entry point of that name, or null.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
