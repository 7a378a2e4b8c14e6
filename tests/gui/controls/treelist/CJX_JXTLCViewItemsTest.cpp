// Items, traversal, selection and focus of the tree-list view, through its
// operations and through clicks and keys on the control.
#include "TreeListTestSupport.h"

#include <algorithm>

namespace treelist_test {
namespace {

class UnselectableItem : public CJX_JXTLCViewItem {
 public:
  using CJX_JXTLCViewItem::CJX_JXTLCViewItem;
  bool IsSelectable() const override { return false; }
};

std::vector<std::string> TreeOrder(CJX_JXTLCView& v) {
  std::vector<std::string> out;
  for (CJX_JXTLCViewItem* i = v.GetFirstItem(); i; i = v.GetNextItem(i)) out.push_back(i->GetText());
  return out;
}

TEST_F(TreeListTest, InsertionPlacesItemsBeforeTheGivenOneAndMovesKeptItemsWithChildren) {
  CJX_JXTLCView& v = MakeBox();
  CJX_JXTLCViewItem* a = Add("A");
  CJX_JXTLCViewItem* a1 = Add("A1", a);
  Add("A2", a);
  CJX_JXTLCViewItem* b = Add("B");
  Add("B1", b);
  auto* first = new CJX_JXTLCViewItem("A0");
  v.InsertItem(first, a, a1);  // before the first child: the new first child
  EXPECT_EQ(TreeOrder(v), (std::vector<std::string>{"A", "A0", "A1", "A2", "B", "B1"}));
  auto* z = new CJX_JXTLCViewItem("Z");
  v.InsertItemAt(z, nullptr, 0);
  EXPECT_EQ(TreeOrder(v).front(), "Z");
  // Kept on removal, inserted again elsewhere: it moves with its children.
  ASSERT_TRUE(v.RemoveItem(b, true));
  EXPECT_NE(b->m_hItem, 0u);
  EXPECT_EQ(TreeOrder(v), (std::vector<std::string>{"Z", "A", "A0", "A1", "A2"}));
  v.InsertItem(b, a, a1);
  EXPECT_EQ(TreeOrder(v), (std::vector<std::string>{"Z", "A", "A0", "B", "B1", "A1", "A2"}));
  EXPECT_EQ(v.GetParentItem(b), a);
  // Removed without keeping: the object survives without a handle, its child's handle goes too.
  CJX_JXTLCViewItem* b1 = v.GetFirstItem(b);
  ASSERT_TRUE(v.RemoveItem(b, false));
  EXPECT_EQ(b->m_hItem, 0u);
  EXPECT_EQ(b1->m_hItem, 0u);
  delete b;
  delete b1;
}

TEST_F(TreeListTest, TraversalWalksTheTreeDepthFirst) {
  CJX_JXTLCView& v = MakeBox();
  CJX_JXTLCViewItem* a = Add("A");
  CJX_JXTLCViewItem* a1 = Add("A1", a);
  CJX_JXTLCViewItem* a1x = Add("A1x", a1);
  CJX_JXTLCViewItem* a2 = Add("A2", a);
  CJX_JXTLCViewItem* b = Add("B");
  auto* stray = new CJX_JXTLCViewItem("stray");
  const struct {
    const char* what;
    CJX_JXTLCViewItem* got;
    CJX_JXTLCViewItem* want;
  } cases[] = {
      {"prev of B is A's last descendant", v.GetPrevItem(b), a2},
      {"prev of A2 descends into A1", v.GetPrevItem(a2), a1x},
      {"prev of a first child is its parent", v.GetPrevItem(a1), a},
      {"next of A1x climbs to A2", v.GetNextItem(a1x), a2},
      {"next of A2 climbs to B", v.GetNextItem(a2), b},
      {"index 3", v.GetItemDataByIndex(3), a2},
      {"index past the end", v.GetItemDataByIndex(9), nullptr},
      {"last visible, all collapsed", v.GetLastVisibleItem(), b},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(v.GetItemIndexOf(a2), 3);
  EXPECT_EQ(v.GetItemIndex(a2->m_hItem), 3);
  EXPECT_EQ(v.GetItemIndexOf(stray), -1);
  EXPECT_EQ(v.GetItemIndex(stray->m_hItem), 0);
  delete stray;
  // Visible order skips collapsed children; expanding shows them (in their
  // own order: the box does not sort them on expansion here).
  box->m_bNoSortOnExpand = true;
  EXPECT_EQ(v.GetNextVisibleItem(a), b);
  v.ExpandItem(a, true, false);
  EXPECT_EQ(v.GetNextVisibleItem(a), a1);
  EXPECT_EQ(v.GetNextVisibleItem(a1), a2);
  EXPECT_TRUE(v.IsItemExpanded(a));
  EXPECT_TRUE(v.HasChildren(a));
  EXPECT_FALSE(v.HasChildren(b));
}

TEST_F(TreeListTest, SelectionWithoutAnItemLeavesNothingSelectedAndNoFocus) {
  CJX_JXTLCView& v = MakeBox();
  auto items = AddRoots(3);
  v.SetItemSelection(items[1]->m_hItem, true, false);
  EXPECT_EQ(v.GetFocusItem(), items[1]);
  v.SetItemSelection(0, true, false);
  EXPECT_TRUE(SelectedTexts().empty());
  EXPECT_EQ(v.GetFocusItem(), nullptr);
  EXPECT_EQ(v.GetFocusedItemIndex(), -1);
}

TEST_F(TreeListTest, DeletingTheSelectedItemsSelectsAndFocusesTheOneAfterTheLast) {
  CJX_JXTLCView& v = MakeBox();
  v.SetMultiSelect(true);
  auto items = AddRoots(6);
  Add("child", items[2]);
  v.SetItemSelection(items[1]->m_hItem, true, false);
  v.SetItemSelection(items[2]->m_hItem, true, true);
  v.SetItemSelection(items[3]->m_hItem, true, true);
  ASSERT_EQ(SelectedTexts(), (std::vector<std::string>{"Item 1", "Item 2", "Item 3"}));
  v.DeleteSelectedItems();
  EXPECT_EQ(TreeOrder(v), (std::vector<std::string>{"Item 0", "Item 4", "Item 5"}));
  EXPECT_EQ(SelectedTexts(), (std::vector<std::string>{"Item 4"}));
  ASSERT_NE(v.GetFocusItem(), nullptr);
  EXPECT_EQ(v.GetFocusItem()->GetText(), "Item 4");
  // The last one gone: the first root item is selected.
  v.SetItemSelection(v.GetLastVisibleItem()->m_hItem, true, false);
  v.DeleteSelectedItems();
  EXPECT_EQ(SelectedTexts(), (std::vector<std::string>{"Item 0"}));
}

TEST_F(TreeListTest, CheckStatesComeInPairsAndChildrenAreCounted) {
  CJX_JXTLCView& v = MakeBox();
  CJX_JXTLCViewItem* p = Add("P");
  auto* c1 = Add("c1", p);
  auto* c2 = Add("c2", p);
  Add("c3", p);
  v.SetItemChecked(c1, true);
  v.SetItemChecked(c2, false);
  EXPECT_EQ(v.GetItemState(c1) & (JXTLIS_CHECKED | JXTLIS_UNCHECKED), JXTLIS_CHECKED);
  EXPECT_EQ(v.GetItemState(c2) & (JXTLIS_CHECKED | JXTLIS_UNCHECKED), JXTLIS_UNCHECKED);
  v.SetItemChecked(c2, true);
  EXPECT_EQ(v.GetItemState(c2) & (JXTLIS_CHECKED | JXTLIS_UNCHECKED), JXTLIS_CHECKED);
  int all = 0;
  EXPECT_EQ(v.CountCheckedChildren(p, true, &all), 2);
  EXPECT_EQ(all, 3);
  EXPECT_EQ(v.CountCheckedChildren(p, false, nullptr), 0);
  v.SetItemThirdState(c1, true);
  v.SetItemInactive(c1, true);
  EXPECT_TRUE(v.IsItemThirdState(c1));
  EXPECT_TRUE(v.IsItemInactive(c1));
  EXPECT_TRUE(v.IsItemChecked(c1));
  v.SetItemInactive(c1, false);
  EXPECT_FALSE(v.IsItemInactive(c1));
}

TEST_F(TreeListTest, ClicksSelectAndControlAndShiftExtendAMultipleSelection) {
  CJX_JXTLCView& v = MakeBox();
  v.SetMultiSelect(true);
  AddRoots(8);
  JxPumpMessages();
  Click(40, RowY(2));
  EXPECT_EQ(SelectedTexts(), (std::vector<std::string>{"Item 2"}));
  ASSERT_FALSE(recorder.events.empty());
  // The selection (6, 7) of the pressed item, then the press, click and release.
  EXPECT_EQ(recorder.InputNumbers(), (std::vector<int>{15, 8, 12, 9}));
  EXPECT_TRUE(recorder.Heard(7));
  EXPECT_EQ(recorder.events.back().item->GetText(), "Item 2");

  JxInputKey(VK_CONTROL, true);
  Click(40, RowY(5));
  JxInputKey(VK_CONTROL, false);
  EXPECT_EQ(SelectedTexts(), (std::vector<std::string>{"Item 2", "Item 5"}));

  Click(40, RowY(4));
  JxInputKey(VK_SHIFT, true);
  Click(40, RowY(6));
  JxInputKey(VK_SHIFT, false);
  EXPECT_EQ(SelectedTexts(), (std::vector<std::string>{"Item 4", "Item 5", "Item 6"}));

  // Without multiple selection a control click selects alone.
  v.SetMultiSelect(false);
  JxInputKey(VK_CONTROL, true);
  Click(40, RowY(1));
  JxInputKey(VK_CONTROL, false);
  EXPECT_EQ(SelectedTexts(), (std::vector<std::string>{"Item 1"}));
}

TEST_F(TreeListTest, KeysMoveTheFocusByItemPageAndToTheEnds) {
  CJX_JXTLCView& v = MakeBox();
  AddRoots(40);
  JxPumpMessages();
  Click(40, RowY(0));
  // The list area is 210 pixels high: 12 rows of 17 fit, a page moves 12.
  const struct {
    int key;
    const char* focus;
  } steps[] = {{VK_DOWN, "Item 1"},  {VK_DOWN, "Item 2"},  {VK_UP, "Item 1"},   {VK_NEXT, "Item 13"},
               {VK_NEXT, "Item 25"}, {VK_PRIOR, "Item 13"}, {VK_END, "Item 39"}, {VK_HOME, "Item 0"}};
  for (const auto& s : steps) {
    Key(s.key);
    ASSERT_NE(v.GetFocusItem(), nullptr);
    EXPECT_EQ(v.GetFocusItem()->GetText(), s.focus) << "key " << s.key;
    EXPECT_EQ(SelectedTexts(), (std::vector<std::string>{s.focus}));
    // The focus item is on screen.
    RECT r;
    ASSERT_TRUE(v.GetItemRect(v.GetFocusItem(), &r));
    EXPECT_GE(r.top, kListTop);
    EXPECT_LE(r.bottom, 230);
  }
}

TEST_F(TreeListTest, MovingTheFocusWithSkipPassesItemsThatRefuseSelection) {
  CJX_JXTLCView& v = MakeBox();
  Add("A");
  auto* blocked = new UnselectableItem("blocked");
  v.AddItem(blocked);
  Add("C");
  v.SetItemSelection(v.GetFirstItem()->m_hItem, true, false);
  EXPECT_EQ(v.MoveFocus(false, false, true)->GetText(), "C");
  EXPECT_EQ(v.MoveFocus(true, false, true)->GetText(), "A");
  EXPECT_EQ(v.MoveFocus(false, false, false)->GetText(), "blocked");
  // A click on it does not select it.
  JxPumpMessages();
  Click(40, RowY(2));
  Click(40, RowY(1));
  EXPECT_EQ(SelectedTexts(), (std::vector<std::string>{"C"}));
}

TEST_F(TreeListTest, DoubleClickAndTheKeysOfTheControlExpandAndCollapse) {
  CJX_JXTLCView& v = MakeBox();
  CJX_JXTLCViewItem* a = Add("A");
  a->m_bCanHaveChildren = true;
  Add("A1", a);
  Add("B");
  JxPumpMessages();
  JxInputMouseButton(Screen(40, RowY(0)), VK_LBUTTON, true);
  JxInputMouseButton(Screen(40, RowY(0)), VK_LBUTTON, false);
  JxInputMouseButton(Screen(40, RowY(0)), VK_LBUTTON, true);
  JxInputMouseButton(Screen(40, RowY(0)), VK_LBUTTON, false);
  JxPumpMessages();
  EXPECT_TRUE(v.IsItemExpanded(a));
  EXPECT_EQ(v.GetNextVisibleItem(a)->GetText(), "A1");
  EXPECT_TRUE(recorder.Heard(10));  // the double click was told as an activation
  Key(VK_LEFT);
  EXPECT_FALSE(v.IsItemExpanded(a));
  Key(VK_RIGHT);
  EXPECT_TRUE(v.IsItemExpanded(a));
}

TEST_F(TreeListTest, TheWheelAndAPageScrollShowLaterItems) {
  CJX_JXTLCView& v = MakeBox();
  AddRoots(100);
  JxPumpMessages();
  EXPECT_EQ(v.GetFirstVisibleItem()->GetText(), "Item 0");
  Click(100, RowY(0));  // the wheel goes to the focus
  JxInputMouseWheel(Screen(100, 100), -WHEEL_DELTA);
  JxPumpMessages();
  EXPECT_EQ(v.GetFirstVisibleItem()->GetText(), "Item 3");  // three rows a notch
  EXPECT_EQ(v.ScrollPageVertical(true), 0);
  JxPumpMessages();
  // The item after the last whole row of the page is now the last row.
  EXPECT_EQ(v.GetFirstVisibleItem()->GetText(), "Item 4");
  EXPECT_EQ(v.ScrollPageVertical(false), 0);
  EXPECT_EQ(v.GetFirstVisibleItem()->GetText(), "Item 3");
  v.SetViewMode(5);  // arranged by columns: the vertical page does nothing
  EXPECT_EQ(v.ScrollPageVertical(true), 2);
}

TEST_F(TreeListTest, F2EditsTheFocusLabelAndEnterReportsTheNewText) {
  CJX_JXTLCView& v = MakeBox();
  AddRoots(3);
  JxPumpMessages();
  Click(40, RowY(1));
  recorder.events.clear();
  Key(VK_F2);
  HWND edit = GetFocus();
  ASSERT_NE(edit, Control());
  char cls[16] = {};
  GetClassName(edit, cls, sizeof(cls));
  EXPECT_STREQ(cls, "Edit");
  RECT r;
  GetWindowRect(edit, &r);
  EXPECT_EQ(r.bottom - r.top, 20);
  JxPressKey(VK_END);
  JxTypeText("X");
  JxPressKey(VK_RETURN);
  ASSERT_FALSE(recorder.events.empty());
  EXPECT_EQ(recorder.events.back().number, 16);
  EXPECT_EQ(recorder.events.back().text, "Item 1X");
  EXPECT_FALSE(IsWindow(edit));
  (void)v;
  // Escape cancels.
  Click(40, RowY(2));
  Key(VK_F2);
  JxTypeText("abc");
  JxPressKey(VK_ESCAPE);
  EXPECT_EQ(recorder.events.back().text, "<cancelled>");
}

}  // namespace
}  // namespace treelist_test
