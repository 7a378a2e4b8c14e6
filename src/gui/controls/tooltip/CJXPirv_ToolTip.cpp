/*
 * Answers the base tooltip's hooks from a replaceable set of function pointers. The hooks fetch
 * the set anew on each call, so a newly installed set counts from the next call on. A pointer is
 * tested before use, and a null one gives a fixed default instead.
 */
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"

#include "video/bitmaps/dib/DibServices.h"

#include <cstdio>

ServiceSlot<ProductToolTipServices>& ProductToolTipServiceSlot() {
  // Built on first use, so static initialisers elsewhere may already install services.
  static ServiceSlot<ProductToolTipServices> slot;
  return slot;
}

const ProductToolTipServices& GetProductToolTipServices() { return ProductToolTipServiceSlot().Get(); }

ProductToolTipServices SetProductToolTipServices(const ProductToolTipServices& services) {
  return ProductToolTipServiceSlot().Exchange(services);
}

// Replaces the font shared by all tooltips. It runs before Create, which then copies this font
// instead of building the default one.
CJXPirv_ToolTip::CJXPirv_ToolTip() {
  const ProductToolTipServices& s = GetProductToolTipServices();
  LOGFONT lf{};
  lf.lfHeight = 14;
  lf.lfWeight = FW_MEDIUM;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = s.fontQuality ? s.fontQuality() : static_cast<BYTE>(ANTIALIASED_QUALITY);
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", GetDisplayFontName());
  ReplaceSharedFont(lf);
}

BOOL CJXPirv_ToolTip::CanShow(BOOL bCheckContext) {
  const ProductToolTipServices& s = GetProductToolTipServices();
  if (s.displayToolTips && !s.displayToolTips()) {
    Hide();
    return FALSE;
  }
  return bCheckContext ? IsContextStillValid() : TRUE;
}

BOOL CJXPirv_ToolTip::GetContextForWindow(int* pContext, HWND hWnd) {
  const ProductToolTipServices& s = GetProductToolTipServices();
  if (pContext) *pContext = s.mixerContextOf ? s.mixerContextOf(hWnd) : 0;
  // TRUE even for context 0: IsContextStillValid then reads the 0 as "the cursor has left the
  // context".
  return TRUE;
}

void CJXPirv_ToolTip::HitTestContext(int* pResult, int x, int y, CJX_ToolTip* pToolTip, int nContext, int) {
  const ProductToolTipServices& s = GetProductToolTipServices();
  const int answer = s.mixerToolAt ? s.mixerToolAt(nContext, x, y, pToolTip) : 0;
  if (pResult) *pResult = answer;
}

void CJXPirv_ToolTip::GetFallbackColors(COLORREF* pFirst, COLORREF* pSecond) {
  if (pFirst) *pFirst = kFallbackFirst;
  if (pSecond) *pSecond = kFallbackSecond;
}

UINT CJXPirv_ToolTip::MapNotifyMessage(UINT nMessage) {
  return nMessage == kLinkMessage ? kProductLinkMessage : nMessage;
}
