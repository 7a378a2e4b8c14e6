#include "gui/legacy/QUIVR/CStaticUrl.h"

#include "core/settings/ShellHelpers.h"
#include "core/system/Requesters.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"

#include <cstring>
#include <exception>
#include <unordered_map>

namespace {

constexpr COLORREF kColourKey = RGB(255, 0, 255);

COLORREF Mix(COLORREF from, COLORREF to, int step, int steps) {
  auto channel = [&](int a, int b) { return static_cast<BYTE>(a + ((b - a) * step + steps / 2) / steps); };
  return RGB(channel(GetRValue(from), GetRValue(to)), channel(GetGValue(from), GetGValue(to)),
             channel(GetBValue(from), GetBValue(to)));
}

}  // namespace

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
  colour &= 0xFFFFFF;
  ground &= 0xFFFFFF;
  if (colour != kColourKey && Contrast(colour, ground) >= kReadableContrast) return colour;
  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  const COLORREF end = Contrast(white, ground) >= Contrast(black, ground) ? white : black;
  constexpr int kSteps = 256;
  for (int step = 1; step < kSteps; ++step) {
    const COLORREF ink = Mix(colour, end, step, kSteps);
    if (ink != kColourKey && Contrast(ink, ground) >= kReadableContrast) return ink;
  }
  return end;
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
