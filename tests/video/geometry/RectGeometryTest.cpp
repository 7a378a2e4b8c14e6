// Rectangles, sizes, quads and angles as callers hand them in: exact numbers
// at the sizes the engine meets (PAL, HD, odd and degenerate sizes).
#include <gtest/gtest.h>

#include <cmath>

#include "video/RectPrinting.h"
#include "video/geometry/Angles.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/DblGeometry.h"
#include "video/geometry/QuadTests.h"
#include "records/PlayListEntry.h"

namespace {

// Holds the geometry helpers to numbers that can be worked out by hand: aspect fits, pixel aspect,
// quarter turns, rounding, preview sizes, angles, key colours and quads. The tests share no state,
// so their order does not matter; the tables put input and expected result side by side. In screen
// coordinates y grows downwards, so a positive turn goes clockwise, and quad corners P[0] to P[3]
// run round from the top left. Zero, empty and degenerate input has rows of its own, because the
// helpers answer it differently.
TEST(AspectRatio, FitRectToAspectRatioKeepsTheAskedEdges) {
  struct Case {
    RECT source;
    double aspect;
    uint32_t flags;
    RECT expected;
  };
  // A 16:9 picture 720 wide is 405 high, which leaves (576 − 405) / 2 = 85.5 above it. Covering
  // keeps the 576 rows instead and overhangs by (1024 − 720) / 2 = 152 on both sides, hence the
  // negative left edge.
  const Case cases[] = {
      {{0, 0, 720, 576}, 16.0 / 9, FIT_INSIDE, {0, 86, 720, 491}},       // letterbox, offset round(85.5)
      {{0, 0, 720, 576}, 16.0 / 9, FIT_COVER, {-152, 0, 872, 576}},      // covering: 1024 wide
      {{0, 0, 720, 576}, 16.0 / 9, FIT_BY_WIDTH | FIT_TOP, {0, 0, 720, 405}},
      {{0, 0, 720, 576}, 1.0, FIT_BY_HEIGHT | FIT_RIGHT, {144, 0, 720, 576}},
      {{0, 0, 1920, 1080}, 4.0 / 3, FIT_INSIDE, {240, 0, 1680, 1080}},  // pillarbox
      {{10, 20, 11, 21}, 1000.0, FIT_INSIDE, {10, 20, 11, 21}},          // at least 1 high
      {{0, 0, 720, 576}, 0.0, FIT_INSIDE, {0, 0, 0, 0}},
      {{5, 5, 5, 100}, 1.0, FIT_INSIDE, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, FitRectToAspectRatio(c.source, c.aspect, c.flags)) << c.source;

  CDblRect d = FitDblRectToAspectRatio({0, 0, 720, 576}, 16.0 / 9, FIT_INSIDE);
  EXPECT_DOUBLE_EQ(85.5, d.top);
  EXPECT_DOUBLE_EQ(490.5, d.bottom);
  // Unlike the integer version, which returns an empty rectangle for aspect 0, the double version
  // hands the source back.
  CDblRect unchanged = FitDblRectToAspectRatio({1, 2, 3, 4}, 0.0, FIT_INSIDE);
  EXPECT_EQ(1, unchanged.left);
  EXPECT_EQ(4, unchanged.bottom);
}

TEST(AspectRatio, PixelAspectTurnsStoredSizesIntoSquarePixels) {
  // The factor is the shown aspect over the stored one: 1.3333 / (720 / 576) = 1.0667, and 720 ×
  // 1.0667 = 768.
  EXPECT_NEAR(1.0666667, GetPixelAspectFactor({720, 576}, 4.0 / 3), 1e-6);
  SIZE s = ApplyPixelAspectToSize({720, 576}, 4.0 / 3);
  EXPECT_EQ(768, s.cx);
  EXPECT_EQ(576, s.cy);
  s = ApplyPixelAspectToSize({720, 480}, 4.0 / 3);  // f < 1 stretches the height
  EXPECT_EQ(720, s.cx);
  EXPECT_EQ(540, s.cy);
  // 12 and 0.05 would give factors of 9.6 and 0.04 and are answered with 1 instead; 1.25 is 720 /
  // 576 itself, so its factor is 1 anyway.
  for (double outOfRange : {12.0, 0.05, 1.25})
    EXPECT_EQ(1.0, GetPixelAspectFactor({720, 576}, outOfRange)) << outOfRange;
  EXPECT_EQ(1.0, GetPixelAspectFactor({0, 576}, 4.0 / 3));
}

TEST(AspectRatio, QuarterTurnsOfSizesAspectsAndRects) {
  struct Case {
    RECT rect;
    SIZE frame;
    uint32_t code;
    RECT expected;
  };
  // After one turn the 100 × 50 frame is 50 × 100 and a point (x, y) lands at (50 − y, x): rows 0
  // to 20 become columns 30 to 50. Three turns give (y, 100 − x).
  const Case cases[] = {
      {{0, 0, 10, 20}, {100, 50}, 1, {30, 0, 50, 10}},
      {{0, 0, 10, 20}, {100, 50}, 2, {90, 30, 100, 50}},
      {{0, 0, 10, 20}, {100, 50}, 3, {0, 90, 20, 100}},
      {{0, 0, 10, 20}, {100, 50}, 4, {0, 0, 10, 20}},  // only bits 0-1 count
      {{0, 0, 10, 20}, {0, 50}, 1, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, RotateRectInSize(c.rect, c.frame, c.code)) << c.code;
  // 0x1001 counts as one turn, since its low two bits are 1; the higher bit is ignored.
  EXPECT_EQ(576, SwapSizeForRotation({720, 576}, 0x1001).cx);
  EXPECT_EQ(720, SwapSizeForRotation({720, 576}, 2).cx);
  EXPECT_DOUBLE_EQ(0.5625, SwapAspectForRotation(16.0 / 9, 3));
  // Aspect 0 has no reciprocal, so a large finite value stands for it.
  EXPECT_DOUBLE_EQ(1e6, SwapAspectForRotation(0.0, 1));
  EXPECT_DOUBLE_EQ(2.0, SwapAspectForRotation(2.0, 2));

  EXPECT_EQ((RECT{-15, -10, 5, 10}), RotateRectQuarterTurns({-10, -5, 10, 15}, 1, 0, 0));
  EXPECT_EQ((RECT{0, -5, 20, 15}), RotateRectQuarterTurns({0, -5, 20, 15}, 2, kIntCenterAuto, kIntCenterAuto));
  CDblRect q = RotateDblRectQuarterTurns({0, 0, 10, 4}, 1, kDblCenterAuto, kDblCenterAuto);
  EXPECT_EQ(3, q.left);  // 5 − (4 − 2) = 3
  // About the centre (5, 2) the x range 0 to 10 becomes the y range 2 − 5 = −3 to 2 + 5 = 7.
  EXPECT_EQ(-3, q.top);
  EXPECT_EQ(7, q.right);
  EXPECT_EQ(7, q.bottom);
}

TEST(AspectRatio, DoubleRectsRoundOutwardsInwardsOrNearest) {
  struct Case {
    double mode;
    RECT expected;
  };
  // Left of the origin: the covering rectangle must still cover.
  for (const Case& c : {Case{kRoundUp, {-3, 1, 3, 5}}, Case{kRoundDown, {-2, 2, 2, 4}}, Case{kRoundNearest, {-3, 1, 3, 4}}})
    EXPECT_EQ(c.expected, DblRectToIntRect(-2.5, 1.2, 5.0, 3.0, c.mode)) << c.mode;
  // The bits act together: 0x2 alone rounds up, 0x100 alone rounds to nearest, and both at once
  // round down.
  EXPECT_EQ(kRoundNearest, GetPlacementRoundingMode(0x100));
  EXPECT_EQ(kRoundUp, GetPlacementRoundingMode(0x2));
  EXPECT_EQ(kRoundDown, GetPlacementRoundingMode(0x102));
  EXPECT_EQ(kRoundUp, GetPlacementRoundingMode(0x404));
  // The result holds inclusive corners counted from the bottom. Three columns from 1 end at 3;
  // four rows from 2 end at 5, and in a height of 8 row y becomes 7 − y, so 2 and 5 trade places.
  BottomUpCorners c = TopDownToBottomUpCorners(10, 8, 1, 2, 3, 4);
  EXPECT_EQ(1, c.x1);
  EXPECT_EQ(3, c.x2);
  EXPECT_EQ(2, c.y1);
  EXPECT_EQ(5, c.y2);
}

TEST(AspectRatio, AspectIntervalsOfIntegerSizes) {
  EXPECT_TRUE(AspectMatchesSize(720, 576, 1.25));
  EXPECT_FALSE(AspectMatchesSize(720, 576, 1.3));
  EXPECT_TRUE(AspectMatchesSize(5, 1, 1e300));  // height 1: no upper bound
  EXPECT_FALSE(SizesHaveCompatibleAspect(720, 576, 720, 480));
  EXPECT_TRUE(SizesHaveCompatibleAspect(720, 576, 720, 577));
  // 704 / 560 is 1.257 against 1.25 and still passes, so the quotients need not be equal.
  EXPECT_TRUE(SizesHaveCompatibleAspect(720, 576, 704, 560));
}

TEST(AspectRatio, PreviewSizes) {
  struct Case {
    SIZE size;
    int32_t divisor;
    uint32_t flags;
    SIZE expected;
  };
  const RECT window{0, 0, 400, 400};
  // A division that would leave nothing is dropped: 6 / 8 is 0, so 6 × 6 stays. With multiples of
  // 4, a height of 3 becomes 4 rather than 0.
  const Case cases[] = {
      {{720, 576}, 1, PREVIEW_FIT_WINDOW, {400, 320}},
      {{720, 576}, 4, PREVIEW_DIVIDE, {180, 144}},
      {{720, 576}, 3, PREVIEW_DIVIDE, {720, 576}},  // odd divisors are not used
      {{6, 6}, 8, PREVIEW_DIVIDE, {6, 6}},           // would be empty
      {{722, 3}, 1, PREVIEW_MULTIPLE_OF_4, {720, 4}},
      {{0, 5}, 2, PREVIEW_DIVIDE, {0, 5}},
  };
  for (const Case& c : cases) {
    SIZE s = CalcPreviewSize(c.size, window, c.divisor, c.flags);
    EXPECT_EQ(c.expected.cx, s.cx) << c.size.cx << "x" << c.size.cy << " flags " << c.flags;
    EXPECT_EQ(c.expected.cy, s.cy) << c.size.cx << "x" << c.size.cy << " flags " << c.flags;
  }
}

TEST(Angles, StoredValuesReduceOnlyOutsideThe32BitRange) {
  EXPECT_EQ(70000, CheckRotationValueRange(70000, RFX_ROTATION_Z));
  EXPECT_EQ(-65536, CheckRotationValueRange(-65536, RFX_ROTATION_Z));
  // 2147483648 is the first value beyond a signed 32-bit integer and is reduced modulo 65536 to 0;
  // one below the smallest such integer gives 65535. 70000 still fits, so it keeps its extra turn.
  EXPECT_EQ(0, CheckRotationValueRange(2147483648LL, RFX_ROTATION_Z));
  EXPECT_EQ(65535, CheckRotationValueRange(-2147483649LL, RFX_ROTATION_Z));
  struct Case {
    double in, out;
  };
  // A whole turn can come back as either end: 720 gives 0, while 360 and −720 give 360.
  for (const Case& c : {Case{-90, 270}, Case{400, 40}, Case{720, 0}, Case{360, 360}, Case{-720, 360}})
    EXPECT_DOUBLE_EQ(c.out, NormalizeDegrees(c.in)) << c.in;
  EXPECT_DOUBLE_EQ(1.5 * Pi(), GetVectorAngle(0, -1));
  EXPECT_DOUBLE_EQ(Pi(), GetVectorAngle(-1, 0));
  EXPECT_DOUBLE_EQ(1.75 * Pi(), GetVectorAngle(1, -1));
  EXPECT_NEAR(Pi() / 2, DegreesToRadians(90), 1e-15);
  EXPECT_NEAR(90, RadiansToDegrees(Pi() / 2), 1e-12);
}

TEST(Angles, KeyColourOfTheMixModeAtAnOpacity) {
  struct Case {
    uint32_t mix;
    int32_t opacity;
    COLORREF expected;
  };
  // A COLORREF keeps red in the low byte, then green, then blue. Opacity 256 is full strength, so
  // 128 halves the colour: 10, 200, 30 become 5, 100, 15, written 0x0F6405. With both box flags
  // set, blue wins.
  const Case cases[] = {
      {VMF_BLUE_BOX, 256, 205u << 16},  // m = 80 × 510 / 100 = 408
      {VMF_BLUE_BOX, 128, 103u << 16},
      {VMF_GREEN_BOX, 256, 129u << 8},  // green range (50, 20): m = 255
      {VMF_BLUE_BOX | VMF_GREEN_BOX, 256, 205u << 16},
      {VMF_TRANSPARENT, 128, 0x0F6405},  // lower bounds 10, 200, 30 halved
      {VMF_WHITE_BOX, 256, 0xFFFFFF},
      {VMF_STAMP, 256, 0},
  };
  for (const Case& c : cases) {
    PlayListEntry o{};
    o.ple_VideoMixFlags = c.mix;
    o.ple_BlueBoxRange[0] = 40;
    o.ple_BlueBoxRange[1] = 80;
    o.ple_GreenBoxRange[0] = 50;
    o.ple_GreenBoxRange[1] = 20;
    o.ple_TransparentRange[0] = 10;
    o.ple_TransparentRange[2] = 200;
    o.ple_TransparentRange[4] = 30;
    EXPECT_EQ(c.expected, GetKeyColour(&o, c.opacity)) << std::hex << c.mix;
  }
}

TEST(Quads, PointInsideAQuadAndItsEdges) {
  CDblQuad square(CDblRect{0, 0, 10, 10});
  // Turned by 45 degrees about (5, 5), the corners lie 7.07 from the centre along the axes. A
  // point is inside while |x − 5| + |y − 5| stays within that: (5, −1) gives 6, (0.5, 0.5) gives
  // 9.
  CDblQuad diamond = RectToRotatedQuad({0, 0, 10, 10}, Pi() / 4, kDblCenterAuto, kDblCenterAuto);
  CDblQuad point;
  for (CDblPoint& p : point.P) p = {3, 3};
  struct Case {
    const CDblQuad* quad;
    CDblPoint p;
    bool inside;
  };
  const Case cases[] = {
      {&square, {5, 5}, true},   {&square, {10, 5}, true},  // an edge counts as inside
      {&square, {11, 5}, false}, {&square, {5, -0.1}, false},
      {&diamond, {5, 5}, true},  {&diamond, {5, -1}, true},  // beyond the unturned square
      {&diamond, {0.5, 0.5}, false}, {&point, {3, 3}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.inside, IsPointInQuad(*c.quad, c.p)) << c.p.x << "," << c.p.y;
  EXPECT_TRUE(QuadContainsRect(square, {2, 2, 8, 8}));
  EXPECT_TRUE(QuadContainsRect(diamond, {3, 3, 7, 7}));
  EXPECT_FALSE(QuadContainsRect(diamond, {0, 0, 10, 10}));
  EXPECT_TRUE(IsPointInsideQuadEdges(10, 10, square));
  EXPECT_FALSE(IsPointInsideQuadEdges(10.5, 5, square));
}

TEST(Quads, RotatedPlacementsAndFrameCover) {
  bool covers = true;
  // The half diagonal is 14.14, so the turned square spans 35.86 to 64.14 and its bounds round
  // outwards to 35 and 65.
  RECT b = CalcRotatedDestBounds({100, 100}, 1.0, 40, 40, 20, 20, Pi() / 4, &covers);
  EXPECT_EQ((RECT{35, 35, 65, 65}), b);
  EXPECT_FALSE(covers);
  b = CalcRotatedDestBounds({100, 100}, 1.0, -50, -50, 200, 200, 0.1, &covers);
  EXPECT_EQ((RECT{0, 0, 100, 100}), b);
  EXPECT_TRUE(covers);
  // Non-square pixels: a 720×576 frame shown 4:3 turns in square pixels and
  // keeps its centre.
  CDblQuad q = CalcRotatedPlacementQuad({720, 576}, 4.0 / 3, {0, 0, 720, 576}, Pi() / 2);
  CDblRect qb = GetQuadBounds(q);
  EXPECT_NEAR(360 - 576 / 2.0 / (4.0 / 3 / 1.25), qb.left, 1e-9);
  EXPECT_NEAR(288, (qb.top + qb.bottom) / 2, 1e-9);

  // An exact fit covers the frame; half a pixel of offset uncovers the left edge, and a true last
  // argument rules cover out even for the exact fit.
  EXPECT_TRUE(PlacementCoversFrame({720, 576}, 0, 0, 720, 576, {0, 0, 720, 576}, 0, false));
  EXPECT_FALSE(PlacementCoversFrame({720, 576}, 0.5, 0, 720, 576, {0, 0, 720, 576}, 0x400, false));
  EXPECT_FALSE(PlacementCoversFrame({720, 576}, 0, 0, 720, 576, {0, 0, 720, 576}, 0, true));
}

TEST(Quads, ThreeDimensionalTurnsAndProjection) {
  CDbl3DQuad q(CDblQuad(CDblRect{0, 0, 100, 50}));
  q.RotateX(Pi() / 2, q.GetCenter());
  for (const CDbl3DPoint& p : q.P) EXPECT_NEAR(25, p.y, 1e-9);
  CDblQuad flat;
  // The eye is at z = 250, and the turn has put the edges at z = 25 and −25, so they are 225 and
  // 275 away from it.
  ASSERT_EQ(S_OK, q.GetPerspectiveQuad(&flat, {50, 25, 250}));
  EXPECT_NEAR(25, flat.P[0].y, 1e-9);
  // The nearer edge (z = 25) spreads wider than the farther one.
  EXPECT_LT(flat.P[0].x, flat.P[3].x);

  CDbl3DQuad behind(CDblQuad(CDblRect{0, 0, 100, 50}));
  // A corner beyond the eye cannot be projected, so the whole quad is refused.
  behind.P[2].z = 300;
  CDblQuad unchanged;
  EXPECT_EQ(E_FAIL, behind.GetPerspectiveQuad(&unchanged, {50, 25, 250}));

  // Flipping also reorders the corners, so that P[0] is still the top left one.
  CDblQuad up = FlipQuadVertically(CDblQuad(CDblRect{1, 2, 11, 7}), 10);
  EXPECT_EQ(1, up.P[0].x);
  EXPECT_EQ(3, up.P[0].y);  // the old left-bottom corner, 10 − 7
  EXPECT_EQ(8, up.P[3].y);
  EXPECT_EQ(10, GetQuadMidWidth(CDblQuad(CDblRect{1, 2, 11, 7})));
  EXPECT_EQ(5, GetQuadMidHeight(CDblQuad(CDblRect{1, 2, 11, 7})));
  EXPECT_EQ((RECT{1, 2, 12, 8}), QuadBoundsToIntRect(CDblQuad(CDblRect{1.5, 2, 11.2, 7.5}), kRoundUp));
}

}  // namespace
