// A take in the explorer's thumbnail view shows the first frame of its scene:
// two takes of one recording each their own, kept in the thumbnail cache
// under the take's name; a take that cannot be read keeps its icon.
#include "explorer/thumbs/FileKinds.h"
#include "explorer/thumbs/TakeThumbnail.h"
#include "explorer/thumbs/ThumbnailCacheService.h"
#include "formats/import/ImportController.h"
#include "formats/support/FfmpegTool.h"
#include "model/insert/AddFile.h"
#include "model/insert/ImportFixture.h"
#include "project/load/TakeFiles.h"
#include "records/PlayListEntry.h"
#include "support/TestSupport.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/pictures/PictureLoaders.h"
#include "video/pictures/Thumbnails.h"

#include <QColor>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The pixel at (x, y from the top) of a 24-bit picture.
QColor PixelOf(const BITMAPINFOHEADER* p, int x, int y) {
  // A positive biHeight means the rows lie bottom-up in memory, so y is turned round: with 36
  // rows, y = 1 is row 34. A negative height means top-down, and y is the row itself.
  const int h = std::abs(p->biHeight);
  const int row = p->biHeight > 0 ? h - 1 - y : y;
  // The pixels of a 24-bit picture follow the header directly, without a palette. Each pixel is
  // stored blue, green, red, which is why red is read from at[2].
  const BYTE* at = reinterpret_cast<const BYTE*>(p) + p->biSize + LpbiStride(p->biWidth, 24) * row + 3 * x;
  return QColor(at[2], at[1], at[0]);
}

// Each channel is compared on its own and the limit is inclusive, so a tolerance of 0 demands the
// exact colour.
bool Near(const QColor& got, const QColor& want, int tolerance) {
  return std::abs(got.red() - want.red()) <= tolerance && std::abs(got.green() - want.green()) <= tolerance &&
         std::abs(got.blue() - want.blue()) <= tolerance;
}

// These must equal the colours given to ffmpeg in Recording(). They lie 192 apart in red and in
// blue, so a tolerance of 40 cannot take one scene for the other.
const QColor kFirstScene(0xE0, 0x20, 0x20);
const QColor kSecondScene(0x20, 0x40, 0xE0);

class TakeThumbnailTest : public importtest::ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    InstallThumbnailCacheServices();
    CreateImportController();
  }
  // A recording of two scenes of a second each, red then blue.
  std::string Recording() {
    // Two sources of 25 frames at 25 frames a second are joined, so the scene changes exactly one
    // second in. The mpeg4 coding is lossy, hence the tolerance when a scene's colour is checked.
    const std::string made = readerfix::FfmpegFixture(
        "twoscenes.avi", {"-f", "lavfi", "-i", "color=c=0xE02020:size=320x180:rate=25:duration=1", "-f", "lavfi", "-i",
                          "color=c=0x2040E0:size=320x180:rate=25:duration=1", "-filter_complex",
                          "[0:v][1:v]concat=n=2:v=1[out]", "-map", "[out]", "-c:v", "mpeg4", "-q:v", "2"});
    // An empty name tells the caller that no recording could be made; the tests assert on it
    // before they go on.
    if (made.empty()) return made;
    const std::string file = Path("recording.avi");
    // Each test works on its own copy, because one of them renames the recording and the fixture's
    // file must stay where it is.
    std::filesystem::copy_file(made, file, std::filesystem::copy_options::overwrite_existing);
    return file;
  }
};

TEST_F(TakeThumbnailTest, EachTakeOfARecordingShowsTheFirstFrameOfItsScene) {
  const std::string recording = Recording();
  ASSERT_FALSE(recording.empty()) << "ffmpeg could not write the recording";
  ProjektInfo* movie = NewMovie(2);
  PlayListEntry* object =
      AddFileToArrangement(recording.c_str(), recording.c_str(), 0, 0, movie, 2, true, 0, ADD_FROM_EXPLORER, -1);
  ASSERT_NE(object, nullptr);
  // Positions and lengths of a part are counted in this unit, so one second is pi_Periods and
  // second * 3 / 2 is one and a half seconds.
  const int32_t second = movie->pi_Periods;
  const std::string first = Path("first.tak"), later = Path("later.tak");
  ASSERT_TRUE(SaveObjectPartToFile(movie, Track(movie, 0), object, first.c_str(), 0, 0, second, second));
  // This part starts half a second into the blue scene. A thumbnail taken from the beginning of
  // the recording instead of the take's would be red and fail below.
  ASSERT_TRUE(SaveObjectPartToFile(movie, Track(movie, 0), object, later.c_str(), second * 3 / 2, 0, second * 2,
                                   second / 2));

  struct Case {
    // Only a reference is held, to first or later, which both outlive the loop.
    const std::string& take;
    QColor scene;
  };
  for (const Case& c : {Case{first, kFirstScene}, Case{later, kSecondScene}}) {
    // The same request is made twice: the first finds nothing stored for the take, the second
    // comes after a thumbnail was kept. Both must give the same picture.
    for (const char* run : {"made", "cached"}) {
      int result = -1;
      BITMAPINFOHEADER* thumb = MakeFileThumbnailPicture(c.take.c_str(), GetFileKindCode(c.take.c_str()), 48, 36, &result);
      ASSERT_NE(thumb, nullptr) << c.take << " " << run;
      EXPECT_EQ(thumb->biWidth, 48);
      EXPECT_EQ(std::abs(thumb->biHeight), 36);
      // 320 x 180 fitted into 48 x 36: the scene in the middle, magenta above.
      EXPECT_TRUE(Near(PixelOf(thumb, 24, 18), c.scene, 40)) << c.take << " " << run;
      // The width sets the scale: 48 / 320 = 0.15 makes the scene 27 rows high and leaves 9 rows,
      // about 4 of them above it. Row 1 therefore lies in the border, which is plain fill and must
      // match exactly.
      EXPECT_TRUE(Near(PixelOf(thumb, 24, 1), QColor(255, 0, 255), 0)) << c.take << " " << run;
      // The caller owns the returned picture, so it is freed in each run and the cached copy is
      // fetched separately below.
      FreePictureLpbi(thumb);
    }
    BITMAPINFOHEADER* cached = GetCachedThumbnail(c.take.c_str(), nullptr);
    EXPECT_NE(cached, nullptr) << c.take << " is kept under its own name";
    FreePictureLpbi(cached);
  }
  // The recording's own thumbnail is not taken for a take's.
  BITMAPINFOHEADER* own = GetCachedThumbnail(recording.c_str(), nullptr);
  EXPECT_EQ(own, nullptr);
  FreePictureLpbi(own);
}

// The full-screen list asks for a take's thumbnail larger than the copy the
// cache keeps: it is read from the scene again, as for a take never shown.
TEST_F(TakeThumbnailTest, ALargeThumbnailAfterASmallOneIsReadFromTheScene) {
  // The test pattern is full of fine detail, so a small copy blown up would differ visibly from a
  // picture read at full size. A plain colour would hide that.
  const std::string made = readerfix::FfmpegFixture(
      "testscene.avi", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=1", "-c:v", "mpeg4", "-q:v", "2"});
  ASSERT_FALSE(made.empty()) << "ffmpeg could not write the recording";
  const std::string recording = Path("scene.avi");
  std::filesystem::copy_file(made, recording, std::filesystem::copy_options::overwrite_existing);
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* object =
      AddFileToArrangement(recording.c_str(), recording.c_str(), 0, 0, movie, 2, true, 0, ADD_FROM_EXPLORER, -1);
  ASSERT_NE(object, nullptr);
  const std::string take = Path("shown.tak"), fresh = Path("fresh.tak");
  ASSERT_TRUE(SaveObjectPartToFile(movie, Track(movie, 0), object, take.c_str(), 0, 0, movie->pi_Periods,
                                   movie->pi_Periods));
  // The copy has the same content under a name the cache has not seen, so its thumbnail serves as
  // the reference for one made without a small copy.
  std::filesystem::copy_file(take, fresh);
  int result = -1;
  // Only the side effect is wanted: the request leaves a 48 x 36 copy in the cache, which the next
  // lines confirm before the larger size is asked for.
  FreePictureLpbi(MakeFileThumbnailPicture(take.c_str(), 279, 48, 36, &result));
  BITMAPINFOHEADER* cached = GetCachedThumbnail(take.c_str(), nullptr);
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ(cached->biWidth, 48);
  FreePictureLpbi(cached);
  BITMAPINFOHEADER* large = MakeFileThumbnailPicture(take.c_str(), 279, 152, 114, &result);
  BITMAPINFOHEADER* first = MakeFileThumbnailPicture(fresh.c_str(), 279, 152, 114, &result);
  ASSERT_NE(large, nullptr);
  ASSERT_NE(first, nullptr);
  // Counts pixels, not channels: a pixel adds one when any of its channels is off by more than 8.
  // All 152 x 114 = 17328 must agree.
  int differing = 0;
  for (int y = 0; y < 114; ++y)
    for (int x = 0; x < 152; ++x) differing += !Near(PixelOf(large, x, y), PixelOf(first, x, y), 8);
  EXPECT_EQ(differing, 0) << "pixels of the large thumbnail that the scene does not give";
  FreePictureLpbi(large);
  FreePictureLpbi(first);
}

TEST_F(TakeThumbnailTest, ATakeThatCannotBeReadKeepsItsIcon) {
  const std::string broken = Path("broken.tak");
  jxtest::WriteFileText(broken, "not a take");
  const std::string lost = Path("lost.tak");
  {
    // A take whose recording is gone.
    const std::string recording = Recording();
    ASSERT_FALSE(recording.empty());
    ProjektInfo* movie = NewMovie(1);
    PlayListEntry* object =
        AddFileToArrangement(recording.c_str(), recording.c_str(), 0, 0, movie, 2, true, 0, ADD_FROM_EXPLORER, -1);
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(SaveObjectPartToFile(movie, Track(movie, 0), object, lost.c_str(), 0, 0, movie->pi_Periods,
                                     movie->pi_Periods));
    // The take is saved first and the recording moved afterwards, so the take file itself is
    // intact and only the recording it refers to is gone.
    std::filesystem::rename(recording, Path("elsewhere.avi"));
  }
  // Three ways to fail: a file with the wrong content, a take without its recording, and a name
  // for which no file was written.
  for (const std::string& take : {broken, lost, Path("missing.tak")}) {
    int result = -1;
    EXPECT_EQ(MakeFileThumbnailPicture(take.c_str(), 279, 48, 36, &result), nullptr) << take;
    EXPECT_EQ(result, kThumbnailFailed) << take;
    // The icon follows from the kind code alone, so it is there although no picture could be made.
    EXPECT_EQ(GetFileKindIcon(GetFileKindCode(take.c_str())), 43);
  }
}

}  // namespace
