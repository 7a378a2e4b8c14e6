/*
 * Creates a one-pixel visible pop-up, turns it into a layered window after creation, and hands its
 * painting to listeners. A shared counter tracks how many objects hold a successfully created
 * window, and each object keeps its own copy of the attribute function that was in force when it
 * was made. An object whose window was not created, or did not become layered, refuses attribute
 * changes.
 */
#include "gui/layout/CJX_LayeredWindow.h"

namespace layered_window_impl {

// The one hold on the system's window functions that all layered windows
// share: taken by the first window, given back by the last.
int g_libraryUsers = 0;
bool g_libraryLoaded = false;
CJX_LayeredWindow::SetLayeredAttributesFn g_setAttributes = &::SetLayeredWindowAttributes;

}  // namespace layered_window_impl

void CJX_LayeredWindowListener::OnLayeredWindowPaint(CJX_Sender* /*pSender*/, CDC* /*pDC*/,
                                                     const RECT& /*rcClient*/) {}

void CJX_LayeredWindowListenerAccu::FireLayeredWindowPaint(CJX_Sender* pSender, CDC* pDC, const RECT& rcClient) {
  BroadcastToAll<CJX_LayeredWindowListener>(m_busy, kGuardAll, kPaintMask, [&](CJX_LayeredWindowListener* l) {
    l->OnLayeredWindowPaint(pSender, pDC, rcClient);
  });
}

BEGIN_MESSAGE_MAP(CJX_LayeredWindow, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CJX_LayeredWindow::CJX_LayeredWindow(CWnd* pParent) {
  namespace impl = layered_window_impl;
  LPCTSTR className = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                          static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)), nullptr);
  if (!CreateEx(WS_EX_TOOLWINDOW, className, "", WS_POPUP | WS_VISIBLE, 0, 0, 1, 1,
                pParent ? pParent->GetSafeHwnd() : nullptr, nullptr)) {
    // No hold was taken on the shared counter, so the destructor must not count down.
    return;
  }
  impl::g_libraryLoaded = true;
  ++impl::g_libraryUsers;
  m_bHoldsLibrary = true;
  m_pfnSetAttributes = impl::g_setAttributes;
  if (m_pfnSetAttributes) {
    ModifyStyleEx(0, WS_EX_LAYERED);
    // The style is read back, because the system may not accept it.
    m_bLayered = (GetExStyle() & WS_EX_LAYERED) != 0;
  }
}

CJX_LayeredWindow::~CJX_LayeredWindow() {
  namespace impl = layered_window_impl;
  if (m_bHoldsLibrary) {
    m_bHoldsLibrary = false;
    if (--impl::g_libraryUsers == 0) impl::g_libraryLoaded = false;
  }
  if (m_hWnd) DestroyWindow();
}

bool CJX_LayeredWindow::SetAlphaAndColorKey(BYTE opacity, COLORREF colorKey) {
  if (!m_bLayered || !layered_window_impl::g_libraryLoaded || !m_pfnSetAttributes) return false;
  if (!m_pfnSetAttributes(m_hWnd, colorKey, opacity, LWA_COLORKEY | LWA_ALPHA)) return false;
  m_nOpacity = opacity;
  m_crColorKey = colorKey;
  return true;
}

// Reuses the stored key, which is 0 until another is set, so pure black is then the transparent
// colour.
bool CJX_LayeredWindow::SetAlpha(BYTE opacity) { return SetAlphaAndColorKey(opacity, m_crColorKey); }

int CJX_LayeredWindow::GetSystemLibraryUsers() { return layered_window_impl::g_libraryUsers; }

bool CJX_LayeredWindow::IsSystemLibraryLoaded() { return layered_window_impl::g_libraryLoaded; }

CJX_LayeredWindow::SetLayeredAttributesFn CJX_LayeredWindow::SetSystemFunctionForTests(SetLayeredAttributesFn fn) {
  SetLayeredAttributesFn old = layered_window_impl::g_setAttributes;
  layered_window_impl::g_setAttributes = fn;
  return old;
}

void CJX_LayeredWindow::OnPaint() {
  // CPaintDC marks the area as painted; without it the system would keep sending WM_PAINT.
  CPaintDC dc(this);
  RECT rc{};
  GetClientRect(&rc);
  CJX_Sender sender(static_cast<CJX_LayeredWindow*>(this), 0);
  FireLayeredWindowPaint(&sender, &dc, rc);
}

// Reports the erasing as done; with the class's null brush, the listeners must fill the
// background.
BOOL CJX_LayeredWindow::OnEraseBkgnd(CDC* /*pDC*/) { return TRUE; }
