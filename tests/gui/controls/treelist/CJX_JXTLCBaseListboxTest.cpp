// The tree-list list box: its forwarding to the view, what it answers
// without one, and the rules of its events (mask bits, first handler wins).
#include "TreeListTestSupport.h"

namespace treelist_test {
namespace {

TEST_F(TreeListTest, AListBoxWithoutAViewAnswersEmpty) {
  MakeBox();
  auto* item = new CJX_JXTLCViewItem("x");
  box->GetView()->AddItem(item);
  CJX_JXTLCBaseListbox bare;
  ASSERT_TRUE(bare.Create(parent, RECT{0, 0, 50, 50}, 901));
  bare.ReleaseView();
  CJX_JXTLCBaseListboxBase& b = bare;
  const struct {
    const char* what;
    const void* got;
  } nulls[] = {{"item at", b.GetItemAt(0)},
               {"focus", b.GetFocusItem()},
               {"first selected", b.GetFirstSelectedItem()},
               {"next selected", b.GetNextSelectedItem(item)},
               {"first", b.GetFirstItem(nullptr)},
               {"last visible", b.GetLastVisibleItem()},
               {"next", b.GetNextItem(item)},
               {"prev", b.GetPrevItem(item)},
               {"next sibling", b.GetNextSiblingItem(item)},
               {"prev sibling", b.GetPrevSiblingItem(item)},
               {"first visible", b.GetFirstVisibleItem()},
               {"next visible", b.GetNextVisibleItem(item)},
               {"prev visible", b.GetPrevVisibleItem(item)},
               {"parent", b.GetParentItem(item)},
               {"move focus", b.MoveFocus(false, false, false)},
               {"move focus by row", b.MoveFocusByRow(false, false, false)}};
  for (const auto& n : nulls) EXPECT_EQ(n.got, nullptr) << n.what;
  const struct {
    const char* what;
    LRESULT got, want;
  } values[] = {{"control value", b.GetControlValue(), -1},
                {"has children", b.HasChildren(item), 0},
                {"index of item", b.GetIndexOfItem(item), -1},
                {"index of handle", b.GetIndexOfHandle(item->m_hItem), -1},
                {"edit label", b.EditItemLabel(item), 0},
                {"forward", b.ForwardToControl(5), 0}};
  for (const auto& v : values) EXPECT_EQ(v.got, v.want) << v.what;
  b.RedrawItem(item);
  b.SelectAll(true);
  b.SetItemInactive(item, true);
  EXPECT_FALSE(b.IsListBox(nullptr));
  EXPECT_TRUE(b.IsListBox(&b));
  // With its view the same calls reach the items.
  EXPECT_EQ(box->GetItemAt(0), item);
  EXPECT_EQ(box->GetControlValue(), 15);  // the control's indent
  EXPECT_EQ(box->GetIndexOfItem(item), 0);
}

TEST_F(TreeListTest, ARightClickReachesOnlyListenersOfItsMaskBit) {
  MakeBox();
  AddRoots(3);
  Recorder onlyRightClicks;
  box->AddListener(&onlyRightClicks, JXTLCLB_EV_RCLICK);
  JxPumpMessages();
  JxClickClient(Control(), POINT{40, RowY(1)}, VK_RBUTTON);
  Click(40, RowY(2));
  EXPECT_EQ(onlyRightClicks.Numbers(), (std::vector<int>{4}));
  ASSERT_FALSE(recorder.events.empty());
  EXPECT_EQ(recorder.events.front().number, 4);
  EXPECT_EQ(recorder.events.front().item->GetText(), "Item 1");
}

TEST_F(TreeListTest, TheFirstListenerHandlingAClickOrKeyEndsTheBroadcast) {
  CJX_JXTLCView& v = MakeBox();
  AddRoots(3);
  Recorder second;
  box->AddListener(&second);
  recorder.handleClicks = true;
  recorder.handleKeys = true;
  JxPumpMessages();
  Click(40, RowY(1));
  EXPECT_EQ(recorder.Numbers(), (std::vector<int>{3}));
  EXPECT_TRUE(second.events.empty());
  EXPECT_TRUE(SelectedTexts().empty());  // handled: the list box did not select
  Key(VK_DOWN);
  EXPECT_EQ(recorder.Numbers(), (std::vector<int>{3, 11}));
  EXPECT_TRUE(second.events.empty());
  EXPECT_EQ(v.GetFocusItem(), nullptr);
  // Unhandled, both are asked, in order.
  recorder.handleClicks = false;
  JxAdvanceClock(2000);  // not a double click
  Click(40, RowY(1));
  EXPECT_EQ(second.Numbers(), (std::vector<int>{3, 1}));
}

TEST_F(TreeListTest, TheDirectlyRaisedEventsCarryTheListBoxAndItsId) {
  MakeBox();
  struct FocusRecorder : CJX_JXTLCBaseListboxListener {
    std::vector<std::pair<int, int>> seen;  // event, control id
    void OnSetFocus(CJX_Sender* s, HWND) override { seen.push_back({14, s->GetControlId()}); }
    void OnKillFocus(CJX_Sender* s, HWND) override { seen.push_back({15, s->GetControlId()}); }
    void OnItemsDeleted(CJX_Sender* s, int, int) override { seen.push_back({16, s->GetControlId()}); }
  } focus;
  box->AddListener(&focus);
  box->RaiseSetFocus(nullptr);
  box->RaiseKillFocus(nullptr);
  box->RaiseItemsDeleted(2, 5);
  EXPECT_EQ(focus.seen, (std::vector<std::pair<int, int>>{{14, 900}, {15, 900}, {16, 900}}));
}

}  // namespace
}  // namespace treelist_test
