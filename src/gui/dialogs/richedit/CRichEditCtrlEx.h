// CRichEditCtrlEx: the rich edit control made as a rich edit 2.0 window
// ("RichEdit20A") instead of the class library's 1.0 window. No skin, no
// handlers of its own.
#pragma once

#include "platform/mfc/RichEditCtrl.h"

// True when the rich edit 2.0 control is available; the first success is
// kept for the rest of the process.
bool InitRichEdit20();

class CRichEditCtrlEx : public CRichEditCtrl {
  DECLARE_DYNAMIC(CRichEditCtrlEx)
 public:
  CRichEditCtrlEx() = default;
  // False (nothing made) when the 2.0 control is not available.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
  virtual LRESULT SetAutoURLDetect(BOOL bEnable = TRUE);
};
