// Making a box (its own view, or one a derived box built), ending label
// edits, item ordinals, and folders whose children the box fills only when
// they are opened.
#include "gui/controls/treelist/TreeListBoxTestSupport.h"

#include "platform/mfc/WinApp.h"

#include <algorithm>

namespace treelist_test {
namespace {

RECT PlaceIn(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST_F(TreeListBoxTest, CreateTreeListPutsTheControlInTheParentBehindAHiddenBoxThatItFollows) {
  folderBox = std::make_unique<FolderBox>();
  ASSERT_EQ(folderBox->CreateTreeList(parent, 903, RECT{20, 30, 220, 180}), 0);
  HWND boxWnd = folderBox->GetSafeHwnd(), control = BoxControl();
  EXPECT_EQ(GetParent(boxWnd), parent);
  EXPECT_EQ(GetParent(control), parent);
  EXPECT_FALSE(IsWindowVisible(boxWnd));
  EXPECT_EQ(GetDlgCtrlID(boxWnd), 903);
  const struct {
    const char* what;
    RECT got, want;
  } places[] = {{"box", PlaceIn(parent, boxWnd), {0, 0, 1, 1}}, {"control", PlaceIn(parent, control), {20, 30, 220, 180}}};
  for (const auto& p : places) EXPECT_TRUE(EqualRect(&p.got, &p.want)) << p.what << " " << p.got.left << "," << p.got.top;
  CJX_JXTLCView& v = *folderBox->GetView();
  EXPECT_EQ(v.IsActive(), 1);
  std::string ids, widths, names;
  v.SetViewMode(0);  // captures the header's columns
  v.GetColumnStrings(&ids, &widths, &names);
  EXPECT_EQ(ids, "0,1");
  EXPECT_EQ(widths, "1,180");
  EXPECT_EQ(names, "\"\",\"Name\"");
  v.SetViewMode(3);

  // Moving and sizing the box moves and sizes the control.
  SetWindowPos(boxWnd, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowPos(boxWnd, nullptr, 0, 0, 250, 200, SWP_NOMOVE | SWP_NOZORDER);
  JxPumpMessages();
  RECT moved = PlaceIn(parent, control), want{40, 50, 290, 250};
  EXPECT_TRUE(EqualRect(&moved, &want)) << moved.left << "," << moved.top << "," << moved.right << "," << moved.bottom;

  // A click in the control selects and tells the parent with the box's id.
  AddTo("A");
  AddTo("B");
  JxPumpMessages();
  ClickBox(40, RowY(1));
  EXPECT_EQ(BoxSelected(), (std::vector<std::string>{"B"}));
  int told = 0;
  for (const ParentCommand& c : ParentCommands()) told += c.id == 903 && c.code == LBN_SELCHANGE;
  EXPECT_GE(told, 1);
}

// Dialogs make boxes by class name and find them again by their window.
TEST_F(TreeListBoxTest, ABoxIsAWindowObjectMadeByItsClassName) {
  CObject* made = CRuntimeClass::CreateObject("CJX_JXTLCBaseListbox");
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(made->IsKindOf(RUNTIME_CLASS(CJX_JXTLCBaseListboxBase)));
  auto* listBox = static_cast<CJX_JXTLCBaseListbox*>(made);
  ASSERT_EQ(listBox->CreateTreeList(parent, 907, RECT{0, 0, 120, 80}), 0);
  EXPECT_EQ(CWnd::FromHandlePermanent(listBox->GetSafeHwnd()), listBox);
  delete listBox;
}

TEST_F(TreeListBoxTest, AFailedCreationKeepsTheBoxWindowButAttachesNoView) {
  JXTLCSetAvailable(true, "CreateJXTreeListCtrl");
  folderBox = std::make_unique<FolderBox>();
  EXPECT_EQ(folderBox->CreateTreeList(parent, 904, RECT{0, 0, 100, 100}), 1);
  EXPECT_NE(folderBox->GetSafeHwnd(), nullptr);
  EXPECT_EQ(folderBox->GetView(), nullptr);
  EXPECT_EQ(folderBox->GetItemCount(), -1);
  EXPECT_EQ(SendMessage(folderBox->GetSafeHwnd(), WM_USER, JXTLCN_RESIZED, 0), -1);
  // A second try with the library back reuses the window.
  JXTLCSetAvailable(true);
  HWND first = folderBox->GetSafeHwnd();
  EXPECT_EQ(folderBox->CreateTreeList(parent, 904, RECT{0, 0, 100, 100}), 0);
  EXPECT_EQ(folderBox->GetSafeHwnd(), first);
  EXPECT_EQ(folderBox->GetItemCount(), 0);
}

TEST_F(TreeListBoxTest, ABoxAttachedToAViewOfItsOwnHearsItsControlUntilItLetsGo) {
  CJX_JXTLCView own;
  ASSERT_EQ(own.Create(parent, 10, 10, 310, 260, 0, 0, 0, nullptr, nullptr), 0);
  own.SetActive(1);
  // Without a parent the box window goes into the application's main window.
  CWinApp app("TreeListTest");
  CWnd mainWnd;
  mainWnd.Attach(parent);
  app.m_pMainWnd = &mainWnd;
  folderBox = std::make_unique<FolderBox>();
  folderBox->Attach(&own, 905, nullptr);
  app.m_pMainWnd = nullptr;
  mainWnd.Detach();
  ASSERT_NE(folderBox->GetSafeHwnd(), nullptr);
  EXPECT_EQ(GetParent(folderBox->GetSafeHwnd()), parent);
  EXPECT_EQ(folderBox->GetView(), &own);
  AddTo("A");
  AddTo("B");
  JxPumpMessages();
  ClickBox(40, RowY(1));
  ASSERT_FALSE(ParentCommands().empty());
  EXPECT_EQ(ParentCommands().back().id, 905);
  EXPECT_EQ(ParentCommands().back().code, LBN_SELCHANGE);

  folderBox->Attach(nullptr, 0, nullptr);
  EXPECT_EQ(folderBox->GetView(), nullptr);
  EXPECT_EQ(folderBox->GetItemCount(), -1);
  ParentCommands().clear();
  JxAdvanceClock(2000);
  JxClickClient(own.GetControlWindow(), POINT{40, RowY(0)});
  EXPECT_TRUE(ParentCommands().empty());  // the control selects by itself, the box is out of it
  folderBox.reset();
  own.DeleteAllItems();
}

TEST_F(TreeListTest, EndingALabelEditKeepsOrDropsWhatWasTyped) {
  MakeBox();
  AddRoots(2);
  JxPumpMessages();
  const struct {
    LPARAM value;
    const char* told;
  } cases[] = {{1, "Renamed"}, {0, "<cancelled>"}};
  for (const auto& c : cases) {
    JxAdvanceClock(2000);
    Click(40, RowY(1));
    Key(VK_F2);
    JxTypeText("Renamed");
    recorder.events.clear();
    EXPECT_EQ(box->EndEditItemLabel(c.value), 1) << c.value;
    ASSERT_TRUE(recorder.Heard(16)) << c.value;
    EXPECT_EQ(recorder.events.back().text, c.told);
    EXPECT_EQ(recorder.events.back().item->GetText(), "Item 1");
  }
  EXPECT_EQ(box->EndEditItemLabel(1), 0);  // no edit open
}

TEST_F(TreeListBoxTest, OrdinalsCountItemsInTreeOrderOpenOrNot) {
  MakeFolderBox();
  CJX_JXTLCViewItem* a = AddTo("A", nullptr, true);
  CJX_JXTLCViewItem* a1 = AddTo("A1", a);
  CJX_JXTLCViewItem* a2 = AddTo("A2", a);
  CJX_JXTLCViewItem* b = AddTo("B");
  CJX_JXTLCViewItem loose("loose");
  const struct {
    CJX_JXTLCViewItem* item;
    int want;
  } cases[] = {{a, 0}, {a1, 1}, {a2, 2}, {b, 3}, {&loose, 0}, {nullptr, 0}};
  for (const auto& c : cases) EXPECT_EQ(folderBox->GetItemOrdinal(c.item), c.want) << (c.item ? c.item->GetText() : "null");
}

TEST_F(TreeListBoxTest, AnItemIsRedrawnOnlyWhileTheViewsRedrawIsOn) {
  CJX_JXTLCView& v = MakeFolderBox();
  CJX_JXTLCViewItem* a = AddTo("A");
  for (int on : {0, 1}) {
    v.EnableRedraw(on);
    JxPumpMessages();  // everything painted
    folderBox->RedrawItem(a);
    RECT r{};
    EXPECT_EQ(GetUpdateRect(BoxControl(), &r, FALSE) != 0, on == 1) << on;
  }
}

// Folders fill their children when opened; each is asked once whether it may
// have any, and files say no.
class LazyBox : public FolderBox {
 public:
  std::vector<std::string> asked;
  void OnItemExpanding(CJX_JXTLCViewItem* item) override {
    if (item && item->GetText() == "Folder" && !GetFirstItem(item)) {
      GetView()->InsertItem(new CJX_JXTLCViewItem("Inside 1"), item, nullptr);
      GetView()->InsertItem(new CJX_JXTLCViewItem("Inside 2"), item, nullptr);
    }
  }

 protected:
  LRESULT QueryItemHasChildren(HJXTLITEM handle) override {
    CJX_JXTLCViewItem* item = GetView()->ItemOf(handle);
    asked.push_back(item ? item->GetText() : "?");
    return FolderBox::QueryItemHasChildren(handle);
  }
};

TEST_F(TreeListBoxTest, AnItemWithoutChildrenYetOpensWhenItsBoxSaysItMayHaveSome) {
  auto* lazy = new LazyBox;
  folderBox.reset(lazy);
  ASSERT_TRUE(folderBox->Create(parent, RECT{10, 10, 310, 260}, 906));
  CJX_JXTLCView& v = *folderBox->GetView();
  auto* folder = new CJX_JXTLCViewItem("Folder");  // may have children: the item's default
  v.AddItem(folder);
  auto* empty = new CJX_JXTLCViewItem("Empty");
  v.AddItem(empty);
  auto* file = new CJX_JXTLCViewItem("File");
  file->m_bCanHaveChildren = false;
  v.AddItem(file);
  JxPumpMessages();
  const struct {
    const char* what;
    CJX_JXTLCViewItem* item;
    bool byKey;
    std::vector<std::string> asked;
    bool opens;
    std::vector<std::string> children;
  } cases[] = {{"folder, double click", folder, false, {"Folder"}, true, {"Inside 1", "Inside 2"}},
               {"file, double click", file, false, {"File"}, false, {}},
               // The box opens with Right itself, asking the item.
               {"empty folder, Right", empty, true, {}, true, {}}};
  for (const auto& c : cases) {
    JxAdvanceClock(2000);
    lazy->asked.clear();
    POINT at{40, RowY(v.GetItemIndexOf(c.item))};
    if (c.byKey) {
      ClickBox(at.x, at.y);
      SetFocus(BoxControl());
      JxPressKey(VK_RIGHT);
    } else {
      ClickBox(at.x, at.y);
      ClickBox(at.x, at.y);
    }
    EXPECT_EQ(lazy->asked, c.asked) << c.what;
    EXPECT_EQ(v.IsItemExpanded(c.item), c.opens) << c.what;
    std::vector<std::string> children = Children(c.item);
    std::sort(children.begin(), children.end());
    EXPECT_EQ(children, c.children) << c.what;
  }
  // Opened once, the empty folder's children are known: a double click closes
  // it and the next one asks nobody and leaves it closed.
  for (bool open : {false, false}) {
    JxAdvanceClock(2000);
    lazy->asked.clear();
    const int row = v.GetItemIndexOf(empty);  // everything above it is open
    ClickBox(40, RowY(row));
    ClickBox(40, RowY(row));
    EXPECT_TRUE(lazy->asked.empty());
    EXPECT_EQ(v.IsItemExpanded(empty), open);
  }
}

}  // namespace
}  // namespace treelist_test
