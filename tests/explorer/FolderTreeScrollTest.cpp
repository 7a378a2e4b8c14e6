// The explorer window's folder tree on a drive with more folders than the
// tree has rows: the skin's vertical bar stands beside it with a thumb as long
// as the part of the folders it shows, the wheel and the bar scroll it, and
// the folder the explorer shows is selected and scrolled into view. With
// fewer folders than rows no bar stands. Driven by mouse and key input.
#include "explorer/config/ExplorerConfig.h"
#include "explorer/list/FileList.h"
#include "explorer/window/ExplorerMainWindow.h"
#include "core/files/ProgramFolders.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/controls/treelist/SkinnedBarReading.h"
#include "gui/controls/treelist/TreeListTestSupport.h"
#include "outside/jxtlc/JXTreeListCtrl.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct TreeConfig : CJXExplorerConfig {
  TreeConfig() {
    char folder[1024] = {};
    GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/explorer/", sizeof folder);
    SetSkin(folder, "CExplorerV3MainWin.ini");
  }
  void AddListControl(const std::string& name, CJXExplorerJxtlcFileList* list) override {
    GetLinkGroups()[0].lists.push_back(list);
    list->SetViewMode(name == "IDC_JXTLC2" ? kFileListTree : kFileListDetails);
  }
};

// Where the bar's thumb stands on its track, in track pixels; no thumb: length 0.
struct Thumb {
  int top = -1;
  int length = 0;
};

class FolderTreeScrollTest : public treelist_test::TreeListTest {
 protected:
  void SetUp() override {
    TreeListTest::SetUp();
    // Large enough for the explorer window's whole tree.
    ::SetWindowPos(parent, nullptr, 0, 0, 900, 500, SWP_NOZORDER);
    dir_ = jxtest::ScratchDir("explorer-tree-scroll");
    drive_ = dir_ / "Films";
    fs::create_directories(drive_);
    // A drive of its own, so the tree shows these folders whatever the
    // machine's own folders are.
    JxSimulatedVolume volume;
    volume.root = drive_.string();
    volume.driveType = DRIVE_FIXED;
    volume.label = "FILMS";
    JxAddSimulatedVolume(volume);
  }
  void TearDown() override {
    JxRemoveSimulatedVolume(drive_.string());
    TreeListTest::TearDown();
  }
  // The window is made once the folders stand, as the explorer meets them.
  void Open(const fs::path& shown) {
    ASSERT_TRUE(config_.CreateMainWindow(CWnd::FromHandle(parent), 77, true));
    main_ = config_.GetMainWindow();
    for (int i = 0; CJXExplorerJxtlcFileList* list = config_.GetFileList(i); ++i) {
      if (list->GetDlgCtrlID() == main_->GetControlId("IDC_JXTLC2")) tree_ = list;
      if (list->GetDlgCtrlID() == main_->GetControlId("IDC_JXTLC1")) files_ = list;
    }
    ASSERT_NE(tree_, nullptr);
    ASSERT_NE(files_, nullptr);
    files_->BrowseTo("fs::" + shown.string() + "/");
    JxPumpMessages();
    control_ = dynamic_cast<JXTreeListCtrl*>(tree_->GetView()->GetControl());
    ASSERT_NE(control_, nullptr);
  }
  void MakeFolders(const fs::path& where, const std::string& stem, int count) {
    for (int i = 1; i <= count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "%s %02d", stem.c_str(), i);
      fs::create_directories(where / name);
    }
  }
  HWND Tree() { return tree_->GetView()->GetControlWindow(); }
  treelist_test::SkinnedBar Bar() { return treelist_test::ReadSkinnedBar(tree_->GetView(), 1); }
  // The bar's track in the tree's client pixels.
  RECT Track() { return Bar().track; }
  Thumb ReadThumb() {
    ::UpdateWindow(Tree());
    const treelist_test::SkinnedBar bar = Bar();
    Thumb thumb;
    if (bar.shown) thumb = Thumb{bar.thumbFrom, bar.thumbLength};
    return thumb;
  }
  int ListHeight() {
    const RECT l = control_->GetListArea();
    return l.bottom - l.top;
  }
  // The rows the tree has open: every item whose levels above are all open.
  int OpenRows(CJX_JXTLCViewItem* parentItem = nullptr) {
    CJX_JXTLCView* v = tree_->GetView();
    int rows = 0;
    for (CJX_JXTLCViewItem* i = v->GetFirstItem(parentItem); i; i = v->GetNextSiblingItem(i)) {
      ++rows;
      if (v->IsItemExpanded(i)) rows += OpenRows(i);
    }
    return rows;
  }
  int RowHeight() {
    RECT r{};
    tree_->GetView()->GetItemRect(tree_->GetView()->GetFirstItem(nullptr), &r);
    return r.bottom - r.top;
  }
  // The whole rows the tree shows at once.
  int RowsShown() { return ListHeight() / RowHeight(); }
  // As long as the part of the rows shown, of the track's length; 10 at least.
  int ExpectedThumbLength() {
    const RECT t = Track();
    const int track = t.bottom - t.top;
    return std::clamp(track * RowsShown() / OpenRows(), 10, track);
  }
  // The tree scrolls by whole rows: at its end the top row starts at the
  // list's top, the rest of the list's height below the last row.
  int MaxScroll() {
    const int beyond = OpenRows() * RowHeight() - ListHeight();
    return beyond <= 0 ? 0 : (beyond + RowHeight() - 1) / RowHeight() * RowHeight();
  }
  // As far along the track as the tree is scrolled, in rows (a row partly
  // scrolled by counts whole).
  int ExpectedThumbTop(int length) {
    const RECT t = Track();
    const int rows = (control_->GetScrollY() + RowHeight() - 1) / RowHeight();
    return (t.bottom - t.top - length) * rows / (OpenRows() - RowsShown());
  }
  POINT OnTree(int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(Tree(), &p);
    return p;
  }
  void Wheel(int notches) {
    const POINT p = OnTree(100, 100);
    JxInputMouseMove(p);
    JxInputMouseWheel(p, -notches * WHEEL_DELTA);
    JxPumpMessages();
  }

  fs::path dir_, drive_;
  TreeConfig config_;
  CJXExplorerMainWindow* main_ = nullptr;
  CJXExplorerJxtlcFileList* tree_ = nullptr;
  CJXExplorerJxtlcFileList* files_ = nullptr;
  JXTreeListCtrl* control_ = nullptr;
};

struct ThumbCase {
  const char* name;
  int folders;        // on the drive
  int albumFolders;   // in its first folder, "Album"
  bool openAlbum;     // opened by a click and the right arrow key
  bool thumb;         // the rows then pass the tree's height
};

class FolderTreeThumbTest : public FolderTreeScrollTest, public ::testing::WithParamInterface<ThumbCase> {};

TEST_P(FolderTreeThumbTest, TheThumbIsAsLongAsThePartOfTheRowsShown) {
  const ThumbCase& c = GetParam();
  fs::create_directories(drive_ / "Album");
  MakeFolders(drive_ / "Album", "Page", c.albumFolders);
  MakeFolders(drive_, "Trip", c.folders - 1);
  Open(drive_);
  ASSERT_TRUE(Bar().made) << "the tree wears the skin's bar";
  const RECT track = Track();
  ASSERT_GT(track.bottom - track.top, 100);
  if (c.openAlbum) {
    // The drive's folders fit before the album opens: the bar stands at rest.
    ASSERT_TRUE(Bar().shown);
    EXPECT_EQ(ReadThumb().length, track.bottom - track.top) << "the thumb fills the track";
    CJX_JXTLCViewItem* album = tree_->FindItemByPath((drive_ / "Album").string());
    ASSERT_NE(album, nullptr);
    RECT r{};
    ASSERT_TRUE(tree_->GetView()->GetItemRect(album, &r));
    JxClickClient(Tree(), POINT{r.right - 20, (r.top + r.bottom) / 2});
    JxPressKey(VK_RIGHT);
    JxPumpMessages();
    ASSERT_TRUE(tree_->GetView()->IsItemExpanded(album));
  }
  const int rows = OpenRows();
  const Thumb thumb = ReadThumb();
  if (!c.thumb) {
    ASSERT_LE(rows * RowHeight(), ListHeight());
    const treelist_test::SkinnedBar bar = Bar();
    ASSERT_TRUE(bar.shown) << rows << " rows fit: the bar stands at rest";
    EXPECT_LE(bar.first.bottom, bar.track.top) << "the up arrow above the track";
    EXPECT_GE(bar.second.top, bar.track.bottom) << "the down arrow below it";
    EXPECT_EQ(thumb.top, 0);
    EXPECT_EQ(thumb.length, track.bottom - track.top) << "the thumb fills the track";
    // Presses on the track and the arrows, and the wheel, scroll nothing.
    CJX_JXTLCViewItem* first = tree_->GetView()->GetFirstVisibleItem();
    JxClickClient(Tree(), POINT{(track.left + track.right) / 2, track.bottom - 4});
    JxClickClient(Tree(), treelist_test::MiddleOf(bar.second));
    JxClickClient(Tree(), treelist_test::MiddleOf(bar.first));
    Wheel(2);
    EXPECT_EQ(tree_->GetView()->GetFirstVisibleItem(), first) << "nothing to scroll";
    EXPECT_EQ(control_->GetScrollY(), 0);
    EXPECT_EQ(ReadThumb().length, track.bottom - track.top) << "the thumb still fills the track";
    return;
  }
  ASSERT_GT(rows * RowHeight(), ListHeight());
  const treelist_test::SkinnedBar bar = Bar();
  ASSERT_TRUE(bar.shown) << rows << " rows do not fit: the bar stands";
  EXPECT_LE(bar.first.bottom, bar.track.top) << "the up arrow above the track";
  EXPECT_GE(bar.second.top, bar.track.bottom) << "the down arrow below it";
  EXPECT_NEAR(thumb.length, ExpectedThumbLength(), 1) << rows << " rows";
  EXPECT_EQ(thumb.top, 0) << "the first rows are shown";
}

INSTANTIATE_TEST_SUITE_P(Cases, FolderTreeThumbTest,
                         ::testing::Values(ThumbCase{"FewerRowsThanFit", 4, 0, false, false},
                                           ThumbCase{"MoreRowsThanFit", 40, 0, false, true},
                                           ThumbCase{"AfterANodeOpens", 15, 30, true, true}),
                         [](const ::testing::TestParamInfo<ThumbCase>& info) { return std::string(info.param.name); });

TEST_F(FolderTreeScrollTest, TheTrackTheWheelAndTheThumbScrollTheTree) {
  MakeFolders(drive_, "Trip", 80);
  Open(drive_);
  const RECT track = Track();
  const int length = ExpectedThumbLength();
  ASSERT_EQ(ReadThumb().top, 0);

  // A press on the track below the thumb: a page further, to the row that
  // stood partly below the page.
  JxClickClient(Tree(), POINT{(track.left + track.right) / 2, track.bottom - 4});
  EXPECT_EQ(control_->GetScrollY(), std::min(ListHeight() / RowHeight() * RowHeight(), MaxScroll()));
  Thumb thumb = ReadThumb();
  EXPECT_NEAR(thumb.top, ExpectedThumbTop(length), 1);
  EXPECT_NEAR(thumb.length, length, 1);

  // The wheel, on the tree that took the focus with the press: three rows a notch.
  const int before = control_->GetScrollY();
  ASSERT_GE(MaxScroll(), before + 3 * RowHeight());
  Wheel(1);
  EXPECT_EQ(control_->GetScrollY(), before + 3 * RowHeight());
  EXPECT_NEAR(ReadThumb().top, ExpectedThumbTop(length), 1);

  // The thumb dragged past the track's end: the last rows, the thumb at the end.
  JxAdvanceClock(1000);
  thumb = ReadThumb();
  const POINT from = OnTree((track.left + track.right) / 2, track.top + thumb.top + thumb.length / 2);
  JxInputMouseMove(from);
  JxInputMouseButton(from, VK_LBUTTON, true);
  const POINT to{from.x, from.y + (track.bottom - track.top)};
  JxPumpMessages();
  JxInputMouseMove(POINT{from.x, from.y + 20});
  JxPumpMessages();
  EXPECT_GT(control_->GetScrollY(), before + 3 * RowHeight()) << "the tree follows the held thumb";
  JxInputMouseMove(to);
  JxPumpMessages();
  JxInputMouseButton(to, VK_LBUTTON, false);
  JxPumpMessages();
  EXPECT_EQ(control_->GetScrollY(), MaxScroll());
  thumb = ReadThumb();
  EXPECT_EQ(thumb.top + thumb.length, track.bottom - track.top) << "the thumb ends with the track";
  RECT last{};
  CJX_JXTLCViewItem* lastRow = tree_->FindItemByPath((drive_ / "Trip 80").string());
  ASSERT_NE(lastRow, nullptr);
  ASSERT_TRUE(tree_->GetView()->GetItemRect(lastRow, &last));
  EXPECT_LE(last.bottom, control_->GetListArea().bottom) << "the last folder shows";

  // The wheel back up: the first rows and the thumb at the top again.
  Wheel(-40);
  EXPECT_EQ(control_->GetScrollY(), 0);
  EXPECT_EQ(ReadThumb().top, 0);

  // The arrows: a row down, and back up.
  const treelist_test::SkinnedBar bar = Bar();
  JxAdvanceClock(1000);
  JxClickClient(Tree(), treelist_test::MiddleOf(bar.second));
  JxPumpMessages();
  EXPECT_EQ(control_->GetScrollY(), RowHeight()) << "the down arrow: a row further";
  EXPECT_GT(ReadThumb().top, 0) << "the thumb follows";
  JxAdvanceClock(1000);
  JxClickClient(Tree(), treelist_test::MiddleOf(bar.first));
  JxPumpMessages();
  EXPECT_EQ(control_->GetScrollY(), 0) << "the up arrow: back to the first row";
}

TEST_F(FolderTreeScrollTest, TheFolderShownIsSelectedAndScrolledIntoView) {
  MakeFolders(drive_, "Trip", 40);
  const fs::path shown = drive_ / "Trip 37";
  MakeFolders(shown, "Day", 3);
  Open(shown);
  CJX_JXTLCViewItem* row = tree_->FindItemByPath(shown.string());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(tree_->GetFirstSelectedItem(), row);
  RECT r{};
  ASSERT_TRUE(tree_->GetView()->GetItemRect(row, &r));
  const RECT list = control_->GetListArea();
  EXPECT_GE(r.top, list.top);
  EXPECT_LE(r.bottom, list.bottom) << "row at " << r.top << ".." << r.bottom << " of a list " << list.top << ".."
                                   << list.bottom;
  const int length = ExpectedThumbLength();
  const Thumb thumb = ReadThumb();
  EXPECT_GT(thumb.top, 0) << "the bar shows the tree scrolled down";
  EXPECT_NEAR(thumb.top, ExpectedThumbTop(length), 1);
  EXPECT_NEAR(thumb.length, length, 1);
}

}  // namespace
