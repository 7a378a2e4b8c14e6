/*
 * Gives the display its window's device context and leaves the drawing to derived bars.
 */
#include "app/frame/bars/COldWorkDisplay.h"

#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"

#include <algorithm>
#include <cstring>

COldWorkDisplay::COldWorkDisplay() = default;
COldWorkDisplay::~COldWorkDisplay() = default;

HDC COldWorkDisplay::GetDisplayDC() {
  // The window is a sibling base class, so only a cast at run time finds it; an object that is no
  // window gives null.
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

int WorkDisplayTextLift(HDC dc, const RECT& display, const char* face, int height) {
  if (!dc) return 0;
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  std::strncpy(lf.lfFaceName, face ? face : "Arial", LF_FACESIZE - 1);
  HFONT font = ::CreateFontIndirect(&lf);
  HGDIOBJ old = ::SelectObject(dc, font);
  TEXTMETRIC tm{};
  ::GetTextMetrics(dc, &tm);
  ::SelectObject(dc, old);
  ::DeleteObject(font);
  return std::max(0, static_cast<int>((display.bottom - display.top) - tm.tmHeight) / 2);
}
