// An explorer list in tree mode: a root, the drives below it, and the walk
// down to a location that reads each level's folders when first reached.
#include "explorer/config/ExplorerConfig.h"
#include "explorer/list/FileList.h"
#include "explorer/list/TreeListFileEntry.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/controls/treelist/TreeListTestSupport.h"
#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Registers a scratch folder as a removable volume, so that it appears as a drive below the root,
// and gives each test an empty list already in tree mode. The two .avi files are there to be left
// out of the tree.
class ExplorerTreeModeTest : public treelist_test::TreeListTest {
 protected:
  void SetUp() override {
    TreeListTest::SetUp();
    dir_ = jxtest::ScratchDir("explorer-tree");
    disc_ = dir_ / "disc";
    fs::create_directories(disc_ / "Holiday" / "Beach" / "Sun");
    fs::create_directories(disc_ / "Holiday" / "Rain" / "Drops");
    jxtest::WriteFileText(disc_ / "a.avi", "a");
    jxtest::WriteFileText(disc_ / "Holiday" / "b.avi", "b");
    JxSimulatedVolume volume;
    volume.root = disc_.string();
    volume.driveType = DRIVE_REMOVABLE;
    JxAddSimulatedVolume(volume);
    list_ = std::make_unique<CJXExplorerJxtlcFileList>(&config_);
    ASSERT_TRUE(list_->CreateList(RECT{10, 10, 310, 260}, parent, 953));
    // The mode is set before any row is made, because rows made in another mode do not open later.
    list_->SetViewMode(kFileListTree);
  }
  // The list is destroyed while its parent window and the volume still exist. One test has already
  // removed the volume by then, so this removal also runs for a root no longer registered.
  void TearDown() override {
    list_.reset();
    JxRemoveSimulatedVolume(disc_.string());
    TreeListTest::TearDown();
  }
  // Lists only the rows already in the view and causes no reading, so an empty result can mean a
  // folder not yet read. Null asks for the top level.
  std::vector<std::string> Children(CJX_JXTLCViewItem* item) {
    std::vector<std::string> names;
    CJX_JXTLCView* v = list_->GetView();
    for (CJX_JXTLCViewItem* i = v->GetFirstItem(item); i; i = v->GetNextSiblingItem(i)) names.push_back(i->GetText());
    return names;
  }
  // Looks at direct children only and returns the first match, or null if there is none.
  CJX_JXTLCViewItem* Child(CJX_JXTLCViewItem* item, const std::string& text) {
    CJX_JXTLCView* v = list_->GetView();
    for (CJX_JXTLCViewItem* i = v->GetFirstItem(item); i; i = v->GetNextSiblingItem(i))
      if (i->GetText() == text) return i;
    return nullptr;
  }
  // Locations carry a prefix and a closing slash: /a/b becomes "fs::/a/b/". FindItemByPath is
  // given the plain path instead.
  std::string Location(const fs::path& p) const { return "fs::" + p.string() + "/"; }
  fs::path dir_, disc_;
  CJXExplorerConfig config_;
  // Declared after the configuration, so it is destroyed before it.
  std::unique_ptr<CJXExplorerJxtlcFileList> list_;
};

TEST_F(ExplorerTreeModeTest, ShowingAFolderWalksFromTheRootThroughItsDriveAndSelectsIt) {
  ASSERT_TRUE(list_->ShowLocation(Location(disc_ / "Holiday" / "Beach"), nullptr));
  CJX_JXTLCView* v = list_->GetView();
  EXPECT_EQ(Children(nullptr), std::vector<std::string>{"Root"});
  CJX_JXTLCViewItem* root = v->GetFirstItem(nullptr);
  // The drive is looked up by its path because other drives may stand beside it below the root.
  CJX_JXTLCViewItem* disc = list_->FindItemByPath(disc_.string());
  ASSERT_NE(disc, nullptr);
  EXPECT_EQ(v->GetParentItem(disc), root) << "the drives stand below the root";
  EXPECT_EQ(Children(disc), std::vector<std::string>{"Holiday"}) << "folders only";
  CJX_JXTLCViewItem* holiday = Child(disc, "Holiday");
  EXPECT_EQ(Children(holiday), (std::vector<std::string>{"Beach", "Rain"}));
  CJX_JXTLCViewItem* beach = Child(holiday, "Beach");
  EXPECT_EQ(Children(beach), std::vector<std::string>{"Sun"}) << "the location's own folders are read";
  EXPECT_TRUE(Children(Child(holiday, "Rain")).empty()) << "nothing is read ahead";
  EXPECT_EQ(list_->GetFirstSelectedItem(), beach);
  for (CJX_JXTLCViewItem* open : {root, disc, holiday, beach}) EXPECT_TRUE(v->IsItemExpanded(open)) << open->GetText();
  EXPECT_FALSE(v->IsItemExpanded(Child(holiday, "Rain")));

  // A level missing on disk ends the walk at its parent; the tree is kept.
  ASSERT_TRUE(list_->ShowLocation(Location(disc_ / "Gone"), nullptr));
  // "Gone" does not exist, so the selection moves from Beach up to the drive, the last level that
  // could be reached.
  EXPECT_EQ(list_->GetFirstSelectedItem(), list_->FindItemByPath(disc_.string()));
  // Getting the same pointer back shows that the second walk did not rebuild the rows.
  EXPECT_EQ(list_->FindItemByPath((disc_ / "Holiday" / "Beach").string()), beach);
}

TEST_F(ExplorerTreeModeTest, ARowOpenedForTheFirstTimeReadsItsFolders) {
  ASSERT_TRUE(list_->ShowLocation(Location(disc_ / "Holiday"), nullptr));
  CJX_JXTLCViewItem* rain = list_->FindItemByPath((disc_ / "Holiday" / "Rain").string());
  ASSERT_NE(rain, nullptr);
  // Rain was listed when Holiday was read, but its own folders were not, so it has to offer
  // opening before it has any child rows.
  EXPECT_TRUE(rain->CanHaveChildren());
  // The handler is called directly, in place of a click on the row.
  list_->OnItemExpanding(rain);
  EXPECT_EQ(Children(rain), std::vector<std::string>{"Drops"});
  EXPECT_EQ(list_->GetItemEntry(rain)->m_childrenMark, 1);
}

TEST_F(ExplorerTreeModeTest, AChangeOnDiskTakesFoldersInAndOutOfTheLevelsReadAndKeepsTheRest) {
  ASSERT_TRUE(list_->ShowLocation(Location(disc_ / "Holiday" / "Beach"), nullptr));
  // Both pointers are taken before the change, so that the checks after it can tell a kept row
  // from a new one with the same path.
  CJX_JXTLCViewItem* holiday = list_->FindItemByPath((disc_ / "Holiday").string());
  CJX_JXTLCViewItem* beach = list_->FindItemByPath((disc_ / "Holiday" / "Beach").string());
  // One folder is added, one is removed, and a file is added that must not show up as a row.
  fs::create_directory(disc_ / "Holiday" / "Snow");
  jxtest::WriteFileText(disc_ / "Holiday" / "c.avi", "c");
  fs::remove_all(disc_ / "Holiday" / "Rain");
  // The notification is sent by hand, so the result does not depend on when a change on disk would
  // be noticed.
  EXPECT_TRUE(config_.OnFolderChanged(list_.get(), std::string()));
  EXPECT_EQ(Children(holiday), (std::vector<std::string>{"Beach", "Snow"})) << "folders only, in order";
  EXPECT_EQ(list_->FindItemByPath((disc_ / "Holiday" / "Beach").string()), beach) << "a kept row stays itself";
  EXPECT_EQ(Children(beach), std::vector<std::string>{"Sun"});
  // With no item and a location that names no folder below the root, nothing is synchronised and
  // the result is false.
  EXPECT_FALSE(list_->SyncChildren(nullptr, "fs::"));
  EXPECT_FALSE(list_->SyncChildren(nullptr, "fs::\\"));

  // The drive going away leaves the drives below the root; its folder is
  // now reached through the root folder's drive.
  JxRemoveSimulatedVolume(disc_.string());
  EXPECT_TRUE(config_.OnFolderChanged(list_.get(), std::string()));
  CJX_JXTLCViewItem* root = list_->GetView()->GetFirstItem(nullptr);
  for (CJX_JXTLCViewItem* drive = list_->GetView()->GetFirstItem(root); drive;
       drive = list_->GetView()->GetNextSiblingItem(drive))
    EXPECT_NE(list_->GetItemEntry(drive)->GetFullPath(), disc_.string());
  // The row is looked up afresh, since the earlier beach pointer belonged to the drive that has
  // gone.
  CJX_JXTLCViewItem* walked = list_->FindItemByPath((disc_ / "Holiday" / "Beach").string());
  ASSERT_NE(walked, nullptr);
  // The selection ends on the same folder as before, though it is now reached by another route.
  EXPECT_EQ(list_->GetFirstSelectedItem(), walked);
}

}  // namespace
