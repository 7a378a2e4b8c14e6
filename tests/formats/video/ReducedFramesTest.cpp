// Frames asked for at a smaller size: the reader reduces the picture while it
// converts it, and the result is the picture's own, averaged over the area
// each pixel covers. Read on frame after frame (converted ahead) and across
// jumps; sizes that reduce nothing give the picture's own size.
#include "formats/support/FfmpegTool.h"
#include "formats/video/FfmpegVideoStream.h"
#include "formats/video/FrameAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Both sides divide by 4, so a quarter-size frame is 96 x 64 and each of its pixels covers a whole
// 4 x 4 block.
constexpr int kWidth = 384;
constexpr int kHeight = 256;

struct ReducedCase {
  const char* name;
  std::vector<std::string> arguments;  // ffmpeg's, before the output name
};

std::vector<std::string> Pattern(const std::vector<std::string>& codec) {
  // Four seconds at 25 frames a second make frames 0 to 99; the frame numbers fetched in the tests
  // must stay within them.
  std::vector<std::string> a{"-f", "lavfi", "-i",
                             "testsrc2=size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                                 ":rate=25:duration=4"};
  a.insert(a.end(), codec.begin(), codec.end());
  return a;
}

// The caller owns the stream returned and must release it. A stream that fails to open is released
// here and null returned.
IJXVideoStream* OpenReader(const std::string& path) {
  IJXVideoImportPlugIn* module = CreateDllAviReader();
  if (!module) return nullptr;
  IJXVideoStream* stream = nullptr;
  module->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream));
  module->Release();
  if (stream && stream->Open(path.c_str(), &MEDIASUBTYPE_RGB24, 0) != S_OK) {
    stream->Release();
    return nullptr;
  }
  return stream;
}

// A 24-bit frame's picture as top-down B, G, R rows, with its size.
struct Picture {
  int width = 0, height = 0;
  LONGLONG time = -1;
  std::vector<uint8_t> pixels;
};

// Takes over the caller's reference: the frame is released here and must not be used afterwards.
// Null gives an empty picture of size 0 x 0.
Picture PictureOf(IJXVideoFrame* frame) {
  Picture p;
  if (!frame) return p;
  const BITMAPINFOHEADER* dib = frame->GetColorLpbi();
  p.width = dib->biWidth;
  p.height = dib->biHeight;
  p.time = static_cast<CVideoFrame*>(frame)->GetFrameTime();  // the readers hand out their own frames
  // Stored rows are padded to a multiple of four bytes: 17 pixels take 51 bytes but 52 in the
  // frame. The copy leaves the padding out, so pixel x of row y is at (y * width + x) * 3.
  const size_t stride = (static_cast<size_t>(p.width) * 3 + 3) & ~size_t{3};
  const uint8_t* bits = frame->GetColorBits();
  for (int y = 0; y < p.height; ++y) {
    const uint8_t* row = bits + stride * static_cast<size_t>(p.height - 1 - y);
    p.pixels.insert(p.pixels.end(), row, row + static_cast<size_t>(p.width) * 3);
  }
  frame->Release();
  return p;
}

// The picture averaged over blocks of factor × factor pixels.
std::vector<uint8_t> BoxAverage(const Picture& p, int factor) {
  // Pixels beyond the last whole block would be left out, so this suits only sizes the factor
  // divides.
  const int w = p.width / factor, h = p.height / factor;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = 0; dy < factor; ++dy)
          for (int dx = 0; dx < factor; ++dx)
            sum += p.pixels[(static_cast<size_t>(y * factor + dy) * p.width + x * factor + dx) * 3 + c];
        // Half the block's area is added to round to nearest: with factor 4, a sum of 40 gives (40
        // + 8) / 16 = 3, where plain division would give 2.
        out[(static_cast<size_t>(y) * w + x) * 3 + c] = static_cast<uint8_t>((sum + factor * factor / 2) /
                                                                             (factor * factor));
      }
  return out;
}

// The picture averaged over the area each of w × h pixels covers, parts of
// source pixels weighed by the part covered.
std::vector<uint8_t> AreaAverage(const Picture& p, int w, int h) {
  // From 384 to 115 pixels sx is about 3.339, so output pixel 1 covers 3.339 to 6.678: source
  // pixel 3 weighs 0.661, pixels 4 and 5 weigh 1 each and pixel 6 weighs 0.678.
  const double sx = static_cast<double>(p.width) / w, sy = static_cast<double>(p.height) / h;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double sum[3] = {}, weight = 0;
      // Starts at the source row holding the upper edge and stops at the lower edge. The check
      // against the height matters for the last row, where rounding could put the edge just past
      // the picture.
      for (int v = static_cast<int>(y * sy); v < p.height && v < (y + 1) * sy; ++v) {
        // The height of the overlap between source row v and the area; multiplied by the overlap
        // in width it gives the pixel's weight.
        const double wy = std::min<double>(v + 1, (y + 1) * sy) - std::max<double>(v, y * sy);
        for (int u = static_cast<int>(x * sx); u < p.width && u < (x + 1) * sx; ++u) {
          const double wxy = wy * (std::min<double>(u + 1, (x + 1) * sx) - std::max<double>(u, x * sx));
          for (int c = 0; c < 3; ++c) sum[c] += wxy * p.pixels[(static_cast<size_t>(v) * p.width + u) * 3 + c];
          // The weights actually used are summed and divided by, so an edge cut off or rounded
          // doesn't darken the result.
          weight += wxy;
        }
      }
      for (int c = 0; c < 3; ++c)
        out[(static_cast<size_t>(y) * w + x) * 3 + c] = static_cast<uint8_t>(sum[c] / weight + 0.5);
    }
  return out;
}

// The interface returned carries its own reference, to be released besides the stream's. It is
// null if the stream doesn't offer it.
IJXVideoStreamOutputSize* SizedOf(IJXVideoStream* stream) {
  IJXVideoStreamOutputSize* sized = nullptr;
  stream->QueryInterface(IID_IJXVideoStreamOutputSize, reinterpret_cast<void**>(&sized));
  return sized;
}

// 4:2:0 planes (reduced as planes, then converted), 4:4:4 planes, and the
// full-range 4:2:2 of Motion JPEG (reduced and converted in one pass).
const ReducedCase kCases[] = {
    {"reduce.avi", Pattern({"-c:v", "mpeg4", "-q:v", "2", "-g", "12"})},
    {"reduce444.mkv", Pattern({"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv444p", "-g", "24"})},
    {"reduce.mjpeg.avi", Pattern({"-c:v", "mjpeg", "-q:v", "2"})},
};

class ReducedVideoFrames : public ::testing::TestWithParam<ReducedCase> {};

TEST_P(ReducedVideoFrames, FramesReadOnAndAcrossJumpsAreTheirPicturesAveraged) {
  const ReducedCase& c = GetParam();
  const std::string path = readerfix::FfmpegFixture(c.name, c.arguments);
  ASSERT_FALSE(path.empty()) << "ffmpeg could not write " << c.name;
  // Two readers on the same file, so that the full-size reads don't move the position of the
  // reader under test.
  IJXVideoStream* full = OpenReader(path);
  IJXVideoStream* small = OpenReader(path);
  ASSERT_NE(full, nullptr);
  ASSERT_NE(small, nullptr);
  IJXVideoStreamOutputSize* sized = SizedOf(small);
  ASSERT_NE(sized, nullptr);
  std::vector<LONGLONG> frames;
  for (LONGLONG n = 0; n < 40; ++n) frames.push_back(n);  // read on: converted ahead
  // A jump ahead and one step on, a jump back, the last frame, then back to 60 and reading on from
  // there.
  for (LONGLONG n : {80, 81, 5, 99, 60, 61, 62}) frames.push_back(n);
  LONGLONG previous = -1;
  // Empty at first: frame 0 also equals previous + 1, and only the differing sizes keep it from
  // being compared with a picture that doesn't exist.
  std::vector<uint8_t> previousExpected;
  for (LONGLONG n : frames) {
    SCOPED_TRACE(testing::Message() << c.name << " frame " << n);
    IJXVideoFrame* frame = nullptr;
    ASSERT_EQ(full->GetFrame(JX_SEEK_FRAME, n, &MEDIASUBTYPE_RGB24, 0, &frame), S_OK);
    const Picture whole = PictureOf(frame);
    frame = nullptr;
    ASSERT_EQ(sized->GetFrameAtSize(JX_SEEK_FRAME, n, &MEDIASUBTYPE_RGB24, 0, kWidth / 4, kHeight / 4, &frame), S_OK);
    const Picture reduced = PictureOf(frame);
    ASSERT_EQ(whole.width, kWidth);
    ASSERT_EQ(reduced.width, kWidth / 4);
    ASSERT_EQ(reduced.height, kHeight / 4);
    // Equal times show that both readers gave the same frame, whatever the pixels say.
    EXPECT_EQ(reduced.time, whole.time);
    const std::vector<uint8_t> expected = BoxAverage(whole, 4);
    EXPECT_GE(readerfix::Psnr(reduced.pixels.data(), expected.data(), expected.size()), 36.0);
    // The picture before is told apart from it.
    if (n == previous + 1 && previousExpected.size() == expected.size())
      EXPECT_LT(readerfix::Psnr(reduced.pixels.data(), previousExpected.data(), expected.size()), 30.0);
    // Set after jumps too, so 81 is compared with 80 and 61 with 60, while 80, 5, 99 and 60 have
    // no neighbour to be compared with.
    previous = n;
    previousExpected = expected;
  }
  sized->Release();
  small->Release();
  full->Release();
}

// Sizes of no whole factor and widths of every remainder of a 16-pixel step:
// each pixel is still the area it covers, in its own place and colour.
TEST_P(ReducedVideoFrames, FramesReducedByNoWholeFactorAreTheAreasTheyCover) {
  const ReducedCase& c = GetParam();
  const std::string path = readerfix::FfmpegFixture(c.name, c.arguments);
  ASSERT_FALSE(path.empty()) << "ffmpeg could not write " << c.name;
  IJXVideoStream* full = OpenReader(path);
  IJXVideoStream* small = OpenReader(path);
  ASSERT_NE(full, nullptr);
  ASSERT_NE(small, nullptr);
  IJXVideoStreamOutputSize* sized = SizedOf(small);
  ASSERT_NE(sized, nullptr);
  // The widths leave 3, 4, 1, 15 and 1 pixels after the last whole step of 16. The scales run from
  // hardly any reduction, 383 of 384, to more than 22 source pixels for one at width 17.
  const SIZE sizes[] = {{115, 77}, {100, 75}, {17, 13}, {383, 255}, {161, 90}};
  // Three frames in order, then a jump. Each is asked for at all the sizes in turn, so the size
  // also changes while the frame stays the same.
  for (const LONGLONG n : {0, 1, 2, 50}) {
    IJXVideoFrame* frame = nullptr;
    ASSERT_EQ(full->GetFrame(JX_SEEK_FRAME, n, &MEDIASUBTYPE_RGB24, 0, &frame), S_OK);
    const Picture whole = PictureOf(frame);
    for (const SIZE size : sizes) {
      SCOPED_TRACE(testing::Message() << c.name << " frame " << n << " at " << size.cx << " x " << size.cy);
      frame = nullptr;
      ASSERT_EQ(sized->GetFrameAtSize(JX_SEEK_FRAME, n, &MEDIASUBTYPE_RGB24, 0, size.cx, size.cy, &frame), S_OK);
      const Picture reduced = PictureOf(frame);
      ASSERT_EQ(reduced.width, size.cx);
      ASSERT_EQ(reduced.height, size.cy);
      const std::vector<uint8_t> expected = AreaAverage(whole, size.cx, size.cy);
      EXPECT_GE(readerfix::Psnr(reduced.pixels.data(), expected.data(), expected.size()), 32.0);
      // The last pixels of each row too (past the last whole 16-pixel step).
      std::vector<uint8_t> tail, tailExpected;
      for (int y = 0; y < size.cy; ++y) {
        // At width 115 the first row gives bytes 330 to 345, its last five pixels. The minimum
        // keeps the start within the row for widths below five.
        const size_t from = (static_cast<size_t>(y) * size.cx + size.cx - std::min<LONG>(size.cx, 5)) * 3;
        const size_t to = (static_cast<size_t>(y) + 1) * size.cx * 3;
        tail.insert(tail.end(), reduced.pixels.begin() + from, reduced.pixels.begin() + to);
        tailExpected.insert(tailExpected.end(), expected.begin() + from, expected.begin() + to);
      }
      // Measured apart because five columns of 383 would hardly lower the figure for the whole
      // picture, even if they were badly wrong.
      EXPECT_GE(readerfix::Psnr(tail.data(), tailExpected.data(), tail.size()), 30.0);
    }
  }
  sized->Release();
  small->Release();
  full->Release();
}

INSTANTIATE_TEST_SUITE_P(Files, ReducedVideoFrames, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReducedCase>& info) {
                           // gtest allows only letters, digits and underscores in these names:
                           // reduce.mjpeg.avi becomes reduce_mjpeg_avi.
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(ReducedVideoFramesSizes, OnlySizesThatReduceThePictureChangeIt) {
  // The same name and arguments as the first case of the suite above, so both stand for one and
  // the same fixture.
  const std::string path = readerfix::FfmpegFixture("reduce.avi", kCases[0].arguments);
  ASSERT_FALSE(path.empty());
  IJXVideoStream* stream = OpenReader(path);
  ASSERT_NE(stream, nullptr);
  struct SizeCase {
    LONG width, height;
    const GUID* subtype;
    LONG expectWidth, expectHeight;
  };
  // A size counts only if both sides are above zero and neither exceeds the picture: 400 x 64
  // gives the full 384 x 256, not just a reduced height. The sides are reduced independently, so
  // 128 x 128 is given as asked, without keeping the picture's proportions.
  const SizeCase cases[] = {
      {0, 0, &MEDIASUBTYPE_RGB24, kWidth, kHeight},
      {0, 64, &MEDIASUBTYPE_RGB24, kWidth, kHeight},
      {kWidth * 2, kHeight * 2, &MEDIASUBTYPE_RGB24, kWidth, kHeight},
      {kWidth + 16, kHeight / 4, &MEDIASUBTYPE_RGB24, kWidth, kHeight},  // wider than the picture
      {kWidth, kHeight / 4, &MEDIASUBTYPE_RGB24, kWidth, kHeight / 4},   // reduced one way
      {kWidth / 3, kHeight / 2, &MEDIASUBTYPE_RGB24, kWidth / 3, kHeight / 2},
      {97, 64, &MEDIASUBTYPE_YUY2, 96, 64},  // YUY2 pairs: the width made even
  };
  for (const SizeCase& s : cases) {
    SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
    IJXVideoFrame* frame = nullptr;
    // Goes through the helper on the plain stream, without asking for the output size interface
    // first as the tests above do.
    ASSERT_EQ(VideoReader_GetFrameAtSize(stream, JX_SEEK_FRAME, 10, s.subtype, 0, SIZE{s.width, s.height}, &frame),
              S_OK);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetColorLpbi()->biWidth, s.expectWidth);
    // A DIB stored top-down has a negative height, so only its amount is compared.
    EXPECT_EQ(std::abs(frame->GetColorLpbi()->biHeight), s.expectHeight);
    frame->Release();
  }
  IJXVideoFrame* frame = nullptr;
  // A null stream must be answered with an error, not a crash.
  EXPECT_EQ(VideoReader_GetFrameAtSize(nullptr, JX_SEEK_FRAME, 10, nullptr, 0, SIZE{10, 10}, &frame), E_POINTER);
  stream->Release();
}

}  // namespace
