/*
 * Keeps the registered play units in one list, which each function uses under its mutex. The list
 * holds plain pointers and owns nothing, so a unit has to be unregistered before it is destroyed.
 */
#include "audio/playback/PlayUnit.h"

#include <algorithm>
#include <mutex>

namespace {

struct UnitList {
  std::mutex lock;
  std::vector<PlayUnit*> units;
};

UnitList& Units() {
  static UnitList list;
  return list;
}

}  // namespace

void RegisterPlayUnit(PlayUnit* unit) {
  if (!unit) return;
  UnitList& list = Units();
  std::lock_guard<std::mutex> hold(list.lock);
  if (std::find(list.units.begin(), list.units.end(), unit) == list.units.end()) list.units.push_back(unit);
}

// A unit that is not in the list is ignored, so closing an unregistered one may call this too.
void UnregisterPlayUnit(PlayUnit* unit) {
  UnitList& list = Units();
  std::lock_guard<std::mutex> hold(list.lock);
  list.units.erase(std::remove(list.units.begin(), list.units.end(), unit), list.units.end());
}

PlayUnit* FindPlayUnitOfProject(const ProjektInfo* projekt) {
  if (!projekt) return nullptr;
  UnitList& list = Units();
  std::lock_guard<std::mutex> hold(list.lock);
  for (PlayUnit* unit : list.units)
    if (unit->pu_Project == projekt) return unit;
  return nullptr;
}
