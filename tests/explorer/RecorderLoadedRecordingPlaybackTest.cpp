// A recording opened in the TV & Media Center plays at once: Load, the
// recording chosen in the archive and OK, and its time runs on the VCR bar
// without a press of Play.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/services/InstallServices.h"
#include "audio/playback/PlaybackClock.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlayUnit.h"
#include "core/DialogScript.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "support/Deadline.h"
#include "tv/recorder/RecordArchive.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/RecorderFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace recordertest;

class RecorderLoadedRecordingPlayback : public RecorderTest {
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
  // One recording of ten seconds, still open as a movie.
  ProjektInfo* RecordOne(CRecorder* recorder) {
    Click(ID_RECORDER_RECORD);
    Advance(10);
    Click(ID_RECORDER_RECORD);
    for (ProjektInfo* finished : recorder->FinishedRecordings())
      if (IsLoadedProjekt(finished)) return finished;
    return nullptr;
  }
  // The VCR bar's Load, then `script` on the archive once it is up.
  void LoadFromBar(const std::function<void(HWND)>& script) {
    ::SendMessage(GetRecorderWindow()->m_hWnd, WM_RECORDER_SWITCH_PAGE, kPageVcr, 0);
    JxPumpMessages();
    PostClick(IDC_BAR_LOAD);
    dialogtest::ModalScript run(script);
    JxPumpMessages();
    EXPECT_TRUE(run.Ran());
  }
  static std::string TimeShown() {
    char text[64] = {};
    ::GetWindowText(GetRecorderWindow()->FindControl(IDC_BAR_TIME), text, sizeof text);
    return text;
  }
};

// Load -> OK: the recording plays from where it stands (3 s in), once
// through, and the bar's time goes on from "00:00:03" as the main frame's
// timer hands the played positions on; the movie keeps its loop setting.
// Play then pauses it.
TEST_F(RecorderLoadedRecordingPlayback, OkInTheArchivePlaysTheRecordingAtOnceAndItsTimeRunsOn) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ProjektInfo* recording = RecordOne(recorder);
  ASSERT_NE(recording, nullptr);
  ASSERT_GT(recording->pi_Periods, 0);
  SetStartMarkerPos(recording, 3 * recording->pi_Periods, false);
  const uint32_t switches = recording->pi_PlaySwitches;

  LoadFromBar([](HWND d) { dialogtest::Click(d, IDOK); });
  ASSERT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());
  ASSERT_EQ(recording, recorder->PlaybackProject());
  EXPECT_TRUE(PlaybackIsPlaying.load());
  EXPECT_EQ(recording, PlayUnits[0].pu_Project);
  EXPECT_EQ(switches, recording->pi_PlaySwitches);
  EXPECT_TRUE(jxtest::WaitFor(
      "the bar's time to run on past 00:00:03", [] { return TimeShown() > "00:00:03"; }, TimeShown,
      [] {
        if (PlaybackIsPlaying) DeliverPlaybackEvents(&PlayUnits[0], true);
        JxPumpMessages();
      }));
  // Play while it plays pauses it.
  Click(IDC_BAR_PLAY);
  EXPECT_FALSE(PlaybackIsPlaying.load());
}

// A turn to playback starts the playback movie only when it asks for it.
TEST_F(RecorderLoadedRecordingPlayback, TurningToPlaybackStartsThePlaybackMovieOnlyWhenAsked) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ProjektInfo* recording = RecordOne(recorder);
  ASSERT_NE(recording, nullptr);
  const std::string movie = (fs::path(recording->pi_DirName) / recording->pi_FileName).string();
  struct Case {
    bool restart;
    bool plays;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    recorder->SetRecorderState(RECSTATE_ANALOG_LIVE);
    JxPumpMessages();
    ASSERT_NE(nullptr, recorder->OpenFileForPlayback(movie.c_str(), 0));
    ASSERT_FALSE(PlaybackIsPlaying.load());
    recorder->SetRecorderState(RECSTATE_PLAYBACK, 0, true, c.restart);
    EXPECT_EQ(c.plays, PlaybackIsPlaying.load()) << c.restart;
    StopPlayback(3);
    JxPumpMessages();
  }
}

// VCR, Load -> OK, then TV and then Photos: the recording loaded on the VCR
// page stays still and is closed; only its choice in the archive played it.
TEST_F(RecorderLoadedRecordingPlayback, AMediaPageReachedFromTheTvPagePlaysNoRecordingLoadedOnTheVcrPage) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(RecordOne(recorder), nullptr);
  LoadFromBar([](HWND d) { dialogtest::Click(d, IDOK); });
  ASSERT_NE(nullptr, recorder->PlaybackProject());
  Click(IDC_BAR_TO_TV);
  JxPumpMessages();
  ASSERT_EQ(kPageTv, recorder->CurrentPage());
  ASSERT_FALSE(PlaybackIsPlaying.load());
  ::SendMessage(recorder->m_hWnd, WM_RECORDER_SWITCH_PAGE, kPagePhotos, 0);
  JxPumpMessages();
  EXPECT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());
  EXPECT_FALSE(PlaybackIsPlaying.load());
  EXPECT_EQ(nullptr, recorder->PlaybackProject());
}

}  // namespace
