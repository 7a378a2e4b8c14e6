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
// A library by its full path (a relative path is refused with
// ERROR_INVALID_PARAMETER); which folders are trusted is the caller's
// decision. Libraries it needs that lie beside it are found there when it
// names them relative to its own folder. A failed load: null and
// ERROR_MOD_NOT_FOUND.
constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x8;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
HMODULE LoadLibraryExA(LPCSTR path, HANDLE file, DWORD flags);
inline HMODULE LoadLibraryEx(LPCSTR path, HANDLE file, DWORD flags) { return LoadLibraryExA(path, file, flags); }
// The entry point of that name, or null.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
