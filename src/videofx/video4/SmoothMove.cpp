#include "videofx/video4/SmoothMove.h"

#include <algorithm>

#include "model/services/ProjektSizeTempo.h"
#include "video/bitmaps/LpbiLayout.h"
#include "videofx/video4/EffectCommon.h"

namespace vfx {
namespace {

// One packed bitmap as the moves see it; `ok` false for a missing one or a
// header that disagrees with its rows.
struct Packed {
  FrameView view;
  bool ok = false;
};

Packed View24(const BITMAPINFOHEADER* header) {
  Packed p;
  if (header) {
    auto* h = const_cast<BITMAPINFOHEADER*>(header);
    p.ok = ViewFrame24(h, GetLpbiPixels(h), &p.view);
  }
  return p;
}

Packed View8(const BITMAPINFOHEADER* header) {
  Packed p;
  if (header) {
    auto* h = const_cast<BITMAPINFOHEADER*>(header);
    p.ok = ViewPlane8(h, GetLpbiPixels(h), &p.view);
  }
  return p;
}

// A pixel of a view, the line counted from the top.
inline BYTE* At(const FrameView& v, LONG x, LONG lineFromTop) {
  return v.Row(v.height - 1 - lineFromTop) + static_cast<size_t>(x) * static_cast<size_t>(v.bytesPerPixel);
}

struct Move {
  FrameView dst, dstAlpha, src, srcAlpha;
  bool alpha = false;  // both alpha planes given
};

// Every destination pixel the move reaches, with its two source
// neighbours along the move (null: outside the source) and their weights.
// Along x the weights are f for the left and 256 - f for the right
// neighbour; along y, in bottom-up rows, f for the lower and 256 - f for the
// upper one.
template <typename F>
void Walk(const Move& m, bool alongX, LONG whole, LONG other, int f, F&& fn) {
  const LONG sw = m.src.width, sh = m.src.height;
  const int g = 256 - f;
  if (alongX) {
    for (LONG j = 0; j < sh; ++j) {
      const LONG line = other + j;
      if (line < 0 || line >= m.dst.height) continue;
      for (LONG k = 0; k <= sw; ++k) {
        const LONG c = whole + k;
        if (c < 0 || c >= m.dst.width) continue;
        const LONG a = k - 1, b = k;  // source columns
        fn(At(m.dst, c, line), m.alpha ? At(m.dstAlpha, c, line) : nullptr,
           a >= 0 ? At(m.src, a, j) : nullptr, a >= 0 && m.alpha ? At(m.srcAlpha, a, j) : nullptr, f,
           b < sw ? At(m.src, b, j) : nullptr, b < sw && m.alpha ? At(m.srcAlpha, b, j) : nullptr, g);
      }
    }
    return;
  }
  // Bottom-up: source row 0 is its lowest line, which lies just above the
  // destination row `base`.
  const LONG base = m.dst.height - 1 - whole - sh;
  for (LONG i = 0; i < sw; ++i) {
    const LONG c = other + i;
    if (c < 0 || c >= m.dst.width) continue;
    for (LONG k = 0; k <= sh; ++k) {
      const LONG r = base + k;
      if (r < 0 || r >= m.dst.height) continue;
      const LONG a = k - 1, b = k;  // source rows from the bottom
      auto src = [&](const FrameView& v, LONG row) { return v.Row(row) + static_cast<size_t>(i) * v.bytesPerPixel; };
      BYTE* d = m.dst.Row(r) + static_cast<size_t>(c) * 3;
      BYTE* da = m.alpha ? m.dstAlpha.Row(r) + c : nullptr;
      fn(d, da, a >= 0 ? src(m.src, a) : nullptr, a >= 0 && m.alpha ? src(m.srcAlpha, a) : nullptr, f,
         b < sh ? src(m.src, b) : nullptr, b < sh && m.alpha ? src(m.srcAlpha, b) : nullptr, g);
    }
  }
}

HRESULT Run(BITMAPINFOHEADER* destination, BITMAPINFOHEADER* destinationAlpha, const BITMAPINFOHEADER* source,
            const BITMAPINFOHEADER* sourceAlpha, bool alongX, double fractional, LONG other, bool compose) {
  if (!destination || !source) return kSmoothMoveNoPointer;
  const Packed d = View24(destination), s = View24(source);
  if (!d.ok || !s.ok) return E_INVALIDARG;  // a header that disagrees with its rows
  Move m{d.view, {}, s.view, {}, false};
  if (destinationAlpha && sourceAlpha) {
    const Packed da = View8(destinationAlpha), sa = View8(sourceAlpha);
    m.alpha = da.ok && sa.ok && da.view.width == d.view.width && da.view.height == d.view.height &&
              sa.view.width == s.view.width && sa.view.height == s.view.height;
    if (m.alpha) m.dstAlpha = da.view, m.srcAlpha = sa.view;
  }
  const LONG whole = RoundDoubleToLong(fractional, 0.0);
  const double part = fractional - whole;
  const int f = RoundDoubleToLong((alongX ? part : 1 - part) * 256, 0.5);
  const LONG left = alongX ? whole : other, top = alongX ? other : whole;
  if (left >= m.dst.width || top >= m.dst.height || left + m.src.width <= 0 || top + m.src.height <= 0) return 0;
  if (f <= 0 || f >= 256) return kSmoothMoveWholePosition;

  if (!compose || !m.alpha) {
    Walk(m, alongX, whole, other, f,
         [&](BYTE* dp, BYTE* dap, const BYTE* a, const BYTE* aa, int wa, const BYTE* b, const BYTE* ba, int wb) {
           for (int c = 0; c < 3; ++c) dp[c] = static_cast<BYTE>((wa * (a ? a[c] : dp[c]) + wb * (b ? b[c] : dp[c])) >> 8);
           if (dap) *dap = static_cast<BYTE>((wa * (aa ? *aa : *dap) + wb * (ba ? *ba : *dap)) >> 8);
         });
    return 0;
  }
  // Composed: the moved alpha (nothing outside the source) covers the frame,
  // the moved colours weighted by their alpha lie over it.
  Walk(m, alongX, whole, other, f,
       [&](BYTE* dp, BYTE* dap, const BYTE* a, const BYTE* aa, int wa, const BYTE* b, const BYTE* ba, int wb) {
         const int alphaA = a ? *aa : 0, alphaB = b ? *ba : 0;
         const int cover = (wa * alphaA + wb * alphaB) >> 8;
         for (int c = 0; c < 3; ++c) {
           const int colour = (wa * (a ? a[c] * alphaA / 255 : 0) + wb * (b ? b[c] * alphaB / 255 : 0)) >> 8;
           dp[c] = static_cast<BYTE>(std::min(255, colour + (dp[c] * (255 - cover) + 127) / 255));
         }
         *dap = static_cast<BYTE>(std::min(255, cover + (*dap * (255 - cover) + 127) / 255));
       });
  return kSmoothMoveComposed;
}

}  // namespace

HRESULT SmoothMoveX(BITMAPINFOHEADER* destination, BITMAPINFOHEADER* destinationAlpha, double x, int32_t y,
                    const BITMAPINFOHEADER* source, const BITMAPINFOHEADER* sourceAlpha) {
  return Run(destination, destinationAlpha, source, sourceAlpha, true, x, y, false);
}

HRESULT SmoothMoveY(BITMAPINFOHEADER* destination, BITMAPINFOHEADER* destinationAlpha, int32_t x, double y,
                    const BITMAPINFOHEADER* source, const BITMAPINFOHEADER* sourceAlpha) {
  return Run(destination, destinationAlpha, source, sourceAlpha, false, y, x, false);
}

HRESULT SmoothMoveXCompose(BITMAPINFOHEADER* destination, BITMAPINFOHEADER* destinationAlpha, double x, int32_t y,
                           const BITMAPINFOHEADER* source, const BITMAPINFOHEADER* sourceAlpha) {
  return Run(destination, destinationAlpha, source, sourceAlpha, true, x, y, true);
}

HRESULT SmoothMoveYCompose(BITMAPINFOHEADER* destination, BITMAPINFOHEADER* destinationAlpha, int32_t x, double y,
                           const BITMAPINFOHEADER* source, const BITMAPINFOHEADER* sourceAlpha) {
  return Run(destination, destinationAlpha, source, sourceAlpha, false, y, x, true);
}

}  // namespace vfx
