// Title rendering: the high-resolution factor, the refused aspects, the
// image steps on small hand-made planes with exact pixels, and whole titles
// in the fixed font drawn alone and through the engine's render.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>


#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "titles/ttl/TitleFixture.h"
#include "titles/ttl/TitleRender.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/VideoFrame.h"

namespace {

// The title's alpha: rows top-down.
int AlphaAt(IJXVideoFrame* frame, int x, int y) {
  BITMAPINFOHEADER* a = frame->GetAlphaLpbi();
  return frame->GetAlphaBits()[LpbiStride(a->biWidth, 8) * static_cast<size_t>(a->biHeight - 1 - y) + x];
}

// The title's colour (0x00BBGGRR): rows top-down.
COLORREF ColourAt(IJXVideoFrame* frame, int x, int y) {
  BITMAPINFOHEADER* c = frame->GetColorLpbi();
  const BYTE* p = frame->GetColorBits() + LpbiStride(c->biWidth, 24) * static_cast<size_t>(c->biHeight - 1 - y) + 3 * x;
  return RGB(p[2], p[1], p[0]);
}

class TitleRender : public TitleTest {};

TitlePlane PlaneOf(int w, int h, std::initializer_list<int> values) {
  TitlePlane p(w, h, 1);
  size_t i = 0;
  for (int v : values) p.pixels[i++] = static_cast<uint8_t>(v);
  return p;
}

TEST_F(TitleRender, TheHighResolutionFactorFollowsTheWidthPerLine) {
  TitleObjectRecord r;
  EXPECT_EQ(HighQualityFactor(r, {200, 30}, 1), 1);  // bit off
  r.tr_Flags = kTitleHighResolution;
  struct Case {
    LONG width;
    int lines, factor;
  };
  for (const Case& c : {Case{200, 1, 2}, Case{144, 4, 2}, Case{140, 4, 3}, Case{92, 4, 3}, Case{88, 4, 4},
                        Case{60, 4, 6}, Case{64, 4, 4}, Case{50, 0, 2}})
    EXPECT_EQ(HighQualityFactor(r, {c.width, 40}, c.lines), c.factor) << c.width << " " << c.lines;
}

TEST_F(TitleRender, TheLargeImageQuestionCountsInSixtyFourBits) {
  EXPECT_EQ(TitleImageBytes24(1920 * 6, 1080 * 6), uint64_t{34560} * 6480);
  EXPECT_GT(TitleImageBytes24(100000, 100000), uint64_t{0xFFFFFFFF});  // would wrap in 32 bits
  EXPECT_LT(TitleImageBytes24(2000, 2000), kTitleLargeImageBytes);
}

TEST_F(TitleRender, AspectsOutsideATenthToTenGiveNoFrame) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* title = NewTitle(movie);
  SetText(title, "Aspect");
  EXPECT_EQ(TitleHQRender(title, {720, 576}, 0.05, nullptr), nullptr);
  EXPECT_EQ(TitleHQRender(title, {720, 576}, 20, nullptr), nullptr);
  EXPECT_EQ(TitleHQRender(title, {0, 576}, 4.0 / 3, nullptr), nullptr);
  IJXVideoFrame* frame = TitleHQRender(title, {720, 576}, 4.0 / 3, nullptr);
  ASSERT_NE(frame, nullptr);
  frame->Release();
}

TEST_F(TitleRender, DilationFillsFromTheNeighboursAndClearsTheBorder) {
  const TitlePlane source = PlaneOf(5, 5, {9, 9, 9, 9, 9,  //
                                           9, 0, 0, 0, 9,  //
                                           9, 0, 100, 0, 9,  //
                                           9, 0, 0, 40, 9,  //
                                           9, 9, 9, 9, 9});
  TitlePlane normal, smooth;
  DilateAlphaStep(&normal, source, false);
  DilateAlphaStep(&smooth, source, true);
  // Row 1: (1,1) sees 9 9 9 9 100 → max 100, mean of 6 nonzero (9×5+100)/6 = 24.
  EXPECT_EQ(normal.pixels, PlaneOf(5, 5, {0, 0, 0, 0, 0,  //
                                          0, 100, 100, 100, 0,  //
                                          0, 100, 255, 100, 0,  //
                                          0, 100, 100, 255, 0,  //
                                          0, 0, 0, 0, 0}).pixels);
  EXPECT_EQ(*smooth.At(1, 1), (9 * 5 + 100) / 6);
  EXPECT_EQ(*smooth.At(2, 1), (9 * 3 + 100) / 4);
  EXPECT_EQ(*smooth.At(3, 2), (9 * 3 + 100 + 40) / 5);
  EXPECT_EQ(*smooth.At(2, 2), 255);
  EXPECT_EQ(*smooth.At(0, 2), 0);
}

TEST_F(TitleRender, PremultiplicationIsTakenOutAgainstTheBackground) {
  TitlePlane colour(3, 1, 3);
  // Half-covered grey on black, on white, and an opaque pixel left alone.
  const uint8_t pixels[] = {64, 64, 64, 191, 191, 191, 10, 20, 30};
  std::memcpy(colour.pixels.data(), pixels, sizeof pixels);
  const TitlePlane alpha = PlaneOf(3, 1, {128, 128, 255});
  TitlePlane onBlack = colour;
  ASSERT_TRUE(RemovePremuliplication(&onBlack, alpha, 0x000000));
  EXPECT_EQ(onBlack.At(0, 0)[0], 64 * 255 / 128);   // 127
  EXPECT_EQ(onBlack.At(1, 0)[0], 255);               // 380 clamped
  EXPECT_EQ(onBlack.At(2, 0)[2], 30);
  TitlePlane onWhite = colour;
  ASSERT_TRUE(RemovePremuliplication(&onWhite, alpha, 0xFFFFFF));
  EXPECT_EQ(onWhite.At(0, 0)[0], 0);   // (64·255 − 127·255)/128 < 0
  EXPECT_EQ(onWhite.At(1, 0)[0], 128);  // round((191·255 − 127·255)/128) = 127.5 → 128
  EXPECT_FALSE(RemovePremuliplication(&onWhite, PlaneOf(2, 1, {1, 2}), 0));
}

TEST_F(TitleRender, AnOutlineOfOneWithoutSolidLeavesARingAndClearInsides) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* title = NewTitle(movie);
  TitleObjectRecord* r = GetTitleRecord(title);
  r->tr_Flags = kTitleOutline;
  r->tr_OutlineWidth = 1;
  r->tr_OutlineSolid = 0;
  r->tr_OutlineColor = 0x0000FF;
  // A 3 × 3 letter in the middle of 7 × 7.
  TitlePlane colour(7, 7, 3, 0), alpha(7, 7, 1, 0);
  for (int y = 2; y <= 4; ++y)
    for (int x = 2; x <= 4; ++x) *alpha.At(x, y) = 255;
  ApplyTitleTextEffects(title, &colour, &alpha);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x) {
      const bool inside = x >= 2 && x <= 4 && y >= 2 && y <= 4;
      const bool ring = !inside && x >= 1 && x <= 5 && y >= 1 && y <= 5;
      SCOPED_TRACE(::testing::Message() << x << "," << y);
      if (inside || !ring) EXPECT_EQ(*alpha.At(x, y), 0);
      else EXPECT_GT(*alpha.At(x, y), 0);
    }
  // The smooth last step: a corner sees one letter pixel, an edge three.
  EXPECT_EQ(*alpha.At(1, 1), 255);
  EXPECT_EQ(*alpha.At(3, 1), 255);
  EXPECT_EQ(colour.At(3, 1)[2], 255);  // the outline's red
}

TEST_F(TitleRender, ADepthOfThreeBySixPaintsSixCopiesBehindTheLetters) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* title = NewTitle(movie);
  TitleObjectRecord* r = GetTitleRecord(title);
  r->tr_Flags = kTitle3D;
  r->tr_3DOffsetX = 3;
  r->tr_3DOffsetY = -6;
  r->tr_3DColor = 0x00FF00;
  TitlePlane colour(12, 12, 3, 255), alpha(12, 12, 1, 0);
  *alpha.At(4, 8) = 255;
  ApplyTitleTextEffects(title, &colour, &alpha);
  // Copies at (round(3k/6), −k) for k = 6 … 1; the letter stays white.
  for (int k = 1; k <= 6; ++k) {
    const int x = 4 + static_cast<int>(std::lround(3.0 * k / 6)), y = 8 - k;
    EXPECT_EQ(*alpha.At(x, y), 255) << k;
    EXPECT_EQ(colour.At(x, y)[1], 255) << k;
    EXPECT_EQ(colour.At(x, y)[0], 0) << k;
  }
  EXPECT_EQ(colour.At(4, 8)[0], 255);
  EXPECT_EQ(*alpha.At(4, 1), 0);
}

// The crop keeps a row of content at the picture's edge and widens the
// content by the outline and the shadow's side, the same on left and right.
TEST_F(TitleRender, TheCropKeepsContentAtTheEdgeAndRoomForTheEffects) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* title = NewTitle(movie);
  TitleObjectRecord* r = GetTitleRecord(title);
  struct Case {
    uint32_t flags;
    int shadowX, shadowY, outline;
    RECT expected;  // in the 20 × 10 picture
  };
  // Content: columns 8 and 9 of rows 0 to 2.
  for (const Case& c : {Case{0, 0, 0, 0, {8, 0, 12, 3}},  // symmetric: 8 on each side
                        Case{kTitleShadow, 3, 2, 0, {7, 0, 13, 5}},
                        Case{kTitleOutline, 0, 0, 1, {6, -2, 14, 5}},
                        Case{kTitleShadow | kTitleOutline, -2, 1, 1, {4, -2, 16, 6}}}) {
    SCOPED_TRACE(c.flags);
    r->tr_Flags = c.flags;
    r->tr_ShadowOffsetX = c.shadowX;
    r->tr_ShadowOffsetY = c.shadowY;
    r->tr_OutlineWidth = c.outline;
    TitlePlane colour(20, 10, 3, 255), alpha(20, 10, 1, 0);
    for (int y = 0; y < 3; ++y)
      for (int x = 8; x < 10; ++x) {
        std::fill(colour.At(x, y), colour.At(x, y) + 3, uint8_t{0});
        *alpha.At(x, y) = 255;
      }
    ASSERT_TRUE(CropTitleToContent(title, &colour, &alpha, 0xFFFFFF));
    ASSERT_EQ(colour.width, c.expected.right - c.expected.left);
    ASSERT_EQ(colour.height, c.expected.bottom - c.expected.top);
    ASSERT_EQ(alpha.width, colour.width);
    // The content's top-left pixel, where the rectangle puts it; the added
    // room, inside the picture or beyond its edge, is background and clear.
    EXPECT_EQ(*alpha.At(8 - c.expected.left, 0 - c.expected.top), 255);
    EXPECT_EQ(colour.At(8 - c.expected.left, 0 - c.expected.top)[0], 0);
    for (POINT p : {POINT{colour.width - 1, colour.height - 1}, POINT{0, 0}}) {
      if (p.x + c.expected.left == 8 && p.y + c.expected.top == 0) continue;  // the content's corner
      EXPECT_EQ(*alpha.At(p.x, p.y), 0);
      EXPECT_EQ(colour.At(p.x, p.y)[0], 255);
    }
  }
}

// A 4:3 picture on a 720 × 576 frame is laid out 768 pixels wide: the
// shadow's horizontal offset of 16 lands 15 frame pixels to the right, and
// the record keeps its 16.
TEST_F(TitleRender, NonSquarePixelsShrinkTheHorizontalOffsetsWhileRendering) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* title = NewTitle(movie);
  SetText(title, "I", 960, 0xFFFFFF);
  title->ple_VideoMixFlags |= kTitleBlackBackground;
  TitleObjectRecord* r = GetTitleRecord(title);
  r->tr_Flags = kTitleShadow;
  r->tr_ShadowOffsetX = 16;
  r->tr_ShadowOffsetY = 0;
  r->tr_ShadowColor = 0x0000FF;
  IJXVideoFrame* frame = TitleHQRender(title, {720, 576}, 4.0 / 3, nullptr);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(r->tr_ShadowOffsetX, 16);
  SIZE size{};
  frame->GetSize(&size);
  // The middle row: the letter's white, then the red shadow's right edge.
  const int y = size.cy / 2;
  int letterRight = -1, shadowRight = -1;
  for (int x = 0; x < size.cx; ++x) {
    if (AlphaAt(frame, x, y) < 255) continue;
    const COLORREF c = ColourAt(frame, x, y);
    if (c == 0xFFFFFF) letterRight = x;
    if (c == 0x0000FF) shadowRight = x;
  }
  ASSERT_GE(letterRight, 0);
  EXPECT_EQ(shadowRight - letterRight, 15);
  frame->Release();
}

// Lines of only blanks and tabs before and after the text go with their
// breaks; a blank line between two lines of text stays.
TEST_F(TitleRender, BlankLinesAroundTheTextAreTrimmed) {
  struct Case {
    const char* text;
    const char* trimmed;
  };
  for (const Case& c : {Case{"  \n\t\nHello\n\nWorld\n \n\t \n", "Hello\r\n\r\nWorld"}, Case{"Hello", "Hello"},
                        Case{"Hello  \n", "Hello  "}, Case{" \n \n", ""}}) {
    SCOPED_TRACE(c.text);
    HWND edit = GetMainTitleRichEdit();
    SetWindowText(edit, c.text);
    TrimBlankTitleLines(edit);
    char text[64] = {};
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, c.trimmed);
  }
}

// The title's lines from the left edge.
static void SetLeftAligned(PlayListEntry* title) {
  HWND edit = GetMainTitleRichEdit();
  CHARRANGE all{0, -1};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
  PARAFORMAT2 pf{};
  pf.cbSize = kParaFormat2Size;
  pf.dwMask = PFM_ALIGNMENT;
  pf.wAlignment = PFA_LEFT;
  SendMessage(edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
  SaveRichEditToTitle(title, edit);
}

// The measured width is the widest line up to one blank behind its last
// character: a line closed by a break, the text's last line, a wrapped line
// without the blank it wrapped at, a word broken inside at the edge. The
// layouts are only as wide as the wrapping needs, so the width is the text's.
TEST_F(TitleRender, EachLineIsMeasuredUpToOneBlankBehindIt) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(32);  // 480 twips
  const QFontMetricsF metrics(font);
  const auto advance = [&](const char* text) { return metrics.horizontalAdvance(QString::fromLatin1(text)); };
  const double W = advance("W"), blank = advance(" ");
  struct Case {
    const char* text;
    double layout;  // pixels
    const char* widest;
    const char* kept;  // the control's text afterwards
  };
  for (const Case& c : {Case{"Summer\nHi", 400, "Summer ", "Summer\r\nHi"},
                        Case{"Hi\nSummer", 400, "Summer ", "Hi\r\nSummer"},
                        Case{"Summer Hi", advance("Summer Hi") - 2, "Summer ", "Summer Hi"},
                        Case{"WWWWWWWW", 5 * W + (W + blank) / 2, "WWWWW ", "WWWWWWWW"}}) {
    SCOPED_TRACE(c.text);
    ProjektInfo* movie = NewMovie(1);
    PlayListEntry* title = NewTitle(movie);
    SetText(title, c.text);
    SetLeftAligned(title);
    HWND edit = LoadTitleIntoMainRichEdit(title);
    HDC screen = GetDC(edit);
    const int layout = static_cast<int>(c.layout);
    ASSERT_GT(layout, advance(c.widest) + 1);
    const SIZE size = MeasureTitleText(edit, screen, RECT{0, 0, layout, TitleLayoutUnitHeight()}, title);
    EXPECT_NEAR(size.cx, advance(c.widest), 1.0);
    EXPECT_GE(size.cy, 2 * metrics.height() - 2);  // two lines
    char text[64] = {};
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, c.kept) << "the blanks went again";
    ReleaseDC(edit, screen);
  }
}

// Whole-number reductions are truncated box averages per channel; other
// sizes go through the resampler and only the size is the plane's.
TEST_F(TitleRender, WholeNumberReductionsAverageTheirBlocks) {
  TitlePlane one = PlaneOf(4, 2, {0, 255, 10, 20,  //
                                  255, 255, 30, 41});
  ASSERT_TRUE(ScaleTitlePlane(&one, 2, 1, 3));
  EXPECT_EQ(one.pixels, PlaneOf(2, 1, {191, 25}).pixels);  // 765 / 4, 101 / 4
  TitlePlane three(6, 3, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) {
      uint8_t* p = three.At(x, y);
      p[0] = static_cast<uint8_t>(x < 3 ? 9 : 200);   // blue: flat per block
      p[1] = static_cast<uint8_t>(x + y);             // green: 0..4 and 3..7
      p[2] = static_cast<uint8_t>(x == 5 && y == 2);  // red: one in nine
    }
  ASSERT_TRUE(ScaleTitlePlane(&three, 2, 1, 3));
  ASSERT_EQ(three.width, 2);
  ASSERT_EQ(three.height, 1);
  const uint8_t expected[6] = {9, 2, 0, 200, 5, 0};  // greens 18 / 9, 45 / 9; the red 1 / 9 truncates
  EXPECT_EQ(std::vector<uint8_t>(three.pixels.begin(), three.pixels.end()),
            std::vector<uint8_t>(expected, expected + 6));
  TitlePlane other(5, 5, 1, 100);
  ASSERT_TRUE(ScaleTitlePlane(&other, 3, 2, 3));
  EXPECT_EQ(other.width, 3);
  EXPECT_EQ(other.height, 2);
  EXPECT_EQ(other.pixels, std::vector<uint8_t>(6, 100));
}

TEST_F(TitleRender, FontSmoothingSwapsBackOnTheSecondCall) {
  BOOL state = FALSE;
  SwapFontSmoothing(&state);
  EXPECT_TRUE(state);
  SwapFontSmoothing(&state);
  EXPECT_FALSE(state);
  BOOL now = FALSE;
  SystemParametersInfo(SPI_GETFONTSMOOTHING, 0, &now, 0);
  EXPECT_TRUE(now);
}

TEST_F(TitleRender, AWholeTitleInTheFixedFontHasTheTextsSizeAndCoverage) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* title = NewTitle(movie);
  SetText(title, "Title", 480);  // 32 pixels
  // A square-pixel frame three layout units high: everything × 3.
  const int u = TitleLayoutUnitHeight();
  IJXVideoFrame* frame = TitleHQRender(title, {u * 4, u * 3}, 4.0 / 3, nullptr);
  ASSERT_NE(frame, nullptr);
  SIZE size{};
  frame->GetSize(&size);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(32);
  const QFontMetricsF metrics(font);
  // Tolerance: the crop is symmetric and keeps antialiased edges, 4 pixels
  // of the scaled frame either way.
  EXPECT_NEAR(size.cx, metrics.boundingRect(QStringLiteral("Title")).width() * 3, 3 * 4);
  EXPECT_LE(size.cy, std::ceil(metrics.height() * 3) + 4);
  EXPECT_GE(size.cy, metrics.capHeight() * 3);
  int opaque = 0;
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x) opaque += AlphaAt(frame, x, y) == 255;
  EXPECT_GT(opaque, size.cx * size.cy / 10);
  EXPECT_EQ(AlphaAt(frame, 0, size.cy - 1), 0);  // beside the T's stem, below its bar
  frame->Release();
}

// The rows of each line's ink, top-down: first and last row with coverage.
std::vector<std::pair<int, int>> InkBands(IJXVideoFrame* frame, SIZE size, double* covered) {
  std::vector<std::pair<int, int>> bands;
  bool inside = false;
  *covered = 0;
  for (int y = 0; y < size.cy; ++y) {
    int row = 0;
    for (int x = 0; x < size.cx; ++x) row += AlphaAt(frame, x, y);
    *covered += row / 255.0;
    if (row && !inside) bands.push_back({y, y});
    if (row) bands.back().second = y;
    inside = row != 0;
  }
  return bands;
}

// A title drawn six times larger than it is laid out looks as the same title
// laid out in a font 4.3 times larger and drawn 1.4 times larger: the same
// picture size, the line on the same rows, the same ink; and its lines keep
// six times their layout's distance.
TEST_F(TitleRender, ATitleSixTimesItsLayoutLooksAsOneInALargerFont) {
  ProjektInfo* movie = NewMovie(1);
  const int u = TitleLayoutUnitHeight();
  PlayListEntry* small = NewTitle(movie);
  SetText(small, "by the sea", 420, 0xFFFFFF);  // 28 pixels, drawn × 6: 168
  PlayListEntry* large = NewTitle(movie, 2000, 3000);
  SetText(large, "by the sea", 1800, 0xFFFFFF);  // 120 pixels, drawn × 1.4: 168
  PlayListEntry* lines = NewTitle(movie, 4000, 5000);
  SetText(lines, "Summer\nby the sea", 420, 0xFFFFFF);
  for (PlayListEntry* t : {small, large, lines}) t->ple_VideoMixFlags |= kTitleBlackBackground;
  IJXVideoFrame* enlarged = TitleHQRender(small, {u * 60, u * 6}, 10.0, nullptr);
  const LONG h = static_cast<LONG>(std::lround(u * 1.4));
  IJXVideoFrame* plain = TitleHQRender(large, {h * 10, h}, 10.0, nullptr);
  IJXVideoFrame* two = TitleHQRender(lines, {u * 60, u * 6}, 10.0, nullptr);
  ASSERT_NE(enlarged, nullptr);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(two, nullptr);
  SIZE a{}, b{}, c{};
  enlarged->GetSize(&a);
  plain->GetSize(&b);
  two->GetSize(&c);
  // Tolerance: a font's height is rounded to whole pixels before it is
  // scaled, 6 pixels a line.
  EXPECT_NEAR(a.cx, b.cx, 6);
  EXPECT_NEAR(a.cy, b.cy, 6);
  double inkA = 0, inkB = 0, inkC = 0;
  const auto bandsA = InkBands(enlarged, a, &inkA), bandsB = InkBands(plain, b, &inkB);
  ASSERT_EQ(bandsA.size(), 1u);
  ASSERT_EQ(bandsB.size(), 1u);
  EXPECT_NEAR(bandsA[0].first, bandsB[0].first, 6);
  EXPECT_NEAR(bandsA[0].second, bandsB[0].second, 6);
  EXPECT_NEAR(inkA, inkB, inkB * 0.015);
  const auto bandsC = InkBands(two, c, &inkC);
  ASSERT_EQ(bandsC.size(), 2u);
  // The lines' distance in the control's own layout, six times.
  HWND edit = LoadTitleIntoMainRichEdit(lines);
  POINTL first{}, second{};
  SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&first), 0);
  SendMessage(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&second), 7);
  ASSERT_GT(second.y, first.y);
  // Tops: the capital S against the b and h, 5 pixels taller at 168.
  EXPECT_NEAR(bandsC[1].first - bandsC[0].first, (second.y - first.y) * 6, 8);
  EXPECT_NEAR(bandsC[1].second - bandsC[1].first, bandsA[0].second - bandsA[0].first, 2);
  for (IJXVideoFrame* f : {enlarged, plain, two}) f->Release();
}

TEST_F(TitleRender, ATitleObjectShowsInARenderedFrame) {
  ProjektInfo* movie = NewMovie(2);
  PlayListEntry* back = AddVideo(Track(movie, 0), 0, 1000, FlatMedia(0, 0, 0, 320, 240));
  (void)back;
  // The title's media project: the placement reads the picture's size there.
  PlayListEntry* title = AddVideo(Track(movie, 1), 0, 1000, FlatMedia(0, 0, 0, 1, 1), VMF_STAMP, MEDIA_KIND_TITLE);
  ASSERT_EQ(CreateTitleRecord(title), 1);
  SetText(title, "TITLE", 600, 0xFFFFFF);
  title->ple_VideoMixFlags |= kTitleBlackBackground;
  BITMAPINFOHEADER* out = Render(movie, 500, {320, 240});
  ASSERT_NE(out, nullptr);
  int white = 0, black = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      const std::vector<int> p = Pixel(out, x, y);
      white += p[0] > 200 && p[1] > 200 && p[2] > 200;
      black += p[0] < 30 && p[1] < 30 && p[2] < 30;
    }
  EXPECT_GT(white, 300);             // the letters
  EXPECT_GT(black, 320 * 240 / 2);   // the black clip around them
  // The centre row crosses the letters, the top rows do not.
  int centreWhite = 0;
  for (int x = 0; x < 320; ++x) centreWhite += Pixel(out, x, 120)[0] > 200;
  EXPECT_GT(centreWhite, 5);
  EXPECT_EQ(Pixel(out, 5, 5), (std::vector<int>{0, 0, 0}));
}

// A text of one colour is drawn once and one of several colours twice:
// either way every opaque pixel has its character's own colour, each colour
// on its side of the title.
TEST_F(TitleRender, EveryOpaquePixelHasItsCharactersColour) {
  struct Case {
    const char* name;
    COLORREF left, right;
  };
  const Case cases[] = {{"one colour", RGB(200, 0, 0), RGB(200, 0, 0)}, {"two colours", RGB(200, 0, 0), RGB(0, 0, 200)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjektInfo* movie = NewMovie(1);
    PlayListEntry* title = NewTitle(movie);
    SetText(title, "HHHH  HHHH", 480, c.left);
    HWND edit = LoadTitleIntoMainRichEdit(title);
    CHARRANGE second{6, 10};
    SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&second));
    CHARFORMAT cf{};
    cf.cbSize = kCharFormatSize;
    cf.dwMask = CFM_COLOR;
    cf.crTextColor = c.right;
    SendMessage(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    SaveRichEditToTitle(title, edit);
    const int u = TitleLayoutUnitHeight();
    IJXVideoFrame* frame = TitleHQRender(title, {u * 4, u * 3}, 4.0 / 3, nullptr);
    ASSERT_NE(frame, nullptr);
    SIZE size{};
    frame->GetSize(&size);
    int left = 0, right = 0;
    for (int y = 0; y < size.cy; ++y)
      for (int x = 0; x < size.cx; ++x) {
        if (AlphaAt(frame, x, y) != 255) continue;
        const COLORREF want = x < size.cx / 2 ? c.left : c.right;
        ASSERT_EQ(ColourAt(frame, x, y), want) << x << "," << y;
        ++(x < size.cx / 2 ? left : right);
      }
    EXPECT_GT(left, 100);
    EXPECT_GT(right, 100);
    frame->Release();
  }
}

// The rich text drawn as a bitmap: a 24-bit section of the bitmap size whose
// rows, bottom-up, hold the pixels the colour plane holds top-down, with the
// text in its colour on the given background; nothing without a size.
TEST_F(TitleRender, TheRichTextDrawnAsABitmapHoldsThePlanesPixels) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* title = NewTitle(movie);
  SetText(title, "Summer", 480, RGB(200, 0, 0));
  HWND edit = LoadTitleIntoMainRichEdit(title);
  HDC screen = GetDC(edit);
  const int u = TitleLayoutUnitHeight();
  const SIZE text = MeasureTitleText(edit, screen, RECT{0, 0, u * 4, u}, title);
  ASSERT_GT(text.cx, 0);
  const SIZE bitmap{text.cx * 2, text.cy * 2};
  const COLORREF blue = RGB(0, 0, 255), black = RGB(0, 0, 0);
  TitlePlane plane;
  ASSERT_TRUE(RenderRichTextToPlane(&plane, edit, screen, text, bitmap, title, blue, black));
  BITMAPINFOHEADER header{};
  void* bits = nullptr;
  HBITMAP dib = RenderRichTextToDib(&header, &bits, edit, screen, text, bitmap, title, blue, black);
  ASSERT_NE(dib, nullptr);
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(header.biWidth, bitmap.cx);
  EXPECT_EQ(header.biHeight, bitmap.cy);
  EXPECT_EQ(header.biBitCount, 24);
  const size_t stride = LpbiStride(bitmap.cx, 24);
  size_t inked = 0, other = 0;
  for (int y = 0; y < bitmap.cy; ++y) {
    const auto* row = static_cast<const uint8_t*>(bits) + stride * static_cast<size_t>(bitmap.cy - 1 - y);
    ASSERT_EQ(0, std::memcmp(row, plane.At(0, y), static_cast<size_t>(bitmap.cx) * 3)) << "row " << y;
    for (int x = 0; x < bitmap.cx; ++x) {
      const uint8_t* p = row + 3 * x;
      if (p[0] == 255 && p[1] == 0 && p[2] == 0) ++inked;
      else if (p[0] || p[1] || p[2]) ++other;
    }
  }
  EXPECT_GT(inked, 100u) << "the text in the colour given";
  EXPECT_LT(other, inked) << "only the edges blend into the black background";
  DeleteObject(dib);
  EXPECT_EQ(RenderRichTextToDib(&header, &bits, edit, screen, text, SIZE{0, 0}, title, blue, black), nullptr);
  EXPECT_EQ(bits, nullptr);
  ReleaseDC(edit, screen);
}

}  // namespace
