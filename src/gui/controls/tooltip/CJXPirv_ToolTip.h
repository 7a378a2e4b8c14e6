// The product's tooltip: the shared tooltip font in the program's display
// face, the "Display tool tips" switch, tool contexts asked of the mixer
// window that registered them, its own fallback colours and link message.
#pragma once

#include "core/system/ServiceSlot.h"
#include "gui/controls/tooltip/CJX_ToolTip.h"

// What the product tooltip asks of the application shell and the mixer. The
// shell installs the set at start-up; tests install their own. Empty members
// answer as the program does with no shell: tips on, antialiased text, no
// mixer window, no tip display of the main window.
struct ProductToolTipServices {
  // The "Display tool tips" option of the global display options.
  bool (*displayToolTips)() = nullptr;
  // The quality the program's display fonts are made with.
  BYTE (*fontQuality)() = nullptr;
  // The key under which the mixer window registered the window; 0 for none.
  int (*mixerContextOf)(HWND hWnd) = nullptr;
  // The mixer window of a context answers which tool lies at the point.
  int (*mixerToolAt)(int context, int x, int y, CJX_ToolTip* pToolTip) = nullptr;
  // The main window's own styled tip display; none without the shell.
  CJX_ToolTip* (*mainWindowToolTip)() = nullptr;
};

const ProductToolTipServices& GetProductToolTipServices();
// Installs the set; returns the one before (tests put it back).
ProductToolTipServices SetProductToolTipServices(const ProductToolTipServices& services);
// Installers change the set in one step: ProductToolTipServiceSlot().Update(…).
ServiceSlot<ProductToolTipServices>& ProductToolTipServiceSlot();

class CJXPirv_ToolTip : public CJX_ToolTip {
 public:
  // What the owner receives for a link click.
  static constexpr UINT kProductLinkMessage = 1184;
  static constexpr COLORREF kFallbackFirst = RGB(240, 240, 255);
  static constexpr COLORREF kFallbackSecond = RGB(0, 0, 0);

  CJXPirv_ToolTip();

  void HitTestContext(int* pResult, int x, int y, CJX_ToolTip* pToolTip, int nContext, int) override;
  BOOL GetContextForWindow(int* pContext, HWND hWnd) override;
  BOOL CanShow(BOOL bCheckContext) override;
  void GetFallbackColors(COLORREF* pFirst, COLORREF* pSecond) override;
  UINT MapNotifyMessage(UINT nMessage) override;
};
