// Packed DIBs as imaging-library images: where the image points, its region
// in memory rows, and colour with alpha written back on release; then the
// rescale and the affine warp that run through them.
#include "video/bitmaps/IplBridge.h"
#include "video/bitmaps/LpbiWarp.h"

#include "video/bitmaps/LpbiTestBlocks.h"
#include "core/memory/ProgramBase.h"
#include "support/ScopedValue.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <string>

using namespace lpbitest;

namespace {

TEST(IplBridge, ImagesPointAtThePicturesWithTheirRegionInMemoryRows) {
  struct Case {
    const char* what;
    int bits, height;
    RECT area;
    bool roi;
    int roiY;  // memory row of the region's first row
  } cases[] = {
      {"whole 24-bit picture", 24, 4, {0, 0, 5, 4}, false, 0},
      {"area of a bottom-up picture", 24, 4, {1, 0, 4, 1}, true, 3},
      {"area of a top-down picture", 24, -4, {1, 0, 4, 1}, true, 0},
      {"32-bit picture, lower area", 32, 4, {0, 2, 2, 4}, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Block b(5, c.height, c.bits, 7);
    BITMAPINFOHEADER* helper = reinterpret_cast<BITMAPINFOHEADER*>(1);
    IplImage* image = TranslateBitmapToIplImage(b.header(), nullptr, nullptr, nullptr, c.area, &helper);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(nullptr, helper);
    EXPECT_EQ(b.pixels(), image->imageData);
    EXPECT_EQ(static_cast<int>(b.stride), image->widthStep);
    EXPECT_EQ(c.bits / 8, image->nChannels);
    ASSERT_EQ(c.roi, image->roi != nullptr);
    if (c.roi) {
      EXPECT_EQ(c.area.left, image->roi->xOffset);
      EXPECT_EQ(c.roiY, image->roi->yOffset);
      EXPECT_EQ(c.area.right - c.area.left, image->roi->width);
      EXPECT_EQ(c.area.bottom - c.area.top, image->roi->height);
    }
    ReleaseIplImage(image, b.header(), nullptr, nullptr, nullptr, helper);
  }
}

TEST(IplBridge, MasksNeedAHelperAndKeepTheCallersPixels) {
  Block mask(3, 2, 8, 9), empty(0, 2, 24);
  EXPECT_EQ(nullptr, TranslateBitmapToIplImageWhole(mask.header(), mask.pixels(), nullptr, nullptr, nullptr));
  EXPECT_EQ(nullptr, TranslateBitmapToIplImageWhole(nullptr, nullptr, nullptr, nullptr, nullptr));
  BITMAPINFOHEADER* helper = nullptr;
  EXPECT_EQ(nullptr, TranslateBitmapToIplImageWhole(empty.header(), empty.pixels(), nullptr, nullptr, &helper));
  IplImage* image = TranslateBitmapToIplImageWhole(mask.header(), mask.pixels(), nullptr, nullptr, &helper);
  ASSERT_NE(nullptr, image);
  ASSERT_NE(nullptr, helper);
  EXPECT_EQ(8, helper->biBitCount);
  EXPECT_EQ(mask.pixels(), image->imageData);
  IplImageMat(image).at<uint8_t>(1, 2) = 200;
  ReleaseIplImage(image, mask.header(), mask.pixels(), nullptr, nullptr, helper);
  EXPECT_EQ(200, *mask.at(2, 0)) << "memory row 1 is the picture's top row";
}

TEST(IplBridge, ColourWithAlphaTravelsAsOnePictureAndIsWrittenBack) {
  Block colour(3, 2, 24), alpha(3, 2, 8);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      uint8_t* p = colour.at(x, y);
      p[0] = static_cast<uint8_t>(10 * x), p[1] = static_cast<uint8_t>(10 * y), p[2] = 99;
      *alpha.at(x, y) = static_cast<uint8_t>(50 + x + 3 * y);
    }
  BITMAPINFOHEADER* helper = nullptr;
  EXPECT_EQ(nullptr, TranslateBitmapToIplImageWhole(colour.header(), nullptr, alpha.header(), nullptr, nullptr));
  IplImage* image = TranslateBitmapToIplImageWhole(colour.header(), nullptr, alpha.header(), nullptr, &helper);
  ASSERT_NE(nullptr, image);
  ASSERT_NE(nullptr, helper);
  EXPECT_EQ(32, helper->biBitCount);
  EXPECT_EQ(4, image->nChannels);
  EXPECT_EQ(0, image->alphaChannel);
  cv::Mat m = IplImageMat(image);
  EXPECT_EQ(cv::Vec4b(20, 10, 99, 55), m.at<cv::Vec4b>(0, 2)) << "picture (2, 1): blue, green, red, alpha";
  m.at<cv::Vec4b>(1, 0) = cv::Vec4b(1, 2, 3, 4);
  ReleaseIplImage(image, colour.header(), nullptr, alpha.header(), nullptr, helper);
  EXPECT_EQ(0x030201u, colour.rgb(0, 0));
  EXPECT_EQ(4, *alpha.at(0, 0));
  EXPECT_EQ(0x630A14u, colour.rgb(2, 1));
}

// A grey ramp along x, the same in every row and channel.
void Ramp(Block& b, int step) {
  for (int y = 0; y < b.rows(); ++y)
    for (int x = 0; x < b.width; ++x)
      for (int k = 0; k < b.bits / 8; ++k) b.at(x, y)[k] = static_cast<uint8_t>(x * step);
}

TEST(LpbiWarp, ResampleKeepsTheScaleWhenTheTargetHangsOut) {
  // Tolerance 1: the imaging library's linear weights are fixed point.
  for (int h : {4, -4}) {
    SCOPED_TRACE(h < 0 ? "top-down" : "bottom-up");
    Block s(8, h, 24), whole(16, 2 * h, 24, 5), clipped(12, 2 * h, 24, 5);
    Ramp(s, 30);
    ASSERT_TRUE(SmoothResampleLpbi(whole.header(), nullptr, s.header(), nullptr, RECT{0, 0, 16, 8}, RECT{0, 0, 8, 4}));
    // Linear enlarging by 2: pixel x takes source position (x + 0.5) / 2 - 0.5.
    for (int x = 0; x < 16; ++x) {
      const double p = std::min(std::max((x + 0.5) / 2 - 0.5, 0.0), 7.0);
      EXPECT_NEAR(p * 30, whole.at(x, 3)[1], 1.0) << x;
    }
    // The same rectangle 4 pixels off the left edge of a narrower picture.
    ASSERT_TRUE(
        SmoothResampleLpbi(clipped.header(), nullptr, s.header(), nullptr, RECT{-4, 0, 12, 8}, RECT{0, 0, 8, 4}));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 12; ++x) EXPECT_NEAR(whole.at(x + 4, y)[0], clipped.at(x, y)[0], 1.0) << x << "," << y;
  }
}

TEST(LpbiWarp, ResampleScalesTheAlphaAlongAndRefusesMisses) {
  Block s(2, 2, 24, 80), sa(2, 2, 8, 255), d(6, 6, 24, 0), da(6, 6, 8, 0);
  ASSERT_TRUE(SmoothResampleLpbi(d.header(), da.header(), s.header(), sa.header(), RECT{1, 1, 5, 5}, RECT{0, 0, 2, 2}));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool inside = x >= 1 && x < 5 && y >= 1 && y < 5;
      EXPECT_EQ(inside ? 255 : 0, *da.at(x, y)) << x << "," << y;
      EXPECT_EQ(inside ? 0x505050u : 0u, d.rgb(x, y)) << x << "," << y;
    }
  EXPECT_FALSE(SmoothResampleLpbi(d.header(), nullptr, s.header(), nullptr, RECT{6, 0, 9, 3}, RECT{0, 0, 2, 2}));
  EXPECT_FALSE(SmoothResampleLpbi(d.header(), nullptr, s.header(), nullptr, RECT{0, 0, 3, 3}, RECT{2, 0, 4, 2}));
}

TEST(LpbiWarp, SupersamplingAveragesAreasWhenTheSettingAsks) {
  // VEFlags bit 4 and a source at least twice the target both ways.
  jxtest::ScopedValue<uint32_t> flags(InitialSettings.veFlags, 4);
  Block s(4, 2, 24), d(2, 1, 24);
  Ramp(s, 40);  // 0, 40, 80, 120
  ASSERT_TRUE(SmoothResampleLpbi(d.header(), nullptr, s.header(), nullptr, RECT{0, 0, 2, 1}, RECT{0, 0, 4, 2}));
  EXPECT_EQ(20, d.at(0, 0)[0]);
  EXPECT_EQ(100, d.at(1, 0)[0]);
}

// A picture three times the destination's size both ways (a 1080-line clip on
// a 360-line monitor) averages each 3 x 3 square, rounded to nearest, colour
// and alpha alike, whichever way up the rows are stored.
TEST(LpbiWarp, SupersamplingByThreeAveragesEachSquareOfNine) {
  jxtest::ScopedValue<uint32_t> flags(InitialSettings.veFlags, 4);
  for (const bool withAlpha : {false, true})
    for (const int up : {1, -1}) {
      SCOPED_TRACE(std::string(withAlpha ? "with alpha, " : "") + (up < 0 ? "top-down" : "bottom-up"));
      // Seven pixels a row leave padding at the end of every 24-bit row.
      Block s(21, 9 * up, 24), sa(21, 9 * up, 8), d(7, 3 * up, 24, 1), da(7, 3 * up, 8, 1);
      std::srand(7);
      for (auto* b : {&s, &sa})
        for (int y = 0; y < 9; ++y)
          for (int x = 0; x < 21 * b->bits / 8; ++x) b->at(0, y)[x] = static_cast<uint8_t>(std::rand() & 255);
      ASSERT_TRUE(SmoothResampleLpbi(d.header(), withAlpha ? da.header() : nullptr, s.header(),
                                     withAlpha ? sa.header() : nullptr, RECT{0, 0, 7, 3}, RECT{0, 0, 21, 9}));
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
          for (int c = 0; c < (withAlpha ? 4 : 3); ++c) {
            int sum = 0;
            for (int j = 0; j < 3; ++j)
              for (int i = 0; i < 3; ++i) sum += c < 3 ? s.at(3 * x + i, 3 * y + j)[c] : *sa.at(3 * x + i, 3 * y + j);
            const int got = c < 3 ? d.at(x, y)[c] : *da.at(x, y);
            ASSERT_EQ((sum + 4) / 9, got) << x << "," << y << " channel " << c;
          }
    }
}

// A picture twice the destination's size or more both ways, by any factor
// (a 1080-line clip on a 324-line monitor), averages the area each
// destination pixel covers: what the imaging library's area reduction gives,
// within one step of rounding, colour and alpha alike, either way up; a
// thousand rows into two (beyond the factors the engine reduces itself) too.
TEST(LpbiWarp, SupersamplingByOtherFactorsAveragesTheCoveredAreas) {
  jxtest::ScopedValue<uint32_t> flags(InitialSettings.veFlags, 4);
  struct Case {
    int sw, sh, dw, dh;
  } cases[] = {{120, 90, 36, 27}, {50, 30, 22, 13}, {64, 48, 16, 12}, {33, 100, 11, 9}, {6, 2000, 2, 2}};
  for (const Case& k : cases)
    for (const bool withAlpha : {false, true})
      for (const int up : {1, -1}) {
        SCOPED_TRACE(testing::Message() << k.sw << "x" << k.sh << " to " << k.dw << "x" << k.dh
                                        << (withAlpha ? ", with alpha" : "") << (up < 0 ? ", top-down" : ""));
        Block s(k.sw, k.sh * up, 24), sa(k.sw, k.sh * up, 8), d(k.dw, k.dh * up, 24, 1), da(k.dw, k.dh * up, 8, 1);
        std::srand(11);
        // Smooth areas and noise, so that rounding meets both.
        for (int y = 0; y < k.sh; ++y)
          for (int x = 0; x < k.sw; ++x) {
            for (int c = 0; c < 3; ++c)
              s.at(x, y)[c] = static_cast<uint8_t>(x < k.sw / 2 ? (x * 5 + y * 3 + c * 40) & 255 : std::rand() & 255);
            *sa.at(x, y) = static_cast<uint8_t>(std::rand() & 255);
          }
        ASSERT_TRUE(SmoothResampleLpbi(d.header(), withAlpha ? da.header() : nullptr, s.header(),
                                       withAlpha ? sa.header() : nullptr, RECT{0, 0, k.dw, k.dh},
                                       RECT{0, 0, k.sw, k.sh}));
        // The library's reduction of the same rows in memory order.
        const int channels = withAlpha ? 4 : 3;
        cv::Mat in(k.sh, k.sw, CV_8UC(channels)), expected;
        for (int row = 0; row < k.sh; ++row)
          for (int x = 0; x < k.sw; ++x) {
            const int y = up > 0 ? k.sh - 1 - row : row;  // the picture row stored at this memory row
            for (int c = 0; c < channels; ++c) in.ptr<uint8_t>(row)[x * channels + c] = c < 3 ? s.at(x, y)[c] : *sa.at(x, y);
          }
        cv::resize(in, expected, cv::Size(k.dw, k.dh), 0, 0, cv::INTER_AREA);
        int equal = 0, all = 0;
        for (int row = 0; row < k.dh; ++row)
          for (int x = 0; x < k.dw; ++x) {
            const int y = up > 0 ? k.dh - 1 - row : row;
            for (int c = 0; c < channels; ++c) {
              const int got = c < 3 ? d.at(x, y)[c] : *da.at(x, y);
              const int want = expected.ptr<uint8_t>(row)[x * channels + c];
              ASSERT_LE(std::abs(got - want), 1) << x << "," << y << " channel " << c;
              equal += got == want;
              ++all;
            }
          }
        EXPECT_GE(equal * 100, all * 95) << equal << " of " << all << " equal";
      }
}

TEST(LpbiWarp, AffineWarpPutsTheCornersOnTheRectangleAndLeavesTheRest) {
  Block s(2, 2, 24), sa(2, 2, 8), d(6, 6, 24, 9), da(6, 6, 8, 9);
  const uint8_t corners[2][2] = {{10, 40}, {70, 100}};  // [y][x]
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      uint8_t* p = s.at(x, y);
      p[0] = p[1] = p[2] = corners[y][x];
      *sa.at(x, y) = static_cast<uint8_t>(corners[y][x] + 1);
    }
  ASSERT_TRUE(WarpAffineLpbiRect(s.header(), sa.header(), d.header(), da.header(), 1, 1, 4, 4, RECT{0, 0, 2, 2}));
  EXPECT_EQ(10, d.at(1, 1)[0]);
  EXPECT_EQ(40, d.at(4, 1)[0]);
  EXPECT_EQ(70, d.at(1, 4)[0]);
  EXPECT_EQ(100, d.at(4, 4)[0]);
  EXPECT_EQ(101, *da.at(4, 4));
  EXPECT_EQ(20, d.at(2, 1)[0]) << "a third of the way";
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(0x090909u, d.rgb(0, i));
    EXPECT_EQ(0x090909u, d.rgb(5, i));
    EXPECT_EQ(0x090909u, d.rgb(i, 0));
    EXPECT_EQ(0x090909u, d.rgb(i, 5));
    EXPECT_EQ(9, *da.at(i, 5));
  }
}

}  // namespace
