/*
 * Stretches one axis at a time: the middle band is cut out, resized, and put together with the two
 * untouched border strips in a new bitmap. Both public single-axis functions share
 * StretchMiddle(), and the two-axis one runs it twice through the same slot. The slot changes
 * hands only after a complete result exists.
 */
#include "video/bitmaps/dib/StretchDibBorders.h"

#include <memory>

#include "video/bitmaps/dib/CDIB.h"

namespace {

// Copies rect of source into target at (x, y); rows from the top.
bool CopyPart(CDIB& target, const CDIB& source, LONG left, LONG top, LONG right, LONG bottom, LONG x, LONG y) {
  // The right and bottom edges are exclusive, so adjoining parts share a coordinate without
  // overlapping.
  const RECT r{left, top, right, bottom};
  const POINT at{x, y};
  return target.CopyRectFromLpbi(source.GetLpbi(), &r, &at) != 0;
}

// One axis of the stretch: `columns` says which.
CDIB* StretchMiddle(CDC* dc, CDIB** slot, int first, int last, int newSize, bool columns) {
  if (!dc || !slot || !*slot || !(*slot)->GetLpbi()) return nullptr;
  CDIB& source = **slot;
  const LONG W = source.GetWidth(), H = source.GetHeight();
  const int bits = source.GetBitCount();
  const LONG oldSize = columns ? W : H;
  // With an old size of 100, borders of 10 and 20 and a new size of 200, the middle grows from 70
  // to 170.
  const LONG middle = oldSize - first - last, newMiddle = newSize - first - last;
  if (middle <= 0 || newMiddle <= 0 || first < 0 || last < 0) return nullptr;

  auto band = std::make_unique<CDIB>();
  if (!(columns ? band->Create(middle, H, bits, 0) : band->Create(W, middle, bits, 0))) return nullptr;
  const bool cut = columns ? CopyPart(*band, source, first, 0, W - last, H, 0, 0)
                           : CopyPart(*band, source, 0, first, W, H - last, 0, 0);
  if (!cut || !(columns ? band->Resize(newMiddle, H) : band->Resize(W, newMiddle))) return nullptr;

  auto result = std::make_unique<CDIB>();
  if (!(columns ? result->Create(newSize, H, bits, 0) : result->Create(W, newSize, bits, 0))) return nullptr;
  bool ok;
  // In that example the parts land at 0, 10 and 180 and cover the 200 columns without a gap.
  if (columns) {
    ok = CopyPart(*result, source, 0, 0, first, H, 0, 0) &&
         CopyPart(*result, *band, 0, 0, newMiddle, H, first, 0) &&
         CopyPart(*result, source, W - last, 0, W, H, newSize - last, 0);
  } else {
    ok = CopyPart(*result, source, 0, 0, W, first, 0, 0) &&
         CopyPart(*result, *band, 0, 0, W, newMiddle, 0, first) &&
         CopyPart(*result, source, 0, H - last, W, H, 0, newSize - last);
  }
  if (!ok) return nullptr;
  // The variable source refers to this bitmap, so nothing may read it after this line.
  delete *slot;
  *slot = result.release();
  return *slot;
}

}  // namespace

CDIB* StretchDibMiddleColumns(CDC* dc, CDIB** slot, int left, int right, int newWidth) {
  return StretchMiddle(dc, slot, left, right, newWidth, true);
}

CDIB* StretchDibMiddleRows(CDC* dc, CDIB** slot, int top, int bottom, int newHeight) {
  return StretchMiddle(dc, slot, top, bottom, newHeight, false);
}

// The second step finds the first step's result in the slot. A null DC counts as a failed step and
// empties the slot, whereas null borders leave it alone.
CDIB* StretchDibKeepingBorders(CDC* dc, CDIB** slot, const RECT* borders, SIZE newSize) {
  if (!slot || !*slot || !borders) return nullptr;
  for (int step = 0; step < 2; ++step) {
    CDIB* next = step == 0 ? StretchDibMiddleRows(dc, slot, borders->top, borders->bottom, newSize.cy)
                           : StretchDibMiddleColumns(dc, slot, borders->left, borders->right, newSize.cx);
    if (!next) {
      // The caller is left without a bitmap, as after any failed step; what
      // the slot held is not lost to the heap.
      delete *slot;
      *slot = nullptr;
      return nullptr;
    }
  }
  return *slot;
}
