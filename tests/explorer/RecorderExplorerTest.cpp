// The explorer panel of the TV and video recorder window, in a stand-in for
// the recorder that writes down what the panel asks of it: its skin with the
// import and effects tool bars, its image sizes, the view of the media
// centre's tabs, the keys that become the bottom bar's commands, the remote
// control's codes moving in the list and playing a file, and the status bar.
#include "explorer/vcr/ExplorerConfigEasyVCR.h"
#include "core/files/ProgramFolders.h"
#include "tv/recorder/RecorderExplorerServices.h"
#include "EasyExplorerFixture.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "explorer/locations/FolderScanner.h"
#include "explorer/list/TreeListFileEntry.h"
#include "explorer/entry/ExplorerEntry.h"
#include "explorer/view/ImageListManager.h"
#include "explorer/settings/ExplorerSettings.h"
#include "formats/import/ImportController.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/controls/toolbar/CJX_ToolBar.h"
#include "gui/layout/CJXLayoutManager.h"
#include "gui/legacy/requester/CReq.h"

#include <gtest/gtest.h>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct FakeRecorder : CRecorderExplorerHost {
  HWND window = nullptr;
  bool bottomBar = true;
  int tab = 0;
  std::vector<UINT> commands;
  std::vector<std::string> status;
  std::vector<std::string> paths;
  int played = 0;
  HWND GetRecorderWindow() override { return window; }
  bool HasBottomBar() override { return bottomBar; }
  void SendBottomBarCommand(UINT command) override { commands.push_back(command); }
  int GetActiveTab() override { return tab; }
  bool IsExplorerPanelShown() override { return true; }
  void SetStatusText(const std::string& text, int, int) override { status.push_back(text); }
  void UpdatePathDisplay(const std::string& text) override { paths.push_back(text); }
  bool ForwardKey(const MSG&) override { return false; }
  void PlayExplorerSelection() override { ++played; }
  bool IsActive() override { return true; }
};

// The recorder's lists show what the import modules read, so its holiday
// folder has two videos beside the takes.
class RecorderExplorerTest : public easy_test::EasyExplorerTest {
 protected:
  void SetUp() override {
    EasyExplorerTest::SetUp();
    config_.reset();
    ownsImports_ = JxGetImportController() == nullptr;
    ASSERT_NE(CreateImportController(), nullptr);
    for (const char* name : {"beach.mpg", "sea.mpg"}) jxtest::WriteFileText(dir_ / "Holiday" / name, "x");
    recorder_.window = parent;
    MakePanel();
  }
  void TearDown() override {
    vcr_.reset();
    if (ownsImports_) DestroyImportController();
    EasyExplorerTest::TearDown();
  }
  // A new panel, which reads the explorer settings and the content folders anew.
  void MakePanel() {
    vcr_.reset();
    vcr_ = std::make_unique<CExplorerConfigEasyVCR>(&recorder_);
    vcr_->SetSaveSettingsOnClose(false);
    ASSERT_TRUE(vcr_->CreateMainWindow(CWnd::FromHandle(parent), 101, true));
    ::SetWindowPos(vcr_->GetMainWindow()->GetSafeHwnd(), nullptr, 0, 0, 900, 700, SWP_NOZORDER);
    JxPumpMessages();
    vlist_ = vcr_->GetCurrentFileList();
    ASSERT_NE(vlist_, nullptr);
  }
  // The names of the rows the panel's list shows.
  std::set<std::string> Rows() {
    std::set<std::string> names;
    for (CJX_JXTLCViewItem* item = vlist_->GetFirstItem(nullptr); item; item = vlist_->GetNextSiblingItem(item))
      if (CJXExplorerFileEntry* entry = vlist_->GetItemEntry(item)) names.insert(entry->GetFileName());
    return names;
  }
  void Show(const std::string& name) {
    vcr_->BrowseToPath(Plain(name));
    JxPumpMessages();
  }
  CWnd* VControl(const char* name) {
    DesignerControlInfo info;
    return vcr_->GetMainWindow()->FindControlInfo(name, &info) >= 0 ? info.control : nullptr;
  }
  void KeyInList(int vk) {
    ::SetFocus(vlist_->GetView()->GetControlWindow());
    JxPressKey(vk);
  }
  FakeRecorder recorder_;
  std::unique_ptr<CExplorerConfigEasyVCR> vcr_;
  CJXExplorerJxtlcFileList* vlist_ = nullptr;
  bool ownsImports_ = false;
};

TEST_F(RecorderExplorerTest, ThePanelHasItsSkinsToolBarsAndTheRecordersImageSizes) {
  CJX_ToolBar* import = vcr_->GetRecorderToolBar(kImportToolBarId);
  CJX_ToolBar* effects = vcr_->GetRecorderToolBar(kEffectsToolBarId);
  ASSERT_NE(import, nullptr);
  ASSERT_NE(effects, nullptr);
  EXPECT_EQ(::GetDlgCtrlID(import->GetSafeHwnd()), kImportToolBarId);
  EXPECT_NE(import->FindControlByName("IDC_BUTTON_DRIVES"), nullptr);
  EXPECT_NE(effects->FindControlByName("IDC_SYNTH"), nullptr);
  EXPECT_EQ(vcr_->GetLinkButtons().size(), 18u);
  EXPECT_EQ(vcr_->GetLinkButtons().at("IDC_BUTTON_DRIVES").path, "fs::");
  CJXExplorerImageListManager* images = vcr_->GetImageListManager();
  ASSERT_EQ(images->GetImageListCount(), 2);
  EXPECT_EQ(images->GetImageList(0)->GetImageSize().cx, 152);
  EXPECT_EQ(images->GetImageList(0)->GetImageSize().cy, 114);
  EXPECT_EQ(images->GetImageList(1)->GetImageSize().cx, 70);
  EXPECT_EQ(images->GetImageList(1)->GetImageSize().cy, 70);
  EXPECT_EQ(vcr_->GetIconStripBitmapId(true), 7102);
  EXPECT_EQ(vcr_->GetIconStripBitmapId(false), 7103);
  // A press on a location button of the import tool bar browses there.
  Click(import->FindControlByName("IDC_BUTTON_OWN_PICTURES"));
  EXPECT_EQ(vcr_->GetCurrentPath(), Location("Photos"));
  // The folders button switches between the file list and the tool bar.
  CWnd* folders = VControl("IDC_BTN_EXPDIRECTORIES");
  ASSERT_NE(folders, nullptr);
  auto* button = dynamic_cast<CJX_UniButton*>(folders);
  ASSERT_NE(button, nullptr);
  Click(folders);
  const bool list = button->GetCheck() != 0;
  EXPECT_EQ(::IsWindowVisible(vlist_->GetSafeHwnd()) != FALSE, list);
  EXPECT_EQ(::IsWindowVisible(import->GetSafeHwnd()) != FALSE, !list);
  EXPECT_FALSE(::IsWindowVisible(effects->GetSafeHwnd()));
}

// The image lists' fixed images are the skin's strips pixel for pixel (the
// drawn strips differ from them at the discs' round edges).
TEST_F(RecorderExplorerTest, TheImageListsAreTheSkinsStripsOfTheRecordersSizes) {
  CJXExplorerImageListManager* images = vcr_->GetImageListManager();
  ASSERT_EQ(images->GetImageListCount(), 2);
  struct Case {
    int list;
    const char* file;
    int width, height;
  };
  const Case cases[] = {{0, "Bitmaps/jxgui.4.0/vcr/RecorderImages7102.png", 152, 114},
                        {1, "Bitmaps/jxgui.4.0/vcr/RecorderImages7103.png", 70, 70}};
  for (const Case& c : cases) {
    char path[MAX_PATH] = {};
    GetPathInProgramFolder(path, c.file, MAX_PATH);
    const QImage strip = QImage(QString::fromUtf8(path)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(strip.isNull()) << path;
    EXPECT_EQ(strip.width(), 50 * c.width) << c.file;
    EXPECT_EQ(strip.height(), c.height) << c.file;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP target = ::CreateCompatibleBitmap(screen, c.width, c.height);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, target);
    // 1 the CD, 7 a folder, 48 a missing file: where the strip is magenta the ground shows.
    for (int index : {1, 7, 48}) {
      const RECT all{0, 0, c.width, c.height};
      ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
      images->GetImageList(c.list)->DrawFixed(dc, 0, 0, index);
      int wrong = 0;
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
          const QRgb want = strip.pixel(index * c.width + x, y);
          const COLORREF expected = want == qRgb(255, 0, 255) ? RGB(0, 0, 0) : RGB(qRed(want), qGreen(want), qBlue(want));
          if (::GetPixel(dc, x, y) != expected) ++wrong;
        }
      EXPECT_EQ(wrong, 0) << c.file << " icon " << index;
    }
    ::SelectObject(dc, old);
    ::DeleteObject(target);
    ::DeleteDC(dc);
  }
}

// Without its picture the strip is drawn at the cells' size.
TEST_F(RecorderExplorerTest, AStripWithoutItsPictureIsDrawn) {
  struct NoPicture : CExplorerConfigEasyVCR {
    using CExplorerConfigEasyVCR::CExplorerConfigEasyVCR;
    int GetIconStripBitmapId(bool) override { return 1; }
  } config(&recorder_);
  config.SetSaveSettingsOnClose(false);
  HBITMAP strip = config.LoadImageStrip(parent, false);
  ASSERT_NE(strip, nullptr);
  BITMAP info{};
  ::GetObject(strip, sizeof(info), &info);
  EXPECT_EQ(info.bmWidth, 50 * 70);
  EXPECT_EQ(info.bmHeight, 70);
  ::DeleteObject(strip);
}

TEST_F(RecorderExplorerTest, TheAlignmentHelperTakesTheShownBrowseControlsWidthAndTheGapAfterIt) {
  CWnd* helper = VControl("IDC_STC_EXPALIGNMENTHELPER");
  CWnd* folders = VControl("IDC_BTN_EXPDIRECTORIES");
  CJX_ToolBar* import = vcr_->GetRecorderToolBar(kImportToolBarId);
  ASSERT_NE(helper, nullptr);
  ASSERT_NE(folders, nullptr);
  ASSERT_NE(import, nullptr);
  auto rectOf = [](HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return r;
  };
  auto width = [&](HWND window) { return static_cast<int>(rectOf(window).right - rectOf(window).left); };
  EXPECT_FALSE(::IsWindowVisible(helper->GetSafeHwnd()));
  EXPECT_EQ(width(helper->GetSafeHwnd()), 0) << "before any switch the skin's place";
  // The first press shows the file list, the second the import tool bar.
  Click(folders);
  ASSERT_TRUE(::IsWindowVisible(vlist_->GetSafeHwnd()));
  const HWND view = vlist_->GetView()->GetControlWindow();
  EXPECT_EQ(rectOf(helper->GetSafeHwnd()).left, rectOf(vlist_->GetSafeHwnd()).left);
  EXPECT_EQ(rectOf(helper->GetSafeHwnd()).top, rectOf(vlist_->GetSafeHwnd()).top);
  EXPECT_EQ(rectOf(helper->GetSafeHwnd()).bottom, rectOf(vlist_->GetSafeHwnd()).bottom);
  EXPECT_EQ(width(helper->GetSafeHwnd()), width(view) + 5);
  Click(folders);
  ASSERT_TRUE(::IsWindowVisible(import->GetSafeHwnd()));
  EXPECT_EQ(width(helper->GetSafeHwnd()), width(import->GetSafeHwnd()) + 5);
  // The offset stays with the anchor when the panel is laid out anew.
  ::SetWindowPos(vcr_->GetMainWindow()->GetSafeHwnd(), nullptr, 0, 0, 1000, 760, SWP_NOZORDER);
  JxPumpMessages();
  EXPECT_EQ(rectOf(helper->GetSafeHwnd()).left, rectOf(vlist_->GetSafeHwnd()).left);
  EXPECT_EQ(width(helper->GetSafeHwnd()), width(import->GetSafeHwnd()) + 5);
  EXPECT_TRUE(vcr_->AlignBrowseArea(false));
  EXPECT_EQ(width(helper->GetSafeHwnd()), 0) << "nothing shown";
}

TEST_F(RecorderExplorerTest, AFolderShownGivesTheListsViewTheFocus) {
  const HWND view = vlist_->GetView()->GetControlWindow();
  struct Case {
    const char* how;
    std::function<void()> browse;
  };
  const Case cases[] = {
      {"a path", [&] { Show("Photos"); }},
      {"a location button", [&] { Click(vcr_->GetRecorderToolBar(kImportToolBarId)->FindControlByName("IDC_BUTTON_OWN_MUSIC")); }},
  };
  for (const Case& c : cases) {
    ::SetFocus(VControl("IDC_BTN_EXPDIRECTORIES")->GetSafeHwnd());
    ASSERT_NE(::GetFocus(), view);
    c.browse();
    JxPumpMessages();
    EXPECT_EQ(::GetFocus(), view) << c.how;
  }
}

TEST_F(RecorderExplorerTest, TheAudioTabShowsTheListAndTheVideosAndPhotosTabsThumbnails) {
  struct Case {
    const char* tab;
    int id;
    bool thumbnails;
    int32_t mode;
  };
  const Case cases[] = {{"Videos", 6613, true, 3}, {"Photos", 6614, true, 3}, {"Audio", 6615, false, 2}};
  for (const Case& c : cases) {
    recorder_.tab = c.id;
    vcr_->SetThumbnailMode(c.thumbnails);
    EXPECT_EQ(vlist_->GetExplorerViewMode(), c.mode) << c.tab;
    EXPECT_EQ(vcr_->IsThumbnailMode(), c.thumbnails) << c.tab;
    EXPECT_EQ(vcr_->GetViewModeForPath(Location("Music")), c.mode) << c.tab << ": new folders open so";
  }
  recorder_.window = nullptr;
  EXPECT_NE(vcr_->GetViewModeForPath(Location("Music")), -1) << "without the recorder the explorer's own answer";
}

// The recorder plays what the import modules read: its lists show those files
// and folders, in a content folder too (which keeps no filter of its own there),
// while the main explorer also shows the program's own files; "showAllFiles"
// shows everything.
TEST_F(RecorderExplorerTest, TheListsShowTheImportableFilesOnlyUnlessAllFilesAreAsked) {
  for (const char* name : {"Mixed/photo.JPG", "Mixed/clip.mpg", "Mixed/song.wav", "Mixed/film.tak", "Mixed/notes.rtf",
                           "Mixed/Fades.MTP", "Mixed/song.xyz", "AFX/echo.afx", "AFX/echo.tak", "AFX/loop.wav"})
    jxtest::WriteFileText(dir_ / name, "x");
  for (const char* name : {"Mixed/Trip", "AFX/Preview"}) std::filesystem::create_directories(dir_ / name);
  std::snprintf(ProgramSettings.AFXDirectory, MAX_PATH, "%s/", Plain("AFX").c_str());
  MakePanel();
  vcr_->SetThumbnailMode(false);
  const std::set<std::string> importable = {"Trip", "clip.mpg", "photo.JPG", "song.wav"};
  Show("Mixed");
  EXPECT_EQ(Rows(), importable);
  Show("AFX");
  EXPECT_EQ(Rows(), (std::set<std::string>{"Preview", "loop.wav"})) << "no filter of the effects folder";
  EXPECT_EQ(vcr_->GetFilterForPath(Plain("AFX") + "/"), nullptr);
  // The main explorer on the same folder.
  CExplorerConfigEasyFotos main;
  main.SetSaveSettingsOnClose(false);
  main.InstallFolderFilters();
  EXPECT_NE(main.GetFilterForPath(Plain("AFX") + "/"), nullptr);
  EXPECT_TRUE(main.GetDefaultFilter()->GetExtensions().count(".tak"));
  EXPECT_FALSE(vcr_->GetDefaultFilter()->GetExtensions().count(".tak"));
  GetExplorerSettings().showAllFiles = true;
  MakePanel();
  vcr_->SetThumbnailMode(false);
  Show("Mixed");
  // (The folder's thumbnail cache may be there by now: it is a file as well.)
  const std::set<std::string> rows = Rows(), all = {"Trip",      "clip.mpg",  "photo.JPG", "song.wav",
                                                     "film.tak",  "notes.rtf", "Fades.MTP", "song.xyz"};
  EXPECT_TRUE(std::includes(rows.begin(), rows.end(), all.begin(), all.end())) << rows.size();
}

TEST_F(RecorderExplorerTest, SpacePageUpAndPageDownBecomeTheBottomBarsCommands) {
  Show("Holiday");
  KeyInList(VK_SPACE);
  KeyInList(VK_PRIOR);
  KeyInList(VK_NEXT);
  KeyInList('X');
  EXPECT_EQ(recorder_.commands, (std::vector<UINT>{4182, 4180, 4183}));
  recorder_.bottomBar = false;
  KeyInList(VK_SPACE);
  EXPECT_EQ(recorder_.commands.size(), 3u) << "without a bottom bar nothing";
}

TEST_F(RecorderExplorerTest, TheRemoteControlsCodesMoveInTheListOpenFoldersAndPlayFiles) {
  Show("Holiday");
  vcr_->SetThumbnailMode(false);
  vlist_->SelectItem(vlist_->GetFirstItem(nullptr), true, false);
  const std::string first = vlist_->GetItemEntry(vlist_->GetFocusItem())->GetFullPath();
  EXPECT_TRUE(vcr_->OnRemoteCode(34));
  const std::string second = vlist_->GetItemEntry(vlist_->GetFocusItem())->GetFullPath();
  EXPECT_NE(second, first);
  EXPECT_TRUE(vcr_->OnRemoteCode(36));
  EXPECT_EQ(vcr_->NavigateDown(), 0) << "at the last row nothing changes";
  EXPECT_TRUE(vcr_->OnRemoteCode(33));
  EXPECT_TRUE(vcr_->OnRemoteCode(35));
  EXPECT_EQ(vlist_->GetItemEntry(vlist_->GetFocusItem())->GetFullPath(), first);
  // OK on the folder opens it; one level up comes back; OK on a file plays it.
  ASSERT_EQ(first, Plain("Holiday/Empty")) << "folders come first";
  EXPECT_TRUE(vcr_->OnRemoteCode(29));
  EXPECT_EQ(vcr_->GetCurrentPath(), Location("Holiday/Empty"));
  EXPECT_TRUE(vcr_->OnRemoteCode(32));
  EXPECT_EQ(vcr_->GetCurrentPath(), "fs::" + Plain("Holiday"));
  vcr_->SelectItemByPath(Plain("Holiday/sea.mpg"));
  EXPECT_TRUE(vcr_->OnRemoteCode(29));
  EXPECT_EQ(recorder_.played, 1);
  std::vector<std::string> paths;
  int32_t index = -1, image = -1;
  ASSERT_TRUE(vcr_->CollectPlayList(&paths, &index, &image));
  EXPECT_EQ(paths, (std::vector<std::string>{Plain("Holiday/beach.mpg"), Plain("Holiday/sea.mpg")}));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(vcr_->OnRemoteCode(99));
  // At a category of the database the recorder's one level up stays.
  vcr_->BrowseToPath("db::\nAudio\nArtists\n");
  EXPECT_TRUE(vcr_->IsAtDatabaseCategoryRoot());
  EXPECT_FALSE(vcr_->CanBrowseForward());
  EXPECT_TRUE(vcr_->CanBrowseBack());
}

TEST_F(RecorderExplorerTest, TheMediaPagesUpButtonGoesOneFolderUpButNotAboveACategory) {
  Show("Holiday");
  vcr_->BrowseToPath(Location("Holiday/Empty"));
  IRecorderExplorerPanel* panel = vcr_.get();
  EXPECT_FALSE(panel->IsAtTop());
  panel->GoToParentFolder();
  EXPECT_EQ(vcr_->GetCurrentPath(), "fs::" + Plain("Holiday"));
  vcr_->BrowseToPath("db::\nAudio\nArtists\n");
  EXPECT_TRUE(panel->IsAtTop());
}

std::vector<std::string>* g_installed = nullptr;

TEST_F(RecorderExplorerTest, TheRemoteControlsOkOnAContentPackageInstallsItInsteadOfPlayingIt) {
  jxtest::WriteFileText(dir_ / "Holiday" / "Fades.MTP", "package");
  std::vector<std::string> installed;
  g_installed = &installed;
  const ExplorerLocationServices saved = ExplorerLocationServiceSlot().Update([](ExplorerLocationServices& s) {
    s.isContentPackageFile = [](const char* path) {
      const std::string text = path;
      return text.size() > 4 && text.compare(text.size() - 4, 4, ".MTP") == 0;
    };
    s.installContentPackage = [](const char* path) {
      if (g_installed) g_installed->push_back(path);
      return true;
    };
  });
  // The recorder's lists show importable files only, unless all are asked for.
  GetExplorerSettings().showAllFiles = true;
  MakePanel();
  Show("Holiday");
  vcr_->SelectItemByPath(Plain("Holiday/Fades.MTP"));
  EXPECT_TRUE(vcr_->OnRemoteCode(29));
  EXPECT_EQ(installed, std::vector<std::string>{Plain("Holiday/Fades.MTP")});
  EXPECT_EQ(recorder_.played, 0);
  vcr_->SelectItemByPath(Plain("Holiday/sea.tak"));
  EXPECT_TRUE(vcr_->OnRemoteCode(29));
  EXPECT_EQ(recorder_.played, 1);
  EXPECT_EQ(installed.size(), 1u);
  ExplorerLocationServiceSlot().Update([&](ExplorerLocationServices& s) { s = saved; });
  g_installed = nullptr;
}

TEST_F(RecorderExplorerTest, TheRowUnderThePointerAndTheShownFolderGoToTheRecorder) {
  Show("Holiday");
  EXPECT_FALSE(recorder_.paths.empty());
  EXPECT_NE(recorder_.paths.back().find("Holiday"), std::string::npos) << recorder_.paths.back();
  CJX_JXTLCViewItem* row = vlist_->FindItemByPath(Plain("Holiday/beach.mpg"));
  ASSERT_NE(row, nullptr);
  RECT r{};
  vlist_->GetView()->GetItemRect(row, &r);
  vcr_->ShowItemStatusText(vlist_, POINT{r.left + 10, (r.top + r.bottom) / 2});
  vcr_->ShowItemStatusText(vlist_, POINT{r.left + 10, (r.top + r.bottom) / 2});
  vcr_->ShowItemStatusText(vlist_, POINT{5, 600});
  const std::string text = dynamic_cast<CJXExplorerJxtlcFileEntry*>(row)->GetText();
  EXPECT_EQ(recorder_.status, (std::vector<std::string>{text, ""}));
}

TEST_F(RecorderExplorerTest, ALinkButtonMovesAlongItsToolBarButNotPastItsEnds) {
  CJX_ToolBar* import = vcr_->GetRecorderToolBar(kImportToolBarId);
  ASSERT_NE(import, nullptr);
  auto top = [&](const char* name) {
    RECT r{};
    ::GetWindowRect(import->FindControlByName(name)->GetSafeHwnd(), &r);
    return r.top;
  };
  const LONG drives = top("IDC_BUTTON_DRIVES"), projects = top("IDC_BUTTON_MYOWN");
  EXPECT_FALSE(vcr_->MoveLinkButton("IDC_BUTTON_DRIVES", true)) << "the first button cannot go further up";
  EXPECT_TRUE(vcr_->RunLinkButtonCommand(34233, "IDC_BUTTON_DRIVES"));
  EXPECT_EQ(top("IDC_BUTTON_DRIVES"), projects);
  EXPECT_EQ(top("IDC_BUTTON_MYOWN"), drives);
  EXPECT_FALSE(vcr_->MoveLinkButton("IDC_BUTTON_ONLINE_ALBUM", false)) << "the last button cannot go further down";
  EXPECT_FALSE(vcr_->MoveLinkButton("IDC_NO_SUCH_BUTTON", false));
}

// The buttons' order of both tool bars, as the user moved them, comes back
// when the recorder opens its panel again in a later run.
TEST_F(RecorderExplorerTest, BothToolBarsShowTheirButtonsInTheOrderLeftAfterARestart) {
  auto order = [&](int id) {
    CJX_ToolBar* bar = vcr_->GetRecorderToolBar(id);
    std::vector<std::pair<LONG, std::string>> tops;
    for (CJX_UniButton* button : bar->GetButtons()) {
      RECT r{};
      ::GetWindowRect(button->GetSafeHwnd(), &r);
      tops.emplace_back(r.top, bar->FindControlName(button));
    }
    std::sort(tops.begin(), tops.end());
    std::vector<std::string> names;
    for (const auto& [top, name] : tops) names.push_back(name);
    return names;
  };
  std::vector<std::string> import = order(kImportToolBarId), effects = order(kEffectsToolBarId);
  ASSERT_GE(import.size(), 3u);
  ASSERT_GE(effects.size(), 3u);
  EXPECT_EQ(import.front(), "IDC_BUTTON_DRIVES");
  // Drives goes down two places on the import bar, Titles one on the effects bar.
  EXPECT_TRUE(vcr_->MoveLinkButton("IDC_BUTTON_DRIVES", false));
  EXPECT_TRUE(vcr_->MoveLinkButton("IDC_BUTTON_DRIVES", false));
  std::rotate(import.begin(), import.begin() + 1, import.begin() + 3);
  EXPECT_EQ(order(kImportToolBarId), import);
  vcr_->ShowFileListOrToolBar(kEffectsToolBarId);
  EXPECT_TRUE(vcr_->MoveLinkButton("IDC_TITLE", false));
  std::swap(effects[0], effects[1]);
  EXPECT_EQ(order(kEffectsToolBarId), effects);
  // Closed, written, read by the next run and opened again.
  vcr_->SetSaveSettingsOnClose(true);
  vcr_.reset();
  EXPECT_EQ(GetExplorerSettings().secondAlignEntries.count("secondalign000"), 1u);
  // The main explorer keeps its own tool bar's layout in the same record; it
  // is opened and closed in between, and lays out its own buttons only.
  const auto saved = GetExplorerSettings().secondAlignEntries;
  Make();
  ASSERT_NE(config_->GetToolBar()->GetLayoutManager(), nullptr);
  EXPECT_EQ(config_->GetToolBar()->GetLayoutManager()->GetEntryCount(), 0u) << "none of the panel's rules";
  config_->SetSaveSettingsOnClose(true);
  config_.reset();
  EXPECT_EQ(GetExplorerSettings().secondAlignEntries, saved);
  WriteExplorerSettings(&GetExplorerSettings(), "ExplorerV3");
  InitExplorerSettings();
  ReadExplorerSettings(&GetExplorerSettings(), "ExplorerV3");
  vcr_ = std::make_unique<CExplorerConfigEasyVCR>(&recorder_);
  vcr_->SetSaveSettingsOnClose(false);
  ASSERT_TRUE(vcr_->CreateMainWindow(CWnd::FromHandle(parent), 101, true));
  JxPumpMessages();
  EXPECT_EQ(order(kImportToolBarId), import);
  EXPECT_EQ(order(kEffectsToolBarId), effects);
  // The moved buttons still move on from where they are.
  vcr_->ShowFileListOrToolBar(kImportToolBarId);
  EXPECT_TRUE(vcr_->MoveLinkButton("IDC_BUTTON_DRIVES", true));
  std::swap(import[1], import[2]);
  EXPECT_EQ(order(kImportToolBarId), import);
}

// A folder made a link button goes to the end of the tool bar it is made
// on, moves like the others, keeps its place after a restart, and the one
// below it closes up when it goes.
TEST_F(RecorderExplorerTest, AFolderLinkHangsAtTheEndOfItsToolBarMovesAndKeepsItsPlace) {
  CJX_ToolBar* import = vcr_->GetRecorderToolBar(kImportToolBarId);
  auto order = [&] {
    CJX_ToolBar* bar = vcr_->GetRecorderToolBar(kImportToolBarId);
    std::vector<std::pair<LONG, std::string>> tops;
    for (CJX_UniButton* button : bar->GetButtons()) {
      RECT r{};
      ::GetWindowRect(button->GetSafeHwnd(), &r);
      tops.emplace_back(r.top, bar->FindControlName(button));
    }
    std::sort(tops.begin(), tops.end());
    std::vector<std::string> names;
    for (const auto& [top, name] : tops) names.push_back(name);
    return names;
  };
  std::vector<std::string> before = order();
  Show("Holiday");
  vcr_->AddFolderLink(nullptr, nullptr);
  JxPumpMessages();
  std::vector<std::string> now = order();
  ASSERT_EQ(now.size(), before.size() + 1);
  const std::string link = now.back();
  EXPECT_EQ(link.rfind("IDC_USER_BUTTON_", 0), 0u) << link;
  EXPECT_EQ(std::vector<std::string>(now.begin(), now.end() - 1), before);
  // Every button as tall as the others and as far below the one before as the skin has them.
  std::vector<RECT> places;
  for (const std::string& name : now) {
    RECT r{};
    ::GetWindowRect(vcr_->GetRecorderToolBar(kImportToolBarId)->FindControlByName(name)->GetSafeHwnd(), &r);
    places.push_back(r);
  }
  for (size_t i = 1; i < places.size(); ++i) {
    EXPECT_EQ(places[i].top - places[i - 1].top, 24) << now[i];
    EXPECT_EQ(places[i].bottom - places[i].top, places[0].bottom - places[0].top) << now[i];
  }
  EXPECT_TRUE(vcr_->MoveLinkButton(link, true));
  std::swap(now[now.size() - 1], now[now.size() - 2]);
  EXPECT_EQ(order(), now);
  // Closed and opened again: the link and the order are back.
  vcr_->SetSaveSettingsOnClose(true);
  vcr_.reset();
  vcr_ = std::make_unique<CExplorerConfigEasyVCR>(&recorder_);
  vcr_->SetSaveSettingsOnClose(false);
  ASSERT_TRUE(vcr_->CreateMainWindow(CWnd::FromHandle(parent), 101, true));
  JxPumpMessages();
  EXPECT_EQ(order(), now);
  // Removed: the last button takes its place.
  vcr_->RemoveLinkButton(link);
  JxAdvanceClock(1000);
  JxPumpMessages();
  EXPECT_EQ(order(), before);
  (void)import;
}

// The tool bar's buttons keep the skin's margins; taller than the bar they
// get its scroll bar, whose arrows move them a button and its gap at a time.
TEST_F(RecorderExplorerTest, AToolBarTooShortForItsButtonsScrollsThemAButtonAtATime) {
  EXPECT_EQ(vcr_->GetToolBarMargins().top, 5) << "the skin's toolbarMargins";
  CJX_ToolBar* bar = vcr_->GetRecorderToolBar(kImportToolBarId);
  ASSERT_NE(bar, nullptr);
  CJX_ScrollBar* scroll = bar->GetScrollBar();
  ASSERT_NE(scroll, nullptr);
  CWnd* down = scroll->GetPart(CJX_ScrollBar::kSecondButton, FALSE);
  ASSERT_NE(down, nullptr);
  CWnd* first = bar->FindControlByName("IDC_BUTTON_DRIVES");
  auto topInBar = [&] {
    RECT r{}, b{};
    ::GetWindowRect(first->GetSafeHwnd(), &r);
    ::GetWindowRect(bar->GetSafeHwnd(), &b);
    return r.top - b.top;
  };
  EXPECT_EQ(topInBar(), 5);
  EXPECT_FALSE(::IsWindowVisible(down->GetSafeHwnd())) << "all buttons fit";
  // The panel as low as half its buttons.
  ::SetWindowPos(vcr_->GetMainWindow()->GetSafeHwnd(), nullptr, 0, 0, 900, 190, SWP_NOZORDER);
  JxPumpMessages();
  ASSERT_TRUE(::IsWindowVisible(down->GetSafeHwnd()));
  RECT d{};
  ::GetClientRect(down->GetSafeHwnd(), &d);
  JxAdvanceClock(1000);
  JxClickClient(down->GetSafeHwnd(), POINT{(d.right - d.left) / 2, (d.bottom - d.top) / 2});
  JxPumpMessages();
  EXPECT_EQ(topInBar(), 5 - 25) << "one button of 22 and 3";
}

// A small database (fewer than 100 files) gets its notice at the login in
// the main explorer, never in the recorder's panel.
TEST_F(RecorderExplorerTest, ThePanelLogsInToASmallDatabaseWithoutTheNotice) {
  const ExplorerLocationServices saved = ExplorerLocationServiceSlot().Update([](ExplorerLocationServices& s) {
    s.createDatabaseRootScanner = []() -> IScanner* { return nullptr; };
    s.loginDatabase = [](int32_t, const char*) -> int32_t { return 0; };
    s.createDatabaseTree = [] { return true; };
    s.countDatabaseFiles = []() -> int32_t { return 5; };
  });
  static std::vector<std::string> notices;
  notices.clear();
  const CReqOpenedHook before = SetCReqOpenedHook([](CReq& req) {
    notices.push_back(req.m_strMessage);
    ::PostMessage(req.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
  });
  CExplorerConfigEasy::SetDatabaseUsable(true);
  EXPECT_TRUE(vcr_->LoginDatabase());
  EXPECT_TRUE(notices.empty()) << notices.front();
  CExplorerConfigEasyFotos main;
  main.SetSaveSettingsOnClose(false);
  EXPECT_TRUE(main.LoginDatabase());
  EXPECT_EQ(notices.size(), 1u) << "the main explorer's notice";
  SetCReqOpenedHook(before);
  ExplorerLocationServiceSlot().Update([&](ExplorerLocationServices& s) { s = saved; });
}

int g_logins = 0;

// The import tool bar's database button logs in as it goes down, so that
// the database's tree is there when the button opens it.
TEST_F(RecorderExplorerTest, TheDatabaseButtonLogsInAsItIsPressed) {
  const ExplorerLocationServices saved = ExplorerLocationServiceSlot().Update([](ExplorerLocationServices& s) {
    s.createDatabaseRootScanner = []() -> IScanner* { return nullptr; };
    s.loginDatabase = [](int32_t, const char*) -> int32_t {
      ++g_logins;
      return 0;
    };
    s.createDatabaseTree = [] { return true; };
    s.countDatabaseFiles = []() -> int32_t { return 500; };
  });
  g_logins = 0;
  // The panel hears its tool bars' buttons once it is shown.
  HWND panel = vcr_->GetMainWindow()->GetSafeHwnd();
  ::ShowWindow(panel, SW_HIDE);
  ::ShowWindow(panel, SW_SHOW);
  JxPumpMessages();
  CJX_ToolBar* import = vcr_->GetRecorderToolBar(kImportToolBarId);
  ASSERT_NE(import, nullptr);
  CWnd* database = import->FindControlByName("IDC_BUTTON_DATABASE");
  ASSERT_NE(database, nullptr);
  RECT r{};
  ::GetWindowRect(database->GetSafeHwnd(), &r);
  const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  auto press = [&] {
    JxAdvanceClock(1000);
    JxInputMouseMove(at);
    JxInputMouseButton(at, VK_LBUTTON, true);
    JxPumpMessages();
  };
  auto release = [&] {
    JxInputMouseButton(at, VK_LBUTTON, false);
    JxPumpMessages();
  };
  // The database cannot be reached: its tab opens without a login.
  CExplorerConfigEasy::SetDatabaseUsable(false);
  press();
  release();
  EXPECT_EQ(g_logins, 0);
  EXPECT_EQ(vcr_->GetActiveButton(), "IDC_BUTTON_DATABASE");
  // Reachable now: the press of the tab that is open already logs in.
  CExplorerConfigEasy::SetDatabaseUsable(true);
  press();
  EXPECT_EQ(g_logins, 1) << "logged in at the press";
  release();
  EXPECT_EQ(g_logins, 1) << "once";
  // Shown again, the button is not heard twice.
  ::ShowWindow(panel, SW_HIDE);
  ::ShowWindow(panel, SW_SHOW);
  JxPumpMessages();
  press();
  release();
  EXPECT_EQ(g_logins, 1) << "the tree is there";
  CExplorerConfigEasy::SetDatabaseUsable(false);
  ExplorerLocationServiceSlot().Update([&](ExplorerLocationServices& s) { s = saved; });
}

TEST_F(RecorderExplorerTest, TheRecorderGetsItsPanelThroughItsServiceSet) {
  const RecorderExplorerServices saved = RecorderExplorerServiceSlot().Get();
  RecorderExplorerServiceSlot().Update([](RecorderExplorerServices& s) { s.createExplorerPanel = nullptr; });
  EXPECT_EQ(CreateRecorderExplorerPanel(&recorder_), nullptr) << "without the explorer no panel";
  InstallExplorerServices();
  std::unique_ptr<IRecorderExplorerPanel> panel(CreateRecorderExplorerPanel(&recorder_));
  ASSERT_NE(panel, nullptr);
  dynamic_cast<CExplorerConfigEasy*>(panel.get())->SetSaveSettingsOnClose(false);
  ASSERT_TRUE(panel->CreatePanel(parent));
  EXPECT_EQ(::GetParent(panel->GetPanelWindow()), parent);
  EXPECT_EQ(::GetDlgCtrlID(panel->GetPanelWindow()), 101);
  panel->SetThumbnailMode(false);
  panel->BrowseToPath(Plain("Holiday"));
  EXPECT_EQ(panel->GetCurrentPath(), "fs::" + Plain("Holiday"));
  EXPECT_TRUE(panel->OnRemoteCode(32));
  EXPECT_EQ(panel->GetCurrentPath(), "fs::" + dir_.string());
  panel.reset();
  RecorderExplorerServiceSlot().Update([&](RecorderExplorerServices& s) { s = saved; });
}

}  // namespace
