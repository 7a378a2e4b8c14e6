// The tooltip window: its tools, the show and hover timers, showing beside the
// cursor with its shape and placement, and the links under the mouse.
#include "gui/controls/tooltip/CJX_ToolTip.h"

#include "platform/win/Folders.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Counts the living tooltips; the destructor that brings it to 0 frees the shared font and link
// bitmaps. The window class name stays for the next tooltip.
int CJX_ToolTip::s_nLive = 0;
HFONT CJX_ToolTip::s_hFont = nullptr;
std::string CJX_ToolTip::s_className;
std::string CJX_ToolTip::s_styleFile;
CJX_DIB* CJX_ToolTip::s_pLinkBitmaps[3] = {nullptr, nullptr, nullptr};

CJX_ToolTip::CJX_ToolTip() {
  ++s_nLive;
  m_Tools.reserve(16);
}

CJX_ToolTip::~CJX_ToolTip() {
  // Stopped here by hand, because Hide calls CancelPendingShow(FALSE), which leaves the show timer
  // running.
  if (m_hWnd) KillTimer(kShowTimer);
  Hide();
  m_Tools.clear();
  if (--s_nLive == 0) {
    for (CJX_DIB*& dib : s_pLinkBitmaps) {
      delete dib;
      dib = nullptr;
    }
    // With no tooltip left nothing measures with the shared font; the next
    // tooltip makes it again.
    if (s_hFont) DeleteObject(s_hFont);
    s_hFont = nullptr;
  }
  for (FontEntry& f : m_Fonts)
    if (f.hFont) DeleteObject(f.hFont);
  m_Fonts.clear();
  if (m_hWnd) DestroyWindow();
}

BOOL CJX_ToolTip::Create(CWnd* pParent, UINT nClassStyle, const char* pszStyleSection) {
  // Drop shadows are there on every system this runs on; the bit stays.
  if (s_className.empty()) {
    HBRUSH back = CreateSolidBrush(JXTT_INFO_BACKGROUND);
    if (!back) return 0;
    LPCTSTR name = AfxRegisterWndClass(nClassStyle, nullptr, back, nullptr);
    if (name == nullptr || *name == 0) return 0;
    s_className = name;
  }
  s_styleFile = JxProgramDir() + "/Bitmaps/Default/surface.ini";
  m_pParent = pParent;
  if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, s_className.c_str(), "", WS_POPUP, 0, 0, 0, 0,
                pParent ? pParent->GetSafeHwnd() : nullptr, nullptr))
    return 0;

  if (m_Fonts.empty()) {
    LOGFONT lf = {};
    if (!s_hFont) {
      HDC screen = ::GetDC(nullptr);
      // A negative height asks for a character height in pixels. At 96 dpi MulDiv gives 15 (11 *
      // 96 / 72, rounded), so lfHeight is 4 - 15 = -11.
      lf.lfHeight = 4 - MulDiv(11, GetDeviceCaps(screen, LOGPIXELSY), 72);
      ::ReleaseDC(nullptr, screen);
      lf.lfCharSet = DEFAULT_CHARSET;
      lf.lfQuality = DEFAULT_QUALITY;
      lf.lfClipPrecision = CLIP_LH_ANGLES | CLIP_STROKE_PRECIS;
      lf.lfPitchAndFamily = FF_SWISS;
      s_hFont = CreateFontIndirect(&lf);
      if (!s_hFont) return 0;
    } else {
      // Only the description is taken from the shared font. The tooltip makes and owns its own
      // handle, which outlives a later ReplaceSharedFont.
      GetObject(s_hFont, sizeof lf, &lf);
    }
    FontEntry entry;
    entry.hFont = CreateFontIndirect(&lf);
    if (!entry.hFont) return 0;
    m_Fonts.push_back(entry);
  }

  // On a fresh tooltip this tool gets id 0, the one ShowText fills and shows.
  AddTool(nullptr, nullptr);
  if (pszStyleSection && *pszStyleSection) {
    ReadStyle(pszStyleSection, 0, nullptr);
    // ReadStyle wrote into the first tool. Copying its style to the template passes it on to tools
    // set up later, as InitToolEntry starts from the template.
    m_StyleTemplate.style = m_Tools.front().style;
  }
  return 1;
}

void CJX_ToolTip::ReplaceSharedFont(const LOGFONT& font) {
  if (s_hFont) DeleteObject(s_hFont);
  // If this fails the shared font is null, and the next Create builds the default one.
  s_hFont = CreateFontIndirect(&font);
}

// ---------------------------------------------------------------- hooks

void CJX_ToolTip::AdjustLinkBitmapPath(char*, int, const char*, const char*, const char*, const char*, int) {}

// Leaves the result alone, so QueryContextTool returns its initial 0: no tool at the point.
void CJX_ToolTip::HitTestContext(int*, int, int, CJX_ToolTip*, int, int) {}

// FALSE means contexts are not supported; IsContextStillValid then never asks for the tip to be
// hidden.
BOOL CJX_ToolTip::GetContextForWindow(int*, HWND) { return FALSE; }

BOOL CJX_ToolTip::CanShow(BOOL) { return TRUE; }

void CJX_ToolTip::GetFallbackColors(COLORREF*, COLORREF*) {}

UINT CJX_ToolTip::MapNotifyMessage(UINT nMessage) { return nMessage; }

// ---------------------------------------------------------------- tools

JXToolTipTool* CJX_ToolTip::FindTool(int nId) {
  // -1 stands for a tip whose text comes from a context; no entry of m_Tools belongs to it.
  if (nId == -1) return nullptr;
  for (JXToolTipTool& t : m_Tools)
    if (t.nId == nId) return &t;
  return nullptr;
}

const JXToolTipTool* CJX_ToolTip::FindTool(int nId) const { return const_cast<CJX_ToolTip*>(this)->FindTool(nId); }

// Takes the lowest free id: with 0, 1 and 3 in use the new tool gets 2. The return value is the id
// plus one, here 3, while FindTool, SetToolText and Show take the id itself. Adding may move the
// entries of m_Tools, so tool pointers must not be kept across this call.
int CJX_ToolTip::AddTool(const char* pszText, const RECT* pRect) {
  int id = 0;
  while (FindTool(id)) ++id;
  if (m_Tools.size() == m_Tools.capacity()) m_Tools.reserve(m_Tools.size() + 16);
  m_Tools.emplace_back();
  m_Tools.back().nId = id;
  InitToolEntry(&m_Tools.back(), pszText, pRect);
  return id + 1;
}

// Resets a tool to the template style and parses its text. A null text is kept apart from an empty
// one by bHasText. A text that is not null also makes this tool the current one, as a side effect
// of the parsing.
void CJX_ToolTip::InitToolEntry(JXToolTipTool* pTool, const char* pszText, const RECT* pRect) {
  const int id = pTool->nId;
  pTool->links.clear();
  pTool->statics.clear();
  pTool->lines.clear();
  pTool->style = m_StyleTemplate.style;
  pTool->nId = id;
  pTool->rc = pRect ? *pRect : RECT{0, 0, 0, 0};
  pTool->bHasText = pszText != nullptr;
  pTool->text.clear();
  if (pszText) {
    // The tags act on the current tool.
    m_nCurrentTool = id;
    pTool->text = ParseMarkup(pszText);
  }
}

int CJX_ToolTip::SetToolText(const char* pszText, int nToolId, const RECT* pRect) {
  // While the hover is armed the text stays as it is, yet the call reports success, so ShowText
  // goes on with the old text.
  if (m_bHoverArmed) return 1;
  if (!m_Tools.empty()) m_Tools.front().nId = 0;
  JXToolTipTool* tool = FindTool(nToolId);
  if (!tool) return 0;
  m_nCurrentTool = nToolId;
  InitToolEntry(tool, pszText, pRect);
  return 1;
}

void CJX_ToolTip::SetSectionLineCount(int nWhich, int nCount, int nToolId) {
  JXToolTipTool* tool = FindTool(nToolId);
  if (!tool) return;
  if (nWhich == JXTT_HEADER || nWhich == JXTT_ALL_SECTIONS) tool->style.header.nLines = nCount;
  if (nWhich == JXTT_BODY || nWhich == JXTT_ALL_SECTIONS) tool->style.body.nLines = nCount;
  if (nWhich == JXTT_FOOTER || nWhich == JXTT_ALL_SECTIONS) tool->style.footer.nLines = nCount;
}

// ---------------------------------------------------------------- timers and showing

void CJX_ToolTip::StartShowTimer() {
  if (m_dwFlags & kShowPending) return;
  if (!m_hWnd) return;
  KillTimer(kShowTimer);
  // The flag is set only if the timer really started; otherwise later calls would return early and
  // no tip would come up.
  if (SetTimer(kShowTimer, m_nDelay, nullptr)) m_dwFlags |= kShowPending;
}

// With bStopTimer FALSE only the flag goes and the show timer keeps ticking. OnTimer ignores such
// a tick unless the tip is shown. The hover timer is stopped in either case.
void CJX_ToolTip::CancelPendingShow(BOOL bStopTimer) {
  if (m_dwFlags & kShowPending) {
    if (bStopTimer && m_hWnd) KillTimer(kShowTimer);
    m_dwFlags &= ~kShowPending;
  }
  if (m_hWnd) KillTimer(kHoverTimer);
}

void CJX_ToolTip::Hide() {
  if (m_dwFlags & kShown) {
    if (m_hWnd) ShowWindow(SW_HIDE);
    m_dwFlags &= ~kShown;
  }
  m_hWndUnderPoint = nullptr;
  CancelPendingShow(FALSE);
}

void CJX_ToolTip::Deactivate() {
  CancelPendingShow(FALSE);
  Hide();
  // Makes the next RelayEvent with a moved point test whether the tool was left, although nothing
  // is shown.
  m_bHideCheck = TRUE;
}

// Puts the text into tool 0 and shows it. TRUE means that the text was accepted, not that the
// window is up, as the result of Show is not passed on.
BOOL CJX_ToolTip::ShowText(const char* pszText, const POINT* pPoint, DWORD dwFlags) {
  if (!SetToolText(pszText, 0, nullptr)) return FALSE;
  Show(0, pPoint, dwFlags);
  if (m_hWnd) KillTimer(kShowTimer);
  return TRUE;
}

POINT CJX_ToolTip::CursorInParent() const {
  POINT pt{0, 0};
  ::GetCursorPos(&pt);
  // Without a parent window the point stays in screen coordinates.
  if (m_pParent && m_pParent->GetSafeHwnd()) ::ScreenToClient(m_pParent->GetSafeHwnd(), &pt);
  return pt;
}

BOOL CJX_ToolTip::Show(int nToolId, const POINT* pPoint, DWORD dwFlags) {
  m_bLinkButtonDown = 0;
  JXToolTipTool* tool = FindTool(nToolId);
  if (!tool || !m_hWnd) return FALSE;
  m_nCurrentTool = nToolId;
  // A text supplied by a context has already been fetched, so the check of the context is skipped
  // for it.
  if (!m_bTextFromContext && !CanShow(TRUE)) return FALSE;

  m_dwFlags = dwFlags;
  if (dwFlags & kShowPending) {
    // The flag was just copied in from dwFlags, and StartShowTimer returns at once while it is
    // set, so it has to be cleared first. The window still goes up in this call; the timer's ticks
    // then serve OnTimer as a check on whether the tip may stay.
    CancelPendingShow(TRUE);
    StartShowTimer();
  } else {
    KillTimer(kShowTimer);
  }

  POINT pt{0, 0};
  if (pPoint)
    pt = *pPoint;
  else
    ::GetCursorPos(&pt);

  for (JXToolTipLink& link : tool->links) link.nState = JXTT_LINK_NORMAL;
  // Setting the window text measures the tool and sizes the window.
  const std::string text = tool->text;
  SetWindowText(text.c_str());
  // SetWindowText runs the WM_SETTEXT handler. The text was copied and the tool is looked up
  // again, so no pointer into m_Tools is held across that call.
  tool = FindTool(nToolId);
  RECT wr{};
  GetWindowRect(&wr);
  int w = wr.right - wr.left, h = wr.bottom - wr.top;

  RECT bounds{};
  ::GetWindowRect(::GetDesktopWindow(), &bounds);
  // The desktop rectangle covers the primary monitor. A point to the right of it switches to the
  // whole virtual screen: with two 1920-pixel monitors side by side, x = 2500 gives bounds from 0
  // to 3840.
  if (pt.x > bounds.right) {
    bounds.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    bounds.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    bounds.right = bounds.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    bounds.bottom = bounds.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  }

  int x = pt.x + 2;
  // For pt.y = 300 and h = 40 the tip covers 255 to 295 when placed above, and starts at 318
  // otherwise, clear of the cursor shape.
  int y = (m_dwFlags & kPlaceAbove) ? pt.y - h - 5 : pt.y + 18;
  m_ptContentOffset = POINT{0, 0};

  const JXToolTipStyle& style = tool->style;
  const int rw = std::clamp(static_cast<int>(style.szRounded.cx), 0, kMaxTipSize);
  const int rh = std::clamp(static_cast<int>(style.szRounded.cy), 0, kMaxTipSize);
  HRGN region = nullptr;
  bool plain = false;
  // The callout is the body joined with a triangle whose tip points at the cursor. The height
  // grows by the pointer first, so that the test for room below counts it too.
  if (style.dwShape & JXTT_SHAPE_CALLOUT) {
    h += kCalloutPointer;
    int bodyTop = 0, bodyBottom = h;
    POINT tri[3];
    if (y + h < bounds.bottom) {
      m_ptContentOffset.y = kCalloutPointer;
      tri[0] = POINT{0, 0};
      bodyTop = kCalloutPointer;
    } else {
      tri[0] = POINT{0, h};
      bodyBottom = h - kCalloutPointer;
      // Flips the tip above the point. For pt.y = 300 and h = 60, y goes from 318 to 240, so a
      // square-cornered tip ends at 300, where the pointer is.
      y = y - h - 18;
    }
    // The triangle's base lies at half height, where the union with the body swallows it. For w =
    // 200 and h = 60 its corners are at x = 30 and x = 60.
    tri[1] = POINT{std::min(h / 2, w / 4), h / 2};
    tri[2] = POINT{std::min(h, w / 2), h / 2};
    // The window will be pushed left by the overflow further down, so the triangle moves right by
    // as much to keep pointing at the same place. With square corners, x = 1800, w = 200 and a
    // right bound of 1920, the window moves to 1720 and the tip of the triangle to 80, which is
    // 1800 again. If more than half the width overflows, the base is mirrored to the left of the
    // tip.
    if (x + w > bounds.right) {
      if (x + w / 2 - bounds.right > 0) {
        tri[1].x = -tri[1].x;
        tri[2].x = -tri[2].x;
      }
      for (POINT& p : tri) p.x += x + w - bounds.right;
    }
    HRGN body;
    if (style.dwShape & JXTT_SHAPE_ROUNDED) {
      // The window grows by the full corner size and the content moves in by half of it, which
      // leaves equal margins for the curves.
      m_ptContentOffset.x += rw / 2;
      m_ptContentOffset.y += rh / 2;
      w += rw;
      h += rh;
      body = CreateRoundRectRgn(0, bodyTop, w, bodyBottom + rh, rw, rh);
    } else {
      body = CreateRectRgn(0, bodyTop, w, bodyBottom);
    }
    HRGN pointer = CreatePolygonRgn(tri, 3, WINDING);
    // CombineRgn needs an existing region as its target. The two parts are copied into it and can
    // be deleted; the result goes to SetWindowRgn, after which the system owns it and it must not
    // be deleted here.
    region = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(region, pointer, body, RGN_OR);
    DeleteObject(pointer);
    DeleteObject(body);
  } else if (style.dwShape & JXTT_SHAPE_ROUNDED) {
    m_ptContentOffset = POINT{rw / 2, rh / 2};
    w += rw;
    h += rh;
    region = CreateRoundRectRgn(0, 0, w, h, rw, rh);
  } else {
    region = CreateRectRgn(0, 0, w, h);
    // The size is still the one the window got from its text, so SetWindowPos may leave it alone.
    plain = true;
  }

  // Has to follow the shape code, which can still enlarge w and h.
  if (x + w > bounds.right) x = bounds.right - w;
  if (y + h > bounds.bottom) y = bounds.bottom - h;

  // Noted before the window goes up. OnTimer hides the tip once another window lies under the
  // cursor.
  m_hWndUnderPoint = ::WindowFromPoint(pt);
  ::SetWindowRgn(m_hWnd, region, FALSE);
  ::SetWindowPos(m_hWnd, HWND_TOP, x, y, w, h, SWP_NOACTIVATE | (plain ? SWP_NOSIZE : 0));
  ShowWindow(SW_SHOWNOACTIVATE);
  m_dwFlags |= kShown;
  return TRUE;
}

// ---------------------------------------------------------------- relaying and hover

int CJX_ToolTip::QueryContextTool(int x, int y, CJX_ToolTip* pToolTip) {
  if (!m_nToolContext) return 0;
  int result = 0;
  HitTestContext(&result, x, y, pToolTip, m_nToolContext, 0);
  return result;
}

// TRUE if contexts are unsupported or none is in use. Otherwise the window under the cursor
// decides: context 0 ends the tip, another value is taken over as the current context.
BOOL CJX_ToolTip::IsContextStillValid() {
  POINT cursor{0, 0};
  ::GetCursorPos(&cursor);
  int context = 0;
  if (!GetContextForWindow(&context, ::WindowFromPoint(cursor)) || !m_nToolContext) return TRUE;
  if (context == 0) return FALSE;
  m_nToolContext = context;
  return TRUE;
}

void CJX_ToolTip::RelayEvent(int x, int y, int nContext) {
  if (!CanShow(FALSE)) return;
  const bool moved = x != m_ptLastRelay.x || y != m_ptLastRelay.y;
  // Movement cancels a pending show and the code below may start it anew, so the delay counts from
  // the last move. A repeated event at the same point leaves the timer running.
  if ((m_dwFlags & kShowPending) && moved) CancelPendingShow(FALSE);

  if (((m_dwFlags & kShown) || m_bHideCheck) && moved) {
    const POINT cursor = CursorInParent();
    const JXToolTipTool* tool = CurrentTool();
    bool hide = false;
    // A tool with a rectangle is left when the cursor leaves the rectangle; a context tip is left
    // when the context reports no tool at the cursor.
    if (tool && tool->HasRect() && !PtInRect(&tool->rc, cursor))
      hide = true;
    else if (m_nCurrentTool == -1 && m_pParent && QueryContextTool(cursor.x, cursor.y, nullptr) == 0)
      hide = true;
    if (hide) {
      Hide();
      m_bHideCheck = FALSE;
    }
  }

  if (!(m_dwFlags & kShowPending)) {
    bool started = false;
    if (nContext == 0) {
      const POINT pt{x, y};
      // The first tool containing the point wins, so for overlapping rectangles the order of
      // adding decides.
      for (JXToolTipTool& t : m_Tools)
        if (PtInRect(&t.rc, pt)) {
          m_nCurrentTool = t.nId;
          StartShowTimer();
          started = true;
          break;
        }
    }
    if (!started) {
      if (m_pParent && QueryContextTool(x, y, this) != 0) {
        StartShowTimer();
        // Marks the tip as a context tip: OnTimer will take its text from the window instead of
        // from an entry of m_Tools.
        m_nCurrentTool = -1;
        m_bTextFromContext = TRUE;
      } else {
        m_bHideCheck = FALSE;
      }
    }
  }
  m_ptLastRelay = POINT{x, y};
  // Stored last, so the queries above still work with the context of the previous event.
  m_nToolContext = nContext;
}

// Restarts the hover wait when the cursor moves. The point (-1, -1) means that no wait is running:
// an armed call then notes the cursor and starts the timer. A later call at another place resets
// the point, and the call after that starts over.
void CJX_ToolTip::TrackHover() {
  POINT cursor{0, 0};
  ::GetCursorPos(&cursor);
  if (m_bHoverArmed && m_ptHover.x == -1 && m_ptHover.y == -1) {
    if (m_hWnd) {
      KillTimer(kHoverTimer);
      m_ptHover = cursor;
      SetTimer(kHoverTimer, kHoverInterval, nullptr);
    }
  } else if (m_bHoverArmed && cursor.x == m_ptHover.x && cursor.y == m_ptHover.y) {
    // Still resting: the running timer decides.
  } else {
    m_ptHover = POINT{-1, -1};
  }
}

void CJX_ToolTip::KillHoverTimer() {
  if (!m_bHoverArmed) return;
  m_bHoverArmed = 0;
  if (m_hWnd) KillTimer(kHoverTimer);
}

void CJX_ToolTip::CancelHoverForRect(const RECT* pRect) {
  if (!pRect) return;
  for (const JXToolTipTool& t : m_Tools)
    if (EqualRect(&t.rc, pRect)) {
      KillHoverTimer();
      return;
    }
}

BOOL CJX_ToolTip::IsCursorOverLink() {
  const JXToolTipTool* tool = CurrentTool();
  if (!tool || !m_hWnd) return FALSE;
  POINT cursor{0, 0};
  ::GetCursorPos(&cursor);
  for (const JXToolTipLink& link : tool->links) {
    // Link rectangles are in client coordinates; the rectangle is mapped as two points to compare
    // it with the screen cursor.
    RECT r = link.rc;
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    if (cursor.x >= r.left && cursor.x <= r.right && cursor.y >= r.top && cursor.y <= r.bottom) return TRUE;
  }
  return FALSE;
}

void CJX_ToolTip::OnTimer(UINT_PTR nId) {
  if (nId == kHoverTimer) {
    // Windows timers repeat; stopping it makes the hover fire once per wait.
    KillTimer(kHoverTimer);
    const POINT cursor = CursorInParent();
    for (JXToolTipTool& t : m_Tools) {
      if (cursor.x < t.rc.left || cursor.x > t.rc.right || cursor.y < t.rc.top || cursor.y > t.rc.bottom) continue;
      const int id = t.nId;
      if (m_dwFlags & kShown) Hide();
      m_nCurrentTool = id;
      Show(id, nullptr, kShowPending);
      return;
    }
    return;
  }

  // Tested before kShowPending, as both flags can be set. While the tip is up, ticks only check
  // whether it may stay.
  if (m_dwFlags & kShown) {
    const POINT cursor = CursorInParent();
    const JXToolTipTool* tool = CurrentTool();
    POINT screen{0, 0};
    ::GetCursorPos(&screen);
    const bool inTool = !tool || !tool->HasRect() || PtInRect(&tool->rc, cursor);
    // Must come before the owner test: IsContextStillValid may renew m_nToolContext, which
    // QueryContextTool then uses.
    const bool context = m_bTextFromContext || IsContextStillValid();
    const bool owner = !m_pParent || m_nCurrentTool != -1 || QueryContextTool(cursor.x, cursor.y, this) != 0;
    const bool sameWindow = ::WindowFromPoint(screen) == m_hWndUnderPoint;
    if (!(inTool && context && owner && sameWindow)) {
      Hide();
      m_bHideCheck = FALSE;
    }
  } else if (m_dwFlags & kShowPending) {
    m_dwFlags &= ~(kShowPending | kSingleLine);
    if (m_bTextFromContext) {
      const int length = ::GetWindowTextLength(m_hWnd);
      // One character more for the terminator GetWindowText writes; the resize takes it off again.
      std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
      ::GetWindowText(m_hWnd, text.data(), length + 1);
      text.resize(static_cast<size_t>(std::max(length, 0)));
      ShowText(text.c_str(), nullptr, 0);
      // Cleared only after ShowText, because Show skips its context check while this is set.
      m_bTextFromContext = FALSE;
    } else {
      Show(m_nCurrentTool, nullptr, 0);
    }
  }
}

// ---------------------------------------------------------------- links under the mouse

void CJX_ToolTip::PostLinkNotification(const JXToolTipLink& link) {
  if (!m_pParent || !m_pParent->GetSafeHwnd()) return;
  LPARAM lParam = 0;
  // From 4 up the action is sent as a number, so "120" arrives as 120. Below 4 the message carries
  // a pointer to the link's own string. As the message is posted and read later, the tool's links
  // must stay unchanged until then.
  if (link.nActionFlag >= 4)
    lParam = link.action ? std::atol(link.action->c_str()) : 0;
  else
    lParam = link.action ? reinterpret_cast<LPARAM>(link.action->c_str()) : 0;
  ::PostMessage(m_pParent->GetSafeHwnd(), MapNotifyMessage(kLinkMessage), static_cast<WPARAM>(link.nActionFlag),
                lParam);
}

namespace {
// Counts the right and bottom edges as inside, unlike PtInRect: with right = 50, x = 50 is a hit.
bool InsideWithEdges(const RECT& r, POINT pt) {
  return pt.x >= r.left && pt.x <= r.right && pt.y >= r.top && pt.y <= r.bottom;
}
}  // namespace

void CJX_ToolTip::OnMouseMove(POINT pt) {
  JXToolTipTool* tool = CurrentTool();
  if (!tool) return;
  // Stopped here and started again at the end, so the delay runs from the latest move.
  CancelPendingShow(TRUE);
  bool changed = false;
  for (JXToolTipLink& link : tool->links) {
    // Links without an action flag keep their state and do not react to the mouse.
    if (!link.nActionFlag) continue;
    const int state = !InsideWithEdges(link.rc, pt) ? JXTT_LINK_NORMAL
                      : m_bLinkButtonDown           ? JXTT_LINK_PRESSED
                                                    : JXTT_LINK_HOVER;
    if (state != link.nState) {
      link.nState = state;
      changed = true;
    }
  }
  if (changed) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  StartShowTimer();
}

void CJX_ToolTip::OnLButtonDown(POINT pt) {
  // Set before the tool is looked up; OnMouseMove uses it to draw links as pressed while the
  // button is held.
  m_bLinkButtonDown = 1;
  JXToolTipTool* tool = CurrentTool();
  if (!tool) return;
  CancelPendingShow(TRUE);
  bool changed = false;
  for (JXToolTipLink& link : tool->links)
    if (link.nActionFlag && InsideWithEdges(link.rc, pt) && link.nState != JXTT_LINK_PRESSED) {
      link.nState = JXTT_LINK_PRESSED;
      changed = true;
    }
  if (changed) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_NOFRAME);
}

void CJX_ToolTip::OnLButtonUp(POINT pt) {
  m_bLinkButtonDown = 0;
  JXToolTipTool* tool = CurrentTool();
  if (tool)
    for (const JXToolTipLink& link : tool->links)
      if (InsideWithEdges(link.rc, pt)) PostLinkNotification(link);
  // With the button flag already cleared, this turns a pressed link back to hover or normal and
  // repaints it.
  OnMouseMove(pt);
}

LRESULT CJX_ToolTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      // Show reaches this through SetWindowText, which is how a tool's text gets measured before
      // the window is placed.
      return OnSetText(reinterpret_cast<const char*>(lParam));
    case WM_ERASEBKGND:
      return OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_TIMER:
      OnTimer(static_cast<UINT_PTR>(wParam));
      // The hover tick is finished here; other timer ticks go on to the base class.
      if (wParam == kHoverTimer) return 0;
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
