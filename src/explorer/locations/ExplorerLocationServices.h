// The roots of the locations that higher libraries list: the media
// database's tree ("db::") and the online album ("oa::"). Each member makes
// a new scanner of its root level, which the caller owns. An empty member
// answers null: such a location has no scanner and lists nothing. The media
// database also hears of the files the explorer copies, moves and deletes.
#pragma once

#include "core/system/ServiceSlot.h"

class IScanner;

struct ExplorerLocationServices {
  IScanner* (*createDatabaseRootScanner)() = nullptr;
  IScanner* (*createAlbumRootScanner)() = nullptr;
  // A file was copied (mode 0) or moved or deleted (mode 1; no new path for
  // a delete); both paths are plain file paths.
  void (*notifyDatabaseOfFileOperation)(const char* oldPath, const char* newPath, int mode) = nullptr;
};
ServiceSlot<ExplorerLocationServices>& ExplorerLocationServiceSlot();

inline IScanner* CreateDatabaseRootScanner() {
  auto* call = ExplorerLocationServiceSlot().Get().createDatabaseRootScanner;
  return call ? call() : nullptr;
}
inline IScanner* CreateAlbumRootScanner() {
  auto* call = ExplorerLocationServiceSlot().Get().createAlbumRootScanner;
  return call ? call() : nullptr;
}
inline void NotifyDatabaseOfFileOperation(const char* oldPath, const char* newPath, int mode) {
  if (auto* call = ExplorerLocationServiceSlot().Get().notifyDatabaseOfFileOperation) call(oldPath, newPath, mode);
}
