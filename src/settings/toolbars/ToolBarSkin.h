// The skin geometry and drawing shared by the main window's two bars: which
// top tool bar skin belongs to a work mode, how the info bar's picture is cut
// into border bands and stretched over the bar, where a skin rectangle lands
// on the stretched bar, and the work display's arrow, frame and text.
#pragma once

#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

// Flags of the info bar's skin.
constexpr DWORD kBarSkinTopBottomBorders = 0x1;
constexpr DWORD kBarSkinSideBorders = 0x2;
constexpr DWORD kBarSkinStretchWhole = 0x4;
constexpr DWORD kBarSkinDraggable = 0x8;
constexpr DWORD kBarSkinTransparent = 0x10;
constexpr DWORD kBarSkinSidesInWindowDC = 0x20;

// Skin colour numbers of the work display.
constexpr int kWorkDisplayTextColour = 7;
constexpr int kWorkDisplayArrowColour = 8;
constexpr int kWorkDisplayFrameColour = 9;

// The top tool bar's skin file of a work mode: 0 (record)
// "TopToolbarImport.ini", 2 (burn) "TopToolbarBurn.ini", else "TopToolbar.ini".
const char* GetTopToolbarSkinIni(int workMode);

// A bar picture of W x H cut into bands: T high at top and bottom, L and R
// wide at the sides. A band kind that is off, or that would leave nothing
// between its bands, has width 0.
struct BarSkinBands {
  int bitmapWidth = 0;
  int bitmapHeight = 0;
  int border = 0;  // T
  int left = 0;    // L
  int right = 0;   // R
  bool topBottom = false;
  bool sides = false;
  bool stretchWhole = false;
  bool sidesInWindowDC = false;
};
BarSkinBands MakeBarSkinBands(int bitmapWidth, int bitmapHeight, DWORD flags, int border, int left, int right);

// Where the skin rectangle (in picture coordinates) lies on the bar showing
// the picture at W·sx x H·sy with its bands unstretched. With `keepSize` the
// rectangle keeps its width and height.
RECT MapSkinRect(const BarSkinBands& bands, const RECT& skin, float sx, float sy, bool keepSize);

// One stretched piece of the bar's ground: the bar area (x, y, w, h) from the
// picture's area (sx, sy, sw, sh), whose rows count from the picture's
// bottom, as StretchDIBits takes them.
struct BarGroundPiece {
  int x, y, w, h;
  int sx, sy, sw, sh;
  bool smooth;  // the whole picture through the smoothing draw
};
// The pieces that cover a bar of w x h.
std::vector<BarGroundPiece> BarGroundPieces(const BarSkinBands& bands, int w, int h);

// A right-pointing triangle of four vertical lines (8, 6, 4 and 2 pixels) at
// x = left + 4 to left + 7, centred in the rectangle's height.
void DrawWorkArrow(HDC dc, int left, int top, int right, int bottom, COLORREF colour);
// A one-pixel outline of the rectangle.
void DrawFrameRect(HDC dc, int left, int top, int right, int bottom, COLORREF colour);
// Moves the window by (dx, dy) as a drag does: WM_MOVING with the new
// rectangle first, then the move with repainting.
void DragWindowBy(HWND window, int dx, int dy);
// The work display's text: from x = left + 5 (7 more with the arrow) on the
// display's bottom line, clipped to the display less 5 pixels at the right.
void DrawWorkDisplayText(HDC dc, const RECT& display, const char* text, bool arrow, const char* face, int height,
                         COLORREF colour);
