/*
 * Filters 24-bit bottom-up frames in place, one object at a time: blur, sharpen, echo, motion
 * display, opacity and line blending. The neighbourhood filters copy the frame first and read only
 * from that copy, so results already written never feed into later pixels. Plain blur slides
 * running column sums down the frame and adds them up along each line, while the selective filters
 * weigh or test each neighbour by its difference from the centre. Echo and motion detection carry
 * earlier frames in a FrameStore that belongs to the thread, so their result depends on the frames
 * that thread rendered before. Effect values are mostly 16-bit numbers, shifted by 32768 to start
 * at zero before they are scaled.
 */
#include "videofx/video4/Filters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/log/Logger.h"
#include "model/objects/EffectTable.h"
#include "records/PlayListEntry.h"
#include "records/Sample.h"
#include "video/bitmaps/PalEffect.h"
#include "video/diag/PerfTimers.h"
#include "videofx/kernels/ImageKernels.h"
#include "videofx/kernels/KernelAbilities.h"
#include "videofx/video4/EffectCommon.h"
#include "videofx/video4/VectorLoops.h"

namespace vfx {
namespace {

inline uint8_t Clamp255(int64_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Accepts a 24-bit frame or, failing that, an 8-bit plane; the plain filters then work by
// bytesPerPixel and need no separate version for alpha.
bool ViewBytes(BITMAPINFOHEADER* header, void* bits, FrameView* f) {
  return ViewFrame24(header, bits, f) || ViewPlane8(header, bits, f);
}

// Number of cells of a window of radius r around i inside 0..n-1.
inline int32_t Inside(LONG i, int32_t r, LONG n) {
  // For i = 0, r = 2, n = 10 this is min(2, 9) - max(-2, 0) + 1 = 3: the cell itself and two on
  // its inner side.
  return static_cast<int32_t>(std::min<LONG>(i + r, n - 1) - std::max<LONG>(i - r, 0) + 1);
}

// Column sums: col += add - drop, for the window moving down one line.
VFX_LOOP_BODY void MoveColumnSumsBody(int32_t* col, const uint8_t* add, const uint8_t* drop, size_t n) {
  // A null pointer stands for a line outside the frame. The test is made once per line, outside
  // the loops, so each loop body stays free of branches; with both null the sums stay as they are.
  if (add && drop)
    for (size_t i = 0; i < n; ++i) col[i] += static_cast<int32_t>(add[i]) - static_cast<int32_t>(drop[i]);
  else if (add)
    for (size_t i = 0; i < n; ++i) col[i] += add[i];
  else if (drop)
    for (size_t i = 0; i < n; ++i) col[i] -= drop[i];
}

VFX_VECTOR_LOOP(MoveColumnSums, (int32_t* col, const uint8_t* add, const uint8_t* drop, size_t n), (col, add, drop, n))

// Sums over 2R + 1 neighbours of the same channel (BPP bytes apart) for the
// bytes whose window lies inside the line.
template <int R, int BPP>
VFX_LOOP_BODY void InnerWindowSumsBody(const int32_t* col, int32_t* out, size_t from, size_t to) {
  // The caller must keep from >= R * BPP and to <= line length - R * BPP, because nothing here
  // checks the reads at either end. The signed cast keeps a negative j from wrapping the unsigned
  // index.
  for (size_t i = from; i < to; ++i) {
    int32_t sum = 0;
    for (int j = -R; j <= R; ++j) sum += col[static_cast<ptrdiff_t>(i) + j * BPP];
    out[i] = sum;
  }
}

template <int R, int BPP>
VFX_LOOP_OPT VFX_TARGET_AVX2 void InnerWindowSumsAvx2(const int32_t* col, int32_t* out, size_t from, size_t to) {
  InnerWindowSumsBody<R, BPP>(col, out, from, to);
}
template <int R, int BPP>
VFX_LOOP_OPT void InnerWindowSumsPlain(const int32_t* col, int32_t* out, size_t from, size_t to) {
  InnerWindowSumsBody<R, BPP>(col, out, from, to);
}
// R and BPP are template constants so that the inner loop has a fixed length; only the choice of
// the AVX2 build is made at run time, once per line.
template <int R, int BPP>
void InnerWindowSumsOf(const int32_t* col, int32_t* out, size_t from, size_t to) {
  if (HasAvx2Loops())
    InnerWindowSumsAvx2<R, BPP>(col, out, from, to);
  else
    InnerWindowSumsPlain<R, BPP>(col, out, from, to);
}

void InnerWindowSums(const int32_t* col, int32_t* out, size_t from, size_t to, int bpp, int32_t r) {
  using Sums = void (*)(const int32_t*, int32_t*, size_t, size_t);
  // Indexed by r - 1, so r must be 1..3. That covers the blur, whose largest kernel has s = 7 and
  // therefore an outer radius of 3.
  static constexpr Sums kSums[2][3] = {{&InnerWindowSumsOf<1, 1>, &InnerWindowSumsOf<2, 1>, &InnerWindowSumsOf<3, 1>},
                                       {&InnerWindowSumsOf<1, 3>, &InnerWindowSumsOf<2, 3>, &InnerWindowSumsOf<3, 3>}};
  kSums[bpp == 3 ? 1 : 0][r - 1](col, out, from, to);
}

// The same near the ends of the line, the window cut to it.
void EdgeWindowSums(const int32_t* col, int32_t* out, LONG w, int bpp, int32_t r, LONG x) {
  for (int c = 0; c < bpp; ++c) {
    int32_t sum = 0;
    for (LONG xx = std::max<LONG>(0, x - r); xx <= std::min<LONG>(w - 1, x + r); ++xx) sum += col[xx * bpp + c];
    out[x * bpp + c] = sum;
  }
}

// Turns one line of column sums into window sums. The middle goes through the fast loop, and the
// pixels within r of either end go through EdgeWindowSums, which cuts the window to the line.
void WindowSums(const int32_t* col, int32_t* out, LONG w, int bpp, int32_t r) {
  // The inner radius is 0 when the kernel is 3 wide; the window is then the cell itself.
  if (r <= 0) {
    std::memcpy(out, col, sizeof(int32_t) * static_cast<size_t>(w) * bpp);
    return;
  }
  // On a line of 2r pixels or fewer no window fits completely, and the range from r to w - r would
  // be empty or reversed.
  if (w > 2 * r) InnerWindowSums(col, out, static_cast<size_t>(r) * bpp, static_cast<size_t>(w - r) * bpp, bpp, r);
  for (LONG x = 0; x < std::min<LONG>(r, w); ++x) EdgeWindowSums(col, out, w, bpp, r, x);
  // Starting at r at the earliest keeps narrow lines from being done twice: with w = 4 and r = 3
  // the loop above does 0..2 and this one does only 3.
  for (LONG x = std::max<LONG>(w - r, r); x < w; ++x) EdgeWindowSums(col, out, w, bpp, r, x);
}

VFX_LOOP_BODY void BlurOutBody(uint8_t* out, const int32_t* sumOut, const int32_t* sumIn, const float* inverse,
                               size_t n, float d, float e) {
  for (size_t i = 0; i < n; ++i) {
    // sumOut covers the whole window including the inner cells, so the difference is the outer
    // ring alone. Ring and inner cells get their weights d and e, and inverse divides by the
    // weights that really lie inside the frame.
    const float v = (d * static_cast<float>(sumOut[i] - sumIn[i]) + e * static_cast<float>(sumIn[i])) * inverse[i];
    const int32_t r = static_cast<int32_t>(v + 0.5f);
    out[i] = static_cast<uint8_t>(r < 0 ? 0 : r > 255 ? 255 : r);
  }
}

VFX_VECTOR_LOOP(BlurOut,
                (uint8_t* out, const int32_t* sumOut, const int32_t* sumIn, const float* inverse, size_t n, float d,
                 float e),
                (out, sumOut, sumIn, inverse, n, d, e))

void PlainBlurView(const FrameView& f, int32_t g) {
  const int32_t shifted = g + 32768;
  // shifted runs from 0 to 65535 for a 16-bit g, so s is 3, 5 or 7. For g = 0, shifted is 32768,
  // which gives s = 5 and rem = 7768.
  const int32_t s = 2 * (shifted / 25000) + 3;
  const int32_t rem = shifted % 25000;
  // The remainder fades the outer ring in, from 0 up to nearly 1 / s², the weight of a flat box.
  // For g = 0, d = 0.31072 / 25 = 0.01243.
  const double d = rem * 0.00004 / (s * s);
  // The ring has 4s - 4 cells and the inside (s - 2)², so this choice of e makes the full kernel
  // sum to 1. For g = 0, e = (1 - 16 × 0.01243) / 9 = 0.0890. With d = 0 at s = 5 the kernel is a
  // 3 × 3 box, which is where s = 3 ends, so the strength grows without a jump.
  const double e = (1.0 - (4 * s - 4) * d) / ((s - 2) * (s - 2));
  if (d == 0.0 && s == 3) return;  // the centre alone
  const int32_t rOut = s / 2, rIn = rOut - 1;
  const LONG w = f.width, h = f.height;
  const int bpp = f.bytesPerPixel;
  const size_t n = static_cast<size_t>(w) * bpp;
  // The sums still need the old bytes of lines that have already been overwritten, when these drop
  // out of the window.
  std::vector<uint8_t> src(f.Bytes());
  std::memcpy(src.data(), f.bits, src.size());
  auto line = [&](LONG y) { return src.data() + static_cast<size_t>(y) * f.stride; };
  std::vector<int32_t> colOut(n, 0), colIn(n, 0), rowOut(n), rowIn(n);
  for (LONG y = 0; y <= std::min<LONG>(rOut, h - 1); ++y) MoveColumnSums(colOut.data(), line(y), nullptr, n);
  for (LONG y = 0; y <= std::min<LONG>(rIn, h - 1); ++y) MoveColumnSums(colIn.data(), line(y), nullptr, n);
  // The weights' sums per byte of a line: the same for every line whose
  // window lies inside the frame, made anew near the top and bottom.
  std::vector<float> inverse(n);
  // Inside gives at least 1 for a line of the frame, so -1 forces the weights to be made for the
  // first line.
  int32_t madeFor[2] = {-1, -1};
  for (LONG y = 0; y < h; ++y) {
    const int32_t oy = Inside(y, rOut, h), iy = Inside(y, rIn, h);
    if (oy != madeFor[0] || iy != madeFor[1]) {
      for (LONG x = 0; x < w; ++x) {
        const double nOut = static_cast<double>(Inside(x, rOut, w)) * oy;
        const double nIn = static_cast<double>(Inside(x, rIn, w)) * iy;
        // The weight sum of the cut window. In a corner with s = 3 it has 4 cells, one of them
        // inner, so the sum is 3d + e.
        const float inv = static_cast<float>(1.0 / (d * (nOut - nIn) + e * nIn));
        for (int c = 0; c < bpp; ++c) inverse[static_cast<size_t>(x) * bpp + c] = inv;
      }
      madeFor[0] = oy, madeFor[1] = iy;
    }
    WindowSums(colOut.data(), rowOut.data(), w, bpp, rOut);
    WindowSums(colIn.data(), rowIn.data(), w, bpp, rIn);
    BlurOut(f.bits + static_cast<size_t>(y) * f.stride, rowOut.data(), rowIn.data(), inverse.data(), n,
            static_cast<float>(d), static_cast<float>(e));
    const LONG addOut = y + rOut + 1, dropOut = y - rOut, addIn = y + rIn + 1, dropIn = y - rIn;
    MoveColumnSums(colOut.data(), addOut < h ? line(addOut) : nullptr, dropOut >= 0 ? line(dropOut) : nullptr, n);
    MoveColumnSums(colIn.data(), addIn < h ? line(addIn) : nullptr, dropIn >= 0 ? line(dropIn) : nullptr, n);
  }
}

// One line of the sharpen for the bytes that have a neighbour on both
// sides (bpp bytes away).
VFX_LOOP_BODY void SharpenInnerBody(uint8_t* out, const uint8_t* r0, const uint8_t* r1, const uint8_t* r2,
                                    size_t from, size_t to, int bpp, int32_t centre, int32_t k) {
  for (size_t i = from; i < to; ++i) {
    const int32_t ring = r0[i - bpp] + r0[i] + r0[i + bpp] + r1[i - bpp] + r1[i + bpp] + r2[i - bpp] + r2[i] +
                         r2[i + bpp];
    // The weights add up to (8k + 32) - 8k = 32, which the shift by 5 divides out again, so a flat
    // area keeps its value.
    const int32_t v = (centre * r1[i] - k * ring) >> 5;
    out[i] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
  }
}

VFX_VECTOR_LOOP(SharpenInner,
                (uint8_t* out, const uint8_t* r0, const uint8_t* r1, const uint8_t* r2, size_t from, size_t to,
                 int bpp, int32_t centre, int32_t k),
                (out, r0, r1, r2, from, to, bpp, centre, k))

void PlainSharpenView(const FrameView& f, int32_t l) {
  if (l < -32767) return;
  const int32_t L = l + 32768;
  // L up to 65535 gives k from 0 to 11. For l = 0, 32768 / 683 = 47 and k = 5, so the centre
  // weighs 72. Below L = 5464 k is 0 and the frame stays as it is.
  const int32_t k = (L / 683) / 8;
  if (k == 0) return;  // (32 c) >> 5 is c
  const LONG w = f.width, h = f.height;
  const int bpp = f.bytesPerPixel;
  std::vector<uint8_t> src(f.Bytes());
  std::memcpy(src.data(), f.bits, src.size());
  const int32_t centre = 8 * k + 32;
  for (LONG y = 0; y < h; ++y) {
    // The line above the first and the line below the last are replaced by the edge line itself.
    const uint8_t* rows[3] = {src.data() + static_cast<size_t>(std::max<LONG>(y - 1, 0)) * f.stride,
                              src.data() + static_cast<size_t>(y) * f.stride,
                              src.data() + static_cast<size_t>(std::min<LONG>(y + 1, h - 1)) * f.stride};
    uint8_t* out = f.bits + static_cast<size_t>(y) * f.stride;
    if (w > 2) SharpenInner(out, rows[0], rows[1], rows[2], bpp, static_cast<size_t>(w - 1) * bpp, bpp, centre, k);
    // The first and last pixel lack a neighbour on one side, so the fast loop leaves them out.
    // Here the missing column is replaced by the edge column; in a frame one pixel wide both ends
    // are the same pixel, hence the break.
    for (LONG x : {LONG{0}, w - 1}) {
      const LONG xl = std::max<LONG>(x - 1, 0) * bpp, xc = x * bpp, xr = std::min<LONG>(x + 1, w - 1) * bpp;
      for (int c = 0; c < bpp; ++c) {
        const int32_t ring = rows[0][xl + c] + rows[0][xc + c] + rows[0][xr + c] + rows[1][xl + c] +
                             rows[1][xr + c] + rows[2][xl + c] + rows[2][xc + c] + rows[2][xr + c];
        const int32_t v = (centre * rows[1][xc + c] - k * ring) >> 5;
        out[xc + c] = Clamp255(v);
      }
      if (w == 1) break;
    }
  }
}

// Maps a 16-bit value to 1..255. The lower limit of 1 matters to SelectiveBlur, which divides by a
// multiple of the threshold.
int32_t SelectiveThreshold(int32_t value) { return std::max(1, (value + 32768) / 257); }

}  // namespace

void PlainBlur(BITMAPINFOHEADER* frame, void* bits, int32_t value) {
  FrameView f;
  if (ViewBytes(frame, bits, &f)) PlainBlurView(f, Clamp16(value));
}

void PlainSharpen(BITMAPINFOHEADER* frame, void* bits, int32_t value) {
  FrameView f;
  if (ViewBytes(frame, bits, &f)) PlainSharpenView(f, Clamp16(value));
}

// Averages each channel with its neighbours, giving a neighbour less weight the more it differs
// from the centre. One that differs by t or more has weight 0, so strong edges stay sharp while
// small differences are smoothed.
void SelectiveBlur(BITMAPINFOHEADER* frame, void* bits, int32_t g, int32_t thresholdValue) {
  FrameView f;
  if (!ViewFrame24(frame, bits, &f) || g <= -32768) return;
  // R is 1..4; it reaches 4 only at the top value, as 65535 / 21845 is exactly 3.
  const int32_t R = (Clamp16(g) + 32768) / 21845 + 1;
  const int32_t t = SelectiveThreshold(thresholdValue);
  // The largest total the neighbours can weigh: their number times t. For R = 1 and t = 128, A =
  // 1024 and D = 64.
  const int32_t A = ((2 * R + 1) * (2 * R + 1) - 1) * t;
  const int64_t D = 65536 / A;
  std::vector<uint8_t> src(f.Bytes());
  std::memcpy(src.data(), f.bits, src.size());
  // With SSE the image kernel does the pixels whose window lies inside the
  // frame (the same bytes); the border is done here.
  const bool kernel = IsSseUsable() && R <= 2 && f.width > 2 * R && f.height > 2 * R &&
                      ::SelectiveBlur(frame, src.data(), frame, f.bits, t, R);
  for (LONG y = 0; y < f.height; ++y) {
    uint8_t* out = f.bits + static_cast<size_t>(y) * f.stride;
    const bool borderLine = y < R || y >= f.height - R;
    for (LONG x = 0; x < f.width; ++x) {
      if (kernel && !borderLine && x >= R && x < f.width - R) continue;
      for (int c = 0; c < 3; ++c) {
        const int32_t v = src[static_cast<size_t>(y) * f.stride + x * 3 + c];
        int64_t sumW = 0, sumWN = 0;
        for (LONG yy = std::max<LONG>(0, y - R); yy <= std::min<LONG>(f.height - 1, y + R); ++yy)
          for (LONG xx = std::max<LONG>(0, x - R); xx <= std::min<LONG>(f.width - 1, x + R); ++xx) {
            // The centre is left out here because it receives whatever weight the neighbours leave
            // over.
            if (xx == x && yy == y) continue;
            const int32_t nk = src[static_cast<size_t>(yy) * f.stride + xx * 3 + c];
            const int32_t wk = std::max(0, t - std::abs(v - nk));
            sumW += wk;
            sumWN += static_cast<int64_t>(wk) * nk;
          }
        // The centre weighs A - sumW, so the weights total A, also at the border where neighbours
        // are missing; D and the shift divide by A. With t = 128, R = 1, v = 100 and eight
        // neighbours of 110, each weighs 118, so sumW = 944, sumWN = 103840 and the result is
        // ((8000 + 103840) × 64) >> 16 = 109.
        const int64_t r = ((static_cast<int64_t>(v) * (A - sumW) + sumWN) * D) >> 16;
        // sumW is at most A, so no term is negative and only the upper end needs a limit.
        out[x * 3 + c] = static_cast<uint8_t>(std::min<int64_t>(255, r));
      }
    }
  }
}

// Sharpens a channel only where it differs enough from its neighbours, so that faint noise in even
// areas is not amplified.
void SelectiveSharpen(BITMAPINFOHEADER* frame, void* bits, int32_t l, int32_t thresholdValue) {
  FrameView f;
  if (!ViewFrame24(frame, bits, &f) || l < -32767) return;
  const int32_t L = Clamp16(l) + 32768;
  // x4 is 1..4. At 1 the neighbours weigh nothing and the pixel gets its own value back.
  const int32_t x4 = L / 21845 + 1;
  const int32_t t = SelectiveThreshold(thresholdValue);
  std::vector<uint8_t> src(f.Bytes());
  std::memcpy(src.data(), f.bits, src.size());
  for (LONG y = 0; y < f.height; ++y) {
    uint8_t* out = f.bits + static_cast<size_t>(y) * f.stride;
    for (LONG x = 0; x < f.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        const int32_t v = src[static_cast<size_t>(y) * f.stride + x * 3 + c];
        int32_t count = 0, diff = 0;
        int32_t neighbours[8];
        for (LONG yy = std::max<LONG>(0, y - 1); yy <= std::min<LONG>(f.height - 1, y + 1); ++yy)
          for (LONG xx = std::max<LONG>(0, x - 1); xx <= std::min<LONG>(f.width - 1, x + 1); ++xx) {
            if (xx == x && yy == y) continue;
            const int32_t nk = src[static_cast<size_t>(yy) * f.stride + xx * 3 + c];
            neighbours[count++] = nk;
            diff += std::abs(v - nk);
          }
        // count is 0 only in a frame of a single pixel, where the division below would fail. The
        // limit stays 8 × t at the border, although fewer differences are summed there.
        if (count == 0 || diff < 8 * t) continue;
        // The neighbours together weigh -(x4 - 1) against x4 for the centre, so the total is 1.
        // With x4 = 3, v = 120 and eight neighbours of 100, weight is 0.25 and the result is 360 -
        // 200 = 160.
        const double weight = static_cast<double>(x4 - 1) / count;
        int32_t acc = 0;
        // The sum is cut to an integer after each neighbour; adding up in double and cutting once
        // would give other bytes whenever weight × neighbour is not whole.
        for (int i = 0; i < count; ++i) acc = static_cast<int32_t>(acc - weight * neighbours[i]);
        acc = static_cast<int32_t>(acc + static_cast<double>(x4) * v);
        out[x * 3 + c] = Clamp255(acc);
      }
    }
  }
}

void RunBlurSharpen(BITMAPINFOHEADER* frame, void* bits, BITMAPINFOHEADER* alpha, void* alphaBits,
                    PlayListEntry* o, SampleInfo*, int32_t position, uint32_t flags) {
  FrameView f;
  if (!o || !ViewFrame24(frame, bits, &f)) return;
  const bool blur = IsStaticOrKeyedOn(o, RFX_BLUR), sharpen = IsStaticOrKeyedOn(o, RFX_SHARPEN);
  if (!blur && !sharpen) return;
  StepTimer timer(blur ? &PT_RFXBLUR : &PT_RFXSHARPEN, flags, blur ? "RFX_BLUR" : "RFX_SHARPEN");
  std::lock_guard<std::mutex> hold(VideoEffectLock());
  // FX_SEL_BLUR switches both effects to their selective form, and its value is the threshold for
  // both.
  const bool selective = IsStaticOn(o, FX_SEL_BLUR);
  const int32_t threshold = o->ple_EffectValues[FX_SEL_BLUR];
  FrameView a;
  // An alpha plane of another size is left alone, since it would not match the picture pixel for
  // pixel.
  const bool withAlpha = ViewPlane8(alpha, alphaBits, &a) && a.width == f.width && a.height == f.height;
  if (blur) {
    const int32_t g = EffectiveValue(o, RFX_BLUR, position);
    if (selective) {
      SelectiveBlur(frame, bits, g, threshold);
    } else {
      PlainBlurView(f, g);
      // The plain filters treat alpha like the picture, so the mask's edges change with it; the
      // selective ones work on the colours only.
      if (withAlpha) PlainBlurView(a, g);
    }
  }
  // Runs on the blurred frame when both effects are on.
  if (sharpen) {
    const int32_t l = EffectiveValue(o, RFX_SHARPEN, position);
    if (selective) {
      SelectiveSharpen(frame, bits, l, threshold);
    } else {
      PlainSharpenView(f, l);
      if (withAlpha) PlainSharpenView(a, l);
    }
  }
}

uint8_t* FrameStore::GetFrameBuffer(uintptr_t key, LONG width, LONG height, bool* isNew) {
  if (isNew) *isNew = false;
  if (width <= 0 || height <= 0) return nullptr;
  if (width != m_Width || height != m_Height) {
    // Frees the memory behind pointers handed out earlier, so a caller must not keep one across a
    // call with another size.
    m_Buffers.clear();
    m_Width = width, m_Height = height;
    if (isNew) *isNew = true;
  }
  for (Entry& e : m_Buffers)
    if (e.key == key) return e.bytes.data();
  // Lines are rounded up to 4 bytes, as in a 24-bit bitmap: 5 pixels take 15 bytes and get 16.
  const size_t bytes = static_cast<size_t>((width * 3 + 3) & ~3) * static_cast<size_t>(height);
  try {
    // Growing m_Buffers moves the entries but not the bytes their vectors hold, so pointers
    // returned for other keys stay valid. RunMotionDetect relies on this when it fetches two
    // buffers in a row.
    m_Buffers.push_back(Entry{key, std::vector<uint8_t>(bytes, 0)});
  } catch (const std::bad_alloc&) {
    TraceLog("Out of Memory for VideoEcho ...\n");
    return nullptr;
  }
  return m_Buffers.back().bytes.data();
}

// With the size back at 0 the next request counts as a new size and reports isNew again.
void FrameStore::Clear() {
  m_Buffers.clear();
  m_Width = m_Height = 0;
}

FrameStore& ThreadEchoStore() {
  thread_local FrameStore store;
  return store;
}
// Kept apart from the echo store, so a frame size change in one effect does not discard the
// buffers of the other.
FrameStore& ThreadMotionStore() {
  thread_local FrameStore store;
  return store;
}

void RunEcho(BITMAPINFOHEADER* frame, void* bits, BITMAPINFOHEADER*, void*, PlayListEntry* o, SampleInfo*, int32_t,
             uint32_t flags) {
  FrameView f;
  if (!o || !ViewFrame24(frame, bits, &f) || !IsStaticOn(o, FX_ECHO)) return;
  StepTimer timer(&PT_FXECHO, flags, "FX_ECHO");
  FrameStore& store = ThreadEchoStore();
  bool isNew = false;
  uint8_t* echo = store.GetFrameBuffer(reinterpret_cast<uintptr_t>(o), f.width, f.height, &isNew);
  if (!echo) return;
  const size_t stride = static_cast<size_t>((f.width * 3 + 3) & ~3);
  const size_t n = static_cast<size_t>(f.width) * 3;
  // There is no earlier picture to mix in yet, so this frame becomes the start of the echo and is
  // shown unchanged. It is copied line by line because the two strides need not be equal.
  if (isNew) {
    for (LONG y = 0; y < f.height; ++y) std::memcpy(echo + y * stride, f.bits + y * f.stride, n);
    return;
  }
  // s is 0..32767 for a 16-bit value, so the share of the new frame runs from about 0.5 to 1
  // before each channel's weight. For value 0 it is 0.75, which leaves blue 0.75 × 0.9 = 0.675.
  // Channels with a lower weight trail longer.
  const int32_t s = (o->ple_EffectValues[FX_ECHO] + 32768) / 2;
  double x[3];
  for (int c = 0; c < 3; ++c) x[c] = (s + 32767) / 65536.0 * store.weights[c];
  for (LONG y = 0; y < f.height; ++y) {
    uint8_t* cur = f.bits + y * f.stride;
    uint8_t* prev = echo + y * stride;
    for (LONG i = 0; i < f.width; ++i, cur += 3, prev += 3) {
      // Nearly black pixels do not enter the mix, so the stored echo shows through them
      // undiminished.
      if (cur[0] + cur[1] + cur[2] > 1) {
        for (int c = 0; c < 3; ++c) prev[c] = static_cast<uint8_t>(cur[c] * x[c] + prev[c] * (1 - x[c]));
      }
      // The mix is both shown and kept, so each frame blends with the result of the one before.
      std::memcpy(cur, prev, 3);
    }
  }
}

void RunMotionDetect(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* o, uint32_t flags) {
  FrameView f;
  if (!o || !ViewFrame24(frame, bits, &f) || !IsStaticOn(o, FX_MOTIONDETECT)) return;
  StepTimer timer(&PT_FXMOTIONDETECT, flags, "FX_MOTIONDETECT");
  const CPalEffect* palette = GetPalEffects();
  // Without the palette table there are no colours to show the movement in.
  if (!palette || !palette->IsLoaded()) return;
  // h is 100..181; value 0 gives 140. From 160 up, that is from value 15232, each frame is shown
  // by its own difference, while below it movement is accumulated.
  const int32_t h = (Clamp16(o->ple_EffectValues[FX_MOTIONDETECT]) + 32768) / 800 + 100;
  FrameStore& store = ThreadMotionStore();
  uint8_t* previous = store.GetFrameBuffer(1, f.width, f.height, nullptr);
  uint8_t* accumulator = h < 160 ? store.GetFrameBuffer(11, f.width, f.height, nullptr) : nullptr;
  if (!previous || (h < 160 && !accumulator)) return;
  const size_t stride = static_cast<size_t>((f.width * 3 + 3) & ~3);
  const BYTE* highlight = palette->Colour(0, 0);
  for (LONG y = 0; y < f.height; ++y) {
    uint8_t* p = f.bits + y * f.stride;
    uint8_t* q = previous + y * stride;
    uint8_t* acc = accumulator ? accumulator + y * stride : nullptr;
    for (LONG x = 0; x < f.width; ++x, p += 3, q += 3) {
      const int32_t e = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
      // Must come before p is painted over, or the next frame would be compared with palette
      // colours instead of the picture.
      std::memcpy(q, p, 3);
      if (h >= 160) {
        // e is at most 3 × 255 = 765, so the second index stays within 2..767.
        std::memcpy(p, palette->Colour(h + 60, 767 - e), 3);
        continue;
      }
      int16_t a;
      // The 16-bit sum sits in the first two of the pixel's three bytes. That address can be odd,
      // hence the memcpy.
      std::memcpy(&a, acc + x * 3, 2);
      // Each frame adds its difference and drains h. With h = 140 and a steady e = 200 the sum
      // grows by 60 a frame, while movement of less than h drains away.
      const int32_t m = e + a - h;
      if (m < 0) {
        std::memcpy(p, palette->Colour(h + 60, 767), 3);
        a = 0;
      } else if (m <= 767) {
        std::memcpy(p, palette->Colour(h + 60, 767 - m), 3);
        a = static_cast<int16_t>(m);
      } else {
        // The limit decides how long a highlight lingers: from 1000 with h = 140 and no further
        // movement, the next frame has 860 and is still highlighted, and the one after has 720 and
        // is back on the scale.
        a = static_cast<int16_t>(std::min(m, store.limit));
        if (!store.suppressHighlight) std::memcpy(p, highlight, 3);
      }
      std::memcpy(acc + x * 3, &a, 2);
    }
  }
}

double ComputeFadeFactor(const PlayListEntry* o, int32_t position, uint32_t flags, uint16_t* fadeLevel,
                         uint8_t* fadingIn) {
  double factor = 1.0;
  if (fadingIn) *fadingIn = 1;
  if (o && !(flags & RENDER_NO_FADES)) {
    const int64_t start = o->ple_StartZeit, in = o->ple_TempStartOffset;
    const int64_t end = o->ple_TempEndZeit, out = o->ple_TempEndOffset;
    // The fade-in is tested first and wins where the two zones overlap. The sums are 64-bit, so
    // long offsets cannot overflow.
    if (in > 0 && position >= start && position < start + in) {
      factor = static_cast<double>(position - start) / static_cast<double>(in);
    } else if (out > 0 && position > end - out && position < end) {
      // With end = 1000 and out = 200, position 950 gives 0.25. At end itself the zone is over and
      // the factor is 1 again.
      factor = static_cast<double>(end - position) / static_cast<double>(out);
      if (fadingIn) *fadingIn = 0;
    }
  }
  if (fadeLevel) *fadeLevel = static_cast<uint16_t>(std::floor(factor * 256 + 0.5));
  return factor;
}

int32_t ComputeVideoLevel(const PlayListEntry* o, const SampleInfo* track, int32_t position, uint32_t flags,
                          float* unscaled, uint16_t* fadeLevel, uint8_t* fadingIn) {
  double L = 65535;
  if (o && !(flags & RENDER_NO_LEVEL)) {
    L = std::clamp(o->ple_Volume, 0, 65535);
    // 32767 is full level, a factor of exactly 1, and is skipped; 0 gives about one half. The
    // static and the keyed level below follow the same scale and multiply when both are set.
    if (track && track->si_Volume != 32767) L = L * (track->si_Volume + 32768) / 65535;
    if (IsStaticOn(o, RFX_VIDEO_LEVEL)) {
      const int32_t v = o->ple_EffectValues[RFX_VIDEO_LEVEL];
      if (v != 32767) L = L * (v + 32768) / 65535;
    }
    if (IsKeyedOn(o, RFX_VIDEO_LEVEL)) {
      const int32_t v = KeyedValue(o, RFX_VIDEO_LEVEL, position);
      if (v != 32767) L = L * (v + 32768) / 65535;
    }
  }
  // Called even when the fade is not applied, since it also fills fadeLevel and fadingIn.
  const double fade = ComputeFadeFactor(o, position, flags, fadeLevel, fadingIn);
  if (unscaled) *unscaled = static_cast<float>(L);
  if (!(flags & (RENDER_NO_LEVEL | RENDER_NO_FADES))) L *= fade;
  // Rounds to 256 steps. A full object with an effect value of 0 and a fade of 0.5 has L = 16384,
  // which gives 64.
  const double level = std::floor(L * 256 / 65535 + 0.5);
  return static_cast<int32_t>(std::clamp(level, 0.0, 256.0));
}

void ApplyVideoLevel(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* o, SampleInfo* track, int32_t position,
                     uint32_t flags) {
  FrameView f;
  if (!o || !ViewFrame24(frame, bits, &f)) return;
  StepTimer timer(&PT_Fade, flags, "Fade");
  uint8_t fadingIn = 1;
  const int32_t level = ComputeVideoLevel(o, track, position, flags, nullptr, nullptr, &fadingIn);
  if (level >= 256) return;
  // Exact halves round up while fading in and down while fading out: 1 at level 128 becomes 1 or
  // 0.
  const int32_t offset = fadingIn ? 128 : 127;
  uint8_t table[256];
  for (int v = 0; v < 256; ++v) table[v] = static_cast<uint8_t>((v * level + offset) >> 8);
  uint8_t* p = f.bits;
  const size_t total = f.Bytes();
  for (size_t i = 0; i < total; ++i) p[i] = table[p[i]];
  // Set only when the pixels were really scaled; the return for a full level skips it.
  o->ple_MixStateFlags |= kStateLevelApplied;
}

void SelectiveDeinterlace(BITMAPINFOHEADER* frame, void* bits) {
  FrameView f;
  if (!ViewFrame24(frame, bits, &f)) return;
  // With an odd height the last row has no partner and stays as it is.
  for (LONG y = 0; y + 1 < f.height; y += 2) {
    uint8_t* a = f.Row(y);
    uint8_t* b = f.Row(y + 1);
    for (LONG x = 0; x < f.width; ++x, a += 3, b += 3) {
      // Half the summed difference, at most 127, so each row keeps at least as much of itself as
      // it takes from the other. Rows of 100 and 200 reach the limit and both become 149.
      const int32_t d =
          std::min(127, (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2])) * 128 / 256);
      for (int c = 0; c < 3; ++c) {
        // Both old values are read first, because each new value needs the other row's old one.
        const int32_t oa = a[c], ob = b[c];
        a[c] = static_cast<uint8_t>((d * ob + (255 - d) * oa) >> 8);
        b[c] = static_cast<uint8_t>((d * oa + (255 - d) * ob) >> 8);
      }
    }
  }
}

}  // namespace vfx
