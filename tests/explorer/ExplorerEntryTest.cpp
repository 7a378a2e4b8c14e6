// The explorer's entry functions: their neutral answers while no explorer
// window exists, the insert commands' modes, and three selected explorer
// files going into the movie by an insert command.
#include "explorer/easy/ExplorerConfigEasyFotos.h"
#include "explorer/entry/ExplorerEntry.h"
#include "explorer/layout/ExplorerLayoutWindowInterface.h"
#include "explorer/list/FileList.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "model/insert/AddFileStrategies.h"
#include "model/insert/ImportFixture.h"
#include "outside/jxtlc/JXTreeList.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(ExplorerEntry, InsertCommandsMapOntoTheAddFileModes) {
  for (UINT id = 34559; id <= 34565; ++id) EXPECT_EQ(CommandToAddFileMode(id), static_cast<int32_t>(id - 34558));
  for (UINT id : {34558u, 34566u, 34569u, 35194u, 0u}) EXPECT_EQ(CommandToAddFileMode(id), 0) << id;
  struct Case {
    UINT selectCommand;
    int32_t mode;
  };
  const Case cases[] = {{35194, 1}, {35195, 2}, {35197, 4}, {35200, 7}, {35201, 0}, {35204, 0}, {35205, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(CommandToAddFileMode(SelectModeCommandToInsertCommand(c.selectCommand)), c.mode) << c.selectCommand;
  EXPECT_STREQ(AddFileModeName(34559), "APPEND");
  EXPECT_STREQ(AddFileModeName(34564), "OVERWRITE");
  EXPECT_STREQ(AddFileModeName(34565), "MODE_UNKNOWN");
  EXPECT_STREQ(AddFileModeName(34567), "MODE_UNKNOWN");
}

TEST(ExplorerEntry, WithoutAnExplorerEveryFunctionAnswersItsNeutralValue) {
  DestroyExplorerLayoutWindow();
  ASSERT_EQ(GetExplorerLayoutWindow(), nullptr);
  EXPECT_EQ(GetExplorerConfig(), nullptr);
  EXPECT_EQ(GetExplorerMainWindow(), nullptr);
  EXPECT_FALSE(IsExplorerWindowOrChild(nullptr));
  EXPECT_FALSE(ExplorerHitTest(POINT{10, 10}));
  EXPECT_EQ(ExplorerFindWindowFor(4), nullptr);
  EXPECT_FALSE(ExplorerSetPaused(true));
  EXPECT_EQ(ShowExplorerFolder(1), 0);
  for (UINT id : {33286u, 33621u, 32790u, 35192u}) {
    EXPECT_FALSE(CanRunExplorerCommand(id, nullptr)) << id;
    EXPECT_FALSE(RunExplorerCommand(id, nullptr, 0)) << id;
  }
  EXPECT_EQ(ExplorerGetCurrentFile(), "");
  EXPECT_EQ(ExplorerGetCurrentFolder(), "");
  EXPECT_EQ(ExplorerGetCurrentFolderPath(), "");
  std::vector<std::string> files = {"kept"};
  ExplorerGetSelectedFiles(&files);
  ExplorerGetAllFiles(&files);
  EXPECT_EQ(files, std::vector<std::string>{"kept"});
  char text[8] = "x";
  EXPECT_EQ(ExplorerGetSelectedFilesText(text, sizeof text), -1);
  EXPECT_STREQ(text, "x");
  EXPECT_FALSE(ExplorerShowsFileSystem());
  EXPECT_FALSE(ExplorerIsSpecialLocation());
  EXPECT_FALSE(ExplorerIsSpecialLocation2());
  int32_t w = 5, h = 6;
  ExplorerGetExtraImageSize(&w, &h);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 6);
  ExplorerBrowseTo(1, "/tmp");
  ExplorerResyncLists();
  InsertSelectedExplorerFiles();
}

// A window that holds the main explorer configuration with its one list.
class TestExplorerWindow : public CExplorerLayoutWindowInterface {
 public:
  explicit TestExplorerWindow(HWND parent) : parent_(parent) {
    config_.SetSaveSettingsOnClose(false);
    config_.CreateFileList("IDC_JXTLC1");
    HWND window = nullptr;
    int id = 0;
    config_.CreateFileListWindow("IDC_JXTLC1", parent, &window, &id);
    config_.SetCurrentList(config_.GetFileList(0));
  }
  bool CreateInParent(HWND) override { return true; }
  CExplorerConfigEasy* GetConfig() override { return &config_; }
  HWND GetExplorerWindow() override { return parent_; }
  HWND GetWindowHandle() override { return parent_; }

 private:
  HWND parent_;
  CExplorerConfigEasyFotos config_;
};

class ExplorerInsertTest : public importtest::ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    JxUsePresenter(JxPresenterKind::Null);
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JXTLCSetAvailable(true);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "ExplorerInsertParent";
    RegisterClass(&wc);
    parent_ = CreateWindowEx(0, "ExplorerInsertParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    SetExplorerLayoutWindow(new TestExplorerWindow(parent_));
    ReleaseInsertMode();
    SetInsertModeSetting(0);
  }
  void TearDown() override {
    DestroyExplorerLayoutWindow();
    ReleaseInsertMode();
    JxDestroyThreadWindows();
    ImportTest::TearDown();
  }
  HWND parent_ = nullptr;
};

TEST_F(ExplorerInsertTest, AnInsertCommandAddsTheThreeSelectedFilesWithItsMode) {
  ProjektInfo* movie = NewMovie(2);
  std::filesystem::create_directories(Path("clips"));
  for (const char* name : {"clips/one.wav", "clips/two.wav", "clips/three.wav"}) WriteWave(name, 1, 1000);
  ExplorerBrowseTo(0, Path("clips"));
  EXPECT_EQ(ExplorerGetCurrentFolderPath(), Path("clips") + "/");
  CJXExplorerJxtlcFileList* list = GetExplorerCurrentList();
  ASSERT_NE(list, nullptr);
  list->GetView()->SelectAll(true);
  std::vector<std::string> selected;
  ExplorerGetSelectedFiles(&selected);
  ASSERT_EQ(selected.size(), 3u);

  // Choosing a mode inserts nothing.
  OnSelectAddModeCommand(SelectModeCommandToInsertCommand(35196));
  EXPECT_EQ(GetInsertMode(), 3);
  EXPECT_EQ(ObjectCount(movie, 0) + ObjectCount(movie, 1), 0);

  OnInsertFilesCommand(34559);
  EXPECT_EQ(GetInsertMode(), 1);
  EXPECT_EQ(ObjectCount(movie, 0) + ObjectCount(movie, 1), 3);
  // The mode-less commands keep the mode and insert with it.
  OnInsertFilesCommand(34567);
  EXPECT_EQ(GetInsertMode(), 1);
  EXPECT_EQ(ObjectCount(movie, 0) + ObjectCount(movie, 1), 6);

  char text[16] = {};
  const int32_t needed = ExplorerGetSelectedFilesText(text, sizeof text);
  EXPECT_EQ(needed, static_cast<int32_t>(3 * 2 + 2 + selected[0].size() + selected[1].size() + selected[2].size()));
  // A path goes in whole or not at all: none of these fits in 16 bytes.
  EXPECT_EQ(std::string(text), "");
}

TEST_F(ExplorerInsertTest, AnInsertCommandLeavesOutTheFilesThatAreNoObjects) {
  ProjektInfo* movie = NewMovie(2);
  std::filesystem::create_directories(Path("mixed"));
  for (const char* name : {"mixed/one.wav", "mixed/two.wav"}) WriteWave(name, 1, 1000);
  for (const char* name : {"mixed/look.IFX", "mixed/sound.AFX", "mixed/tune.MID"}) {
    std::ofstream out(Path(name), std::ios::binary);
    out << "x";
  }
  ExplorerBrowseTo(0, Path("mixed"));
  CJXExplorerJxtlcFileList* list = GetExplorerCurrentList();
  ASSERT_NE(list, nullptr);
  list->GetView()->SelectAll(true);
  std::vector<std::string> selected;
  ExplorerGetSelectedFiles(&selected);
  ASSERT_GE(selected.size(), 3u) << "the explorer shows a file that is no object";
  OnInsertFilesCommand(34559);
  EXPECT_EQ(ObjectCount(movie, 0) + ObjectCount(movie, 1), 2);
}

TEST_F(ExplorerInsertTest, TheExplorerCommandsByIndexBrowseUpAndAddTheSelectedFiles) {
  ProjektInfo* movie = NewMovie(2);
  std::filesystem::create_directories(Path("clips/inner"));
  for (const char* name : {"clips/one.wav", "clips/two.wav", "clips/three.wav"}) WriteWave(name, 1, 1000);
  ExplorerBrowseTo(0, Path("clips/inner"));
  ShowExplorerFolder(15);
  EXPECT_EQ(ExplorerGetCurrentFolderPath(), Path("clips") + "/");
  CJXExplorerJxtlcFileList* list = GetExplorerCurrentList();
  ASSERT_NE(list, nullptr);
  list->GetView()->SelectAll(true);
  // Files go in by the add-file mode chosen.
  OnSelectAddModeCommand(SelectModeCommandToInsertCommand(35195));
  struct Case {
    int32_t index;
    int added;
  };
  // 16: the selected entry of each list, here the folder first, which is no
  // file; 20: every selected file (the folder stands for nothing); the
  // others add nothing.
  const Case cases[] = {{16, 0}, {20, 3}, {13, 0}, {17, 0}, {18, 0}, {19, 0}, {14, 0}};
  for (const Case& c : cases) {
    const int before = ObjectCount(movie, 0) + ObjectCount(movie, 1);
    ShowExplorerFolder(c.index);
    EXPECT_EQ(ObjectCount(movie, 0) + ObjectCount(movie, 1) - before, c.added) << c.index;
  }
  // A file selected alone goes in by 16.
  list->GetView()->SelectAll(false);
  CJX_JXTLCViewItem* two = list->FindItemByPath(Path("clips/two.wav"));
  ASSERT_NE(two, nullptr);
  list->GetView()->SetItemSelection(two->GetHandle(), true, false);
  const int before = ObjectCount(movie, 0) + ObjectCount(movie, 1);
  ShowExplorerFolder(16);
  EXPECT_EQ(ObjectCount(movie, 0) + ObjectCount(movie, 1) - before, 1);
}

}  // namespace
