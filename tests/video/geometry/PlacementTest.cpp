// Placement of objects in a movie's frame through their size and position
// effects, the setters that run it backwards, the placement handles driven
// with dragged corners, and the perspective quads behind them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "model/objects/ArrangementFixture.h"
#include "model/objects/RubberBands.h"
#include "model/objects/StaticEffects.h"
#include "support/ScopedValue.h"
#include "video/RectPrinting.h"
#include "video/diag/VideoEngineOptions.h"
#include "video/geometry/Angles.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Perspective.h"
#include "video/geometry/Placement.h"
#include "video/geometry/PlacementHandles.h"

namespace {

// Places objects in a 1920 × 1080 movie frame and compares the rectangles, quads and effect values
// that result. A test typically takes an object from Object, switches effects on with Static or
// Rubber and reads the placement at time 1000 through Placed or PlacedQuad. Setters and handle
// drags go the other way: they write effect values, and the same placement functions read them
// back. The objects of a test share one media and one movie project, so changed movie settings
// hold for the rest of that test. The aspect statistics use projects of their own in SampleBase's
// list.
class PlacementTest : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    media_ = std::make_unique<ProjektInfo>();
    media_->pi_Type = PROJEKT_MEDIA;
    media_->pi_Res[0] = 720;
    media_->pi_Res[1] = 576;
    movie_ = std::make_unique<ProjektInfo>();
    movie_->pi_Type = PROJEKT_MOVIE;
    movie_->pi_Res[0] = kFrame.cx;
    movie_->pi_Res[1] = kFrame.cy;
    movie_->pi_AspectRatio = 16.0 / 9;
  }

  // The object borrows media_ as its source, and the reset gives it neutral size and position
  // values, so a test starts from an unscaled, centred placement.
  PlayListEntry* Object(uint32_t kind) {
    PlayListEntry* o = LooseObject(0, 48000, 0, NewSource(kind));
    o->ple_SourceProjekt = media_.get();
    ResetPLESizePosition(o);
    return o;
  }
  // Writes the value and switches the effect on; the anti-cropping test shows that an inactive
  // effect leaves the placement alone.
  void Static(PlayListEntry* o, int32_t id, int32_t value) {
    o->ple_EffectValues[id] = value;
    SFXSetActive(o, id);
  }
  void Rubber(PlayListEntry* o, int32_t id, int32_t value) {
    // A failed ASSERT leaves this helper only; the test itself runs on with the effect not
    // switched on.
    ASSERT_TRUE(SetPointValueAt(o, id, 0, value));
    RFXSetActive(o, id);
  }
  RECT Placed(PlayListEntry* o, SIZE frame = kFrame) {
    return CalcPLEPlacementRect(o, movie_.get(), 1000, frame, 16.0 / 9);
  }
  CDblRect PlacedQuad(PlayListEntry* o, uint32_t* flags = nullptr) {
    return CalcPLEPlacementQuad(o, movie_.get(), 1000, kFrame, 16.0 / 9, flags, 0);
  }

  static constexpr SIZE kFrame{1920, 1080};
  std::unique_ptr<ProjektInfo> media_;
  std::unique_ptr<ProjektInfo> movie_;
};

TEST_F(PlacementTest, SizeAndPositionEffectsPlaceTheObject) {
  struct Case {
    const char* what;
    uint32_t kind;
    int32_t id, value;  // one static effect, id 0 for none
    RECT expected;
  };
  // Static sizes count 6553 steps per factor 1 from -32768 up: 3277 steps are half the width, 2 *
  // 6553 are zoom 2, so 3840 × 2160 around the centre (960, 540) starts at (-960, -540). Positions
  // span one frame size at ±32767, with positive Y upwards. The picture has 720 / 576 = 1.25, so
  // it is 1350 wide at height 1080 and starts at (1920 - 1350) / 2 = 285.
  const Case cases[] = {
      {"video fills the area", MEDIA_KIND_VIDEO, 0, 0, {0, 0, 1920, 1080}},
      {"picture keeps its aspect", MEDIA_KIND_PICTURE, 0, 0, {285, 0, 1635, 1080}},
      {"half width centred", MEDIA_KIND_VIDEO, RFX_WIDTH, -32768 + 3277, {480, 0, 1440, 1080}},
      {"width value -32768 is 0", MEDIA_KIND_VIDEO, RFX_WIDTH, -32768, {960, 0, 960, 1080}},
      {"Y +32767: bottom edge on the top", MEDIA_KIND_VIDEO, RFX_Y_POSITION, 32767, {0, -1080, 1920, 0}},
      {"X -32767: just outside left", MEDIA_KIND_VIDEO, RFX_X_POSITION, -32767, {-1920, 0, 0, 1080}},
      {"zoom 2x", MEDIA_KIND_VIDEO, RFX_Z_POSITION, -32768 + 2 * 6553, {-960, -540, 2880, 1620}},
  };
  for (const Case& c : cases) {
    PlayListEntry* o = Object(c.kind);
    o->ple_OrigWidth = 720;
    o->ple_OrigHeight = 576;
    if (c.id) Static(o, c.id, c.value);
    EXPECT_EQ(c.expected, Placed(o)) << c.what;
  }
  // Width 32767 is 65535/6553 times as wide.
  PlayListEntry* wide = Object(MEDIA_KIND_VIDEO);
  Static(wide, RFX_WIDTH, 32767);
  EXPECT_NEAR(1920 * 65535.0 / 6553, PlacedQuad(wide).Width(), 0.5);
}

TEST_F(PlacementTest, AnimatedSizesStayFractionalAndRoundOutwards) {
  PlayListEntry* o = Object(MEDIA_KIND_VIDEO);
  Rubber(o, RFX_Z_POSITION, 1000);
  // Starts with bits set, so the exact comparison below shows that the call replaces the flags
  // instead of adding to them.
  uint32_t flags = 0x3E;
  CDblRect q = PlacedQuad(o, &flags);
  double z = ZoomValueToFactor(1000);
  EXPECT_DOUBLE_EQ(1920 * z, q.Width());
  EXPECT_DOUBLE_EQ(1080 * z, q.Height());
  EXPECT_EQ(PLACEMENT_SIZE_ANIMATED, flags);
  RECT r = Placed(o);
  // The integer rectangle encloses the fractional quad: left is rounded down, right is rounded up.
  EXPECT_EQ(std::floor(q.left), r.left);
  EXPECT_EQ(std::ceil(q.right), r.right);

  // The rubber band's zoom scale is not the static one: 16384 means 3.5 here, but (16384 + 32768)
  // / 6553, about 7.5, as a static value.
  EXPECT_DOUBLE_EQ(3.5, ZoomValueToFactor(16384));
  EXPECT_DOUBLE_EQ(0.5, ZoomValueToFactor(-16384));
  EXPECT_EQ(16384, ZoomFactorToValue(3.5));
  EXPECT_EQ(-16384, ZoomFactorToValue(0.5));
  // The top of the static scale, 65535 / 6553 or about 10, converts to the same rubber-band value
  // as factor 10.
  EXPECT_EQ(ZoomFactorToValue(10.0), ScaleValueToZoomValue(32767));
}

// The engine options' sub-pixel switch is the bit the placement reads: an
// animated position keeps its fraction only while it is on.
TEST_F(PlacementTest, TheOptionsSubpixelSwitchDecidesWhetherAnAnimatedPositionKeepsItsFraction) {
  // The engine flags are global, so the change is confined to this test.
  jxtest::ScopedValue<uint32_t> flags(InitialSettings.veFlags);
  PlayListEntry* o = Object(MEDIA_KIND_VIDEO);
  // 1001 of 32767 moves the object by about 58.65 pixels in a 1920 wide frame, so a kept fraction
  // is plain to see.
  Rubber(o, RFX_X_POSITION, 1001);
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    SetVideoEngineFlags(on ? VIDENG_FLAGS_DEFAULT : VIDENG_FLAGS_DEFAULT & ~VIDENG_FLAG_SUBPIXEL_DYN_SIZE_POS);
    uint32_t placed = 0x3E;
    const CDblRect q = PlacedQuad(o, &placed);
    EXPECT_EQ(on, (placed & PLACEMENT_X_FRACTIONAL) != 0);
    EXPECT_EQ(on, q.left != std::round(q.left)) << q.left;
  }
}

TEST_F(PlacementTest, AntiCroppingMarginsNarrowTheArea) {
  PlayListEntry* o = Object(MEDIA_KIND_VIDEO);
  movie_->pi_AntiCropping = 1;
  EXPECT_EQ((RECT{0, 0, 1920, 1080}), Placed(o));  // id 84 off
  SFXSetActive(o, RFX_ANTI_CROPPING);
  EXPECT_EQ((RECT{0, 0, 1920, 1080}), Placed(o));  // all margins 0
  // A percentage of 10 on both sides leaves 0.9 of the frame: 1728 of 1920 pixels, with 96 free at
  // the left and at the right, and 972 of 1080 with 54 above and below.
  for (int i = 0; i < 4; ++i) movie_->pi_AntiCroppingPercent[i] = 10;
  EXPECT_EQ((RECT{96, 54, 1824, 1026}), Placed(o));
  EXPECT_DOUBLE_EQ(0.9, GetAntiCroppingSizeFraction(RFX_WIDTH, movie_.get()));
  // Equal margins leave the centre at one half; without a movie the answer is one half as well.
  EXPECT_DOUBLE_EQ(0.5, GetAntiCroppingPositionFraction(RFX_X_POSITION, movie_.get()));
  EXPECT_DOUBLE_EQ(0.5, GetAntiCroppingPositionFraction(RFX_Y_POSITION, nullptr));
}

TEST_F(PlacementTest, SettersMeasureBackWhatTheyStored) {
  PlayListEntry* o = Object(MEDIA_KIND_VIDEO);
  // The last four arguments are left, top, width and height: 100 + 640 = 740 and 50 + 360 = 410.
  SetPLEPlacement(o, movie_.get(), 1000, kFrame, 16.0 / 9, 100, 50, 640, 360);
  EXPECT_EQ((RECT{100, 50, 740, 410}), Placed(o));
  EXPECT_TRUE(SFXIsActive(o, RFX_WIDTH));
  // A collapsed width is switched off first and then scaled from the area.
  Static(o, RFX_WIDTH, -32768);
  EXPECT_NEAR(960, SetPLEPlacementWidth(o, movie_.get(), 1000, kFrame, 16.0 / 9, 960), 0.5);
  // Offsets write the static value so that static + rubber band hit the target.
  Rubber(o, RFX_X_POSITION, 1000);
  // One half is the centre, value 0. The rubber band adds 1000 at this time, so the static value
  // becomes -1000 to cancel it.
  SetPLEOffsetFraction(o, movie_.get(), 1000, RFX_X_POSITION, 0.5);
  EXPECT_EQ(0, GetPLEOffsetValue(o, movie_.get(), 1000, RFX_X_POSITION, nullptr));
  EXPECT_EQ(-1000, o->ple_EffectValues[RFX_X_POSITION]);
  ResetPLESizePosition(o);
  // Neutral is not 0 for sizes: on the static scale 0 would mean 32768 / 6553, about five times
  // the size.
  EXPECT_EQ(kNeutralSizeValue, o->ple_EffectValues[RFX_Z_POSITION]);
  EXPECT_FALSE(SFXIsActive(o, RFX_X_POSITION));
}

TEST_F(PlacementTest, AspectStatisticsKeepTheTwoCommonestRatios) {
  // Puts a project with counted ratios into the global list, from which
  // GetDominantSimpleAspectRatio gathers them. The test owns it.
  auto count = [this](std::initializer_list<double> ratios) {
    ProjektInfo* p = new ProjektInfo{};
    p->pi_Type = PROJEKT_MEDIA;
    AddTail(&SampleBase->sb_ProjektList, &p->pi_MinNode, &SampleBase->sb_ProjektCount);
    for (double r : ratios) UpdateSimpleAspectRatioCounter(p, r);
    return p;
  };
  // 4:3 is counted twice and 16:9 once; 2.35 finds both places taken and leaves just the
  // SARC_THIRD_SEEN flag.
  ProjektInfo* p = count({4.0 / 3, 16.0 / 9, 4.0 / 3, 2.35});
  ASSERT_NE(nullptr, p->pi_AspectRatioCounter);
  EXPECT_EQ(2u, p->pi_AspectRatioCounter->sarc_FirstCount);
  EXPECT_EQ(1u, p->pi_AspectRatioCounter->sarc_SecondCount);
  EXPECT_EQ(SARC_FIRST | SARC_SECOND | SARC_THIRD_SEEN, p->pi_AspectRatioCounter->sarc_Flags);
  double a = 0;
  EXPECT_TRUE(GetDominantSimpleAspectRatio(&a));
  EXPECT_DOUBLE_EQ(4.0 / 3, a);
  EXPECT_EQ(nullptr, p->pi_AspectRatioCounter);  // read once
  ProjektInfo* tie = count({4.0 / 3, 16.0 / 9});
  // The first project's counter is gone, so one 4:3 stands against one 16:9, and the tie goes to
  // 16:9 although 4:3 was counted first.
  EXPECT_TRUE(GetDominantSimpleAspectRatio(&a));
  EXPECT_DOUBLE_EQ(16.0 / 9, a);
  // The call before has used up the last counter, so there is nothing left to choose from.
  EXPECT_FALSE(GetDominantSimpleAspectRatio(&a));
  UpdateSimpleAspectRatioCounter(nullptr, 1.0);  // logged, nothing else
  for (ProjektInfo* q : {p, tie}) {
    // Unlinked before the delete, or the global list would keep pointers to freed projects.
    RemoveNode(&q->pi_MinNode, &SampleBase->sb_ProjektCount);
    delete q;
  }
}

TEST_F(PlacementTest, CornerPinsAndRotationShapeTheDrawnQuad) {
  const CDblRect rect{0, 0, 100, 50};
  struct Case {
    int32_t id, value;
    int corner;
    CDblPoint expected;
  };
  // Pins count in ten-millionths of the rectangle's width or height, and the sign chooses the
  // corner of the edge. Corners run clockwise from left-top: -2000000 at the bottom is 20 % of 50,
  // so corner 2 rises from 50 to 40.
  const Case cases[] = {
      {FX_3D_VIDEO_LEFT, 1000000, 0, {10, 0}},    // +10 % pins the left-top corner
      {FX_3D_VIDEO_LEFT, -1000000, 3, {10, 50}},  // −10 % the left-bottom one
      {FX_3D_VIDEO_TOP, 2000000, 0, {0, 10}},
      {FX_3D_VIDEO_RIGHT, 1000000, 1, {90, 0}},
      {FX_3D_VIDEO_BOT, -2000000, 2, {100, 40}},
  };
  for (const Case& c : cases) {
    PlayListEntry* o = Object(MEDIA_KIND_VIDEO);
    // Just the left pin is switched on. It brings the other three into effect, so their values are
    // written without activating them.
    Static(o, FX_3D_VIDEO_LEFT, 0);
    o->ple_EffectValues[c.id] = c.value;
    CDblQuad q = CalcPLEPerspectiveQuad(o, movie_.get(), 1000, kFrame, 16.0 / 9, rect);
    EXPECT_NEAR(c.expected.x, q.P[c.corner].x, 1e-9) << c.id << " " << c.value;
    EXPECT_NEAR(c.expected.y, q.P[c.corner].y, 1e-9) << c.id << " " << c.value;
  }
  PlayListEntry* plain = Object(MEDIA_KIND_VIDEO);
  CDblQuad same = CalcPLEPerspectiveQuad(plain, movie_.get(), 1000, kFrame, 16.0 / 9, rect);
  EXPECT_EQ(100, same.P[2].x);
  EXPECT_EQ(50, same.P[2].y);
  // A quarter turn (16384 of 65536) around the centre.
  Static(plain, RFX_ROTATION_Z, 16384);
  CDblQuad turned = CalcPLEPerspectiveQuad(plain, movie_.get(), 1000, kFrame, 16.0 / 9, rect);
  // Clockwise around (50, 25): the left-top corner lies at (-50, -25) from the centre, turns to
  // (25, -50) and so lands at (75, -25).
  EXPECT_NEAR(75, turned.P[0].x, 1e-9);
  EXPECT_NEAR(-25, turned.P[0].y, 1e-9);
  EXPECT_DOUBLE_EQ(90.0, GetPLERotationDegrees(plain, movie_.get(), 1000));
  // The X angle has a scale of its own: 18000 is 90 degrees, where Z takes 16384.
  Static(plain, FX_ROTATION_X, 18000);
  EXPECT_DOUBLE_EQ(90.0, GetPLEAngleDegrees(plain, movie_.get(), 1000, FX_ROTATION_X));

  // A whole of 0 gives 0 instead of a division by zero; 1 of 3 is 3333333 ten-millionths.
  EXPECT_EQ(0, ValueFraction(5, 0));
  EXPECT_EQ(3333333, ValueFraction(1, 3));
  ResetPLEPerspective(plain);
  EXPECT_FALSE(SFXIsActive(plain, FX_3D_VIDEO_LEFT));
}

TEST_F(PlacementTest, TiltingAFrameSizedObjectByNinetyDegreesFlattensIt) {
  PlayListEntry* o = Object(MEDIA_KIND_VIDEO);
  Static(o, FX_ROTATION_X, 18000);
  CDblQuad q = CalcPLEPerspectiveQuadAt(o, movie_.get(), 1000, kFrame, 16.0 / 9);
  // Seen edge-on, the object shrinks to the horizontal centre line, 1080 / 2 = 540.
  for (const CDblPoint& p : q.P) EXPECT_NEAR(540, p.y, 1e-6);
  // Rubber-band angles add to the static one; sums beyond 32 bits reduce.
  Static(o, RFX_ROTATION_Z, INT32_MAX);
  Rubber(o, RFX_ROTATION_Z, 1);
  // INT32_MAX + 1 is 2^31, which is 32768 full turns of 65536, so the sum reduces to 0.
  EXPECT_EQ(0, GetPLEAngleValue(o, movie_.get(), 1000, RFX_ROTATION_Z));
}

TEST_F(PlacementTest, DraggingHandlesMovesSizesAndPinsTheObject) {
  const SIZE frame{320, 180};
  // The quad carries the corners as the mouse left them, and the code says which handle was
  // dragged and under which rule.
  auto drag = [&](PlayListEntry* o, CDblQuad q, uint32_t code) {
    return DragPLEPlacementHandle(o, movie_.get(), 1000, frame, 16.0 / 9, q, code);
  };
  auto current = [&](PlayListEntry* o) {
    return CDblQuad(CalcPLEPlacementQuad(o, movie_.get(), 1000, frame, 16.0 / 9, nullptr, 0));
  };

  // A corner kept rectangular: the placement runs from the mouse to the old
  // right-bottom corner, no pins.
  PlayListEntry* a = Object(MEDIA_KIND_VIDEO);
  CDblQuad q = current(a);
  q.P[0] = {40, 30};
  EXPECT_EQ(S_OK, drag(a, q, HANDLE_LEFT_TOP | HANDLE_KEEP_RECTANGULAR));
  EXPECT_EQ((RECT{40, 30, 320, 180}), Placed(a, frame));
  EXPECT_FALSE(SFXIsActive(a, FX_3D_VIDEO_LEFT));

  // One corner dragged 10 pixels inwards pins that corner.
  PlayListEntry* b = Object(MEDIA_KIND_VIDEO);
  q = current(b);
  q.P[0].x += 10;
  EXPECT_EQ(S_OK, drag(b, q, HANDLE_LEFT_TOP));
  EXPECT_EQ((RECT{0, 0, 320, 180}), Placed(b, frame));
  EXPECT_TRUE(SFXIsActive(b, FX_3D_VIDEO_LEFT));
  // 10 of 320 pixels is the pin value 312500. The placement stays as it was; the pin shows in the
  // perspective quad.
  EXPECT_EQ(ValueFraction(10, 320), b->ple_EffectValues[FX_3D_VIDEO_LEFT]);
  EXPECT_NEAR(10, CalcPLEPerspectiveQuadAt(b, movie_.get(), 1000, frame, 16.0 / 9).P[0].x, 1e-6);

  // A move keeps the size.
  PlayListEntry* c = Object(MEDIA_KIND_VIDEO);
  SetPLEPlacement(c, movie_.get(), 1000, frame, 16.0 / 9, 80, 45, 160, 90);
  q = current(c);
  // A move shifts the four corners by the same amount: (80, 45) becomes (95, 52), still 160 × 90.
  for (CDblPoint& p : q.P) p = {p.x + 15, p.y + 7};
  EXPECT_EQ(S_OK, drag(c, q, HANDLE_MOVE));
  EXPECT_EQ((RECT{95, 52, 255, 142}), Placed(c, frame));

  // The left edge with the aspect kept: 16 pixels wider, right edge fixed,
  // vertical centre kept.
  PlayListEntry* d = Object(MEDIA_KIND_VIDEO);
  SetPLEPlacement(d, movie_.get(), 1000, frame, 16.0 / 9, 80, 45, 160, 90);
  q = current(d);
  // Corners 0 and 3 make up the left edge. The width grows from 160 to 176, and the kept aspect
  // makes the height 90 * 176 / 160 = 99.
  q.P[0].x -= 16;
  q.P[3].x -= 16;
  EXPECT_EQ(S_OK, drag(d, q, HANDLE_LEFT | HANDLE_KEEP_ASPECT));
  CDblRect r = CalcPLEPlacementQuad(d, movie_.get(), 1000, frame, 16.0 / 9, nullptr, 0);
  EXPECT_EQ(176, r.Width());
  EXPECT_EQ(99, r.Height());
  EXPECT_EQ(240, r.right);
  EXPECT_NEAR(90, (r.top + r.bottom) / 2, 0.5);
}

TEST_F(PlacementTest, TiltedObjectsFollowTheirDrawnCorners) {
  const SIZE frame{320, 180};
  PlayListEntry* o = Object(MEDIA_KIND_VIDEO);
  Static(o, FX_ROTATION_X, 0);  // tilted rules, flat quad
  CDblQuad q(CDblRect{0, 0, 320, 180});
  q.P[0] = {-32, 0};  // 32 pixels out, square to the left edge
  // Under the tilted rules the left edge follows the corner and the object grows to 352 pixels,
  // where the flat object b above got a pin.
  EXPECT_EQ(S_OK, DragPLEPlacementHandle(o, movie_.get(), 1000, frame, 16.0 / 9, q, HANDLE_LEFT_TOP));
  EXPECT_EQ((RECT{-32, 0, 320, 180}), Placed(o, frame));
  EXPECT_FALSE(SFXIsActive(o, FX_3D_VIDEO_LEFT));

  // A quad collapsed to a point refuses corner and edge drags.
  PlayListEntry* gone = Object(MEDIA_KIND_VIDEO);
  Static(gone, FX_ROTATION_X, 0);
  // Zoom -32768 is factor 0, so there is no extent left from which a new size could be scaled.
  Static(gone, RFX_Z_POSITION, -32768);
  for (uint32_t code : {HANDLE_LEFT_TOP, HANDLE_RIGHT_BOTTOM, HANDLE_LEFT, HANDLE_BOTTOM})
    EXPECT_EQ(E_FAIL, DragTiltedPLEHandle(gone, movie_.get(), 1000, frame, 16.0 / 9, q, code)) << code;
  // A refused drag leaves the stored zoom untouched.
  EXPECT_EQ(-32768, gone->ple_EffectValues[RFX_Z_POSITION]);
  // Two equal points have no direction, which is answered with kGeometryFail instead of an angle.
  EXPECT_EQ(kGeometryFail, GetLineAngle(1, 1, 1, 1));
  // From (0, 10) up to (0, 0) is 270 degrees: angles grow from rightwards through downwards, as y
  // points down.
  EXPECT_DOUBLE_EQ(1.5 * Pi(), GetLineAngle(0, 10, 0, 0));
  EXPECT_DOUBLE_EQ(5, DistanceToLine({0, 5}, {0, 0}, {10, 0}));   // below a rightward line
  // The sign tells the side of the line: above a rightward line the distance is negative.
  EXPECT_DOUBLE_EQ(-5, DistanceToLine({0, -5}, {0, 0}, {10, 0}));
}

}  // namespace
