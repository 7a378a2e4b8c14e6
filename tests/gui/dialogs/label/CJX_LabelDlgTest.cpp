// The label window through the keyboard and focus, as a user renames a
// button in place: Return and leaving the field accept, Escape cancels, the
// closed event comes once with the text and state, and a parent that goes
// takes the window with it.
#include "gui/dialogs/label/CJX_LabelDlg.h"

#include "platform/mfc/Wnd.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace label_dlg_test {

struct Closed {
  std::string text;
  uint32_t state;
  CWnd* target;
  int id;
};

struct Listener : CJX_LabelDlgListener {
  void OnLabelDialogClosed(CJX_Sender* sender) override {
    auto* dlg = static_cast<CJX_LabelDlg*>(sender->GetSource());
    events.push_back(Closed{dlg->GetText(), dlg->GetState(), dlg->GetTarget(), sender->GetControlId()});
  }
  std::vector<Closed> events;
};

class LabelDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "bar", WS_POPUP | WS_VISIBLE, 100, 100, 300, 80,
                                nullptr, nullptr));
    ASSERT_TRUE(button.CreateEx(0, AfxRegisterWndClass(0), "button", WS_CHILD | WS_VISIBLE, 10, 10, 90, 24,
                                parent.GetSafeHwnd(), nullptr));
    ASSERT_TRUE(other.CreateEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 150, 10, 90, 24, parent.GetSafeHwnd(), nullptr));
    dlg = new CJX_LabelDlg;
    dlg->AddListener(&listener);
    ASSERT_TRUE(dlg->Create(&button, "Old name", RECT{10, 10, 100, 34}, &parent, WS_CHILD | WS_VISIBLE, 0));
    JxPumpMessages();
  }
  void TearDown() override {
    other.DestroyWindow();
    button.DestroyWindow();
    parent.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }
  // The application's loop: each message passes the PreTranslateMessage
  // chain from its window up before it is dispatched.
  static void Pump() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      bool taken = false;
      for (HWND h = msg.hwnd; h && !taken; h = ::GetParent(h)) {
        CWnd* w = CWnd::FromHandlePermanent(h);
        taken = w && w->PreTranslateMessage(&msg);
      }
      if (taken) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
  void Key(int vk) {
    JxInputKey(vk, true);
    Pump();
    JxInputKey(vk, false);
    Pump();
  }
  void Type(const std::string& text) {
    for (char c : text) {
      JxInputKey(0, true, static_cast<uint32_t>(c));
      Pump();
    }
  }
  CWnd parent, button, other;
  CJX_LabelDlg* dlg = nullptr;
  Listener listener;
};

TEST_F(LabelDlgTest, ItShowsAFieldWithTheTextAndTheFocus) {
  CEdit& edit = dlg->GetEdit();
  ASSERT_NE(edit.GetSafeHwnd(), nullptr);
  EXPECT_EQ(::GetDlgCtrlID(edit.GetSafeHwnd()), 101);
  EXPECT_EQ(static_cast<DWORD>(::GetWindowLong(edit.GetSafeHwnd(), GWL_STYLE)) & 0x50801084u, 0x50801084u);
  EXPECT_EQ(::GetFocus(), edit.GetSafeHwnd());
  EXPECT_EQ(dlg->GetText(), "Old name");
  RECT r;
  ::GetClientRect(edit.GetSafeHwnd(), &r);
  ::GetWindowRect(edit.GetSafeHwnd(), &r);
  EXPECT_EQ(r.right - r.left, 90);
  // A new size reaches the field.
  ::SetWindowPos(dlg->GetSafeHwnd(), nullptr, 0, 0, 120, 30, SWP_NOMOVE | SWP_NOZORDER);
  ::GetWindowRect(edit.GetSafeHwnd(), &r);
  EXPECT_EQ(r.right - r.left, 120);
  EXPECT_EQ(dlg->GetTarget(), &button);
}

TEST_F(LabelDlgTest, ReturnAcceptsTheTypedTextOnce) {
  ::SendMessage(dlg->GetEdit().GetSafeHwnd(), EM_SETSEL, 0, -1);
  Type("New");
  Key(VK_RETURN);
  ASSERT_EQ(listener.events.size(), 1u);
  EXPECT_EQ(listener.events[0].text, "New");
  EXPECT_EQ(listener.events[0].state, CJX_LabelDlg::kDestroyed);
  EXPECT_EQ(listener.events[0].target, &button);
  EXPECT_EQ(listener.events[0].id, 0);
  JxPumpMessages();
  EXPECT_EQ(listener.events.size(), 1u);
}

TEST_F(LabelDlgTest, EscapeCancelsAndKeepsWhatTheFieldHeld) {
  ::SendMessage(dlg->GetEdit().GetSafeHwnd(), EM_SETSEL, 0, -1);
  Type("Typed");
  Key(VK_ESCAPE);
  ASSERT_EQ(listener.events.size(), 1u);
  EXPECT_EQ(listener.events[0].state, CJX_LabelDlg::kDestroyed | CJX_LabelDlg::kCancelled);
  EXPECT_EQ(listener.events[0].text, "Typed");
}

TEST_F(LabelDlgTest, LeavingTheFieldAcceptsLikeReturn) {
  Type("!");
  ::SetFocus(other.GetSafeHwnd());
  Pump();
  ASSERT_EQ(listener.events.size(), 1u);
  EXPECT_EQ(listener.events[0].state, CJX_LabelDlg::kDestroyed);
  EXPECT_NE(listener.events[0].text.find('!'), std::string::npos) << listener.events[0].text;
}

TEST_F(LabelDlgTest, AParentThatGoesTakesTheWindowWithItAndTheTextStays) {
  parent.DestroyWindow();
  Pump();
  ASSERT_EQ(listener.events.size(), 1u);
  EXPECT_EQ(listener.events[0].state & CJX_LabelDlg::kDestroyed, CJX_LabelDlg::kDestroyed);
  EXPECT_EQ(listener.events[0].state & CJX_LabelDlg::kCancelled, 0u);
  EXPECT_EQ(listener.events[0].text, "Old name");
}

}  // namespace label_dlg_test
