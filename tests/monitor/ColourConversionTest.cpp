// The YUV the video modes are fed, held against libswscale converting the
// same RGB24 frames with the same (BT.601, studio range) matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "monitor/videomode/CJxVideoModeBase.h"
#include "monitor/videomode/RgbToYuv.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiYuy2.h"

namespace {

// A bottom-up RGB24 frame of smooth colour ramps (the chroma of a 2 × 2
// block hardly varies, so subsampling filters agree).
std::vector<uint8_t> RampFrame(LONG w, LONG h, BITMAPINFOHEADER* header) {
  *header = BITMAPINFOHEADER{};
  header->biSize = 40;
  header->biWidth = w;
  header->biHeight = h;
  header->biPlanes = 1;
  header->biBitCount = 24;
  const size_t stride = LpbiStride(w, 24);
  header->biSizeImage = static_cast<DWORD>(stride * h);
  std::vector<uint8_t> bytes(sizeof(BITMAPINFOHEADER) + stride * h, 0);
  std::memcpy(bytes.data(), header, sizeof *header);
  uint8_t* p = bytes.data() + sizeof(BITMAPINFOHEADER);
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      uint8_t* px = p + stride * (h - 1 - y) + 3 * x;  // row y from the top
      px[0] = static_cast<uint8_t>(30 + 190 * x / w);
      px[1] = static_cast<uint8_t>(220 - 180 * y / h);
      px[2] = static_cast<uint8_t>(60 + 150 * (x + y) / (w + h));
    }
  return bytes;
}

// libswscale's conversion of the frame (top row first) into the format.
std::vector<uint8_t> Swscale(const std::vector<uint8_t>& frame, LONG w, LONG h, AVPixelFormat to) {
  SwsContext* ctx = sws_getContext(w, h, AV_PIX_FMT_BGR24, w, h, to, SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr,
                                   nullptr);
  EXPECT_NE(nullptr, ctx);
  const int stride = static_cast<int>(LpbiStride(w, 24));
  const uint8_t* bottom = frame.data() + sizeof(BITMAPINFOHEADER);
  const uint8_t* src[1] = {bottom + static_cast<size_t>(stride) * (h - 1)};
  const int srcStride[1] = {-stride};
  std::vector<uint8_t> out;
  if (to == AV_PIX_FMT_YUYV422) {
    out.resize(static_cast<size_t>(w) * 2 * h);
    uint8_t* dst[1] = {out.data()};
    int dstStride[1] = {static_cast<int>(w * 2)};
    sws_scale(ctx, src, srcStride, 0, h, dst, dstStride);
  } else {
    out.resize(static_cast<size_t>(w) * h * 3 / 2);
    uint8_t* y = out.data();
    uint8_t* v = y + static_cast<size_t>(w) * h;
    uint8_t* u = v + static_cast<size_t>(w) * h / 4;
    uint8_t* dst[3] = {y, u, v};  // swscale's planes are Y, U, V
    int dstStride[3] = {static_cast<int>(w), static_cast<int>(w / 2), static_cast<int>(w / 2)};
    sws_scale(ctx, src, srcStride, 0, h, dst, dstStride);
  }
  sws_freeContext(ctx);
  return out;
}

// A handler of the YUV kinds: converts into its conversion buffer.
class YuvHandler : public CJxPlaybackVideoModeHandler {
 public:
  HRESULT PaintVideo(BITMAPINFOHEADER*, double, DWORD) override { return E_NOTIMPL; }
  HRESULT PrepareFormat(const BITMAPINFOHEADER*, double, DWORD) override { return E_NOTIMPL; }
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  VideoModeParams* GetParamsBlock() override { return &params; }
  IJxVideoMode* GetModeInterface() override { return nullptr; }
  VideoModeParams params{};
};

struct Format {
  const char* name;
  DWORD fourcc;
  AVPixelFormat sws;
};

class ColourConversion : public testing::TestWithParam<Format> {};

TEST_P(ColourConversion, TheModesYuvMatchesLibswscaleWithinTwoLevels) {
  const LONG w = 352, h = 288;
  BITMAPINFOHEADER header;
  std::vector<uint8_t> frame = RampFrame(w, h, &header);
  YuvHandler handler;
  ASSERT_EQ(S_OK, handler.AllocConversionBuffer(w, h, GetParam().fourcc));
  BITMAPINFOHEADER* converted = nullptr;
  ASSERT_EQ(S_OK, handler.ConvertColors(&converted, reinterpret_cast<BITMAPINFOHEADER*>(frame.data())));
  ASSERT_EQ(handler.ConversionBuffer(), converted);
  const uint8_t* ours = reinterpret_cast<const uint8_t*>(converted + 1);
  const std::vector<uint8_t> theirs = Swscale(frame, w, h, GetParam().sws);
  int worst = 0;
  for (size_t i = 0; i < theirs.size(); ++i) worst = std::max(worst, std::abs(ours[i] - theirs[i]));
  EXPECT_LE(worst, 2) << GetParam().name;
  // An RGB frame is taken as it is by a mode fed RGB; a frame of another
  // format is refused.
  BITMAPINFOHEADER other = header;
  other.biCompression = MakeFourCC('U', 'Y', 'V', 'Y');
  EXPECT_EQ(E_INVALIDARG, handler.ConvertColors(&converted, &other));
}

INSTANTIATE_TEST_SUITE_P(Formats, ColourConversion,
                         testing::Values(Format{"YUY2", FOURCC_YUY2, AV_PIX_FMT_YUYV422},
                                         Format{"YV12", FOURCC_YV12, AV_PIX_FMT_YUV420P}),
                         [](const testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

TEST(ColourConversionBack, YuvToRgbAndBackKeepsTheColoursWithinFiveLevels) {
  const LONG w = 64, h = 48;
  BITMAPINFOHEADER header;
  std::vector<uint8_t> frame = RampFrame(w, h, &header);
  std::vector<uint8_t> planes(static_cast<size_t>(w) * h * 3 / 2);
  BYTE* y = planes.data();
  BYTE* v = y + w * h;
  BYTE* u = v + w * h / 4;
  ASSERT_TRUE(ConvertLpbi24ToYv12(&header, frame.data() + 40, y, v, u, w));
  std::vector<uint8_t> back(header.biSizeImage);
  ASSERT_TRUE(ConvertYv12ToLpbi24(y, v, u, w, &header, back.data()));
  int worst = 0;
  for (size_t i = 0; i < back.size(); ++i) worst = std::max(worst, std::abs(back[i] - frame[40 + i]));
  EXPECT_LE(worst, 5);  // the ramp moves a little within a 2 × 2 chroma block
}

}  // namespace
