// What capture asks of the settings, with the program's services installed:
// the processor load, the program's folder chooser with the caller's title
// and the global progress object; the settings commands show no check. The
// clean-up wizard opens from the File menu's entry and its keys; a
// successful burn shows the online services' promotion.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/document/commands/FeatureForwards.h"
#include "app/services/InstallServices.h"
#include "capture/common/CaptureSettingsServices.h"
#include "core/DialogScript.h"
#include "disc/discmaker/DiscHostServices.h"
#include "export/vidx/UserInterfaceSinks.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/layout/CDirDialog.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "settings/cleaning/harddiskcleaning.h"
#include "core/settings/ProgramSettings.h"
#include "settings/outside/DummyProgram.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using outside_test::InstallDummyProgram;
using outside_test::RecordedArguments;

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
  // The first reads may tell no load yet (-1): a load needs two samples of
  // the kernel's statistics some time apart.
  double load = -1.0;
  ASSERT_TRUE(jxtest::WaitFor("a measured processor load", [&] {
    load = capturesettings::CpuUsage();
    return load >= 0.0;
  }, [&] { return "the load read " + std::to_string(load); }));
  EXPECT_LE(load, 100.0) << "the kernel's statistics can be read here";
  for (int i = 0; i < 2; ++i) {
    double fromTimes = -1.0;
    EXPECT_TRUE(capturesettings::SystemTimesUsage(&fromTimes));
    EXPECT_GE(fromTimes, 0.0);
    EXPECT_LE(fromTimes, 100.0);
  }
  EXPECT_EQ(static_cast<void*>(static_cast<IJXUserInterfaceCallback*>(GetGlobalUserInterface())),
            capturesettings::GlobalUserInterface());
  EXPECT_FALSE(features::IsChecked(FeatureArea::Settings, 32980, nullptr));
}

// A burn the program watched to its successful end offers the online
// services: the promotion opens.
TEST_F(SettingsWiring, ASuccessfulBurnOffersTheOnlineServices) {
  auto burned = DiscHostServiceSlot().Get().burnSucceeded;
  ASSERT_NE(burned, nullptr);
  std::string caption, headline;
  dialogtest::ModalScript script([&](HWND d) {
    char text[128] = {};
    GetWindowText(d, text, sizeof text);
    caption = text;
    headline = dialogtest::ItemText(d, 4980);
    dialogtest::Click(d, IDOK);
  });
  burned();
  ASSERT_TRUE(script.Ran());
  EXPECT_EQ(caption, "KORVA Reelcraft");
  EXPECT_EQ(headline, "Burning successfully completed");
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

TEST_F(SettingsWiring, TheCleaningAssistantOpensTheCleanUpWizard) {
  // "File > Cleaning Assistant..." and Ctrl+Alt+G give its command.
  HMENU file = LoadMenu(nullptr, MAKEINTRESOURCE(979));
  ASSERT_NE(nullptr, file);
  HMENU popup = GetSubMenu(file, 0);
  bool listed = false;
  for (int i = 0; popup && i < GetMenuItemCount(popup); ++i) listed = listed || GetMenuItemID(popup, i) == 33499;
  DestroyMenu(file);
  EXPECT_TRUE(listed);
  HACCEL keys = LoadAccelerators(nullptr, MAKEINTRESOURCE(101));
  ASSERT_NE(nullptr, keys);
  std::vector<ACCEL> entries(static_cast<size_t>(CopyAcceleratorTable(keys, nullptr, 0)));
  CopyAcceleratorTable(keys, entries.data(), static_cast<int>(entries.size()));
  DestroyAcceleratorTable(keys);
  bool key = false;
  for (const ACCEL& a : entries)
    key = key || (a.cmd == 33499 && a.key == 'G' && a.fVirt == (FVIRTKEY | FCONTROL | FALT));
  EXPECT_TRUE(key);
  // The command opens the wizard on its first page; Cancel closes it.
  std::string kind;
  dialogtest::ModalScript script([&](HWND d) {
    if (dynamic_cast<CHardDiskCleaningDlg*>(CWnd::FromHandlePermanent(d))) kind = "clean-up wizard";
    PostMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_TRUE(features::CanRun(FeatureArea::Settings, 33499, nullptr));
  EXPECT_TRUE(features::Run(FeatureArea::Settings, 33499, nullptr));
  EXPECT_TRUE(script.Ran());
  EXPECT_EQ("clean-up wizard", kind);
}

// The music organizer's command, also the recorder archive's media program
// button, starts the outside program the settings name.
TEST_F(SettingsWiring, TheOrganizerCommandsStartTheOutsideProgram) {
  const fs::path folder = jxtest::ScratchDir("organizer");
  InstallDummyProgram(folder / "player", folder / "player.args");
  char saved[sizeof ProgramSettings.JukeboxPath];
  std::memcpy(saved, ProgramSettings.JukeboxPath, sizeof saved);
  std::snprintf(ProgramSettings.JukeboxPath, sizeof ProgramSettings.JukeboxPath, "%s", (folder / "player").c_str());
  for (UINT id : {34633u, 34634u}) {
    SCOPED_TRACE(id);
    fs::remove(folder / "player.args");
    EXPECT_TRUE(features::CanRun(FeatureArea::Settings, id, nullptr));
    EXPECT_TRUE(features::Run(FeatureArea::Settings, id, nullptr));
    RecordedArguments(folder / "player.args");
    EXPECT_TRUE(fs::exists(folder / "player.args"));
  }
  std::memcpy(ProgramSettings.JukeboxPath, saved, sizeof saved);
}

}  // namespace
