// What the TV & Media Center shows of a recording it plays, framed and full
// screen: the strip along the top of the full-screen picture carries the
// framed window's own buttons ("_", "?", "X", and "Window" the way back), and
// the VCR bar's time and slider follow the program's play-position display.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/preview/TransportCommands.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/TrackBarControl.h"
#include "platform/ui/User.h"
#include "model/records/ProjektFunctions.h"
#include "model/services/NewMovies.h"
#include "records/Projekt.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/RecorderFixture.h"
#include "tv/recorder/VCRControls.h"
#include "tv/recorder/VideoRecorder.h"

namespace {

using recordertest::RecorderTest;

std::string Caption(HWND dialog, int id) {
  HWND control = ::GetDlgItem(dialog, id);
  if (!control) return "(missing)";
  char text[64] = {};
  ::GetWindowText(control, text, sizeof text);
  return text;
}

class RecorderFullScreenStrip : public RecorderTest {};

TEST_F(RecorderFullScreenStrip, ItsButtonsReadAsTheFramedWindowsOwnAndWindowLeavesFullScreen) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ::SendMessage(recorder->m_hWnd, WM_COMMAND, ID_RECORDER_FULLSCREEN, 0);
  ASSERT_TRUE(recorder->IsFullScreen());
  ASSERT_NE(recorder->FullscreenControls(), nullptr);
  HWND strip = recorder->FullscreenControls()->m_hWnd;
  // Each strip button against the framed window's button for the same job.
  const struct {
    int strip;
    int framed;
    const char* caption;
  } buttons[] = {{IDC_FULLSCREEN_LEAVE, static_cast<int>(ID_RECORDER_WINDOW_MODE), "Window"},
                 {static_cast<int>(ID_RECORDER_MINIMIZE), static_cast<int>(ID_RECORDER_MINIMIZE), "_"},
                 {IDC_RECORDER_HELP, IDC_RECORDER_HELP, "?"},
                 {static_cast<int>(ID_RECORDER_CLOSE_MC), static_cast<int>(ID_RECORDER_CLOSE_MC), "X"}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.strip);
    EXPECT_EQ(b.caption, Caption(strip, b.strip));
    EXPECT_EQ(Caption(recorder->m_hWnd, b.framed), Caption(strip, b.strip));
  }
  // "Window" is the way back to the framed window.
  ::SendMessage(strip, WM_COMMAND, MAKEWPARAM(IDC_FULLSCREEN_LEAVE, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(strip, IDC_FULLSCREEN_LEAVE)));
  EXPECT_FALSE(recorder->IsFullScreen());
  CloseVideoRecorderWindow();
}

// A recording of ten seconds made with the record button, chosen in the
// archive and playing: each position the program's display shows moves the
// VCR bar's time and slider with it.
TEST_F(RecorderFullScreenStrip, ThePlayingRecordingsPositionMovesTheVcrBarsTimeAndSlider) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ::SendMessage(recorder->m_hWnd, WM_RECORDER_SWITCH_PAGE, kPageVcr, 0);
  JxPumpMessages();
  const std::vector<std::string> before = MoviesIn(Path("tv"));
  Click(ID_RECORDER_RECORD);
  Advance(10);
  Click(ID_RECORDER_RECORD);
  std::string movie;
  for (const std::string& m : MoviesIn(Path("tv")))
    if (std::find(before.begin(), before.end(), m) == before.end()) movie = m;
  ASSERT_FALSE(movie.empty());
  // As the archive's OK opens it.
  ASSERT_TRUE(recorder->OpenFileForPlayback(movie.c_str(), 0));
  recorder->SetRecorderState(RECSTATE_PLAYBACK);
  JxPumpMessages();
  ASSERT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());
  ProjektInfo* playing = recorder->PlaybackProject();
  ASSERT_NE(playing, nullptr);
  const int32_t end = recorder->ActiveProjectEnd();
  ASSERT_GT(end, 0);
  HWND slider = recorder->FindControl(IDC_BAR_SLIDER);
  HWND time = recorder->FindControl(IDC_BAR_TIME);
  ASSERT_TRUE(slider && time);
  auto text = [&] {
    char t[32] = {};
    ::GetWindowText(time, t, sizeof t);
    return std::string(t);
  };
  const struct {
    int32_t position;
    int slider;
  } cases[] = {{end / 2, 500}, {end / 4, 250}, {end, 1000}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    UpdatePlayPositionDisplay(playing, c.position, false);
    EXPECT_NEAR(c.slider, static_cast<int>(::SendMessage(slider, TBM_GETPOS, 0, 0)), 1);
    const int32_t rate = playing->pi_Periods > 0 ? playing->pi_Periods : 44100;
    const int seconds = static_cast<int>(c.position / rate);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    EXPECT_EQ(expected, text());
  }
  // Another movie's position leaves the bar alone.
  ProjektInfo* other = CreateNewProjekt(nullptr, 4);
  ASSERT_NE(other, nullptr);
  UpdatePlayPositionDisplay(other, end / 2, false);
  EXPECT_EQ(0, static_cast<int>(::SendMessage(slider, TBM_GETPOS, 0, 0)));
  EXPECT_EQ("00:00:00", text());
  DeleteProjekt(other);
  CloseVideoRecorderWindow();
}

}  // namespace
