/*
 * Links an icon to the window of the control that inherits this class. Calls that change the icon
 * create it on first use, while the const getters, drawing and timer ticks leave a missing icon
 * missing. The icon calls back here for its rectangle, redraws and timer, so both sides depend on
 * the host being a CWnd with a live window.
 */
#include "gui/controls/button/CJXAnimatedIconControl.h"

#include "platform/mfc/Wnd.h"

CJXAnimatedIconControl::~CJXAnimatedIconControl() { delete m_pIcon; }

// CreateIcon is virtual, so a derived host can supply its own icon; whatever it returns is deleted
// by the destructor.
IJXAnimatedIcon* CJXAnimatedIconControl::GetIcon() {
  if (!m_pIcon) m_pIcon = CreateIcon();
  return m_pIcon;
}

IJXAnimatedIcon* CJXAnimatedIconControl::CreateIcon() { return new CJXAnimatedIcon(this); }

HWND CJXAnimatedIconControl::IconHostWindow() {
  // A cross-cast: this class does not derive from CWnd, but the complete object may. It gives null
  // when the host is no window object.
  CWnd* wnd = dynamic_cast<CWnd*>(this);
  return wnd ? wnd->m_hWnd : nullptr;
}

int CJXAnimatedIconControl::SetFrames(const CJX_DIB* pSource, const RECT* pRect, uint32_t nCount) {
  IJXAnimatedIcon* icon = GetIcon();
  return icon ? icon->SetFrames(pSource, pRect, nCount) : 0;
}

CJX_DIB* CJXAnimatedIconControl::GetBitmap() {
  IJXAnimatedIcon* icon = GetIcon();
  return icon ? icon->GetBitmap() : nullptr;
}

uint32_t CJXAnimatedIconControl::GetFrameCount() const { return m_pIcon ? m_pIcon->GetFrameCount() : 0; }

RECT CJXAnimatedIconControl::SetMargins(const RECT& margins) {
  IJXAnimatedIcon* icon = GetIcon();
  return icon ? icon->SetMargins(margins) : RECT{0, 0, 0, 0};
}

RECT CJXAnimatedIconControl::GetMargins() const { return m_pIcon ? m_pIcon->GetMargins() : RECT{0, 0, 0, 0}; }

uint32_t CJXAnimatedIconControl::SetFrame(uint32_t nIndex) {
  IJXAnimatedIcon* icon = GetIcon();
  return icon ? icon->SetFrame(nIndex) : 0;
}

uint32_t CJXAnimatedIconControl::GetFrame() const { return m_pIcon ? m_pIcon->GetFrame() : 0; }

BOOL CJXAnimatedIconControl::GetIconRect(RECT* pRect) {
  if (!pRect || !m_pIcon) return FALSE;
  if (!dynamic_cast<CWnd*>(this)) return FALSE;
  RECT client{0, 0, 0, 0};
  if (HWND hwnd = IconHostWindow()) ::GetClientRect(hwnd, &client);
  // Margins shrink the client area on each side: a 100 by 40 client with margins 4, 2, 4, 2 gives
  // 4, 2, 96, 38. Without a window the client area counts as empty.
  const RECT m = m_pIcon->GetMargins();
  *pRect = RECT{client.left + m.left, client.top + m.top, client.right - m.right, client.bottom - m.bottom};
  return TRUE;
}

BOOL CJXAnimatedIconControl::RedrawIcon() {
  if (!dynamic_cast<CWnd*>(this)) return FALSE;
  RECT rect{0, 0, 0, 0};
  if (!GetIconRect(&rect)) rect = RECT{0, 0, 0, 0};
  // FALSE skips erasing the background, which would flicker on every frame.
  if (HWND hwnd = IconHostWindow()) ::InvalidateRect(hwnd, &rect, FALSE);
  return TRUE;
}

UINT_PTR CJXAnimatedIconControl::StartTimer(UINT_PTR nId, UINT nInterval) {
  // Without a window the platform would make a thread timer no one handles.
  HWND hwnd = IconHostWindow();
  return hwnd ? ::SetTimer(hwnd, nId, nInterval, nullptr) : 0;
}

void CJXAnimatedIconControl::StopTimer(UINT_PTR nId) {
  if (HWND hwnd = IconHostWindow()) ::KillTimer(hwnd, nId);
}

int CJXAnimatedIconControl::SetLoop(const JXIconLoop& loop) {
  IJXAnimatedIcon* icon = GetIcon();
  return icon ? icon->SetLoop(loop) : 0;
}

UINT_PTR CJXAnimatedIconControl::StartAnimation() {
  IJXAnimatedIcon* icon = GetIcon();
  return icon ? icon->Start() : 0;
}

void CJXAnimatedIconControl::StopAnimation(bool bBackToFirst) {
  if (IJXAnimatedIcon* icon = GetIcon()) icon->Stop(bBackToFirst);
}

void CJXAnimatedIconControl::DrawIcon(CDC* pDC) {
  if (m_pIcon) m_pIcon->Draw(pDC);
}

void CJXAnimatedIconControl::OnIconTimer(UINT_PTR nId) {
  // Stop sets the stored id to 0, so a tick still queued under the old id is ignored.
  if (m_pIcon && nId == m_pIcon->GetTimerId()) m_pIcon->NextFrame();
}
