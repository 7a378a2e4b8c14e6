// The colour lookup tables: every curve type against the curve worked out
// here from its formula, the application to padded frames, the level and
// colour analyses, and tables built and used on several threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include "support/Deadline.h"
#include "videofx/kernels/ColorTables.h"

namespace {

using Table = std::array<int, 256>;

// Cuts a computed level down to a byte. The negated test sends NaN to 0 together with zero and
// negatives, and the upper test comes before the cast, so the cast only sees values inside the
// range. Fractions are dropped: 254.9 gives 254.
int Byte(double v) {
  if (!(v > 0)) return 0;
  return v >= 255 ? 255 : static_cast<int>(v);
}

// The table that changes nothing, expected wherever a curve's settings amount to no change.
Table Identity() {
  Table t{};
  for (int i = 0; i < 256; ++i) t[i] = i;
  return t;
}

// ------------------------------------------------ the curves, from their formulas

Table Brightness(int a) {
  // For a <= 0 the levels are scaled by g, down to all zeros at -32768. Above that the line starts
  // at (g - 1) * 256 and flattens towards white: a = 16384 gives g = 1.5, so 0 becomes 128, 100
  // becomes 178 and 255 stays 255.
  Table t{};
  double g = a / 32768.0 + 1;
  for (int i = 0; i < 256; ++i) t[i] = Byte(g <= 1 ? std::trunc(g * i) : std::trunc((g - 1) * 256 + i * (2 - g)));
  return t;
}

// g = a / 40960 + 1; i * ((255 g - 128) / 127 + i (1 - g) / 127), clamped,
// toward zero; the fractions are kept whole so that 255 stays 255.
Table Gamma(long long a) {
  // At i = 0 and i = 255 the term with a vanishes, so both ends stay fixed for every a. In
  // between, a = 20000 takes 100 to 100 * (5201920 + 155 * 20000) / 5201920 = 159. A strongly
  // negative a makes the numerator negative for dark levels, which then become 0.
  Table t{};
  for (long long i = 0; i < 256; ++i) {
    const long long numerator = i * (127LL * 40960 + (255 - i) * a);
    t[i] = numerator <= 0 ? 0 : static_cast<int>(std::min(255LL, numerator / (127LL * 40960)));
  }
  return t;
}

// Bends the lower half as a parabola and mirrors it into the upper half, so the second loop needs
// the first one finished. a = 0 gives g = 1 and leaves every level alone. a = 32767 gives nearly i
// * i / 128: level 64 becomes 32, and its mirror 191 becomes 255 - 32 = 223.
Table SCurve(int a) {
  Table t{};
  double g = (32768.0 - a) / 65536 + 0.5;
  for (int i = 0; i < 128; ++i) t[i] = static_cast<int>(std::clamp(i * (2 * g - 1 + i * (1 - g) / 64), 0.0, 128.0));
  for (int i = 128; i < 256; ++i) t[i] = 255 - t[255 - i];
  return t;
}

// Squeezes the full range into 16..235 with integer division: 0 becomes 16, 128 becomes 109 + 16 =
// 125 and 255 becomes 235.
Table VideoRange() {
  Table t{};
  for (int i = 0; i < 256; ++i) t[i] = 219 * i / 255 + 16;
  return t;
}

// A control point or curve point: x is the input level, y the output level.
struct Pt {
  double x, y;
};

// Bernstein sum over the control points.
Pt Curve(const std::vector<Pt>& p, double t) {
  // The degree is one less than the number of points. The inner loop builds the binomial
  // coefficient n over k step by step. pow(0, 0) counts as 1, so t = 0 yields exactly the first
  // point and t = 1 exactly the last.
  const int n = static_cast<int>(p.size()) - 1;
  Pt r{0, 0};
  for (int k = 0; k <= n; ++k) {
    double c = 1;
    for (int j = 0; j < k; ++j) c = c * (n - j) / (j + 1);
    double w = c * std::pow(t, k) * std::pow(1 - t, n - k);
    r.x += w * p[k].x;
    r.y += w * p[k].y;
  }
  return r;
}

// The table lookup of the curve: entries in order, the last parameter and
// point carried from entry to entry, steps of 1/256.
Table BezierTable(const std::vector<Pt>& p, bool clamp) {
  // The curve gives x and y from a parameter, while a table needs y for each whole x. So the
  // parameter is walked forward until the curve's x reaches the entry, and the walk goes on from
  // there for the next entry.
  Table t{};
  double lastT = 0;
  Pt last{0, 0};
  for (int x = 0; x < 256; ++x) {
    double s = lastT;
    // Step on only when the last accepted point lies before this entry. If it already reached x,
    // the same parameter is evaluated again, as for entry 0 on a curve starting at (0, 0).
    if (last.x < x) s += 1.0 / 256;
    Pt q = Curve(p, s);
    // The limit on s ends the walk at the curve's last point, even if its x stays below the entry.
    while (std::trunc(q.x) < x && s < 1) {
      s += 1.0 / 256;
      q = Curve(p, s);
    }
    double y;
    // The step jumped over this entry, so y is interpolated between the last accepted point and q.
    // With (10, 20) and (13, 26), entry 11 gets 20 + 1 * 6 / 3 = 22. Neither last nor lastT moves
    // here, so entry 12 interpolates between the same two points and gets 24. Equal x values are
    // averaged instead, because the slope would divide by zero.
    if (std::trunc(q.x) > x) {
      y = q.x == last.x ? (last.y + q.y) / 2 : last.y + (x - last.x) * (q.y - last.y) / (q.x - last.x);
    } else {
      // Only a point that landed on the entry, or the end of the curve, becomes the new start of
      // the walk.
      last = q;
      lastT = s;
      y = q.y;
    }
    if (clamp) y = std::clamp(y, 0.0, 255.0);
    t[x] = Byte(std::trunc(y));
  }
  return t;
}

// A positive a moves the two inner control points sideways and makes an S shape: 16384 gives k =
// 127.5, with both at mid x, one at the bottom and one at the top. A negative a instead lifts the
// curve's dark end. Zero takes the second path too, where all four points lie on the diagonal.
Table Contrast(int a) {
  if (a > 0) {
    double k = a * 255.0 / 32768;
    return BezierTable({{0, 0}, {k, 0}, {255 - k, 255}, {255, 255}}, false);
  }
  return BezierTable({{0, 0}, {0, -a * 255.0 / 32768}, {255, 255}, {255, 255}}, false);
}

// Moves the levels around b by an amount from a, over a width set by c, and leads the curve back
// to the diagonal on both sides. For a = 8000, b = 128, c = 64 the shift d is 62 and s is 31, so
// the points are (97, 97), (128, 190) and (159, 159) between the two corners.
Table Selective(int a, int b, int c) {
  if (a == 0) return Identity();
  long long d = static_cast<long long>(a) * 255 / 32768;
  long long ad = std::llabs(d);
  std::vector<Pt> p(5);
  p[0] = {0, 0};
  p[4] = {255, 255};
  // How far the moved centre passes the edge of the range; the centre itself is held at the edge.
  // a = 20000 at b = 240 gives d = 155, and 395 is 140 too much.
  long long over = 0;
  if (b + d > 255) {
    p[2] = {double(b), 255};
    over = b + d - 255;
  } else if (b + d <= 0) {
    p[2] = {double(b), 0};
    over = ad - b;
  } else {
    p[2] = {double(b), double(b + d)};
  }
  // The excess widens the reach, so what the height could not take up goes into the sides.
  double s = c / 128.0 * (ad + over);
  p[1] = {b - s, b - s};
  p[3] = {b + s, b + s};
  // The left point would fall below 0. When raising, the curve's start itself is lifted by the
  // excess: with a = 20000, b = 240, c = 128, s is 295 and the curve begins at (0, 140).
  if (b - s < 0) {
    if (a > 0)
      p[0] = p[1] = {0, double(over)};
    else
      p[1] = {0, 0};
  }
  // The mirror case at the top. When lowering, the curve's end drops by the excess: a = -20000, b
  // = 10, c = 128 has an excess of 145 and ends at (255, 110).
  if (b + s > 255) {
    p[3].x = 255;
    if (a < 0)
      p[3].y = p[4].y = 255.0 - over;
    else
      p[3].y = 255;
  }
  return BezierTable(p, true);
}

// Stretches a..b to the full range. A range that covers everything, or whose bounds are equal or
// reversed, changes nothing, which also keeps b - a above zero in the division. With 50 and 200,
// level 125 becomes 255 * 75 / 150 = 127.
Table Levels(int a, int b) {
  if ((a <= 0 && b >= 255) || a >= b) return Identity();
  Table t{};
  for (int i = 0; i < 256; ++i) t[i] = i < a ? 0 : i < b ? 255 * (i - a) / (b - a) : 255;
  return t;
}

// Mid-tone bend; `previous` where the bend point falls outside 0..255.
Table Midtone(long long a, const Table& previous) {
  // c is the input level that becomes 128. a = 10000 gives 128 - 34 = 94, so 47 becomes 64. Below
  // c the line runs from 0 to 128, above it from 128 to 255.
  long long c = 128 - a * 113 / 32768;
  if (c < 0 || c > 255) return previous;
  Table t = previous;
  for (long long i = 0; i < c; ++i) t[i] = static_cast<int>(128 * i / c);
  // At c = 255 there is no upper stretch and the slope would divide by zero, so the last entry is
  // set by hand. At c = 0 the loop above does not run and never divides.
  if (c < 255) {
    double k = 127.0 / (255 - c);
    for (long long i = c; i < 256; ++i) t[i] = Byte(std::trunc(i * k + (1 - k) * 255));
  } else {
    t[255] = 128;
  }
  return t;
}

// The three channel amounts of the colour cast (red, green, blue).
std::array<long long, 3> CastAmounts(int a, int b) {
  // The angle b picks two neighbouring channels and shares the level a between them, each part cut
  // toward zero. From 0 to 21845 the share moves from red to blue.
  const double third = 21845;
  if ((b >= 0 && b <= 21845) || b == -21845) {
    double m = b / third;
    return {(long long)std::trunc(a * (1 - m)), 0, (long long)std::trunc(a * m)};
  }
  // Between red and green: level 8000 at -10000 gives m = 0.458, so red gets 4337 and green 3662.
  if (b < 0 && b > -21845) {
    double m = -b / third;
    return {(long long)std::trunc(a * (1 - m)), (long long)std::trunc(a * m), 0};
  }
  // The outer angles on both sides share between green and blue: level 12000 at 30000 gives green
  // 4479 and blue 7520. 43690 is green alone, -43690 blue alone.
  double f = b < -21845 ? (-21845.0 - b) / third : 1 - (b - 21845.0) / third;
  return {0, (long long)std::trunc(a * (1 - f)), (long long)std::trunc(a * f)};
}

// Widens the 256 bytes at t to ints, so that a built table compares as a whole with a reference
// table. The pointer must lead to a full table.
Table Of(const uint8_t* t) {
  Table r{};
  for (int i = 0; i < 256; ++i) r[i] = t[i];
  return r;
}

// A 24-bit frame, rows padded to 4 bytes, padding bytes 0xEE, pixels numbered.
std::vector<uint8_t> Frame(int width, int height, int seed = 0) {
  // Rows are laid out by the same stride function the tests use to find the padding. The seed
  // shifts the pattern, so frames of equal size can differ.
  const int stride = ColorTableRowStride(width);
  std::vector<uint8_t> f(static_cast<size_t>(stride) * height, 0xEE);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width * 3; ++x) f[y * stride + x] = static_cast<uint8_t>((y * 37 + x * 11 + seed) & 0xFF);
  return f;
}

}  // namespace

// ---------------------------------------------------------------- curves

struct CurveCase {
  // The four arguments of SetCurve, the curve type given as its number.
  int type, a, b, c;
};

class ColorTableCurveTest : public testing::TestWithParam<CurveCase> {};

TEST_P(ColorTableCurveTest, MainTableIsTheCurveOfItsFormula) {
  const CurveCase k = GetParam();
  CColorLUT lut{};
  lut.SetCurve(k.type, k.a, k.b, k.c);
  Table expected{};
  // There is no default: a type without a case here would be compared with a table of zeros.
  switch (k.type) {
    case LUT_BRIGHTNESS: expected = Brightness(k.a); break;
    case LUT_GAMMA: expected = Gamma(k.a); break;
    case LUT_S_CURVE: expected = SCurve(k.a); break;
    case LUT_VIDEO_RANGE: expected = VideoRange(); break;
    case LUT_CONTRAST: expected = Contrast(k.a); break;
    case LUT_SELECTIVE: expected = Selective(k.a, k.b, k.c); break;
    case LUT_LEVELS: expected = Levels(k.a, k.b); break;
    case LUT_MIDTONE: expected = Midtone(k.a, Table{}); break;
  }
  EXPECT_EQ(expected, Of(lut.main)) << "type " << k.type << " a " << k.a << " b " << k.b << " c " << k.c;
  EXPECT_EQ(k.type, lut.type);
  EXPECT_EQ(k.a, lut.a);
}

// Each type gets its neutral value, its extremes and something between. For type 6 the list
// includes centres pushed past the top (20000 at 240) and past the bottom (-20000 at 10). For type
// 8 it includes reversed bounds and bounds outside 0..255, both of which must give the identity.
INSTANTIATE_TEST_SUITE_P(
    EveryType, ColorTableCurveTest,
    testing::Values(CurveCase{1, 0, 0, 0}, CurveCase{1, -32768, 0, 0}, CurveCase{1, -12345, 0, 0},
                    CurveCase{1, 16384, 0, 0}, CurveCase{1, 32767, 0, 0}, CurveCase{2, 0, 0, 0},
                    CurveCase{2, -32768, 0, 0}, CurveCase{2, -9000, 0, 0}, CurveCase{2, 20000, 0, 0},
                    CurveCase{2, 32767, 0, 0}, CurveCase{3, 0, 0, 0}, CurveCase{3, 16000, 0, 0},
                    CurveCase{3, -16000, 0, 0}, CurveCase{3, 32767, 0, 0}, CurveCase{3, -32768, 0, 0},
                    CurveCase{4, 0, 0, 0}, CurveCase{5, 0, 0, 0}, CurveCase{5, 8000, 0, 0},
                    CurveCase{5, 32767, 0, 0}, CurveCase{5, -8000, 0, 0}, CurveCase{5, -32768, 0, 0},
                    CurveCase{6, 0, 128, 64}, CurveCase{6, 8000, 128, 64}, CurveCase{6, -8000, 128, 64},
                    CurveCase{6, 20000, 240, 128}, CurveCase{6, -20000, 10, 128}, CurveCase{6, 32767, 30, 200},
                    CurveCase{6, -32768, 250, 90}, CurveCase{8, 0, 255, 0}, CurveCase{8, 50, 200, 0},
                    CurveCase{8, 200, 50, 0}, CurveCase{8, -5, 300, 0}, CurveCase{8, 1, 2, 0},
                    CurveCase{9, 0, 0, 0}, CurveCase{9, 32767, 0, 0}, CurveCase{9, -32768, 0, 0},
                    CurveCase{9, 10000, 0, 0}));

TEST(ColorTable, CurveEdgesHoldAsStated) {
  CColorLUT lut{};
  lut.SetCurve(LUT_BRIGHTNESS, 0);
  EXPECT_EQ(Identity(), Of(lut.main)) << "brightness 0";
  // The formula gives 255.99 for level 0, which is cut to 255.
  lut.SetCurve(LUT_BRIGHTNESS, 32767);
  EXPECT_EQ(255, lut.main[0]) << "full brightness starts at 255";
  for (int a : {-32768, -20000, -1, 0, 1, 777, 32767}) {
    lut.SetCurve(LUT_GAMMA, a);
    EXPECT_EQ(0, lut.main[0]) << a;
    EXPECT_EQ(255, lut.main[255]) << a;
  }
  lut.SetCurve(LUT_GAMMA, 0);
  EXPECT_EQ(Identity(), Of(lut.main)) << "gamma 0";
  lut.SetCurve(LUT_LEVELS, 0, 255);
  EXPECT_EQ(Identity(), Of(lut.main));
  // Equal bounds must not reach the division by their difference.
  lut.SetCurve(LUT_LEVELS, 90, 90);
  EXPECT_EQ(Identity(), Of(lut.main));

  // Every 16-bit bend has its bend point in 16..241; one beyond that range
  // leaves the table as it was while the type is taken.
  for (int a = -32768; a <= 32767; a += 4093) {
    // The steps run from -32768, where c is 241, to 32720, where c is 16.
    lut.SetCurve(LUT_MIDTONE, a);
    const long long c = 128 - static_cast<long long>(a) * 113 / 32768;
    EXPECT_TRUE(c >= 16 && c <= 241) << a;
    EXPECT_EQ(Midtone(a, Table{}), Of(lut.main)) << a;
  }
  lut.SetCurve(LUT_GAMMA, 12000);
  const Table before = Of(lut.main);
  // c would be 128 - 689 = -561, so the gamma table built just before has to survive.
  lut.SetCurve(LUT_MIDTONE, 200000);
  EXPECT_EQ(before, Of(lut.main));
  EXPECT_EQ(LUT_MIDTONE, lut.type);
  EXPECT_EQ(200000, lut.a);
}

TEST(ColorTable, UnchangedParametersDoNotRebuildAndOtherTypesOnlyStore) {
  CColorLUT lut{};
  lut.SetCurve(LUT_GAMMA, 5000);
  // A value the gamma curve does not give here, so any rebuild would overwrite it.
  lut.main[10] = 99;  // marks the table
  lut.SetCurve(LUT_GAMMA, 5000);
  EXPECT_EQ(99, lut.main[10]) << "same type and values: nothing is built";
  lut.SetCurve(LUT_GAMMA, 5001);
  EXPECT_EQ(Gamma(5001), Of(lut.main));
  const Table kept = Of(lut.main);
  // Type 7 has no curve for the main table; type and values are still taken over.
  lut.SetCurve(7, 1, 2, 3);
  EXPECT_EQ(kept, Of(lut.main));
  EXPECT_EQ(7, lut.type);
  EXPECT_EQ(3, lut.c);
  lut.Clear();
  EXPECT_EQ(0, lut.type);
  EXPECT_EQ(0, lut.a);
  EXPECT_EQ(kept, Of(lut.main)) << "clearing keeps the tables";
}

TEST(ColorTable, ColorCastBuildsTheChannelTablesFromTheAngle) {
  struct Case {
    int level, angle;
  };
  // Angles on the boundaries and inside the arcs, with levels of both signs, so that each branch
  // of CastAmounts is used.
  for (Case k : {Case{8000, 0}, Case{8000, 21845}, Case{8000, -21845}, Case{8000, -10000}, Case{-12000, -30000},
                 Case{12000, 30000}, Case{32767, 43690}, Case{-32768, -43690}}) {
    CColorLUT lut{};
    const Table mainBefore = Of(lut.main);
    lut.SetCurve(LUT_COLOR_CAST, k.level, k.angle);
    const auto amounts = CastAmounts(k.level, k.angle);
    EXPECT_EQ(Gamma(amounts[0]), Of(lut.red)) << k.level << " / " << k.angle;
    EXPECT_EQ(Gamma(amounts[1]), Of(lut.green)) << k.level << " / " << k.angle;
    EXPECT_EQ(Gamma(amounts[2]), Of(lut.blue)) << k.level << " / " << k.angle;
    EXPECT_EQ(mainBefore, Of(lut.main));
  }
  CColorLUT lut{};
  // At angle 0 the whole level goes to red. The other two get amount 0, and gamma 0 is the
  // identity. At 21845 the same holds with blue.
  lut.SetCurve(LUT_COLOR_CAST, 9000, 0);
  EXPECT_NE(Identity(), Of(lut.red));
  EXPECT_EQ(Identity(), Of(lut.green));
  EXPECT_EQ(Identity(), Of(lut.blue));
  lut.SetCurve(LUT_COLOR_CAST, 9000, 21845);
  EXPECT_EQ(Identity(), Of(lut.red));
  EXPECT_EQ(Identity(), Of(lut.green));
  EXPECT_NE(Identity(), Of(lut.blue));
}

// The reference colour's three channels must all land on their average. For 255, 128, 64 the
// average is 149, and each of the three tables takes its own reference level to 149.
TEST(ColorTable, WhiteBalanceTurnsTheReferenceGrey) {
  struct Case {
    int r, g, b;
  };
  for (Case k : {Case{255, 255, 255}, Case{200, 100, 50}, Case{255, 128, 64}, Case{10, 255, 250}}) {
    CColorLUT lut{};
    // Red sits in the lowest byte, then green, then blue.
    lut.SetWhiteBalance(static_cast<uint32_t>(k.r | k.g << 8 | k.b << 16));
    const int avg = (k.r + k.g + k.b) / 3;
    // A level of 255 is scaled by a multiplication and a shift, where 256 stands for no change, so
    // white gives the exact identity. Other levels divide and are capped: with average 149 and
    // level 128, input 255 would be 296 and becomes 255. A level of 0 would divide by zero; no
    // case has one.
    auto expected = [avg](int level) {
      Table t{};
      for (int i = 0; i < 256; ++i)
        t[i] = level == 255 ? (i * (avg >= 255 ? 256 : avg + 1)) >> 8 : std::min(255, avg * i / level);
      return t;
    };
    EXPECT_EQ(expected(k.r), Of(lut.red)) << k.r << "," << k.g << "," << k.b;
    EXPECT_EQ(expected(k.g), Of(lut.green));
    EXPECT_EQ(expected(k.b), Of(lut.blue));
  }
  CColorLUT white{};
  white.SetWhiteBalance(0x00FFFFFF);
  EXPECT_EQ(Identity(), Of(white.red));
  EXPECT_EQ(Identity(), Of(white.green));
  EXPECT_EQ(Identity(), Of(white.blue));
}

// ---------------------------------------------------------------- frames

TEST(ColorTable, ApplyMapsTheChosenBytesAndLeavesThePadding) {
  CColorLUT lut{};
  lut.SetCurve(LUT_GAMMA, 17000);
  const Table t = Gamma(17000);
  struct Case {
    int width, height;
  };
  // Rows of 3, 9, 15, 21 and 48 bytes, which leave 1, 3, 1, 3 and 0 bytes of padding.
  for (Case size : {Case{1, 1}, Case{3, 2}, Case{5, 3}, Case{7, 4}, Case{16, 2}}) {
    // Modes 0 and 5 lie on either side of the four that map something, and must leave the frame
    // untouched.
    for (int mode = 0; mode <= 5; ++mode) {
      std::vector<uint8_t> frame = Frame(size.width, size.height);
      const std::vector<uint8_t> source = frame;
      lut.Apply(mode, frame.data(), size.width, size.height);
      const int stride = ColorTableRowStride(size.width);
      for (size_t i = 0; i < frame.size(); ++i) {
        const int x = static_cast<int>(i % stride);
        const bool pixel = x < size.width * 3;
        const int channel = x % 3;  // 0 blue, 1 green, 2 red
        const bool mapped = pixel && (mode == 1 || (mode == 2 && channel == 2) || (mode == 3 && channel == 1) ||
                                      (mode == 4 && channel == 0));
        ASSERT_EQ(mapped ? t[source[i]] : source[i], frame[i])
            << size.width << "x" << size.height << " mode " << mode << " byte " << i;
      }
    }
  }
}

TEST(ColorTable, EveryByteValueFindsItsOwnEntryInAnyTable) {
  // Scrambled tables, so that a byte taking a neighbour's entry shows.
  std::mt19937 random(71);
  // The fixed seed makes every run shuffle the same way, and each round goes on from the
  // generator's state to another table.
  for (int round = 0; round < 4; ++round) {
    uint8_t scrambled[256];
    for (int i = 0; i < 256; ++i) scrambled[i] = static_cast<uint8_t>(i);
    std::shuffle(std::begin(scrambled), std::end(scrambled), random);
    const uint8_t* chain[1] = {scrambled};
    // From width 86 on, a single row has at least 258 pixel bytes. As 7 is odd, 256 bytes in a row
    // take every value once, so each entry of the table is looked up. Width 11 covers a short row.
    for (int width : {11, 86, 87, 720}) {
      const int height = 3;
      const int stride = ColorTableRowStride(width);
      std::vector<uint8_t> frame(static_cast<size_t>(stride) * height);
      for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 7 + round);
      const std::vector<uint8_t> source = frame;
      ApplyColorTableChain(chain, 1, frame.data(), width, height);
      for (size_t i = 0; i < frame.size(); ++i) {
        const bool pixel = static_cast<int>(i % stride) < width * 3;
        ASSERT_EQ(pixel ? scrambled[source[i]] : source[i], frame[i]) << "width " << width << " byte " << i;
      }
    }
  }
}

TEST(ColorTable, AChainOfTablesInOnePassEqualsEachInTurn) {
  CColorLUT brightness{}, contrast{}, gamma{};
  brightness.SetCurve(LUT_BRIGHTNESS, 3277);
  contrast.SetCurve(LUT_CONTRAST, 6554);
  gamma.SetCurve(LUT_GAMMA, -12288);
  // The order matters, because each table cuts and clamps what the one before it gave. The loop
  // below applies them in the same order.
  const uint8_t* chain[3] = {brightness.main, contrast.main, gamma.main};
  for (int width : {1, 2, 5, 8, 33, 640}) {
    std::vector<uint8_t> once = Frame(width, 3, width);
    std::vector<uint8_t> each = once;
    ApplyColorTableChain(chain, 3, once.data(), width, 3);
    for (const CColorLUT* t : {&brightness, &contrast, &gamma}) t->Apply(LUT_APPLY_ALL, each.data(), width, 3);
    EXPECT_EQ(each, once) << width;
  }
}

TEST(ColorTable, ApplyPerChannelUsesEachChannelsTable) {
  CColorLUT lut{};
  // This angle leaves red unchanged and gives green 12533 and blue 7466, so the three tables
  // differ and a swapped channel shows.
  lut.SetCurve(LUT_COLOR_CAST, 20000, -30000);
  for (int width : {1, 5, 6}) {
    std::vector<uint8_t> frame = Frame(width, 3, 5);
    const std::vector<uint8_t> source = frame;
    lut.ApplyPerChannel(frame.data(), width, 3);
    const int stride = ColorTableRowStride(width);
    for (size_t i = 0; i < frame.size(); ++i) {
      const int x = static_cast<int>(i % stride);
      if (x >= width * 3) {
        ASSERT_EQ(0xEE, frame[i]);
        continue;
      }
      const uint8_t* table = x % 3 == 0 ? lut.blue : x % 3 == 1 ? lut.green : lut.red;
      ASSERT_EQ(table[source[i]], frame[i]) << width << " byte " << i;
    }
  }
}

TEST(ColorTable, HistogramsCountTheRowsAndMoveThroughTheTable) {
  // Width 5 rows padded to 16 bytes; a caller's stride of 20 skips more.
  for (int stride : {0, 20}) {
    const int width = 5, height = 3;
    // A stride of 0 asks for the padded row width, here 16.
    const int step = stride ? stride : ColorTableRowStride(width);
    // 7 is a level that no blue pixel has (they are 0..4), so a padding byte counted by mistake
    // would show up in blue's entry 7.
    std::vector<uint8_t> frame(static_cast<size_t>(step) * height, 7);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        frame[y * step + 3 * x] = static_cast<uint8_t>(x);
        frame[y * step + 3 * x + 1] = 100;
        frame[y * step + 3 * x + 2] = static_cast<uint8_t>(200 + y);
      }
    CColorLUT lut{};
    lut.CountHistogram(frame.data(), width, height, stride);
    // Channel 0 is blue, as in the frame's byte order. Each column has its own level and occurs
    // once in each of the three rows.
    for (int x = 0; x < width; ++x) EXPECT_EQ(3u, lut.histogram[0][x]);
    EXPECT_EQ(0u, lut.histogram[0][7]) << "padding is not counted";
    EXPECT_EQ(15u, lut.histogram[1][100]);
    for (int y = 0; y < height; ++y) EXPECT_EQ(5u, lut.histogram[2][200 + y]);
    lut.SetCurve(LUT_LEVELS, 100, 201);
    // Moves each count to the level that the main table gives for it, and adds up counts that
    // meet: red 201 and 202 both become 255, which makes 5 + 5 = 10.
    lut.RemapHistogram();
    EXPECT_EQ(15u, lut.histogram[0][0]) << "levels 0..4 fall below the start";
    EXPECT_EQ(15u, lut.histogram[1][0]);
    EXPECT_EQ(5u, lut.histogram[2][252]) << "200 becomes 255 * 100 / 101";
    EXPECT_EQ(10u, lut.histogram[2][255]);
  }
}

TEST(ColorTable, LevelsAreMeasuredAndApplied) {
  // 40 x 64 = 2560 pixels: one pixel reaches the threshold.
  const int width = 40, height = 64;
  std::vector<uint8_t> frame(static_cast<size_t>(ColorTableRowStride(width)) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &frame[y * ColorTableRowStride(width) + 3 * x];
      p[0] = static_cast<uint8_t>(20 + (x + y) % 100);   // blue 20..119
      p[1] = static_cast<uint8_t>(50 + (x * y) % 150);   // green 50..199
      p[2] = static_cast<uint8_t>(30 + (x + 3 * y) % 200);  // red 30..229
    }
  CColorLUT lut{};
  // The same request type serves both ways of measuring: per channel it fills lower and upper,
  // otherwise the luma pair.
  LevelsRequest channels;
  channels.perChannel = true;
  lut.MeasureLevels(frame.data(), width, height, 0, &channels);
  ASSERT_TRUE(channels.found);
  EXPECT_EQ(20, channels.lower[0]);
  EXPECT_EQ(119, channels.upper[0]);
  EXPECT_EQ(50, channels.lower[1]);
  EXPECT_EQ(199, channels.upper[1]);
  EXPECT_EQ(30, channels.lower[2]);
  EXPECT_EQ(229, channels.upper[2]);

  LevelsRequest luma;
  lut.MeasureLevels(frame.data(), width, height, 0, &luma);
  // The luma bounds come from weighting the three channel bounds, not from the brightness of
  // single pixels: 29.35 + 8.97 + 2.28 = 40.6 is cut to 40, and the upper one, 198.85, to 198.
  EXPECT_EQ(static_cast<int>(0.587 * 50 + 0.299 * 30 + 0.114 * 20), luma.lumaLower);
  EXPECT_EQ(static_cast<int>(0.587 * 199 + 0.299 * 229 + 0.114 * 119), luma.lumaUpper);

  std::vector<uint8_t> stretched = frame;
  lut.ApplyLevels(stretched.data(), width, height, channels);
  // All three channels of the first two pixels, and two bytes further into the frame.
  for (int i : {0, 1, 2, 3, 4, 5, 1000, 7000}) {
    const int ch = (i % ColorTableRowStride(width)) % 3;
    EXPECT_EQ(Levels(channels.lower[ch], channels.upper[ch])[frame[i]], stretched[i]) << i;
  }
  std::vector<uint8_t> byLuma = frame;
  lut.ApplyLevels(byLuma.data(), width, height, luma);
  // Byte 5 is the red of the second pixel, level 31. The common range 40..198 takes it to 0, while
  // red's own range 30..229 would give 1, so the two kinds of request are told apart.
  EXPECT_EQ(Levels(luma.lumaLower, luma.lumaUpper)[frame[5]], byLuma[5]);
}

TEST(ColorTable, AutomaticAnalysesAnswerForFramesAndRefuseEmptyOnes) {
  CColorLUT lut{};
  // Set to 1 so that the zeros expected after a refusal must have been written by the call.
  int32_t g = 1, c = 1, r = 1, gr = 1, b = 1;
  EXPECT_FALSE(AutoLevelsFromFrame(&lut, &g, &c, nullptr, 0, 0));
  EXPECT_EQ(0, g);
  EXPECT_EQ(0, c);
  EXPECT_FALSE(AutoColorFromFrame(&lut, &r, &gr, &b, nullptr, 4, 4));

  // Equal channel means: three values summing to about 0.
  const int stride = ColorTableRowStride(8);
  // Grey pixels of 60, 70, 80 and 90 in equal numbers, which gives the mean of 75.
  std::vector<uint8_t> frame(static_cast<size_t>(stride) * 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) std::memset(&frame[y * stride + 3 * x], 60 + 10 * ((x + y) % 4), 3);
  ASSERT_TRUE(AutoColorFromFrame(&lut, &r, &gr, &b, frame.data(), 8, 8));
  EXPECT_LE(std::abs(r + gr + b), 2);
  // Mean 75 in each channel: red (127 - 75) * 256, green * 0.9, blue * 0.7.
  const int red = 13312, green = 11980, blue = 9318;
  // The division drops a remainder of up to 2, and that is what the sum of the three results may
  // be off by: 34610 / 3 gives 11536, so the results are 1776, 444 and -2218, with a sum of 2.
  const int average = (red + green + blue) / 3;
  EXPECT_EQ(red - average, r);
  EXPECT_EQ(green - average, gr);
  EXPECT_EQ(blue - average, b);

  ASSERT_TRUE(AutoLevelsFromFrame(&lut, &g, &c, frame.data(), 8, 8));
  // Only the range is checked: both results must fit the 16-bit amounts that the curves take.
  EXPECT_GE(g, -32768);
  EXPECT_LE(g, 32767);
  EXPECT_GE(c, -32768);
  EXPECT_LE(c, 32767);
  EXPECT_EQ(0x00FFFFFFu, GetGaterKindColour(16));
  EXPECT_EQ(0x00FFFFFFu, GetGaterKindColour(5));
}

// ---------------------------------------------------------------- threads

// Each render thread builds its own tables from its own values and applies
// them while the others do the same; one table built once is read by all.
TEST(ColorTableThreads, EachThreadHasItsOwnTablesAndASharedBuiltTableIsReadOnly) {
  constexpr int kThreads = 6;
  constexpr int kRounds = 40;
  CColorLUT shared{};
  // Built before any thread starts; from then on the threads only read it through Apply.
  shared.SetCurve(LUT_CONTRAST, 9000);
  const Table sharedTable = Contrast(9000);
  std::atomic<int> started{0};
  std::atomic<int> failures{0};
  // Sized in advance, with one slot per thread, so the threads write without a lock and the vector
  // never moves.
  std::vector<const void*> owners(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int n = 0; n < kThreads; ++n) {
    // n is captured by value because the loop goes on changing it; everything else is shared by
    // reference.
    threads.emplace_back([&, n] {
      RenderColorTables& own = ThreadColorTables();
      owners[n] = &own;
      // Counted only after the thread has its tables. Everyone then waits for the last one, so all
      // the tables exist at the same time and a finished thread's memory cannot be handed to a
      // later one, which would make two addresses equal.
      ++started;
      while (started.load() < kThreads) std::this_thread::yield();
      for (int round = 0; round < kRounds; ++round) {
        // Different for each thread and round, and between -30000 and 29999, so that a and -a both
        // fit 16 bits.
        const int a = (n * 5000 + round * 700) % 60000 - 30000;
        own.colour.SetCurve(LUT_BRIGHTNESS, a);
        own.contrast.SetCurve(LUT_GAMMA, -a);
        std::vector<uint8_t> frame = Frame(33, 5, n + round);
        const std::vector<uint8_t> source = frame;
        own.colour.Apply(LUT_APPLY_ALL, frame.data(), 33, 5);
        own.contrast.Apply(LUT_APPLY_RED, frame.data(), 33, 5);
        shared.Apply(LUT_APPLY_BLUE, frame.data(), 33, 5);
        const Table b = Brightness(a), gm = Gamma(-a);
        const int stride = ColorTableRowStride(33);
        // Repeats the three applications in their order: brightness on every pixel byte, then
        // gamma on red and the shared contrast on blue. Bytes from 99 on are padding and must be
        // unchanged.
        for (size_t i = 0; i < frame.size(); ++i) {
          const int x = static_cast<int>(i % stride);
          int v = source[i];
          if (x < 99) {
            v = b[v];
            if (x % 3 == 2) v = gm[v];
            if (x % 3 == 0) v = sharedTable[v];
          }
          if (frame[i] != v) ++failures;
        }
      }
    });
  }
  // An expectation rather than an assertion, because leaving the test here would destroy threads
  // not yet joined and end the program.
  EXPECT_TRUE(jxtest::WaitFor("every render thread started", [&] { return started.load() == kThreads; }));
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(0, failures.load());
  // The threads are gone by now; their table addresses are only compared, not followed.
  for (int n = 0; n < kThreads; ++n)
    for (int m = n + 1; m < kThreads; ++m) EXPECT_NE(owners[n], owners[m]) << n << " and " << m << " share tables";
}
