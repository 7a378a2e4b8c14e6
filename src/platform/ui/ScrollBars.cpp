// The standard scroll bars of a window: their state, their look in the frame
// and what a press on them sends. SB_CTL hands the calls to a scroll bar
// control's own messages.
#include "platform/gdi/Gdi.h"
#include "platform/ui/ScrollBarControl.h"
#include "platform/ui/ScrollBarParts.h"
#include "platform/ui/UiInternal.h"

#include <algorithm>

namespace jxui {
namespace {

// SB_HORZ and SB_VERT also index the window's scroll array, so this check has to pass before a
// caller's bar number is used there; SB_CTL and SB_BOTH fail it.
bool ValidBar(int bar) { return bar == SB_HORZ || bar == SB_VERT; }
DWORD StyleBit(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

bool CanScroll(const ScrollBarState& s) { return ScrollCanScroll(s); }

// Shows or hides the bar through the window's style; the frame follows.
void ShowBar(HWND hwnd, int bar, bool show) {
  DWORD bit = StyleBit(bar);
  LONG_PTR style = GetWindowLongPtr(hwnd, GWL_STYLE);
  LONG_PTR want = show ? (style | static_cast<LONG_PTR>(bit)) : (style & ~static_cast<LONG_PTR>(bit));
  // An unchanged style ends here, so repeated SetScrollInfo calls don't rebuild the frame each
  // time.
  if (want == style) return;
  SetWindowLongPtr(hwnd, GWL_STYLE, want);
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BarLayout LayoutOf(const ScrollBarState& s, int length, int sb, bool enabled) {
  return ScrollLayout(s, length, sb, enabled);
}

// The result is in window coordinates, just outside the client area: the vertical bar to its
// right, or to its left with WS_EX_LEFTSCROLLBAR, and the horizontal bar below. Both run only as
// long as the client area, which leaves a corner square where they would meet.
RECT BarRect(const RECT& client, DWORD ex, int bar) {
  if (bar == SB_VERT) {
    int sb = GetSystemMetrics(SM_CXVSCROLL);
    return (ex & WS_EX_LEFTSCROLLBAR) ? RECT{client.left - sb, client.top, client.left, client.bottom}
                                      : RECT{client.right, client.top, client.right + sb, client.bottom};
  }
  return RECT{client.left, client.bottom, client.right, client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
}

}  // namespace

void DrawScrollBars(HWND hwnd, HDC dc, const RECT& client, DWORD style, DWORD ex) {
  ScrollBarState bars[2];
  bool enabledWindow;
  {
    // The state is copied under the lock and drawn after it is released, so the painting works on
    // one consistent snapshot.
    auto lock = LockState();
    Window* w = Find(hwnd);
    if (!w) return;
    bars[0] = w->scroll[0];
    bars[1] = w->scroll[1];
    enabledWindow = !(w->style & WS_DISABLED);
  }
  for (int bar : {SB_VERT, SB_HORZ}) {
    if (!(style & StyleBit(bar))) continue;
    const ScrollBarState& s = bars[bar];
    RECT r = BarRect(client, ex, bar);
    bool enabled = enabledWindow && !s.disabledNoScroll && s.disabledArrows != ESB_DISABLE_BOTH;
    DrawScrollBar(dc, r, s, bar == SB_VERT, enabled, GetSysColorBrush(COLOR_SCROLLBAR));
  }
  // With both bars present neither covers the corner. It takes its width from the vertical bar and
  // its height from the horizontal one, which fits a left-hand bar too.
  if ((style & WS_VSCROLL) && (style & WS_HSCROLL)) {
    RECT v = BarRect(client, ex, SB_VERT), hz = BarRect(client, ex, SB_HORZ);
    RECT corner{v.left, hz.top, v.right, hz.bottom};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
}

// Runs one press from start to end. An arrow or the track sends a single step and SB_ENDSCROLL;
// the thumb starts a message loop of its own that returns only when the drag is over. The window's
// stored position is not changed here, only trackPos: moving the content and setting the position
// is left to the handler of the messages.
void TrackScrollBar(HWND hwnd, LRESULT hit, POINT screen) {
  int bar = hit == HTVSCROLL ? SB_VERT : SB_HORZ;
  UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  ScrollBarState s;
  RECT client{}, win{};
  DWORD ex = 0;
  {
    auto lock = LockState();
    Window* w = Find(hwnd);
    if (!w || (w->style & WS_DISABLED)) return;
    s = w->scroll[bar];
    client = w->client;
    ex = w->exStyle;
  }
  if (s.disabledNoScroll || s.disabledArrows == ESB_DISABLE_BOTH) return;
  GetWindowRect(hwnd, &win);
  RECT r = BarRect(client, ex, bar);
  // Screen to window to bar: the distance from the bar's start, measured the same way as thumbAt
  // in the layout.
  int along = bar == SB_VERT ? screen.y - win.top - r.top : screen.x - win.left - r.left;
  int length = bar == SB_VERT ? r.bottom - r.top : r.right - r.left;
  int thick = bar == SB_VERT ? r.right - r.left : r.bottom - r.top;
  BarLayout l = LayoutOf(s, length, thick, true);
  WORD code;
  // The arrows are tested before the thumb's presence, so they still answer on a bar too short for
  // a thumb, while a press on its empty track sends nothing.
  if (along < l.sb) code = SB_LINEUP;
  else if (along >= length - l.sb) code = SB_LINEDOWN;
  else if (l.thumbLen == 0) return;
  else if (along < l.thumbAt) code = SB_PAGEUP;
  else if (along >= l.thumbAt + l.thumbLen) code = SB_PAGEDOWN;
  else code = SB_THUMBTRACK;
  if (code != SB_THUMBTRACK) {
    SendMessage(hwnd, msg, MAKEWPARAM(code, 0), 0);
    // The handler of the first message may have destroyed the window.
    if (IsWindow(hwnd)) SendMessage(hwnd, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    return;
  }
  // Dragging the thumb: the position follows the pointer until the release.
  int grab = along - l.thumbAt;
  // Subtracting the grab offset keeps the thumb under the same point of the pointer, so it doesn't
  // jump at the first move. The mapping uses the state and layout copied at the press, so a
  // handler that changes the range in mid-drag doesn't shift it.
  auto posAt = [&](POINT p) {
    int a = (bar == SB_VERT ? p.y - win.top - r.top : p.x - win.left - r.left) - grab;
    return ScrollPosAt(s, l, a);
  };
  SetCapture(hwnd);
  // If the drag ends before any pointer message arrives, the starting position is what gets
  // reported.
  int pos = s.pos;
  MSG m;
  for (;;) {
    if (!GetMessage(&m, nullptr, 0, 0)) {
      // GetMessage has taken WM_QUIT off the queue; it is posted again so that the outer message
      // loop also ends.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (!IsWindow(hwnd)) break;
    // Pointer messages may have been addressed before the capture took: take
    // the frame's kinds as well.
    bool move = m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE;
    bool up = m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP;
    if (move || up) {
      pos = posAt(m.pt);
      {
        auto lock = LockState();
        // trackPos keeps the full position, because the message carries only 16 bits: 70000
        // arrives as 4464. A handler with a larger range reads it through GetScrollInfo with
        // SIF_TRACKPOS.
        if (Window* w = Find(hwnd)) w->scroll[bar].trackPos = pos;
      }
      if (up) break;
      SendMessage(hwnd, msg, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(pos)), 0);
      continue;
    }
    // Other pointer messages are swallowed during the drag; the rest, such as paints and timers,
    // are dispatched so the program stays alive.
    if ((m.message < WM_MOUSEFIRST || m.message > WM_MOUSELAST) &&
        (m.message < WM_NCMOUSEMOVE || m.message > WM_NCMBUTTONDBLCLK)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    // Ends the drag when the release never reaches this loop: the capture went to another window,
    // or the button is no longer down (GetKeyState is negative while it is held).
    if (GetCapture() != hwnd || GetKeyState(VK_LBUTTON) >= 0) break;
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  if (!IsWindow(hwnd)) return;
  SendMessage(hwnd, msg, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(pos)), 0);
  if (IsWindow(hwnd)) SendMessage(hwnd, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

}  // namespace jxui

namespace jxui {

// ---------------------------------------------------------------- shared

int ScrollMaxPos(const ScrollBarState& s) {
  // A page of 10 in 0..99 gives 90, where the last page shows 90..99. Pages of 0 and 1 both give
  // 99, and the result never falls below min.
  int page = static_cast<int>(s.page);
  return std::max(s.min, s.max - std::max(page - 1, 0));
}

bool ScrollCanScroll(const ScrollBarState& s) {
  // In 0..99 a page of 99 can still move by one, while a page of 100 covers everything.
  return s.max > s.min && (s.page == 0 || static_cast<int>(s.page) <= s.max - s.min);
}

// The order matters: the page is limited by the new range, and the position by both. Clamping
// happens whatever the mask names, so a smaller range alone can move the position. With 0..99, a
// page of 200 becomes 100 and a position of 50 becomes 0.
int ApplyScrollInfo(ScrollBarState& s, const SCROLLINFO& info) {
  if (info.fMask & SIF_RANGE) {
    s.min = info.nMin;
    s.max = std::max(info.nMin, info.nMax);
  }
  if (info.fMask & SIF_PAGE) s.page = info.nPage;
  s.page = std::min<UINT>(s.page, static_cast<UINT>(s.max - s.min + 1));
  if (info.fMask & SIF_POS) s.pos = info.nPos;
  s.pos = std::clamp(s.pos, s.min, ScrollMaxPos(s));
  return s.pos;
}

// Fields the mask doesn't name keep what the caller had in them.
bool ReadScrollInfo(const ScrollBarState& s, SCROLLINFO* info) {
  if (info->fMask & SIF_RANGE) {
    info->nMin = s.min;
    info->nMax = s.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = s.page;
  if (info->fMask & SIF_POS) info->nPos = s.pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s.trackPos;
  return (info->fMask & SIF_ALL) != 0;
}

BarLayout ScrollLayout(const ScrollBarState& s, int length, int sb, bool enabled) {
  BarLayout l;
  l.length = length;
  // On a short bar the arrows shrink to share it: at length 20 they get 10 each and no track
  // remains.
  l.sb = std::min(sb, length / 2);
  int track = length - 2 * l.sb;
  if (!enabled || !ScrollCanScroll(s) || track < 8) return l;
  int range = s.max - s.min + 1;
  // The thumb takes the page's share of the track, at least 8 pixels; without a page it is as long
  // as an arrow. Length 200 with arrows of 16 leaves a track of 168, so a page of 10 in 0..99
  // gives 16. The products are formed in long long because large ranges would overflow an int.
  l.thumbLen = s.page ? std::max(8, static_cast<int>(static_cast<long long>(track) * s.page / range)) : l.sb;
  l.thumbLen = std::min(l.thumbLen, track);
  int span = ScrollMaxPos(s) - s.min;
  // Continuing that example, the thumb has 152 pixels to travel over 90 positions: position 45
  // puts it at 16 + 76 = 92, and position 90 at 168, touching the far arrow.
  l.thumbAt = l.sb + (span > 0 ? static_cast<int>(static_cast<long long>(track - l.thumbLen) * (s.pos - s.min) / span) : 0);
  return l;
}

// The inverse of thumbAt in ScrollLayout. Adding half the track rounds to the nearest position: a
// start of 92 gives (76 * 90 + 76) / 152 = 45. A thumb that fills the track has nowhere to go and
// gives min.
int ScrollPosAt(const ScrollBarState& s, const BarLayout& l, int thumbStart) {
  int track = l.length - 2 * l.sb - l.thumbLen;
  int span = ScrollMaxPos(s) - s.min;
  int a = std::clamp(thumbStart - l.sb, 0, std::max(track, 0));
  return s.min + (track > 0 ? static_cast<int>((static_cast<long long>(a) * span + track / 2) / track) : 0);
}

namespace {
void DrawArrow(HDC dc, RECT r, int bar, bool towardsEnd, bool enabled) {
  RECT e = r;
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  POINT t[3];
  if (bar == SB_VERT) {
    // The sign of d flips the triangle around the centre. With the centre at 8,8 and d = 1 the
    // base runs from 5,6 to 11,6 and the tip is at 8,9, pointing down.
    int d = towardsEnd ? 1 : -1;
    t[0] = POINT{cx - 3, cy - 2 * d};
    t[1] = POINT{cx + 3, cy - 2 * d};
    t[2] = POINT{cx, cy + d};
  } else {
    int d = towardsEnd ? 1 : -1;
    t[0] = POINT{cx - 2 * d, cy - 3};
    t[1] = POINT{cx - 2 * d, cy + 3};
    t[2] = POINT{cx + d, cy};
  }
  COLORREF c = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  HBRUSH b = CreateSolidBrush(c);
  HPEN p = CreatePen(PS_SOLID, 1, c);
  HGDIOBJ ob = SelectObject(dc, b), op = SelectObject(dc, p);
  Polygon(dc, t, 3);
  // The old brush and pen go back first, as a GDI object must not be deleted while it is selected
  // into a DC.
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(b);
  DeleteObject(p);
}

}  // namespace

void DrawScrollBar(HDC dc, const RECT& r, const ScrollBarState& s, bool vertical, bool enabled, HBRUSH ground) {
  const int bar = vertical ? SB_VERT : SB_HORZ;
  int length = vertical ? r.bottom - r.top : r.right - r.left;
  int thick = vertical ? r.right - r.left : r.bottom - r.top;
  // TrackScrollBar uses the same layout function, so what is drawn and what a press hits agree.
  BarLayout l = ScrollLayout(s, length, thick, enabled);
  FillRect(dc, &r, ground);
  auto part = [&](int from, int len) {
    return vertical ? RECT{r.left, r.top + from, r.right, r.top + from + len}
                    : RECT{r.left + from, r.top, r.left + from + len, r.bottom};
  };
  // Each arrow can be greyed on its own while the thumb stays; a bar disabled as a whole greys
  // both and has no thumb.
  DrawArrow(dc, part(0, l.sb), bar, false, enabled && !(s.disabledArrows & ESB_DISABLE_LTUP));
  DrawArrow(dc, part(length - l.sb, l.sb), bar, true, enabled && !(s.disabledArrows & ESB_DISABLE_RTDN));
  if (l.thumbLen > 0) {
    RECT t = part(l.thumbAt, l.thumbLen);
    FillRect(dc, &t, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &t, EDGE_RAISED, BF_RECT);
  }
}

}  // namespace jxui

// Returns the position after clamping, which may differ from the one asked for.
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  if (info && bar == SB_CTL)
    return static_cast<int>(SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  if (!info || !jxui::ValidBar(bar)) return 0;
  bool show, hide = false;
  int pos;
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w) return 0;
    jxui::ScrollBarState& s = w->scroll[bar];
    jxui::ApplyScrollInfo(s, *info);
    bool can = jxui::CanScroll(s);
    // Decided anew on each call: with nothing to scroll, the bar stays visible but disabled only
    // if this call carries SIF_DISABLENOSCROLL.
    s.disabledNoScroll = !can && (info->fMask & SIF_DISABLENOSCROLL);
    show = can || s.disabledNoScroll;
    // Only a change of range or page may hide the bar. A range of 0..9 with a page of 10 hides it,
    // but setting just the position there leaves its visibility alone.
    hide = !show && (info->fMask & (SIF_RANGE | SIF_PAGE));
    pos = s.pos;
  }
  // The lock is released by now, because changing the frame calls into the window.
  if (show) jxui::ShowBar(hwnd, bar, true);
  else if (hide) jxui::ShowBar(hwnd, bar, false);
  if (redraw) RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (info && bar == SB_CTL)
    return SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) ? TRUE : FALSE;
  if (!info || !jxui::ValidBar(bar)) return FALSE;
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(hwnd);
  if (!w) return FALSE;
  return jxui::ReadScrollInfo(w->scroll[bar], info) ? TRUE : FALSE;
}

// Returns the position before the change, or 0 if it could not be read, so 0 is no sign of
// failure.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  int old = GetScrollPos(hwnd, bar);
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  // Checked here because SetScrollInfo returns a position, from which success can't be told.
  if (!IsWindow(hwnd) || !(jxui::ValidBar(bar) || bar == SB_CTL)) return FALSE;
  SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
  // A range with min equal to max, such as 0..0, also hides a standard bar, since it leaves
  // nothing to scroll.
  SetScrollInfo(hwnd, bar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
  // On failure the caller's variables stay untouched; either pointer may be null.
  if (!GetScrollInfo(hwnd, bar, &si)) return FALSE;
  if (minPos) *minPos = si.nMin;
  if (maxPos) *maxPos = si.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (!IsWindow(hwnd)) return FALSE;
  // For SB_CTL the handle is the control itself, so the whole window is shown or hidden.
  if (bar == SB_CTL) {
    ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  if (bar == SB_HORZ || bar == SB_BOTH) jxui::ShowBar(hwnd, SB_HORZ, show != FALSE);
  if (bar == SB_VERT || bar == SB_BOTH) jxui::ShowBar(hwnd, SB_VERT, show != FALSE);
  return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bars, UINT arrows) {
  if (bars == static_cast<UINT>(SB_CTL)) return SendMessage(hwnd, SBM_ENABLE_ARROWS, arrows, 0) ? TRUE : FALSE;
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w) return FALSE;
    // The flags replace the old ones rather than adding to them, so passing 0 enables both arrows
    // again. With both disabled, TrackScrollBar ignores the entire bar, thumb included.
    if (bars == SB_HORZ || bars == SB_BOTH) w->scroll[SB_HORZ].disabledArrows = arrows & ESB_DISABLE_BOTH;
    if (bars == SB_VERT || bars == SB_BOTH) w->scroll[SB_VERT].disabledArrows = arrows & ESB_DISABLE_BOTH;
  }
  RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
  return TRUE;
}
