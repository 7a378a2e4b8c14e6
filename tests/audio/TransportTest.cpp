// The transport commands as the main frame routes them (by command id), the
// position slider, the position display, the held arrow keys during a
// preview, and the range keys that move START and PLAY by whole bars.
#include <gtest/gtest.h>

#include <vector>

#include "audio/PreviewFixture.h"
#include "core/events/PositionShown.h"
#include "platform/ui/Input.h"

namespace audiotest {
namespace {

// Gives each test an active movie of 480000 samples, ten seconds at 48000 Hz, with the step sizes
// pinned down so that the expected marker positions can be worked out by hand. Start and End read
// the markers back from the movie, so the tests check the effect of a command and not only its
// result.
class TransportTest : public PreviewTest {
 protected:
  void SetUp() override {
    PreviewTest::SetUp();
    ASSERT_TRUE(ActiveMovie(480000));
    // 25 frames a second with the raster on: a nudge step is one frame
    // (1920 samples), the big step five frames.
    movie_->pi_FrameRate = 25.0;
    movie_->pi_RasterOn = 1;
    movie_->pi_TimeFormat = 0;
    movie_->pi_BexView = &viewStandIn_;  // the movie is shown in a view
  }
  // Playback stops before the movie is taken apart. The view pointer aims at a member of this
  // fixture, so it is cleared before the base class cleans up. The movie may be null when SetUp
  // broke off at its assertion.
  void TearDown() override {
    StopPlayback(3);
    if (movie_) movie_->pi_BexView = nullptr;
    PreviewTest::TearDown();
  }
  // Only its address is used, as a view pointer that is not null.
  int viewStandIn_ = 0;
  int32_t Start() { return GetStartMarkerPos(movie_); }
  int32_t End() { return GetEndMarkerPos(movie_); }
  // Moves START by itself; the flag keeps a linked END from moving along, so a case can set its
  // start without changing the end it expects.
  void PutStart(int32_t position) {
    MoveCursorEntry(movie_, FindCursorEntry(movie_, MARKER_START, nullptr), position, -1, MCE_NO_LINKED_MOVE, nullptr);
  }
};

TEST_F(TransportTest, CommandsMoveTheStartAndEndMarkersByTheirSteps) {
  struct Case {
    const char* name;
    UINT command;
    bool playing;
    // A big step is 5 x 1920 = 9600 samples and four of them are 38400, so a rewind from 96000
    // lands on 57600. From 20000 it would reach -18400 and is held at 0.
    int32_t start, expectedStart, expectedEnd;
  } cases[] = {
      {"rewind while stopped: four big steps", ID_TRANSPORT_STEP_BACKWARD, false, 96000, 96000 - 4 * 9600, 480000},
      {"fast forward while stopped: four big steps", ID_TRANSPORT_STEP_FORWARD, false, 96000, 96000 + 4 * 9600, 480000},
      {"rewind stops at the movie's start", ID_TRANSPORT_STEP_BACKWARD, false, 20000, 0, 480000},
      {"fast forward while playing: one big step", ID_TRANSPORT_STEP_FORWARD, true, 96000, 96000 + 9600, 480000},
      {"start marker to the beginning", ID_TRANSPORT_GOTO_START, false, 96000, 0, 480000},
  };
  EnableWaveOutOutput();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutStart(c.start);
    if (c.playing) {
      TransportPlay(movie_);
      Run(20);
      ASSERT_TRUE(PlaybackIsPlaying);
      // The marker is set again once playback runs, so the step is measured from the case's start
      // whatever starting did to the marker.
      PutStart(c.start);
    }
    EXPECT_TRUE(OnTransportCommand(c.command, movie_));
    EXPECT_EQ(c.expectedStart, Start());
    EXPECT_EQ(c.expectedEnd, End());
    // Each case ends stopped and with its messages handled, since the size of a step depends on
    // whether the movie plays.
    StopPlayback(3);
    Pump();
  }
  // The end marker goes back to the end of the last object.
  MoveCursorEntry(movie_, FindCursorEntry(movie_, MARKER_END, nullptr), 200000, -1, MCE_NO_LINKED_MOVE, nullptr);
  EXPECT_TRUE(OnTransportCommand(ID_TRANSPORT_END_MARKER_TO_END, movie_));
  EXPECT_EQ(480000, End());
  // An id that is no transport command is answered with false.
  EXPECT_FALSE(OnTransportCommand(1234, movie_));
}

TEST_F(TransportTest, PlayDuringArrangerPlaybackStopsWhereItWasAndStopKeepsTheMarker) {
  EnableWaveOutOutput();
  SmallBuffers(4800, 4);
  for (bool withPlay : {true, false}) {
    SCOPED_TRACE(withPlay ? "Play" : "Stop");
    PutStart(48000);
    TransportPlay(movie_);
    Run(500);
    ASSERT_EQ(PREVIEW_STATE_ARRANGER_PLAYBACK, GetPreviewState());
    // Read before the second command, because this is the position at which Play has to leave the
    // marker.
    const int32_t heard = PlayUnits[0].pu_PlayPosition;
    // Playback must have moved past 48000, or the results of Play and Stop could not be told
    // apart.
    ASSERT_GT(heard, 48000);
    if (withPlay)
      TransportPlay(movie_);
    else
      TransportStop(movie_);
    EXPECT_FALSE(PlaybackIsPlaying);
    EXPECT_EQ(withPlay ? heard : 48000, Start());
    Pump();
  }
}

// The position is the range's start plus (value - minimum) / (maximum - minimum) of its length.
// For 1 in 0 to 4 over 100000 to 300000 that is 100000 + 50000 = 150000, and a third of 10 lands
// on 3. Equal range ends stand for the whole movie: half of 441000 is 220500. A slider whose
// minimum equals its maximum has no span to divide by and gives the range's start.
TEST_F(TransportTest, TheSliderPositionIsItsShareOfTheRange) {
  struct Case {
    const char* name;
    int32_t value, minimum, maximum, rangeStart, rangeEnd, expected;
  } cases[] = {
      {"half of an empty range is half of the movie", 50, 0, 100, 7, 7, 220500},
      {"a given range", 1, 0, 4, 100000, 300000, 150000},
      {"rounded half up", 1, 0, 3, 0, 10, 3},
      {"a slider without a span stands at its start", 5, 5, 5, 1000, 2000, 1000},
  };
  movie_->pi_Size = 441000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(0, TransportSetPositionFromSlider(movie_, c.value, c.minimum, c.maximum, false, c.rangeStart, c.rangeEnd));
    EXPECT_EQ(c.expected, Start());
  }
}

TEST_F(TransportTest, ASuppressedCommandOnlyClearsTheSuppression) {
  // Static, so that the hook can reach it without a capture. It is set in a statement of its own
  // because a static initializer would run only once if the test is repeated in one process.
  static bool suppressed;
  suppressed = true;
  PreviewServiceSlot().Update([](PreviewServices& s) {
    s.testAndClearCommandSuppression = [] {
      const bool was = suppressed;
      suppressed = false;
      return was;
    };
  });
  PutStart(96000);
  // The result 1 means the command was swallowed: the marker stays and the flag is cleared. The
  // second call finds the flag down, answers 0 and moves four big steps, from 96000 to 134400.
  EXPECT_EQ(1, TransportStepForward(movie_));
  EXPECT_EQ(96000, Start());
  EXPECT_FALSE(suppressed);
  EXPECT_EQ(0, TransportStepForward(movie_));
  EXPECT_EQ(96000 + 4 * 9600, Start());
}

TEST_F(TransportTest, ThePositionDisplayShowsTheStartMarkerForNoPosition) {
  std::vector<int32_t> shown;
  PutStart(12345);
  // Declared after the vector its handler writes to, so the subscription is destroyed first.
  events::Subscription displays = events::OnPositionShown().Subscribe([&](const PositionShown& p) {
    EXPECT_EQ(movie_, p.project);
    shown.push_back(p.position);
    EXPECT_NE(nullptr, p.text);
  });
  UpdatePlayPositionDisplay(movie_, -1, false);
  UpdatePlayPositionDisplay(movie_, 777, false);
  UpdatePlayPositionDisplay(nullptr, 5, false);
  // Three calls give two entries: -1 is replaced by the START position 12345, 777 passes as it is,
  // and the call without a movie announces nothing.
  EXPECT_EQ((std::vector<int32_t>{12345, 777}), shown);
}

TEST_F(TransportTest, TheLeftKeyPausesAWaitingPreviewAndStepsOneFrameBack) {
  const std::string wave = WaveFile("loop.wav", 48000);
  MSG left{};
  left.message = WM_KEYDOWN;
  left.wParam = VK_LEFT;
  // Without a preview the key belongs to the views.
  EXPECT_FALSE(PreTranslateTransportKeys(&left));
  ASSERT_TRUE(HandlePreviewRequest(PREVIEW_REQUEST_START, wave.c_str()));
  ASSERT_EQ(PREVIEW_STATE_PREVIEW_PENDING, GetPreviewState());
  EXPECT_TRUE(PreTranslateTransportKeys(&left));
  EXPECT_EQ(PREVIEW_STATE_SMARTPREVIEW_PAUSED, GetPreviewState());
  ProjektInfo* smart = FindSmartPrvProject();
  ASSERT_TRUE(smart);
  // Fixes the preview project's step at one twenty-fifth of its sample rate, the amount expected
  // below.
  smart->pi_FrameRate = 25.0;
  // Read after the pausing key press, so the comparison covers only the right and left steps that
  // follow.
  const int32_t before = GetStartMarkerPos(smart);
  MSG right = left;
  right.wParam = VK_RIGHT;
  EXPECT_TRUE(PreTranslateTransportKeys(&right));
  EXPECT_EQ(before + smart->pi_Periods / 25, GetStartMarkerPos(smart));
  EXPECT_TRUE(PreTranslateTransportKeys(&left));
  EXPECT_EQ(before, GetStartMarkerPos(smart));
  // The shuttle keeps its mode after the key steps; TransportStop is what puts it back to 0.
  EXPECT_EQ(6, GetTransportShuttle().mode);
  TransportStop(movie_);
  EXPECT_EQ(0, GetTransportShuttle().mode);
}

class RangeKeysTest : public TransportTest {
 protected:
  // The base class makes the movie, so it runs first; rate, tempo and time format are then
  // replaced before the range object is created. A beat is 44100 x 60 / 120 = 22050 samples, and
  // four of them make the bar.
  void SetUp() override {
    TransportTest::SetUp();
    // 120 beats a minute at 44100 Hz: a bar is 88200 samples.
    movie_->pi_Periods = 44100;
    movie_->pi_BPM = 120.0;
    movie_->pi_TimeFormat = 6;
    CreateSmartPreviewRange();
  }
  // The two markers placed apart: a plain end move would link them to the start.
  void Markers(int32_t start, int32_t end) {
    // START goes to 0 first, so that END is not set down before a START left over from the
    // previous case.
    PutStart(0);
    MoveCursorEntry(movie_, FindCursorEntry(movie_, MARKER_END, nullptr), end, -1, MCE_NO_LINKED_MOVE | MCE_NO_GROUPING,
                    nullptr);
    PutStart(start);
  }
  void Key(UINT key, bool ctrl = false) {
    SetFocus(frame_);  // the key messages go to the focused window
    if (ctrl) {
      // Ctrl is pressed through the input layer and pumped, so it already counts as held when the
      // handler is called; it is released afterwards so that the next key comes without it.
      JxInputKey(VK_CONTROL, true);
      Pump();
    }
    EXPECT_TRUE(HandleSmartPreviewKey(key, 0, 0));
    if (ctrl) {
      JxInputKey(VK_CONTROL, false);
      Pump();
    }
  }
};

TEST_F(RangeKeysTest, KeysMoveTheRangeByWholeBarsWhileStopped) {
  constexpr int32_t bar = 88200;
  struct Case {
    const char* name;
    UINT key;
    bool ctrl;
    // Moving earlier from 0 holds START there while END still goes back a bar, so a range of two
    // bars shrinks to one. With Ctrl the letter's place in the alphabet gives the length: c sets
    // END three bars after START, from bar 1 to bar 4.
    int32_t start, end, expectedStart, expectedEnd;
  } cases[] = {
      {"k: one bar later", 'k', false, 0, 2 * bar, bar, 3 * bar},
      {"m at the movie's start keeps START at 0", 'm', false, 0, 2 * bar, 0, bar},
      {"m: one bar earlier", 'm', false, 2 * bar, 4 * bar, bar, 3 * bar},
      {"Ctrl+c: a range of three bars from its start", 'c', true, bar, 6 * bar, bar, 4 * bar},
      {"Ctrl+a: one bar", 'a', true, 2 * bar, 5 * bar, 2 * bar, 3 * bar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Markers(c.start, c.end);
    Key(c.key, c.ctrl);
    EXPECT_EQ(c.expectedStart, Start());
    EXPECT_EQ(c.expectedEnd, End());
  }
  // Ctrl with a letter links the two markers.
  EXPECT_NE(0, FindCursorEntry(movie_, MARKER_START, nullptr)->mle_Group);
  // Equality alone would also hold for two markers without a group, hence the check for a group
  // other than 0 before it.
  EXPECT_EQ(FindCursorEntry(movie_, MARKER_START, nullptr)->mle_Group,
            FindCursorEntry(movie_, MARKER_END, nullptr)->mle_Group);
  // Another key is not the range's.
  EXPECT_FALSE(HandleSmartPreviewKey('x', 0, 0));
}

TEST_F(RangeKeysTest, AStartThatWouldLandOnTheEndLandsABarEarlier) {
  constexpr int32_t bar = 88200;
  Markers(0, bar);
  CSmartPreviewRange* range = GetSmartPreviewRange();
  ASSERT_TRUE(range->OnKey('x', 0, 0, movie_) == false);
  range->OnKey('k', 0, 0, nullptr);  // takes the active movie
  // The key press has moved the range, so it is laid out afresh. One bar later START would be at
  // 88200, exactly on END, and the range would be empty; ComputeStart therefore goes back a bar to
  // 0, while ComputeEnd gives two bars.
  Markers(0, bar);
  EXPECT_EQ(0, range->ComputeStart(nullptr, 1));
  EXPECT_EQ(2 * bar, range->ComputeEnd(nullptr, 1));
}

TEST_F(RangeKeysTest, WhilePlayingAStartMoveWaitsUntilThePlayPositionHasPassed) {
  constexpr int32_t bar = 88200;
  EnableWaveOutOutput();
  Markers(0, 2 * bar);
  TransportPlay(movie_);
  Run(20);
  ASSERT_TRUE(PlaybackIsPlaying);
  Key('k');
  // The range grows at once at its end; its start waits.
  EXPECT_EQ(3 * bar, End());
  EXPECT_EQ(0, Start());
  // START has to go from 0 to 88200 but is only noted for now. The tick at 88199 leaves it alone,
  // the tick at 88201 carries it out, and -1 then says that no move is waiting.
  EXPECT_EQ(bar, GetSmartPreviewRange()->PendingStart());
  SmartPreviewRangeTick(bar - 1);
  EXPECT_EQ(0, Start());
  SmartPreviewRangeTick(bar + 1);
  EXPECT_EQ(bar, Start());
  EXPECT_EQ(-1, GetSmartPreviewRange()->PendingStart());
  StopPlayback(3);
}

}  // namespace
}  // namespace audiotest
