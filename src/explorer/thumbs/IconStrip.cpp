/*
 * Paints the explorer's icons into one wide bitmap and answers which band colour a file icon has.
 * Both answers come from the table kIcons, so an icon's cell, shape and colour are changed in one
 * place. The strip is first filled with the transparent colour, then each table entry is drawn
 * into the cell its index names. An index without an entry leaves its cell blank, which an image
 * list shows as fully transparent.
 */
#include "explorer/thumbs/IconStrip.h"

#include <algorithm>

#include "explorer/thumbs/FileKinds.h"

namespace {

enum class Shape { None, Page, Folder, Disc, Drive, Computer, Missing };

// The index is the cell's place in the strip, not the entry's place in the table, so gaps are
// allowed; it must stay below kExplorerIconCount (the highest is 49 of 50). What the colour paints
// depends on the shape: a page's lower half, a whole folder, a disc's hub, a drive's lamp, the
// computer's screen or the cross of a missing file.
struct Icon {
  int index;
  Shape shape;
  COLORREF colour;
};

// The icons the explorer's rules give (FileKinds.h), with their colours.
constexpr Icon kIcons[] = {
    {0, Shape::Page, RGB(128, 128, 128)},  {1, Shape::Disc, RGB(190, 190, 200)},
    {2, Shape::Drive, RGB(230, 140, 40)},  {3, Shape::Drive, RGB(60, 190, 80)},
    {4, Shape::Drive, RGB(40, 150, 60)},   {5, Shape::Drive, RGB(50, 110, 220)},
    {7, Shape::Folder, RGB(235, 190, 60)}, {10, Shape::Page, RGB(90, 110, 160)},
    {12, Shape::Computer, RGB(40, 70, 150)}, {19, Shape::Page, RGB(60, 60, 60)},
    {26, Shape::Page, RGB(255, 255, 255)}, {29, Shape::Page, RGB(40, 160, 70)},
    {30, Shape::Page, RGB(40, 90, 200)},   {31, Shape::Page, RGB(230, 140, 40)},
    {32, Shape::Page, RGB(140, 70, 170)},  {33, Shape::Page, RGB(20, 110, 60)},
    {34, Shape::Page, RGB(200, 50, 50)},   {35, Shape::Page, RGB(30, 150, 150)},
    {36, Shape::Page, RGB(210, 180, 30)},  {37, Shape::Page, RGB(220, 80, 150)},
    {38, Shape::Page, RGB(40, 170, 220)},  {40, Shape::Page, RGB(110, 80, 200)},
    {41, Shape::Page, RGB(150, 100, 50)},  {42, Shape::Page, RGB(120, 140, 40)},
    {43, Shape::Page, RGB(70, 120, 140)},  {44, Shape::Disc, RGB(40, 160, 70)},
    {45, Shape::Page, RGB(180, 120, 220)}, {46, Shape::Page, RGB(230, 100, 30)},
    {47, Shape::Page, RGB(100, 100, 180)}, {48, Shape::Missing, RGB(200, 30, 30)},
    {49, Shape::Page, RGB(160, 80, 40)},
};

void Fill(HDC dc, RECT r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void Frame(HDC dc, RECT r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
}

// Sizes derive from s, the shorter side of the cell, with lower limits that keep tiny icons
// recognisable. A 16 × 16 cell gives a page 12 wide and 14 high, a 48 × 36 cell (s = 36) one of 27
// × 32.
void DrawIcon(HDC dc, const Icon& icon, RECT cell) {
  const int w = cell.right - cell.left, h = cell.bottom - cell.top;
  const int s = std::min(w, h);
  const int cx = cell.left + w / 2, cy = cell.top + h / 2;
  const COLORREF outline = RGB(40, 40, 40);
  switch (icon.shape) {
    case Shape::Page:
    case Shape::Missing: {
      const int pw = std::max(4, s * 3 / 4), ph = std::max(5, s - std::max(1, s / 8));
      const RECT page{cx - pw / 2, cy - ph / 2, cx - pw / 2 + pw, cy - ph / 2 + ph};
      Fill(dc, page, icon.shape == Shape::Missing ? RGB(200, 200, 200) : RGB(250, 250, 250));
      // White stands for a page without a band, as icon 26 has. The frame comes after the band,
      // which would otherwise cover its lower edges.
      if (icon.shape == Shape::Page && icon.colour != RGB(255, 255, 255))
        Fill(dc, RECT{page.left, page.top + ph / 2, page.right, page.bottom}, icon.colour);
      Frame(dc, page, outline);
      if (icon.shape == Shape::Missing) {
        HPEN pen = CreatePen(PS_SOLID, std::max(1, s / 12), icon.colour);
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, page.left + 1, page.top + 1, nullptr);
        LineTo(dc, page.right - 1, page.bottom - 1);
        MoveToEx(dc, page.right - 1, page.top + 1, nullptr);
        LineTo(dc, page.left + 1, page.bottom - 1);
        // The pen must be out of the device context before it is deleted; GDI does not free an
        // object that is still selected.
        SelectObject(dc, old);
        DeleteObject(pen);
      }
      break;
    }
    case Shape::Folder: {
      const int fw = std::max(6, s), fh = std::max(5, s * 3 / 4);
      const RECT body{cx - fw / 2, cy - fh / 2 + fh / 5, cx - fw / 2 + fw, cy - fh / 2 + fh};
      // The tab reaches one row into the body, so the body's outline, drawn later, closes the
      // seam. With s = 16 the tab spans rows 2 to 4 and the body starts at row 4.
      const RECT tab{body.left, cy - fh / 2, body.left + fw / 2, body.top + 1};
      Fill(dc, tab, icon.colour);
      Frame(dc, tab, outline);
      Fill(dc, body, icon.colour);
      Frame(dc, body, outline);
      break;
    }
    case Shape::Disc: {
      const int r = std::max(3, s / 2 - 1);
      HBRUSH silver = CreateSolidBrush(RGB(210, 210, 220));
      HPEN pen = CreatePen(PS_SOLID, 1, outline);
      HGDIOBJ oldBrush = SelectObject(dc, silver), oldPen = SelectObject(dc, pen);
      Ellipse(dc, cx - r, cy - r, cx + r, cy + r);
      HBRUSH centre = CreateSolidBrush(icon.colour);
      // Selecting the hub's brush puts the silver one out of use. The brush it returns is not
      // kept, since oldBrush already holds the one to restore.
      SelectObject(dc, centre);
      const int c = std::max(1, r / 3);
      Ellipse(dc, cx - c, cy - c, cx + c, cy + c);
      SelectObject(dc, oldBrush);
      SelectObject(dc, oldPen);
      DeleteObject(silver);
      DeleteObject(centre);
      DeleteObject(pen);
      break;
    }
    case Shape::Drive: {
      const int dw = std::max(6, s), dh = std::max(4, s / 2);
      const RECT box{cx - dw / 2, cy - dh / 2, cx - dw / 2 + dw, cy - dh / 2 + dh};
      Fill(dc, box, RGB(170, 170, 175));
      Frame(dc, box, outline);
      // The lamp is a square of side l, set l + 1 pixels in from the right and bottom edges. With
      // s = 16 the box is 16 × 8, l is 2 and the lamp covers columns 11 and 12.
      const int l = std::max(1, dh / 4);
      Fill(dc, RECT{box.right - 2 * l - 1, box.bottom - 2 * l - 1, box.right - l - 1, box.bottom - l - 1}, icon.colour);
      break;
    }
    case Shape::Computer: {
      const int mw = std::max(6, s), mh = std::max(4, s * 2 / 3);
      // Raised by s / 8 to leave room for the stand, whose lower edge is held to the cell so that
      // it does not run past it.
      const RECT screen{cx - mw / 2, cy - mh / 2 - s / 8, cx - mw / 2 + mw, cy - mh / 2 - s / 8 + mh};
      Fill(dc, screen, icon.colour);
      Frame(dc, screen, outline);
      Fill(dc, RECT{cx - mw / 4, screen.bottom, cx + mw / 4, std::min<LONG>(cell.bottom, screen.bottom + s / 6 + 1)},
           RGB(120, 120, 120));
      break;
    }
    case Shape::None:
      break;
  }
}

}  // namespace

COLORREF ExplorerIconColour(int index) {
  for (const Icon& icon : kIcons)
    if (icon.index == index) return icon.shape == Shape::Page ? icon.colour : CLR_INVALID;
  return CLR_INVALID;
}

HBITMAP MakeExplorerIconStrip(HWND window, SIZE cell) {
  if (cell.cx <= 0 || cell.cy <= 0) return nullptr;
  HDC screen = GetDC(window);
  // Made from the screen's context because a new memory context holds a monochrome bitmap, and a
  // strip compatible with that would lose its colours.
  HBITMAP strip = CreateCompatibleBitmap(screen, cell.cx * kExplorerIconCount, cell.cy);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(window, screen);
  if (!strip || !dc) {
    if (dc) DeleteDC(dc);
    if (strip) DeleteObject(strip);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(dc, strip);
  Fill(dc, RECT{0, 0, cell.cx * kExplorerIconCount, cell.cy}, kExplorerTransparentColour);
  for (const Icon& icon : kIcons)
    DrawIcon(dc, icon, RECT{icon.index * cell.cx, 0, (icon.index + 1) * cell.cx, cell.cy});
  // Takes the strip out of the context before that is deleted, so the caller gets a bitmap free to
  // be selected elsewhere.
  SelectObject(dc, old);
  DeleteDC(dc);
  return strip;
}
