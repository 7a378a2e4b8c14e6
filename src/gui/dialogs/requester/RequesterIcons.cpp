/*
 * Draws the requester's icons with GDI calls instead of loading them. Each icon is painted twice
 * by the same routine, once in colour and once as a mask, and the two bitmaps are joined into one
 * icon handle. Handles are kept in a map under a lock, so callers share them and must not destroy
 * them.
 */
#include "gui/dialogs/requester/RequesterIcons.h"

#include "platform/ui/User.h"

#include <map>
#include <mutex>

namespace requester_icons_impl {

// Draws the icon's shape into a DC: the colour picture, or (mask) the shape
// in black on white.
void DrawShape(HDC dc, int iconId, bool mask) {
  const int s = JxRequesterIcon::kSize;
  RECT all{0, 0, s, s};
  // Outside the shape the mask is white and the picture black, the pair that leaves the screen
  // behind an icon unchanged.
  HBRUSH clear = CreateSolidBrush(mask ? RGB(255, 255, 255) : RGB(0, 0, 0));
  FillRect(dc, &all, clear);
  DeleteObject(clear);

  COLORREF fill = RGB(255, 255, 255);
  COLORREF edge = RGB(128, 128, 128);
  COLORREF markColour = RGB(0, 0, 255);
  const char* mark = "i";
  if (iconId == JxRequesterIcon::kHand) {
    fill = RGB(255, 0, 0);
    edge = RGB(128, 0, 0);
    markColour = RGB(255, 255, 255);
    mark = "X";
  } else if (iconId == JxRequesterIcon::kQuestion) {
    mark = "?";
  } else if (iconId == JxRequesterIcon::kExclamation) {
    fill = RGB(255, 255, 0);
    edge = RGB(0, 0, 0);
    markColour = RGB(0, 0, 0);
    mark = "!";
  }
  HBRUSH brush = CreateSolidBrush(mask ? RGB(0, 0, 0) : fill);
  HPEN pen = CreatePen(PS_SOLID, 1, mask ? RGB(0, 0, 0) : edge);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  if (iconId == JxRequesterIcon::kExclamation) {
    POINT triangle[3] = {{s / 2, 1}, {s - 2, s - 2}, {1, s - 2}};
    Polygon(dc, triangle, 3);
  } else {
    Ellipse(dc, 1, 1, s - 1, s - 1);
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
  // The mask needs only the silhouette, because the mark lies inside it.
  if (mask) return;

  HFONT font = CreateFont(20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, markColour);
  // Starting at 6 moves the centre of the text from 16 down to 19, into the wider part of the
  // triangle.
  RECT text{0, iconId == JxRequesterIcon::kExclamation ? 6 : 0, s, s};
  DrawText(dc, mark, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

HICON MakeIcon(int iconId) {
  const int s = JxRequesterIcon::kSize;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen DC, since a fresh memory DC holds a monochrome bitmap and would give a
  // monochrome picture.
  HBITMAP colour = CreateCompatibleBitmap(screen, s, s);
  HBITMAP mask = CreateBitmap(s, s, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(dc, colour);
  DrawShape(dc, iconId, false);
  SelectObject(dc, mask);
  DrawShape(dc, iconId, true);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  ICONINFO info{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&info);
  // CreateIconIndirect copies both bitmaps, so these are still ours to delete.
  DeleteObject(colour);
  DeleteObject(mask);
  return icon;
}

}  // namespace requester_icons_impl

HICON LoadRequesterSystemIcon(int iconId) {
  // The range test relies on the four ids being consecutive, 32513 to 32516.
  if (iconId < JxRequesterIcon::kHand || iconId > JxRequesterIcon::kAsterisk) return nullptr;
  static std::mutex lock;
  static std::map<int, HICON> icons;
  std::lock_guard<std::mutex> guard(lock);
  // A new id starts as a null entry; if drawing fails it stays null and the next call tries again.
  HICON& icon = icons[iconId];
  if (!icon) icon = requester_icons_impl::MakeIcon(iconId);
  return icon;
}
