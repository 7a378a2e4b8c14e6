// The roots of the locations that higher libraries list: the media
// database's tree ("db::") and the online album ("oa::"). Each member makes
// a new scanner of its root level, which the caller owns. An empty member
// answers null: such a location has no scanner and lists nothing.
#pragma once

#include "core/system/ServiceSlot.h"

class IScanner;

struct ExplorerLocationServices {
  IScanner* (*createDatabaseRootScanner)() = nullptr;
  IScanner* (*createAlbumRootScanner)() = nullptr;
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
