// Sorting a tree-list list box: header clicks pick the key and turn the
// direction round, levels sort one by one, an expansion sorts the opened
// level, a temporary order gives way to the stored one.
#include "gui/controls/treelist/TreeListBoxTestSupport.h"

#include "outside/jxtlc/JXTreeListCtrl.h"
#include "platform/ui/HeaderControl.h"

#include <cstdlib>
#include <string>

namespace treelist_test {
namespace {

// A box whose "Size" column (key 7) compares the numbers after the name's space.
class SizeBox : public FolderBox {
 public:
  int CompareItems(CJX_JXTLCViewItem* a, CJX_JXTLCViewItem* b, int key, int direction) override {
    if (key != 7) return FolderBox::CompareItems(a, b, key, direction);
    long x = std::atol(a->GetText().c_str() + a->GetText().find(' ') + 1);
    long y = std::atol(b->GetText().c_str() + b->GetText().find(' ') + 1);
    return x < y ? -1 : x > y ? 1 : 0;
  }
};

class TreeListSortTest : public TreeListBoxTest {
 protected:
  CJX_JXTLCView& MakeSizeBox() {
    folderBox = std::make_unique<SizeBox>();
    EXPECT_TRUE(folderBox->Create(parent, RECT{10, 10, 310, 260}, 901));
    CJX_JXTLCView& v = *folderBox->GetView();
    v.SetColumns("0,1,7", "1,150,100", "\"\",\"Name\",\"Size\"");
    return v;
  }
  std::vector<std::string> Roots() { return Children(nullptr); }
  // A click on the header over the column's middle.
  void ClickHeader(int column) {
    RECT r{0, 0, 0, 0};
    HWND header = folderBox->GetView()->GetControl()->GetHeader()->GetSafeHwnd();
    SendMessage(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    JxClickClient(header, p);
    JxAdvanceClock(2000);  // never a double click
  }
};

TEST_F(TreeListSortTest, TheBaseComparesTextsWithoutCaseGreatestFirstInDirectionZero) {
  MakeFolderBox();
  for (const char* t : {"b", "A", "c"}) AddTo(t);
  folderBox->SortBy(5, 0);
  EXPECT_EQ(Roots(), (std::vector<std::string>{"c", "b", "A"}));
  folderBox->SortBy(5, 1);
  EXPECT_EQ(Roots(), (std::vector<std::string>{"A", "b", "c"}));
  EXPECT_EQ(folderBox->CompareItems(folderBox->GetItemAt(0), folderBox->GetItemAt(0), 0, 0), 0);
}

TEST_F(TreeListSortTest, HeaderClicksSortByTheColumnAndTurnTheDirectionRound) {
  MakeSizeBox();
  for (const char* t : {"b 30", "A 100", "c 4", "d 4"}) AddTo(t);
  JxPumpMessages();
  struct Case {
    int column;
    int key, direction;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {1, 1, 0, {"d 4", "c 4", "b 30", "A 100"}},
      {1, 1, 1, {"A 100", "b 30", "c 4", "d 4"}},
      {2, 7, 0, {"A 100", "b 30", "?", "?"}},  // equal sizes: either order
      {2, 7, 1, {"?", "?", "b 30", "A 100"}},
      {1, 1, 0, {"d 4", "c 4", "b 30", "A 100"}},
  };
  for (const Case& c : cases) {
    ClickHeader(c.column);
    EXPECT_EQ(folderBox->GetSortKey(), c.key);
    EXPECT_EQ(folderBox->GetSortDirection(), c.direction);
    std::vector<std::string> got = Roots();
    ASSERT_EQ(got.size(), c.order.size());
    for (size_t i = 0; i < got.size(); ++i) {
      if (c.order[i] == "?") continue;
      EXPECT_EQ(got[i], c.order[i]) << "column " << c.column << " row " << i;
    }
  }
}

TEST_F(TreeListSortTest, LevelsSortInsideExpandedFoldersAndTheSelectionStays) {
  CJX_JXTLCView& v = MakeFolderBox();
  auto* open = AddTo("open", nullptr, true);
  auto* shut = AddTo("shut", nullptr, true);
  for (const char* t : {"y", "x", "z"}) {
    AddTo(t, open);
    AddTo(t, shut);
  }
  v.ExpandItem(open, true, false);  // sorted on opening by the stored order: greatest first
  EXPECT_EQ(Children(open), (std::vector<std::string>{"z", "y", "x"}));
  folderBox->m_bNoSortOnExpand = true;
  v.ExpandItem(shut, true, false);
  v.ExpandItem(shut, false, false);
  folderBox->SelectItem(v.GetNextSiblingItem(v.GetFirstItem(open)), true, false);  // "y"
  folderBox->SortBy(1, 1);
  EXPECT_EQ(Roots(), (std::vector<std::string>{"open", "shut"}));
  EXPECT_EQ(Children(open), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(Children(shut), (std::vector<std::string>{"y", "x", "z"}));  // closed: left alone
  EXPECT_EQ(BoxSelected(), (std::vector<std::string>{"y"}));
  // Opening sorts the opened level, unless the box says not to.
  v.ExpandItem(shut, true, false);
  EXPECT_EQ(Children(shut), (std::vector<std::string>{"y", "x", "z"}));
  v.ExpandItem(shut, false, false);
  folderBox->m_bNoSortOnExpand = false;
  v.ExpandItem(shut, true, false);
  EXPECT_EQ(Children(shut), (std::vector<std::string>{"x", "y", "z"}));
}

TEST_F(TreeListSortTest, ATemporaryOrderGivesWayToTheStoredOne) {
  MakeFolderBox();
  for (const char* t : {"b", "a", "c"}) AddTo(t);
  folderBox->SortBy(1, 1);
  EXPECT_EQ(Roots(), (std::vector<std::string>{"a", "b", "c"}));
  folderBox->SetSortOrder(1, 0, true);
  EXPECT_EQ(Roots(), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_TRUE(folderBox->IsTemporarySortPending());
  EXPECT_EQ(folderBox->GetSortDirection(), 1);
  folderBox->SortChildItems(nullptr);
  EXPECT_EQ(Roots(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(folderBox->IsTemporarySortPending());
}

TEST_F(TreeListSortTest, ASingleItemIsNeverSortedAndTheSameOrderTwiceDoesNothing) {
  MakeFolderBox();
  AddTo("only");
  folderBox->SortBy(1, 0);
  EXPECT_EQ(Roots(), (std::vector<std::string>{"only"}));
  AddTo("a");
  folderBox->SortBy(1, 0);  // the same key and direction: nothing happens
  EXPECT_EQ(Roots(), (std::vector<std::string>{"only", "a"}));
  folderBox->SortBy(1, 1);
  EXPECT_EQ(Roots(), (std::vector<std::string>{"a", "only"}));
}

// A parent that lays its list out again at every size change, as the
// explorer does: the box fills it and the name column takes what the other
// column leaves, so each WM_SIZE rebuilds the header's columns.
FolderBox* g_rebuiltBox = nullptr;
LRESULT RebuildingParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SIZE && g_rebuiltBox && g_rebuiltBox->GetSafeHwnd()) {
    const int width = LOWORD(lParam), height = HIWORD(lParam);
    ::SetWindowPos(g_rebuiltBox->GetSafeHwnd(), nullptr, 10, 10, width - 20, height - 20,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    const std::string widths = "1," + std::to_string(width - 20 - 100 - 21) + ",100";
    g_rebuiltBox->GetView()->SetColumns("0,1,7", widths.c_str(), "\"\",\"Name\",\"Size\"");
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The sort arrow's pixels in a header column: those that differ from the
// header's ground in the small square at the column's right where the arrow
// stands (the column's text is short and stays clear of it).
int ArrowPixels(HWND header, int column) {
  RECT r{0, 0, 0, 0};
  SendMessage(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r));
  InvalidateRect(header, nullptr, TRUE);
  UpdateWindow(header);
  const QImage pixels = JxReadWindowPixels(header, true);
  const int cx = r.right - 9, cy = (r.top + r.bottom) / 2;
  const QRgb ground = pixels.pixel(cx - 20, r.top + 2);
  int ink = 0;
  for (int y = cy - 4; y <= cy + 4; ++y)
    for (int x = cx - 5; x <= cx + 5; ++x)
      if (x >= 0 && y >= 0 && x < pixels.width() && y < pixels.height() && pixels.pixel(x, y) != ground) ++ink;
  return ink;
}

// The header's sort arrow stands on the sorted column through every size
// change that rebuilds the columns, also for an order chosen while the list
// showed tiles.
TEST_F(TreeListSortTest, TheSortArrowStaysOnTheSortedColumnWhenASizeChangeRebuildsTheColumns) {
  struct Forget {
    ~Forget() { g_rebuiltBox = nullptr; }
  } forget;
  SetWindowLongPtr(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RebuildingParentProc));
  MakeSizeBox();
  g_rebuiltBox = folderBox.get();
  for (const char* t : {"b 30", "A 100", "c 4"}) AddTo(t);
  SetWindowPos(parent, nullptr, 0, 0, 420, 320, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  JxPumpMessages();
  HWND header = folderBox->GetView()->GetControl()->GetHeader()->GetSafeHwnd();
  ASSERT_EQ(folderBox->GetView()->GetColumnCount(), 3);
  EXPECT_EQ(ArrowPixels(header, 1), 0);
  EXPECT_EQ(ArrowPixels(header, 2), 0);
  ClickHeader(2);  // by size
  ASSERT_EQ(folderBox->GetSortKey(), 7);
  const int arrow = ArrowPixels(header, 2);
  EXPECT_GT(arrow, 6);
  // Wider, narrower, then wider again: each size rebuilds the columns.
  for (int width : {640, 380, 520}) {
    SetWindowPos(parent, nullptr, 0, 0, width, 320, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    JxPumpMessages();
    HDITEM name{};
    name.mask = HDI_WIDTH;
    ASSERT_TRUE(folderBox->GetView()->GetColumn(1, &name));
    ASSERT_EQ(name.cxy, width - 141) << "the columns were not rebuilt at " << width;
    EXPECT_EQ(ArrowPixels(header, 2), arrow) << "at " << width;
    EXPECT_EQ(ArrowPixels(header, 1), 0) << "at " << width;
  }
  // A click on the name column moves the arrow there, and a rebuild keeps it there.
  ClickHeader(1);
  SetWindowPos(parent, nullptr, 0, 0, 460, 320, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  JxPumpMessages();
  EXPECT_EQ(ArrowPixels(header, 2), 0);
  EXPECT_GT(ArrowPixels(header, 1), 6);
  // An order chosen while the list shows tiles (no header) is remembered,
  // shown when the header comes back, and kept through the rebuilds after.
  folderBox->GetView()->SetViewMode(4);
  folderBox->SortBy(7, 1);
  folderBox->GetView()->SetViewMode(2);
  header = folderBox->GetView()->GetControl()->GetHeader()->GetSafeHwnd();
  for (int width : {400, 600, 480}) {
    SetWindowPos(parent, nullptr, 0, 0, width, 320, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    JxPumpMessages();
    EXPECT_GT(ArrowPixels(header, 2), 6) << "at " << width;
    EXPECT_EQ(ArrowPixels(header, 1), 0) << "at " << width;
  }
}

// A list scrolled down stays where it was when a header click sorts it anew,
// though its rows go out and back in their new order.
TEST_F(TreeListSortTest, ASortKeepsTheListWhereItWasScrolledTo) {
  CJX_JXTLCView& v = MakeSizeBox();
  for (int i = 0; i < 60; ++i) AddTo("Clip " + std::to_string(i));
  JxPumpMessages();
  auto* control = dynamic_cast<JXTreeListCtrl*>(v.GetControl());
  ASSERT_NE(control, nullptr);
  control->ScrollTo(0, 20 * 17);
  ASSERT_EQ(control->GetScrollY(), 20 * 17);
  ClickHeader(2);
  ASSERT_EQ(Roots().front(), "Clip 59") << "sorted by size, greatest first";
  EXPECT_EQ(control->GetScrollY(), 20 * 17);
}

}  // namespace
}  // namespace treelist_test
