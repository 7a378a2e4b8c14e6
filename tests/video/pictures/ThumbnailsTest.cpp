// Thumbnails of picture files: quarter turns from the companion file, turned
// pictures pixel by pixel, the cache's stretched copies at its edge length,
// and pictures fitted into bitmaps.
#include "video/pictures/Thumbnails.h"

#include "core/memory/ProgramBase.h"
#include "formats/import/ImportController.h"
#include "formats/support/FfmpegTool.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/pictures/PictureFixtures.h"
#include "video/pictures/PictureLoaders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <tuple>

using namespace picturetest;

namespace {

// The explorer's cache as a map of the pictures stored, by file.
std::map<std::string, BITMAPINFOHEADER*> g_stored;
// The cache's isEnabled callback reads this at every call, so a test can switch the cache off
// halfway through; SetUp turns it on again, so the change doesn't reach the next test.
bool g_enabled = true;

// Puts a cache backed by g_stored in the service slot for the length of one test. The callbacks
// capture nothing, so the state they work on sits at namespace scope rather than in the fixture.
class Thumbnails : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitProgramBase(), 1);
    ThumbnailCacheServices cache;
    cache.isEnabled = [] { return g_enabled; };
    cache.edgeLength = [] { return int32_t{24}; };
    // The caller gets a duplicate and frees it, while the map keeps its own picture; handing out
    // the stored pointer would lead to a double free in TearDown. A file that was never stored
    // gives null.
    cache.load = [](const char* file) -> BITMAPINFOHEADER* {
      auto found = g_stored.find(file);
      return found == g_stored.end() ? nullptr : DuplicatePictureLpbi(found->second);
    };
    cache.store = [](const char* file, const BITMAPINFOHEADER* picture) {
      // The reference is to the map's own slot, which operator[] creates as null for a new file. A
      // second store under the same name therefore frees the earlier picture before replacing it.
      BITMAPINFOHEADER*& slot = g_stored[file];
      FreePictureLpbi(slot);
      slot = DuplicatePictureLpbi(const_cast<BITMAPINFOHEADER*>(picture));
      return slot != nullptr;
    };
    // Exchange hands back the services that were installed before, and TearDown puts them back.
    saved_ = ThumbnailCacheServiceSlot().Exchange(cache);
    g_enabled = true;
  }
  void TearDown() override {
    // The map owns its pictures through raw pointers, so they are freed one by one first; clear()
    // alone would leak them.
    for (auto& entry : g_stored) FreePictureLpbi(entry.second);
    g_stored.clear();
    ThumbnailCacheServiceSlot().Exchange(saved_);
    FreeProgramBase();
  }
  // Writes a PNG and, if a rotation is given, a companion with the same stem: "turned.png" gets
  // "turned.jpx". The rotation is passed as text, so a case can hold fractions and negative
  // angles.
  std::string Picture(const char* name, int width, int height, const char* rotation = nullptr) {
    const std::string path = WriteTo(folder_, name, QtPicture(TestImage(width, height), "png"));
    if (rotation) {
      std::string companion = path.substr(0, path.rfind('.')) + ".jpx";
      // The stream is a temporary, so the companion is flushed and closed at the end of this
      // statement, before any caller reads it.
      std::ofstream(companion) << "[Detail]\nRotation=" << rotation << "\n";
    }
    return path;
  }
  std::filesystem::path folder_ = jxtest::ScratchDir("thumbnails");
  ThumbnailCacheServices saved_;
};

// Pixel (x, y) from the top of a 24-bit packed DIB.
QColor PixelOf(const BITMAPINFOHEADER* picture, int x, int y) {
  const LONG h = std::abs(picture->biHeight);
  // A positive biHeight means the rows are stored bottom-up: with a height of 40, y = 0 is row 39
  // in memory. A negative one means top-down, and y is used as it is. The bytes of a pixel lie in
  // the order blue, green, red.
  const BYTE* row = GetLpbiBits(picture) + LpbiStride(picture->biWidth, 24) * (picture->biHeight > 0 ? h - 1 - y : y);
  return QColor(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
}

TEST_F(Thumbnails, TheCompanionFilesRotationGivesQuarterTurns) {
  struct Case {
    const char* rotation;
    int turns;
  };
  // The cases sit on and just past the limits between turns: exactly 45, 135 and 225 still belong
  // to the lower turn, 45.5 to the next. Past 315 the angle wraps to no turn, -90 counts as 270
  // and so gives 3, and 450 counts as 90 and gives 1.
  for (const Case& c : {Case{"0", 0}, Case{"45", 0}, Case{"45.5", 1}, Case{"135", 1}, Case{"180", 2}, Case{"225", 2},
                        Case{"300", 3}, Case{"315.5", 0}, Case{"-90", 3}, Case{"450", 1}}) {
    EXPECT_EQ(GetPictureFileRotation(Picture("turned.png", 2, 2, c.rotation).c_str()), c.turns) << c.rotation;
  }
  // This needs a name of its own, since the loop has left a turned.jpx in the folder.
  EXPECT_EQ(GetPictureFileRotation(Picture("plain.png", 2, 2).c_str()), 0);
  EXPECT_EQ(GetPictureFileRotation(nullptr), 0);
}

TEST_F(Thumbnails, PicturesTurnClockwisePixelByPixel) {
  BITMAPINFOHEADER* picture = CreateLpbi(3, 2, 24, 17);
  ASSERT_NE(picture, nullptr);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      // CreateLpbi got a positive height, so the top row y = 0 goes into the second row in memory.
      // The row step comes from LpbiStride because DIB rows are padded to four bytes, and 3 pixels
      // fill only 9.
      BYTE* p = GetLpbiBits(picture) + LpbiStride(3, 24) * (1 - y) + x * 3;
      const QColor c = TestColour(x, y);
      p[0] = static_cast<BYTE>(c.blue()), p[1] = static_cast<BYTE>(c.green()), p[2] = static_cast<BYTE>(c.red());
    }
  struct Case {
    int turns, width;
    int sourceOfTopLeftX, sourceOfTopLeftY;  // which source pixel lands top left
  };
  // Clockwise, one turn of the 3 × 2 picture brings the bottom left pixel (0, 1) to the top left,
  // two turns the bottom right (2, 1), and three the top right (2, 0). Odd turns swap the sides,
  // so the width becomes 2.
  for (const Case& c : {Case{1, 2, 0, 1}, Case{2, 3, 2, 1}, Case{3, 2, 2, 0}}) {
    BITMAPINFOHEADER* turned = RotatePictureQuarterTurns(picture, GetLpbiBits(picture), c.turns);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->biWidth, c.width);
    EXPECT_EQ(PixelOf(turned, 0, 0), TestColour(c.sourceOfTopLeftX, c.sourceOfTopLeftY)) << c.turns;
    FreePictureLpbi(turned);
  }
  // No turn gives null rather than a copy, so a caller has to go on with the picture it already
  // has.
  EXPECT_EQ(RotatePictureQuarterTurns(picture, GetLpbiBits(picture), 0), nullptr);
  // Only the header changes here, to provoke the refusal; 24 is put back before the picture is
  // freed, so that the header describes its buffer again.
  picture->biBitCount = 32;
  EXPECT_EQ(RotatePictureQuarterTurns(picture, GetLpbiBits(picture), 1), nullptr);
  picture->biBitCount = 24;
  FreePictureLpbi(picture);
}

TEST_F(Thumbnails, ALoadedPictureIsTurnedAndStoredAtTheEdgeLengthThenComesFromTheCache) {
  const std::string file = Picture("wide.png", 40, 20, "90");
  DWORD size = 0;
  // The first load returns the turned picture at full size, 20 × 40, and leaves only the small
  // copy in the cache.
  BITMAPINFOHEADER* picture = LoadThumbnailCached(file.c_str(), &size, false);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->biWidth, 20);  // turned upright
  EXPECT_EQ(std::abs(picture->biHeight), 40);
  EXPECT_EQ(size, GetLpbiHeaderSize(picture) + GetLpbiImageSize(picture));
  EXPECT_EQ(PixelOf(picture, 19, 0), TestColour(0, 0)) << "the top left went to the top right";
  ASSERT_EQ(g_stored.count(file), 1u);
  // This pointer is borrowed from the map: the test must not free it, and another store for the
  // same file would invalidate it.
  BITMAPINFOHEADER* stored = g_stored[file];
  EXPECT_EQ(stored->biWidth, 12);  // 20 × 24 / 40
  EXPECT_EQ(std::abs(stored->biHeight), 24);
  EXPECT_EQ(stored->biBitCount, 24);
  FreePictureLpbi(picture);

  picture = LoadThumbnailCached(file.c_str(), &size, false);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->biWidth, 12) << "the cache's copy";
  FreePictureLpbi(picture);
  picture = GetCachedThumbnail(file.c_str(), &size);
  ASSERT_NE(picture, nullptr);
  FreePictureLpbi(picture);

  // Sizes that are already right are stored as they are; small ones grow.
  struct Case {
    int width, height, storedWidth, storedHeight;
  };
  // The longer side becomes 24 and the other follows, rounded down: 10 × 5 gives 5 × 24 / 10 = 12,
  // and 25 × 24 gives 24 × 24 / 25 = 23.04, so 23.
  for (const Case& c : {Case{24, 10, 24, 10}, Case{10, 24, 10, 24}, Case{10, 5, 24, 12}, Case{25, 24, 24, 23}}) {
    BITMAPINFOHEADER* p = CreateLpbi(c.width, c.height, 24, 17);
    ASSERT_TRUE(StoreStretchedThumbnail("/pictures/x.png", p));
    EXPECT_EQ(g_stored["/pictures/x.png"]->biWidth, c.storedWidth) << c.width << "x" << c.height;
    EXPECT_EQ(std::abs(g_stored["/pictures/x.png"]->biHeight), c.storedHeight);
    FreePictureLpbi(p);
  }
  EXPECT_FALSE(StoreStretchedThumbnail("/pictures/x.png", nullptr));

  // With the cache off nothing is stored or read from it.
  g_enabled = false;
  const std::string other = Picture("other.png", 30, 30);
  picture = LoadThumbnailCached(other.c_str(), &size, false);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->biWidth, 30);
  EXPECT_EQ(g_stored.count(other), 0u);
  FreePictureLpbi(picture);
  // The picture of this file is still in g_stored, so null comes from the switch and not from a
  // missing entry.
  EXPECT_EQ(GetCachedThumbnail(file.c_str(), &size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(LoadThumbnailCached((folder_ / "none.png").string().c_str(), &size, false), nullptr);
}

// A picture of one-pixel stripes, red ones in its top quarter, black and
// white below: averaged down, every stored pixel is the stripes' mean, where
// a copy taken pixel by pixel would keep only stripes of one colour.
TEST_F(Thumbnails, TheStoredCopyIsAveragedDownWhateverTheLayout) {
  struct Case {
    int bits;
    bool topDown;
  };
  for (const Case c : {Case{24, false}, Case{24, true}, Case{32, false}, Case{32, true}}) {
    const LONG w = 96, h = 48;
    BITMAPINFOHEADER* p = CreateLpbi(w, c.topDown ? -h : h, c.bits, 17);
    ASSERT_NE(p, nullptr);
    const size_t stride = LpbiStride(w, c.bits), bytes = static_cast<size_t>(c.bits / 8);
    for (LONG y = 0; y < h; ++y) {
      // Here y counts from the top in both layouts, so all four cases hold the same image and can
      // share the expected colours.
      BYTE* row = GetLpbiBits(p) + stride * static_cast<size_t>(c.topDown ? y : h - 1 - y);
      for (LONG x = 0; x < w; ++x) {
        BYTE* at = row + bytes * static_cast<size_t>(x);
        const BYTE on = x % 2 ? 255 : 0;
        at[0] = at[1] = y < h / 4 ? 0 : on;  // blue, green
        at[2] = on;                          // red
      }
    }
    const std::string what = std::to_string(c.bits) + (c.topDown ? " top-down" : " bottom-up");
    ASSERT_TRUE(StoreStretchedThumbnail("/pictures/stripes.png", p)) << what;
    const BITMAPINFOHEADER* stored = g_stored["/pictures/stripes.png"];
    ASSERT_EQ(stored->biWidth, 24) << what;
    ASSERT_EQ(std::abs(stored->biHeight), 12) << what;
    const QColor red(128, 0, 0), grey(128, 128, 128);
    // Each stored pixel covers 4 × 4 source pixels, two of the four columns lit, so the mean is
    // about 128. Red fills source rows 0 to 11, stored rows 0 to 2; the points keep clear of that
    // border, and a copy turned upside down would show grey at row 1.
    for (const auto& [x, y, colour] :
         {std::tuple{12, 1, red}, std::tuple{3, 1, red}, std::tuple{12, 8, grey}, std::tuple{20, 10, grey}}) {
      // PixelOf steps three bytes per pixel, so this relies on the stored copy being 24-bit for
      // 32-bit sources too.
      const QColor got = PixelOf(stored, x, y);
      EXPECT_NEAR(got.red(), colour.red(), 8) << what << " at " << x << "," << y;
      EXPECT_NEAR(got.green(), colour.green(), 8) << what << " at " << x << "," << y;
      EXPECT_NEAR(got.blue(), colour.blue(), 8) << what << " at " << x << "," << y;
    }
    FreePictureLpbi(p);
  }
}

TEST_F(Thumbnails, APictureIsFittedCentredIntoTheBitmap) {
  BITMAPINFOHEADER* picture = CreateLpbi(40, 20, 24, 17);
  ASSERT_NE(picture, nullptr);
  std::memset(GetLpbiBits(picture), 0xFF, GetLpbiImageSize(picture));  // white
  HBITMAP bitmap = StretchToBitmap(picture, nullptr, 30, 30);
  ASSERT_NE(bitmap, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // 30 × 15 in the middle rows 7 to 21 (15 ÷ 2 = 7 above, 8 below).
  struct Case {
    int y;
    COLORREF colour;
  };
  // The rows lie on both sides of each edge of the picture, and columns 0 and 29 show that it
  // fills the whole width.
  for (const Case& c : {Case{6, 0}, Case{7, 0xFFFFFF}, Case{21, 0xFFFFFF}, Case{22, 0}}) {
    EXPECT_EQ(GetPixel(dc, 0, c.y) & 0xFFFFFF, c.colour) << c.y;
    EXPECT_EQ(GetPixel(dc, 29, c.y) & 0xFFFFFF, c.colour) << c.y;
  }
  // GDI does not delete a bitmap that is still selected into a device context, so the old one goes
  // back first.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  EXPECT_EQ(StretchToBitmap(picture, nullptr, 0, 30), nullptr);
  FreePictureLpbi(picture);

  const std::string file = Picture("tall.png", 10, 20);
  bitmap = GetThumbnailBitmap(file.c_str(), nullptr, 16, 16, false);
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  GetObject(bitmap, sizeof info, &info);
  // The bitmap has the size asked for, although a 10 × 20 picture fills only 8 × 16 of it.
  EXPECT_EQ(info.bmWidth, 16);
  DeleteObject(bitmap);
  bitmap = GetCachedThumbnailBitmap(file.c_str(), nullptr, 16, 16);
  EXPECT_NE(bitmap, nullptr) << "stored by the load before";
  DeleteObject(bitmap);
}

// A frame of a video file at its time, stored at the edge length like a picture.
TEST_F(Thumbnails, AVideoFramesThumbnailIsReadAtItsTime) {
  const std::string clip = readerfix::FfmpegFixture(
      "thumbclip.avi", {"-f", "lavfi", "-i", "testsrc2=size=96x64:rate=25:duration=2", "-c:v", "mpeg4", "-q:v", "2"});
  ASSERT_FALSE(clip.empty()) << "ffmpeg could not write the clip";
  // Created only after the clip is known to exist, so the early return above leaves no controller
  // behind; it has to last until the final frame load below.
  CreateImportController();
  DWORD size = 0;
  BITMAPINFOHEADER* early = LoadThumbnailFrameCached(clip.c_str(), &size, 0);
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(early->biWidth, 96);
  EXPECT_EQ(size, GetLpbiHeaderSize(early) + GetLpbiImageSize(early));
  ASSERT_EQ(g_stored.count(clip), 1u);
  EXPECT_EQ(g_stored[clip]->biWidth, 24);
  EXPECT_EQ(std::abs(g_stored[clip]->biHeight), 16);
  // The copy is stored under the path alone, with no time in the key, so with the cache on the
  // next call could be answered with the frame of time 0.
  g_enabled = false;  // read the file again, at another time
  BITMAPINFOHEADER* late = LoadThumbnailFrameCached(clip.c_str(), &size, 1500);
  ASSERT_NE(late, nullptr);
  // Both pictures were read from the file at full size, so the byte count of the first holds for
  // the second.
  EXPECT_NE(std::memcmp(GetLpbiBits(early), GetLpbiBits(late), GetLpbiImageSize(early)), 0) << "another frame";
  FreePictureLpbi(early);
  FreePictureLpbi(late);
  HBITMAP bitmap = GetThumbnailFrameBitmap(clip.c_str(), nullptr, 32, 32, 500);
  EXPECT_NE(bitmap, nullptr);
  DeleteObject(bitmap);
  EXPECT_EQ(LoadThumbnailFrameCached((folder_ / "none.avi").string().c_str(), &size, 0), nullptr);
  DestroyImportController();
}

}  // namespace
