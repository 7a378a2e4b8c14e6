// The explorer's file list: its order by name, type, size and date, its
// view modes, and the look-ups of rows by path and of the selected paths.
#include "explorer/config/ExplorerConfig.h"
#include "explorer/list/FileList.h"
#include "explorer/list/TreeListFileEntry.h"
#include "explorer/locations/FolderScanner.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/controls/treelist/TreeListTestSupport.h"
#include "platform/ui/Input.h"
#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Names the current list, so that translation files reach its sorting.
struct ListConfig : CJXExplorerConfig {
  CJXExplorerJxtlcFileList* current = nullptr;
  std::vector<std::string> heard;  // the pointer events, with the row's file name
  CJXExplorerSortedList* GetCurrentListControl() override { return current; }
  static std::string Name(void* item) {
    auto* row = dynamic_cast<CJXExplorerJxtlcFileEntry*>(static_cast<CJX_JXTLCViewItem*>(item));
    return row && row->GetEntry() ? row->GetEntry()->GetFileName() : "-";
  }
  void OnItemPressed(void*, POINT, void* item) override { heard.push_back("press " + Name(item)); }
  bool OnBeginDrag(void* item) override {
    heard.push_back("drag " + Name(item));
    return true;
  }
  void OnItemReleased(void*, POINT, void* under, void* pressed) override {
    heard.push_back("release " + Name(under) + " " + Name(pressed));
  }
};

class ExplorerFileListTest : public treelist_test::TreeListTest {
 protected:
  void SetUp() override {
    TreeListTest::SetUp();
    dir_ = jxtest::ScratchDir("explorer-list");
    fs::create_directories(dir_ / "Zoo");
    fs::create_directories(dir_ / "alpha");
    fs::create_directories(dir_ / "cd");
    jxtest::WriteFileText(dir_ / "b.avi", "b");
    jxtest::WriteFileText(dir_ / "A.avi", "a");
    jxtest::WriteFileText(dir_ / "small.wav", std::string(1024, 's'));
    // Four gigabytes and one byte, without writing them.
    { std::ofstream(dir_ / "big.mpg").put('x'); }
    fs::resize_file(dir_ / "big.mpg", (uint64_t{4} << 30) + 1);
    JxSimulatedVolume cd;
    cd.root = (dir_ / "cd").string();
    JxAddSimulatedVolume(cd);
    list_ = std::make_unique<CJXExplorerJxtlcFileList>(&config_);
    config_.current = list_.get();
    ASSERT_TRUE(list_->CreateList(RECT{10, 10, 310, 260}, parent, 951));
    for (const char* name : {"b.avi", "Zoo", "small.wav", "cd", "A.avi", "big.mpg", "alpha"}) {
      CJXExplorerJxtlcFileEntry* row = config_.CreateTreeItem("", CreateEntryForPath((dir_ / name).string()), list_.get());
      list_->GetView()->InsertItem(row, nullptr, nullptr);
    }
  }
  void TearDown() override {
    list_.reset();
    JxRemoveSimulatedVolume((dir_ / "cd").string());
    TreeListTest::TearDown();
  }
  // The file names in the list's order.
  std::vector<std::string> Order() {
    std::vector<std::string> names;
    CJX_JXTLCView* v = list_->GetView();
    for (CJX_JXTLCViewItem* i = v->GetFirstItem(nullptr); i; i = v->GetNextSiblingItem(i))
      names.push_back(list_->GetItemEntry(i)->GetFileName());
    return names;
  }
  // A point of the control on the row.
  POINT OnRow(CJX_JXTLCViewItem* row) {
    CJX_JXTLCView* v = list_->GetView();
    for (int y = 0; y < 200; ++y)
      if (v->HitTestItem(POINT{60, y}) == row) return POINT{60, y + 3};
    ADD_FAILURE() << "row not shown";
    return POINT{0, 0};
  }
  void Mouse(POINT client, int down) {  // down: 1 press, 0 release, -1 move
    POINT p = client;
    ClientToScreen(list_->GetView()->GetControlWindow(), &p);
    JxInputMouseMove(p);
    if (down >= 0) JxInputMouseButton(p, VK_LBUTTON, down == 1);
    JxPumpMessages();
  }
  fs::path dir_;
  ListConfig config_;
  std::unique_ptr<CJXExplorerJxtlcFileList> list_;
};

TEST_F(ExplorerFileListTest, SortingPutsDrivesThenFoldersThenFilesAndComparesSizesInSixtyFourBits) {
  using Names = std::vector<std::string>;
  struct Case {
    int column;
    Names order;  // ascending
  } cases[] = {
      {0, {"cd", "alpha", "Zoo", "A.avi", "b.avi", "big.mpg", "small.wav"}},
      {kDetailShortName, {"cd", "alpha", "Zoo", "A.avi", "b.avi", "big.mpg", "small.wav"}},
      // Folders in name order, then the rest by extension (a drive has none)
      // or by size (a drive's is 0).
      {kDetailType, {"alpha", "Zoo", "cd", "A.avi", "b.avi", "big.mpg", "small.wav"}},
      {kDetailSize, {"alpha", "Zoo", "cd", "A.avi", "b.avi", "small.wav", "big.mpg"}},
  };
  for (const Case& c : cases) {
    list_->SortBy(c.column, 1);
    list_->SortChildItems(nullptr);
    Names order = Order();
    if (c.column == kDetailType || c.column == kDetailSize) {
      // A.avi and b.avi tie on type; size ties too: only the rest is fixed.
      EXPECT_EQ(Names(order.begin(), order.begin() + 3), Names(c.order.begin(), c.order.begin() + 3)) << c.column;
      EXPECT_EQ(order.back(), c.order.back()) << c.column;
    } else {
      EXPECT_EQ(order, c.order) << c.column;
    }
  }
}

TEST_F(ExplorerFileListTest, TheTranslationFilesSortingReachesTheCurrentList) {
  // By file name, a folder row's shown text does not matter; the stand-in
  // of a translation file's "sortByFilename" is the current list's mode.
  ASSERT_EQ(config_.GetCurrentListControl(), list_.get());
  EXPECT_EQ(list_->GetSortMode(), kSortByShownText);
  config_.GetCurrentListControl()->SetSortByTranslatedName(false);
  EXPECT_EQ(list_->GetSortMode(), kSortByFileName);
  list_->SortChildItems(nullptr);
  EXPECT_EQ(Order(), (std::vector<std::string>{"cd", "alpha", "Zoo", "A.avi", "b.avi", "big.mpg", "small.wav"}));
  EXPECT_EQ(list_->SetSortMode(7), kSortByFileName);
  // An unknown mode orders nothing by name, and sorting by it loses no row.
  list_->SortChildItems(nullptr);
  EXPECT_EQ(Order().size(), 7u);
}

TEST_F(ExplorerFileListTest, ViewModesChangeTheTreeListsLookAndTreeModeIsFinal) {
  struct Step {
    int mode;
    bool result;
    int stored;
    int viewMode;  // the tree-list view's
  } steps[] = {
      {kFileListIcons, false, kFileListIcons, 5},
      {kFileListIcons, false, kFileListIcons, 5},  // the same again
      {kFileListDetails, true, kFileListDetails, 2},
      {kFileListThumbnails, true, kFileListThumbnails, 4},
      {9, false, kFileListThumbnails, 4},
      {kFileListTree, true, kFileListTree, 0},
      {kFileListIcons, false, kFileListTree, 0},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(list_->SetViewMode(s.mode), s.result) << s.mode;
    EXPECT_EQ(list_->GetExplorerViewMode(), s.stored) << s.mode;
    EXPECT_EQ(list_->GetView()->GetViewMode(), s.viewMode) << s.mode;
  }
}

TEST_F(ExplorerFileListTest, RowsAreFoundByTheirExactPathAndSelectedPathsJoinWithZeros) {
  const std::string clip = (dir_ / "A.avi").string();
  CJX_JXTLCViewItem* row = list_->FindItemByPath(clip);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(list_->GetItemEntry(row)->GetFullPath(), clip);
  EXPECT_EQ(list_->FindItemByPath((dir_ / "a.avi").string()), nullptr) << "byte for byte";
  EXPECT_EQ(list_->GetItemEntry(nullptr), nullptr);
  CJX_JXTLCViewItem plain("plain");
  EXPECT_EQ(list_->GetItemEntry(&plain), nullptr);

  list_->GetView()->SetMultiSelect(true);
  list_->GetView()->SetItemSelection(row->GetHandle(), true, true);
  list_->GetView()->SetItemSelection(list_->FindItemByPath((dir_ / "Zoo").string())->GetHandle(), true, true);
  std::vector<std::string> paths;
  EXPECT_EQ(list_->GetSelectedPaths(&paths), 2);
  EXPECT_EQ(list_->GetSelectedFolderPaths(&paths), 1);
  EXPECT_EQ(paths, std::vector<std::string>{(dir_ / "Zoo").string()});

  EXPECT_EQ(CJXExplorerJxtlcFileList::JoinPathList({"a", "b"}), std::string("a\0b\0", 4));
  EXPECT_EQ(CJXExplorerJxtlcFileList::JoinPathList({}), "");

  // The configuration's questions about the list, and about none.
  EXPECT_EQ(config_.GetItemCount(list_.get()), 7);
  EXPECT_EQ(config_.GetItemCount(nullptr), -1);
  EXPECT_EQ(config_.GetFocusedIndex(nullptr), -1);
  EXPECT_EQ(config_.GetItemEntry(nullptr, row), nullptr);
  EXPECT_NE(config_.GetTreeItem(list_.get(), 0), nullptr);
}

TEST_F(ExplorerFileListTest, OnlyAMoveOfMoreThanFivePixelsFromAPressedRowBeginsADragAndOnlyOnce) {
  list_->SetViewMode(kFileListDetails);
  list_->SortBy(0, 1);
  JxPumpMessages();
  const POINT at = OnRow(list_->FindItemByPath((dir_ / "A.avi").string()));
  struct Case {
    std::vector<POINT> moves;  // from the press
    std::vector<std::string> heard;
  } cases[] = {
      {{{3, 0}, {0, 3}, {-5, 5}}, {"press A.avi", "release A.avi A.avi"}},
      {{{-6, 0}, {-20, 0}, {-40, 1}}, {"press A.avi", "drag A.avi", "release A.avi A.avi"}},
  };
  for (const Case& c : cases) {
    config_.heard.clear();
    JxAdvanceClock(2000);  // no double click
    Mouse(at, 1);
    POINT last = at;
    for (POINT d : c.moves) Mouse(last = POINT{at.x + d.x, at.y + d.y}, -1);
    Mouse(last, 0);
    EXPECT_EQ(config_.heard, c.heard);
    EXPECT_FALSE(list_->IsDragging());
  }
}

}  // namespace
