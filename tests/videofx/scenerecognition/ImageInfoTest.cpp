// Image statistics on frames made here: the histograms, differences and cut
// threshold against sums worked out in the test, the black-frame test at
// the edge of its dark limit and its variance, the border strips of a
// letterboxed picture, and the frame formats that are and are not measured.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "formats/video/FrameAccess.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"
#include "videofx/scenerecognition/ImageInfo.h"

namespace {

// A packed DIB: header, then the pixels.
struct Frame {
  // Header and pixels share this one buffer, so the pointers from header() and pixels() hold only
  // until the vector is resized or replaced. A copy of a Frame has its own bytes.
  std::vector<uint8_t> bytes;
  BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(bytes.data()); }
  // Right only for frames built here, whose pixels follow the header directly. With masks or a
  // colour table in between, the offset has to come from DescribeImageInfoFrame.
  uint8_t* pixels() { return bytes.data() + sizeof(BITMAPINFOHEADER); }
};

// Bytes of a 24-bit row rounded up to a multiple of four, as a DIB needs. A width of 181 takes 543
// bytes: (4344 + 31) / 8 = 546, and clearing the low two bits gives 544.
int32_t RgbStride(int32_t w) { return ((w * 24 + 31) / 8) & ~3; }

// An RGB frame whose pixel (x, y from the top) is colour(x, y) = {b, g, r}.
Frame MakeRgb(int32_t w, int32_t h, const std::function<std::array<uint8_t, 3>(int32_t, int32_t)>& colour) {
  Frame f;
  const int32_t stride = RgbStride(w);
  // The zero fill also clears the header fields not set below, such as biClrUsed, and the padding
  // at the row ends. A negative height gives a header without pixels.
  f.bytes.assign(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(stride) * std::max(h, 0), 0);
  BITMAPINFOHEADER* bi = f.header();
  bi->biSize = sizeof(BITMAPINFOHEADER);
  bi->biWidth = w;
  bi->biHeight = h;
  bi->biPlanes = 1;
  bi->biBitCount = 24;
  bi->biCompression = BI_RGB;
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = f.pixels() + static_cast<size_t>(h - 1 - y) * stride;  // bottom-up
    for (int32_t x = 0; x < w; ++x) {
      auto c = colour(x, y);
      std::memcpy(row + 3 * x, c.data(), 3);
    }
  }
  return f;
}

// All three channels get the same value, so every pixel of the frame falls into the same bin of
// each histogram.
Frame Grey(int32_t w, int32_t h, uint8_t v) {
  return MakeRgb(w, h, [v](int32_t, int32_t) { return std::array<uint8_t, 3>{v, v, v}; });
}

// A 4:2:2 frame whose luma at (x, y from the top) is luma(x, y); chroma 128.
Frame MakeYuy2(int32_t w, int32_t h, const std::function<uint8_t(int32_t, int32_t)>& luma,
               DWORD code = MAKEFOURCC('Y', 'U', 'Y', '2')) {
  Frame f;
  const int32_t stride = (2 * w + 3) & ~3;
  // Fills everything with 128, which gives neutral chroma once the loop has set the luma bytes.
  // The header is caught by this fill as well and therefore has to be zeroed before its fields are
  // set.
  f.bytes.assign(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(stride) * h, 128);
  std::memset(f.bytes.data(), 0, sizeof(BITMAPINFOHEADER));
  BITMAPINFOHEADER* bi = f.header();
  bi->biSize = sizeof(BITMAPINFOHEADER);
  bi->biWidth = w;
  bi->biHeight = h;
  bi->biPlanes = 1;
  bi->biBitCount = 16;
  bi->biCompression = code;
  // Rows run top-down here, unlike in MakeRgb. Luma is every even byte, so pixel x lies at offset
  // 2 * x and the chroma bytes between stay at 128.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) f.pixels()[static_cast<size_t>(y) * stride + 2 * x] = luma(x, y);
  return f;
}

// Each channel follows its own formula, so swapped channels or misplaced rows change the
// histograms. Pixel (10, 20) gives blue 90, green 70 and red 200.
std::array<uint8_t, 3> Pattern(int32_t x, int32_t y) {
  return {static_cast<uint8_t>((x * 7 + y) % 256), static_cast<uint8_t>((x + y * 3) % 256),
          static_cast<uint8_t>((x * y) % 256)};
}

}  // namespace

TEST(ImageInfo, HistogramsCountEveryPixelOfSmallFramesAndEveryFourthOfLargerOnes) {
  // Sampling starts as soon as either side passes 180 × 144, which is why one case exceeds only
  // the width and another only the height. The odd sizes check what happens to a last column or
  // row without a partner.
  struct Case {
    int32_t w, h;
    bool sampled;
  } cases[] = {{180, 144, false}, {181, 144, true}, {180, 145, true}, {7, 5, false}, {720, 576, true}, {33, 201, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    Frame f = MakeRgb(c.w, c.h, Pattern);
    std::array<int32_t, 256> red{}, green{}, blue{};
    // Buffer rows are bottom-up: buffer row r is picture row h - 1 - r.
    for (int32_t r = 0; r < c.h; ++r) {
      for (int32_t x = 0; x < c.w; ++x) {
        // Keeps the even rows and columns, but only w / 2 by h / 2 of them. At 181 × 144 column
        // 180 is even yet left out, so 90 × 72 samples count.
        if (c.sampled && (r % 2 || x % 2 || r / 2 >= c.h / 2 || x / 2 >= c.w / 2)) continue;
        auto p = Pattern(x, c.h - 1 - r);
        // The weight of four keeps a sampled histogram on the scale of the full pixel count: 90 ×
        // 72 samples stand for 25920 of the 26064 pixels of a 181 × 144 frame.
        int32_t weight = c.sampled ? 4 : 1;
        blue[p[0]] += weight;
        green[p[1]] += weight;
        red[p[2]] += weight;
      }
    }
    CImageInfo info, previous;
    info.Analyse(f.header(), &previous, IMAGEINFO_CUT);
    // The pixel count is the whole area even where only every fourth pixel was read.
    EXPECT_EQ(info.pixelCount, c.w * c.h);
    EXPECT_TRUE(std::equal(red.begin(), red.end(), info.histogramRed));
    EXPECT_TRUE(std::equal(green.begin(), green.end(), info.histogramGreen));
    EXPECT_TRUE(std::equal(blue.begin(), blue.end(), info.histogramBlue));
  }
}

TEST(ImageInfo, APacked422FrameHasTheHistogramsOfItsConversionTo24Bits) {
  // Sizes around the sampling limit, with pair counts that leave vector tails.
  const std::pair<int32_t, int32_t> sizes[] = {{180, 144}, {6, 3}, {182, 144}, {722, 578}, {720, 576}, {34, 201}};
  // Every width is even because a 4:2:2 group of four bytes describes two neighbouring pixels.
  for (auto [w, h] : sizes) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    // Every luma and chroma value, dark and saturated colours among them.
    Frame yuy2 = MakeYuy2(w, h, [](int32_t x, int32_t y) { return static_cast<uint8_t>((x * 13 + y * 7) % 256); });
    const int32_t stride = (2 * w + 3) & ~3;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t pair = 0; pair < w / 2; ++pair) {
        // One group is luma, chroma, luma, chroma. Bytes 1 and 3 are overwritten, and both pixels
        // of the pair share them.
        uint8_t* p = yuy2.pixels() + static_cast<size_t>(y) * stride + 4 * pair;
        p[1] = static_cast<uint8_t>((pair * 29 + y * 3) % 256);
        p[3] = static_cast<uint8_t>((pair * 11 + y * 17 + 90) % 256);
      }
    // The reader's own conversion of those pixels, bottom-up.
    Frame rgb = Grey(w, h, 0);
    const int32_t rgbStride = RgbStride(w);
    // Converting a single row per call lets top-down row y land in bottom-up row h - 1 - y, so
    // both frames show the same picture.
    for (int32_t y = 0; y < h; ++y)
      Yuy2ToRgb24(rgb.pixels() + static_cast<size_t>(h - 1 - y) * rgbStride,
                  yuy2.pixels() + static_cast<size_t>(y) * stride, w / 2, 1, rgbStride);
    ImageHistograms fromYuy2, fromRgb;
    // Equality also needs both layouts to sample the same picture rows. At height 144 the RGB
    // buffer's even rows are picture rows 143, 141 and so on down to 1, so the 4:2:2 side has to
    // count from the bottom too.
    BuildImageHistograms(DescribeImageInfoFrame(yuy2.header()), &fromYuy2);
    BuildImageHistograms(DescribeImageInfoFrame(rgb.header()), &fromRgb);
    EXPECT_EQ(fromYuy2.pixelCount, w * h);
    EXPECT_EQ(fromRgb.pixelCount, w * h);
    EXPECT_TRUE(std::equal(std::begin(fromRgb.red), std::end(fromRgb.red), fromYuy2.red));
    EXPECT_TRUE(std::equal(std::begin(fromRgb.green), std::end(fromRgb.green), fromYuy2.green));
    EXPECT_TRUE(std::equal(std::begin(fromRgb.blue), std::end(fromRgb.blue), fromYuy2.blue));
    int64_t total = 0;
    for (int32_t v = 0; v < 256; ++v) total += fromYuy2.red[v];
    const bool sampled = w > 180 || h > 144;
    // Shows that no sample is lost or counted twice. At 34 × 201 the total is 4 * 17 * 100 = 6800,
    // although the frame has 6834 pixels.
    EXPECT_EQ(total, sampled ? 4 * (w / 2) * (h / 2) : w * h);
  }
  // A frame of another format has none.
  Frame other = Grey(8, 8, 50);
  // Only the header changes; the buffer still holds 24-bit rows. The frame has to be turned down
  // by its format, before its pixels are read.
  other.header()->biBitCount = 32;
  ImageHistograms none;
  BuildImageHistograms(DescribeImageInfoFrame(other.header()), &none);
  EXPECT_EQ(none.pixelCount, 0);
}

TEST(ImageInfo, DifferencesFollowTheHistogramsAndTheFirstFrameOnlyPrimesTheHistory) {
  Frame picture = MakeRgb(720, 576, Pattern);
  Frame black = Grey(720, 576, 0);

  CImageInfo current, previous;
  current.Analyse(picture.header(), &previous, IMAGEINFO_CUT);
  // Against the empty histograms after construction every counted pixel differs once,
  // less those in the top bin, which stays out.
  auto expected = [&](const int32_t* histogram) {
    int64_t sum = 0;
    for (int bin = 0; bin < 255; ++bin) sum += histogram[bin];
    // A pixel that changes bins is counted twice, once where it left and once where it arrived, so
    // the factor 50 makes a complete change 100. Against empty histograms it counts once, and the
    // result cannot pass 50.
    return static_cast<int32_t>(sum * 50 / (720 * 576));
  };
  EXPECT_EQ(current.diffRed[0], expected(current.histogramRed));
  EXPECT_EQ(current.diffGreen[0], expected(current.histogramGreen));
  EXPECT_EQ(current.diffBlue[0], expected(current.histogramBlue));
  // Entry 0 is the newest difference. Each analysed frame pushes the older ones up by one, and the
  // histories start out filled with 10.
  EXPECT_EQ(current.diffRed[1], 10);  // the initial history moved on
  EXPECT_EQ(current.meanDiff[0], (current.diffRed[0] + current.diffGreen[0] + current.diffBlue[0]) / 3);
  EXPECT_EQ(current.meanDiff[6], 10);
  EXPECT_EQ(current.resultFlags & IMAGEINFO_CUT, 0u) << "geometry still pending: no decision";

  // Assign must come before Reset: Reset clears the histograms the next frame is compared with.
  // The difference histories stay in current, so the same object has to carry on through the run.
  previous.Assign(current);
  current.Reset();
  current.Analyse(picture.header(), &previous, IMAGEINFO_CUT);
  EXPECT_EQ(current.diffRed[0], 0);
  EXPECT_EQ(current.diffGreen[0], 0);
  EXPECT_EQ(current.diffBlue[0], 0);
  EXPECT_EQ(current.resultFlags, 0u);

  previous.Assign(current);
  current.Reset();
  current.Analyse(black.header(), &previous, IMAGEINFO_CUT);
  // Each channel: the pattern's counts off bins 1..254, all pixels into bin 0.
  auto againstBlack = [&](const int32_t* was) {
    // The black frame puts all 414720 counts into bin 0, so only the surplus over the old bin 0
    // differs there. Bins 1 to 254 are emptied and count in full.
    int64_t sum = std::abs(was[0] - 720 * 576);
    for (int bin = 1; bin < 255; ++bin) sum += was[bin];
    return static_cast<int32_t>(sum * 50 / (720 * 576));
  };
  EXPECT_EQ(current.diffRed[0], againstBlack(previous.histogramRed));
  EXPECT_EQ(current.diffGreen[0], againstBlack(previous.histogramGreen));
  EXPECT_EQ(current.diffBlue[0], againstBlack(previous.histogramBlue));
  // Green spreads almost evenly over its 256 bins, so nearly every pixel moves and the difference
  // comes close to 100.
  EXPECT_GT(current.diffGreen[0], 95);
  EXPECT_TRUE(current.resultFlags & IMAGEINFO_CUT);
  EXPECT_TRUE(current.changedRed && current.changedGreen && current.changedBlue);
}

TEST(ImageInfo, HistogramsBuiltBeforehandDecideCutsAsTheFrameItselfDoes) {
  // The scene run builds each frame's histograms on a helper thread and
  // hands them to the cut test; every step must come out as Analyse has it.
  for (const auto& [w, h] : {std::pair{160, 120}, std::pair{720, 576}, std::pair{721, 577}}) {
    // The order gives both unchanged steps and changes: into black, out of it, and on to a light
    // grey.
    std::vector<Frame> shots = {MakeRgb(w, h, Pattern), MakeRgb(w, h, Pattern), Grey(w, h, 0),
                                Grey(w, h, 0),          MakeRgb(w, h, Pattern), Grey(w, h, 200)};
    // Each path keeps its own pair of objects, so a deviation in one frame's histories would carry
    // on into the frames after it.
    CImageInfo analysed, analysedBefore, handed, handedBefore;
    for (size_t i = 0; i < shots.size(); ++i) {
      analysed.Analyse(shots[i].header(), &analysedBefore, IMAGEINFO_CUT);
      ImageHistograms built;
      BuildImageHistograms(DescribeImageInfoFrame(shots[i].header()), &built);
      handed.AnalyseCut(built, handedBefore);
      SCOPED_TRACE(testing::Message() << w << "x" << h << " frame " << i);
      EXPECT_EQ(handed.pixelCount, analysed.pixelCount);
      EXPECT_EQ(0, std::memcmp(handed.histogramGreen, analysed.histogramGreen, sizeof handed.histogramGreen));
      EXPECT_EQ(0, std::memcmp(handed.diffRed, analysed.diffRed, sizeof handed.diffRed));
      EXPECT_EQ(0, std::memcmp(handed.diffBlue, analysed.diffBlue, sizeof handed.diffBlue));
      EXPECT_EQ(0, std::memcmp(handed.meanDiff, analysed.meanDiff, sizeof handed.meanDiff));
      EXPECT_EQ(handed.resultFlags, analysed.resultFlags);
      analysedBefore.Assign(analysed);
      analysed.Reset();
      handedBefore.Assign(handed);
      handed.Reset();
    }
  }
}

TEST(ImageInfo, CutThresholdIsTwiceTheSixFrameMeanAndAtLeastFifteen) {
  // diff entry 0 of each channel against a threshold from a set history.
  struct Case {
    // With all entries equal the mean is that same value, and the threshold is the larger of twice
    // the value and 15.
    int32_t history;   // every history entry
    int32_t red, green, blue;
    bool cut;
    // Channels strictly above the threshold; a cut needs at least two. With history 30 the
    // threshold is 60, so differences of 60, 90 and 0 count only green and give no cut.
    int changed;
  } cases[] = {
      {10, 21, 21, 0, true, 2},   // initial history: threshold 20
      {10, 20, 20, 20, false, 0},
      {0, 16, 16, 0, true, 2},    // idle history: threshold 15
      {0, 15, 15, 15, false, 0},
      {0, 90, 0, 0, false, 1},    // one channel alone does not cut
      {30, 61, 0, 61, true, 2},   // busy history: 60
      {30, 60, 90, 0, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "history " << c.history << " diffs " << c.red << "/" << c.green << "/" << c.blue);
    CImageInfo info;
    info.Reset();
    std::fill(std::begin(info.meanDiff), std::end(info.meanDiff), c.history);
    info.diffRed[0] = c.red;
    info.diffGreen[0] = c.green;
    info.diffBlue[0] = c.blue;
    // Decides from the difference and mean entries set above, without a frame having been
    // analysed.
    info.DecideCut();
    EXPECT_EQ((info.resultFlags & IMAGEINFO_CUT) != 0, c.cut);
    EXPECT_EQ(info.changedRed + info.changedGreen + info.changedBlue, c.changed);
  }
  // Through Analyse: an idle run of equal frames brings the threshold to 15.
  Frame a = Grey(64, 48, 40), b = MakeRgb(64, 48, Pattern);
  CImageInfo current, previous;
  // The first round compares with empty histograms and scores 50 in each channel. Twelve rounds
  // push that value and the initial tens out of the entries that form the threshold.
  for (int i = 0; i < 12; ++i) {
    current.Analyse(a.header(), &previous, IMAGEINFO_CUT);
    previous.Assign(current);
    current.Reset();
  }
  EXPECT_EQ(current.meanDiff[6], 0);
  // The loop left frame a's histograms in previous and a reset current, so this step compares b
  // with a.
  current.Analyse(b.header(), &previous, IMAGEINFO_CUT);
  EXPECT_TRUE(current.resultFlags & IMAGEINFO_CUT);
}

TEST(ImageInfo, AUniformGreyIsBlackUpToTheDarkLevelInEveryRegion) {
  const int32_t w = 320, h = 240;
  CImageInfo geometry;
  geometry.SetupBlockRects(w, h);
  // With quarters of 80 and 60 the regions are four corners, the first from (8, 8) to (88, 68),
  // and a tall middle block from (88, 8) to (232, 232). All stay 8 pixels off the frame's edges.
  const int32_t qw = w / 4, qh = h / 4;
  const ImageRect want[5] = {{8, 8, qw + 8, qh + 8},
                             {w - qw - 8, 8, w - 8, qh + 8},
                             {qw + 8, 8, 3 * qw - 8, 4 * qh - 8},
                             {8, h - qh - 8, qw + 8, h - 8},
                             {w - qw - 8, h - qh - 8, w - 8, h - 8}};
  for (int i = 0; i < 5; ++i) {
    // The five regions occupy the even slots; the odd slots between them stay empty, as checked
    // below.
    const ImageRect& got = geometry.blockRects[2 * i];
    EXPECT_EQ(got.x0, want[i].x0);
    EXPECT_EQ(got.y0, want[i].y0);
    EXPECT_EQ(got.x1, want[i].x1);
    EXPECT_EQ(got.y1, want[i].y1);
  }
  for (int odd : {1, 3, 5, 7}) EXPECT_EQ(geometry.blockRects[odd].x1, 0);

  for (float level : {5.0f, 35.0f}) {
    // Samples every second pixel and row, both ends inclusive, against the
    // level times a quarter of the area: the largest grey still black.
    int32_t darkest = 255;
    for (const ImageRect& r : want) {
      // A corner of 80 × 60 has 41 * 31 = 1271 samples, but its limit is based on 4800 / 4 = 1200.
      // At level 5 that is 6000 / 1271, so grey 4 is the last to pass and 5 already fails.
      int32_t samples = ((r.x1 - r.x0) / 2 + 1) * ((r.y1 - r.y0) / 2 + 1);
      double limit = level * ((r.x1 - r.x0) * (r.y1 - r.y0) / 4);
      // The smallest value over the regions counts because every region has to be dark. At level
      // 35 a corner allows 33 and the middle block 34, which makes the edge 33.
      darkest = std::min(darkest, static_cast<int32_t>(limit / samples));
    }
    for (int32_t v : {0, darkest, darkest + 1}) {
      SCOPED_TRACE(testing::Message() << "level " << level << " grey " << v);
      Frame f = Grey(w, h, static_cast<uint8_t>(v));
      CImageInfo info;
      info.darkLevel = level;
      // The black test looks at this frame alone, so no previous frame is needed.
      info.Analyse(f.header(), nullptr, IMAGEINFO_BLACK);
      EXPECT_EQ((info.resultFlags & IMAGEINFO_BLACK) != 0, v <= darkest);
    }
  }
}

TEST(ImageInfo, ASpotOrStrongNoiseKeepsAFrameFromBeingBlack) {
  struct Case {
    const char* what;
    std::function<std::array<uint8_t, 3>(int32_t, int32_t)> colour;
    bool black;
  } cases[] = {
      {"black", [](int32_t, int32_t) { return std::array<uint8_t, 3>{0, 0, 0}; }, true},
      {"bright spot in the top left corner",
       [](int32_t x, int32_t y) {
         // The spot lies inside the first corner region. It covers 25 samples of 255, together
         // 6375, which is over that region's limit of 6000.
         uint8_t v = (x >= 10 && x < 20 && y >= 10 && y < 20) ? 255 : 0;
         return std::array<uint8_t, 3>{v, v, v};
       },
       false},
      {"bright spot outside every region",
       [](int32_t x, int32_t y) {
         // All regions begin 8 pixels from the edges, so a spot in the outermost four is never
         // sampled.
         uint8_t v = (x < 4 && y < 4) ? 255 : 0;
         return std::array<uint8_t, 3>{v, v, v};
       },
       true},
      // Mean 4 (below 5) but a variance of about 144.
      {"dark noise",
       [](int32_t x, int32_t y) {
         // With 240 rows stored bottom-up, the sampled even buffer rows are odd picture rows, so
         // the bright dots sit on rows that are read. Every tenth sample there is 40: the mean
         // square is 160, less 16 for the squared mean.
         uint8_t v = (x % 20 == 0 && y % 2 == 1) ? 40 : 0;
         return std::array<uint8_t, 3>{v, v, v};
       },
       false},
      {"faint even noise",
       [](int32_t x, int32_t) {
         // The even columns that are sampled alternate between 3 and 1, which gives a mean of 2
         // and a variance of about 1.
         uint8_t v = (x % 4 == 0) ? 3 : 1;
         return std::array<uint8_t, 3>{v, v, v};
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frame f = MakeRgb(320, 240, c.colour);
    CImageInfo info;
    info.Analyse(f.header(), nullptr, IMAGEINFO_BLACK);
    EXPECT_EQ((info.resultFlags & IMAGEINFO_BLACK) != 0, c.black);
  }
  // The 4:2:2 test holds the luma sum against ((5 * 220 + 128) >> 8) + 17 = 21
  // per expected sample; the inclusive ends sample a little more than that.
  CImageInfo geometry;
  geometry.SetupBlockRects(320, 240);
  int32_t darkest = 255;
  for (int slot : {0, 2, 4, 6, 8}) {
    const ImageRect& r = geometry.blockRects[slot];
    int32_t samples = ((r.x1 - r.x0) / 2 + 1) * ((r.y1 - r.y0) / 2 + 1);
    // A corner allows 21 * 1200 / 1271, rounded down to 19, and the middle block 20, so 19 is the
    // edge.
    darkest = std::min(darkest, 21 * ((r.x1 - r.x0) * (r.y1 - r.y0) / 4) / samples);
  }
  // Luma 16 is video black. The list below expects it to pass, so the computed edge must not lie
  // under it.
  ASSERT_GE(darkest, 16);
  for (int luma : {16, darkest, darkest + 1}) {
    SCOPED_TRACE(testing::Message() << "luma " << luma);
    Frame f = MakeYuy2(320, 240, [luma](int32_t, int32_t) { return static_cast<uint8_t>(luma); },
                       MAKEFOURCC('Y', 'U', 'N', 'V'));
    CImageInfo info;
    info.Analyse(f.header(), nullptr, IMAGEINFO_BLACK);
    EXPECT_EQ((info.resultFlags & IMAGEINFO_BLACK) != 0, luma <= darkest);
  }
}

TEST(ImageInfo, BorderStripsLieBelowTheTopAndAboveTheBottomOfSixColumns) {
  const int32_t w = 720, h = 576;
  CImageInfo info;
  info.SetupBorderRects(w, h);
  // Six columns of 120 pixels, each with a strip of 60 in its middle: the first runs from 30 to
  // 90.
  const int32_t s = w / 6, a = s / 2, q = a / 2;
  const int32_t top = static_cast<int32_t>(h * 0.017), depth = static_cast<int32_t>(h * 0.05);
  const int32_t bottom = static_cast<int32_t>(h - h * 0.017);
  // These three pin the truncation: 9.792, 28.8 and 566.208 lose their fractions. The top strips
  // thus cover rows 9 to 36 and the bottom ones begin at 538.
  ASSERT_EQ(top, 9);
  ASSERT_EQ(depth, 28);
  ASSERT_EQ(bottom, 566);
  for (int k = 1; k <= 6; ++k) {
    const ImageRect& t = info.borderRects[k - 1];
    const ImageRect& b = info.borderRects[k + 5];
    EXPECT_EQ(t.x0, k * s - q - a);
    EXPECT_EQ(t.x1, k * s - q);
    EXPECT_EQ(t.y0, top);
    EXPECT_EQ(t.y1, top + depth);
    EXPECT_EQ(b.x0, t.x0);
    EXPECT_EQ(b.y0, bottom - depth);
    EXPECT_EQ(b.y1, bottom);
  }

  struct Case {
    const char* what;
    // Bars of 38 rows darken everything from row 538 on and cover the bottom strips. Bars of 37
    // start at 539 and leave one bright row in all six, which is enough to refuse the border.
    int32_t bar;  // rows of black at top and bottom
    // One bright strip among the twelve is tolerated, such as a logo in the bar; a second one is
    // not.
    int brightTopStrips;
    bool bordered;
  } cases[] = {
      {"full picture", 0, 0, false},
      {"bars covering both strips", top + depth + 1, 0, true},
      {"bars one row short of the bottom strip", top + depth, 0, false},
      {"wide bars with one bright strip", 72, 1, true},
      {"wide bars with two bright strips", 72, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frame f = MakeRgb(w, h, [&](int32_t x, int32_t y) {
      bool dark = y < c.bar || y >= h - c.bar;
      // Brightens exactly the first strips as computed above, so the count of bright strips is
      // known.
      for (int k = 0; k < c.brightTopStrips; ++k) {
        const ImageRect& r = info.borderRects[k];
        if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) dark = false;
      }
      uint8_t v = dark ? 0 : 200;
      return std::array<uint8_t, 3>{v, v, v};
    });
    CImageInfo probe;
    probe.Analyse(f.header(), nullptr, IMAGEINFO_BORDERS);
    EXPECT_EQ((probe.resultFlags & IMAGEINFO_BORDERS) != 0, c.bordered);
  }
  // The same through a 4:2:2 frame, whose rows run top-down.
  Frame yuv = MakeYuy2(w, h, [&](int32_t, int32_t y) { return static_cast<uint8_t>(y < 72 || y >= h - 72 ? 16 : 180); });
  CImageInfo probe;
  probe.Analyse(yuv.header(), nullptr, IMAGEINFO_BORDERS);
  EXPECT_TRUE(probe.resultFlags & IMAGEINFO_BORDERS);
  // Only the top is dark here: all six bottom strips are bright, and a bar on one side alone is no
  // letterbox.
  Frame upper = MakeYuy2(w, h, [&](int32_t, int32_t y) { return static_cast<uint8_t>(y < 72 ? 16 : 180); });
  CImageInfo probe2;
  probe2.Analyse(upper.header(), nullptr, IMAGEINFO_BORDERS);
  EXPECT_FALSE(probe2.resultFlags & IMAGEINFO_BORDERS);
}

TEST(ImageInfo, ABlackFrameCountsAsBorderedAndOnlyTheTwoFormatsAreMeasured) {
  Frame black = Grey(320, 240, 0);
  CImageInfo info;
  info.Analyse(black.header(), nullptr, IMAGEINFO_BLACK | IMAGEINFO_BORDERS);
  // Compared as a whole, so that no other flag may be set either.
  EXPECT_EQ(info.resultFlags, IMAGEINFO_BLACK | IMAGEINFO_BORDERS);

  // A 4:2:2 frame asked for the cut alone gives nothing; so does any other format.
  Frame yuv = MakeYuy2(320, 240, [](int32_t, int32_t) { return uint8_t{16}; });
  CImageInfo previous, a;
  // Analyse differs here from BuildImageHistograms, which does accept 4:2:2 frames.
  a.Analyse(yuv.header(), &previous, IMAGEINFO_CUT);
  EXPECT_EQ(a.resultFlags, 0u);
  EXPECT_EQ(a.pixelCount, 0);
  Frame other = Grey(320, 240, 0);
  other.header()->biBitCount = 32;
  CImageInfo b;
  b.Analyse(other.header(), &previous, IMAGEINFO_CUT | IMAGEINFO_BLACK | IMAGEINFO_BORDERS);
  EXPECT_EQ(b.resultFlags, 0u);

  // A frame of no width leaves no pixel count and so no difference.
  Frame empty = Grey(0, 240, 0);
  CImageInfo c;
  c.Analyse(empty.header(), &previous, IMAGEINFO_CUT);
  EXPECT_EQ(c.pixelCount, 0);
  EXPECT_EQ(c.diffRed[1], 10) << "the history did not move";

  // A header size of 0 counts as 40 and is written back; colour masks and a
  // colour table move the pixels back.
  Frame zero = Grey(320, 240, 0);
  // The pixel position is derived from this field, so 0 would place the pixels inside the header.
  zero.header()->biSize = 0;
  CImageInfo d;
  d.Analyse(zero.header(), nullptr, IMAGEINFO_BLACK);
  EXPECT_EQ(zero.header()->biSize, 40u);
  EXPECT_TRUE(d.resultFlags & IMAGEINFO_BLACK);
  // Zero entries stands for the case with three colour masks. Both cases put 12 bytes after the
  // header, so the pixels are expected at offset 52.
  for (DWORD entries : {0u, 3u}) {
    // Bright masks or table entries in front of black pixels.
    Frame src = Grey(320, 240, 0);
    std::vector<uint8_t> bytes(src.bytes.begin(), src.bytes.begin() + 40);
    bytes.insert(bytes.end(), entries ? entries * 4 : 12, 0xFF);
    bytes.insert(bytes.end(), src.bytes.begin() + 40, src.bytes.end());
    // Taken only after the inserts, since they may move the vector's storage.
    auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(bytes.data());
    if (entries) {
      bi->biClrUsed = entries;
    } else {
      bi->biCompression = BI_BITFIELDS;
    }
    ImageInfoFrame described = DescribeImageInfoFrame(bi);
    EXPECT_EQ(described.pixels, bytes.data() + 40 + (entries ? entries * 4 : 12));
  }
}

TEST(ImageInfo, ResetAndAssignKeepTheHistoriesWhereTheRunNeedsThem) {
  Frame f = MakeRgb(64, 48, Pattern);
  CImageInfo current, previous;
  current.darkLevel = 35.0f;
  current.Analyse(f.header(), &previous, IMAGEINFO_CUT | IMAGEINFO_BLACK | IMAGEINFO_BORDERS);
  // Kept to show that Reset clears the histograms and the pixel count but not the difference
  // history.
  const int32_t diff = current.diffRed[0];
  // Assign passes on what the next comparison and the geometry need: counts, dark level and
  // rectangles.
  previous.Assign(current);
  EXPECT_EQ(previous.geometryPending, 0);
  EXPECT_EQ(previous.pixelCount, 64 * 48);
  EXPECT_EQ(previous.darkLevel, 35.0f);
  EXPECT_EQ(previous.borderRects[0].x1, current.borderRects[0].x1);
  EXPECT_EQ(previous.diffRed[0], 10) << "histories stay with their owner";
  current.Reset();
  EXPECT_EQ(current.pixelCount, 0);
  EXPECT_EQ(current.histogramRed[0], 0);
  EXPECT_EQ(current.diffRed[0], diff);
  EXPECT_EQ(current.darkLevel, 35.0f);
  // The geometry outlives Reset, so the frames after the first can be decided without setting it
  // up again.
  EXPECT_EQ(current.geometryPending, 0);
  // Unlike Assign, the copy constructor takes the difference histories along.
  CImageInfo copy(current);
  EXPECT_EQ(copy.diffRed[0], diff);
}
