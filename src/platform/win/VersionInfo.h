// The program's version block: the names the program builds its registry key
// from (CompanyName, InternalName), its product name and version texts, and
// the translation entry (US English, Unicode code page) that selects them.
// Only the program's own file has one; the block is compiled in.
//
// Block layout (little-endian, every field 4-byte aligned): u32 total length,
// u32 "JXVI", u32 entry count, then per entry u16 path length (with its zero),
// u16 kind (0 binary, 1 text), u32 value length (text: with its zero), the
// path, the value. VerQueryValue only reads inside the block's own length.
#pragma once

#include "platform/win/Resources.h"
#include "platform/win/WinTypes.h"

constexpr WORD kJxVersionLanguage = 0x0409;
constexpr WORD kJxVersionCodePage = 0x04B0;

// Size of the file's version block; 0 (last error ERROR_FILE_NOT_FOUND or
// ERROR_RESOURCE_TYPE_NOT_FOUND) for any file other than the program's own.
DWORD GetFileVersionInfoSize(LPCSTR fileName, LPDWORD handle);
// Copies the block; a buffer smaller than the block is refused
// (ERROR_INSUFFICIENT_BUFFER) rather than filled with a cut block.
BOOL GetFileVersionInfo(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data);
// "\VarFileInfo\Translation" gives the 4-byte translation entry (language,
// code page); "\StringFileInfo\040904b0\<name>" a zero-terminated text whose
// length, in characters with the zero, goes to `length`. Paths compare
// without case. The pointer points into `block`.
BOOL VerQueryValue(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length);

#define GetFileVersionInfoSizeA GetFileVersionInfoSize
#define GetFileVersionInfoA GetFileVersionInfo
#define VerQueryValueA VerQueryValue
