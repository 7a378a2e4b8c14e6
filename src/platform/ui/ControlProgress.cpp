// The progress bar ("msctls_progress32"): the control's ground with a sunken
// edge, filled in the selection colour from its start as far as the position
// stands between the range's ends. It takes no input and no focus.
#include "platform/ui/ControlCore.h"
#include "platform/ui/ProgressBarControl.h"

#include <algorithm>

namespace jxctl {
namespace progress {

struct ProgressState : ControlCore {
  int low = 0;
  int high = 100;
  int pos = 0;
  int step = 10;
};

int Clamp(const ProgressState* st, int v) {
  return st->high > st->low ? std::clamp(v, st->low, st->high) : st->low;
}

LRESULT PackedRange(const ProgressState* st) {
  return MAKELRESULT(static_cast<WORD>(st->low), static_cast<WORD>(st->high));
}

// The position's new value; the earlier one is answered, as the messages say.
LRESULT SetPos(HWND h, ProgressState* st, int pos) {
  const int previous = st->pos;
  st->pos = Clamp(st, pos);
  if (st->pos != previous) InvalidateRect(h, nullptr, TRUE);
  return previous;
}

LRESULT SetRange(HWND h, ProgressState* st, int low, int high) {
  const LRESULT previous = PackedRange(st);
  st->low = low;
  st->high = high;
  st->pos = Clamp(st, st->pos);
  InvalidateRect(h, nullptr, TRUE);
  return previous;
}

// The filled part of the inside, in client coordinates.
RECT FilledRect(HWND h, const ProgressState* st) {
  RECT r;
  GetClientRect(h, &r);
  InflateRect(&r, -2, -2);
  if (r.right <= r.left || r.bottom <= r.top || st->high <= st->low) return RECT{r.left, r.top, r.left, r.top};
  const long long span = st->high - st->low, done = st->pos - st->low;
  if (GetWindowLong(h, GWL_STYLE) & PBS_VERTICAL) {
    const int length = static_cast<int>((r.bottom - r.top) * done / span);
    return RECT{r.left, r.bottom - length, r.right, r.bottom};
  }
  const int length = static_cast<int>((r.right - r.left) * done / span);
  return RECT{r.left, r.top, r.left + length, r.bottom};
}

void Paint(HWND h, ProgressState* st) {
  ControlPaint paint(h, *st);
  if (!paint) return;
  HDC dc = paint.dc();
  RECT r;
  GetClientRect(h, &r);
  FillRect(dc, &r, AskCtlColor(h, dc, WM_CTLCOLORSTATIC));
  DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
  const RECT filled = FilledRect(h, st);
  if (filled.right > filled.left && filled.bottom > filled.top)
    FillRect(dc, &filled, GetSysColorBrush(IsWindowEnabled(h) ? COLOR_HIGHLIGHT : COLOR_GRAYTEXT));
}

}  // namespace progress

LRESULT ProgressProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  using namespace progress;
  ProgressState* st = StateOf<ProgressState>(h);
  if (ControlStateLife(h, msg, st)) return DefWindowProc(h, msg, wParam, lParam);
  LRESULT core = 0;
  if (ControlCoreMessage(h, *st, msg, wParam, lParam, &core)) return core;
  switch (msg) {
    case WM_PAINT: Paint(h, st); return 0;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case PBM_SETRANGE:
      return SetRange(h, st, static_cast<WORD>(LOWORD(lParam)), static_cast<WORD>(HIWORD(lParam)));
    case PBM_SETRANGE32: return SetRange(h, st, static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE:
      if (lParam) *reinterpret_cast<PBRANGE*>(lParam) = PBRANGE{st->low, st->high};
      return wParam ? st->low : st->high;
    case PBM_SETPOS: return SetPos(h, st, static_cast<int>(lParam));
    case PBM_DELTAPOS: return SetPos(h, st, st->pos + static_cast<int>(wParam));
    case PBM_GETPOS: return st->pos;
    case PBM_SETSTEP: {
      const int previous = st->step;
      st->step = static_cast<int>(wParam);
      return previous;
    }
    case PBM_STEPIT: {
      int next = st->pos + st->step;
      // A step past the end starts again from the other end.
      if (st->high > st->low && (next > st->high || next < st->low))
        next = st->low + (next - st->low) % (st->high - st->low);
      if (next < st->low) next += st->high - st->low;
      return SetPos(h, st, next);
    }
    default: break;
  }
  return DefWindowProc(h, msg, wParam, lParam);
}

}  // namespace jxctl
