// The mixer's bitmaps: lookup along the search path, loading of good and
// damaged files, drawing opaque, key-coloured, greyed, in parts and tiled at
// the zoom, the fixed-point scaler and the font table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/mixer/MixerBitmap.h"
#include "audio/mixer/MixerTestSupport.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

using mixertest::Bmp24;
using mixertest::Bmp24Solid;
using mixertest::Canvas;
using mixertest::WriteBmp;

namespace {

// Each test builds small bitmap files in memory, writes them into a scratch folder and sends them
// through the real lookup, loader and drawing calls, then reads single pixels back from a Canvas.
// The fixture owns one bitmap list whose search path is that folder, and Load writes a file and
// looks it up in one step. Zoom, fonts and the message box log are shared by the whole process, so
// they are put back around each test. Canvas takes its fill as a COLORREF (blue in the high byte)
// but At answers with red in the high byte, so a fill of 0x00563412 reads back as 0x123456.
class MixerBitmapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GdiEnsureGuiApplication();
    JxUsePresenter(JxPresenterKind::Null);
    JxClearMessageBoxLog();
    SetMixerZoom(1.0, 1.0);
    dir_ = jxtest::ScratchDir("skin");
    InitMixerBitmapList(&list_, dir_.string().c_str());
  }
  void TearDown() override {
    DeleteAllMixerBitmaps(&list_);
    SetMixerZoom(1.0, 1.0);
    DeleteMixerFonts();
    JxClearMessageBoxLog();
  }
  // The file must be on disk before the lookup, because a name not yet in the list is searched for
  // in the folder. The tag 7 is arbitrary but not zero, so a test can tell that it reached the
  // record.
  MixerBitmap* Load(const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteBmp(dir_, name, bytes);
    return FindOrLoadMixerBitmap(&list_, name.c_str(), 7);
  }
  std::filesystem::path dir_;
  MixerBitmapList list_{};
};

TEST_F(MixerBitmapTest, TheSameNameIsLoadedOnceAndFoundAgain) {
  MixerBitmap* first = Load("knob.bmp", Bmp24Solid(4, 3, 0x102030));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->kind, MIXBMP_DIB);
  EXPECT_EQ(first->tag, 7);
  EXPECT_EQ(first->width, 4);
  EXPECT_EQ(first->height, 3);
  EXPECT_EQ(first->keyColor, kMixerKeyColor);
  // The file is gone: a second lookup is answered from the list.
  std::filesystem::remove(dir_ / "knob.bmp");
  // The tag passed here is 0, yet the same record comes back: a hit in the list returns the
  // existing pointer and adds no second entry.
  EXPECT_EQ(FindOrLoadMixerBitmap(&list_, "knob.bmp", 0), first);
  EXPECT_EQ(list_.count, 1);
  EXPECT_EQ(FindOrLoadMixerBitmap(&list_, "other.bmp", 0), nullptr);
}

// A separator already at the end of the folder is kept as it is, even a forward slash; a backslash
// is added only where none stands. An empty folder adds nothing, so the bare name is left.
TEST_F(MixerBitmapTest, CandidatesJoinFolderAndNameWithOneSeparator) {
  struct Case {
    const char* folder;
    const char* expected;
  } cases[] = {
      {"skins", "skins\\a.bmp"},
      {"skins\\", "skins\\a.bmp"},
      {"skins/", "skins/a.bmp"},
      {"", "a.bmp"},
  };
  for (const Case& c : cases) {
    char out[64];
    ASSERT_TRUE(MakeMixerBitmapCandidate(out, sizeof out, c.folder, std::strlen(c.folder), "a.bmp")) << c.folder;
    EXPECT_STREQ(out, c.expected);
  }
  // A candidate that would not fit is refused, not cut.
  char small[8];
  // "skins\a.bmp" needs 11 characters and a terminator, 12 bytes against the 8 available. The
  // refusal must also leave an empty string, so that a caller ignoring the result has no half path
  // to open.
  EXPECT_FALSE(MakeMixerBitmapCandidate(small, sizeof small, "skins", 5, "a.bmp"));
  EXPECT_STREQ(small, "");
}

TEST_F(MixerBitmapTest, TheFileIsFoundInTheSecondFolderOfTheSearchPath) {
  // The first folder stays empty, so a hit proves that the search goes on past a miss to the entry
  // after the semicolon.
  std::filesystem::path first = jxtest::ScratchDir("first"), second = jxtest::ScratchDir("second");
  WriteBmp(second, "fader.bmp", Bmp24Solid(2, 2, 0xFF0000));
  // The last entry is tried with a backslash, a slash and no ending, as each must lead to the same
  // file. Every round uses its own list, which the fixture does not know and which therefore has
  // to be emptied here.
  for (std::string tail : {"\\", "/", ""}) {
    std::string path = first.string() + ";" + second.string() + tail;
    MixerBitmapList list{};
    ASSERT_TRUE(InitMixerBitmapList(&list, path.c_str()));
    MixerBitmap* b = FindOrLoadMixerBitmap(&list, "fader.bmp", 0);
    ASSERT_NE(b, nullptr) << path;
    EXPECT_EQ(b->kind, MIXBMP_DIB);
    DeleteAllMixerBitmaps(&list);
  }
}

TEST_F(MixerBitmapTest, AnOverlongSearchPathIsRefused) {
  std::string path(kMixerSearchPathSize + 10, 'a');
  MixerBitmapList list{};
  EXPECT_FALSE(InitMixerBitmapList(&list, path.c_str()));
  EXPECT_STREQ(list.searchPath, "");
  // A folder too long for a candidate finds nothing and overruns nothing.
  std::string folder(kMixerCandidatePathSize + 40, 'b');
  // This path is accepted because it still fits the search path buffer; only the joined candidate
  // is too long. The lookup then has to end in a plain miss.
  ASSERT_TRUE(InitMixerBitmapList(&list, folder.c_str()));
  EXPECT_EQ(FindOrLoadMixerBitmap(&list, "x.bmp", 0), nullptr);
}

TEST_F(MixerBitmapTest, DamagedFilesLeaveAnEmptyRecordAndSayWhy) {
  std::vector<uint8_t> notBmp = {'h', 'e', 'l', 'l', 'o', 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  // 16 bits without a colour table: nothing to make a palette from.
  std::vector<uint8_t> sixteen = Bmp24Solid(2, 2, 0);
  // Byte 28 is the low byte of the bit count: 14 bytes of file header, then offset 14 in the info
  // header. Writing one byte is enough, as the fields are little-endian and the values stay below
  // 256.
  sixteen[28] = 16;
  // Run-length compressed, pixels cut off.
  std::vector<uint8_t> rle = Bmp24Solid(2, 2, 0);
  rle[28] = 8;
  rle[30] = 1;  // BI_RLE8
  rle[46] = 2;  // two colours
  // After the 54 header bytes come two colours of 4 bytes each, and the file ends there. The pixel
  // offset set next, 62, is thus exactly the file's length, so the palette can be built but there
  // is no run-length data to read.
  rle.resize(54 + 8);
  rle[10] = 54 + 8;  // pixels behind the table
  std::vector<uint8_t> header40(40, 0);
  header40[0] = 60;  // unknown header size
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string message;
  } cases[] = {
      {"not.bmp", notBmp, "is not a Legitimate DIB File!"},
      {"odd.bmp", header40, "is not a Legitimate DIB File!"},
      {"sixteen.bmp", sixteen, "CreatePalette() Failed"},
      {"rle.bmp", rle, "Could not load RLE!"},
  };
  for (const Case& c : cases) {
    // The log gathers messages across calls, so it is emptied for each file; the size of 1 below
    // then means exactly one message for this file.
    JxClearMessageBoxLog();
    MixerBitmap* b = Load(c.name, c.bytes);
    ASSERT_NE(b, nullptr) << c.name;
    EXPECT_EQ(b->kind, MIXBMP_EMPTY) << c.name;
    auto log = JxMessageBoxLog();
    ASSERT_EQ(log.size(), 1u) << c.name;
    EXPECT_NE(log[0].text.find(c.message), std::string::npos) << log[0].text;
  }
  // This record is made by hand and never enters the fixture's list, so it is deleted with a null
  // list rather than by TearDown.
  MixerBitmap* missing = CreateMixerBitmap();
  JxClearMessageBoxLog();
  EXPECT_EQ(LoadMixerBitmapFile(missing, (dir_ / "gone.bmp").string().c_str()), 0);
  ASSERT_EQ(JxMessageBoxLog().size(), 1u);
  EXPECT_EQ(JxMessageBoxLog()[0].text, "Can't open bitmapfile " + (dir_ / "gone.bmp").string());
  DeleteMixerBitmap(nullptr, missing);
}

TEST_F(MixerBitmapTest, CutPixelsKeepTheRecordButDrawNothing) {
  std::vector<uint8_t> bytes = Bmp24Solid(4, 4, 0xFF0000);
  // Four rows of 4 pixels take 12 bytes each, 48 in all, and only 10 are left. The headers are
  // whole, which is why the record stays a DIB, but not even one row is complete.
  bytes.resize(54 + 10);
  MixerBitmap* b = Load("cut.bmp", bytes);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->kind, MIXBMP_DIB);
  Canvas canvas(8, 8, 0x00112233);
  DrawMixerBitmap(b, canvas.dc(), 0, 0, nullptr, MIXDRAW_NO_ZOOM);
  // The canvas's own fill 0x00112233, read back with red first, shows that nothing was painted
  // over it.
  EXPECT_EQ(canvas.At(1, 1), 0x332211u);
}

TEST_F(MixerBitmapTest, CoreHeadersAndPalettedPicturesDrawTheirColours) {
  // A 12-byte core header, 1 bit, two three-byte colours: top row blue, bottom row green.
  std::vector<uint8_t> core = {'B', 'M'};
  mixertest::Put32(core, 0);
  mixertest::Put32(core, 0);
  mixertest::Put32(core, 14 + 12 + 6);
  mixertest::Put32(core, 12);
  mixertest::Put16(core, 2);
  mixertest::Put16(core, 2);
  mixertest::Put16(core, 1);
  mixertest::Put16(core, 1);
  core.insert(core.end(), {0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00});  // green, blue (b, g, r)
  // Rows are stored bottom first and padded to 4 bytes. At one bit a pixel, 0x00 gives two pixels
  // of colour 0 (green), while 0xC0 is binary 11000000 and gives two of colour 1 (blue).
  core.insert(core.end(), {0x00, 0, 0, 0, 0xC0, 0, 0, 0});        // bottom row green, top row blue
  MixerBitmap* b = Load("core.bmp", core);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->kind, MIXBMP_DIB);
  EXPECT_TRUE(b->paletteIndex);
  Canvas canvas(4, 4);
  DrawMixerBitmap(b, canvas.dc(), 1, 1, nullptr, MIXDRAW_NO_ZOOM);
  EXPECT_EQ(canvas.At(1, 1), 0x0000FFu);
  EXPECT_EQ(canvas.At(2, 2), 0x00FF00u);
}

TEST_F(MixerBitmapTest, KeyColouredAndGreyedDrawingAtFullZoom) {
  // Magenta border, red centre.
  auto picture = Bmp24(3, 3, [](int x, int y) { return x == 1 && y == 1 ? 0xFF0000u : 0xFF00FFu; });
  MixerBitmap* b = Load("thumb.bmp", picture);
  ASSERT_NE(b, nullptr);
  // Grey is the mean of the three channels: magenta gives (255 + 0 + 255) / 3 = 170, or 0xAA, and
  // red gives 255 / 3 = 85, or 0x55. When greying and transparency are combined, the border still
  // drops out, so the key has to be matched against the original colour, not the grey one.
  struct Case {
    bool keyed;
    uint32_t flags;
    uint32_t border, centre;
  } cases[] = {
      {false, MIXDRAW_NO_ZOOM, 0xFF00FF, 0xFF0000},
      {false, MIXDRAW_TRANSPARENT, 0x123456, 0xFF0000},
      {true, 0, 0x123456, 0xFF0000},
      {false, MIXDRAW_GREYED, 0xAAAAAA, 0x555555},
      {false, MIXDRAW_GREYED | MIXDRAW_TRANSPARENT, 0x123456, 0x555555},
  };
  for (const Case& c : cases) {
    // All rounds share one record, so the kind is set back first; otherwise the keyed round would
    // carry over and the greyed round after it would lose its opaque border.
    b->kind = MIXBMP_DIB;
    if (c.keyed) SetMixerBitmapTransparent(b, static_cast<COLORREF>(-1));
    Canvas canvas(5, 5, 0x00563412);
    DrawMixerBitmap(b, canvas.dc(), 1, 1, nullptr, c.flags);
    EXPECT_EQ(canvas.At(1, 1), c.border) << c.flags;
    EXPECT_EQ(canvas.At(2, 2), c.centre) << c.flags;
    EXPECT_EQ(canvas.At(0, 0), 0x123456u);
  }
}

TEST_F(MixerBitmapTest, AtHalfZoomKeyedBitmapsAreScaledOpaque) {
  MixerBitmap* b = Load("keyed.bmp", Bmp24Solid(8, 8, 0xFF00FF));
  ASSERT_NE(b, nullptr);
  SetMixerBitmapTransparent(b, static_cast<COLORREF>(-1));
  // Position and size both shrink: the 8 x 8 picture drawn at (4, 4) covers pixels 2 to 5 each
  // way. The points checked are its two corners and the pixel just outside each.
  SetMixerZoom(0.5, 0.5);
  Canvas canvas(16, 16, 0x00000000);
  DrawMixerBitmap(b, canvas.dc(), 4, 4, nullptr, 0);
  // At (2, 2), 4 x 4 pixels of magenta.
  EXPECT_EQ(canvas.At(2, 2), 0xFF00FFu);
  EXPECT_EQ(canvas.At(5, 5), 0xFF00FFu);
  EXPECT_EQ(canvas.At(6, 6), 0x000000u);
  EXPECT_EQ(canvas.At(1, 1), 0x000000u);
}

TEST_F(MixerBitmapTest, PartsAreCutToTheBitmapAndNegativePartsDrawNothing) {
  auto picture = Bmp24(4, 4, [](int x, int y) { return static_cast<uint32_t>((x * 40) << 16 | (y * 40)); });
  MixerBitmap* b = Load("part.bmp", picture);
  ASSERT_NE(b, nullptr);
  Canvas canvas(10, 10, 0x00000000);
  // The part reaches far past the 4 x 4 picture. The call cuts the caller's own rectangle to 4, 4,
  // leaving 2 x 3 pixels: canvas (0, 0) shows source (2, 1), and canvas (1, 2) shows source (3,
  // 3).
  RECT big{2, 1, 20, 20};
  DrawMixerBitmapPart(b, canvas.dc(), 0, 0, &big, 0);
  EXPECT_EQ(big.right, 4);
  EXPECT_EQ(big.bottom, 4);
  EXPECT_EQ(canvas.At(0, 0), static_cast<uint32_t>(80 << 16 | 40));
  EXPECT_EQ(canvas.At(1, 2), static_cast<uint32_t>(120 << 16 | 120));
  EXPECT_EQ(canvas.At(2, 0), 0u);
  Canvas untouched(10, 10, 0x00000000);
  RECT negative{-1, 0, 2, 2};
  DrawMixerBitmapPart(b, untouched.dc(), 0, 0, &negative, 0);
  EXPECT_EQ(untouched.At(0, 0), 0u);
  // Below a zoom of 0.1 no part is drawn.
  SetMixerZoom(0.05, 1.0);
  RECT small{0, 0, 2, 2};
  DrawMixerBitmapPart(b, untouched.dc(), 0, 0, &small, 0);
  // The pixel read is (0, 1), whose source value is 40 in blue; source pixel (0, 0) is black and
  // would look the same drawn or not.
  EXPECT_EQ(untouched.At(0, 1), 0u);
}

TEST_F(MixerBitmapTest, TilesRepeatThePartAndCutTheLastCopy) {
  auto picture = Bmp24(3, 1, [](int x, int) { return x == 0 ? 0xFF0000u : 0x0000FFu; });
  MixerBitmap* b = Load("tile.bmp", picture);
  ASSERT_NE(b, nullptr);
  Canvas canvas(12, 1, 0x00000000);
  // The span runs from 1 up to but not including 8, so 7 pixels take two whole copies of the
  // 3-pixel tile and the first column of a third. A span from 8 to 8 is empty and draws nothing.
  TileMixerBitmap(b, canvas.dc(), 1, 8, 0, nullptr);
  std::string seen;
  for (int x = 0; x < 12; ++x) seen += canvas.At(x, 0) == 0xFF0000 ? 'R' : canvas.At(x, 0) == 0x0000FF ? 'B' : '.';
  EXPECT_EQ(seen, ".RBBRBBR....");
  TileMixerBitmap(b, canvas.dc(), 8, 8, 0, nullptr);
  EXPECT_EQ(canvas.At(8, 0), 0u);
}

TEST_F(MixerBitmapTest, TheScalerCopiesEqualSizesAndRefusesBadHeaders) {
  BITMAPINFOHEADER src{}, dst{};
  uint8_t* sp = InitDib24Header(&src, 5, 3);
  uint8_t* dp = InitDib24Header(&dst, 5, 3);
  ASSERT_NE(sp, nullptr);
  for (DWORD i = 0; i < src.biSizeImage; ++i) sp[i] = static_cast<uint8_t>(i * 7);
  EXPECT_EQ(ScaleDib24(&src, sp, &dst, dp, 0, 0, 5, 3, 0), 1);
  // Only the 15 pixel bytes of a 5-pixel row are compared; rows are stepped by the stride, and
  // whatever padding follows the pixels is not part of the picture.
  for (int row = 0; row < 3; ++row)
    EXPECT_EQ(std::memcmp(sp + row * Dib24Stride(5), dp + row * Dib24Stride(5), 15), 0) << row;
  // A uniform picture stays uniform at any size.
  BITMAPINFOHEADER big{};
  uint8_t* bp = InitDib24Header(&big, 13, 7);
  // With every source byte at 90, any weighting that does not add up to one, or any read beyond
  // the source, would tend to show up as another value in the 13 x 7 result.
  std::memset(sp, 90, src.biSizeImage);
  EXPECT_EQ(ScaleDib24(&src, sp, &big, bp, 0, 0, 13, 7, 0), 1);
  for (int row = 0; row < 7; ++row)
    for (int i = 0; i < 39; ++i) ASSERT_EQ(bp[row * Dib24Stride(13) + i], 90) << row << " " << i;
  // Each bad header is a fresh copy of the good one with a single field changed, so each refusal
  // has one cause. A target width of 0 is refused as well.
  BITMAPINFOHEADER bad = src;
  bad.biSize = 12;
  EXPECT_EQ(ScaleDib24(&bad, sp, &dst, dp, 0, 0, 5, 3, 0), 0);
  bad = src;
  bad.biCompression = BI_RLE8;
  EXPECT_EQ(ScaleDib24(&bad, sp, &dst, dp, 0, 0, 5, 3, 0), 0);
  EXPECT_EQ(ScaleDib24(&src, sp, &dst, dp, 0, 0, 0, 3, 0), 0);
  BITMAPINFOHEADER none{};
  EXPECT_EQ(InitDib24Header(&none, 0, 5), nullptr);
  FreeDib24Pixels(sp);
  FreeDib24Pixels(dp);
  FreeDib24Pixels(bp);
}

TEST_F(MixerBitmapTest, TheFontTableFollowsTheZoom) {
  InitMixerFontHeights();
  // The result is the zoom in thousandths. Slot 0 shows the scaling: 10 at zoom 1.0 becomes 15 at
  // 1.5, and its face changes from SMALL FONTS to ARIAL. Slot 3 stays at 13.
  EXPECT_EQ(RebuildMixerFonts(1.5), 1500);
  struct Case {
    int slot;
    LONG height;
    const char* face;
    LONG weight;
  } cases[] = {
      {0, 15, "ARIAL", 0}, {1, 15, "ARIAL", 0}, {3, 13, "ARIAL", 0},
      {12, 27, "IMPACT", 0}, {13, 18, "IMPACT", 0}, {14, 21, "ARIAL", 700},
  };
  for (const Case& c : cases) {
    LOGFONT lf{};
    ASSERT_NE(MixerFont(c.slot), nullptr) << c.slot;
    ASSERT_GT(GetObject(MixerFont(c.slot), sizeof lf, &lf), 0);
    EXPECT_EQ(lf.lfHeight, c.height) << c.slot;
    EXPECT_STREQ(lf.lfFaceName, c.face) << c.slot;
    EXPECT_EQ(lf.lfWeight, c.weight) << c.slot;
  }
  LOGFONT two{};
  GetObject(MixerFont(2), sizeof two, &two);
  EXPECT_EQ(two.lfHeight, -16);
  EXPECT_EQ(two.lfWeight, 700);
  EXPECT_EQ(MixerFont(4), nullptr);
  HFONT fixed = MixerFont(3);
  EXPECT_EQ(RebuildMixerFonts(1.0), 1000);
  // The same handle after a rebuild shows that the slot not following the zoom is kept rather than
  // created again.
  EXPECT_EQ(MixerFont(3), fixed);
  LOGFONT small{};
  GetObject(MixerFont(0), sizeof small, &small);
  EXPECT_EQ(small.lfHeight, 10);
  EXPECT_STREQ(small.lfFaceName, "SMALL FONTS");
  // The condensed heavy face is narrower than the plain face at one height.
  Canvas canvas(4, 4);
  HFONT impactFont = CreateFont(20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "IMPACT");
  HFONT arialFont = CreateFont(20, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "ARIAL");
  SIZE impact{}, arial{};
  HGDIOBJ old = SelectObject(canvas.dc(), impactFont);
  GetTextExtentPoint32(canvas.dc(), "MASTER", 6, &impact);
  SelectObject(canvas.dc(), arialFont);
  GetTextExtentPoint32(canvas.dc(), "MASTER", 6, &arial);
  // The canvas gets its former font back before the two test fonts are deleted, since a GDI font
  // must not be deleted while it is selected into a device context.
  SelectObject(canvas.dc(), old);
  DeleteObject(impactFont);
  DeleteObject(arialFont);
  EXPECT_LT(impact.cx, arial.cx * 0.9);
}

}  // namespace
