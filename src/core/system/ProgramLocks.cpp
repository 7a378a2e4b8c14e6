#include "core/system/ProgramLocks.h"

#include <atomic>

// Ready before any code runs: a zero section makes its lock on first entry.
constinit CProgramLock ProgramLocks[kProgramLockCount];

namespace {

std::atomic<bool> made[kProgramLockCount];

bool InRange(int id) { return id >= 1 && id <= kProgramLockCount; }

}  // namespace

CProgramLock& GetProgramLock(int id) { return ProgramLocks[(InRange(id) ? id : kLockSpare) - 1]; }

const char* ProgramLockName(int id) {
  static const char* const kNames[kProgramLockCount] = {
      "drawing",      "engine frames",      "AVI reader", "MP3 reader", "spare",           "web stream",
      "audio output", "frame cache", "output frame cache", "playback",   "audio callbacks", "video windows"};
  return InRange(id) ? kNames[id - 1] : "";
}

bool MakeProgramLock(int id) {
  if (!InRange(id) || made[id - 1].exchange(true)) return false;
  // Entering once makes the section's lock, safely against a first use on
  // another thread; a lock held elsewhere is made already.
  CProgramLock& lock = ProgramLocks[id - 1];
  if (lock.try_lock()) lock.unlock();
  return true;
}

bool IsProgramLockMade(int id) { return InRange(id) && made[id - 1].load(); }
