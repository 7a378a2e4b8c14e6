#include "gui/controls/dib/CJX_DIB.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "outside/jpeg/JpegCodec.h"
#include "gui/dialogs/layers/BlendFunctions.h"
#include "gui/GuiTestSupport.h"
#include "support/TestSupport.h"

namespace dib_test {

constexpr COLORREF kMagenta = 0xFF00FF;

using gui_test::BlendFunctionsGuard;
using gui_test::Canvas;
using gui_test::Make24;

void Put16(std::vector<uint8_t>& v, unsigned x) {
  v.push_back(x & 0xFF);
  v.push_back((x >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back((x >> (8 * i)) & 0xFF);
}

struct BmpLayout {
  int coreHeader = 0;    // 1: a 12-byte OS/2 header
  int bitCount = 24;
  int width = 2;
  int height = 2;
  int colours = 0;       // table entries written
  uint32_t clrUsed = 0;  // 40-byte header's field
  int cutPixels = 0;     // bytes of pixel data left out (the file sizes agree)
  uint32_t headerSize = 0;
};

// rows: top-down pixel bytes, each row padded to 4 bytes.
std::vector<uint8_t> MakeBmp(const BmpLayout& s, const std::vector<uint8_t>& topDownRows,
                             const std::vector<uint8_t>& table) {
  const size_t stride = ((s.width * s.bitCount + 31) / 32) * 4;
  const uint32_t infoSize = s.headerSize ? s.headerSize : (s.coreHeader ? 12 : 40);
  const uint32_t entry = s.coreHeader ? 3 : 4;
  const uint32_t offBits = 14 + infoSize + s.colours * entry;
  const uint32_t pixelBytes = static_cast<uint32_t>(stride * s.height);
  std::vector<uint8_t> f;
  Put16(f, 0x4D42);
  Put32(f, offBits + pixelBytes - s.cutPixels);
  Put16(f, 0);
  Put16(f, 0);
  Put32(f, offBits);
  Put32(f, infoSize);
  if (s.coreHeader) {
    Put16(f, s.width);
    Put16(f, s.height);
    Put16(f, 1);
    Put16(f, s.bitCount);
  } else {
    Put32(f, s.width);
    Put32(f, s.height);
    Put16(f, 1);
    Put16(f, s.bitCount);
    Put32(f, 0);
    Put32(f, 0);
    Put32(f, 0);
    Put32(f, 0);
    Put32(f, s.clrUsed);
    Put32(f, 0);
    while (f.size() < 14 + infoSize) f.push_back(0);
  }
  f.insert(f.end(), table.begin(), table.end());
  for (int y = s.height - 1; y >= 0; --y)
    f.insert(f.end(), topDownRows.begin() + y * stride, topDownRows.begin() + (y + 1) * stride);
  f.resize(f.size() - s.cutPixels);
  return f;
}

std::string WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::filesystem::path p = jxtest::HomeDir() / name;
  jxtest::WriteFileBytes(p, bytes);
  return p.string();
}

}  // namespace dib_test

TEST(CJX_DIB, CreateGivesZeroedPaddedRowsWithGreyRamp) {
  CJX_DIB dib;
  ASSERT_EQ(1, dib.Create(3, 2, 24, 0));
  EXPECT_EQ(12, dib.GetBytesPerLine());
  EXPECT_TRUE(dib.OwnsBits());
  for (int i = 0; i < 24; ++i) EXPECT_EQ(0, dib.GetBits()[i]);
  // Bottom-up: the top line is the last row in memory.
  EXPECT_EQ(dib.GetBits() + 12, dib.GetLine(0));
  EXPECT_EQ(dib.GetBits(), dib.GetLine(1));
  EXPECT_EQ(nullptr, dib.GetLine(2));
  EXPECT_EQ(nullptr, dib.GetLine(-1));
  EXPECT_EQ(200, dib.GetHeader()->bmiColors[200].rgbGreen);
  dib.Free();
  EXPECT_TRUE(dib.IsEmpty());
  EXPECT_EQ(0, dib.GetBytesPerLine());
}

TEST(CJX_DIB, LoadBmpReadsWindowsAndOs2FilesAndRefusesBrokenOnes) {
  // Top-down rows of a 2 × 2 24-bit picture: red, green / blue, white.
  const std::vector<uint8_t> rows24 = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
  // An 8-bit 2 × 2 picture using table entries 1, 2 / 2, 1.
  const std::vector<uint8_t> rows8 = {1, 2, 0, 0, 2, 1, 0, 0};
  std::vector<uint8_t> table3, table4;
  for (int i = 0; i < 256; ++i) {
    uint8_t b = static_cast<uint8_t>(i), g = static_cast<uint8_t>(i * 2), r = static_cast<uint8_t>(255 - i);
    table3.insert(table3.end(), {b, g, r});
    table4.insert(table4.end(), {b, g, r, 0});
  }
  struct Case {
    const char* name;
    dib_test::BmpLayout layout;
    bool eightBit;
    bool loads;
  } cases[] = {
      {"windows 24-bit", {}, false, true},
      {"os2 8-bit", {1, 8, 2, 2, 256}, true, true},
      {"windows 8-bit", {0, 8, 2, 2, 256}, true, true},
      {"pixel data shorter than the rows", {0, 24, 2, 2, 0, 0, 5}, false, false},
      {"unknown header size", {0, 24, 2, 2, 0, 0, 0, 56}, false, false},
      {"more than 256 colours", {0, 8, 2, 2, 256, 300}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> file =
        dib_test::MakeBmp(c.layout, c.eightBit ? rows8 : rows24, c.eightBit ? (c.layout.coreHeader ? table3 : table4)
                                                                          : std::vector<uint8_t>{});
    CJX_DIB dib;
    ASSERT_TRUE(dib.Create(1, 1, 24, 0));
    std::string path = dib_test::WriteTemp("p.bmp", file);
    EXPECT_EQ(c.loads ? 1 : 0, dib.LoadFile(path.c_str()));
    EXPECT_EQ(path, dib.GetFileName());
    if (!c.loads) {
      EXPECT_TRUE(dib.IsEmpty());
      continue;
    }
    ASSERT_EQ(2, dib.GetWidth());
    if (c.eightBit) {
      EXPECT_EQ(256, dib.GetColorCount());
      EXPECT_EQ(RGB(254, 2, 1), dib.GetPixelColor(0, 0));  // entry 1, widened to 4 bytes when from 3
      EXPECT_EQ(RGB(253, 4, 2), dib.GetPixelColor(1, 0));
      EXPECT_EQ(0, dib.GetHeader()->bmiColors[1].rgbReserved);
    } else {
      EXPECT_EQ(RGB(255, 0, 0), dib.GetPixelColor(0, 0));
      EXPECT_EQ(RGB(0, 255, 0), dib.GetPixelColor(1, 0));
      EXPECT_EQ(RGB(0, 0, 255), dib.GetPixelColor(0, 1));
      EXPECT_EQ(RGB(255, 255, 255), dib.GetPixelColor(1, 1));
    }
  }
  CJX_DIB missing;
  EXPECT_EQ(0, missing.LoadFile("/no/such/folder/picture.bmp"));
}

TEST(CJX_DIB, LoadFileChoosesTheLoaderByExtension) {
  std::vector<BYTE> pixels(16 * 8 * 3);
  for (size_t i = 0; i < pixels.size(); i += 3) {
    pixels[i] = 200;  // blue
    pixels[i + 1] = 40;
    pixels[i + 2] = 10;
  }
  CJpegEncoder encoder;
  std::vector<BYTE> jpeg;
  ASSERT_TRUE(encoder.Encode(pixels.data(), 16 * 3, 16, 8, JpegPixelLayout::Bgr24, 95, jpeg));
  std::string upper = dib_test::WriteTemp("pic.JPG", jpeg);
  std::string longExt = dib_test::WriteTemp("pic.jpeg", jpeg);

  CJX_DIB dib;
  ASSERT_EQ(1, dib.LoadFile(upper.c_str()));
  EXPECT_EQ(upper, dib.GetFileName());
  EXPECT_EQ(16, dib.GetWidth());
  EXPECT_EQ(8, dib.GetHeight());
  EXPECT_EQ(24, dib.GetBitCount());
  EXPECT_TRUE(dib.IsBottomUp());
  COLORREF c = dib.GetPixelColor(3, 2);
  EXPECT_NEAR(10, GetRValue(c), 4);
  EXPECT_NEAR(40, GetGValue(c), 4);
  EXPECT_NEAR(200, GetBValue(c), 4);

  // A failed JPEG load keeps the picture it had.
  CJX_DIB other;
  EXPECT_EQ(0, other.LoadFile(longExt.c_str()));
  EXPECT_EQ(longExt, other.GetFileName());
  std::string broken = dib_test::WriteTemp("broken.jpg", {0xFF, 0xD8, 0x00, 0x01});
  EXPECT_EQ(0, dib.LoadJpeg(broken.c_str()));
  EXPECT_EQ(16, dib.GetWidth());
}

TEST(CJX_DIB, CreateFromRectCopiesRowsAndRefusesRectanglesOutside) {
  CJX_DIB source;
  dib_test::Make24(source, 6, 4, [](int x, int y) { return RGB(x * 10, y * 10, 7); });
  CJX_DIB part;
  RECT r{2, 1, 5, 3};
  ASSERT_EQ(1, part.CreateFromRect(&source, &r));
  EXPECT_EQ(3, part.GetWidth());
  EXPECT_EQ(2, part.GetHeight());
  EXPECT_EQ(RGB(20, 10, 7), part.GetPixelColor(0, 0));
  EXPECT_EQ(RGB(40, 20, 7), part.GetPixelColor(2, 1));

  const RECT outside[] = {{-1, 0, 2, 2}, {0, -1, 2, 2}, {0, 0, 7, 2}, {0, 0, 2, 5}};
  for (const RECT& o : outside) {
    EXPECT_EQ(0, part.CreateFromRect(&source, &o));
    EXPECT_EQ(3, part.GetWidth());  // content kept
  }
  // A picture cut out of itself.
  RECT inner{1, 1, 3, 3};
  ASSERT_EQ(1, source.CreateFromRect(&source, &inner));
  EXPECT_EQ(RGB(10, 10, 7), source.GetPixelColor(0, 0));
}

TEST(CJX_DIB, CreateScaledTilesCropsAndRescales) {
  CJX_DIB source;
  dib_test::Make24(source, 10, 10, [](int x, int y) { return RGB(x * 20, y * 20, 99); });
  RECT all{0, 0, 10, 10};
  CJX_DIB tiled;
  ASSERT_EQ(1, tiled.CreateScaled(&source, &all, 25, 25, JXDIB_IMG_TILEX | JXDIB_IMG_TILEY, 1));
  ASSERT_EQ(25, tiled.GetWidth());
  for (int p : {0, 7, 13, 20, 24})
    EXPECT_EQ(source.GetPixelColor(p % 10, (p * 3) % 25 % 10), tiled.GetPixelColor(p, (p * 3) % 25)) << p;

  // No mode crops: what the part does not cover stays black.
  CJX_DIB cropped;
  ASSERT_EQ(1, cropped.CreateScaled(&source, &all, 12, 5, JXDIB_IMG_NOSTRETCH, 1));
  EXPECT_EQ(source.GetPixelColor(9, 4), cropped.GetPixelColor(9, 4));
  EXPECT_EQ(RGB(0, 0, 0), cropped.GetPixelColor(11, 0));

  // A 2 × 2 picture doubled by nearest neighbour: blocks of 2 × 2.
  CJX_DIB small;
  dib_test::Make24(small, 2, 2, [](int x, int y) { return RGB(x ? 255 : 0, y ? 255 : 0, 30); });
  RECT s{0, 0, 2, 2};
  CJX_DIB doubled;
  ASSERT_EQ(1, doubled.CreateScaled(&small, &s, 4, 4, JXDIB_IMG_STRETCH, JXDIB_INTERPOLATE_NEAREST));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(small.GetPixelColor(x / 2, y / 2), doubled.GetPixelColor(x, y));

  // A 1 × 1 picture cannot be rescaled: the target stays black.
  CJX_DIB one;
  dib_test::Make24(one, 1, 1, [](int, int) { return RGB(200, 200, 200); });
  RECT o{0, 0, 1, 1};
  CJX_DIB big;
  ASSERT_EQ(1, big.CreateScaled(&one, &o, 3, 3, JXDIB_IMG_STRETCH, 1));
  EXPECT_EQ(RGB(0, 0, 0), big.GetPixelColor(1, 1));
}

TEST(CJX_DIB, ResizeIntoKeepsFlatColoursAndAveragesAreas) {
  CJX_DIB flat;
  dib_test::Make24(flat, 7, 5, [](int, int) { return RGB(90, 140, 210); });
  for (int interpolation : {0, 1, 2, 3}) {
    CJX_DIB target;
    ASSERT_TRUE(target.Create(13, 3, 24, 0));
    flat.ResizeInto(&target, interpolation);
    EXPECT_EQ(RGB(90, 140, 210), target.GetPixelColor(12, 2)) << interpolation;
    EXPECT_EQ(RGB(90, 140, 210), target.GetPixelColor(0, 0)) << interpolation;
  }
  // Super-sampling 4 × 4 to 2 × 2 averages each 2 × 2 block.
  CJX_DIB half;
  ASSERT_TRUE(half.Create(2, 2, 24, 0));
  CJX_DIB blocks2;
  dib_test::Make24(blocks2, 4, 4, [](int x, int y) { return RGB(x < 2 ? ((x + y) % 2) * 100 : 200, 0, 0); });
  blocks2.ResizeInto(&half, JXDIB_INTERPOLATE_SUPERSAMPLE);
  EXPECT_EQ(RGB(50, 0, 0), half.GetPixelColor(0, 0));
  EXPECT_EQ(RGB(200, 0, 0), half.GetPixelColor(1, 1));
}

TEST(CJX_DIB, StretchWithBordersKeepsCornersAndStretchesEdges) {
  // 9 × 9: corners 3 × 3 red, edges green, centre blue.
  CJX_DIB skin;
  dib_test::Make24(skin, 9, 9, [](int x, int y) {
    bool ex = x < 3 || x >= 6, ey = y < 3 || y >= 6;
    return ex && ey ? RGB(255, 0, 0) : (ex || ey) ? RGB(0, 255, 0) : RGB(0, 0, 255);
  });
  RECT all{0, 0, 9, 9};
  CJX_DIB out;
  ASSERT_EQ(1, out.StretchWithBorders(&skin, &all, 3, 3, 3, 3, 20, 12, JXDIB_IMG_STRETCH, nullptr, 0));
  EXPECT_EQ(20, out.GetWidth());
  EXPECT_EQ(RGB(255, 0, 0), out.GetPixelColor(2, 2));
  EXPECT_EQ(RGB(255, 0, 0), out.GetPixelColor(17, 9));
  EXPECT_EQ(RGB(0, 255, 0), out.GetPixelColor(3, 0));
  EXPECT_EQ(RGB(0, 255, 0), out.GetPixelColor(16, 11));
  EXPECT_EQ(RGB(0, 255, 0), out.GetPixelColor(19, 5));
  EXPECT_EQ(RGB(0, 0, 255), out.GetPixelColor(10, 6));
  EXPECT_EQ(skin.GetFileName(), std::string(out.GetFileName()));

  // Insets larger than half the target: pieces without size are skipped.
  CJX_DIB tight;
  EXPECT_EQ(1, tight.StretchWithBorders(&skin, &all, 3, 3, 3, 3, 4, 4, JXDIB_IMG_STRETCH, nullptr, 0));
  EXPECT_EQ(RGB(255, 0, 0), tight.GetPixelColor(0, 0));
  EXPECT_EQ(0, tight.StretchWithBorders(&skin, &all, 3, 3, 3, 3, 0, 4, JXDIB_IMG_STRETCH, nullptr, 0));
}

// A skin face as the buttons have it: a bevel of three columns and rows of
// their own colours on each side around a flat centre. However wide, high and
// smoothly it is stretched, every border column and row keeps its source
// pixels and the centre shows nothing but the centre colour: no bevel colour
// runs into the centre, no centre colour into the bevel.
TEST(CJX_DIB, StretchWithBordersKeepsTheBevelExactAtEveryWidth) {
  constexpr int kW = 12, kH = 8, kB = 3;
  constexpr COLORREF kCentre = RGB(60, 70, 80);
  // The source column (row) a border column (row) i of n shows; -1 in the centre.
  auto border = [](int i, int n, int source) { return i < kB ? i : i >= n - kB ? source - (n - i) : -1; };
  // Bevel columns and rows each of a colour of their own; in the centre
  // columns a colour depends on the row only and in the centre rows on the
  // column only, so that each output pixel has exactly one right colour.
  auto colour = [&](int x, int y) -> COLORREF {
    const int bx = border(x, kW, kW), by = border(y, kH, kH);
    if (bx < 0 && by < 0) return kCentre;
    return RGB(bx < 0 ? 10 : 20 * (bx + 1), by < 0 ? 20 : 20 * (by + 1), 200);
  };
  CJX_DIB face;
  dib_test::Make24(face, kW, kH, colour);
  RECT all{0, 0, kW, kH};
  struct Size {
    int width, height;
  };
  for (int interpolation : {JXDIB_INTERPOLATE_NEAREST, JXDIB_INTERPOLATE_LINEAR, JXDIB_INTERPOLATE_CUBIC})
    for (Size size : {Size{13, kH}, Size{48, kH}, Size{300, kH}, Size{300, 21}, Size{40, 30}}) {
      CJX_DIB out;
      ASSERT_EQ(1, out.StretchWithBorders(&face, &all, kB, kB, kB, kB, size.width, size.height, JXDIB_IMG_STRETCH,
                                          nullptr, interpolation));
      ASSERT_EQ(size.width, out.GetWidth());
      int wrong = 0;
      for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
          const int bx = border(x, size.width, kW), by = border(y, size.height, kH);
          const COLORREF want = face.GetPixelColor(bx < 0 ? kW / 2 : bx, by < 0 ? kH / 2 : by);
          const COLORREF got = out.GetPixelColor(x, y);
          if (want != got && wrong++ < 3)
            ADD_FAILURE() << "interpolation " << interpolation << ", " << size.width << " x " << size.height
                          << ": pixel (" << x << ", " << y << ") is " << std::hex << got << ", not " << want;
        }
      EXPECT_EQ(0, wrong) << "interpolation " << interpolation << ", " << size.width << " x " << size.height;
    }
}

TEST(CJX_DIB, CopyIntoWrapsClipsAndConvertsDepth) {
  CJX_DIB target;
  ASSERT_TRUE(target.Create(5, 3, 24, 0));
  CJX_DIB piece;
  dib_test::Make24(piece, 3, 4, [](int x, int y) { return RGB(100 + x, 100 + y, 1); });
  // x 7 wraps to 2; three columns fit, three of four rows.
  EXPECT_EQ(3, piece.CopyInto(&target, 7, 0));
  EXPECT_EQ(RGB(100, 100, 1), target.GetPixelColor(2, 0));
  EXPECT_EQ(RGB(102, 102, 1), target.GetPixelColor(4, 2));
  EXPECT_EQ(RGB(0, 0, 0), target.GetPixelColor(1, 0));

  // An 8-bit picture goes through its colour table into a 24-bit target.
  CJX_DIB grey;
  ASSERT_TRUE(grey.Create(2, 1, 8, 0));
  grey.GetLine(0)[0] = 17;
  grey.GetLine(0)[1] = 230;
  EXPECT_EQ(1, grey.CopyInto(&target, 0, 0));
  EXPECT_EQ(RGB(17, 17, 17), target.GetPixelColor(0, 0));
  EXPECT_EQ(RGB(230, 230, 230), target.GetPixelColor(1, 0));

  CJX_DIB empty;
  EXPECT_EQ(0, empty.CopyInto(&target, 0, 0));
}

TEST(CJX_DIB, TransparentAndColourKeyedDrawingLeaveOutKeyPixelsUpright) {
  // 3 × 2: top row red, magenta, near-magenta; bottom row blue, green, magenta.
  CJX_DIB pic;
  const COLORREF colours[2][3] = {{RGB(255, 0, 0), dib_test::kMagenta, RGB(250, 3, 250)},
                                  {RGB(0, 0, 255), RGB(0, 255, 0), dib_test::kMagenta}};
  dib_test::Make24(pic, 3, 2, [&](int x, int y) { return colours[y][x]; });
  std::vector<BYTE> before(pic.GetBits(), pic.GetBits() + pic.GetBytesPerLine() * 2);
  const COLORREF white = RGB(255, 255, 255);

  auto expectDrawn = [&](dib_test::Canvas& c, bool nearDrawn) {
    EXPECT_EQ(RGB(255, 0, 0), c.At(4, 3));
    EXPECT_EQ(white, c.At(5, 3));
    EXPECT_EQ(nearDrawn ? RGB(250, 3, 250) : white, c.At(6, 3));
    EXPECT_EQ(RGB(0, 0, 255), c.At(4, 4));
    EXPECT_EQ(RGB(0, 255, 0), c.At(5, 4));
    EXPECT_EQ(white, c.At(6, 4));
    EXPECT_EQ(white, c.At(3, 3));
  };
  {
    dib_test::Canvas c(10, 8);
    EXPECT_EQ(2, pic.DrawTransparent(c.cdc(), 4, 3));
    expectDrawn(c, true);
  }
  struct Case {
    bool transparentBlt;
    bool pixelByPixel;
    int tolerance;
    bool nearDrawn;
  } cases[] = {{true, false, 0, true}, {false, false, 0, true}, {true, true, 0, true},
               {true, false, 59, false}, {false, false, 59, false}, {true, false, 58, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.transparentBlt << k.pixelByPixel << " tol " << k.tolerance);
    dib_test::BlendFunctionsGuard guard(k.transparentBlt, true);
    dib_test::Canvas c(10, 8);
    pic.DrawColorKeyed(c.cdc(), 4, 3, dib_test::kMagenta, k.tolerance, k.pixelByPixel);
    expectDrawn(c, k.nearDrawn);
    // The picture is shared by controls: drawing never changes it.
    EXPECT_EQ(0, std::memcmp(before.data(), pic.GetBits(), before.size()));
  }
}

TEST(CJX_DIB, TransparentSectionCountsMemoryRows) {
  // 2 × 3 bottom-up: rows from the top are red, green, blue; blue row's
  // second pixel is the key.
  CJX_DIB pic;
  dib_test::Make24(pic, 2, 3, [](int x, int y) {
    return y == 0 ? RGB(255, 0, 0) : y == 1 ? RGB(0, 255, 0) : x ? RGB(1, 2, 3) : RGB(0, 0, 255);
  });
  dib_test::Canvas c(6, 6);
  // Memory rows 0 and 1 are the two bottom lines (blue, green).
  pic.DrawTransparentSection(c.cdc(), 1, 1, 0, 0, 2, 2, RGB(1, 2, 3));
  EXPECT_EQ(RGB(0, 255, 0), c.At(1, 1));
  EXPECT_EQ(RGB(0, 0, 255), c.At(1, 2));
  EXPECT_EQ(RGB(255, 255, 255), c.At(2, 2));
  // A section past the picture draws nothing.
  dib_test::Canvas d(6, 6);
  EXPECT_EQ(0, pic.DrawTransparentSection(d.cdc(), 0, 0, 1, 0, 2, -1, 0));
  EXPECT_EQ(RGB(255, 255, 255), d.At(0, 0));
}

TEST(CJX_DIB, DrawBlendedMixesWithWhatTheContextShows) {
  CJX_DIB pic;
  dib_test::Make24(pic, 2, 1, [](int x, int) { return x ? dib_test::kMagenta : RGB(0, 0, 0); });
  struct Case {
    int opacity;
    COLORREF first;
  } cases[] = {{128, RGB(126, 126, 126)}, {255, RGB(0, 0, 0)}, {0, RGB(255, 255, 255)}};
  for (const Case& k : cases) {
    dib_test::Canvas c(4, 2);
    pic.DrawBlended(c.dc(), 1, 1, dib_test::kMagenta, k.opacity);
    EXPECT_EQ(k.first, c.At(1, 1)) << k.opacity;
    EXPECT_EQ(RGB(255, 255, 255), c.At(2, 1)) << k.opacity;
  }
}

TEST(CJX_DIB, DrawGreyMovesColoursTowardsTheirAverage) {
  CJX_DIB pic;
  dib_test::Make24(pic, 1, 1, [](int, int) { return RGB(30, 60, 90); });  // average 60
  struct Case {
    float factor;
    COLORREF expected;
  } cases[] = {{0.f, RGB(30, 60, 90)}, {1.f, RGB(45, 60, 75)}, {-1.f, RGB(60, 60, 60)}, {-5.f, RGB(60, 60, 60)}};
  for (const Case& k : cases) {
    dib_test::Canvas c(2, 2);
    pic.DrawGrey(c.cdc(), 1, 0, k.factor);
    EXPECT_EQ(k.expected, c.At(1, 0)) << k.factor;
  }
}

TEST(CJX_DIB, DrawWithParamsDrawsOneToOneOrNinePart) {
  CJX_DIB pic;
  dib_test::Make24(pic, 6, 6, [](int x, int y) {
    bool border = x < 2 || x >= 4 || y < 2 || y >= 4;
    return border ? RGB(200, 0, 0) : dib_test::kMagenta;
  });
  JXSkinBlitParams p;
  InitSkinBlitParams(&p);
  {
    dib_test::Canvas c(12, 12);
    RECT d{3, 3, 9, 9};
    pic.DrawWithParams(c.cdc(), &d, &p);
    EXPECT_EQ(RGB(200, 0, 0), c.At(3, 3));
    EXPECT_EQ(dib_test::kMagenta, c.At(5, 5));
  }
  {
    dib_test::Canvas c(12, 12);
    RECT d{1, 1, 11, 11};
    RECT borders{2, 2, 2, 2};
    pic.DrawEx(c.cdc(), &d, nullptr, &borders, JXDIB_IMG_STRETCH, nullptr, nullptr, JXDIB_NO_COLOR);
    EXPECT_EQ(RGB(200, 0, 0), c.At(1, 1));
    EXPECT_EQ(RGB(200, 0, 0), c.At(6, 10));
    EXPECT_EQ(dib_test::kMagenta, c.At(6, 6));
    EXPECT_EQ(RGB(255, 255, 255), c.At(0, 0));
  }
  {
    // Transparent: the magenta centre lets the context show through.
    dib_test::Canvas c(12, 12, RGB(0, 0, 90));
    RECT d{1, 1, 11, 11};
    p.dwFlags = JXDIB_IMG_FLAG_TRANSPARENT;
    p.rcBorders = RECT{2, 2, 2, 2};
    p.wCenterMode = JXDIB_IMG_STRETCH;
    pic.DrawWithParams(c.cdc(), &d, &p);
    EXPECT_EQ(RGB(200, 0, 0), c.At(10, 10));
    EXPECT_EQ(RGB(0, 0, 90), c.At(6, 6));
  }
}

TEST(CJX_DIB, RenderToBitmapCoversTheBitmapAtOneScale) {
  CJX_DIB pic;
  dib_test::Make24(pic, 4, 2, [](int x, int) { return x < 2 ? RGB(255, 0, 0) : RGB(0, 0, 255); });
  CBitmap bitmap;
  ASSERT_TRUE(pic.RenderToBitmap(&bitmap, 4, 4, RGB(0, 0, 0)));
  BITMAP info{};
  bitmap.GetBitmap(&info);
  EXPECT_EQ(4, info.bmWidth);
  EXPECT_EQ(4, info.bmHeight);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap.GetSafeHandle());
  // Scaled by 2 to cover the height: the left half of the picture fills it.
  EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, 0, 3));
  EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, 3, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
}

TEST(CJX_DIB, AttachedAndCopiedPicturesAndBitmapsOfTheDisplay) {
  // Attached buffers stay the caller's.
  BITMAPINFO header{};
  header.bmiHeader = JXMakeDibHeader(2, -1, 24);  // top-down
  BYTE pixels[8] = {1, 2, 3, 4, 5, 6, 0, 0};
  CJX_DIB attached;
  EXPECT_FALSE(attached.AttachBits(&header, nullptr, "only a name"));
  EXPECT_STREQ("only a name", attached.GetFileName());
  EXPECT_TRUE(attached.IsEmpty());
  ASSERT_TRUE(attached.AttachBits(&header, pixels, nullptr));
  EXPECT_FALSE(attached.OwnsBits());
  EXPECT_EQ(RGB(3, 2, 1), attached.GetPixelColor(0, 0));
  EXPECT_EQ(pixels, attached.GetLine(0));

  CJX_DIB copy;
  ASSERT_EQ(1, copy.CreateFromHeaderAndBits(2, 1, &header.bmiHeader, pixels));
  EXPECT_TRUE(copy.OwnsBits());
  EXPECT_NE(pixels, copy.GetBits());
  EXPECT_EQ(RGB(6, 5, 4), copy.GetPixelColor(1, 0));
  EXPECT_EQ(0, copy.CreateFromHeaderAndBits(2, 1, nullptr, pixels));

  JXImageHeader image{};
  EXPECT_EQ(0, copy.GetIplImage(&image));  // one row cannot be described
  CJX_DIB grey;
  ASSERT_TRUE(grey.Create(1, 1, 8, 0));
  ASSERT_EQ(1, grey.GetIplImage(&image));
  EXPECT_EQ(1, image.nChannels);
  EXPECT_STREQ("GRAY", std::string(image.szChannelSeq, 4).c_str());

  // A device bitmap read back in its own format.
  dib_test::Canvas canvas(3, 2, RGB(10, 20, 30));
  SetPixelV(canvas.dc(), 2, 1, RGB(200, 100, 50));
  HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(canvas.dc(), OBJ_BITMAP));
  CJX_DIB read;
  ASSERT_TRUE(read.CreateFromBitmap(bitmap));
  EXPECT_EQ(3, read.GetWidth());
  EXPECT_EQ(2, read.GetHeight());
  EXPECT_EQ(32, read.GetBitCount());
  const BYTE* px = read.GetLine(1) + 2 * 4;
  EXPECT_EQ(RGB(200, 100, 50), RGB(px[2], px[1], px[0]));
  EXPECT_FALSE(read.CreateFromBitmap(nullptr));
}
