// The class library's animation control over the window system's
// "SysAnimate32" (platform/ui/AnimateControl.h).
#pragma once

#include "platform/mfc/Wnd.h"
#include "platform/ui/AnimateControl.h"

class CAnimateCtrl : public CWnd {
  DECLARE_DYNAMIC(CAnimateCtrl)
 public:
  CAnimateCtrl() = default;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // The program folder's animation of that number; FALSE when there is none.
  BOOL Open(UINT nID);
  BOOL Play(UINT nFrom, UINT nTo, UINT nRep);
  BOOL Stop();
  BOOL Close();
};
