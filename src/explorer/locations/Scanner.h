// What the explorer lists: a scanner enumerates one level of a location, a
// result is one thing at that level, and a result that is a file, folder or
// drive also answers the file questions.
//
// Ownership: every result a scanner hands out and every scanner a result or
// scanner makes is a new object that belongs to the caller, deleted through
// its virtual destructor. Scanners from the scanner factory belong to the
// factory.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/WinTypes.h"

class CJX_DIB;

// The kinds of things, shared by scanner results and explorer file entries.
enum ExplorerThingKind : int32_t {
  kThingNone = 0,
  kThingFile = 1,
  kThingFolder = 2,
  kThingFixedDrive = 3,
  kThingNetworkDrive = 4,
  kThingRemovableDrive = 5,
  kThingRootEntry = 6,
  kThingCdromDrive = 7,
};

inline bool IsDriveKind(int32_t kind) {
  return kind == kThingFixedDrive || kind == kThingNetworkDrive || kind == kThingRemovableDrive ||
         kind == kThingCdromDrive;
}

class IScannerResult;

// The enumerator of one level. It holds one cursor: a second
// GetFirstResult starts over.
class IScanner {
 public:
  virtual IScannerResult* GetFirstResult() = 0;
  virtual IScannerResult* GetNextResult() = 0;
  // The level above, or null when there is none.
  virtual IScanner* CreateParentScanner() = 0;
  virtual ~IScanner() = default;
};

// One thing at a level.
class IScannerResult {
 public:
  // The level this thing opens, or null for a leaf such as a file.
  virtual IScanner* CreateScanner() = 0;
  // The name as shown and as matched against level names; owned by the result.
  virtual const char* GetName() = 0;
  // A new picture of the thing, or null.
  virtual CJX_DIB* CreateImage() = 0;
  virtual ~IScannerResult() = default;
};

// The file facts of a result (reached from the result by a run-time cast).
class IFileResultBase {
 public:
  virtual bool GetFileSize(uint64_t* size) = 0;
  virtual void GetFullPath(std::string* path) = 0;
  virtual void GetLastWriteTime(FILETIME* time) = 0;
  virtual bool IsCDROMDrive() = 0;
  virtual bool IsDirectory() = 0;
  virtual bool IsFile() = 0;
  virtual bool IsFixedDrive() = 0;
  virtual bool IsNetworkDrive() = 0;
  virtual bool IsRemovableDrive() = 0;
  virtual bool IsKind6() = 0;
  virtual bool IsAvailable() = 0;
  // Whether the file can be had now without fetching it (fetch false), or
  // after fetching a file kept elsewhere, as an album's (fetch true). A
  // result that fetches nothing answers IsAvailable either way.
  virtual bool IsAvailableFetch(bool fetch) {
    (void)fetch;
    return IsAvailable();
  }
  virtual bool GetComment(std::string* text) = 0;
  virtual bool GetTitle(std::string* text) = 0;
  virtual ~IFileResultBase() = default;
};
