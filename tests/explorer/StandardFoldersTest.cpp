// The main explorer's standard content folders: which files each shows and
// which sub-folders it hides, the view mode each opens in, the details
// columns and the table of the tool bar's location buttons.
#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "explorer/easy/ExplorerConfigEasyFotos.h"
#include "explorer/easy/ExplorerHelpers.h"
#include "explorer/entries/ExplorerFileEntry.h"
#include "explorer/locations/FolderScanner.h"
#include "explorer/view/ViewHandler.h"
#include "formats/import/ImportController.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

class StandardFoldersTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = ProgramSettings;
    dir_ = jxtest::ScratchDir("explorer-standard");
    Folder(ProgramSettings.AFXDirectory, "AFX");
    Folder(ProgramSettings.IFXDirectory, "IFX");
    Folder(ProgramSettings.SlideDirectory, "Slides");
    Folder(ProgramSettings.TitleDirectory, "Titles");
    Folder(ProgramSettings.BorderDirectory, "Borders");
    Folder(ProgramSettings.VisualsDirectory, "Visuals");
    Folder(ProgramSettings.StyleDirectory, "Styles");
    InitExplorerSettings();
  }
  void TearDown() override {
    ProgramSettings = saved_;
    InitExplorerSettings();
  }
  void Folder(char* setting, const char* name) {
    fs::create_directories(dir_ / name);
    std::snprintf(setting, MAX_PATH, "%s/", (dir_ / name).string().c_str());
  }
  // The names the filter of the folder lets through.
  std::set<std::string> Shown(CExplorerConfigEasy& config, const std::string& folder) {
    CJXFolderScannerFilter* filter = config.GetFilterForPath(folder);
    if (!filter) filter = config.GetDefaultFilter();
    std::set<std::string> names;
    CJXWin32FolderScanner scanner;
    scanner.SetFilter(filter);
    uint32_t counter = 0;
    for (std::unique_ptr<CJXExplorerFileEntry> e(scanner.FindFirst(folder, &counter)); e;
         e.reset(scanner.FindNext(&counter)))
      names.insert(e->GetFileName());
    return names;
  }
  ProgramSettingsRecord saved_;
  fs::path dir_;
};

TEST_F(StandardFoldersTest, EachContentFolderShowsItsOwnFileTypesAndHidesItsHelperFolders) {
  for (const char* name : {"AFX/echo.afx", "AFX/echo.tak", "AFX/loop.wav", "Slides/wipe.vfx", "Slides/cube.m3d",
                           "Slides/wipe.ifx", "Borders/frame.jpg", "Borders/frame.png", "Visuals/bars.vis",
                           "Other/film.tak", "Other/notes.rtf", "Other/song.xyz"})
    jxtest::WriteFileText(dir_ / name, "x");
  for (const char* name : {"AFX/Preview", "AFX/icons", "AFX/Rooms", "Slides/Texture_wood", "Slides/Soft"})
    fs::create_directories(dir_ / name);
  CExplorerConfigEasyFotos config;
  config.SetSaveSettingsOnClose(false);
  config.InstallFolderFilters();
  struct Case {
    const char* folder;
    std::set<std::string> shown;
  };
  const Case cases[] = {
      {"AFX", {"echo.afx", "echo.tak", "Rooms"}},
      {"Slides", {"wipe.vfx", "cube.m3d", "Soft"}},
      {"Borders", {"frame.jpg"}},
      {"Visuals", {"bars.vis"}},
      // Elsewhere the default filter: the program's own file types and folders.
      {"Other", {"film.tak", "notes.rtf"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(config, (dir_ / c.folder).string() + "/"), c.shown) << c.folder;
  // The picture-in-picture folder below the slides has a filter of its own.
  CJXFolderScannerFilter* pip = config.GetFilterForPath((dir_ / "Slides" / "Bild im Bild").string() + "/");
  ASSERT_NE(pip, nullptr);
  EXPECT_EQ(pip->GetExtensions(), (std::set<std::string>{".cfx", ".avi", ".tak"}));
}

// With the import modules in place the default filter also lets through what
// they read: a person's photos and videos, not files of unknown kinds.
TEST_F(StandardFoldersTest, TheDefaultFilterShowsThePicturesAndVideosTheImportModulesRead) {
  for (const char* name : {"Other/photo.jpg", "Other/scan.PNG", "Other/holiday.avi", "Other/song.wav",
                           "Other/song.xyz"})
    jxtest::WriteFileText(dir_ / name, "x");
  ASSERT_NE(CreateImportController(), nullptr);
  CExplorerConfigEasyFotos config;
  config.SetSaveSettingsOnClose(false);
  config.InstallFolderFilters();
  EXPECT_EQ(Shown(config, (dir_ / "Other").string() + "/"),
            (std::set<std::string>{"photo.jpg", "scan.PNG", "holiday.avi", "song.wav"}));
  DestroyImportController();
}

TEST_F(StandardFoldersTest, ShowAllFilesOpensTheDefaultFilterButNotTheContentFolders) {
  jxtest::WriteFileText(dir_ / "Other" / "song.xyz", "x");
  jxtest::WriteFileText(dir_ / "AFX" / "song.xyz", "x");
  GetExplorerSettings().showAllFiles = true;
  CExplorerConfigEasyFotos config;
  config.SetSaveSettingsOnClose(false);
  config.InstallFolderFilters();
  EXPECT_EQ(Shown(config, (dir_ / "Other").string() + "/"), std::set<std::string>{"song.xyz"});
  EXPECT_TRUE(Shown(config, (dir_ / "AFX").string() + "/").empty());
}

TEST_F(StandardFoldersTest, FoldersOpenInTheirRememberedViewElseTheDefaultView) {
  ExplorerSettings& s = GetExplorerSettings();
  ReadExplorerSettings(&s, "ExplorerV3");  // the defaults: 3 or 1 per folder, default view 1
  s.folderViews["View for Visuals Directory"] = 2;
  s.folderViews.erase("View for Styles Directory");
  s.defaultView = 4 - 2;
  // The music folder opens as a list whatever was chosen for it.
  std::filesystem::create_directories(dir_ / "Songs");
  const std::string savedMusic = GetMyAudioFolder();
  SetMyAudioFolder((dir_ / "Songs").string().c_str());
  s.folderViews["View for My Audio Directory"] = 3;
  CExplorerConfigEasyFotos config;
  config.SetSaveSettingsOnClose(false);
  ASSERT_TRUE(config.ApplyFolderViews());
  EXPECT_EQ(config.GetViewModeForPath("fs::" + (dir_ / "Songs").string() + "/"), 1);
  SetMyAudioFolder(savedMusic.c_str());
  struct Case {
    const char* folder;
    int32_t mode;
  };
  const Case cases[] = {{"AFX", 3}, {"Titles", 3}, {"Visuals", 2}, {"Styles", 2}, {"Elsewhere", 2}};
  for (const Case& c : cases)
    EXPECT_EQ(config.GetViewModeForPath("fs::" + (dir_ / c.folder).string() + "/"), c.mode) << c.folder;
  // A key missing from the settings was put in with mode 0.
  EXPECT_EQ(s.folderViews.at("View for Styles Directory"), 0);
  // The views a user changes are what the settings keep.
  config.GetViewHandler()->SetViewMode("fs::" + (dir_ / "AFX").string() + "/", 1);
  config.SaveExplorerState(true);
  EXPECT_EQ(s.folderViews.at("View for AFX Directory"), 1);
  EXPECT_EQ(s.folderViews.at("View for Visuals Directory"), 2);
  EXPECT_EQ(s.defaultView, 2);
}

TEST_F(StandardFoldersTest, TheButtonTableNamesEveryStandardLocationAndTheUsersLinks) {
  ExplorerSettings& s = GetExplorerSettings();
  s.linkButtons["IDC_USER_BUTTON_00002"] = {"Holiday", "/home/anna/Holiday/", ""};
  s.linkButtons["IDC_USER_BUTTON_00004"] = {"Album", "db::\nPhotos\n", ""};
  CExplorerConfigEasyFotos config;
  config.SetSaveSettingsOnClose(false);
  config.FillButtonTable();
  config.FillButtonTable();  // a second run leaves one entry per name
  const auto& table = config.GetLinkButtons();
  EXPECT_EQ(table.size(), 16u);
  EXPECT_EQ(table.at("IDC_BUTTON_DATABASE").path, "db::");
  EXPECT_EQ(table.at("IDC_BUTTON_ONLINE_ALBUM").path, "oa::");
  EXPECT_EQ(table.at("IDC_STYLEFX").path, "fs::" + (dir_ / "Styles").string() + "/");
  EXPECT_EQ(table.at("IDC_BUTTON_CDROM").path, "no:\\cdrom\\found");
  EXPECT_EQ(table.at("IDC_USER_BUTTON_00002").path, "fs::/home/anna/Holiday/");
  EXPECT_EQ(table.at("IDC_USER_BUTTON_00004").path, "db::\nPhotos\n");
  // The settings hold the prefixed path too, so that it is written back so.
  EXPECT_EQ(s.linkButtons.at("IDC_USER_BUTTON_00002").path, "fs::/home/anna/Holiday/");
  EXPECT_EQ(config.GetSkinIniName(), "CExplorerLayoutWindowFotos.ini");
  EXPECT_EQ(config.GetToolBarIniName(), "ToolBar.ini");
}

// The last state comes back from the settings and goes into them again.
TEST_F(StandardFoldersTest, TheSavedTabIsKeptOnlyWhileItsLocationIsShown) {
  ExplorerSettings& s = GetExplorerSettings();
  fs::create_directories(dir_ / "Styles" / "Deeper");
  const std::string styles = "fs::" + (dir_ / "Styles").string() + "/";
  struct Case {
    const char* tab;
    std::string shown;
    const char* savedTab;
    std::string savedDirectory;
  };
  const Case cases[] = {
      {"IDC_STYLEFX", styles, "IDC_STYLEFX", styles},
      {"IDC_STYLEFX", styles + "Deeper/", "", styles + "Deeper/"},
      {"IDC_BUTTON_DRIVES", "fs::/", "IDC_BUTTON_DRIVES", "fs::/"},
      // A folder that is gone sends the explorer to the projects tab.
      {"IDC_STYLEFX", styles + "Gone/", "", styles + "Gone/"},
      // An online album is not remembered: the directory before stays.
      {"IDC_BUTTON_ONLINE_ALBUM", "oa::\nAlbum\n", "", "before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    s.lastActiveTab = c.tab;
    s.lastActiveDirectory = c.shown;
    CExplorerConfigEasyFotos config;
    config.FillButtonTable();
    config.RestoreLastState();
    EXPECT_EQ(config.GetCurrentPath(), c.shown);
    const bool gone = c.shown.find("Gone") != std::string::npos;
    EXPECT_EQ(config.GetActiveButton(), gone ? std::string(kDefaultTabName) : std::string(c.tab));
    s.lastActiveDirectory = "before";
    config.SaveExplorerState(true);
    config.SetSaveSettingsOnClose(false);
    EXPECT_EQ(s.lastActiveTab, c.savedTab);
    EXPECT_EQ(s.lastActiveDirectory, c.savedDirectory);
  }
}

}  // namespace
