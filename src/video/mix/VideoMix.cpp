/*
 * Lays one object's 24-bit picture over the frame so far, in place, by one of six mix types. The
 * longer VideoMixPrimitive settles which alpha counts, has GetObjectMixType pick the type from the
 * object's flags and passes both to the shorter one, which checks formats and sizes, works out the
 * region and runs the kernel. Kernels address both images with the destination's header, so the
 * size check must come first. Below volume 256 the stamp and key kernels expect a source already
 * dimmed by that volume; the additive ones dim it themselves.
 */
#include "video/mix/VideoMix.h"

#include "video/mix/GhostWaterWarp.h"

#include <algorithm>
#include <cstring>

#include "core/log/Logger.h"
#include "core/system/FastMemory.h"
#include "records/PlayListEntry.h"
#include "records/Sample.h"
#include "video/bitmaps/LpbiDraw.h"
#include "video/mix/AlphaMix.h"
#include "video/mix/MixImages.h"
#include "video/mix/MixKernels.h"
#include "video/mix/VfxCall.h"

namespace {

constexpr const char* kSourceFile = "Video2";
constexpr uint32_t kThirdVisualKind = 0x10000;

// A missing object, or one without a source sample, reads as 0, so callers can test kind bits
// without a null check of their own.
uint32_t SourceKind(const PlayListEntry* e) {
  return e && e->ple_SourceSample ? e->ple_SourceSample->si_Kind : 0;
}

// Heights are compared with their sign: a top-down picture (negative biHeight) does not match a
// bottom-up one of the same dimensions.
bool SameSize(const BITMAPINFOHEADER* a, const BITMAPINFOHEADER* b) {
  return a->biWidth == b->biWidth && a->biHeight == b->biHeight;
}

// Walks a region of two images of one size, row by row upwards from the
// region's lowest address, with the destination's stride for both.
template <typename PixelFn>
void WalkRegion(const BITMAPINFOHEADER* dst, void* dstPixels, const void* srcPixels, const RECT& r, PixelFn fn) {
  uint8_t* d = MixRowPointer(dst, dstPixels, r);
  const uint8_t* s = MixRowPointer(dst, srcPixels, r);
  // Without an address for either image nothing is drawn, and the caller is not told.
  if (!d || !s) return;
  const size_t stride = MixStride(dst);
  // Both pointers advance by the full stride, which skips the row padding and the pixels beside
  // the region. The callback's y counts from the region's lowest row in memory, not from r.top.
  for (LONG y = 0; y < r.bottom - r.top; ++y, d += stride, s += stride)
    for (LONG x = 0; x < r.right - r.left; ++x) fn(d + 3 * x, s + 3 * x, y, x);
}

// Takes 64 bits so that a sum or a negative difference arrives unwrapped: 300 becomes 255 and -20
// becomes 0.
uint8_t Sat(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }

}  // namespace

// ---------------------------------------------------------------- keys

namespace {

enum class Key { Blue, Green, White, Black };

// Pixels are stored blue, green, red. Every key's value tops out at 510, the scale of the
// thresholds: pure blue gives 510 for Blue, any grey 0, yellow -510. White runs from 0 (black) to
// 510 (white), and Black is the same scale turned round.
int32_t KeyValue(Key key, const uint8_t* p) {
  int32_t B = p[0], G = p[1], R = p[2];
  switch (key) {
    case Key::Blue: return 2 * B - R - G;
    case Key::Green: return 2 * G - R - B;
    case Key::White: return (2 * (R + G + B)) / 3;
    default: return 510 - (2 * (R + G + B)) / 3;
  }
}

// range holds two percentages: above the first the pixel counts as key colour and the destination
// stays, at or below the second the source replaces it, and between them the two are blended.
void BoxKeyMix(Key key, const BITMAPINFOHEADER* dst, void* dstPixels, const void* srcPixels, const RECT& r,
               uint32_t volume, const int32_t range[2]) {
  if (volume == 0) return;
  const int64_t A = static_cast<int64_t>(range[0]) * 510 / 100, B = static_cast<int64_t>(range[1]) * 510 / 100;
  // The blend weight takes 256 steps in 16-bit fixed point. For 60 and 20 percent A is 306, B is
  // 102 and scale 82241. When A does not exceed B the blend is never reached, as whatever passes
  // the test against A is also at or below B; the 1 merely avoids the division.
  const int64_t scale = A > B ? (int64_t{1} << 24) / (A - B) : 1;
  if (volume >= 256) {
    WalkRegion(dst, dstPixels, srcPixels, r, [&](uint8_t* d, const uint8_t* s, LONG, LONG) {
      int64_t k = KeyValue(key, s);
      if (k > A) return;
      if (k <= B) {
        std::memcpy(d, s, 3);
        return;
      }
      // With A 306 and scale 82241, a pixel of key value 204 gets (102 * 82241) >> 16 = 127, close
      // to an even blend.
      int64_t w = ((A - k) * scale) >> 16;
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * w + d[c] * (256 - w)) >> 8);
    });
    return;
  }
  // The source already carries the volume: the thresholds shrink with it.
  const int64_t v = volume;
  const int64_t A2 = (A * v) >> 8, B2 = (B * v) >> 8;
  const int64_t scale2 = key == Key::Blue ? (A2 > B2 ? (int64_t{1} << 24) / (A2 - B2) : 1) : scale;
  WalkRegion(dst, dstPixels, srcPixels, r, [&](uint8_t* d, const uint8_t* s, LONG, LONG) {
    int64_t k = KeyValue(key, s);
    if (k > A2) return;
    if (k <= B2) {
      // The sum fits a byte only because the source is already dimmed: at volume 64 the
      // destination keeps at most 191 and the source brings at most 63. A full-level source here
      // would wrap.
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(((d[c] * (256 - v)) >> 8) + s[c]);
      return;
    }
    int64_t w = ((A2 - k) * scale2) >> 16;
    // The source is weighted by w alone since the volume is already in it, while the destination
    // gives way by w times the volume: w 128 at volume 128 leaves it 192 of 256.
    int64_t h = 256 - ((w * v) >> 8);
    for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((d[c] * h + s[c] * w) >> 8);
  });
}

void TransparentKeyMix(const BITMAPINFOHEADER* dst, void* dstPixels, const void* srcPixels, const RECT& r,
                       uint32_t volume, const int32_t range[6]) {
  if (volume == 0) return;
  // At full level the key's ranges widened by 5, below it scaled by the
  // level (the key colour fades with the picture).
  int32_t scaled[6];
  for (int i = 0; i < 6; ++i) scaled[i] = static_cast<int32_t>((static_cast<int64_t>(range[i]) * volume) >> 8);
  const int32_t* key = volume >= 256 ? range : scaled;
  const int margin = volume >= 256 ? 5 : 0;
  WalkRegion(dst, dstPixels, srcPixels, r, [&](uint8_t* d, const uint8_t* s, LONG, LONG) {
    // The key takes red, green, blue, the reverse of the byte order in memory. A pixel inside the
    // key is transparent and leaves the destination as it was.
    if (ColourKeyHolds(key, s[2], s[1], s[0], margin)) return;
    if (volume >= 256) std::memcpy(d, s, 3);
    else
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(s[c] + ((d[c] * (256 - volume)) >> 8));
  });
}

}  // namespace

void KeyMix(const BITMAPINFOHEADER* dst, void* dstPixels, const void* srcPixels, const RECT& r, uint32_t volume,
            const PlayListEntry* e) {
  if (!e) return;
  // The first key flag set in this order wins and the others are ignored: an object with both blue
  // and green box is keyed on blue only. With no key flag set the destination stays unchanged.
  uint32_t mix = e->ple_VideoMixFlags;
  if (mix & VMF_BLUE_BOX) BoxKeyMix(Key::Blue, dst, dstPixels, srcPixels, r, volume, e->ple_BlueBoxRange);
  else if (mix & VMF_GREEN_BOX) BoxKeyMix(Key::Green, dst, dstPixels, srcPixels, r, volume, e->ple_GreenBoxRange);
  else if (mix & VMF_WHITE_BOX) BoxKeyMix(Key::White, dst, dstPixels, srcPixels, r, volume, e->ple_WhiteBoxRange);
  else if (mix & VMF_BLACK_BOX) BoxKeyMix(Key::Black, dst, dstPixels, srcPixels, r, volume, e->ple_BlackBoxRange);
  else if (mix & VMF_TRANSPARENT) TransparentKeyMix(dst, dstPixels, srcPixels, r, volume, e->ple_TransparentRange);
}

// ---------------------------------------------------------------- additive and stamp

void AddMixSaturated(const BITMAPINFOHEADER* dst, void* dstPixels, const void* srcPixels, const RECT& r) {
  const size_t stride = MixStride(dst);
  const size_t rowLength = (3 * static_cast<size_t>(r.right - r.left) + 3) & ~static_cast<size_t>(3);
  // AddMix24_SSE2 is given a stride and a row count but no region width, hence the comparison of
  // the padded region row with the stride. A row of 10 pixels has 30 bytes, padded to 32.
  if (MixUsesSSE2() && rowLength == stride) {
    uint8_t* d = MixRowPointer(dst, dstPixels, r);
    const uint8_t* s = MixRowPointer(dst, srcPixels, r);
    if (d && s) AddMix24_SSE2(d, s, static_cast<int32_t>(stride), r.bottom - r.top);
    return;
  }
  WalkRegion(dst, dstPixels, srcPixels, r, [](uint8_t* d, const uint8_t* s, LONG, LONG) {
    // Clamping keeps bright areas white: 200 + 100 gives 255, where a plain byte sum would wrap to
    // 44.
    for (int c = 0; c < 3; ++c) d[c] = Sat(d[c] + s[c]);
  });
}

void AddMixVolume(const BITMAPINFOHEADER* dst, void* dstPixels, const void* srcPixels, const RECT& r,
                  uint32_t volume) {
  if (volume >= 256) return AddMixSaturated(dst, dstPixels, srcPixels, r);
  WalkRegion(dst, dstPixels, srcPixels, r, [volume](uint8_t* d, const uint8_t* s, LONG, LONG) {
    // The source is dimmed before the sum: a channel of 200 at volume 128 adds 100.
    for (int c = 0; c < 3; ++c) d[c] = Sat(d[c] + ((s[c] * volume) >> 8));
  });
}

namespace {
// The alpha byte beside a region pixel: an alpha has its image's size.
template <typename Fn>
void WalkRegionWithAlpha(const BITMAPINFOHEADER* dst, void* dstPixels, const void* srcPixels, const RECT& r,
                         const void* alphaPixels, Fn fn) {
  // Only the bit count differs from the destination's header, so the same region yields the
  // matching address and the stride of the 8-bit plane. The y and x handed on by WalkRegion then
  // index it directly.
  BITMAPINFOHEADER alpha = *dst;
  alpha.biBitCount = 8;
  const uint8_t* a = MixRowPointer(&alpha, alphaPixels, r);
  if (!a) return;
  const size_t alphaStride = MixStride(&alpha);
  WalkRegion(dst, dstPixels, srcPixels, r, [&](uint8_t* d, const uint8_t* s, LONG y, LONG x) {
    fn(d, s, a[y * alphaStride + x]);
  });
}
}  // namespace

void AddMixAlpha(const BITMAPINFOHEADER* dst, void* dstPixels, const void* srcPixels, const RECT& r,
                 const void* alphaPixels) {
  if (!alphaPixels) return AddMixSaturated(dst, dstPixels, srcPixels, r);
  WalkRegionWithAlpha(dst, dstPixels, srcPixels, r, alphaPixels, [](uint8_t* d, const uint8_t* s, uint32_t a) {
    // Dividing by 255 rather than shifting by 8 lets an alpha of 255 add the source in full; alpha
    // 128 adds 100 of a channel of 200.
    for (int c = 0; c < 3; ++c) d[c] = Sat(d[c] + (a * s[c]) / 255);
  });
}

void AddMixAlphaVolume(const BITMAPINFOHEADER* dst, void* dstPixels, const void* srcPixels, const RECT& r,
                       uint32_t volume, const void* alphaPixels) {
  if (volume == 0) return;
  // The full-level case has to leave before the missing-alpha case, and both end in the simpler
  // kernels, so the loop below has an alpha and a volume from 1 to 255.
  if (volume >= 256) return AddMixAlpha(dst, dstPixels, srcPixels, r, alphaPixels);
  if (!alphaPixels) return AddMixVolume(dst, dstPixels, srcPixels, r, volume);
  WalkRegionWithAlpha(dst, dstPixels, srcPixels, r, alphaPixels, [volume](uint8_t* d, const uint8_t* s, uint32_t a) {
    // 65280 is 256 * 255, volume and alpha scale in one division. Volume 128, alpha 128 and
    // channel 200 add 50. The largest product, 255 * 255 * 255, still fits 32 bits.
    for (int c = 0; c < 3; ++c) d[c] = Sat(d[c] + (volume * a * s[c]) / 65280);
  });
}

void StampMix(const BITMAPINFOHEADER* dst, void* dstPixels, const void* srcPixels, const RECT& r, uint32_t volume) {
  // Only the low 16 bits of the volume count.
  volume &= 0xFFFF;
  if (volume == 0) return;
  if (volume == 256) {
    uint8_t* d = MixRowPointer(dst, dstPixels, r);
    const uint8_t* s = MixRowPointer(dst, srcPixels, r);
    if (!d || !s) return;
    const size_t stride = MixStride(dst), width = 3 * static_cast<size_t>(r.right - r.left);
    const LONG rows = r.bottom - r.top;
    if (((width + 3) & ~static_cast<size_t>(3)) == stride) {
      CopyMemoryByMethod(d, s, stride * rows);
    } else {
      // Copies just the region's bytes of each row, leaving the padding and the pixels beside the
      // region alone.
      for (LONG y = 0; y < rows; ++y) CopyMemoryFast(d + y * stride, s + y * stride, width);
    }
    return;
  }
  // The source is added undimmed because it carries the volume already. At volume 64 keep is 192,
  // so a destination channel of 200 contributes 150.
  const uint32_t keep = (256 - volume) & 0xFF;
  WalkRegion(dst, dstPixels, srcPixels, r, [keep](uint8_t* d, const uint8_t* s, LONG, LONG) {
    for (int c = 0; c < 3; ++c) d[c] = Sat(((d[c] * keep) >> 8) + s[c]);
  });
}

// ---------------------------------------------------------------- luminance matte

namespace {
// A straight line from the channel sum (0 to 765) to a weight: t is the sum at which the weight is
// 0, d the rise per step in 16.16 fixed point.
struct LumaRamp {
  int64_t d, t;
};
LumaRamp MakeLumaRamp(const PlayListEntry* e) {
  // The thresholds are percentages brought to 0..256; without an object the ramp covers the full
  // range. 25 and 75 give lo 64, hi 192, t 191 and d 43862. Swapped thresholds give a negative
  // slope and so an inverted matte.
  int32_t lower = e ? e->ple_AlphaLumaRange[0] : 0, upper = e ? e->ple_AlphaLumaRange[1] : 100;
  int64_t lo = static_cast<int64_t>(lower) * 256 / 100, hi = static_cast<int64_t>(upper) * 256 / 100;
  // Equal thresholds would divide by zero; one step apart they make a nearly hard edge.
  if (hi == lo) hi = lo + 1;
  // Signed and truncating; the product with the channel sum is taken in 64
  // bits, so a hard step (hi = lo + 1) cannot wrap.
  return {((65536 / (hi - lo)) * 65536) / 765, (lo * 765) / 256};
}
// The result is not clamped: sums outside the ramp give weights below 0 or above 256, which each
// caller has to handle. On the 25 to 75 percent ramp a sum of 382 gives (191 * 43862) >> 16 = 127.
int64_t LumaWeight(const LumaRamp& r, const uint8_t* a) {
  int64_t s = a[0] + a[1] + a[2];
  return ((s - r.t) * r.d) >> 16;
}
}  // namespace

void LumaKeyMix24(const BITMAPINFOHEADER* dst, void* dstPixels, const BITMAPINFOHEADER* src, const void* srcPixels,
                  const BITMAPINFOHEADER* alpha, const void* alphaPixels, const PlayListEntry* e) {
  // Works on the whole picture, without region or volume. One byte offset serves all three images,
  // so they must agree in format and size; otherwise the destination is left unchanged.
  if (!IsRGB24(dst) || !IsRGB24(src) || !IsRGB24(alpha) || !dstPixels || !srcPixels || !alphaPixels) return;
  if (!SameSize(dst, src) || !SameSize(dst, alpha)) return;
  const LumaRamp ramp = MakeLumaRamp(e);
  const size_t stride = MixStride(dst);
  auto* d = static_cast<uint8_t*>(dstPixels);
  auto* s = static_cast<const uint8_t*>(srcPixels);
  auto* a = static_cast<const uint8_t*>(alphaPixels);
  for (LONG y = 0; y < dst->biHeight; ++y)
    for (LONG x = 0; x < dst->biWidth; ++x) {
      size_t i = y * stride + 3 * static_cast<size_t>(x);
      int64_t k = LumaWeight(ramp, a + i);
      // Weights outside 0..256 must not reach the blend below, where the cast to a byte would wrap
      // them into wrong colours.
      if (k <= 0) continue;
      if (k >= 256) {
        std::memcpy(d + i, s + i, 3);
        continue;
      }
      for (int c = 0; c < 3; ++c) d[i + c] = static_cast<uint8_t>((d[i + c] * (256 - k) + s[i + c] * k) >> 8);
    }
}

bool LumaKeyToAlpha8(const BITMAPINFOHEADER* h8, void* output, const BITMAPINFOHEADER* h24, const void* input,
                     const PlayListEntry* e) {
  if (!h8 || !h24 || !output || !input || h8->biWidth != h24->biWidth || h8->biHeight != h24->biHeight ||
      h8->biWidth <= 0 || h8->biHeight <= 0)
    return false;
  const LumaRamp ramp = MakeLumaRamp(e);
  const size_t w = static_cast<size_t>(h8->biWidth);
  // Both strides come from the width alone, rows padded to four bytes: 10 pixels take 12 bytes in
  // the output and 32 in the input.
  const size_t outStride = (w + 3) & ~static_cast<size_t>(3), inStride = (3 * w + 3) & ~static_cast<size_t>(3);
  auto* out = static_cast<uint8_t*>(output);
  auto* in = static_cast<const uint8_t*>(input);
  // In place: an output byte never lies after the input bytes still to read.
  for (LONG y = 0; y < h8->biHeight; ++y)
    for (size_t x = 0; x < w; ++x) {
      const uint8_t* p = in + y * inStride + 3 * x;
      uint8_t triple[3] = {p[0], p[1], p[2]};
      out[y * outStride + x] = Sat(LumaWeight(ramp, triple));
    }
  return true;
}

// ---------------------------------------------------------------- relief

void CReliefEff::Apply(uint8_t* dst, size_t dstStride, uint8_t* src, size_t srcStride, int32_t width, int32_t height) {
  if (!dst || !src || width <= 0 || height <= 0) return;
  // The height of a source pixel is its channel sum, 0 to 765.
  auto sum = [&](int32_t j, int32_t i) {
    const uint8_t* p = src + i * srcStride + 3 * static_cast<size_t>(j);
    return static_cast<int32_t>(p[0] + p[1] + p[2]);
  };
  // Slopes are compared squared, which spares the root: for a threshold of 30, dx 18 and dy 24
  // give exactly 900 and count as relief. With threshold 0 no pixel is passed over as flat.
  const int64_t threshold2 = static_cast<int64_t>(m_Threshold) * m_Threshold;
  const int shift = m_SourceShift & 31;
  // Each result is stored in the source one row lower, at the pixel whose height was just read and
  // is not needed again. The destination stays untouched during the loop, so displaced reads see
  // the original picture. Row 0 has no lower neighbour and is left out.
  for (int32_t i = 1; i < height; ++i)
    for (int32_t j = 0; j < width; ++j) {
      int32_t g = sum(j, i), gPrev = j > 0 ? sum(j - 1, i) : g, gBelow = sum(j, i - 1);
      int32_t dx = g - gPrev, dy = g - gBelow;
      uint8_t* below = src + (i - 1) * srcStride + 3 * static_cast<size_t>(j);
      uint8_t out[3];
      if (static_cast<int64_t>(dx) * dx + static_cast<int64_t>(dy) * dy < threshold2) {
        std::memcpy(out, dst + i * dstStride + 3 * static_cast<size_t>(j), 3);
      } else {
        // The slope itself is the displacement in pixels, so steep steps reach far and must be
        // held inside the region.
        int32_t row = std::clamp(i + dy, 0, height - 1), col = std::clamp(j + dx, 0, width - 1);
        const uint8_t* moved = dst + row * dstStride + 3 * static_cast<size_t>(col);
        for (int c = 0; c < 3; ++c) out[c] = Sat(moved[c] + (below[c] >> shift));
        // Slopes rising in both directions are lit and slopes falling in both are darkened; mixed
        // signs get no shading. With a shift of 2, dx 40 and dy 60 add 25 to each channel.
        if (dx >= 0 && dy >= 0) {
          int32_t L = ((dx + dy) >> m_BrightShift) & 0xFF;
          for (int c = 0; c < 3; ++c) out[c] = Sat(out[c] + L);
        } else if (dx < 0 && dy < 0) {
          int32_t L = ((-dx - dy) >> m_DarkShift) & 0xFF;
          for (int c = 0; c < 3; ++c) out[c] = Sat(out[c] - L);
        }
      }
      std::memcpy(below, out, 3);
    }
  // The results lie one row too low in the source, so source row i goes to destination row i + 1.
  // Destination row 0 keeps its picture.
  const size_t rowBytes = 3 * static_cast<size_t>(width);
  const size_t packed = (rowBytes + 3) & ~static_cast<size_t>(3);
  if (height < 2) return;
  if (dstStride == packed && srcStride == packed) {
    CopyMemoryFast(dst + dstStride, src, packed * (height - 1));
  } else {
    for (int32_t i = 0; i + 1 < height; ++i) CopyMemoryFast(dst + (i + 1) * dstStride, src + i * srcStride, rowBytes);
  }
}

// ---------------------------------------------------------------- mode names

bool IsPlainStampObject(const PlayListEntry* e) {
  // Each kind has its own test. With the kThirdVisualKind bit only relief or a warp makes an
  // object special; with the 0x10 or 0x2000 bit stamp must be the sole mix mode and no warp set.
  // Other kinds, and no object, count as plain.
  if (!e) return true;
  uint32_t kind = SourceKind(e);
  bool warped = e->ple_VideoWarpFlags & VWF_MODES;
  if (kind & kThirdVisualKind) return !(e->ple_VideoMixFlags & VMF_RELIEF) && !warped;
  if (kind & (0x10 | 0x2000)) return (e->ple_VideoMixFlags & VMF_MODES) == VMF_STAMP && !warped;
  return true;
}

int32_t GetObjectMixModeNameId(const PlayListEntry* e) {
  // 0x12010 joins the three kind bits that IsPlainStampObject tests; -1 means there is no mode
  // name to show.
  if (!e || !(SourceKind(e) & 0x12010) || IsPlainStampObject(e)) return -1;
  uint32_t mix = e->ple_VideoMixFlags, warp = e->ple_VideoWarpFlags;
  // No mode at all goes by the same name as VMF_MIX, just as GetObjectMixType falls back to the
  // additive mix.
  if (!(mix & VMF_MODES) && !(warp & VWF_MODES)) return 3352;
  // The names in the order the effect dialogs look them up.
  struct Name {
    bool set;
    int32_t id;
  };
  const Name names[] = {
      {(mix & VMF_ALPHA) != 0, 3350},       {(warp & VWF_GHOST) != 0, 3342},   {(warp & VWF_WATER) != 0, 3343},
      {(mix & VMF_RELIEF) != 0, 3344},      {(mix & VMF_BLUE_BOX) != 0, 3345}, {(mix & VMF_GREEN_BOX) != 0, 3346},
      {(mix & VMF_WHITE_BOX) != 0, 3347},   {(mix & VMF_BLACK_BOX) != 0, 3348},
      {(mix & VMF_TRANSPARENT) != 0, 3349}, {(mix & VMF_STAMP) != 0, 3351},    {(mix & VMF_MIX) != 0, 3352},
  };
  // The first flag set wins, so the table order is the priority: an object with alpha and stamp is
  // named 3350.
  for (const Name& n : names)
    if (n.set) return n.id;
  return -1;
}

int32_t GetObjectMixType(const PlayListEntry* e, const BITMAPINFOHEADER* alpha, const void* alphaPixels,
                         const VfxPlugInRecord* plugIn) {
  // The tests run from strongest to weakest claim, and moving one changes pictures: a 24-bit matte
  // beats a warp flag, and a warp beats relief and keys. Without an object the type is a stamp.
  uint32_t mix = e ? e->ple_VideoMixFlags : VMF_STAMP, warp = e ? e->ple_VideoWarpFlags : 0;
  bool haveAlpha = alpha && alphaPixels;
  if (plugIn) return VMT_OVERLAY;
  // The alpha flag alone is not enough: without an alpha image the object falls through to its
  // other modes.
  if ((mix & VMF_ALPHA) && haveAlpha) return VMT_OVERLAY;
  if (haveAlpha && alpha->biBitCount == 24) return VMT_OVERLAY;
  if (warp & VWF_GHOST) return VMT_GHOST;
  if (warp & VWF_WATER) return VMT_WATER;
  if (mix & VMF_RELIEF) return VMT_RELIEF;
  // Keys give way to the alpha overlay only while MIXSTATE_ALPHA_ACTIVE is set, so this must run
  // before the flag is cleared.
  if (mix & VMF_KEYS)
    return haveAlpha && e && (e->ple_MixStateFlags & MIXSTATE_ALPHA_ACTIVE) ? VMT_OVERLAY : VMT_KEY;
  return (mix & VMF_STAMP) ? VMT_OVERLAY : VMT_ADD;
}

// ---------------------------------------------------------------- the primitive

HRESULT VideoMixPrimitive(const BITMAPINFOHEADER* dst, void* dstPixels, const BITMAPINFOHEADER* src, void* srcPixels,
                          RECT* rect, uint32_t volume, const BITMAPINFOHEADER* alpha, void* alphaPixels,
                          VfxPlugInRecord* plugIn, int32_t mixType, PlayListEntry* e) {
  if (!dst || !dstPixels || !src || !srcPixels) {
    TraceLog("%s(%ld) VideoMixPrimitive ERROR - source or dest bitmap missing\n", kSourceFile, 49L);
    return E_INVALIDARG;
  }
  if (!IsRGB24(dst) || !IsRGB24(src)) {
    TraceLog("%s(%ld) VideoMixPrimitive ERROR - source or dest bitmap not RGB24\n", kSourceFile, 55L);
    return E_INVALIDARG;
  }
  // One rectangle addresses both images (and the alpha): a picture of
  // another size would be read past its end.
  if (!SameSize(dst, src) || (alpha && alphaPixels && !SameSize(dst, alpha))) {
    TraceLog("%s(%ld) VideoMixPrimitive ERROR - source, dest and alpha differ in size\n", kSourceFile,
             static_cast<long>(__LINE__));
    return E_INVALIDARG;
  }
  RECT r = GetMixRegionOfInterest(rect, dst->biWidth, dst->biHeight);
  if (r.right <= r.left || r.bottom <= r.top) {
    TraceLog("%s(%ld) VideoMixPrimitive WARNING - empty region of interest - this is inefficient\n", kSourceFile, 61L);
    return 1;
  }
  HRESULT result = S_OK;
  const bool haveAlpha = alpha && alphaPixels;
  switch (mixType) {
    case VMT_OVERLAY:
      // The plug-in gets neither the volume nor the alpha, and it is the one branch that can turn
      // the result into a failure.
      if (plugIn) {
        if (CallVfxPlugInMix(dst, dstPixels, src, srcPixels, plugIn, r) != 0) result = E_FAIL;
      } else if (!haveAlpha) {
        StampMix(dst, dstPixels, srcPixels, r, volume);
      } else if (alpha->biBitCount == 8) {
        bool premultiplied = e && (e->ple_MixStateFlags & MIXSTATE_PREMULTIPLIED);
        AlphaMix(dst, dstPixels, &r, src, srcPixels, &r, alpha, alphaPixels, volume, 256, premultiplied,
                 (SourceKind(e) & kThirdVisualKind) != 0);
      } else {
        // The luminance matte covers the whole picture; region and volume play no part in it.
        LumaKeyMix24(dst, dstPixels, src, srcPixels, alpha, alphaPixels, e);
      }
      break;
    case VMT_KEY: KeyMix(dst, dstPixels, srcPixels, r, volume, e); break;
    case VMT_ADD:
      // A premultiplied source is added as it stands; applying alpha or volume again would darken
      // it twice. An alpha that is not 8-bit is not passed on, since the kernel reads one byte per
      // pixel.
      if (e && (e->ple_MixStateFlags & MIXSTATE_PREMULTIPLIED)) AddMixSaturated(dst, dstPixels, srcPixels, r);
      else AddMixAlphaVolume(dst, dstPixels, srcPixels, r, volume, haveAlpha && alpha->biBitCount == 8 ? alphaPixels
                                                                                                      : nullptr);
      break;
    case VMT_GHOST:
    case VMT_WATER:
      // The whole destination is remapped (the region is not used), moved
      // along the source's brightness steps.
      RemapMix(static_cast<BYTE*>(dstPixels), static_cast<const BYTE*>(srcPixels), dst->biWidth, dst->biHeight,
               e ? e->ple_VideoWarpFlags : (mixType == VMT_GHOST ? VWF_GHOST : VWF_WATER));
      break;
    case VMT_RELIEF: {
      // Apply uses the source region as its work area, so the caller's source picture is changed
      // afterwards.
      CReliefEff relief(e ? e->ple_ReliefThreshold : 0, 2, 2, e ? e->ple_ReliefSourceShift : 0);
      relief.Apply(MixRowPointer(dst, dstPixels, r), MixStride(dst), MixRowPointer(src, srcPixels, r), MixStride(src),
                   r.right - r.left, r.bottom - r.top);
      break;
    }
    default: TraceLog("%s(%ld) VideoMixPrimitive ERROR - invalid mix type\n", kSourceFile, 125L); break;
  }
  // The flag describes the source just mixed, so it is dropped before the object's next picture.
  // The caller's rectangle receives the region really used.
  if (e) e->ple_MixStateFlags &= ~MIXSTATE_PREMULTIPLIED;
  if (rect) *rect = r;
  return result;
}

HRESULT VideoMixPrimitive(const BITMAPINFOHEADER* dst, void* dstPixels, const BITMAPINFOHEADER* src, void* srcPixels,
                          const BITMAPINFOHEADER* dstAlpha, void* dstAlphaPixels, uint32_t volume,
                          const BITMAPINFOHEADER* srcAlpha, void* srcAlphaPixels, VfxPlugInRecord* plugIn,
                          PlayListEntry* e, RECT* rect) {
  const bool dstAlphaCounts = e && (e->ple_MixStateFlags & MIXSTATE_ALPHA_ACTIVE) && dstAlpha && dstAlphaPixels;
  const BITMAPINFOHEADER* alpha = nullptr;
  void* alphaPixels = nullptr;
  // A source alpha takes precedence; the destination alpha stands in only when there is none.
  // Beside an 8-bit source alpha it is not used.
  if (srcAlpha && srcAlphaPixels) {
    alpha = srcAlpha;
    alphaPixels = srcAlphaPixels;
    if (dstAlphaCounts && srcAlpha->biBitCount == 24) {
      if (!IsAlpha8(dstAlpha)) {
        TraceLog("%s(%ld) VideoMixPrimitive: ERROR - alpha channel is not 8 bit -> cannot be combined with 24 bit "
                 "alpha\n",
                 kSourceFile, 177L);
      } else if (LumaKeyToAlpha8(dstAlpha, srcAlphaPixels, srcAlpha, srcAlphaPixels, e)) {
        // The matte limited to where the frame so far is opaque.
        RECT whole{0, 0, dstAlpha->biWidth, dstAlpha->biHeight};
        const RECT* region = rect ? rect : &whole;
        // The matte now lies as 8 bits in the caller's own source alpha buffer, whose 24-bit
        // content is gone. Only the region is multiplied, as no more of it is mixed.
        MulMix_8Bit(dstAlpha, srcAlphaPixels, region, dstAlpha, dstAlphaPixels, region);
        // The pixels stay the source's, but they now have the 8-bit layout that the destination
        // alpha's header describes.
        alpha = dstAlpha;
      }
    }
  } else if (dstAlphaCounts) {
    alpha = dstAlpha;
    alphaPixels = dstAlphaPixels;
  }
  // Chosen only after the alphas are settled: a matte turned into 8 bits no longer forces the
  // overlay, so a purely additive object becomes VMT_ADD with that alpha.
  int32_t type = GetObjectMixType(e, alpha, alphaPixels, plugIn);
  HRESULT result = VideoMixPrimitive(dst, dstPixels, src, srcPixels, rect, volume, alpha, alphaPixels, plugIn, type, e);
  // Cleared last, since both the choice of alpha and the choice of type read it.
  if (e) e->ple_MixStateFlags &= ~MIXSTATE_ALPHA_ACTIVE;
  return result;
}
