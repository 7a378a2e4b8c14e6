// The program-wide locks: twelve recursive locks that guard what several
// threads share. The application makes them at start-up in their order;
// program parts that run without it (tools, tests) make a lock on its first
// use. They are never deleted: worker threads and the destructors of
// statics may still take them while the process ends.
#pragma once

#include "platform/win/CriticalSection.h"

enum ProgramLockId : int {
  kLockDrawing = 1,        // drawing of frames and stretched pictures into windows
  kLockEngineFrames,       // the video engine's frame drawing
  kLockAviReader,          // the AVI stream reader
  kLockMp3Reader,          // the MP3 reader
  kLockSpare,              // kept for its number; nothing takes it
  kLockWebStream,          // the web stream reader
  kLockAudioOutput,        // the unified sound output and DirectSound
  kLockFrameCache,         // the frame cache
  kLockOutputFrameCache,   // the output frame cache
  kLockPlayback,           // playback: the sound timer, stopping, removing objects from tracks
  kLockAudioCallbacks,     // the callbacks of the sound devices
  kLockDirectDraw,         // the video output windows
};
constexpr int kProgramLockCount = 12;

// A lock usable with std::lock_guard and std::unique_lock; Section() hands
// it to code that enters critical sections itself.
class CProgramLock {
 public:
  constexpr CProgramLock() = default;
  constexpr CProgramLock(LockRank rank, const char* name) : m_section(rank, name) {}
  CProgramLock(const CProgramLock&) = delete;
  CProgramLock& operator=(const CProgramLock&) = delete;

  void lock() { EnterCriticalSection(&m_section); }
  void unlock() { LeaveCriticalSection(&m_section); }
  bool try_lock() { return TryEnterCriticalSection(&m_section) != FALSE; }
  LPCRITICAL_SECTION Section() { return &m_section; }

  // Public so that a reference to it is bound before any code runs.
  CRITICAL_SECTION m_section;
};

// Indexed by id - 1; each carries its rank of the lock order.
extern CProgramLock ProgramLocks[kProgramLockCount];

// The lock of the id (1 to 12); an id out of range gives the spare lock.
CProgramLock& GetProgramLock(int id);
const char* ProgramLockName(int id);
// Makes the lock now unless it was made before; true when this call made it.
bool MakeProgramLock(int id);
bool IsProgramLockMade(int id);
