// The up-down control: a click on one of its halves steps the position toward
// the range's upper end (the upper or right half) or its lower end, asks the
// parent first (UDN_DELTAPOS, which may refuse), then reports the new position
// with a scroll message; held, the step repeats. With UDS_SETBUDDYINT the buddy
// window's text follows the position; UDS_ALIGNRIGHT or UDS_ALIGNLEFT set the
// control beside its buddy.
#include "platform/ui/UpDownControl.h"

#include "platform/gdi/ControlFaces.h"
#include "platform/ui/ControlCore.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace jxctl {
namespace updown {

// The first repeat comes after this long, the next ones at the shorter pace.
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstDelay = 500;
constexpr UINT kRepeatDelay = 100;

struct UpDownState : ControlCore {
  int lower = 100;  // the usual range runs from 100 down to 0
  int upper = 0;
  int pos = 0;
  int base = 10;
  HWND buddy = nullptr;
  std::vector<UDACCEL> accel{{0, 1}};
  int pressed = 0;  // 1 the upper (right) half, 2 the lower (left) half
  bool repeating = false;
};

bool Horizontal(HWND h) { return (GetWindowLong(h, GWL_STYLE) & UDS_HORZ) != 0; }

// 1 for the half that steps toward the upper end, 2 for the other, 0 outside.
int HalfAt(HWND h, POINT p) {
  RECT r;
  GetClientRect(h, &r);
  if (!PtInRect(&r, p)) return 0;
  if (Horizontal(h)) return p.x >= r.right / 2 ? 1 : 2;
  return p.y < r.bottom / 2 ? 1 : 2;
}

RECT HalfRect(HWND h, int half) {
  RECT r;
  GetClientRect(h, &r);
  if (Horizontal(h)) {
    const int mid = r.right / 2;
    return half == 1 ? RECT{mid, 0, r.right, r.bottom} : RECT{0, 0, mid, r.bottom};
  }
  const int mid = r.bottom / 2;
  return half == 1 ? RECT{0, 0, r.right, mid} : RECT{0, mid, r.right, r.bottom};
}

std::string PositionText(HWND h, const UpDownState* st) {
  if (st->base == 16) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(st->pos));
    return hex;
  }
  const std::string digits = std::to_string(st->pos < 0 ? -static_cast<long long>(st->pos) : st->pos);
  const bool group = !(GetWindowLong(h, GWL_STYLE) & UDS_NOTHOUSANDS);
  std::string text = st->pos < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (group && i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

void UpdateBuddy(HWND h, const UpDownState* st) {
  if (st->buddy && (GetWindowLong(h, GWL_STYLE) & UDS_SETBUDDYINT))
    SetWindowText(st->buddy, PositionText(h, st).c_str());
}

int Clamp(const UpDownState* st, int pos) {
  return std::clamp(pos, std::min(st->lower, st->upper), std::max(st->lower, st->upper));
}

// Sets the control beside its buddy, which gives up the room.
void AlignToBuddy(HWND h, const UpDownState* st) {
  const DWORD style = GetWindowLong(h, GWL_STYLE);
  if (!st->buddy || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
  HWND parent = GetParent(h);
  RECT b, me;
  GetWindowRect(st->buddy, &b);
  GetWindowRect(h, &me);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&b), 2);
  const int w = me.right - me.left;
  const int height = b.bottom - b.top;
  if (style & UDS_ALIGNRIGHT) {
    SetWindowPos(st->buddy, nullptr, 0, 0, b.right - b.left - w, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(h, nullptr, b.right - w, b.top, w, height, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    SetWindowPos(st->buddy, nullptr, b.left + w, b.top, b.right - b.left - w, height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(h, nullptr, b.left, b.top, w, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

HWND SetBuddy(HWND h, UpDownState* st, HWND buddy) {
  HWND previous = st->buddy;
  st->buddy = buddy && IsWindow(buddy) ? buddy : nullptr;
  AlignToBuddy(h, st);
  UpdateBuddy(h, st);
  return previous;
}

// One step of a held half: asks the parent, moves, reports. False when the
// control is gone afterwards.
bool Step(HWND h, UpDownState* st, int half) {
  const int inc = static_cast<int>(st->accel.empty() ? 1 : st->accel.front().nInc);
  const int toward = st->upper >= st->lower ? 1 : -1;
  NMUPDOWN nm{};
  nm.hdr.hwndFrom = h;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
  nm.hdr.code = UDN_DELTAPOS;
  nm.iPos = st->pos;
  nm.iDelta = (half == 1 ? inc : -inc) * toward;
  HWND parent = GetParent(h);
  if (parent && SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm))) return IsWindow(h);
  if (!IsWindow(h)) return false;
  const int lo = std::min(st->lower, st->upper), hi = std::max(st->lower, st->upper);
  int pos = st->pos + nm.iDelta;
  if (pos > hi || pos < lo) {
    if (GetWindowLong(h, GWL_STYLE) & UDS_WRAP)
      pos = pos > hi ? lo : hi;
    else
      pos = std::clamp(pos, lo, hi);
  }
  st->pos = pos;
  UpdateBuddy(h, st);
  if (parent)
    SendMessage(parent, Horizontal(h) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, pos & 0xFFFF),
                reinterpret_cast<LPARAM>(h));
  return IsWindow(h);
}

// `size` rows (or columns) of arrow, the same for both halves.
void DrawArrow(HDC dc, const RECT& r, int half, bool horizontal, bool enabled, int size) {
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  HBRUSH ink = CreateSolidBrush(GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  for (int i = 0; i < size; ++i) {
    RECT line;
    if (horizontal) {
      const int x = half == 1 ? cx - size / 2 + i : cx + size / 2 - i;
      line = RECT{x, cy - (size - 1 - i), x + 1, cy + (size - i)};
    } else {
      const int y = half == 1 ? cy - size / 2 + i : cy + size / 2 - i;
      line = RECT{cx - i, y, cx + i + 1, y + 1};
    }
    FillRect(dc, &line, ink);
  }
  DeleteObject(ink);
}

void Paint(HWND h, UpDownState* st) {
  ControlPaint paint(h, *st);
  HDC dc = paint.dc();
  if (!dc) return;
  const bool enabled = IsWindowEnabled(h) != FALSE;
  // Both arrows take the size the smaller half gives: an odd length leaves
  // the halves a pixel apart, and the two arrows still match.
  int size = INT_MAX;
  for (int half : {1, 2}) {
    const RECT r = HalfRect(h, half);
    size = std::min(size, std::min(r.right - r.left, r.bottom - r.top) / 4);
  }
  size = std::max(1, size);
  for (int half : {1, 2}) {
    RECT r = HalfRect(h, half);
    // A vertical control's halves wear the faces handed over for them; a
    // disabled one keeps the built-in look unless its face has a disabled
    // picture, so that it does not read as usable.
    const ControlFaceKind kind = half == 1 ? ControlFaceKind::SpinUp : ControlFaceKind::SpinDown;
    const ControlFaceState state = !enabled             ? ControlFaceState::Disabled
                                   : st->pressed == half ? ControlFaceState::Pressed
                                                         : ControlFaceState::Normal;
    if (!Horizontal(h) && (enabled || ControlFaceHasPicture(kind, state)) && DrawControlFace(dc, r, kind, state))
      continue;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &r, st->pressed == half ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    DrawArrow(dc, r, half, Horizontal(h), enabled, size);
  }
}

void EndPress(HWND h, UpDownState* st) {
  if (!st->pressed) return;
  st->pressed = 0;
  KillTimer(h, kRepeatTimer);
  st->repeating = false;
  if (GetCapture() == h) ReleaseCapture();
  InvalidateRect(h, nullptr, FALSE);
  if (HWND parent = GetParent(h))
    SendMessage(parent, Horizontal(h) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, st->pos & 0xFFFF),
                reinterpret_cast<LPARAM>(h));
}

}  // namespace updown

LRESULT UpDownProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  using namespace updown;
  UpDownState* st = StateOf<UpDownState>(h);
  if (ControlStateLife(h, msg, st)) return DefWindowProc(h, msg, wParam, lParam);
  LRESULT core = 0;
  if (ControlCoreMessage(h, *st, msg, wParam, lParam, &core)) return core;
  switch (msg) {
    case WM_CREATE:
      if (GetWindowLong(h, GWL_STYLE) & UDS_AUTOBUDDY) SetBuddy(h, st, GetWindow(h, GW_HWNDPREV));
      return 0;
    case WM_PAINT:
      Paint(h, st);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const int half = HalfAt(h, ClientPoint(lParam));
      if (!half || !IsWindowEnabled(h)) return 0;
      st->pressed = half;
      SetCapture(h);
      InvalidateRect(h, nullptr, FALSE);
      if (!Step(h, st, half)) return 0;
      SetTimer(h, kRepeatTimer, kFirstDelay, nullptr);
      return 0;
    }
    case WM_TIMER:
      if (wParam != kRepeatTimer || !st->pressed) return 0;
      if (!st->repeating) {
        st->repeating = true;
        SetTimer(h, kRepeatTimer, kRepeatDelay, nullptr);
      }
      // Only while the pointer stays over the pressed half.
      {
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(h, &p);
        if (HalfAt(h, p) == st->pressed) Step(h, st, st->pressed);
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      EndPress(h, st);
      return 0;
    case WM_ENABLE:
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case UDM_SETRANGE:
      st->upper = static_cast<short>(LOWORD(lParam));
      st->lower = static_cast<short>(HIWORD(lParam));
      return 0;
    case UDM_GETRANGE:
      return MAKELONG(static_cast<WORD>(st->upper), static_cast<WORD>(st->lower));
    case UDM_SETRANGE32:
      st->lower = static_cast<int>(wParam);
      st->upper = static_cast<int>(lParam);
      return 0;
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int*>(wParam) = st->lower;
      if (lParam) *reinterpret_cast<int*>(lParam) = st->upper;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      const int previous = st->pos;
      st->pos = Clamp(st, msg == UDM_SETPOS ? static_cast<short>(LOWORD(lParam)) : static_cast<int>(lParam));
      UpdateBuddy(h, st);
      return msg == UDM_SETPOS ? static_cast<LRESULT>(static_cast<WORD>(previous)) : previous;
    }
    case UDM_GETPOS:
      return static_cast<LRESULT>(static_cast<WORD>(st->pos));
    case UDM_GETPOS32:
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = FALSE;
      return st->pos;
    case UDM_SETBUDDY:
      return reinterpret_cast<LRESULT>(SetBuddy(h, st, reinterpret_cast<HWND>(wParam)));
    case UDM_GETBUDDY:
      return reinterpret_cast<LRESULT>(st->buddy);
    case UDM_SETACCEL: {
      const auto* accel = reinterpret_cast<const UDACCEL*>(lParam);
      if (!accel || wParam == 0) return FALSE;
      st->accel.assign(accel, accel + wParam);
      return TRUE;
    }
    case UDM_GETACCEL: {
      auto* out = reinterpret_cast<UDACCEL*>(lParam);
      const size_t n = std::min(static_cast<size_t>(wParam), st->accel.size());
      for (size_t i = 0; out && i < n; ++i) out[i] = st->accel[i];
      return static_cast<LRESULT>(st->accel.size());
    }
    case UDM_SETBASE: {
      if (wParam != 10 && wParam != 16) return 0;
      const int previous = st->base;
      st->base = static_cast<int>(wParam);
      UpdateBuddy(h, st);
      return previous;
    }
    case UDM_GETBASE:
      return st->base;
    default:
      break;
  }
  return DefWindowProc(h, msg, wParam, lParam);
}

}  // namespace jxctl
