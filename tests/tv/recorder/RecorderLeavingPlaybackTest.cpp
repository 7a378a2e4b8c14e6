// Leaving the playback of a recording for the live picture stops what
// plays: a recording played on the VCR page, then the bar's record key, and
// the movie no longer plays while the new recording runs.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/services/InstallServices.h"
#include "audio/playback/PlaybackClock.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlayUnit.h"
#include "model/records/PlaybackServices.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "support/ProgramPump.h"
#include "tv/recorder/RecorderBottomBar.h"

#include "RecorderFixture.h"

namespace {

using namespace recordertest;

class RecorderLeavingPlayback : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    InstallServices(kPlaybackServices);
  }
  void TearDown() override {
    StopPlayback(3);
    JxPumpMessages();
    RecorderTest::TearDown();
  }
};

// The bar's key R while a recording of the VCR page plays (its Record
// button rests then): the recorder leaves playback for a new recording and
// the played movie stands still.
TEST_F(RecorderLeavingPlayback, RecordingAskedForWhileARecordingPlaysStopsItsPlayback) {
  ProgramSettings.VidRecMCStartMode = 2;
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  Click(ID_RECORDER_RECORD);
  Advance(10);
  Click(ID_RECORDER_RECORD);
  ASSERT_FALSE(recorder->IsRecording());
  ASSERT_TRUE(recorder->OpenRecentRecording(kFirstRecentRecordingCommand));
  ASSERT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());
  ProjektInfo* played = recorder->PlaybackProject();
  ASSERT_NE(played, nullptr);
  ASSERT_TRUE(playback::IsPlaying(played)) << "the recording plays as it opens";
  ASSERT_NE(recorder->BottomBar(), nullptr);
  ::PostMessage(recorder->BottomBar()->m_hWnd, WM_KEYDOWN, 'R', 0);
  jxtest::PumpAsTheProgram();
  EXPECT_TRUE(recorder->IsRecording());
  EXPECT_NE(RECSTATE_PLAYBACK, recorder->GetRecorderState());
  EXPECT_FALSE(PlaybackIsPlaying.load());
  EXPECT_FALSE(playback::IsPlaying(played));
  Click(ID_RECORDER_RECORD);
  EXPECT_FALSE(recorder->IsRecording());
}

// The state line says when the bar's Play/Pause holds the recording, and
// no more once it plays on or the bar's Stop ends it.
TEST_F(RecorderLeavingPlayback, TheStateLineSaysThatThePlaybackIsPaused) {
  ProgramSettings.VidRecMCStartMode = 2;
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  Click(ID_RECORDER_RECORD);
  Advance(10);
  Click(ID_RECORDER_RECORD);
  ASSERT_TRUE(recorder->OpenRecentRecording(kFirstRecentRecordingCommand));
  ProjektInfo* played = recorder->PlaybackProject();
  ASSERT_TRUE(played && playback::IsPlaying(played));
  EXPECT_EQ("Playback", recorder->StateLine());
  Click(IDC_BAR_PLAY);
  ASSERT_FALSE(playback::IsPlaying(played));
  EXPECT_EQ("Playback (paused)", recorder->StateLine());
  Click(IDC_BAR_PLAY);
  ASSERT_TRUE(playback::IsPlaying(played));
  EXPECT_EQ("Playback", recorder->StateLine());
  Click(IDC_BAR_PLAY);
  Click(IDC_BAR_STOP);
  EXPECT_EQ("Playback", recorder->StateLine());
  // Paused, then the recording chosen again: the recording shown afresh is
  // not held by the pause.
  Click(IDC_BAR_PLAY);
  Click(IDC_BAR_PLAY);
  ASSERT_EQ("Playback (paused)", recorder->StateLine());
  ASSERT_TRUE(recorder->OpenRecentRecording(kFirstRecentRecordingCommand));
  played = recorder->PlaybackProject();
  ASSERT_NE(played, nullptr);
  StopPlaybackAndSetCursor(played, false);
  EXPECT_EQ("Playback", recorder->StateLine());
}

// The bar's ">" stands pressed while the recording plays and rests while it
// is held, each time Play/Pause plays it on as when it opened.
TEST_F(RecorderLeavingPlayback, ThePlayButtonShowsPressedWhileTheRecordingPlays) {
  ProgramSettings.VidRecMCStartMode = 2;
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  Click(ID_RECORDER_RECORD);
  Advance(10);
  Click(ID_RECORDER_RECORD);
  ASSERT_TRUE(recorder->OpenRecentRecording(kFirstRecentRecordingCommand));
  ProjektInfo* played = recorder->PlaybackProject();
  ASSERT_TRUE(played && playback::IsPlaying(played));
  HWND play = recorder->FindControl(IDC_BAR_PLAY);
  ASSERT_NE(play, nullptr);
  const auto face = [play] {
    ::RedrawWindow(play, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return JxReadWindowPixels(play, true);
  };
  Click(IDC_BAR_PLAY);
  ASSERT_FALSE(playback::IsPlaying(played));
  const QImage held = face();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Click(IDC_BAR_PLAY);
    ASSERT_TRUE(playback::IsPlaying(played));
    EXPECT_EQ(BST_CHECKED, ::SendMessage(play, BM_GETCHECK, 0, 0));
    EXPECT_NE(held, face()) << "a playing recording's > looks as when it is held";
    Click(IDC_BAR_PLAY);
    ASSERT_FALSE(playback::IsPlaying(played));
    EXPECT_EQ(held, face());
  }
}

// The keyboard's R while a played recording has the focus on its Play
// button: Play rests once the card records, and the keys go on to a control
// that can take them, so the next R ends the recording and its file is
// written. The keys go where the platform sends them, to the focus.
TEST_F(RecorderLeavingPlayback, TheKeyRStopsTheRecordingItStartedWhilePlayHadTheFocus) {
  ProgramSettings.VidRecMCStartMode = 2;
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  Click(ID_RECORDER_RECORD);
  Advance(10);
  Click(ID_RECORDER_RECORD);
  ASSERT_TRUE(recorder->OpenRecentRecording(kFirstRecentRecordingCommand));
  ASSERT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());
  const std::vector<std::string> moviesBefore = MoviesIn(Path("tv"));
  HWND play = recorder->FindControl(IDC_BAR_PLAY);
  ASSERT_NE(play, nullptr);
  // Paused and played on with the mouse, the focus standing on Play.
  Click(IDC_BAR_PLAY);
  Click(IDC_BAR_PLAY);
  ::SetFocus(play);
  ASSERT_EQ(play, ::GetFocus());
  const auto key = [](int vk) {
    JxInputKey(vk, true);
    JxInputKey(vk, false);
    jxtest::PumpAsTheProgram();
  };
  key('R');
  ASSERT_TRUE(recorder->IsRecording());
  EXPECT_FALSE(::IsWindowEnabled(play));
  const HWND focus = ::GetFocus();
  ASSERT_NE(focus, nullptr) << "the keys reach no control while the card records";
  EXPECT_TRUE(::IsWindowEnabled(focus) && ::IsWindowVisible(focus));
  EXPECT_TRUE(::IsChild(recorder->m_hWnd, focus));
  Advance(5);
  key('R');
  EXPECT_FALSE(recorder->IsRecording()) << "the second R ends the recording the first one started";
  std::vector<std::string> added;
  for (const std::string& movie : MoviesIn(Path("tv")))
    if (std::find(moviesBefore.begin(), moviesBefore.end(), movie) == moviesBefore.end()) added.push_back(movie);
  ASSERT_EQ(1u, added.size());
  const std::string recorded = std::filesystem::path(added[0]).replace_extension(".MPG").string();
  std::error_code ignored;
  EXPECT_GT(std::filesystem::file_size(recorded, ignored), 0u) << recorded;
}

}  // namespace
