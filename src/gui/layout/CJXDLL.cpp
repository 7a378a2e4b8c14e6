/*
 * Ties one library handle to the object's lifetime through two slot helpers, which callers can
 * also use on a handle of their own.
 */
#include "gui/layout/CJXDLL.h"

CJXDLL::CJXDLL(const char* libraryName) : m_strLibraryName(libraryName ? libraryName : "") {
  LoadLibraryOnce(&m_hModule, m_strLibraryName.c_str());
}

CJXDLL::~CJXDLL() { FreeLibraryOnce(&m_hModule); }

FARPROC CJXDLL::GetProcAddress(const char* name) const {
  return m_hModule ? ::GetProcAddress(m_hModule, name) : nullptr;
}

bool LoadLibraryOnce(HMODULE* slot, const char* libraryName) {
  if (!slot || !libraryName) return false;
  if (*slot) return true;
  *slot = LoadLibraryA(libraryName);
  return *slot != nullptr;
}

bool FreeLibraryOnce(HMODULE* slot) {
  if (!slot) return false;
  // Null is written back afterwards, so a second call frees nothing.
  if (*slot) FreeLibrary(*slot);
  *slot = nullptr;
  return true;
}
