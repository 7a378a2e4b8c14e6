// A dialog's controls asked of the windows that answer for their commands:
// the parent first, the windows above it when asked to walk, the main
// window last.
#include <gtest/gtest.h>

#include "model/dialogs/DialogCmdUI.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/MessageMap.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

namespace {

// The window above the panel: it disables and checks 101, shows 103
// neither checked nor unchecked, and carries out 105 (without an update).
class Owner : public CWnd {
 public:
  void OnUpdate101(CCmdUI* ui) {
    ui->SetCheck(1);
    ui->Enable(FALSE);
  }
  void OnUpdate103(CCmdUI* ui) { ui->SetCheck(2); }
  void On105() {}
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Owner, CWnd)
  ON_UPDATE_COMMAND_UI(101, OnUpdate101)
  ON_UPDATE_COMMAND_UI(103, OnUpdate103)
  ON_COMMAND(105, On105)
END_MESSAGE_MAP()

TEST(DialogCmdUI, TheFirstWindowThatAnswersForTheControlSetsItsState) {
  JxUsePresenter(JxPresenterKind::Null);
  JxDestroyThreadWindows();
  CWinApp app("dialogcmdui");
  Owner owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                             nullptr));
  app.m_pMainWnd = &owner;
  CWnd panel;
  ASSERT_TRUE(panel.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, owner.m_hWnd,
                             nullptr));
  struct Case {
    int id;
    DWORD style;
    bool walk, askMain, disable;
    bool handled, checked, enabled;
  };
  const Case cases[] = {
      {101, BS_AUTOCHECKBOX, false, false, false, false, false, true},  // the panel does not answer
      {101, BS_AUTOCHECKBOX, true, false, false, true, true, false},
      {103, BS_OWNERDRAW, true, false, false, true, true, true},  // indeterminate is kept as checked
      {104, BS_AUTOCHECKBOX, false, true, true, false, false, false},  // nobody answers: disabled
      {104, BS_AUTOCHECKBOX, false, true, false, false, false, true},
      {105, BS_AUTOCHECKBOX, false, true, true, false, false, true},  // the main window carries it out
  };
  for (const Case& c : cases) {
    CButton control;
    ASSERT_TRUE(control.Create("item", WS_CHILD | WS_VISIBLE | c.style, CRect(10, 10, 90, 30), &panel, c.id));
    EXPECT_EQ(UpdateDialogControlsCmdUI(&control, c.walk, c.askMain, c.disable), c.handled) << c.id;
    const bool checked = c.style == BS_OWNERDRAW ? IsOwnerDrawnButtonChecked(control.m_hWnd)
                                                 : control.SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED;
    EXPECT_EQ(checked, c.checked) << c.id;
    EXPECT_EQ(control.IsWindowEnabled() != FALSE, c.enabled) << c.id;
    control.DestroyWindow();
  }
  app.m_pMainWnd = nullptr;
  panel.DestroyWindow();
  owner.DestroyWindow();
  JxDestroyThreadWindows();
}

}  // namespace
