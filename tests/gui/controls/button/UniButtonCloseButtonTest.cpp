// A button marked as close button in a skinned dialog registers the dialog as
// its listener, and a click closes the dialog.
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/dialogs/beauty/BeautyDialogTestSupport.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "platform/ui/Input.h"

namespace unibuttonclosebuttontest_impl {

using CloseButtonTest = beauty_test::BeautyDialogTest;

TEST_F(CloseButtonTest, ClickOnACloseButtonClosesTheDialog) {
  JxUseManualClock(true);
  CJX_BeautyDialog dialog(beauty_test::kTemplateId, nullptr);
  ASSERT_TRUE(dialog.Create(beauty_test::kTemplateId));
  dialog.ShowWindow(SW_SHOW);
  CJXUniButtonTemplate t;
  // The subclass option takes over the item already in the dialog, so no rectangle or style is set
  // here, unlike the plain button that is created below.
  t.dwOptions = JXB_OPT_SUBCLASS | JXB_OPT_INIT;
  t.dwExtendedFlags = JXB_XFLG_CLOSEBUTTON;
  CJX_UniButton button;
  ASSERT_TRUE(button.ApplyControlTemplate(&dialog, beauty_test::kItemB, &t));
  // The cast selects the dialog's listener base, whose address can differ from the dialog's own.
  EXPECT_TRUE(button.HasListener(static_cast<CJX_UniButtonListener*>(&dialog)));

  CJX_UniButton plain;
  CJXUniButtonTemplate p;
  p.dwOptions = JXB_OPT_CREATE | JXB_OPT_INIT;
  p.dwStyle = WS_CHILD | WS_VISIBLE;
  p.rcWindow = RECT{0, 60, 40, 80};
  ASSERT_TRUE(plain.ApplyControlTemplate(&dialog, 300, &p));
  EXPECT_FALSE(plain.AttachParentListener()) << "only close buttons";

  POINT centre{5, 5};
  JxClickClient(button.m_hWnd, centre);
  JxPumpMessages();
  // Either a destroyed window, with a null handle, or a hidden one counts as closed.
  EXPECT_FALSE(dialog.m_hWnd && IsWindowVisible(dialog.m_hWnd)) << "the dialog closed";
  // With the listener removed first, the button's destruction can't call into the dialog. The
  // buttons then go before their parent window.
  if (button.m_hWnd) button.RemoveListener(static_cast<CJX_UniButtonListener*>(&dialog));
  plain.DestroyWindow();
  button.DestroyWindow();
  dialog.DestroyWindow();
  JxUseManualClock(false);
}

}  // namespace unibuttonclosebuttontest_impl
