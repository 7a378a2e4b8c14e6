// File kinds, icons and the thumbnails of the explorer lists, from real files.
#include "explorer/thumbs/FileKinds.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "explorer/thumbs/ThumbnailCacheService.h"

#include "formats/import/ImportController.h"
#include "formats/jxv/JpegVideoStream.h"
#include "formats/services/FormatServices.h"
#include "model/insert/InsertServices.h"
#include "formats/support/FfmpegTool.h"
#include "platform/win/Registry.h"
#include "support/TestSupport.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/pictures/PictureLoaders.h"
#include "video/pictures/Thumbnails.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The pixel at (x, y from the top) of a 24-bit picture.
QColor PixelOf(const BITMAPINFOHEADER* p, int x, int y) {
  const int h = std::abs(p->biHeight);
  // A positive height means the rows are stored bottom first: with 36 rows, y = 1 from the top is
  // stored row 34. A negative height stores them top first and needs no turning.
  const int row = p->biHeight > 0 ? h - 1 - y : y;
  // The pixels are taken to start right behind the header, without a colour table, which holds for
  // 24-bit pictures. Rows are a stride apart, not width times three, because they may be padded.
  const BYTE* at = reinterpret_cast<const BYTE*>(p) + p->biSize + LpbiStride(p->biWidth, 24) * row + 3 * x;
  // The bytes of a pixel lie in the order blue, green, red.
  return QColor(at[2], at[1], at[0]);
}

// Compares channel by channel with non-fatal checks, so one failing point does not hide the
// others; the text names the point that failed.
void ExpectNear(const QColor& got, const QColor& want, int tolerance, const std::string& what) {
  EXPECT_NEAR(got.red(), want.red(), tolerance) << what;
  EXPECT_NEAR(got.green(), want.green(), tolerance) << what;
  EXPECT_NEAR(got.blue(), want.blue(), tolerance) << what;
}

// Four quadrants of distinct colours.
QImage Quadrants(int w, int h) {
  // The right and lower parts take what the halves leave, so odd sizes are covered too: a width of
  // 5 splits into 2 and 3. As no two quadrants share a colour, a flipped or mirrored thumbnail is
  // noticed.
  QImage image(w, h, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.fillRect(0, 0, w / 2, h / 2, QColor(200, 30, 30));
  painter.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(30, 200, 30));
  painter.fillRect(0, h / 2, w / 2, h - h / 2, QColor(30, 30, 200));
  painter.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(220, 220, 40));
  return image;
}

}  // namespace

TEST(FileKinds, CodesAndIconsByExtension) {
  BuildKnownExtensionList();
  // The cases below are samples; the total catches an entry added to or dropped from the rest of
  // the table.
  EXPECT_EQ(KnownExtensionList().size(), 339u);
  struct Case {
    const char* name;
    int32_t code;
    int icon;
  };
  // Several codes may share one icon, as .aif (12) and .aiff (16) do with 29, so code and icon are
  // checked separately. Upper-case names must find the same kinds. "dir.d/noext" shows that a dot
  // in a folder name does not count as an extension, and an unlisted extension gives -1 for both.
  const Case cases[] = {
      {"song.wav", 0, 29},   {"a.aif", 12, 29},     {"a.aiff", 16, 29},     {"b.ogg", 38, 29},
      {"clip.avi", 42, 30},  {"clip.MPEG", 73, 30}, {"c.pva", 113, 30},     {"x.ts", 117, 31},
      {"v.vis", 120, 40},    {"p.bmp", 124, 31},    {"p.JPG", 128, 31},     {"a.jpe", 140, 31},
      {"p.png", 179, 31},    {"p.pcd", 207, 31},    {"t.cda", 211, 44},     {"m.mid", 215, 33},
      {"e.vfx", 219, 38},    {"t.ttl", 223, 36},    {"d.rtf", 227, 10},     {"t.tfx", 235, 36},
      {"v.vip", 239, 34},    {"q.lrf", 255, 34},    {"d.dip", 259, 47},     {"s.syn", 263, 42},
      {"u.url", 271, 32},    {"t.tak", 279, 43},    {"c.cfx", 283, 45},     {"a.afx", 287, 37},
      {"i.ifx", 291, 35},    {"e.3fx", 295, 41},    {"s.snd", 299, 0},      {"l.lms", 303, 0},
      {"a.alb", 307, 34},    {"p.plr", 311, 34},    {"m.M3D", 315, 41},     {"s.sis", 323, 0},
      {"p.mtp", 327, 10},    {"s.s3d", 331, 49},    {"p.MIS", 335, 10},     {"noextension", -1, -1},
      {"dir.d/noext", -1, -1}, {"x.doc", -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFileKindCode(c.name), c.code) << c.name;
    EXPECT_EQ(GetFileKindIcon(c.code), c.icon) << c.name;
  }
  EXPECT_EQ(GetFileKindIcon(kFileKindNotAvailable), 48);
}

TEST(FileKinds, EntryIcons) {
  HKEY key = nullptr;
  // Registers an extension under the classes root, which is what makes the difference between icon
  // 10 and icon 26 for the two otherwise unknown files below. Closing the handle leaves the key
  // registered.
  ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, ".jxregistered", &key), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(GetEntryIcon(kEntryRoot, ""), 12);
  EXPECT_EQ(GetEntryIcon(kEntryFolder, "/tmp"), 7);
  EXPECT_EQ(GetEntryIcon(kEntryDrive, "/"), 3);
  // None of these files is created by the test; the name alone decides, and the case of the
  // extension does not matter.
  EXPECT_EQ(GetEntryIcon(kEntryFile, "/x/setup.EXE"), 19);
  EXPECT_EQ(GetEntryIcon(kEntryFile, "/x/run.bat"), 19);
  EXPECT_EQ(GetEntryIcon(kEntryFile, "/x/a.jxregistered"), 10);
  EXPECT_EQ(GetEntryIcon(kEntryFile, "/x/a.unregistered"), 26);
  EXPECT_EQ(GetEntryIcon(kEntryFile, "/x/noextension"), 26);
}

// Each test gets a new fixture: the scratch folder is made while it is constructed, then the cache
// services and the import controller are installed before the test body runs. The test body can
// therefore ask for thumbnails at once.
class FileThumbnails : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallThumbnailCacheServices();
    CreateImportController();
  }
  fs::path dir = jxtest::ScratchDir("pictures");
};

TEST_F(FileThumbnails, PicturesAreFittedOnMagentaAndComeBackFromTheCache) {
  const QImage source = Quadrants(160, 120);
  // 160 × 120 and 48 × 36 have the same proportions, a factor of 0.3, so the picture fills the
  // thumbnail and no bars appear. A plain smooth scaling can then serve as the reference.
  const QImage expected = source.scaled(48, 36, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  struct Case {
    const char* name;
    const char* format;
    int tolerance;
  };
  // JPEG loses detail and gets the wider tolerance. The loop covers three formats so that loading,
  // scaling and row order are checked for each.
  for (const Case c : {Case{"photo.jpg", "JPG", 40}, Case{"drawing.png", "PNG", 24}, Case{"bottom-up.bmp", "BMP", 24}}) {
    const std::string file = (dir / c.name).string();
    ASSERT_TRUE(source.save(QString::fromStdString(file), c.format, 95)) << c.name;
    const int32_t code = GetFileKindCode(file.c_str());
    // The same request is made twice: the first makes and stores the thumbnail, the second can be
    // answered from the cache. Both must pass the same checks, so a copy that comes back flipped
    // or recoloured fails here.
    for (const char* run : {"made", "cached"}) {
      int result = -1;
      BITMAPINFOHEADER* thumb = MakeFileThumbnailPicture(file.c_str(), code, 48, 36, &result);
      ASSERT_NE(thumb, nullptr) << c.name << " " << run;
      EXPECT_EQ(thumb->biWidth, 48);
      EXPECT_EQ(std::abs(thumb->biHeight), 36);
      // One point in each quadrant. The colours meet at column 24 and row 18, and the points keep
      // 10 pixels or more away from there, so blending at the edges does not disturb them.
      for (const auto& [x, y] : {std::pair{10, 8}, std::pair{38, 8}, std::pair{10, 28}, std::pair{38, 28}})
        ExpectNear(PixelOf(thumb, x, y), expected.pixelColor(x, y), c.tolerance,
                   std::string(c.name) + " " + run + " at " + std::to_string(x) + "," + std::to_string(y));
      FreePictureLpbi(thumb);
    }
    DWORD size = 0;
    // Asks the cache directly, since two good thumbnails alone would not prove that anything was
    // stored. The picture returned belongs to the caller and is freed like a made one.
    BITMAPINFOHEADER* cached = GetCachedThumbnail(file.c_str(), &size);
    EXPECT_NE(cached, nullptr) << c.name << " is kept in the cache";
    FreePictureLpbi(cached);
  }
  // The cache file is written into the folder of the pictures themselves.
  EXPECT_TRUE(fs::exists(dir / "JXFileRelatedCache.JXC2"));
}

TEST_F(FileThumbnails, AClipShowsItsFirstFrameBetweenMagentaBars) {
  // The clip has a single colour throughout, so the check does not depend on exactly which frame
  // the decoder delivers first.
  const std::string clip = readerfix::FfmpegFixture(
      "explorerclip.avi", {"-f", "lavfi", "-i", "color=c=0x2080E0:size=320x180:rate=25:duration=1", "-c:v", "mpeg4",
                           "-q:v", "2"});
  ASSERT_FALSE(clip.empty()) << "ffmpeg could not write the clip";
  const std::string file = (dir / "clip.avi").string();
  // Works on a copy in the scratch folder, so the cache file lands there and not beside the shared
  // fixture.
  fs::copy_file(clip, file);
  int result = -1;
  BITMAPINFOHEADER* thumb = MakeFileThumbnailPicture(file.c_str(), GetFileKindCode(file.c_str()), 48, 36, &result);
  ASSERT_NE(thumb, nullptr);
  // 320 × 180 fitted into 48 × 36 is 48 × 27, four rows of magenta above.
  ExpectNear(PixelOf(thumb, 24, 1), QColor(255, 0, 255), 0, "bar");
  // The picture takes rows 4 to 30, which leaves rows 31 to 35 to the lower bar. The bars are
  // painted and never pass through the video codec, hence the tolerance of 0; the picture itself
  // needs 24.
  ExpectNear(PixelOf(thumb, 24, 34), QColor(255, 0, 255), 0, "bar");
  ExpectNear(PixelOf(thumb, 24, 18), QColor(0x20, 0x80, 0xE0), 24, "picture");
  FreePictureLpbi(thumb);
  DWORD size = 0;
  BITMAPINFOHEADER* cached = GetCachedThumbnail(file.c_str(), &size);
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ(cached->biWidth, 48);
  FreePictureLpbi(cached);
}

namespace {

// A black disc on white: its rim is sharp in the file, so a thumbnail shows
// whether it was scaled with filtering or pixel by pixel.
QImage Disc(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // An outline would add to the radius. Antialiasing is off by default in QPainter, so the file
  // holds pure black and white and any grey in a thumbnail comes from scaling or from JPEG.
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  // The radius is three eighths of the height: 180 for a height of 480. In a thumbnail 36 high
  // that is 13.5, a rim of about 85 pixels.
  painter.drawEllipse(QPoint(w / 2, h / 2), h * 3 / 8, h * 3 / 8);
  return image;
}

// Pixels of a grey between the disc and the ground: the rim a filter leaves.
int RimGreys(const BITMAPINFOHEADER* p) {
  int count = 0;
  for (int y = 0; y < std::abs(p->biHeight); ++y)
    for (int x = 0; x < p->biWidth; ++x) {
      const QColor c = PixelOf(p, x, y);
      // The limits leave out black and white together with small deviations from them. The other
      // two channels must stay close to red, so coloured pixels are not counted as rim.
      if (c.red() > 40 && c.red() < 215 && std::abs(c.red() - c.green()) < 24 && std::abs(c.red() - c.blue()) < 24)
        ++count;
    }
  return count;
}

// The largest difference of a colour channel between two pictures of one size.
int LargestDifference(const BITMAPINFOHEADER* a, const BITMAPINFOHEADER* b) {
  // Walks the size of the first picture, so the second must be at least as large. Each pixel is
  // fetched through PixelOf, which lets the two differ in row order.
  int largest = 0;
  for (int y = 0; y < std::abs(a->biHeight); ++y)
    for (int x = 0; x < a->biWidth; ++x) {
      const QColor p = PixelOf(a, x, y), q = PixelOf(b, x, y);
      largest = std::max({largest, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                          std::abs(p.blue() - q.blue())});
    }
  return largest;
}

}  // namespace

// The explorer's list asks for small thumbnails, the full-screen list for
// large ones of the same files: the large one is made from the file, not
// blown up from the small copy the cache keeps, and both are filtered.
TEST_F(FileThumbnails, ALargeThumbnailAfterASmallOneIsMadeFromTheFileItself) {
  const QImage disc = Disc(640, 480);
  std::vector<std::string> files;
  for (const char* name : {"disc.png", "disc.jpg"}) {
    // Every picture is saved twice. The plain one is asked for a small thumbnail first; the
    // "fresh-" one is asked for the large size alone and so shows what the file gives when no
    // small copy exists.
    for (const char* prefix : {"", "fresh-"}) {
      const std::string file = (dir / (std::string(prefix) + name)).string();
      // With no format named, Qt chooses it from the extension of the file.
      ASSERT_TRUE(disc.save(QString::fromStdString(file), nullptr, 95)) << file;
    }
    files.push_back(name);
  }
  const std::string clip = readerfix::FfmpegFixture(
      "explorerdisc.avi",
      {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=1", "-c:v", "mpeg4", "-q:v", "2"});
  // The clip is an extra here: if ffmpeg cannot write it, the test goes on with the two pictures.
  if (!clip.empty()) {
    fs::copy_file(clip, dir / "disc.avi");
    fs::copy_file(clip, dir / "fresh-disc.avi");
    files.push_back("disc.avi");
  }
  for (const std::string& name : files) {
    const std::string file = (dir / name).string(), fresh = (dir / ("fresh-" + name)).string();
    const int32_t code = GetFileKindCode(file.c_str());
    int result = -1;
    // This call puts the small copy into the cache, and the comparison below means nothing without
    // it.
    BITMAPINFOHEADER* small = MakeFileThumbnailPicture(file.c_str(), code, 48, 36, &result);
    ASSERT_NE(small, nullptr) << name;
    FreePictureLpbi(small);
    BITMAPINFOHEADER* cached = GetCachedThumbnail(file.c_str(), nullptr);
    ASSERT_NE(cached, nullptr) << name;
    EXPECT_EQ(cached->biWidth, 48) << name;
    // Taking single pixels of the black and white PNG would leave no greys at all, while averaging
    // leaves them along the rim of about 85 pixels. The clip shows a test pattern and no disc, so
    // its rim is not counted.
    if (name != "disc.avi") EXPECT_GT(RimGreys(cached), 16) << name << ": the cached copy is averaged down";
    FreePictureLpbi(cached);

    // Had the large one been enlarged from the 48 pixel copy, each cached pixel would spread over
    // about 3 (152 / 48) and the edges would be far more than 8 away from the fresh thumbnail.
    BITMAPINFOHEADER* large = MakeFileThumbnailPicture(file.c_str(), code, 152, 114, &result);
    BITMAPINFOHEADER* made = MakeFileThumbnailPicture(fresh.c_str(), code, 152, 114, &result);
    ASSERT_NE(large, nullptr) << name;
    ASSERT_NE(made, nullptr) << name;
    EXPECT_LE(LargestDifference(large, made), 8) << name << ": the large thumbnail is the one the file gives";
    if (name != "disc.avi") EXPECT_GT(RimGreys(large), 60) << name << ": the rim is smooth";
    FreePictureLpbi(large);
    FreePictureLpbi(made);
    // The cache is asked again because the large request could have replaced the small copy; the
    // width must still be 48.
    cached = GetCachedThumbnail(file.c_str(), nullptr);
    ASSERT_NE(cached, nullptr) << name;
    EXPECT_EQ(cached->biWidth, 48) << name << ": the cache keeps its copy";
    FreePictureLpbi(cached);
  }
}

TEST_F(FileThumbnails, PresetsShowTheirPreviewPictureElseTheDefaultElseAnIcon) {
  fs::create_directories(dir / "Icons");
  const std::string preset = (dir / "Echo.afx").string(), other = (dir / "Other.afx").string();
  jxtest::WriteFileText(preset, "preset");
  jxtest::WriteFileText(other, "preset");
  const int32_t code = GetFileKindCode(preset.c_str());
  int result = -1;
  // Asked before any preview picture exists, so there is nothing to show and the caller is left
  // with the icon of the kind. The same file gets a thumbnail further down, which also shows that
  // this failure is not remembered.
  EXPECT_EQ(MakeFileThumbnailPicture(other.c_str(), code, 48, 36, &result), nullptr);
  EXPECT_EQ(result, kThumbnailFailed);
  EXPECT_EQ(GetFileKindIcon(code), 37);
  // Two plain colours tell which picture was used: red belongs to Echo alone, green is the shared
  // default.
  QImage red(48, 36, QImage::Format_RGB32), green(48, 36, QImage::Format_RGB32);
  red.fill(QColor(220, 20, 20));
  green.fill(QColor(20, 220, 20));
  ASSERT_TRUE(red.save(QString::fromStdString((dir / "Icons" / "Echo.jpg").string()), "JPG", 95));
  ASSERT_TRUE(green.save(QString::fromStdString((dir / "Icons" / "_default_.jpg").string()), "JPG", 95));
  struct Case {
    std::string file;
    QColor colour;
  };
  // Echo.afx finds Icons/Echo.jpg by its base name. Other.afx has no picture of its own and falls
  // back to _default_.jpg.
  for (const Case& c : {Case{preset, QColor(220, 20, 20)}, Case{other, QColor(20, 220, 20)}}) {
    BITMAPINFOHEADER* thumb = MakeFileThumbnailPicture(c.file.c_str(), code, 48, 36, &result);
    ASSERT_NE(thumb, nullptr) << c.file;
    ExpectNear(PixelOf(thumb, 24, 18), c.colour, 24, c.file);
    FreePictureLpbi(thumb);
  }
}

TEST_F(FileThumbnails, SmallImagesAndSoundsGetNone) {
  const std::string wav = (dir / "a.wav").string();
  jxtest::WriteFileText(wav, "RIFF");
  int result = -1;
  EXPECT_EQ(MakeFileThumbnailPicture(wav.c_str(), 0, 48, 36, &result), nullptr);
  EXPECT_EQ(result, kThumbnailFailed);
  // Starts with a value that is not null, so the check below proves that a failed call clears the
  // caller's handle and does not merely leave it alone.
  HBITMAP bitmap = reinterpret_cast<HBITMAP>(1);
  EXPECT_EQ(CreateFileThumbnail(wav.c_str(), 0, false, &bitmap, nullptr, nullptr), -1);
  EXPECT_EQ(bitmap, nullptr);
  // The file is never written; the code 215, which the table gives for .mid, is enough for the
  // answer. The result differs from that of the sound above: nothing to show, as against a failed
  // attempt.
  EXPECT_EQ(MakeFileThumbnailPicture((dir / "x.mid").string().c_str(), 215, 48, 36, &result), nullptr);
  EXPECT_EQ(result, kThumbnailNothing);
}

TEST_F(FileThumbnails, ItemImagesAreThumbnailsElseIcons) {
  const std::string photo = (dir / "photo.png").string();
  ASSERT_TRUE(Quadrants(96, 72).save(QString::fromStdString(photo), "PNG"));
  const std::string brokenClip = (dir / "broken.avi").string(), program = (dir / "setup.EXE").string();
  const std::string sound = (dir / "noise.snd").string();
  // All three hold text that no reader can decode, so an item image has to come from the name or
  // from the fallback.
  for (const std::string& f : {brokenClip, program, sound}) jxtest::WriteFileText(f, "not media");
  fs::create_directories(dir / "folder");
  struct Case {
    std::string path;
    bool large;
    int image;
    bool bitmap;
  };
  // An image of -1 goes with a bitmap, any other number is an icon and leaves the bitmap null. The
  // photo gives a thumbnail in the large size and its icon 31 in the small one. The broken clip
  // falls back to icon 30 of its kind. A .snd file, whose kind has icon 0 in the table, ends up
  // with 26.
  for (const Case& c : {Case{photo, true, -1, true}, Case{photo, false, 31, false}, Case{brokenClip, true, 30, false},
                        Case{program, true, 19, false}, Case{sound, true, 26, false},
                        Case{(dir / "folder").string(), true, 7, false}}) {
    HBITMAP bitmap = nullptr;
    EXPECT_EQ(GetFileImageForPath(c.path.c_str(), c.large, &bitmap, nullptr, nullptr), c.image) << c.path;
    EXPECT_EQ(bitmap != nullptr, c.bitmap) << c.path;
    if (bitmap) {
      BITMAP info{};
      GetObject(bitmap, sizeof info, &info);
      EXPECT_EQ(info.bmWidth, 48);
      EXPECT_EQ(info.bmHeight, 36);
      // The bitmap belongs to the caller and has to be deleted in each round.
      DeleteObject(bitmap);
    }
  }
  EXPECT_EQ(GetFileImageForPath("", true, nullptr, nullptr, nullptr), -1);
}

namespace {

// Holds the path that the installed preview service answers with. The lambda captures nothing and
// reads it from here, so the test can change the answer between cases without installing the
// service again.
std::string& PackagePreviewPath() {
  static std::string path;
  return path;
}

// The colour of the bitmap's pixel at (x, y from the top).
QColor BitmapPixel(HBITMAP bitmap, int x, int y) {
  BITMAP info{};
  GetObject(bitmap, sizeof info, &info);
  BITMAPINFO header{};
  header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  header.bmiHeader.biWidth = info.bmWidth;
  // A negative height asks for the rows top first, so y needs no turning when the pixel is looked
  // up.
  header.bmiHeader.biHeight = -info.bmHeight;
  header.bmiHeader.biPlanes = 1;
  // With 32 bits per pixel the rows have no padding, so width times height values hold the whole
  // picture.
  header.bmiHeader.biBitCount = 32;
  std::vector<uint32_t> bits(static_cast<size_t>(info.bmWidth) * info.bmHeight);
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, bitmap, 0, info.bmHeight, bits.data(), &header, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  // Each value holds red, green and blue from the third byte down: 0x00FF00FF is read as (255, 0,
  // 255), the magenta of the bars.
  const uint32_t v = bits[static_cast<size_t>(y) * info.bmWidth + x];
  return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

}  // namespace

// A video's thumbnail made by the import module that reads it: the clip's
// first picture fitted between magenta bars; files no video module of its
// own takes, and modules that make no thumbnails, give none.
TEST_F(FileThumbnails, TheVideoModuleThatReadsAClipMakesItsThumbnail) {
  InstallFormatServices();  // the import controller answers which module takes a file
  const std::string still = (dir / "quadrants.png").string();
  ASSERT_TRUE(Quadrants(320, 180).save(QString::fromStdString(still), "PNG"));
  // Loops the still for one second, so the first picture of the clip is known and can be compared
  // with the same quadrants scaled directly.
  const std::string clip = readerfix::FfmpegFixture(
      "explorerquadrants.mp4", {"-loop", "1", "-i", still, "-t", "1", "-r", "25", "-c:v", "mpeg4", "-q:v", "2",
                                "-pix_fmt", "yuv420p"});
  ASSERT_FALSE(clip.empty()) << "ffmpeg could not write the clip";
  const std::string file = (dir / "quadrants.mp4").string();
  fs::copy_file(clip, file);
  HBITMAP bitmap = CreateImportedFileThumbnail(file.c_str(), GetFileKindCode(file.c_str()), nullptr, SIZE{48, 36});
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  GetObject(bitmap, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 48);
  EXPECT_EQ(info.bmHeight, 36);
  // 320 × 180 fitted into 48 × 36 is 48 × 27 from row 4, magenta above and below.
  ExpectNear(BitmapPixel(bitmap, 24, 1), QColor(255, 0, 255), 0, "bar above");
  ExpectNear(BitmapPixel(bitmap, 24, 34), QColor(255, 0, 255), 0, "bar below");
  // The reference has no bars, so 4 is added to y when reading the thumbnail: (10, 6) in the
  // reference is (10, 10) in the bitmap. The points lie in the four quadrants, away from the
  // borders at column 24 and row 13.5.
  const QImage expected = Quadrants(320, 180).scaled(48, 27, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  for (const auto& [x, y] : {std::pair{10, 6}, std::pair{38, 6}, std::pair{10, 21}, std::pair{38, 21}})
    ExpectNear(BitmapPixel(bitmap, x, y + 4), expected.pixelColor(x, y), 32,
               "picture at " + std::to_string(x) + "," + std::to_string(y));
  DeleteObject(bitmap);

  const std::string wav = (dir / "a.wav").string();
  jxtest::WriteFileText(wav, "RIFF");
  // The PNG exists and can be read, but as a still picture and not through a video module; the
  // missing clip has a fitting name and no file.
  for (const std::string& none : {wav, still, (dir / "missing.mp4").string()})
    EXPECT_EQ(CreateImportedFileThumbnail(none.c_str(), GetFileKindCode(none.c_str()), nullptr, SIZE{48, 36}), nullptr)
        << none;
  // Asked of a module directly: an unknown one, and one that reads the
  // program's own videos but makes no thumbnails.
  DWORD unknown[4] = {1, 2, 3, 4}, jxv[4];
  // Module ids are passed as four DWORDs, so the 16 bytes of the id are copied over as they are.
  std::memcpy(jxv, &CLSID_JpegVideoStream, sizeof jxv);
  for (const DWORD* module : {static_cast<const DWORD*>(unknown), static_cast<const DWORD*>(jxv)})
    EXPECT_EQ(CreateImportedThumbnail(file.c_str(), 54, module, nullptr, 48, 36, RGB(255, 0, 255)), nullptr);
  DWORD avi[4];
  std::memcpy(avi, &JX_MODULE_ID_AVI, sizeof avi);
  // 320 × 180 fitted into 64 × 64 is 64 × 36, which leaves 14 rows above the picture. Row 2 lies
  // in that bar and must have the black passed in, where the calls above used magenta.
  bitmap = CreateImportedThumbnail(file.c_str(), 89, avi, nullptr, 64, 64, RGB(0, 0, 0));
  ASSERT_NE(bitmap, nullptr);
  ExpectNear(BitmapPixel(bitmap, 32, 2), QColor(0, 0, 0), 0, "the background asked for");
  DeleteObject(bitmap);
}

// A content package shows the preview picture it carries in both sizes; a
// package without one, or whose picture cannot be read, shows its kind's icon.
TEST_F(FileThumbnails, ContentPackagesShowTheirPreviewPicture) {
  const std::string package = (dir / "Holiday.mtp").string(), media = (dir / "Sea.MIS").string();
  // The files are no real packages. The preview comes from the replaced service alone, so their
  // content does not matter.
  for (const std::string& f : {package, media}) jxtest::WriteFileText(f, "PK");
  const std::string preview = (dir / "preview" / "Holiday.jpg").string();
  fs::create_directories(dir / "preview");
  ASSERT_TRUE(Quadrants(160, 120).save(QString::fromStdString(preview), "JPG", 95));
  // Replaces one service and keeps the former set that Update returns; it is put back at the end,
  // because the slot is shared with the other tests.
  const ExplorerLocationServices saved = ExplorerLocationServiceSlot().Update([](ExplorerLocationServices& s) {
    s.extractPackagePreview = [](const char*) { return PackagePreviewPath(); };
  });
  struct Case {
    std::string picture;  // what the package gives
    bool large;
    int image;
    int width, height;
  };
  const std::string broken = (dir / "preview" / "broken.jpg").string();
  jxtest::WriteFileText(broken, "not a picture");
  for (const std::string& path : {package, media}) {
    // A readable picture gives a bitmap in both sizes, 48 × 36 or 16 × 16. A path that leads
    // nowhere and a file that is no picture both end in icon 10, which is how a package differs
    // from a failed call.
    for (const Case& c : {Case{preview, true, -1, 48, 36}, Case{preview, false, -1, 16, 16}, Case{"", true, 10, 0, 0},
                          Case{(dir / "gone.jpg").string(), false, 10, 0, 0}, Case{broken, true, 10, 0, 0}}) {
      PackagePreviewPath() = c.picture;
      HBITMAP bitmap = nullptr;
      EXPECT_EQ(GetFileImageForPath(path.c_str(), c.large, &bitmap, nullptr, nullptr), c.image) << path << c.picture;
      // Stops the test on a mismatch, since the lines below use the bitmap; a case that rightly
      // has none goes on to the next.
      ASSERT_EQ(bitmap != nullptr, c.width > 0) << path << c.picture;
      if (!bitmap) continue;
      BITMAP info{};
      GetObject(bitmap, sizeof info, &info);
      EXPECT_EQ(info.bmWidth, c.width);
      EXPECT_EQ(info.bmHeight, c.height);
      // The colours are checked in the large size, at two opposite corners, which is enough to
      // notice a picture turned upside down or mirrored.
      if (c.large) {
        ExpectNear(BitmapPixel(bitmap, 6, 5), QColor(200, 30, 30), 40, "top left");
        ExpectNear(BitmapPixel(bitmap, 42, 30), QColor(220, 220, 40), 40, "bottom right");
      }
      DeleteObject(bitmap);
    }
  }
  ExplorerLocationServiceSlot().Update([&](ExplorerLocationServices& s) { s = saved; });
}

namespace {

// A stand-in for the wizards' test: an effect file with its video beside it.
bool HasVideoBeside(const char* path) {
  fs::path video = path;
  video.replace_extension(".jxv");
  // Both conditions are needed: Wipe.jxv would find itself as its own video, and the extension
  // keeps it from passing as a style. The comparison is exact, so ".CFX" would not match.
  return fs::path(path).extension() == ".cfx" && fs::exists(video);
}

}  // namespace

// A style's effect file, whose transition video lies beside it, shows the
// style icon; an effect file alone keeps its own icon.
TEST_F(FileThumbnails, AStyleShowsTheStyleIcon) {
  const std::string style = (dir / "Wipe.cfx").string(), alone = (dir / "Fade.cfx").string();
  for (const std::string& f : {style, alone, (dir / "Wipe.jxv").string()}) jxtest::WriteFileText(f, "x");
  // Starts from the current services and changes one member, so the others keep working.
  // SetInsertServices hands back the former set for restoring.
  InsertServices insert = GetInsertServices();
  insert.hasStyleCompanionFile = HasVideoBeside;
  const InsertServices saved = SetInsertServices(insert);
  EXPECT_EQ(GetFileImageForPath(style.c_str(), false, nullptr, nullptr, nullptr), kStyleIcon);
  // 283 is the code the table gives for .cfx, so the expected icon is 45, the one such a file has
  // without a style.
  EXPECT_EQ(GetFileImageForPath(alone.c_str(), false, nullptr, nullptr, nullptr), GetFileKindIcon(283));
  // Without a path there is no style to find, and the icon passed in comes back unchanged.
  EXPECT_EQ(ApplyStyleIcon(nullptr, 7), 7);
  SetInsertServices(saved);
  // The same file shows its plain icon again once the former services are back, so the style
  // answer is asked for on each call and not kept from before.
  EXPECT_EQ(GetFileImageForPath(style.c_str(), false, nullptr, nullptr, nullptr), GetFileKindIcon(283));
}
