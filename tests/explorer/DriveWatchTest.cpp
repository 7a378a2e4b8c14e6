// Lists that follow changes on disk: files created, renamed and deleted in a
// shown folder, a burst of them read once per poll, the pause flag, and a
// removable volume going away.
#include "explorer/config/ExplorerConfig.h"
#include "explorer/list/FileList.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/controls/treelist/TreeListTestSupport.h"
#include "platform/win/Volumes.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct CountingConfig : CJXExplorerConfig {
  int shown = 0;
  void AddListControl(const std::string&, CJXExplorerJxtlcFileList* list) override {
    GetLinkGroups()[0].lists.push_back(list);
  }
  void OnLocationShown(CJXExplorerJxtlcFileList*, const std::string&, int32_t) override { ++shown; }
};

class ExplorerDriveWatchTest : public treelist_test::TreeListTest {
 protected:
  void SetUp() override {
    TreeListTest::SetUp();
    dir_ = jxtest::ScratchDir("explorer-watch");
    fs::create_directories(dir_ / "stick");
    jxtest::WriteFileText(dir_ / "first.avi", "1");
    ASSERT_TRUE(config_.CreateFileList("IDC_JXTLC_FILES"));
    ASSERT_TRUE(config_.CreateFileListWindow("IDC_JXTLC_FILES", parent, nullptr, nullptr));
    list_ = config_.GetFileList(0);
    list_->SetViewMode(kFileListDetails);
    list_->BrowseTo("fs::" + dir_.string() + "/");
    config_.StartWatchingDrives();
  }
  void TearDown() override {
    JxRemoveSimulatedVolume((dir_ / "stick").string());
    TreeListTest::TearDown();
  }
  bool Shows(const fs::path& p) { return list_->FindItemByPath(p.string()) != nullptr; }
  ::testing::AssertionResult PollUntil(const std::string& what, const std::function<bool()>& condition) {
    return jxtest::WaitFor(what, condition, [&] { return std::to_string(list_->GetItemCount()) + " rows"; },
                           [&] { config_.OnPollTimer(); });
  }
  fs::path dir_;
  CountingConfig config_;
  CJXExplorerJxtlcFileList* list_ = nullptr;
};

TEST_F(ExplorerDriveWatchTest, AFileCreatedRenamedAndDeletedInAShownFolderAppearsChangesAndGoes) {
  ASSERT_TRUE(Shows(dir_ / "first.avi"));
  jxtest::WriteFileText(dir_ / "new.avi", "n");
  EXPECT_TRUE(PollUntil("the new file", [&] { return Shows(dir_ / "new.avi"); }));
  fs::rename(dir_ / "new.avi", dir_ / "renamed.avi");
  EXPECT_TRUE(PollUntil("the new name", [&] { return Shows(dir_ / "renamed.avi") && !Shows(dir_ / "new.avi"); }));
  fs::remove(dir_ / "renamed.avi");
  EXPECT_TRUE(PollUntil("the file gone", [&] { return !Shows(dir_ / "renamed.avi"); }));
}

TEST_F(ExplorerDriveWatchTest, ABurstOfChangesIsReadOncePerPoll) {
  config_.OnPollTimer();
  config_.shown = 0;
  for (int i = 0; i < 300; ++i) jxtest::WriteFileText(dir_ / ("burst" + std::to_string(i) + ".avi"), "b");
  config_.OnPollTimer();
  EXPECT_EQ(config_.shown, 1);
  EXPECT_EQ(list_->GetItemCount(), 302);
  config_.OnPollTimer();
  EXPECT_EQ(config_.shown, 1) << "nothing changed since";
}

TEST_F(ExplorerDriveWatchTest, WhilePausedNothingIsReadAndTheFirstPollAfterAppliesItOnce) {
  config_.OnPollTimer();
  config_.shown = 0;
  EXPECT_FALSE(config_.PauseChangeHandling(true));
  jxtest::WriteFileText(dir_ / "captured.avi", "c");
  jxtest::WriteFileText(dir_ / "captured2.avi", "c");
  config_.OnPollTimer();
  config_.OnPollTimer();
  EXPECT_FALSE(Shows(dir_ / "captured.avi"));
  EXPECT_EQ(config_.shown, 0);
  config_.PauseChangeHandling(false);
  config_.OnPollTimer();
  EXPECT_TRUE(Shows(dir_ / "captured.avi"));
  EXPECT_TRUE(Shows(dir_ / "captured2.avi"));
  EXPECT_EQ(config_.shown, 1);
}

TEST_F(ExplorerDriveWatchTest, ARemovedVolumeDropsItsRowFromTheDriveList) {
  JxSimulatedVolume stick;
  stick.root = (dir_ / "stick").string();
  stick.driveType = DRIVE_REMOVABLE;
  JxAddSimulatedVolume(stick);
  list_->BrowseTo("fs::");
  config_.OnPollTimer();
  ASSERT_TRUE(Shows(dir_ / "stick"));
  JxRemoveSimulatedVolume(stick.root);
  EXPECT_TRUE(PollUntil("the volume gone", [&] { return !Shows(dir_ / "stick"); }));
}

}  // namespace
