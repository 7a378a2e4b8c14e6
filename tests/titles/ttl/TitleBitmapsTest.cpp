// The title's image helpers on packed images with exact pixels: rows stored
// bottom-up and padded, whole-number reductions, nearest stretching, the
// first channel, inversion, background rows and columns, and the crop of a
// colour and alpha pair beyond the image's edge.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "core/memory/TypedMemory.h"
#include "titles/ttl/TitleBitmaps.h"
#include "video/bitmaps/LpbiLayout.h"

namespace {

// An image of the depth whose top-down pixels are the values (one per byte
// for 8 bits, blue-green-red triples for 24).
BITMAPINFOHEADER* ImageOf(int w, int h, int depth, std::initializer_list<int> values) {
  BITMAPINFOHEADER* image = CreateLpbi(w, h, depth, MEMTYPE_GRAPHICS);
  const int c = depth / 8;
  size_t i = 0;
  for (int v : values) {
    const int pixel = static_cast<int>(i) / c, y = pixel / w, x = pixel % w;
    GetLpbiPixels(image)[LpbiStride(w, depth) * static_cast<size_t>(h - 1 - y) + static_cast<size_t>(x * c) + i % c] =
        static_cast<BYTE>(v);
    ++i;
  }
  return image;
}

// Its top-down bytes, padding left out.
std::vector<int> BytesOf(BITMAPINFOHEADER* image) {
  std::vector<int> out;
  const int h = image->biHeight, c = image->biBitCount / 8;
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < image->biWidth * c; ++i)
      out.push_back(GetLpbiPixels(image)[LpbiStride(image->biWidth, image->biBitCount) * static_cast<size_t>(h - 1 - y) +
                                       static_cast<size_t>(i)]);
  return out;
}

struct Images {
  std::vector<BITMAPINFOHEADER*> all;
  BITMAPINFOHEADER* operator()(BITMAPINFOHEADER* image) {
    all.push_back(image);
    return image;
  }
  ~Images() {
    for (BITMAPINFOHEADER* image : all)
      if (image) FreeLpbi(&image);
  }
};

TEST(TitleBitmaps, ReductionsAndStretchesKeepTheRowsInPlace) {
  Images keep;
  // 24 bits, 4 × 2 → 2 × 1: each channel the truncated mean of its block.
  BITMAPINFOHEADER* colour = keep(ImageOf(4, 2, 24, {0, 0, 0, 255, 255, 255, 1, 2, 3, 1, 2, 3,  //
                                                     255, 255, 255, 255, 255, 255, 1, 2, 3, 2, 3, 4}));
  BITMAPINFOHEADER* half = keep(CreateLpbi(2, 1, 24, MEMTYPE_GRAPHICS));
  ASSERT_TRUE(BoxDownscale24(half, GetLpbiPixels(half), colour, GetLpbiPixels(colour)));
  EXPECT_EQ(BytesOf(half), (std::vector<int>{191, 191, 191, 1, 2, 3}));
  // 8 bits, 3 × 2 does not divide into 2 × 2: refused as a box.
  BITMAPINFOHEADER* grey = keep(ImageOf(2, 2, 8, {10, 20, 30, 40}));
  BITMAPINFOHEADER* odd = keep(CreateLpbi(3, 2, 8, MEMTYPE_GRAPHICS));
  EXPECT_FALSE(BoxDownscale8(grey, GetLpbiPixels(grey), odd, GetLpbiPixels(odd)));
  // Nearest, 2 × 2 → 4 × 4: every pixel doubled, the top row on top.
  BITMAPINFOHEADER* big = keep(CreateScaledLpbi(grey, GetLpbiPixels(grey), {4, 4}, true, 2));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(BytesOf(big), (std::vector<int>{10, 10, 20, 20, 10, 10, 20, 20, 30, 30, 40, 40, 30, 30, 40, 40}));
  // The same size makes nothing; nearest is for 8 bits only; depths must match.
  EXPECT_EQ(CreateScaledLpbi(grey, GetLpbiPixels(grey), {2, 2}, false, 3), nullptr);
  EXPECT_EQ(CreateScaledLpbi(colour, GetLpbiPixels(colour), {8, 4}, true, 2), nullptr);
  EXPECT_FALSE(ScaleLpbiBits(half, GetLpbiPixels(half), grey, GetLpbiPixels(grey), false, 3));
  // Other sizes through the resampler: a flat image stays flat.
  BITMAPINFOHEADER* flat = keep(ImageOf(5, 5, 8, {}));
  std::fill(GetLpbiPixels(flat), GetLpbiPixels(flat) + LpbiStride(5, 8) * 5, BYTE{77});
  BITMAPINFOHEADER* three = keep(CreateScaledLpbi(flat, GetLpbiPixels(flat), {3, 2}, false, 3));
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(BytesOf(three), std::vector<int>(6, 77));
}

TEST(TitleBitmaps, ChannelsBackgroundsAndCrops) {
  Images keep;
  BITMAPINFOHEADER* colour = keep(ImageOf(3, 2, 24, {1, 2, 3, 255, 255, 255, 255, 255, 255,  //
                                                     255, 255, 255, 255, 255, 255, 4, 5, 6}));
  BITMAPINFOHEADER* first = keep(CreateLpbi(3, 2, 8, MEMTYPE_GRAPHICS));
  ASSERT_TRUE(ExtractFirstChannel(first, GetLpbiPixels(first), colour, GetLpbiPixels(colour)));
  EXPECT_EQ(BytesOf(first), (std::vector<int>{1, 255, 255, 255, 255, 4}));
  InvertLpbiRect(first, GetLpbiPixels(first), RECT{1, -5, 9, 1});  // clipped to the top row's right two
  EXPECT_EQ(BytesOf(first), (std::vector<int>{1, 0, 0, 255, 255, 4}));
  EXPECT_FALSE(IsRowBackground(colour, GetLpbiPixels(colour), 0, 0xFFFFFF));
  EXPECT_TRUE(IsColumnBackground(colour, GetLpbiPixels(colour), 1, 0, 1, 0xFFFFFF));
  EXPECT_FALSE(IsColumnBackground(colour, GetLpbiPixels(colour), 2, 0, 1, 0xFFFFFF));
  EXPECT_TRUE(IsColumnBackground(colour, GetLpbiPixels(colour), 2, 0, 0, 0xFFFFFF));
  // The crop reaches one pixel beyond the left and top edges: there the fill
  // colour and no coverage.
  BITMAPINFOHEADER* alpha = keep(ImageOf(3, 2, 8, {9, 0, 0, 0, 0, 8}));
  BITMAPINFOHEADER *c = nullptr, *a = nullptr;
  ASSERT_TRUE(CropLpbiPair(&c, &a, colour, GetLpbiPixels(colour), alpha, GetLpbiPixels(alpha), RECT{-1, -1, 2, 1},
                           RGB(10, 20, 30)));
  keep(c);
  keep(a);
  EXPECT_EQ(BytesOf(c), (std::vector<int>{30, 20, 10, 30, 20, 10, 30, 20, 10,  //
                                          30, 20, 10, 1, 2, 3, 255, 255, 255}));
  EXPECT_EQ(BytesOf(a), (std::vector<int>{0, 0, 0, 0, 9, 0}));
  BITMAPINFOHEADER *none = nullptr, *noneAlpha = nullptr;
  EXPECT_FALSE(CropLpbiPair(&none, &noneAlpha, colour, GetLpbiPixels(colour), alpha, GetLpbiPixels(alpha),
                            RECT{0, 0, 3, 2}, 0));  // the whole image
  EXPECT_FALSE(CropLpbiPair(&none, &noneAlpha, colour, GetLpbiPixels(colour), alpha, GetLpbiPixels(alpha),
                            RECT{1, 1, 1, 2}, 0));  // empty
  EXPECT_EQ(none, nullptr);
}

}  // namespace
