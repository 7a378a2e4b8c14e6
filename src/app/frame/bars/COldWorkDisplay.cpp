#include "app/frame/bars/COldWorkDisplay.h"

#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"

COldWorkDisplay::COldWorkDisplay() = default;
COldWorkDisplay::~COldWorkDisplay() = default;

HDC COldWorkDisplay::GetDisplayDC() {
  auto* window = dynamic_cast<CWnd*>(this);
  return window && window->m_hWnd ? ::GetDC(window->m_hWnd) : nullptr;
}

void COldWorkDisplay::ReleaseDisplayDC(HDC dc) {
  auto* window = dynamic_cast<CWnd*>(this);
  if (dc && window && window->m_hWnd) ::ReleaseDC(window->m_hWnd, dc);
}

void COldWorkDisplay::SetText(const char*, BOOL) {}
void COldWorkDisplay::DrawBackground(HDC, BOOL) {}
void COldWorkDisplay::DrawText(BOOL) {}
