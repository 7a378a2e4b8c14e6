// Red-eye areas of an object: kept as fractions of the picture, applied to
// the pixels of their ellipse by the source frame preparation.
#include <gtest/gtest.h>

#include <cmath>

#include "model/objects/EffectTable.h"
#include "model/records/RecordAttachments.h"
#include "video/bitmaps/VideoFrame.h"
#include "videofx/video4/EffectFixture.h"
#include "videofx/video4/GeometricEffects.h"
#include "videofx/video4/RedEye.h"

namespace {

using fxtest::Frame;

// The areas hang on the object as an attachment whose kind must be registered before a test adds
// any. Each test builds areas from pixel rectangles with MakeRedEyeArea, adds them to the
// fixture's object and then looks at the switch, the frame or the prepared source frame.
class RedEye : public fxtest::EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    vfx::RegisterRedEyeAttachment();
  }
  void TearDown() override {
    // Teardown runs in reverse: the areas go while their kind is still registered and the object
    // still exists, then the kind, then the base fixture.
    vfx::ClearRedEyeAreas(Object());
    UnregisterAttachmentKind<PlayListEntry>("red-eye areas");
    EffectTest::TearDown();
  }
};

TEST_F(RedEye, AnAreaSurvivesAChangeOfResolutionAndSwitchesTheEffect) {
  const vfx::RedEyeArea a = vfx::MakeRedEyeArea(200, 100, 20, 10, 61, 31);
  // The area holds 0.1, 0.1, 0.305 and 0.31 of the picture. At 100 by 50 that makes 10, 5, 30.5
  // and 15.5, and the halves round up to 31 and 16.
  const RECT half = vfx::RedEyeAreaToPixels(a, 100, 50);
  EXPECT_EQ(half.left, 10);
  EXPECT_EQ(half.top, 5);
  EXPECT_EQ(half.right, 31);  // 30.5 rounds away from zero
  EXPECT_EQ(half.bottom, 16);
  const RECT none = vfx::RedEyeAreaToPixels(a, 0, 50);
  EXPECT_EQ(none.right - none.left, 0);
  // The bit is cleared first, so that finding it set below proves that adding an area sets it.
  object_->ple_Flags &= ~0x800u;
  vfx::AddRedEyeArea(Object(), a);
  EXPECT_TRUE(SFXIsActive(Object(), FX_RED_EYE_FILTER));
  EXPECT_TRUE(object_->ple_Flags & 0x800u);
  EXPECT_EQ(vfx::GetRedEyeAreas(Object()).size(), 1u);
  vfx::ClearRedEyeAreas(Object());
  EXPECT_FALSE(SFXIsActive(Object(), FX_RED_EYE_FILTER));
  EXPECT_TRUE(vfx::GetRedEyeAreas(Object()).empty());
}

TEST_F(RedEye, ThePixelsOfTheEllipseLoseTheirRedAndAnAreaAtTheBorderIsSkipped) {
  const LONG w = 12, h = 10;
  auto reddish = [](int x, int y) { return std::array<int, 3>{40 + x, 30 + y, 220 - x}; };
  Frame f(w, h), before(w, h);
  f.Fill(reddish);
  before.Fill(reddish);
  vfx::AddRedEyeArea(Object(), vfx::MakeRedEyeArea(w, h, 2, 1, 9, 8));   // inside
  // An area reaching the border is dropped as a whole, not clipped. The expected values below know
  // only the first area, so any trace of this one fails the test.
  vfx::AddRedEyeArea(Object(), vfx::MakeRedEyeArea(w, h, 5, 2, 12, 6));  // touches the right border
  vfx::ApplyRedEyeAreas(f.Header(), f.Bits(), Object());
  const int left = 2, top = 1, right = 9, bottom = 8;
  // The ellipse is worked out in rows counted from the bottom: centre (5, 5), radii 3 and 4. ay
  // comes out as -4, but only its square is used.
  const int cx = (left + right) / 2, cy = (2 * h - top - bottom) / 2;
  const double ax = cx - left, ay = top + cy - h;
  for (int yUp = 0; yUp < h; ++yUp)
    for (int x = 0; x < w; ++x) {
      const int yTop = h - 1 - yUp;
      const BYTE* p = before.At(x, yTop);
      int want[3] = {p[0], p[1], p[2]};
      const bool inRect = yUp >= h - bottom && yUp <= h - top - 1 && x >= left && x < right;
      const double r = std::sqrt((x - cx) * (x - cx) / (ax * ax) + (yUp - cy) * (yUp - cy) / (ay * ay));
      // r is 0 in the centre and 1 on the ellipse, so the correction fades out towards the edge.
      if (inRect && r < 1) {
        const int m = std::min({want[0], want[1], want[2]});
        const int b = static_cast<int>(((want[0] - m) * 0.4 + m) * (1 - r) + want[0] * r);
        // Green is built from the new blue, so blue has to come first. In the centre {45, 34, 215}
        // has the minimum 34 and becomes blue 38, green 36, red 70.
        const int g = static_cast<int>(((b - m) * 0.5 + m) * (1 - r) + want[1] * r);
        const int red = static_cast<int>(((want[2] - m) * 0.2 + m) * (1 - r) + want[2] * r);
        want[0] = b, want[1] = g, want[2] = red;
      }
      for (int c = 0; c < 3; ++c) EXPECT_EQ(f.At(x, yTop)[c], want[c]) << x << "," << yTop << " channel " << c;
    }
  EXPECT_LT(f.At(5, 4)[2], before.At(5, 4)[2]) << "the centre loses red";
}

TEST_F(RedEye, TheSourceFramePreparationCorrectsACopyOfACachedFrame) {
  vfx::AddRedEyeArea(Object(), vfx::MakeRedEyeArea(8, 6, 1, 1, 7, 5));
  CVideoFrame* frame = CreateVideoFrame(8, 6, 24, false, 17);
  Frame pattern(8, 6);
  pattern.Fill([](int, int) { return std::array<int, 3>{20, 30, 240}; });
  std::memcpy(frame->GetColorBits(), pattern.Bits(), pattern.Stride() * 6);
  IJXVideoFrame* out = vfx::PrepareObjectSourceFrame(frame, object_->ple_GraphicFlags3, 0, Object(), true);
  // The result must be another frame, because the one passed in may be shared through the cache.
  // Both are released separately below.
  ASSERT_NE(out, frame);
  EXPECT_EQ(0, std::memcmp(frame->GetColorBits(), pattern.Bits(), pattern.Stride() * 6));
  EXPECT_NE(0, std::memcmp(out->GetColorBits(), pattern.Bits(), pattern.Stride() * 6));
  out->Release();
  frame->Release();
}

}  // namespace
