// CRichEditCtrl: the class-library wrapper of the rich edit control (the 1.0
// class "RICHEDIT" by default); each member sends the control's message.
#pragma once

#include "platform/mfc/Wnd.h"
#include "platform/ui/RichEditControl.h"

// Makes the rich edit classes available; false when they cannot be.
BOOL AfxInitRichEdit();

class CRichEditCtrl : public CWnd {
  DECLARE_DYNAMIC(CRichEditCtrl)
 public:
  CRichEditCtrl() = default;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr);
  void SetSel(long nStartChar, long nEndChar);
  void GetSel(long& nStartChar, long& nEndChar) const;
  void ReplaceSel(LPCTSTR lpszNewText);
  BOOL SetDefaultCharFormat(CHARFORMAT& cf);
  BOOL SetSelectionCharFormat(CHARFORMAT& cf);
  DWORD GetSelectionCharFormat(CHARFORMAT& cf) const;
  DWORD GetDefaultCharFormat(CHARFORMAT& cf) const;
  DWORD SetEventMask(DWORD dwEventMask);
  BOOL SetReadOnly(BOOL bReadOnly = TRUE);
  int GetLineCount() const;
  long StreamIn(int nFormat, EDITSTREAM& es);
  long StreamOut(int nFormat, EDITSTREAM& es);
};
