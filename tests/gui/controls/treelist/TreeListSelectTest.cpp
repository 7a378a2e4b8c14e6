// Presses, releases, check marks and caret keys of a tree-list list box,
// given as a user gives them: mouse buttons and keys through the window
// system, with the parent hearing LBN_SELCHANGE and LBN_DBLCLK.
#include "gui/controls/treelist/TreeListBoxTestSupport.h"

namespace treelist_test {
namespace {

class TreeListSelectTest : public TreeListBoxTest {
 protected:
  void Key(int vk) {
    SetFocus(BoxControl());
    JxPressKey(vk);
  }
  void WithKey(int vk, const std::function<void()>& f) {
    JxInputKey(vk, true);
    f();
    JxInputKey(vk, false);
  }
  void Later() { JxAdvanceClock(2000); }  // so that the next press is no double click
};

TEST_F(TreeListSelectTest, APressSelectsAtOnceAndTheReleaseChangesNothing) {
  MakeFolderBox();
  for (int i = 0; i < 4; ++i) AddTo("Item " + std::to_string(i));
  JxPumpMessages();
  Press(40, RowY(1));
  EXPECT_EQ(BoxSelected(), (std::vector<std::string>{"Item 1"}));
  EXPECT_EQ(SelChanges(), 1);
  Release(40, RowY(1));
  EXPECT_EQ(BoxSelected(), (std::vector<std::string>{"Item 1"}));
  EXPECT_EQ(SelChanges(), 1);
  ASSERT_FALSE(ParentCommands().empty());
  EXPECT_EQ(ParentCommands()[0].from, reinterpret_cast<LPARAM>(BoxControl()));
  // A release over empty space inside the control clears the selection.
  Later();
  ClickBox(40, RowY(8));
  EXPECT_TRUE(BoxSelected().empty());
  EXPECT_EQ(SelChanges(), 2);
}

TEST_F(TreeListSelectTest, ControlAndShiftClicksOnAMultipleSelection) {
  CJX_JXTLCView& v = MakeFolderBox();
  v.SetMultiSelect(true);
  for (int i = 0; i < 7; ++i) AddTo("Item " + std::to_string(i));
  JxPumpMessages();
  ClickBox(40, RowY(2));
  Later();
  WithKey(VK_SHIFT, [&] { ClickBox(40, RowY(4)); });
  EXPECT_EQ(BoxSelected(), (std::vector<std::string>{"Item 2", "Item 3", "Item 4"}));
  Later();
  WithKey(VK_CONTROL, [&] { ClickBox(40, RowY(6)); });
  EXPECT_EQ(BoxSelected(), (std::vector<std::string>{"Item 2", "Item 3", "Item 4", "Item 6"}));
  // Ctrl on a selected item takes it out at the release and keeps the others.
  Later();
  WithKey(VK_CONTROL, [&] { ClickBox(40, RowY(3)); });
  EXPECT_EQ(BoxSelected(), (std::vector<std::string>{"Item 2", "Item 4", "Item 6"}));
  // A plain click on a selected item makes it the only one, at the release.
  Later();
  Press(40, RowY(4));
  EXPECT_EQ(BoxSelected().size(), 3u);
  Release(40, RowY(4));
  EXPECT_EQ(BoxSelected(), (std::vector<std::string>{"Item 4"}));
}

TEST_F(TreeListSelectTest, ClickSelectionModeOneTogglesAndOtherModesDoNotSelect) {
  CJX_JXTLCView& v = MakeFolderBox();
  v.SetMultiSelect(true);
  for (int i = 0; i < 3; ++i) AddTo("Item " + std::to_string(i));
  JxPumpMessages();
  folderBox->m_nClickSelectionMode = 1;
  ClickBox(40, RowY(0));
  Later();
  ClickBox(40, RowY(2));
  EXPECT_EQ(BoxSelected(), (std::vector<std::string>{"Item 0", "Item 2"}));
  Later();
  ClickBox(40, RowY(0));
  EXPECT_EQ(BoxSelected(), (std::vector<std::string>{"Item 2"}));
  EXPECT_EQ(SelChanges(), 3);
  folderBox->m_nClickSelectionMode = 2;
  Later();
  ClickBox(40, RowY(1));
  EXPECT_EQ(BoxSelected(), (std::vector<std::string>{"Item 2"}));
}

TEST_F(TreeListSelectTest, ASlowSecondClickOnTheSelectedItemIsReportedButADoubleClickIsNot) {
  MakeFolderBox();
  for (int i = 0; i < 3; ++i) AddTo("Item " + std::to_string(i));
  JxPumpMessages();
  ClickBox(40, RowY(1));
  Later();
  ClickBox(40, RowY(1));  // on the selected item: the slow-click timer runs
  JxAdvanceClock(GetDoubleClickTime() + 200);
  JxPumpMessages();
  ASSERT_EQ(folderBox->slowClicks.size(), 1u);
  EXPECT_EQ(folderBox->slowClicks[0].first, "Item 1");
  EXPECT_EQ(folderBox->slowClicks[0].second.y, BoxScreen(40, RowY(1)).y);
  // Two quick clicks: the second press is a double click, which ends the timer
  // and reports the activation to the parent.
  Later();
  ClickBox(40, RowY(1));
  ClickBox(40, RowY(1));
  JxAdvanceClock(GetDoubleClickTime() + 200);
  JxPumpMessages();
  EXPECT_EQ(folderBox->slowClicks.size(), 1u);
  int activations = 0;
  for (const ParentCommand& c : ParentCommands()) activations += c.code == LBN_DBLCLK;
  EXPECT_EQ(activations, 1);
}

TEST_F(TreeListSelectTest, HierarchicalCheckMarksFollowTheChildrenWithAPartialMark) {
  CJX_JXTLCView& v = MakeFolderBox();
  Strip images(10, 10, {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)});
  v.SetItemCheckImages(1, &images.list, 0, 0, 0, 1);
  folderBox->m_bHierarchicalChecks = true;
  folderBox->m_bNoSortOnExpand = true;
  auto* folder = AddTo("Folder", nullptr, true);
  folder->m_bWantsCheckImage = true;
  std::vector<CJX_JXTLCViewItem*> kids;
  for (int i = 0; i < 3; ++i) {
    kids.push_back(AddTo("Clip " + std::to_string(i), folder));
    kids.back()->m_bWantsCheckImage = true;
  }
  v.ExpandItem(folder, true, false);
  JxPumpMessages();
  RECT r;
  ASSERT_TRUE(v.GetItemRect(kids[0], &r));
  const int checkX = r.left + 5;  // the check image of a child row (left edge)
  ASSERT_TRUE(v.IsPointOnCheckImage(kids[0], checkX, RowY(1)));
  ClickBox(checkX, RowY(1));
  EXPECT_TRUE(v.IsItemChecked(kids[0]));
  EXPECT_TRUE(v.IsItemChecked(folder));
  EXPECT_TRUE(v.IsItemThirdState(folder));
  EXPECT_TRUE(BoxSelected().empty());  // the check area does not select
  for (int i : {1, 2}) {
    Later();
    ClickBox(checkX, RowY(1 + i));
  }
  EXPECT_TRUE(v.IsItemChecked(folder));
  EXPECT_FALSE(v.IsItemThirdState(folder));
  for (int i : {0, 1, 2}) {
    Later();
    ClickBox(checkX, RowY(1 + i));
  }
  EXPECT_FALSE(v.IsItemChecked(folder));
  EXPECT_FALSE(v.IsItemThirdState(folder));
  // Checking the folder checks every child.
  folderBox->checkChanges.clear();
  folderBox->SetItemCheckTree(folder, true, true);
  for (auto* k : kids) EXPECT_TRUE(v.IsItemChecked(k));
  EXPECT_EQ(folderBox->checkChanges, (std::vector<std::string>{"Clip 0", "Clip 1", "Clip 2", "Folder"}));
}

TEST_F(TreeListSelectTest, CheckMarksCanFollowTheSelection) {
  CJX_JXTLCView& v = MakeFolderBox();
  v.SetMultiSelect(true);
  std::vector<CJX_JXTLCViewItem*> items;
  for (int i = 0; i < 4; ++i) items.push_back(AddTo("Item " + std::to_string(i)));
  folderBox->SelectItem(items[1], true, false);
  folderBox->SetCheckFollowsSelection(true);
  EXPECT_TRUE(v.IsItemChecked(items[1]));
  EXPECT_FALSE(v.IsItemChecked(items[0]));
  JxPumpMessages();
  Later();
  WithKey(VK_CONTROL, [&] { ClickBox(40, RowY(3)); });
  EXPECT_TRUE(v.IsItemChecked(items[3]));
  EXPECT_TRUE(v.IsItemChecked(items[1]));
  Later();
  ClickBox(40, RowY(0));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(v.IsItemChecked(items[static_cast<size_t>(i)]), i == 0) << i;
}

TEST_F(TreeListSelectTest, CaretKeysOpenFoldersWalkIntoThemAndBackOut) {
  CJX_JXTLCView& v = MakeFolderBox();
  auto* folder = AddTo("Folder", nullptr, true);
  auto* clip = AddTo("Clip", folder);
  AddTo("Loose");
  JxPumpMessages();
  ClickBox(40, RowY(0));
  Key(VK_RIGHT);  // collapsed: opens and stays
  EXPECT_TRUE(v.IsItemExpanded(folder));
  EXPECT_EQ(BoxSelected(), (std::vector<std::string>{"Folder"}));
  Key(VK_RIGHT);  // open: into the first child
  EXPECT_EQ(BoxSelected(), (std::vector<std::string>{"Clip"}));
  Key(VK_LEFT);  // a child: to its parent
  EXPECT_EQ(BoxSelected(), (std::vector<std::string>{"Folder"}));
  Key(VK_LEFT);  // open: closes
  EXPECT_FALSE(v.IsItemExpanded(folder));
  Key(VK_DOWN);
  EXPECT_EQ(BoxSelected(), (std::vector<std::string>{"Loose"}));
  Key(VK_LEFT);  // a root item without parent, closed: the caret moves back
  EXPECT_EQ(BoxSelected(), (std::vector<std::string>{"Folder"}));
  Key(VK_END);
  EXPECT_EQ(BoxSelected(), (std::vector<std::string>{"Loose"}));
  Key(VK_HOME);
  EXPECT_EQ(BoxSelected(), (std::vector<std::string>{"Folder"}));
  EXPECT_EQ(folderBox->OnKeyDown('Q', 0, 0, true), 0);
  (void)clip;
}

TEST_F(TreeListSelectTest, TheBoxCannotStayDisabledAndColumnMenuIdsReachItsHandler) {
  MakeFolderBox();
  HWND h = folderBox->GetSafeHwnd();
  EnableWindow(h, FALSE);
  EXPECT_TRUE(IsWindowEnabled(h));
  EXPECT_EQ(SendMessage(h, WM_COMMAND, 1025, 0), 0);
  EXPECT_EQ(SendMessage(h, WM_COMMAND, 1026, 0), 0);  // no menu: nothing happens
}

}  // namespace
}  // namespace treelist_test
