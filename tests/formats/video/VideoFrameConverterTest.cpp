// The frame converter: which pairs of formats it prepares for, YUY2 into
// 24-bit RGB beside libswscale, stretching with its one buffer, and the
// deinterlace flags.
#include "formats/video/VideoFrameConverter.h"
#include "formats/video/VideoStream.h"
#include "formats/video/FrameAccess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

namespace {

// Builds the header that the tests use for sources and targets, with the image size worked out as
// the converter's buffer checks need it. YUY2 rows take two bytes a pixel and no padding: 720 x
// 576 gives 829440. RGB rows are rounded up to four bytes: 178 pixels of 24 bits are 534 bytes,
// stored as 536.
BITMAPINFOHEADER Header(LONG width, LONG height, DWORD compression, WORD bits) {
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = bits;
  h.biCompression = compression;
  // A negative height counts by its magnitude, so the size never turns into a huge unsigned
  // number.
  const LONG rows = height < 0 ? -height : height;
  h.biSizeImage = compression == JX_FOURCC_YUY2 ? static_cast<DWORD>(width * 2 * rows)
                                                : static_cast<DWORD>(((width * bits + 31) / 32) * 4 * rows);
  return h;
}

// A packed DIB: the header, then its pixels.
struct Dib {
  std::vector<BYTE> bytes;
  // The vector zeroes the pixels and is never resized, so pointers from header() and pixels() hold
  // as long as the Dib does.
  explicit Dib(const BITMAPINFOHEADER& h) : bytes(40 + h.biSizeImage) { std::memcpy(bytes.data(), &h, 40); }
  BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(bytes.data()); }
  BYTE* pixels() { return bytes.data() + 40; }
};

const BITMAPINFOHEADER kYuy2Pal = Header(720, 576, JX_FOURCC_YUY2, 16);

struct PrepareCase {
  const char* what;
  BITMAPINFOHEADER source, target;
  DWORD flags;
  HRESULT expected;
};

TEST(VideoFrameConverter, PreparesOnlyPairsItCanConvert) {
  const PrepareCase cases[] = {
      {"YUY2 into RGB of the same size", kYuy2Pal, Header(720, 576, BI_RGB, 24), 0, S_OK},
      {"YUY2 into a smaller RGB target", kYuy2Pal, Header(360, 288, BI_RGB, 24), 0, E_FAIL},
      {"RGB stretched larger", Header(320, 240, BI_RGB, 24), Header(640, 480, BI_RGB, 24), 0, S_OK},
      {"RGB into YUY2", Header(320, 240, BI_RGB, 24), Header(320, 240, JX_FOURCC_YUY2, 16), 0, E_FAIL},
      {"YUY2 copied", kYuy2Pal, kYuy2Pal, 0, S_OK},
      {"YUY2 copied with an interpolation flag", kYuy2Pal, kYuy2Pal, 0x04, E_FAIL},
      {"RGB copied with line doubling", Header(64, 48, BI_RGB, 24), Header(64, 48, BI_RGB, 24), 0x11, S_OK},
      {"RGB 24 copied into RGB 32", Header(64, 48, BI_RGB, 24), Header(64, 48, BI_RGB, 32), 0, E_FAIL},
      {"YUY2 into 32-bit RGB", kYuy2Pal, Header(720, 576, BI_RGB, 32), 0, E_FAIL},
  };
  for (const PrepareCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new converter for each case, so no buffer from an accepted pair is left over when the next
    // one is refused.
    VideoFrameConverter converter;
    EXPECT_EQ(converter.Prepare(&c.source, &c.target, c.flags), c.expected);
    if (c.expected == S_OK) {
      EXPECT_FALSE(converter.vfc_PassThrough);
      // At least room for header and pixels together: the 640 x 480 target needs 921600 + 40
      // bytes.
      EXPECT_GE(converter.vfc_BufferSize, c.target.biSizeImage + 40);
      // The target's header stands at the front of the buffer after Prepare alone, before any
      // frame is converted.
      EXPECT_EQ(std::memcmp(converter.vfc_Buffer, &c.target, 40), 0);
    } else {
      EXPECT_TRUE(converter.vfc_PassThrough);
      EXPECT_EQ(converter.vfc_Buffer, nullptr);
      EXPECT_EQ(converter.vfc_BufferSize, 0u);
    }
  }
  VideoFrameConverter converter;
  EXPECT_EQ(converter.Prepare(nullptr, &kYuy2Pal, 0), E_POINTER);
}

TEST(VideoFrameConverter, RefusedConvertLeavesItReset) {
  Dib frame(kYuy2Pal);
  const BITMAPINFOHEADER half = Header(360, 288, BI_RGB, 24);
  VideoFrameConverter converter;
  BITMAPINFOHEADER* out = nullptr;
  // Convert is called with no Prepare before it, so it has to turn down the pair itself: YUY2
  // can't be scaled to half size.
  EXPECT_EQ(converter.Convert(frame.header(), &half, &out, 0), E_FAIL);
  EXPECT_EQ(out, nullptr);
  EXPECT_TRUE(converter.vfc_PassThrough);
  EXPECT_EQ(converter.vfc_Buffer, nullptr);
  EXPECT_EQ(converter.Convert(nullptr, &half, &out, 0), E_POINTER);
}

// libswscale's BT.601 studio-range YUYV422 to BGR24 (chroma shared by each
// pair, as ours) is the reference. Both round fixed-point products of their
// own precision: every channel within 3 levels of it, on average within one.
TEST(VideoFrameConverter, Yuy2IntoRgbMatchesLibswscale) {
  constexpr LONG w = 178, h = 144;  // 89 pairs: the vector path's tail as well
  Dib frame(Header(w, h, JX_FOURCC_YUY2, 16));
  // A fixed seed gives the same bytes on every run, so a failure can be repeated. The bytes come
  // from bits 16 to 23, as the low bits of such a generator repeat after short periods.
  unsigned seed = 7;
  for (DWORD i = 0; i < frame.header()->biSizeImage; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Luma 16..235 and chroma 16..240, with some values outside to clamp.
    frame.pixels()[i] = static_cast<BYTE>((seed >> 16) & 0xFF);
  }
  const BITMAPINFOHEADER target = Header(w, h, BI_RGB, 24);
  VideoFrameConverter converter;
  BITMAPINFOHEADER* out = nullptr;
  ASSERT_EQ(converter.Convert(frame.header(), &target, &out, 0), S_OK);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->biWidth, w);
  EXPECT_EQ(out->biHeight, h);
  EXPECT_EQ(out->biBitCount, 24);

  const int stride = static_cast<int>(((w * 24 + 31) / 32) * 4);
  std::vector<uint8_t> reference(static_cast<size_t>(stride) * h);
  // Source and target have the same size, so libswscale only converts colours. The accurate and
  // bit-exact flags keep its result from depending on the processor's fast paths.
  SwsContext* sws = sws_getContext(w, h, AV_PIX_FMT_YUYV422, w, h, AV_PIX_FMT_BGR24,
                                   SWS_POINT | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
  ASSERT_NE(sws, nullptr);
  const uint8_t* in[4] = {frame.pixels(), nullptr, nullptr, nullptr};
  const int inStride[4] = {w * 2, 0, 0, 0};
  uint8_t* dst[4] = {reference.data(), nullptr, nullptr, nullptr};
  const int dstStride[4] = {stride, 0, 0, 0};
  // The return value is the number of rows written; fewer than h would leave zeros in the
  // reference.
  ASSERT_EQ(sws_scale(sws, in, inStride, 0, h, dst, dstStride), h);
  sws_freeContext(sws);

  // The reference runs top-down, the converter's DIB bottom-up.
  const BYTE* ours = reinterpret_cast<const BYTE*>(out) + 40;
  int worst = 0;
  long long sum = 0;
  for (LONG row = 0; row < h; ++row) {
    // Row 0 of the reference is compared with row 143 in the converter's memory, and so on down.
    const BYTE* a = ours + static_cast<size_t>(stride) * (h - 1 - row);
    const BYTE* b = reference.data() + static_cast<size_t>(stride) * row;
    // Stops after 534 bytes, leaving out the two padding bytes that end each 536-byte row.
    for (LONG i = 0; i < w * 3; ++i) {
      const int d = std::abs(a[i] - b[i]);
      worst = d > worst ? d : worst;
      sum += d;
    }
  }
  EXPECT_LE(worst, 3);
  // And exactly the bytes of the plain kernel.
  std::vector<BYTE> plain(reference.size());
  // Starting at the last row with a negative stride makes the kernel write bottom-up, as the DIB
  // is laid out. The width is given in pixel pairs, 89 here.
  Yuy2ToRgb24(plain.data() + static_cast<size_t>(stride) * (h - 1), frame.pixels(), w / 2, h, -stride);
  // Padding is compared too, so the converter's must equal what the kernel leaves in a zeroed
  // buffer.
  EXPECT_EQ(std::memcmp(plain.data(), ours, plain.size()), 0);
  EXPECT_LE(static_cast<double>(sum) / (w * h * 3), 1.0);
}

TEST(VideoFrameConverter, StretchesRgbAndReusesItsBuffer) {
  Dib frame(Header(320, 240, BI_RGB, 24));
  for (LONG y = 0; y < 240; ++y)
    for (LONG x = 0; x < 320; ++x) {
      // 320 pixels fill 960 bytes, so rows need no padding. Blue holds the column modulo 256 and
      // green the row in memory, so a stretched pixel tells where it came from.
      BYTE* p = frame.pixels() + y * 960 + x * 3;
      p[0] = static_cast<BYTE>(x);
      p[1] = static_cast<BYTE>(y);
      p[2] = 200;
    }
  const BITMAPINFOHEADER target = Header(640, 480, BI_RGB, 24);
  VideoFrameConverter converter;
  BITMAPINFOHEADER* out = nullptr;
  ASSERT_EQ(converter.Convert(frame.header(), &target, &out, 0), S_OK);
  const BYTE* buffer = converter.vfc_Buffer;
  EXPECT_EQ(out->biWidth, 640);
  EXPECT_EQ(out->biHeight, 480);
  EXPECT_EQ(converter.vfc_BufferSize, target.biSizeImage + 40);
  // Nearest neighbour: target pixel (2x, 2y) is source pixel (x, y), give or
  // take the stretcher's phase of one source pixel.
  const BYTE* pixels = reinterpret_cast<const BYTE*>(out) + 40;
  // Target row 200, column 100 comes from source row 100, column 50. That column is below 256, so
  // its blue value hasn't wrapped.
  const BYTE* p = pixels + 2 * 100 * 1920 + 2 * 50 * 3;
  EXPECT_NEAR(p[0], 50, 1);
  EXPECT_NEAR(p[1], 100, 1);
  EXPECT_EQ(p[2], 200);
  const BYTE* corner = pixels + 479 * 1920 + 639 * 3;  // the top right pixel shown
  // Source column 319 wraps to 63 in a byte.
  EXPECT_EQ(corner[0], 319 & 0xFF);
  EXPECT_EQ(corner[1], 239);

  ASSERT_EQ(converter.Convert(frame.header(), &target, &out, 0), S_OK);
  // The second picture overwrites the first in the same memory, so an earlier result doesn't
  // outlive the next Convert.
  EXPECT_EQ(converter.vfc_Buffer, buffer);
  EXPECT_EQ(reinterpret_cast<BYTE*>(out), buffer);
}

// Rows counted from the top of the picture shown; in a bottom-up DIB the
// first row shown is the last in memory.
TEST(VideoFrameConverter, DeinterlaceFlagsDoubleTheChosenField) {
  constexpr LONG w = 8, h = 6;
  const BITMAPINFOHEADER format = Header(w, h, BI_RGB, 24);
  const int stride = ((w * 24 + 31) / 32) * 4;
  Dib frame(format);
  // Each shown row is filled with ten times its number: row 3 from the top holds 30 and lies at
  // memory row 2.
  for (LONG shown = 0; shown < h; ++shown) std::memset(frame.pixels() + (h - 1 - shown) * stride, 10 * shown, stride);
  struct FlagCase {
    DWORD flags;
    // The value expected in each shown row, top first: 10, 10, 30, 30, 50, 50 means rows 1, 3 and
    // 5 were kept and each also fills the row above it.
    int rows[h];
  } cases[] = {
      {0x11, {0, 0, 20, 20, 40, 40}},
      {0x01, {0, 0, 20, 20, 40, 40}},
      {0x20, {10, 10, 30, 30, 50, 50}},
      {0x00, {0, 10, 20, 30, 40, 50}},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.flags);
    VideoFrameConverter converter;
    BITMAPINFOHEADER* out = nullptr;
    ASSERT_EQ(converter.Convert(frame.header(), &format, &out, c.flags), S_OK);
    const BYTE* pixels = reinterpret_cast<const BYTE*>(out) + 40;
    // One byte is enough to name the source row, since a row holds a single value throughout.
    for (LONG shown = 0; shown < h; ++shown) EXPECT_EQ(pixels[(h - 1 - shown) * stride], c.rows[shown]) << shown;
  }
}

// Starts at -1, which is neither field, so a kernel that was never called shows up in the checks.
int32_t g_interpolatedField = -1;
void* g_interpolatedPixels = nullptr;
BITMAPINFOHEADER* g_interpolatedHeader = nullptr;
// Only notes its arguments and leaves the pixels alone; the test checks how the kernel is called,
// not any averaging.
void RecordInterpolation(BITMAPINFOHEADER* frame, void* bits, int32_t field) {
  g_interpolatedField = field;
  g_interpolatedPixels = bits;
  g_interpolatedHeader = frame;
}

// With the effects' interpolation installed, flag 0x04 keeps the first field
// and averages the lines between.
TEST(VideoFrameConverter, InterpolationGoesToTheInstalledKernel) {
  // The slot is shared beyond this test, so the services returned here are kept to be put back at
  // the end.
  const FrameConverterServices before =
      FrameConverterServiceSlot().Update([](FrameConverterServices& s) { s.interpolateField = &RecordInterpolation; });
  const BITMAPINFOHEADER format = Header(8, 4, BI_RGB, 24);
  Dib frame(format);
  VideoFrameConverter converter;
  BITMAPINFOHEADER* out = nullptr;
  EXPECT_EQ(converter.Convert(frame.header(), &format, &out, 0x04), S_OK);
  EXPECT_EQ(g_interpolatedField, 0);
  EXPECT_EQ(g_interpolatedHeader, out);
  // The kernel gets the converter's output, not the source frame, and so works in place on the
  // copy.
  EXPECT_EQ(g_interpolatedPixels, reinterpret_cast<BYTE*>(out) + 40);
  EXPECT_EQ(converter.Convert(frame.header(), &format, &out, 0x08), S_OK);
  EXPECT_EQ(g_interpolatedField, 1);
  // The checks above are all EXPECT, which carry on after a failure, so this line is still reached
  // and the recorder doesn't stay installed for other tests.
  FrameConverterServiceSlot().Exchange(before);
}

}  // namespace
