// The main screen's explorer configuration with its window (path box,
// browse buttons, link tool bar, one file list) in a parent window, on
// folders of a scratch directory: Photos (the pictures button's), Holiday
// with two takes and an empty folder, and Music.
#pragma once

#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "explorer/easy/ExplorerConfigEasyFotos.h"
#include "explorer/list/FileList.h"
#include "explorer/window/ExplorerMainWindow.h"
#include "formats/import/ImportFilters.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/combo/CJX_ComboBox.h"
#include "gui/controls/toolbar/CJX_ToolBar.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/controls/treelist/TreeListTestSupport.h"
#include "gui/dialogs/designer/DesignerRecords.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace easy_test {

class EasyExplorerTest : public treelist_test::TreeListTest {
 protected:
  void SetUp() override {
    TreeListTest::SetUp();
    saved_ = ProgramSettings;
    savedPictures_ = GetMyPictureFolder();
    dir_ = std::filesystem::weakly_canonical(jxtest::ScratchDir("explorer-easy"));
    for (const char* folder : {"Photos", "Holiday/Empty", "Music"}) std::filesystem::create_directories(dir_ / folder);
    jxtest::WriteFileText(dir_ / "Holiday" / "beach.tak", "x");
    jxtest::WriteFileText(dir_ / "Holiday" / "sea.tak", "x");
    SetMyPictureFolder(Plain("Photos").c_str());
    InitExplorerSettings();
    RecentFolders().clear();
    Make();
  }
  void TearDown() override {
    config_.reset();
    RecentFolders().clear();
    SetMyPictureFolder(savedPictures_.c_str());
    ProgramSettings = saved_;
    InitExplorerSettings();
    TreeListTest::TearDown();
  }
  void Make() {
    config_ = std::make_unique<CExplorerConfigEasyFotos>();
    config_->SetSaveSettingsOnClose(false);
    ASSERT_TRUE(config_->CreateMainWindow(CWnd::FromHandle(parent), 77, true));
    ::SetWindowPos(parent, nullptr, 0, 0, 900, 700, SWP_NOZORDER);
    ::SetWindowPos(config_->GetMainWindow()->GetSafeHwnd(), nullptr, 0, 0, 900, 700, SWP_NOZORDER);
    JxPumpMessages();
    list_ = config_->GetCurrentFileList();
    ASSERT_NE(list_, nullptr);
    ASSERT_NE(config_->GetToolBar(), nullptr);
  }
  // A folder of the scratch directory as a plain path and as a location.
  std::string Plain(const std::string& name) const { return (dir_ / name).string(); }
  std::string Location(const std::string& name) const { return "fs::" + Plain(name) + "/"; }
  void Browse(const std::string& name) {
    list_->BrowseTo(Location(name));
    JxPumpMessages();
  }
  std::string Shown() { return config_->GetCurrentLocationText(list_); }
  CWnd* Control(const char* name) {
    DesignerControlInfo info;
    CJXExplorerMainWindow* main = config_->GetMainWindow();
    return main->FindControlInfo(name, &info) >= 0 ? info.control : nullptr;
  }
  CJX_UniButton* Button(const std::string& name) {
    return dynamic_cast<CJX_UniButton*>(config_->GetToolBar()->FindControlByName(name));
  }
  // A press of a button as a person gives it.
  // (Apart in time, so that two presses are no double click.)
  void Click(CWnd* control, int button = VK_LBUTTON) {
    JxAdvanceClock(1000);
    JxClickClient(control->GetSafeHwnd(), POINT{6, 6}, button);
  }
  std::vector<std::string> Checked() {
    std::vector<std::string> names;
    for (const auto& [name, entry] : config_->GetLinkButtons())
      if (CJX_UniButton* b = Button(name); b && b->GetCheck()) names.push_back(name);
    return names;
  }
  CJX_JXTLCViewItem* Row(const std::string& name) {
    return list_->FindItemByPath(Plain(name));
  }

  ProgramSettingsRecord saved_;
  std::string savedPictures_;
  std::filesystem::path dir_;
  std::unique_ptr<CExplorerConfigEasyFotos> config_;
  CJXExplorerJxtlcFileList* list_ = nullptr;
};

}  // namespace easy_test
