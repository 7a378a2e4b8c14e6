// Pictures warped into quads and rotated placements. OpenCV stands in for the
// imaging library's warps, so pixel values are held to a tolerance of 2 per
// channel inside the target and exactly outside it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "records/PlayListEntry.h"
#include "video/RectPrinting.h"
#include "video/geometry/Angles.h"
#include "video/geometry/DblGeometry.h"
#include "video/geometry/MoveStretchRotate.h"
#include "video/geometry/PerspectiveWarp.h"
#include "video/mix/MixImage.h"

namespace {

constexpr int kTolerance = 2;

// Left half red, right half blue.
MixImage TwoColours(int32_t w, int32_t h) {
  MixImage s(w, h, 24);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) s.Set(x, y, x < w / 2 ? 0 : 255, 0, x < w / 2 ? 255 : 0);
  return s;
}

void ExpectNear(int expected, int actual, const char* what, int x, int y) {
  EXPECT_LE(std::abs(expected - actual), kTolerance) << what << " at " << x << "," << y << ": " << actual;
}

TEST(PerspectiveWarp, ARectangleQuadCopiesAndAHalfQuadShrinks) {
  MixImage s = TwoColours(8, 6);
  MixImage d(8, 6, 24, 10);
  RECT out{};
  ASSERT_EQ(S_OK, WarpToPerspectiveQuad(&d.h, d.px.data(), nullptr, nullptr, &s.h, s.px.data(), nullptr, nullptr,
                                        CDblQuad(CDblRect{0, 0, 8, 6}), {0, 0, 8, 6}, &out));
  EXPECT_EQ((RECT{0, 0, 8, 6}), out);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x : {0, 2, 5, 7}) {
      ExpectNear(s.At(x, y)[0], d.At(x, y)[0], "blue", x, y);
      ExpectNear(s.At(x, y)[2], d.At(x, y)[2], "red", x, y);
    }

  // Into the left half: the red quarter lands in columns 0-1, blue in 2-3,
  // the right half keeps its 10.
  MixImage half(8, 6, 24, 10);
  ASSERT_EQ(S_OK, WarpToPerspectiveQuad(&half.h, half.px.data(), nullptr, nullptr, &s.h, s.px.data(), nullptr,
                                        nullptr, CDblQuad(CDblRect{0, 0, 4, 6}), {0, 0, 8, 6}, nullptr));
  ExpectNear(255, half.At(0, 3)[2], "red", 0, 3);
  ExpectNear(255, half.At(3, 3)[0], "blue", 3, 3);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 5; x < 8; ++x) EXPECT_EQ(10, half.At(x, y)[1]) << x << "," << y;
}

TEST(PerspectiveWarp, MirroredQuadsDrawAMirroredCopyAndBadQuadsAreRefused) {
  MixImage s = TwoColours(8, 6), sa(8, 6, 8, 255);
  MixImage d(8, 6, 24, 10), da(8, 6, 8, 0);
  CDblQuad mirrored(CDblRect{0, 0, 8, 6});
  std::swap(mirrored.P[0], mirrored.P[1]);
  std::swap(mirrored.P[3], mirrored.P[2]);
  ASSERT_EQ(S_OK, WarpToPerspectiveQuad(&d.h, d.px.data(), &da.h, da.px.data(), &s.h, s.px.data(), &sa.h,
                                        sa.px.data(), mirrored, {0, 0, 8, 6}, nullptr));
  ExpectNear(255, d.At(0, 2)[0], "blue on the left", 0, 2);
  ExpectNear(255, d.At(7, 2)[2], "red on the right", 7, 2);
  ExpectNear(255, *da.At(4, 3), "alpha", 4, 3);
  EXPECT_EQ(255, s.At(0, 0)[2]);  // the caller's source is not touched

  CDblQuad concave(CDblRect{0, 0, 8, 6});
  concave.P[2] = {1, 1};
  MixImage untouched(8, 6, 24, 10);
  RECT out{};
  EXPECT_EQ(E_FAIL, WarpToPerspectiveQuad(&untouched.h, untouched.px.data(), nullptr, nullptr, &s.h, s.px.data(),
                                          nullptr, nullptr, concave, {0, 0, 8, 6}, &out));
  for (uint8_t v : untouched.px) ASSERT_EQ(10, v);
  EXPECT_EQ((RECT{0, 0, 8, 6}), out);
  EXPECT_EQ(E_INVALIDARG, WarpToPerspectiveQuad(&untouched.h, nullptr, nullptr, nullptr, &s.h, s.px.data(), nullptr,
                                                nullptr, concave, {0, 0, 8, 6}, nullptr));
}

TEST(MoveStretchRotate, TurnsThePictureAroundItsCentre) {
  struct Case {
    double angle;
    bool redLeft;
  };
  for (const Case& c : {Case{0.0, true}, Case{Pi(), false}}) {
    MixImage s = TwoColours(10, 6), d(10, 6, 24, 10);
    RECT out{};
    // No flag word: the warning, and the affine warp draws.
    MoveStretchRotateBuffers(&d.h, d.px.data(), nullptr, nullptr, &s.h, s.px.data(), nullptr, nullptr, 10.0 / 6, 0, 0,
                             10, 6, {0, 0, 10, 6}, nullptr, c.angle, &out, -1);
    EXPECT_EQ((RECT{0, 0, 10, 6}), out);
    ExpectNear(c.redLeft ? 255 : 0, d.At(1, 3)[2], "red", 1, 3);
    ExpectNear(c.redLeft ? 0 : 255, d.At(8, 3)[2], "red", 8, 3);
  }
  // Half size in the middle: the frame around it stays.
  MixImage s = TwoColours(10, 6), d(20, 12, 24, 10);
  uint32_t flags = 0;
  MoveStretchRotateBuffers(&d.h, d.px.data(), nullptr, nullptr, &s.h, s.px.data(), nullptr, nullptr, 20.0 / 12, 5, 3,
                           10, 6, {0, 0, 10, 6}, &flags, 0.0, nullptr, -1);
  EXPECT_EQ(10, d.At(2, 6)[1]);
  EXPECT_EQ(10, d.At(10, 1)[2]);
  ExpectNear(255, d.At(7, 6)[2], "red", 7, 6);
  ExpectNear(255, d.At(12, 6)[0], "blue", 12, 6);
}

TEST(KeyColour, FillsThePictureOrZeroesIt) {
  PlayListEntry blue{};
  blue.ple_VideoMixFlags = VMF_BLUE_BOX;
  blue.ple_BlueBoxRange[1] = 80;
  MixImage d(3, 2, 24, 7);
  FillWithKeyColour(&blue, &d.h, d.px.data(), d.px.size(), 256);
  EXPECT_EQ(205, d.At(2, 1)[0]);
  EXPECT_EQ(0, d.At(2, 1)[2]);
  PlayListEntry black{};
  FillWithKeyColour(&black, &d.h, d.px.data(), d.px.size(), 256);
  for (uint8_t v : d.px) EXPECT_EQ(0, v);
}

}  // namespace
