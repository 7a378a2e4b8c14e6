/*
 * Draws into packed bitmaps and copies between them by writing their bytes directly. Each call
 * derives the layout from the header; drawing by picture row, with 0 at the top, goes through
 * MemoryRow, while the pixel accessors, CopyRectLpbi24 and TintRectByMask24 count rows as they lie
 * in memory. Fills end in a byte fill or in a pattern spread by doubling copies, and frames are
 * put together from the line functions. A COLORREF has red in its low byte but pixels store blue
 * first, so colours are swapped on the way. The one value kept between calls is the copy method,
 * loaded from the settings on first use.
 */
#include "video/bitmaps/LpbiDraw.h"

#include "core/log/Logger.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/FastMemory.h"
#include "video/bitmaps/LpbiLayout.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace {

// Memory row of a picture row (y = 0 at the top), for either row order.
size_t MemoryRow(const LpbiGeometry& g, LONG pictureRow) {
  // In a bottom-up picture 10 rows high, picture row 0 is memory row 9.
  return static_cast<size_t>(g.topDown ? pictureRow : g.height - 1 - pictureRow);
}

// The run of memory rows that holds picture rows top..bottom - 1.
size_t FirstMemoryRow(const LpbiGeometry& g, const RECT& r) {
  // In bottom-up order the lowest picture row comes first in memory: for height 10 and rows 2 to 4
  // (bottom = 5) the run starts at memory row 5.
  return static_cast<size_t>(g.topDown ? r.top : g.height - r.bottom);
}

// Clears or fills (value) the part of `rect` inside the picture; whole rows
// go in one run.
bool FillRectBytes(BITMAPINFOHEADER* block, void* pixels, BYTE value, const RECT* rect) {
  LpbiGeometry g;
  if (!pixels || !GetLpbiGeometry(block, &g)) return false;
  // A null rect means the whole image, padding included. An empty or reversed rect is refused
  // instead.
  if (!rect) {
    std::memset(pixels, value, g.imageBytes);
    return true;
  }
  if (rect->right <= rect->left || rect->bottom <= rect->top) return false;
  RECT r;
  if (!IntersectLpbiRects(*rect, LpbiPictureRect(g), &r)) return false;
  const size_t bits = static_cast<size_t>(g.bitCount);
  BYTE* first = static_cast<BYTE*>(pixels) + g.stride * FirstMemoryRow(g, r) + static_cast<size_t>(r.left) * bits / 8;
  const size_t rows = static_cast<size_t>(r.bottom - r.top);
  if (r.right - r.left < g.width) {
    // The width in bits is rounded up to bytes: 10 pixels at 24 bits give (240 + 7) / 8 = 30. Rows
    // are filled separately here so that the pixels beside the rect survive.
    const size_t bytes = (bits * static_cast<size_t>(r.right - r.left) + 7) / 8;
    for (size_t i = 0; i < rows; ++i) std::memset(first + i * g.stride, value, bytes);
  } else {
    // Rows of full width lie back to back in memory, so one call covers them together with their
    // padding.
    std::memset(first, value, g.stride * rows);
  }
  return true;
}

// Repeats the first `filled` bytes over `total` bytes by doubling copies.
void Replicate(BYTE* p, size_t filled, size_t total) {
  // Each copy is at most as long as the part already filled, so source and target never overlap,
  // as memcpy demands. A 3-byte pixel grows to 6, 12 and then 15 bytes for a row of five. `filled`
  // must not be 0, or the loop would make no progress.
  while (filled < total) {
    const size_t n = std::min(filled, total - filled);
    std::memcpy(p + filled, p, n);
    filled += n;
  }
}

// Swaps the outer bytes: pure red, 0x0000FF, becomes 0xFF0000, whose low byte is the blue that
// comes first in memory.
DWORD ColorRefToMemory(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

void PutPixel(BYTE* p, COLORREF c) {
  p[0] = static_cast<BYTE>(c >> 16);
  p[1] = static_cast<BYTE>(c >> 8);
  p[2] = static_cast<BYTE>(c);
}

// Pixels of a 24-bit uncompressed picture for the line functions: after the
// header and biClrUsed entries.
BYTE* LinePixels(BITMAPINFOHEADER* block, LpbiGeometry* g) {
  // Also fills in `g`, which the callers may use only after they have found the result non-null.
  if (!GetLpbiGeometryOf(block, 24, g)) return nullptr;
  const size_t header = block->biSize == 0 ? LPBI_HEADER_SIZE : block->biSize;
  return reinterpret_cast<BYTE*>(block) + header + static_cast<size_t>(block->biClrUsed) * 4;
}

// Advances the dash pattern before a pixel; returns the entry to draw.
struct DashPattern {
  // Starting at -1 makes the first call step to entry 0. With run 3, calls 1 to 3 return entry 0
  // and call 4 returns entry 1; a run of 1 or less changes the entry on each call. `count` must be
  // above 0 for the modulo, which the callers check.
  int run, count;
  const COLORREF* pattern;
  int counter = -1;
  int index = -1;
  COLORREF Next() {
    if (--counter <= 0) {
      index = (index + 1) % count;
      counter = run;
    }
    return pattern[index];
  }
};

// Both signs round alike, 2.5 to 3 and -2.5 to -3, so a line keeps its shape when its direction is
// mirrored.
int32_t RoundHalfAway(double v) { return static_cast<int32_t>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

}  // namespace

bool ClearLpbi(BITMAPINFOHEADER* block, void* pixels, const RECT* rect) {
  return FillRectBytes(block, pixels, 0, rect);
}

bool RectContainsRect(const RECT* outer, const RECT* inner) {
  // Shared edges count as contained, so a rect contains itself. Neither pointer may be null.
  return inner->left >= outer->left && inner->top >= outer->top && inner->right <= outer->right &&
         inner->bottom <= outer->bottom;
}

bool FillLpbi8(BITMAPINFOHEADER* block, void* pixels, BYTE value, const RECT* rect) {
  // The value is stored in each byte whatever the depth, which is why FillLpbi24 can send its
  // greys here.
  if (value == 0) return ClearLpbi(block, pixels, rect);
  LpbiGeometry g;
  if (rect && GetLpbiGeometry(block, &g)) {
    const RECT whole = LpbiPictureRect(g);
    // A rect that covers the picture is dropped, so that the fill takes the single run over all
    // image bytes.
    if (RectContainsRect(rect, &whole)) rect = nullptr;
  }
  return FillRectBytes(block, pixels, value, rect);
}

bool FillLpbi24(BITMAPINFOHEADER* block, void* pixels, DWORD color, const RECT* rect) {
  const BYTE b = static_cast<BYTE>(color), g8 = static_cast<BYTE>(color >> 8), r8 = static_cast<BYTE>(color >> 16);
  // A grey such as 0x808080 has three equal bytes and needs no pixel pattern. This happens before
  // the check for 24 bits, so a grey is also accepted for other depths.
  if (b == g8 && g8 == r8) return FillLpbi8(block, pixels, b, rect);
  LpbiGeometry g;
  if (!pixels || !GetLpbiGeometryOf(block, 24, &g)) return false;
  RECT r = LpbiPictureRect(g);
  if (rect && rect->right > rect->left && rect->bottom > rect->top && !IntersectLpbiRects(*rect, LpbiPictureRect(g), &r))
    return false;
  BYTE* first = static_cast<BYTE*>(pixels) + g.stride * FirstMemoryRow(g, r) + 3 * static_cast<size_t>(r.left);
  // The first pixel is the seed: it is spread over one row, and that row then serves as the
  // pattern for the others.
  first[0] = b;
  first[1] = g8;
  first[2] = r8;
  const size_t rowBytes = 3 * static_cast<size_t>(r.right - r.left);
  Replicate(first, 3, rowBytes);
  const size_t rows = static_cast<size_t>(r.bottom - r.top);
  if (r.right - r.left < g.width) {
    // Copies just the bytes inside the rect, leaving the pixels to either side and the padding
    // alone.
    for (size_t i = 1; i < rows; ++i) std::memcpy(first + i * g.stride, first, rowBytes);
  } else {
    // At full width the unit is a whole stride, so the padding of the first row is repeated along
    // with its pixels.
    Replicate(first, g.stride, g.stride * rows);
  }
  return true;
}

bool FillLpbiColorRef(BITMAPINFOHEADER* block, void* pixels, COLORREF color, const RECT* rect) {
  return FillLpbi24(block, pixels, ColorRefToMemory(color), rect);
}

BITMAPINFOHEADER* CreateLpbiFilled(LONG width, LONG height, int bitCount, int32_t memoryType, COLORREF color) {
  BITMAPINFOHEADER* block = CreateLpbi(width, height, bitCount, memoryType);
  // The fill's result is not passed on; null from here means that the block could not be created.
  if (block) FillLpbiColorRef(block, reinterpret_cast<BYTE*>(block) + LPBI_HEADER_SIZE, color, nullptr);
  return block;
}

void SetPixelLpbi24(BITMAPINFOHEADER* block, LONG stride, LONG x, LONG y, COLORREF color) {
  // y counts rows in memory, so y = 0 is the bottom line of a bottom-up picture. The depth is not
  // checked: the caller must pass a 24-bit block whose pixels follow the header directly.
  if (!block || x < 0 || y < 0 || x >= block->biWidth || static_cast<uint64_t>(y) >= LpbiAbsHeight(block->biHeight))
    return;
  // A stride too short for the row would walk into the next one.
  if (stride < 3 * static_cast<int64_t>(block->biWidth)) return;
  PutPixel(reinterpret_cast<BYTE*>(block) + LPBI_HEADER_SIZE + static_cast<size_t>(y) * stride + 3 * size_t(x), color);
}

COLORREF GetPixelLpbi24(const BITMAPINFOHEADER* block, LONG stride, LONG x, LONG y) {
  // Failure returns the same value as a white pixel, so a caller that has to tell them apart must
  // check the position itself.
  if (!block || x < 0 || y < 0 || x >= block->biWidth || static_cast<uint64_t>(y) >= LpbiAbsHeight(block->biHeight) ||
      stride < 3 * static_cast<int64_t>(block->biWidth))
    return 0x00FFFFFF;
  const BYTE* p = reinterpret_cast<const BYTE*>(block) + LPBI_HEADER_SIZE + static_cast<size_t>(y) * stride + 3 * size_t(x);
  return static_cast<COLORREF>(p[2]) | static_cast<COLORREF>(p[1]) << 8 | static_cast<COLORREF>(p[0]) << 16;
}

void DrawHLineLpbi24(BITMAPINFOHEADER* block, LONG x0, LONG x1, LONG y, COLORREF color) {
  LpbiGeometry g;
  BYTE* pixels = LinePixels(block, &g);
  // Both ends are inclusive. A line that leaves the picture is not shortened but skipped entirely,
  // so callers clip beforehand; with x0 above x1 the loop draws nothing.
  if (!pixels || x0 < 0 || x1 >= g.width || y < 0 || y >= g.height) return;
  BYTE* row = pixels + g.stride * MemoryRow(g, y);
  for (LONG x = x0; x <= x1; ++x) PutPixel(row + 3 * static_cast<size_t>(x), color);
}

void DrawVLineLpbi24(BITMAPINFOHEADER* block, LONG x, LONG y0, LONG y1, COLORREF color) {
  LpbiGeometry g;
  BYTE* pixels = LinePixels(block, &g);
  // The same rule applies as for horizontal lines: inclusive ends, and no drawing at all if an end
  // lies outside.
  if (!pixels || x < 0 || x >= g.width || y0 < 0 || y1 >= g.height) return;
  for (LONG y = y0; y <= y1; ++y) PutPixel(pixels + g.stride * MemoryRow(g, y) + 3 * static_cast<size_t>(x), color);
}

void DrawFrameLpbi24(BITMAPINFOHEADER* block, LONG left, LONG top, LONG right, LONG bottom, COLORREF color) {
  if (!block) return;
  // The absolute height is capped in 64 bits before the cast, so it fits a LONG.
  const LONG width = block->biWidth, height = static_cast<LONG>(std::min<uint64_t>(LpbiAbsHeight(block->biHeight), INT32_MAX));
  // Only the extent of each side is clamped, not its position. With left = -5, right = 50 and a
  // width of 100 the horizontal sides run from 0 to 50, while the left side keeps x = -5 and is
  // refused by the line function. A side outside the picture thus vanishes rather than moving to
  // the border.
  const LONG x0 = std::max<LONG>(left, 0), x1 = std::min<LONG>(right, width - 1);
  const LONG y0 = std::max<LONG>(top, 0), y1 = std::min<LONG>(bottom, height - 1);
  DrawHLineLpbi24(block, x0, x1, top, color);
  DrawHLineLpbi24(block, x0, x1, bottom, color);
  DrawVLineLpbi24(block, left, y0, y1, color);
  DrawVLineLpbi24(block, right, y0, y1, color);
}

void DrawDashedHLineLpbi24(BITMAPINFOHEADER* block, LONG x0, LONG x1, LONG y, int run, int count,
                           const COLORREF* pattern) {
  LpbiGeometry g;
  BYTE* pixels = LinePixels(block, &g);
  // Unlike the solid lines, a dashed line needs two different ends; a single point draws nothing.
  if (!pixels || !pattern || count <= 0 || x0 < 0 || x1 >= g.width || x0 >= x1 || y < 0 || y >= g.height) return;
  BYTE* row = pixels + g.stride * MemoryRow(g, y);
  DashPattern dash{run, count, pattern};
  for (LONG x = x0; x <= x1; ++x) {
    const COLORREF c = dash.Next();
    // A skip entry leaves the pixel as it was, yet it takes up its share of the run because Next
    // has already advanced.
    if (c != LPBI_PATTERN_SKIP) PutPixel(row + 3 * static_cast<size_t>(x), c);
  }
}

void DrawDashedVLineLpbi24(BITMAPINFOHEADER* block, LONG x, LONG y0, LONG y1, int run, int count,
                           const COLORREF* pattern) {
  LpbiGeometry g;
  BYTE* pixels = LinePixels(block, &g);
  if (!pixels || !pattern || count <= 0 || x < 0 || x >= g.width || y0 < 0 || y1 >= g.height || y0 >= y1) return;
  DashPattern dash{run, count, pattern};
  // Runs from the bottom end upwards, so the pattern's first entry lands at y1.
  for (LONG y = y1; y >= y0; --y) {
    const COLORREF c = dash.Next();
    if (c != LPBI_PATTERN_SKIP) PutPixel(pixels + g.stride * MemoryRow(g, y) + 3 * static_cast<size_t>(x), c);
  }
}

void DrawDashedFrameLpbi24(BITMAPINFOHEADER* block, LONG left, LONG top, LONG right, LONG bottom, int run,
                           int count, const COLORREF* pattern) {
  if (!block) return;
  const LONG width = block->biWidth, height = static_cast<LONG>(std::min<uint64_t>(LpbiAbsHeight(block->biHeight), INT32_MAX));
  const LONG x0 = std::max<LONG>(left, 0), x1 = std::min<LONG>(right, width - 1);
  const LONG y0 = std::max<LONG>(top, 0), y1 = std::min<LONG>(bottom, height - 1);
  // Each side is a separate call with its own pattern state, so the dashes start afresh on each
  // and do not continue round the corners.
  DrawDashedHLineLpbi24(block, x0, x1, top, run, count, pattern);
  DrawDashedHLineLpbi24(block, x0, x1, bottom, run, count, pattern);
  DrawDashedVLineLpbi24(block, left, y0, y1, run, count, pattern);
  DrawDashedVLineLpbi24(block, right, y0, y1, run, count, pattern);
}

void DrawLineLpbi24(BITMAPINFOHEADER* block, LONG x0, LONG y0, LONG x1, LONG y1, int run, int count,
                    const COLORREF* pattern) {
  LpbiGeometry g;
  if (!pattern || count <= 0 || !GetLpbiGeometryOf(block, 24, &g)) return;
  // Also keeps the division by `run` further down from dividing by zero.
  if (run < 1) run = 1;  // each entry covers at least one point
  const double dx = static_cast<double>(x1) - x0, dy = static_cast<double>(y1) - y0;
  const double length = std::sqrt(dx * dx + dy * dy);
  // Identical end points stop here, before `length` is used as a divisor.
  if (!(length > 0)) return;
  BYTE* pixels = reinterpret_cast<BYTE*>(block) + LPBI_HEADER_SIZE;
  // One point per unit of length, counted from the start, so the end point is normally left off:
  // (0,0) to (3,4) has length 5, and its last point, i = 4, is (2,3).
  const int32_t points = RoundHalfAway(length);
  // Computed in 64 bits because run * count may exceed an int.
  const int64_t period = static_cast<int64_t>(run) * count;
  for (int32_t i = 0; i < points; ++i) {
    const int64_t x = x0 + static_cast<int64_t>(RoundHalfAway(dx * i / length));
    const int64_t y = y0 + static_cast<int64_t>(RoundHalfAway(dy * i / length));
    // Points outside are skipped one by one, so a line crossing the picture is still drawn where
    // it is visible, and i keeps the dashes in step.
    if (x < 0 || y < 0 || x >= g.width || y >= g.height) continue;
    // With run 2 and three entries the period is 6: i = 4 picks entry 2 and i = 7 picks entry 0
    // again.
    const DWORD c = pattern[(i % period) / run];
    BYTE* p = pixels + g.stride * MemoryRow(g, static_cast<LONG>(y)) + 3 * static_cast<size_t>(x);
    // The entry's low byte is stored first and so becomes blue, whereas PutPixel takes blue from
    // the high byte.
    p[0] = static_cast<BYTE>(c);
    p[1] = static_cast<BYTE>(c >> 8);
    p[2] = static_cast<BYTE>(c >> 16);
  }
}

bool ClipRectToLpbi(const BITMAPINFOHEADER* block, RECT* rect) {
  if (!block || !rect) return false;
  const LONG width = block->biWidth, height = static_cast<LONG>(std::min<uint64_t>(LpbiAbsHeight(block->biHeight), INT32_MAX));
  // A rect that merely touches the border passes: left equal to the width yields an empty rect and
  // still true, so callers must cope with zero width or height. On false the rect is unchanged.
  if (rect->left > width || rect->top > height || rect->right < 0 || rect->bottom < 0) return false;
  rect->left = std::max<LONG>(rect->left, 0);
  rect->top = std::max<LONG>(rect->top, 0);
  rect->right = std::min(rect->right, width);
  rect->bottom = std::min(rect->bottom, height);
  return true;
}

void FillRectLpbi24(BITMAPINFOHEADER* block, RECT rect, COLORREF color) {
  if (!ClipRectToLpbi(block, &rect)) return;
  const LONG height = static_cast<LONG>(std::min<uint64_t>(LpbiAbsHeight(block->biHeight), INT32_MAX));
  // Right and bottom are inclusive here: left 2 and right 5 fill four columns. The limits are
  // therefore width - 1 and height - 1, which also keeps DrawHLineLpbi24 from refusing the rows.
  rect.right = std::min(rect.right, block->biWidth - 1);
  rect.bottom = std::min(rect.bottom, height - 1);
  for (LONG y = rect.top; y <= rect.bottom; ++y) DrawHLineLpbi24(block, rect.left, rect.right, y, color);
}

bool ClipCopyRects(const BITMAPINFOHEADER* destination, RECT* destinationRect, const BITMAPINFOHEADER* source,
                   RECT* sourceRect) {
  if (!destination || !destinationRect || !source || !sourceRect) return false;
  const RECT sourcePicture{0, 0, std::max<LONG>(source->biWidth, 0),
                           static_cast<LONG>(std::min<uint64_t>(LpbiAbsHeight(source->biHeight), INT32_MAX))};
  const RECT destinationPicture{0, 0, std::max<LONG>(destination->biWidth, 0),
                                static_cast<LONG>(std::min<uint64_t>(LpbiAbsHeight(destination->biHeight), INT32_MAX))};
  RECT s;
  // The source rect is cut to its picture first. Both caller rects are written back at the very
  // end, so a failure leaves them as they were.
  if (!IntersectLpbiRects(*sourceRect, sourcePicture, &s)) return false;
  // The target size comes from the clipped source; the right and bottom passed in destinationRect
  // are ignored.
  RECT d{destinationRect->left, destinationRect->top, destinationRect->left + (s.right - s.left),
         destinationRect->top + (s.bottom - s.top)};
  RECT inside;
  // Ends the work when nothing would land in the destination. `inside` serves this test alone,
  // since the trimming below has to move both rects.
  if (!IntersectLpbiRects(d, destinationPicture, &inside)) return false;
  // Whatever is cut from one rect is cut from the other, which keeps the copy at 1:1. With d.left
  // = -3 and s.left = 10 the copy starts at source column 13 and destination column 0.
  if (d.left < 0) {
    s.left -= d.left;
    d.left = 0;
  }
  if (d.top < 0) {
    s.top -= d.top;
    d.top = 0;
  }
  if (d.right > destinationPicture.right) {
    s.right -= d.right - destinationPicture.right;
    d.right = destinationPicture.right;
  }
  if (d.bottom > destinationPicture.bottom) {
    s.bottom -= d.bottom - destinationPicture.bottom;
    d.bottom = destinationPicture.bottom;
  }
  *sourceRect = s;
  *destinationRect = d;
  return true;
}

bool CopyBitmap(BITMAPINFOHEADER* destination, void* destinationPixels, POINT destinationPoint,
                const BITMAPINFOHEADER* source, const void* sourcePixels, const RECT sourceRect) {
  // Pixels are moved as whole bytes, so both depths must be equal and a multiple of 8; no
  // conversion takes place.
  if (!destination || !source || destination->biBitCount != source->biBitCount || source->biBitCount % 8 != 0)
    return false;
  // Run-length data has no rows at fixed offsets, so it is refused.
  for (const BITMAPINFOHEADER* b : {static_cast<const BITMAPINFOHEADER*>(destination), source})
    if (b->biCompression != BI_RGB && b->biCompression != BI_BITFIELDS) return false;
  RECT s = sourceRect;
  // Right and bottom can stay 0 because ClipCopyRects derives them from the source.
  RECT d{destinationPoint.x, destinationPoint.y, 0, 0};
  if (!ClipCopyRects(destination, &d, source, &s)) return false;
  LpbiGeometry dg, sg;
  if (!destinationPixels || !sourcePixels || !GetLpbiGeometry(destination, &dg) || !GetLpbiGeometry(source, &sg)) {
    TraceLog("%s(%ld) CopyBitmap failed to GetBits for source or dest bitmap\n", "bm_lpbi", 778L);
    return false;
  }
  const size_t bytesPerPixel = static_cast<size_t>(sg.bitCount / 8);
  const size_t rows = static_cast<size_t>(d.bottom - d.top);
  const size_t rowBytes = bytesPerPixel * static_cast<size_t>(d.right - d.left);
  auto* dp = static_cast<BYTE*>(destinationPixels);
  auto* sp = static_cast<const BYTE*>(sourcePixels);
  // One block copy is possible when the rows span the full destination width from column 0 and
  // both pictures share stride and row order; the padding travels along.
  if (d.left == 0 && s.left == 0 && dg.stride == sg.stride && d.right - d.left == dg.width &&
      dg.topDown == sg.topDown) {
    std::memcpy(dp + dg.stride * FirstMemoryRow(dg, d), sp + sg.stride * FirstMemoryRow(sg, s), dg.stride * rows);
    return true;
  }
  for (size_t i = 0; i < rows; ++i) {
    // Each side translates its picture row by itself, so pictures with opposite row orders still
    // copy upright. As memcpy is used on both paths, source and destination must not overlap.
    const LONG dy = d.bottom - 1 - static_cast<LONG>(i), sy = s.bottom - 1 - static_cast<LONG>(i);
    std::memcpy(dp + dg.stride * MemoryRow(dg, dy) + bytesPerPixel * static_cast<size_t>(d.left),
                sp + sg.stride * MemoryRow(sg, sy) + bytesPerPixel * static_cast<size_t>(s.left), rowBytes);
  }
  return true;
}

void CopyRectLpbi24(BITMAPINFOHEADER* destination, LONG destinationRow, LONG destinationColumn,
                    const BITMAPINFOHEADER* source, LONG sourceRow, LONG sourceColumn, LONG rows, LONG columns) {
  LpbiGeometry dg, sg;
  if (!GetLpbiGeometryOf(destination, 24, &dg) || !GetLpbiGeometryOf(source, 24, &sg)) return;
  // Negative starts are refused rather than clipped; only the extent is trimmed below.
  if (destinationRow < 0 || destinationColumn < 0 || sourceRow < 0 || sourceColumn < 0) return;
  // For a destination 100 pixels wide, column 90 and 20 requested columns leave 10.
  columns = std::min({columns, dg.width - destinationColumn, sg.width - sourceColumn});
  rows = std::min({rows, dg.height - destinationRow, sg.height - sourceRow});
  if (columns <= 0 || rows <= 0) return;
  BYTE* dp = reinterpret_cast<BYTE*>(destination) + LPBI_HEADER_SIZE;
  const BYTE* sp = reinterpret_cast<const BYTE*>(source) + LPBI_HEADER_SIZE;
  // Rows are counted in memory order on both sides and row order is not compared, so both blocks
  // should share it.
  for (LONG i = 0; i < rows; ++i)
    std::memcpy(dp + dg.stride * size_t(destinationRow + i) + 3 * size_t(destinationColumn),
                sp + sg.stride * size_t(sourceRow + i) + 3 * size_t(sourceColumn), 3 * size_t(columns));
}

void TintRectByMask24(BITMAPINFOHEADER* destination, LONG destinationRow, LONG destinationColumn,
                      const BITMAPINFOHEADER* mask, LONG maskRow, LONG maskColumn, LONG rows, LONG columns,
                      COLORREF color, bool invert) {
  LpbiGeometry dg, mg;
  if (!GetLpbiGeometryOf(destination, 24, &dg) || !GetLpbiGeometryOf(mask, 24, &mg)) return;
  if (destinationRow < 0 || destinationColumn < 0 || maskRow < 0 || maskColumn < 0) return;
  columns = std::min({columns, dg.width - destinationColumn, mg.width - maskColumn});
  rows = std::min({rows, dg.height - destinationRow, mg.height - maskRow});
  if (columns <= 0 || rows <= 0) return;
  // Tables indexed by a byte value replace per-pixel arithmetic: `alpha` holds the weight of a
  // mask byte, `difference` the distance from a present value to the tint.
  double alpha[256], difference[3][256];
  // Blue, green, red, to match the order of the bytes in memory.
  const int parts[3] = {static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                        static_cast<int>(color & 0xFF)};
  for (int i = 0; i < 256; ++i) {
    const double a = i * 0.00392156862745098;
    alpha[i] = invert ? 1.0 - a : a;
    for (int k = 0; k < 3; ++k) difference[k][i] = parts[k] - i;
  }
  BYTE* dp = reinterpret_cast<BYTE*>(destination) + LPBI_HEADER_SIZE;
  const BYTE* mp = reinterpret_cast<const BYTE*>(mask) + LPBI_HEADER_SIZE;
  for (LONG i = 0; i < rows; ++i) {
    BYTE* d = dp + dg.stride * size_t(destinationRow + i) + 3 * size_t(destinationColumn);
    const BYTE* m = mp + mg.stride * size_t(maskRow + i) + 3 * size_t(maskColumn);
    for (LONG j = 0; j < columns; ++j, d += 3, m += 3) {
      // The first byte of the mask pixel alone sets the weight, so the mask is expected to be
      // grey.
      const double a = alpha[m[0]];
      // Moves the byte towards the tint by the weight: 100 with target 200 and mask 128 adds
      // trunc(50.196 + 0.5) = 50 and gives 150. The result stays between the old value and the
      // target, so it fits a byte.
      for (int k = 0; k < 3; ++k) d[k] = static_cast<BYTE>(d[k] + std::trunc(a * difference[k][d[k]] + 0.5));
    }
  }
}

namespace {
// -2: not read from the settings yet.
std::atomic<int> g_copyMethod{-2};

void CopyBlocksThenRest(void (*blocks)(void*, const void*, size_t), void* d, const void* s, size_t length) {
  // Splits off the largest multiple of 16: a length of 50 sends 48 bytes to the block routine and
  // 2 to memcpy.
  const size_t whole = length & ~static_cast<size_t>(15);
  if (whole) blocks(d, s, whole);
  if (whole < length) std::memcpy(static_cast<BYTE*>(d) + whole, static_cast<const BYTE*>(s) + whole, length - whole);
}
}  // namespace

int GetCopyMemoryMethod() {
  int method = g_copyMethod.load(std::memory_order_relaxed);
  if (method == -2) {
    method = ProgramSettings.MemCpyIndex;
    int expected = -2;
    // If another thread or SetCopyMemoryMethod stored a value in the meantime, the exchange fails
    // and puts that value into `expected`. The stored value then wins over the setting, and both
    // callers see the same method.
    if (!g_copyMethod.compare_exchange_strong(expected, method)) method = expected;
  }
  return method;
}

// -2 is reserved for the unread state and would bring the setting back, so it is stored as -1,
// which CopyMemoryByMethod treats as the default.
void SetCopyMemoryMethod(int method) { g_copyMethod.store(method == -2 ? -1 : method); }

bool CopyMemoryByMethod(void* destination, const void* source, size_t length) {
  switch (GetCopyMemoryMethod()) {
    case 1: CopyBlocksAMD(destination, source, length); break;
    case 2: std::memmove(destination, source, length); break;
    // The two MMX routines are given whole 16-byte blocks, with the rest copied separately; the
    // other routines get the full length.
    case 3: CopyBlocksThenRest(CopyBlocksMMX, destination, source, length); break;
    case 4: CopyBlocksThenRest(CopyBlocksMMXPrefetch, destination, source, length); break;
    case 5: CopyBlocksSSE(destination, source, length); break;
    // Numbers without a case of their own, such as 0 and -1, end up here, so an unknown setting
    // still copies.
    default: CopyMemoryFast(destination, source, length); break;
  }
  return true;
}

bool CopyLpbiSameLayout(BITMAPINFOHEADER* destination, void* destinationPixels, BITMAPINFOHEADER* source,
                        const void* sourcePixels, bool byMethod) {
  if (!destination || !destinationPixels || !source || !sourcePixels) return false;
  // The destination must already carry a header, since its sizes are compared with the source's
  // before anything is written.
  const DWORD headerAndTable = GetLpbiHeaderAndTableSize(source);
  if (headerAndTable != GetLpbiHeaderAndTableSize(destination)) return false;
  const DWORD image = GetLpbiImageSize(source);
  if (image == 0 || image != GetLpbiImageSize(destination)) return false;
  // The header is replaced as well, because equal sizes do not mean equal shapes: at 32 bits, 100
  // x 50 and 50 x 100 both take 20000 bytes. Afterwards the destination describes the pixels it
  // receives.
  CopyMemoryFast(destination, source, headerAndTable);
  if (byMethod) CopyMemoryByMethod(destinationPixels, sourcePixels, image);
  else CopyMemoryFast(destinationPixels, sourcePixels, image);
  return true;
}

bool CopyLpbiByMethod(BITMAPINFOHEADER* destination, void* destinationPixels, BITMAPINFOHEADER* source,
                      const void* sourcePixels) {
  return CopyLpbiSameLayout(destination, destinationPixels, source, sourcePixels, true);
}
