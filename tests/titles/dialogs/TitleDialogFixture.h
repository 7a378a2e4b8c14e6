// The title dialogs over a title of a generated movie, headless with the
// shipped skins: modeless probes that the tests drive with input.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "titles/ttl/TitleFixture.h"

// A dialog class made modeless so that a test can drive it.
template <class Dialog>
class Modeless : public Dialog {
 public:
  using Dialog::Dialog;
  bool Open() {
    if (!this->Create(Dialog::IDD, nullptr)) return false;
    this->ShowWindow(SW_SHOW);
    JxPumpMessages();
    return true;
  }
  void PostNcDestroy() override {}
};

class TitleDialogTest : public TitleTest {
 protected:
  void SetUp() override {
    TitleTest::SetUp();
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
  }
  void TearDown() override {
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
    TitleTest::TearDown();
  }
  // A click with the left button in the middle of the dialog's control.
  static void Click(CWnd* dialog, int id) {
    HWND control = ::GetDlgItem(dialog->GetSafeHwnd(), id);
    ASSERT_NE(nullptr, control) << id;
    RECT r{};
    ::GetWindowRect(control, &r);
    JxClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    JxPumpMessages();
  }
  // Typing into an edit of the dialog over what it holds.
  static void TypeInto(CWnd* dialog, int id, const std::string& text) {
    HWND edit = ::GetDlgItem(dialog->GetSafeHwnd(), id);
    ASSERT_NE(nullptr, edit) << id;
    ::SetFocus(edit);
    ::SendMessage(edit, EM_SETSEL, 0, -1);
    JxTypeText(text);
    JxPumpMessages();
  }
  static std::string TextOf(CWnd* dialog, int id) {
    char text[256] = {};
    ::GetWindowText(::GetDlgItem(dialog->GetSafeHwnd(), id), text, sizeof text);
    return text;
  }
  static bool Checked(CWnd* dialog, int id) {
    return ::SendMessage(::GetDlgItem(dialog->GetSafeHwnd(), id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  static bool Enabled(CWnd* dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog->GetSafeHwnd(), id)); }
};
