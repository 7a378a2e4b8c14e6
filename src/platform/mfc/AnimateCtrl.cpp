/*
 * Drives the Windows animation control: Create makes the window, and the other methods each send
 * it one message through m_hWnd, so they need a successful Create first.
 */
#include "platform/mfc/AnimateCtrl.h"

IMPLEMENT_DYNAMIC(CAnimateCtrl, CWnd)

BOOL CAnimateCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(ANIMATE_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CAnimateCtrl::Open(UINT nID) {
  return static_cast<BOOL>(::SendMessage(m_hWnd, ACM_OPEN, 0, static_cast<LPARAM>(nID)));
}

BOOL CAnimateCtrl::Play(UINT nFrom, UINT nTo, UINT nRep) {
  // An nRep of UINT -1 arrives as -1, which repeats until stopped.
  return static_cast<BOOL>(::SendMessage(m_hWnd, ACM_PLAY, static_cast<WPARAM>(static_cast<int>(nRep)),
                                         MAKELONG(static_cast<WORD>(nFrom), static_cast<WORD>(nTo))));
}

BOOL CAnimateCtrl::Stop() { return static_cast<BOOL>(::SendMessage(m_hWnd, ACM_STOP, 0, 0)); }

// ACM_OPEN with a null clip closes the current one.
BOOL CAnimateCtrl::Close() { return static_cast<BOOL>(::SendMessage(m_hWnd, ACM_OPEN, 0, 0)); }
