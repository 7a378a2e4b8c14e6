/*
 * Gives skinned controls their shared window behaviour on top of CStatic: the default handling of
 * enable and keyboard-cue messages is held back so that it causes no stray repaints. Options and
 * parent are stored per control, while the animation switch and the button-face colour are shared
 * by the whole process.
 */
#include "gui/controls/base/CBaseCtrl.h"

#include <cstring>

#include "platform/ui/Dialog.h"

namespace base_ctrl_impl {

BOOL g_bUniButtonAnimations = FALSE;

}  // namespace base_ctrl_impl

// Read during static initialisation, so a later change of the system colours does not reach it.
COLORREF CachedButtonFaceColor = ::GetSysColor(COLOR_BTNFACE);

IMPLEMENT_DYNAMIC(CBaseCtrl, CStatic)

BEGIN_MESSAGE_MAP(CBaseCtrl, CStatic)
ON_WM_ENABLE()
END_MESSAGE_MAP()

CBaseCtrl::CBaseCtrl() = default;

CBaseCtrl::~CBaseCtrl() = default;

BOOL CBaseCtrl::PreTranslateMessage(MSG* pMsg) { return CStatic::PreTranslateMessage(pMsg); }

LRESULT CBaseCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Keyboard-cue changes must never make the platform repaint a skinned control.
  if (message == WM_UPDATEUISTATE) return 1;
  return CStatic::DefWindowProc(message, wParam, lParam);
}

BOOL CBaseCtrl::ShowCtrl(int nCmdShow) {
  if (!m_hWnd) return 0;
  return ShowWindow(nCmdShow);
}

BOOL CBaseCtrl::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // Set before the window exists, so handlers that run during creation can already reach the
  // parent; it stays set if creation fails.
  m_pParentWnd = pParentWnd;
  return CStatic::Create(lpszText, dwStyle, rect, pParentWnd, nID);
}

int CBaseCtrl::SetControlOptions(int options) {
  m_bOptionsSet = 1;
  m_nOptions = options;
  return m_nOptions;
}

void CBaseCtrl::OnEnable(BOOL /*bEnable*/) {
  // Without option bit 0 the static control never repaints itself on enable
  // changes; derived controls repaint in their own handlers.
  if (m_nOptions & 1) Default();
}

BOOL EnableUniButtonAnimations(BOOL bEnable) {
  BOOL previous = base_ctrl_impl::g_bUniButtonAnimations;
  base_ctrl_impl::g_bUniButtonAnimations = bEnable;
  return previous;
}

BOOL AreUniButtonAnimationsEnabled() { return base_ctrl_impl::g_bUniButtonAnimations; }

void GetDefaultControlFont(LOGFONT* pFont) {
  if (!pFont) return;
  // Fields not assigned below stay 0, which leaves italic, underline and rotation off.
  std::memset(pFont, 0, sizeof(*pFont));
  pFont->lfHeight = 10;
  pFont->lfWeight = 400;
  pFont->lfQuality = ANTIALIASED_QUALITY;
  std::strcpy(pFont->lfFaceName, "Arial");
}
