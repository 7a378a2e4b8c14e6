#include "gui/controls/static/CJX_Static.h"

#include <algorithm>
#include <cstring>

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"
#include "gui/dialogs/templates/CJXStaticTemplate.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/Controls.h"
#include "platform/win/Time.h"

namespace cjx_static_impl {

DWORD DefaultClock() { return timeGetTime(); }
CJX_Static::Clock g_clock = &DefaultClock;

constexpr COLORREF kNoColor = static_cast<COLORREF>(-1);

}  // namespace cjx_static_impl

IMPLEMENT_DYNAMIC(CJX_Static, CBaseCtrl)

CJX_Static::Clock CJX_Static::SetTickerClock(Clock clock) {
  Clock previous = cjx_static_impl::g_clock;
  cjx_static_impl::g_clock = clock ? clock : &cjx_static_impl::DefaultClock;
  return previous;
}

CJX_Static::CJX_Static() {
  InitSkinBlitParams(&m_Generic);
  m_Generic.wType = static_cast<WORD>(JXS_GENERIC_HORIZONTAL);
  m_Generic.rcSource = RECT{10, 0, 10, 0};
  m_Generic.rcBorders = RECT{4, 2, 4, 2};
}

CJX_Static::~CJX_Static() { UnregisterCaption(); }

// ---------------------------------------------------------------- template

BOOL CJX_Static::ApplyControlTemplate(CWnd* pDialog, UINT nID, const CJXStaticTemplate* pTemplate) {
  if (!pDialog || !pTemplate) return FALSE;
  const CJXStaticTemplate& t = *pTemplate;
  const DWORD o = t.dwOptions;

  if (o & JXS_OPT_SUBCLASS) {
    if (!pDialog->GetSafeHwnd() || !::GetDlgItem(pDialog->GetSafeHwnd(), static_cast<int>(nID))) return FALSE;
    if (!SubclassDlgItem(nID, pDialog)) return FALSE;
    SetParentWnd(pDialog);
  }
  if (o & JXS_OPT_CREATE) {
    if (!Create("", t.dwStyle, t.rcWindow, pDialog, nID)) return FALSE;
  }
  // Bit 0x4 has no name of its own: the record's extended style is added.
  if ((o & 0x4) && m_hWnd) ModifyStyleEx(0, t.dwStyleEx);
  if ((o & JXS_OPT_MOVEWINDOW) && m_hWnd)
    ::SetWindowPos(m_hWnd, nullptr, t.rcWindow.left, t.rcWindow.top, t.rcWindow.right - t.rcWindow.left,
                   t.rcWindow.bottom - t.rcWindow.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (o & JXS_OPT_PREGENERIC)
    SetGenericOffsets(t.rcGenericOffset.left, t.rcGenericOffset.top, t.rcGenericOffset.right,
                      t.rcGenericOffset.bottom, t.dwGenericType);
  if (o & JXS_OPT_PREGENERICSTRUCT) SetGenericDrawing(&t.bpGeneric);
  if (o & JXS_OPT_INIT) {
    if (!GetParentWnd()) SetParentWnd(pDialog);
    // The record's text field need not end in a terminator.
    const std::string text(t.szText, ::strnlen(t.szText, sizeof t.szText));
    InitStatic(nID, text.c_str(), t.nTextHeight, t.crText, t.dwFlags, t.pBackgroundDib, &t.rcPlacement);
  }
  if (o & JXS_OPT_BKGCOLOR) SetBackgroundColor(t.crBackground);
  if (o & JXS_OPT_SETFONT) SetFonts(&t.lfFont, JXS_COLOR_NORMAL | JXS_COLOR_ACTIVE);
  if (o & JXS_OPT_SETTEXTOFFSET) SetTextOffsets(t.rcTextOffset, nullptr);
  if (o & JXS_OPT_DISABLEDCOLOR) SetColor(t.crDisabled, JXS_COLOR_DISABLED);
  if (o & JXS_OPT_ACTIVECOLOR) SetColor(t.crActive, JXS_COLOR_ACTIVE);
  if (o & JXS_OPT_SETACTIVE) SetActive(true);
  if (o & JXS_OPT_MINTEXTEXT) SetMinTextExtent(t.sizeMinTextExtent.cx, t.sizeMinTextExtent.cy);
  if (o & JXS_OPT_MAXTEXTEXT) SetMaxTextExtent(t.sizeMaxTextExtent.cx, t.sizeMaxTextExtent.cy);
  if (o & JXS_OPT_CENTERTOMINEXT) SizeToText(true);
  CJXAnimatedIconControl::ApplyIconTemplate(
      t, {(o & JXS_OPT_SETICONDIB) != 0, (o & JXS_OPT_SETICONINDEX) != 0, (o & JXS_OPT_SETICONOFFSET) != 0,
          (o & JXS_OPT_SETICONANIMATION) != 0, (o & JXS_OPT_STARTICONANIMATION) != 0});
  if (o & JXS_OPT_SETDRAWTEXTFLAGS) SetTextFormat(t.dwTextFormat, false);

  SetDisabledLook(m_hWnd && (GetStyle() & WS_DISABLED) != 0);
  SetParentWnd(pDialog);
  return TRUE;
}

// ---------------------------------------------------------------- set-up

void CJX_Static::InitStatic(UINT nID, const char* text, int textHeight, COLORREF textColor, DWORD style,
                            const CJX_DIB* pSource, const RECT* pPlacement) {
  m_nTextHeight = textHeight;
  m_dwStyle = style;
  m_nID = nID;
  SetColor(textColor, JXS_COLOR_NORMAL | JXS_COLOR_ACTIVE);
  m_crBackground = kDefaultBackground;

  m_b3DText = (style & JXS_3DTEXT) != 0;
  m_bScan = (style & JXS_SCAN_BACKGRND) != 0;
  m_bBlack = (style & JXS_BLACK_BACKGRND) != 0;
  m_bUserBackground = (style & JXS_USER_BACKGRND) != 0;
  m_bTruncate = (style & JXS_TRUNCATE_STRING) != 0;
  m_bTicker = (style & JXS_SCROLL_STRING) != 0;
  if (style & JXS_TEXTALIGN_CENTER)
    m_nAlign = 0;
  else if (style & JXS_TEXTALIGN_LEFT)
    m_nAlign = 1;
  else if (style & JXS_TEXTALIGN_RIGHT)
    m_nAlign = 2;
  else
    m_nAlign = 0;
  m_bPathText = (style & JXS_DRAW_PATH_TEXT) != 0;
  m_bMultiLine = (style & JXS_MULTILINE) != 0;
  m_bWindowTextRule = (style & JXS_GETTEXT) != 0;

  if (text && *text) {
    m_strText = text;
  } else if ((style & JXS_GETTEXT) && m_hWnd) {
    CString own;
    GetWindowText(own);
    m_strText = static_cast<const char*>(own);
  }

  if (style & JXS_CAPTIONSTATIC) {
    CWnd* parent = GetParentWnd();
    if (!parent && m_hWnd) parent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    if (parent && parent->GetSafeHwnd()) {
      CString title;
      parent->GetWindowText(title);
      m_strText = static_cast<const char*>(title);
    }
    m_bActive = true;
    m_eLook = Look::Active;
    m_crCurrent = m_crActive;
    if (auto* dialog = dynamic_cast<CJX_BeautyDialog*>(parent)) {
      UnregisterCaption();
      m_pCaptionDialog = dialog;
      RegisterCaption();
    }
  }

  if (pSource && pPlacement && !::IsRectEmpty(pPlacement)) SetBackgroundBitmap(pSource, pPlacement);

  m_rcClient = RECT{0, 0, m_rcPlacement.right - m_rcPlacement.left, m_rcPlacement.bottom - m_rcPlacement.top};
  DropCapturedBackground();
  MakeFonts();
  SetControlOptions(0);
  UpdateTicker();
}

void CJX_Static::MakeFonts() {
  LOGFONT font;
  GetDefaultControlFont(&font);
  font.lfHeight = m_nTextHeight;
  font.lfWeight = 700;
  m_NormalFont.DeleteObject();
  m_ActiveFont.DeleteObject();
  m_NormalFont.CreateFontIndirect(&font);
  m_ActiveFont.CreateFontIndirect(&font);
  m_pCurrentFont = m_eLook == Look::Active ? &m_ActiveFont : &m_NormalFont;
}

void CJX_Static::RegisterCaption() {
  if (m_pCaptionDialog)
    m_pCaptionDialog->AddListener(static_cast<CJX_BeautyDialogDesignerListener*>(this),
                                  JxDesignerEvent::kTextChanged | JxDesignerEvent::kActivate);
}

void CJX_Static::UnregisterCaption() {
  if (!m_pCaptionDialog) return;
  m_pCaptionDialog->RemoveListener(static_cast<CJX_BeautyDialogDesignerListener*>(this));
  m_pCaptionDialog = nullptr;
}

// ---------------------------------------------------------------- text, colours, fonts

void CJX_Static::SetText(const char* text) {
  m_strText = text ? text : "";
  UpdateTicker();
}

COLORREF CJX_Static::SetColor(COLORREF color, int which) {
  const COLORREF oldNormal = m_crNormal;
  const COLORREF oldActive = m_crActive;
  const COLORREF oldDisabled = m_crDisabled;
  if (which & JXS_COLOR_NORMAL) m_crNormal = color;
  if (which & JXS_COLOR_ACTIVE) m_crActive = color;
  if (which & JXS_COLOR_DISABLED) m_crDisabled = color;

  // The current colour follows the colour of the look it belongs to; a
  // disabled look whose colour was removed falls back to the enabled look.
  const COLORREF previousCurrent = m_crCurrent;
  if (m_eLook == Look::Disabled && m_crDisabled == cjx_static_impl::kNoColor)
    m_eLook = m_bActive ? Look::Active : Look::Normal;
  switch (m_eLook) {
    case Look::Normal: m_crCurrent = m_crNormal; break;
    case Look::Active: m_crCurrent = m_crActive; break;
    case Look::Disabled: m_crCurrent = m_crDisabled; break;
  }
  if (m_crCurrent != previousCurrent) Invalidate(TRUE);

  if (which & JXS_COLOR_DISABLED) return oldDisabled;
  if (which & JXS_COLOR_NORMAL) return oldNormal;
  if (which & JXS_COLOR_ACTIVE) return oldActive;
  return cjx_static_impl::kNoColor;
}

COLORREF CJX_Static::GetColor(int which) const {
  switch (which) {
    case JXS_COLOR_NORMAL: return m_crNormal;
    case JXS_COLOR_ACTIVE: return m_crActive;
    case JXS_COLOR_DISABLED: return m_crDisabled;
    default: return cjx_static_impl::kNoColor;
  }
}

void CJX_Static::SetBackgroundColor(COLORREF color) {
  m_crBackground = color;
  Invalidate(TRUE);
}

void CJX_Static::SetFonts(const LOGFONT* font, int which) {
  if (!font) return;
  if (which & 1) {
    m_NormalFont.DeleteObject();
    m_NormalFont.CreateFontIndirect(font);
  }
  if (which & 2) {
    m_ActiveFont.DeleteObject();
    m_ActiveFont.CreateFontIndirect(font);
  }
}

int CJX_Static::GetFontDescription(LOGFONT* out, int which) const {
  const CFont* font = which == 1 ? &m_NormalFont : which == 2 ? &m_ActiveFont : nullptr;
  if (!out || !font || !font->GetSafeHandle()) return 0;
  return font->GetLogFont(out);
}

void CJX_Static::SetActive(bool active) {
  if (active == m_bActive) return;
  m_bActive = active;
  m_eLook = active ? Look::Active : Look::Normal;
  m_crCurrent = active ? m_crActive : m_crNormal;
  m_pCurrentFont = active ? &m_ActiveFont : &m_NormalFont;
  Invalidate(TRUE);
}

void CJX_Static::SetDisabledLook(bool disabled) {
  if (m_crDisabled == cjx_static_impl::kNoColor) return;
  if (disabled) {
    m_eLook = Look::Disabled;
    m_crCurrent = m_crDisabled;
    m_pCurrentFont = &m_NormalFont;
  } else {
    m_eLook = m_bActive ? Look::Active : Look::Normal;
    m_crCurrent = m_bActive ? m_crActive : m_crNormal;
    m_pCurrentFont = m_bActive ? &m_ActiveFont : &m_NormalFont;
  }
  Invalidate(TRUE);
}

void CJX_Static::SetTextOffsets(const RECT& margins, RECT* oldMargins) {
  if (oldMargins) *oldMargins = m_rcTextMargins;
  m_rcTextMargins = margins;
}

UINT CJX_Static::SetTextFormat(UINT format, bool redraw) {
  const UINT previous = m_nTextFormat;
  m_nTextFormat = format;
  if (redraw) Invalidate(TRUE);
  return previous;
}

SIZE CJX_Static::SetMinTextExtent(int cx, int cy) {
  const SIZE previous = m_szMinExtent;
  m_szMinExtent = SIZE{cx, cy};
  return previous;
}

SIZE CJX_Static::SetMaxTextExtent(int cx, int cy) {
  const SIZE previous = m_szMaxExtent;
  m_szMaxExtent = SIZE{cx, cy};
  return previous;
}

// ---------------------------------------------------------------- background bitmap

void CJX_Static::SetGenericOffsets(int left, int top, int right, int bottom, DWORD type) {
  m_Generic.rcSource = RECT{left, top, right, bottom};
  if (type != 0) m_Generic.wType = static_cast<WORD>(type);
}

void CJX_Static::SetGenericDrawing(const JXSkinBlitParams* params) {
  if (params) m_Generic = *params;
}

bool CJX_Static::SetBackgroundBitmap(const CJX_DIB* pSource, const RECT* pPlacement) {
  if (!pSource) return false;
  const RECT previous = m_rcPlacement;
  if (pPlacement) m_rcPlacement = *pPlacement;
  const RECT p = m_rcPlacement;
  if (p.left < 0 || p.top < 0 || p.right > pSource->GetWidth() || p.bottom > pSource->GetHeight()) {
    m_rcPlacement = previous;
    return false;
  }
  if (!m_pBackground)
    m_pBackground = std::make_unique<CJX_DIB>();
  else
    m_pBackground->Free();
  if (m_dwStyle & JXS_GENERIC_GRAPHICS)
    m_bHasBackground = StretchBackground(m_pBackground.get(), pSource, p);
  else
    m_bHasBackground = m_pBackground->CreateFromRect(pSource, &p) != 0;

  // A failed copy keeps the window as it is.
  if (m_hWnd && m_bHasBackground) {
    const int bw = m_pBackground->GetWidth();
    const int bh = m_pBackground->GetHeight();
    if (m_dwStyle & JXS_BITMAP_SIZE_CENTERED) {
      CRect window;
      GetWindowRect(&window);
      if (HWND parent = ::GetParent(m_hWnd)) {
        POINT corners[2] = {{window.left, window.top}, {window.right, window.bottom}};
        ::ScreenToClient(parent, &corners[0]);
        ::ScreenToClient(parent, &corners[1]);
        window = CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
      }
      ::SetWindowPos(m_hWnd, nullptr, window.left + (window.Width() - bw) / 2, window.top + (window.Height() - bh) / 2,
                     0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (m_dwStyle & JXS_BITMAP_SIZE)
      ::SetWindowPos(m_hWnd, nullptr, 0, 0, bw, bh, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return true;
}

bool CJX_Static::StretchBackground(CJX_DIB* target, const CJX_DIB* source, const RECT& p) {
  if (!target || !source) return false;
  target->Free();
  CRect window(0, 0, 0, 0);
  if (m_hWnd) GetWindowRect(&window);
  const int W = window.Width();
  const int H = window.Height();
  const RECT& o = m_Generic.rcSource;  // generic offsets L, T, R, B
  const int pw = p.right - p.left;
  const int ph = p.bottom - p.top;
  CJX_DIB first, last, middle;
  if (m_Generic.wType == JXS_GENERIC_HORIZONTAL) {
    if (W <= 0 || ph <= 0) return false;
    if (o.left > 0) {
      const RECT r{p.left, p.top, p.left + o.left, p.bottom};
      first.CreateFromRect(source, &r);
    }
    if (o.right > 0) {
      const RECT r{p.right - o.right, p.top, p.right, p.bottom};
      last.CreateFromRect(source, &r);
    }
    if (W - o.left - o.right > 0) {
      const RECT r{p.left + o.left, p.top, p.left + o.left + 1, p.bottom};
      middle.CreateScaled(source, &r, W - o.left - o.right, ph, JXDIB_IMG_TILEX, 1);
    }
    if (!target->Create(W, ph, 24, 0)) return false;
    if (!first.IsEmpty()) first.CopyInto(target, 0, 0);
    if (!last.IsEmpty()) last.CopyInto(target, W - o.right, 0);
    if (!middle.IsEmpty()) middle.CopyInto(target, o.left, 0);
    return true;
  }
  if (m_Generic.wType == JXS_GENERIC_VERTICAL) {
    if (H <= 0 || pw <= 0) return false;
    if (o.top > 0) {
      const RECT r{p.left, p.top, p.right, p.top + o.top};
      first.CreateFromRect(source, &r);
    }
    if (o.bottom > 0) {
      const RECT r{p.left, p.bottom - o.bottom, p.right, p.bottom};
      last.CreateFromRect(source, &r);
    }
    if (H - o.top - o.bottom > 0) {
      const RECT r{p.left, p.top + o.top, p.right, p.top + o.top + 1};
      middle.CreateScaled(source, &r, pw, H - o.top - o.bottom, JXDIB_IMG_TILEY, 1);
    }
    if (!target->Create(pw, H, 24, 0)) return false;
    if (!middle.IsEmpty()) middle.CopyInto(target, 0, o.top);
    if (!first.IsEmpty()) first.CopyInto(target, 0, 0);
    if (!last.IsEmpty()) last.CopyInto(target, 0, H - o.bottom);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- size

void CJX_Static::CalcTextSize(SIZE* out) {
  if (!out) return;
  *out = SIZE{0, 0};
  if (!m_hWnd) return;
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ oldFont = nullptr;
  if (m_pCurrentFont && m_pCurrentFont->GetSafeHandle()) oldFont = ::SelectObject(dc, m_pCurrentFont->GetSafeHandle());
  const std::string& text = m_strText;
  // The longest line (multi-line) or the whole text gives the width.
  auto longestChunk = [&](const char* separators) {
    std::string best, chunk;
    for (char c : text) {
      if (std::strchr(separators, c)) {
        if (chunk.size() > best.size()) best = chunk;
        chunk.clear();
      } else {
        chunk += c;
      }
    }
    if (chunk.size() > best.size()) best = chunk;
    return best;
  };
  SIZE size{0, 0};
  if (m_dwStyle & JXS_MULTILINE) {
    const std::string line = longestChunk("\n");
    ::GetTextExtentPoint32(dc, line.c_str(), static_cast<int>(line.size()), &size);
  } else {
    ::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
  }
  if (m_szMaxExtent.cx != 0) size.cx = std::min(size.cx, m_szMaxExtent.cx);
  if (m_dwStyle & JXS_MULTILINE) {
    const std::string word = longestChunk(" \n");
    SIZE wordSize{0, 0};
    ::GetTextExtentPoint32(dc, word.c_str(), static_cast<int>(word.size()), &wordSize);
    size.cx = std::max(size.cx, wordSize.cx);
    RECT calc{0, 0, size.cx, 0};
    const UINT format = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | ((m_dwStyle & JXS_NO_PREFIX) ? DT_NOPREFIX : 0);
    size.cy = ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &calc, format);
  }
  if (m_szMaxExtent.cy != 0) size.cy = std::min(size.cy, m_szMaxExtent.cy);
  size.cx = std::max(size.cx, m_szMinExtent.cx);
  size.cy = std::max(size.cy, m_szMinExtent.cy);
  size.cx += m_rcTextMargins.left + m_rcTextMargins.right;
  size.cy += m_rcTextMargins.top + m_rcTextMargins.bottom;
  if (oldFont) ::SelectObject(dc, oldFont);
  ::ReleaseDC(m_hWnd, dc);
  *out = size;
}

void CJX_Static::SizeToText(bool centre) {
  if (!m_hWnd) return;
  SIZE size;
  CalcTextSize(&size);
  HWND parent = ::GetParent(m_hWnd);
  if (centre && parent) {
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    POINT corners[2] = {{window.left, window.top}, {window.right, window.bottom}};
    ::ScreenToClient(parent, &corners[0]);
    ::ScreenToClient(parent, &corners[1]);
    const int x = corners[0].x + (corners[1].x - corners[0].x - size.cx) / 2;
    const int y = corners[0].y + (corners[1].y - corners[0].y - size.cy) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CJX_Static::Invalidate(BOOL bErase) {
  if (m_bDrawingLock || !m_hWnd) return;
  CWnd::Invalidate(bErase);
  if (m_dwStyle & JXS_UPDATE_WINDOW) UpdateWindow();
}

// ---------------------------------------------------------------- ticker

void CJX_Static::UpdateTicker() {
  if (!m_hWnd) return;
  if (m_strText.empty()) {
    // An emptied text must not leave the old one scrolling or on screen.
    if (m_bTickerRunning) KillTimer(m_nID);
    m_bTickerRunning = false;
    m_nTickerTextWidth = 0;
    m_nScrollPos = 0;
    Invalidate(TRUE);
    return;
  }
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  const int clientWidth = client.right - client.left;
  if (!(m_dwStyle & JXS_SCROLL_STRING) || clientWidth <= 2) {
    Invalidate(TRUE);
    return;
  }
  KillTimer(m_nID);
  m_bTickerRunning = false;
  m_nTickerTextWidth = 0;
  m_nScrollPos = 0;
  m_dwTickerTime = 0;
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ oldFont = nullptr;
  if (m_pCurrentFont && m_pCurrentFont->GetSafeHandle()) oldFont = ::SelectObject(dc, m_pCurrentFont->GetSafeHandle());
  SIZE extent{0, 0};
  const int length = static_cast<int>(std::min<size_t>(m_strText.size(), kMaxDrawnChars));
  ::GetTextExtentPoint32(dc, m_strText.c_str(), length, &extent);
  if (oldFont) ::SelectObject(dc, oldFont);
  ::ReleaseDC(m_hWnd, dc);
  if (extent.cx > clientWidth) {
    m_nTickerTextWidth = extent.cx;
    m_dwLastTime = cjx_static_impl::g_clock();
    m_bTickerRunning = SetTimer(m_nID, kTickerInterval) != 0;
  }
  Invalidate(TRUE);
}

void CJX_Static::OnTickerTimer() {
  const DWORD now = cjx_static_impl::g_clock();
  m_dwTickerTime += now - m_dwLastTime;
  m_dwLastTime = now;
  if (m_nTickerTextWidth <= 0 || m_dwTickerTime <= kTickerPause) return;
  ++m_nScrollPos;
  if (m_nScrollPos >= m_nTickerTextWidth) {
    RECT client{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &client);
    // The text enters again from the right edge, without the pause.
    m_nScrollPos = -(client.right - client.left);
    m_dwTickerTime = kTickerPause;
  }
  Invalidate(FALSE);
}

// ---------------------------------------------------------------- designer events of a caption static

void CJX_Static::OnTextChanged(CJX_Sender*, CJX_BeautyDialog* dialog) {
  if (!dialog || !dialog->GetSafeHwnd()) return;
  CString title;
  dialog->GetWindowText(title);
  SetText(static_cast<const char*>(title));
}

void CJX_Static::OnActivate(CJX_Sender*, CJX_BeautyDialog*, UINT state, CWnd*, BOOL) {
  SetActive(state == WA_ACTIVE || state == WA_CLICKACTIVE);
}

// ---------------------------------------------------------------- messages

LRESULT CJX_Static::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_SIZE: {
      OnSize(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      LRESULT result = CBaseCtrl::WindowProc(message, wParam, lParam);
      UpdateTicker();
      return result;
    }
    case WM_TIMER:
      if (wParam == m_nID && (m_dwStyle & JXS_SCROLL_STRING)) OnTickerTimer();
      OnIconTimer(wParam);
      return CBaseCtrl::WindowProc(message, wParam, lParam);
    case WM_DESTROY: {
      if (m_bTickerRunning) KillTimer(m_nID);
      m_bTickerRunning = false;
      UnregisterCaption();
      LRESULT result = CBaseCtrl::WindowProc(message, wParam, lParam);
      m_NormalFont.DeleteObject();
      m_ActiveFont.DeleteObject();
      DropCapturedBackground();
      return result;
    }
    case WM_ENABLE: {
      LRESULT result = CBaseCtrl::WindowProc(message, wParam, lParam);
      SetDisabledLook(wParam == 0);
      return result;
    }
    case WM_SETTEXT: {
      // The text may be the caller's buffer; keep a copy before anything else runs.
      const std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      LRESULT result = 1;
      const bool keepOwn = ((GetGuiOptions() & 0x2) || (m_dwStyle & JXS_DONT_SET_HWND_TEXT)) &&
                           !(m_dwStyle & JXS_SET_HWND_TEXT);
      if (!keepOwn) result = CBaseCtrl::WindowProc(message, wParam, lParam);
      SetText(text.c_str());
      return result;
    }
    case WM_GETFONT:
      if (m_NormalFont.GetSafeHandle()) return reinterpret_cast<LRESULT>(m_NormalFont.GetSafeHandle());
      return CBaseCtrl::WindowProc(message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
      LRESULT result = CBaseCtrl::WindowProc(message, wParam, lParam);
      CJX_Sender sender(this, m_hWnd ? ::GetDlgCtrlID(m_hWnd) : static_cast<int>(m_nID));
      const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      if (message == WM_LBUTTONDOWN)
        FireStaticLButtonDown(&sender, static_cast<UINT>(wParam), point);
      else
        FireStaticLButtonUp(&sender, static_cast<UINT>(wParam), point);
      return result;
    }
    case WM_MOUSEMOVE:
      return 0;
    default:
      return CBaseCtrl::WindowProc(message, wParam, lParam);
  }
}

void CJX_Static::OnSize(int cx, int cy) {
  const RECT& o = m_Generic.rcSource;
  if ((m_dwStyle & JXS_GENERIC_GRAPHICS) && m_bHasBackground && m_pBackground &&
      cx > o.left + o.right + 1 && cy > o.top + o.bottom + 1) {
    auto rebuilt = std::make_unique<CJX_DIB>();
    const RECT whole{0, 0, m_pBackground->GetWidth(), m_pBackground->GetHeight()};
    if (StretchBackground(rebuilt.get(), m_pBackground.get(), whole)) {
      m_pBackground = std::move(rebuilt);
      m_rcClient = RECT{0, 0, cx, cy};
    }
  }
  DropCapturedBackground();
}

void CJX_Static::DropCapturedBackground() {
  m_CapturedBackground.DeleteObject();
  m_bCapturedValid = false;
}
