// Text written into frames: the glyphs rendered through the main frame's DC
// and copied into 24-bit frames, and the white-on-black stamp of 12-bit ones.
#include "video/bitmaps/dib/GlyphText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/memory/ProgramBase.h"
#include "core/text/TimeFormat.h"
#include "platform/gdi/GdiTestUtil.h"
#include "platform/ui/User.h"
#include "support/ScopedValue.h"
#include "video/bitmaps/LpbiTestBlocks.h"
#include "video/bitmaps/dib/DibServices.h"

namespace {

// The MainFrame callback takes no arguments, so the window reaches it through this global. A test
// can set it to null to act out a program without a main frame, while window_ still holds the
// handle that TearDown destroys.
HWND g_MainFrame = nullptr;
HWND MainFrame() { return g_MainFrame; }

// Gives the glyph code a real window to take its DC from, handed over through DibServices. SetUp
// saves the previous services and TearDown puts them back, so a test may change g_MainFrame freely
// but must leave the services alone.
class GlyphText : public gditest::GdiTest {
 protected:
  void SetUp() override {
    gditest::GdiTest::SetUp();
    window_ = CreateWindowEx(0, "STATIC", "main", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    g_MainFrame = window_;
    DibServices s;
    s.mainFrameWindow = MainFrame;
    before_ = SetDibServices(s);
  }
  void TearDown() override {
    // Cached buffers go first, while the services and the window they were made with still exist.
    // A test that expects no glyphs at its start, such as the one without a main frame, depends on
    // nothing being carried over.
    FreeCachedBitmapBuffers();
    SetDibServices(before_);
    DestroyWindow(window_);
    g_MainFrame = nullptr;
    gditest::GdiTest::TearDown();
  }
  DibServices before_;
  HWND window_ = nullptr;
};

// Ink is pure red and paper pure blue, so a mix-up of the channel order would swap the two counts:
// the blank would then show no paper at all.
constexpr COLORREF kInk = RGB(255, 0, 0);
constexpr COLORREF kPaper = RGB(0, 0, 255);

// Whether the frame, from memory row `row` and column `column`, holds the
// glyph's pixels.
bool HoldsGlyph(lpbitest::Block& frame, int row, int column, const BITMAPINFOHEADER* glyph) {
  // Rows are padded to four bytes: a glyph 13 pixels wide has 39 bytes of pixels in a stride of
  // 40. The comparison covers just the 39, so the padding may hold anything.
  const size_t glyphStride = lpbitest::Stride(glyph->biWidth, 24);
  const auto* glyphBits = reinterpret_cast<const uint8_t*>(glyph) + 40;
  // Both bitmaps are walked in memory order, hence no row is flipped. Nothing checks the bounds:
  // the caller must choose a row and column where the whole glyph fits into the frame.
  for (int r = 0; r < glyph->biHeight; ++r)
    if (std::memcmp(frame.pixels() + frame.stride * (row + r) + 3 * column, glyphBits + glyphStride * r,
                    3 * static_cast<size_t>(glyph->biWidth)) != 0)
      return false;
  return true;
}

// Counts exact matches only. Pixels blended at the edges of a character belong to neither colour,
// so ink and paper together may be fewer than the cells of the glyph.
int CountColour(const BITMAPINFOHEADER* glyph, COLORREF c) {
  const size_t stride = lpbitest::Stride(glyph->biWidth, 24);
  const auto* bits = reinterpret_cast<const uint8_t*>(glyph) + 40;
  int n = 0;
  for (int r = 0; r < glyph->biHeight; ++r)
    for (int x = 0; x < glyph->biWidth; ++x) {
      const uint8_t* p = bits + stride * r + 3 * x;
      // Pixels lie in memory as blue, green, red; the comparison adds 1 for a match and 0
      // otherwise.
      n += p[0] == GetBValue(c) && p[1] == GetGValue(c) && p[2] == GetRValue(c);
    }
  return n;
}

}  // namespace

// The order is blank, ten digits, three signs, 26 letters and two parentheses, 42 in all. A digit
// is 1 plus its value, so '9' gives 10; a letter is 14 plus its place, so 'Z' gives 14 + 25 = 39.
// Characters without a glyph fall back to the blank, including codes above 0x7F, which are
// negative where char is signed and must not be used as an index directly.
TEST(GlyphIndex, CharactersMapToTheFortyTwoGlyphs) {
  struct Case {
    char c;
    int index;
  } cases[] = {{' ', 0}, {'0', 1}, {'9', 10}, {':', 11}, {'.', 12}, {'-', 13}, {'A', 14},
               {'Z', 39}, {'(', 40}, {')', 41}, {'a', 0}, {'z', 0}, {'/', 0}, {'\xC4', 0}, {'\xFF', 0}};
  for (const Case& c : cases) EXPECT_EQ(c.index, GetGlyphIndex(c.c)) << static_cast<int>(c.c);
}

TEST_F(GlyphText, WithoutTheMainFrameNothingIsBuilt) {
  g_MainFrame = nullptr;
  DrawText(20, kInk, kPaper);
  EXPECT_FALSE(AreGlyphsReady());
  lpbitest::Block frame(64, 32, 24, 0x77);
  DrawTextIntoLpbi(frame.header(), 0, 0, 20, "12", kInk, kPaper, false);
  EXPECT_EQ(0x777777u, frame.rgb(0, 0));
}

TEST_F(GlyphText, GlyphsAreTheDisplayFontsCharactersInTheTwoColours) {
  DrawText(20, kInk, kPaper);
  ASSERT_TRUE(AreGlyphsReady());
  const BITMAPINFOHEADER* w = GetGlyphBitmap(GetGlyphIndex('W'));
  ASSERT_NE(nullptr, w);
  for (int i = 0; i < GLYPH_COUNT; ++i) {
    const BITMAPINFOHEADER* g = GetGlyphBitmap(i);
    ASSERT_NE(nullptr, g);
    EXPECT_EQ(w->biWidth, g->biWidth);  // all the cell of "W"
    EXPECT_EQ(w->biHeight, g->biHeight);
    EXPECT_EQ(24, g->biBitCount);
    const int cells = g->biWidth * g->biHeight;
    const int ink = CountColour(g, kInk), paper = CountColour(g, kPaper);
    if (i == 0) {
      EXPECT_EQ(cells, paper);  // the blank
    } else {
      EXPECT_GT(ink, 0) << i;
      // Blended edge pixels count as neither colour, so the bound on paper is a loose third of the
      // cell rather than the remainder after the ink.
      EXPECT_GT(paper, cells / 3) << i;
    }
  }
  // The requested height is the height of the bitmap itself. It is positive, so the glyph rows are
  // stored bottom-up like those of the frames.
  EXPECT_EQ(20, w->biHeight);
}

TEST_F(GlyphText, TimeTextIsCentredGlyphByGlyph) {
  lpbitest::Block frame(320, 60, 24, 0x77);
  const std::string text = "12:34:56:07";
  // An x of -1 asks for centring, while y is a memory row counted from the bottom of the picture.
  // No DrawText call comes before it: the drawing builds the glyphs it needs.
  DrawTextIntoLpbi(frame.header(), -1, 5, 20, text.c_str(), kInk, kPaper, false);
  const BITMAPINFOHEADER* one = GetGlyphBitmap(GetGlyphIndex('1'));
  ASSERT_NE(nullptr, one);
  const int w = one->biWidth;
  // Half of the text width is rounded down before it is subtracted. With glyphs 13 wide, 11
  // characters take 143 pixels, 143 >> 1 is 71 and the text starts at column 89.
  const int x0 = 160 - ((w * static_cast<int>(text.size())) >> 1);
  for (size_t i = 0; i < text.size(); ++i)
    EXPECT_TRUE(HoldsGlyph(frame, 5, x0 + static_cast<int>(i) * w, GetGlyphBitmap(GetGlyphIndex(text[i])))) << i;
  // Around the text the frame is untouched; memory row 5 is picture row 54.
  EXPECT_EQ(0x777777u, frame.rgb(x0 - 1, 54));
  // Picture row 55 is memory row 4, directly under the text; the next check looks at the first
  // column after the eleventh glyph.
  EXPECT_EQ(0x777777u, frame.rgb(x0, 55));
  EXPECT_EQ(0x777777u, frame.rgb(x0 + 11 * w, 54));
}

TEST_F(GlyphText, LowerCaseAndHighCodesDrawAsBlanks) {
  lpbitest::Block frame(200, 40, 24, 0x77);
  // The hex escape ends at 'Z' because that is no hex digit; a letter from A to F in its place
  // would become part of the code.
  DrawTextIntoLpbi(frame.header(), 0, 0, 20, "a\xC4Z", kInk, kPaper, false);
  const BITMAPINFOHEADER* blank = GetGlyphBitmap(0);
  ASSERT_NE(nullptr, blank);
  EXPECT_TRUE(HoldsGlyph(frame, 0, 0, blank));
  EXPECT_TRUE(HoldsGlyph(frame, 0, blank->biWidth, blank));
  EXPECT_TRUE(HoldsGlyph(frame, 0, 2 * blank->biWidth, GetGlyphBitmap(GetGlyphIndex('Z'))));
}

TEST_F(GlyphText, TextWiderThanTheFrameBecomesThreeDashes) {
  // The glyphs are built ahead of the drawing because the frame's width is derived from theirs.
  DrawText(20, kInk, kPaper);
  const int w = GetGlyphBitmap(1)->biWidth;
  // Room for four glyphs against ten characters. The three dashes fill columns 0 to 3w - 1, so the
  // fourth cell must keep the grey, which shows that the text is replaced and not cut off.
  lpbitest::Block frame(4 * w, 30, 24, 0x77);
  DrawTextIntoLpbi(frame.header(), 0, 0, 20, "0123456789", kInk, kPaper, false);
  const BITMAPINFOHEADER* dash = GetGlyphBitmap(GetGlyphIndex('-'));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(HoldsGlyph(frame, 0, i * w, dash)) << i;
  EXPECT_EQ(0x777777u, frame.rgb(3 * w, 29));
}

TEST_F(GlyphText, AnotherHeightRebuildsTheGlyphsAndTheSameHeightReusesThem) {
  lpbitest::Block frame(300, 60, 24, 0x77);
  DrawTextIntoLpbi(frame.header(), 0, 0, 20, "0", kInk, kPaper, false);
  // Mark a glyph: a rebuild would lose the mark.
  auto* zero = const_cast<BITMAPINFOHEADER*>(GetGlyphBitmap(1));
  // Byte 40 is the first one after the header, the blue of the lower left pixel. 0x5A is neither 0
  // nor 255, the values that pure ink and paper have there.
  reinterpret_cast<uint8_t*>(zero)[40] = 0x5A;
  DrawTextIntoLpbi(frame.header(), 0, 0, 20, "0", kInk, kPaper, false);
  // The glyph is fetched anew after each drawing, since a rebuild may leave an earlier pointer
  // dangling.
  EXPECT_EQ(0x5A, reinterpret_cast<const uint8_t*>(GetGlyphBitmap(1))[40]);
  DrawTextIntoLpbi(frame.header(), 0, 0, 30, "0", kInk, kPaper, false);
  EXPECT_EQ(30, GetGlyphBitmap(1)->biHeight);
  // The last glyph is checked too, so that a rebuild which stops partway would be noticed.
  EXPECT_EQ(30, GetGlyphBitmap(41)->biHeight);
  reinterpret_cast<uint8_t*>(const_cast<BITMAPINFOHEADER*>(GetGlyphBitmap(1)))[40] = 0x5A;
  DrawTextIntoLpbi(frame.header(), 0, 0, 30, "0", kInk, kPaper, true);  // forced
  EXPECT_NE(0x5A, reinterpret_cast<const uint8_t*>(GetGlyphBitmap(1))[40]);
}

TEST_F(GlyphText, TwelveBitFramesGetWhiteOnBlackInTheBottomRowsOfTheFirstPlane) {
  // 64 × 48 planar 4:2:0: a 64 × 48 luma plane, then the chroma planes.
  const int width = 64, height = 48;
  std::vector<uint8_t> block(40 + width * height * 3 / 2, 0x80);
  std::memset(block.data(), 0, 40);
  lpbitest::Put32(block, 0, 40);
  lpbitest::Put32(block, 4, width);
  lpbitest::Put32(block, 8, height);
  lpbitest::Put16(block, 12, 1);
  lpbitest::Put16(block, 14, 12);
  lpbitest::Put32(block, 16, 0x32315659);  // 'YV12'
  lpbitest::Put32(block, 20, width * height * 3 / 2);
  auto* frame = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
  // The position 3, 9 has no effect here: the expected stamp is centred and fills the bottom 20
  // rows whatever x and y say.
  DrawTextIntoLpbi(frame, 3, 9, 20, "8", kInk, kPaper, false);
  const BITMAPINFOHEADER* eight = GetGlyphBitmap(GetGlyphIndex('8'));
  ASSERT_NE(nullptr, eight);
  const int start = width / 2 - eight->biWidth / 2;
  const uint8_t* plane = block.data() + 40;
  int white = 0;
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) {
      // The luma plane is stored top-down with one byte per pixel and no padding, so the stamp
      // covers rows 28 to 47 of 48.
      const uint8_t v = plane[r * width + c];
      const bool inStamp = r >= height - 20 && c >= start && c < start + eight->biWidth;
      if (!inStamp) {
        ASSERT_EQ(0x80, v) << r << "," << c;
        continue;
      }
      ASSERT_TRUE(v == 0 || v == 255) << r << "," << c;
      // The glyph's top row (its last in memory) went to the first stamped row.
      const uint8_t* g = reinterpret_cast<const uint8_t*>(eight) + 40 +
                         lpbitest::Stride(eight->biWidth, 24) * (19 - (r - (height - 20))) + 3 * (c - start);
      // Each glyph pixel with a non-zero byte becomes full white, blended edges included; no grey
      // reaches the plane. Because the glyph is bottom-up and the plane top-down, plane row 28 is
      // compared with glyph row 19 and plane row 47 with glyph row 0.
      EXPECT_EQ((g[0] | g[1] | g[2]) ? 255 : 0, v);
      white += v == 255;
    }
  EXPECT_GT(white, 0);
  EXPECT_EQ(0x80, block[40 + width * height]);  // chroma untouched
}

TEST_F(GlyphText, TimeCodeSitsAtTheBottomTopOrMiddleByTheSettings) {
  ProjectTimeInfo project;
  project.periods = 48000;
  project.frameRate = 25;
  struct Case {
    int flags;
    // Rows count from the bottom: 80 - 10 = 70 puts the text at the top, (80 - 10) / 2 = 35 in the
    // middle.
    int row;  // memory row of the text, frame 80 high: glyphs of 10
  } cases[] = {{0x12, 0}, {0x4, 70}, {0x8, 35}};
  jxtest::ScopedValue<int32_t> flags(InitialSettings.timeWindowFlags);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    flags.Set(c.flags);
    // A fresh frame for each case, or the text of the previous position would spoil the check
    // outside the rows.
    lpbitest::Block frame(320, 80, 24, 0x77);
    DrawTimecodeIntoFrame(frame.header(), &project, 48000 * 3);
    const BITMAPINFOHEADER* zero = GetGlyphBitmap(1);
    ASSERT_NE(nullptr, zero);
    EXPECT_EQ(10, zero->biHeight);
    // Text rows hold the time window's background somewhere, the rows
    // outside keep the frame's grey.
    bool found = false;
    for (int x = 0; x < 320 && !found; ++x) {
      const uint8_t* p = frame.pixels() + frame.stride * c.row + 3 * x;
      found = p[0] == 0xC0 && p[1] == 0xC0 && p[2] == 0xC0;
    }
    EXPECT_TRUE(found);
    // The nearest row outside the text: row 10 above a text in rows 0 to 9, otherwise the row just
    // below the text, such as 69 or 34.
    const int outside = c.row == 0 ? 10 : c.row - 1;
    EXPECT_EQ(0x77, frame.pixels()[frame.stride * outside + 3 * 160]);
  }
}
