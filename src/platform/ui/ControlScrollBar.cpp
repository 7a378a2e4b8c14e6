// The scroll bar control: a press on an arrow or beside the thumb sends its
// SB_ code to the parent at once and again while held (after a pause, then
// at a steady pace, only while the pointer stays on that part); dragging the
// thumb sends SB_THUMBTRACK on every move and SB_THUMBPOSITION at the release;
// every press ends with SB_ENDSCROLL. The keys of a focused bar step it alike.
// The position itself moves only when the parent sets it.
#include "platform/ui/ScrollBarControl.h"

#include "platform/ui/ControlCore.h"
#include "platform/ui/ScrollBarParts.h"

#include <algorithm>

namespace jxctl {
namespace scrollbar {

// The id separates this timer in WM_TIMER, and setting it again replaces the running one. Delays
// are in milliseconds: an arrow held down sends its code at about 0, 400, 500 and 600.
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstDelay = 400;
constexpr UINT kRepeatDelay = 100;

// What a press holds.
enum Zone { kNone = 0, kLineUp, kLineDown, kPageUp, kPageDown, kThumb };

struct ScrollBarCtlState : ControlCore {
  jxui::ScrollBarState bar;
  // Holds a Zone. Anything but kNone means a press is in progress and the capture was taken for
  // it; EndPress sets it back.
  int pressed = kNone;
  int grab = 0;  // pointer's distance from the thumb's start while dragging
  // Set once the first delay has run out and the timer has been switched to the shorter one.
  bool repeating = false;
};

bool Vertical(HWND h) { return (GetWindowLong(h, GWL_STYLE) & SBS_VERT) != 0; }

// A single disabled arrow still counts as enabled; only both together switch off presses and keys.
bool Enabled(HWND h, const ScrollBarCtlState* st) {
  return IsWindowEnabled(h) && st->bar.disabledArrows != ESB_DISABLE_BOTH;
}

// Passes the client size as length along the bar, then thickness across it, so the callers can
// work in one dimension for both directions.
jxui::BarLayout LayoutOf(HWND h, const ScrollBarCtlState* st) {
  RECT r;
  GetClientRect(h, &r);
  const bool v = Vertical(h);
  return jxui::ScrollLayout(st->bar, v ? r.bottom : r.right, v ? r.right : r.bottom, Enabled(h, st));
}

int Along(HWND h, POINT p) { return Vertical(h) ? p.y : p.x; }

// The arrows are tested first, then the track. With a length of 200, arrows of 16 and a thumb of
// 30 at 50: 0-15 is line up, 16-49 page up, 50-79 the thumb, 80-183 page down, 184-199 line down.
// Without a thumb the track answers kNone.
Zone PartAt(HWND h, const ScrollBarCtlState* st, POINT p) {
  RECT r;
  GetClientRect(h, &r);
  if (!PtInRect(&r, p)) return kNone;
  const jxui::BarLayout l = LayoutOf(h, st);
  const int a = Along(h, p);
  if (a < l.sb) return kLineUp;
  if (a >= l.length - l.sb) return kLineDown;
  if (l.thumbLen == 0) return kNone;
  if (a < l.thumbAt) return kPageUp;
  if (a >= l.thumbAt + l.thumbLen) return kPageDown;
  return kThumb;
}

// The default stands for kPageDown. Callers must keep kNone and kThumb out, as the press and timer
// handlers do.
WORD CodeOf(int part) {
  switch (part) {
    case kLineUp: return SB_LINEUP;
    case kLineDown: return SB_LINEDOWN;
    case kPageUp: return SB_PAGEUP;
    default: return SB_PAGEDOWN;
  }
}

// The scroll message to the parent; false when the bar is gone after it.
bool Tell(HWND h, WORD code, int pos) {
  HWND parent = GetParent(h);
  // The high word carries just the low 16 bits of pos, so 70000 goes out as 4464. Without a parent
  // nothing is sent.
  if (parent)
    SendMessage(parent, Vertical(h) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
                reinterpret_cast<LPARAM>(h));
  // The parent may destroy the bar while handling the message, so after false the caller must not
  // touch the state again.
  return IsWindow(h) != FALSE;
}

void Paint(HWND h, ScrollBarCtlState* st) {
  ControlPaint paint(h, *st);
  HDC dc = paint.dc();
  if (!dc) return;
  RECT r;
  GetClientRect(h, &r);
  HBRUSH ground = AskCtlColor(h, dc, WM_CTLCOLORSCROLLBAR);
  jxui::DrawScrollBar(dc, r, st->bar, Vertical(h), Enabled(h, st), ground ? ground : GetSysColorBrush(COLOR_SCROLLBAR));
}

void Redraw(HWND h, BOOL redraw) {
  if (redraw) InvalidateRect(h, nullptr, FALSE);
}

// Runs for both the button release and a lost capture, so a drag cut short also reports its last
// trackPos.
void EndPress(HWND h, ScrollBarCtlState* st) {
  if (!st->pressed) return;
  const int part = st->pressed;
  // Must be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED straight back into this
  // function. The nested call then finds no press and returns, so the parent gets one
  // SB_ENDSCROLL.
  st->pressed = kNone;
  st->repeating = false;
  KillTimer(h, kRepeatTimer);
  if (GetCapture() == h) ReleaseCapture();
  if (part == kThumb && !Tell(h, SB_THUMBPOSITION, st->bar.trackPos)) return;
  Tell(h, SB_ENDSCROLL, 0);
}

// Needs the separate known flag because SB_LINEUP is itself 0. Both arrow pairs work whichever way
// the bar lies.
WORD KeyCode(WPARAM vk, bool* known) {
  *known = true;
  switch (vk) {
    case VK_UP:
    case VK_LEFT: return SB_LINEUP;
    case VK_DOWN:
    case VK_RIGHT: return SB_LINEDOWN;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
    default: *known = false; return 0;
  }
}

}  // namespace scrollbar

LRESULT ScrollBarProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  using namespace scrollbar;
  ScrollBarCtlState* st = StateOf<ScrollBarCtlState>(h);
  // Everything below uses st without a null check, so messages that arrive without a state have to
  // leave here.
  if (ControlStateLife(h, msg, st)) return DefWindowProc(h, msg, wParam, lParam);
  LRESULT core = 0;
  if (ControlCoreMessage(h, *st, msg, wParam, lParam, &core)) return core;
  switch (msg) {
    case WM_PAINT:
      Paint(h, st);
      return 0;
    case WM_LBUTTONDOWN:
    // The second press of a fast pair arrives as a double click; handling it as a press lets each
    // click scroll a step.
    case WM_LBUTTONDBLCLK: {
      if (!Enabled(h, st) || st->pressed) return 0;
      const POINT p = ClientPoint(lParam);
      const int part = PartAt(h, st, p);
      if (part == kNone) return 0;
      if ((GetWindowLong(h, GWL_STYLE) & WS_TABSTOP) && !TakeFocusOnClick(h)) return 0;
      st->pressed = part;
      SetCapture(h);
      if (part == kThumb) {
        const jxui::BarLayout l = LayoutOf(h, st);
        // A press at 58 on a thumb starting at 50 gives grab 8; a later move to 78 asks for a
        // thumb start of 70, so the thumb doesn't jump under the pointer.
        st->grab = Along(h, p) - l.thumbAt;
        // A release without any move then reports the unchanged position.
        st->bar.trackPos = st->bar.pos;
        return 0;
      }
      if (!Tell(h, CodeOf(part), 0)) return 0;
      // The parent's handler may have taken the capture away, which ends the press inside Tell; a
      // timer started then would have no press to serve.
      if (st->pressed) SetTimer(h, kRepeatTimer, kFirstDelay, nullptr);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (st->pressed != kThumb) return 0;
      const jxui::BarLayout l = LayoutOf(h, st);
      const int pos = jxui::ScrollPosAt(st->bar, l, Along(h, ClientPoint(lParam)) - st->grab);
      // Several pixels can map to one position, and only a change is reported.
      if (pos == st->bar.trackPos) return 0;
      st->bar.trackPos = pos;
      Tell(h, SB_THUMBTRACK, pos);
      return 0;
    }
    case WM_TIMER:
      if (wParam != kRepeatTimer || !st->pressed || st->pressed == kThumb) return 0;
      if (!st->repeating) {
        st->repeating = true;
        SetTimer(h, kRepeatTimer, kRepeatDelay, nullptr);
      }
      {
        // WM_TIMER carries no pointer position, so it is read afresh. Paging stops once the thumb
        // arrives under the pointer, since PartAt then says kThumb. The timer keeps running, so
        // returning to the pressed part resumes the scrolling.
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(h, &p);
        if (PartAt(h, st, p) == st->pressed) Tell(h, CodeOf(st->pressed), 0);
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      EndPress(h, st);
      return 0;
    case WM_KEYDOWN: {
      bool known = false;
      const WORD code = KeyCode(wParam, &known);
      // Other keys, and all keys of a disabled bar, go on to DefWindowProc.
      if (!known || !Enabled(h, st)) break;
      if (Tell(h, code, 0)) Tell(h, SB_ENDSCROLL, 0);
      return 0;
    }
    case WM_GETDLGCODE:
      // Keeps a dialog from using the arrow keys to move the focus.
      return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TakeFocusMessage(*st, msg);
      return 0;
    case WM_ENABLE:
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case SBM_SETPOS: {
      const int previous = st->bar.pos;
      // SIF_POS makes the sixth field, nPos, the one that counts. The old position is read
      // beforehand because it is the message's result.
      SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, static_cast<int>(wParam), 0};
      jxui::ApplyScrollInfo(st->bar, si);
      Redraw(h, static_cast<BOOL>(lParam));
      return previous;
    }
    case SBM_GETPOS:
      return st->bar.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      const int previous = st->bar.pos;
      SCROLLINFO si{sizeof si, SIF_RANGE, static_cast<int>(wParam), static_cast<int>(lParam), 0, 0, 0};
      jxui::ApplyScrollInfo(st->bar, si);
      Redraw(h, msg == SBM_SETRANGEREDRAW);
      return previous;
    }
    case SBM_GETRANGE:
      // Either pointer may be null when the sender wants just one end.
      if (wParam) *reinterpret_cast<int*>(wParam) = st->bar.min;
      if (lParam) *reinterpret_cast<int*>(lParam) = st->bar.max;
      return 0;
    case SBM_ENABLE_ARROWS:
      st->bar.disabledArrows = static_cast<UINT>(wParam) & ESB_DISABLE_BOTH;
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    case SBM_SETSCROLLINFO: {
      const auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
      // A null pointer changes nothing and answers with the current position.
      if (!info) return st->bar.pos;
      const int pos = jxui::ApplyScrollInfo(st->bar, *info);
      Redraw(h, static_cast<BOOL>(wParam));
      return pos;
    }
    case SBM_GETSCROLLINFO: {
      auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
      return info && jxui::ReadScrollInfo(st->bar, info) ? TRUE : FALSE;
    }
    default:
      break;
  }
  return DefWindowProc(h, msg, wParam, lParam);
}

}  // namespace jxctl
