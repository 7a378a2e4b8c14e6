// CMyBeautyDialog: the plain coloured dialog of older dialogs. While it lives
// it sets the two process-wide dialog colours that those dialogs paint with,
// and puts the earlier values back when it goes.
#pragma once

#include "platform/mfc/DialogWnd.h"

// The process-wide dialog colours read by older dialogs for their painting.
COLORREF GetGlobalDialogBackgroundColor();
COLORREF GetGlobalDialogSecondColor();
void SetGlobalDialogColors(COLORREF background, COLORREF second);

class CMyBeautyDialog : public CDialog {
 public:
  static constexpr COLORREF kBackground = 0xA19894;
  static constexpr COLORREF kSecond = 0x585351;

  explicit CMyBeautyDialog(UINT templateId, CWnd* pParent = nullptr);
  ~CMyBeautyDialog() override;
  CMyBeautyDialog(const CMyBeautyDialog&) = delete;
  CMyBeautyDialog& operator=(const CMyBeautyDialog&) = delete;

 protected:
  BOOL OnEraseBkgnd(CDC* pDC);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

  HBRUSH m_hBackgroundBrush = nullptr;
  HBRUSH m_hSecondBrush = nullptr;
  COLORREF m_crFoundBackground = 0;
  COLORREF m_crFoundSecond = 0;

  DECLARE_MESSAGE_MAP()
};
