#include "platform/mfc/StatusBarCtrl.h"

#include <vector>

IMPLEMENT_DYNAMIC(CStatusBarCtrl, CWnd)

BOOL CStatusBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(STATUSCLASSNAME, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CStatusBarCtrl::SetParts(int nParts, int* pWidths) {
  return static_cast<BOOL>(
      ::SendMessage(m_hWnd, SB_SETPARTS, static_cast<WPARAM>(nParts), reinterpret_cast<LPARAM>(pWidths)));
}

int CStatusBarCtrl::GetParts(int nParts, int* pParts) const {
  return static_cast<int>(
      ::SendMessage(m_hWnd, SB_GETPARTS, static_cast<WPARAM>(nParts), reinterpret_cast<LPARAM>(pParts)));
}

BOOL CStatusBarCtrl::SetText(LPCTSTR lpszText, int nPane, int nType) {
  return static_cast<BOOL>(::SendMessage(m_hWnd, SB_SETTEXT, static_cast<WPARAM>(nPane | nType),
                                         reinterpret_cast<LPARAM>(lpszText)));
}

CString CStatusBarCtrl::GetText(int nPane, int* pType) const {
  const LRESULT info = ::SendMessage(m_hWnd, SB_GETTEXTLENGTH, static_cast<WPARAM>(nPane), 0);
  if (pType) *pType = HIWORD(info);
  std::vector<char> buffer(static_cast<size_t>(LOWORD(info)) + 1, '\0');
  ::SendMessage(m_hWnd, SB_GETTEXT, static_cast<WPARAM>(nPane), reinterpret_cast<LPARAM>(buffer.data()));
  return CString(buffer.data());
}

BOOL CStatusBarCtrl::GetRect(int nPane, LPRECT lpRect) const {
  return static_cast<BOOL>(
      ::SendMessage(m_hWnd, SB_GETRECT, static_cast<WPARAM>(nPane), reinterpret_cast<LPARAM>(lpRect)));
}

void CStatusBarCtrl::SetMinHeight(int nMin) { ::SendMessage(m_hWnd, SB_SETMINHEIGHT, static_cast<WPARAM>(nMin), 0); }

BOOL CStatusBarCtrl::SetSimple(BOOL bSimple) {
  return static_cast<BOOL>(::SendMessage(m_hWnd, SB_SIMPLE, static_cast<WPARAM>(bSimple), 0));
}

void CStatusBarCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CStatusBarCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
