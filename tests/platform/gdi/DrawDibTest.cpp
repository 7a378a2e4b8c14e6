// Drawing packed pictures through a DIB drawing handle.
#include <cstdint>
#include <cstring>
#include <vector>

#include "GdiTestUtil.h"
#include "platform/gdi/DrawDib.h"

using gditest::GdiTest;
using gditest::Surface;

namespace {

// A bottom-up 24-bit grey picture whose shown row y has the grey 16 + y.
std::vector<uint8_t> RampPicture(int width, int height) {
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
  std::vector<uint8_t> block(sizeof(BITMAPINFOHEADER) + stride * height);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  std::memcpy(block.data(), &header, sizeof header);
  for (int y = 0; y < height; ++y)
    std::memset(block.data() + sizeof header + stride * (height - 1 - y), 16 + y, stride);
  return block;
}

// A picture drawn smaller shows rows of the picture, each its own grey
// going down the ramp, in a DC left in its default stretch mode (which merges
// rows) as in one set to merge nothing; the DC's mode stays as it was.
TEST_F(GdiTest, DrawDibShrinksAPictureWithoutStripesInAnyStretchMode) {
  const std::vector<uint8_t> picture = RampPicture(320, 240);
  const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(picture.data());
  HDRAWDIB handle = DrawDibOpen();
  ASSERT_NE(nullptr, handle);
  for (int mode : {0, COLORONCOLOR}) {
    SCOPED_TRACE(mode ? "colour on colour" : "the default mode");
    Surface dst(54, 40);
    if (mode) SetStretchBltMode(dst.dc, mode);
    const int before = GetStretchBltMode(dst.dc);
    ASSERT_TRUE(DrawDibDraw(handle, dst.dc, 0, 0, 54, 40, header, nullptr, 0, 0, 320, 240, 0));
    EXPECT_EQ(before, GetStretchBltMode(dst.dc));
    int last = -1;
    for (int y = 0; y < 40; ++y) {
      const COLORREF c = dst(27, y);
      const int grey = GetGValue(c);
      EXPECT_EQ(c, RGB(grey, grey, grey)) << "row " << y;
      // Row y shows one of the source rows 6y .. 6y + 5.
      EXPECT_GE(grey, 16 + y * 6) << "row " << y;
      EXPECT_LE(grey, 16 + y * 6 + 6) << "row " << y;
      EXPECT_GT(grey, last) << "row " << y;
      last = grey;
    }
  }
  EXPECT_TRUE(DrawDibClose(handle));
}

}  // namespace
