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
#include "video/bitmaps/LpbiStretch.h"
#include "video/bitmaps/LpbiSubpixel.h"
#include "video/bitmaps/LpbiWarp.h"
#include "video/mix/MixImage.h"

namespace {

// Checks that pictures warped, rotated or moved into a frame land in the right place, keep their
// orientation and leave the rest of the frame alone. Frames start with a marker value such as 10
// or 7, so an untouched pixel can be told from a drawn one. TwoColours makes a swapped left and
// right visible, Gradient a shifted pixel. Interpolated colours go through ExpectNear with this
// tolerance, while the SmoothMove table compares whole buffers exactly, because it draws its
// reference with the very routine the flags should select.
constexpr int kTolerance = 2;

// Left half red, right half blue.
MixImage TwoColours(int32_t w, int32_t h) {
  // Set takes blue, green, red, and At returns the same order, so index 0 is blue and index 2 is
  // red throughout these tests.
  MixImage s(w, h, 24);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) s.Set(x, y, x < w / 2 ? 0 : 255, 0, x < w / 2 ? 255 : 0);
  return s;
}

// The check is an EXPECT, so a wrong pixel is reported with its place and the remaining pixels are
// still compared.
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
  // Swapping the corners in both the top and the bottom pair turns left into right but leaves the
  // rows in order.
  std::swap(mirrored.P[0], mirrored.P[1]);
  std::swap(mirrored.P[3], mirrored.P[2]);
  ASSERT_EQ(S_OK, WarpToPerspectiveQuad(&d.h, d.px.data(), &da.h, da.px.data(), &s.h, s.px.data(), &sa.h,
                                        sa.px.data(), mirrored, {0, 0, 8, 6}, nullptr));
  ExpectNear(255, d.At(0, 2)[0], "blue on the left", 0, 2);
  ExpectNear(255, d.At(7, 2)[2], "red on the right", 7, 2);
  ExpectNear(255, *da.At(4, 3), "alpha", 4, 3);
  EXPECT_EQ(255, s.At(0, 0)[2]);  // the caller's source is not touched

  CDblQuad concave(CDblRect{0, 0, 8, 6});
  // Moves the bottom right corner from (8, 6) to (1, 1), inside the triangle of the other three,
  // which makes the quad concave.
  concave.P[2] = {1, 1};
  MixImage untouched(8, 6, 24, 10);
  RECT out{};
  EXPECT_EQ(E_FAIL, WarpToPerspectiveQuad(&untouched.h, untouched.px.data(), nullptr, nullptr, &s.h, s.px.data(),
                                          nullptr, nullptr, concave, {0, 0, 8, 6}, &out));
  for (uint8_t v : untouched.px) ASSERT_EQ(10, v);
  // The rectangle started empty, so the call fills it in even when it refuses the quad.
  EXPECT_EQ((RECT{0, 0, 8, 6}), out);
  // Missing destination pixels are reported before the quad's shape: this quad is concave too, yet
  // the answer is not E_FAIL.
  EXPECT_EQ(E_INVALIDARG, WarpToPerspectiveQuad(&untouched.h, nullptr, nullptr, nullptr, &s.h, s.px.data(), nullptr,
                                                nullptr, concave, {0, 0, 8, 6}, nullptr));
}

TEST(MoveStretchRotate, TurnsThePictureAroundItsCentre) {
  struct Case {
    double angle;
    bool redLeft;
  };
  // A half turn maps column 1 onto column 8 of the ten, so the same two samples must trade
  // colours.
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
  // The same range and full opacity give a blue of 205 in the key colour table of the angle tests.
  blue.ple_BlueBoxRange[1] = 80;
  MixImage d(3, 2, 24, 7);
  FillWithKeyColour(&blue, &d.h, d.px.data(), d.px.size(), 256);
  EXPECT_EQ(205, d.At(2, 1)[0]);
  EXPECT_EQ(0, d.At(2, 1)[2]);
  PlayListEntry black{};
  // An entry without mix flags has key colour 0; the buffer still holds the blue fill, so this
  // shows that it is really overwritten.
  FillWithKeyColour(&black, &d.h, d.px.data(), d.px.size(), 256);
  for (uint8_t v : d.px) EXPECT_EQ(0, v);
}

TEST(MoveStretchRotate, HighQualityAndAffineTurnTheSameWay) {
  // A 20 × 10 bar, red left and blue right, turned a quarter in the middle
  // of an 80 × 60 frame: its right half goes down on the screen, the way
  // the placement quads turn.
  const double quarter = Pi() / 2;
  // Both paths must agree on place and direction. The bar's centre is (40, 30), so the 20 × 10
  // picture turned upright spans columns 35 to 45 and rows 20 to 40, and blue fills the rows from
  // 30 down.
  for (uint32_t start : {0u, MSR_HIGH_QUALITY}) {
    SCOPED_TRACE(start ? "high quality" : "affine");
    MixImage s = TwoColours(20, 10), sa(20, 10, 8, 255), d(80, 60, 24, 10), da(80, 60, 8, 0);
    uint32_t flags = start;
    RECT out{};
    MoveStretchRotateBuffers(&d.h, d.px.data(), &da.h, da.px.data(), &s.h, s.px.data(), &sa.h, sa.px.data(),
                             80.0 / 60, 30, 25, 20, 10, {0, 0, 20, 10}, &flags, quarter, &out, -1);
    EXPECT_EQ((RECT{35, 20, 45, 40}), out);
    for (int y : {33, 36, 38}) {
      ExpectNear(255, d.At(40, y)[0], "blue below the centre", 40, y);
      ExpectNear(0, d.At(40, y)[2], "no red below the centre", 40, y);
      // Row 59 − y mirrors row y about the centre: 33 pairs with 26, 38 with 21.
      ExpectNear(255, d.At(40, 59 - y)[2], "red above the centre", 40, 59 - y);
      ExpectNear(255, *da.At(40, y), "covered", 40, y);
    }
    // Column 48 lies within the unturned bar, 30 to 50, but outside the turned one, so alpha must
    // follow the turned shape.
    EXPECT_EQ(0, *da.At(48, 30)) << "beside the turned bar";
    EXPECT_EQ(0, *da.At(40, 44));
  }
}

TEST(MoveStretchRotate, HighQualityFillsWhatTheTurnLeavesUncovered) {
  MixImage s = TwoColours(20, 10), d(80, 60, 24, 10);
  uint32_t flags = MSR_HIGH_QUALITY;
  // The last argument is a fill colour here, where the other calls pass −1. The point (48, 30) is
  // 8 from the centre, past the turned bar's half width of 5, and takes the fill; (60, 30) is 20
  // away and does not.
  MoveStretchRotateBuffers(&d.h, d.px.data(), nullptr, nullptr, &s.h, s.px.data(), nullptr, nullptr, 80.0 / 60, 30,
                           25, 20, 10, {0, 0, 20, 10}, &flags, Pi() / 2, nullptr, 0x00FF00);
  EXPECT_EQ(0, d.At(48, 30)[0]);
  EXPECT_EQ(255, d.At(48, 30)[1]) << "the fill colour inside the turned square";
  EXPECT_EQ(10, d.At(60, 30)[1]) << "outside the square the frame stays";
  EXPECT_EQ(E_POINTER, MoveStretchRotateBuffers_iplRotate(&d.h, nullptr, nullptr, nullptr, &s.h, s.px.data(), nullptr,
                                                          nullptr, 1.0, 0, 0, 1, 1, {0, 0, 20, 10}, &flags, 0, -1));
}

TEST(MoveStretchRotate, RotateIntoImageTurnsAroundTheCentreIntoTheMiddle) {
  // A 3 × 1 row 10, 20, 30 turned a quarter into a 5 × 5 picture: the centre
  // pixel stays in the middle, the right end goes down.
  MixImage s(3, 1, 24), d(5, 5, 24, 0);
  for (int x = 0; x < 3; ++x) s.Set(x, 0, static_cast<uint8_t>(10 * (x + 1)), 0, 0);
  // (1.5, 0.5) is the middle of the centre pixel, and it goes to the middle of the 5 × 5 picture,
  // pixel (2, 2). A quarter turn then puts pixels squarely on pixels, so the values below can be
  // exact.
  ASSERT_EQ(S_OK, IplRotateIntoImage(&d.h, d.px.data(), &s.h, s.px.data(), {0, 0, 3, 1}, 1.5, 0.5, Pi() / 2));
  EXPECT_EQ(20, d.At(2, 2)[0]);
  EXPECT_EQ(30, d.At(2, 3)[0]);
  EXPECT_EQ(10, d.At(2, 1)[0]);
  // The 30 would be here if the row had not turned.
  EXPECT_EQ(0, d.At(3, 2)[0]);
  EXPECT_EQ(E_FAIL, IplRotateIntoImage(&d.h, d.px.data(), &s.h, nullptr, {0, 0, 3, 1}, 1.5, 0.5, 0));
  MixImage mono(3, 1, 8);
  // An 8-bit source is refused for this 24-bit destination.
  EXPECT_EQ(E_FAIL, IplRotateIntoImage(&d.h, d.px.data(), &mono.h, mono.px.data(), {0, 0, 3, 1}, 1.5, 0.5, 0));
}

// A gradient picture, every channel different.
MixImage Gradient(int32_t w, int32_t h) {
  // The casts wrap above 255. At the 6 × 4 used here the largest values are 103, 95 and 135, so
  // neighbouring pixels stay distinct; from a width of 14 the blue ramp would start over.
  MixImage m(w, h, 24);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      m.Set(x, y, static_cast<uint8_t>(20 * x + 3), static_cast<uint8_t>(30 * y + 5), static_cast<uint8_t>(9 * x * y));
  return m;
}

TEST(SmoothMove, TheFlagWordChoosesThePath) {
  enum class Path { Placement, Affine, Stretch, Resample };
  struct Case {
    const char* what;
    uint32_t flags;
    RECT rect;
    // The exact placement, which may be fractional, beside the whole-pixel rect. The placement and
    // affine references are drawn from these doubles, the stretch and resample ones from rect.
    double x, y, w, h;
    Path path;
    uint32_t flagsAfter;
  } cases[] = {
      {"high quality: sub-pixel placement", MSR_HIGH_QUALITY, {2, 1, 9, 5}, 2.5, 1.25, 6, 4, Path::Placement,
       MSR_HIGH_QUALITY},
      {"smooth pure move: placement at scale 1", MSR_SMOOTH_MOVE | MSR_X_FRACTIONAL, {3, 2, 9, 6}, 3.5, 2, 6, 4,
       Path::Placement, MSR_SMOOTH_MOVE | MSR_X_FRACTIONAL},
      {"smooth move of a changing size becomes the affine warp", MSR_SMOOTH_MOVE, {1, 1, 13, 9}, 1, 1, 12, 8,
       Path::Affine, MSR_PLAIN_AFFINE},
      {"no flags, same size: bilinear stretch", 0, {4, 3, 10, 7}, 4, 3, 6, 4, Path::Stretch, 0},
      {"no flags, hanging off the left and larger: bilinear stretch", 0, {-3, 0, 9, 8}, -3, 0, 12, 8, Path::Stretch, 0},
      {"no flags, smaller inside: smooth rescale", 0, {2, 2, 5, 4}, 2, 2, 3, 2, Path::Resample, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MixImage s = Gradient(6, 4), got(16, 12, 24, 7), want(16, 12, 24, 7);
    const RECT sr{0, 0, 6, 4};
    // A copy for the call, since SmoothMove may write the word back: the changing-size case enters
    // with MSR_SMOOTH_MOVE and leaves with MSR_PLAIN_AFFINE.
    uint32_t flags = c.flags;
    SmoothMove(&got.h, got.px.data(), nullptr, nullptr, &s.h, s.px.data(), nullptr, nullptr, c.rect, c.x, c.y, c.w,
               c.h, sr, &flags);
    EXPECT_EQ(c.flagsAfter, flags);
    switch (c.path) {
      case Path::Placement:
        ASSERT_EQ(S_OK, PlaceLpbi24Subpixel(&want.h, want.px.data(), c.x, c.y, c.x + c.w, c.y + c.h, &s.h,
                                            s.px.data(), sr, false));
        break;
      case Path::Affine:
        ASSERT_TRUE(WarpAffineLpbiRect(&s.h, s.px.data(), nullptr, nullptr, &want.h, want.px.data(), nullptr,
                                       nullptr, c.x, c.y, c.w, c.h, sr));
        break;
      case Path::Stretch:
        ASSERT_TRUE(VekStretch2(&want.h, want.px.data(), c.rect, &s.h, s.px.data(), sr, 0));
        break;
      case Path::Resample:
        ASSERT_TRUE(SmoothResampleLpbi(&want.h, want.px.data(), nullptr, nullptr, &s.h, s.px.data(), nullptr, nullptr,
                                       c.rect, sr));
        break;
    }
    // Both buffers began as 7 everywhere, so equality also proves that nothing was drawn outside
    // the target.
    EXPECT_EQ(want.px, got.px);
  }
}

TEST(SmoothMove, HighQualityGivesTheDestinationAlphaItsEdges) {
  // With a destination alpha but no source alpha the colour is placed
  // opaque and the alpha gets the antialiased rectangle.
  MixImage s = Gradient(6, 4), d(16, 12, 24, 7), da(16, 12, 8, 0);
  uint32_t flags = MSR_HIGH_QUALITY;
  SmoothMove(&d.h, d.px.data(), &da.h, da.px.data(), &s.h, s.px.data(), nullptr, nullptr, {2, 1, 9, 5}, 2.5, 1, 6, 4,
             {0, 0, 6, 4}, &flags);
  // The rectangle begins at x = 2.5, so column 2 is half covered: 255 / 2 = 127.5 becomes 128.
  EXPECT_EQ(128, *da.At(2, 2));
  EXPECT_EQ(255, *da.At(5, 2));
  EXPECT_EQ(0, *da.At(1, 2));
  // Gradient's blue depends on x alone, so row 1 can stand for both pictures although the
  // placement is one row lower. The value is 3; a half blend with the frame's 7 would give 5.
  EXPECT_EQ(s.At(0, 1)[0], d.At(2, 1)[0]) << "opaque: the edge column is the source's";
}

}  // namespace
