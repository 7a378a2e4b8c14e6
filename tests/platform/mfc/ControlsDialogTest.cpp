// A dialog made of the standard controls from a template file, run modally
// with the class-library wrappers and data exchange, driven by queued input.
#include "platform/mfc/Controls.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/DialogWnd.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// The number becomes the file name 510.dlg in SetUp, and the three ids below are repeated as
// literals in the template text there. Change both places together.
constexpr UINT kLevelsTemplate = 510;
constexpr int kLevelId = 1006;
constexpr int kListId = 196;
constexpr int kCheckId = 1010;

// A level (0 to 5), a switch and a sorted list with notification.
class LevelsDialog : public CDialog {
 public:
  LevelsDialog() : CDialog(kLevelsTemplate) {}
  int m_level = 2;
  int m_switch = 1;
  // DDX_Control attaches this to the list box in the first exchange, so it has no window until the
  // base OnInitDialog has run.
  CListBox m_list;
  // Runs once for the WM_APP message posted at the start and again for each timer a step sets.
  std::function<void(LevelsDialog&)> onStep;
  std::vector<std::string> log;

  BOOL OnInitDialog() override {
    // The base call must come first: it runs the exchange that attaches m_list and fills the
    // fields, and the AddString calls need that window.
    CDialog::OnInitDialog();
    // LBS_SORT orders them without regard to case as Audio, disk, video, so "disk" ends up in the
    // second row.
    for (const char* s : {"video", "Audio", "disk"}) m_list.AddString(s);
    // Selecting from code sends no LBN_SELCHANGE, so this leaves no entry in the log.
    m_list.SetCurSel(0);
    // Posted and not called, so that the first step runs from the modal loop, after
    // initialisation.
    PostMessage(WM_APP);
    // TRUE lets the dialog manager put the focus on the first tab stop.
    return TRUE;
  }

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, kListId, m_list);
    DDX_Text(pDX, kLevelId, m_level);
    // A range check has to follow the transfer of its own field directly, because a failure
    // returns the focus to the control exchanged last.
    DDV_MinMaxInt(pDX, m_level, 0, 5);
    DDX_Check(pDX, kCheckId, m_switch);
  }
  void OnListChange() {
    CString text;
    m_list.GetText(m_list.GetCurSel(), text);
    log.push_back("list " + std::string(text));
  }
  // Reads the field and not m_level, so the log shows a typed value even when the exchange later
  // refuses it.
  void OnLevelChange() { log.push_back("level " + std::to_string(GetDlgItemInt(kLevelId))); }
  LRESULT OnApp(WPARAM, LPARAM) {
    if (onStep) onStep(*this);
    return 0;
  }
  void OnTimer(UINT_PTR id) {
    // Makes the timer fire once. It must be stopped before the step runs, since the step may set
    // the same timer id again and a later KillTimer would cancel that one.
    KillTimer(id);
    if (onStep) onStep(*this);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(LevelsDialog, CDialog)
  ON_LBN_SELCHANGE(kListId, OnListChange)
  ON_EN_CHANGE(kLevelId, OnLevelChange)
  ON_MESSAGE(WM_APP, OnApp)
  ON_WM_TIMER()
END_MESSAGE_MAP()

class MfcControlsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    // Time now moves only through JxAdvanceClock, so timers do not depend on how fast the test
    // runs.
    JxUseManualClock(true);
    // The log outlives a test, and the typed-value test expects exactly one entry of its own.
    JxClearMessageBoxLog();
    auto dir = jxtest::ScratchDir("dialogs");
    std::ofstream f(dir / (std::to_string(kLevelsTemplate) + ".dlg"));
    // The order of the items is the tab order: edit, check box, list, OK, Cancel. The label has no
    // WS_TABSTOP and is passed over. Ids 1 and 2 are IDOK and IDCANCEL, which Enter and Escape
    // lead to.
    f << "dialog 0 0 200 120 WS_POPUP|WS_CAPTION|WS_SYSMENU|DS_MODALFRAME\n"
         "caption \"Levels\"\n"
         "font 8 \"MS Sans Serif\"\n"
         "item \"Static\" -1 5 5 40 10 WS_VISIBLE|SS_LEFT \"Level:\"\n"
         "item \"Edit\" 1006 50 5 40 12 WS_VISIBLE|WS_TABSTOP|WS_BORDER|ES_NUMBER|ES_AUTOHSCROLL \"\"\n"
         "item \"Button\" 1010 5 20 80 10 WS_VISIBLE|WS_TABSTOP|BS_AUTOCHECKBOX \"Switch\"\n"
         "item \"ListBox\" 196 5 35 100 50 WS_VISIBLE|WS_TABSTOP|WS_BORDER|LBS_NOTIFY|LBS_SORT|LBS_NOINTEGRALHEIGHT "
         "\"\"\n"
         "item \"Button\" 1 40 95 50 14 WS_VISIBLE|WS_TABSTOP|BS_DEFPUSHBUTTON \"OK\"\n"
         "item \"Button\" 2 100 95 50 14 WS_VISIBLE|WS_TABSTOP|BS_PUSHBUTTON \"Cancel\"\n";
    // Flushes the text to disk before a dialog reads the template.
    f.close();
    JxSetDialogTemplateFolder(dir.string());
  }
  void TearDown() override {
    // The folder and the clock are global settings, so they are put back for whichever test runs
    // next.
    JxSetDialogTemplateFolder("");
    JxUseManualClock(false);
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }
  // Both events are queued and take effect when the modal loop fetches them, not during this call.
  static void QueueKey(int vk) {
    JxInputKey(vk, true);
    JxInputKey(vk, false);
  }
  static void QueueClickOn(HWND h, POINT client) {
    // A second on the clock separates this press from an earlier one, so that two clicks are not
    // joined into a double click.
    JxAdvanceClock(1000);
    // The input calls take screen coordinates. The point was passed by value, so converting it in
    // place does not touch the caller's.
    ClientToScreen(h, &client);
    JxInputMouseMove(client);
    JxInputMouseButton(client, VK_LBUTTON, true);
    JxInputMouseButton(client, VK_LBUTTON, false);
  }
};

TEST_F(MfcControlsDialog, TypedValuesAreCheckedAndExchanged) {
  LevelsDialog dlg;
  // Shared by reference with the step function, so it counts on across the messages of a single
  // DoModal.
  int round = 0;
  // Each step queues its input and comes back after it: timers come after input.
  auto next = [](LevelsDialog& d) {
    d.SetTimer(1, 10);
    // Moves the clock by the timer's own 10 ms, which makes it due at once; OnTimer then calls
    // onStep for the next round.
    JxAdvanceClock(10);
  };
  dlg.onStep = [&](LevelsDialog& d) {
    switch (round++) {
      case 0: {
        // The fields show the members; the first tab stop (the level) has the focus.
        CString level;
        d.GetDlgItemText(kLevelId, level);
        EXPECT_EQ(std::string(level), "2");
        EXPECT_EQ(d.IsDlgButtonChecked(kCheckId), BST_CHECKED);
        EXPECT_EQ(::GetFocus(), d.GetDlgItem(kLevelId)->m_hWnd);
        // Typed over the selected text: 9 is out of range, so OK keeps the dialog open.
        QueueKey('9');
        // Enter presses the default button. OK reads 9 into the exchange, the check against 0 to 5
        // fails, and the message box is logged.
        QueueKey(VK_RETURN);
        next(d);
        break;
      }
      case 1:
        EXPECT_TRUE(d.IsWindowVisible());
        // The refused value was reported once, and the dialog went back to the level field.
        EXPECT_EQ(JxMessageBoxLog().size(), 1u);
        EXPECT_EQ(::GetFocus(), d.GetDlgItem(kLevelId)->m_hWnd);
        QueueKey('4');  // replaces the selected 9
        QueueKey(VK_TAB);
        next(d);
        break;
      case 2:
        EXPECT_EQ(::GetFocus(), d.GetDlgItem(kCheckId)->m_hWnd);
        QueueKey(VK_SPACE);  // unchecks the switch
        next(d);
        break;
      // The last step sets no timer, because Enter ends the dialog.
      default: {
        // A click on the list's second row chooses "disk"; Enter presses OK.
        int ih = d.m_list.GetItemHeight(0);
        // Aims at the middle of the second row: with a row height of 13, y = 13 + 6 = 19, inside
        // 13 to 25.
        QueueClickOn(d.m_list.m_hWnd, POINT{10, ih + ih / 2});
        QueueKey(VK_RETURN);
        break;
      }
    }
  };
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_level, 4);
  EXPECT_EQ(dlg.m_switch, BST_UNCHECKED);
  auto shown = JxMessageBoxLog();
  // Stops here if the size is wrong, as the next line reads the first entry.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Please enter an integer between 0 and 5.");
  // EN_CHANGE comes for the initial transfer too, as a single-line field sends it for WM_SETTEXT.
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"level 2", "level 9", "level 4", "list disk"}));
}

TEST_F(MfcControlsDialog, EscapeCancelsAndKeepsTheMembers) {
  LevelsDialog dlg;
  // The 5 changes the field alone. Cancel ends the dialog without reading the fields back, so
  // m_level keeps its 2.
  dlg.onStep = [](LevelsDialog&) {
    QueueKey('5');
    QueueKey(VK_ESCAPE);
  };
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_level, 2);
  EXPECT_EQ(dlg.m_list.m_hWnd, nullptr);  // the wrapper let go with the dialog
}

TEST_F(MfcControlsDialog, WrappersCreateTheirControls) {
  HWND top = CreateWindowEx(0, AfxRegisterWndClass(0), "top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                            nullptr, nullptr, nullptr, nullptr);
  CWnd parent;
  parent.Attach(top);
  CButton button;
  CStatic label;
  CEdit edit;
  CListBox list;
  ASSERT_TRUE(button.Create("Push", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(5, 5, 100, 25), &parent, 11));
  ASSERT_TRUE(label.Create("Label", WS_VISIBLE | SS_RIGHT, CRect(5, 30, 100, 50), &parent));
  ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, CRect(5, 55, 200, 120), &parent, 12));
  ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_EXTENDEDSEL, CRect(210, 5, 390, 200), &parent, 13));
  // Create got no id for the label, so the default applies, which reads as 0xFFFF in 16 bits.
  EXPECT_EQ(label.GetDlgCtrlID(), 0xFFFF);

  button.SetCheck(BST_CHECKED);
  EXPECT_EQ(button.GetCheck(), BST_CHECKED);
  EXPECT_EQ(button.GetButtonStyle() & BS_TYPEMASK, BS_AUTOCHECKBOX);

  edit.SetWindowText("first\r\nsecond");
  EXPECT_EQ(edit.GetLineCount(), 2);
  // "first" and the line break take up 7 characters, so the second line starts at index 7.
  // LineLength takes such a character index and not a line number.
  EXPECT_EQ(edit.LineIndex(1), 7);
  EXPECT_EQ(edit.LineLength(7), 6);
  char line[32] = {};
  // The copied line gets no terminating zero from the edit control, so the string below is built
  // from the returned length.
  EXPECT_EQ(edit.GetLine(1, line, sizeof line), 6);
  EXPECT_EQ(std::string(line, 6), "second");
  edit.SetSel(0, 5);
  int a = 0, b = 0;
  edit.GetSel(a, b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 5);
  // Replaces the five selected characters, "first", and leaves the line break and the second line
  // in place.
  edit.ReplaceSel("1st");
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(std::string(text), "1st\r\nsecond");
  // The text already has 11 characters. The limit governs what the user may enter afterwards and
  // does not cut existing text.
  edit.LimitText(10);
  EXPECT_EQ(edit.GetLimitText(), 10u);

  // The list has no LBS_SORT, so the items keep this order at indexes 0 to 3.
  for (const char* s : {"a", "b", "c", "d"}) list.AddString(s);
  list.SetItemDataPtr(2, &text);
  EXPECT_EQ(list.GetItemDataPtr(2), &text);
  EXPECT_EQ(list.SelItemRange(TRUE, 1, 2), LB_OKAY);
  int items[4];
  EXPECT_EQ(list.GetSelItems(4, items), 2);
  EXPECT_EQ(items[0], 1);
  EXPECT_EQ(items[1], 2);
  CString item;
  list.GetText(3, item);
  EXPECT_EQ(std::string(item), "d");
  // Starts as TRUE, so the FALSE expected below must have been written by the call.
  BOOL outside = TRUE;
  // One pixel below the first row's height is inside the second row, index 1.
  EXPECT_EQ(list.ItemFromPoint(CPoint(3, list.GetItemHeight(0) + 1), outside), 1u);
  EXPECT_FALSE(outside);

  CListCtrl table;
  ASSERT_TRUE(table.Create(WS_VISIBLE | LVS_REPORT, CRect(5, 130, 200, 290), &parent, 14));
  EXPECT_EQ(table.InsertColumn(0, "Name", LVCFMT_LEFT, 100), 0);
  EXPECT_EQ(table.InsertColumn(1, "Size", LVCFMT_RIGHT, 60), 1);
  EXPECT_EQ(table.InsertItem(0, "clip.avi"), 0);
  // Column 1 must exist before a row can hold text for it, hence the InsertColumn calls first.
  EXPECT_TRUE(table.SetItemText(0, 1, "12 MB"));
  EXPECT_TRUE(table.SetItemData(0, 77));
  EXPECT_EQ(std::string(table.GetItemText(0, 1)), "12 MB");
  EXPECT_EQ(table.GetItemData(0), 77u);
  EXPECT_TRUE(table.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED));
  // Starting at -1 includes item 0 in the search.
  EXPECT_EQ(table.GetNextItem(-1, LVNI_SELECTED), 0);
  EXPECT_EQ(table.GetSelectedCount(), 1u);
  EXPECT_EQ(table.GetColumnWidth(1), 60);

  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS, CRect(210, 210, 390, 290), &parent, 15));
  HTREEITEM root = tree.InsertItem("Movies");
  HTREEITEM child = tree.InsertItem("Holiday", root);
  EXPECT_TRUE(tree.SetItemData(child, 5));
  EXPECT_EQ(tree.GetRootItem(), root);
  EXPECT_EQ(tree.GetChildItem(root), child);
  EXPECT_EQ(tree.GetParentItem(child), root);
  EXPECT_TRUE(tree.ItemHasChildren(root));
  // Selecting a child of a collapsed item expands its parent, which is why the root counts as
  // expanded below without an Expand call.
  EXPECT_TRUE(tree.SelectItem(child));
  EXPECT_EQ(tree.GetSelectedItem(), child);
  EXPECT_EQ(tree.GetItemState(root, TVIS_EXPANDED), TVIS_EXPANDED);
  EXPECT_EQ(std::string(tree.GetItemText(child)), "Holiday");
  EXPECT_EQ(tree.GetItemData(child), 5u);
  EXPECT_TRUE(tree.DeleteAllItems());
  EXPECT_EQ(tree.GetCount(), 0u);
  // Hands the window back, so the wrapper's destructor does not destroy it; the next line does,
  // together with the child controls.
  parent.Detach();
  DestroyWindow(top);
}

}  // namespace

namespace {

// An owner-drawn list of values: it measures, compares, draws and lets go of
// its items itself, through the parent's reflection.
class ValueList : public CListBox {
 public:
  std::vector<int> drawn;
  std::vector<int> deleted;
  int measured = 0;
  void MeasureItem(LPMEASUREITEMSTRUCT mi) override {
    // With LBS_OWNERDRAWFIXED one height serves all rows, so the question comes once, while the
    // control is being created.
    ++measured;
    mi->itemHeight = 20;
  }
  int CompareItem(LPCOMPAREITEMSTRUCT ci) override {
    int a = static_cast<int>(ci->itemData1), b = static_cast<int>(ci->itemData2);
    // Compares instead of subtracting, because a difference of two ints can overflow.
    return a < b ? -1 : a > b ? 1 : 0;
  }
  void DrawItem(LPDRAWITEMSTRUCT di) override {
    drawn.push_back(static_cast<int>(di->itemData));
    HBRUSH b = CreateSolidBrush((di->itemState & ODS_SELECTED) ? RGB(0, 160, 0) : RGB(0, 0, 160));
    FillRect(di->hDC, &di->rcItem, b);
    // The brush is made anew for every row drawn, so it must be freed here or each repaint would
    // leak one.
    DeleteObject(b);
  }
  void DeleteItem(LPDELETEITEMSTRUCT di) override { deleted.push_back(static_cast<int>(di->itemData)); }
};

TEST_F(MfcControlsDialog, OwnerDrawnListBoxGoesThroughItsClass) {
  CWnd parent;
  // Created through the class, so that the window's messages reach this CWnd, which passes the
  // owner-draw ones on to the list. Attach would only record the handle.
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300,
                              nullptr, nullptr));
  ValueList list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_SORT | LBS_NOINTEGRALHEIGHT, CRect(10, 10, 110, 110),
                          &parent, 40));
  EXPECT_EQ(list.measured, 1);
  EXPECT_EQ(list.GetItemHeight(0), 20);
  // The number travels in the string parameter. The list keeps the value itself and does not read
  // through it as a pointer.
  for (int v : {30, 10, 20}) list.AddString(reinterpret_cast<LPCTSTR>(static_cast<intptr_t>(v)));
  // Without LBS_HASSTRINGS the values are the items, sorted by the class's comparison.
  EXPECT_EQ(list.GetItemData(0), 10u);
  EXPECT_EQ(list.GetItemData(2), 30u);
  EXPECT_EQ(list.GetTextLen(0), static_cast<int>(sizeof(LPARAM)));
  list.SetCurSel(1);
  QImage img = JxReadWindowPixels(list.m_hWnd, true);
  EXPECT_EQ(list.drawn, (std::vector<int>{10, 20, 30}));
  // Rows are 20 pixels high, so y = 30 is in row 1 and y = 10 in row 0. The mask drops the alpha
  // byte; RGB(0, 160, 0) is then 0x00A000.
  EXPECT_EQ(img.pixel(50, 30) & 0xFFFFFF, 0x00A000u);  // the selected second row
  EXPECT_EQ(img.pixel(50, 10) & 0xFFFFFF, 0x0000A0u);
  list.DeleteString(0);
  EXPECT_EQ(list.deleted, std::vector<int>{10});
  // Reports the two items still in the list, so 20 and 30 follow the 10 that was deleted before.
  list.ResetContent();
  EXPECT_EQ(list.deleted, (std::vector<int>{10, 20, 30}));
  parent.DestroyWindow();
}

}  // namespace
