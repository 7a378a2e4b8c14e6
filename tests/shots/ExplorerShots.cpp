// Shots of the media explorer's window, made by its configuration from the
// shipped skin: the folder tree beside the file list, showing a folder of a
// camera's memory card.
#include "Shots.h"
#include "ShownFolders.h"

#include "app/services/InstallServices.h"
#include "core/files/ProgramFolders.h"
#include "explorer/config/ExplorerConfig.h"
#include "explorer/easy/ExplorerConfigEasyFotos.h"
#include "explorer/settings/ExplorerSettings.h"
#include "explorer/vcr/ExplorerConfigEasyVCR.h"
#include "tv/recorder/RecorderExplorerServices.h"
#include "formats/import/ImportController.h"
#include "formats/import/ImportFilters.h"
#include "formats/support/FfmpegTool.h"
#include "model/insert/AddFile.h"
#include "model/records/Lookups.h"
#include "project/load/TakeFiles.h"
#include "platform/ui/Menus.h"
#include "explorer/list/FileList.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "explorer/list/TreeListFileEntry.h"
#include "explorer/thumbs/ThumbnailCacheService.h"
#include "explorer/window/ExplorerMainWindow.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/controls/toolbar/CJX_ToolBar.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Volumes.h"
#include "support/ModelServiceSets.h"
#include "support/TestSupport.h"


#include <QColor>
#include <QImage>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace shots {
namespace {

namespace fs = std::filesystem;

// The program's explorer configuration on its window of a folder tree and a
// file list, the rows wearing the icons of their kinds from its image lists;
// the tree (IDC_JXTLC2) and the file list (IDC_JXTLC1) follow each other.
struct ShotExplorerConfig : CExplorerConfigEasy {
  ShotExplorerConfig() {
    SetSettings(&GetExplorerSettings());
    SetSaveSettingsOnClose(false);
  }
  void FillButtonTable() override {}  // the window has no location buttons
  void AddListControl(const std::string& name, CJXExplorerJxtlcFileList* list) override {
    GetLinkGroups()[0].lists.push_back(list);
    list->SetViewMode(name == "IDC_JXTLC2" ? kFileListTree : kFileListDetails);
  }
};

// A memory card with a holiday's clips and pictures, mounted as a volume at a
// short mount point named after its label, as the system mounts a card: the
// pictures show it at /media/CAMERA.
fs::path MakeCard() {
  const fs::path card = jxtest::ScratchDir("explorer-media") / "CAMERA";
  fs::remove_all(card);
  const fs::path holiday = card / "Holiday 2026";
  for (const char* folder : {"Beach", "Harbour", "Mountains"}) fs::create_directories(holiday / folder);
  fs::create_directories(card / "Birthday");
  const std::vector<std::pair<const char*, size_t>> files{
      {"Beach walk.avi", 48213}, {"Boat trip.mpg", 120511}, {"Sunset.jpg", 2304},
      {"Ice cream.jpg", 1877},   {"Waves.wav", 8820},
  };
  // One afternoon of the holiday, so the picture is the same on every run.
  const std::chrono::sys_seconds afternoon{std::chrono::sys_days{std::chrono::year{2026} / 7 / 14} +
                                           std::chrono::hours{14}};
  fs::file_time_type when = fs::file_time_type::clock::from_sys(afternoon);
  for (const auto& [name, size] : files) {
    std::ofstream(holiday / name) << std::string(size, 'x');
    fs::last_write_time(holiday / name, when);
    when += std::chrono::minutes{17};
  }
  JxSimulatedVolume volume;
  volume.root = card.string();
  volume.driveType = DRIVE_REMOVABLE;
  volume.label = "CAMERA";
  volume.fileSystem = "FAT32";
  JxAddSimulatedVolume(volume);
  return card;
}

// Unmounts the card and removes it with its mount folder.
void RemoveCard(const fs::path& card) {
  JxRemoveSimulatedVolume(card.string());
  fs::remove_all(card);
  std::error_code ignored;
  fs::remove(card.parent_path(), ignored);  // only when no other mount is left in it
}

void ExplorerWindowShot(ShotFixture& f, ShotRun& run) {
  const fs::path card = MakeCard();
  const ShowFolderAs mounted(card.parent_path(), "/media");
  Stage stage(&f.owner, 800, 420);
  InitExplorerSettings();
  GetExplorerSettings().showAllFiles = true;  // the card's files whatever modules there are
  {
    ShownFoldersConfig<ShotExplorerConfig> config;
    ASSERT_TRUE(config.CreateMainWindow(&stage, 100, true));
    CJXExplorerJxtlcFileList* files = config.GetFileList(0);
    ASSERT_NE(files, nullptr);
    files->BrowseTo("fs::" + (card / "Holiday 2026").string() + "/");
    if (CJX_JXTLCViewItem* clip = files->FindItemByPath((card / "Holiday 2026" / "Boat trip.mpg").string()))
      files->SelectItem(clip, true, false);
    JxPumpMessages();
    run.Grab(stage.m_hWnd);
  }
  InitExplorerSettings();
  RemoveCard(card);
}

// The explorer window made narrow and then laid out wider, its file list in
// details still narrower than its columns: the horizontal bar below the rows
// is one piece, its end caps beside its arrows.
void DetailsGrownShot(ShotFixture& f, ShotRun& run) {
  const fs::path card = MakeCard();
  const ShowFolderAs mounted(card.parent_path(), "/media");
  Stage stage(&f.owner, 820, 420);
  InitExplorerSettings();
  GetExplorerSettings().showAllFiles = true;  // the card's files whatever modules there are
  {
    ShownFoldersConfig<ShotExplorerConfig> config;
    ASSERT_TRUE(config.CreateMainWindow(&stage, 100, true));
    const HWND main = config.GetMainWindow()->GetSafeHwnd();
    ::SetWindowPos(main, nullptr, 0, 0, 620, 420, SWP_NOZORDER);
    CJXExplorerJxtlcFileList* files = config.GetFileList(0);
    ASSERT_NE(files, nullptr);
    files->BrowseTo("fs::" + (card / "Holiday 2026").string() + "/");
    JxPumpMessages();
    ::SetWindowPos(main, nullptr, 0, 0, 820, 420, SWP_NOZORDER);
    JxPumpMessages();
    run.Grab(stage.m_hWnd);
  }
  InitExplorerSettings();
  RemoveCard(card);
}

// The main screen's explorer with a right click on a clip of the card: the
// list's menu with the view, clipboard and file commands and two recent folders.
void ContextMenuShot(ShotFixture& f, ShotRun& run) {
  const fs::path card = MakeCard();
  const ShowFolderAs mounted(card.parent_path(), "/media");
  Stage stage(&f.owner, 800, 480);
  InitExplorerSettings();
  GetExplorerSettings().showAllFiles = true;  // the card's files whatever modules there are
  RecentFolders().clear();
  AddRecentFolder(("fs::" + (card / "Birthday").string() + "/").c_str());
  AddRecentFolder(("fs::" + (card / "Holiday 2026" / "Beach").string() + "/").c_str());
  {
    ShownFoldersConfig<CExplorerConfigEasyFotos> config;
    config.SetSaveSettingsOnClose(false);
    ASSERT_TRUE(config.CreateMainWindow(&stage, 100, true));
    ::SetWindowPos(config.GetMainWindow()->GetSafeHwnd(), nullptr, 0, 0, 800, 480, SWP_NOZORDER);
    CJXExplorerJxtlcFileList* files = config.GetCurrentFileList();
    ASSERT_NE(files, nullptr);
    files->BrowseTo("fs::" + (card / "Holiday 2026").string() + "/");
    CJX_JXTLCViewItem* clip = files->FindItemByPath((card / "Holiday 2026" / "Boat trip.mpg").string());
    ASSERT_NE(clip, nullptr);
    files->SelectItem(clip, true, false);
    JxPumpMessages();
    bool grabbed = false;
    JxOnMenuIdle([&](HWND popup) {
      if (grabbed) return;
      grabbed = true;
      ::UpdateWindow(popup);
      run.Grab(popup);
      JxInputKey(VK_ESCAPE, true);
      JxInputKey(VK_ESCAPE, false);
    });
    RECT r{};
    files->GetView()->GetItemRect(clip, &r);
    POINT at{r.left + 30, (r.top + r.bottom) / 2};
    ::ClientToScreen(files->GetView()->GetControlWindow(), &at);
    config.OnItemClicked(files, at);
    JxOnMenuIdle(nullptr);
    EXPECT_TRUE(grabbed);
  }
  RecentFolders().clear();
  InitExplorerSettings();
  RemoveCard(card);
}

// The main screen's explorer in a window too short for its location
// buttons: the tool bar's scroll bar shows beside them, scrolled down by one
// press of its arrow, and the user's link to the card's holiday folder ends
// the buttons.
void ScrolledToolBarShot(ShotFixture& f, ShotRun& run) {
  const fs::path card = MakeCard();
  const ShowFolderAs mounted(card.parent_path(), "/media");
  Stage stage(&f.owner, 900, 300);
  InitExplorerSettings();
  GetExplorerSettings().showAllFiles = true;
  {
    ShownFoldersConfig<CExplorerConfigEasyFotos> config;
    config.SetSaveSettingsOnClose(false);
    ASSERT_TRUE(config.CreateMainWindow(&stage, 100, true));
    ::SetWindowPos(config.GetMainWindow()->GetSafeHwnd(), nullptr, 0, 0, 900, 300, SWP_NOZORDER);
    CJXExplorerJxtlcFileList* files = config.GetCurrentFileList();
    ASSERT_NE(files, nullptr);
    files->BrowseTo("fs::" + (card / "Holiday 2026").string() + "/");
    config.AddFolderLink(nullptr, nullptr);
    JxPumpMessages();
    CJX_ToolBar* bar = config.GetToolBar();
    ASSERT_NE(bar, nullptr);
    CJX_ScrollBar* scroll = bar->GetScrollBar();
    ASSERT_NE(scroll, nullptr);
    CWnd* down = scroll->GetPart(CJX_ScrollBar::kSecondButton, FALSE);
    ASSERT_NE(down, nullptr);
    EXPECT_TRUE(::IsWindowVisible(down->GetSafeHwnd()));
    JxAdvanceClock(1000);
    JxClickClient(down->GetSafeHwnd(), POINT{4, 4});
    JxPumpMessages();
    EXPECT_EQ(bar->GetScrollOffset(false), -30);
    run.Grab(stage.m_hWnd);
  }
  InitExplorerSettings();
  RemoveCard(card);
}

// The menu a press on the tab triangle of a link button opens: the link can
// be renamed and deleted.
void TabTriangleMenuShot(ShotFixture& f, ShotRun& run) {
  const fs::path card = MakeCard();
  const ShowFolderAs mounted(card.parent_path(), "/media");
  Stage stage(&f.owner, 800, 480);
  InitExplorerSettings();
  {
    ShownFoldersConfig<CExplorerConfigEasyFotos> config;
    config.SetSaveSettingsOnClose(false);
    ASSERT_TRUE(config.CreateMainWindow(&stage, 100, true));
    ::SetWindowPos(config.GetMainWindow()->GetSafeHwnd(), nullptr, 0, 0, 800, 480, SWP_NOZORDER);
    config.AddFolderLink(("fs::" + (card / "Birthday").string() + "/").c_str(), nullptr);
    JxPumpMessages();
    CWnd* link = config.GetToolBar()->FindControlByName("IDC_USER_BUTTON_00000");
    ASSERT_NE(link, nullptr);
    bool grabbed = false;
    JxOnMenuIdle([&](HWND popup) {
      if (grabbed) return;
      grabbed = true;
      ::UpdateWindow(popup);
      run.Grab(popup);
      JxInputKey(VK_ESCAPE, true);
      JxInputKey(VK_ESCAPE, false);
    });
    JxAdvanceClock(1000);
    JxClickClient(link->GetSafeHwnd(), POINT{100, 17});
    JxPumpMessages();
    JxOnMenuIdle(nullptr);
    EXPECT_TRUE(grabbed);
  }
  InitExplorerSettings();
  RemoveCard(card);
}

// The main screen's explorer showing a folder of photos as thumbnails; the
// movie uses one of them, whose tile carries the red mark.
std::string& PackagePreviewFile() {
  static std::string path;
  return path;
}

// Pictures of a sky over a ground, written into a folder made afresh.
struct Photo {
  const char* name;
  int width, height;
  QColor sky, ground;
};
void WritePhotos(const fs::path& folder, const std::vector<Photo>& photos) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const Photo& p : photos) {
    QImage picture(p.width, p.height, QImage::Format_RGB32);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) picture.setPixelColor(x, y, y < p.height * 3 / 5 ? p.sky : p.ground);
    picture.save(QString::fromStdString((folder / p.name).string()));
  }
}

// The main screen's explorer of 640 x 360 showing a folder in large symbols;
// `prepare` marks or selects files before the picture is taken.
void GrabAsThumbnails(ShotFixture& f, ShotRun& run, const fs::path& folder,
                      const std::function<void(CJXExplorerJxtlcFileList*)>& prepare) {
  InstallThumbnailCacheServices();
  Stage stage(&f.owner, 640, 360);
  InitExplorerSettings();
  GetExplorerSettings().showAllFiles = true;
  {
    ShownFoldersConfig<CExplorerConfigEasyFotos> config;
    config.SetSaveSettingsOnClose(false);
    ASSERT_TRUE(config.CreateMainWindow(&stage, 100, true));
    ::SetWindowPos(config.GetMainWindow()->GetSafeHwnd(), nullptr, 0, 0, 640, 360, SWP_NOZORDER);
    CJXExplorerJxtlcFileList* files = config.GetCurrentFileList();
    ASSERT_NE(files, nullptr);
    files->BrowseTo("fs::" + folder.string() + "/");
    config.ExecuteExplorerCommand(kCmdLargeSymbols, nullptr);
    prepare(files);
    JxPumpMessages();
    run.Grab(stage.m_hWnd);
  }
  InitExplorerSettings();
}

void ThumbnailViewShot(ShotFixture& f, ShotRun& run) {
  const fs::path home = jxtest::ScratchDir("explorer-photos");
  const ShowFolderAs homes(home, "");
  const fs::path folder = home / "home" / "user" / "Pictures";
  // Pictures of a few colours and shapes, one of them upright.
  WritePhotos(folder, {
                          {"Beach.jpg", 320, 240, QColor(90, 170, 230), QColor(230, 205, 140)},
                          {"Forest.png", 320, 240, QColor(150, 200, 240), QColor(40, 120, 50)},
                          {"Tower.jpg", 180, 320, QColor(60, 90, 160), QColor(120, 110, 100)},
                          {"Sunset.bmp", 320, 200, QColor(240, 140, 60), QColor(60, 40, 70)},
                      });
  // A content package beside them, shown by the preview picture it carries
  // (extracted elsewhere, as the content library does).
  std::ofstream(folder / "Sea pack.mtp") << "PK";
  const fs::path extracted = jxtest::ScratchDir("explorer-package-preview");
  fs::create_directories(extracted);
  {
    QImage preview(240, 180, QImage::Format_RGB32);
    preview.fill(QColor(30, 110, 160));
    for (int y = 120; y < 180; ++y)
      for (int x = 0; x < 240; ++x) preview.setPixelColor(x, y, QColor(240, 240, 250));
    preview.save(QString::fromStdString((extracted / "Sea pack.jpg").string()), "JPG", 95);
  }
  PackagePreviewFile() = (extracted / "Sea pack.jpg").string();
  // Two takes of a recording of two scenes, each shown by its own scene.
  const ModelServiceSets savedSets = CurrentModelServiceSets();
  InstallServices(kFormatServices | kArrangementServices | kImportServices);
  const bool madeController = !JxGetImportController() && CreateImportController();
  const std::string recording = readerfix::FfmpegFixture(
      "explorer-two-scenes.avi", {"-f", "lavfi", "-i", "color=c=0xD04030:size=320x180:rate=25:duration=1", "-f",
                                  "lavfi", "-i", "color=c=0x30A060:size=320x180:rate=25:duration=1", "-filter_complex",
                                  "[0:v][1:v]concat=n=2:v=1[out]", "-map", "[out]", "-c:v", "mpeg4", "-q:v", "2"});
  if (PlayListEntry* scene = recording.empty() ? nullptr
                                               : AddFileToArrangement(recording.c_str(), recording.c_str(), 0, 0, f.movie,
                                                                      2, true, 0, ADD_FROM_EXPLORER, -1)) {
    const int32_t second = f.movie->pi_Periods;
    SampleInfo* track = GetTrackOfObject(f.movie, scene);
    SaveObjectPartToFile(f.movie, track, scene, (folder / "Scene 1.tak").c_str(), 0, 0, second, second);
    SaveObjectPartToFile(f.movie, track, scene, (folder / "Scene 2.tak").c_str(), second, 0, 2 * second, second);
  }
  const ExplorerLocationServices savedLocations = ExplorerLocationServiceSlot().Update(
      [](ExplorerLocationServices& s) { s.extractPackagePreview = [](const char*) { return PackagePreviewFile(); }; });
  GrabAsThumbnails(f, run, folder, [&](CJXExplorerJxtlcFileList* files) {
    // As the explorer marks a file the movie uses.
    if (auto* used = dynamic_cast<CJXExplorerJxtlcFileEntry*>(files->FindItemByPath((folder / "Forest.png").string())))
      used->m_marks |= kRowUsedInMovie;
  });
  ExplorerLocationServiceSlot().Update([&](ExplorerLocationServices& s) { s = savedLocations; });
  if (madeController) DestroyImportController();
  ExchangeModelServiceSets(savedSets);
  fs::remove_all(home);
  fs::remove_all(extracted);
}

// The main screen's explorer showing photos with long names as thumbnails:
// each name wraps over the two lines below its picture, one longer than that
// ends in "...", and the selected one shows whole below its tile.
void LongNamesShot(ShotFixture& f, ShotRun& run) {
  const fs::path home = jxtest::ScratchDir("explorer-long-names");
  const ShowFolderAs homes(home, "");
  const fs::path folder = home / "home" / "user" / "Pictures";
  WritePhotos(folder, {
                          {"Mountain lake at dawn.jpg", 320, 240, QColor(150, 190, 230), QColor(50, 90, 120)},
                          {"Grandma's birthday.jpg", 320, 240, QColor(230, 200, 170), QColor(160, 60, 60)},
                          {"Sea.jpg", 320, 240, QColor(90, 170, 230), QColor(30, 90, 160)},
                          {"Harbour lights.png", 320, 200, QColor(30, 40, 80), QColor(230, 190, 80)},
                          {"Our first day on the beach.jpg", 320, 240, QColor(90, 170, 230), QColor(230, 205, 140)},
                      });
  GrabAsThumbnails(f, run, folder, [&](CJXExplorerJxtlcFileList* files) {
    if (CJX_JXTLCViewItem* photo = files->FindItemByPath((folder / "Harbour lights.png").string()))
      files->SelectItem(photo, true, false);
  });
  fs::remove_all(home);
}

// The main screen's explorer in its details view: each row with the icon of
// its kind (folders, sounds, videos, pictures, a take, a title, other files).
void DetailsIconsShot(ShotFixture& f, ShotRun& run) {
  const fs::path home = jxtest::ScratchDir("explorer-kinds");
  const ShowFolderAs homes(home, "");
  const fs::path folder = home / "home" / "user" / "Videos";
  fs::remove_all(home);
  fs::create_directories(folder / "Holiday");
  // One afternoon, so the picture is the same on every run.
  const std::chrono::sys_seconds afternoon{std::chrono::sys_days{std::chrono::year{2026} / 8 / 2} +
                                           std::chrono::hours{15}};
  const fs::file_time_type when = fs::file_time_type::clock::from_sys(afternoon);
  // Files of sizes like real ones, from a few hundred bytes to some
  // megabytes; the larger ones sparse, so they take no room on the disk.
  const std::vector<std::pair<const char*, uintmax_t>> files{
      {"Birthday.tak", 3481600}, {"Interview.wav", 1764044}, {"Opening.ttl", 2918}, {"Party.avi", 4812800},
      {"Readme.txt", 734},       {"Song.mp3", 3145728},      {"Sunset.jpg", 284112}, {"Trip.mpg", 5242880},
  };
  for (const auto& [name, size] : files) {
    std::ofstream(folder / name) << "x";
    fs::resize_file(folder / name, size);
    fs::last_write_time(folder / name, when);
  }
  fs::last_write_time(folder / "Holiday", when);
  Stage stage(&f.owner, 900, 300);
  InitExplorerSettings();
  GetExplorerSettings().showAllFiles = true;
  {
    ShownFoldersConfig<CExplorerConfigEasyFotos> config;
    config.SetSaveSettingsOnClose(false);
    ASSERT_TRUE(config.CreateMainWindow(&stage, 100, true));
    ::SetWindowPos(config.GetMainWindow()->GetSafeHwnd(), nullptr, 0, 0, 900, 300, SWP_NOZORDER);
    CJXExplorerJxtlcFileList* files = config.GetCurrentFileList();
    ASSERT_NE(files, nullptr);
    files->BrowseTo("fs::" + folder.string() + "/");
    config.ExecuteExplorerCommand(kCmdDetails, nullptr);
    JxPumpMessages();
    run.Grab(stage.m_hWnd);
  }
  InitExplorerSettings();
  fs::remove_all(home);
}

// The recorder's explorer panel as the recorder shows it on its "Photos" tab:
// the import tool bar's location buttons beside the card's files as thumbnails.
struct ShotRecorder : CRecorderExplorerHost {
  HWND window = nullptr;
  HWND GetRecorderWindow() override { return window; }
  bool HasBottomBar() override { return true; }
  void SendBottomBarCommand(UINT) override {}
  int GetActiveTab() override { return 0; }
  bool IsExplorerPanelShown() override { return true; }
  void SetStatusText(const std::string&, int, int) override {}
  void UpdatePathDisplay(const std::string&) override {}
  bool ForwardKey(const MSG&) override { return false; }
  void PlayExplorerSelection() override {}
  bool IsActive() override { return false; }
};

void RecorderPanelShot(ShotFixture& f, ShotRun& run) {
  const fs::path card = MakeCard();
  const ShowFolderAs mounted(card.parent_path(), "/media");
  // The card's pictures and clips as the camera wrote them, so that each
  // tile shows its own picture.
  const fs::path holiday = card / "Holiday 2026";
  struct Photo {
    const char* name;
    QColor sky, ground;
  };
  for (const Photo& p : {Photo{"Sunset.jpg", QColor(240, 140, 60), QColor(60, 40, 70)},
                         Photo{"Ice cream.jpg", QColor(250, 225, 235), QColor(150, 90, 60)}}) {
    QImage picture(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) picture.setPixelColor(x, y, y < 150 ? p.sky : p.ground);
    const auto when = fs::last_write_time(holiday / p.name);
    picture.save(QString::fromStdString((holiday / p.name).string()), "JPG", 90);
    fs::last_write_time(holiday / p.name, when);
  }
  struct Clip {
    const char* name;
    const char* fixture;
    const char* colour;
    const char* codec;
  };
  for (const Clip& c : {Clip{"Beach walk.avi", "card-beach-walk.avi", "color=c=0x58A8E0:size=320x240:rate=25:duration=1",
                             "mpeg4"},
                        Clip{"Boat trip.mpg", "card-boat-trip.mpg", "color=c=0x2A6E9A:size=320x240:rate=25:duration=1",
                             "mpeg1video"}}) {
    const std::string made = readerfix::FfmpegFixture(c.fixture, {"-f", "lavfi", "-i", c.colour, "-c:v", c.codec, "-q:v", "2"});
    if (made.empty()) continue;
    const auto when = fs::last_write_time(holiday / c.name);
    fs::copy_file(made, holiday / c.name, fs::copy_options::overwrite_existing);
    fs::last_write_time(holiday / c.name, when);
  }
  const ModelServiceSets savedSets = CurrentModelServiceSets();
  InstallServices(kFormatServices | kArrangementServices | kImportServices);
  const bool madeController = !JxGetImportController() && CreateImportController();
  InstallThumbnailCacheServices();
  Stage stage(&f.owner, 720, 460);
  InitExplorerSettings();
  GetExplorerSettings().showAllFiles = true;
  {
    ShotRecorder recorder;
    recorder.window = stage.m_hWnd;
    ShownFoldersConfig<CExplorerConfigEasyVCR> config(&recorder);
    config.SetSaveSettingsOnClose(false);
    ASSERT_TRUE(config.CreateMainWindow(&stage, 101, true));
    ::SetWindowPos(config.GetMainWindow()->GetSafeHwnd(), nullptr, 0, 0, 720, 460, SWP_NOZORDER);
    config.SetThumbnailMode(true);
    config.BrowseToPath((card / "Holiday 2026").string() + "/");
    JxPumpMessages();
    run.Grab(stage.m_hWnd);
  }
  InitExplorerSettings();
  if (madeController) DestroyImportController();
  ExchangeModelServiceSets(savedSets);
  RemoveCard(card);
}

std::vector<Shot> ExplorerShotTable() {
  return {
      {"explorer-window", "Media explorer: the folder tree and the files of a memory card's folder", ExplorerWindowShot},
      {"explorer-context-menu", "Media explorer: the menu of a clip with two recent folders", ContextMenuShot},
      {"explorer-details-grown",
       "Media explorer: the window laid out wider after it was made, the details' horizontal bar in one piece",
       DetailsGrownShot},
      {"explorer-thumbnails", "Media explorer: a folder of photos, two takes and a content package as thumbnails, one marked as used by the movie",
       ThumbnailViewShot},
      {"explorer-thumbnails-long-names",
       "Media explorer: photos with long names as thumbnails, each name over two lines, one selected", LongNamesShot},
      {"explorer-details-icons", "Media explorer: the details view with the icon of each file's kind",
       DetailsIconsShot},
      {"explorer-toolbar-scrolled",
       "Media explorer: location buttons too many for the window, scrolled by the scroll bar beside them",
       ScrolledToolBarShot},
      {"explorer-tab-triangle-menu", "Media explorer: the menu of a link button's tab triangle", TabTriangleMenuShot},
      {"explorer-recorder-panel", "Recorder's explorer panel: location buttons and a card's files as thumbnails",
       RecorderPanelShot},
  };
}

const ShotGroup kExplorerShots("72-explorer", ExplorerShotTable);

}  // namespace
}  // namespace shots
