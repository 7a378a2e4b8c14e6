// Filling an explorer list from a location: the drives, a folder through its
// filter, the mode remembered for the location, and a refresh that sees a
// new file.
#include "explorer/config/ExplorerConfig.h"
#include "explorer/list/FileList.h"
#include "explorer/list/TreeListFileEntry.h"
#include "explorer/view/ViewHandler.h"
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

// Fills a real list control from locations and compares its rows, entries and view mode with a
// scratch folder of two folders and three files, one of the folders posing as a drive.
// ShowLocation takes the filter and the remembered mode from the configuration and reports back
// through OnLocationShown, which is recorded here for the tests to compare. The list works with a
// pointer to that configuration, so the configuration has to outlive it.
struct ShowingConfig : CJXExplorerConfig {
  std::vector<std::pair<std::string, int>> shown;
  void OnLocationShown(CJXExplorerJxtlcFileList*, const std::string& location, int32_t mode) override {
    shown.push_back({location, mode});
  }
};

class ExplorerShowLocationTest : public treelist_test::TreeListTest {
 protected:
  void SetUp() override {
    TreeListTest::SetUp();
    dir_ = jxtest::ScratchDir("explorer-show");
    fs::create_directories(dir_ / "Beach");
    fs::create_directories(dir_ / "cd");
    for (const char* name : {"a.avi", "b.wav", "notes.txt"}) jxtest::WriteFileText(dir_ / name, name);
    JxSimulatedVolume cd;
    cd.root = (dir_ / "cd").string();
    JxAddSimulatedVolume(cd);
    list_ = std::make_unique<CJXExplorerJxtlcFileList>(&config_);
    ASSERT_TRUE(list_->CreateList(RECT{10, 10, 310, 260}, parent, 952));
    list_->SetViewMode(kFileListDetails);
    // A fixed sort order lets the tests compare rows by position.
    list_->SortBy(0, 1);
  }
  void TearDown() override {
    // The list goes first, while the configuration and the window it was created in still exist.
    // The simulated volume is registered outside the fixture and would otherwise stay for later
    // tests.
    list_.reset();
    JxRemoveSimulatedVolume((dir_ / "cd").string());
    TreeListTest::TearDown();
  }
  // (shown text, entry location) of each row in order.
  std::vector<std::pair<std::string, std::string>> Rows() {
    std::vector<std::pair<std::string, std::string>> rows;
    CJX_JXTLCView* v = list_->GetView();
    for (CJX_JXTLCViewItem* i = v->GetFirstItem(nullptr); i; i = v->GetNextSiblingItem(i))
      rows.push_back({i->GetText(), list_->GetItemEntry(i)->GetLocation()});
    return rows;
  }
  std::string Folder() const { return "fs::" + dir_.string() + "/"; }
  fs::path dir_;
  ShowingConfig config_;
  std::unique_ptr<CJXExplorerJxtlcFileList> list_;
};

TEST_F(ExplorerShowLocationTest, AFolderShowsWhatItsFilterAcceptsFoldersFirst) {
  CJXFolderScannerFilter videos;
  const std::vector<std::string> extensions{".avi"};
  videos.SetMode(kFilterAllFolders | kFilterExtensions, &extensions, nullptr);
  config_.SetFilterForPath(dir_.string(), videos);
  ASSERT_TRUE(list_->ShowLocation(Folder(), nullptr));
  using Rows = std::vector<std::pair<std::string, std::string>>;
  // "b.wav" and "notes.txt" are filtered out, while both folders pass. A folder's entry carries
  // its own location with a closing slash; the file's entry carries that of the folder holding it,
  // and its text drops the extension.
  EXPECT_EQ(this->Rows(), (Rows{{"Beach", Folder() + "Beach/"}, {"cd", Folder() + "cd/"}, {"a", Folder()}}));
  EXPECT_EQ(config_.GetLocationKind(), kLocationKindFileSystem);
  ASSERT_EQ(config_.shown.size(), 1u);
  EXPECT_EQ(config_.shown[0], (std::pair<std::string, int>{Folder(), kFileListDetails}));

  // A new file appears on the next refresh.
  jxtest::WriteFileText(dir_ / "Later.avi", "x");
  list_->Refresh();
  // The three earlier rows plus "Later.avi", so the filter still holds after the refresh.
  EXPECT_EQ(this->Rows().size(), 4u);
  EXPECT_NE(list_->FindItemByPath((dir_ / "Later.avi").string()), nullptr);
}

TEST_F(ExplorerShowLocationTest, TheDriveListIsNeverFiltered) {
  config_.GetDefaultFilter()->SetModeWord(kFilterNoFolders);  // would hide every folder and file
  // The empty location and the lone backslash both have to give the drive list.
  for (const char* location : {"fs::", "fs::\\"}) {
    ASSERT_TRUE(list_->ShowLocation(location, nullptr));
    CJX_JXTLCViewItem* root = list_->FindItemByPath("/");
    ASSERT_NE(root, nullptr) << location;
    EXPECT_EQ(list_->GetItemEntry(root)->GetLocation(), "fs::/") << location;
    CJX_JXTLCViewItem* cd = list_->FindItemByPath((dir_ / "cd").string());
    ASSERT_NE(cd, nullptr) << location;
    EXPECT_TRUE(list_->GetItemEntry(cd)->IsCDROMDrive());
    EXPECT_EQ(list_->GetItemEntry(cd)->GetLocation(), Folder() + "cd/");
  }
  // The folder itself is filtered by the default filter: nothing shows.
  ASSERT_TRUE(list_->ShowLocation(Folder(), nullptr));
  // No filter was set for this path, so the default one applies, and the same setting that left
  // the drives alone empties the folder.
  EXPECT_TRUE(Rows().empty());
}

TEST_F(ExplorerShowLocationTest, TheModeRememberedForTheLocationOrItsParentIsTaken) {
  // The mode is stored under the plain path, without the "fs::" prefix or closing slash, and must
  // still be found for the folder and for "Beach" below it.
  config_.GetViewHandler()->SetViewMode(dir_.string(), kFileListThumbnails);
  ASSERT_TRUE(list_->ShowLocation(Folder() + "Beach/", nullptr));
  EXPECT_EQ(list_->GetExplorerViewMode(), kFileListThumbnails) << "from the parent";
  ASSERT_TRUE(list_->ShowLocation(Folder(), nullptr));
  EXPECT_EQ(list_->GetExplorerViewMode(), kFileListThumbnails);
  EXPECT_NE(list_->FindItemByPath((dir_ / "a.avi").string()), nullptr);
  // In thumbnail mode the text keeps the extension, whereas the details list shows this file as
  // "a".
  EXPECT_EQ(list_->FindItemByPath((dir_ / "a.avi").string())->GetText(), "a.avi");
  // A null scanner is refused with false.
  EXPECT_FALSE(list_->ShowScannerResults(nullptr));
}

}  // namespace
