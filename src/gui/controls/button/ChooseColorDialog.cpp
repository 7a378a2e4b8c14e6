/*
 * Builds one request from the caller's colour and custom data, then lets either the installed
 * handler or the platform dialog answer it. Both paths write *pColor only on success, so a
 * cancelled dialog leaves the caller's colour unchanged. The handler and the custom colours are
 * function statics without a lock around their use.
 */
#include "gui/controls/button/ChooseColorDialog.h"

#include "platform/mfc/Wnd.h"
#include "platform/ui/ColorDlg.h"

namespace choosecolordialog_impl {
JXChooseColorHandler& Handler() {
  static JXChooseColorHandler handler;
  return handler;
}
// The hook that the custom data goes to; it leaves every message to the dialog.
UINT_PTR ReceivesCustomData(HWND, UINT, WPARAM, LPARAM) { return 0; }
}  // namespace choosecolordialog_impl

// Passing an empty handler brings back the platform dialog; passing the returned one restores the
// earlier state.
JXChooseColorHandler SetChooseColorHandler(JXChooseColorHandler handler) {
  JXChooseColorHandler previous = std::move(choosecolordialog_impl::Handler());
  choosecolordialog_impl::Handler() = std::move(handler);
  return previous;
}

bool ChooseColorDialog(CWnd* pParent, COLORREF* pColor, LPARAM lCustData) {
  if (!pColor) return false;
  JXChooseColorRequest request;
  request.hwndOwner = pParent ? pParent->GetSafeHwnd() : nullptr;
  request.rgbResult = *pColor;
  request.flags = JX_CC_FULLOPEN | JX_CC_ANYCOLOR;
  if (*pColor != 0) request.flags |= JX_CC_RGBINIT;
  if (lCustData != 0) {
    request.flags |= JX_CC_ENABLEHOOK;
    request.lCustData = lCustData;
  }
  const JXChooseColorHandler& handler = choosecolordialog_impl::Handler();
  if (handler) {
    if (!handler(request)) return false;
    *pColor = request.rgbResult;
    return true;
  }
  // The platform's colour dialog; the custom colours stay for the run.
  static COLORREF custom[kCustomColorCount];
  static bool customReady = false;
  if (!customReady) {
    for (COLORREF& c : custom) c = RGB(255, 255, 255);
    customReady = true;
  }
  CHOOSECOLOR cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = request.hwndOwner;
  cc.rgbResult = request.rgbResult;
  cc.lpCustColors = custom;
  cc.Flags = request.flags;
  cc.lCustData = request.lCustData;
  // The hook pointer and the JX_CC_ENABLEHOOK flag go together: the dialog calls lpfnHook only
  // when the flag is set.
  cc.lpfnHook = (request.flags & JX_CC_ENABLEHOOK) ? choosecolordialog_impl::ReceivesCustomData : nullptr;
  if (!ChooseColor(&cc)) return false;
  *pColor = cc.rgbResult;
  return true;
}
