// The reader's own area reduction of planar YUV pictures against the scaler's
// area filter, which it stands in for: the same picture within two levels of
// 255 in every pixel and channel (the rounding of the two computations), for
// each chroma layout and range, sizes of every kind, bottom-up rows, and the
// cases it leaves to the scaler.
#include "formats/video/AreaReduction.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A test card in 24-bit B, G, R rows: gradients, colour bars, hard edges and
// a one-pixel checker (the detail a reduction must average, not pick from).
std::vector<uint8_t> TestCard(int width, int height) {
  std::vector<uint8_t> bgr(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &bgr[(static_cast<size_t>(y) * width + x) * 3];
      const int band = y * 4 / height;
      if (band == 0) {
        p[0] = static_cast<uint8_t>(x * 255 / std::max(1, width - 1));
        p[1] = static_cast<uint8_t>(y * 255 / std::max(1, height - 1));
        p[2] = static_cast<uint8_t>(255 - p[0]);
      } else if (band == 1) {
        const int bar = x * 7 / width;  // white, yellow, cyan, green, magenta, red, blue
        static const uint8_t kBars[7][3] = {{235, 235, 235}, {16, 235, 235}, {235, 235, 16}, {16, 235, 16},
                                            {235, 16, 235},  {16, 16, 235},  {235, 16, 16}};
        for (int c = 0; c < 3; ++c) p[c] = kBars[bar][c];
      } else if (band == 2) {
        const bool on = ((x + y) & 1) != 0;
        p[0] = p[1] = p[2] = on ? 250 : 5;
        if (x > width / 2) p[1] = on ? 200 : 30;
      } else {
        const double r = std::hypot(x - width / 2.0, y - height * 7 / 8.0);
        p[0] = static_cast<uint8_t>(127.5 + 127 * std::sin(r / 3.0));
        p[1] = static_cast<uint8_t>(x % 37 < 18 ? 20 : 220);
        p[2] = static_cast<uint8_t>((x * 5 + y * 3) & 255);
      }
    }
  return bgr;
}

struct Planes {
  uint8_t* data[4] = {};
  int linesize[4] = {};
  Planes() = default;
  Planes(const Planes&) = delete;
  Planes& operator=(const Planes&) = delete;
  ~Planes() { av_freep(&data[0]); }
};

// `format`'s planes of the test card, converted by the scaler.
bool MakePicture(int width, int height, AVPixelFormat format, Planes* out) {
  const std::vector<uint8_t> card = TestCard(width, height);
  if (av_image_alloc(out->data, out->linesize, width, height, format, 32) < 0) return false;
  SwsContext* to = sws_getContext(width, height, AV_PIX_FMT_BGR24, width, height, format, SWS_BICUBIC, nullptr,
                                  nullptr, nullptr);
  if (!to) return false;
  const uint8_t* in[4] = {card.data(), nullptr, nullptr, nullptr};
  const int inStride[4] = {width * 3, 0, 0, 0};
  sws_scale(to, in, inStride, 0, height, out->data, out->linesize);
  sws_freeContext(to);
  return true;
}

// The scaler's area reduction into planes of G, B and R, woven into B, G, R
// rows: the reader's picture where its own reduction does not take over.
std::vector<uint8_t> ScalerReduction(const Planes& picture, int width, int height, AVPixelFormat format, int w,
                                     int h) {
  std::vector<uint8_t> rows;
  Planes gbr;
  if (av_image_alloc(gbr.data, gbr.linesize, w, h, AV_PIX_FMT_GBRP, 32) < 0) return rows;
  SwsContext* reduce =
      sws_getContext(width, height, format, w, h, AV_PIX_FMT_GBRP, SWS_AREA, nullptr, nullptr, nullptr);
  if (!reduce) return rows;
  sws_scale(reduce, picture.data, picture.linesize, 0, height, gbr.data, gbr.linesize);
  sws_freeContext(reduce);
  rows.resize(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    WeavePlanes(gbr.data[1] + static_cast<ptrdiff_t>(y) * gbr.linesize[1],
                gbr.data[0] + static_cast<ptrdiff_t>(y) * gbr.linesize[0],
                gbr.data[2] + static_cast<ptrdiff_t>(y) * gbr.linesize[2], &rows[static_cast<size_t>(y) * w * 3], w);
  return rows;
}

YuvAreaReduction::Picture PictureOf(const Planes& planes, int width, int height, AVPixelFormat format) {
  YuvAreaReduction::Picture p;
  for (int i = 0; i < 3; ++i) {
    p.planes[i] = planes.data[i];
    p.strides[i] = planes.linesize[i];
  }
  p.width = width;
  p.height = height;
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
  p.chromaShiftX = desc->log2_chroma_w;
  p.chromaShiftY = desc->log2_chroma_h;
  p.fullRange = format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P;
  return p;
}

struct ReductionCase {
  AVPixelFormat format;
  int width, height, w, h;
};

std::string NameOf(const ReductionCase& c) {
  return std::string(av_get_pix_fmt_name(c.format)) + " " + std::to_string(c.width) + "x" + std::to_string(c.height) +
         " to " + std::to_string(c.w) + "x" + std::to_string(c.h);
}

TEST(YuvAreaReduction, GivesTheScalersAreaReductionWithinItsRounding) {
  if (!YuvAreaReduction::Handles(YuvAreaReduction::Picture{{}, {}, 64, 64, 1, 1, false}, 32, 32))
    GTEST_SKIP() << "no AVX2 here: the scaler reduces every picture";
  const ReductionCase cases[] = {
      {AV_PIX_FMT_YUV420P, 1920, 1080, 576, 324},  // the standard monitor
      {AV_PIX_FMT_YUV420P, 1920, 1080, 640, 360},
      {AV_PIX_FMT_YUV420P, 1280, 720, 576, 324},
      {AV_PIX_FMT_YUV420P, 721, 481, 110, 75},  // odd sizes: chroma planes rounded up
      {AV_PIX_FMT_YUV420P, 384, 256, 96, 64},   // whole factors
      {AV_PIX_FMT_YUV420P, 384, 256, 192, 128},  // the chroma kept at its size
      {AV_PIX_FMT_YUV420P, 384, 256, 57, 127},   // one direction barely reduced
      {AV_PIX_FMT_YUVJ420P, 1920, 1080, 576, 324},
      {AV_PIX_FMT_YUV422P, 720, 576, 353, 199},
      {AV_PIX_FMT_YUVJ422P, 384, 256, 115, 77},
      {AV_PIX_FMT_YUV444P, 384, 256, 383, 255},
      {AV_PIX_FMT_YUV444P, 1920, 1080, 577, 323},
      {AV_PIX_FMT_YUVJ444P, 300, 200, 161, 90},
  };
  for (const ReductionCase& c : cases) {
    SCOPED_TRACE(NameOf(c));
    Planes picture;
    ASSERT_TRUE(MakePicture(c.width, c.height, c.format, &picture));
    const std::vector<uint8_t> expected = ScalerReduction(picture, c.width, c.height, c.format, c.w, c.h);
    ASSERT_EQ(expected.size(), static_cast<size_t>(c.w) * c.h * 3);
    const YuvAreaReduction::Picture p = PictureOf(picture, c.width, c.height, c.format);
    ASSERT_TRUE(YuvAreaReduction::Handles(p, c.w, c.h));
    YuvAreaReduction reduction;
    // Bottom-up rows, as the reader's frames hold them, twice (the second
    // run reuses what the first prepared); a guard row on each side.
    const size_t rowBytes = static_cast<size_t>(c.w) * 3;
    for (int run = 0; run < 2; ++run) {
      std::vector<uint8_t> frame(rowBytes * (c.h + 2), 0xA5);
      uint8_t* bottomRow = frame.data() + rowBytes * c.h;  // shown row 0 is the last in memory
      ASSERT_TRUE(reduction.Run(p, c.w, c.h, bottomRow, -static_cast<ptrdiff_t>(rowBytes)));
      for (size_t i = 0; i < rowBytes; ++i) {
        ASSERT_EQ(frame[i], 0xA5) << "written before the picture";
        ASSERT_EQ(frame[rowBytes * (c.h + 1) + i], 0xA5) << "written after the picture";
      }
      int worst = 0;
      double sum = 0;
      for (int y = 0; y < c.h; ++y) {
        const uint8_t* got = bottomRow - static_cast<ptrdiff_t>(rowBytes) * y;
        const uint8_t* want = &expected[rowBytes * y];
        for (size_t i = 0; i < rowBytes; ++i) {
          const int d = std::abs(got[i] - want[i]);
          worst = std::max(worst, d);
          sum += d;
        }
      }
      EXPECT_LE(worst, 2);
      EXPECT_LT(sum / static_cast<double>(expected.size()), 0.1);
    }
  }
}

TEST(YuvAreaReduction, LeavesToTheScalerWhatItDoesNotReduce) {
  const YuvAreaReduction::Picture p420{{}, {}, 384, 256, 1, 1, false};
  if (!YuvAreaReduction::Handles(p420, 96, 64)) GTEST_SKIP() << "no AVX2 here: the scaler reduces every picture";
  struct Refused {
    const char* why;
    YuvAreaReduction::Picture picture;
    int w, h;
  };
  const Refused refused[] = {
      {"the 4:2:0 chroma would be enlarged across", p420, 193, 100},
      {"the 4:2:0 chroma would be enlarged down", p420, 100, 129},
      {"seven source pixels or more across one", p420, 54, 64},
      {"no size", p420, 0, 64},
      {"no picture", YuvAreaReduction::Picture{{}, {}, 0, 0, 1, 1, false}, 10, 10},
  };
  uint8_t row[3 * 200] = {};
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.why);
    EXPECT_FALSE(YuvAreaReduction::Handles(r.picture, r.w, r.h));
    YuvAreaReduction reduction;
    EXPECT_FALSE(reduction.Run(r.picture, r.w, r.h, row, 0));
  }
  EXPECT_TRUE(YuvAreaReduction::Handles(p420, 55, 64));
  EXPECT_TRUE(YuvAreaReduction::Handles(p420, 192, 128));
}

}  // namespace
