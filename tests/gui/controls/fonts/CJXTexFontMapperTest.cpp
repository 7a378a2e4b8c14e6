/*
 * Loads small bitmap fonts from a sheet and a text description, draws text into a memory DC and
 * checks the returned widths and single pixels. Most tests write their own font files, so the
 * expected numbers follow from glyph widths chosen in the test. The fixture gives each test a
 * fresh 200 by 60 bitmap, filled green so that pixels the font left alone can be told apart. One
 * test loads a font from the program folder and derives its expectations from that font.
 */
#include "gui/controls/fonts/CJXTexFontMapper.h"

#include <gtest/gtest.h>

#include <string>

#include "core/files/ProgramFolders.h"
#include "gui/GuiTestSupport.h"
#include "support/TestSupport.h"

namespace tex_font_mapper_test {

using gui_test::WriteBmp24;

// Each line gives a glyph's character, code and width in sheet pixels. The glyphs lie side by side
// in this order, so A starts at column 0, B at 10 and C at 22.
const char* const kGlyphLines = "A. 65: 10\nB. 66: 12\nC. 67: 8\n";

class TexFontMapperTest : public ::testing::Test {
 protected:
  // A font "font" with codes 65 to 67, widths 10, 12 and 8, 20 pixels high:
  // every glyph is black except a white first column.
  std::string MakeFont(const std::string& description = std::string("test font\n0 0 0 20\n") + kGlyphLines,
                       int sheetWidth = 30) {
    std::filesystem::path folder = jxtest::ScratchDir("fonts");
    WriteBmp24(folder / "font.bmp", sheetWidth, 20, [](int x, int) {
      // The white columns are the starts of the three glyphs: 0, 0 + 10 and 10 + 12. They stay put
      // when a test passes another description.
      const bool firstColumn = x == 0 || x == 10 || x == 22;
      return firstColumn ? RGB(255, 255, 255) : RGB(0, 0, 0);
    });
    jxtest::WriteFileText(folder / "font.bmp.description.txt", description);
    // Load takes the path without an extension and finds both the sheet and its description from
    // it.
    return (folder / "font").string();
  }

  void SetUp() override {
    HDC screen = ::GetDC(nullptr);
    dc = ::CreateCompatibleDC(screen);
    // The bitmap is made from the screen DC because a new memory DC holds a 1 by 1 monochrome
    // bitmap, and one compatible with that would have no colours to check.
    bitmap = ::CreateCompatibleBitmap(screen, 200, 60);
    ::ReleaseDC(nullptr, screen);
    // Kept so that TearDown can put it back first: GDI does not delete a bitmap that is still
    // selected into a DC.
    old = ::SelectObject(dc, bitmap);
    RECT all = {0, 0, 200, 60};
    HBRUSH green = ::CreateSolidBrush(RGB(0, 128, 0));
    ::FillRect(dc, &all, green);
    ::DeleteObject(green);
  }
  void TearDown() override {
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
  }

  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
};

TEST_F(TexFontMapperTest, WidthsScaleWithTheHeightRoundedHalfAwayFromZero) {
  CJXTexFontMapper font;
  ASSERT_TRUE(font.Load(MakeFont().c_str()));
  EXPECT_EQ(20, font.GetGlyphHeight());
  EXPECT_EQ(65, font.GetFirstCode());
  EXPECT_EQ(67, font.GetLastCode());
  // Widths scale by height / 20, so ABC at 10 is 30 * 10 / 20 = 15 and C at 5 is 8 * 5 / 20 = 2. A
  // character without a glyph adds nothing: the blank in "A B" leaves 10 + 12 = 22, and "xyz"
  // gives 0, not an error.
  struct {
    const char* text;
    int height;
    int width;
  } cases[] = {{"ABC", 20, 30}, {"ABC", 10, 15}, {"A B", 20, 22}, {"C", 5, 2}, {"xyz", 20, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.width, font.TextOut(dc, 0, 0, c.text, static_cast<int>(std::strlen(c.text)), c.height))
        << c.text << " at " << c.height;
  }
}

TEST_F(TexFontMapperTest, HalfAGlyphWidthOfFiveRoundsUpToThree) {
  CJXTexFontMapper font;
  ASSERT_TRUE(font.Load(MakeFont("t\n0 0 0 20\nA. 65: 5\n", 5).c_str()));
  // 5 * 10 / 20 is 2.5; truncation or rounding to even would give 2.
  EXPECT_EQ(3, font.TextOut(dc, 0, 0, "A", 1, 10));
}

TEST_F(TexFontMapperTest, InvalidDescriptionsAndSheetsFailToLoad) {
  struct {
    const char* description;
    int sheetWidth;
  } cases[] = {
      {"t\n0 0 0 20\nA. 65: 10\nB. 66: 12\nC. 0: 8\n", 30},  // code 0
      {"t\n0 0 0 20\nA. 65: 10\nB 66 12\n", 30},              // no full stop, no colon
      {"t\n0 0 20\n", 30},                                    // a header value missing
      {"t\n0 0 0 20\nA. 65: 10\nB. 66: 12\nC. 67: 8\n", 29},  // sheet narrower than the glyphs
  };
  for (const auto& c : cases) {
    CJXTexFontMapper font;
    EXPECT_FALSE(font.Load(MakeFont(c.description, c.sheetWidth).c_str())) << c.description;
    EXPECT_FALSE(font.IsLoaded());
    // A font that failed to load returns -1, which keeps the failure apart from the 0 of a text
    // without glyphs.
    EXPECT_EQ(-1, font.TextOut(dc, 0, 0, "A", 1, 20));
    EXPECT_FALSE(font.TryTextOut(dc, 0, 0, "A", 1, 20));
  }
  CJXTexFontMapper missing;
  EXPECT_FALSE(missing.Load((jxtest::ScratchDir("none") / "nofont").string().c_str()));
}

TEST_F(TexFontMapperTest, TrailingEmptyLinesDoNotInvalidateTheFont) {
  for (const char* tail : {"\n", "\n\n", "\r\n", "   \n"}) {
    CJXTexFontMapper font;
    // kGlyphLines already ends its last line, so each tail adds an empty or blank line after the
    // glyphs. The header also checks number forms: 0x0 and 010 are accepted beside plain decimals.
    std::string description = std::string("t\n0x0 010 0 20\n") + kGlyphLines + tail;
    EXPECT_TRUE(font.Load(MakeFont(description).c_str())) << "tail of " << std::strlen(tail);
    EXPECT_EQ(30, font.TextOut(dc, 0, 0, "ABC", 3, 20));
  }
}

TEST_F(TexFontMapperTest, InkTakesTheTextColourAndWhiteTheBackgroundColour) {
  CJXTexFontMapper font;
  ASSERT_TRUE(font.Load(MakeFont().c_str()));
  font.SetTextColor(RGB(200, 10, 20));
  font.SetBackgroundColor(RGB(1, 2, 3));
  // Drawn at x 5 and y 7, AB covers columns 5 to 26 (10 + 12 wide) and rows 7 to 26; column 27 is
  // the first one past the text.
  ASSERT_TRUE(font.TryTextOut(dc, 5, 7, "AB", 2, 20));
  EXPECT_EQ(RGB(1, 2, 3), ::GetPixel(dc, 5, 7));          // white first column of A
  EXPECT_EQ(RGB(200, 10, 20), ::GetPixel(dc, 6, 7));      // black: the text colour exactly
  EXPECT_EQ(RGB(1, 2, 3), ::GetPixel(dc, 15, 20));        // white first column of B at pos 10
  EXPECT_EQ(RGB(200, 10, 20), ::GetPixel(dc, 26, 26));    // last column of B
  EXPECT_EQ(RGB(0, 128, 0), ::GetPixel(dc, 27, 7));       // beyond the line: untouched
}

TEST_F(TexFontMapperTest, GreyInkIsHalfCoverage) {
  std::filesystem::path folder = jxtest::ScratchDir("grey");
  WriteBmp24(folder / "grey.bmp", 2, 1, [](int x, int) { return x == 0 ? RGB(128, 128, 128) : RGB(0, 0, 0); });
  jxtest::WriteFileText(folder / "grey.bmp.description.txt", "g\n0 0 0 1\nG. 71: 2\n");
  CJXTexFontMapper font;
  ASSERT_TRUE(font.Load((folder / "grey").string().c_str()));
  font.SetTextColor(RGB(0, 0, 0));
  font.SetBackgroundColor(RGB(255, 255, 255));
  EXPECT_EQ(2, font.TextOut(dc, 0, 0, "G", 1, 1));
  // With black text on white the result is the background's share alone. The expected 127, not the
  // sheet's 128, fixes how the blend rounds.
  EXPECT_EQ(RGB(127, 127, 127), ::GetPixel(dc, 0, 0));
  EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(dc, 1, 0));
}

TEST_F(TexFontMapperTest, WithTheLayerOptionWhitePixelsShowTheCapturedBackground) {
  // A background with a different colour in every column.
  for (int x = 0; x < 200; ++x) {
    for (int y = 0; y < 60; ++y) ::SetPixel(dc, x, y, RGB(x, y, 50));
  }
  CJXTexFontMapper font;
  ASSERT_TRUE(font.Load(MakeFont().c_str()));
  // Must come before the repaint below, since the layer has to hold the coloured pixels and not
  // the white fill.
  ASSERT_TRUE(font.SetBackgroundLayer(dc, RECT{0, 0, 200, 60}));
  font.SetDrawOptions(JXTFM_SCANBACKGROUND);
  font.SetTextColor(RGB(0, 0, 0));
  // Repaint the target so that only the layer can supply the background.
  RECT all = {0, 0, 200, 60};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  // Away from the origin, so that a layer read from its top left corner instead of from under the
  // text would show: B's first column at row 3 must be RGB(50, 8, 50), not RGB(10, 3, 50).
  const int x = 40, y = 5;
  ASSERT_EQ(30, font.TextOut(dc, x, y, "ABC", 3, 20));
  // The white first column of B (pos 10) and of C (pos 22), row 3.
  EXPECT_EQ(RGB(x + 10, y + 3, 50), ::GetPixel(dc, x + 10, y + 3));
  EXPECT_EQ(RGB(x + 22, y + 9, 50), ::GetPixel(dc, x + 22, y + 9));
  EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(dc, x + 11, y + 3));
}

TEST_F(TexFontMapperTest, TheSkinsCaptionFontLoadsAndDrawsInkAndBackground) {
  char path[1024] = {};
  GetPathInProgramFolder(path, "Bitmaps/jxgui.4.0/fonts/jxgui4_0_caption", sizeof path);
  CJXTexFontMapper font;
  ASSERT_TRUE(font.Load(path));
  const int h = font.GetGlyphHeight();
  ASSERT_GT(h, 0);
  int described = 0;
  for (char c : std::string("Volume")) described += font.GetGlyphWidth(static_cast<unsigned char>(c));
  // Without this check a font lacking all these letters could pass the width test below with 0 on
  // both sides.
  ASSERT_GT(described, 0);
  font.SetTextColor(RGB(255, 255, 0));
  font.SetBackgroundColor(RGB(0, 0, 80));
  EXPECT_EQ(described, font.TextOut(dc, 0, 0, "Volume", 6, h));
  bool ink = false, background = false;
  for (int x = 0; x < described; ++x) {
    for (int y = 0; y < h; ++y) {
      const COLORREF c = ::GetPixel(dc, x, y);
      ink = ink || c == RGB(255, 255, 0);
      background = background || c == RGB(0, 0, 80);
    }
  }
  EXPECT_TRUE(ink);
  EXPECT_TRUE(background);
}

TEST_F(TexFontMapperTest, InkRowsAreTheRowsAnyGlyphInksScaledWithTheHeight) {
  // A sheet whose glyphs ink rows 3 to 14 of 20 and leave the rest white
  // (room above and below, as for accents and descenders).
  std::filesystem::path folder = jxtest::ScratchDir("inkfont");
  WriteBmp24(folder / "font.bmp", 30, 20,
             [](int x, int y) { return y >= 3 && y < 15 && x % 10 > 2 ? RGB(0, 0, 0) : RGB(255, 255, 255); });
  jxtest::WriteFileText(folder / "font.bmp.description.txt", std::string("ink font\n0 0 0 20\n") + kGlyphLines);
  CJXTexFontMapper inked;
  ASSERT_TRUE(inked.Load((folder / "font").string().c_str()));
  CJXTexFontMapper full;
  ASSERT_TRUE(full.Load(MakeFont().c_str()));
  struct Case {
    const CJXTexFontMapper* font;
    int height, top, bottom;
  };
  // The bounds are half open, with the top rounded down and the bottom rounded up: at height 10,
  // rows 3 to 15 of 20 become 1.5 to 7.5 and so 1 to 8.
  const Case cases[] = {
      {&inked, 20, 3, 15},  // the sheet's own height
      {&inked, 10, 1, 8},   // half: a row partly inked counts
      {&inked, 40, 6, 30},
      {&full, 20, 0, 20},   // glyphs inked top to bottom
      {&full, 7, 0, 7},
  };
  for (const Case& c : cases) {
    int top = -1, bottom = -1;
    c.font->GetInkRows(c.height, &top, &bottom);
    EXPECT_EQ(c.top, top) << c.height;
    EXPECT_EQ(c.bottom, bottom) << c.height;
  }
  // Drawn, the ink lies in those rows and nowhere else.
  inked.SetTextColor(RGB(255, 255, 0));
  inked.SetBackgroundColor(RGB(0, 0, 80));
  ASSERT_GT(inked.TextOut(dc, 0, 0, "AB", 2, 20), 0);
  for (int y = 0; y < 20; ++y) {
    bool ink = false;
    for (int x = 0; x < 22; ++x) ink = ink || ::GetPixel(dc, x, y) == RGB(255, 255, 0);
    EXPECT_EQ(y >= 3 && y < 15, ink) << "row " << y;
  }
  // Not loaded: the whole line.
  CJXTexFontMapper none;
  int top = -1, bottom = -1;
  none.GetInkRows(12, &top, &bottom);
  EXPECT_EQ(0, top);
  EXPECT_EQ(12, bottom);
}

}  // namespace tex_font_mapper_test
