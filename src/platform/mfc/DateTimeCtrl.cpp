/*
 * Wraps the date and time picker by turning each member into one message to m_hWnd, so the control
 * itself keeps the time, range and colours and nothing is cached here. Create must succeed before
 * the other members have a window to talk to.
 */
#include "platform/mfc/DateTimeCtrl.h"

IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(DATETIMEPICK_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

DWORD CDateTimeCtrl::GetTime(SYSTEMTIME* pTimeDest) const {
  return static_cast<DWORD>(::SendMessage(m_hWnd, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(pTimeDest)));
}

BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* pTimeNew) {
  // A null time sends GDT_NONE, which clears the date in a picker that has the DTS_SHOWNONE style.
  return static_cast<BOOL>(::SendMessage(m_hWnd, DTM_SETSYSTEMTIME, pTimeNew ? GDT_VALID : GDT_NONE,
                                         reinterpret_cast<LPARAM>(pTimeNew)));
}

BOOL CDateTimeCtrl::SetFormat(LPCTSTR pstrFormat) {
  return static_cast<BOOL>(::SendMessage(m_hWnd, DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>(pstrFormat)));
}

DWORD CDateTimeCtrl::GetRange(SYSTEMTIME* pMinMax) const {
  return static_cast<DWORD>(::SendMessage(m_hWnd, DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(pMinMax)));
}

BOOL CDateTimeCtrl::SetRange(const SYSTEMTIME* pMin, const SYSTEMTIME* pMax) {
  SYSTEMTIME both[2] = {};
  WPARAM which = 0;
  // An absent limit leaves its slot zeroed and its flag off. With only pMax given, which is
  // GDTR_MAX and the control ignores both[0].
  if (pMin) {
    both[0] = *pMin;
    which |= GDTR_MIN;
  }
  if (pMax) {
    both[1] = *pMax;
    which |= GDTR_MAX;
  }
  return static_cast<BOOL>(::SendMessage(m_hWnd, DTM_SETRANGE, which, reinterpret_cast<LPARAM>(both)));
}

HWND CDateTimeCtrl::GetMonthCalCtrl() const {
  return reinterpret_cast<HWND>(::SendMessage(m_hWnd, DTM_GETMONTHCAL, 0, 0));
}

COLORREF CDateTimeCtrl::SetMonthCalColor(int iColor, COLORREF ref) {
  return static_cast<COLORREF>(
      ::SendMessage(m_hWnd, DTM_SETMCCOLOR, static_cast<WPARAM>(iColor), static_cast<LPARAM>(ref)));
}
