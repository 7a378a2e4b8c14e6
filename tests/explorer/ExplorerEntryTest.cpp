// The explorer's entry functions: their neutral answers while no explorer
// window exists, the insert commands' modes, three selected explorer files
// going into the movie by an insert command, and what the lower libraries
// (preview, capture, export, the soundpool loops) ask of the explorer.
#include "arranger/input/GestureServices.h"
#include "audio/midi/FileProperties.h"
#include "audio/preview/PreviewServices.h"
#include "capture/dvrecord/DVRecordServices.h"
#include "core/settings/ProgramSettings.h"
#include "explorer/easy/ExplorerConfigEasyFotos.h"
#include "explorer/entry/ExplorerEntry.h"
#include "explorer/layout/ExplorerLayoutWindowInterface.h"
#include "explorer/list/FileList.h"
#include "explorer/list/TreeListFileEntry.h"
#include "export/vidx_export/ExportEngineServices.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "model/insert/AddFileStrategies.h"
#include "model/dialogs/SoundpoolLoops.h"
#include "model/insert/ImportFixture.h"
#include "model/objects/ArrangementServices.h"
#include "platform/ui/Clipboard.h"
#include "outside/jxtlc/JXTreeList.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ToolTips.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The insert commands run without a gap, so a mode is the command's id less 34558: 34559 gives 1
// and 34565 gives 7. The ids on either side of the run give 0, and so does 35194, which belongs to
// the select commands and has to be translated first.
TEST(ExplorerEntry, InsertCommandsMapOntoTheAddFileModes) {
  for (UINT id = 34559; id <= 34565; ++id) EXPECT_EQ(CommandToAddFileMode(id), static_cast<int32_t>(id - 34558));
  for (UINT id : {34558u, 34566u, 34569u, 35194u, 0u}) EXPECT_EQ(CommandToAddFileMode(id), 0) << id;
  struct Case {
    UINT selectCommand;
    int32_t mode;
  };
  // The two functions are checked as a chain. A select command must come out as the insert command
  // of the same mode: 35195 has to become 34560 for the second function to answer 2. From 35201
  // on, the tested ids end in mode 0.
  const Case cases[] = {{35194, 1}, {35195, 2}, {35197, 4}, {35200, 7}, {35201, 0}, {35204, 0}, {35205, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(CommandToAddFileMode(SelectModeCommandToInsertCommand(c.selectCommand)), c.mode) << c.selectCommand;
  EXPECT_STREQ(AddFileModeName(34559), "APPEND");
  EXPECT_STREQ(AddFileModeName(34564), "OVERWRITE");
  // A mode number does not promise a name. 34565 is mode 7 above, yet its name reads MODE_UNKNOWN,
  // the same answer as for 34567, which carries no mode of its own.
  EXPECT_STREQ(AddFileModeName(34565), "MODE_UNKNOWN");
  EXPECT_STREQ(AddFileModeName(34567), "MODE_UNKNOWN");
}

// The explorer window is shared by the whole process, so it is destroyed first and the result does
// not hang on an earlier test. The calls that stand without an expectation have to return even
// though there is no window or configuration to work on.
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
  // 33388 and 32828 are folder commands that run in TheFolderCommandsShowTheContentFolders. Here
  // the query and the run must both refuse, so that a menu does not offer what the run would then
  // turn down.
  for (UINT id : {33286u, 33621u, 32790u, 35192u, 32828u, 33388u}) {
    EXPECT_FALSE(CanRunExplorerCommand(id, nullptr)) << id;
    EXPECT_FALSE(RunExplorerCommand(id, nullptr, 0)) << id;
  }
  EXPECT_EQ(ExplorerGetCurrentFile(), "");
  EXPECT_EQ(ExplorerGetCurrentFolder(), "");
  EXPECT_EQ(ExplorerGetCurrentFolderPath(), "");
  // The vector starts with an entry so that a call which clears it would be noticed. Without an
  // explorer the caller's vector stays as it was, which is not the same as coming back empty.
  std::vector<std::string> files = {"kept"};
  ExplorerGetSelectedFiles(&files);
  ExplorerGetAllFiles(&files);
  EXPECT_EQ(files, std::vector<std::string>{"kept"});
  char text[8] = "x";
  // With an explorer the result is the size the text needs, so -1 tells "no explorer" apart from a
  // length. The buffer is not even terminated anew: it still reads "x".
  EXPECT_EQ(ExplorerGetSelectedFilesText(text, sizeof text), -1);
  EXPECT_STREQ(text, "x");
  EXPECT_FALSE(ExplorerShowsFileSystem());
  EXPECT_FALSE(ExplorerIsSpecialLocation());
  EXPECT_FALSE(ExplorerIsSpecialLocation2());
  // Two different values other than zero show both a write of zeros and a swap of the two.
  int32_t w = 5, h = 6;
  ExplorerGetExtraImageSize(&w, &h);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 6);
  ExplorerBrowseTo(1, "/tmp");
  ExplorerResyncLists();
  InsertSelectedExplorerFiles();
  ExplorerRevealFile("/tmp/x.wav");
  EXPECT_EQ(ExplorerMarkFilesUsedInProject(), 0);
  ExplorerDeviceChange(0x8000, 0);
  EXPECT_FALSE(IsPointOverExplorerFileList(POINT{10, 10}));
  EXPECT_EQ(ExplorerEnableToolTips(true), 0);
  EXPECT_EQ(ExplorerOpenStandardFolder("/tmp", 1), 0);
  ExplorerUpdateAllTabs();
  ExplorerRefreshAllTabViews();
  EXPECT_EQ(ExplorerSetMouseMode(484), 0);
  PostVideoServiceCommand();
}

// A window that holds the main explorer configuration with its one list.
class TestExplorerWindow : public CExplorerLayoutWindowInterface {
 public:
  // The order matters: the list is created under its control name, then gets its window inside the
  // parent, and is then made the current list, which is the one the tests reach through
  // GetExplorerCurrentList. Saving on close is switched off so that a test run leaves no settings
  // behind.
  explicit TestExplorerWindow(HWND parent) : parent_(parent) {
    config_.SetSaveSettingsOnClose(false);
    config_.CreateFileList("IDC_JXTLC1");
    HWND window = nullptr;
    int id = 0;
    config_.CreateFileListWindow("IDC_JXTLC1", parent, &window, &id);
    config_.SetCurrentList(config_.GetFileList(0));
  }
  // There is nothing to create, because the parent made by the fixture serves as the explorer's
  // window. Both window getters below answer it, so a panel placed on the parent counts as part of
  // the explorer.
  bool CreateInParent(HWND) override { return true; }
  CExplorerConfigEasy* GetConfig() override { return &config_; }
  HWND GetExplorerWindow() override { return parent_; }
  HWND GetWindowHandle() override { return parent_; }

 private:
  // Borrowed from the fixture. This class does not destroy it, and it must outlive config_, whose
  // list window lies inside it.
  HWND parent_;
  CExplorerConfigEasyFotos config_;
};

// Joins the movie and scratch files of ImportTest to an explorer that has one real list. The
// explorer window and the insert mode are process-wide, so they are set up before a test and taken
// back after it.
class ExplorerInsertTest : public importtest::ImportTest {
 protected:
  // The presenter, the screen and the list control's availability come before the first window,
  // because the constructor of TestExplorerWindow already creates a list window in parent_.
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
    // The fixture keeps no pointer to the new object. DestroyExplorerLayoutWindow in TearDown is
    // what ends it.
    SetExplorerLayoutWindow(new TestExplorerWindow(parent_));
    // The current mode and its stored setting are both reset. A mode of 3 seen later in a test can
    // then come from nothing but the command the test sent.
    ReleaseInsertMode();
    SetInsertModeSetting(0);
  }
  // The explorer goes first, while the parent window that holds its list still exists. The windows
  // of the thread follow, and the movie and files of the base class come last.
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
  // The folder was given without a separator at its end and comes back with one. Comparisons with
  // the current folder path therefore append "/" throughout these tests.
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
  // Indexes 0 and 1 are added up, so the test does not care which of the two receives an object.
  EXPECT_EQ(ObjectCount(movie, 0) + ObjectCount(movie, 1), 0);

  // An insert command with a mode does two things: it replaces the mode 3 chosen before by its own
  // mode 1, and then inserts the selection.
  OnInsertFilesCommand(34559);
  EXPECT_EQ(GetInsertMode(), 1);
  EXPECT_EQ(ObjectCount(movie, 0) + ObjectCount(movie, 1), 3);
  // The mode-less commands keep the mode and insert with it.
  OnInsertFilesCommand(34567);
  EXPECT_EQ(GetInsertMode(), 1);
  // The same three files go in a second time. Files already in the movie are not skipped, so 3
  // becomes 6.
  EXPECT_EQ(ObjectCount(movie, 0) + ObjectCount(movie, 1), 6);

  char text[16] = {};
  // The result is the size for the whole text, even when the buffer is smaller. It is the length
  // of the paths plus 8: two characters for each of the three paths and two more. Three paths of
  // 30 characters would need 98.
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
  // With just the two waves selected, the count of 2 at the end would prove nothing. At least one
  // further file must be in the selection for the insert to leave out.
  ASSERT_GE(selected.size(), 3u) << "the explorer shows a file that is no object";
  OnInsertFilesCommand(34559);
  // The files left out must not stop the insert: both waves arrive although other files were
  // selected with them.
  EXPECT_EQ(ObjectCount(movie, 0) + ObjectCount(movie, 1), 2);
}

TEST_F(ExplorerInsertTest, TheExplorerCommandsByIndexBrowseUpAndAddTheSelectedFiles) {
  ProjektInfo* movie = NewMovie(2);
  std::filesystem::create_directories(Path("clips/inner"));
  for (const char* name : {"clips/one.wav", "clips/two.wav", "clips/three.wav"}) WriteWave(name, 1, 1000);
  ExplorerBrowseTo(0, Path("clips/inner"));
  // The function takes the index of a command and does more than show folders. Index 15 goes one
  // level up, here from clips/inner to clips, which leaves the folder inner as a row in the list.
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
    // The objects stay in the movie from one case to the next, so the count is taken afresh and
    // the difference compared. After case 20 the total is 3 higher, yet the cases behind it still
    // have to add 0.
    const int before = ObjectCount(movie, 0) + ObjectCount(movie, 1);
    ShowExplorerFolder(c.index);
    EXPECT_EQ(ObjectCount(movie, 0) + ObjectCount(movie, 1) - before, c.added) << c.index;
  }
  // A file selected alone goes in by 16.
  list->GetView()->SelectAll(false);
  CJX_JXTLCViewItem* two = list->FindItemByPath(Path("clips/two.wav"));
  ASSERT_NE(two, nullptr);
  // The selection was emptied just before, so the wave is now the first selected entry. In the
  // table above the folder inner stood there, and the same index 16 added nothing.
  list->GetView()->SetItemSelection(two->GetHandle(), true, false);
  const int before = ObjectCount(movie, 0) + ObjectCount(movie, 1);
  ShowExplorerFolder(16);
  EXPECT_EQ(ObjectCount(movie, 0) + ObjectCount(movie, 1) - before, 1);
}

// What the program's lower libraries ask of the explorer through their
// services, once the explorer's services are installed.
class ExplorerServicesTest : public ExplorerInsertTest {
 protected:
  // The services now in place are copied before InstallExplorerServices puts the explorer's own
  // in. Copying them afterwards would make TearDown restore the explorer's functions and leak them
  // into later tests.
  void SetUp() override {
    ExplorerInsertTest::SetUp();
    savedPreview_ = PreviewServiceSlot().Get();
    savedRecord_ = DVRecordServiceSlot().Get();
    savedExport_ = ExportEngineServiceSlot().Get();
    savedLoops_ = SoundpoolLoopServiceSlot().Get();
    savedFlags2_ = ProgramSettings.Flags2;
    savedGestures_ = GestureServiceSlot().Get();
    savedArrangement_ = GetArrangementServices();
    InstallExplorerServices();
    std::filesystem::create_directories(Path("clips"));
    std::filesystem::create_directories(Path("other"));
    for (const char* name : {"clips/one.wav", "clips/two.wav", "other/three.wav"}) WriteWave(name, 1, 1000);
    ExplorerBrowseTo(0, Path("clips"));
    list_ = GetExplorerCurrentList();
    ASSERT_NE(list_, nullptr);
  }
  // The services go back while the explorer still exists, before the base class destroys it. The
  // clipboard is emptied because revealing a file puts its path there.
  void TearDown() override {
    ProgramSettings.Flags2 = savedFlags2_;
    PreviewServiceSlot().Update([this](PreviewServices& s) { s = savedPreview_; });
    DVRecordServiceSlot().Update([this](DVRecordServices& s) { s = savedRecord_; });
    ExportEngineServiceSlot().Update([this](ExportEngineServices& s) { s = savedExport_; });
    SoundpoolLoopServiceSlot().Update([this](SoundpoolLoopServices& s) { s = savedLoops_; });
    GestureServiceSlot().Update([this](GestureServices& s) { s = savedGestures_; });
    SetArrangementServices(savedArrangement_);
    JxEmptyClipboard();
    ExplorerInsertTest::TearDown();
  }
  // Answers null when the list shows no such row, which tests use as proof of absence. Tests that
  // refresh the list or insert files look the row up afterwards and do not hold on to an old
  // pointer.
  CJX_JXTLCViewItem* Row(const std::string& name) { return list_->FindItemByPath(Path(name)); }
  std::vector<std::string> Selected() {
    std::vector<std::string> paths;
    list_->GetSelectedPaths(&paths);
    return paths;
  }

  // Belongs to the explorer's configuration and is valid until the base class destroys the
  // explorer.
  CJXExplorerJxtlcFileList* list_ = nullptr;
  PreviewServices savedPreview_;
  DVRecordServices savedRecord_;
  ExportEngineServices savedExport_;
  SoundpoolLoopServices savedLoops_;
  GestureServices savedGestures_;
  ArrangementServices savedArrangement_;
  uint32_t savedFlags2_ = 0;
};

// The transport's "play the selected file" takes the explorer's focused
// file; a folder is no file to play.
TEST_F(ExplorerServicesTest, ThePreviewPlaysTheFileTheExplorerHasSelected) {
  std::filesystem::create_directories(Path("clips/inner"));
  // The folder was made after the list had been filled, so its row is there to be found only after
  // a refresh.
  list_->Refresh();
  CJX_JXTLCViewItem* two = Row("clips/two.wav");
  ASSERT_NE(two, nullptr);
  list_->SelectItem(two, true, false);
  char name[512] = {};
  ASSERT_TRUE(preview::ExplorerSelectedFile(name, sizeof name));
  EXPECT_EQ(std::string(name), Path("clips/two.wav"));
  // A buffer too small for the path gets nothing rather than a cut path.
  char small[8] = "kept";
  EXPECT_FALSE(preview::ExplorerSelectedFile(small, sizeof small));
  CJX_JXTLCViewItem* inner = Row("clips/inner");
  ASSERT_NE(inner, nullptr);
  list_->SelectItem(inner, true, false);
  EXPECT_FALSE(preview::ExplorerSelectedFile(name, sizeof name));
  EXPECT_EQ(preview::ExplorerPreviewOption(), 1);
}

// A recording pauses the explorer; when it ends, the lists show what it wrote.
TEST_F(ExplorerServicesTest, ARecordingPausesTheListsAndTheyShowItsFileAfterwards) {
  dvrecord::SetExplorerRecordingState(1);
  EXPECT_NE(GetExplorerConfig()->GetFlags() & kExplorerUpdatesSuspended, 0u);
  // The file is written while updates are suspended and the test calls no refresh itself. Its row
  // can therefore appear through nothing but the end of the recording.
  WriteWave("clips/take.wav", 1, 1000);
  dvrecord::SetExplorerRecordingState(0);
  EXPECT_EQ(GetExplorerConfig()->GetFlags() & kExplorerUpdatesSuspended, 0u);
  EXPECT_NE(Row("clips/take.wav"), nullptr);
}

// A file the export wrote is shown: its folder, its row selected, the file
// on the clipboard; with the program's option 0x800 the explorer stays.
TEST_F(ExplorerServicesTest, AnExportedFileIsShownInTheExplorerUnlessSwitchedOff) {
  const std::string written = Path("other/three.wav");
  ProgramSettings.Flags2 |= kProgramFlagNoRevealFile;
  ExportEngineServiceSlot().Get().revealFile(written.c_str());
  EXPECT_EQ(ExplorerGetCurrentFolderPath(), Path("clips") + "/");
  std::vector<std::string> clipboard;
  // Starts as true so that the false expected at the end shows a value really written: the file is
  // offered for copying, not for moving.
  bool cut = true;
  EXPECT_FALSE(JxGetClipboardFiles(&clipboard, &cut));

  ProgramSettings.Flags2 &= ~kProgramFlagNoRevealFile;
  ExportEngineServiceSlot().Get().revealFile(written.c_str());
  EXPECT_EQ(ExplorerGetCurrentFolderPath(), Path("other") + "/");
  EXPECT_EQ(Selected(), std::vector<std::string>{written});
  ASSERT_TRUE(JxGetClipboardFiles(&clipboard, &cut));
  EXPECT_EQ(clipboard, std::vector<std::string>{written});
  EXPECT_FALSE(cut);
}

// The soundpool loops' check sees the files the current list shows.
TEST_F(ExplorerServicesTest, TheSoundpoolLoopsSeeTheFilesOfTheCurrentList) {
  std::vector<std::string> files;
  SoundpoolLoopServiceSlot().Get().explorerFileList(&files);
  // The wave in the folder "other" must be missing, since the list shows clips. The comparison
  // also fixes the order of the paths.
  EXPECT_EQ(files, (std::vector<std::string>{Path("clips/one.wav"), Path("clips/two.wav")}));
}

// The rows of the files the movie uses are marked on the edit screen only.
TEST_F(ExplorerServicesTest, UsedFilesAreMarkedOnTheEditScreenOnly) {
  NewMovie(2);
  CJX_JXTLCViewItem* one = Row("clips/one.wav");
  ASSERT_NE(one, nullptr);
  list_->SelectItem(one, true, false);
  int32_t screen = 2;
  static int32_t* s_screen = nullptr;
  s_screen = &screen;
  // The lambda captures nothing and reads the number through the static pointer. Changing screen
  // further down changes the service's answer without installing it again.
  PreviewServiceSlot().Update([](PreviewServices& s) { s.mainFrameWorkMode = [] { return *s_screen; }; });
  OnInsertFilesCommand(34559);
  auto* row = dynamic_cast<CJXExplorerJxtlcFileEntry*>(Row("clips/one.wav"));
  ASSERT_NE(row, nullptr);
  // The answer 2 goes with rows left unmarked and 0 with rows marked. Since 0 is also the answer
  // without an explorer, the marks themselves are checked as well.
  EXPECT_EQ(ExplorerMarkFilesUsedInProject(), 2);
  EXPECT_EQ(row->m_marks & kRowUsedInMovie, 0u) << "not marked on the burn screen";
  screen = 1;
  EXPECT_EQ(ExplorerMarkFilesUsedInProject(), 0);
  EXPECT_NE(row->m_marks & kRowUsedInMovie, 0u);
  auto* two = dynamic_cast<CJXExplorerJxtlcFileEntry*>(Row("clips/two.wav"));
  ASSERT_NE(two, nullptr);
  // The second wave is in the same list but not in the movie, so marks must go by file and not by
  // folder.
  EXPECT_EQ(two->m_marks & kRowUsedInMovie, 0u);
}

// A point over the list's window is over the explorer; the tips of every
// window of the explorer go on and off together.
TEST_F(ExplorerServicesTest, ThePointerIsOverTheListWhereItsWindowIsAndTheTipsGoOnAndOffTogether) {
  const HWND shown = list_->GetView()->GetControlWindow();
  // A known size keeps the middle well inside the window, and the point 5 to the right of its edge
  // outside.
  SetWindowPos(shown, nullptr, 0, 0, 300, 200, SWP_NOZORDER);
  RECT rect{};
  GetWindowRect(shown, &rect);
  ASSERT_GT(rect.right, rect.left);
  const POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  EXPECT_TRUE(IsPointOverExplorerFileList(middle));
  EXPECT_FALSE(IsPointOverExplorerFileList(POINT{rect.right + 5, rect.top}));
  ShowWindow(shown, SW_HIDE);
  // Hiding leaves the rectangle unchanged, so a test of coordinates alone would still say yes.
  // Visibility has to count too.
  EXPECT_FALSE(IsPointOverExplorerFileList(middle));
  ShowWindow(shown, SW_SHOW);

  // A panel of the explorer with a control on it: the panel's tips follow,
  // the control, which has no children of its own, is left alone.
  HWND panel = CreateWindowEx(0, "ExplorerInsertParent", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent_, nullptr,
                              nullptr, nullptr);
  HWND control = CreateWindowEx(0, "ExplorerInsertParent", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, panel, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(ExplorerEnableToolTips(true), 1);
  EXPECT_TRUE(JxChildTipsEnabled(parent_));
  EXPECT_TRUE(JxChildTipsEnabled(panel));
  EXPECT_FALSE(JxChildTipsEnabled(control));
  EXPECT_EQ(ExplorerEnableToolTips(false), 1);
  EXPECT_FALSE(JxChildTipsEnabled(parent_));
  EXPECT_FALSE(JxChildTipsEnabled(panel));
}

// The properties of a sound file are the program's own "File Properties"
// dialog, not the desktop's sheet.
TEST_F(ExplorerServicesTest, ThePropertiesOfASoundFileOpenTheFilePropertiesDialog) {
  CJX_JXTLCViewItem* two = Row("clips/two.wav");
  ASSERT_NE(two, nullptr);
  list_->SelectItem(two, true, false);
  // The hook captures nothing and hands its findings over through these statics. They keep their
  // values between runs within one process and are emptied for that reason.
  static std::string s_shownPath, s_shownFormat;
  s_shownPath.clear();
  s_shownFormat.clear();
  FilePropertiesOpenedHook saved = SetFilePropertiesOpenedHook([](CWaveInfo& dialog) {
    s_shownPath = dialog.m_Path;
    s_shownFormat = dialog.m_Format;
    // Closing the dialog from inside the hook lets the command return without a person pressing a
    // button.
    dialog.EndDialog(IDOK);
  });
  const size_t boxes = JxMessageBoxLog().size();
  ShowExplorerFolder(12);
  SetFilePropertiesOpenedHook(saved);
  EXPECT_EQ(s_shownPath, Path("clips/two.wav"));
  EXPECT_FALSE(s_shownFormat.empty());
  EXPECT_EQ(JxMessageBoxLog().size(), boxes) << "the desktop was not asked";
}

// The main frame's folder commands show the program's content folders.
TEST_F(ExplorerServicesTest, TheFolderCommandsShowTheContentFolders) {
  // The cases write into the live settings through the setting pointers, and TearDown puts back no
  // more than Flags2. The whole record is therefore kept here and restored at the end.
  const ProgramSettingsRecord saved = ProgramSettings;
  struct Case {
    UINT command;
    char* setting;
    std::string folder;
    std::string shown;
  };
  // 33388 and 33434 share one setting, and the second goes on to the VideoMixFX folder below it.
  // With the setting "fx/" it must show "fx/VideoMixFX/", so a separator already at the end is not
  // doubled.
  const Case cases[] = {
      {33388, ProgramSettings.IFXDirectory, Path("fx"), Path("fx") + "/"},
      {33434, ProgramSettings.IFXDirectory, Path("fx") + "/", Path("fx/VideoMixFX") + "/"},
      {33389, ProgramSettings.AFXDirectory, Path("afx"), Path("afx") + "/"},
      {33435, ProgramSettings.VisualsDirectory, Path("visuals"), Path("visuals") + "/"},
      {32828, ProgramSettings.SlideDirectory, Path("slides"), Path("slides") + "/"},
      {32829, ProgramSettings.TitleDirectory, Path("titles"), Path("titles") + "/"},
  };
  for (const Case& c : cases) {
    std::filesystem::create_directories(c.shown);
    std::snprintf(c.setting, MAX_PATH, "%s", c.folder.c_str());
    // Going back to clips first makes sure that the folder seen afterwards was opened by this
    // command and not by the case before.
    ExplorerBrowseTo(0, Path("clips"));
    EXPECT_TRUE(CanRunExplorerCommand(c.command, nullptr)) << c.command;
    EXPECT_TRUE(RunExplorerCommand(c.command, nullptr, 0)) << c.command;
    EXPECT_EQ(ExplorerGetCurrentFolderPath(), c.shown) << c.command;
  }
  // A folder that is not set offers nothing.
  ProgramSettings.SlideDirectory[0] = 0;
  EXPECT_FALSE(CanRunExplorerCommand(32828, nullptr));
  ProgramSettings = saved;
}

// A rename lets a file's preview go first; a folder's rename leaves the preview.
TEST_F(ExplorerServicesTest, ARenameEndsTheFilePreviewOfAFile) {
  static int s_ended = 0;
  s_ended = 0;
  PreviewServiceSlot().Update([](PreviewServices& s) { s.endFilePreview = [] { ++s_ended; }; });
  std::filesystem::create_directories(Path("clips/inner"));
  list_->Refresh();
  struct Case {
    const char* row;
    int ended;
  };
  for (const Case& c : {Case{"clips/inner", 0}, Case{"clips/two.wav", 1}}) {
    CJX_JXTLCViewItem* row = Row(c.row);
    ASSERT_NE(row, nullptr) << c.row;
    list_->GetView()->SelectAll(false);
    list_->SelectItem(row, true, false);
    // Set to zero directly before the command, so that a preview ended by changing the selection
    // is not counted as the rename's doing.
    s_ended = 0;
    ShowExplorerFolder(7);
    EXPECT_EQ(s_ended, c.ended) << c.row;
  }
}

}  // namespace
