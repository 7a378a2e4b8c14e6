// The program-wide locks that the start-up makes are the very locks their
// users take: what a user holds, another thread cannot take through the
// program's table, and it can once the user lets go.
#include "audio/playback/PlayUnit.h"
#include "core/system/ProgramLocks.h"
#include "video/bitmaps/dib/GlobalDrawLock.h"
#include "video/cache/FrameCache.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

bool TakenElsewhere(int id) {
  bool taken = false;
  std::thread other([&] {
    CProgramLock& lock = GetProgramLock(id);
    taken = !lock.try_lock();
    if (!taken) lock.unlock();
  });
  other.join();
  return taken;
}

TEST(ProgramLocks, TheirUsersTakeTheProgramsLocks) {
  struct Case {
    const char* user;
    int id;
    void (*enter)();
    void (*leave)();
  } const cases[] = {
      {"picture drawing", kLockDrawing, [] { EnterCriticalSection(&GlobalDrawLock); },
       [] { LeaveCriticalSection(&GlobalDrawLock); }},
      {"playback", kLockPlayback, [] { SharedAudioLock().lock(); }, [] { SharedAudioLock().unlock(); }},
      {"frame cache", kLockFrameCache, [] { EnterInFrameLock(__FILE__, __LINE__); }, [] { LeaveInFrameLock(); }},
      {"output frame cache", kLockOutputFrameCache, [] { EnterOutFrameLock(__FILE__, __LINE__); },
       [] { LeaveOutFrameLock(); }},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(TakenElsewhere(c.id)) << c.user;
    c.enter();
    c.enter();  // recursive, as the sections are
    EXPECT_TRUE(TakenElsewhere(c.id)) << c.user;
    c.leave();
    EXPECT_TRUE(TakenElsewhere(c.id)) << c.user;
    c.leave();
    EXPECT_FALSE(TakenElsewhere(c.id)) << c.user;
  }
}

TEST(ProgramLocks, EachIsMadeOnceAndAnIdOutOfRangeIsTheSpare) {
  // Whatever an earlier start made, a lock is made at most once.
  MakeProgramLock(kLockAudioCallbacks);
  EXPECT_TRUE(IsProgramLockMade(kLockAudioCallbacks));
  EXPECT_FALSE(MakeProgramLock(kLockAudioCallbacks));
  for (int id : {0, 13, -1}) {
    EXPECT_EQ(&GetProgramLock(id), &GetProgramLock(kLockSpare)) << id;
    EXPECT_FALSE(MakeProgramLock(id)) << id;
    EXPECT_STREQ(ProgramLockName(id), "") << id;
  }
  EXPECT_STREQ(ProgramLockName(kLockDirectDraw), "video windows");
}

}  // namespace
