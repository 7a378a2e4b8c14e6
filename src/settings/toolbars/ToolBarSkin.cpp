#include "settings/toolbars/ToolBarSkin.h"

#include <cstring>

#include "platform/ui/User.h"
#include "platform/win/Rect.h"

const char* GetTopToolbarSkinIni(int workMode) {
  switch (workMode) {
    case 0: return "TopToolbarImport.ini";
    case 2: return "TopToolbarBurn.ini";
    default: return "TopToolbar.ini";
  }
}

BarSkinBands MakeBarSkinBands(int bitmapWidth, int bitmapHeight, DWORD flags, int border, int left, int right) {
  BarSkinBands b;
  b.topBottom = (flags & kBarSkinTopBottomBorders) != 0;
  b.sides = (flags & kBarSkinSideBorders) != 0;
  b.stretchWhole = (flags & kBarSkinStretchWhole) != 0;
  b.sidesInWindowDC = (flags & kBarSkinSidesInWindowDC) != 0;
  b.border = b.topBottom ? border : 0;
  b.left = b.sides ? left : 0;
  b.right = b.sides ? right : 0;
  b.bitmapWidth = bitmapWidth > 0 ? bitmapWidth : 0;
  b.bitmapHeight = bitmapHeight > 0 ? bitmapHeight : 0;
  // Bands that meet or overlap leave no middle: they are not drawn.
  if (b.left + b.right >= b.bitmapWidth) b.sides = false;
  if (2 * b.border >= b.bitmapHeight) b.topBottom = false;
  return b;
}

RECT MapSkinRect(const BarSkinBands& bands, const RECT& skin, float sx, float sy, bool keepSize) {
  const int W = bands.bitmapWidth, H = bands.bitmapHeight;
  const int T = bands.border, L = bands.left, R = bands.right;
  const float hx = W - L - R > 0 ? (W * sx - static_cast<float>(L + R)) / static_cast<float>(W - L - R) : sx;
  const float vy = H - 2 * T > 0 ? (H * sy - static_cast<float>(2 * T)) / static_cast<float>(H - 2 * T) : sy;
  RECT r{};
  r.left = static_cast<LONG>((skin.left - L) * hx + L + 0.5f);
  r.top = static_cast<LONG>((skin.top - T) * vy + T + 0.5f);
  if (keepSize) {
    r.right = r.left + (skin.right - skin.left);
    r.bottom = r.top + (skin.bottom - skin.top);
  } else {
    r.right = static_cast<LONG>((skin.right - R) * hx + R + 0.5f);
    r.bottom = static_cast<LONG>((skin.bottom - T) * vy + T + 0.5f);
  }
  return r;
}

std::vector<BarGroundPiece> BarGroundPieces(const BarSkinBands& b, int w, int h) {
  const int W = b.bitmapWidth, H = b.bitmapHeight;
  const int T = b.border, L = b.left, R = b.right;
  std::vector<BarGroundPiece> pieces;
  if (W <= 0 || H <= 0 || w <= 0 || h <= 0) return pieces;
  auto add = [&](int x, int y, int pw, int ph, int sx, int sy, int sw, int sh, bool smooth = false) {
    if (pw > 0 && ph > 0 && sw > 0 && sh > 0) pieces.push_back({x, y, pw, ph, sx, sy, sw, sh, smooth});
  };
  if (b.topBottom && b.sides) {
    add(0, 0, w, T, 0, H - T, W, T);
    add(0, h - T, w, T, 0, 0, W, T);
    add(0, T, L, h - 2 * T, 0, T, L, H - 2 * T);
    add(w - R, T, R, h - 2 * T, W - R, T, R, H - 2 * T);
    add(L, T, w - L - R, h - 2 * T, L, T, W - L - R, H - 2 * T);
  } else if (b.topBottom) {
    add(0, 0, w, T, 0, H - T, W, T);
    add(0, h - T, w, T, 0, 0, W, T);
    add(0, T, w, h - 2 * T, 0, T, W, H - 2 * T);
  } else if (b.sides && b.sidesInWindowDC) {
    // The picture keeps a 4-pixel margin on either side that is not shown.
    add(0, 0, L, h, 4, 0, L, H);
    add(L, 0, w - L - R, h, L + 4, 0, W - L - R - 8, H);
    add(w - R, 0, R, h, W - R - 4, 0, R, H);
  } else if (b.sides) {
    add(0, 0, L, h, 0, 0, L, H);
    add(L, 0, w - L - R, h, L, 0, W - L - R, H);
    add(w - R, 0, R, h, W - R, 0, R, H);
  } else {
    add(0, 0, w, h, 0, 0, W, H, b.stretchWhole);
  }
  return pieces;
}

void DrawWorkArrow(HDC dc, int left, int top, int, int bottom, COLORREF colour) {
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = ::SelectObject(dc, pen);
  const int y0 = top + (bottom - top - 8) / 2;
  for (int i = 0; i < 4; ++i) {
    const int x = left + 4 + i;
    ::MoveToEx(dc, x, y0 + i, nullptr);
    ::LineTo(dc, x, y0 + i + 8 - 2 * i);
  }
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

void DrawFrameRect(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(HOLLOW_BRUSH));
  ::Rectangle(dc, left, top, right, bottom);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
}

void DragWindowBy(HWND window, int dx, int dy) {
  if (!window) return;
  RECT r{};
  ::GetWindowRect(window, &r);
  ::OffsetRect(&r, dx, dy);
  ::SendMessage(window, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
  ::MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void DrawWorkDisplayText(HDC dc, const RECT& display, const char* text, bool arrow, const char* face, int height,
                         COLORREF colour) {
  if (!text || !*text) return;
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  std::strncpy(lf.lfFaceName, face ? face : "Arial", LF_FACESIZE - 1);
  HFONT font = ::CreateFontIndirect(&lf);
  HGDIOBJ oldFont = ::SelectObject(dc, font);
  const COLORREF oldColour = ::SetTextColor(dc, colour);
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  const UINT oldAlign = ::SetTextAlign(dc, TA_BOTTOM | TA_LEFT);
  const int x = display.left + 5 + (arrow ? 7 : 0);
  const RECT clip{x, display.top, display.right - 5, display.bottom};
  ::ExtTextOut(dc, x, display.bottom, ETO_CLIPPED, &clip, text, static_cast<UINT>(std::strlen(text)), nullptr);
  ::SetTextAlign(dc, oldAlign);
  ::SetBkMode(dc, oldMode);
  ::SetTextColor(dc, oldColour);
  ::SelectObject(dc, oldFont);
  ::DeleteObject(font);
}
