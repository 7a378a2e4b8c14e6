// Painting of the skinned static: background, system icon, animated icon and
// text into a memory DC, then one copy to the screen.
#include "gui/controls/static/CJX_Static.h"

#include <algorithm>

#include "gui/controls/dib/CJX_DIB.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/Controls.h"

// Layers are composed in a memory DC and copied once, which avoids flicker. With JXS_NO_BACKGRND
// only the text and the listeners draw, straight onto the window. The CPaintDC must exist before
// any early return: constructing it validates the update region, and without that Windows keeps
// sending WM_PAINT.
void CJX_Static::OnPaint() {
  CPaintDC paintDc(this);
  GetClientRect(&m_rcClient);
  CJX_Sender sender(this, ::GetDlgCtrlID(m_hWnd));
  if (m_dwStyle & JXS_NO_BACKGRND) {
    DrawText(&paintDc);
    FireStaticPaint(&sender, &paintDc);
    return;
  }
  const int width = m_rcClient.right - m_rcClient.left;
  const int height = m_rcClient.bottom - m_rcClient.top;
  if (width <= 0 || height <= 0) return;
  CDC memory;
  memory.CreateCompatibleDC(&paintDc);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&paintDc, width, height);
  CBitmap* oldBitmap = memory.SelectObject(&bitmap);
  // The parent's pixels are grabbed when first needed and reused until m_bCapturedValid is
  // cleared.
  if ((m_dwStyle & JXS_SCAN_BACKGRND) && !m_bCapturedValid) CaptureParentBackground(width, height);
  DrawBackground(&memory);
  DrawSystemIcon(&memory);
  CJXAnimatedIconControl::DrawIcon(&memory);
  DrawText(&memory);
  // Listeners draw before the copy, so what they add reaches the screen in the same BitBlt.
  FireStaticPaint(&sender, &memory);
  paintDc.BitBlt(0, 0, width, height, &memory, 0, 0, SRCCOPY);
  // GDI does not delete a bitmap that is still selected into a DC, so it is swapped out before
  // both objects go.
  memory.SelectObject(oldBitmap);
}

// Maps the control's screen origin into the parent's client area and copies from there: a control
// at 120,80 over a client area starting at 100,50 reads from 20,30. The valid flag is set only
// after a bitmap was made, so a failed capture is tried again at the next paint.
void CJX_Static::CaptureParentBackground(int width, int height) {
  HWND parentWnd = ::GetParent(m_hWnd);
  if (!parentWnd) return;
  RECT window;
  ::GetWindowRect(m_hWnd, &window);
  POINT origin{window.left, window.top};
  ::ScreenToClient(parentWnd, &origin);
  HDC parentDc = ::GetDC(parentWnd);
  if (!parentDc) return;
  m_CapturedBackground.DeleteObject();
  CDC* parent = CDC::FromHandle(parentDc);
  if (m_CapturedBackground.CreateCompatibleBitmap(parent, width, height)) {
    CDC capture;
    capture.CreateCompatibleDC(parent);
    CBitmap* old = capture.SelectObject(&m_CapturedBackground);
    capture.BitBlt(0, 0, width, height, parent, origin.x, origin.y, SRCCOPY);
    capture.SelectObject(old);
    m_bCapturedValid = true;
  }
  ::ReleaseDC(parentWnd, parentDc);
}

// The first match wins, in this order: captured pixels, black, user colour, skin bitmap, light
// grey. Black therefore beats the user colour when both flags are set.
void CJX_Static::DrawBackground(CDC* dc) {
  const RECT& c = m_rcClient;
  const int width = c.right - c.left;
  const int height = c.bottom - c.top;
  if (m_dwStyle & JXS_SCAN_BACKGRND) {
    if (!m_bCapturedValid) return;
    CDC captured;
    captured.CreateCompatibleDC(dc);
    CBitmap* old = captured.SelectObject(&m_CapturedBackground);
    dc->BitBlt(c.left, c.top, width, height, &captured, 0, 0, SRCCOPY);
    captured.SelectObject(old);
    return;
  }
  if (m_dwStyle & JXS_BLACK_BACKGRND) {
    dc->FillSolidRect(&c, RGB(0, 0, 0));
  } else if (m_dwStyle & JXS_USER_BACKGRND) {
    dc->FillSolidRect(&c, m_crBackground);
  } else if (m_bHasBackground && m_pBackground) {
    if (m_dwStyle & JXS_TRANSPARENT_BACKGRND)
      m_pBackground->DrawTransparentSection(dc, c.left, c.top, 0, 0, width, height, JXDIB_KEY_MAGENTA);
    else
      m_pBackground->DrawSection(dc, c.left, c.top, width, height, 0, 0);
  } else {
    ::FillRect(dc->GetSafeHdc(), &c, static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH)));
  }
}

// The low five style bits hold the static's type. With SS_CENTERIMAGE the icon keeps the system
// size, so a 32 pixel icon in a client 100 wide starts at 50 - 16 - 1 = 33; otherwise it is
// stretched over the whole client area.
void CJX_Static::DrawSystemIcon(CDC* dc) {
  const DWORD style = GetStyle();
  if ((style & 0x1F) != SS_ICON) return;
  HICON icon = reinterpret_cast<HICON>(SendMessage(STM_GETICON, 0, 0));
  if (!icon) return;
  const RECT& c = m_rcClient;
  if (style & SS_CENTERIMAGE) {
    const int cx = ::GetSystemMetrics(SM_CXICON);
    const int cy = ::GetSystemMetrics(SM_CYICON);
    ::DrawIconEx(dc->GetSafeHdc(), (c.left + c.right) / 2 - cx / 2 - 1, (c.top + c.bottom) / 2 - cy / 2 - 1, icon, cx,
                 cy, 0, nullptr, DI_NORMAL);
  } else {
    ::DrawIconEx(dc->GetSafeHdc(), c.left, c.top, icon, c.right - c.left, c.bottom - c.top, 0, nullptr, DI_NORMAL);
  }
}

// Measures with the font selected in dc, so select it first. Characters are counted and removed as
// whole UTF-8 sequences. At 10 pixels a character and width 55, "abcdefgh" becomes "abcde..."
// (80), then loses one character a round until "ab..." (50) fits. One character is always kept
// before the dots, so the result can still be wider than the width.
std::string CJX_Static::CutTextToWidth(CDC* dc, const std::string& text, int width) const {
  auto extent = [&](const std::string& s) { return dc->GetTextExtent(s.c_str(), static_cast<int>(s.size())).cx; };
  if (extent(text) <= width) return text;
  // Fewer than four characters cannot keep one of them before the dots.
  size_t chars = 0;
  for (unsigned char ch : text)
    if ((ch & 0xC0) != 0x80) ++chars;
  if (chars < 4) return text;
  // The last three characters become the dots.
  std::string kept = text;
  for (int i = 0; i < 3; ++i) {
    size_t start = kept.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(kept[start]) & 0xC0) == 0x80) --start;
    kept.erase(start);
  }
  std::string cut = kept + "...";
  chars -= 3;
  while (chars > 1) {
    const int cx = extent(cut);
    // A zero extent means the text could not be measured, and cutting further would not help.
    if (cx < width || cx == 0) break;
    size_t start = kept.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(kept[start]) & 0xC0) == 0x80) --start;
    kept.erase(start);
    --chars;
    cut = kept + "...";
  }
  return cut;
}

// The text is copied because listeners get a terminated string without a length. With textOut the
// point and align count and rect is null; without it rect and format count.
void CJX_Static::OutputText(CDC* dc, const char* text, int length, RECT* rect, UINT format, POINT point,
                            bool textOut, UINT align) {
  CJX_Sender sender(this, m_hWnd ? ::GetDlgCtrlID(m_hWnd) : static_cast<int>(m_nID));
  const std::string chunk(text, static_cast<size_t>(std::max(length, 0)));
  if (FireStaticDrawText(&sender, dc, chunk.c_str(), rect, format, point, textOut)) return;
  if (textOut) {
    dc->SetTextAlign(align);
    dc->TextOut(point.x, point.y, chunk.c_str(), static_cast<int>(chunk.size()));
  } else {
    dc->DrawText(chunk.c_str(), static_cast<int>(chunk.size()), rect, format);
  }
}

// The font is selected before any measuring, since both the cut and the extent depend on it. An
// explicit m_nTextFormat overrides the style flags, then path text beats multi-line, and the
// single-line output comes last.
void CJX_Static::DrawText(CDC* dc) {
  RECT t{m_rcClient.left + m_rcTextMargins.left, m_rcClient.top + m_rcTextMargins.top,
         m_rcClient.right - m_rcTextMargins.right, m_rcClient.bottom - m_rcTextMargins.bottom};
  dc->SetBkMode(TRANSPARENT);
  CFont* oldFont = nullptr;
  if (m_pCurrentFont && m_pCurrentFont->GetSafeHandle()) oldFont = dc->SelectObject(m_pCurrentFont);

  std::string text = m_strText.substr(0, kMaxDrawnChars);
  if (m_dwStyle & JXS_TRUNCATE_STRING) text = CutTextToWidth(dc, text, t.right - t.left);
  const int length = static_cast<int>(text.size());
  const CSize extent = dc->GetTextExtent(text.c_str(), length);
  // Centres the line vertically, one pixel low: a 20 pixel area from 0 and a 13 pixel text give 10
  // - 6 + 1 = 5.
  const int y = t.top + (t.bottom - t.top) / 2 - extent.cy / 2 + 1;
  int x = (t.left + t.right) / 2;
  UINT align = TA_CENTER;
  if (m_nAlign == 1) {
    x = t.left;
    align = TA_LEFT;
  } else if (m_nAlign == 2) {
    x = t.right;
    align = TA_RIGHT;
  }
  dc->SetTextColor(m_crCurrent);

  if (m_nTextFormat != static_cast<UINT>(-1)) {
    OutputText(dc, text.c_str(), length, &t, m_nTextFormat, POINT{0, 0}, false, 0);
  } else if (m_dwStyle & JXS_DRAW_PATH_TEXT) {
    // DT_VCENTER takes effect only together with DT_SINGLELINE.
    UINT format = DT_PATH_ELLIPSIS | DT_SINGLELINE | DT_VCENTER;
    if (m_nAlign == 0) format |= DT_CENTER;
    if (m_nAlign == 2) format |= DT_RIGHT;
    OutputText(dc, text.c_str(), length, &t, format, POINT{0, 0}, false, 0);
  } else if (m_dwStyle & JXS_MULTILINE) {
    UINT format = DT_WORDBREAK | DT_EXPANDTABS;
    if (m_dwStyle & JXS_NO_PREFIX) format |= DT_NOPREFIX;
    if (m_nAlign == 2) {
      format |= DT_RIGHT;
    } else if (m_nAlign == 0) {
      // With JXS_GETTEXT the window's own SS_ type picks the alignment; a type other than right or
      // centre stays left-aligned.
      if (m_dwStyle & JXS_GETTEXT) {
        const DWORD type = GetStyle() & 0x1F;
        if (type == SS_RIGHT) format |= DT_RIGHT;
        if (type == SS_CENTER) format |= DT_CENTER;
      } else {
        format |= DT_CENTER;
      }
    }
    OutputText(dc, text.c_str(), length, &t, format, POINT{0, 0}, false, 0);
  } else {
    // The ticker moves the text left by the scroll position: left edge 4 and position 30 start it
    // at -26.
    if ((m_dwStyle & JXS_SCROLL_STRING) && m_nTickerTextWidth > 0) {
      x = t.left - m_nScrollPos;
      align = TA_LEFT;
    }
    if (m_dwStyle & JXS_3DTEXT) {
      // The white copy goes first, so that the real text covers it where they overlap. Listeners
      // are asked once for each copy.
      dc->SetTextColor(RGB(255, 255, 255));
      OutputText(dc, text.c_str(), length, nullptr, 0, POINT{x + 1, y + 1}, true, align);
      dc->SetTextColor(m_crCurrent);
    }
    OutputText(dc, text.c_str(), length, nullptr, 0, POINT{x, y}, true, align);
  }
  if (oldFont) dc->SelectObject(oldFont);
}
