/*
 * Checks the scaling of a control's picture from a kept original. ResizeControlBitmap takes two
 * pictures: a forced call first copies the current one into the empty "unscaled" slot and then
 * scales from that copy. Without force, or when a picture is missing or empty, both stay as they
 * are.
 */
#include <gtest/gtest.h>

#include "gui/controls/base/CBaseCtrl.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/GuiTestSupport.h"

namespace resize_control_bitmap_test {

// A 24-bit picture: left half red, right half blue.
void MakeHalves(CJX_DIB& dib, int width, int height) {
  gui_test::Make24(dib, width, height, [width](int x, int) { return x < width / 2 ? RGB(255, 0, 0) : RGB(0, 0, 255); });
}

TEST(ResizeControlBitmap, NothingHappensWithoutForceOrBitmaps) {
  CJX_DIB unscaled, scaled;
  MakeHalves(scaled, 8, 4);
  // The last argument is the force value; 0 leaves the 8 × 4 picture alone although 16 × 8 was
  // asked for.
  EXPECT_EQ(0, ResizeControlBitmap(&unscaled, &scaled, 16, 8, 0));
  EXPECT_TRUE(unscaled.IsEmpty());
  EXPECT_EQ(8, scaled.GetWidth());
  ResizeControlBitmap(nullptr, &scaled, 16, 8, 1);
  ResizeControlBitmap(&unscaled, nullptr, 16, 8, 1);
  EXPECT_EQ(8, scaled.GetWidth());
  CJX_DIB empty;
  ResizeControlBitmap(&unscaled, &empty, 16, 8, 1);
  EXPECT_TRUE(unscaled.IsEmpty());
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(ResizeControlBitmap, FirstForcedCallKeepsTheSkinPictureAndLaterCallsStartFromIt) {
  CJX_DIB unscaled, scaled;
  MakeHalves(scaled, 8, 4);
  // Force is any non-zero value, not just 1.
  ResizeControlBitmap(&unscaled, &scaled, 16, 8, 0x80000);
  ASSERT_FALSE(unscaled.IsEmpty());
  EXPECT_EQ(8, unscaled.GetWidth());
  EXPECT_EQ(4, unscaled.GetHeight());
  EXPECT_EQ(16, scaled.GetWidth());
  EXPECT_EQ(8, scaled.GetHeight());
  EXPECT_EQ(24, scaled.GetBitCount());
  // At width 16 the colours meet at column 8. Columns 1 and 14 lie well away from it, where
  // blending during scaling cannot reach.
  EXPECT_EQ(RGB(255, 0, 0), scaled.GetPixelColor(1, 4));
  EXPECT_EQ(RGB(0, 0, 255), scaled.GetPixelColor(14, 4));

  // Shrinking and growing again never loses the picture: it comes from the kept one.
  ResizeControlBitmap(&unscaled, &scaled, 2, 2, 1);
  // Had this started from the 2 × 2 result, the sharp halves checked below could be lost.
  ResizeControlBitmap(&unscaled, &scaled, 32, 6, 1);
  EXPECT_EQ(8, unscaled.GetWidth());
  EXPECT_EQ(32, scaled.GetWidth());
  EXPECT_EQ(6, scaled.GetHeight());
  EXPECT_EQ(RGB(255, 0, 0), scaled.GetPixelColor(2, 3));
  EXPECT_EQ(RGB(0, 0, 255), scaled.GetPixelColor(29, 3));
}

}  // namespace resize_control_bitmap_test
