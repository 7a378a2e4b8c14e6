// What capture asks of the settings, with the program's services installed:
// the processor load, the program's folder chooser with the caller's title
// and the global progress object; the settings commands show no check.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/document/commands/FeatureForwards.h"
#include "app/services/InstallServices.h"
#include "capture/common/CaptureSettingsServices.h"
#include "core/DialogScript.h"
#include "export/vidx/UserInterfaceSinks.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/layout/CDirDialog.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"

namespace {

class SettingsWiring : public testing::Test {
 protected:
  void SetUp() override {
    guiOptions_ = GetGuiOptions();
    InstallServices();
    SetGuiOptions(guiOptions_);
    JxUsePresenter(JxPresenterKind::Null);
  }
  void TearDown() override {
    JxClearFileDialogLog();
    JxDestroyThreadWindows();
  }
  int guiOptions_ = 0;
};

TEST_F(SettingsWiring, CaptureGetsTheProcessorLoadAndTheGlobalProgressObject) {
  for (int i = 0; i < 2; ++i) {
    const int32_t load = capturesettings::CpuUsagePercent();
    EXPECT_GE(load, 0) << "the kernel's statistics can be read here";
    EXPECT_LE(load, 100);
  }
  EXPECT_EQ(static_cast<void*>(static_cast<IJXUserInterfaceCallback*>(GetGlobalUserInterface())),
            capturesettings::GlobalUserInterface());
  EXPECT_FALSE(features::IsChecked(FeatureArea::Settings, 32980, nullptr));
}

TEST_F(SettingsWiring, CaptureChoosesAFolderThroughTheProgramsChooser) {
  const auto start = jxtest::ScratchDir("start");
  const auto chosen = jxtest::ScratchDir("chosen");
  JxUseFileDialogWindows(true);
  char folder[MAX_PATH];
  std::snprintf(folder, sizeof folder, "%s", start.c_str());
  std::string title;
  dialogtest::ModalScript script([&](HWND d) {
    char text[256] = {};
    GetWindowText(d, text, sizeof text);
    title = text;
    SetDlgItemText(d, kDirDlgFolderEdit, chosen.c_str());
    SendMessage(d, WM_COMMAND, kDirDlgOk, 0);
    SendMessage(d, WM_COMMAND, kDirDlgOk, 0);
  });
  EXPECT_TRUE(capturesettings::ChooseFolder(nullptr, "Recording folder", folder));
  JxUseFileDialogWindows(false);
  EXPECT_EQ("Recording folder", title);
  EXPECT_EQ(chosen.string() + "/", folder);
}

}  // namespace
