// Moving values between a window's members and its controls.
#pragma once

#include "platform/mfc/Wnd.h"

class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

  BOOL m_bSaveAndValidate;  // TRUE: controls to members
  CWnd* m_pDlgWnd;
  BOOL m_bFailed = FALSE;   // a value did not pass; the update reports failure
  HWND m_hWndLastControl = nullptr;

  HWND PrepareCtrl(int nIDC);
  // Marks the exchange failed and puts the focus on the last control.
  void Fail();
};

// Check box state (BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE).
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// A number that does not parse fails the exchange.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
