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

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// Stands in for the real configuration so the tests can count folder reads: shown goes up by one
// whenever the list reports a location shown.
struct CountingConfig : CJXExplorerConfig {
  int shown = 0;
  void AddListControl(const std::string&, CJXExplorerJxtlcFileList* list) override {
    // GetFileList finds lists by position, so the order of creation matters: the fixture's list is
    // 0 and a second one is 1. Group 0 is indexed without a check and must already exist.
    GetLinkGroups()[0].lists.push_back(list);
  }
  void OnLocationShown(CJXExplorerJxtlcFileList*, const std::string&, int32_t) override { ++shown; }
};

class ExplorerDriveWatchTest : public treelist_test::TreeListTest {
 protected:
  // The folder is filled before the list browses to it, so first.avi and stick are there from the
  // first read. Watching starts last, once a list is showing the folder.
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
  // Simulated volumes are registered through free functions, not held by the fixture, so both
  // possible roots are taken out here even when a test stopped halfway.
  void TearDown() override {
    JxRemoveSimulatedVolume((dir_ / "stick").string());
    JxRemoveSimulatedVolume((dir_ / "card").string());
    TreeListTest::TearDown();
  }
  bool Shows(const fs::path& p) { return list_->FindItemByPath(p.string()) != nullptr; }
  ::testing::AssertionResult PollUntil(const std::string& what, const std::function<bool()>& condition) {
    // The last callback runs the poll by hand, so the wait itself drives the change handling. The
    // row count is there to describe the state.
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
  // This poll takes in whatever is still pending from the setup, so the counter starts from zero
  // with only the burst ahead.
  config_.OnPollTimer();
  config_.shown = 0;
  for (int i = 0; i < 300; ++i) jxtest::WriteFileText(dir_ / ("burst" + std::to_string(i) + ".avi"), "b");
  config_.OnPollTimer();
  EXPECT_EQ(config_.shown, 1);
  // 300 burst files plus first.avi and the stick folder make 302 rows.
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
  // Two polls pass while paused, to show that skipped polls don't add up to extra reads later.
  config_.OnPollTimer();
  config_.OnPollTimer();
  EXPECT_FALSE(Shows(dir_ / "captured.avi"));
  EXPECT_EQ(config_.shown, 0);
  config_.PauseChangeHandling(false);
  config_.OnPollTimer();
  EXPECT_TRUE(Shows(dir_ / "captured.avi"));
  EXPECT_TRUE(Shows(dir_ / "captured2.avi"));
  // Two new files and two skipped polls still give a single read.
  EXPECT_EQ(config_.shown, 1);
}

TEST_F(ExplorerDriveWatchTest, ARemovedVolumeDropsItsRowFromTheDriveList) {
  JxSimulatedVolume stick;
  stick.root = (dir_ / "stick").string();
  stick.driveType = DRIVE_REMOVABLE;
  JxAddSimulatedVolume(stick);
  // A location with nothing after "fs::" lists the drives instead of a folder.
  list_->BrowseTo("fs::");
  config_.OnPollTimer();
  ASSERT_TRUE(Shows(dir_ / "stick"));
  JxRemoveSimulatedVolume(stick.root);
  EXPECT_TRUE(PollUntil("the volume gone", [&] { return !Shows(dir_ / "stick"); }));
}

// The record of a volume that came or went, as the main frame passes it on.
struct VolumeRecord {
  // Four DWORDs of 4 bytes make 16. The record is handed over by address as an LPARAM, so field
  // order and sizes must stay as they are.
  DWORD size = 16;
  DWORD deviceType = kDeviceTypeVolume;
  DWORD reserved = 0;
  // One bit per drive letter, bit 0 being A.
  DWORD unitMask = 0;
};

// The unit bit of a mounted root: the drives count from A, the first root being C.
DWORD UnitOf(const fs::path& root) {
  char buffer[8192] = {};
  const DWORD length = GetLogicalDriveStrings(sizeof buffer, buffer);
  // The strings lie one after another, each ended by a zero, with an empty one closing the list.
  // The first root gets index 2 and mask 4, the second index 3 and mask 8.
  int index = 2;
  for (const char* at = buffer; at < buffer + length && *at; at += std::strlen(at) + 1, ++index)
    if (root.string() + "/" == at) return 1u << index;
  // A root that isn't mounted yields a mask with no bit set, which names no drive.
  return 0;
}

TEST_F(ExplorerDriveWatchTest, ARemovedVolumesRowsLeaveTheFolderTreeAtItsRemovalEvent) {
  fs::create_directories(dir_ / "card");
  for (const char* name : {"stick", "card"}) {
    JxSimulatedVolume volume;
    volume.root = (dir_ / name).string();
    volume.driveType = DRIVE_REMOVABLE;
    JxAddSimulatedVolume(volume);
  }
  ASSERT_TRUE(config_.CreateFileList("IDC_JXTLC_TREE"));
  ASSERT_TRUE(config_.CreateFileListWindow("IDC_JXTLC_TREE", parent, nullptr, nullptr));
  CJXExplorerJxtlcFileList* tree = config_.GetFileList(1);
  tree->SetViewMode(kFileListTree);
  tree->ShowLocation("fs::" + dir_.string() + "/", nullptr);
  config_.OnPollTimer();  // the drives as they are now
  // The drive rows below the tree's root, by their locations.
  auto drives = [&] {
    std::set<std::string> rows;
    CJX_JXTLCView* v = tree->GetView();
    // The inner call gives the tree's root item, the outer one its first child, and the loop then
    // walks the siblings without going deeper.
    for (CJX_JXTLCViewItem* i = v->GetFirstItem(v->GetFirstItem(nullptr)); i; i = v->GetNextSiblingItem(i))
      rows.insert(tree->GetItemEntry(i)->GetLocation());
    return rows;
  };
  const std::string stickRow = "fs::" + (dir_ / "stick").string() + "/", cardRow = "fs::" + (dir_ / "card").string() + "/";
  ASSERT_EQ(drives(), (std::set<std::string>{"fs::/", stickRow, cardRow}));
  VolumeRecord stick, card;
  // The masks are taken while both volumes are mounted: UnitOf finds a root by its place in the
  // drive list, so after the removal stick would give 0 and later roots could move down a bit.
  stick.unitMask = UnitOf(dir_ / "stick");
  card.unitMask = UnitOf(dir_ / "card");
  ASSERT_NE(stick.unitMask, 0u);

  // No poll runs from here on, so any change in the rows comes from the device events alone. The
  // volume goes first, which leaves its row stale until the right event arrives.
  JxRemoveSimulatedVolume((dir_ / "stick").string());
  config_.OnDeviceChange(0x8000, reinterpret_cast<LPARAM>(&stick));
  EXPECT_EQ(drives().size(), 3u) << "an arrival takes nothing out";
  // The event code is right this time, but card is still mounted, so its row must survive.
  config_.OnDeviceChange(kDeviceRemoveComplete, reinterpret_cast<LPARAM>(&card));
  EXPECT_EQ(drives().size(), 3u) << "a volume still there stays";
  // The copy keeps the unit bit of the volume that is gone and differs only in its type, so the
  // type alone must make it ignored.
  VolumeRecord other = stick;
  other.deviceType = 3;
  config_.OnDeviceChange(kDeviceRemoveComplete, reinterpret_cast<LPARAM>(&other));
  EXPECT_EQ(drives().size(), 3u) << "only volume records count";
  config_.OnDeviceChange(kDeviceRemoveComplete, reinterpret_cast<LPARAM>(&stick));
  EXPECT_EQ(drives(), (std::set<std::string>{"fs::/", cardRow}));
  EXPECT_NE(tree->FindItemByPath(dir_.string()), nullptr) << "the root folder's rows stay";
}

}  // namespace
