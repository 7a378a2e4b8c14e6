/*
 * Paints text over a chosen background through a memory bitmap and turns mouse input into click
 * messages, drag callbacks or ShowText calls. Init fills in the colours, flags, background and
 * font, and OnPaint reads them at each repaint. Text lives in m_szText, whether it comes from
 * Init, SetText or WM_SETTEXT, while the font travels through the window by WM_SETFONT and
 * WM_GETFONT. A drag starts at button down, if a callback is set, and ends when the capture is
 * lost.
 */
#include "gui/legacy/QUIVR/VQ_Static.h"

#include "core/log/Logger.h"
#include "gui/legacy/QUIVR/CVQ_Base.h"
#include "gui/legacy/SkinTables.h"
#include "video/bitmaps/dib/CDIB.h"

#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(VQ_Static, CStatic)

VQ_Static::VQ_Static() = default;

VQ_Static::~VQ_Static() {
  if (m_nCommandId != -1 && (!m_pMemDC || !m_pBitmap || !m_pParentBitmap || !m_pBackground))
    TraceLog("VQ_STATIC: NO delete of GDI - Resources in CTRL %d\n", m_nCommandId);
  // Done in this destructor so that messages sent during destruction still reach this class's
  // WindowProc with its members alive.
  if (m_hWnd) DestroyWindow();
}

void VQ_Static::Init(VQ_StaticInit init) {
  // Created just when missing, so a second Init keeps the memory context and bitmap already in
  // use.
  if (!m_pMemDC) m_pMemDC = std::make_unique<CDC>();
  if (!m_pBitmap) m_pBitmap = std::make_unique<CBitmap>();
  if (!m_pParentBitmap) m_pParentBitmap = std::make_unique<CBitmap>();
  if (!m_pBackground) m_pBackground = std::make_unique<CDIB>();
  // Clicks go to this window; without an explicit one the parent at the time of Init is used.
  m_hNotify = init.notify ? init.notify->GetSafeHwnd() : ::GetParent(m_hWnd);
  m_nCommandId = init.commandId;
  m_crText = init.textColor;
  m_nFontHeight = init.fontHeight;
  m_dwFlags = init.flags;
  m_crFill = RGB(128, 128, 128);
  m_bCaptureParent = init.flags & VQS_CAPTURE_PARENT;
  m_bWhiteHighlight = init.flags & VQS_WHITE_HIGHLIGHT;
  m_bBlack = init.flags & VQS_BLACK;
  m_bSolid = init.flags & VQS_SOLID;
  m_bUseWindowStyle = init.flags & VQS_WINDOW_STYLE_ALIGN;
  m_bFrame = init.flags & VQS_FRAME;
  m_bDragCursor = init.flags & VQS_DRAG_CURSOR;
  if (init.background)
    m_bHasBackground = CopySkinDibRect(m_pBackground.get(), init.background, init.left, init.top, init.right,
                                       init.bottom) != 0;
  // At most 255 characters are copied, so the last byte of the zero-initialised buffer stays 0 and
  // ends the text. Text from the window is read just when the caller passes none.
  if (!init.text.empty())
    std::strncpy(m_szText, init.text.c_str(), 255);
  else if ((init.flags & VQS_TEXT_FROM_WINDOW) && m_hWnd)
    ::GetWindowText(m_hWnd, m_szText, sizeof m_szText);
  m_font.DeleteObject();
  m_font.CreateFont(init.fontHeight, 0, 0, 0, (init.flags & VQS_NORMAL_WEIGHT) ? FW_DONTCARE : FW_BOLD, 0, 0, 0,
                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, GetFontQuality(), FF_SWISS,
                    GetDisplayFontName(0));
  // OnPaint asks the window for its font, so the new handle has to be announced after each
  // re-creation; otherwise the window would go on returning the deleted one.
  if (m_hWnd) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), FALSE);
  m_bInitialised = true;
}

COLORREF VQ_Static::SetTextColor(COLORREF colour) {
  const COLORREF old = m_crText;
  m_crText = colour;
  if (m_hWnd) Invalidate(FALSE);
  return old;
}

void VQ_Static::SetText(const char* text) {
  // Cleared first, so a null text leaves the control empty and a long one is cut at 255 characters
  // with its terminator in place. The argument must not point into GetText's buffer, which is
  // wiped here.
  std::memset(m_szText, 0, sizeof m_szText);
  if (text) std::strncpy(m_szText, text, 255);
  if (m_hWnd) Invalidate(FALSE);
}

void VQ_Static::SetLogFont(const LOGFONT* font) {
  if (!font) return;
  m_font.DeleteObject();
  m_font.CreateFontIndirect(font);
  if (m_hWnd) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
}

LRESULT VQ_Static::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCHITTEST:
      // A plain static control can report itself as transparent to the mouse; answering HTCLIENT
      // makes the clicks and moves below arrive.
      return HTCLIENT;
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_SETTEXT:
      // The text is stored in the member and the message is not passed on, so GetText rather than
      // the base control holds the current text.
      SetText(reinterpret_cast<const char*>(lParam));
      return 1;
    case WM_LBUTTONDOWN:
      // Sent before the drag begins, so the receiver has finished handling the click when the
      // capture is taken.
      if (m_hNotify) ::SendMessage(m_hNotify, VQ_MSG_STATIC_CLICKED, static_cast<WPARAM>(m_nCommandId), 0);
      if (m_pDragCallback) {
        if (GetCapture() != this) SetCapture();
        m_bDragging = true;
      }
      return 0;
    case WM_LBUTTONUP: {
      const LRESULT r = CStatic::WindowProc(message, wParam, lParam);
      if (m_bDragging) {
        // Releasing the capture sends WM_CAPTURECHANGED, and that handler clears m_bDragging. The
        // same path ends a drag when another window takes the capture.
        ReleaseCapture();
        Invalidate(FALSE);
        UpdateWindow();
      }
      return r;
    }
    case WM_MOUSEMOVE:
      if (m_pDragCallback) {
        if (m_bDragCursor) {
          if (HCURSOR cursor = ::LoadCursor(nullptr, MAKEINTRESOURCE(534))) ::SetCursor(cursor);
        }
        // The casts to short keep positions outside the control signed while the mouse is
        // captured: 5 pixels left of the edge arrives as 65531 and becomes -5.
        if (m_bDragging)
          m_pDragCallback(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)), this);
      } else {
        const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        RECT c{};
        ::GetClientRect(m_hWnd, &c);
        POINT screen = p;
        ::ClientToScreen(m_hWnd, &screen);
        HWND under = ::WindowFromPoint(screen);
        // The point must be inside the client area and not covered by an unrelated window; finding
        // the parent there is accepted as well.
        if (PtInRect(&c, p) && (!under || under == m_hWnd || under == ::GetParent(m_hWnd))) ShowText();
      }
      return 0;
    case WM_CAPTURECHANGED:
      m_bDragging = false;
      break;
    default:
      break;
  }
  return CStatic::WindowProc(message, wParam, lParam);
}

std::string VQ_Static::ShortenLine(CDC* dc, const std::string& line, int width) {
  auto wide = [dc](const std::string& s) { return dc->GetTextExtent(s.c_str(), static_cast<int>(s.size())).cx; };
  const int n = static_cast<int>(line.size());
  if (n < 4 || wide(line) <= width) return line;
  std::string candidate;
  // Starts with three characters removed, so a candidate is no longer than the line: eight
  // characters are first tried as five plus the dots. If nothing fits, the first character with
  // the dots is returned although it is too wide.
  for (int keep = n - 3; keep >= 1; --keep) {
    candidate = line.substr(0, static_cast<size_t>(keep)) + "...";
    if (wide(candidate) < width) return candidate;
  }
  return candidate;
}

void VQ_Static::DrawLines(CDC* dc, const RECT& c) {
  std::vector<std::string> lines;
  const std::string text(m_szText, strnlen(m_szText, 255));
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  lines.push_back(text.substr(start));
  // Shortening applies to single-line text; lines of a multi-line text keep their full length and
  // may run past the edge.
  if (lines.size() == 1) lines[0] = ShortenLine(dc, lines[0], c.right - c.left);

  const DWORD type = static_cast<DWORD>(GetStyle()) & SS_TYPEMASK;
  const bool centreStyle = !m_bUseWindowStyle || type == SS_CENTER;
  const bool rightStyle = m_bUseWindowStyle && type == SS_RIGHT;
  const int n = static_cast<int>(lines.size());
  for (int i = 0; i < n; ++i) {
    const std::string& line = lines[static_cast<size_t>(i)];
    const CSize size = dc->GetTextExtent(line.c_str(), static_cast<int>(line.size()));
    const int cx = size.cx, cy = size.cy;
    // Centres the block of n lines as a whole. In a client 100 high with two lines of 20, the tops
    // are 50 - 20 + 1 = 31 and 50 + 1 = 51.
    const int vCentre = static_cast<int>(c.top + (c.bottom - c.top) / 2 - (n * 0.5 - i) * cy + 1);
    const int stacked = c.top + i * cy + 1;
    int left = c.left + m_nTextOffsetX, top = stacked + m_nTextOffsetY;
    // Explicit alignment bits win over the window style. An axis without a bit keeps the offset
    // position, whereas a centred or right-aligned one ignores the text offset.
    if (m_dwAlignment) {
      if (m_dwAlignment & VQS_ALIGN_VCENTRE)
        top = vCentre;
      else if (m_dwAlignment & VQS_ALIGN_TOP)
        top = stacked;
      if (m_dwAlignment & VQS_ALIGN_HCENTRE)
        left = c.left + (c.right - c.left) / 2 - cx / 2 + 1;
      else if (m_dwAlignment & VQS_ALIGN_RIGHT)
        left = c.right - cx + 1;
    } else if (centreStyle) {
      top = vCentre;
      left = c.left + (c.right - c.left) / 2 - cx / 2 + 1;
    } else if (rightStyle) {
      top = stacked;
      left = c.right - cx + 1;
    }
    if (m_bWhiteHighlight) {
      dc->SetTextColor(RGB(255, 255, 255));
      dc->TextOut(left, top, line.c_str(), static_cast<int>(line.size()));
    }
    dc->SetTextColor(m_crText);
    // The main text sits one pixel up and left of the computed point, which leaves the white copy
    // showing at its lower right.
    dc->TextOut(left - 1, top - 1, line.c_str(), static_cast<int>(line.size()));
  }
}

void VQ_Static::OnPaint() {
  CPaintDC paint(this);
  RECT c{};
  ::GetClientRect(m_hWnd, &c);
  // Clamped to 1 because a collapsed control still needs a real bitmap to draw into.
  const int w = std::max<int>(c.right, 1), h = std::max<int>(c.bottom, 1);
  if (!m_bInitialised) {
    if (!m_pMemDC) m_pMemDC = std::make_unique<CDC>();
    if (!m_pBitmap) m_pBitmap = std::make_unique<CBitmap>();
    TraceLog("VQ_STATIC Draw without init \n");
  }
  if (!m_pMemDC->GetSafeHdc()) {
    if (!m_pMemDC->CreateCompatibleDC(&paint)) TraceLog("VQ_STATC CreateCompatibleDC failed\n");
  }
  // The bitmap is kept between paints and rebuilt when the client size changes. Deleting it works
  // because the end of each paint takes it out of the memory context.
  if (!m_pBitmap->GetSafeHandle() || m_BitmapSize.cx != w || m_BitmapSize.cy != h) {
    m_pBitmap->DeleteObject();
    if (!m_pBitmap->CreateCompatibleBitmap(&paint, w, h)) TraceLog("VQ_STATC CreateCompatibleBitmap failed\n");
    m_BitmapSize = SIZE{w, h};
  }
  if (!m_pMemDC->GetSafeHdc() || !m_pBitmap->GetSafeHandle()) return;
  CBitmap* oldBitmap = m_pMemDC->SelectObject(m_pBitmap.get());
  CDC* dc = m_pMemDC.get();

  // If the bitmap cannot be created the flag stays false, and the next paint tries again.
  if (m_bCaptureParent && !m_bParentCaptured && m_pParentBitmap) {
    // Once: what the parent shows under the control becomes its background.
    if (GetParent() && m_pParentBitmap->CreateCompatibleBitmap(&paint, w, h)) {
      CDC copy;
      copy.CreateCompatibleDC(&paint);
      CBitmap* old = copy.SelectObject(m_pParentBitmap.get());
      CopyParentPixels(this, &copy, w, h);
      GdiFlush();
      // A bitmap can be selected into one device context at a time, so it is released here before
      // the code below selects it again.
      copy.SelectObject(old);
      m_bParentCaptured = true;
    }
  }

  // The first matching background wins: captured parent, black, solid fill, skin picture, then
  // light grey.
  if (m_bCaptureParent && m_bParentCaptured) {
    CDC copy;
    copy.CreateCompatibleDC(&paint);
    CBitmap* old = copy.SelectObject(m_pParentBitmap.get());
    dc->BitBlt(0, 0, w, h, &copy, 0, 0, SRCCOPY);
    copy.SelectObject(old);
  } else if (m_bBlack) {
    dc->FillSolidRect(&c, RGB(0, 0, 0));
  } else if (m_bSolid) {
    dc->FillSolidRect(&c, m_crFill);
  } else if (m_bHasBackground && m_pBackground && m_pBackground->GetLpbi()) {
    dc->SetStretchBltMode(HALFTONE);
    m_pBackground->StretchDraw(dc, 0, 0, c.right, c.bottom, 0, 0, m_pBackground->GetWidth(),
                               std::abs(static_cast<int>(m_pBackground->GetHeight())));
  } else {
    dc->FillRect(&c, CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH))));
  }
  if (m_bFrame) {
    CBrush frame;
    frame.CreateSolidBrush(m_crFrame);
    dc->FrameRect(&c, &frame);
  }
  dc->SetBkMode(TRANSPARENT);
  HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  HGDIOBJ oldFont = font ? ::SelectObject(dc->GetSafeHdc(), font) : nullptr;
  DrawLines(dc, c);
  if (oldFont) ::SelectObject(dc->GetSafeHdc(), oldFont);
  // The finished picture reaches the screen in one copy, which avoids flicker, since WM_ERASEBKGND
  // draws nothing.
  paint.BitBlt(0, 0, w, h, dc, 0, 0, SRCCOPY);
  m_pMemDC->SelectObject(oldBitmap);
}
