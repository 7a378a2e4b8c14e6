// Items of a tree-list box: the text of their further columns as the box
// paints it, the messages an item sends or posts to the box holding it, the
// box's deletions of several items at once and the wheel it hands on.
#include <cstring>
#include <optional>

#include "gui/controls/treelist/TreeListBoxTestSupport.h"

namespace treelist_test {
namespace {

// Answers a fixed text (or nothing) for column 2 and notes each cell it drew
// into.
class ColumnItem : public CJX_JXTLCViewItem {
 public:
  ColumnItem(std::string text, std::optional<std::string> column)
      : CJX_JXTLCViewItem(std::move(text)), m_column(column) {}
  bool GetColumnText(LPARAM column, char* buffer, int size) override {
    EXPECT_EQ(size, 260);
    if (column != 2 || !m_column) return false;
    std::strncpy(buffer, m_column->c_str(), static_cast<size_t>(size));
    return true;
  }
  UINT GetColumnFormat(LPARAM) override { return DT_SINGLELINE | DT_VCENTER; }
  int DrawColumn(HDC dc, RECT& cell, LPARAM column) override {
    RECT before = cell;
    int drawn = CJX_JXTLCViewItem::DrawColumn(dc, cell, column);
    calls.push_back({before, cell, drawn});
    return drawn;
  }
  struct Call {
    RECT before, after;
    int drawn;
  };
  std::vector<Call> calls;

 private:
  std::optional<std::string> m_column;
};

TEST_F(TreeListTest, ColumnTextIsDrawnSixPixelsNarrowerThanItsCellAndOnlyWhenThereIsText) {
  CJX_JXTLCView& v = MakeBox();
  ASSERT_EQ(v.SetColumns("0,1,2", "1,150,100", "\"\",\"Name\",\"Size\""), 1);
  const struct {
    const char* name;
    std::optional<std::string> column;
    int drawn;
  } cases[] = {{"Sized", "412 MB", 1}, {"Empty", "", 0}, {"Silent", std::nullopt, 0}};
  std::vector<ColumnItem*> items;
  for (const auto& c : cases) {
    items.push_back(new ColumnItem(c.name, c.column));
    v.AddItem(items.back());
  }
  QImage img = Pixels();
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    ASSERT_FALSE(items[i]->calls.empty());
    const ColumnItem::Call& call = items[i]->calls.back();
    EXPECT_EQ(call.drawn, cases[i].drawn);
    const RECT& b = call.before;
    const RECT& a = call.after;
    if (cases[i].drawn) {
      EXPECT_EQ(a.left, b.left + 3);
      EXPECT_EQ(a.right, b.right - 3);
    } else {
      EXPECT_TRUE(EqualRect(&a, &b));
    }
    // White text pixels in the cell's row part only where the item had text.
    int white = 0;
    for (int y = b.top; y < b.bottom; ++y)
      for (int x = b.left; x < b.right; ++x) white += At(img, x, y) == RGB(255, 255, 255);
    if (cases[i].drawn) {
      EXPECT_GT(white, 10);
      // Nothing within the 3-pixel margin on the left.
      for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.left + 3; ++x) EXPECT_NE(At(img, x, y), RGB(255, 255, 255)) << x << "," << y;
    } else {
      EXPECT_EQ(white, 0);
    }
  }
}

class ItemMessageBox : public CJX_JXTLCBaseListbox {
 public:
  std::vector<std::pair<WPARAM, LPARAM>> heard;
  LRESULT OnItemMessage(WPARAM first, LPARAM second) override {
    heard.push_back({first, second});
    return 40 + static_cast<LRESULT>(first);
  }
};

TEST_F(TreeListTest, ItemsSendAndPostTheirMessagesToTheBoxHoldingThem) {
  ItemMessageBox msgBox;
  ASSERT_TRUE(msgBox.Create(parent, RECT{10, 10, 310, 260}, 905));
  auto* held = new CJX_JXTLCViewItem("held");
  msgBox.GetView()->AddItem(held);
  ASSERT_EQ(held->m_hOwnerWnd, msgBox.GetSafeHwnd());

  EXPECT_EQ(held->SendItemMessage(2, 77), 42);
  ASSERT_EQ(msgBox.heard.size(), 1u);
  EXPECT_EQ(msgBox.heard[0], (std::pair<WPARAM, LPARAM>{2, 77}));

  EXPECT_TRUE(held->PostItemMessage(3, 88));
  EXPECT_EQ(msgBox.heard.size(), 1u);  // posted: heard once the queue runs
  JxPumpMessages();
  ASSERT_EQ(msgBox.heard.size(), 2u);
  EXPECT_EQ(msgBox.heard[1], (std::pair<WPARAM, LPARAM>{3, 88}));

  // An item no box took has nobody to tell.
  CJX_JXTLCViewItem loose("loose");
  EXPECT_EQ(loose.SendItemMessage(1, 1), 0);
  EXPECT_FALSE(loose.PostItemMessage(1, 1));
  JxPumpMessages();
  EXPECT_EQ(msgBox.heard.size(), 2u);
  msgBox.DestroyWindow();
}

TEST_F(TreeListBoxTest, SelectedItemsChildItemsAndRootItemsLeaveTheBox) {
  MakeFolderBox();
  CJX_JXTLCViewItem* a = AddTo("A", nullptr, true);
  AddTo("A1", a);
  AddTo("A2", a);
  AddTo("B");
  AddTo("C");
  CJX_JXTLCViewItem* d = AddTo("D");
  // The user picks B and C; the mouse rests over C.
  ClickBox(40, RowY(1));
  JxAdvanceClock(2000);
  JxInputKey(VK_CONTROL, true);
  ClickBox(40, RowY(2));
  JxInputKey(VK_CONTROL, false);
  ASSERT_EQ(BoxSelected(), (std::vector<std::string>{"B", "C"}));
  MoveTo(40, RowY(2));
  ASSERT_NE(folderBox->GetHotItem(), nullptr);

  folderBox->DeleteSelectedItems();
  EXPECT_EQ(Children(nullptr), (std::vector<std::string>{"A", "D"}));
  EXPECT_EQ(folderBox->GetCaretItem(), d);
  EXPECT_EQ(folderBox->GetHotItem(), nullptr);

  folderBox->DeleteChildItems(a);
  EXPECT_TRUE(Children(a).empty());
  EXPECT_EQ(folderBox->GetView()->GetControl()->ItemHasChildren(a->m_hItem), FALSE);

  // Root items leave the control but stay objects of the caller.
  folderBox->RemoveRootItems();
  EXPECT_TRUE(Children(nullptr).empty());
  EXPECT_EQ(a->m_hItem, 0u);
  EXPECT_EQ(d->m_hItem, 0u);
  delete a;
  delete d;
}

TEST_F(TreeListBoxTest, TheWheelHandedToTheBoxScrollsItsList) {
  MakeFolderBox();
  for (int i = 0; i < 40; ++i) AddTo("Item " + std::to_string(i));
  HWND boxWnd = folderBox->GetSafeHwnd();
  EXPECT_EQ(SendMessage(boxWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0), 0);
  ASSERT_NE(folderBox->GetFirstVisibleItem(), nullptr);
  EXPECT_EQ(folderBox->GetFirstVisibleItem()->GetText(), "Item 3");  // three rows a notch
  folderBox->ReleaseView();
  EXPECT_EQ(SendMessage(boxWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0), -1);
}

// A dialog closing destroys the box window with it; the items go with the
// window, and the box object is freed later without touching them again.
TEST_F(TreeListBoxTest, ItemsGoWhenTheBoxWindowIsDestroyedWithItsParent) {
  MakeFolderBox();
  CJX_JXTLCViewItem* folder = AddTo("Folder", nullptr, true);
  AddTo("Clip", folder);
  AddTo("Other");
  MoveTo(40, RowY(1));
  DestroyWindow(parent);
  parent = nullptr;
  EXPECT_EQ(folderBox->GetSafeHwnd(), nullptr);
  EXPECT_EQ(folderBox->GetItemCount(), -1);
  EXPECT_EQ(folderBox->GetHotItem(), nullptr);
  folderBox.reset();
}

}  // namespace
}  // namespace treelist_test
