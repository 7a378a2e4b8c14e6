// The "Button" class: push buttons (default or not), check boxes (two and
// three states, automatic or not), radio buttons and group boxes. A click is
// a left press and release inside, or Space pressed and released; it reaches
// the parent as WM_COMMAND BN_CLICKED.
#include "platform/ui/ControlsInternal.h"

#include "platform/gdi/ControlFaces.h"

#include <algorithm>
#include <cstdlib>

namespace jxctl {
namespace btn {

struct ButtonState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;      // drawn pressed
  bool focused = false;
  bool mouseDown = false;   // the left button went down on us and we hold the capture
  bool spaceDown = false;
  bool hot = false;         // the pointer is over a push button that wears a face
  HFONT font = nullptr;
  HANDLE image = nullptr;   // BM_SETIMAGE
};

constexpr int kCheckBoxSize = 13;
constexpr int kCheckGap = 4;
constexpr int kDotRadius = 2;  // a chosen radio button's dot, about its centre pixel

DWORD ButtonType(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)) & BS_TYPEMASK; }

bool IsCheckType(DWORD t) {
  return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}
bool IsRadioType(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }

void Redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }

void SetPushed(HWND h, ButtonState* st, bool pushed) {
  if (st->pushed == pushed) return;
  st->pushed = pushed;
  Redraw(h);
  if (GetWindowLongPtr(h, GWL_STYLE) & BS_NOTIFY) NotifyParent(h, pushed ? BN_HILITE : BN_UNHILITE);
}

void SetCheckState(HWND h, ButtonState* st, UINT check) {
  DWORD t = ButtonType(h);
  if (!IsCheckType(t) && !IsRadioType(t)) return;
  if (t == BS_3STATE || t == BS_AUTO3STATE)
    check = check > BST_INDETERMINATE ? BST_INDETERMINATE : check;
  else
    check = check ? BST_CHECKED : BST_UNCHECKED;
  if (IsRadioType(t)) {
    // The checked radio button of a group is the one Tab reaches.
    LONG_PTR style = GetWindowLongPtr(h, GWL_STYLE);
    LONG_PTR want = check ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
    if (want != style) SetWindowLongPtr(h, GWL_STYLE, want);
  }
  if (st->check != check) {
    st->check = check;
    Redraw(h);
  }
}

// An automatic radio button checks itself and unchecks the other automatic
// radio buttons of its group.
void CheckInGroup(HWND h) {
  HWND parent = GetParent(h);
  if (!parent) return;
  HWND first = h;
  while (!(GetWindowLongPtr(first, GWL_STYLE) & WS_GROUP)) {
    HWND prev = GetWindow(first, GW_HWNDPREV);
    if (!prev) break;
    first = prev;
  }
  for (HWND c = first; c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (c != first && (GetWindowLongPtr(c, GWL_STYLE) & WS_GROUP)) break;
    if (c == h) continue;
    if (GetClassLongPtr(c, GCW_ATOM) == GetClassLongPtr(h, GCW_ATOM) && ButtonType(c) == BS_AUTORADIOBUTTON)
      SendMessage(c, BM_SETCHECK, BST_UNCHECKED, 0);
  }
  SendMessage(h, BM_SETCHECK, BST_CHECKED, 0);
}

// What a click does before the parent hears of it.
void Click(HWND h, ButtonState* st) {
  DWORD t = ButtonType(h);
  if (t == BS_AUTOCHECKBOX) {
    SendMessage(h, BM_SETCHECK, st->check ? BST_UNCHECKED : BST_CHECKED, 0);
  } else if (t == BS_AUTO3STATE) {
    SendMessage(h, BM_SETCHECK, (st->check + 1) % 3, 0);
  } else if (t == BS_AUTORADIOBUTTON) {
    CheckInGroup(h);
  }
  if (IsWindow(h)) NotifyParent(h, BN_CLICKED);
}

bool Inside(HWND h, LPARAM lParam) {
  RECT r;
  GetClientRect(h, &r);
  POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  return PtInRect(&r, p) != FALSE;
}

// A push button that wears a face shows its hot face while the pointer is
// over it, until the pointer leaves; without a face nothing changes.
void TrackHot(HWND h, ButtonState* st, LPARAM lParam) {
  if (st->hot || !Inside(h, lParam)) return;
  const DWORD t = ButtonType(h);
  const bool push = t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || (GetWindowLongPtr(h, GWL_STYLE) & BS_PUSHLIKE);
  if (!push || !HasControlFace(ControlFaceKind::PushButton)) return;
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof track;
  track.dwFlags = TME_LEAVE;
  track.hwndTrack = h;
  if (!TrackMouseEvent(&track)) return;
  st->hot = true;
  Redraw(h);
}

// ---------------------------------------------------------------- drawing

UINT TextFormat(DWORD style, UINT defaultH) {
  UINT f = DT_NOCLIP;
  DWORD h = style & BS_CENTER;
  if (h == BS_LEFT) f |= DT_LEFT;
  else if (h == BS_RIGHT) f |= DT_RIGHT;
  else if (h == BS_CENTER) f |= DT_CENTER;
  else f |= defaultH;
  DWORD v = style & BS_VCENTER;
  if (style & BS_MULTILINE) {
    f |= DT_WORDBREAK;
  } else {
    f |= DT_SINGLELINE;
    if (v == BS_TOP) f |= DT_TOP;
    else if (v == BS_BOTTOM) f |= DT_BOTTOM;
    else f |= DT_VCENTER;
  }
  return f;
}

// Where a multi-line caption's block is drawn: at the top of `r` with BS_TOP,
// at its foot with BS_BOTTOM and otherwise centred, as a single line is; a
// block higher than `r` starts at its top. A single line is placed by its
// format and keeps `r`.
RECT CaptionPlace(HDC dc, HWND h, RECT r, DWORD style, UINT format) {
  if (!(style & BS_MULTILINE)) return r;
  const std::string text = TextOf(h);
  RECT calc = r;
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &calc, format | DT_CALCRECT);
  const int free = (r.bottom - r.top) - (calc.bottom - calc.top);
  if (free <= 0) return r;
  const DWORD v = style & BS_VCENTER;
  if (v == BS_TOP) r.bottom -= free;
  else if (v == BS_BOTTOM) r.top += free;
  else {
    r.top += free / 2;
    r.bottom -= free - free / 2;
  }
  return r;
}

// The caption's text as it is drawn in `r`: the focus rectangle surrounds it.
RECT CaptionExtent(HDC dc, HWND h, const RECT& r, DWORD style, UINT format) {
  const std::string text = TextOf(h);
  RECT place = CaptionPlace(dc, h, r, style, format);
  RECT calc = place;
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &calc, format | DT_CALCRECT);
  const int width = calc.right - calc.left, height = calc.bottom - calc.top;
  const int room = place.right - place.left;
  int left = place.left;
  if (format & DT_CENTER) left += std::max(0, room - width) / 2;
  else if (format & DT_RIGHT) left += std::max(0, room - width);
  int top = place.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_BOTTOM) top = place.bottom - height;
    else if (format & DT_VCENTER) top = (place.top + place.bottom - height) / 2;
  }
  return RECT{left, top, left + std::min(width, room), top + height};
}

void DrawCaption(HDC dc, HWND h, RECT r, UINT format, bool enabled) {
  std::string text = TextOf(h);
  if (text.empty()) return;
  SetBkMode(dc, TRANSPARENT);
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

void PaintPush(HWND h, HDC dc, ButtonState* st, DWORD style, bool enabled) {
  RECT r;
  GetClientRect(h, &r);
  AskCtlColor(h, dc, WM_CTLCOLORBTN);  // asked as usual; push buttons keep the face colour
  bool isDefault = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (isDefault) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  // The face handed over for push buttons, or the built-in raised edge.
  const ControlFaceState state = !enabled    ? ControlFaceState::Disabled
                                 : st->pushed ? ControlFaceState::Pressed
                                 : st->hot    ? ControlFaceState::Hot
                                              : ControlFaceState::Normal;
  if (!DrawControlFace(dc, r, ControlFaceKind::PushButton, state)) {
    if (st->pushed) {
      FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
      RECT e = r;
      DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
    }
  }
  RECT text = r;
  InflateRect(&text, -2, -2);
  if (st->pushed) OffsetRect(&text, 1, 1);
  const COLORREF faceInk = ControlFaceTextColour(ControlFaceKind::PushButton, state);
  SetTextColor(dc, faceInk != CLR_INVALID ? faceInk : GetSysColor(COLOR_BTNTEXT));
  const UINT format = TextFormat(style, DT_CENTER);
  DrawCaption(dc, h, CaptionPlace(dc, h, text, style, format), format, enabled || faceInk != CLR_INVALID);
  if (st->focused) {
    RECT f = r;
    InflateRect(&f, -3, -3);
    DrawFocusRect(dc, &f);
  }
}

// The top of a check box's square or a radio button's ring: beside the
// caption's first line with BS_TOP, beside its last with BS_BOTTOM, and
// otherwise centred over the control's height. A multi-line caption's last
// line is found by measuring the caption where it is drawn.
int CheckBoxTop(HWND h, HDC dc, const RECT& r, const RECT& text, DWORD style) {
  const DWORD v = style & BS_VCENTER;
  if (v != BS_TOP && v != BS_BOTTOM) return (r.top + r.bottom - kCheckBoxSize) / 2;
  const int lh = LineHeightOf(dc);
  int line = r.top;  // the top of the line the box stands beside
  if (v == BS_BOTTOM) {
    line = r.bottom - lh;
    if (style & BS_MULTILINE) {
      const RECT drawn = CaptionExtent(dc, h, text, style, TextFormat(style, DT_LEFT));
      line = std::min(std::max(drawn.bottom, text.top + lh), r.bottom) - lh;
    }
  }
  int top = line + (lh - kCheckBoxSize) / 2;
  top = std::min(top, r.bottom - kCheckBoxSize);
  return std::max(top, static_cast<int>(r.top));
}

// A round dot of five rows in the ring's centre pixel, laid row by row so
// that it stays round and centred at this small size; in a larger square
// (a face's) it moves to the middle as the tick does.
void PaintRadioDot(HDC dc, const RECT& box, COLORREF mark) {
  HBRUSH dot = CreateSolidBrush(mark);
  const int cx = box.left + (box.right - box.left - 1) / 2, cy = box.top + (box.bottom - box.top - 1) / 2;
  for (int dy = -kDotRadius; dy <= kDotRadius; ++dy) {
    const int half = std::abs(dy) == kDotRadius ? kDotRadius - 1 : kDotRadius;
    RECT row{cx - half, cy + dy, cx + half + 1, cy + dy + 1};
    FillRect(dc, &row, dot);
  }
  DeleteObject(dot);
}

// The face handed over for check boxes or radio buttons, at its own size,
// its box where the built-in square stands. False without a face.
bool PaintCheckFace(HDC dc, const RECT& r, const RECT& box, bool radio, bool right, UINT check, bool pushed,
                    bool enabled) {
  const ControlFaceKind kind = radio ? ControlFaceKind::RadioButton : ControlFaceKind::CheckBox;
  const SIZE size = ControlFaceSize(kind);
  if (size.cx <= 0 || size.cy <= 0) return false;
  RECT place{right ? r.right - size.cx : r.left, box.top + (kCheckBoxSize - size.cy) / 2, 0, 0};
  place.right = place.left + size.cx;
  place.bottom = place.top + size.cy;
  DrawCheckFace(dc, place, radio, check, pushed, enabled);
  return true;
}

void PaintCheck(HWND h, HDC dc, ButtonState* st, DWORD style, bool enabled) {
  RECT r;
  GetClientRect(h, &r);
  HBRUSH bg = AskCtlColor(h, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &r, bg);
  DWORD t = style & BS_TYPEMASK;
  bool right = (style & BS_LEFTTEXT) != 0;
  RECT box{right ? r.right - kCheckBoxSize : r.left, 0, 0, 0};
  box.right = box.left + kCheckBoxSize;
  RECT text = r;
  if (right)
    text.right = box.left - kCheckGap;
  else
    text.left = box.right + kCheckGap;
  box.top = CheckBoxTop(h, dc, r, text, style);
  box.bottom = box.top + kCheckBoxSize;
  COLORREF mark = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  HBRUSH fill = GetSysColorBrush(st->pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW);
  if (PaintCheckFace(dc, r, box, IsRadioType(t), right, st->check, st->pushed, enabled)) {
    // drawn with the face
  } else if (IsRadioType(t)) {
    // A round hole sunk as a check box's square is: two rings, each in the
    // shadow over its upper left half and in the light over its lower right,
    // in the colours of the scheme in force.
    const COLORREF outerLight = GetSysColor(COLOR_BTNHIGHLIGHT), outerDark = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF innerLight = GetSysColor(COLOR_3DLIGHT), innerDark = GetSysColor(COLOR_3DDKSHADOW);
    HPEN ring = CreatePen(PS_SOLID, 1, outerLight);
    HPEN pen = CreatePen(PS_SOLID, 1, innerLight);
    HGDIOBJ oldPen = SelectObject(dc, ring);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const COLORREF ground = GetPixel(dc, box.left, box.top);
    Ellipse(dc, box.left, box.top, box.right, box.bottom);
    bool outer[kCheckBoxSize][kCheckBoxSize] = {};
    for (int y = 0; y < kCheckBoxSize; ++y)
      for (int x = 0; x < kCheckBoxSize; ++x) {
        const COLORREF c = GetPixel(dc, box.left + x, box.top + y);
        outer[y][x] = c == outerLight && c != ground;
        if (outer[y][x] && x + y < kCheckBoxSize - 1) SetPixel(dc, box.left + x, box.top + y, outerDark);
      }
    SelectObject(dc, pen);
    SelectObject(dc, fill);
    Ellipse(dc, box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
    COLORREF inside = 0;
    LOGBRUSH lb{};
    if (GetObject(fill, sizeof lb, &lb) == static_cast<int>(sizeof lb)) inside = lb.lbColor;
    if (innerLight != inside)
      for (int y = 1; y < kCheckBoxSize - 1; ++y)
        for (int x = 1; x < kCheckBoxSize - 1; ++x)
          if (!outer[y][x] && x + y < kCheckBoxSize - 1 && GetPixel(dc, box.left + x, box.top + y) == innerLight)
            SetPixel(dc, box.left + x, box.top + y, innerDark);
    if (st->check) PaintRadioDot(dc, box, mark);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    DeleteObject(ring);
  } else {
    PaintCheckSquare(dc, box, st->check, enabled, st->pushed);
  }
  const UINT format = TextFormat(style, DT_LEFT);
  DrawCaption(dc, h, CaptionPlace(dc, h, text, style, format), format, enabled);
  if (st->focused) {
    RECT f = CaptionExtent(dc, h, text, style, format);
    InflateRect(&f, 1, 1);
    DrawFocusRect(dc, &f);
  }
}

void PaintGroup(HWND h, HDC dc, DWORD style, bool enabled) {
  RECT r;
  GetClientRect(h, &r);
  HBRUSH bg = AskCtlColor(h, dc, WM_CTLCOLORSTATIC);
  std::string text = TextOf(h);
  int lh = LineHeightOf(dc);
  RECT frame = r;
  frame.top += lh / 2;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  if (!text.empty()) {
    SIZE sz{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &sz);
    RECT t{r.left + 8, r.top, r.left + 8 + sz.cx + 4, r.top + lh};
    if ((style & BS_CENTER) == BS_RIGHT) OffsetRect(&t, (r.right - 8) - t.right, 0);
    if ((style & BS_CENTER) == BS_CENTER) OffsetRect(&t, ((r.left + r.right) - (t.left + t.right)) / 2, 0);
    FillRect(dc, &t, bg);
    t.left += 2;
    DrawCaption(dc, h, t, DT_LEFT | DT_SINGLELINE | DT_TOP | DT_NOCLIP, enabled);
  }
}

void Paint(HWND h, ButtonState* st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  DWORD style = static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE));
  DWORD t = style & BS_TYPEMASK;
  bool enabled = IsWindowEnabled(h) != FALSE;
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(st->font));
  if (t == BS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (st->pushed ? ODS_SELECTED : 0u) | (st->focused ? ODS_FOCUS : 0u) | (enabled ? 0u : ODS_DISABLED);
    dis.hwndItem = h;
    dis.hDC = dc;
    GetClientRect(h, &dis.rcItem);
    SendMessage(GetParent(h), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  } else if (t == BS_GROUPBOX) {
    PaintGroup(h, dc, style, enabled);
  } else if (IsCheckType(t) || IsRadioType(t)) {
    if (style & BS_PUSHLIKE) {
      ButtonState look = *st;
      look.pushed = st->pushed || st->check != BST_UNCHECKED;
      PaintPush(h, dc, &look, style & ~BS_TYPEMASK, enabled);
    } else {
      PaintCheck(h, dc, st, style, enabled);
    }
  } else {
    PaintPush(h, dc, st, style, enabled);
  }
  SelectObject(dc, oldFont);
  EndPaint(h, &ps);
}

}  // namespace btn

void DrawCheckFace(HDC dc, const RECT& place, bool radio, UINT check, bool pushed, bool enabled) {
  const ControlFaceKind kind = radio ? ControlFaceKind::RadioButton : ControlFaceKind::CheckBox;
  const bool chosen = check == BST_CHECKED;
  const ControlFaceState state =
      !enabled ? (chosen && ControlFaceHasPicture(kind, ControlFaceState::DisabledChecked)
                      ? ControlFaceState::DisabledChecked
                      : ControlFaceState::Disabled)
      : chosen ? ControlFaceState::Pressed
      : pushed ? ControlFaceState::Hot
               : ControlFaceState::Normal;
  DrawControlFace(dc, place, kind, state);
  if (check && state != ControlFaceState::Pressed && state != ControlFaceState::DisabledChecked) {
    if (radio)
      btn::PaintRadioDot(dc, place, GetSysColor(COLOR_GRAYTEXT));
    else
      PaintCheckTick(dc, place, GetSysColor(COLOR_GRAYTEXT));
  }
}

void PaintCheckSquare(HDC dc, const RECT& box, UINT check, bool enabled, bool pushed) {
  FillRect(dc, &box, GetSysColorBrush(pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW));
  RECT e = box;
  DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
  if (!check) return;
  PaintCheckTick(dc, box, GetSysColor(enabled && check != BST_INDETERMINATE ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
}

void PaintCheckTick(HDC dc, const RECT& box, COLORREF mark) {
  // A tick three pixels thick, laid out for a 13-pixel square and moved to
  // the middle of a larger or smaller one.
  const int dx = box.left + (box.right - box.left - 13) / 2, dy = box.top + (box.bottom - box.top - 13) / 2;
  HPEN pen = CreatePen(PS_SOLID, 1, mark);
  HGDIOBJ old = SelectObject(dc, pen);
  for (int i = 0; i < 3; ++i) {
    MoveToEx(dc, dx + 3, dy + 5 + i, nullptr);
    LineTo(dc, dx + 5, dy + 7 + i);
    LineTo(dc, dx + 10, dy + 2 + i);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

LRESULT ButtonProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  using namespace btn;
  ButtonState* st = StateOf<ButtonState>(h);
  if (!st && msg != WM_NCCREATE) return DefWindowProc(h, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE:
      SetStateOf(h, new ButtonState);
      return DefWindowProc(h, msg, wParam, lParam);
    case WM_NCDESTROY:
      SetStateOf(h, nullptr);
      delete st;
      return DefWindowProc(h, msg, wParam, lParam);
    case WM_GETDLGCODE: {
      DWORD t = ButtonType(h);
      if (t == BS_GROUPBOX) return DLGC_STATIC;
      if (t == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (IsRadioType(t)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (t == BS_PUSHBUTTON || t == BS_PUSHBOX || t == BS_OWNERDRAW || t == BS_USERBUTTON)
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      return DLGC_BUTTON;
    }
    case WM_NCHITTEST:
      // A group box is only a frame: clicks go to what lies beneath.
      if (ButtonType(h) == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProc(h, msg, wParam, lParam);
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT:
      Paint(h, st);
      return 0;
    case WM_SETFONT:
      st->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) Redraw(h);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st->font);
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(h, msg, wParam, lParam);
      Redraw(h);
      return r;
    }
    case WM_ENABLE:
      Redraw(h);
      return 0;
    case BM_GETCHECK:
      return st->check;
    case BM_SETCHECK:
      SetCheckState(h, st, static_cast<UINT>(wParam));
      return 0;
    case BM_GETSTATE:
      return st->check | (st->pushed ? BST_PUSHED : 0) | (st->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
      SetPushed(h, st, wParam != 0);
      return 0;
    case BM_SETSTYLE: {
      LONG_PTR style = GetWindowLongPtr(h, GWL_STYLE);
      LONG_PTR want = (style & ~static_cast<LONG_PTR>(0xFFFF)) | static_cast<LONG_PTR>(LOWORD(wParam));
      if (want != style) SetWindowLongPtr(h, GWL_STYLE, want);
      if (LOWORD(lParam)) Redraw(h);
      return 0;
    }
    case BM_GETIMAGE:
      return reinterpret_cast<LRESULT>(st->image);
    case BM_SETIMAGE: {
      HANDLE old = st->image;
      st->image = reinterpret_cast<HANDLE>(lParam);
      Redraw(h);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_CLICK:
      // As a person would: press and release inside.
      if (!IsWindowEnabled(h) || ButtonType(h) == BS_GROUPBOX) return 0;
      SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      if (IsWindow(h)) SendMessage(h, WM_LBUTTONUP, 0, 0);
      return 0;
    case WM_LBUTTONDBLCLK: {
      DWORD t = ButtonType(h);
      if (IsRadioType(t) || t == BS_OWNERDRAW || (GetWindowLongPtr(h, GWL_STYLE) & BS_NOTIFY)) {
        if (!NotifyParent(h, BN_DOUBLECLICKED)) return 0;
      }
      [[fallthrough]];
    }
    // The pressed look goes through BM_SETSTATE, so a subclass sees it; the
    // press itself is kept here, so a subclass that draws its own look still clicks.
    case WM_LBUTTONDOWN:
      SetCapture(h);
      if (GetFocus() != h) SetFocus(h);
      if (!IsWindow(h)) return 0;
      st->mouseDown = true;
      SendMessage(h, BM_SETSTATE, TRUE, 0);
      return 0;
    case WM_MOUSEMOVE:
      if (st->mouseDown && GetCapture() == h) SendMessage(h, BM_SETSTATE, Inside(h, lParam), 0);
      if (IsWindow(h)) TrackHot(h, st, lParam);
      return 0;
    case WM_MOUSELEAVE:
      if (st->hot) {
        st->hot = false;
        Redraw(h);
      }
      return 0;
    case WM_LBUTTONUP: {
      if (!st->mouseDown) return 0;
      st->mouseDown = false;
      bool clicked = Inside(h, lParam);
      SendMessage(h, BM_SETSTATE, FALSE, 0);
      if (GetCapture() == h) ReleaseCapture();
      if (clicked && IsWindow(h)) Click(h, StateOf<ButtonState>(h));
      return 0;
    }
    case WM_CAPTURECHANGED:
      if ((st->mouseDown || st->spaceDown) && reinterpret_cast<HWND>(lParam) != h) {
        st->mouseDown = false;
        st->spaceDown = false;
        SendMessage(h, BM_SETSTATE, FALSE, 0);
      }
      return 0;
    case WM_KEYDOWN:
      // Space holds the mouse as a press would.
      if (wParam == VK_SPACE && !(lParam & (1 << 30)) && !st->mouseDown) {
        st->spaceDown = true;
        SendMessage(h, BM_SETSTATE, TRUE, 0);
        SetCapture(h);
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && st->spaceDown) {
        st->spaceDown = false;
        SendMessage(h, BM_SETSTATE, FALSE, 0);
        if (GetCapture() == h) ReleaseCapture();
        if (IsWindow(h)) Click(h, st);
      }
      return 0;
    case WM_SETFOCUS:
      st->focused = true;
      Redraw(h);
      if (GetWindowLongPtr(h, GWL_STYLE) & BS_NOTIFY) NotifyParent(h, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      st->focused = false;
      if (st->spaceDown) {
        st->spaceDown = false;
        SendMessage(h, BM_SETSTATE, FALSE, 0);
        if (GetCapture() == h) ReleaseCapture();
      }
      Redraw(h);
      if (GetWindowLongPtr(h, GWL_STYLE) & BS_NOTIFY) NotifyParent(h, BN_KILLFOCUS);
      return 0;
    default:
      return DefWindowProc(h, msg, wParam, lParam);
  }
}

}  // namespace jxctl
