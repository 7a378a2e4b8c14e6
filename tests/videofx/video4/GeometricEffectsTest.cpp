// The effects that move pixels: quarter turns, field interpolation, the
// reflections, dilate and the mosaic, on small frames.
#include <gtest/gtest.h>

#include "model/objects/EffectTable.h"
#include "video/bitmaps/VideoFrame.h"
#include "videofx/video4/EffectFixture.h"
#include "model/records/ProjektFunctions.h"
#include "videofx/video4/GeometricEffects.h"

namespace {

using fxtest::Frame;

// Builds small frames from a known pattern, runs one effect on them and compares every pixel with
// a position, mean or size worked out in the test. Effects are switched on through On() and found
// by the run functions through Object(), so an effect stays in force until it is made passive.
// At() counts lines from the top, while the turn test computes with y from the bottom and
// converts. Video frames are reference counted and released by the test.
class GeometricEffects : public fxtest::EffectTest {};

TEST_F(GeometricEffects, AQuarterTurnMovesEachPixelAndTheOppositeTurnBringsItBack) {
  Frame source(5, 3);
  source.Fill(fxtest::Pattern);
  struct Turn {
    int32_t turns;
    LONG w, h;
  };
  for (Turn t : {Turn{1, 3, 5}, Turn{2, 5, 3}, Turn{3, 3, 5}}) {
    SCOPED_TRACE(t.turns);
    Frame turned(t.w, t.h);
    // The target must already have the turned size. One turn takes the bottom left pixel (0,0) to
    // (0,4), the top left of the 3 × 5 target, so it is clockwise; three turns take it to (2,0).
    ASSERT_TRUE(vfx::RotateBitsQuarter(turned.Header(), turned.Bits(), source.Header(), source.Bits(), t.turns));
    // x to the right, y up from the bottom line.
    for (LONG y = 0; y < 3; ++y)
      for (LONG x = 0; x < 5; ++x) {
        LONG dx = x, dy = y;
        if (t.turns == 1) dx = y, dy = 5 - 1 - x;
        if (t.turns == 3) dx = 3 - 1 - y, dy = x;
        if (t.turns == 2) dx = 5 - 1 - x, dy = 3 - 1 - y;
        const BYTE* want = source.At(x, 3 - 1 - y);
        const BYTE* got = turned.At(dx, t.h - 1 - dy);
        EXPECT_EQ(0, std::memcmp(want, got, 3)) << x << "," << y;
      }
  }
  // One turn of 5 × 3 needs a 3 × 5 target, so one of the source's own size is refused.
  Frame wrong(5, 3);
  EXPECT_FALSE(vfx::RotateBitsQuarter(wrong.Header(), wrong.Bits(), source.Header(), source.Bits(), 1));

  CVideoFrame* frame = CreateVideoFrame(5, 3, 24, true, 17);
  std::memcpy(frame->GetColorBits(), source.Bits(), source.Stride() * 3);
  for (int i = 0; i < 8 * 3; ++i) frame->GetAlphaBits()[i] = static_cast<BYTE>(i * 9);
  IJXVideoFrame* once = vfx::RotateVideoFrameQuarter(frame, 1);
  ASSERT_NE(once, nullptr);
  IJXVideoFrame* back = vfx::RotateVideoFrameQuarter(once, 3);
  ASSERT_NE(back, nullptr);
  for (int y = 0; y < 3; ++y)  // the rows' padding is not the frames' to compare
    EXPECT_EQ(0, std::memcmp(back->GetColorBits() + source.Stride() * y, frame->GetColorBits() + source.Stride() * y, 15));
  for (int y = 0; y < 3; ++y) EXPECT_EQ(0, std::memcmp(back->GetAlphaBits() + 8 * y, frame->GetAlphaBits() + 8 * y, 5));
  // Four turns are not treated as none: the result is null, not a copy.
  EXPECT_EQ(vfx::RotateVideoFrameQuarter(frame, 4), nullptr);
  back->Release();
  once->Release();
  frame->Release();
}

TEST_F(GeometricEffects, FieldInterpolationAveragesTheReplacedLines) {
  Frame two(3, 2);
  two.Fill([](int x, int y) { return std::array<int, 3>{10 * x + 100 * y, 7, y ? 9 : 200}; });
  Frame top(3, 2);
  top.Fill([](int x, int) { return std::array<int, 3>{10 * x, 7, 200}; });
  vfx::InterpolateFieldLines(two.Header(), two.Bits(), 0);
  EXPECT_EQ(two.Pixels(), top.Pixels()) << "field 0 of two lines copies the top line into the second";

  Frame five(3, 5), before(3, 5);
  five.Fill(fxtest::Pattern);
  before.Fill(fxtest::Pattern);
  vfx::InterpolateFieldLines(five.Header(), five.Bits(), 1);
  for (int x = 0; x < 3; ++x)
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(five.At(x, 0)[c], before.At(x, 1)[c]);
      EXPECT_EQ(five.At(x, 1)[c], before.At(x, 1)[c]);
      EXPECT_EQ(five.At(x, 2)[c], (before.At(x, 1)[c] + before.At(x, 3)[c]) >> 1);
      EXPECT_EQ(five.At(x, 4)[c], before.At(x, 3)[c]);
    }
}

TEST_F(GeometricEffects, TheSourceFrameIsTurnedAndACachedFrameStaysAsItWas) {
  CVideoFrame* frame = CreateVideoFrame(4, 2, 24, false, 17);
  Frame pattern(4, 2);
  pattern.Fill(fxtest::Pattern);
  std::memcpy(frame->GetColorBits(), pattern.Bits(), pattern.Stride() * 2);
  // With state 0 the same pointer comes back carrying a reference of its own, hence the extra
  // Release while frame is still in use.
  IJXVideoFrame* same = vfx::PrepareObjectSourceFrame(frame, GraphicFlagSet{}, 0, Object(), true);
  EXPECT_EQ(same, frame);
  same->Release();
  IJXVideoFrame* out =
      vfx::PrepareObjectSourceFrame(frame, GraphicFlagSet{}, vfx::kStateFieldInterpolation | 2, Object(), true);
  ASSERT_NE(out, frame);
  SIZE size{};
  out->GetSize(&size);
  EXPECT_EQ(size.cx, 4);
  EXPECT_EQ(0, std::memcmp(frame->GetColorBits(), pattern.Bits(), pattern.Stride() * 2)) << "the input is untouched";
  out->Release();
  frame->Release();
}

TEST_F(GeometricEffects, ReflectionsReverseTheLinesAndTheColumns) {
  Frame f(3, 2), before(3, 2);
  f.Fill(fxtest::Pattern);
  before.Fill(fxtest::Pattern);
  On(FX_MIRROR_VERT, 0);
  On(FX_MIRROR_HORIZ, 0);
  vfx::RunMirrorEffects(f.Header(), f.Bits(), nullptr, nullptr, Object(), 0, nullptr);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(0, std::memcmp(f.At(x, y), before.At(2 - x, 1 - y), 3));
}

TEST_F(GeometricEffects, DilateRunsItsIterationsAndNoneAtTheBottom) {
  // The four pairs fit value / 4096 cut toward zero, plus 7: -28672 gives -7 + 7 = 0, 32767 gives
  // 7 + 7 = 14, and -4095 gives 0 + 7 = 7, where rounding down would give 6.
  EXPECT_EQ(vfx::MorphologyIterations(-28672), 0);
  EXPECT_EQ(vfx::MorphologyIterations(32767), 14);
  EXPECT_EQ(vfx::MorphologyIterations(-24576), 1);
  EXPECT_EQ(vfx::MorphologyIterations(-4095), 7);
  Frame f(7, 7);
  f.At(3, 3)[1] = 200;
  On(RFX_DILATE, -24576);  // one iteration: the bright pixel grows to 3 × 3
  vfx::RunIntelDistortions(f.Header(), f.Bits(), nullptr, nullptr, Object(), ObjectTrack(), 0, 0);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x)
      EXPECT_EQ(f.At(x, y)[1], std::abs(x - 3) <= 1 && std::abs(y - 3) <= 1 ? 200 : 0) << x << "," << y;
  Frame g(7, 7);
  g.At(3, 3)[1] = 200;
  On(RFX_DILATE, -28672);
  vfx::RunIntelDistortions(g.Header(), g.Bits(), nullptr, nullptr, Object(), ObjectTrack(), 0, 0);
  EXPECT_EQ(g.At(3, 2)[1], 0);
}

TEST_F(GeometricEffects, TheMosaicFillsEachTileWithItsMeanFromTheTopLeft) {
  Frame f(5, 3), before(5, 3);
  f.Fill(fxtest::Pattern);
  before.Fill(fxtest::Pattern);
  // The division gives -30146.56, cut to -30146. Turned back below, that is 2.0004 and the cast
  // makes it 2; a value rounded down to -30147 would end just under 2 and become 1.
  const int32_t value = static_cast<int32_t>((2 - 25) * 32768 / 25);  // tile 2
  On(RFX_MOSAIK, value);
  const int u = static_cast<int>(value * 25 / 32768.0 + 25);
  ASSERT_EQ(u, 2);
  vfx::RunLeadMosaic(f.Header(), f.Bits(), nullptr, nullptr, Object(), ObjectTrack(), 0, 0);
  for (int ty = 0; ty < 3; ty += 2)
    for (int tx = 0; tx < 5; tx += 2)
      for (int c = 0; c < 3; ++c) {
        // Tiles at the right and bottom edges are smaller, and n counts the pixels they really
        // have: the tile at (4,2) is a single pixel and keeps its value. The sums come from the
        // untouched copy because f already holds the means.
        int sum = 0, n = 0;
        for (int y = ty; y < std::min(ty + 2, 3); ++y)
          for (int x = tx; x < std::min(tx + 2, 5); ++x) sum += before.At(x, y)[c], ++n;
        for (int y = ty; y < std::min(ty + 2, 3); ++y)
          for (int x = tx; x < std::min(tx + 2, 5); ++x) EXPECT_EQ(f.At(x, y)[c], sum / n) << x << "," << y;
      }
}

TEST_F(GeometricEffects, AWhirlpoolOfNoStrengthKeepsThePictureAndAFishEyeMovesItsBorder) {
  Frame f(64, 48), before(64, 48);
  f.Fill(fxtest::Pattern);
  before.Fill(fxtest::Pattern);
  On(RFX_WHIRLPOOL, 0);
  vfx::RunIntelDistortions(f.Header(), f.Bits(), nullptr, nullptr, Object(), ObjectTrack(), 0, 0);
  EXPECT_EQ(f.Pixels(), before.Pixels());
  // Leaves the fish eye as the only distortion switched on here, so a change in f, which still
  // equals before, comes from it.
  SFXSetPassive(Object(), RFX_WHIRLPOOL);
  On(RFX_FISHEYE, 32767);
  vfx::RunIntelDistortions(f.Header(), f.Bits(), nullptr, nullptr, Object(), ObjectTrack(), 0, 0);
  EXPECT_NE(f.Pixels(), before.Pixels());
}

TEST_F(GeometricEffects, TheRotateEditAddsQuarterTurnsAndCountsAsAChange) {
  const int32_t changes = GetProjektChangeCount(movie_);
  vfx::RotateObjectQuarter(Object(), movie_, 1);
  // The low two bits count the turns: 1, then 1 + 2 = 3, then 3 + 1 = 4, which wraps to 0.
  EXPECT_EQ(object_->ple_Rotation & 3, 1u);
  vfx::RotateObjectQuarter(Object(), movie_, 2);
  EXPECT_EQ(object_->ple_Rotation & 3, 3u);
  vfx::RotateObjectQuarter(Object(), movie_, 1);
  EXPECT_EQ(object_->ple_Rotation & 3, 0u);
  // Each edit counts, even though the three together bring the object back to no turn.
  EXPECT_EQ(GetProjektChangeCount(movie_), changes + 3);
  EXPECT_TRUE(object_->ple_Flags & 0x800u);
}

}  // namespace
