// Result codes of the program's own resources (version block, string table).
#pragma once

#include "platform/win/WinTypes.h"

constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// The number a resource name stands for: MAKEINTRESOURCE(n) and the text "#n"
// both name n (1 to 65535); any other name, and a null one, give 0.
inline UINT ResourceIdOfName(LPCTSTR name) {
  const auto value = reinterpret_cast<UINT_PTR>(name);
  if (value >> 16 == 0) return static_cast<UINT>(value);
  if (name[0] != '#' || name[1] < '0' || name[1] > '9') return 0;
  UINT id = 0;
  for (const char* p = name + 1; *p; ++p) {
    if (*p < '0' || *p > '9') return 0;
    id = id * 10 + static_cast<UINT>(*p - '0');
    if (id > 0xFFFF) return 0;
  }
  return id;
}
