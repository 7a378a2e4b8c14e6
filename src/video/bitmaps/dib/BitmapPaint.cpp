/*
 * GDI helpers that copy areas between device contexts, bitmaps and DIB sections, and draw bitmaps
 * with one colour left out. Each works through temporary memory DCs: select the bitmap, blit,
 * select the old object back, delete the DC. That order matters because GDI cannot delete a bitmap
 * that is still selected, and a bitmap can be selected into only one DC at a time. Bitmaps that
 * are returned belong to the caller, who must delete them.
 */
#include "video/bitmaps/dib/BitmapPaint.h"

#include <initializer_list>

#include "video/bitmaps/LpbiLayout.h"

// A null rect captures the DC's clip box. An empty area gives null, as a failure does.
HBITMAP CaptureDCArea(HDC dc, const RECT* rect) {
  RECT area{};
  if (rect) {
    area = *rect;
  } else if (GetClipBox(dc, &area) == ERROR) {
    return nullptr;
  }
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return nullptr;
  // Made from dc and not from the memory DC, whose initial 1 × 1 monochrome bitmap would make the
  // result monochrome.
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
    // COLORONCOLOR drops surplus rows and columns instead of combining them. The caller's mode is
    // put back afterwards.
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
  // The pixels at *bits belong to the section and vanish when it is deleted.
  HBITMAP section = CreateDIBSection(display, info, DIB_RGB_COLORS, bits, nullptr, 0);
  BOOL ok = section != nullptr;
  if (ok) {
    HDC from = CreateCompatibleDC(display), to = CreateCompatibleDC(display);
    ok = from && to;
    if (ok) {
      HGDIOBJ oldFrom = SelectObject(from, bitmap), oldTo = SelectObject(to, section);
      ok = BitBlt(to, 0, 0, bm.bmWidth, bm.bmHeight, from, 0, 0, SRCCOPY);
      // GDI may batch the blit; the flush completes it before the caller reads the pixels directly
      // through *bits.
      GdiFlush();
      SelectObject(from, oldFrom);
      SelectObject(to, oldTo);
    }
    if (from) DeleteDC(from);
    if (to) DeleteDC(to);
  }
  DeleteDC(display);
  // A failed copy must not leave the caller a pointer into a deleted section.
  if (!ok && section) {
    DeleteObject(section);
    section = nullptr;
    *bits = nullptr;
  }
  return section;
}

// Copies size pixels from the top left corner without scaling. Neither bitmap may be selected into
// another DC during the call.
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

// Draws s at the top left corner of d, leaving out pixels of the key colour; the size comes from s
// alone. The source is altered on the way and restored at the end, so its DC must be writable. The
// result tells whether the temporary objects could be made, not whether each blit succeeded.
bool MaskTransparentBlit(HDC dest, const RECT& d, HDC source, const RECT& s, COLORREF key) {
  if (dest == nullptr || source == nullptr) return false;
  int w = s.right - s.left, h = s.bottom - s.top;
  if (w <= 0 || h <= 0) return false;
  HDC save = CreateCompatibleDC(dest), mask = CreateCompatibleDC(dest), inverse = CreateCompatibleDC(dest),
      work = CreateCompatibleDC(dest);
  HBITMAP maskBits = CreateBitmap(w, h, 1, 1, nullptr), inverseBits = CreateBitmap(w, h, 1, 1, nullptr);
  HBITMAP saveBits = CreateCompatibleBitmap(dest, w, h), workBits = CreateCompatibleBitmap(dest, w, h);
  bool ok = save && mask && inverse && work && maskBits && inverseBits && saveBits && workBits;
  if (ok) {
    HGDIOBJ oldSave = SelectObject(save, saveBits), oldMask = SelectObject(mask, maskBits);
    HGDIOBJ oldInverse = SelectObject(inverse, inverseBits), oldWork = SelectObject(work, workBits);
    // The source takes the destination's mapping mode so that both rectangles are in the same
    // units.
    int oldMap = SetMapMode(source, GetMapMode(dest));
    // Keeps the source's pixels, because the masking below blackens the key-coloured ones in
    // place.
    BitBlt(save, 0, 0, w, h, source, s.left, s.top, SRCCOPY);
    // Key-coloured source pixels become 1 in the mask.
    COLORREF oldBack = SetBkColor(source, key);
    BitBlt(mask, 0, 0, w, h, source, s.left, s.top, SRCCOPY);
    SetBkColor(source, oldBack);
    BitBlt(inverse, 0, 0, w, h, mask, 0, 0, NOTSRCCOPY);
    // The destination stays where the key was; mask bits expand to white
    // (1) and black (0) by the colours of the receiving DCs.
    SetBkColor(work, RGB(255, 255, 255));
    SetTextColor(work, RGB(0, 0, 0));
    BitBlt(work, 0, 0, w, h, dest, d.left, d.top, SRCCOPY);
    // A key pixel has mask 1: destination AND white keeps the destination. Any other pixel has
    // mask 0 and becomes black.
    BitBlt(work, 0, 0, w, h, mask, 0, 0, SRCAND);
    COLORREF oldSourceBack = SetBkColor(source, RGB(255, 255, 255));
    COLORREF oldSourceText = SetTextColor(source, RGB(0, 0, 0));
    // The opposite for the source: key pixels become black, the others keep their colour.
    BitBlt(source, s.left, s.top, w, h, inverse, 0, 0, SRCAND);
    SetBkColor(source, oldSourceBack);
    SetTextColor(source, oldSourceText);
    // In each pixel one side is now black, so OR joins them: 0 | destination where the key was,
    // source | 0 elsewhere.
    BitBlt(work, 0, 0, w, h, source, s.left, s.top, SRCPAINT);
    // The picture is put together off screen and reaches the destination in a single blit.
    BitBlt(dest, d.left, d.top, w, h, work, 0, 0, SRCCOPY);
    BitBlt(source, s.left, s.top, w, h, save, 0, 0, SRCCOPY);
    SetMapMode(source, oldMap);
    SelectObject(save, oldSave);
    SelectObject(mask, oldMask);
    SelectObject(inverse, oldInverse);
    SelectObject(work, oldWork);
  }
  // Also reached when only some of the objects could be created, hence the null tests.
  for (HBITMAP b : {maskBits, inverseBits, saveBits, workBits})
    if (b) DeleteObject(b);
  for (HDC dc : {save, mask, inverse, work})
    if (dc) DeleteDC(dc);
  return ok;
}

// The bitmap must not be selected into another DC. Its pixels change during the call and are
// restored by MaskTransparentBlit.
void DrawTransparentBitmap(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparent) {
  BITMAP bm{};
  if (!dc || !bitmap || !GetObject(bitmap, sizeof bm, &bm)) return;
  HDC picture = CreateCompatibleDC(dc);
  if (!picture) return;
  HGDIOBJ old = SelectObject(picture, bitmap);
  // The bitmap's size in the destination's logical units.
  const int mode = SetMapMode(picture, GetMapMode(dc));
  POINT size{bm.bmWidth, bm.bmHeight};
  DPtoLP(picture, &size, 1);
  // Only the conversion needed this mode; MaskTransparentBlit sets and restores it again for its
  // own blits.
  SetMapMode(picture, mode);
  MaskTransparentBlit(dc, RECT{x, y, x + size.x, y + size.y}, picture, RECT{0, 0, size.x, size.y}, transparent);
  SelectObject(picture, old);
  DeleteDC(picture);
}
