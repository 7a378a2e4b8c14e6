// The colour dialog: the basic colours and the caller's sixteen custom
// colours as cells, and (opened from the start with CC_FULLOPEN, or by
// "Define Custom Colors >>") the mixing part: a field of hue across and
// saturation up, a luminance bar, the chosen colour's swatch, its hue,
// saturation and luminance and its red, green and blue as numbers, and
// "Add to Custom Colors", which puts the chosen colour into the selected
// custom cell. Cells take clicks and arrow keys; the field and the bar take
// clicks and drags.
#include "platform/ui/ColorDialogWindow.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/UiInternal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace jxui {

namespace {

using jxdlg::Item;

// Runs a modal dialog around one ColorDialogState that lives on the stack of RunColorDialogWindow;
// the dialog and its child windows reach it through the dialog's DWLP_USER slot. A click, key or
// typed number changes the state by way of SetColorRgb, SetColorHls or TakeTypedNumbers, which
// bring the RGB and hue sides into step, refresh the number boxes and invalidate the drawn
// controls. Painting then draws from that state. The window classes must be registered before the
// dialog is created, since its template names them. OK copies the colour to the caller's record,
// while the custom colours go back however the dialog ends.
constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;
constexpr int kColumns = 8;
// Times kColumns this must equal kBasicColorCount (6 * 8 = 48), as kCustomRows must give
// kCustomColorCount (2 * 8 = 16). CellRect works out the row from the index, so with too few rows
// the last cells would fall outside the control.
constexpr int kBasicRows = 6;
constexpr int kCustomRows = 2;

// Labels of the mixing part (ids of this dialog only).
constexpr int kColorLabel = 730;
constexpr int kHueLabel = 731;
constexpr int kSatLabel = 732;
constexpr int kLumLabel = 733;
constexpr int kRedLabel = 734;
constexpr int kGreenLabel = 735;
constexpr int kBlueLabel = 736;
constexpr int kSolidLabel = 737;
// Everything OpenMixing has to show. These controls are created without WS_VISIBLE, so one added
// to the template but not to this list stays hidden.
constexpr int kMixingIds[] = {kColorDlgRainbow, kColorDlgLum,   kColorDlgCurrent, kColorLabel, kSolidLabel,
                              kHueLabel,        kSatLabel,      kLumLabel,        kRedLabel,   kGreenLabel,
                              kBlueLabel,       kColorDlgHue,   kColorDlgSat,     kColorDlgLumEdit,
                              kColorDlgRed,     kColorDlgGreen, kColorDlgBlue,    kColorDlgAdd};

// Dialog widths (dialog units) closed and with the mixing part.
constexpr short kClosedWidth = 148;
// Client size, not window size: OpenMixing turns it into pixels and adds the frame. The height is
// the same in both states, so opening only widens the dialog.
constexpr short kOpenWidth = 300;
constexpr short kHeight = 186;

const char* const kCellsClass = "JxColorCells";
const char* const kFieldClass = "JxColorField";

// current is the colour that OK returns; hue, lum and sat describe the same colour and have to be
// updated with it. They can't simply be recomputed when needed, because 8-bit channels lose part
// of them.
struct ColorDialogState {
  LPCHOOSECOLOR cc = nullptr;
  COLORREF current = 0;
  int hue = 0, lum = 0, sat = 0;  // kept apart so that a grey keeps its hue
  COLORREF custom[kCustomColorCount] = {};
  int basicSel = -1;  // the basic cell of the chosen colour, -1 none
  int customSel = 0;  // the custom cell "Add" fills
  bool open = false;
  // Set while the code itself writes the number boxes. Each write raises EN_CHANGE, which comes
  // back through ColorDialogProc to TakeTypedNumbers; without the flag a half-updated set of boxes
  // would be read as typing.
  bool updating = false;
  // Owned here: made by PaintField when first needed, replaced when the field's size changes, and
  // deleted by RunColorDialogWindow once the dialog is gone.
  HBITMAP rainbow = nullptr;
  SIZE rainbowSize{0, 0};
};

// Null until WM_INITDIALOG has stored the pointer. Messages can reach the dialog and its children
// before that, so the window procedures test the result.
ColorDialogState* StateOf(HWND dlg) { return reinterpret_cast<ColorDialogState*>(GetWindowLongPtr(dlg, DWLP_USER)); }

// One channel on the 0 to 240 scale, between the lowest level n1 and the highest n2: rising over
// hues 0 to 39, n2 up to 119, falling up to 159, then n1. With n1 = 0, n2 = 240 and hue 20 it
// gives (4800 + 20) / 40 = 120. The hue is wrapped only once, which is enough for HlsToRgb's
// shifts of 80 either way.
int HueToRgb(int n1, int n2, int hue) {
  if (hue < 0) hue += kHlsMax;
  if (hue > kHlsMax) hue -= kHlsMax;
  if (hue < kHlsMax / 6) return n1 + ((n2 - n1) * hue + kHlsMax / 12) / (kHlsMax / 6);
  if (hue < kHlsMax / 2) return n2;
  if (hue < kHlsMax * 2 / 3) return n1 + ((n2 - n1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
  return n1;
}

// The basic colours: five rows of eight hues from light to dark, then greys.
struct BasicTable {
  COLORREF colors[kBasicColorCount];
  // Columns are 30 hue steps apart at full saturation. Row 2, column 0 (index 16) is HlsToRgb(0,
  // 120, 240), pure red.
  BasicTable() {
    const int lums[] = {200, 160, 120, 80, 40};
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < kColumns; ++col) colors[row * kColumns + col] = HlsToRgb(col * 30, lums[row], kHlsMax);
    for (int col = 0; col < kColumns; ++col) {
      // Dividing by 7 rather than 8 makes the last column exactly 255: the greys run 0, 36, 72 and
      // so on up to white.
      const int v = col * kRgbMax / (kColumns - 1);
      colors[5 * kColumns + col] = RGB(v, v, v);
    }
  }
};

// ---------------------------------------------------------------- state

void InvalidateItem(HWND dlg, int id) {
  // In the Windows API a null window given to InvalidateRect stands for all windows, hence the
  // test.
  if (HWND item = GetDlgItem(dlg, id)) InvalidateRect(item, nullptr, FALSE);
}

// Raises EN_CHANGE in the box, so callers set s->updating first.
void SetNumber(HWND dlg, int id, int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%d", value);
  SetDlgItemText(dlg, id, text);
}

// Shows the colour everywhere; the numbers of the side it came from stay.
void ShowColor(HWND dlg, ColorDialogState* s, bool fromHls) {
  // Only a colour that came as RGB has its hue side worked out anew. After a pick by hue the
  // values stay as picked: at luminance 240 every hue and saturation gives white, and converting
  // that back would reset the saturation to 0.
  if (!fromHls) {
    // h starts from the present hue because RgbToHls writes no hue for a grey.
    int h = s->hue, l = 0, sat = 0;
    RgbToHls(s->current, &h, &l, &sat);
    if (sat != 0) s->hue = h;  // a grey has no hue of its own
    s->lum = l;
    s->sat = sat;
  }
  s->basicSel = -1;
  for (int i = 0; i < kBasicColorCount; ++i)
    if (BasicColors()[i] == s->current) s->basicSel = i;
  s->updating = true;
  SetNumber(dlg, kColorDlgHue, s->hue);
  SetNumber(dlg, kColorDlgSat, s->sat);
  SetNumber(dlg, kColorDlgLumEdit, s->lum);
  SetNumber(dlg, kColorDlgRed, GetRValue(s->current));
  SetNumber(dlg, kColorDlgGreen, GetGValue(s->current));
  SetNumber(dlg, kColorDlgBlue, GetBValue(s->current));
  s->updating = false;
  for (int id : {kColorDlgCurrent, kColorDlgRainbow, kColorDlgLum, kColorDlgBasic, kColorDlgCustom})
    InvalidateItem(dlg, id);
}

void SetColorRgb(HWND dlg, ColorDialogState* s, COLORREF rgb) {
  // Custom colours arrive unmasked from the caller's array. The top byte is dropped so that the
  // comparison with the basic colours looks at red, green and blue alone.
  s->current = rgb & 0xFFFFFF;
  ShowColor(dlg, s, false);
}

void SetColorHls(HWND dlg, ColorDialogState* s, int hue, int lum, int sat) {
  // Hue stops at 239 since 240 is the same angle as 0. The clamps also let the arrow keys pass a
  // value one step out of range: luminance 240 plus 1 stays 240.
  s->hue = std::clamp(hue, 0, kHlsMax - 1);
  s->lum = std::clamp(lum, 0, kHlsMax);
  s->sat = std::clamp(sat, 0, kHlsMax);
  s->current = HlsToRgb(s->hue, s->lum, s->sat);
  ShowColor(dlg, s, true);
}

int ReadNumber(HWND dlg, int id, int most) {
  char text[16] = {};
  GetDlgItemText(dlg, id, text, sizeof text);
  // An empty box reads as 0, and a number above the limit counts as the limit.
  return std::clamp(std::atoi(text), 0, most);
}

// Typed numbers: the side typed in decides the colour.
void TakeTypedNumbers(HWND dlg, ColorDialogState* s, int id) {
  if (s->updating) return;
  s->updating = true;
  // Just the boxes of the other side are rewritten, so the text being typed is left alone. Typing
  // 300 for red makes the colour's red 255 while the box still says 300.
  if (id == kColorDlgHue || id == kColorDlgSat || id == kColorDlgLumEdit) {
    // A typed 240 is accepted but taken as 239, the last hue step SetColorHls allows too.
    s->hue = std::min(ReadNumber(dlg, kColorDlgHue, kHlsMax), kHlsMax - 1);
    s->sat = ReadNumber(dlg, kColorDlgSat, kHlsMax);
    s->lum = ReadNumber(dlg, kColorDlgLumEdit, kHlsMax);
    s->current = HlsToRgb(s->hue, s->lum, s->sat);
    SetNumber(dlg, kColorDlgRed, GetRValue(s->current));
    SetNumber(dlg, kColorDlgGreen, GetGValue(s->current));
    SetNumber(dlg, kColorDlgBlue, GetBValue(s->current));
  } else {
    s->current = RGB(ReadNumber(dlg, kColorDlgRed, kRgbMax), ReadNumber(dlg, kColorDlgGreen, kRgbMax),
                     ReadNumber(dlg, kColorDlgBlue, kRgbMax));
    // As in ShowColor, a grey typed in leaves the hue where it was, so the cross in the field
    // doesn't jump to red.
    int h = s->hue, l = 0, sat = 0;
    RgbToHls(s->current, &h, &l, &sat);
    if (sat != 0) s->hue = h;
    s->lum = l;
    s->sat = sat;
    SetNumber(dlg, kColorDlgHue, s->hue);
    SetNumber(dlg, kColorDlgSat, s->sat);
    SetNumber(dlg, kColorDlgLumEdit, s->lum);
  }
  s->basicSel = -1;
  for (int i = 0; i < kBasicColorCount; ++i)
    if (BasicColors()[i] == s->current) s->basicSel = i;
  s->updating = false;
  // The custom cells are left out: typing changes neither their colours nor which one is selected.
  for (int cell : {kColorDlgCurrent, kColorDlgRainbow, kColorDlgLum, kColorDlgBasic}) InvalidateItem(dlg, cell);
}

// One way only: once open, the part stays open until the dialog ends, and a second call does
// nothing.
void OpenMixing(HWND dlg, ColorDialogState* s) {
  if (s->open) return;
  s->open = true;
  for (int id : kMixingIds) ShowWindow(GetDlgItem(dlg, id), SW_SHOW);
  EnableWindow(GetDlgItem(dlg, kColorDlgMix), FALSE);
  // The order matters: MapDialogRect turns dialog units into pixels, and only then can
  // AdjustWindowRectEx add the caption and borders, which are in pixels. It moves left and top
  // below zero, so the size is taken as a difference.
  RECT client{0, 0, kOpenWidth, kHeight};
  MapDialogRect(dlg, &client);
  AdjustWindowRectEx(&client, static_cast<DWORD>(GetWindowLongPtr(dlg, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtr(dlg, GWL_EXSTYLE)));
  SetWindowPos(dlg, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The button just disabled may have had the focus, and a disabled control gets no use from the
  // keyboard.
  SetFocus(GetDlgItem(dlg, kColorDlgRainbow));
}

// ---------------------------------------------------------------- drawing

void DrawSunken(HDC dc, RECT r, COLORREF fill) {
  HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
  HBRUSH light = CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT));
  RECT top{r.left, r.top, r.right, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom};
  RECT bottom{r.left, r.bottom - 1, r.right, r.bottom}, right{r.right - 1, r.top, r.right, r.bottom};
  FillRect(dc, &top, shadow);
  FillRect(dc, &left, shadow);
  FillRect(dc, &bottom, light);
  FillRect(dc, &right, light);
  DeleteObject(shadow);
  DeleteObject(light);
  HBRUSH inside = CreateSolidBrush(fill);
  RECT in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  FillRect(dc, &in, inside);
  DeleteObject(inside);
}

void FrameWith(HDC dc, RECT r, COLORREF colour) {
  HBRUSH b = CreateSolidBrush(colour);
  FrameRect(dc, &r, b);
  DeleteObject(b);
}

struct Grid {
  int rows;
  int count;
};
// Both grids run the same window procedure; the control id is what tells them apart, and any id
// but the basic one counts as custom.
Grid GridOf(HWND cells) {
  return GetDlgCtrlID(cells) == kColorDlgBasic ? Grid{kBasicRows, kBasicColorCount} : Grid{kCustomRows, kCustomColorCount};
}

RECT CellRect(HWND cells, int index) {
  RECT c;
  GetClientRect(cells, &c);
  const Grid g = GridOf(cells);
  // Whole-pixel cells: a control 285 pixels wide gets cells of 35 and leaves 5 pixels unused at
  // the right. CellAt returns -1 there.
  const int w = (c.right - c.left) / kColumns, h = (c.bottom - c.top) / g.rows;
  const int col = index % kColumns, row = index / kColumns;
  return RECT{col * w, row * h, (col + 1) * w, (row + 1) * h};
}

// Tests the same rectangles that PaintCells draws, so a click and the picture can't disagree.
// Returns -1 outside the cells.
int CellAt(HWND cells, POINT p) {
  const Grid g = GridOf(cells);
  for (int i = 0; i < g.count; ++i) {
    RECT r = CellRect(cells, i);
    if (PtInRect(&r, p)) return i;
  }
  return -1;
}

void PaintCells(HWND cells, HDC dc, ColorDialogState* s) {
  RECT c;
  GetClientRect(cells, &c);
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  FillRect(dc, &c, face);
  const bool basic = GetDlgCtrlID(cells) == kColorDlgBasic;
  const Grid g = GridOf(cells);
  const int selected = basic ? s->basicSel : s->customSel;
  for (int i = 0; i < g.count; ++i) {
    const RECT cell = CellRect(cells, i);
    // The 3 pixel margin holds the marks of the selected cell: the focus rectangle outermost, then
    // the black frame, then the white one. Two contrasting frames show up against light and dark
    // colours.
    const RECT swatch{cell.left + 3, cell.top + 3, cell.right - 3, cell.bottom - 3};
    DrawSunken(dc, swatch, basic ? BasicColors()[i] : s->custom[i]);
    if (i == selected) {
      FrameWith(dc, RECT{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1}, RGB(0, 0, 0));
      FrameWith(dc, RECT{cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2}, RGB(255, 255, 255));
      if (GetFocus() == cells) {
        RECT focus = cell;
        DrawFocusRect(dc, &focus);
      }
    }
  }
}

// index must be a valid cell; CellsProc drops a miss and keeps key moves inside the grid. Picking
// a custom cell both takes its colour and makes it the one "Add" will overwrite.
void PickCell(HWND cells, ColorDialogState* s, int index) {
  HWND dlg = GetParent(cells);
  if (GetDlgCtrlID(cells) == kColorDlgBasic) {
    SetColorRgb(dlg, s, BasicColors()[index]);
    // SetColorRgb has already looked the colour up in the table, where the last equal cell wins.
    // This makes the cell picked the selected one whatever that search found.
    s->basicSel = index;
  } else {
    s->customSel = index;
    SetColorRgb(dlg, s, s->custom[index]);
  }
  InvalidateRect(cells, nullptr, FALSE);
}

// The picture depends on the size alone, being drawn at mid luminance whatever colour is chosen,
// so PaintField can keep it until the size changes. The caller owns the bitmap, which is null if
// creation failed.
HBITMAP MakeRainbow(HDC dc, int w, int h) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;  // bottom-up: row 0 is the least saturated
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) return bitmap;
  auto* px = static_cast<uint32_t*>(bits);
  for (int y = 0; y < h; ++y) {
    // Runs from 0 in the first row to exactly 240 in the last; a single row would divide by zero
    // and is given full saturation.
    const int sat = h > 1 ? y * kHlsMax / (h - 1) : kHlsMax;
    for (int x = 0; x < w; ++x) {
      const COLORREF c = HlsToRgb(x * kHlsMax / std::max(w, 1), kHlsMax / 2, sat);
      // A 32-bit DIB pixel has red in bits 16 to 23 and blue lowest, the reverse of a COLORREF, so
      // the channels are put together anew. Rows of 32-bit pixels need no padding, which is why y
      // * w + x finds the pixel.
      px[y * w + x] = (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
    }
  }
  return bitmap;
}

// The field's inner area (inside its sunken border) and the bar's gradient.
RECT Inner(HWND field) {
  // Used for painting and for PickInField alike, so the cross lands where the mouse was pressed.
  RECT c;
  GetClientRect(field, &c);
  InflateRect(&c, -1, -1);
  return c;
}
constexpr int kLumMarkerWidth = 8;

void PaintField(HWND field, HDC dc, ColorDialogState* s) {
  RECT c;
  GetClientRect(field, &c);
  const int id = GetDlgCtrlID(field);
  if (id == kColorDlgCurrent) {
    DrawSunken(dc, c, s->current);
    return;
  }
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  FillRect(dc, &c, face);
  if (id == kColorDlgRainbow) {
    DrawSunken(dc, c, RGB(0, 0, 0));
    const RECT in = Inner(field);
    const int w = in.right - in.left, h = in.bottom - in.top;
    // Moving the cross repaints the field on each mouse move; reusing the bitmap avoids converting
    // every pixel again.
    if (!s->rainbow || s->rainbowSize.cx != w || s->rainbowSize.cy != h) {
      if (s->rainbow) DeleteObject(s->rainbow);
      s->rainbow = MakeRainbow(dc, w, h);
      s->rainbowSize = SIZE{w, h};
    }
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, s->rainbow);
    BitBlt(dc, in.left, in.top, w, h, mem, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory DC before that is deleted, as it is kept for later paints
    // and deleted separately.
    SelectObject(mem, old);
    DeleteDC(mem);
    // A cross at the chosen hue and saturation.
    const int x = in.left + s->hue * w / kHlsMax;
    // Saturation 240 is the top row and 0 the bottom one, h - 1, matching the way PickInField
    // reads a position.
    const int y = in.top + (kHlsMax - s->sat) * (h - 1) / kHlsMax;
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    // The four arms stop short of the centre, so the chosen colour stays visible between them.
    RECT arms[] = {{x - 8, y - 1, x - 2, y + 1}, {x + 3, y - 1, x + 9, y + 1},
                   {x - 1, y - 8, x + 1, y - 2}, {x - 1, y + 3, x + 1, y + 9}};
    for (RECT& arm : arms) {
      // Near an edge the arms are cut to the inner area, which keeps them off the sunken border.
      IntersectRect(&arm, &arm, &in);
      FillRect(dc, &arm, black);
    }
    DeleteObject(black);
    return;
  }
  // The luminance bar: the chosen hue and saturation from light (top) to
  // dark, and a marker at the chosen luminance.
  RECT bar{c.left, c.top, c.right - kLumMarkerWidth - 2, c.bottom};
  DrawSunken(dc, bar, RGB(0, 0, 0));
  InflateRect(&bar, -1, -1);
  const int h = bar.bottom - bar.top;
  for (int y = 0; y < h; ++y) {
    // The top row is luminance 240 and the bottom row 0. A bar one row high would divide by zero
    // and shows mid luminance instead.
    const int lum = h > 1 ? kHlsMax - y * kHlsMax / (h - 1) : kHlsMax / 2;
    HBRUSH b = CreateSolidBrush(HlsToRgb(s->hue, lum, s->sat));
    RECT row{bar.left, bar.top + y, bar.right, bar.top + y + 1};
    FillRect(dc, &row, b);
    DeleteObject(b);
  }
  // The marker is a triangle pointing at the bar, in the text colour of the
  // dialog's face, so it shows on a dark face as on a light one.
  const int my = bar.top + (kHlsMax - s->lum) * std::max(h - 1, 0) / kHlsMax;
  HBRUSH ink = CreateSolidBrush(GetSysColor(COLOR_BTNTEXT));
  for (int i = 0; i < kLumMarkerWidth; ++i) {
    // Each column is i / 2 pixels taller both ways than the tip: 1 pixel high at i = 0, next to
    // the bar, and 7 at i = 7.
    RECT column{c.right - kLumMarkerWidth + i, my - i / 2, c.right - kLumMarkerWidth + i + 1, my + i / 2 + 1};
    FillRect(dc, &column, ink);
  }
  DeleteObject(ink);
  if (GetFocus() == field) {
    RECT focus = c;
    DrawFocusRect(dc, &focus);
  }
}

void PickInField(HWND field, ColorDialogState* s, POINT p) {
  HWND dlg = GetParent(field);
  const RECT in = Inner(field);
  // The height counts as at least 2 because the formulas below divide by h - 1.
  const int w = std::max<int>(in.right - in.left, 1), h = std::max<int>(in.bottom - in.top, 2);
  // During a drag the mouse may be outside the control; clamping holds the colour at the nearest
  // edge.
  const int x = std::clamp<int>(p.x - in.left, 0, w - 1), y = std::clamp<int>(p.y - in.top, 0, h - 1);
  if (GetDlgCtrlID(field) == kColorDlgRainbow) {
    // Black or white shows no hue: picking one gives the colour at mid light.
    const int lum = s->lum == 0 || s->lum == kHlsMax ? kHlsMax / 2 : s->lum;
    // With an inner area of 200 by 101, a press at x = 50, y = 25 gives hue 60 and saturation 240
    // - 60 = 180.
    SetColorHls(dlg, s, x * kHlsMax / w, lum, kHlsMax - y * kHlsMax / (h - 1));
  } else if (GetDlgCtrlID(field) == kColorDlgLum) {
    // Only the height of the press counts on the bar, so pressing beside it on the marker works as
    // well.
    SetColorHls(dlg, s, s->hue, kHlsMax - y * kHlsMax / (h - 1), s->sat);
  }
}

// ---------------------------------------------------------------- windows

LRESULT CellsProc(HWND cells, UINT msg, WPARAM wParam, LPARAM lParam) {
  ColorDialogState* s = StateOf(GetParent(cells));
  switch (msg) {
    case WM_GETDLGCODE:
      // Without this the dialog would use the arrow keys to move the focus between controls.
      return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(cells, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(cells);
      const int i = CellAt(cells, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      if (s && i >= 0) PickCell(cells, s, i);
      return 0;
    }
    case WM_KEYDOWN: {
      if (!s) return 0;
      const Grid g = GridOf(cells);
      const bool basic = GetDlgCtrlID(cells) == kColorDlgBasic;
      // When no basic cell matches the colour, the keys start from cell 0, so the first right
      // arrow picks cell 1.
      int i = basic ? std::max(s->basicSel, 0) : s->customSel;
      // Moves stop at the edges rather than wrap: down from custom cell 10 would be 18, past the
      // 16 cells, and stays at 10. A move picks the cell at once; space picks the current one
      // again, bringing its colour back after other changes.
      switch (wParam) {
        case VK_LEFT: i = i % kColumns ? i - 1 : i; break;
        case VK_RIGHT: i = i % kColumns < kColumns - 1 ? i + 1 : i; break;
        case VK_UP: i = i >= kColumns ? i - kColumns : i; break;
        case VK_DOWN: i = i + kColumns < g.count ? i + kColumns : i; break;
        case VK_SPACE: break;
        default: return DefWindowProc(cells, msg, wParam, lParam);
      }
      PickCell(cells, s, i);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(cells, &ps);
      if (s) PaintCells(cells, dc, s);
      EndPaint(cells, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Claims the background as erased, since PaintCells fills the whole client area itself;
      // erasing first would flicker.
      return 1;
    default:
      return DefWindowProc(cells, msg, wParam, lParam);
  }
}

LRESULT FieldProc(HWND field, UINT msg, WPARAM wParam, LPARAM lParam) {
  ColorDialogState* s = StateOf(GetParent(field));
  // The casts restore the sign: 5 pixels left of the control arrives as 65531 and has to become -5
  // for the clamp in PickInField. The point is meaningful only for the mouse messages.
  const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (msg) {
    case WM_GETDLGCODE:
      return GetDlgCtrlID(field) == kColorDlgCurrent ? 0 : DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(field, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
      if (GetDlgCtrlID(field) == kColorDlgCurrent) return 0;
      SetFocus(field);
      // Capture keeps the moves coming when the mouse leaves the control, and it also marks a drag
      // in progress: WM_MOUSEMOVE picks nothing without it.
      SetCapture(field);
      if (s) PickInField(field, s, p);
      return 0;
    case WM_MOUSEMOVE:
      if (s && GetCapture() == field) PickInField(field, s, p);
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == field) ReleaseCapture();
      return 0;
    case WM_KEYDOWN: {
      if (!s) return 0;
      HWND dlg = GetParent(field);
      const int id = GetDlgCtrlID(field);
      if (id == kColorDlgLum && (wParam == VK_UP || wParam == VK_DOWN)) {
        SetColorHls(dlg, s, s->hue, s->lum + (wParam == VK_UP ? 1 : -1), s->sat);
        return 0;
      }
      if (id == kColorDlgRainbow) {
        // The same rule as in PickInField: at black or white a change of hue or saturation could
        // not be seen, so the luminance goes to the middle.
        const int lum = s->lum == 0 || s->lum == kHlsMax ? kHlsMax / 2 : s->lum;
        if (wParam == VK_LEFT || wParam == VK_RIGHT) {
          // Adding 239 and taking the remainder steps back by one without going negative: hue 0
          // becomes 239.
          SetColorHls(dlg, s, (s->hue + (wParam == VK_RIGHT ? 1 : kHlsMax - 1)) % kHlsMax, lum, s->sat);
          return 0;
        }
        if (wParam == VK_UP || wParam == VK_DOWN) {
          SetColorHls(dlg, s, s->hue, lum, s->sat + (wParam == VK_UP ? 1 : -1));
          return 0;
        }
      }
      return DefWindowProc(field, msg, wParam, lParam);
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(field, &ps);
      if (s) PaintField(field, dc, s);
      EndPaint(field, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProc(field, msg, wParam, lParam);
  }
}

void EnsureClasses() {
  WNDCLASS probe;
  for (auto [name, proc] : {std::pair<const char*, WNDPROC>{kCellsClass, CellsProc}, {kFieldClass, FieldProc}}) {
    // A class stays registered after the dialog closes, so later calls find it and skip it.
    if (GetClassInfo(nullptr, name, &probe)) continue;
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClass(&wc);
  }
}

// The flag and the pointer are both required; a hook set without CC_ENABLEHOOK is ignored.
bool Hooked(const ColorDialogState* s) { return (s->cc->Flags & CC_ENABLEHOOK) && s->cc->lpfnHook; }

INT_PTR ColorDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  ColorDialogState* s = StateOf(dlg);
  // WM_INITDIALOG is held back because the hook gets it at the end of that case, with the record.
  // For other messages a non-zero answer ends the handling here, OK and Cancel included.
  if (s && msg != WM_INITDIALOG && Hooked(s) && s->cc->lpfnHook(dlg, msg, wParam, lParam)) return TRUE;
  switch (msg) {
    case WM_INITDIALOG: {
      s = reinterpret_cast<ColorDialogState*>(lParam);
      // Stored before anything is filled in, as the child windows find their state through this
      // slot.
      SetWindowLongPtr(dlg, DWLP_USER, lParam);
      for (int id : {kColorDlgHue, kColorDlgSat, kColorDlgLumEdit, kColorDlgRed, kColorDlgGreen, kColorDlgBlue})
        SendDlgItemMessage(dlg, id, EM_LIMITTEXT, 3, 0);
      SetColorRgb(dlg, s, s->current);
      // Opened before the box is measured below, so the dialog is centred at its full width.
      if (s->cc->Flags & CC_FULLOPEN) OpenMixing(dlg, s);
      if (s->cc->Flags & CC_PREVENTFULLOPEN) EnableWindow(GetDlgItem(dlg, kColorDlgMix), FALSE);
      // Centred over the owner, or on the work area.
      RECT box;
      GetWindowRect(dlg, &box);
      const POINT at = CentredOver(GetWindow(dlg, GW_OWNER), SIZE{box.right - box.left, box.bottom - box.top});
      SetWindowPos(dlg, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      SetFocus(GetDlgItem(dlg, s->open ? kColorDlgRainbow : kColorDlgBasic));
      // Called last so that the hook finds the dialog filled, sized and placed; its answer is not
      // used.
      if (Hooked(s)) s->cc->lpfnHook(dlg, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(s->cc));
      return FALSE;  // the focus is chosen
    }
    case WM_COMMAND: {
      if (!s) return FALSE;
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      switch (id) {
        case IDOK:
          // rgbResult is written here and nowhere else in the dialog, so Cancel leaves the
          // caller's value as it was.
          s->cc->rgbResult = s->current;
          EndDialog(dlg, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(dlg, IDCANCEL);
          return TRUE;
        case kColorDlgMix:
          if (code == BN_CLICKED && !(s->cc->Flags & CC_PREVENTFULLOPEN)) OpenMixing(dlg, s);
          return TRUE;
        case kColorDlgAdd:
          if (code != BN_CLICKED) return TRUE;
          s->custom[s->customSel] = s->current;
          // Moves on to the next cell so that repeated adds fill the row one after another; after
          // cell 15 comes cell 0. The caller's array is not touched until the dialog ends.
          s->customSel = (s->customSel + 1) % kCustomColorCount;
          InvalidateItem(dlg, kColorDlgCustom);
          return TRUE;
        case kColorDlgHue: case kColorDlgSat: case kColorDlgLumEdit:
        case kColorDlgRed: case kColorDlgGreen: case kColorDlgBlue:
          if (code == EN_CHANGE) TakeTypedNumbers(dlg, s, id);
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}


}  // namespace

const COLORREF* BasicColors() {
  // Built at the first call and kept for the life of the program, so callers may hold on to the
  // returned pointer.
  static const BasicTable table;
  return table.colors;
}

void RgbToHls(COLORREF rgb, int* hue, int* lum, int* sat) {
  const int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
  const int most = std::max({r, g, b}), least = std::min({r, g, b});
  const int sum = most + least, range = most - least;
  *lum = (sum * kHlsMax + kRgbMax) / (2 * kRgbMax);
  // This also keeps the divisions below from a zero divisor: sum is 0 for black and 2 * kRgbMax -
  // sum is 0 for white, and both have range 0.
  if (range == 0) {
    *sat = 0;
    return;  // a grey: the hue is left as it was
  }
  *sat = sum <= kRgbMax ? (range * kHlsMax + sum / 2) / sum
                        : (range * kHlsMax + (2 * kRgbMax - sum) / 2) / (2 * kRgbMax - sum);
  // How far each channel lies below the highest, scaled to 0 to 40, a sixth of the circle, and
  // rounded.
  const int rd = ((most - r) * (kHlsMax / 6) + range / 2) / range;
  const int gd = ((most - g) * (kHlsMax / 6) + range / 2) / range;
  const int bd = ((most - b) * (kHlsMax / 6) + range / 2) / range;
  // The highest channel sets the base hue (red 0, green 80, blue 160) and the other two shift it
  // by up to 40. RGB(255, 0, 128) has gd = 40 and bd = 20, so h is -20 and wraps to 220.
  int h = r == most ? bd - gd : g == most ? kHlsMax / 3 + rd - bd : 2 * kHlsMax / 3 + gd - rd;
  if (h < 0) h += kHlsMax;
  if (h >= kHlsMax) h -= kHlsMax;
  *hue = h;
}

COLORREF HlsToRgb(int hue, int lum, int sat) {
  lum = std::clamp(lum, 0, kHlsMax);
  sat = std::clamp(sat, 0, kHlsMax);
  // The remainder of a negative number is negative in C++, so the circle is added and the
  // remainder taken again: -10 becomes 230, and 240 becomes 0.
  hue = ((hue % kHlsMax) + kHlsMax) % kHlsMax;
  if (sat == 0) {
    const int v = lum * kRgbMax / kHlsMax;
    return RGB(v, v, v);
  }
  // n2 is the highest channel level and n1 the lowest, with lum halfway between. For hue 0,
  // luminance 160 and saturation 240, n2 is 240 and n1 is 80, which gives RGB(255, 85, 85).
  const int n2 = lum <= kHlsMax / 2 ? (lum * (kHlsMax + sat) + kHlsMax / 2) / kHlsMax
                                    : lum + sat - (lum * sat + kHlsMax / 2) / kHlsMax;
  const int n1 = 2 * lum - n2;
  auto channel = [&](int h) {
    return std::clamp((HueToRgb(n1, n2, h) * kRgbMax + kHlsMax / 2) / kHlsMax, 0, kRgbMax);
  };
  // Red reads the curve a third of the circle ahead and blue a third behind, so the shifted hue
  // runs from -80 to 319; HueToRgb wraps it.
  return RGB(channel(hue + kHlsMax / 3), channel(hue), channel(hue - kHlsMax / 3));
}

// cc must point to a record: it is read without a test.
bool RunColorDialogWindow(LPCHOOSECOLOR cc) {
  EnsureClasses();
  ColorDialogState s;
  s.cc = cc;
  s.current = (cc->Flags & CC_RGBINIT) ? cc->rgbResult & 0xFFFFFF : RGB(0, 0, 0);
  // Without an array from the caller the custom cells start white, and nothing is written back at
  // the end.
  for (int i = 0; i < kCustomColorCount; ++i) s.custom[i] = cc->lpCustColors ? cc->lpCustColors[i] : RGB(255, 255, 255);

  DLGTEMPLATE t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  // The dialog starts at the narrow width although the template already holds the mixing controls,
  // which lie from x = 152 on, beyond its right edge.
  t.cx = kClosedWidth;
  t.cy = kHeight;
  t.caption = "Color";
  t.fontName = "MS Sans Serif";
  t.pointSize = 8;
  const DWORD shown = WS_VISIBLE, mixing = 0;  // the mixing part shows when opened
  t.items.push_back(Item(WC_STATIC, -1, 4, 4, 140, 9, shown | SS_LEFT, "&Basic colors:"));
  t.items.push_back(Item(kCellsClass, kColorDlgBasic, 4, 14, 140, 86, shown | WS_TABSTOP | WS_GROUP));
  t.items.push_back(Item(WC_STATIC, -1, 4, 104, 140, 9, shown | SS_LEFT, "&Custom colors:"));
  t.items.push_back(Item(kCellsClass, kColorDlgCustom, 4, 114, 140, 29, shown | WS_TABSTOP | WS_GROUP));
  t.items.push_back(Item(WC_BUTTON, kColorDlgMix, 4, 148, 140, 14, shown | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON,
                         "&Define Custom Colors >>"));
  t.items.push_back(Item(WC_BUTTON, IDOK, 4, 167, 44, 14, shown | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, "OK"));
  t.items.push_back(Item(WC_BUTTON, IDCANCEL, 52, 167, 44, 14, shown | WS_TABSTOP | BS_PUSHBUTTON, "Cancel"));
  t.items.push_back(Item(kFieldClass, kColorDlgRainbow, 152, 4, 118, 116, mixing | WS_TABSTOP | WS_GROUP));
  t.items.push_back(Item(kFieldClass, kColorDlgLum, 276, 4, 18, 116, mixing | WS_TABSTOP | WS_GROUP));
  t.items.push_back(Item(kFieldClass, kColorDlgCurrent, 152, 124, 40, 26, mixing));
  // The swatch's two halves are named under each: the colour mixed and the
  // solid colour nearest to it (the same colour on a true-colour screen).
  t.items.push_back(Item(WC_STATIC, kColorLabel, 152, 152, 20, 9, mixing | SS_CENTER, "Color"));
  t.items.push_back(Item(WC_STATIC, kSolidLabel, 172, 152, 20, 9, mixing | SS_CENTER, "S&olid"));
  const struct {
    int label, edit;
    short x, y;
    const char* text;
  } numbers[] = {{kHueLabel, kColorDlgHue, 196, 126, "Hu&e:"},      {kSatLabel, kColorDlgSat, 196, 140, "&Sat:"},
                 {kLumLabel, kColorDlgLumEdit, 196, 154, "&Lum:"},  {kRedLabel, kColorDlgRed, 248, 126, "&Red:"},
                 {kGreenLabel, kColorDlgGreen, 248, 140, "&Green:"}, {kBlueLabel, kColorDlgBlue, 248, 154, "Bl&ue:"}};
  for (const auto& n : numbers) {
    // Each label goes in directly before its edit box: a static can't take the focus, so its Alt
    // letter moves on to the next control in template order.
    t.items.push_back(Item(WC_STATIC, n.label, n.x, static_cast<short>(n.y + 2), 26, 9, mixing | SS_RIGHT, n.text));
    t.items.push_back(Item(WC_EDIT, n.edit, static_cast<short>(n.x + 28), n.y, 20, 12,
                           mixing | WS_TABSTOP | WS_GROUP | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL));
  }
  t.items.push_back(Item(WC_BUTTON, kColorDlgAdd, 152, 167, 142, 14, mixing | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON,
                         "&Add to Custom Colors"));

  // Doesn't return until the dialog has ended, which is what allows a pointer to the local state
  // to be passed in.
  const INT_PTR r = DialogBoxIndirectParam(nullptr, &t, cc->hwndOwner, ColorDialogProc, reinterpret_cast<LPARAM>(&s));
  if (s.rainbow) DeleteObject(s.rainbow);
  // Custom colours are the caller's to keep, whichever way the dialog ended.
  if (cc->lpCustColors)
    for (int i = 0; i < kCustomColorCount; ++i) cc->lpCustColors[i] = s.custom[i];
  // Cancel and a dialog that could not be created both come out as false.
  return r == IDOK;
}

}  // namespace jxui
