// Folder searches: FindFirstFile / FindNextFile / FindClose with the record
// and the wildcard rules of the original platform.
//
// The pattern is a folder and a last name that may hold "*" and "?". Names
// match without regard to letter case; "*" and "*.*" match every name, a
// pattern ending in ".*" also matches the name without it ("x.*" finds "x"),
// and one ending in "." matches names that have no dot. A folder other than
// "/" first yields "." and ".." when they match; the other names follow in
// letter order without regard to case (the order is stable for tests and
// close to what the original file system gives). A last name without
// wildcards looks up that one entry, which may be a folder.
#pragma once

#include "platform/win/Files.h"

struct WIN32_FIND_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;  // the reparse tag (as DeviceIoControl gives it) when FILE_ATTRIBUTE_REPARSE_POINT is set
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];  // always empty: there are no short names
};
typedef WIN32_FIND_DATA WIN32_FIND_DATAA;
typedef WIN32_FIND_DATA* LPWIN32_FIND_DATA;
typedef WIN32_FIND_DATA* PWIN32_FIND_DATA;

// Callers copy the record whole and keep it in tables by this size.
constexpr size_t kWin32FindDataSize = 320;
static_assert(sizeof(WIN32_FIND_DATA) == kWin32FindDataSize, "WIN32_FIND_DATA keeps its 320 bytes");

// INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing matches, or
// ERROR_PATH_NOT_FOUND when the folder is missing. The handle is a kernel
// handle: FindClose (or CloseHandle) ends the search. Entries removed after
// the search began are skipped.
HANDLE FindFirstFile(LPCSTR lpFileName, LPWIN32_FIND_DATA lpFindFileData);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATA lpFindFileData);
BOOL FindClose(HANDLE hFindFile);

// The wildcard rule above, on UTF-8 names.
bool JxWildcardMatch(const char* pattern, const char* name);

inline HANDLE FindFirstFileA(LPCSTR name, LPWIN32_FIND_DATA data) { return FindFirstFile(name, data); }
inline BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATA data) { return FindNextFile(search, data); }
