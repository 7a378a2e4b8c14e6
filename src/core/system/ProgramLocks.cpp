#include "core/system/ProgramLocks.h"

#include <atomic>

// Ready before any code runs: a zero section makes its lock on first entry.
// Locks that nothing takes yet have no rank: code that comes to take one
// gives it its place in the lock order first (docs/architecture.md).
constinit CProgramLock ProgramLocks[kProgramLockCount] = {
    {LockRank::PaintTarget, "program lock 1 (drawing)"},
    {LockRank::None, "program lock 2 (engine frames)"},
    {LockRank::Reader, "program lock 3 (AVI reader)"},
    {LockRank::Reader, "program lock 4 (MP3 reader)"},
    {LockRank::None, "program lock 5 (spare)"},
    {LockRank::Reader, "program lock 6 (web stream)"},
    {LockRank::None, "program lock 7 (audio output)"},
    {LockRank::InFrameCache, "program lock 8 (frame cache)"},
    {LockRank::OutFrameCache, "program lock 9 (output frame cache)"},
    {LockRank::SharedAudio, "program lock 10 (playback)"},
    {LockRank::None, "program lock 11 (audio callbacks)"},
    {LockRank::PaintTarget, "program lock 12 (video windows)"},
};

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
