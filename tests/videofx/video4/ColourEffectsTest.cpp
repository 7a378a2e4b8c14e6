// The colour effects on small frames (odd widths, so rows carry padding),
// each against values worked out here from its formula.
#include <gtest/gtest.h>

#include <cmath>

#include "model/objects/EffectTable.h"
#include "videofx/video4/ColourEffects.h"
#include "videofx/video4/EffectFixture.h"
#include "videofx/video4/LeadEffects.h"
#include "videofx/pointlist/ColorMask.h"

namespace {

using fxtest::Clamp255;
using fxtest::Frame;
using Bgr = std::array<int, 3>;  // B, G, R

// The tests share one object, object_, whose switches, values and flags last until the test
// changes them. A test that moves on to another effect must therefore clear the earlier one
// itself.
class ColourEffects : public fxtest::EffectTest {
 protected:
  // Runs both colour groups on a 5 × 3 pattern and checks every pixel
  // (and that the row padding stays 0).
  void Expect(const std::function<Bgr(Bgr)>& expected) {
    // Five pixels take 15 bytes, so each row ends in one padding byte, the one read below as byte
    // 3 of pixel 4.
    Frame f(5, 3);
    f.Fill(fxtest::Pattern);
    // Both groups run in every case, so a case need not say which group its effect belongs to. The
    // other group must then leave the pixels alone.
    vfx::RunColourCorrections(f.Header(), f.Bits(), Object(), ObjectTrack(), 0, 0);
    vfx::RunColourEffects(f.Header(), f.Bits(), Object(), ObjectTrack(), 0, 0);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) {
        // The input is taken from the pattern again because the frame was changed in place.
        const Bgr want = expected(fxtest::Pattern(x, y));
        const BYTE* p = f.At(x, y);
        EXPECT_EQ((Bgr{p[0], p[1], p[2]}), want) << "pixel " << x << "," << y;
      }
      EXPECT_EQ(f.At(4, y)[3], 0) << "padding of line " << y;
    }
  }
};

// The sum is cut to an integer once, at the end: r 200, g 90, b 40 give 52.83 + 59.8 + 4.56 =
// 117.19, so 117.
int Luma(int r, int g, int b) { return static_cast<int>(0.587 * g + 0.299 * r + 0.114 * b); }

// The effects of a case are on together. The expected value sees a single pixel, not its place or
// neighbours, so the contour and the mask stripes need tests of their own.
struct Case {
  const char* name;
  std::vector<std::pair<int32_t, int32_t>> effects;  // id, static value
  std::function<Bgr(Bgr)> expected;
};

TEST_F(ColourEffects, EachEffectChangesThePixelsAsItsFormulaSays) {
  const std::vector<Case> cases = {
      {"inverse", {{FX_INVERSE, 0}}, [](Bgr p) { return Bgr{255 - p[0], 255 - p[1], 255 - p[2]}; }},
      {"colour shift 1", {{FX_FALSE_COL1, 0}}, [](Bgr p) { return Bgr{p[1], p[2], p[0]}; }},
      {"colour shift 2", {{FX_FALSE_COL2, 0}}, [](Bgr p) { return Bgr{p[2], p[0], p[1]}; }},
      {"colour shift 3", {{FX_FALSE_COL3, 0}}, [](Bgr p) { return Bgr{p[0] & 0x70, p[1] & 0x70, p[2] & 0xE0}; }},
      {"quantise weak", {{FX_DIGITIZE1, 0}},
       [](Bgr p) { return Bgr{(p[0] & 0xE0) + 31, (p[1] & 0xE0) + 31, (p[2] & 0xE0) + 31}; }},
      {"quantise medium", {{FX_DIGITIZE2, 0}},
       [](Bgr p) { return Bgr{(p[0] & 0xC0) + 63, (p[1] & 0xC0) + 63, (p[2] & 0xC0) + 63}; }},
      {"quantise strong", {{FX_DIGITIZE3, 0}},
       [](Bgr p) { return Bgr{p[0] < 128 ? 0 : 255, p[1] < 128 ? 0 : 255, p[2] < 128 ? 0 : 255}; }},
      {"weak then strong", {{FX_DIGITIZE1, 0}, {FX_DIGITIZE3, 0}},
       [](Bgr p) {
         Bgr q;
         // This pins the order. Weak first turns 100 into 127, which strong sends to 0; strong
         // first would give 0 and then 31.
         for (int i = 0; i < 3; ++i) q[i] = ((p[i] & 0xE0) + 31) < 128 ? 0 : 255;
         return q;
       }},
      {"brightness up", {{RFX_BRIGHTNESS, 8192}},
       [](Bgr p) {
         const double g = 8192 / 32768.0 + 1;
         Bgr q;
         // The gain is 1.25, so a channel becomes 64 + 0.75 p: 0 gives 64, 100 gives 139 and 255
         // gives 255. The result stays in range without a clamp.
         for (int i = 0; i < 3; ++i) q[i] = static_cast<int>((g - 1) * 256 + p[i] * (2 - g));
         return q;
       }},
      {"brightness down", {{RFX_BRIGHTNESS, -16384}},
       [](Bgr p) {
         const double g = -16384 / 32768.0 + 1;
         return Bgr{static_cast<int>(g * p[0]), static_cast<int>(g * p[1]), static_cast<int>(g * p[2])};
       }},
      {"solarize", {{RFX_SOLARIZE, 0}},
       [](Bgr p) {
         const int t = 255 - static_cast<int>(0 * 255 / 65536.0 + 128);  // 127
         return Bgr{p[0] > t ? 255 - p[0] : p[0], p[1] > t ? 255 - p[1] : p[1], p[2] > t ? 255 - p[2] : p[2]};
       }},
      {"posterize", {{RFX_POSTERIZE, 16384}},
       [](Bgr p) {
         const int n = 66 - static_cast<int>(16384 * 31 / 32768.0 + 32);  // 19 levels
         Bgr q;
         // Both integer divisions cut, so their order matters: 100 * 19 / 256 is level 7, and 7 *
         // 255 / 18 is 99. The top level, 18, gives exactly 255.
         for (int i = 0; i < 3; ++i) q[i] = (p[i] * n / 256) * 255 / (n - 1);
         return q;
       }},
      {"saturation", {{RFX_SATURATION, 16384}},
       [](Bgr p) {
         const int amount = 16384 * 1000 / 32768;  // 500
         const int f = (1000 + amount) * 1024 / 1000;
         const int y = (77 * p[2] + 150 * p[1] + 29 * p[0] + 128) >> 8;
         Bgr q;
         // The factor is 1536, which is 1.5 with 10 fraction bits. A channel of 100 at luma 120
         // lies 20 below it and moves to 30 below, which is 90.
         for (int i = 0; i < 3; ++i) q[i] = Clamp255(y + (((p[i] - y) * f) >> 10));
         return q;
       }},
      {"hue", {{RFX_COLOR_ANGLE, 8192}},
       [](Bgr p) {
         const double a = (8192 * 180 / 32768) * std::acos(-1.0) / 180;  // 45 degrees
         const double c = std::cos(a), s = std::sin(a);
         // Rows and columns run red, green, blue, while pixels are stored blue first, hence the
         // swaps before and after. Each row sums to 1 at every angle, so greys keep their value
         // apart from rounding.
         const double m[3][3] = {
             {0.213 + c * 0.787 - s * 0.213, 0.715 - c * 0.715 - s * 0.715, 0.072 - c * 0.072 + s * 0.928},
             {0.213 - c * 0.213 + s * 0.143, 0.715 + c * 0.285 + s * 0.140, 0.072 - c * 0.072 - s * 0.283},
             {0.213 - c * 0.213 - s * 0.787, 0.715 - c * 0.715 + s * 0.715, 0.072 + c * 0.928 + s * 0.072}};
         const int rgb[3] = {p[2], p[1], p[0]};
         int out[3];
         for (int i = 0; i < 3; ++i) {
           long sum = 0;
           // Each coefficient is rounded to 12 fraction bits before the sum. Adding 2048, half a
           // unit, then rounds the result to the nearest integer.
           for (int j = 0; j < 3; ++j) sum += std::lround(m[i][j] * 4096) * rgb[j];
           out[i] = Clamp255((sum + 2048) >> 12);
         }
         return Bgr{out[2], out[1], out[0]};
       }},
      {"rgb shift red", {{RFX_RED, 32767}},
       [](Bgr p) {
         double v[3] = {32767 / 32768.0, 0, 0};  // red, green, blue
         // The centre is midway between the smallest and largest amount, not the mean of the
         // three: red alone gives about 0.5, -0.5, -0.5. Three equal amounts centre to 0, which is
         // why the next case expects unchanged pixels.
         const double m = (0 + v[0]) / 2;
         for (double& a : v) a -= m;
         int n[3];
         const int old[3] = {p[2], p[1], p[0]};
         for (int c = 0; c < 3; ++c) {
           const int l = static_cast<int>(255 - std::fabs(v[c]) * 220);
           // With amounts near 0.5 in size, l is 145. Red 200 becomes 110 + 113 = 223, while green
           // 90 only shrinks to 51.
           n[c] = (v[c] > 0 ? 255 - l : 0) + l * old[c] / 255;
         }
         const int y = Luma(old[0], old[1], old[2]), y1 = Luma(n[0], n[1], n[2]);
         const int r2 = n[0] + y - y1, b2 = n[2] + y - y1;
         // Red and blue move by the luma lost, then green is solved from the luma formula (the
         // factor is 1 / 0.587) to restore the old luma. It uses red and blue before they are
         // clamped.
         const int g2 = static_cast<int>((y - 0.299 * r2 - 0.114 * b2) * 1.7035775127768313);
         return Bgr{Clamp255(b2), Clamp255(g2), Clamp255(r2)};
       }},
      {"rgb shift centred away", {{RFX_RED, 16384}, {RFX_GREEN, 16384}, {RFX_BLUE, 16384}},
       [](Bgr p) { return p; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the effects of earlier cases would pile up. Their values may stay, since a
    // value without its switch does nothing.
    object_->ple_GraphicFlags3 = GraphicFlagSet{};
    for (auto [id, value] : c.effects) On(id, value);
    Expect(c.expected);
  }
}

TEST_F(ColourEffects, KeepBrightnessRgbShiftScalesByTheLumaRatioAndKeepsBlackBlack) {
  On(RFX_RED, 32767);
  object_->ple_VideoMixFlags2 |= vfx::kKeepBrightnessRgbShift;
  Frame f(3, 1);
  // Black is the telling pixel: its red is first raised to 110, and only a ratio with old luma 0
  // brings it back to 0. Adding the luma difference would leave red at 78.
  f.Fill([](int x, int) { return x == 0 ? std::array<int, 3>{0, 0, 0} : std::array<int, 3>{40 * x, 90, 200}; });
  vfx::RunRgbShift(f.Header(), f.Bits(), Object(), ObjectTrack(), 0, 0);
  EXPECT_EQ((Bgr{f.At(0, 0)[0], f.At(0, 0)[1], f.At(0, 0)[2]}), (Bgr{0, 0, 0}));
  for (int x = 1; x < 3; ++x) {
    const int B = 40 * x, G = 90, R = 200;
    double v[3] = {32767 / 32768.0, 0, 0};
    const double m = v[0] / 2;
    for (double& a : v) a -= m;
    const int old[3] = {R, G, B};
    int n[3];
    for (int c = 0; c < 3; ++c) {
      const int l = static_cast<int>(255 - std::fabs(v[c]) * 220);
      n[c] = (v[c] > 0 ? 255 - l : 0) + l * old[c] / 255;
    }
    const int y = Luma(R, G, B), y1 = Luma(n[0], n[1], n[2]);
    // The product comes before the division, as y / y1 alone would lose its fraction. At x = 1 the
    // lumas are 117 and 99, so red 223 gives 263, clamped to 255, and green 51 gives 60.
    EXPECT_EQ(f.At(x, 0)[2], Clamp255(n[0] * y / y1));
    EXPECT_EQ(f.At(x, 0)[1], Clamp255(n[1] * y / y1));
    EXPECT_EQ(f.At(x, 0)[0], Clamp255(n[2] * y / y1));
  }
}

TEST_F(ColourEffects, TheRgbShiftAmountsAreCentred) {
  double v[3];
  On(RFX_RED, 32767);
  vfx::RgbShiftAmounts(Object(), 0, v);
  EXPECT_NEAR(v[0], 0.5, 1e-4);
  EXPECT_NEAR(v[1], -0.5, 1e-4);
  EXPECT_NEAR(v[2], -0.5, 1e-4);
}

TEST_F(ColourEffects, TheThreeByThreeContourIsTheLaplacianWithTheBorderRepeated) {
  On(FX_CONTOUR_3X3, 0);
  Frame f(5, 4), before(5, 4);
  f.Fill(fxtest::Pattern);
  before.Fill(fxtest::Pattern);
  vfx::RunColourEffects(f.Header(), f.Bits(), Object(), ObjectTrack(), 0, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            // Clamping the coordinates repeats the border. At a corner the pixel also stands in
            // for three of its neighbours, so its net weight is 8 - 3 = 5.
            const int v = before.At(std::clamp(x + dx, 0, 4), std::clamp(y + dy, 0, 3))[c];
            sum += (dx == 0 && dy == 0) ? 8 * v : -v;
          }
        EXPECT_EQ(f.At(x, y)[c], Clamp255(sum)) << x << "," << y << " channel " << c;
      }
}

TEST_F(ColourEffects, GreyPictureAndAutoLightingOnAFullRangeFrame) {
  object_->ple_VideoMixFlags |= vfx::kMixGreyPicture;
  Expect([](Bgr p) {
    const int g = (p[0] + p[1] + p[2]) / 3;
    return Bgr{g, g, g};
  });
  // The flag must go, or the ramp below would be turned grey as well.
  object_->ple_VideoMixFlags &= ~vfx::kMixGreyPicture;
  // Every channel spans 0..255: the measured pair is 255 << 16 | 0 and the
  // frame stays as it is.
  On(FX_COLOR_RED_AUTO_EXPOSURE, 0x0000FFFF);  // unmeasured: upper half below lower half
  Frame f(16, 16), before(16, 16);
  auto ramp = [](int x, int y) {
    // The 256 pixels take each value from 0 to 255 once.
    const int v = y * 16 + x;
    return std::array<int, 3>{v, 255 - v, v};
  };
  f.Fill(ramp);
  before.Fill(ramp);
  vfx::RunColourCorrections(f.Header(), f.Bits(), Object(), ObjectTrack(), 0, 0);
  // The run writes the range it measured back into the object's effect value, highest in the upper
  // half and lowest in the lower.
  EXPECT_EQ(object_->ple_EffectValues[FX_COLOR_RED_AUTO_EXPOSURE], 255 << 16);
  EXPECT_EQ(f.Pixels(), before.Pixels());
}

TEST_F(ColourEffects, AnEffectThatIsOffLeavesTheFrameAndEachKitRangeIsKept) {
  Frame f(3, 2), before(3, 2);
  f.Fill(fxtest::Pattern);
  before.Fill(fxtest::Pattern);
  object_->ple_EffectValues[RFX_EMBOSS] = 0;  // a value without its switch
  vfx::RunColourCorrections(f.Header(), f.Bits(), Object(), ObjectTrack(), 0, 0);
  vfx::RunColourEffects(f.Header(), f.Bits(), Object(), ObjectTrack(), 0, 0);
  EXPECT_EQ(f.Pixels(), before.Pixels());
  // Posterize at its bottom value does nothing; at its top it uses 4 levels.
  On(RFX_POSTERIZE, -32768);
  vfx::RunColourCorrections(f.Header(), f.Bits(), Object(), ObjectTrack(), 0, 0);
  EXPECT_EQ(f.Pixels(), before.Pixels());
  // The frame needs no refill, since the check above showed it still holds the pattern. The level
  // count is 66 - 62 = 4, in steps of 255 / 3 = 85.
  On(RFX_POSTERIZE, 32767);
  vfx::RunColourCorrections(f.Header(), f.Bits(), Object(), ObjectTrack(), 0, 0);
  for (int v : f.Pixels()) EXPECT_TRUE(v == 0 || v == 85 || v == 170 || v == 255) << v;
}

TEST_F(ColourEffects, TheColourMaskLimitsTheCorrectionsToTheMaskedColours) {
  uint8_t* mask = AllocObjectColorMask(Object());
  ASSERT_NE(mask, nullptr);
  for (int i = 0; i < 256; ++i) {
    // The mask holds a 256-entry table for each channel. Green and blue accept everything here, so
    // red alone decides, which the masked lambda below repeats.
    mask[kColorMaskRed + i] = i >= 128 ? 255 : 0;  // reds from 128 up belong to it
    mask[kColorMaskGreen + i] = 255;
    mask[kColorMaskBlue + i] = 255;
  }
  On(RFX_COLOR_MASK, 0);
  auto masked = [](Bgr p) { return p[2] >= 128; };
  // No correction on: the masked colours show the grey stripes.
  Frame f(5, 3);
  f.Fill(fxtest::Pattern);
  vfx::RunColourCorrections(f.Header(), f.Bits(), Object(), ObjectTrack(), 0, 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const Bgr p = fxtest::Pattern(x, y);
      // The stripes depend on the column only: 100, 150, 200, 100, 150 across the five pixels.
      const int stripe = (x % 3) * 50 + 100;
      const Bgr want = masked(p) ? Bgr{stripe, stripe, stripe} : p;
      EXPECT_EQ((Bgr{f.At(x, y)[0], f.At(x, y)[1], f.At(x, y)[2]}), want) << x << "," << y;
    }
  // Brightness on: only the masked colours are brightened.
  On(RFX_BRIGHTNESS, -16384);
  Frame g(5, 3);
  g.Fill(fxtest::Pattern);
  vfx::RunColourCorrections(g.Header(), g.Bits(), Object(), ObjectTrack(), 0, 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const Bgr p = fxtest::Pattern(x, y);
      // The gain is 0.5, and integer halving cuts just as the formula does. With a correction on,
      // the stripes must no longer appear.
      const Bgr want = masked(p) ? Bgr{p[0] / 2, p[1] / 2, p[2] / 2} : p;
      EXPECT_EQ((Bgr{g.At(x, y)[0], g.At(x, y)[1], g.At(x, y)[2]}), want) << x << "," << y;
    }
  FreeObjectColorMask(Object());
}

}  // namespace
