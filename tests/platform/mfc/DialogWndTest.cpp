// CDialog: modal runs driven by queued input, nested modal dialogs, modeless
// dialogs that delete themselves, and data exchange that keeps a dialog open
// when a value does not pass.
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/DialogWnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// These ids appear as literals in the template text in SetUp, and both places must agree.
constexpr int kNumberId = 100;
constexpr int kNameId = 101;
constexpr UINT kSetSel = 0x00B1;

// Items of the test dialogs: IDOK and IDCANCEL answer as push buttons (and a
// click releases as BN_CLICKED), the others as text fields that remember
// when their text got selected.
std::map<HWND, int> g_selectAll;

// One window class plays both roles, and the control id decides which. The replies to
// WM_GETDLGCODE are what the dialog code goes by when it moves the focus or looks for a default
// button.
LRESULT DlgTestItemProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  int id = GetDlgCtrlID(hwnd);
  bool button = id == IDOK || id == IDCANCEL;
  switch (msg) {
    case WM_GETDLGCODE:
      // DLGC_HASSETSEL asks for the text to be selected when the keyboard brings the focus here;
      // the count below records it.
      if (!button) return DLGC_HASSETSEL | DLGC_WANTCHARS;
      // Answers from the current style and not from the template, so the reply follows when the
      // default look moves to another button.
      return DLGC_BUTTON | ((GetWindowLongPtr(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON
                                ? DLGC_DEFPUSHBUTTON
                                : DLGC_UNDEFPUSHBUTTON);
    case kSetSel:
      // The range 0 to -1 means the whole text; other selections are not counted.
      if (wParam == 0 && lParam == -1) ++g_selectAll[hwnd];
      return 0;
    case WM_LBUTTONDOWN:
      // With the capture, the release arrives here even if the pointer has left the button by
      // then.
      SetCapture(hwnd);
      return 0;
    case WM_LBUTTONUP:
      // Let go before the notification, because the parent may end the dialog inside SendMessage.
      ReleaseCapture();
      if (button)
        SendMessage(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
      return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

void RegisterDlgTestItem() {
  WNDCLASS probe;
  // The class stays registered for the whole process, and registering the same name twice fails,
  // so later tests stop here.
  if (GetClassInfo(nullptr, "MfcDlgItem", &probe)) return;
  WNDCLASS wc{};
  wc.lpfnWndProc = DlgTestItemProc;
  wc.lpszClassName = "MfcDlgItem";
  RegisterClass(&wc);
}

constexpr UINT kTemplateNumber = 500;  // number, name, OK (default), Cancel

// A dialog with a number (1 to 10) and a name; its reaction runs on WM_APP,
// posted by OnInitDialog, inside the modal loop.
class NumberDialog : public CDialog {
 public:
  // The id can be replaced so that a test can ask for a template that does not exist.
  explicit NumberDialog(CWnd* parent = nullptr, UINT id = kTemplateNumber) : CDialog(id, parent) {}
  int m_number = 5;
  CString m_name = "first";
  std::function<void(NumberDialog&)> onApp;
  std::vector<std::string> log;
  // Counts how often the modal loop asks whether to go on, which shows that DoModal uses the
  // virtual function.
  int continueCalls = 0;
  int maxName = 0;  // a limit on the name's length when set

  BOOL OnInitDialog() override {
    // The base class copies the members into the fields, so the texts read below are the
    // transferred ones, "5" and "first".
    BOOL r = CDialog::OnInitDialog();
    CString number, name;
    GetDlgItemText(kNumberId, number);
    GetDlgItemText(kNameId, name);
    log.push_back("init " + std::string(number) + " " + std::string(name));
    PostMessage(WM_APP);
    return r;
  }
  BOOL ContinueModal() override {
    ++continueCalls;
    return CDialog::ContinueModal();
  }

 protected:
  // The number is transferred and checked before the name. Each check follows its own transfer,
  // since a failure returns the focus to the field exchanged last. A refused number ends the
  // exchange there and the name is not read.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, kNumberId, m_number);
    DDV_MinMaxInt(pDX, m_number, 1, 10);
    DDX_Text(pDX, kNameId, m_name);
    // At 0 the check is left out and a name of any length passes.
    if (maxName > 0) DDV_MaxChars(pDX, m_name, maxName);
  }
  LRESULT OnApp(WPARAM, LPARAM) {
    if (onApp) onApp(*this);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(NumberDialog, CDialog)
  ON_MESSAGE(WM_APP, OnApp)
END_MESSAGE_MAP()

// A modeless dialog made with new that deletes itself when its window goes.
class SelfDeletingDialog : public CDialog {
 public:
  // The flag belongs to the caller and must outlive the dialog, as the destructor writes to it.
  explicit SelfDeletingDialog(bool* deleted) : CDialog(kTemplateNumber), deleted_(deleted) {}
  ~SelfDeletingDialog() override { *deleted_ = true; }
  std::vector<std::string> log;

 protected:
  // Leaves out the base call, which would end the dialog and so hide it; the test needs it visible
  // for the next key.
  void OnOK() override { log.push_back("ok"); }
  // A modeless dialog has no DoModal to destroy its window afterwards, so Cancel has to do it.
  void OnCancel() override { DestroyWindow(); }
  // The last call the object gets for its window. It must have been made with new, and nothing may
  // use its members afterwards.
  void PostNcDestroy() override { delete this; }

 private:
  bool* deleted_;
};

class MfcDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    RegisterDlgTestItem();
    // The map is keyed by window handle, and a new window may get the handle of an earlier one, so
    // old counts must go.
    g_selectAll.clear();
    auto dir = jxtest::ScratchDir("dialogs");
    std::ofstream f(dir / (std::to_string(kTemplateNumber) + ".dlg"));
    // Tab order follows the items: number, name, OK, Cancel. Ids 1 and 2 are IDOK and IDCANCEL,
    // and these make the item procedure answer as a button. OK alone carries the default style.
    f << "dialog 0 0 160 80 WS_POPUP|WS_CAPTION|WS_SYSMENU|DS_MODALFRAME\n"
         "caption \"Number\"\n"
         "item \"MfcDlgItem\" 100 10 10 60 12 WS_VISIBLE|WS_TABSTOP \"\"\n"
         "item \"MfcDlgItem\" 101 10 26 60 12 WS_VISIBLE|WS_TABSTOP \"\"\n"
         "item \"MfcDlgItem\" 1 10 50 50 14 WS_VISIBLE|WS_TABSTOP|BS_DEFPUSHBUTTON \"OK\"\n"
         "item \"MfcDlgItem\" 2 70 50 50 14 WS_VISIBLE|WS_TABSTOP \"Cancel\"\n";
    // The text must be on disk before a dialog is created from it.
    f.close();
    JxSetDialogTemplateFolder(dir.string());
    JxClearMessageBoxLog();
  }
  void TearDown() override {
    JxSetDialogTemplateFolder("");
    // Drops the temporary wrappers that calls like GetDlgItem can create before their windows are
    // destroyed.
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }
  static void QueueKey(int vk) {
    JxInputKey(vk, true);
    JxInputKey(vk, false);
  }
  // Clicks the middle of the item in screen coordinates: edges at 100 and 150 give 125. The events
  // wait in the queue until the loop runs.
  static void QueueClick(HWND item) {
    RECT r;
    GetWindowRect(item, &r);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    JxInputMouseMove(p);
    JxInputMouseButton(p, VK_LBUTTON, true);
    JxInputMouseButton(p, VK_LBUTTON, false);
  }
  // The caller gets a plain handle. Tests that do not destroy it leave that to TearDown.
  HWND MakeOwner() {
    HWND h = CreateWindowEx(0, AfxRegisterWndClass(0), "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 600,
                            400, nullptr, nullptr, nullptr, nullptr);
    return h;
  }
};

TEST_F(MfcDialog, ModalRunsEndByKeysAndClicks) {
  // One way to end the dialog: drive runs inside the modal loop, and the rest is what DoModal and
  // the members must hold afterwards.
  struct Case {
    const char* name;
    std::function<void(NumberDialog&)> drive;
    INT_PTR result;
    int number;
    std::string text;
  };
  std::vector<Case> cases = {
      {"Enter presses the default button",
       [](NumberDialog& d) {
         // The blanks show that the number is read with space around it: " 7 " arrives as 7.
         d.SetDlgItemText(kNumberId, " 7 ");
         d.SetDlgItemText(kNameId, "second");
         QueueKey(VK_RETURN);
       },
       IDOK, 7, "second"},
      {"Escape cancels and keeps the members",
       [](NumberDialog& d) {
         // The 9 would be valid, but Cancel does not read the fields, so the member stays 5.
         d.SetDlgItemText(kNumberId, "9");
         QueueKey(VK_ESCAPE);
       },
       IDCANCEL, 5, "first"},
      {"a click on Cancel",
       [](NumberDialog& d) { QueueClick(d.GetDlgItem(IDCANCEL)->m_hWnd); },
       IDCANCEL, 5, "first"},
      {"a click on OK",
       [](NumberDialog& d) {
         d.SetDlgItemInt(kNumberId, 3);
         QueueClick(d.GetDlgItem(IDOK)->m_hWnd);
       },
       IDOK, 3, "first"},
      {"Enter presses the focused button",
       [](NumberDialog& d) {
         // With the focus on Cancel, Enter presses that button and not the default one, OK.
         d.GotoDlgCtrl(d.GetDlgItem(IDCANCEL));
         QueueKey(VK_RETURN);
       },
       IDCANCEL, 5, "first"},
      {"EndDialog with a value of its own",
       [](NumberDialog& d) { d.EndDialog(42); }, 42, 5, "first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND owner = MakeOwner();
    CWnd ownerWnd;
    ownerWnd.Attach(owner);
    NumberDialog dlg(&ownerWnd);
    // Noted while the dialog runs and checked after DoModal, because by then the owner is enabled
    // again and the dialog's window is gone.
    bool ownerDisabled = false, visible = false;
    dlg.onApp = [&](NumberDialog& d) {
      ownerDisabled = !IsWindowEnabled(owner);
      visible = d.IsWindowVisible() != FALSE;
      c.drive(d);
    };
    EXPECT_EQ(dlg.DoModal(), c.result);
    // A single entry shows that the dialog was initialised once, with the members' starting
    // values.
    EXPECT_EQ(dlg.log, std::vector<std::string>{"init 5 first"});
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(visible);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_number, c.number);
    EXPECT_EQ(std::string(dlg.m_name), c.text);
    EXPECT_GT(dlg.continueCalls, 0);
    // Detached first, so that the wrapper holds no handle when the owner window is destroyed.
    ownerWnd.Detach();
    DestroyWindow(owner);
  }
}

TEST_F(MfcDialog, ValueOutOfRangeKeepsTheDialogOpen) {
  NumberDialog dlg;
  int round = 0;
  HWND numberItem = nullptr;
  std::vector<std::string> focusAfterFailure;
  // Round 0 enters "11", which is out of range, and posts WM_APP for another go. Round 1 enters
  // "abc", which is no number; ++round then reaches 2 and the valid "10" ends the dialog.
  dlg.onApp = [&](NumberDialog& d) {
    numberItem = d.GetDlgItem(kNumberId)->m_hWnd;
    d.SetDlgItemText(kNumberId, round == 0 ? "11" : "abc");
    d.SetDlgItemText(kNameId, "changed");
    // Moves the focus away from the number, so that finding it there again can only come from the
    // failed check.
    d.GotoDlgCtrl(d.GetDlgItem(kNameId));
    // Earlier focus moves may already have selected the text, so the test compares with the count
    // just before OK.
    int selected = g_selectAll[numberItem];
    // Sent and not posted: the exchange, the message box and the focus change are done when it
    // returns.
    d.SendMessage(WM_COMMAND, IDOK, 0);
    // Still running: the number got the focus with its text selected.
    EXPECT_TRUE(IsWindow(d.m_hWnd));
    EXPECT_EQ(GetFocus(), numberItem);
    EXPECT_EQ(g_selectAll[numberItem], selected + 1);
    if (++round < 2) {
      d.PostMessage(WM_APP);
      return;
    }
    d.SetDlgItemText(kNumberId, "10");
    QueueKey(VK_RETURN);
  };
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_number, 10);
  EXPECT_EQ(std::string(dlg.m_name), "changed");
  auto shown = JxMessageBoxLog();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "Please enter an integer between 1 and 10.");
  EXPECT_EQ(shown[1].text, "Please enter an integer.");
  // The type also holds the button flags; the mask leaves just the icon bits.
  EXPECT_EQ(shown[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
}

TEST_F(MfcDialog, TooLongTextKeepsTheDialogOpen) {
  NumberDialog dlg;
  dlg.maxName = 5;
  int round = 0;
  dlg.onApp = [&](NumberDialog& d) {
    // Six characters are over the limit of five and get refused. The next round enters exactly
    // five, which is allowed, so one message is logged in all.
    d.SetDlgItemText(kNameId, round++ == 0 ? "123456" : "12345");
    d.SendMessage(WM_COMMAND, IDOK, 0);
    if (IsWindow(d.m_hWnd)) d.PostMessage(WM_APP);
  };
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(std::string(dlg.m_name), "12345");
  auto shown = JxMessageBoxLog();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Enter no more than 5 characters.");
}

TEST_F(MfcDialog, NestedModalDialogsEndInOrder) {
  HWND owner = MakeOwner();
  CWnd ownerWnd;
  ownerWnd.Attach(owner);
  std::vector<std::string> order;
  NumberDialog outer(&ownerWnd);
  outer.onApp = [&](NumberDialog& o) {
    // The outer dialog is the owner here, so the inner DoModal disables it for as long as it runs.
    NumberDialog inner(&o);
    inner.onApp = [&](NumberDialog& i) {
      EXPECT_FALSE(o.IsWindowEnabled());
      EXPECT_EQ(GetWindow(i.m_hWnd, GW_OWNER), o.m_hWnd);
      // Ending the outer one first does not end the inner loop.
      o.EndDialog(1);
      QueueKey(VK_ESCAPE);
    };
    // Escape gives IDCANCEL, which is 2.
    order.push_back("inner returned " + std::to_string(inner.DoModal()));
    // EndDialog has not destroyed the outer window, so it can still be asked, and the inner dialog
    // has enabled it again.
    EXPECT_TRUE(o.IsWindowEnabled());
  };
  order.push_back("outer returned " + std::to_string(outer.DoModal()));
  EXPECT_EQ(order, (std::vector<std::string>{"inner returned 2", "outer returned 1"}));
  EXPECT_TRUE(IsWindowEnabled(owner));
  ownerWnd.Detach();
}

TEST_F(MfcDialog, ModalEdgeCases) {
  // No template: nothing is made.
  NumberDialog missing(nullptr, 599);
  // DoModal reports a dialog that could not be created with -1, which differs from the button ids.
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_EQ(missing.m_hWnd, nullptr);

  // Ended while initialising: the loop never runs.
  class EndsAtOnce : public CDialog {
   public:
    EndsAtOnce() : CDialog(kTemplateNumber) {}
    BOOL OnInitDialog() override {
      CDialog::OnInitDialog();
      // The result is recorded before the loop starts, and DoModal must return it instead of
      // waiting for input.
      EndDialog(9);
      return TRUE;
    }
  } atOnce;
  EXPECT_EQ(atOnce.DoModal(), 9);

  // A quit ends the loop with -1 and stays for the outer loop.
  NumberDialog quitting;
  quitting.onApp = [](NumberDialog&) { PostQuitMessage(3); };
  EXPECT_EQ(quitting.DoModal(), -1);
  MSG m;
  // Finds the quit message that the modal loop put back, and takes it out so that it does not end
  // a loop in a later test.
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(MfcDialog, ModelessDialogDeletesItself) {
  CWinApp app("DialogTest");
  HWND owner = MakeOwner();
  CWnd ownerWnd;
  ownerWnd.Attach(owner);
  // The application loop offers messages to the windows from the target up to the main window, so
  // the owner is registered as the main one.
  app.m_pMainWnd = &ownerWnd;
  bool deleted = false;
  // No delete follows, since PostNcDestroy frees the object.
  auto* dlg = new SelfDeletingDialog(&deleted);
  ASSERT_TRUE(dlg->Create(kTemplateNumber, &ownerWnd));
  // Kept apart because the dialog object no longer exists when the handle is checked at the end.
  HWND h = dlg->m_hWnd;
  EXPECT_EQ(GetWindow(h, GW_OWNER), owner);
  EXPECT_TRUE(IsWindowEnabled(owner));  // modeless: the owner stays usable
  dlg->ShowWindow(SW_SHOW);
  dlg->GotoDlgCtrl(dlg->GetDlgItem(kNumberId));
  // Keys reach the dialog through the application loop's PreTranslateMessage.
  auto pump = [&] {
    // PumpMessage waits when the queue is empty, so the loop first peeks and leaves the message
    // there for it to fetch.
    MSG peek;
    while (PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE)) app.PumpMessage();
  };
  QueueKey(VK_RETURN);
  pump();
  EXPECT_EQ(dlg->log, std::vector<std::string>{"ok"});
  // Escape runs OnCancel, DestroyWindow and PostNcDestroy in turn, so dlg dangles after the pump;
  // only the flag and the saved handle are used from here on.
  QueueKey(VK_ESCAPE);
  pump();
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
  // The application object is declared first and so destroyed last; without this it would keep a
  // pointer to a wrapper that has gone.
  app.m_pMainWnd = nullptr;
  ownerWnd.Detach();
}

TEST_F(MfcDialog, ItemHelpersAndPlacement) {
  HWND owner = MakeOwner();
  CWnd ownerWnd;
  ownerWnd.Attach(owner);
  CDialog dlg(kTemplateNumber, &ownerWnd);
  ASSERT_TRUE(dlg.Create(kTemplateNumber, &ownerWnd));

  // Numbers through the item text, signed and unsigned.
  struct IntCase {
    const char* text;
    BOOL isSigned;
    UINT value;
    BOOL ok;
  };
  for (const IntCase& c : std::vector<IntCase>{{"42", TRUE, 42, TRUE},
                                                 {"-3", TRUE, static_cast<UINT>(-3), TRUE},
                                                 {"-3", FALSE, 0, FALSE},
                                                 {"x1", TRUE, 0, FALSE}}) {
    dlg.SetDlgItemText(kNumberId, c.text);
    // Starts as the opposite of the expected value, so the comparison fails if the call does not
    // write it.
    BOOL ok = !c.ok;
    // "-3" read as signed comes back as the same bits in a UINT; read as unsigned it gives 0 and a
    // failed flag.
    EXPECT_EQ(dlg.GetDlgItemInt(kNumberId, &ok, c.isSigned), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  // The value is passed as an unsigned number, and TRUE makes it appear with its minus sign:
  // "-12", three characters.
  dlg.SetDlgItemInt(kNameId, static_cast<UINT>(-12), TRUE);
  CString text;
  EXPECT_EQ(dlg.GetDlgItemText(kNameId, text), 3);
  EXPECT_EQ(std::string(text), "-12");

  // Focus moves.
  dlg.GotoDlgCtrl(dlg.GetDlgItem(kNameId));
  EXPECT_EQ(GetFocus(), dlg.GetDlgItem(kNameId)->m_hWnd);
  // The name is the second tab stop and OK the third, so one step forward reaches OK and one back
  // returns.
  dlg.NextDlgCtrl();
  EXPECT_EQ(GetFocus(), dlg.GetDlgItem(IDOK)->m_hWnd);
  dlg.PrevDlgCtrl();
  EXPECT_EQ(GetFocus(), dlg.GetDlgItem(kNameId)->m_hWnd);

  // The default button moves its look.
  EXPECT_EQ(LOWORD(dlg.GetDefID()), IDOK);
  dlg.SetDefID(IDCANCEL);
  // The reply packs two values: the id in the low word and DC_HASDEFID in the high word, meaning
  // that there is a default button.
  EXPECT_EQ(dlg.GetDefID(), static_cast<DWORD>(MAKELONG(IDCANCEL, DC_HASDEFID)));

  // Centred over the owner.
  dlg.CenterWindow();
  RECT o, d;
  GetWindowRect(owner, &o);
  dlg.GetWindowRect(&d);
  // Halving odd sums drops a fraction, so the centres may differ by a pixel.
  EXPECT_NEAR((d.left + d.right) / 2, (o.left + o.right) / 2, 1);
  EXPECT_NEAR((d.top + d.bottom) / 2, (o.top + o.bottom) / 2, 1);

  // Dialog units: 4 x 8 units are one base unit (6 x 13 px).
  RECT units{0, 0, 4, 8};
  dlg.MapDialogRect(&units);
  EXPECT_EQ(units.right, 6);
  EXPECT_EQ(units.bottom, 13);

  // A modeless dialog's OK ends nothing but hides it.
  dlg.ShowWindow(SW_SHOW);
  dlg.SendMessage(WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(IsWindow(dlg.m_hWnd));
  EXPECT_FALSE(dlg.IsWindowVisible());
  // The dialog goes before its owner, since destroying an owner destroys the windows it owns too.
  dlg.DestroyWindow();
  ownerWnd.Detach();
  DestroyWindow(owner);
}

TEST_F(MfcDialog, RadioGroupExchange) {
  auto dir = jxtest::ScratchDir("dialogs");
  {
    // The inner block closes the stream, so the template is complete before Create reads it.
    std::ofstream f(dir / "501.dlg");
    // WS_GROUP starts a group that runs up to the next item with that style: 10 to 12 form one and
    // 13 stands alone.
    f << "dialog 0 0 100 60 WS_POPUP\n"
         "item \"MfcRadio\" 10 5 5 40 10 WS_VISIBLE|WS_GROUP \"a\"\n"
         "item \"MfcRadio\" 11 5 15 40 10 WS_VISIBLE \"b\"\n"
         "item \"MfcRadio\" 12 5 25 40 10 WS_VISIBLE \"c\"\n"
         "item \"MfcRadio\" 13 5 35 40 10 WS_VISIBLE|WS_GROUP \"other group\"\n";
  }
  // Static because a lambda used as a window procedure cannot capture locals. It survives the
  // test, so it is cleared in case the test runs again.
  static std::map<HWND, WPARAM> checks;
  checks.clear();
  WNDCLASS wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // The exchange recognises the members of a group by DLGC_RADIOBUTTON.
    if (m == WM_GETDLGCODE) return DLGC_RADIOBUTTON | DLGC_BUTTON;
    if (m == BM_SETCHECK) {
      checks[h] = w;
      return 0;
    }
    // A window without an entry gets a 0 from the subscript, which reads as unchecked.
    if (m == BM_GETCHECK) return static_cast<LRESULT>(checks[h]);
    return DefWindowProc(h, m, w, l);
  };
  wc.lpszClassName = "MfcRadio";
  RegisterClass(&wc);

  class RadioDialog : public CDialog {
   public:
    RadioDialog() : CDialog(501) {}
    int choice = 1;
    int other = 0;
    void DoDataExchange(CDataExchange* pDX) override {
      // The member holds the position in the group, counted from 0, and the first button's id
      // stands for the group: choice 1 means id 11.
      DDX_Radio(pDX, 10, choice);
      DDX_Radio(pDX, 13, other);
    }
  } dlg;
  ASSERT_TRUE(dlg.Create(501));
  EXPECT_EQ(dlg.IsDlgButtonChecked(11), BST_CHECKED);
  EXPECT_EQ(dlg.IsDlgButtonChecked(10), BST_UNCHECKED);
  EXPECT_EQ(dlg.IsDlgButtonChecked(13), BST_CHECKED);
  // Checks 12 and clears 10 and 11 in the same call.
  dlg.CheckRadioButton(10, 12, 12);
  dlg.CheckDlgButton(13, BST_UNCHECKED);
  EXPECT_EQ(dlg.GetCheckedRadioButton(10, 12), 12);
  // TRUE copies from the controls to the members: button 12 is the third of its group, so choice
  // becomes 2, and a group with nothing checked gives -1.
  EXPECT_TRUE(dlg.UpdateData(TRUE));
  EXPECT_EQ(dlg.choice, 2);
  EXPECT_EQ(dlg.other, -1);
  dlg.DestroyWindow();
  // A class can be removed once its windows are gone, hence after DestroyWindow; the name is then
  // free to be registered again.
  UnregisterClass("MfcRadio", nullptr);
}

// Where a dialog opens: centred over its owner's window when its
// initialisation leaves it where the template put it, kept on the owner's
// screen, and where it put itself otherwise.
class PlacedDialog : public CDialog {
 public:
  PlacedDialog(CWnd* parent, std::optional<POINT> place) : CDialog(kTemplateNumber, parent), place_(place) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // SWP_NOSIZE makes the two zeros for the size count for nothing, so just the position changes.
    if (place_) SetWindowPos(nullptr, place_->x, place_->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return TRUE;
  }

 private:
  std::optional<POINT> place_;
};

TEST_F(MfcDialog, ADialogOpensCentredOverItsOwnerUnlessItPlacesItself) {
  // The second screen starts at x = 1920, so an owner at x = 2000 shows whether the dialog stays
  // with its owner's screen.
  JxSetScreens({RECT{0, 0, 1920, 1080}, RECT{1920, 0, 3200, 1024}});
  struct Case {
    const char* name;
    std::optional<RECT> owner;   // the owner's window, none without one
    std::optional<POINT> place;  // where the dialog puts itself, if it does
    std::function<void(const RECT& dialog, const RECT& owner)> check;
  };
  const auto centred = [](const RECT& d, const RECT& o) {
    EXPECT_NEAR((d.left + d.right) / 2, (o.left + o.right) / 2, 1);
    EXPECT_NEAR((d.top + d.bottom) / 2, (o.top + o.bottom) / 2, 1);
  };
  const std::vector<Case> cases = {
      {"over its owner", RECT{300, 200, 1500, 900}, std::nullopt, centred},
      {"over its owner on the second screen", RECT{2000, 100, 3100, 900}, std::nullopt, centred},
      {"without an owner, on the work area", std::nullopt, std::nullopt,
       [&](const RECT& d, const RECT&) { centred(d, RECT{0, 0, 1920, 1080}); }},
      {"an owner smaller than the dialog at the screen's corner keeps it on screen", RECT{0, 0, 60, 40},
       std::nullopt,
       [](const RECT& d, const RECT&) {
         // The owner's centre is (30, 20), so centring the larger dialog would push its left and
         // top edges below 0; they are moved back to 0.
         EXPECT_EQ(d.left, 0);
         EXPECT_EQ(d.top, 0);
       }},
      {"where it put itself", RECT{300, 200, 1500, 900}, POINT{40, 50},
       [](const RECT& d, const RECT&) {
         EXPECT_EQ(d.left, 40);
         EXPECT_EQ(d.top, 50);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND owner = nullptr;
    CWnd ownerWnd;
    if (c.owner) {
      const RECT& o = *c.owner;
      owner = CreateWindowEx(0, AfxRegisterWndClass(0), "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, o.left, o.top,
                             o.right - o.left, o.bottom - o.top, nullptr, nullptr, nullptr, nullptr);
      ownerWnd.Attach(owner);
    }
    PlacedDialog dlg(owner ? &ownerWnd : nullptr, c.place);
    RECT d{}, o{};
    // Read back from the window, so the check uses its actual rectangle. Without an owner it stays
    // empty, and that case does not look at it.
    if (owner) GetWindowRect(owner, &o);
    ASSERT_TRUE(dlg.Create(kTemplateNumber, owner ? &ownerWnd : nullptr));
    dlg.GetWindowRect(&d);
    c.check(d, o);
    // Destroyed inside the loop, so the next case starts without this dialog, and ahead of the
    // owner it belongs to.
    dlg.DestroyWindow();
    if (owner) {
      ownerWnd.Detach();
      DestroyWindow(owner);
    }
  }
}

}  // namespace
