// What the rows of the explorer's file list show: in the thumbnail view a
// picture's row draws its thumbnail, centred in its tile, made once per path
// and kept until the row goes; the small views draw no thumbnail. A photo
// folder's thumbnails come back from the cache in the next run.
#include "EasyExplorerFixture.h"
#include "core/samples/Progress.h"
#include "explorer/list/TreeListFileEntry.h"
#include "explorer/settings/ExplorerSettings.h"
#include "explorer/thumbs/IconStrip.h"
#include "explorer/thumbs/ThumbnailCacheService.h"
#include "explorer/view/ImageListManager.h"
#include "explorer/view/ViewHandler.h"
#include "formats/import/ImportController.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using easy_test::EasyExplorerTest;

constexpr QRgb kPictureColour = 0xFF20A040;

bool Near(QRgb pixel, QRgb wanted) {
  const QColor c(pixel), want(wanted);
  return std::abs(c.red() - want.red()) <= 24 && std::abs(c.green() - want.green()) <= 24 &&
         std::abs(c.blue() - want.blue()) <= 24;
}
bool NearPicture(QRgb pixel) { return Near(pixel, kPictureColour); }

class ItemImagesTest : public EasyExplorerTest {
 protected:
  void SetUp() override {
    EasyExplorerTest::SetUp();
    InstallThumbnailCacheServices();
    CreateImportController();
    config_.reset();
    GetExplorerSettings().showAllFiles = true;
    QImage picture(96, 72, QImage::Format_RGB32);
    picture.fill(kPictureColour);
    ASSERT_TRUE(picture.save(QString::fromStdString(Plain("Photos/green.png")), "PNG"));
    Make();
  }
  // The pixels of the colour inside the row's cell as the list draws it.
  int PixelsIn(const std::string& name, QRgb colour) {
    CJX_JXTLCViewItem* row = Row(name);
    EXPECT_NE(row, nullptr) << name;
    RECT cell{};
    if (!row || !list_->GetView()->GetItemRect(row, &cell)) return -1;
    const QImage shown = JxReadWindowPixels(list_->GetView()->GetControlWindow(), true);
    int count = 0;
    for (int y = std::max<LONG>(0, cell.top); y < std::min<LONG>(shown.height(), cell.bottom); ++y)
      for (int x = std::max<LONG>(0, cell.left); x < std::min<LONG>(shown.width(), cell.right); ++x)
        count += Near(shown.pixel(x, y), colour) ? 1 : 0;
    return count;
  }
  // The picture's pixels inside the row's cell as the list draws it.
  int PicturePixelsIn(const std::string& name) {
    CJX_JXTLCViewItem* row = Row(name);
    EXPECT_NE(row, nullptr) << name;
    RECT cell{};
    if (!row || !list_->GetView()->GetItemRect(row, &cell)) return -1;
    const QImage shown = JxReadWindowPixels(list_->GetView()->GetControlWindow(), true);
    int count = 0;
    for (int y = std::max<LONG>(0, cell.top); y < std::min<LONG>(shown.height(), cell.bottom); ++y)
      for (int x = std::max<LONG>(0, cell.left); x < std::min<LONG>(shown.width(), cell.right); ++x)
        count += NearPicture(shown.pixel(x, y)) ? 1 : 0;
    return count;
  }
};

TEST_F(ItemImagesTest, APicturesRowDrawsItsThumbnailInTheThumbnailViewOnly) {
  Browse("Photos");
  ASSERT_TRUE(config_->ExecuteExplorerCommand(kCmdLargeSymbols, nullptr));
  JxPumpMessages();
  auto* row = dynamic_cast<CJXExplorerJxtlcFileEntry*>(Row("Photos/green.png"));
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->m_marks & kRowLargeImageDone);
  CJXExplorerImageListManager* images = config_->GetImageListManager();
  const int32_t index = images->GetImageIndex(kExplorerThumbnailImages, Plain("Photos/green.png"));
  EXPECT_GE(index, 0) << "the thumbnail is in the large list";
  EXPECT_EQ(images->GetImageList(kExplorerThumbnailImages)->GetAddedCount(), 1) << "one picture for the one file";
  // The whole 48 x 36 thumbnail (the picture's proportions) shows in the tile.
  EXPECT_GE(PicturePixelsIn("Photos/green.png"), 48 * 36 * 9 / 10);

  ASSERT_TRUE(config_->ExecuteExplorerCommand(kCmdDetails, nullptr));
  JxPumpMessages();
  EXPECT_EQ(PicturePixelsIn("Photos/green.png"), 0) << "small images are icons";
  EXPECT_EQ(images->GetImageList(kExplorerThumbnailImages)->GetAddedCount(), 1) << "drawing makes none again";

  // A row that goes lets its pictures go.
  config_->ForgetItemImages(row);
  EXPECT_FALSE(row->m_marks & (kRowLargeImageDone | kRowSmallImageDone));
  EXPECT_EQ(images->GetImageIndex(kExplorerThumbnailImages, Plain("Photos/green.png")), -1);
}

// A folder remembered in the thumbnail view opens in it with tiles for the
// large images, as the command lays them out.
TEST_F(ItemImagesTest, AFolderOpenedInItsRememberedThumbnailViewShowsWholeThumbnails) {
  config_->GetViewHandler()->SetViewMode(Location("Photos"), kFileListThumbnails);
  Browse("Photos");
  ASSERT_EQ(list_->GetExplorerViewMode(), kFileListThumbnails);
  const RECT picture = list_->GetView()->GetTilePictureRect();
  EXPECT_EQ(picture.right - picture.left, 48);
  EXPECT_EQ(picture.bottom - picture.top, 36);
  EXPECT_GE(PicturePixelsIn("Photos/green.png"), 48 * 36 * 9 / 10);
}

// Rows without a thumbnail show the icon of their kind or entry: a page with
// the colour of its kind, a folder, in the small views and in the thumbnail view.
namespace progress_seen {
std::vector<std::string> texts;
std::vector<int32_t> positions;
int clears = 0;
}  // namespace progress_seen

// Reading a folder's images shows the main window's progress, a step a row,
// and ends it; a progress another operation shows is left to that operation.
TEST_F(ItemImagesTest, ReadingAFoldersImagesShowsItsProgress) {
  for (const char* name : {"Photos/a.avi", "Photos/b.wav"}) jxtest::WriteFileText(dir_ / name, "x");
  progress_seen::texts.clear();
  progress_seen::positions.clear();
  progress_seen::clears = 0;
  ProgressDisplayServices seen;
  seen.showProgressText = [](const char* text, int32_t, int32_t, int32_t) {
    progress_seen::texts.push_back(text ? text : "");
  };
  seen.drawProgressPosition = [](const ProgressState* state) { progress_seen::positions.push_back(state->ps_Current); };
  seen.clearProgressDisplay = [] { ++progress_seen::clears; };
  const ProgressDisplayServices saved = SetProgressDisplayServices(seen);
  Browse("Photos");
  EXPECT_EQ(progress_seen::texts, std::vector<std::string>({"Reading pictures..."}));
  EXPECT_EQ(progress_seen::positions, std::vector<int32_t>({1, 2, 3}));
  EXPECT_EQ(progress_seen::clears, 1);
  EXPECT_EQ(ProgressDisplayActive, 0);

  progress_seen::texts.clear();
  progress_seen::clears = 0;
  StartProgressWithText(0, 10, "Copying", 0, 0, 0);
  list_->Refresh();
  EXPECT_EQ(progress_seen::texts, std::vector<std::string>({"Copying"}));
  EXPECT_EQ(progress_seen::clears, 0);
  EXPECT_EQ(ProgressDisplayActive, 1);
  EndProgressImpl();
  SetProgressDisplayServices(saved);
}

TEST_F(ItemImagesTest, OtherRowsShowTheIconOfTheirKind) {
  jxtest::WriteFileText(dir_ / "Photos" / "song.wav", "not sound");
  jxtest::WriteFileText(dir_ / "Photos" / "clip.avi", "not video");
  std::filesystem::create_directories(dir_ / "Photos" / "Album");
  struct Case {
    const char* name;
    QRgb colour;
  };
  const Case cases[] = {
      {"Photos/song.wav", qRgb(40, 160, 70)},  // sound
      {"Photos/clip.avi", qRgb(40, 90, 200)},  // video
      {"Photos/Album", qRgb(235, 190, 60)},    // folder
  };
  Browse("Photos");
  list_->Refresh();
  for (UINT view : {kCmdDetails, kCmdList, kCmdLargeSymbols}) {
    ASSERT_TRUE(config_->ExecuteExplorerCommand(view, nullptr));
    JxPumpMessages();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " in view " + std::to_string(view));
      EXPECT_GE(PixelsIn(c.name, c.colour), view == kCmdLargeSymbols ? 60 : 8);
      if (view != kCmdLargeSymbols) {
        // The name follows the icon, whole.
        RECT cell{};
        ASSERT_TRUE(list_->GetView()->GetItemRect(Row(c.name), &cell));
        EXPECT_GE(Row(c.name)->m_rcText.left, cell.left + 16);
        EXPECT_LE(Row(c.name)->m_rcText.right, cell.right);
      }
      for (const Case& other : cases)
        if (other.colour != c.colour) EXPECT_EQ(PixelsIn(c.name, other.colour), 0) << other.name;
    }
  }
}

// The strips hold a cell for every icon index at either size; the indexes no
// rule gives stay transparent, the file pages carry their kind's colour.
TEST(ExplorerIconStrip, EveryIconHasItsCellAtTheListsSize) {
  for (const SIZE cell : {SIZE{48, 36}, SIZE{16, 16}}) {
    SCOPED_TRACE(cell.cx);
    HBITMAP strip = MakeExplorerIconStrip(nullptr, cell);
    ASSERT_NE(strip, nullptr);
    BITMAP info{};
    GetObject(strip, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, cell.cx * kExplorerIconCount);
    EXPECT_EQ(info.bmHeight, cell.cy);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, strip);
    auto colours = [&](int index) {
      std::set<COLORREF> seen;
      for (int y = 0; y < cell.cy; ++y)
        for (int x = 0; x < cell.cx; ++x) seen.insert(GetPixel(dc, index * cell.cx + x, y) & 0xFFFFFF);
      return seen;
    };
    for (int index : {6, 8, 20, 39}) EXPECT_EQ(colours(index), std::set<COLORREF>{RGB(255, 0, 255)}) << index;
    for (int index : {29, 30, 31, 48, 7, 1, 3, 12}) EXPECT_GT(colours(index).size(), 1u) << index;
    for (int index : {29, 30, 31}) EXPECT_TRUE(colours(index).count(ExplorerIconColour(index))) << index;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(strip);
  }
}

// A later run of the program, in a process of its own: it shows the folder
// named by JX_PHOTO_FOLDER in the thumbnail view and writes how many pixels
// of the photo's tile show the photo into JX_PHOTO_RESULT. Skipped in a
// plain run.
TEST_F(ItemImagesTest, LaterRunShowsThePhotoFolder) {
  const char* folder = std::getenv("JX_PHOTO_FOLDER");
  const char* result = std::getenv("JX_PHOTO_RESULT");
  if (!folder || !result) GTEST_SKIP() << "started only by ItemImagesTest.APhotoFoldersThumbnailsComeBackFromTheCacheInTheNextRun";
  list_->BrowseTo(std::string("fs::") + folder + "/");
  JxPumpMessages();
  ASSERT_TRUE(config_->ExecuteExplorerCommand(kCmdLargeSymbols, nullptr));
  JxPumpMessages();
  CJX_JXTLCViewItem* row = list_->FindItemByPath(std::string(folder) + "/trip.png");
  ASSERT_NE(row, nullptr);
  RECT cell{};
  ASSERT_TRUE(list_->GetView()->GetItemRect(row, &cell));
  const QImage shown = JxReadWindowPixels(list_->GetView()->GetControlWindow(), true);
  int count = 0;
  for (int y = std::max<LONG>(0, cell.top); y < std::min<LONG>(shown.height(), cell.bottom); ++y)
    for (int x = std::max<LONG>(0, cell.left); x < std::min<LONG>(shown.width(), cell.right); ++x)
      count += NearPicture(shown.pixel(x, y)) ? 1 : 0;
  std::ofstream(result) << count;
}

// The pixels of the photo that a later run of the program shows.
int PhotoPixelsOfALaterRun(const std::filesystem::path& folder) {
  const std::filesystem::path result = folder.parent_path() / "shown.txt";
  std::filesystem::remove(result);
  setenv("JX_PHOTO_FOLDER", folder.c_str(), 1);
  setenv("JX_PHOTO_RESULT", result.c_str(), 1);
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=ItemImagesTest.LaterRunShowsThePhotoFolder";
  char* argv[] = {self.data(), filter.data(), nullptr};
  // The later run runs its one test whichever shard of this binary runs here.
  std::vector<std::pair<std::string, std::string>> shards;
  for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"})
    if (const char* value = std::getenv(name)) {
      shards.emplace_back(name, value);
      unsetenv(name);
    }
  pid_t child = 0;
  const int spawned = posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, environ);
  for (const auto& [name, value] : shards) setenv(name.c_str(), value.c_str(), 1);
  unsetenv("JX_PHOTO_FOLDER");
  unsetenv("JX_PHOTO_RESULT");
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -2;
  int count = -3;
  std::ifstream(result) >> count;
  return count;
}

TEST_F(ItemImagesTest, APhotoFoldersThumbnailsComeBackFromTheCacheInTheNextRun) {
  const std::filesystem::path folder = dir_ / "Trip";
  std::filesystem::create_directories(folder);
  QImage picture(96, 72, QImage::Format_RGB32);
  picture.fill(kPictureColour);
  const std::filesystem::path photo = folder / "trip.png";
  ASSERT_TRUE(picture.save(QString::fromStdString(photo.string()), "PNG"));
  constexpr int kWhole = 48 * 36 * 9 / 10;
  // The first run makes the thumbnail and keeps it in the folder's cache.
  EXPECT_GE(PhotoPixelsOfALaterRun(folder), kWhole);
  EXPECT_TRUE(std::filesystem::exists(folder / "JXFileRelatedCache.JXC2"));
  // The photo's bytes become unreadable, its size and time stay: the next
  // run can only have its thumbnail from the cache.
  const auto written = std::filesystem::last_write_time(photo);
  const std::vector<uint8_t> garbage(std::filesystem::file_size(photo), 0x5A);
  jxtest::WriteFileBytes(photo, garbage);
  std::filesystem::last_write_time(photo, written);
  EXPECT_GE(PhotoPixelsOfALaterRun(folder), kWhole);
  // A photo changed since (a later time) is read again: this one shows nothing.
  std::filesystem::last_write_time(photo, written + std::chrono::seconds(5));
  EXPECT_EQ(PhotoPixelsOfALaterRun(folder), 0);
}

}  // namespace
