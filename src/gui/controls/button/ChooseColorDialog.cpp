#include "gui/controls/button/ChooseColorDialog.h"

#include "platform/mfc/Wnd.h"

namespace choosecolordialog_impl {
JXChooseColorHandler& Handler() {
  static JXChooseColorHandler handler;
  return handler;
}
}  // namespace choosecolordialog_impl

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
  if (!handler || !handler(request)) return false;
  *pColor = request.rgbResult;
  return true;
}
