// The track bar ("msctls_trackbar32"): a thumb on a channel between the
// range's ends. A press on the thumb drags it (TB_THUMBTRACK while moving,
// TB_THUMBPOSITION on release), a press beside it steps a page toward the
// press, arrow keys a line, Home and End to the ends; each change goes to the
// parent as WM_HSCROLL (WM_VSCROLL with TBS_VERT) with the control as lParam,
// followed by TB_ENDTRACK.
#include "platform/ui/ControlCore.h"
#include "platform/ui/TrackBarControl.h"

#include <climits>

#include <algorithm>

namespace jxctl {
namespace trackbar {

// TrackBarProc keeps a position in a range and converts it to pixels and back. Travel gives the
// stretch the thumb's centre can cover, CentreOf places the position on it and PosAt reads a
// position from a pixel; painting and hit testing build on these. User input sets the position
// first and then calls Report, while TBM_SETPOS and the range messages change it without telling
// the parent. A change of the range clamps the position at once, because the pixel arithmetic
// expects it inside.
constexpr int kThumbLength = 11;  // along the channel

struct TrackBarState : ControlCore {
  int min = 0;
  int max = 100;
  int pos = 0;
  int page = 20;
  int line = 1;
  bool dragging = false;
  int grab = 0;  // press offset from the thumb's centre
};

bool Vertical(HWND h) { return (GetWindowLong(h, GWL_STYLE) & TBS_VERT) != 0; }

// If min lies above max, the outer std::max wins and the result is min. That can happen while
// TBM_SETRANGEMIN and TBM_SETRANGEMAX arrive one after the other, and std::clamp would be
// undefined then.
int Clamp(const TrackBarState* st, int v) { return std::max(st->min, std::min(st->max, v)); }

// The room the thumb's centre travels in, along the channel.
void Travel(HWND h, int* from, int* to) {
  // In a bar 100 long the centre runs from 5 + 2 = 7 to 100 - 5 - 3 = 92, which leaves two pixels
  // free at each end of the thumb. In a bar too short for that both ends are equal.
  RECT r;
  GetClientRect(h, &r);
  const int length = Vertical(h) ? r.bottom : r.right;
  *from = kThumbLength / 2 + 2;
  *to = std::max(*from, length - kThumbLength / 2 - 3);
}

int CentreOf(HWND h, const TrackBarState* st) {
  int from, to;
  Travel(h, &from, &to);
  // An empty range would divide by zero below, so the thumb rests at the start. Otherwise position
  // 5 of 0..10 on 7..92 gives 7 + 5 * 85 / 10 = 49, with the product in 64 bits since a wide range
  // would overflow an int.
  if (st->max <= st->min) return from;
  return from + static_cast<int>(static_cast<long long>(st->pos - st->min) * (to - from) / (st->max - st->min));
}

int PosAt(HWND h, const TrackBarState* st, int along) {
  int from, to;
  Travel(h, &from, &to);
  // Without room to travel or without a range there is nothing to divide by, and min is the
  // answer.
  if (to <= from || st->max <= st->min) return st->min;
  const long long span = st->max - st->min;
  // Rounds to the nearest position by doubling and adding half the divisor: pixel 49 on 7..92 with
  // the range 0..10 gives (42 * 10 * 2 + 85) / 170 = 5.
  const long long v = st->min + ((static_cast<long long>(along - from) * span * 2 + (to - from)) / (2 * (to - from)));
  // A pointer dragged far outside a bar with a wide range can give more than an int holds, so the
  // value is limited before the cast and only then clamped to the range.
  return Clamp(st, static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v))));
}

RECT ThumbRect(HWND h, const TrackBarState* st) {
  RECT r;
  GetClientRect(h, &r);
  const int c = CentreOf(h, st);
  // The lower limit of 3 keeps the thumb one pixel thick in a very thin bar.
  if (Vertical(h)) return RECT{2, c - kThumbLength / 2, std::max<LONG>(3, r.right - 2), c + kThumbLength / 2 + 1};
  return RECT{c - kThumbLength / 2, 2, c + kThumbLength / 2 + 1, std::max<LONG>(3, r.bottom - 2)};
}

RECT ChannelRect(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  int from, to;
  Travel(h, &from, &to);
  if (Vertical(h)) {
    const int mid = r.right / 2;
    // The far edge of a RECT is exclusive, hence to + 1: the channel includes the last pixel the
    // centre can reach.
    return RECT{mid - 2, from, mid + 2, to + 1};
  }
  const int mid = r.bottom / 2;
  return RECT{from, mid - 2, to + 1, mid + 2};
}

void Report(HWND h, int code, int pos) {
  HWND parent = GetParent(h);
  if (!parent) return;
  const UINT msg = Vertical(h) ? WM_VSCROLL : WM_HSCROLL;
  // The position travels in 16 bits and just with the two thumb codes. For the other codes, or a
  // wider range, the parent has to send TBM_GETPOS.
  SendMessage(parent, msg, MAKEWPARAM(code, code == TB_THUMBTRACK || code == TB_THUMBPOSITION ? pos : 0),
              reinterpret_cast<LPARAM>(h));
}

void SetPos(HWND h, TrackBarState* st, int pos, bool redraw) {
  const int clamped = Clamp(st, pos);
  // An unchanged position causes no repaint. Without redraw the value is still stored, and the
  // picture follows at the next paint.
  if (clamped == st->pos) return;
  st->pos = clamped;
  if (redraw) InvalidateRect(h, nullptr, TRUE);
}

// A step by the keyboard or a page press: the new position, its code, then
// TB_ENDTRACK.
void Step(HWND h, TrackBarState* st, int pos, int code) {
  SetPos(h, st, pos, true);
  // Uses st->pos and not the argument, which may lie outside the range. The report goes out even
  // if clamping left the position where it was.
  Report(h, code, st->pos);
  if (IsWindow(h)) Report(h, TB_ENDTRACK, st->pos);
}

void Paint(HWND h, TrackBarState* st) {
  ControlPaint paint(h, *st);
  if (!paint) return;
  HDC dc = paint.dc();
  RECT r;
  GetClientRect(h, &r);
  FillRect(dc, &r, AskCtlColor(h, dc, WM_CTLCOLORSTATIC));
  RECT channel = ChannelRect(h);
  RECT thumb = ThumbRect(h, st);
  if (!IsWindowEnabled(h)) {
    // Disabled: flat and dimmed, the channel outlined in the shadow and the
    // thumb in the grey of disabled text, with no edge that looks grabbable.
    FrameRect(dc, &channel, GetSysColorBrush(COLOR_BTNSHADOW));
    FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &thumb, GetSysColorBrush(COLOR_GRAYTEXT));
    return;
  }
  DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT);
  FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &thumb, st->dragging ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
}

}  // namespace trackbar

LRESULT TrackBarProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  using namespace trackbar;
  TrackBarState* st = StateOf<TrackBarState>(h);
  if (ControlStateLife(h, msg, st)) return DefWindowProc(h, msg, wParam, lParam);
  LRESULT core = 0;
  if (ControlCoreMessage(h, *st, msg, wParam, lParam, &core)) return core;
  const bool vertical = Vertical(h);
  switch (msg) {
    case WM_PAINT: Paint(h, st); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: TakeFocusMessage(*st, msg); return 0;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!IsWindowEnabled(h) || !TakeFocusOnClick(h)) return 0;
      const POINT p = ClientPoint(lParam);
      const RECT thumb = ThumbRect(h, st);
      if (PtInRect(&thumb, p)) {
        st->dragging = true;
        // Keeps the thumb from jumping under the pointer: a press at 52 with the centre at 49
        // stores 3, and a move to 60 then asks for the position at 57.
        st->grab = (vertical ? p.y : p.x) - CentreOf(h, st);
        // With the capture, moves and the release still arrive when the pointer leaves the
        // control.
        SetCapture(h);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
      }
      const int along = vertical ? p.y : p.x;
      if (along < CentreOf(h, st))
        Step(h, st, st->pos - st->page, TB_PAGEUP);
      else
        Step(h, st, st->pos + st->page, TB_PAGEDOWN);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!st->dragging) return 0;
      const POINT p = ClientPoint(lParam);
      const int pos = PosAt(h, st, (vertical ? p.y : p.x) - st->grab);
      // A move too short to reach another position sends nothing.
      if (pos != st->pos) {
        SetPos(h, st, pos, true);
        Report(h, TB_THUMBTRACK, st->pos);
      }
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (st->dragging) {
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED into this same case: with
        // the flag still set, the parent would be told twice. A capture lost to another window
        // ends the drag the same way.
        st->dragging = false;
        if (msg == WM_LBUTTONUP) ReleaseCapture();
        InvalidateRect(h, nullptr, TRUE);
        Report(h, TB_THUMBPOSITION, st->pos);
        if (IsWindow(h)) Report(h, TB_ENDTRACK, st->pos);
      }
      return 0;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_LEFT:
        case VK_UP: Step(h, st, st->pos - st->line, TB_LINEUP); return 0;
        case VK_RIGHT:
        case VK_DOWN: Step(h, st, st->pos + st->line, TB_LINEDOWN); return 0;
        case VK_PRIOR: Step(h, st, st->pos - st->page, TB_PAGEUP); return 0;
        case VK_NEXT: Step(h, st, st->pos + st->page, TB_PAGEDOWN); return 0;
        case VK_HOME: Step(h, st, st->min, TB_TOP); return 0;
        case VK_END: Step(h, st, st->max, TB_BOTTOM); return 0;
        default: break;
      }
      break;
    case TBM_GETPOS: return st->pos;
    case TBM_GETRANGEMIN: return st->min;
    case TBM_GETRANGEMAX: return st->max;
    case TBM_SETPOS: SetPos(h, st, static_cast<int>(lParam), wParam != 0); return 0;
    case TBM_SETRANGE:
      // Each end is a signed 16-bit half of lParam, so wider ranges need TBM_SETRANGEMIN and
      // TBM_SETRANGEMAX.
      st->min = static_cast<short>(LOWORD(lParam));
      st->max = static_cast<short>(HIWORD(lParam));
      st->pos = Clamp(st, st->pos);
      if (wParam) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case TBM_SETRANGEMIN:
      st->min = static_cast<int>(lParam);
      // The new end can push the position: at 50, a minimum of 60 moves it to 60, and lowering the
      // minimum again does not bring it back.
      st->pos = Clamp(st, st->pos);
      if (wParam) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case TBM_SETRANGEMAX:
      st->max = static_cast<int>(lParam);
      st->pos = Clamp(st, st->pos);
      if (wParam) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case TBM_SETPAGESIZE: {
      const int previous = st->page;
      st->page = static_cast<int>(lParam);
      return previous;
    }
    case TBM_GETPAGESIZE: return st->page;
    case TBM_SETLINESIZE: {
      const int previous = st->line;
      st->line = static_cast<int>(lParam);
      return previous;
    }
    case TBM_GETLINESIZE: return st->line;
    case TBM_GETTHUMBRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = ThumbRect(h, st);
      return 0;
    case TBM_GETCHANNELRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = ChannelRect(h);
      return 0;
    default: break;
  }
  return DefWindowProc(h, msg, wParam, lParam);
}

}  // namespace jxctl
