// The main screen around the TV & Media Center's opening: an opening turns
// the main screen to the recorder's layout and notes the one it showed to
// come back to; an opening that is refused after that leaves both as they
// were. Before either, the movie that plays stops and the easy effects
// editor closes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/services/InstallServices.h"
#include "audio/playback/PlaybackCommands.h"
#include "gui/layout/LayoutTestSupport.h"
#include "model/records/PlaybackServices.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/win/Folders.h"
#include "titles/easyfx/EasyFxDialog.h"

#include "RecorderFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace recordertest;

// The main screen in "Edit", with the recorder's layout beside it.
const char kTwoLayouts[] = R"(
[LAYOUT]
count = 2
0 = Edit
1 = Recorder

[LAYOUT:EDIT]
number = LAYOUT_NUM_EDIT
flags = LAYOUT_WINDOW_VISIBLE_MAINFRAME
options = LAYOUT_OPT_EMBEDDED

[LAYOUT:RECORDER]
number = LAYOUT_NUM_VCR
flags = LAYOUT_WINDOW_VISIBLE_MAINFRAME
options = LAYOUT_OPT_EMBEDDED
)";

class RecorderOpeningLayout : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    LayoutConfigServices services;
    services.configFile = layout_test::TestConfigFile;
    savedLayoutServices_ = SetLayoutConfigServices(services);
    jxtest::WriteFileText(layout_test::SkinFile(), kTwoLayouts);
    manager_ = std::make_unique<CLayoutWndManager>();
    SetLayoutWndManager(manager_.get());
    manager_->Init(nullptr, LAYOUT_NUM_EDIT);
    InstallServices(kPlaybackServices);
  }
  void TearDown() override {
    JxSetDialogTemplateFolder("");
    CloseVideoRecorderWindow();
    easyfx::CloseEasyFxDialog();
    StopPlayback(3);
    JxPumpMessages();
    SetLayoutWndManager(nullptr);
    manager_.reset();
    SetLayoutConfigServices(savedLayoutServices_);
    RecorderTest::TearDown();
  }
  // Every dialog template of the program but the recorder window's.
  static void LeaveOutTheRecordersTemplate() {
    const fs::path templates = jxtest::ScratchDir("dialogs");
    for (const auto& entry : fs::directory_iterator(fs::path(JxProgramDir()) / "dialogs"))
      if (entry.path().filename() != std::to_string(IDD_VIDEO_RECORDER) + ".dlg")
        fs::copy_file(entry.path(), templates / entry.path().filename());
    JxSetDialogTemplateFolder(templates.string());
  }
  std::unique_ptr<CLayoutWndManager> manager_;
  LayoutConfigServices savedLayoutServices_;
};

// Opened, the main screen shows the recorder's layout and keeps "Edit" to
// come back to; refused (the recorder's window cannot be made), the main
// screen stays in "Edit" and the layout to come back to is the one noted
// before. The layout windows note no places the user gives them while the
// recorder's screen stands, and note them again after it, whether it closed
// or was refused.
TEST_F(RecorderOpeningLayout, ARefusedOpeningLeavesTheShownAndTheStoredLayoutAsTheyWere) {
  EnableLayoutTracking(1);
  SetStoredLayoutId(LAYOUT_NUM_IMPORT);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(LAYOUT_NUM_VCR, GetCurrentLayoutId());
  EXPECT_EQ(LAYOUT_NUM_EDIT, GetStoredLayoutId());
  EXPECT_EQ(0, EnableLayoutTracking(0)) << "the recorder's screen notes no places";
  CloseVideoRecorderWindow();
  ASSERT_EQ(nullptr, GetRecorderWindow());
  ASSERT_EQ(LAYOUT_NUM_EDIT, GetCurrentLayoutId());
  EXPECT_EQ(1, EnableLayoutTracking(1)) << "the main screen notes places again after the close";

  SetStoredLayoutId(LAYOUT_NUM_IMPORT);
  LeaveOutTheRecordersTemplate();
  EXPECT_FALSE(OpenVideoRecorderWindow());
  EXPECT_EQ(nullptr, GetRecorderWindow());
  EXPECT_EQ(LAYOUT_NUM_EDIT, GetCurrentLayoutId());
  EXPECT_EQ(LAYOUT_NUM_IMPORT, GetStoredLayoutId());
  EXPECT_EQ(1, EnableLayoutTracking(1)) << "a refused opening leaves the main screen noting places";
}

// A movie of the main screen plays and the easy effects editor is open when
// the user opens the TV & Media Center: the movie stands still and the
// editor is gone, also when the opening is refused afterwards.
TEST_F(RecorderOpeningLayout, TheMovieThatPlaysStopsAndTheEasyEffectsEditorCloses) {
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "opened");
    // Nothing an earlier test left playing stands in the way of the movie.
    StopPlayback(3);
    JxPumpMessages();
    ProjektInfo* movie = NewMovie(2);
    ASSERT_NE(movie, nullptr);
    ASSERT_TRUE(easyfx::OpenEasyFxDialog(nullptr, -1));
    JxPumpMessages();
    ASSERT_NE(CEasyFxDialog::Current(), nullptr);
    TogglePlayback(movie);
    ASSERT_TRUE(playback::IsPlaying(movie));
    if (refused) LeaveOutTheRecordersTemplate();
    EXPECT_EQ(!refused, OpenVideoRecorderWindow());
    JxPumpMessages();
    EXPECT_FALSE(playback::IsPlaying(movie));
    EXPECT_EQ(CEasyFxDialog::Current(), nullptr);
    CloseVideoRecorderWindow();
  }
}

}  // namespace
