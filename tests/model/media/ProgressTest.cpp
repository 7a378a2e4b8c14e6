/*
 * Checks how progress positions step, stop at the end and reach the display, using display
 * services that record calls instead of drawing. The fixture clears the recorder before installing
 * its services, and ends any progress before giving the previous ones back. The tests compare the
 * recorded calls with the main progress state, a pointer's own progress and the flag for an active
 * display.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/samples/Progress.h"
#include "model/media/SampleEngineTestSupport.h"

namespace {

struct ProgressRecorder {
  static inline std::vector<std::string> texts;
  static inline int clears = 0;
  static inline int pumps = 0;
  // Starts at -1 so that a recorded 0 can only come from a pump call.
  static inline int lastRemoveTimers = -1;
  static inline int pointerDraws = 0;
  static void Reset() {
    texts.clear();
    clears = pumps = pointerDraws = 0;
    lastRemoveTimers = -1;
  }
  static ProgressDisplayServices Services() {
    ProgressDisplayServices services;
    // A std::string cannot be built from a null pointer, so null text is recorded as an empty
    // string.
    services.showProgressText = [](const char* text, int32_t, int32_t, int32_t) { texts.push_back(text ? text : ""); };
    services.clearProgressDisplay = [] { ++clears; };
    services.pumpPaintMessages = [](int32_t removeTimers) {
      ++pumps;
      lastRemoveTimers = removeTimers;
    };
    services.drawPointerProgress = [](VPointer*, BlockEntry*) { ++pointerDraws; };
    return services;
  }
};

class ProgressTest : public samplestest::SampleEngineTest {
 protected:
  void SetUp() override {
    SampleEngineTest::SetUp();
    ProgressRecorder::Reset();
    previous_ = SetProgressDisplayServices(ProgressRecorder::Services());
  }
  void TearDown() override {
    EndProgress();
    SetProgressDisplayServices(previous_);
    // One test sets this global to 0, so it goes back to 1 for the tests that follow.
    RemoveTimerMessages = 1;
    SampleEngineTest::TearDown();
  }
  ProgressDisplayServices previous_;
};

TEST_F(ProgressTest, NegativePositionsStepAndTheEndLimits) {
  StartProgressWithText(10, 100, "Working", 0, 0, 0);
  // A negative position is a step from the current one: 10 becomes 15 and then 20. The later 500
  // is cut to the end at 100.
  SetProgress(-5, 0);
  SetProgress(-5, 0);
  EXPECT_EQ(MainProgress.ps_Current, 20);
  SetProgress(500, 0);
  EXPECT_EQ(MainProgress.ps_Current, 100);
  ASSERT_EQ(ProgressRecorder::texts.size(), 1u);
  EXPECT_EQ(ProgressRecorder::texts[0], "Working");
}

TEST_F(ProgressTest, PumpFlagPumpsWithTheTimerSetting) {
  StartProgressWithText(0, 10, "x", 0, 0, 0);
  SetProgress(1, 0);
  // With 0 as second argument the position moves without pumping; the call with 1 pumps once and
  // passes on RemoveTimerMessages.
  EXPECT_EQ(ProgressRecorder::pumps, 0);
  RemoveTimerMessages = 0;
  SetProgress(2, 1);
  EXPECT_EQ(ProgressRecorder::pumps, 1);
  EXPECT_EQ(ProgressRecorder::lastRemoveTimers, 0);
}

TEST_F(ProgressTest, ReleasingAPointerWithProgressEndsEveryDisplay) {
  ProjektInfo* projekt = MakeMediaProjekt(1, 40000, 16, SF_MEMORY);
  ASSERT_NE(projekt, nullptr);
  SampleInfo* track = Track(projekt);
  StartProgressWithText(0, 10, "main", 0, 0, 0);
  VPointer* pointer = CreateShortPointer(track, 0, VP_READ, __FILE__, __LINE__);
  ASSERT_NE(pointer, nullptr);
  StartFindMaxProgress(pointer, 0, 40000, 1, 1);
  EXPECT_EQ(pointer->vp_Progress.ps_End, 40000);
  // Crossing a block edge steps the pointer's own progress.
  for (int i = 0; i < 16384; ++i) ReadVPointerSampleAsShort(pointer);
  EXPECT_EQ(ProgressRecorder::pointerDraws, 1);
  EXPECT_EQ(pointer->vp_Progress.ps_Current, 16384);
  // Counted just before the release, so clears made earlier do not matter. Releasing this pointer
  // ends the main display too, though EndProgress was not called.
  int clearsBefore = ProgressRecorder::clears;
  FreeVPointer(pointer, __FILE__, __LINE__);
  EXPECT_EQ(ProgressRecorder::clears, clearsBefore + 1);
  EXPECT_EQ(ProgressDisplayActive, 0);
}

TEST_F(ProgressTest, WithoutAFrameNothingIsDrawnButStatesCount) {
  SetProgressDisplayServices({});
  StartProgress(0, 50, 1554, 0, 0, 0);
  // The step of 7 from 0 still counts with no display services installed, even though pumping is
  // asked for.
  SetProgress(-7, 1);
  EXPECT_EQ(MainProgress.ps_Current, 7);
  EndProgress();
  EXPECT_EQ(ProgressDisplayActive, 0);
}

}  // namespace
