/*
 * Mixes 24-bit pictures and 8-bit alpha planes in place: overlays through an alpha, cross fades,
 * adding and multiplying of planes, and fills through a mask. The mixing functions check the
 * formats, clip the two rectangles against their pictures, fetch row pointers and then run integer
 * arithmetic per byte, or an SSE2 kernel where the memory layout allows it. Rows are stored
 * bottom-up, so a row pointer stands on the lowest row of its rectangle and adding the stride
 * moves up the picture. Volumes run from 0 to 256, alpha bytes from 0 to 255, and the scale
 * factors bridge the two.
 */
#include "video/mix/AlphaMix.h"

#include <algorithm>
#include <cstring>

#include "core/log/Logger.h"
#include "model/services/ProjektSizeTempo.h"
#include "video/bitmaps/LpbiDraw.h"
#include "video/mix/MixImages.h"
#include "video/mix/MixKernels.h"

namespace {

constexpr const char* kSourceFile = "Video2";

RECT Whole(const BITMAPINFOHEADER* h) { return {0, 0, h->biWidth, h->biHeight}; }
// A null rectangle stands for the whole picture, here and in the public functions that take one.
RECT Or(const RECT* r, const BITMAPINFOHEADER* h) { return r ? *r : Whole(h); }
LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }
bool SameSize(const BITMAPINFOHEADER* a, const BITMAPINFOHEADER* b) {
  return a->biWidth == b->biWidth && a->biHeight == b->biHeight;
}
bool Intersect(RECT* out, const RECT& a, const RECT& b) {
  *out = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return out->right > out->left && out->bottom > out->top;
}

// Clips a destination and source rectangle pair (null: the whole picture)
// and takes their row pointers; a pointer that cannot be had is logged with
// the caller's name and line.
enum class Clipped { kNothingLeft, kNoBits, kOk };
Clipped ClipAndAddress(const char* name, long line, const BITMAPINFOHEADER* dst, void* dstPixels, const RECT* dstRect,
                       const BITMAPINFOHEADER* src, const void* srcPixels, const RECT* srcRect, RECT* d, RECT* s,
                       uint8_t** dRow, const uint8_t** sRow) {
  *d = Or(dstRect, dst);
  *s = Or(srcRect, src);
  // An empty overlap is reported apart from missing bits and is not logged, so that callers can
  // answer the two cases differently, as CrossFade does.
  if (!ClipCopyRects(dst, d, src, s)) return Clipped::kNothingLeft;
  *dRow = MixRowPointer(dst, dstPixels, *d);
  *sRow = MixRowPointer(src, srcPixels, *s);
  if (!*dRow || !*sRow) {
    TraceLog("%s(%ld) %s failed to GetBits for source or dest bitmap\n", kSourceFile, line, name);
    return Clipped::kNoBits;
  }
  return Clipped::kOk;
}

// The alpha row pointer of a source rectangle: an alpha of the source's size
// is addressed like the source; otherwise it must be exactly as big as the
// given source rectangle within the source, and starts there.
uint8_t* AlphaRowFor(const BITMAPINFOHEADER* source, const RECT& givenSourceRect, const RECT& clippedSourceRect,
                     const BITMAPINFOHEADER* alpha, const void* alphaPixels) {
  if (SameSize(alpha, source)) return MixRowPointer(alpha, alphaPixels, clippedSourceRect);
  RECT clip;
  // The size is compared with the given rectangle cut to the source, not with the fully clipped
  // one, because the destination may have cut off more. With a given rectangle of (10,10)-(50,40)
  // the alpha must be 40x30; if clipping moves the left edge to 15, reading starts at alpha column
  // 5.
  if (!Intersect(&clip, givenSourceRect, Whole(source))) return nullptr;
  if (alpha->biWidth != Width(clip) || alpha->biHeight != Height(clip)) return nullptr;
  RECT r{clippedSourceRect.left - clip.left, clippedSourceRect.top - clip.top, clippedSourceRect.right - clip.left,
         clippedSourceRect.bottom - clip.top};
  return MixRowPointer(alpha, alphaPixels, r);
}

// What a row loop needs after clipping: the two rectangles, which have equal size, and a start
// pointer and stride for each plane. The alpha has no rectangle of its own, as aRow already
// includes its offset.
struct Prepared {
  RECT d, s;
  uint8_t *dRow, *sRow, *aRow;
  size_t dStride, sStride, aStride;
};

// The checks and clipping that the alpha mixes share; logs and answers false
// as the caller's line asks.
bool PrepareAlphaMix(const char* name, long rowsLine, long alphaLine, const BITMAPINFOHEADER* dst, void* dstPixels,
                     const RECT* dstRect, const BITMAPINFOHEADER* src, const void* srcPixels, const RECT* srcRect,
                     const BITMAPINFOHEADER* alpha, const void* alphaPixels, Prepared* p) {
  if (!IsRGB24(dst) || !IsRGB24(src) || !IsAlpha8(alpha)) return false;
  // Kept before clipping, since AlphaRowFor needs the caller's rectangle to place an alpha that is
  // smaller than the source.
  const RECT given = Or(srcRect, src);
  const uint8_t* sRow = nullptr;
  if (ClipAndAddress(name, rowsLine, dst, dstPixels, dstRect, src, srcPixels, srcRect, &p->d, &p->s, &p->dRow,
                     &sRow) != Clipped::kOk)
    return false;
  p->sRow = const_cast<uint8_t*>(sRow);
  p->aRow = AlphaRowFor(src, given, p->s, alpha, alphaPixels);
  if (!p->aRow) {
    TraceLog("%s(%ld) %s failed to GetBits for source alpha bitmap\n", kSourceFile, alphaLine, name);
    return false;
  }
  p->dStride = MixStride(dst);
  p->sStride = MixStride(src);
  p->aStride = MixStride(alpha);
  return true;
}

}  // namespace

// Overlays the source with weight alpha times volume and keeps the destination with the rest of
// total. The premultiplied case goes to AlphaMixPremultiplied, which takes no total; saturate
// matters only there. A volume of 0 answers false and leaves the destination untouched.
bool AlphaMix(const BITMAPINFOHEADER* dst, void* dstPixels, const RECT* dstRect, const BITMAPINFOHEADER* src,
              const void* srcPixels, const RECT* srcRect, const BITMAPINFOHEADER* alpha, const void* alphaPixels,
              uint32_t volume, uint32_t total, bool premultiplied, bool saturate) {
  if (!dst || !dstPixels || !src || !srcPixels || !alpha || !alphaPixels || volume == 0) return false;
  volume = std::min<uint32_t>(volume, 256);
  if (!IsRGB24(dst) || !IsRGB24(src) || !IsAlpha8(alpha)) return false;
  if (premultiplied)
    return AlphaMixPremultiplied(dst, dstPixels, dstRect, src, srcPixels, srcRect, alpha, alphaPixels, volume,
                                 saturate);
  Prepared p;
  if (!PrepareAlphaMix("AlphaMix", 1590, 1608, dst, dstPixels, dstRect, src, srcPixels, srcRect, alpha, alphaPixels,
                       &p))
    return false;
  LONG w = Width(p.d), rows = Height(p.d);
  // The kernels receive one width and a row count but no strides. They can therefore run only when
  // both rectangles begin at column 0, the destination rectangle reaches the right edge, the
  // strides agree and the alpha is as wide as the source. The width must also be a multiple of 4,
  // and total must be 256 because it is not passed on.
  if (MixUsesSSE2() && total == 256 && p.d.left == 0 && p.s.left == 0 && p.dStride == p.sStride &&
      p.d.right == dst->biWidth && alpha->biWidth == src->biWidth && (w & 3) == 0) {
    if (volume == 256) AlphaMix24_SSE2(p.dRow, p.sRow, p.aRow, w, rows);
    else AlphaMixVolume24_SSE2(p.dRow, p.sRow, p.aRow, w, rows, volume);
    return true;
  }
  // Scales volume so that an alpha byte of 255 gives nearly volume * 65536. Volume 256 gives
  // 65793, and 65793 * 255 is 16777215, one short of 1 << 24.
  const uint64_t I = (static_cast<uint64_t>(volume) * 65536) / 255;
  const uint64_t all = static_cast<uint64_t>(total) * 65536;
  for (LONG y = 0; y < rows; ++y) {
    uint8_t* d = p.dRow + y * p.dStride;
    const uint8_t* s = p.sRow + y * p.sStride;
    const uint8_t* a = p.aRow + y * p.aStride;
    for (LONG x = 0; x < w; ++x) {
      uint64_t K = I * a[x];
      // With a total below the volume, K can exceed it; the unsigned difference would then wrap to
      // a huge weight, so it stops at 0.
      uint64_t keep = all > K ? all - K : 0;
      // The weights are 24-bit fractions and 0x800000 rounds to nearest. With volume 128, total
      // 256 and alpha 255, K is 8388480 and keep is 8388736, so source 200 over destination 100
      // gives 150.
      for (int c = 0; c < 3; ++c)
        d[3 * x + c] = static_cast<uint8_t>((s[3 * x + c] * K + d[3 * x + c] * keep + 0x800000) >> 24);
    }
  }
  return true;
}

// Expects source colours that already contain their alpha: they are added as they are, and alpha
// and volume only decide how much of the destination remains. With volume 256 and alpha 128, G is
// 8355712, so destination 200 shrinks to 99 and source 100 brings it to 199.
bool AlphaMixPremultiplied(const BITMAPINFOHEADER* dst, void* dstPixels, const RECT* dstRect,
                           const BITMAPINFOHEADER* src, const void* srcPixels, const RECT* srcRect,
                           const BITMAPINFOHEADER* alpha, const void* alphaPixels, uint32_t volume, bool saturate) {
  if (!dst || !dstPixels || !src || !srcPixels || !alpha || !alphaPixels || volume == 0) return false;
  volume = std::min<uint32_t>(volume, 256);
  Prepared p;
  if (!PrepareAlphaMix("AlphaMixPremultiplied", 1424, 1443, dst, dstPixels, dstRect, src, srcPixels, srcRect, alpha,
                       alphaPixels, &p))
    return false;
  const int64_t E = (static_cast<int64_t>(volume) * 65536) / 255;
  LONG w = Width(p.d), rows = Height(p.d);
  for (LONG y = 0; y < rows; ++y) {
    uint8_t* d = p.dRow + y * p.dStride;
    const uint8_t* s = p.sRow + y * p.sStride;
    const uint8_t* a = p.aRow + y * p.aStride;
    for (LONG x = 0; x < w; ++x) {
      int64_t G = 0x1000000 - E * a[x];
      for (int c = 0; c < 3; ++c) {
        int64_t v = ((d[3 * x + c] * G) >> 24) + s[3 * x + c];
        // Without saturate the sum keeps only its low 8 bits, so 300 becomes 44; with it the sum
        // stops at 255.
        d[3 * x + c] = static_cast<uint8_t>(saturate ? std::min<int64_t>(v, 255) : v);
      }
    }
  }
  return true;
}

// Fades the destination towards the source, each side weighted by its volume and, where present,
// its alpha. The result is 0 after a mix, 1 when the destination was left alone or replaced by a
// copy, and a failure code otherwise. The flag says on entry whether the destination alpha holds
// valid data, and is set once source alpha has come in.
HRESULT CrossFade(const BITMAPINFOHEADER* dst, void* dstPixels, const RECT* dstRect, const BITMAPINFOHEADER* dstAlpha,
                  void* dstAlphaPixels, uint8_t* flag, uint32_t ulDstVolume, const BITMAPINFOHEADER* src,
                  const void* srcPixels, const RECT* srcRect, const BITMAPINFOHEADER* srcAlpha,
                  const void* srcAlphaPixels, uint32_t ulSrcVolume) {
  if (!dst || !dstPixels || !src || !srcPixels) return E_FAIL;
  bool srcAlphaCounts = srcAlpha && srcAlphaPixels;
  bool dstAlphaCounts = dstAlpha && dstAlphaPixels;
  if (dstAlphaCounts && !flag)
    TraceLog("%s(%ld) CrossFade:  dest alpha channel may be lost because 0==pbDstAlphaActive and we assume dest alpha "
             "channel is blank/black (false==*pbDstAlphaActive)\n",
             kSourceFile, 1782L);
  // An inactive destination alpha takes part only if the source brings an alpha, as the mix then
  // fills it with new values. Otherwise the fade runs without it.
  if (dstAlphaCounts && !(flag && *flag)) dstAlphaCounts = srcAlphaCounts;
  const bool dstAlphaActive = flag && *flag;

  RECT d, s;
  uint8_t* dRow = nullptr;
  const uint8_t* sRow = nullptr;
  switch (ClipAndAddress("CrossFade", 1796, dst, dstPixels, dstRect, src, srcPixels, srcRect, &d, &s, &dRow, &sRow)) {
    case Clipped::kNothingLeft: return E_INVALIDARG;
    case Clipped::kNoBits: return E_FAIL;
    case Clipped::kOk: break;
  }
  // An alpha plane whose size differs from its picture is ignored rather than refused. The two
  // flags are then set again from the pointers, so the code below can rely on a counted plane
  // having a row pointer.
  uint8_t* daRow = dstAlphaCounts && SameSize(dstAlpha, dst) ? MixRowPointer(dstAlpha, dstAlphaPixels, d) : nullptr;
  const uint8_t* saRow = srcAlphaCounts && SameSize(srcAlpha, src) ? MixRowPointer(srcAlpha, srcAlphaPixels, s)
                                                                   : nullptr;
  dstAlphaCounts = daRow != nullptr;
  srcAlphaCounts = saRow != nullptr;

  // A full destination volume wins over any source volume: nothing is written.
  if (ulDstVolume >= 256) return 1;
  // A full source volume replaces the picture instead of mixing. If the rectangle does not cover
  // the destination, the bitmap is cleared first so that no old picture remains around the copy.
  // This branch stands before the format test, so the 24-bit requirement applies only to real
  // mixing.
  if (ulSrcVolume >= 256) {
    RECT whole = Whole(dst);
    bool isWhole = d.left == 0 && d.top == 0 && d.right == whole.right && d.bottom == whole.bottom;
    if (!isWhole) ClearLpbi(const_cast<BITMAPINFOHEADER*>(dst), dstPixels, nullptr);
    if (!CopyBitmap(const_cast<BITMAPINFOHEADER*>(dst), dstPixels, {d.left, d.top}, src, srcPixels, s)) return E_FAIL;
    if (srcAlphaCounts && dstAlpha && dstAlphaPixels) {
      if (!isWhole) ClearLpbi(const_cast<BITMAPINFOHEADER*>(dstAlpha), dstAlphaPixels, nullptr);
      if (CopyBitmap(const_cast<BITMAPINFOHEADER*>(dstAlpha), dstAlphaPixels, {d.left, d.top}, srcAlpha,
                     srcAlphaPixels, s) &&
          flag)
        *flag = 1;
    }
    return 1;
  }

  if (!IsRGB24(dst) || !IsRGB24(src) || (dstAlphaCounts && !IsAlpha8(dstAlpha)) ||
      (srcAlphaCounts && !IsAlpha8(srcAlpha)))
    return E_FAIL;
  uint64_t n = ulDstVolume, sv = ulSrcVolume;
  if (n + sv > 256) {
    TraceLog("%s(%ld) CrossFade:  overflow likely because ulDstVolume + ulSrcVolume > 256\n", kSourceFile, 1852L);
    // Shrinks both volumes in proportion so that they add up to 256, which keeps the weighted sums
    // within a byte. Volumes 240 and 80 become 192 and 64; taking n as the remainder avoids a
    // second rounding.
    sv = static_cast<uint64_t>(RoundDoubleToLong(sv * 256.0 / static_cast<double>(n + sv), 0.5));
    n = 256 - sv;
  }
  // Q is the destination weight for an opaque pixel. R and S are divided by 255 because they are
  // multiplied by an alpha byte later; all products end up on the same 24-bit scale.
  const uint64_t Q = n * 65536, R = Q / 255, S = (sv * 65536) / 255;
  const LONG w = Width(d), rows = Height(d);
  const size_t dStride = MixStride(dst), sStride = MixStride(src);
  const size_t daStride = dstAlphaCounts ? MixStride(dstAlpha) : 0, saStride = srcAlphaCounts ? MixStride(srcAlpha) : 0;

  // Chooses which alphas enter the weights. kDstOpaque has a destination plane without valid
  // content: its pixels count as opaque and the plane is written anew. kDstOnly treats the source
  // as opaque.
  enum { kBoth, kDstOpaque, kSrcOnly, kDstOnly, kPlain } form;
  if (srcAlphaCounts && dstAlphaCounts) form = dstAlphaActive ? kBoth : kDstOpaque;
  else if (srcAlphaCounts) form = kSrcOnly;
  else if (dstAlphaCounts && dstAlphaActive) form = kDstOnly;
  else form = kPlain;

  if (form == kPlain && d.left == 0 && s.left == 0 && dStride == sStride && d.right == dst->biWidth &&
      MixUsesSSE2() && (w & 3) == 0) {
    CrossFade24_SSE2(dRow, static_cast<uint32_t>(n), sRow, static_cast<uint32_t>(sv), w, rows);
    return 0;
  }
  for (LONG y = 0; y < rows; ++y) {
    uint8_t* dp = dRow + y * dStride;
    const uint8_t* sp = sRow + y * sStride;
    uint8_t* da = dstAlphaCounts ? daRow + y * daStride : nullptr;
    const uint8_t* sa = srcAlphaCounts ? saRow + y * saStride : nullptr;
    for (LONG x = 0; x < w; ++x) {
      uint8_t* dc = dp + 3 * x;
      const uint8_t* sc = sp + 3 * x;
      switch (form) {
        case kBoth:
          for (int c = 0; c < 3; ++c) dc[c] = static_cast<uint8_t>((sc[c] * S * sa[x] + dc[c] * R * da[x]) >> 24);
          da[x] = static_cast<uint8_t>((n * da[x] + sv * sa[x]) >> 8);
          break;
        case kDstOpaque:
          for (int c = 0; c < 3; ++c) dc[c] = static_cast<uint8_t>((sc[c] * S * sa[x] + dc[c] * Q) >> 24);
          // Cannot exceed 255: the volumes sum to at most 256, and an alpha byte over 256 always
          // loses a fraction. With 128 and 128 and a source alpha of 255 it is 128 + 127.
          da[x] = static_cast<uint8_t>(n + ((sv * sa[x]) >> 8));
          break;
        case kSrcOnly:
          for (int c = 0; c < 3; ++c) dc[c] = static_cast<uint8_t>((dc[c] * Q + sc[c] * S * sa[x]) >> 24);
          break;
        case kDstOnly:
          for (int c = 0; c < 3; ++c) dc[c] = static_cast<uint8_t>((dc[c] * R * da[x] + sc[c] * sv * 65536) >> 24);
          da[x] = static_cast<uint8_t>(sv + ((n * da[x]) >> 8));
          break;
        case kPlain:
          // With volumes 192 and 64, destination 100 and source 200 give 32000 >> 8, which is 125.
          for (int c = 0; c < 3; ++c) dc[c] = static_cast<uint8_t>((sc[c] * sv + dc[c] * n) >> 8);
          break;
      }
    }
  }
  // The other two alpha forms, kBoth and kDstOnly, are reached only with the flag already set.
  if ((form == kDstOpaque || form == kSrcOnly) && flag) *flag = 1;
  return 0;
}

bool AddMix8Bit(const BITMAPINFOHEADER* dst, void* dstPixels, const RECT* dstRect, const BITMAPINFOHEADER* src,
                const void* srcPixels, const RECT* srcRect) {
  if (!IsAlpha8(dst) || !IsAlpha8(src) || !dstPixels || !srcPixels) return false;
  RECT d, s;
  uint8_t* dRow = nullptr;
  const uint8_t* sRow = nullptr;
  if (ClipAndAddress("AddMix8Bit", 1205, dst, dstPixels, dstRect, src, srcPixels, srcRect, &d, &s, &dRow, &sRow) !=
      Clipped::kOk)
    return false;
  for (LONG y = 0; y < Height(d); ++y)
    for (LONG x = 0; x < Width(d); ++x) {
      uint8_t& v = dRow[y * MixStride(dst) + x];
      // The sum is formed as int and capped before it goes back into the byte: 200 + 100 gives
      // 255.
      v = static_cast<uint8_t>(std::min(255, v + sRow[y * MixStride(src) + x]));
    }
  return true;
}

// Cuts both rectangles to their common size, anchored at the top left, and then to their pictures,
// keeping them equally large. It changes them in place even when it answers false. For example,
// columns -10..40 on the destination and 0..50 on the source become 0..40 and 10..50.
bool MatchMixRects(const BITMAPINFOHEADER* dst, RECT* d, const BITMAPINFOHEADER* src, RECT* s) {
  if (!dst || !d || !src || !s) return false;
  LONG w = std::min(Width(*d), Width(*s)), h = std::min(Height(*d), Height(*s));
  d->right = d->left + w;
  s->right = s->left + w;
  d->bottom = d->top + h;
  s->bottom = s->top + h;
  auto empty = [&] { return Width(*d) <= 0 || Height(*d) <= 0 || Width(*s) <= 0 || Height(*s) <= 0; };
  if (empty()) return false;
  // Pull the first rectangle into its image and move the second along.
  auto against = [&](const BITMAPINFOHEADER* image, RECT* a, RECT* b) {
    if (a->left < 0) {
      b->left -= a->left;
      a->left = 0;
    }
    if (a->top < 0) {
      b->top -= a->top;
      a->top = 0;
    }
    if (a->right > image->biWidth) {
      b->right -= a->right - image->biWidth;
      a->right = image->biWidth;
    }
    if (a->bottom > image->biHeight) {
      b->bottom -= a->bottom - image->biHeight;
      a->bottom = image->biHeight;
    }
  };
  against(dst, d, s);
  // A rectangle entirely outside its picture comes out with a zero or negative size, so emptiness
  // is tested again after each pass.
  if (empty()) return false;
  // This pass can only shrink the destination rectangle further, so it stays inside its picture.
  against(src, s, d);
  return !empty();
}

// Multiplies the destination plane by the source and zeroes everything outside the overlap, as if
// the source were 0 there. No overlap at all therefore clears the plane and counts as success.
bool MulMix_8Bit(const BITMAPINFOHEADER* dst, void* dstPixels, const RECT* dstRect, const BITMAPINFOHEADER* src,
                 const void* srcPixels, const RECT* srcRect) {
  if (!IsAlpha8(dst) || !IsAlpha8(src) || !dstPixels || !srcPixels) return false;
  RECT d = Or(dstRect, dst), s = Or(srcRect, src);
  if (!MatchMixRects(dst, &d, src, &s)) {
    ClearLpbi(const_cast<BITMAPINFOHEADER*>(dst), dstPixels, nullptr);
    return true;
  }
  uint8_t* dRow = MixRowPointer(dst, dstPixels, d);
  const uint8_t* sRow = MixRowPointer(src, srcPixels, s);
  if (!dRow || !sRow) {
    TraceLog("%s(%ld) MulMix_8Bit failed to GetBits for source or dest bitmap\n", kSourceFile, 1328L);
    return false;
  }
  const size_t dStride = MixStride(dst), sStride = MixStride(src);
  auto* base = static_cast<uint8_t*>(dstPixels);
  for (LONG y = 0; y < dst->biHeight; ++y) {  // y counts from the top
    uint8_t* row = base + static_cast<size_t>(dst->biHeight - 1 - y) * dStride;
    if (y < d.top || y >= d.bottom) {
      std::memset(row, 0, dStride);
      continue;
    }
    // sRow is the lowest source row, so the distance is counted up from the bottom edge: with
    // d.bottom at 20, y 19 reads row 0 and y 18 reads row 1.
    const uint8_t* sr = sRow + static_cast<size_t>(d.bottom - 1 - y) * sStride;
    std::memset(row, 0, static_cast<size_t>(d.left));
    for (LONG x = d.left; x < d.right; ++x) row[x] = static_cast<uint8_t>(row[x] * sr[x - d.left] / 255u);
    std::memset(row + d.right, 0, static_cast<size_t>(dst->biWidth - d.right));
  }
  (void)dRow;
  return true;
}

namespace {

struct MaskWalk {
  RECT image, mask;
  uint8_t *iRow;
  const uint8_t* mRow;
  size_t iStride, mStride;
};

// The mask must be as large as the image, yet it is laid with its top left corner on the
// rectangle's corner: a rectangle starting at (30,20) begins reading at mask pixel (0,0). The
// image's own format is tested by the callers.
bool PrepareMask(const BITMAPINFOHEADER* image, void* pixels, const RECT* rect, const BITMAPINFOHEADER* mask,
                 const void* maskPixels, MaskWalk* w) {
  if (!pixels || !IsAlpha8(mask) || !maskPixels || !SameSize(image, mask)) return false;
  RECT r = Or(rect, image);
  w->image = {r.left, r.top, r.right, r.bottom};
  w->mask = {0, 0, Width(r), Height(r)};
  if (!ClipCopyRects(image, &w->image, mask, &w->mask)) return false;
  w->iRow = MixRowPointer(image, pixels, w->image);
  w->mRow = MixRowPointer(mask, maskPixels, w->mask);
  w->iStride = MixStride(image);
  w->mStride = MixStride(mask);
  return w->iRow && w->mRow;
}

// Stretches 0..255 to 0..65536, so that a product with a mask byte can be brought back by a shift
// of 16: 51 becomes 13107 and 255 becomes 65536.
uint32_t ScaledByte(uint32_t byte) { return static_cast<uint32_t>(RoundDoubleToLong(byte * 65536.0 / 255.0, 0.5)); }

}  // namespace

// Blends one colour into the rectangle, weighted by the mask. The factor 257 maps a mask byte of
// 255 to 65535, so at full mask the old pixel has weight 0.
bool FillColorThroughMask24(const BITMAPINFOHEADER* image, void* pixels, const RECT* rect, COLORREF colour,
                            const BITMAPINFOHEADER* mask, const void* maskPixels) {
  MaskWalk w;
  if (!IsRGB24(image) || !PrepareMask(image, pixels, rect, mask, maskPixels, &w)) return false;
  // Byte 0 of a pixel is blue: bits 16..23 of the COLORREF.
  const uint64_t B[3] = {ScaledByte((colour >> 16) & 0xFF), ScaledByte((colour >> 8) & 0xFF),
                         ScaledByte(colour & 0xFF)};
  for (LONG y = 0; y < Height(w.image); ++y) {
    uint8_t* p = w.iRow + y * w.iStride;
    const uint8_t* m = w.mRow + y * w.mStride;
    for (LONG x = 0; x < Width(w.image); ++x)
      for (int c = 0; c < 3; ++c)
        p[3 * x + c] = static_cast<uint8_t>((m[x] * B[c] + p[3 * x + c] * (65535u - m[x] * 257u)) >> 16);
  }
  return true;
}

// The one-byte counterpart for alpha planes; only the low 8 bits of value count. Value 255 through
// mask 128 over an old 100 gives (8388608 + 3263900) >> 16, which is 177.
bool FillValueThroughMask8(const BITMAPINFOHEADER* image, void* pixels, const RECT* rect, uint32_t value,
                           const BITMAPINFOHEADER* mask, const void* maskPixels) {
  MaskWalk w;
  if (!IsAlpha8(image) || !PrepareMask(image, pixels, rect, mask, maskPixels, &w)) return false;
  const uint64_t B = ScaledByte(value & 0xFF);
  for (LONG y = 0; y < Height(w.image); ++y) {
    uint8_t* p = w.iRow + y * w.iStride;
    const uint8_t* m = w.mRow + y * w.mStride;
    for (LONG x = 0; x < Width(w.image); ++x)
      p[x] = static_cast<uint8_t>((B * m[x] + (255u - m[x]) * p[x] * 257u) >> 16);
  }
  return true;
}
