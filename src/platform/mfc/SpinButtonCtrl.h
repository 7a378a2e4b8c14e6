// CSpinButtonCtrl: the class-library wrapper of the up-down control; each
// member sends the control's message.
#pragma once

#include "platform/mfc/Wnd.h"
#include "platform/ui/UpDownControl.h"

class CSpinButtonCtrl : public CWnd {
  DECLARE_DYNAMIC(CSpinButtonCtrl)
 public:
  CSpinButtonCtrl() = default;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  void SetRange(short nLower, short nUpper);
  void GetRange(int& lower, int& upper) const;
  void SetRange32(int nLower, int nUpper);
  int SetPos(int nPos);
  int GetPos() const;
  int SetPos32(int nPos);
  int GetPos32() const;
  CWnd* SetBuddy(CWnd* pWndBuddy);
  CWnd* GetBuddy() const;
  BOOL SetAccel(int nAccel, UDACCEL* pAccel);
  int SetBase(int nBase);
};
