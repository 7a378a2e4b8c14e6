/*
 * Opens real dialogs from a tiny template and checks what they leave in the debug ini file. The
 * fixture writes the template to a scratch folder and points the dialog lookup at it, so
 * Create(4711u) finds 4711.dlg. Both tests use the id 4711 and therefore the same ini section,
 * dbgdlg_4711.
 */
#include "core/log/DebugDialog.h"

#include "platform/ui/DialogTemplate.h"
#include "platform/win/Profile.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A plain debug window from a template of its own.
class DebugDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = jxtest::ScratchDir("dialogs").string();
    jxtest::WriteFileText(std::filesystem::path(folder_) / "4711.dlg",
                          "dialog 0 0 100 60 WS_POPUP|WS_CAPTION|WS_SYSMENU|WS_VISIBLE\n"
                          "caption \"Debug\"\n");
    JxSetDialogTemplateFolder(folder_);
  }
  void TearDown() override {
    // Clears any windows the thread still has, for example after a failed assertion ended a test
    // early, before the template folder is reset.
    JxDestroyThreadWindows();
    JxSetDialogTemplateFolder("");
  }
  std::string folder_;
};

TEST_F(DebugDialogTest, ClosedByTheUserStaysClosedAtTheNextStart) {
  CJX_DebugDialog dialog(4711, nullptr, JX_DEBUGDIALOG_PERSIST);
  ASSERT_TRUE(dialog.Create(4711u));
  ASSERT_TRUE(IsWindowVisible(dialog.m_hWnd));
  // MoveWindow takes a width and a height, while the ini file keeps edges: 40 + 200 gives right
  // 240, and 50 + 120 gives bottom 170.
  MoveWindow(dialog.m_hWnd, 40, 50, 200, 120, TRUE);
  dialog.SendMessage(WM_CLOSE);
  // The dialog class turns WM_CLOSE into Cancel, which only hides a modeless
  // dialog; the window goes when its owner destroys it.
  EXPECT_TRUE(dialog.IsClosedByUser());
  dialog.DestroyWindow();
  EXPECT_TRUE(IsDebugDialogClosed(4711, kDebugDialogIniName));
  RECT rect{};
  ASSERT_TRUE(ReadDebugDialogPlacement(4711, kDebugDialogIniName, &rect));
  EXPECT_EQ(40, rect.left);
  EXPECT_EQ(50, rect.top);
  EXPECT_EQ(240, rect.right);
  EXPECT_EQ(170, rect.bottom);

  // The next opening stands where the last one stood.
  CJX_DebugDialog again(4711, nullptr, JX_DEBUGDIALOG_PERSIST);
  ASSERT_TRUE(again.Create(4711u));
  RECT now{};
  GetWindowRect(again.m_hWnd, &now);
  EXPECT_EQ(40, now.left);
  EXPECT_EQ(50, now.top);
  EXPECT_EQ(240, now.right);
  EXPECT_EQ(170, now.bottom);
  again.DestroyWindow();
}

TEST_F(DebugDialogTest, LeftOpenAtTheEndReopensWithoutPersistNothingIsKept) {
  {
    CJX_DebugDialog dialog(4711, nullptr, JX_DEBUGDIALOG_PERSIST);
    ASSERT_TRUE(dialog.Create(4711u));
    // Destroying the window without a WM_CLOSE is not a choice of the user, so the entry stays
    // open and the window would return at the next start.
    dialog.DestroyWindow();
  }
  EXPECT_FALSE(IsDebugDialogClosed(4711, kDebugDialogIniName));

  CJX_DebugDialog plain(4711, nullptr, 0);
  // A null key deletes the whole section. It has to happen before Create, so that any placement
  // found at the end could only come from this dialog.
  WritePrivateProfileString("dbgdlg_4711", nullptr, nullptr, kDebugDialogIniName);
  ASSERT_TRUE(plain.Create(4711u));
  // Unlike WM_CLOSE above, Close() destroys the window itself and still marks it as closed by the
  // user.
  plain.Close();
  EXPECT_FALSE(IsWindow(plain.m_hWnd));
  EXPECT_TRUE(plain.IsClosedByUser());
  RECT rect{};
  EXPECT_FALSE(ReadDebugDialogPlacement(4711, kDebugDialogIniName, &rect));
}

}  // namespace
