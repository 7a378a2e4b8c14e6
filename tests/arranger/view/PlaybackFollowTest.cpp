// A movie playing on the virtual sound device in a real arranger view: the
// view turns its pages as the cursor runs out of it (early at three
// quarters unless that is switched off, back to the range start at a loop)
// and the cursor line is drawn at the column of what is being heard.
#include <gtest/gtest.h>

#include <vector>

#include "arranger/draw/ObjectDrawing.h"
#include "arranger/draw/PlaybackCursor.h"
#include "arranger/draw/ViewRedraw.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/view/ViewFixture.h"
#include "audio/TestWindowClass.h"
#include "audio/output/MixBuffers.h"
#include "audio/output/MixerStrips.h"
#include "audio/output/PeakMeters.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackClock.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "audio/playback/WaveOutFeed.h"
#include "core/log/PlaybackValues.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "model/records/Markers.h"
#include "platform/media/AudioDevice.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"

namespace {

using viewtest::ViewTest;

constexpr int32_t kRate = 48000;

LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == MM_WOM_DONE) return OnWaveOutDone(wParam, lParam);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND frame = nullptr;

class PlaybackFollowTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    audiotest::UseTestWindowClass("JxFollowTestFrame", FrameProc);
    frame = CreateWindow("JxFollowTestFrame", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                         nullptr, nullptr);
    ASSERT_TRUE(frame);
    savedHooks_ = GetPlaybackOutputServices();
    PlaybackOutputServices hooks = savedHooks_;
    hooks.mainFrame = [] { return frame; };
    SetPlaybackOutputServices(hooks);
    savedFlags_ = InitialSettings.flags;
    savedBuffer_ = {InitialSettings.studioBuffer, ProgramSettings.PlayBufferNumber};
    InitialSettings.studioBuffer = 4800;
    ProgramSettings.PlayBufferNumber = 4;
    PlayUnits[0].pu_UseDirectSound = false;
    JxVirtualAudio::Enable(true);
    movie_ = Movie(2);
    ASSERT_NE(nullptr, movie_);
    movie_->pi_Periods = kRate;
    movie_->pi_Size = 10 * kRate;
    InitProjectMixer(movie_);
    view_ = Open(movie_);
    ASSERT_NE(nullptr, view_);
  }
  void TearDown() override {
    StopPlayback(3);
    JxPumpMessages();
    CloseAllPlayUnits();
    JxPumpMessages();
    JxVirtualAudio::Enable(false);
    SetPlaybackOutputServices(savedHooks_);
    InitialSettings.flags = savedFlags_;
    InitialSettings.studioBuffer = savedBuffer_[0];
    ProgramSettings.PlayBufferNumber = savedBuffer_[1];
    if (movie_) FreeProjectMixer(movie_);
    FreeAudioBlockBuffers();
    ResetPlaybackEvents();
    DestroyWindow(frame);
    frame = nullptr;
    ViewTest::TearDown();
  }

  SampleInfoView& Record(int32_t track) { return Track(movie_, track)->si_View[0]; }

  // The device plays `ms` milliseconds; the main frame hands the buffers
  // back and delivers the due positions as it does between its messages.
  static void Run(uint32_t ms) {
    for (uint32_t done = 0; done < ms && PlaybackIsPlaying; done += 10) {
      JxVirtualAudio::Advance(10);
      JxPumpMessages();
      if (PlaybackIsPlaying) DeliverPlaybackEvents(&PlayUnits[0], true);
    }
  }

  // The column of the cursor line of `position` in a track's row, from the
  // row as it is laid out now.
  int32_t ColumnOf(int32_t track, int32_t position) {
    SampleInfoView content{};
    GetViewAtLevel(&content, &Record(track), nullptr, Track(movie_, track), movie_, SIV_LEVEL_CONTENT, 0, 0);
    return ViewSampleToX(&content, position);
  }

  QImage Pixels() { return JxReadWindowPixels(DrawModeWindowOf(view_, movie_->pi_DrawMode)->GetSafeHwnd(), true); }
  static COLORREF At(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
  }

  ProjektInfo* movie_ = nullptr;
  CBex4View* view_ = nullptr;

 private:
  PlaybackOutputServices savedHooks_;
  uint32_t savedFlags_ = 0;
  std::vector<int32_t> savedBuffer_;
};

// Where the view goes for a play position, by the rules of the page turns.
TEST_F(PlaybackFollowTest, WhereTheViewGoesForAPlayPosition) {
  struct Case {
    const char* name;
    int32_t p;
    int32_t rangeLeft, rangeRight;
    bool early;
    int32_t left;  // -1: the view stays
  };
  // The view shows 100000..200000, a tenth is 10000.
  const Case cases[] = {
      {"inside, early turn off", 190000, 0, 900000, false, -1},
      {"inside before three quarters", 175000, 0, 900000, true, -1},
      {"past three quarters", 176000, 0, 900000, true, 166000},
      {"past three quarters, the range in view", 176000, 120000, 180000, true, -1},
      {"20% beyond the edge: one page", 220000, 0, 900000, false, 200000},
      {"more than a page beyond", 310000, 0, 900000, false, 300000},
      {"before the view", 40000, 0, 900000, false, 30000},
      {"before the view, near the range start", 5000, 1000, 900000, false, 1000},
      {"a loop back to the range start", 52000, 50000, 250000, false, 50000},
      {"stopped", -1, 0, 900000, true, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.left, FollowPlayPosition(100000, 200000, c.p, c.rangeLeft, c.rangeRight, c.early)) << c.name;
}

// Playing the movie: each change of the view is a page turn (the cursor past
// the right edge: the old end becomes the left edge) or, with the early
// turn, the cursor past three quarters ends up a tenth into the view; a
// loop shows the range start again. Every track keeps the first one's span,
// and the cursor line is at the column of the play position.
TEST_F(PlaybackFollowTest, TheViewFollowsTheCursorAndTheLineIsWhereTheSoundIs) {
  struct Case {
    const char* name;
    uint32_t flags;
    int32_t rangeLeft, rangeRight;
    uint32_t ms;
    std::vector<int32_t> pageStarts;  // exact starts; empty: early turns
    bool buttonHeld = false;          // the left button down (outside the windows)
  };
  const Case cases[] = {
      {"page turns only", kFlagAutoScroll | kFlagNoEarlyPageTurn, 0, 0, 2500, {0, 48000, 96000}},
      {"early turns", kFlagAutoScroll, 0, 0, 2500, {}},
      {"a loop back", kFlagAutoScroll | kFlagNoEarlyPageTurn, 12000, 72000, 1700, {0, 48000, 12000}},
      {"no auto-scroll", 0, 0, 0, 1500, {0}},
      {"the left button held", kFlagAutoScroll | kFlagNoEarlyPageTurn, 0, 0, 1500, {0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InitialSettings.flags = c.flags;
    ShowSpan(movie_, 48000);
    movie_->pi_RangeInfo.ri_Left = c.rangeLeft;
    movie_->pi_RangeInfo.ri_Right = c.rangeRight;
    movie_->pi_PlaySwitches &= ~PLAY_LOOP_OFF;
    RedrawProjektViews(movie_, REDRAW_NO_MONITOR);
    if (c.buttonHeld) JxInputMouseButton(POINT{1270, 1010}, VK_LBUTTON, true);
    ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
    std::vector<int32_t> starts{Record(0).siv_StartSample};
    for (uint32_t ms = 0; ms < c.ms; ms += 10) {
      const int32_t before = Record(0).siv_StartSample;
      Run(10);
      ASSERT_TRUE(PlaybackIsPlaying);
      const int32_t start = Record(0).siv_StartSample;
      ASSERT_EQ(48000, Record(0).siv_EndSample - start);
      ASSERT_EQ(start, Record(1).siv_StartSample);
      if (start == before) continue;
      starts.push_back(start);
      EXPECT_EQ(start, Record(1).siv_DrawnStartSample) << "the rows are drawn with their new span";
      if (c.pageStarts.empty()) EXPECT_EQ(4800, PlayUnits[0].pu_PlayPosition - start) << "at " << ms << " ms";
    }
    if (!c.pageStarts.empty()) EXPECT_EQ(c.pageStarts, starts);
    else EXPECT_GE(starts.size(), 3u);

    const int32_t position = PlayUnits[0].pu_PlayPosition;
    const COLORREF cursor = GetArrangerCursorColor();
    if (position >= Record(1).siv_StartSample && position < Record(1).siv_EndSample) {
      const int32_t x = ColumnOf(1, position);
      const int32_t y = Record(1).siv_Top + Record(1).siv_Height / 2;
      const QImage image = Pixels();
      EXPECT_EQ(cursor, At(image, x, y)) << "the line at " << position;
      EXPECT_NE(cursor, At(image, x - 3, y));
    } else {
      EXPECT_EQ(1u, c.pageStarts.size()) << "the cursor left the view at " << position;
    }
    if (c.buttonHeld) JxInputMouseButton(POINT{1270, 1010}, VK_LBUTTON, false);
    StopPlayback(3);
    JxPumpMessages();
  }
}

}  // namespace
