// CJXDLL: one shared library loaded at run time, for functions the program
// can do without: loaded by name when the object is made, entry points
// handed out by name, released when the object goes. A library that cannot
// be loaded leaves an empty object whose every entry point is null.
#pragma once

#include <string>

#include "platform/win/Library.h"

class CJXDLL {
 public:
  explicit CJXDLL(const char* libraryName);
  virtual ~CJXDLL();
  CJXDLL(const CJXDLL&) = delete;
  CJXDLL& operator=(const CJXDLL&) = delete;

  FARPROC GetProcAddress(const char* name) const;
  bool IsLoaded() const { return m_hModule != nullptr; }

 private:
  std::string m_strLibraryName;
  HMODULE m_hModule = nullptr;
};

// Loads the library into the slot unless it already holds one; false for a
// null slot or name, else whether the slot holds a library now.
bool LoadLibraryOnce(HMODULE* slot, const char* libraryName);
// Releases what the slot holds and empties it; false only for a null slot.
bool FreeLibraryOnce(HMODULE* slot);
