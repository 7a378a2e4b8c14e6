// Fonts from LOGFONT, metrics, extents, text output and DrawText formatting.
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "GdiTestUtil.h"
#include "platform/gdi/TextPaintObserver.h"

using gditest::GdiTest;
using gditest::MemDc;
using gditest::Surface;

namespace gdi_text_test {

// Measures and draws text, then compares the numbers from GetTextMetrics and GetTextExtentPoint32
// with what DrawText and TextOut answer or leave in the image. Most expected values are built from
// those metrics instead of fixed pixel counts, so the same font must be selected for measuring and
// drawing. The helper class keeps a font selected for a scope, and two helper functions find the
// drawn pixels and the width of a string. The line-breaking test also listens to each painted line
// through an observer, which it installs only around the drawing call.
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A font selected into a DC for the life of the object.
class Font {
 public:
  // Must be declared after the surface or DC it uses, so that it is destroyed first, while the DC
  // still exists.
  Font(HDC dc, LONG height, const char* face, LONG weight = FW_NORMAL, BYTE quality = DEFAULT_QUALITY) : dc_(dc) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfQuality = quality;
    // Copies at most LF_FACESIZE - 1 characters into a zeroed structure, so the name stays
    // terminated even when it is cut.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    font_ = CreateFontIndirect(&lf);
    old_ = SelectObject(dc, font_);
  }
  // The old font goes back first, because a font that is still selected cannot be deleted and
  // would be counted as a leak.
  ~Font() {
    SelectObject(dc_, old_);
    DeleteObject(font_);
  }

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
};

// The bounding box of pixels of colour `ink`, or an empty rect.
QRect Ink(const QImage& img, COLORREF ink) {
  // Starts as a null rectangle, which takes on the first pixel it is united with. Only exact
  // colour matches count, so antialiased shades are left out. QRect's right() and bottom() are the
  // last pixels inside, one less than a RECT's edges.
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (gditest::At(img, x, y) == ink) box |= QRect(x, y, 1, 1);
  return box;
}

// Measures the characters as they stand, so "&" has a width here, while DrawText treats it as a
// prefix unless told otherwise.
SIZE Extent(HDC dc, const char* s) {
  SIZE sz{};
  GetTextExtentPoint32(dc, s, static_cast<int>(std::strlen(s)), &sz);
  return sz;
}

TEST_F(GdiTest, LogfontHeightRules) {
  Surface s(1, 1);
  TEXTMETRIC tm{};
  {
    Font f(s.dc, -12, "Arial");  // negative: the character height
    GetTextMetrics(s.dc, &tm);
    // The cell height less the internal leading is the character height, which a negative lfHeight
    // asks for.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 12);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  }
  {
    Font f(s.dc, 16, "Arial");  // positive: the cell height
    GetTextMetrics(s.dc, &tm);
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_GT(tm.tmInternalLeading, 0);
  }
  {
    Font f(s.dc, 13, "Courier New");  // never taller than asked
    GetTextMetrics(s.dc, &tm);
    EXPECT_LE(tm.tmHeight, 13);
    // The lower bound keeps the rule from being met by a font that is far too small.
    EXPECT_GE(tm.tmHeight, 11);
  }
}

TEST_F(GdiTest, FaceNamesMapToMetricCompatibleFonts) {
  Surface s(1, 1);
  // Each call selects its own font and drops it on return, so the measurements do not affect each
  // other.
  auto measure = [&](const char* face, LONG weight = FW_NORMAL) {
    Font f(s.dc, -13, face, weight);
    return Extent(s.dc, "The quick brown fox").cx;
  };
  int arial = measure("Arial");
  // Equal widths for a whole sentence show that these names lead to the same letter widths; Times
  // New Roman is the counter-check.
  EXPECT_EQ(measure("Helvetica"), arial);
  EXPECT_EQ(measure("Tahoma"), arial);
  EXPECT_EQ(measure("MS Sans Serif"), arial);
  EXPECT_NE(measure("Times New Roman"), arial);
  EXPECT_GT(measure("Arial", FW_BOLD), arial);
  {
    Font f(s.dc, -13, "Courier New");
    TEXTMETRIC tm{};
    GetTextMetrics(s.dc, &tm);
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);  // the bit is clear for fixed pitch
    EXPECT_EQ(Extent(s.dc, "iiii").cx, Extent(s.dc, "MMMM").cx);
    char face[LF_FACESIZE] = {};
    GetTextFace(s.dc, LF_FACESIZE, face);
    // The DC answers with the name that was asked for.
    EXPECT_STREQ(face, "Courier New");
  }
  {
    Font f(s.dc, -13, "Arial");
    TEXTMETRIC tm{};
    GetTextMetrics(s.dc, &tm);
    EXPECT_NE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    EXPECT_LT(Extent(s.dc, "iiii").cx, Extent(s.dc, "MMMM").cx);
  }
}

TEST_F(GdiTest, TextIsDrawnWithoutAntialiasingUnlessAsked) {
  for (BYTE quality : {DEFAULT_QUALITY, ANTIALIASED_QUALITY}) {
    Surface s(120, 30);
    Font f(s.dc, -16, "Arial", FW_NORMAL, quality);
    SetBkMode(s.dc, TRANSPARENT);
    TextOut(s.dc, 2, 2, "Sample text", 11);
    // Plain text leaves exactly two colours, ink and background. Any third one is a blended edge
    // pixel.
    std::set<QRgb> colours;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 120; ++x) colours.insert(s.image.pixel(x, y));
    if (quality == DEFAULT_QUALITY)
      EXPECT_EQ(colours.size(), 2u);
    else
      EXPECT_GT(colours.size(), 2u);
  }
}

TEST_F(GdiTest, TextOutAlignsAndFillsTheCellWhenOpaque) {
  Surface s(200, 40);
  Font f(s.dc, -16, "Arial");
  TEXTMETRIC tm{};
  GetTextMetrics(s.dc, &tm);
  SIZE sz = Extent(s.dc, "Wide");
  SetBkColor(s.dc, RGB(0, 0, 255));
  TextOut(s.dc, 10, 5, "Wide", 4);
  // In opaque mode the text's whole cell is painted, partly as letters and partly as background.
  // Only the two boxes together give the cell, which must match the measured extent and height.
  QRect cell = Ink(s.image, RGB(0, 0, 255)) | Ink(s.image, kBlack);
  EXPECT_EQ(cell, QRect(10, 5, sz.cx, tm.tmHeight));
  // Right-aligned on the baseline, transparent.
  Surface t(200, 40);
  Font g(t.dc, -16, "Arial");
  // The point (100, 30) now means the right end of the baseline. "Wide" has no descenders, so its
  // lowest ink is in row 29, just above.
  SetTextAlign(t.dc, TA_RIGHT | TA_BASELINE);
  SetBkMode(t.dc, TRANSPARENT);
  TextOut(t.dc, 100, 30, "Wide", 4);
  QRect ink = Ink(t.image, kBlack);
  EXPECT_LE(ink.right(), 100);
  // One pixel of slack for a letter that reaches slightly out of its cell.
  EXPECT_GE(ink.left(), 100 - sz.cx - 1);
  EXPECT_EQ(ink.bottom(), 29);  // the letters sit on the baseline
  EXPECT_TRUE(Ink(t.image, RGB(0, 0, 255)).isEmpty());
}

TEST_F(GdiTest, ExtTextOutOpaqueAndClippedRectangle) {
  Surface s(100, 30);
  Font f(s.dc, -16, "Arial");
  SetBkColor(s.dc, RGB(0, 255, 0));
  // ETO_OPAQUE fills the rectangle with the background colour even in transparent mode.
  SetBkMode(s.dc, TRANSPARENT);
  RECT r{5, 5, 25, 25};
  ExtTextOut(s.dc, 5, 5, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWWWWWW", 8, nullptr);
  EXPECT_EQ(s(24, 24), RGB(0, 255, 0));
  EXPECT_EQ(s(4, 4), RGB(255, 255, 255));
  QRect ink = Ink(s.image, kBlack);
  EXPECT_FALSE(ink.isEmpty());
  EXPECT_LE(ink.right(), 24);
}

TEST_F(GdiTest, AnOpaqueRectangleWithSwappedCornersIsFilled) {
  Surface s(40, 30);
  SetBkColor(s.dc, RGB(0, 0, 255));
  RECT edge{30, 5, 29, 25};  // one pixel wide, given right to left
  // With no text and a count of 0, only the rectangle is drawn. Left 30 and right 29 are put in
  // order first, which leaves column 29 alone.
  ExtTextOut(s.dc, 0, 0, ETO_OPAQUE, &edge, nullptr, 0, nullptr);
  EXPECT_EQ(s(29, 5), RGB(0, 0, 255));
  EXPECT_EQ(s(29, 24), RGB(0, 0, 255));
  EXPECT_EQ(s(30, 10), RGB(255, 255, 255));
  EXPECT_EQ(s(28, 10), RGB(255, 255, 255));
}

TEST_F(GdiTest, TextOnBottomUpDibMatchesTextOnASurface) {
  Surface s(80, 20);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 80;
  // A positive height stores the rows from the bottom up, the reverse of the image under the
  // surface, so a row order mistake would show as flipped or shifted text.
  bi.bmiHeader.biHeight = 20;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, dib);
  // The section is painted white to match the starting state of the surface; otherwise the
  // comparison would fail on the background.
  PatBlt(mem, 0, 0, 80, 20, WHITENESS);
  for (HDC dc : {s.dc, mem}) {
    Font f(dc, -14, "Arial");
    TextOut(dc, 3, 2, "Agy&7", 5);
    RECT clip{40, 0, 60, 20};  // clipped inside the layer as well
    DrawText(dc, "WWWWWW", -1, &clip, DT_SINGLELINE);
  }
  // The copy starts in a colour that neither picture uses, so a blit that does nothing cannot look
  // like a match.
  Surface copy(80, 20, RGB(9, 9, 9));
  BitBlt(copy.dc, 0, 0, 80, 20, mem, 0, 0, SRCCOPY);
  EXPECT_EQ(jxtest::CompareImages(s.image, copy.image), "");
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(dib);
}

TEST_F(GdiTest, DrawTextCalcRectMeasuresLines) {
  Surface s(10, 10);
  Font f(s.dc, -13, "Arial");
  TEXTMETRIC tm{};
  GetTextMetrics(s.dc, &tm);
  SIZE one = Extent(s.dc, "Hello world");
  // DT_CALCRECT keeps the left and top edges and moves only the right and bottom ones, so the tiny
  // size given here does not matter on a single line.
  RECT r{5, 5, 6, 6};
  EXPECT_EQ(DrawText(s.dc, "Hello world", -1, &r, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.right, 5 + one.cx);
  EXPECT_EQ(r.bottom, 5 + tm.tmHeight);
  RECT two{0, 0, 1, 1};
  // The answer is the height of both lines, and the width is that of the longer one.
  EXPECT_EQ(DrawText(s.dc, "Hello\nworld, longer", -1, &two, DT_CALCRECT), 2 * tm.tmHeight);
  EXPECT_EQ(two.right, Extent(s.dc, "world, longer").cx);
  // An empty text answers a line's height and keeps no width; on one line it
  // keeps the line's height, over several lines it has none. A count of 0
  // measures nothing and leaves the rectangle as it was.
  struct EmptyCase {
    const char* text;
    int count;
    // Despite the name this holds whichever format flags the case adds to DT_CALCRECT,
    // DT_WORDBREAK among them.
    UINT single;
    int answer;
    RECT after;
  };
  const int h = tm.tmHeight;
  const EmptyCase cases[] = {
      {"", -1, DT_SINGLELINE, h, {3, 4, 3, 4 + h}},
      {"", -1, 0, h, {3, 4, 3, 4}},
      {"", -1, DT_WORDBREAK, h, {3, 4, 3, 4}},
      {"", 0, DT_SINGLELINE, 0, {3, 4, 50, 50}},
      {"", 0, 0, 0, {3, 4, 50, 50}},
      {"Hello", 0, 0, 0, {3, 4, 50, 50}},
      {"Hello", 0, DT_SINGLELINE, 0, {3, 4, 50, 50}},
  };
  for (const EmptyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" count " << c.count << " flags " << c.single);
    // The size starts as 47 by 46, so a rectangle left untouched is easy to tell from one that was
    // collapsed.
    RECT empty{3, 4, 50, 50};
    EXPECT_EQ(DrawText(s.dc, c.text, c.count, &empty, DT_CALCRECT | c.single), c.answer);
    EXPECT_EQ(empty.left, c.after.left);
    EXPECT_EQ(empty.top, c.after.top);
    EXPECT_EQ(empty.right, c.after.right);
    EXPECT_EQ(empty.bottom, c.after.bottom);
  }
  // GetTextExtentPoint32 of nothing is nothing.
  SIZE none{7, 7};
  EXPECT_TRUE(GetTextExtentPoint32(s.dc, "", 0, &none));
  EXPECT_EQ(none.cx, 0);
  EXPECT_EQ(none.cy, 0);
  none = SIZE{7, 7};
  // The count decides and not the text: three letters with a count of 0 measure as nothing.
  EXPECT_TRUE(GetTextExtentPoint32(s.dc, "abc", 0, &none));
  EXPECT_EQ(none.cy, 0);
  // Tabs expand to stops of eight average characters.
  RECT tab{0, 0, 1, 1};
  DrawText(s.dc, "a\tb", -1, &tab, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  // "a" is narrower than the first stop, so "b" starts exactly there, and the width is that stop
  // plus "b".
  EXPECT_EQ(tab.right, 8 * tm.tmAveCharWidth + Extent(s.dc, "b").cx);
}

TEST_F(GdiTest, DrawTextWordBreakWrapsBetweenWords) {
  Surface s(10, 10);
  Font f(s.dc, -13, "Arial");
  TEXTMETRIC tm{};
  GetTextMetrics(s.dc, &tm);
  int twoWords = Extent(s.dc, "alpha beta").cx;
  // Two words fit with two pixels to spare and a third does not, so four words make two lines.
  RECT r{0, 0, twoWords + 2, 0};
  EXPECT_EQ(DrawText(s.dc, "alpha beta alpha beta", -1, &r, DT_CALCRECT | DT_WORDBREAK), 2 * tm.tmHeight);
  EXPECT_LE(r.right, twoWords + 2);
  // A word longer than the line stays whole, unless in edit-control manner.
  RECT narrow{0, 0, 20, 0};
  // The word runs over the 20 pixels and still counts as one line.
  EXPECT_EQ(DrawText(s.dc, "extraordinarily", -1, &narrow, DT_CALCRECT | DT_WORDBREAK), tm.tmHeight);
  RECT edit{0, 0, 20, 0};
  EXPECT_GT(DrawText(s.dc, "extraordinarily", -1, &edit, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL), 2 * tm.tmHeight);
  EXPECT_LE(edit.right, 20);
}

// In edit-control manner a box one and a half lines high shows its first
// line whole and none of the second; without it the second shows cut.
TEST_F(GdiTest, DrawTextInEditControlMannerLeavesOutALineShownInPart) {
  for (const bool edit : {true, false}) {
    Surface s(200, 60);
    Font f(s.dc, -16, "Arial");
    TEXTMETRIC tm{};
    GetTextMetrics(s.dc, &tm);
    // Wide enough for the first name but not for both, which forces the second onto a new line.
    const int words = Extent(s.dc, "beach.jpg").cx + 4;
    // The second line starts inside the box and ends below it. This is the case in which the two
    // manners differ.
    RECT r{0, 0, words, tm.tmHeight + tm.tmHeight / 2};
    const UINT format = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | (edit ? DT_EDITCONTROL : 0u);
    DrawText(s.dc, "beach.jpg holiday.jpg", -1, &r, format);
    const QRect ink = Ink(s.image, kBlack);
    ASSERT_FALSE(ink.isEmpty()) << edit;
    EXPECT_LT(ink.top(), tm.tmHeight) << edit;
    if (edit)
      EXPECT_LT(ink.bottom(), tm.tmHeight) << "the second line is left out";
    else
      EXPECT_GE(ink.bottom(), tm.tmHeight) << "the second line shows, cut";
    EXPECT_LT(ink.bottom(), r.bottom) << edit;
  }
  // A box lower than one line still shows its first line.
  Surface s(200, 60);
  Font f(s.dc, -16, "Arial");
  // Lower than one line of this font. The first line is exempt from the rule above, or a low box
  // would show nothing at all.
  RECT low{0, 0, 200, 8};
  DrawText(s.dc, "beach.jpg", -1, &low, DT_WORDBREAK | DT_EDITCONTROL);
  EXPECT_FALSE(Ink(s.image, kBlack).isEmpty());
}

// The lines DrawText paints, in order, with the width of each.
struct PaintedLine {
  std::string text;
  int width;
};
// The observer is a plain function, so the lines it sees are gathered here. The list has to be
// emptied before each drawing that is to be checked.
std::vector<PaintedLine> gPainted;
void RecordLine(const JxTextPaint& paint) { gPainted.push_back({paint.text, paint.cell.right - paint.cell.left}); }

// A word wider than the line in edit-control manner (a path in a message box)
// breaks after its last separator that fits, and the marks that close it
// never stand alone on the next line; the width is that of `fits`, the most
// of the text's start that fits the line.
TEST_F(GdiTest, DrawTextBreaksALongWordAfterASeparatorAndKeepsClosingMarksWithIt) {
  // `fits` is never drawn; its measured width becomes the width of the box. `lines` is what must
  // be painted, in order.
  struct WrapCase {
    const char* text;
    const char* fits;
    UINT format;
    std::vector<std::string> lines;
  };
  const UINT edit = DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL;
  // Two rows worth tracing: "Holidayfilm" fits without its quote, so the break moves back by one
  // letter and "m" goes along with the quote. In "Beach.jpg" the dot is followed by more text, so
  // it does not count as a closing mark, and ".jpg" may start a line. With "/abcdefghij" the only
  // separator is the first character, and breaking there would leave it alone, so the line is
  // filled instead.
  const WrapCase cases[] = {
      {"\"C:\\Videos\\Holiday\\beach.jxv\"", "\"C:\\Videos\\Holiday\\be", edit,
       {"\"C:\\Videos\\Holiday\\", "beach.jxv\""}},
      {"/home/anna/Videos/beach.jxv", "/home/anna/Videos/bea", edit, {"/home/anna/Videos/", "beach.jxv"}},
      {"Cannot read \"/home/anna/Videos/beach.jxv\".", "\"/home/anna/Videos/be", edit,
       {"Cannot read", "\"/home/anna/Videos/", "beach.jxv\"."}},
      // A separator that ends what fits, right before the closing quote.
      {"\"C:\\Videos\\\"", "\"C:\\Videos\\", edit, {"\"C:\\Videos", "\\\""}},
      // Without a separator: the closing marks take the last letter along.
      {"Holidayfilm\"", "Holidayfilm", edit, {"Holidayfil", "m\""}},
      {"Holidayfilm\".", "Holidayfilm\"", edit, {"Holidayfil", "m\"."}},
      {"(Holidayfilm)", "(Holidayfilm", edit, {"(Holidayfil", "m)"}},
      {"Holidayfilm,", "Holidayfilm", edit, {"Holidayfil", "m,"}},
      {"Holidayfilm:", "Holidayfilm", edit, {"Holidayfil", "m:"}},
      {"Holidayfilm.", "Holidayfilm", edit, {"Holidayfil", "m."}},
      // Unchanged: a plain long word, a leading separator, words that fit,
      // and a long word outside the edit-control manner.
      {"extraordinarily", "extraord", edit, {"extraord", "inarily"}},
      {"Beach.jpg", "Beach", edit, {"Beach", ".jpg"}},
      {"\"ab\"c", "\"ab", edit, {"\"ab", "\"c"}},
      {"/abcdefghij", "/abcde", edit, {"/abcde", "fghij"}},
      {"alpha beta alpha beta", "alpha beta", edit, {"alpha beta", "alpha beta"}},
      {"\"C:\\Videos\\Holiday\\beach.jxv\"", "\"C:\\Videos\\Holiday\\be", DT_WORDBREAK | DT_NOPREFIX,
       {"\"C:\\Videos\\Holiday\\beach.jxv\""}},
  };
  Surface s(400, 120);
  Font f(s.dc, -13, "Arial");
  TEXTMETRIC tm{};
  GetTextMetrics(s.dc, &tm);
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " in the width of " << c.fits);
    const int width = Extent(s.dc, c.fits).cx;
    RECT measured{0, 0, width, 0};
    // Measuring and drawing must break the text alike, or a box sized by the first would not hold
    // the second.
    EXPECT_EQ(DrawText(s.dc, c.text, -1, &measured, DT_CALCRECT | c.format),
              static_cast<int>(c.lines.size()) * tm.tmHeight);
    gPainted.clear();
    // The former observer is put back right after the drawing, so that later text is not recorded.
    const JxTextPaintObserver previous = JxSetTextPaintObserver(&RecordLine);
    RECT box{0, 0, width, 120};
    // The last case has a word wider than its box; without clipping it is painted whole.
    DrawText(s.dc, c.text, -1, &box, c.format | DT_NOCLIP);
    JxSetTextPaintObserver(previous);
    std::vector<std::string> painted;
    int widest = 0;
    for (const PaintedLine& l : gPainted) {
      painted.push_back(l.text);
      widest = std::max(widest, l.width);
    }
    EXPECT_EQ(painted, c.lines);
    EXPECT_EQ(measured.right, widest);
    // Outside the edit-control manner a long word may be wider than the line, so the limit holds
    // only here.
    if (c.format & DT_EDITCONTROL) {
      EXPECT_LE(widest, width);
    }
  }
}

TEST_F(GdiTest, DrawTextEllipsesShortenToFit) {
  Surface s(200, 20);
  Font f(s.dc, -13, "Arial");
  // DT_MODIFYSTRING writes the shortened text back into the buffer, so it must be a writable array
  // and not a literal.
  char text[64] = "A rather long caption for a small box";
  int width = Extent(s.dc, "A rather long").cx;
  RECT r{0, 0, width, 20};
  DrawText(s.dc, text, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  std::string shown = text;
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  EXPECT_LE(Extent(s.dc, text).cx, width);
  EXPECT_EQ(shown.compare(0, 6, "A rath"), 0);
  EXPECT_LE(Ink(s.image, kBlack).right(), width - 1);

  char path[64] = "/home/user/videos/holiday/summer/beach.avi";
  // The width is taken from a shortened form of the path, so the middle has to give way while the
  // file name still fits.
  int pw = Extent(s.dc, "/home/.../beach.avi").cx + 1;
  RECT p{0, 0, pw, 20};
  // With DT_CALCRECT nothing is painted, but the string is still shortened in place.
  DrawText(s.dc, path, -1, &p, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING | DT_CALCRECT);
  std::string ps = path;
  EXPECT_NE(ps.find("..."), std::string::npos);
  EXPECT_EQ(ps.substr(ps.size() - 10), "/beach.avi");
  EXPECT_LE(Extent(s.dc, path).cx, pw);
  // Text that fits is left alone.
  char fits[16] = "Short";
  RECT big{0, 0, 190, 20};
  DrawText(s.dc, fits, -1, &big, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  EXPECT_STREQ(fits, "Short");
}

TEST_F(GdiTest, DrawTextPrefixUnderlinesAndNoPrefixShowsTheAmpersand) {
  Surface s(100, 20);
  Font f(s.dc, -13, "Arial");
  TEXTMETRIC tm{};
  GetTextMetrics(s.dc, &tm);
  RECT r{0, 0, 100, 20};
  SetBkMode(s.dc, TRANSPARENT);
  DrawText(s.dc, "&File", -1, &r, DT_SINGLELINE);
  // The underline runs under "F" only, below the baseline.
  int fw = Extent(s.dc, "F").cx;
  int underlineRow = -1;
  // Looks below the baseline, where "F" has no ink of its own, for a row that is black across the
  // letter's whole width. That row is the underline.
  for (int y = tm.tmAscent; y < tm.tmHeight; ++y) {
    int run = 0;
    for (int x = 0; x < fw; ++x) run += s(x, y) == kBlack;
    if (run == fw) underlineRow = y;
  }
  EXPECT_GT(underlineRow, tm.tmAscent - 1);
  // The underline must stop at the letter and not run on below "ile".
  EXPECT_EQ(s(fw + 1, underlineRow), RGB(255, 255, 255));
  RECT calc{0, 0, 1, 1};
  DrawText(s.dc, "&File", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(calc.right, Extent(s.dc, "File").cx);
  DrawText(s.dc, "&File", -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(calc.right, Extent(s.dc, "&File").cx);
  // A doubled ampersand stands for one shown as text, so the width is that of "a&b".
  DrawText(s.dc, "a&&b", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(calc.right, Extent(s.dc, "a&b").cx);
  // Hidden prefixes draw no underline.
  Surface h(100, 20);
  Font g(h.dc, -13, "Arial");
  DrawText(h.dc, "&File", -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
  int run = 0;
  // Checks the row where the underline was found before; both surfaces use the same font and
  // rectangle, so it would be there again.
  for (int x = 0; x < fw; ++x) run += h(x, underlineRow) == kBlack;
  EXPECT_LT(run, fw);
}

TEST_F(GdiTest, DrawTextSingleLineCentredBothWays) {
  Surface s(100, 40);
  Font f(s.dc, -13, "Arial");
  TEXTMETRIC tm{};
  GetTextMetrics(s.dc, &tm);
  SIZE sz = Extent(s.dc, "Mid");
  RECT r{0, 0, 100, 40};
  SetBkColor(s.dc, RGB(255, 0, 0));
  int top = (40 - tm.tmHeight) / 2;
  EXPECT_EQ(DrawText(s.dc, "Mid", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER), top + tm.tmHeight);
  QRect cell = Ink(s.image, RGB(255, 0, 0)) | Ink(s.image, kBlack);
  EXPECT_EQ(cell, QRect((100 - sz.cx) / 2, top, sz.cx, tm.tmHeight));
  // Bottom and right.
  Surface b(100, 40);
  Font g(b.dc, -13, "Arial");
  SetBkColor(b.dc, RGB(255, 0, 0));
  DrawText(b.dc, "Mid", -1, &r, DT_SINGLELINE | DT_BOTTOM | DT_RIGHT);
  QRect cb = Ink(b.image, RGB(255, 0, 0)) | Ink(b.image, kBlack);
  EXPECT_EQ(cb, QRect(100 - sz.cx, 40 - tm.tmHeight, sz.cx, tm.tmHeight));
}

TEST_F(GdiTest, DrawTextClipsToItsRectangleUnlessNoClip) {
  Surface s(100, 20);
  Font f(s.dc, -13, "Arial");
  RECT r{0, 0, 10, 20};
  DrawText(s.dc, "WWWWWW", -1, &r, DT_SINGLELINE);
  // The box ends at 10, so column 9 is the last that may hold ink. The second call draws over the
  // first, this time past the edge.
  EXPECT_LE(Ink(s.image, kBlack).right(), 9);
  DrawText(s.dc, "WWWWWW", -1, &r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(Ink(s.image, kBlack).right(), 20);
}

// Each thread has its own image, DC and fonts, so what they share is the GDI layer beneath. Twenty
// rounds of creating, selecting and deleting a font let the threads overlap there.
TEST_F(GdiTest, TextFromSeveralThreadsMatchesTextFromOne) {
  auto render = [](QImage& img) {
    img = QImage(120, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    HDC dc = GdiCreateSurfaceDC(&img, POINT{0, 0}, nullptr);
    for (int i = 0; i < 20; ++i) {
      Font f(dc, -13, "Arial");
      RECT r{0, 0, 120, 20};
      DrawText(dc, "Threads & text", -1, &r, DT_SINGLELINE | DT_CENTER);
    }
    GdiDeleteSurfaceDC(dc);
  };
  QImage reference, a, b;
  // The reference is finished before the threads start, so it shows the result of undisturbed
  // drawing.
  render(reference);
  std::thread ta([&] { render(a); }), tb([&] { render(b); });
  // Both threads must be done before the images are compared, as they write to them until the end.
  ta.join();
  tb.join();
  EXPECT_EQ(jxtest::CompareImages(reference, a), "");
  EXPECT_EQ(jxtest::CompareImages(reference, b), "");
}

}  // namespace gdi_text_test
