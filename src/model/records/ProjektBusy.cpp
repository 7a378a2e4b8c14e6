/*
 * Counts nested busy marks per project address in one map behind one mutex. An entry exists only
 * while its count is above zero, so the query just looks for the key.
 */
#include "model/records/ProjektBusy.h"

#include <map>
#include <mutex>

namespace {

std::mutex& BusyLock() {
  static std::mutex lock;
  return lock;
}

std::map<const ProjektInfo*, int>& BusyMarks() {
  static std::map<const ProjektInfo*, int> marks;
  return marks;
}

}  // namespace

void SetProjektBusy(ProjektInfo* projekt, bool busy) {
  if (!projekt) return;
  const std::lock_guard<std::mutex> guard(BusyLock());
  auto& marks = BusyMarks();
  if (busy) {
    ++marks[projekt];
    return;
  }
  const auto at = marks.find(projekt);
  // Two marks and two clears count 1, 2, 1, then erase the entry.
  if (at != marks.end() && --at->second <= 0) marks.erase(at);
}

bool IsProjektBusy(const ProjektInfo* projekt) {
  if (!projekt) return false;
  const std::lock_guard<std::mutex> guard(BusyLock());
  return BusyMarks().count(projekt) != 0;
}

void ForgetProjektBusy(const ProjektInfo* projekt) {
  const std::lock_guard<std::mutex> guard(BusyLock());
  BusyMarks().erase(projekt);
}
