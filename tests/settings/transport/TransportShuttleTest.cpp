// The shuttle engine against a stand-in of the program: a movie of 48000
// samples a second at 25 frames, a millisecond clock the test moves, the
// Shift and arrow keys the test holds, and a record of the start marker, the
// drawn frames and the preview state the engine asks for.
#include "settings/transport/TransportShuttle.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ShuttleStandIn.h"
#include "wizards/styles/StyleFileHelpers.h"

namespace {

using shuttle_test::program;
using shuttle_test::StandIn;

class TransportShuttleTest : public testing::Test {
 protected:
  void SetUp() override {
    program = shuttle_test::Program{};
    movie_.reset(new ProjektInfo{});
    movie_->pi_Periods = 48000;
    movie_->pi_FrameRate = 25;
    movie_->pi_Size = 48000 * 60;
    program.movie = movie_.get();
    program.preview = movie_.get();
  }
  void Tick(double milliseconds) {
    program.now += milliseconds;
    shuttle_.Update();
  }
  std::unique_ptr<ProjektInfo> movie_;
  TransportShuttleHost host_ = StandIn();
  CTransportShuttleButtons shuttle_{host_};
};

TEST(QuantizeShuttleSpeed, RoundsToTheStepsOfTheDisplays) {
  const struct {
    double in, out;
  } cases[] = {{0.0, 0.0},  {0.037, 0.04}, {0.26, 0.3}, {0.5, 0.5}, {1.13, 1.25}, {2.0, 2.0},
               {3.3, 3.5},  {5.0, 5.0},    {7.6, 8.0},  {-1.13, -1.25}, {2.1623, 2.0}, {-99, -99}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(QuantizeShuttleSpeed(c.in), c.out) << c.in;
}

TEST_F(TransportShuttleTest, NothingToShuttleWithoutAMovieOrPreview) {
  program.movie = program.preview = nullptr;
  EXPECT_FALSE(shuttle_.CanOperate());
  EXPECT_FALSE(shuttle_.BeginShuttle());
  EXPECT_EQ(shuttle_.GetCurrentPosition(), 0.0);
  // A pending preview can be shuttled: beginning turns it into a paused one.
  program.state = PREVIEW_STATE_PREVIEW_PENDING;
  EXPECT_TRUE(shuttle_.CanOperate());
  program.preview = movie_.get();
  EXPECT_TRUE(shuttle_.BeginShuttle());
  EXPECT_EQ(program.state, PREVIEW_STATE_SMARTPREVIEW_PAUSED);
  EXPECT_EQ(shuttle_.Mode(), 1);
}

TEST_F(TransportShuttleTest, AScrubMovesTheStartMarkerBySpeedTimesTheTimeHeld) {
  // speed, start (samples), held (ms) -> start marker
  const struct {
    double speed;
    int32_t start;
    double held;
    int32_t marker;
  } cases[] = {
      {-3.0, 400000, 2000, 400000 - 288000},
      {-3.0, 100000, 2000, 0},  // never before the start
      {2.0, 48000, 500, 48000 + 48000},
      {0.5, 0, 1000, 24000},
      {10.0, 48000 * 59, 5000, 48000 * 60 - 1},  // never past the last sample
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    program.startMarker = c.start;
    ASSERT_TRUE(shuttle_.BeginShuttle());
    shuttle_.SetSpeed(c.speed);
    // Irregular timer ticks do not change the distance.
    for (double done = 0; done < c.held;) {
      const double tick = std::min(c.held - done, done < c.held / 2 ? 10.0 : 37.0);
      Tick(tick);
      done += tick;
    }
    EXPECT_EQ(program.startMarker, c.marker);
    shuttle_.EndShuttle();
    EXPECT_EQ(program.startMarker, c.marker);
    EXPECT_FALSE(shuttle_.IsActive());
  }
}

TEST_F(TransportShuttleTest, DuringPlaybackTheShuttleRepositionsAndPlaybackResumesWhereItEnds) {
  program.state = PREVIEW_STATE_SMARTPREVIEW_RUNNING;
  program.playPosition = 96000;
  ASSERT_TRUE(shuttle_.BeginShuttle());
  EXPECT_TRUE(shuttle_.IsRepositioning());
  EXPECT_EQ(program.state, PREVIEW_STATE_SMARTPREVIEW_PAUSED);
  // Without varispeed, 2.5 times real time stays a repositioning.
  shuttle_.SetSpeed(2.5);
  EXPECT_EQ(shuttle_.Mode(), 2);
  program.drawn.clear();
  // An open style wizard shows each position drawn in its display.
  static std::vector<int32_t> shown;
  shown.clear();
  StyleWizardState wizard;
  wizard.visible = wizard.previewReady = true;
  wizard.movie = program.movie;
  wizard.showPosition = [](StyleWizardState*, int32_t at) { shown.push_back(at); };
  SetCurrentStyleWizard(&wizard);
  Tick(100);
  Tick(0);  // the same position is not drawn again
  SetCurrentStyleWizard(nullptr);
  ASSERT_EQ(program.drawn.size(), 1u);
  EXPECT_EQ(program.drawn[0], 96000 + 12000);
  EXPECT_EQ(shown, std::vector<int32_t>{96000 + 12000});
  shuttle_.EndShuttle();
  EXPECT_EQ(program.startMarker, 108000);
  EXPECT_EQ(program.state, PREVIEW_STATE_SMARTPREVIEW_RUNNING);
}

TEST_F(TransportShuttleTest, VarispeedChangesTheTempoAndEndingRestoresIt) {
  shuttle_.SetOptionsForTest(3 | 4);
  program.state = PREVIEW_STATE_ARRANGER_PLAYBACK;
  program.tempo = 1.0;
  ASSERT_TRUE(shuttle_.BeginShuttle());
  EXPECT_EQ(shuttle_.Mode(), 4);
  shuttle_.SetSpeed(2.0);
  EXPECT_EQ(program.tempo, 2.0);
  // Beyond the tempo's limits the shuttle repositions instead.
  shuttle_.SetSpeed(8.0);
  EXPECT_EQ(shuttle_.Mode(), 2);
  EXPECT_EQ(program.tempo, 1.0);
  shuttle_.EndShuttle();
  EXPECT_EQ(program.tempo, 1.0);
  EXPECT_FALSE(shuttle_.IsActive());
}

TEST_F(TransportShuttleTest, AFrameLoopPlaysTheCurrentFrameOver) {
  shuttle_.SetOptionsForTest(3 | 8);
  program.state = PREVIEW_STATE_ARRANGER_PLAYBACK;
  program.playPosition = 1920 * 10 + 5;
  ASSERT_TRUE(shuttle_.BeginShuttle());
  EXPECT_TRUE(shuttle_.IsFrameLoop());
  shuttle_.SetSpeed(0);
  EXPECT_EQ(program.playStart, 1920 * 10);
  EXPECT_EQ(program.playEnd, 1920 * 11 - 1);
}

TEST_F(TransportShuttleTest, ShiftWindsTheButtonsFasterWithinThreeSeconds) {
  program.shift = true;
  shuttle_.PressWindButton(false);
  EXPECT_EQ(shuttle_.GetSpeed(), 4.0);  // 2 x 2 at once
  // held (ms since Shift went down) -> speed
  const struct {
    double at, speed;
  } cases[] = {{750, 18.0}, {1500, 32.0}, {3000, 60.0}, {6000, 60.0}};
  double now = 0;
  for (const auto& c : cases) {
    Tick(c.at - now);
    now = c.at;
    EXPECT_EQ(shuttle_.GetSpeed(), c.speed) << c.at;
  }
  // Shift let go: the plain step again.
  program.shift = false;
  Tick(10);
  EXPECT_EQ(shuttle_.GetSpeed(), 2.0);
  shuttle_.ReleaseWindButton(false);
  EXPECT_FALSE(shuttle_.IsActive());
  // Rewind winds backwards.
  shuttle_.PressWindButton(true);
  EXPECT_EQ(shuttle_.GetSpeed(), -2.0);
}

TEST_F(TransportShuttleTest, AHeldArrowKeyStepsOneFrameThenWindsAfterAQuarterSecond) {
  program.state = PREVIEW_STATE_SMARTPREVIEW_PAUSED;
  program.startMarker = 48000;
  program.right = true;
  ASSERT_TRUE(shuttle_.PressArrowKey(false));
  Tick(0);
  EXPECT_EQ(program.startMarker, 48000 + 1920);  // one frame at once
  Tick(240);
  EXPECT_EQ(program.startMarker, 48000 + 1920);  // nothing more within 250 ms
  Tick(20);
  EXPECT_EQ(shuttle_.GetSpeed(), 1.0);
  EXPECT_EQ(program.startMarker, 48000 + 1920 + 960);  // the last 20 ms at real time
  Tick(500);
  EXPECT_EQ(program.startMarker, 48000 + 1920 + 960 + 24000);
  // Letting go ends the shuttle on the next tick.
  program.right = false;
  Tick(10);
  EXPECT_FALSE(shuttle_.IsActive());
  EXPECT_EQ(shuttle_.activeControl, SHUTTLE_CONTROL_NONE);
}

TEST_F(TransportShuttleTest, ShiftOnAHeldArrowKeyFollowsTheKeyboardRepeat) {
  program.state = PREVIEW_STATE_SMARTPREVIEW_PAUSED;
  program.repeatInterval = 35;
  program.left = true;
  ASSERT_TRUE(shuttle_.PressArrowKey(true));
  Tick(260);
  EXPECT_EQ(shuttle_.GetSpeed(), -1.0);
  program.shift = true;
  // ms since Shift went down -> speed (the factor of the repeat count)
  const struct {
    double at, speed;
  } cases[] = {{0, -5.0}, {34, -5.0}, {35, -6.0}, {805, -30.0}, {1574, -95.0}, {1575, -100.0}, {5000, -100.0}};
  double now = 0;
  for (const auto& c : cases) {
    Tick(c.at - now);
    now = c.at;
    EXPECT_EQ(shuttle_.GetSpeed(), c.speed) << c.at;
  }
  // Without a known repeat interval a repeat counts 50 ms.
  program.repeatInterval = 0;
  program.shift = false;
  Tick(10);
  program.shift = true;
  Tick(10);
  Tick(100);
  EXPECT_EQ(shuttle_.GetSpeed(), -7.0);
}

TEST_F(TransportShuttleTest, AControlTakingOverEndsTheOneBefore) {
  shuttle_.PressWindButton(false);
  ASSERT_EQ(shuttle_.activeControl, SHUTTLE_CONTROL_FAST_FORWARD);
  program.left = true;
  ASSERT_TRUE(shuttle_.PressArrowKey(true));
  EXPECT_EQ(shuttle_.activeControl, SHUTTLE_CONTROL_KEY_LEFT);
  // The released button no longer drives it.
  shuttle_.ReleaseWindButton(false);
  EXPECT_TRUE(shuttle_.IsActive());
}

TEST(TransportShuttleHostTest, TheKeyRepeatComesFromTheWindowSystem) {
  // Headless: no desktop setting, thirty repeats a second.
  EXPECT_EQ(DefaultTransportShuttleHost().keyboardRepeatInterval(), 33);
}

}  // namespace
