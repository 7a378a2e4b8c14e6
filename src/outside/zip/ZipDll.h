// The zip and unzip libraries the program loads at run time ("ZIPDLL.DLL",
// "UNZDLL.DLL"), built over libzip. Each takes one command record, reports
// errors (and, when unzipping, every extracted file) through the caller's
// callback, and returns a count.
//
// Safe by construction: extraction writes only below the record's target
// folder (absolute entry names, ".." parts and links on the way are refused),
// never changes the process's working folder, and a failure is reported.
#pragma once

#include "platform/win/WinTypes.h"

// Room for names in one command record; more are refused.
constexpr int kZipMaxNames = 4096;
// Size of one name buffer handed in a record.
constexpr int kZipNameSize = 261;

// What the libraries hand to the callback.
struct ZipCallbackRecord {
  DWORD reserved0 = 0;
  void* wrapper = nullptr;  // the caller's object from the command record
  DWORD reserved1 = 0;
  DWORD reserved2 = 0;
  LONG action = 0;          // 1: a file name is reported
  LONG error = 0;           // not 0: an error
  DWORD reserved3 = 0;
  const char* text = nullptr;
};

constexpr LONG kZipActionFileName = 1;

typedef LONG (*ZipCallbackProc)(ZipCallbackRecord* record);

// The zip command record (fields in the order of the stored layout; pointers
// are real pointers).
struct ZipCommandRecord {
  DWORD field0 = 0;
  void* wrapper = nullptr;
  DWORD version = 0;
  ZipCallbackProc callback = nullptr;
  DWORD zeros16to40[7] = {};
  DWORD field44 = 0;
  DWORD field48to56[3] = {};
  DWORD field60 = 0;
  DWORD field64to72[3] = {};
  DWORD field76 = 0;
  DWORD field80 = 0;
  DWORD zeros84to116[9] = {};
  DWORD nameCount = 0;
  char* archiveName = nullptr;
  DWORD field128 = 0;
  char* names[kZipMaxNames] = {};
};

// The unzip command record. `targetFolder` takes one of the fields the
// libraries leave to us: extraction goes there, not into the working folder.
struct UnzipCommandRecord {
  DWORD field0 = 0;
  void* wrapper = nullptr;
  DWORD version = 0;
  ZipCallbackProc callback = nullptr;
  const char* targetFolder = nullptr;
  DWORD zeros20to52[9] = {};
  DWORD field56 = 0;
  DWORD field60 = 0;
  DWORD patternCount = 0;
  char* archiveName = nullptr;
  DWORD field72 = 0;
  char* patterns[kZipMaxNames] = {};
};

// Adds the named files (stored under their names without folders) to the
// archive, creating it when needed. Returns the number of files added, or -1
// after reporting an error.
LONG ZipDllExec(ZipCommandRecord* record);
DWORD GetZipDllVersion();

// Extracts the entries that match any file pattern ("*" and "?", any letter
// case; "*.*" is everything) into the target folder, keeping their sub-folders.
// Returns the number of files extracted, or -1 after reporting an error. An
// archive is extracted whole or not at all: one with an unsafe entry name, one
// that would write more than 100 times its own size (at least 16 MB, at most
// 1 GB) and one that fails part-way leave the target folder as it was.
LONG UnzDllExec(UnzipCommandRecord* record);
DWORD GetUnzDllVersion();

// Run-time loading of the two libraries by file name ("ZIPDLL.DLL",
// "UNZDLL.DLL", any letter case) and their entry points by name.
HMODULE ZipDllLoadLibrary(const char* fileName);
void* ZipDllGetProcAddress(HMODULE module, const char* name);
void ZipDllFreeLibrary(HMODULE module);
// Tests: make a library (or one of its entry points) look missing.
void ZipDllSetLibraryPresent(const char* fileName, bool present);
void ZipDllSetEntryPointPresent(const char* name, bool present);
