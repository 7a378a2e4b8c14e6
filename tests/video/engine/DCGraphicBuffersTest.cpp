// The buffers that keep the picture last shown in a memory DC: made by the
// first buffer check, at the format's size, read back into the colour buffer
// while they hold a picture, and gone with the buffers.
#include "video/engine/EngineFixture.h"

#include "video/engine/DCGraphicBuffers.h"

namespace {

constexpr COLORREF Rgb(int r, int g, int b) { return static_cast<COLORREF>(r | (g << 8) | (b << 16)); }

class ScreenBuffers : public CDCGraphicBuffers {
 public:
  bool failBitmap = false;
  int bitmapsMade = 0;
  bool CreateMemoryDC(CDC* dc) override { return dc->CreateCompatibleDC(nullptr); }
  bool CreateMemoryBitmap(CBitmap* bitmap, LONG width, LONG height) override {
    if (failBitmap) return false;
    ++bitmapsMade;
    HDC screen = ::GetDC(nullptr);
    const bool made = bitmap->Attach(::CreateCompatibleBitmap(screen, width, height));
    ::ReleaseDC(nullptr, screen);
    return made;
  }
};

void Fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &r, brush);
  ::DeleteObject(brush);
}

// B, G, R of the colour buffer's pixel (x, y from the top).
COLORREF ColourAt(BITMAPINFOHEADER* colour, LONG x, LONG y) {
  const BYTE* p = GetLpbiPixels(colour) + LpbiStride(colour->biWidth, 24) * (colour->biHeight - 1 - y) + 3 * x;
  return Rgb(p[2], p[1], p[0]);
}

using DCGraphicBuffersTest = EngineTest;

TEST_F(DCGraphicBuffersTest, TheMemoryDCHoldsThePictureThatTheColourBufferGivesWhileItHasOne) {
  ScreenBuffers buffers;
  EXPECT_EQ(nullptr, buffers.GetMemoryDC());
  ASSERT_TRUE(buffers.CheckBuffersSize(64, 48, "Test", 1));
  HDC dc = buffers.GetMemoryDC();
  ASSERT_NE(nullptr, dc);
  EXPECT_EQ(64, buffers.GetMemoryBitmapSize().cx);
  EXPECT_EQ(48, buffers.GetMemoryBitmapSize().cy);
  Fill(dc, RECT{0, 0, 32, 48}, Rgb(250, 0, 0));
  Fill(dc, RECT{32, 0, 64, 48}, Rgb(0, 0, 250));
  ::GdiFlush();
  // Without a picture the colour buffer is the render's, untouched.
  BITMAPINFOHEADER* colour = buffers.GetColorBuffer();
  ASSERT_NE(nullptr, colour);
  EXPECT_EQ(Rgb(0, 0, 0), ColourAt(colour, 10, 10));
  buffers.SetHasPicture(true);
  ASSERT_EQ(colour, buffers.GetColorBuffer());
  EXPECT_EQ(Rgb(250, 0, 0), ColourAt(colour, 10, 5));
  EXPECT_EQ(Rgb(0, 0, 250), ColourAt(colour, 50, 40));
  EXPECT_EQ(24, colour->biBitCount);
  EXPECT_EQ(64, colour->biWidth);
}

TEST_F(DCGraphicBuffersTest, ANewFormatStretchesThePictureIntoTheSameDC) {
  ScreenBuffers buffers;
  ASSERT_TRUE(buffers.CheckBuffers({128, 96}, {64, 48}, "Test", 1));
  HDC dc = buffers.GetMemoryDC();
  Fill(dc, RECT{0, 0, 32, 48}, Rgb(0, 240, 0));
  Fill(dc, RECT{32, 0, 64, 48}, Rgb(240, 0, 240));
  // The same request with a larger format reformats in place.
  ASSERT_TRUE(buffers.CheckBuffers({128, 96}, {128, 96}, "Test", 2));
  EXPECT_EQ(dc, buffers.GetMemoryDC());
  EXPECT_EQ(128, buffers.GetMemoryBitmapSize().cx);
  buffers.SetHasPicture(true);
  BITMAPINFOHEADER* colour = buffers.GetColorBuffer();
  ASSERT_NE(nullptr, colour);
  EXPECT_EQ(Rgb(0, 240, 0), ColourAt(colour, 20, 80));
  EXPECT_EQ(Rgb(240, 0, 240), ColourAt(colour, 110, 10));
}

TEST_F(DCGraphicBuffersTest, FreedBuffersAndAFailedBitmapLeaveNoContext) {
  const int32_t before = Memory[MEMTYPE_VIDEO_MONITOR].load();
  ScreenBuffers buffers;
  ASSERT_TRUE(buffers.CheckBuffersSize(40, 30, "Test", 1));
  ASSERT_NE(nullptr, buffers.GetMemoryDC());
  buffers.SetHasPicture(true);
  EXPECT_FALSE(buffers.CheckBuffersSize(0, 0, "Test", 2));
  EXPECT_EQ(nullptr, buffers.GetMemoryDC());
  EXPECT_EQ(nullptr, buffers.GetColorBuffer());
  EXPECT_EQ(before, Memory[MEMTYPE_VIDEO_MONITOR].load());
  // A context without a bitmap is not kept; the buffers themselves are.
  buffers.failBitmap = true;
  ASSERT_TRUE(buffers.CheckBuffersSize(40, 30, "Test", 3));
  EXPECT_EQ(nullptr, buffers.GetMemoryDC());
  EXPECT_EQ(nullptr, buffers.GetColorBuffer()) << "a picture that cannot be read gives no buffer";
  buffers.SetHasPicture(false);
  EXPECT_NE(nullptr, buffers.GetColorBuffer());
}

TEST_F(DCGraphicBuffersTest, ClearingTheColourBufferBlackensAllItsPixels) {
  CGraphicBuffers buffers;
  ASSERT_TRUE(buffers.CheckBuffersSize(33, 7, "Test", 1));
  BITMAPINFOHEADER* colour = buffers.GetColorBuffer();
  BYTE* pixels = GetLpbiPixels(colour);
  const size_t bytes = buffers.m_nColorBufferSize - 40;
  std::memset(pixels, 0xAB, bytes);
  buffers.ClearColorBuffer();
  EXPECT_EQ(33, colour->biWidth);
  for (size_t i = 0; i < bytes; ++i) ASSERT_EQ(0, pixels[i]) << i;
}

}  // namespace
