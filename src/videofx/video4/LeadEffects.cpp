/*
 * Changes the pixels of a 24-bit bitmap in place, one operation per call, with no state kept
 * between calls. The operations share one test of the bitmap and return without a change when it
 * fails. Saturation and hue hand single lines to integer loops, solarize and posterize fill a
 * 256-entry table that MapBytes applies, and emboss and mosaic combine neighbouring pixels, so the
 * order of reading and writing matters there. The mosaic alone goes on to the attached alpha
 * plane.
 */
#include "videofx/video4/LeadEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "video/bitmaps/LeadBitmap.h"
#include "videofx/video4/VectorLoops.h"

namespace vfx {
namespace {

// The loops below index the data without checks of their own and rely on this test. The size
// counts whole lines, padding included.
bool Usable(const LeadBitmap* b) {
  return b && b->bitsPerPixel == 24 && b->width > 0 && b->height > 0 &&
         b->data.size() >= b->bytesPerLine * static_cast<size_t>(b->height);
}

inline uint8_t Clamp255(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Every byte of the pixels (not the line padding) through a 256-entry table.
void MapBytes(LeadBitmap* b, const uint8_t table[256]) {
  const size_t n = static_cast<size_t>(b->width) * 3;
  for (LONG y = 0; y < b->height; ++y) {
    uint8_t* p = b->data.data() + static_cast<size_t>(y) * b->bytesPerLine;
    for (size_t i = 0; i < n; ++i) p[i] = table[p[i]];
  }
}

}  // namespace

namespace {
// f is the saturation factor in 1/1024, so 1024 changes nothing. With B 50, G 100, R 200 and f
// 1536, Y is 124 and the results are 13, 88 and 238. The weights add up to 256, which keeps a grey
// pixel exactly as it was.
VFX_LOOP_BODY void SaturateLineBody(uint8_t* p, LONG width, int32_t f) {
  for (LONG x = 0; x < width; ++x) {
    const int32_t B = p[3 * x], G = p[3 * x + 1], R = p[3 * x + 2];
    const int32_t Y = (77 * R + 150 * G + 29 * B + 128) >> 8;
    int32_t b = Y + (((B - Y) * f) >> 10), g = Y + (((G - Y) * f) >> 10), r = Y + (((R - Y) * f) >> 10);
    b = b < 0 ? 0 : b > 255 ? 255 : b;
    g = g < 0 ? 0 : g > 255 ? 255 : g;
    r = r < 0 ? 0 : r > 255 ? 255 : r;
    p[3 * x] = static_cast<uint8_t>(b);
    p[3 * x + 1] = static_cast<uint8_t>(g);
    p[3 * x + 2] = static_cast<uint8_t>(r);
  }
}

VFX_VECTOR_LOOP(SaturateLine, (uint8_t* p, LONG width, int32_t f), (p, width, f))

VFX_LOOP_BODY void HueLineBody(uint8_t* p, LONG width, const int32_t* m) {
  for (LONG x = 0; x < width; ++x) {
    // Copied before the first write, because each result needs the three old channels.
    const int32_t B = p[3 * x], G = p[3 * x + 1], R = p[3 * x + 2];
    int32_t r = (m[0] * R + m[1] * G + m[2] * B + 2048) >> 12;
    int32_t g = (m[3] * R + m[4] * G + m[5] * B + 2048) >> 12;
    int32_t b = (m[6] * R + m[7] * G + m[8] * B + 2048) >> 12;
    b = b < 0 ? 0 : b > 255 ? 255 : b;
    g = g < 0 ? 0 : g > 255 ? 255 : g;
    r = r < 0 ? 0 : r > 255 ? 255 : r;
    p[3 * x] = static_cast<uint8_t>(b);
    p[3 * x + 1] = static_cast<uint8_t>(g);
    p[3 * x + 2] = static_cast<uint8_t>(r);
  }
}
VFX_VECTOR_LOOP(HueLine, (uint8_t* p, LONG width, const int32_t* m), (p, width, m))
}  // namespace

void LeadSaturation(LeadBitmap* b, int32_t amount) {
  if (!Usable(b)) return;
  amount = std::clamp(amount, -1000, 999);
  if (amount == 0) return;
  // The clamp above keeps this from going negative: -1000 gives 0, 500 gives 1536 and 999 gives
  // 2046.
  const int32_t f = (1000 + amount) * 1024 / 1000;
  for (LONG y = 0; y < b->height; ++y) SaturateLine(b->data.data() + static_cast<size_t>(y) * b->bytesPerLine, b->width, f);
}

// At 0 degrees this is the identity, 4096 on the diagonal. The cosine and sine parts cancel out
// along each row, so a row adds up to 1 at every angle and greys stay grey; rounding the entries
// shifts a sum too little to show after HueLineBody rounds.
void HueMatrix(int32_t degrees, int32_t out[3][3]) {
  const double a = static_cast<double>(degrees) * (4.0 * std::atan2(1.0, 1.0)) / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  const double m[3][3] = {
      {0.213 + c * 0.787 - s * 0.213, 0.715 - c * 0.715 - s * 0.715, 0.072 - c * 0.072 + s * 0.928},
      {0.213 - c * 0.213 + s * 0.143, 0.715 + c * 0.285 + s * 0.140, 0.072 - c * 0.072 - s * 0.283},
      {0.213 - c * 0.213 - s * 0.787, 0.715 - c * 0.715 + s * 0.715, 0.072 + c * 0.928 + s * 0.072}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[i][j] = static_cast<int32_t>(std::lround(m[i][j] * 4096.0));
}

void LeadHue(LeadBitmap* b, int32_t degrees) {
  if (!Usable(b)) return;
  // Larger angles stop at the limit and do not wrap: 200 becomes 179, not -160.
  degrees = std::clamp(degrees, -180, 179);
  if (degrees == 0) return;
  int32_t m[3][3];
  HueMatrix(degrees, m);
  for (LONG y = 0; y < b->height; ++y) HueLine(b->data.data() + static_cast<size_t>(y) * b->bytesPerLine, b->width, &m[0][0]);
}

void LeadEmboss(LeadBitmap* b, int32_t depth, int32_t direction) {
  if (!Usable(b) || direction != 0) return;
  depth = std::clamp(depth, 1, 999);
  const size_t n = static_cast<size_t>(b->width) * 3;
  // Lines are bottom-up: the line above line y is line y + 1. Working from
  // the bottom up keeps each line's upper neighbour unchanged until used.
  for (LONG y = 0; y < b->height; ++y) {
    uint8_t* p = b->data.data() + static_cast<size_t>(y) * b->bytesPerLine;
    // The top line has no line above and points at itself, so its differences are 0.
    const uint8_t* above = y + 1 < b->height ? p + b->bytesPerLine : p;
    // With depth 150, a byte of 100 under one of 60 gives 128 + 40 * 150 / 100 = 188.
    for (size_t i = 0; i < n; ++i) p[i] = Clamp255(128 + (p[i] - above[i]) * depth / 100);
  }
}

void LeadSolarize(LeadBitmap* b, int32_t threshold) {
  if (!Usable(b)) return;
  threshold = std::clamp(threshold, 0, 254);
  uint8_t table[256];
  // With threshold 127, 200 becomes 55 and 100 stays; with 254 only the value 255 changes, to 0.
  for (int v = 0; v < 256; ++v) table[v] = static_cast<uint8_t>(v > threshold ? 255 - v : v);
  MapBytes(b, table);
}

void LeadPosterize(LeadBitmap* b, int32_t levels) {
  if (!Usable(b)) return;
  levels = std::clamp(levels, 4, 64);
  uint8_t table[256];
  // The lower limit of 4 keeps the divisor above zero. With 4 levels, 100 falls into step 1 and
  // becomes 85, while 255 falls into step 3 and stays 255.
  for (int v = 0; v < 256; ++v) table[v] = static_cast<uint8_t>((v * levels / 256) * 255 / (levels - 1));
  MapBytes(b, table);
}

namespace {
void MosaicLines(std::vector<BYTE>& data, size_t bytesPerLine, LONG w, LONG h, int bpp, int32_t size) {
  // Tiles run from the top line down; line t from the top is stored at h - 1 - t.
  for (LONG top = 0; top < h; top += size) {
    // A picture 10 lines high with size 4 gets tiles of 4, 4 and 2 lines.
    const LONG rows = std::min<LONG>(size, h - top);
    for (LONG left = 0; left < w; left += size) {
      const LONG cols = std::min<LONG>(size, w - left);
      uint32_t sum[3] = {0, 0, 0};
      for (LONG t = top; t < top + rows; ++t) {
        const uint8_t* p = data.data() + static_cast<size_t>(h - 1 - t) * bytesPerLine + left * bpp;
        for (LONG x = 0; x < cols; ++x, p += bpp)
          for (int c = 0; c < bpp; ++c) sum[c] += p[c];
      }
      // The whole tile is summed before its first pixel is overwritten, and the count is at least
      // 1 because both tile loops stop at the picture's edge.
      const uint32_t count = static_cast<uint32_t>(rows * cols);
      uint8_t mean[3];
      for (int c = 0; c < bpp; ++c) mean[c] = static_cast<uint8_t>(sum[c] / count);
      for (LONG t = top; t < top + rows; ++t) {
        uint8_t* p = data.data() + static_cast<size_t>(h - 1 - t) * bytesPerLine + left * bpp;
        for (LONG x = 0; x < cols; ++x, p += bpp) std::memcpy(p, mean, static_cast<size_t>(bpp));
      }
    }
  }
}
}  // namespace

void LeadMosaic(LeadBitmap* b, int32_t size) {
  if (!Usable(b) || size <= 1) return;
  MosaicLines(b->data, b->bytesPerLine, b->width, b->height, 3, size);
  LeadBitmap* a = b->alpha.get();
  // Equal dimensions make the alpha tiles coincide with the colour tiles. A plane that does not
  // match is left alone, though the colours are already tiled.
  if (a && a->bitsPerPixel == 8 && a->width == b->width && a->height == b->height &&
      a->data.size() >= a->bytesPerLine * static_cast<size_t>(a->height))
    MosaicLines(a->data, a->bytesPerLine, a->width, a->height, 1, size);
}

}  // namespace vfx
