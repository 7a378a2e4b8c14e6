// The movement and rotation records written into an object and read back
// from it, the buttons that change them, and the frame the video engine
// draws from what the editor wrote against the same values set by hand.
#include <cmath>
#include <cstring>

#include "EasyFxFixture.h"
#include "model/objects/EffectTable.h"
#include "model/objects/RubberBands.h"
#include "model/objects/StaticEffects.h"
#include "titles/easyfx/EasyFxParams.h"
#include "video/bitmaps/LpbiLayout.h"
#include "videofx/video4/PictureSettings.h"
#include "videofx/videoeffectpage/SizePos.h"

namespace {

class EasyFxParamsTest : public EasyFxTest {
 protected:
  RECT StaticRect(PlayListEntry* object) {
    CSizePos c;
    c.m_pObject = object;
    c.m_pMovie = movie_;
    c.m_Time = object->ple_StartZeit;
    c.ReadFromObject();
    return c.ReadDstRect();
  }
  // A source with a gradient, so that a placement shows in the pixels.
  static IJXVideoFrame* ReadGradient(ProjektInfo*, int32_t, int32_t, PlayListEntry*) {
    CVideoFrame* frame = CreateVideoFrame(64, 48, 24, false, MEMTYPE_GRAPHICS);
    BYTE* p = frame->GetColorBits();
    const size_t stride = LpbiStride(64, 24);
    for (LONG y = 0; y < 48; ++y)
      for (LONG x = 0; x < 64; ++x) {
        p[y * stride + 3 * x] = static_cast<BYTE>(x * 4);
        p[y * stride + 3 * x + 1] = static_cast<BYTE>(y * 5);
        p[y * stride + 3 * x + 2] = static_cast<BYTE>((x * y) & 0xFF);
      }
    return frame;
  }
};

TEST_F(EasyFxParamsTest, ASectionOfZoomOneCentredIsTheFullFrameWithoutRubberBands) {
  EasyFxMoveParams p;
  p.task = kEasyMoveSection;
  SetMoveParams(movie_, video_, p);
  const RECT r = StaticRect(video_);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 64);
  EXPECT_EQ(r.bottom, 48);
  for (int32_t id : {RFX_X_POSITION, RFX_Y_POSITION, RFX_Z_POSITION}) EXPECT_FALSE(RFXIsActive(video_, id)) << id;
  const EasyFxMoveParams back = GetMoveParams(movie_, video_);
  EXPECT_EQ(back.task, kEasyMoveSection);
  EXPECT_DOUBLE_EQ(back.cx, 0.5);
  EXPECT_DOUBLE_EQ(back.cy, 0.5);
  EXPECT_NEAR(back.ZO, 1.0, 1e-9);
}

TEST_F(EasyFxParamsTest, AZoomInWithMarginsReadsBackAsZoomInWithTheSameMargins) {
  EasyFxMoveParams p;
  p.task = kEasyMoveZoomIn;
  p.ZO = 2.0;
  p.cx = 0.3;
  p.cy = 0.6;
  p.lb = 0.1;
  p.rb = 0.2;
  SetMoveParams(movie_, video_, p);
  for (int32_t id : {RFX_X_POSITION, RFX_Y_POSITION, RFX_Z_POSITION}) EXPECT_TRUE(RFXIsActive(video_, id)) << id;
  const EasyFxMoveParams back = GetMoveParams(movie_, video_);
  EXPECT_EQ(back.task, kEasyMoveZoomIn);
  EXPECT_NEAR(back.lb, 0.1, 1e-4);
  EXPECT_NEAR(back.rb, 0.2, 1e-4);
  EXPECT_NEAR(back.ZO, 2.0, 0.01);
  // The centre comes back for every zoom, not only for zoom 1.
  EXPECT_NEAR(back.cx, 0.3, 0.01);
  EXPECT_NEAR(back.cy, 0.6, 0.01);
  // Zoom out the other way round.
  p.task = kEasyMoveZoomOut;
  SetMoveParams(movie_, video_, p);
  EXPECT_EQ(GetMoveParams(movie_, video_).task, kEasyMoveZoomOut);
}

TEST_F(EasyFxParamsTest, ACameraTravelReadsBackItsDirectionsAndMargins) {
  EasyFxMoveParams p;
  p.task = kEasyMoveTravel;
  p.move = kEasyDirLeft | kEasyDirDown;
  p.ZO = 2.0;
  p.lb = 0.25;
  p.rb = 0.25;
  SetMoveParams(movie_, video_, p);
  const EasyFxMoveParams back = GetMoveParams(movie_, video_);
  EXPECT_EQ(back.task, kEasyMoveTravel);
  EXPECT_EQ(back.move, kEasyDirLeft | kEasyDirDown);
  EXPECT_NEAR(back.lb, 0.25, 1e-4);
  EXPECT_NEAR(back.rb, 0.25, 1e-4);
  EXPECT_NEAR(back.ZO, 2.0, 0.05);
}

TEST_F(EasyFxParamsTest, AHorizonOfAHalfTurnNormalisesToNoneAndSwitchesRotationAndZoomOff) {
  EasyFxRotationParams r;
  r.horizon = 0.1;
  SetRotationParams(movie_, video_, r);
  ASSERT_TRUE(SFXIsActive(video_, RFX_ROTATION_Z));
  EXPECT_EQ(video_->ple_EffectValues[RFX_ROTATION_Z], 3277);
  ASSERT_TRUE(SFXIsActive(video_, RFX_Z_POSITION));
  EXPECT_GT(EasyStaticZoomFactor(video_), 1.0);
  EXPECT_NEAR(GetRotationParams(movie_, video_).horizon, 0.1, 1e-4);
  r.horizon = 0.5;
  SetRotationParams(movie_, video_, r);
  EXPECT_FALSE(SFXIsActive(video_, RFX_ROTATION_Z));
  EXPECT_FALSE(SFXIsActive(video_, RFX_Z_POSITION));
  EXPECT_DOUBLE_EQ(GetRotationParams(movie_, video_).horizon, 0.0);
}

TEST_F(EasyFxParamsTest, RotationTimesThatOverlapAreScaledToTheWholeObject) {
  EasyFxRotationParams r;
  r.task = 1;
  r.leftTime = 0.3;
  r.rightTime = 0.2;
  r.leftAngle = -0.5;
  r.rightAngle = 0.75;
  SetRotationParams(movie_, video_, r);
  EasyFxRotationParams back = GetRotationParams(movie_, video_);
  EXPECT_EQ(back.task, 1);
  EXPECT_NEAR(back.leftTime, 0.3, 1e-4);
  EXPECT_NEAR(back.rightTime, 0.2, 1e-4);
  EXPECT_NEAR(back.leftAngle, -0.5, 1e-4);
  EXPECT_NEAR(back.rightAngle, 0.75, 1e-4);
  r.leftTime = 0.7;
  r.rightTime = 0.6;
  SetRotationParams(movie_, video_, r);
  back = GetRotationParams(movie_, video_);
  EXPECT_NEAR(back.leftTime + back.rightTime, 1.0, 1e-9);
  r.task = 0;
  SetRotationParams(movie_, video_, r);
  EXPECT_FALSE(RFXIsActive(video_, RFX_ROTATION_Z));
}

TEST(EasyFxButtons, DirectionsToggleInsideACameraTravelAndLeaveItWhenNoneRemains) {
  EasyFxMoveParams p;
  ASSERT_TRUE(ApplyMoveButton(4428, p));  // "<<<<" starts a travel to the left with the default zoom
  EXPECT_EQ(p.task, kEasyMoveTravel);
  EXPECT_EQ(p.move, kEasyDirLeft);
  EXPECT_DOUBLE_EQ(p.ZO, 2.0);
  ASSERT_TRUE(ApplyMoveButton(4430, p));  // "^^^^" adds up
  EXPECT_EQ(p.move, kEasyDirLeft | kEasyDirUp);
  ASSERT_TRUE(ApplyMoveButton(4429, p));  // ">>>>" replaces left
  EXPECT_EQ(p.move, kEasyDirRight | kEasyDirUp);
  ApplyMoveButton(4429, p);
  ApplyMoveButton(4430, p);
  EXPECT_EQ(p.move, 0);
  EXPECT_EQ(p.task, kEasyMoveSection);
  // "Camera travel" with no direction goes to the right; a section already
  // zoomed keeps its zoom.
  p.ZO = 3.0;
  ApplyMoveButton(4454, p);
  EXPECT_EQ(p.move, kEasyDirRight);
  EXPECT_DOUBLE_EQ(p.ZO, 3.0);
  EasyFxRotationParams r;
  EXPECT_TRUE(ApplyRotationButton(4493, r));
  EXPECT_EQ(r.task, 1);
  EXPECT_FALSE(ApplyMoveButton(4490, p));
}

TEST_F(EasyFxParamsTest, WhatTheEditorWritesRendersTheFrameOfTheSameValuesSetByHand) {
  const VideoFrameReader saved = SetVideoFrameReader(&ReadGradient);
  BITMAPINFOHEADER* before = Render(movie_, 0);
  ASSERT_NE(before, nullptr);
  const std::vector<BYTE> plainPixels(GetLpbiPixels(before), GetLpbiPixels(before) + GetLpbiImageSize(before));
  // By the editor: a section at zoom 2 left of the centre, and a horizon
  // of 18 degrees.
  EasyFxMoveParams p;
  p.ZO = 2.0;
  p.cx = 0.25;
  SetMoveParams(movie_, video_, p);
  EasyFxRotationParams r;
  r.horizon = 0.1;
  SetRotationParams(movie_, video_, r);
  BITMAPINFOHEADER* edited = Render(movie_, 0);
  ASSERT_NE(edited, nullptr);
  const std::vector<BYTE> editedPixels(GetLpbiPixels(edited), GetLpbiPixels(edited) + GetLpbiImageSize(edited));

  // By hand on a second movie: the section's rectangle (W = 128, H = 96,
  // left = 32 - 128 x 0.25, top = 24 - 96 x 0.5) and the rotation values.
  ProjektInfo* other = NewMovie(1);
  other->pi_Periods = kRate;
  other->pi_Res[0] = 64;
  other->pi_Res[1] = 48;
  other->pi_AspectRatio = 4.0 / 3.0;
  PlayListEntry* hand = AddVideo(Track(other, 0), 0, Samples(3.0), media_);
  CSizePos c;
  c.m_pObject = hand;
  c.m_pMovie = other;
  c.m_KeepAspect = 0;
  c.m_Time = 0;
  c.ReadFromObject();
  c.SetDstRect(RECT{0, -24, 128, 72}, SIZEPOS_UNITS_PIXELS, SIZEPOS_UNITS_PIXELS, 0);
  SFXSetActive(hand, RFX_ROTATION_Z);
  hand->ple_EffectValues[RFX_ROTATION_Z] = 3277;
  SFXSetActive(hand, RFX_Z_POSITION);
  hand->ple_EffectValues[RFX_Z_POSITION] =
      static_cast<int32_t>(std::lround((vfx::RotationZoom(18.0, 64, 48) + 1) * 6553.5 - 32768));
  BITMAPINFOHEADER* byHand = Render(other, 0);
  ASSERT_NE(byHand, nullptr);
  const std::vector<BYTE> handPixels(GetLpbiPixels(byHand), GetLpbiPixels(byHand) + GetLpbiImageSize(byHand));
  EXPECT_EQ(editedPixels, handPixels);
  // And the values did something: the plain picture looks otherwise.
  EXPECT_NE(editedPixels, plainPixels);
  SetVideoFrameReader(saved);
}

}  // namespace
