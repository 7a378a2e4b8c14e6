// "Edit intro text" as a user works it: the wizard's text in the edit, typed
// text taken back on Apply, "Delete text" then Apply storing an empty text,
// Cancel keeping the text as it was.
#include "wizards/stylewizard/CIntroEditDlg.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

namespace intro_edit_test {

// Opens the intro text dialog without a modal loop and works it through real clicks and typed
// keys, comparing the edit control with m_strIntroText. The edit is only a working copy: the
// member changes on Apply and not before.
class ShownIntroDialog : public CIntroEditDlg {
 public:
  using CIntroEditDlg::CIntroEditDlg;
  // The tests read m_strIntroText after the window has gone, so the object, a plain fixture
  // member, must outlive it.
  void PostNcDestroy() override {}
};

class IntroEditDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The text has to be set before Create, which fills the edit from it.
    dialog_.m_strIntroText = "Summer\r\nholiday";
    ASSERT_TRUE(dialog_.Create(CIntroEditDlg::IDD, nullptr));
    dialog_.ShowWindow(SW_SHOW);
    JxPumpMessages();
  }
  void TearDown() override {
    // A test that clicked OK or Cancel may have closed the window already.
    if (dialog_.GetSafeHwnd()) dialog_.DestroyWindow();
  }
  std::string EditText() {
    char text[256] = {};
    ::GetWindowText(::GetDlgItem(dialog_.GetSafeHwnd(), CIntroEditDlg::kEditId), text, sizeof text);
    return text;
  }
  void Click(int id) {
    HWND button = ::GetDlgItem(dialog_.GetSafeHwnd(), id);
    ASSERT_NE(nullptr, button);
    RECT r{};
    ::GetClientRect(button, &r);
    JxClickClient(button, POINT{r.right / 2, r.bottom / 2});
    JxPumpMessages();
  }
  ShownIntroDialog dialog_{nullptr};
};

TEST_F(IntroEditDialogTest, TheTextShowsAndTypedTextComesBackOnApply) {
  EXPECT_EQ("Summer\r\nholiday", EditText());
  HWND edit = ::GetDlgItem(dialog_.GetSafeHwnd(), CIntroEditDlg::kEditId);
  ::SetFocus(edit);
  ::SendMessage(edit, EM_SETSEL, 0, -1);
  // The selection from 0 to -1 covers the whole text, so typing replaces it.
  JxTypeText("Our trip");
  JxPumpMessages();
  Click(IDOK);
  EXPECT_EQ("Our trip", dialog_.m_strIntroText);
}

TEST_F(IntroEditDialogTest, DeleteTextThenApplyStoresAnEmptyText) {
  Click(CIntroEditDlg::kDeleteTextId);
  EXPECT_EQ("", EditText());
  EXPECT_TRUE(dialog_.GetSafeHwnd() && ::IsWindowVisible(dialog_.GetSafeHwnd())) << "the dialog stays open";
  Click(IDOK);
  EXPECT_EQ("", dialog_.m_strIntroText);
}

TEST_F(IntroEditDialogTest, CancelKeepsTheText) {
  Click(CIntroEditDlg::kDeleteTextId);
  // Only the edit was emptied, so the member still holds both lines.
  Click(IDCANCEL);
  EXPECT_EQ("Summer\r\nholiday", dialog_.m_strIntroText);
}

}  // namespace intro_edit_test
