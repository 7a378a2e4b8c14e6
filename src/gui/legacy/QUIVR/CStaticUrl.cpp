#include "gui/legacy/QUIVR/CStaticUrl.h"

#include "core/settings/ShellHelpers.h"
#include "core/system/Requesters.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"

#include <cstring>
#include <exception>
#include <unordered_map>

IMPLEMENT_DYNAMIC(CStaticUrl, CStatic)

CStaticUrl::CStaticUrl() {
  LOGFONT font{};
  font.lfHeight = -11;
  font.lfWeight = 400;
  font.lfUnderline = 1;
  font.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(font.lfFaceName, "Arial");
  m_hFont = ::CreateFontIndirect(&font);
}

CStaticUrl::~CStaticUrl() {
  if (m_hFont) ::DeleteObject(m_hFont);
}

void CStaticUrl::SetLink(const char* text) {
  m_strLink = text ? text : "";
  if (!(m_dwOptions & kKeepWindowText) && GetSafeHwnd()) SetWindowText(m_strLink.c_str());
}

void CStaticUrl::SetDisplayText(const char* text) { m_strDisplay = text ? text : ""; }

double CStaticUrl::Contrast(COLORREF a, COLORREF b) { return InkContrast(a, b); }

COLORREF CStaticUrl::InkOn(COLORREF colour, COLORREF ground) {
  // Nearly to the channel value, and never the colour key: the hover colour
  // is that very magenta.
  InkMixing mixing;
  mixing.steps = 256;
  mixing.avoidColourKey = true;
  return ReadableInk(colour & 0xFFFFFF, ground & 0xFFFFFF, mixing);
}

COLORREF CStaticUrl::GroundUnder(HDC dc) const {
  RECT client{};
  ::GetClientRect(GetSafeHwnd(), &client);
  // The text covers far less than half of its box: what most pixels show is
  // the ground (the parent's, or a panel's drawn under the control), also
  // when the last text drawn is still there.
  std::unordered_map<COLORREF, int> counts;
  COLORREF ground = CLR_INVALID;
  int most = 0;
  for (int y = client.top; y < client.bottom; y += 2)
    for (int x = client.left; x < client.right; x += 2) {
      const COLORREF c = ::GetPixel(dc, x, y);
      if (c == CLR_INVALID) continue;
      const int n = ++counts[c];
      if (n > most) {
        most = n;
        ground = c;
      }
    }
  return ground == CLR_INVALID ? ::GetSysColor(COLOR_BTNFACE) : ground;
}

void CStaticUrl::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(GetSafeHwnd(), &ps);
  if (dc) {
    std::string text = m_strDisplay;
    if (text.empty()) {
      char window[1025] = {};
      ::GetWindowText(GetSafeHwnd(), window, sizeof window);
      text = window;
    }
    HGDIOBJ oldFont = m_hFont ? ::SelectObject(dc, m_hFont) : nullptr;
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF ink = InkOn(m_bHover ? kHoverColour : kLinkColour, GroundUnder(dc));
    const COLORREF oldColour = ::SetTextColor(dc, ink);
    ::TextOut(dc, 0, 0, text.c_str(), static_cast<int>(text.size()));
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
    if (oldFont) ::SelectObject(dc, oldFont);
  }
  ::EndPaint(GetSafeHwnd(), &ps);
}

void CStaticUrl::EndHover() {
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  ::ReleaseCapture();
  m_bHover = FALSE;
  ::InvalidateRect(GetSafeHwnd(), nullptr, TRUE);
}

void CStaticUrl::OnMouseMove(POINT at) {
  RECT client{};
  ::GetClientRect(GetSafeHwnd(), &client);
  if (::PtInRect(&client, at)) {
    if (::GetCapture() != GetSafeHwnd()) ::SetCapture(GetSafeHwnd());
    m_bHover = TRUE;
    // The program's hand cursor is the system's hand here.
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    ::InvalidateRect(GetSafeHwnd(), nullptr, TRUE);
  } else if (m_bHover) {
    EndHover();
  }
}

void CStaticUrl::OnLButtonUp() {
  if (m_bHover) EndHover();
  std::string target = m_strLink;
  if (target.empty()) {
    char window[1025] = {};
    ::GetWindowText(GetSafeHwnd(), window, sizeof window);
    target = window;
  }
  try {
    if (!OpenWebLink(target.c_str()) && m_pfnFailed) m_pfnFailed();
  } catch (const std::exception&) {
    ShowMessageTyped("Error calling external internet functions", 0);
  }
}

LRESULT CStaticUrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_NCHITTEST:
      // A link takes the mouse whether or not its static has SS_NOTIFY.
      return HTCLIENT;
    case WM_MOUSEMOVE:
      OnMouseMove(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp();
      return 0;
    default:
      return CStatic::WindowProc(message, wParam, lParam);
  }
}
