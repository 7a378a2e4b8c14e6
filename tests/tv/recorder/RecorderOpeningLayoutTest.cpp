// The main screen's layouts around the TV & Media Center's opening: an
// opening turns the main screen to the recorder's layout and notes the one
// it showed to come back to; an opening that is refused after that leaves
// both as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "gui/layout/LayoutTestSupport.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/win/Folders.h"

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
  }
  void TearDown() override {
    JxSetDialogTemplateFolder("");
    CloseVideoRecorderWindow();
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
// before.
TEST_F(RecorderOpeningLayout, ARefusedOpeningLeavesTheShownAndTheStoredLayoutAsTheyWere) {
  SetStoredLayoutId(LAYOUT_NUM_IMPORT);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(LAYOUT_NUM_VCR, GetCurrentLayoutId());
  EXPECT_EQ(LAYOUT_NUM_EDIT, GetStoredLayoutId());
  CloseVideoRecorderWindow();
  ASSERT_EQ(nullptr, GetRecorderWindow());
  ASSERT_EQ(LAYOUT_NUM_EDIT, GetCurrentLayoutId());

  SetStoredLayoutId(LAYOUT_NUM_IMPORT);
  LeaveOutTheRecordersTemplate();
  EXPECT_FALSE(OpenVideoRecorderWindow());
  EXPECT_EQ(nullptr, GetRecorderWindow());
  EXPECT_EQ(LAYOUT_NUM_EDIT, GetCurrentLayoutId());
  EXPECT_EQ(LAYOUT_NUM_IMPORT, GetStoredLayoutId());
}

}  // namespace
