/*
 * Builds 256-entry byte tables from curve parameters, maps 24-bit frames through them in place,
 * and derives automatic corrections from histograms. SetCurve fills main, or the red, green and
 * blue tables for a colour cast; Apply then uses main, and ApplyPerChannel the other three.
 * RemapHistogram carries counted levels through main, so the automatic functions can try a curve
 * without touching a pixel. They need that order: count, set a curve, remap, then set the next
 * curve, because each new curve overwrites main. Pixels are stored blue, green, red.
 */
#include "videofx/kernels/ColorTables.h"

#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// The limits are tested before the cast, since converting an out-of-range double to uint8_t is
// undefined.
uint8_t ClampByte(double v) {
  if (!(v > 0.0)) return 0;  // also NaN
  if (v >= 255.0) return 255;
  return static_cast<uint8_t>(v);  // toward zero
}

uint8_t ClampByteInt(int64_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Up to a = 0 levels are scaled toward black; above it they are squeezed toward white. With a =
// -16384, g is 0.5 and level 200 becomes 100; with a = 16384, g is 1.5 and level 100 becomes 128 +
// 50 = 178.
void BuildBrightness(uint8_t* table, int32_t a) {
  const double g = a / 32768.0 + 1.0;
  for (int i = 0; i < 256; ++i)
    table[i] = g <= 1.0 ? ClampByte(std::trunc(g * i)) : ClampByte(std::trunc((g - 1.0) * 256.0 + i * (2.0 - g)));
}

// With g = a / 40960 + 1 the curve i * ((255 g - 128) / 127 + i (1 - g) / 127)
// is i * (127 * 40960 + (255 - i) * a) / (127 * 40960): worked out in whole
// numbers it passes exactly through (0, 0) and (255, 255).
void BuildGamma(uint8_t* table, int64_t a) {
  constexpr int64_t kDenominator = 127 * 40960;
  for (int64_t i = 0; i < 256; ++i) {
    const int64_t numerator = i * (kDenominator + (255 - i) * a);
    // For a = 20480 and i = 128 the factor is 1 + 127 * 20480 / (127 * 40960) = 1.5, giving 192. A
    // strongly negative a makes low levels negative, and they end at 0.
    table[i] = numerator <= 0 ? 0 : ClampByteInt(numerator / kDenominator);
  }
}

// The lower half is a parabola that meets the diagonal at 0 and 128; the upper half is its mirror
// image, so the lower half must be filled first. With a = 16384, g is 0.75, level 64 becomes 64 *
// (0.5 + 0.25) = 48, and level 191 becomes 255 - 48 = 207.
void BuildSCurve(uint8_t* table, int32_t a) {
  const double g = (32768.0 - a) / 65536.0 + 0.5;
  for (int i = 0; i < 128; ++i) {
    double v = i * (2.0 * g - 1.0 + i * (1.0 - g) / 64.0);
    v = v < 0.0 ? 0.0 : v > 128.0 ? 128.0 : v;
    table[i] = static_cast<uint8_t>(v);
  }
  for (int i = 128; i < 256; ++i) table[i] = static_cast<uint8_t>(255 - table[255 - i]);
}

void BuildVideoRange(uint8_t* table) {
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>((219 * i) / 255 + 16);
}

// Stretches a..b to 0..255: with a = 50 and b = 200, level 125 becomes 255 * 75 / 150 = 127. A
// full or empty range gives the identity, which also keeps b - a from being zero below.
void BuildLevels(uint8_t* table, int64_t a, int64_t b) {
  if ((a <= 0 && b >= 255) || a >= b) {
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
    return;
  }
  for (int i = 0; i < 256; ++i) {
    if (i < a)
      table[i] = 0;
    else if (i < b)
      table[i] = ClampByteInt((255 * (i - a)) / (b - a));
    else
      table[i] = 255;
  }
}

// c is the input level that is sent to about 128, with a straight line on either side: a = 16384
// gives m = 56 and c = 72, so level 36 becomes 64. An a within ±32768 keeps c within 15 to 241; if
// c leaves 0..255 the table stays as it was.
void BuildMidtone(uint8_t* table, int64_t a) {
  const int64_t m = a * 113 / 32768;
  const int64_t c = 128 - m;
  if (c < 0 || c > 255) return;
  for (int64_t i = 0; i < c; ++i) table[i] = ClampByteInt((128 * i) / c);
  if (c < 255) {
    const double k = 127.0 / static_cast<double>(255 - c);
    for (int64_t i = c; i < 256; ++i) table[i] = ClampByte(std::trunc(i * k + (1.0 - k) * 255.0));
  } else {
    // The slope k would divide by zero for c = 255, so the one remaining entry is set directly.
    table[255] = 128;
  }
}

// Bernstein form of a Bezier curve of degree n (3 or 4) at t.
void BezierPoint(const double (*p)[2], int n, double t, double* x, double* y) {
  static const double kBinomial[2][5] = {{1, 3, 3, 1, 0}, {1, 4, 6, 4, 1}};
  const double* c = kBinomial[n - 3];
  double sx = 0.0, sy = 0.0;
  for (int k = 0; k <= n; ++k) {
    // std::pow(0, 0) is 1, so t = 0 and t = 1 give the first and last control points.
    const double w = c[k] * std::pow(t, k) * std::pow(1.0 - t, n - k);
    sx += w * p[k][0];
    sy += w * p[k][1];
  }
  *x = sx;
  *y = sy;
}

// The curve looked up at x = 0..255 in order, keeping the last parameter and
// point between entries; clamp: results clamped to 0..255 before truncation.
void BuildBezier(uint8_t* table, const double (*p)[2], int n, bool clamp) {
  // A step of 1/256 is exact in binary, so t reaches 1.0 without drift and the search below ends
  // there at the latest.
  constexpr double kStep = 1.0 / 256.0;
  double lastT = 0.0, lastX = 0.0, lastY = 0.0;
  for (int x = 0; x < 256; ++x) {
    double t = lastT;
    if (lastX < x) t += kStep;
    double px, py;
    BezierPoint(p, n, t, &px, &py);
    while (std::trunc(px) < x && t < 1.0) {
      t += kStep;
      BezierPoint(p, n, t, &px, &py);
    }
    double y;
    if (std::trunc(px) > x) {
      // The sampled point jumped past x, so y is interpolated from the last kept point: from (10,
      // 20) to (12.5, 25), x = 11 gives 22. The kept point does not move, so the next x tries the
      // same step again. Equal x values are averaged to avoid dividing by zero.
      y = px == lastX ? (lastY + py) * 0.5 : lastY + (x - lastX) * (py - lastY) / (px - lastX);
    } else {
      lastT = t;
      lastX = px;
      lastY = py;
      y = py;
    }
    if (clamp) y = y < 0.0 ? 0.0 : y > 255.0 ? 255.0 : y;
    table[x] = ClampByte(std::trunc(y));
  }
}

void SetPoint(double (*p)[2], int k, double x, double y) {
  p[k][0] = x;
  p[k][1] = y;
}

// The factor is 255 / 32768, so a = 16384 puts both inner points at x = 127.5, at heights 0 and
// 255, for a steep S. For a = 0 the control points lie on the diagonal and the curve is the
// identity.
void BuildContrast(CColorLUT* lut, int32_t a) {
  double (*p)[2] = lut->points;
  SetPoint(p, 0, 0, 0);
  SetPoint(p, 3, 255, 255);
  if (a > 0) {
    const double k = 0.007781982421875 * a;
    SetPoint(p, 1, k, 0);
    SetPoint(p, 2, 255 - k, 255);
  } else {
    SetPoint(p, 1, 0, -a * 255.0 / 32768.0);
    SetPoint(p, 2, 255, 255);
  }
  BuildBezier(lut->main, p, 3, false);
}

// Bends the diagonal up or down around level b; a sets the height and c the reach. With a = 16384,
// b = 100 and c = 64, d is 127, the middle point is (100, 227) and its neighbours sit on the
// diagonal at 100 ± 63.5. The control points are left in lut->points.
void BuildSelective(CColorLUT* lut, int32_t a, int32_t b, int32_t c) {
  if (a == 0) {
    for (int i = 0; i < 256; ++i) lut->main[i] = static_cast<uint8_t>(i);
    return;
  }
  double (*p)[2] = lut->points;
  const int64_t d = static_cast<int64_t>(a) * 255 / 32768;
  const int64_t absD = d < 0 ? -d : d;
  SetPoint(p, 0, 0, 0);
  SetPoint(p, 4, 255, 255);
  // The part of the peak cut off at 0 or 255. It is added to the reach s, so a clipped bend
  // becomes wider instead of taller.
  int64_t overflow = 0;
  const int64_t top = b + d;
  if (top > 255) {
    SetPoint(p, 2, b, 255);
    overflow = top - 255;
  } else if (top <= 0) {
    SetPoint(p, 2, b, 0);
    overflow = absD - b;
  } else {
    SetPoint(p, 2, b, static_cast<double>(top));
  }
  const double s = c / 128.0 * static_cast<double>(absD + overflow);
  SetPoint(p, 1, b - s, b - s);
  SetPoint(p, 3, b + s, b + s);
  // When the reach passes the left edge, the inner point is held at x = 0; for a raised curve the
  // start of the curve is lifted by the clipped amount too. The right edge below mirrors this for
  // a lowered curve.
  if (b - s < 0) {
    if (a > 0) {
      SetPoint(p, 0, 0, static_cast<double>(overflow));
      SetPoint(p, 1, 0, static_cast<double>(overflow));
    } else {
      SetPoint(p, 1, 0, 0);
    }
  }
  if (b + s > 255) {
    p[3][0] = 255;
    if (a < 0) {
      p[3][1] = 255.0 - static_cast<double>(overflow);
      p[4][1] = 255.0 - static_cast<double>(overflow);
    } else {
      p[3][1] = 255;
    }
  }
  BuildBezier(lut->main, p, 4, true);
}

// b moves the strength a around the three channels: at 0 it all goes to red, at 21845 all to blue,
// and near both 32767 and -32768 green and blue share it about evenly, so the two ends meet. With
// a = 1000 and b = 10922, red gets 500 and blue 499.
void BuildColorCast(CColorLUT* lut, int32_t a, int32_t b) {
  constexpr double kThird = 21845.0;
  int64_t red = 0, green = 0, blue = 0;
  if ((b >= 0 && b <= 21845) || b == -21845) {
    const double m = b / kThird;
    red = static_cast<int64_t>(std::trunc(a * (1.0 - m)));
    blue = static_cast<int64_t>(std::trunc(a * m));
  } else if (b < 0 && b > -21845) {
    const double m = -b / kThird;
    red = static_cast<int64_t>(std::trunc(a * (1.0 - m)));
    green = static_cast<int64_t>(std::trunc(a * m));
  } else if (b < -21845) {
    const double f = (-21845.0 - b) / kThird;
    green = static_cast<int64_t>(std::trunc(a * (1.0 - f)));
    blue = static_cast<int64_t>(std::trunc(a * f));
  } else {
    const double f = 1.0 - (b - 21845.0) / kThird;
    green = static_cast<int64_t>(std::trunc(a * (1.0 - f)));
    blue = static_cast<int64_t>(std::trunc(a * f));
  }
  BuildGamma(lut->red, red);
  BuildGamma(lut->green, green);
  BuildGamma(lut->blue, blue);
}

// Every byte of a row through one table: eight bytes looked up one by one
// and stored as one word.
void MapBytesPlain(uint8_t* p, size_t n, const uint8_t* t) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const uint64_t r = static_cast<uint64_t>(t[p[i]]) | static_cast<uint64_t>(t[p[i + 1]]) << 8 |
                       static_cast<uint64_t>(t[p[i + 2]]) << 16 | static_cast<uint64_t>(t[p[i + 3]]) << 24 |
                       static_cast<uint64_t>(t[p[i + 4]]) << 32 | static_cast<uint64_t>(t[p[i + 5]]) << 40 |
                       static_cast<uint64_t>(t[p[i + 6]]) << 48 | static_cast<uint64_t>(t[p[i + 7]]) << 56;
    // The first looked-up byte sits in the lowest bits, which a little-endian machine stores
    // first.
    std::memcpy(p + i, &r, 8);
  }
  for (; i < n; ++i) p[i] = t[p[i]];
}

#if defined(__x86_64__) || defined(__i386__)
// Four rows of sixteen table entries, looked up by the low half of each
// byte; bits 4 and 5 choose among the four answers (a blend takes a byte's
// top bit, so each bit is shifted up to it first).
__attribute__((target("avx2"))) inline __m256i MapFourRows(const __m256i* rows, __m256i index, __m256i bit4,
                                                           __m256i bit5) {
  const __m256i a =
      _mm256_blendv_epi8(_mm256_shuffle_epi8(rows[0], index), _mm256_shuffle_epi8(rows[1], index), bit4);
  const __m256i b =
      _mm256_blendv_epi8(_mm256_shuffle_epi8(rows[2], index), _mm256_shuffle_epi8(rows[3], index), bit4);
  return _mm256_blendv_epi8(a, b, bit5);
}

// 32 bytes at a time: the table's sixteen rows of sixteen entries each in a
// register, bits 6 and 7 choosing among the four groups of rows. The groups
// are worked out one after the other so that the answers fit the registers.
__attribute__((target("avx2"))) void MapBytesAvx2(uint8_t* p, size_t n, const uint8_t* t) {
  alignas(32) __m256i rows[16];
  // The byte shuffle works inside each 128-bit half, so every row of the table is copied into both
  // halves.
  for (int k = 0; k < 16; ++k)
    rows[k] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 16 * k)));
  const __m256i lowHalf = _mm256_set1_epi8(0x0F);
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    // The shuffle returns 0 for an index byte whose top bit is set, so the upper bits must be
    // cleared.
    const __m256i index = _mm256_and_si256(x, lowHalf);
    // These shifts also move bits between neighbouring bytes, but the blends read only each byte's
    // top bit, which comes from the byte itself.
    const __m256i bit4 = _mm256_slli_epi16(x, 3), bit5 = _mm256_slli_epi16(x, 2), bit6 = _mm256_slli_epi16(x, 1);
    const __m256i low = _mm256_blendv_epi8(MapFourRows(rows, index, bit4, bit5),
                                           MapFourRows(rows + 4, index, bit4, bit5), bit6);
    const __m256i high = _mm256_blendv_epi8(MapFourRows(rows + 8, index, bit4, bit5),
                                            MapFourRows(rows + 12, index, bit4, bit5), bit6);
    // Bit 7 is already on top, so x serves as its own mask. Byte 0x5A has bits 4 and 6 set, which
    // picks row 5, and its low half picks entry 10: t[90].
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), _mm256_blendv_epi8(low, high, x));
  }
  MapBytesPlain(p + i, n - i, t);
}

void MapBytes(uint8_t* p, size_t n, const uint8_t* t) {
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide)
    MapBytesAvx2(p, n, t);
  else
    MapBytesPlain(p, n, t);
}
#else
void MapBytes(uint8_t* p, size_t n, const uint8_t* t) { MapBytesPlain(p, n, t); }
#endif

// Every byte of every row through one table.
void MapFrame(uint8_t* pixels, int32_t width, int32_t height, const uint8_t* t) {
  // Only the width * 3 pixel bytes of each row are mapped; padding stays untouched.
  const size_t stride = static_cast<size_t>(ColorTableRowStride(width));
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  for (int32_t y = 0; y < height; ++y) MapBytes(pixels + stride * static_cast<size_t>(y), rowBytes, t);
}

// The first byte of each 3-byte pixel from `offset` on through one table.
void MapChannel(uint8_t* row, int32_t width, int offset, const uint8_t* t) {
  uint8_t* p = row + offset;
  for (int32_t x = 0; x < width; ++x, p += 3) *p = t[*p];
}

bool FrameUsable(const uint8_t* pixels, int32_t width, int32_t height) {
  return pixels && width > 0 && height > 0;
}

// The luminance bounds of counted histograms (threshold pixels per level).
void LumaBounds(const CColorLUT& lut, int64_t threshold, int32_t* lo, int32_t* hi) {
  int32_t lower[3], upper[3];
  for (int ch = 0; ch < 3; ++ch) {
    lower[ch] = 0;
    upper[ch] = 255;
    // The scans stop at the first level from either end that holds enough pixels, so stray dark or
    // bright ones do not set the bounds. If no level does, 0 and 255 remain.
    for (int i = 0; i < 256; ++i)
      if (lut.histogram[ch][i] >= threshold) {
        lower[ch] = i;
        break;
      }
    for (int i = 255; i >= 0; --i)
      if (lut.histogram[ch][i] >= threshold) {
        upper[ch] = i;
        break;
      }
  }
  // Channels: 0 blue, 1 green, 2 red.
  *lo = ClampByte(0.587 * lower[1] + 0.299 * lower[2] + 0.114 * lower[0]);
  *hi = ClampByte(0.587 * upper[1] + 0.299 * upper[2] + 0.114 * upper[0]);
}

int32_t ClampValue(double v) {
  // The negated test also sends NaN to -32768, as a cast of NaN would be undefined.
  if (!(v > -32768.0)) return -32768;
  if (v >= 32767.0) return 32767;
  return static_cast<int32_t>(v);
}

// The mean level of a histogram over n pixels.
double HistogramMean(const uint32_t* h, double n) {
  double sum = 0.0;
  for (int i = 0; i < 256; ++i) sum += static_cast<double>(i) * h[i];
  return sum / n;
}

}  // namespace

// Resets only the remembered curve and its parameters; the tables and the histogram keep their
// contents.
void CColorLUT::Clear() {
  type = 0;
  a = b = c = 0;
  reserved[0] = reserved[1] = 0;
}

void CColorLUT::SetCurve(int32_t curveType, int32_t pa, int32_t pb, int32_t pc) {
  // Repeating the last request costs nothing. The test compares the remembered parameters, not the
  // contents of the tables.
  if (curveType == type && pa == a && pb == b && pc == c) return;
  switch (curveType) {
    case LUT_BRIGHTNESS: BuildBrightness(main, pa); break;
    case LUT_GAMMA: BuildGamma(main, pa); break;
    case LUT_S_CURVE: BuildSCurve(main, pa); break;
    case LUT_VIDEO_RANGE: BuildVideoRange(main); break;
    case LUT_CONTRAST: BuildContrast(this, pa); break;
    case LUT_SELECTIVE: BuildSelective(this, pa, pb, pc); break;
    case LUT_LEVELS: BuildLevels(main, pa, pb); break;
    case LUT_MIDTONE: BuildMidtone(main, pa); break;
    case LUT_COLOR_CAST: BuildColorCast(this, pa, pb); break;
    default: break;
  }
  type = curveType;
  a = pa;
  b = pb;
  c = pc;
}

void CColorLUT::Apply(int32_t mode, uint8_t* pixels, int32_t width, int32_t height) const {
  if (!FrameUsable(pixels, width, height) || mode < LUT_APPLY_ALL || mode > LUT_APPLY_BLUE) return;
  if (mode == LUT_APPLY_ALL) {
    MapFrame(pixels, width, height, main);
    return;
  }
  const size_t stride = static_cast<size_t>(ColorTableRowStride(width));
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = pixels + stride * static_cast<size_t>(y);
    switch (mode) {
      case LUT_APPLY_RED: MapChannel(row, width, 2, main); break;
      case LUT_APPLY_GREEN: MapChannel(row, width, 1, main); break;
      default: MapChannel(row, width, 0, main); break;
    }
  }
}

void CColorLUT::ApplyPerChannel(uint8_t* pixels, int32_t width, int32_t height) const {
  if (!FrameUsable(pixels, width, height)) return;
  const size_t stride = static_cast<size_t>(ColorTableRowStride(width));
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* p = pixels + stride * static_cast<size_t>(y);
    for (int32_t x = 0; x < width; ++x, p += 3) {
      p[0] = blue[p[0]];
      p[1] = green[p[1]];
      p[2] = red[p[2]];
    }
  }
}

void CColorLUT::CountHistogram(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowStride) {
  // Cleared before the frame is checked, so an unusable frame leaves all counts at 0. A rowStride
  // of 0 or less selects the stride derived from the width.
  std::memset(histogram, 0, sizeof(histogram));
  if (!FrameUsable(pixels, width, height)) return;
  const size_t stride = rowStride > 0 ? static_cast<size_t>(rowStride)
                                      : static_cast<size_t>(ColorTableRowStride(width));
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* p = pixels + stride * static_cast<size_t>(y);
    for (int32_t x = 0; x < width; ++x, p += 3) {
      ++histogram[0][p[0]];
      ++histogram[1][p[1]];
      ++histogram[2][p[2]];
    }
  }
}

// Gives the histogram the frame would have after main is applied to it. If main sends levels 10
// and 11 to 20, their counts 5 and 7 become 12 at level 20. The separate array keeps a count from
// being moved twice.
void CColorLUT::RemapHistogram() {
  for (auto& channel : histogram) {
    uint32_t moved[256] = {};
    for (int i = 0; i < 256; ++i) moved[main[i]] += channel[i];
    std::memcpy(channel, moved, sizeof(moved));
  }
}

void CColorLUT::MeasureLevels(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowStride,
                              LevelsRequest* request) {
  if (!request) return;
  request->found = false;
  if (!FrameUsable(pixels, width, height)) return;
  CountHistogram(pixels, width, height, rowStride);
  // One pixel in 2560: a 640 x 480 frame needs 120 pixels in a level. Below 2560 pixels the
  // threshold is 0, which any level meets, so the scans stop at 0 and 255.
  const int64_t threshold = static_cast<int64_t>(width) * height / 2560;
  if (request->perChannel) {
    for (int ch = 0; ch < 3; ++ch) {
      request->lower[ch] = 0;
      request->upper[ch] = 255;
      for (int i = 0; i < 256; ++i)
        if (histogram[ch][i] >= threshold) {
          request->lower[ch] = i;
          break;
        }
      for (int i = 255; i >= 0; --i)
        if (histogram[ch][i] >= threshold) {
          request->upper[ch] = i;
          break;
        }
    }
  } else {
    LumaBounds(*this, threshold, &request->lumaLower, &request->lumaUpper);
  }
  request->found = true;
}

// Takes the request filled by MeasureLevels, whose found flag must be set; otherwise the frame is
// left alone.
void CColorLUT::ApplyLevels(uint8_t* pixels, int32_t width, int32_t height, const LevelsRequest& request) {
  if (!request.found) return;
  if (request.perChannel) {
    uint8_t* tables[3] = {blue, green, red};
    for (int ch = 0; ch < 3; ++ch)
      if (request.lower[ch] < request.upper[ch]) BuildLevels(tables[ch], request.lower[ch], request.upper[ch]);
    ApplyPerChannel(pixels, width, height);
    return;
  }
  if ((request.lumaLower == 0 && request.lumaUpper == 255) || request.lumaLower >= request.lumaUpper) return;
  BuildLevels(main, request.lumaLower, request.lumaUpper);
  Apply(LUT_APPLY_ALL, pixels, width, height);
}

// Scales each channel so that the reference colour, red in its lowest byte, turns grey. For red
// 200, green 100 and blue 150 the average is 150, and each channel sends its own reference level
// to 150; green levels above 170 clamp at 255.
void CColorLUT::SetWhiteBalance(uint32_t reference) {
  const int32_t r = static_cast<int32_t>(reference & 0xFF);
  const int32_t g = static_cast<int32_t>((reference >> 8) & 0xFF);
  const int32_t bl = static_cast<int32_t>((reference >> 16) & 0xFF);
  const int32_t avg = (r + g + bl) / 3;
  auto build = [avg](uint8_t* table, int32_t level) {
    if (level == 255) {
      // A multiply and shift replace the division and still send 255 to avg: for avg = 170, 255 *
      // 171 >> 8 = 170.
      const int32_t k = avg >= 255 ? 256 : avg + 1;
      for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>((i * k) >> 8);
    } else if (level == 0) {
      // A channel the reference lacks: every level above 0 is full.
      for (int i = 0; i < 256; ++i) table[i] = i == 0 || avg == 0 ? 0 : 255;
    } else {
      for (int i = 0; i < 256; ++i) table[i] = ClampByteInt(static_cast<int64_t>(avg) * i / level);
    }
  };
  build(red, r);
  build(green, g);
  build(blue, bl);
}

// Proposes gamma and contrast values for a frame without changing its pixels. It works on the
// histogram in work, whose table and counts are overwritten. The outputs are zeroed first, so a
// call that fails leaves 0 in those that were supplied.
bool AutoLevelsFromFrame(CColorLUT* work, int32_t* gamma, int32_t* contrast, const uint8_t* pixels, int32_t width,
                         int32_t height) {
  if (gamma) *gamma = 0;
  if (contrast) *contrast = 0;
  if (!work || !gamma || !contrast || !FrameUsable(pixels, width, height)) return false;
  const int64_t n = static_cast<int64_t>(width) * height;
  work->CountHistogram(pixels, width, height, 0);
  int32_t lo, hi;
  LumaBounds(*work, n / 2560, &lo, &hi);
  const bool found = lo > 0 || hi < 255;
  double g = 0.0;
  int32_t k = 0;
  if (found) {
    // A first guess from the bounds: lo = 20 and hi = 215 give g = 20 * 32768 / 100 = 6553 and,
    // from half the unused range, k = 30 * 32768 / 100 = 9830.
    g = ClampValue(static_cast<double>((static_cast<int64_t>(255 - hi - lo) * 32768) / 100));
    double kc = static_cast<double>((static_cast<int64_t>(std::trunc((lo - hi + 255) * 0.5)) * 32768) / 100);
    if (g > 32768) kc *= 0.8;
    k = ClampValue(kc);
    work->SetCurve(LUT_GAMMA, static_cast<int32_t>(g));
    work->RemapHistogram();
    work->SetCurve(LUT_CONTRAST, k);
    work->RemapHistogram();
  }

  const int64_t perLevel = n / 256;
  int64_t deficit = 0, deficitSum = 0, excess = 0, excessSum = 0;
  int32_t shortLevels = 0, fullLevels = 0;
  for (int i = 0; i < 256; ++i) {
    const int64_t ci = static_cast<int64_t>(work->histogram[0][i]) + work->histogram[1][i] + work->histogram[2][i];
    if (ci < perLevel) {
      deficit += perLevel - ci;
      deficitSum += i * (perLevel - ci);
      ++shortLevels;
    } else {
      excess += ci;
      excessSum += i * ci;
      ++fullLevels;
    }
  }
  const double nd = static_cast<double>(n);
  const double mB = HistogramMean(work->histogram[0], nd);
  const double mG = HistogramMean(work->histogram[1], nd);
  const double mR = HistogramMean(work->histogram[2], nd);
  // With few short or few full levels the mean brightness is steered toward 128: a mean of 100
  // adds 28 * 256 = 7168. Otherwise gamma follows the distance between the centre of the sparse
  // levels and that of the full ones. There deficit and excess are both positive, since a short
  // level can exist only if perLevel is at least 1.
  if (shortLevels <= 30 || fullLevels <= 10)
    g = g + (128.0 - (0.587 * mG + 0.299 * mR + 0.114 * mB)) * 256.0;
  else
    g = (static_cast<double>(deficitSum) / deficit - static_cast<double>(excessSum) / excess) * 128.0 + g;
  const int32_t finalGamma = ClampValue(g);

  if (found) {
    // The counts already went through the provisional curves, so the frame is counted afresh
    // before the final gamma is tried. Without a first guess they are still untouched.
    work->CountHistogram(pixels, width, height, 0);
    work->SetCurve(LUT_GAMMA, finalGamma);
    work->RemapHistogram();
    work->SetCurve(LUT_CONTRAST, k);
    work->RemapHistogram();
  } else {
    work->SetCurve(LUT_GAMMA, finalGamma);
    work->RemapHistogram();
  }
  double weighted = 0.0;
  for (int i = 0; i < 256; ++i) {
    const double ci = static_cast<double>(work->histogram[0][i]) + work->histogram[1][i] + work->histogram[2][i];
    weighted += (i < 128 ? i : 256 - i) * ci;
  }
  // Levels near the middle weigh most, up to 128, so a histogram crowded there raises the
  // contrast. An average weight of 60 lowers it by 10 * 512 = 5120.
  const int32_t finalContrast = ClampValue(k + (weighted / (3.0 * nd) - 70.0) * 512.0);
  *gamma = finalGamma;
  *contrast = finalContrast;
  return true;
}

bool AutoColorFromFrame(CColorLUT* work, int32_t* red, int32_t* green, int32_t* blue, const uint8_t* pixels,
                        int32_t width, int32_t height, const AutoColorPresets* presets) {
  if (red) *red = 0;
  if (green) *green = 0;
  if (blue) *blue = 0;
  if (!work || !red || !green || !blue || !FrameUsable(pixels, width, height)) return false;
  work->CountHistogram(pixels, width, height, 0);
  // The presets run on the counts, in order, so the means below describe the frame as it would
  // look after those curves.
  if (presets) {
    if (presets->firstOn) {
      work->SetCurve(presets->firstType, presets->firstA, presets->firstB, presets->firstC);
      work->RemapHistogram();
    }
    if (presets->secondOn) {
      work->SetCurve(presets->secondType, presets->secondA);
      work->RemapHistogram();
    }
  }
  const double n = static_cast<double>(width) * height;
  const double mB = HistogramMean(work->histogram[0], n);
  const double mG = HistogramMean(work->histogram[1], n);
  const double mR = HistogramMean(work->histogram[2], n);
  // Each channel's distance from 127 is scaled, green by 0.9 and blue by 0.7 of red's factor.
  // Subtracting the average leaves only the tint: a red mean of 95 with the others at 127 gives
  // 8192, 0, 0, and then 5462, -2730, -2730.
  const int32_t r = static_cast<int32_t>(std::trunc((127.0 - mR) * 32768.0 / 128.0));
  const int32_t g = static_cast<int32_t>(std::trunc((127.0 - mG) * 29491.2 / 128.0));
  const int32_t b = static_cast<int32_t>(std::trunc((127.0 - mB) * 22937.6 / 128.0));
  const int32_t average = (r + g + b) / 3;
  *red = r - average;
  *green = g - average;
  *blue = b - average;
  return true;
}

// The four entries are equal, so the result is 0x00FFFFFF whatever the kind.
uint32_t GetGaterKindColour(int32_t kind) {
  static const uint32_t kColours[4] = {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF};
  switch (kind) {
    case 16: return kColours[0];
    case 32: return kColours[1];
    case 64: return kColours[2];
    default: return kColours[3];
  }
}

// Each thread gets its own zeroed set on first use, so no lock is needed; the reference must not
// outlive the thread.
RenderColorTables& ThreadColorTables() {
  thread_local RenderColorTables tables{};
  return tables;
}

// Folds the tables into one, first to last, so the pixels are read and written only once. If the
// first sends 10 to 40 and the second 40 to 90, combined[10] is 90. Each pointer must lead to 256
// entries.
void ApplyColorTableChain(const uint8_t* const* tables, int32_t count, uint8_t* pixels, int32_t width,
                          int32_t height) {
  if (!tables || count <= 0 || !FrameUsable(pixels, width, height)) return;
  uint8_t combined[256];
  for (int i = 0; i < 256; ++i) {
    uint8_t v = static_cast<uint8_t>(i);
    for (int32_t k = 0; k < count; ++k) v = tables[k][v];
    combined[i] = v;
  }
  MapFrame(pixels, width, height, combined);
}
