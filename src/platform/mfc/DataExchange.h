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
  // Marks the exchange failed and puts the focus on the last control (an
  // edit gets all its text selected). Once failed, the DDX_/DDV_ functions
  // that follow do nothing, as an exchange stops at its first failure.
  void Fail();
};

// Check box state (BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE).
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// A number that does not parse shows "Please enter an integer." and fails
// the exchange.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
// A floating-point number ("%.6g" shown); text that is no finite number
// shows "Please enter a number." and fails the exchange.
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// A group of radio buttons starting at nIDC (up to the next WS_GROUP item):
// the index of the checked one, -1 for none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// Checks the value just read (only when saving): outside [minVal, maxVal] it
// shows "Please enter an integer between <min> and <max>." and fails the exchange.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
// A text just read (only when saving) longer than nChars shows "Enter no
// more than <n> characters." and fails the exchange.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
