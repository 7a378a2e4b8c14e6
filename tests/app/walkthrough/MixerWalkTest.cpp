// The mixer as a user meets it in the running program: the main window's
// "Mixer on/off" opens the mixer window and the transport beside it for the
// movie being edited, a fader dragged in it changes the track's volume, and
// the command closes both again.
#include "app/frame/MainFrameAccess.h"
#include "audio/mixer/MixerChannelLaws.h"
#include "audio/mixer/MixerProject.h"
#include "audio/mixer/MixerTransport.h"
#include "audio/mixer/MixerWindow.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "RunningProgram.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kMixerCommand = 33169;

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

}  // namespace
