#include "core/memory/MinList.h"
#include "core/system/ProgramLocks.h"
#include "platform/win/LockRank.h"
#include "support/Deadline.h"
#include "support/LockOrderFaults.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

using jxtest::LockOrderFault;

TEST(ProgramLockOrder, TheFrameCachesTakenInnerFirstFail) {
  if (!LockOrderCheckBuilt()) GTEST_SKIP() << "built without the lock-order check";
  // These takes go the wrong way on purpose, which the thread checks report
  // as a fault of their own.
  if (jxtest::ThreadChecked()) GTEST_SKIP() << "the thread checks find this inversion themselves";
  jxtest::LockOrderFaultRecorder recorder;
  {
    std::lock_guard out(GetProgramLock(kLockOutputFrameCache));
    std::lock_guard in(GetProgramLock(kLockFrameCache));
  }
  EXPECT_TRUE(recorder.Faults().empty());
  {
    std::lock_guard in(GetProgramLock(kLockFrameCache));
    std::lock_guard out(GetProgramLock(kLockOutputFrameCache));
  }
  EXPECT_EQ(recorder.Faults(), (std::vector<LockOrderFault>{
                                   {"program lock 8 (frame cache)", "program lock 9 (output frame cache)"}}));
}

TEST(ProgramLockOrder, TheSharedAudioLockIsNotTakenInsideTheListLock) {
  if (!LockOrderCheckBuilt()) GTEST_SKIP() << "built without the lock-order check";
  // These takes go the wrong way on purpose, which the thread checks report
  // as a fault of their own.
  if (jxtest::ThreadChecked()) GTEST_SKIP() << "the thread checks find this inversion themselves";
  jxtest::LockOrderFaultRecorder recorder;
  {
    std::lock_guard audio(GetProgramLock(kLockPlayback));
    CListAccess lists;
    CListAccess again;  // the list lock is re-entrant
  }
  EXPECT_TRUE(recorder.Faults().empty());
  {
    CListAccess lists;
    std::lock_guard audio(GetProgramLock(kLockPlayback));
  }
  EXPECT_EQ(recorder.Faults(),
            (std::vector<LockOrderFault>{{"list lock (CListAccess)", "program lock 10 (playback)"}}));
}
