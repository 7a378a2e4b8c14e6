// Maximising the monitor stops what plays; a tutorial video previewed from
// the program's "Tutorials" folder plays on from where it was, any other
// preview stays stopped.
#include "audio/PreviewFixture.h"

#include <filesystem>
#include <memory>

#include "audio/playback/PlayUnitOps.h"
#include "monitor/graphics/CGraphics.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Folders.h"

namespace audiotest {
namespace {

// Plays a preview into a video monitor window, switches that monitor between maximised and normal,
// and checks whether playback goes on. SetUp makes the owner window before the monitor that
// belongs to it, and TearDown destroys them in the reverse order. One test runs both cases in
// turn, the tutorial first, so each round has to end its own preview before the next begins.
class TutorialResume : public PreviewTest {
 protected:
  void SetUp() override {
    PreviewTest::SetUp();
    JxUsePresenter(JxPresenterKind::Null);
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    ASSERT_TRUE(owner_.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 984, nullptr,
                                nullptr));
    ASSERT_TRUE(CreateVideoMonitorWindow(true, &owner_));
    ASSERT_TRUE(ActiveMovie(96000));
  }
  void TearDown() override {
    DestroyVideoMonitorWindow();
    owner_.DestroyWindow();
    JxPumpMessages();
    CWnd::DeleteTempMap();
    PreviewTest::TearDown();
    std::error_code error;
    // The error code form reports a failure instead of throwing, so a file that can't be deleted
    // doesn't break the teardown.
    if (!tutorial_.empty()) std::filesystem::remove(tutorial_, error);
    std::filesystem::remove(std::filesystem::path(JxProgramDir()) / "Tutorials", error);  // only when empty
  }
  class OwnerWnd : public CWnd {};
  OwnerWnd owner_;
  std::filesystem::path tutorial_;
};

TEST_F(TutorialResume, ATutorialPlaysOnAfterTheMonitorSwitchedAndAnotherPreviewStaysStopped) {
  for (const bool inTutorials : {true, false}) {
    SCOPED_TRACE(inTutorials ? "tutorial" : "other file");
    std::string file = WaveFile("lesson.wav", 144000);
    if (inTutorials) {
      const std::filesystem::path folder = std::filesystem::path(JxProgramDir()) / "Tutorials";
      std::filesystem::create_directories(folder);
      // The process id keeps runs side by side from overwriting each other's copy.
      tutorial_ = folder / ("lesson-" + std::to_string(getpid()) + ".wav");
      std::filesystem::copy_file(file, tutorial_, std::filesystem::copy_options::overwrite_existing);
      file = tutorial_.string();
    }
    ProgramSettings.PreviewParameter[0] = 3;
    ASSERT_TRUE(HandlePreviewRequest(PREVIEW_REQUEST_START_SMART, file.c_str()));
    ASSERT_EQ(PREVIEW_STATE_SMARTPREVIEW_RUNNING, GetPreviewState());
    ProjektInfo* smart = GetCurrentProject();
    Run(400);
    ASSERT_TRUE(PlaybackIsPlaying);
    const int32_t before = GetPlayPosition(smart);
    ASSERT_GT(before, 4800);
    CGraphics* monitor = GetVideoMonitor();
    // Toggling makes this a real switch in both rounds, whichever state the round before left.
    monitor->SetMaximized(!monitor->IsMaximized());
    Pump();
    EXPECT_EQ(inTutorials, PlaybackIsPlaying.load());
    if (inTutorials) {
      EXPECT_EQ(smart, GetCurrentProject());
      Run(100);
      // With before at 10000, a position from 10000 to 57999 passes, which rules out a restart at
      // the beginning as well as a long jump ahead.
      EXPECT_GE(GetPlayPosition(smart), before);
      EXPECT_LT(GetPlayPosition(smart), before + 48000);
    }
    StopPlayback(3);
    Pump();
    HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
    Pump();
  }
}

}  // namespace
}  // namespace audiotest
