/*
 * Scales, crops, inverts and tests uncompressed 8-bit and 24-bit packed DIBs. Pixels are reached
 * through RowOf, which hides whether an image is stored bottom-up or top-down, so the code above
 * it counts rows from the top. For averaging and resampling, PlaneOf copies an image into a plane,
 * ScaleTitlePlaneInto fills a second plane, and PutPlane writes that one back. Images created here
 * pass to the caller, who has to free them. Nothing is kept between calls.
 */
#include "titles/ttl/TitleBitmaps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/memory/TypedMemory.h"
#include "titles/ttl/TitleRender.h"
#include "video/bitmaps/LpbiLayout.h"

namespace {

// A negative height passes, since it only marks top-down storage; zero is refused because the
// scaling code divides by the height.
bool Plain(const BITMAPINFOHEADER* image, const BYTE* bits, int depth) {
  return image && bits && image->biWidth > 0 && image->biHeight != 0 && image->biBitCount == depth &&
         image->biCompression == BI_RGB;
}

int Height(const BITMAPINFOHEADER* image) { return image->biHeight < 0 ? -image->biHeight : image->biHeight; }

// Row y counted from the top.
const BYTE* RowOf(const BITMAPINFOHEADER* image, const BYTE* bits, int y) {
  // With a positive height the bottom row is stored first: of 4 rows, y = 0 gives stored row 3.
  // Nothing checks y, so callers keep it between 0 and the height minus 1.
  const int h = Height(image);
  const int stored = image->biHeight > 0 ? h - 1 - y : y;
  return bits + LpbiStride(image->biWidth, image->biBitCount) * static_cast<size_t>(stored);
}
BYTE* RowOf(const BITMAPINFOHEADER* image, BYTE* bits, int y) {
  return const_cast<BYTE*>(RowOf(image, static_cast<const BYTE*>(bits), y));
}

// Goes row by row because the image's rows may carry padding that must not reach the plane. The
// image must already have passed Plain.
TitlePlane PlaneOf(const BITMAPINFOHEADER* image, const BYTE* bits) {
  const int c = image->biBitCount / 8;
  TitlePlane plane(image->biWidth, Height(image), c);
  for (int y = 0; y < plane.height; ++y)
    std::memcpy(plane.At(0, y), RowOf(image, bits, y), static_cast<size_t>(plane.width) * c);
  return plane;
}

// The plane must have the image's size and channel count, as only the plane's own numbers are used
// here. Padding bytes in the image keep their values.
void PutPlane(const TitlePlane& plane, const BITMAPINFOHEADER* image, BYTE* bits) {
  for (int y = 0; y < plane.height; ++y)
    std::memcpy(RowOf(image, bits, y), plane.At(0, y), static_cast<size_t>(plane.width) * plane.channels);
}

// The source is tested first, so its bit count is read only once the pointer is known to be set;
// that count is then the depth the destination must have.
bool SameDepthPair(const BITMAPINFOHEADER* d, const BYTE* db, const BITMAPINFOHEADER* s, const BYTE* sb) {
  return s && (Plain(s, sb, 8) || Plain(s, sb, 24)) && Plain(d, db, s->biBitCount);
}

bool BoxDownscale(BITMAPINFOHEADER* d, BYTE* db, const BITMAPINFOHEADER* s, const BYTE* sb, int depth) {
  if (!Plain(s, sb, depth) || !Plain(d, db, depth)) return false;
  // Plain has already ruled out zero divisors. Going from 720 to 360 leaves no remainder, 720 to
  // 500 leaves 220 and is refused, and so is an enlargement: 100 % 200 is 100.
  if (s->biWidth % d->biWidth != 0 || Height(s) % Height(d) != 0) return false;
  TitlePlane out;
  if (!ScaleTitlePlaneInto(PlaneOf(s, sb), d->biWidth, Height(d), 3, &out)) return false;
  PutPlane(out, d, db);
  return true;
}

}  // namespace

bool BoxDownscale24(BITMAPINFOHEADER* d, BYTE* db, const BITMAPINFOHEADER* s, const BYTE* sb) {
  return BoxDownscale(d, db, s, sb, 24);
}
bool BoxDownscale8(BITMAPINFOHEADER* d, BYTE* db, const BITMAPINFOHEADER* s, const BYTE* sb) {
  return BoxDownscale(d, db, s, sb, 8);
}

bool ScaleLpbiBits(BITMAPINFOHEADER* d, BYTE* db, const BITMAPINFOHEADER* s, const BYTE* sb, bool nearest, int mode) {
  if (!SameDepthPair(d, db, s, sb)) return false;
  const int dw = d->biWidth, dh = Height(d);
  if (nearest) {
    // The loop below moves one byte per pixel, which fits 8-bit images only.
    if (s->biBitCount != 8) return false;
    // Source step per destination pixel in 16.16 fixed point: 10 columns into 4 gives 163840,
    // which is 2.5, so columns 0, 2, 5 and 7 are taken. The division rounds down, which keeps the
    // last index below the source size.
    const uint32_t stepX = (static_cast<uint32_t>(s->biWidth) << 16) / static_cast<uint32_t>(dw);
    const uint32_t stepY = (static_cast<uint32_t>(Height(s)) << 16) / static_cast<uint32_t>(dh);
    for (int y = 0; y < dh; ++y) {
      const BYTE* from = RowOf(s, sb, static_cast<int>((static_cast<uint32_t>(y) * stepY) >> 16));
      BYTE* to = RowOf(d, db, y);
      for (int x = 0; x < dw; ++x) to[x] = from[(static_cast<uint32_t>(x) * stepX) >> 16];
    }
    return true;
  }
  TitlePlane out;
  // The result is built in a plane of its own, so the destination is still untouched if the scaler
  // fails.
  if (!ScaleTitlePlaneInto(PlaneOf(s, sb), dw, dh, mode, &out)) return false;
  PutPlane(out, d, db);
  return true;
}

BITMAPINFOHEADER* CreateScaledLpbi(const BITMAPINFOHEADER* image, const BYTE* bits, SIZE size, bool nearest, int mode) {
  if (!image || size.cx <= 0 || size.cy <= 0) return nullptr;
  // Null is no error here: the caller goes on with the image it has. The result alone does not
  // tell this case from a failure.
  if (size.cx == image->biWidth && size.cy == Height(image)) return nullptr;
  if (!Plain(image, bits, 8) && !Plain(image, bits, 24)) return nullptr;
  BITMAPINFOHEADER* out = CreateLpbi(size.cx, size.cy, image->biBitCount, MEMTYPE_GRAPHICS);
  if (!out) return nullptr;
  // FreeLpbi gets the pointer's address, and the null result after a failed scaling depends on it
  // clearing the pointer.
  if (!ScaleLpbiBits(out, GetLpbiPixels(out), image, bits, nearest, mode)) FreeLpbi(&out);
  return out;
}

bool ExtractFirstChannel(BITMAPINFOHEADER* d, BYTE* db, const BITMAPINFOHEADER* s, const BYTE* sb) {
  if (!Plain(s, sb, 24) || !Plain(d, db, 8) || d->biWidth != s->biWidth || Height(d) != Height(s)) return false;
  for (int y = 0; y < Height(s); ++y) {
    const BYTE* from = RowOf(s, sb, y);
    BYTE* to = RowOf(d, db, y);
    for (int x = 0; x < s->biWidth; ++x) to[x] = from[3 * x];
  }
  return true;
}

void InvertLpbiRect(BITMAPINFOHEADER* image, BYTE* bits, const RECT& rect) {
  if (!image || !bits || image->biWidth <= 0 || image->biHeight == 0 || image->biCompression != BI_RGB ||
      (image->biBitCount != 8 && image->biBitCount != 24))
    return;
  const int c = image->biBitCount / 8;
  // Right and bottom are exclusive. A rectangle from -5 to 20 on an image 16 wide becomes 0 to 16.
  const int x0 = std::max<int>(0, rect.left), x1 = std::min<int>(image->biWidth, rect.right);
  for (int y = std::max<int>(0, rect.top); y < std::min<int>(Height(image), rect.bottom) && x1 > x0; ++y) {
    BYTE* row = RowOf(image, bits, y);
    // Works on bytes, not pixels: at 24 bits, columns 2 to 4 are bytes 6 to 14. Inverting the same
    // rectangle again restores the image.
    for (int i = x0 * c; i < x1 * c; ++i) row[i] = static_cast<BYTE>(255 - row[i]);
  }
}

bool IsRowBackground(const BITMAPINFOHEADER* image, const BYTE* bits, int row, COLORREF colour) {
  if (!Plain(image, bits, 24) || row < 0 || row >= Height(image)) return false;
  // A COLORREF has red in its low byte while the DIB stores blue first, hence the reversed order.
  const BYTE bgr[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
  const BYTE* p = RowOf(image, bits, row);
  for (int x = 0; x < image->biWidth; ++x, p += 3)
    if (std::memcmp(p, bgr, 3) != 0) return false;
  return true;
}

bool IsColumnBackground(const BITMAPINFOHEADER* image, const BYTE* bits, int column, int top, int bottom,
                        COLORREF colour) {
  if (!Plain(image, bits, 24) || column < 0 || column >= image->biWidth) return false;
  const BYTE bgr[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
  // A range that is empty after the clamping compares nothing and counts as background.
  for (int y = std::max(0, top); y <= std::min(Height(image) - 1, bottom); ++y)
    if (std::memcmp(RowOf(image, bits, y) + 3 * column, bgr, 3) != 0) return false;
  return true;
}

bool CropLpbiPair(BITMAPINFOHEADER** colourOut, BITMAPINFOHEADER** alphaOut, const BITMAPINFOHEADER* colour,
                  const BYTE* colourBits, const BITMAPINFOHEADER* alpha, const BYTE* alphaBits, const RECT& rect,
                  COLORREF fill) {
  if (!colourOut || !alphaOut || !Plain(colour, colourBits, 24) || !Plain(alpha, alphaBits, 8) ||
      alpha->biWidth != colour->biWidth || Height(alpha) != Height(colour))
    return false;
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (w <= 0 || h <= 0) return false;
  // Here, as on the other false returns, the output pointers keep their old values; they are set
  // only at the very end.
  if (rect.left == 0 && rect.top == 0 && w == colour->biWidth && h == Height(colour)) return false;
  BITMAPINFOHEADER* c = CreateLpbi(w, h, 24, MEMTYPE_GRAPHICS);
  BITMAPINFOHEADER* a = CreateLpbi(w, h, 8, MEMTYPE_GRAPHICS);
  // The two images are handed out together or not at all, so one that was made alone is freed
  // again.
  if (!c || !a) {
    if (c) FreeLpbi(&c);
    if (a) FreeLpbi(&a);
    return false;
  }
  const BYTE bgr[3] = {GetBValue(fill), GetGValue(fill), GetRValue(fill)};
  BYTE* cb = GetLpbiPixels(c);
  BYTE* ab = GetLpbiPixels(a);
  // Source columns the rectangle really covers. With left -10 and right 50 on an image 40 wide, w
  // is 60, x0 is 0 and x1 is 40, and the pixels land from column 10 of the new image.
  const int x0 = std::max<int>(0, rect.left), x1 = std::min<int>(colour->biWidth, rect.right);
  for (int y = 0; y < h; ++y) {
    BYTE* to = RowOf(c, cb, y);
    for (int x = 0; x < w; ++x) std::memcpy(to + 3 * x, bgr, 3);
    BYTE* toAlpha = RowOf(a, ab, y);
    std::memset(toAlpha, 0, static_cast<size_t>(w));
    const int sy = y + rect.top;
    // Rows beyond the source keep the fill and the zero alpha just written. The column test
    // matters too, since a negative difference would turn into a huge size_t in the copies below.
    if (sy < 0 || sy >= Height(colour) || x1 <= x0) continue;
    std::memcpy(to + 3 * (x0 - rect.left), RowOf(colour, colourBits, sy) + 3 * x0, static_cast<size_t>(x1 - x0) * 3);
    std::memcpy(toAlpha + (x0 - rect.left), RowOf(alpha, alphaBits, sy) + x0, static_cast<size_t>(x1 - x0));
  }
  *colourOut = c;
  *alphaOut = a;
  return true;
}
