// A dialog steered by the remote control's keys: the focus starts on OK, the
// arrows (as the consumer list turns them into commands) walk the nearest
// neighbours, edit controls and list boxes take the direction first, empty
// list boxes are jumped over, only the active dialog acts, and the digit
// keys are commands only when the dialog allows them.
#include "gui/layout/CRemoteControlDialog.h"

#include "gui/controls/treelist/CJX_JXTLCBaseListbox.h"

#include "platform/mfc/DialogWnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The consumer list as the program's would be: arrow keys, Return, the
// browser-back command and (when allowed) digits become commands for every
// consumer.
std::vector<CRemoteControlConsumer*>& Consumers() {
  static std::vector<CRemoteControlConsumer*> list;
  return list;
}
int TypeOf(UINT message, int code, bool digits) {
  if (message == WM_APPCOMMAND) return code == 1 ? kRemoteExit : 0;
  switch (code) {
    case VK_LEFT: return kRemoteLeft;
    case VK_RIGHT: return kRemoteRight;
    case VK_UP: return kRemoteUp;
    case VK_DOWN: return kRemoteDown;
    case VK_RETURN: return kRemoteOk;
    default: return digits && code >= '0' && code <= '9' ? 19 + (code - '0') : 0;
  }
}
RemoteControlServices TestList() {
  RemoteControlServices s;
  s.addConsumer = [](CRemoteControlConsumer* c) {
    Consumers().push_back(c);
    return 1;
  };
  s.removeConsumer = [](CRemoteControlConsumer* c) {
    auto& list = Consumers();
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
    return 1;
  };
  s.onRemoteKey = [](UINT message, int code, bool digits) {
    const int type = TypeOf(message, code, digits);
    if (!type) return 0;
    const std::vector<CRemoteControlConsumer*> snapshot = Consumers();
    for (CRemoteControlConsumer* c : snapshot) c->OnRemoteCommand(type, 0);
    return 1;
  };
  return s;
}

using RemoteDialog = CRemoteControlDialog<CDialog>;

enum Ids { kLeftOfEdit = 104, kA = 101, kB = 102, kAbove = 103, kEdit = 201, kEmpty = 301, kFilled = 302 };

DLGITEMTEMPLATE Item(const char* cls, int id, short x, short y, short cx, short cy, DWORD style = WS_TABSTOP,
                     const char* text = "") {
  DLGITEMTEMPLATE t;
  t.className = cls;
  t.id = id;
  t.x = x;
  t.y = y;
  t.cx = cx;
  t.cy = cy;
  t.style = WS_VISIBLE | style;
  t.text = text;
  return t;
}

//   [above]                       (up and right of B, rows not shared)
//   [A]      [B]
//   [L]  [edit.........]
//   [empty]  [filled]
//   [OK]     [Cancel]
DLGTEMPLATE Template() {
  DLGTEMPLATE t;
  t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
  t.cx = 220;
  t.cy = 150;
  t.caption = "Remote";
  t.fontName = "MS Sans Serif";
  t.pointSize = 8;
  t.items.push_back(Item(WC_BUTTON, kA, 10, 20, 50, 14, WS_TABSTOP, "A"));
  t.items.push_back(Item(WC_BUTTON, kB, 70, 20, 50, 14, WS_TABSTOP, "B"));
  t.items.push_back(Item(WC_BUTTON, kAbove, 150, 2, 50, 12, WS_TABSTOP, "Above"));
  t.items.push_back(Item(WC_BUTTON, kLeftOfEdit, 10, 42, 20, 14, WS_TABSTOP, "L"));
  t.items.push_back(Item(WC_EDIT, kEdit, 40, 42, 100, 14, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, "hello"));
  t.items.push_back(Item(WC_LISTBOX, kEmpty, 10, 64, 50, 30, WS_TABSTOP | WS_BORDER));
  t.items.push_back(Item(WC_LISTBOX, kFilled, 70, 64, 50, 30, WS_TABSTOP | WS_BORDER));
  t.items.push_back(Item(WC_BUTTON, IDOK, 10, 110, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON, "OK"));
  t.items.push_back(Item(WC_BUTTON, IDCANCEL, 70, 110, 50, 14, WS_TABSTOP, "Cancel"));
  return t;
}

class RemoteControlDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    Consumers().clear();
    before_ = SetRemoteControlServices(TestList());
  }
  void TearDown() override {
    dialog_.reset();
    JxDestroyThreadWindows();
    SetRemoteControlServices(before_);
  }
  void Open(std::unique_ptr<RemoteDialog> dialog = std::make_unique<RemoteDialog>()) {
    dialog_ = std::move(dialog);
    const DLGTEMPLATE t = Template();
    ASSERT_TRUE(dialog_->CreateIndirect(&t, nullptr));
    SendDlgItemMessage(Dialog(), kFilled, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    SendDlgItemMessage(Dialog(), kFilled, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two"));
    SendDlgItemMessage(Dialog(), kFilled, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("three"));
    SetActiveWindow(Dialog());
    Pump();
  }
  // The loop of a program with a modeless dialog: messages pass the
  // dialog's pre-translation first.
  void Pump() {
    MSG msg;
    for (int guard = 0; guard < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
      if (dialog_ && dialog_->GetSafeHwnd() && dialog_->PreTranslateMessage(&msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  void Key(int vk, unsigned char ch = 0) {
    JxInputKey(vk, true, ch);
    JxInputKey(vk, false);
    Pump();
  }
  HWND Dialog() const { return dialog_->GetSafeHwnd(); }
  int Focused() const { return GetDlgCtrlID(GetFocus()); }
  void FocusOn(int id) {
    SetFocus(GetDlgItem(Dialog(), id));
    Pump();
  }
  const RemoteButtonListEntry* Entry(int id) { return dialog_->FindButtonEntry(id, Dialog()); }

  std::unique_ptr<RemoteDialog> dialog_;
  RemoteControlServices before_;
};

TEST_F(RemoteControlDialogTest, TheFocusStartsOnOkWhateverTheTabOrder) {
  Open();
  EXPECT_EQ(IDOK, Focused());
  EnableWindow(GetDlgItem(Dialog(), IDOK), FALSE);
  dialog_->FocusDefaultControl();
  EXPECT_EQ(IDCANCEL, Focused()) << "without OK, Cancel";
}

TEST_F(RemoteControlDialogTest, NeighboursAreTheNearestInLineThenByAxisThenAnyWay) {
  Open();
  Key(VK_RIGHT);  // the first command computes the neighbours
  struct Case {
    int id, left, right, up, down;
  };
  // Mode 1 takes what shares the row (or column); what stays empty goes to
  // the nearest whose offset is mostly that way (mode 2), then to the
  // nearest on that side at all (mode 3). B's right is the button diagonally
  // up-right (mode 2); its up is the same button (mode 3); A's left is the
  // small button below it (mode 3).
  for (Case c : {Case{kA, kLeftOfEdit, kB, kAbove, kLeftOfEdit}, Case{kB, kA, kAbove, kAbove, kEdit},
                 Case{kFilled, kEmpty, kAbove, kEdit, IDCANCEL}, Case{IDOK, kLeftOfEdit, IDCANCEL, kEmpty, -1}}) {
    const RemoteButtonListEntry* e = Entry(c.id);
    ASSERT_NE(nullptr, e) << c.id;
    EXPECT_EQ(c.left, e->left.id) << c.id << " left";
    EXPECT_EQ(c.right, e->right.id) << c.id << " right";
    EXPECT_EQ(c.up, e->up.id) << c.id << " up";
    EXPECT_EQ(c.down, e->down.id) << c.id << " down";
  }
}

TEST_F(RemoteControlDialogTest, ArrowsWalkTheNeighboursAndTheEditTakesThemFirst) {
  Open();
  FocusOn(kA);
  Key(VK_RIGHT);
  EXPECT_EQ(kB, Focused());
  Key(VK_LEFT);
  EXPECT_EQ(kA, Focused());
  Key(VK_DOWN);
  EXPECT_EQ(kLeftOfEdit, Focused());
  Key(VK_RIGHT);
  ASSERT_EQ(kEdit, Focused()) << "entered from the left: caret at 0";
  HWND edit = GetDlgItem(Dialog(), kEdit);
  DWORD start = 0, end = 0;
  SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(0u, start);
  SendMessage(edit, EM_SETSEL, 3, 3);
  Key(VK_LEFT);
  SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(kEdit, Focused());
  EXPECT_EQ(2u, start) << "the caret moves inside";
  SendMessage(edit, EM_SETSEL, 0, 0);
  Key(VK_LEFT);
  EXPECT_EQ(kLeftOfEdit, Focused()) << "at its start the focus leaves";
}

TEST_F(RemoteControlDialogTest, AnEmptyListIsJumpedOverAndAFullOneEnteredByDirection) {
  Open();
  FocusOn(kLeftOfEdit);
  Key(VK_DOWN);  // the empty list below is skipped: its own neighbour below is OK
  EXPECT_EQ(IDOK, Focused());
  FocusOn(kEdit);
  Key(VK_DOWN);
  ASSERT_EQ(kFilled, Focused());
  EXPECT_EQ(0, SendDlgItemMessage(Dialog(), kFilled, LB_GETCURSEL, 0, 0)) << "from above: the first item";
  Key(VK_DOWN);
  EXPECT_EQ(1, SendDlgItemMessage(Dialog(), kFilled, LB_GETCURSEL, 0, 0)) << "the list takes the direction";
  FocusOn(IDCANCEL);
  Key(VK_UP);
  ASSERT_EQ(kFilled, Focused());
  EXPECT_EQ(2, SendDlgItemMessage(Dialog(), kFilled, LB_GETCURSEL, 0, 0)) << "from below: the last item";
}

// A tree-list box right of B, below the button above; Ok in it is counted.
struct TreeDialog : RemoteDialog {
  CJX_JXTLCBaseListbox box;
  int oks = 0;
  BOOL OnInitDialog() override {
    box.Create(GetSafeHwnd(), RECT{240, 30, 325, 160}, 401);
    for (const char* name : {"a", "b", "c"}) box.GetView()->AddItem(new CJX_JXTLCViewItem(name));
    m_TreeListBoxes.push_back(&box);
    return RemoteDialog::OnInitDialog();
  }
  void OnTreeListOk(CJX_JXTLCBaseListbox*) override { ++oks; }
};

TEST_F(RemoteControlDialogTest, ATreeListBoxIsEnteredWalkedInsideAndLeftAtItsEdge) {
  auto* tree = new TreeDialog();
  Open(std::unique_ptr<RemoteDialog>(tree));
  CJX_JXTLCView* view = tree->box.GetView();
  FocusOn(kB);
  // Entered from the left at the top; down and up walk the items.
  for (auto [key, item] : {std::pair{VK_RIGHT, 0}, {VK_DOWN, 1}, {VK_DOWN, 2}, {VK_UP, 1}, {VK_UP, 0}}) {
    Key(key);
    EXPECT_EQ(view->GetFocusedItemIndex(), item) << key;
    EXPECT_EQ(GetFocus(), view->GetControlWindow());
  }
  Key(VK_RETURN);
  EXPECT_EQ(tree->oks, 1);
  Key(VK_UP);
  EXPECT_EQ(kAbove, Focused()) << "up at the first item leaves the box";
  view->DeleteAllItems();
  FocusOn(kB);
  Key(VK_RIGHT);
  EXPECT_EQ(kB, Focused()) << "an empty box is no target";
}

TEST_F(RemoteControlDialogTest, OnlyTheActiveDialogActs) {
  Open();
  FocusOn(kA);
  HWND other = CreateWindowEx(0, WC_STATIC, "other", WS_POPUP | WS_VISIBLE, 400, 400, 50, 50, nullptr, nullptr,
                              nullptr, nullptr);
  SetActiveWindow(other);
  Pump();
  for (CRemoteControlConsumer* c : std::vector<CRemoteControlConsumer*>(Consumers()))
    c->OnRemoteCommand(kRemoteRight, 0);
  SetActiveWindow(Dialog());
  Pump();
  EXPECT_NE(kB, Focused());
  DestroyWindow(other);
}

TEST_F(RemoteControlDialogTest, DigitsReachTheEditUnlessTheDialogTakesThem) {
  Open();
  HWND edit = GetDlgItem(Dialog(), kEdit);
  SetWindowText(edit, "");
  FocusOn(kEdit);
  Key('7', '7');
  char text[32] = {};
  GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ("7", text);
  dialog_->m_bDigitsAllowed = true;
  Key('8', '8');
  GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ("7", text) << "a remote command now";
}

TEST_F(RemoteControlDialogTest, TheExitCommandCancelsTheDialog) {
  Open();
  const LPARAM browserBack = static_cast<LPARAM>(1) << 16;
  SendMessage(Dialog(), WM_APPCOMMAND, reinterpret_cast<WPARAM>(Dialog()), browserBack);
  Pump();
  EXPECT_FALSE(IsWindowVisible(Dialog())) << "a modeless dialog ends hidden";
  EXPECT_EQ(1, AppCommandSeen);
}

}  // namespace
