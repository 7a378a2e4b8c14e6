// CDateTimeCtrl: the class-library wrapper of the date and time picker; each
// member sends the control's message.
#pragma once

#include "platform/mfc/Wnd.h"
#include "platform/ui/DateTimeControl.h"

class CDateTimeCtrl : public CWnd {
  DECLARE_DYNAMIC(CDateTimeCtrl)
 public:
  CDateTimeCtrl() = default;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  DWORD GetTime(SYSTEMTIME* pTimeDest) const;
  BOOL SetTime(const SYSTEMTIME* pTimeNew = nullptr);
  BOOL SetFormat(LPCTSTR pstrFormat);
  DWORD GetRange(SYSTEMTIME* pMinMax) const;
  BOOL SetRange(const SYSTEMTIME* pMin, const SYSTEMTIME* pMax);
  HWND GetMonthCalCtrl() const;
  // A colour of the dropped calendar (MCSC_*); returns the previous one.
  COLORREF SetMonthCalColor(int iColor, COLORREF ref);
};
