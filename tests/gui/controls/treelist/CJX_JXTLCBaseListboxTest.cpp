// The tree-list list box: its forwarding to the view, what it answers
// without one, and the rules of its events (mask bits, first handler wins).
#include "TreeListTestSupport.h"

#include <algorithm>

namespace treelist_test {
namespace {

// The item passed in belongs to the fixture's own box, so the bare box is handed a real item
// pointer and its empty answers come from the lack of a view, not from a null argument.
TEST_F(TreeListTest, AListBoxWithoutAViewAnswersEmpty) {
  MakeBox();
  auto* item = new CJX_JXTLCViewItem("x");
  box->GetView()->AddItem(item);
  CJX_JXTLCBaseListbox bare;
  ASSERT_TRUE(bare.Create(parent, RECT{0, 0, 50, 50}, 901));
  // The window is created first and then loses its view, so what follows tests a live control
  // without a view rather than one that was not yet created.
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
               {"move caret", b.MoveCaret(false, false, false)},
               {"move caret by row", b.MoveCaretRow(false, false, false)}};
  // The calls themselves ran while the table was being filled, in the order of its rows; this loop
  // just compares the stored pointers. A crash in a call would therefore show no label.
  for (const auto& n : nulls) EXPECT_EQ(n.got, nullptr) << n.what;
  const struct {
    const char* what;
    LRESULT got, want;
  } values[] = {{"control value", b.GetControlValue(), -1},
                {"has children", b.HasChildren(item), 0},
                {"index of item", b.GetIndexOfItem(item), -1},
                {"ordinal", b.GetItemOrdinal(item), -1},
                {"edit label", b.EditItemLabel(item), 0},
                {"end label edit", b.EndEditItemLabel(1), 0}};
  // The index and the ordinal answer -1 because 0 is a real position: the first item of the box
  // with a view gets index 0 below.
  for (const auto& v : values) EXPECT_EQ(v.got, v.want) << v.what;
  // These three calls have no result to compare; the test asks that they return when there is no
  // view.
  b.RedrawItem(item);
  b.SelectAll(true);
  b.SetItemHighlight(item, true);
  EXPECT_FALSE(b.IsListBox(nullptr));
  EXPECT_TRUE(b.IsListBox(&b));
  // With its view the same calls reach the items.
  EXPECT_EQ(box->GetItemAt(0), item);
  EXPECT_EQ(box->GetControlValue(), 15);  // the control's indent
  EXPECT_EQ(box->GetIndexOfItem(item), 0);
}

TEST_F(TreeListTest, AListenerHearsOnlyTheEventsOfItsMaskAndAClickTellsThemInOrder) {
  MakeBox();
  AddRoots(3);
  Recorder onlySelections;
  box->AddListener(&onlySelections, JXTLCLB_EV_SELECTITEM);
  JxPumpMessages();
  Click(40, RowY(1));
  EXPECT_EQ(SelectedTexts(), (std::vector<std::string>{"Item 1"}));
  // The mouse came to the item (15); the press selected it (6, then 7 since
  // it was not selected) before it is told (8); then the click and the release.
  EXPECT_EQ(recorder.Numbers(), (std::vector<int>{15, 6, 7, 8, 12, 9}));
  EXPECT_EQ(recorder.events[1].item->GetText(), "Item 1");
  // The same press raised 7 as well, but the mask names the selection event alone, so this
  // listener's list stays at one entry while the recorder's has six.
  EXPECT_EQ(onlySelections.Numbers(), (std::vector<int>{6}));
}

// The events of the first click are cleared, so 6 and 7 are looked for in the second click alone.
// The search asks whether a number occurs, not how often or where.
TEST_F(TreeListTest, SelectingASelectedItemAgainTellsTheSelectionButNoChange) {
  MakeBox();
  AddRoots(3);
  JxPumpMessages();
  Click(40, RowY(2));
  recorder.events.clear();
  JxAdvanceClock(2000);  // not a double click
  Click(40, RowY(2));    // the release selects the item alone again
  std::vector<int> n = recorder.Numbers();
  EXPECT_NE(std::find(n.begin(), n.end(), 6), n.end());
  EXPECT_EQ(std::find(n.begin(), n.end(), 7), n.end());
}

TEST_F(TreeListTest, TheFirstListenerThatMeasuresEndsTheAsking) {
  MakeBox();
  Recorder second;
  second.recordDrawing = true;
  box->AddListener(&second);
  recorder.recordDrawing = true;
  recorder.handleMeasure = true;
  // Both listeners are ready to answer the measuring, so the silence of the second shows that it
  // was not asked, not that it declined.
  second.handleMeasure = true;
  AddRoots(2);
  JxPumpMessages();
  EXPECT_TRUE(recorder.Heard(2));
  EXPECT_FALSE(second.Heard(2));
  // Drawing is not handled by either, so both hear it.
  EXPECT_TRUE(recorder.Heard(3));
  EXPECT_TRUE(second.Heard(3));
}

TEST_F(TreeListTest, AListenerAnsweringTheHeaderMenuKeepsTheColumnMenuClosed) {
  // Counts the requests for a column menu. It returns null, so the test gets its count without a
  // real menu to show.
  struct ColumnBox : CJX_JXTLCBaseListbox {
    int created = 0;
    CMenu* CreateColumnMenu() override {
      ++created;
      return nullptr;
    }
  };
  auto* columns = new ColumnBox;
  // The fixture's pointer takes ownership of the box; the raw pointer is kept to read the counter
  // and is valid as long as the fixture holds this box.
  box.reset(columns);
  ASSERT_TRUE(box->Create(parent, RECT{10, 10, 310, 260}, 900));
  // This box is built by hand because it needs the derived type, so the recorder has to be added
  // here as well.
  box->AddListener(&recorder);
  recorder.handleHeaderMenu = true;
  JxPumpMessages();
  HWND header = box->GetView()->GetControl()->GetHeader()->GetSafeHwnd();
  ASSERT_NE(header, nullptr);
  JxClickClient(header, POINT{20, 5}, VK_RBUTTON);
  JxPumpMessages();
  EXPECT_TRUE(recorder.Heard(11));
  EXPECT_EQ(columns->created, 0);
  // Without the answer the box makes its column menu.
  recorder.handleHeaderMenu = false;
  // The same click at the same place as before: the listener's answer is the one thing that
  // changed, so it alone explains the count going from 0 to 1.
  JxClickClient(header, POINT{20, 5}, VK_RBUTTON);
  JxPumpMessages();
  EXPECT_EQ(columns->created, 1);
}

TEST_F(TreeListTest, CheckingAParentTellsEveryMarkThePropagationSets) {
  CJX_JXTLCView& v = MakeBox();
  Strip images(10, 10, {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)});
  v.SetItemCheckImages(1, &images.list, 0, 0, 0, 1);
  box->m_bHierarchicalChecks = true;
  box->m_bNoSortOnExpand = true;
  auto* top = new CJX_JXTLCViewItem("Top");
  top->m_bCanHaveChildren = true;
  top->m_bWantsCheckImage = true;
  v.AddItem(top);
  auto* folder = new CJX_JXTLCViewItem("Folder");
  folder->m_bCanHaveChildren = true;
  folder->m_bWantsCheckImage = true;
  v.InsertItem(folder, top, nullptr);
  for (const char* name : {"A", "B"}) {
    auto* leaf = new CJX_JXTLCViewItem(name);
    leaf->m_bWantsCheckImage = true;
    v.InsertItem(leaf, folder, nullptr);
  }
  // Both levels must be open for the rows to stand as Top 0, Folder 1 and the leaves at 2 and 3;
  // the click on row 1 relies on this.
  v.ExpandItem(top, true, false);
  v.ExpandItem(folder, true, false);
  JxPumpMessages();
  Click(40, RowY(1));  // the folder becomes the focus
  recorder.events.clear();
  Key(VK_SPACE);
  std::vector<std::string> checked;
  for (const Event& e : recorder.events)
    if (e.number == 17 && e.text == "on") checked.push_back(e.item->GetText());
  // Sorting leaves the order of the propagation open. Duplicates are kept, so a mark told twice
  // would give five names and fail the comparison.
  std::sort(checked.begin(), checked.end());
  // The folder, both of its leaves, and the top whose only child is now checked.
  EXPECT_EQ(checked, (std::vector<std::string>{"A", "B", "Folder", "Top"}));
}

TEST_F(TreeListTest, AnEventRaisedFromItsOwnBroadcastReachesNobody) {
  MakeBox();
  auto items = AddRoots(3);
  // Selects a second item from inside the selection event, which raises the same event while its
  // broadcast is still running.
  struct Chooser : CJX_JXTLCBaseListboxListener {
    CJX_JXTLCBaseListbox* box = nullptr;
    CJX_JXTLCViewItem* also = nullptr;
    std::vector<std::string> heard;
    void OnSelectItem(CJX_Sender*, CJX_JXTLCViewItem* item, bool select, bool) override {
      heard.push_back(item ? item->GetText() : "-");
      // The test against the other item stops the recursion: if the nested event did arrive, it
      // would be recorded but would not select again.
      if (select && also && item != also) box->SelectItem(also, true, true);
    }
  } chooser;
  chooser.box = box.get();
  chooser.also = items[2];
  // Item 0 and Item 2 must be able to stay selected together, or the last check could not tell
  // that the nested selection took effect.
  box->GetView()->SetMultiSelect(true);
  box->AddListener(&chooser);
  JxPumpMessages();
  Click(40, RowY(0));
  // A delivered nested event would add "Item 2" to this list.
  EXPECT_EQ(chooser.heard, (std::vector<std::string>{"Item 0"}));
  // The box's own work still happened.
  EXPECT_EQ(SelectedTexts(), (std::vector<std::string>{"Item 0", "Item 2"}));
}

TEST_F(TreeListTest, TheMouseOverAnItemMakesItHotUnlessAListenerTakesTheMove) {
  MakeBox();
  auto items = AddRoots(4);
  JxPumpMessages();
  JxInputMouseMove(Screen(40, RowY(2)));
  JxPumpMessages();
  EXPECT_EQ(box->GetHotItem(), items[2]);
  ASSERT_TRUE(recorder.Heard(15));
  EXPECT_EQ(recorder.events.back().item, items[2]);
  // From here the recorder answers the move as handled. The hot item then stays at row 2 although
  // the mouse is over row 3: a taken move neither sets the new item nor clears the old one.
  recorder.handleMouseMove = true;
  JxInputMouseMove(Screen(40, RowY(3)));
  JxPumpMessages();
  EXPECT_EQ(box->GetHotItem(), items[2]);  // the listener took the move
  EXPECT_EQ(recorder.events.back().item, items[3]);  // the hover is told all the same
}

TEST_F(TreeListTest, KeysAreToldAndThenGoOnToTheParent) {
  // Static because the window procedure is a lambda without captures, which is what lets it
  // convert to a function pointer. The list outlives the test body, so it is cleared first in case
  // the test runs again in the same process.
  static std::vector<WPARAM> parentKeys;
  parentKeys.clear();
  WNDCLASS wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_KEYDOWN) parentKeys.push_back(w);
    return DefWindowProc(h, m, w, l);
  };
  wc.lpszClassName = "TreeListKeyParent";
  RegisterClass(&wc);
  // The parent is replaced before the box is made, so that the box is created under the window
  // that records keys.
  parent = CreateWindowEx(0, "TreeListKeyParent", "", WS_POPUP | WS_VISIBLE, 100, 100, 400, 320, nullptr, nullptr,
                          nullptr, nullptr);
  MakeBox();
  AddRoots(3);
  JxPumpMessages();
  Click(40, RowY(0));
  recorder.events.clear();
  Key(VK_DOWN);
  ASSERT_TRUE(recorder.Heard(14));
  EXPECT_EQ(recorder.events.back().text, std::to_string(VK_DOWN));
  // Comparing the whole list also proves that the parent got the key once, not twice.
  EXPECT_EQ(parentKeys, (std::vector<WPARAM>{VK_DOWN}));
  // The view acted on the key too: the focus moved from Item 0, which was clicked, to the next
  // row.
  EXPECT_EQ(box->GetView()->GetFocusItem()->GetText(), "Item 1");
}

}  // namespace
}  // namespace treelist_test
