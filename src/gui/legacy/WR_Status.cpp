/*
 * Draws a line of text with a progress bar that recolours the text it passes over. SetRange,
 * SetPos and SetText change the state, and Paint turns it into pixels, adding just the new columns
 * when it can. m_nLastX links one paint with the next: it holds the last column drawn, or
 * kNothingDrawn to demand a full repaint. Whatever invalidates the old pixels, such as a new
 * range, a new text or an erased background, has to set it back. The colours come from the skin's
 * control templates, with built-in ones as a fallback.
 */
#include "gui/legacy/WR_Status.h"

#include "core/files/ProgramFolders.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXEditTemplate.h"
#include "gui/dialogs/templates/CJXPeakMeterTemplate.h"
#include "gui/legacy/SkinControlTemplates.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(WR_Status, CStatic)

StatusLineColours ReadStatusLineColours(const char* folder) {
  // These values remain wherever a template is not found. A COLORREF holds blue in its high byte,
  // so 0xFF0000 is pure blue.
  StatusLineColours colours{0xFF0000, 0xFF0000, 0xE0E0E0};
  CJXControlTemplateCacheEntry* templates = SkinControlTemplates(folder);
  if (!templates) return colours;
  if (const auto* edit = templates->FindTemplateRecord<CJXEditTemplate>("JXGUIEdit")) {
    colours.ground = edit->crBackground;
    colours.text = edit->crText;
  }
  if (const auto* bar = templates->FindTemplateRecord<CJXPeakMeterTemplate>("JXGUIProgressBar")) {
    // The bar takes the colour of the picture's middle pixel, for a picture of 10 by 4 the one at
    // (5, 2). A missing or empty picture keeps the fallback.
    const CJX_DIB* lit = bar->pLedDib;
    if (lit && lit->GetWidth() > 0 && lit->GetHeight() > 0)
      colours.bar = lit->GetPixelColor(lit->GetWidth() / 2, lit->GetHeight() / 2);
  }
  return colours;
}

StatusLineColours SkinStatusLineColours() {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  return ReadStatusLineColours(folder);
}

WR_Status::WR_Status() : m_hFont(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))) {
  const StatusLineColours colours = SkinStatusLineColours();
  m_crText = colours.text;
  m_crBar = colours.bar;
  m_crBackground = colours.ground;
}

WR_Status::~WR_Status() { delete m_pOwned; }

bool WR_Status::SetRange(int a, int b) {
  // The bounds may come in either order. Equal bounds return false, and Paint then draws no bar.
  // The position is not clamped again here, so one outside the new range shows no bar until the
  // next SetPos.
  m_nMin = std::min(a, b);
  m_nMax = std::max(a, b);
  m_nLastX = kNothingDrawn;
  return m_nMin < m_nMax;
}

void WR_Status::SetPos(int position, int secondPosition) {
  // The old position is kept for Paint, which may add columns only if the bar has not moved back.
  m_nPrevPos = m_nPos;
  m_nPos = std::clamp(position, m_nMin, m_nMax);
  // A negative second position means that there is none, stored as -1.
  m_nSecondPos = secondPosition < 0 ? -1 : std::clamp(secondPosition, m_nMin, m_nMax);
  if (GetSafeHwnd()) {
    ::RedrawWindow(GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
}

void WR_Status::SetText(const char* text) {
  if (!GetSafeHwnd()) return;
  SetWindowText(text ? text : "");
  // New text changes pixels over the whole line, so adding columns would not be enough.
  m_nLastX = kNothingDrawn;
  ::RedrawWindow(GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

bool WR_Status::SetFont(HFONT font) {
  // Nothing is redrawn here; the font shows at the next paint. Null is stored too, and Paint then
  // uses the font already in the device context.
  m_hFont = font;
  return font != nullptr;
}

void WR_Status::Reset() {
  m_nPos = m_nMin;
  m_nPrevPos = m_nMin;
  m_nSecondPos = -1;
  if (GetSafeHwnd()) SetWindowText("");
}

int WR_Status::XOf(int value, const RECT& client) const {
  // The caller must make sure that m_nMin < m_nMax, or this divides by zero. Working in double
  // also keeps the difference of the bounds from overflowing. In a range of 0 to 200 over 100
  // pixels, the value 50 lands at column 25.
  const double span = static_cast<double>(m_nMax) - m_nMin;
  return client.left + static_cast<int>((static_cast<double>(value) - m_nMin) / span * (client.right - client.left));
}

void WR_Status::Paint(HDC dc) {
  RECT client{};
  ::GetClientRect(GetSafeHwnd(), &client);
  const COLORREF oldBk = ::SetBkColor(dc, m_crBackground);
  const COLORREF oldText = ::SetTextColor(dc, m_crText);
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  // Columns may be added only onto a bar that is still on the screen, has not shrunk and has no
  // second position ahead of it.
  const bool incremental = m_bIncremental && m_nLastX != kNothingDrawn && m_nPos >= m_nPrevPos &&
                           !(m_nSecondPos > m_nPos);
  char text[1024] = {};
  ::GetWindowText(GetSafeHwnd(), text, sizeof text);
  // The text stands one space in from the left, in the middle of the line by
  // the height of an "8".
  auto drawText = [&](COLORREF colour) {
    if (!*text) return;
    HGDIOBJ oldFont = m_hFont ? ::SelectObject(dc, m_hFont) : nullptr;
    SIZE space{}, eight{};
    ::GetTextExtentPoint32(dc, " ", 1, &space);
    ::GetTextExtentPoint32(dc, "8", 1, &eight);
    RECT r = client;
    r.left += space.cx;
    r.right -= space.cx;
    const int dy = (client.bottom - client.top - eight.cy) / 2;
    r.top += dy;
    r.bottom += dy;
    ::SetTextColor(dc, colour);
    ::DrawText(dc, text, -1, &r, DT_LEFT | DT_TOP);
    if (oldFont) ::SelectObject(dc, oldFont);
  };
  if (!incremental) {
    HBRUSH background = ::CreateSolidBrush(m_crBackground);
    ::FillRect(dc, &client, background);
    ::DeleteObject(background);
    drawText(m_crText);
    m_nLastX = kNothingDrawn;
  }
  if (m_nMin < m_nMax && m_nPos >= m_nMin && m_nPos <= m_nMax) {
    // The end column is exclusive. At 100 pixels for a range of 0 to 100, position 30 fills
    // columns 0 to 29 and leaves m_nLastX at 29; position 50 then fills 30 to 49.
    int from = client.left, to = XOf(m_nPos, client);
    // With a second position the bar covers just the stretch between the two: 20 and 60 fill
    // columns 20 to 59 on the same scale.
    if (!incremental && m_nSecondPos >= 0 && m_nSecondPos >= m_nPos) {
      from = XOf(m_nPos, client);
      to = XOf(m_nSecondPos, client);
      if (from == to) {
        // One pixel at least; at the right edge it grows to the left.
        if (to >= client.right - 1)
          --from;
        else
          ++to;
      }
    } else if (incremental) {
      from = m_nLastX + 1;
    }
    from = std::max<int>(from, client.left);
    to = std::min<int>(to, client.right);
    if (from < to) {
      // The new columns in the bar's colour, the text over them in the
      // ground's: a column looks the same whether it grew alone or with the
      // whole line.
      const int saved = ::SaveDC(dc);
      ::IntersectClipRect(dc, from, client.top, to, client.bottom);
      RECT bar{from, client.top, to, client.bottom};
      HBRUSH brush = ::CreateSolidBrush(m_crBar);
      ::FillRect(dc, &bar, brush);
      ::DeleteObject(brush);
      // The clip region limits this second pass to the bar, so a letter cut by the bar's edge
      // shows both colours. RestoreDC then lifts the clip.
      drawText(m_crBackground);
      ::RestoreDC(dc, saved);
      m_nLastX = to - 1;
    }
  }
  ::SetBkMode(dc, oldMode);
  ::SetTextColor(dc, oldText);
  ::SetBkColor(dc, oldBk);
}

LRESULT WR_Status::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(GetSafeHwnd(), &ps);
    if (dc) Paint(dc);
    ::EndPaint(GetSafeHwnd(), &ps);
    return 0;
  }
  if (message == WM_ERASEBKGND) {
    const LRESULT result = CStatic::WindowProc(message, wParam, lParam);
    // BeginPaint sends this message before Paint runs if an erase is due, and Paint then sees the
    // reset and draws the whole line. The redraws in SetPos ask for no erase, which is what lets
    // the bar grow by columns.
    m_nLastX = kNothingDrawn;
    ::PostMessage(GetSafeHwnd(), WM_PAINT, 0, 0);
    return result;
  }
  return CStatic::WindowProc(message, wParam, lParam);
}
