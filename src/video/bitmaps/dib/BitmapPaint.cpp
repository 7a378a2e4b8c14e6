#include "video/bitmaps/dib/BitmapPaint.h"

#include <initializer_list>

#include "video/bitmaps/LpbiLayout.h"

HBITMAP CaptureDCArea(HDC dc, const RECT* rect) {
  RECT area{};
  if (rect) {
    area = *rect;
  } else if (GetClipBox(dc, &area) == ERROR) {
    return nullptr;
  }
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return nullptr;
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  if (!bitmap) return nullptr;
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) {
    DeleteObject(bitmap);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(memory, bitmap);
  const BOOL ok = BitBlt(memory, 0, 0, width, height, dc, area.left, area.top, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  if (!ok) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

BOOL BlitOrStretchBitmap(HDC dc, const RECT* destination, HBITMAP bitmap, const RECT* source) {
  if (!dc || !destination || !bitmap || !source) return FALSE;
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return FALSE;
  HGDIOBJ old = SelectObject(memory, bitmap);
  const int dw = destination->right - destination->left, dh = destination->bottom - destination->top;
  const int sw = source->right - source->left, sh = source->bottom - source->top;
  BOOL ok;
  if (dw == sw && dh == sh) {
    ok = BitBlt(dc, destination->left, destination->top, dw, dh, memory, source->left, source->top, SRCCOPY);
  } else {
    const int mode = SetStretchBltMode(dc, COLORONCOLOR);
    ok = StretchBlt(dc, destination->left, destination->top, dw, dh, memory, source->left, source->top, sw, sh, SRCCOPY);
    SetStretchBltMode(dc, mode);
  }
  SelectObject(memory, old);
  DeleteDC(memory);
  return ok;
}

HBITMAP CopyBitmapToDIBSection(HBITMAP bitmap, BITMAPINFO* info, void** bits) {
  BITMAP bm{};
  if (!bitmap || !info || !bits || !GetObject(bitmap, sizeof bm, &bm)) return nullptr;
  *info = BITMAPINFO{};
  if (!InitLpbiHeader(&info->bmiHeader, bm.bmWidth, bm.bmHeight, 24, 0, false)) return nullptr;
  HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  if (!display) return nullptr;
  HBITMAP section = CreateDIBSection(display, info, DIB_RGB_COLORS, bits, nullptr, 0);
  BOOL ok = section != nullptr;
  if (ok) {
    HDC from = CreateCompatibleDC(display), to = CreateCompatibleDC(display);
    ok = from && to;
    if (ok) {
      HGDIOBJ oldFrom = SelectObject(from, bitmap), oldTo = SelectObject(to, section);
      ok = BitBlt(to, 0, 0, bm.bmWidth, bm.bmHeight, from, 0, 0, SRCCOPY);
      GdiFlush();
      SelectObject(from, oldFrom);
      SelectObject(to, oldTo);
    }
    if (from) DeleteDC(from);
    if (to) DeleteDC(to);
  }
  DeleteDC(display);
  if (!ok && section) {
    DeleteObject(section);
    section = nullptr;
    *bits = nullptr;
  }
  return section;
}

BOOL CopyBitmapToBitmap(HBITMAP source, SIZE size, HBITMAP destination) {
  if (!source || !destination) return FALSE;
  HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  if (!display) return FALSE;
  HDC from = CreateCompatibleDC(display), to = CreateCompatibleDC(display);
  BOOL ok = from && to;
  if (ok) {
    HGDIOBJ oldFrom = SelectObject(from, source), oldTo = SelectObject(to, destination);
    ok = BitBlt(to, 0, 0, size.cx, size.cy, from, 0, 0, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
  }
  if (from) DeleteDC(from);
  if (to) DeleteDC(to);
  DeleteDC(display);
  return ok;
}

BOOL DeleteGdiObject(HGDIOBJ object) {
  if (object) DeleteObject(object);
  return TRUE;
}

void DrawTransparentBitmap(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparent) {
  BITMAP bm{};
  if (!dc || !bitmap || !GetObject(bitmap, sizeof bm, &bm)) return;
  HDC picture = CreateCompatibleDC(dc);
  if (!picture) return;
  HGDIOBJ oldPicture = SelectObject(picture, bitmap);
  SetMapMode(picture, GetMapMode(dc));
  POINT size{bm.bmWidth, bm.bmHeight};
  DPtoLP(picture, &size, 1);
  const int w = size.x, h = size.y;

  HDC back = CreateCompatibleDC(dc), object = CreateCompatibleDC(dc);
  HDC work = CreateCompatibleDC(dc), save = CreateCompatibleDC(dc);
  HBITMAP backBits = CreateBitmap(w, h, 1, 1, nullptr), objectBits = CreateBitmap(w, h, 1, 1, nullptr);
  HBITMAP workBits = CreateCompatibleBitmap(dc, w, h), saveBits = CreateCompatibleBitmap(dc, w, h);
  if (back && object && work && save && backBits && objectBits && workBits && saveBits) {
    HGDIOBJ oldBack = SelectObject(back, backBits), oldObject = SelectObject(object, objectBits);
    HGDIOBJ oldWork = SelectObject(work, workBits), oldSave = SelectObject(save, saveBits);
    // The picture's own pixels are kept aside and put back at the end.
    BitBlt(save, 0, 0, w, h, picture, 0, 0, SRCCOPY);
    // Mask: white where the picture has the transparent colour.
    const COLORREF oldBk = SetBkColor(picture, transparent);
    BitBlt(object, 0, 0, w, h, picture, 0, 0, SRCCOPY);
    SetBkColor(picture, oldBk);
    BitBlt(back, 0, 0, w, h, object, 0, 0, NOTSRCCOPY);
    // Background with holes where the picture goes, picture with black
    // where the background shows, then the two together.
    BitBlt(work, 0, 0, w, h, dc, x, y, SRCCOPY);
    BitBlt(work, 0, 0, w, h, object, 0, 0, SRCAND);
    BitBlt(picture, 0, 0, w, h, back, 0, 0, SRCAND);
    BitBlt(work, 0, 0, w, h, picture, 0, 0, SRCPAINT);
    BitBlt(dc, x, y, w, h, work, 0, 0, SRCCOPY);
    BitBlt(picture, 0, 0, w, h, save, 0, 0, SRCCOPY);
    SelectObject(back, oldBack);
    SelectObject(object, oldObject);
    SelectObject(work, oldWork);
    SelectObject(save, oldSave);
  }
  for (HBITMAP b : {backBits, objectBits, workBits, saveBits})
    if (b) DeleteObject(b);
  for (HDC d : {back, object, work, save})
    if (d) DeleteDC(d);
  SelectObject(picture, oldPicture);
  DeleteDC(picture);
}
