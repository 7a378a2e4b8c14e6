/*
 * Keeps a text in m_strText and paints it through an off-screen bitmap. Init and the setters
 * change the members and then ask for a repaint; OnPaint reads those members to pick ground, font
 * and alignment and hands the text to DrawLegacyText, which TW_UniButton also uses for its
 * captions. The setters redraw at once when a window is attached, while Init merely invalidates
 * it. Without a window they just store the values, which the first paint then uses.
 */
#include "gui/legacy/TW_Static.h"

#include "core/log/Logger.h"
#include "gui/legacy/LegacyControlServices.h"
#include "gui/legacy/LegacySkinServices.h"
#include "gui/legacy/QUIVR/CVQ_Base.h"
#include "gui/legacy/SkinTables.h"
#include "platform/win/StringTable.h"

#include <vector>

IMPLEMENT_DYNAMIC(TW_Static, CStatic)

void DrawLegacyText(CDC* dc, const RECT& rect, const std::string& text, int alignment, bool relief, COLORREF colour) {
  // Empty text still gives one empty line, and a trailing line feed adds an empty last line that
  // counts in the centring: "A\n" becomes "A" and "".
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  lines.push_back(text.substr(start));
  const int count = static_cast<int>(lines.size());
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  for (int i = 0; i < count; ++i) {
    const std::string& line = lines[static_cast<size_t>(i)];
    const CSize size = dc->GetTextExtent(line.c_str(), static_cast<int>(line.size()));
    int x = 0, y = 0;
    if (alignment == SS_CENTER) {
      x = rect.left + (width - size.cx) / 2 + 1;
      // Half lines count, so that an odd number of lines is centred too.
      y = static_cast<int>(rect.top + height / 2 - (count * 0.5 - i) * size.cy + 1);
    } else {
      x = alignment == SS_RIGHT ? rect.right - size.cx + 1 : rect.left + 1;
      y = rect.top + i * size.cy + 1;
    }
    if (relief) {
      dc->SetTextColor(RGB(255, 255, 255));
      dc->TextOut(x, y, line.c_str(), static_cast<int>(line.size()));
    }
    dc->SetTextColor(colour);
    dc->TextOut(x - 1, y - 1, line.c_str(), static_cast<int>(line.size()));
  }
}

TW_Static::TW_Static() = default;

TW_Static::~TW_Static() {
  // The window goes while the object is still a TW_Static, so messages sent during its destruction
  // find the members alive.
  if (m_hWnd) DestroyWindow();
}

void TW_Static::Init(const TW_StaticInit& init) {
  m_nControlId = init.controlId;
  m_nFontHeight = init.fontHeight;
  m_crText = init.textColor;
  m_dwFlags = init.flags;
  m_nHintControlId = init.hintControlId;
  // A text given by the caller wins over the window's own. With neither of them the text from
  // before stays.
  if (!init.text.empty()) {
    m_strText = init.text;
  } else if ((init.flags & TWS_TEXT_FROM_WINDOW) && m_hWnd) {
    char text[512] = {};
    ::GetWindowText(m_hWnd, text, sizeof text);
    m_strText = text;
  }
  m_strHint.clear();
  if (init.hintStringId) JxLoadString(static_cast<UINT>(init.hintStringId), m_strHint);
  // The old font is dropped before the same object takes a new one. If creation fails, m_bOwnFont
  // stays false and OnPaint builds a font from the flags instead.
  m_font.DeleteObject();
  m_bOwnFont = false;
  if (init.font) m_bOwnFont = m_font.CreateFontIndirect(init.font) != FALSE;
  if (m_hWnd) Invalidate(FALSE);
}

void TW_Static::SetText(const char* text) {
  m_strText = text ? text : "";
  if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void TW_Static::SetTextColor(COLORREF colour) {
  m_crText = colour;
  if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void TW_Static::SetBackgroundColor(COLORREF colour) {
  m_crBackground = colour;
  if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

LRESULT TW_Static::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // A plain static control answers HTTRANSPARENT and its mouse messages go to the window below;
    // HTCLIENT brings WM_MOUSEMOVE here for the hint.
    case WM_NCHITTEST:
      return HTCLIENT;
    // Nothing is erased because OnPaint covers the whole client area in one copy, which avoids
    // flicker.
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT:
      OnPaint();
      return 0;
    // The text is kept in m_strText and not passed on to the base class, so the window's own text,
    // which Init can read, does not follow it.
    case WM_SETTEXT:
      SetText(reinterpret_cast<const char*>(lParam));
      return TRUE;
    case WM_MOUSEMOVE:
      if (m_nHintControlId && IsWindowEnabled())
        if (HWND hint = ::GetDlgItem(::GetParent(m_hWnd), m_nHintControlId)) ::SetWindowText(hint, m_strHint.c_str());
      return 0;
    case WM_KEYDOWN:
      // Bit 30 of lParam is set when the key was already down, so holding the space bar toggles
      // playback once and not at each key repeat.
      if (wParam == VK_SPACE && !(lParam & (1 << 30)) && ToggleCurrentPlayback()) TraceLog("KEYDOWN in TW_Static\n");
      return 0;
    default:
      break;
  }
  return CStatic::WindowProc(message, wParam, lParam);
}

void TW_Static::OnPaint() {
  CPaintDC paint(this);
  RECT c{};
  ::GetClientRect(m_hWnd, &c);
  // An empty client area is raised to 1 by 1 so that the bitmap has a valid size.
  const int w = std::max<int>(c.right, 1), h = std::max<int>(c.bottom, 1);
  CDC memory;
  CBitmap bitmap;
  if (!memory.CreateCompatibleDC(&paint) || !bitmap.CreateCompatibleBitmap(&paint, w, h)) return;
  CBitmap* oldBitmap = memory.SelectObject(&bitmap);
  if (m_dwFlags & TWS_TRANSPARENT) {
    if (!m_pParentCopy) {
      // Once, at the first drawing: the parent's pixels under the control.
      m_pParentCopy = std::make_unique<CBitmap>();
      m_pParentCopy->CreateCompatibleBitmap(&paint, w, h);
      CDC copy;
      copy.CreateCompatibleDC(&paint);
      CBitmap* old = copy.SelectObject(m_pParentCopy.get());
      CopyParentPixels(this, &copy, w, h);
      copy.SelectObject(old);
    }
    CDC copy;
    copy.CreateCompatibleDC(&paint);
    CBitmap* old = copy.SelectObject(m_pParentCopy.get());
    memory.BitBlt(0, 0, w, h, &copy, 0, 0, SRCCOPY);
    copy.SelectObject(old);
  } else {
    // The flags are tested in a fixed order: black beats dark grey, and both beat the own colour.
    // SetBackgroundColor therefore shows only with TWS_OWN_COLOUR and neither of the others.
    COLORREF ground = RGB(192, 192, 192);
    if (m_dwFlags & TWS_BLACK)
      ground = RGB(0, 0, 0);
    else if (m_dwFlags & TWS_DARK_GREY)
      ground = RGB(0x30, 0x30, 0x30);
    else if (m_dwFlags & TWS_OWN_COLOUR)
      ground = m_crBackground;
    memory.FillSolidRect(&c, ground);
  }
  CFont font;
  if (!m_bOwnFont) {
    LOGFONT lf{};
    if (m_dwFlags & TWS_DIALOG_FONT) {
      GetProgramLogFont(&lf);
    } else {
      lf.lfHeight = m_nFontHeight;
      lf.lfWeight = FW_BOLD;
      lf.lfPitchAndFamily = FF_SWISS;
      lf.lfQuality = GetFontQuality();
      std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", GetDisplayFontName(0));
    }
    font.CreateFontIndirect(&lf);
  }
  CFont* oldFont = memory.SelectObject(m_bOwnFont ? &m_font : &font);
  memory.SetBkMode(TRANSPARENT);
  int alignment = SS_CENTER;
  if (m_dwFlags & TWS_STYLE_ALIGN) {
    const DWORD type = static_cast<DWORD>(GetStyle()) & SS_TYPEMASK;
    alignment = type == SS_CENTER ? SS_CENTER : type == SS_RIGHT ? SS_RIGHT : SS_LEFT;
  }
  DrawLegacyText(&memory, c, m_strText, alignment, (m_dwFlags & TWS_RELIEF) != 0, m_crText);
  // Font and bitmap are selected out again before the end of the function, since GDI objects
  // should not be deleted while a device context still holds them.
  memory.SelectObject(oldFont);
  paint.BitBlt(0, 0, w, h, &memory, 0, 0, SRCCOPY);
  memory.SelectObject(oldBitmap);
}
