// The mixer as a user meets it in the running program: the main window's
// "Mixer on/off" opens the mixer window and the transport beside it for the
// movie being edited, a fader dragged in it changes the track's volume, and
// the command closes both again.
#include "app/frame/MainFrameAccess.h"
#include "audio/mixer/MixerChannelLaws.h"
#include "audio/mixer/MixerProject.h"
#include "audio/mixer/MixerTransport.h"
#include "audio/mixer/MixerWindow.h"
#include "audio/output/AudioServices.h"
#include "audio/output/MixerStrips.h"
#include "arranger/view/CBex4View.h"
#include "arranger/view/MovieServices.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "RunningProgram.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr UINT kMixerCommand = 33169;
constexpr UINT kTempoUpCommand = 33183;
constexpr UINT kMixerRefreshMessage = 1143;

// Whether `upper` lies above `lower` in the z-order of top-level windows.
bool Above(HWND upper, HWND lower) {
  for (HWND w = GetWindow(upper, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
    if (w == lower) return true;
  return false;
}

class MixerWalk : public ::testing::Test, protected walktest::RunningProgram {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram("mixer-walk")); }
  void TearDown() override { EndProgram(); }
};

TEST_F(MixerWalk, TheMainWindowsCommandOpensTheMixerForTheMovieAndItsFadersChangeTheTracks) {
  ProjektInfo* movie = Movie();
  ASSERT_NE(movie, nullptr);
  SendMessage(main_, WM_COMMAND, kMixerCommand, 0);
  Pump();
  ASSERT_TRUE(MixerIsWindowOpen());
  EXPECT_TRUE(IsTransportOpen());
  EXPECT_EQ(GetMixerProject(), movie);
  SCtrlPanel* panel = GetProjectMixerPanel(movie, 1);
  ASSERT_NE(panel, nullptr);
  int32_t tracks = 0;
  for (SampleInfo* track : TracksOf(movie)) {
    EXPECT_NE(GetTrackStrip(movie, track), nullptr);
    ++tracks;
  }
  EXPECT_EQ(panel->stripCount, tracks);
  // The first track's fader, dragged down by 40 pixels.
  SampleInfo* first = reinterpret_cast<SampleInfo*>(movie->pi_SampleInfoList.mlh_Head);
  SCtrl* fader = FindStripSCtrl(movie, first, 200, 0);
  ASSERT_NE(fader, nullptr);
  const double before = fader->value;
  POINT at{fader->left + 13, fader->top + static_cast<int>((fader->height - fader->geomC) * (1 - before)) + 19};
  ClientToScreen(GetMixerWindow(nullptr), &at);
  JxInputMouseMove(at);
  JxInputMouseButton(at, VK_LBUTTON, true);
  Pump();
  for (int dy = 10; dy <= 40; dy += 10) {
    JxInputMouseMove(POINT{at.x, at.y + dy});
    Pump();
  }
  JxInputMouseButton(POINT{at.x, at.y + 40}, VK_LBUTTON, false);
  Pump();
  EXPECT_LT(fader->value, before);
  EXPECT_EQ(first->si_Volume, TrackVolumeFromFader(fader->value));
  // The same command closes the mixer and the transport.
  SendMessage(main_, WM_COMMAND, kMixerCommand, 0);
  Pump();
  EXPECT_FALSE(MixerIsWindowOpen());
  EXPECT_FALSE(IsTransportOpen());
}

TEST_F(MixerWalk, TheTransportFollowsTheMoviesViewItsTempoStepsAndItsMasterVolume) {
  ProjektInfo* movie = Movie();
  ASSERT_NE(movie, nullptr);
  SendMessage(main_, WM_COMMAND, kMixerCommand, 0);
  Pump();
  ASSERT_TRUE(MixerIsWindowOpen() && IsTransportOpen());
  SCtrl* tempo = FindSCtrl(GetTransportPanel(), TRID_TEMPO, -1, 0);
  SCtrl* volume = FindSCtrl(GetTransportPanel(), TRID_VOLUME, -1, 0);
  SCtrl* loop = FindSCtrl(GetTransportPanel(), TRID_LOOP, -1, 0);
  SCtrl* master = FindMasterSCtrl(movie, 210, 0);
  ASSERT_TRUE(tempo && volume && loop && master);

  // A tempo step plays the movie at its new tempo: the master's tempo
  // factor goes back to 1.0, and the tempo control shows it.
  tempo->value = tempo->previousValue = 0.75;
  const int32_t bpm = movie->pi_BPM;
  SendMessage(main_, WM_COMMAND, kTempoUpCommand, 0);
  Pump();
  EXPECT_EQ(movie->pi_BPM, bpm < 200 ? bpm + 10 : bpm);
  EXPECT_NEAR(AudioProjectTempoFactor(movie), 1.0, 1e-6);
  EXPECT_DOUBLE_EQ(tempo->value, 0.5);

  // The master volume shows in both windows, whichever sets it.
  SetSCtrlValue(master, DbToFader(-12), SCV_NOTIFY | SCV_LINK);
  Pump();
  EXPECT_NEAR(FaderToDb(volume->value), -12, 0.01);
  SetSCtrlValue(volume, DbToFader(-3), SCV_NOTIFY);
  Pump();
  EXPECT_NEAR(FaderToDb(master->value), -3, 0.01);
  EXPECT_NEAR(FaderToDb(FindMasterSCtrl(movie, 210, 1)->value), -3, 0.01);

  // Records changed behind the mixer's back show after message 1143.
  SampleInfo* first = reinterpret_cast<SampleInfo*>(movie->pi_SampleInfoList.mlh_Head);
  first->si_Volume = TrackVolumeFromFader(DbToFader(-20));
  EXPECT_EQ(1, SendMessage(main_, kMixerRefreshMessage, 0, 0));
  EXPECT_NEAR(FaderToDb(FindStripSCtrl(movie, first, 200, 0)->value), -20, 0.01);

  // The movie's view taking the focus shows its loop setting in the transport
  // and starts its meters afresh.
  CBex4View* view = View();
  ASSERT_NE(view, nullptr);
  SCtrl* meter = FindSCtrl(GetTransportPanel(), TRID_PEAKMETERS, -1, 1);
  ASSERT_NE(meter, nullptr);
  for (bool looped : {false, true}) {
    movie->pi_PlaySwitches = looped ? (movie->pi_PlaySwitches & ~0x1DE08u) : (movie->pi_PlaySwitches | 0x8u);
    meter->peakLevel = 0.8;
    meter->meterFlags |= 0x10000;  // overloaded
    SetFocus(main_);
    SetFocus(view->GetSafeHwnd());
    Pump();
    EXPECT_EQ(loop->stateWord, looped ? 1 : 0);
    EXPECT_EQ(meter->peakLevel, 0.0);
    EXPECT_FALSE(meter->meterFlags & 0x10000);
  }

  // The activated main window raises the transport and then the mixer.
  SetWindowPos(GetTransportWindow(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_TRUE(Above(GetTransportWindow(), GetMixerWindow(nullptr)));
  SendMessage(main_, WM_ACTIVATE, WA_ACTIVE, 0);
  Pump();
  EXPECT_TRUE(Above(GetMixerWindow(nullptr), GetTransportWindow()));
  EXPECT_TRUE(Above(GetTransportWindow(), main_));
}

TEST_F(MixerWalk, ARightClickOnATracksButtonsMakesItTheMoviesContextTrack) {
  ProjektInfo* movie = Movie();
  ASSERT_NE(movie, nullptr);
  SendMessage(main_, WM_COMMAND, kMixerCommand, 0);
  Pump();
  ASSERT_TRUE(MixerIsWindowOpen());
  HWND mixer = GetMixerWindow(nullptr);
  // Off the transport window in the screen's corner.
  SetWindowPos(mixer, nullptr, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  std::vector<SampleInfo*> tracks;
  for (SampleInfo* track : TracksOf(movie)) tracks.push_back(track);
  ASSERT_GE(tracks.size(), 2u);
  // On the window system's own clock, so that no two clicks make a double click.
  struct ManualClock {
    ManualClock() { JxUseManualClock(true); }
    ~ManualClock() {
      JxOnMenuIdle(nullptr);
      JxUseManualClock(false);
    }
  } clock;
  bool menu = false;
  JxOnMenuIdle([&](HWND) {
    menu = true;
    JxInputKey(VK_ESCAPE, true);
    JxInputKey(VK_ESCAPE, false);
  });
  struct Case {
    int32_t id, track;
    bool opensMenu;
  } cases[] = {{301, 1, false}, {302, 0, false}, {303, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    SetContextTrackIndex(movie, -1);
    menu = false;
    JxAdvanceClock(GetDoubleClickTime() + 100);  // a click of its own, never the second of a double click
    SCtrl* button = FindStripSCtrl(movie, tracks[static_cast<size_t>(c.track)], c.id, 0);
    ASSERT_NE(button, nullptr);
    POINT at{button->left + 4, button->top + 4};
    ClientToScreen(mixer, &at);
    JxInputMouseMove(at);
    JxInputMouseButton(at, VK_RBUTTON, true);
    JxInputMouseButton(at, VK_RBUTTON, false);
    Pump();
    EXPECT_EQ(GetContextTrackIndex(movie), c.track);
    EXPECT_EQ(menu, c.opensMenu) << "the plug-in menu of a track without a plug-in";
  }
}

}  // namespace
