/*
 * Mirrors one half or quarter of a 24-bit picture onto the rest, or flips the whole picture, in
 * place. The Lpbi functions go through Apply, which checks the header, turns picture top and
 * bottom into memory order and repeats the operation on a matching 8-bit alpha mask. The functions
 * taking a bare pointer call the row and column templates directly. Row padding is left as it is.
 */
#include "video/bitmaps/LpbiMirror.h"

#include "video/bitmaps/LpbiLayout.h"

#include <algorithm>
#include <cstring>

namespace {

// The steps for either pixel size; the alpha mask takes the same steps with
// one byte a pixel, which is what expanding it to grey 24 bits, mirroring
// and packing it back gives.
template <int Bpp>
void CopyRowsMirrored(BYTE* p, size_t stride, LONG width, LONG height, bool fromTop) {
  const size_t bytes = Bpp * static_cast<size_t>(width);
  // Height is halved rounding down, so the middle row of an odd picture stays: height 5 pairs rows
  // 0 and 4, then 1 and 3. Row 0 is the first in memory, the bottom one of a bottom-up picture.
  for (LONG i = 0; i < height / 2; ++i) {
    BYTE* bottom = p + stride * i;
    BYTE* top = p + stride * (height - 1 - i);
    if (fromTop) std::memmove(bottom, top, bytes);
    else std::memmove(top, bottom, bytes);
  }
}

template <int Bpp>
void CopyColumnsMirrored(BYTE* p, size_t stride, LONG width, LONG firstRow, LONG rows, bool fromLeft) {
  for (LONG y = firstRow; y < firstRow + rows; ++y) {
    BYTE* row = p + stride * y;
    // Whole pixels of Bpp bytes are copied, so their order reverses while the colour bytes inside
    // each keep theirs.
    for (LONG k = 0; k < width / 2; ++k) {
      BYTE* l = row + Bpp * k;
      BYTE* r = row + Bpp * (width - 1 - k);
      if (fromLeft) std::memcpy(r, l, Bpp);
      else std::memcpy(l, r, Bpp);
    }
  }
}

template <int Bpp>
void SwapRows(BYTE* p, size_t stride, LONG width, LONG height) {
  const size_t bytes = Bpp * static_cast<size_t>(width);
  for (LONG i = 0; i < height / 2; ++i) std::swap_ranges(p + stride * i, p + stride * i + bytes, p + stride * (height - 1 - i));
}

template <int Bpp>
void SwapColumns(BYTE* p, size_t stride, LONG width, LONG height) {
  for (LONG y = 0; y < height; ++y) {
    BYTE* row = p + stride * y;
    for (LONG k = 0; k < width / 2; ++k) std::swap_ranges(row + Bpp * k, row + Bpp * k + Bpp, row + Bpp * (width - 1 - k));
  }
}

// The quarter (left?, top?) onto its half's other quarter, then that half
// onto the other half.
template <int Bpp>
void Quadrant(BYTE* p, size_t stride, LONG width, LONG height, bool left, bool top) {
  const LONG h2 = height / 2;
  // The columns must come first, so that the row copy carries a finished half across. With height
  // 5 and top set, memory rows 4 and 3 are completed, then copied onto 0 and 1.
  CopyColumnsMirrored<Bpp>(p, stride, width, top ? height - h2 : 0, h2, left);
  CopyRowsMirrored<Bpp>(p, stride, width, height, top);
}

enum class Op { kMirrorVertical, kMirrorHorizontal, kQuadrant, kFlipVertical, kFlipHorizontal };

// For the vertical mirror a means from the top, for the horizontal one and the quadrant from the
// left. b is the quadrant's top flag; the flips ignore both.
template <int Bpp>
void Run(Op op, BYTE* p, size_t stride, LONG width, LONG height, bool a, bool b) {
  switch (op) {
    case Op::kMirrorVertical: CopyRowsMirrored<Bpp>(p, stride, width, height, a); break;
    case Op::kMirrorHorizontal: CopyColumnsMirrored<Bpp>(p, stride, width, 0, height, a); break;
    case Op::kQuadrant: Quadrant<Bpp>(p, stride, width, height, a, b); break;
    case Op::kFlipVertical: SwapRows<Bpp>(p, stride, width, height); break;
    case Op::kFlipHorizontal: SwapColumns<Bpp>(p, stride, width, height); break;
  }
}

// `top` flags name picture rows; a top-down picture has them at the other
// end of memory.
void Apply(Op op, BITMAPINFOHEADER* color, void* colorPixels, BITMAPINFOHEADER* alpha, void* alphaPixels, bool a,
           bool top) {
  LpbiGeometry g;
  if (!colorPixels || !GetLpbiGeometryOf(color, 24, &g)) return;
  const bool topFlag = op == Op::kMirrorVertical ? a : top;
  // In a bottom-up picture the top row is last in memory, so top means the high rows; top-down
  // pictures turn that round. Left and right need no such change.
  const bool memoryTop = g.topDown ? !topFlag : topFlag;
  const bool first = op == Op::kMirrorVertical ? memoryTop : a;
  Run<3>(op, static_cast<BYTE*>(colorPixels), g.stride, g.width, g.height, first, memoryTop);
  LpbiGeometry m;
  // A mask of another size, depth or row order is skipped without notice, after the colour picture
  // has changed. It needs its own stride: 5 pixels take 16 bytes in colour but 8 in the mask.
  if (alpha && alphaPixels && GetLpbiGeometryOf(alpha, 8, &m) && m.width == g.width && m.height == g.height &&
      m.topDown == g.topDown)
    Run<1>(op, static_cast<BYTE*>(alphaPixels), m.stride, m.width, m.height, first, memoryTop);
}

}  // namespace

void MirrorLpbiVertical(BITMAPINFOHEADER* color, void* colorPixels, BITMAPINFOHEADER* alpha, void* alphaPixels,
                        bool top) {
  Apply(Op::kMirrorVertical, color, colorPixels, alpha, alphaPixels, top, false);
}
void MirrorLpbiHorizontal(BITMAPINFOHEADER* color, void* colorPixels, BITMAPINFOHEADER* alpha, void* alphaPixels,
                          bool left) {
  Apply(Op::kMirrorHorizontal, color, colorPixels, alpha, alphaPixels, left, false);
}
void MirrorLpbiQuadrant(BITMAPINFOHEADER* color, void* colorPixels, BITMAPINFOHEADER* alpha, void* alphaPixels,
                        bool left, bool top) {
  Apply(Op::kQuadrant, color, colorPixels, alpha, alphaPixels, left, top);
}
void FlipLpbiVertical(BITMAPINFOHEADER* color, void* colorPixels, BITMAPINFOHEADER* alpha, void* alphaPixels) {
  Apply(Op::kFlipVertical, color, colorPixels, alpha, alphaPixels, false, false);
}
void FlipLpbiHorizontal(BITMAPINFOHEADER* color, void* colorPixels, BITMAPINFOHEADER* alpha, void* alphaPixels) {
  Apply(Op::kFlipHorizontal, color, colorPixels, alpha, alphaPixels, false, false);
}

// In these functions top means the high memory rows, as in a bottom-up picture. w counts pixels
// and stride bytes; the caller must make sure the buffer holds h such rows.
void MirrorBottomFromTop(BYTE* p, size_t stride, LONG w, LONG h) { CopyRowsMirrored<3>(p, stride, w, h, true); }
void MirrorTopFromBottom(BYTE* p, size_t stride, LONG w, LONG h) { CopyRowsMirrored<3>(p, stride, w, h, false); }
void MirrorRightFromLeft(BYTE* p, size_t stride, LONG w, LONG h) { CopyColumnsMirrored<3>(p, stride, w, 0, h, true); }
void MirrorLeftFromRight(BYTE* p, size_t stride, LONG w, LONG h) { CopyColumnsMirrored<3>(p, stride, w, 0, h, false); }
void MirrorFromTopLeft(BYTE* p, size_t stride, LONG w, LONG h) { Quadrant<3>(p, stride, w, h, true, true); }
void MirrorFromTopRight(BYTE* p, size_t stride, LONG w, LONG h) { Quadrant<3>(p, stride, w, h, false, true); }
void MirrorFromBottomLeft(BYTE* p, size_t stride, LONG w, LONG h) { Quadrant<3>(p, stride, w, h, true, false); }
void MirrorFromBottomRight(BYTE* p, size_t stride, LONG w, LONG h) { Quadrant<3>(p, stride, w, h, false, false); }
void FlipRows24(BYTE* p, size_t stride, LONG w, LONG h) { SwapRows<3>(p, stride, w, h); }
void FlipColumns24(BYTE* p, size_t stride, LONG w, LONG h) { SwapColumns<3>(p, stride, w, h); }
void FlipColumns8(BYTE* p, size_t stride, LONG w, LONG h) { SwapColumns<1>(p, stride, w, h); }
