// Files dragged out of an explorer list with the mouse: released over a
// movie's timeline they become its objects at the pointer, one after the
// other on the track under it, in one undo step; released over another of
// the program's windows they are dropped on it after the explorer's message;
// a file the movie uses is not deleted from the list; a file of the online
// album goes in as the local copy it is fetched into.
#include "../arranger/view/ViewFixture.h"

#include "arranger/geometry/ViewGeometry.h"
#include "arranger/input/CMouseHandler.h"
#include "arranger/input/MouseHandlers.h"
#include "audio/preview/PreviewServices.h"
#include "audio/preview/PreviewStates.h"
#include "core/system/Requesters.h"
#include "explorer/easy/DesktopDrag.h"
#include "explorer/easy/ExplorerConfigEasy.h"
#include "explorer/easy/ExplorerConfigEasyFotos.h"
#include "explorer/easy/ExplorerHelpers.h"
#include "explorer/entry/ExplorerEntry.h"
#include "explorer/layout/ExplorerLayoutWindowInterface.h"
#include "explorer/list/FileList.h"
#include "explorer/list/TreeListFileEntry.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "explorer/locations/Scanner.h"
#include "explorer/settings/ExplorerSettings.h"
#include "explorer/shortcut/Shortcut.h"
#include "formats/services/FormatServices.h"
#include "formats/support/FfmpegTool.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "model/insert/AddFile.h"
#include "model/insert/AddFileStrategies.h"
#include "model/insert/InsertServices.h"
#include "model/media/SampleEngineServices.h"
#include "model/objects/ArrangementRegistration.h"
#include "model/records/Objects.h"
#include "model/records/PictureSettingsServices.h"
#include "model/edit/SplitDelete.h"
#include "core/memory/ProgramBase.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"
#include "arranger/storyboard/StoryboardEdit.h"
#include "core/memory/MinList.h"
#include "model/records/Lookups.h"
#include "arranger/draw/ObjectDrawing.h"
#include "video/engine/EngineServices.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/insert/FileKinds.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/ShellServices.h"
#include "model/services/ObjectHelpers.h"
#include "outside/jxtlc/JXTreeList.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Folders.h"
#include "platform/win/Interlocked.h"
#include "platform/win/StringTable.h"
#include "records/Ranges.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace viewtest {
namespace {

// A window of the program that takes dropped files and notes what reaches it.
struct Received {
  std::vector<UINT> messages;
  WPARAM kind = 0;
  LPARAM mode = 0;
  std::vector<std::string> files;
  POINT point{};
};
Received* g_received = nullptr;

LRESULT ReceiverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_received && (message == kExplorerDropKindMessage || message == WM_DROPFILES)) {
    g_received->messages.push_back(message);
    if (message == kExplorerDropKindMessage) {
      g_received->kind = wParam;
      g_received->mode = lParam;
    } else {
      HDROP drop = reinterpret_cast<HDROP>(wParam);
      const UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
      for (UINT i = 0; i < count; ++i) {
        char path[512] = {};
        DragQueryFile(drop, i, path, sizeof path);
        g_received->files.emplace_back(path);
      }
      DragQueryPoint(drop, &g_received->point);
      DragFinish(drop);
    }
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The fixture's explorer as the program's explorer window (not owning it).
class LentExplorerWindow : public CExplorerLayoutWindowInterface {
 public:
  LentExplorerWindow(CExplorerConfigEasy* config, HWND window) : config_(config), window_(window) {}
  bool CreateInParent(HWND) override { return true; }
  CExplorerConfigEasy* GetConfig() override { return config_; }
  HWND GetExplorerWindow() override { return window_; }
  HWND GetWindowHandle() override { return window_; }

 private:
  CExplorerConfigEasy* config_;
  HWND window_;
};

class DragIntoMovieTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    savedInsert_ = GetInsertServices();
    savedArrangement2_ = GetArrangementServices();
    InstallSampleEngineServices();
    InstallFormatServices();
    InstallArrangementServices();
    InstallModelImportServices();
    savedShell_ = ShellServiceSlot().Update([](ShellServices& s) { s.getActiveProjekt = [] { return active_; }; });
    ReleaseInsertMode();
    SetInsertModeSetting(0);
    JXTLCSetAvailable(true);
    // Presses apart in time are no double clicks.
    JxUseManualClock(true);
    // No file measured yet, as at the program's start: the drop position
    // keeps the length of the file dragged last, also from an earlier test.
    SetLastDropLength(-1);
    // Sounds are shown without the import modules' extensions.
    InitExplorerSettings();
    GetExplorerSettings().showAllFiles = true;

    movie_ = Movie(2);
    active_ = movie_;
    view_ = Open(movie_);
    ASSERT_NE(nullptr, view_);
    ShowSpan(movie_, 480000);
    CWnd* frame = AfxGetMainWnd();
    ASSERT_NE(frame, nullptr);
    RECT area{};
    ::GetWindowRect(frame->GetSafeHwnd(), &area);
    frame_ = area;

    // The explorer's list in a window of its own beside the main window.
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "DragExplorerParent";
    RegisterClass(&wc);
    explorerParent_ = CreateWindowEx(0, "DragExplorerParent", "", WS_POPUP | WS_VISIBLE, area.right + 10, area.top,
                                     300, 400, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(explorerParent_, nullptr);
    config_ = std::make_unique<CExplorerConfigEasyFotos>();
    config_->SetSaveSettingsOnClose(false);
    config_->CreateFileList("IDC_JXTLC1");
    HWND window = nullptr;
    int id = 0;
    config_->CreateFileListWindow("IDC_JXTLC1", explorerParent_, &window, &id);
    list_ = config_->GetFileList(0);
    ASSERT_NE(list_, nullptr);
    config_->SetCurrentList(list_);
    ::SetWindowPos(list_->GetView()->GetControlWindow(), nullptr, 0, 0, 300, 400, SWP_NOZORDER);
    std::filesystem::create_directories(media_ / "clips");
    for (const char* name : {"one.wav", "two.wav", "three.wav"}) paths_.push_back(WriteWave("clips/" + std::string(name), 24000));
    list_->BrowseTo("fs::" + (media_ / "clips").string() + "/");
    JxPumpMessages();
  }
  void TearDown() override {
    config_.reset();
    if (explorerParent_) ::DestroyWindow(explorerParent_);
    InitExplorerSettings();
    ReleaseInsertMode();
    ShellServiceSlot().Update([this](ShellServices& s) { s = savedShell_; });
    SetInsertServices(savedInsert_);
    SetArrangementServices(savedArrangement2_);
    active_ = nullptr;
    ViewTest::TearDown();
    JxUseManualClock(false);
  }
  int32_t X(int32_t position) const { return ViewSampleToX(&Track(movie_, 0)->si_View[0], position); }
  int32_t RowY(int32_t track) const {
    const SampleInfoView& row = Track(movie_, track)->si_View[0];
    return row.siv_Top + row.siv_Height / 2;
  }
  POINT RowPoint(const std::string& path) {
    CJX_JXTLCViewItem* row = list_->FindItemByPath(path);
    EXPECT_NE(row, nullptr) << path;
    RECT r{};
    if (row) list_->GetView()->GetItemRect(row, &r);
    POINT at{r.left + 20, (r.top + r.bottom) / 2};
    ::ClientToScreen(list_->GetView()->GetControlWindow(), &at);
    return at;
  }
  // The rows chosen as a person does: a click, then Ctrl+clicks.
  void SelectRows(const std::vector<std::string>& paths) {
    for (size_t i = 0; i < paths.size(); ++i) {
      const POINT at = RowPoint(paths[i]);
      JxAdvanceClock(1000);
      if (i > 0) JxInputKey(VK_CONTROL, true);
      JxInputMouseMove(at);
      JxInputMouseButton(at, VK_LBUTTON, true);
      JxInputMouseButton(at, VK_LBUTTON, false);
      if (i > 0) JxInputKey(VK_CONTROL, false);
      JxPumpMessages();
    }
  }
  // A press on the row, moves in steps along the way, the release at the end.
  void Drag(POINT from, const std::vector<POINT>& way) {
    JxAdvanceClock(1000);
    JxInputMouseMove(from);
    JxInputMouseButton(from, VK_LBUTTON, true);
    JxPumpMessages();
    POINT at = from;
    for (const POINT& to : way) {
      for (int step = 1; step <= 4; ++step) {
        at = POINT{from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4};
        JxInputMouseMove(at);
        JxPumpMessages();
      }
      from = to;
    }
    JxInputMouseButton(at, VK_LBUTTON, false);
    JxPumpMessages();
  }
  // Whether the row is marked as used by the movie, and shows its red square.
  bool ShownAsUsed(const std::string& path) {
    auto* row = dynamic_cast<CJXExplorerJxtlcFileEntry*>(list_->FindItemByPath(path));
    EXPECT_NE(row, nullptr) << path;
    RECT cell{};
    if (!row || !list_->GetView()->GetItemRect(row, &cell)) return false;
    const QImage shown = JxReadWindowPixels(list_->GetView()->GetControlWindow(), true);
    const bool red = shown.pixel(cell.left + 1, cell.top + 1) == qRgb(255, 0, 0) &&
                     shown.pixel(cell.left + 3, cell.top + 3) == qRgb(255, 0, 0);
    EXPECT_EQ(red, (row->m_marks & kRowUsedInMovie) != 0) << path;
    return red;
  }
  int32_t ObjectCount() const {
    int32_t count = 0;
    for (SampleInfo* track : TracksOf(movie_)) count += track->si_PlayListEntries;
    return count;
  }

  static inline ProjektInfo* active_ = nullptr;
  InsertServices savedInsert_;
  ArrangementServices savedArrangement2_;
  ShellServices savedShell_;
  ProjektInfo* movie_ = nullptr;
  CBex4View* view_ = nullptr;
  RECT frame_{};
  HWND explorerParent_ = nullptr;
  std::unique_ptr<CExplorerConfigEasyFotos> config_;
  CJXExplorerJxtlcFileList* list_ = nullptr;
  std::vector<std::string> paths_;
};

TEST_F(DragIntoMovieTest, ThreeFilesDraggedOntoTheTimelineFollowEachOtherFromThePointerOnItsTrack) {
  SelectRows(paths_);
  std::vector<std::string> selected;
  ASSERT_EQ(list_->GetSelectedPaths(&selected), 3);
  const int32_t undoBefore = movie_->pi_UndoProjekts;
  const int32_t x = X(96000);
  const int32_t pointed = GetDropSamplePositionAtPoint(movie_, x, RowY(1));
  const POINT target = Screen(view_, x, RowY(1));
  Drag(RowPoint(paths_[1]), {Screen(view_, X(200000), RowY(0)), target});
  // Where the arranger's cursor showed the dragged file: its length (half a
  // second, less than a twentieth of the shown span) around the pointer.
  const int32_t expected = pointed - 24000 / 2;
  EXPECT_EQ(0, Track(movie_, 0)->si_PlayListEntries);
  ASSERT_EQ(3, Track(movie_, 1)->si_PlayListEntries);
  PlayListEntry* object = ObjectOfNode(FirstNode(&Track(movie_, 1)->si_PlayListEntryList));
  EXPECT_EQ(expected, object->ple_StartZeit);
  std::vector<std::string> sources;
  for (int i = 0; i < 3 && object; ++i, object = NextObject(object)) {
    EXPECT_EQ(24000, object->ple_EndZeit - object->ple_StartZeit);
    if (PlayListEntry* next = NextObject(object)) EXPECT_EQ(object->ple_EndZeit, next->ple_StartZeit);
    sources.emplace_back(object->ple_SourceFileName);
  }
  std::sort(sources.begin(), sources.end());
  std::vector<std::string> wanted = paths_;
  std::sort(wanted.begin(), wanted.end());
  EXPECT_EQ(sources, wanted);
  EXPECT_EQ(undoBefore + 1, movie_->pi_UndoProjekts);
  EXPECT_EQ(config_->GetDragState(), 0);
  EXPECT_FALSE(IsFileDragOverArranger());
}

TEST_F(DragIntoMovieTest, AFileLeftOnTheExplorerItselfOrDraggedOutOfTheMainWindowAndBackIsAddedOnlyWhereReleased) {
  // Released on its own list: nothing is added.
  SelectRows({paths_[0]});
  Drag(RowPoint(paths_[0]), {RowPoint(paths_[2])});
  EXPECT_EQ(0, ObjectCount());
  EXPECT_FALSE(IsFileDragOverArranger()) << "the arranger's feedback ended with the drag";
  // Out of the main window and back over the movie: one file, once.
  const POINT outside{frame_.right + 5, frame_.bottom + 5};
  Drag(RowPoint(paths_[0]), {outside, Screen(view_, X(48000), RowY(0))});
  EXPECT_EQ(1, ObjectCount());
  EXPECT_EQ(1, Track(movie_, 0)->si_PlayListEntries);
  // The list marks the file the movie now uses.
  EXPECT_TRUE(ShownAsUsed(paths_[0]));
  EXPECT_FALSE(ShownAsUsed(paths_[1]));
  EXPECT_FALSE(ShownAsUsed(paths_[2]));
}

TEST_F(DragIntoMovieTest, FilesReleasedOverAnotherWindowOfTheProgramAreDroppedOnItAfterTheExplorersMessage) {
  WNDCLASS wc{};
  wc.lpfnWndProc = ReceiverProc;
  wc.lpszClassName = "DragReceiver";
  RegisterClass(&wc);
  HWND receiver = CreateWindowEx(WS_EX_ACCEPTFILES, "DragReceiver", "", WS_POPUP | WS_VISIBLE, frame_.right + 320,
                                 frame_.top + 100, 120, 150, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(receiver, nullptr);
  Received received;
  g_received = &received;
  SelectRows({paths_[0], paths_[2]});
  POINT at{frame_.right + 370, frame_.top + 150};
  Drag(RowPoint(paths_[2]), {at});
  g_received = nullptr;
  ::DestroyWindow(receiver);
  EXPECT_EQ(received.messages, (std::vector<UINT>{kExplorerDropKindMessage, WM_DROPFILES}));
  EXPECT_EQ(received.kind, 2u) << "the files came from a folder";
  EXPECT_EQ(received.mode, 2);
  EXPECT_EQ(received.files, (std::vector<std::string>{paths_[0], paths_[2]}));
  EXPECT_EQ(received.point.x, 50);
  EXPECT_EQ(received.point.y, 50);
  EXPECT_EQ(0, JxPendingDropCount());
  EXPECT_EQ(0, ObjectCount());
}

// Released where none of the program's windows lies, over the desktop: the
// row the drag began on gets a link in the desktop folder; without a desktop
// folder a message says so and nothing is written.
TEST_F(DragIntoMovieTest, AFileOrFolderReleasedOverTheDesktopGetsADesktopShortcut) {
  const std::filesystem::path holiday = media_ / "clips" / "Holiday";
  std::filesystem::create_directories(holiday);
  list_->Refresh();
  JxPumpMessages();
  const std::filesystem::path desktop = jxtest::ScratchDir("Desktop");
  const char* old = std::getenv("XDG_DESKTOP_DIR");
  const std::string saved = old ? old : "";
  const POINT bare{frame_.left + 40, frame_.bottom + 600};
  ASSERT_EQ(::WindowFromPoint(bare), nullptr) << "the point lies over no window of the program";
  struct Case {
    std::string row;
    bool withDesktop;
    std::string link;  // the file expected in the desktop folder, or none
  };
  const Case cases[] = {
      {paths_[1], true, "two.wav.desktop"},
      {holiday.string(), true, "Holiday.desktop"},
      {paths_[0], false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    setenv("XDG_DESKTOP_DIR", c.withDesktop ? desktop.c_str() : (jxtest::HomeDir() / "no desktop").c_str(), 1);
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(desktop, error)) std::filesystem::remove(file.path());
    ScriptedRequesters requesters;
    SelectRows({c.row});
    Drag(RowPoint(c.row), {bare});
    std::vector<std::string> written;
    for (const auto& file : std::filesystem::directory_iterator(desktop)) written.push_back(file.path().filename());
    // (The click's preview may report the missing sound device.)
    const auto noDesktopBoxes = std::count_if(requesters.Shown().begin(), requesters.Shown().end(),
                                              [](const RequesterRequest& box) {
                                                return box.text == "Unable to find desktop folder information" &&
                                                       (box.type & MB_ICONMASK) == MB_ICONERROR;
                                              });
    if (c.withDesktop) {
      ASSERT_EQ(written, std::vector<std::string>{c.link});
      CShortcut link((desktop / c.link).string(), true);
      EXPECT_EQ(link.GetTargetPath(), c.row);
      EXPECT_EQ(link.GetWorkingDirectory(), (media_ / "clips").string());
      EXPECT_EQ(link.GetDescription(), "Shortcut");
      EXPECT_EQ(noDesktopBoxes, 0);
    } else {
      EXPECT_TRUE(written.empty());
      EXPECT_EQ(noDesktopBoxes, 1);
    }
    EXPECT_EQ(0, ObjectCount());
    EXPECT_EQ(0, JxPendingDropCount());
  }
  if (old) setenv("XDG_DESKTOP_DIR", saved.c_str(), 1);
  else unsetenv("XDG_DESKTOP_DIR");
}

// What the desktop's drag was handed, and whether it "ran" (a window system
// with drag and drop) or not (a headless run).
struct DesktopDrags {
  bool ran = false;
  int count = 0;
  std::vector<std::string> urls;
  QByteArray fileName;
};
DesktopDrags* g_desktopDrags = nullptr;

bool RecordDesktopDrag(QMimeData* data) {
  std::unique_ptr<QMimeData> owned(data);
  if (!g_desktopDrags) return false;
  ++g_desktopDrags->count;
  for (const QUrl& url : data->urls()) g_desktopDrags->urls.push_back(url.toString().toStdString());
  g_desktopDrags->fileName = data->data(kDragFileNameType);
  return g_desktopDrags->ran;
}

// Out of the main window the dragged files go on as the desktop's drag, once
// however long the pointer stays out. Where that drag ran, it took the files
// wherever they were let go, and the release that ends it adds nothing;
// without one (no window system) the explorer's drag goes on.
TEST_F(DragIntoMovieTest, TheFilesDraggedOutOfTheMainWindowGoToOtherProgramsAsTheDesktopsDragOnce) {
  const DesktopDragRunner before = SetDesktopDragRunner(RecordDesktopDrag);
  const POINT outside{frame_.right + 5, frame_.bottom + 5};
  const POINT further{frame_.right + 40, frame_.bottom + 30};
  for (const bool ran : {true, false}) {
    DesktopDrags drags;
    drags.ran = ran;
    g_desktopDrags = &drags;
    const int32_t objects = ObjectCount();
    // Two rows dragged by the second: both go, in the list's order.
    SelectRows({paths_[0], paths_[1]});
    std::vector<std::string> selected;
    ASSERT_EQ(list_->GetSelectedPaths(&selected), 2);
    Drag(RowPoint(paths_[1]), {outside, further, Screen(view_, X(48000), RowY(0))});
    g_desktopDrags = nullptr;
    EXPECT_EQ(drags.count, 1) << ran;
    std::vector<std::string> urls;
    for (const std::string& path : selected) urls.push_back("file://" + path);
    EXPECT_EQ(drags.urls, urls) << ran;
    ASSERT_EQ(drags.fileName.size(), 261) << ran;
    EXPECT_EQ(std::string(drags.fileName.constData()), selected.front()) << "the first name and its zero";
    EXPECT_EQ(ObjectCount(), objects + (ran ? 0 : 2)) << ran;
    EXPECT_EQ(config_->GetDragState(), 0) << ran;
    EXPECT_FALSE(IsFileDragOverArranger()) << ran;
  }
  SetDesktopDragRunner(before);
}

// While the window system runs the desktop's drag in its own loop, the
// program's windows still get the messages that wait for them.
HWND g_dragWindow = nullptr;
bool g_dragWindowHeard = false;

LRESULT DragWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 7) g_dragWindowHeard = true;
  return DefWindowProc(window, message, wParam, lParam);
}

TEST(DesktopDragMessages, TheProgramsWindowsGetTheirMessagesWhileTheDesktopsDragRuns) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  JxUsePresenter(JxPresenterKind::Qt);
  ASSERT_NE(QCoreApplication::instance(), nullptr);
  WNDCLASS wc{};
  wc.lpfnWndProc = DragWindowProc;
  wc.lpszClassName = "DesktopDragMessages";
  RegisterClass(&wc);
  g_dragWindow = CreateWindowEx(0, "DesktopDragMessages", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
  ASSERT_NE(g_dragWindow, nullptr);
  g_dragWindowHeard = false;
  // The drag: a message for the window, then the window system's loop until it is heard.
  const DesktopDragRunner before = SetDesktopDragRunner([](QMimeData* data) {
    delete data;
    PostMessage(g_dragWindow, WM_USER + 7, 0, 0);
    return jxtest::PollUntil([] { return g_dragWindowHeard; },
                             [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
  });
  EXPECT_TRUE(RunDesktopDrag(new QMimeData));
  EXPECT_TRUE(g_dragWindowHeard);
  SetDesktopDragRunner(before);
  DestroyWindow(g_dragWindow);
  g_dragWindow = nullptr;
  JxUsePresenter(JxPresenterKind::Null);
}

// The "FileName" block holds at most 260 characters of the first name and a
// zero; the file list holds every name.
TEST(DesktopDragData, ALongNameIsCutToTheBlocksSize) {
  const std::string name = "/" + std::string(300, 'n');
  QMimeData data;
  CacheFileDragData({name, "/second"}, &data);
  const QByteArray block = data.data(kDragFileNameType);
  ASSERT_EQ(block.size(), 261);
  EXPECT_EQ(std::string(block.constData(), 260), name.substr(0, 260));
  EXPECT_EQ(block[260], '\0');
  ASSERT_EQ(data.urls().size(), 2);
  EXPECT_EQ(data.urls()[0].toLocalFile().toStdString(), name);
  EXPECT_EQ(data.urls()[1].toLocalFile().toStdString(), "/second");
}

// A file an open movie uses stays where it is, after a message that names it;
// the others of the selection are deleted.
TEST_F(DragIntoMovieTest, AFileTheMovieUsesIsLeftOutOfADelete) {
  SelectRows({paths_[0]});
  Drag(RowPoint(paths_[0]), {Screen(view_, X(48000), RowY(0))});
  ASSERT_EQ(1, Track(movie_, 0)->si_PlayListEntries);
  SelectRows({paths_[0], paths_[1]});
  std::vector<std::string> selected;
  ASSERT_EQ(list_->GetSelectedPaths(&selected), 2);
  const char* home = std::getenv("XDG_DATA_HOME");
  const std::string savedHome = home ? home : "";
  setenv("XDG_DATA_HOME", (media_ / "data").c_str(), 1);
  requests_.clear();
  config_->ExecuteExplorerCommand(kCmdDelete, nullptr);
  if (home) setenv("XDG_DATA_HOME", savedHome.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0], "The file " + paths_[0] + "\ncannot be deleted, because it is used in an open movie.");
  EXPECT_TRUE(std::filesystem::exists(paths_[0]));
  EXPECT_FALSE(std::filesystem::exists(paths_[1]));
  EXPECT_TRUE(std::filesystem::exists(media_ / "data" / "Trash" / "files" / "two.wav"));
}

// A movie made from a template: a file let go over a placeholder fills it,
// taking over its placeholder record; over an object that is no placeholder
// it goes in as into any movie.
TEST_F(DragIntoMovieTest, AFileLetGoOverATemplatesPlaceholderFillsIt) {
  const std::string slot = WriteWave("slot.wav", 48000), plain = WriteWave("plain.wav", 48000);
  PlayListEntry* placeholder =
      AddFileToArrangement(slot.c_str(), slot.c_str(), 0, 48000, movie_, 2, true, 0, 0x100000, -1);
  ASSERT_NE(placeholder, nullptr);
  ASSERT_NE(AddFileToArrangement(plain.c_str(), plain.c_str(), 0, 240000, movie_, 2, true, 0, 0x100000, -1), nullptr);
  const std::string ini = (media_ / "template.ini").string();
  jxtest::WriteFileText(ini, "[Scene]\nDescription=Opening scene\nFit=MATERIAL_TO_PLACE_HOLDER\n");
  PlaceholderRecord* record = CreatePlaceholderRecord(ini.c_str(), "Scene");
  ASSERT_NE(record, nullptr);
  placeholder->ple_emo = record;
  InterlockedIncrement(&record->emo_RefCount);
  movie_->pi_Flags |= kTemplateMovieFlag;
  auto sources = [this] {
    std::vector<std::pair<int32_t, std::string>> objects;
    for (PlayListEntry* o = ObjectOfNode(FirstNode(&Track(movie_, 0)->si_PlayListEntryList)); o; o = NextObject(o))
      objects.emplace_back(o->ple_StartZeit, std::filesystem::path(o->ple_SourceFileName).filename().string());
    return objects;
  };

  SelectRows({paths_[0]});
  Drag(RowPoint(paths_[0]), {Screen(view_, X(72000), RowY(0))});
  EXPECT_EQ(sources(), (std::vector<std::pair<int32_t, std::string>>{{48000, "one.wav"}, {240000, "plain.wav"}}));
  PlayListEntry* filled = ObjectOfNode(FirstNode(&Track(movie_, 0)->si_PlayListEntryList));
  ASSERT_NE(filled, nullptr);
  EXPECT_EQ(filled->ple_emo, record);

  SelectRows({paths_[1]});
  Drag(RowPoint(paths_[1]), {Screen(view_, X(264000), RowY(0))});
  EXPECT_EQ(3, Track(movie_, 0)->si_PlayListEntries) << "added beside the object that is no placeholder";
  bool two = false;
  for (const auto& [start, name] : sources()) two = two || name == "two.wav";
  EXPECT_TRUE(two);
  ReleasePlaceholderRecord(record);
}

std::vector<std::string>* g_filePreviews = nullptr;
std::vector<WPARAM> g_viewCommands;
WNDPROC g_viewProc = nullptr;
LRESULT CommandRecorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) g_viewCommands.push_back(wParam);
  return ::CallWindowProc(g_viewProc, window, message, wParam, lParam);
}

// A video longer than the placeholder, which the user keeps out of it, is
// previewed instead: the movie stays as it was, its window gets the replace
// mode's command and the place is kept.
TEST_F(DragIntoMovieTest, AVideoTheUserKeepsOutOfAShortPlaceholderIsPreviewedInstead) {
  const std::string made = readerfix::FfmpegFixture(
      "template-film.mpg", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25", "-t", "3", "-c:v", "mpeg1video"});
  ASSERT_FALSE(made.empty());
  const std::string film = (media_ / "clips" / "film.mpg").string();
  std::filesystem::copy_file(made, film);
  list_->BrowseTo("fs::" + (media_ / "clips").string() + "/");
  JxPumpMessages();
  const std::string slot = WriteWave("slot.wav", 96000);
  PlayListEntry* placeholder =
      AddFileToArrangement(slot.c_str(), slot.c_str(), 0, 48000, movie_, 2, true, 0, 0x100000, -1);
  ASSERT_NE(placeholder, nullptr);
  const std::string ini = (media_ / "template.ini").string();
  jxtest::WriteFileText(ini, "[Scene]\nDescription=Opening scene\nFit=MATERIAL_TO_PLACE_HOLDER\n");
  PlaceholderRecord* record = CreatePlaceholderRecord(ini.c_str(), "Scene");
  ASSERT_NE(record, nullptr);
  placeholder->ple_emo = record;
  InterlockedIncrement(&record->emo_RefCount);
  movie_->pi_Flags |= kTemplateMovieFlag;
  std::vector<std::string> previews;
  g_filePreviews = &previews;
  const PreviewServices savedPreview = PreviewServiceSlot().Update([](PreviewServices& s) {
    s.playFilePreview = [](const char* name) {
      if (g_filePreviews) g_filePreviews->push_back(name ? name : "");
    };
  });
  ResetPreviewGlobals();
  ScriptedRequesters requesters;
  g_viewCommands.clear();
  g_viewProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(view_->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CommandRecorder)));

  SelectRows({film});
  const int32_t x = X(150000);
  Drag(RowPoint(film), {Screen(view_, x, RowY(0))});
  // The question whether the film goes in all the same, answered with its
  // first button, "OK" (a device message may come too: the machine has none).
  const auto& shown = requesters.Shown();
  EXPECT_EQ(1, std::count_if(shown.begin(), shown.end(),
                             [](const RequesterRequest& r) { return r.kind == RequesterKind::TwoChoices; }));
  ASSERT_EQ(1, Track(movie_, 0)->si_PlayListEntries);
  EXPECT_EQ(placeholder, ObjectOfNode(FirstNode(&Track(movie_, 0)->si_PlayListEntryList)));
  EXPECT_EQ(GetCurrentPreviewFile(), film) << "its preview is asked for";
  EXPECT_EQ(config_->GetTemplateDrop().projekt, movie_);
  EXPECT_EQ(config_->GetTemplateDrop().track, 0);
  EXPECT_GE(config_->GetTemplateDrop().position, 48000);
  EXPECT_LT(config_->GetTemplateDrop().position, 144000);
  EXPECT_EQ(g_viewCommands, std::vector<WPARAM>{kTemplateDropModeCommand});
  EXPECT_EQ(CommandToAddFileMode(SelectModeCommandToInsertCommand(kTemplateDropModeCommand)), 5) << "replace";
  ::SetWindowLongPtr(view_->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_viewProc));

  PreviewServiceSlot().Update([&](PreviewServices& s) { s = savedPreview; });
  g_filePreviews = nullptr;
  ResetPreviewGlobals();
  ReleasePlaceholderRecord(record);
}

// The file of a loaded movie is not deleted either.
TEST_F(DragIntoMovieTest, ALoadedMoviesFileIsLeftOutOfADelete) {
  const std::filesystem::path clips = media_ / "clips";
  std::snprintf(movie_->pi_DirName, sizeof(movie_->pi_DirName), "%s/", clips.string().c_str());
  std::snprintf(movie_->pi_FileName, sizeof(movie_->pi_FileName), "%s", "film.LRF");
  jxtest::WriteFileText(clips / "film.LRF", "movie");
  jxtest::WriteFileText(clips / "other.LRF", "movie");
  list_->Refresh();
  JxPumpMessages();
  SelectRows({(clips / "film.LRF").string(), (clips / "other.LRF").string()});
  std::vector<std::string> selected;
  ASSERT_EQ(list_->GetSelectedPaths(&selected), 2);
  const char* home = std::getenv("XDG_DATA_HOME");
  const std::string savedHome = home ? home : "";
  setenv("XDG_DATA_HOME", (media_ / "data").c_str(), 1);
  requests_.clear();
  config_->ExecuteExplorerCommand(kCmdDelete, nullptr);
  if (home) setenv("XDG_DATA_HOME", savedHome.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0], "Cannot delete the movie because it is in use.");
  EXPECT_TRUE(std::filesystem::exists(clips / "film.LRF"));
  EXPECT_FALSE(std::filesystem::exists(clips / "other.LRF"));
}

// An object of the movie let go over the explorer's list is over the
// explorer (the arranger then has the explorer read its folder again); on
// the timeline, or with the explorer hidden, it is not.
TEST_F(DragIntoMovieTest, AnObjectLetGoOverTheExplorersListIsOverTheExplorer) {
  SetExplorerLayoutWindow(new LentExplorerWindow(config_.get(), explorerParent_));
  const HWND viewWindow = view_->GetSafeHwnd();
  POINT onList = RowPoint(paths_[0]);
  ::ScreenToClient(viewWindow, &onList);
  EXPECT_TRUE(IsViewPointOverExplorerFileList(movie_, onList.x, onList.y));
  EXPECT_FALSE(IsViewPointOverExplorerFileList(movie_, X(48000), RowY(0)));
  ::ShowWindow(explorerParent_, SW_HIDE);
  EXPECT_FALSE(IsViewPointOverExplorerFileList(movie_, onList.x, onList.y));
  SetExplorerLayoutWindow(nullptr);
  EXPECT_FALSE(IsViewPointOverExplorerFileList(movie_, onList.x, onList.y));
}

TEST(SingleDrops, OneEffectTransitionOrPluginFolderVideoGoesInAsTheExplorerPlacesIt) {
  const std::string plugins = JxProgramDir() + "/Plugins";
  struct Case {
    std::vector<std::string> files;
    std::vector<int32_t> types;
    bool accepted;
  };
  const Case cases[] = {
      {{"/media/a.vfx"}, {104}, true},
      {{"/media/wipe.trn"}, {204}, true},
      {{"/media/morph.m3d"}, {206}, true},
      {{"/media/tiles.t3d"}, {207}, true},
      {{plugins + "/intro.avi"}, {45}, true},
      {{"/media/Plugins/intro.avi"}, {45}, false},  // not the program's and no plug-in
      {{"/media/intro.avi"}, {45}, false},
      {{"/media/one.wav"}, {40}, false},
      {{"/media/a.vfx", "/media/b.vfx"}, {104, 104}, false},
      {{}, {}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsAcceptedSingleDrop(c.files, c.types), c.accepted) << (c.files.empty() ? "none" : c.files.front());
}

// An album of one clip: listed by its remote name, fetched into a local
// file when someone asks whether it can be had.
struct FakeAlbum {
  std::string remoteName = "holiday.wav";
  std::string fetched;                      // where the fetch puts it
  std::function<void(const std::string&)> fetch;
  int fetches = 0;
};
FakeAlbum* g_album = nullptr;

class FakeAlbumFile : public IScannerResult, public IFileResultBase {
 public:
  IScanner* CreateScanner() override { return nullptr; }
  const char* GetName() override { return "holiday"; }
  CJX_DIB* CreateImage() override { return nullptr; }
  bool GetFileSize(uint64_t* size) override {
    *size = 1000;
    return true;
  }
  void GetFullPath(std::string* path) override { *path = local_ ? g_album->fetched : g_album->remoteName; }
  void GetLastWriteTime(FILETIME* time) override { *time = FILETIME{}; }
  bool IsCDROMDrive() override { return false; }
  bool IsDirectory() override { return false; }
  bool IsFile() override { return true; }
  bool IsFixedDrive() override { return true; }
  bool IsNetworkDrive() override { return true; }
  bool IsRemovableDrive() override { return true; }
  bool IsKind6() override { return true; }
  bool IsAvailable() override { return IsAvailableFetch(true); }
  bool IsAvailableFetch(bool fetch) override {
    if (!local_ && fetch) {
      ++g_album->fetches;
      g_album->fetch(g_album->fetched);
      local_ = true;
    }
    return local_;
  }
  bool GetComment(std::string*) override { return false; }
  bool GetTitle(std::string*) override { return false; }

 private:
  bool local_ = false;
};

class FakeAlbumRoot : public IScanner {
 public:
  IScannerResult* GetFirstResult() override {
    given_ = true;
    return new FakeAlbumFile;
  }
  IScannerResult* GetNextResult() override { return nullptr; }
  IScanner* CreateParentScanner() override { return nullptr; }

 private:
  bool given_ = false;
};

// The list shows the album's one clip; in the folder the program runs in
// lies a longer clip of the same name, which must never be taken for it.
class AlbumDragTest : public DragIntoMovieTest {
 protected:
  void SetUp() override {
    DragIntoMovieTest::SetUp();
    album_.fetched = (media_ / "fetched" / "holiday.wav").string();
    album_.fetch = [this](const std::string&) { WriteWave("fetched/holiday.wav", 24000); };
    g_album = &album_;
    saved_ = ExplorerLocationServiceSlot().Update([](ExplorerLocationServices& s) {
      s.createAlbumRootScanner = []() -> IScanner* { return new FakeAlbumRoot; };
      s.isAlbumSessionOpen = [] { return true; };
    });
    before_ = std::filesystem::current_path();
    std::filesystem::current_path(media_ / "clips");
    WriteWave("clips/holiday.wav", 48000);
    config_->SetLocationKind(kLocationKindAlbum);
    list_->BrowseTo("oa::\n");
    JxPumpMessages();
    ASSERT_TRUE(config_->IsOnlineAlbumLocation());
    row_ = list_->GetView()->GetFirstItem();
    ASSERT_NE(row_, nullptr);
    RECT r{};
    ASSERT_TRUE(list_->GetView()->GetItemRect(row_, &r));
    at_ = POINT{r.left + 20, (r.top + r.bottom) / 2};
    ::ClientToScreen(list_->GetView()->GetControlWindow(), &at_);
  }
  void TearDown() override {
    std::filesystem::current_path(before_);
    ExplorerLocationServiceSlot().Update([&](ExplorerLocationServices& s) { s = saved_; });
    g_album = nullptr;
    DragIntoMovieTest::TearDown();
  }
  // Every object of the movie is the fetched clip; their number.
  int32_t ExpectOnlyTheFetchedClipInTheMovie() {
    int32_t count = 0;
    for (SampleInfo* track : TracksOf(movie_))
      for (PlayListEntry* object = ObjectOfNode(FirstNode(&track->si_PlayListEntryList)); object;
           object = NextObject(object), ++count) {
        EXPECT_EQ(std::string(object->ple_SourceFileName), album_.fetched);
        EXPECT_EQ(24000, object->ple_EndZeit - object->ple_StartZeit) << "the fetched clip, not the one of the same name";
      }
    EXPECT_EQ(album_.fetches, 1);
    return count;
  }

  FakeAlbum album_;
  ExplorerLocationServices saved_;
  std::filesystem::path before_;
  CJX_JXTLCViewItem* row_ = nullptr;
  POINT at_{};
};

TEST_F(AlbumDragTest, AnAlbumFileCountsAsThereOnlyOnceFetchedAndIsFetchedOnlyWhenAsked) {
  auto* row = dynamic_cast<CJXExplorerJxtlcFileEntry*>(row_);
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(IsEntryFileAvailable(row->GetEntry(), false));
  EXPECT_EQ(album_.fetches, 0);
  EXPECT_TRUE(IsEntryFileAvailable(row->GetEntry(), true));
  EXPECT_TRUE(IsEntryFileAvailable(row->GetEntry(), false));
  EXPECT_EQ(album_.fetches, 1);
  EXPECT_FALSE(IsEntryFileAvailable(nullptr, true));
}

TEST_F(AlbumDragTest, AnAlbumFileDraggedIntoTheMovieGoesInAsTheLocalCopyItIsFetchedInto) {
  EXPECT_EQ(std::string(row_->GetText()), "holiday");
  EXPECT_EQ(album_.fetches, 0) << "listing fetches nothing";
  Drag(at_, {Screen(view_, X(200000), RowY(0)), Screen(view_, X(96000), RowY(0))});
  EXPECT_EQ(1, Track(movie_, 0)->si_PlayListEntries) << "on the track it was let go over";
  EXPECT_EQ(1, ExpectOnlyTheFetchedClipInTheMovie());
}

TEST_F(AlbumDragTest, AnAlbumFileDraggedToOtherProgramsGoesAsTheLocalCopyItIsFetchedInto) {
  const DesktopDragRunner before = SetDesktopDragRunner(RecordDesktopDrag);
  DesktopDrags drags;
  drags.ran = true;
  g_desktopDrags = &drags;
  Drag(at_, {POINT{frame_.right + 5, frame_.bottom + 5}});
  g_desktopDrags = nullptr;
  SetDesktopDragRunner(before);
  EXPECT_EQ(drags.urls, (std::vector<std::string>{"file://" + album_.fetched}));
  EXPECT_EQ(album_.fetches, 1);
  EXPECT_EQ(0, ObjectCount());
}

TEST_F(AlbumDragTest, AnAlbumFileOpenedByEnterOrADoubleClickGoesInAsItsLocalCopy) {
  // Return on the selected row.
  JxAdvanceClock(1000);
  JxInputMouseMove(at_);
  JxInputMouseButton(at_, VK_LBUTTON, true);
  JxInputMouseButton(at_, VK_LBUTTON, false);
  JxPumpMessages();
  // This list stands in no explorer window: its key comes as that window hands it on.
  config_->HandleExplorerKeyCommand(VK_RETURN, 1, 0);
  JxPumpMessages();
  EXPECT_EQ(1, ExpectOnlyTheFetchedClipInTheMovie());
  // A double click adds it once more.
  POINT client = at_;
  ::ScreenToClient(list_->GetView()->GetControlWindow(), &client);
  JxAdvanceClock(1000);
  ::SendMessage(list_->GetView()->GetControlWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(client.x, client.y));
  ::SendMessage(list_->GetView()->GetControlWindow(), WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
  JxPumpMessages();
  EXPECT_EQ(2, ExpectOnlyTheFetchedClipInTheMovie());
}

// Files the media database lists: one that exists, and five whose file
// cannot be had, lying on a network drive, a removable medium, a disc, a
// network drive without a name, and a fixed drive.
struct FakeDatabaseFile {
  std::string name;
  std::string path;
  char where;  // 'f' fixed, 'n' network, 'r' removable, 'c' disc
  bool available;
  std::string volume;
};

class FakeDatabaseResult : public IScannerResult, public IFileResultBase {
 public:
  explicit FakeDatabaseResult(const FakeDatabaseFile& file) : file_(file) {}
  IScanner* CreateScanner() override { return nullptr; }
  const char* GetName() override { return file_.name.c_str(); }
  CJX_DIB* CreateImage() override { return nullptr; }
  bool GetFileSize(uint64_t* size) override {
    *size = 1000;
    return true;
  }
  void GetFullPath(std::string* path) override { *path = file_.path; }
  void GetLastWriteTime(FILETIME* time) override { *time = FILETIME{}; }
  bool IsCDROMDrive() override { return file_.where == 'c'; }
  bool IsDirectory() override { return false; }
  bool IsFile() override { return true; }
  bool IsFixedDrive() override { return file_.where == 'f'; }
  bool IsNetworkDrive() override { return file_.where == 'n'; }
  bool IsRemovableDrive() override { return file_.where == 'r'; }
  bool IsKind6() override { return false; }
  bool IsAvailable() override { return file_.available; }
  bool GetComment(std::string* text) override {
    *text = file_.volume;
    return file_.where != 'n';
  }
  bool GetTitle(std::string* text) override {
    *text = file_.volume;
    return file_.where == 'n';
  }

 private:
  FakeDatabaseFile file_;
};

class FakeDatabaseSearch : public IScanner {
 public:
  explicit FakeDatabaseSearch(std::vector<FakeDatabaseFile> files) : files_(std::move(files)) {}
  IScannerResult* GetFirstResult() override {
    next_ = 0;
    return GetNextResult();
  }
  IScannerResult* GetNextResult() override {
    return next_ < files_.size() ? new FakeDatabaseResult(files_[next_++]) : nullptr;
  }
  IScanner* CreateParentScanner() override { return nullptr; }

 private:
  std::vector<FakeDatabaseFile> files_;
  size_t next_ = 0;
};

TEST_F(DragIntoMovieTest, DatabaseFilesThatCannotBeHadAreReportedByWhereTheyLieAndTheOthersGoIn) {
  const std::string gone = (media_ / "gone.wav").string();
  FakeDatabaseSearch search({{"a-here", paths_[0], 'f', true, ""},
                             {"b-share", "/net/share/b.wav", 'n', false, "//archive/media"},
                             {"c-stick", "/media/stick/c.wav", 'r', false, "Holiday stick"},
                             {"d-disc", "/media/cdrom/d.wav", 'c', false, "Summer 2026"},
                             {"e-unnamed", "/net/other/e.wav", 'n', false, ""},
                             {"f-gone", gone, 'f', false, ""}});
  // The messages are the program's own texts.
  JxSetStringTableFolder(JxProgramDir() + "/strings");
  ASSERT_TRUE(list_->ShowScannerResults(&search));
  JxPumpMessages();
  std::vector<CJX_JXTLCViewItem*> rows;
  for (CJX_JXTLCViewItem* row = list_->GetView()->GetFirstItem(); row; row = list_->GetView()->GetNextItem(row))
    rows.push_back(row);
  ASSERT_EQ(rows.size(), 6u);
  auto at = [&](CJX_JXTLCViewItem* row) {
    RECT r{};
    list_->GetView()->GetItemRect(row, &r);
    POINT p{r.left + 20, (r.top + r.bottom) / 2};
    ::ClientToScreen(list_->GetView()->GetControlWindow(), &p);
    return p;
  };
  auto selectAll = [&] {
    for (size_t i = 0; i < rows.size(); ++i) {
      JxAdvanceClock(1000);
      if (i > 0) JxInputKey(VK_CONTROL, true);
      JxInputMouseMove(at(rows[i]));
      JxInputMouseButton(at(rows[i]), VK_LBUTTON, true);
      JxInputMouseButton(at(rows[i]), VK_LBUTTON, false);
      if (i > 0) JxInputKey(VK_CONTROL, false);
      JxPumpMessages();
    }
  };
  const std::string goOn = "\n\nDo you want to go on without the messages about the other files?";
  struct Case {
    const char* what;
    std::vector<int> answers;  // 1 "Yes", 2 "No"
    size_t shown;
  };
  const Case cases[] = {{"No to each question shows every file's message", {2, 2, 2, 2}, 5},
                        {"Yes to the first question silences the others", {1}, 1}};
  int32_t objects = 0;
  for (const Case& c : cases) {
    selectAll();
    ScriptedRequesters requesters;
    for (int answer : c.answers) requesters.QueueAnswer(answer);
    Drag(at(rows[0]), {Screen(view_, X(200000), RowY(0)), Screen(view_, X(96000), RowY(0))});
    EXPECT_EQ(++objects, ObjectCount()) << c.what << ": the file that exists goes in all the same";
    const std::vector<RequesterRequest>& shown = requesters.Shown();
    ASSERT_EQ(shown.size(), c.shown) << c.what;
    EXPECT_EQ(shown[0].kind, RequesterKind::TwoChoices) << c.what;
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Yes", "No"})) << c.what;
    EXPECT_EQ(shown[0].text,
              "The file lies on the network drive \"//archive/media\", which cannot be reached at the moment." + goOn)
        << c.what;
    if (c.shown < 5) continue;
    EXPECT_EQ(shown[1].text, "The file lies on the removable medium \"Holiday stick\". Please insert it and try again." + goOn);
    EXPECT_EQ(shown[2].text, "The file lies on the CD or DVD \"Summer 2026\". Please insert it and try again." + goOn);
    EXPECT_EQ(shown[3].text, "The file /net/other/e.wav cannot be found." + goOn) << "a drive without a name";
    EXPECT_EQ(shown[4].kind, RequesterKind::MessageTyped) << "the last one only says so";
    EXPECT_EQ(shown[4].text, "The file " + gone + " cannot be found.");
  }
}


// ---------------------------------------------------------------- the explorer's own insertion

// What the explorer's insertion did besides adding objects.
struct InsertionWatch {
  std::vector<std::string> installed;    // content packages
  std::vector<PlayListEntry*> effectsRead;
  int32_t escapeAfter = -1;              // Escape goes down once this many objects were read
  std::vector<std::pair<PlayListEntry*, std::string>> transitions;
  PlayListEntry* left = nullptr;         // the objects a transition goes between
  PlayListEntry* right = nullptr;
  int32_t renders = 0;                   // renders of the movie asked for
  std::vector<std::pair<int32_t, std::string>> objectFiles;  // read at position
  ProjektInfo* movie = nullptr;
  std::string objectFileSound;
  uint32_t options = 0;
  int32_t marksAsked = 0;                // marks of the explorer's lists asked for by the adds
};
InsertionWatch* g_watch = nullptr;

class ExplorerInsertionTest : public DragIntoMovieTest {
 protected:
  void SetUp() override {
    DragIntoMovieTest::SetUp();
    g_watch = &watch_;
    watch_.movie = movie_;
    savedLocations_ = ExplorerLocationServiceSlot().Update([](ExplorerLocationServices& s) {
      s.isContentPackageFile = [](const char* path) {
        return std::filesystem::path(path).extension() == ".mtp";
      };
      s.installContentPackage = [](const char* path) {
        g_watch->installed.emplace_back(path);
        return true;
      };
      // The styles' effect files lie in a "Styles" folder; the user's own in "Effects".
      s.isStyleEffectFile = [](const char* path, uint32_t kinds) {
        const std::filesystem::path file(path);
        if (file.parent_path().filename() != "Styles") return false;
        return ((kinds & 1) && file.extension() == ".cfx") || ((kinds & 2) && file.extension() == ".tfx");
      };
      s.isUserCfxEffectFile = [](const char* path) {
        const std::filesystem::path file(path);
        return file.parent_path().filename() == "Effects" && file.extension() == ".cfx";
      };
    });
    savedPictures_ = PictureSettingsServiceSlot().Update([](PictureSettingsServices& s) {
      s.readObjectVideoEffects = [](PlayListEntry* object, uint32_t) {
        g_watch->effectsRead.push_back(object);
        if (static_cast<int32_t>(g_watch->effectsRead.size()) == g_watch->escapeAfter) JxInputKey(VK_ESCAPE, true);
      };
    });
    InsertServices insert = GetInsertServices();
    insert.applyTransitionFileToObject = [](ProjektInfo*, PlayListEntry* object, const char* path) {
      g_watch->transitions.emplace_back(object, path);
      return true;
    };
    insert.findNeighbourObjectsAt = [](ProjektInfo*, int32_t, int32_t, int32_t, PlayListEntry** left,
                                       PlayListEntry** right) {
      *left = g_watch->left;
      *right = g_watch->right;
      return g_watch->left != nullptr;
    };
    // An object file brings one sound object where it is read.
    insert.readObjectFileIntoProjekt = [](const char*, ProjektInfo* movie, SampleInfo* track, int32_t position,
                                          int32_t) -> PlayListEntry* {
      int32_t index = 0;
      for (SampleInfo* each : TracksOf(movie)) {
        if (each == track) break;
        ++index;
      }
      g_watch->objectFiles.emplace_back(position, "");
      return AddFileToArrangement(g_watch->objectFileSound.c_str(), nullptr, index, position, movie, 2, true, 0,
                                  ADD_NO_EXPLORER_MARK, -1);
    };
    // Effect files of the styles and the user's own go in as new objects.
    insert.applyTitleTemplateToObject = [](PlayListEntry*, const char*) { return 2; };
    SetInsertServices(insert);
    savedArrangement3_ = ArrangementServiceSlot().Update([](ArrangementServices& s) {
      s.programOptions = [] { return g_watch->options; };
      s.explorerMarkFilesUsedInProject = [](ProjektInfo*) { ++g_watch->marksAsked; };
    });
  }
  void TearDown() override {
    JxInputKey(VK_ESCAPE, false);
    // The media projects of the pictures go with the test: the movie's
    // objects first, then the projects they played.
    for (SampleInfo* track : TracksOf(movie_))
      while (PlayListEntry* o = ObjectOfNode(FirstNode(&track->si_PlayListEntryList))) DeleteObject(movie_, o);
    DeleteAllUndoSteps(movie_);
    std::vector<ProjektInfo*> media;
    if (SampleBase)
      for (ProjektInfo* p : ProjektsIn(&SampleBase->sb_ProjektList))
        if (p->pi_Type == PROJEKT_MEDIA) media.push_back(p);
    for (ProjektInfo* p : media) DeleteProjekt(p);
    ArrangementServiceSlot().Update([&](ArrangementServices& s) {
      s.programOptions = savedArrangement3_.programOptions;
      s.explorerMarkFilesUsedInProject = savedArrangement3_.explorerMarkFilesUsedInProject;
    });
    PictureSettingsServiceSlot().Update([&](PictureSettingsServices& s) { s = savedPictures_; });
    ExplorerLocationServiceSlot().Update([&](ExplorerLocationServices& s) { s = savedLocations_; });
    g_watch = nullptr;
    DragIntoMovieTest::TearDown();
  }
  // A picture in the clips folder.
  std::string WritePicture(const std::string& name, QRgb colour) {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(colour);
    const std::string path = (media_ / "clips" / name).string();
    EXPECT_TRUE(picture.save(QString::fromStdString(path)));
    return path;
  }
  // A file of the project files' form "ZYLO" whose first chunk has the id.
  std::string WriteProjectFile(const std::filesystem::path& path, const char* id) {
    auto le32 = [](uint32_t v) {
      std::string b(4, '\0');
      for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
      return b;
    };
    const std::string chunk = std::string(id, 4) + le32(8) + std::string(8, '\0');
    std::filesystem::create_directories(path.parent_path());
    jxtest::WriteFileText(path, "RIFF" + le32(static_cast<uint32_t>(4 + chunk.size())) + "ZYLO" + chunk);
    return path.string();
  }
  void ShowClips() {
    list_->Refresh();
    JxPumpMessages();
  }
  // Selects the rows and drags them by the first onto the timeline at the position and track.
  void DragInto(const std::vector<std::string>& rows, int32_t position, int32_t track) {
    SelectRows(rows);
    std::vector<std::string> selected;
    ASSERT_EQ(list_->GetSelectedPaths(&selected), static_cast<int>(rows.size()));
    Drag(RowPoint(rows.front()), {Screen(view_, X(200000), RowY(0)), Screen(view_, X(position), RowY(track))});
  }
  std::vector<PlayListEntry*> Objects(int32_t track) {
    std::vector<PlayListEntry*> objects;
    for (PlayListEntry* o = ObjectOfNode(FirstNode(&Track(movie_, track)->si_PlayListEntryList)); o; o = NextObject(o))
      objects.push_back(o);
    return objects;
  }

  void DragTransitionBetweenPictures(bool templateMovie, int32_t insertMode);

  InsertionWatch watch_;
  ExplorerLocationServices savedLocations_;
  PictureSettingsServices savedPictures_;
  ArrangementServices savedArrangement3_;
};

// A content package among the dragged files is installed through the
// content library, and nothing of the drop goes into the movie.
TEST_F(ExplorerInsertionTest, AContentPackageAmongTheDraggedFilesIsInstalledAndNothingGoesIn) {
  const std::string package = (media_ / "clips" / "fonts.mtp").string();
  jxtest::WriteFileText(package, "package");
  ShowClips();
  const int32_t undoBefore = movie_->pi_UndoProjekts;
  DragInto({paths_[0], package}, 96000, 0);
  EXPECT_EQ(watch_.installed, std::vector<std::string>{package});
  EXPECT_EQ(0, ObjectCount());
  EXPECT_EQ(undoBefore, movie_->pi_UndoProjekts);
}

// Pictures alone, dragged together, go in as a slideshow: one after the
// other on whole frames of the movie, with the movie's snapping off for the
// add and back afterwards, all in one new group (each object's group of its
// own kept as its second); with a sound among them they go in one by one.
TEST_F(ExplorerInsertionTest, PicturesDraggedTogetherGoInAsASlideshowOnWholeFramesInOneGroup) {
  const std::string red = WritePicture("a-red.png", qRgb(220, 30, 30));
  const std::string green = WritePicture("b-green.png", qRgb(30, 220, 30));
  const std::string blue = WritePicture("c-blue.png", qRgb(30, 30, 220));
  ShowClips();
  movie_->pi_RasterOn = 1;
  struct Case {
    const char* what;
    uint32_t options;
    std::vector<std::string> rows;
    bool slideshow;
  };
  const Case cases[] = {
      {"three pictures", 0x2000000, {red, green, blue}, true},
      {"two pictures and a sound", 0x2000000, {red, green, paths_[0]}, false},
      {"three pictures without the slideshow option", 0, {red, green, blue}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (SampleInfo* track : TracksOf(movie_))
      while (PlayListEntry* o = ObjectOfNode(FirstNode(&track->si_PlayListEntryList))) DeleteObject(movie_, o);
    watch_.options = c.options;
    watch_.effectsRead.clear();
    const int32_t undoBefore = movie_->pi_UndoProjekts;
    DragInto(c.rows, 96001, 0);
    std::vector<PlayListEntry*> objects;
    for (SampleInfo* track : TracksOf(movie_))
      for (PlayListEntry* o = ObjectOfNode(FirstNode(&track->si_PlayListEntryList)); o; o = NextObject(o))
        objects.push_back(o);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(undoBefore + 1, movie_->pi_UndoProjekts) << "one undo step";
    EXPECT_EQ(movie_->pi_RasterOn, 1) << "the movie's snapping is back";
    for (PlayListEntry* o : objects)
      EXPECT_NE(std::find(watch_.effectsRead.begin(), watch_.effectsRead.end(), o), watch_.effectsRead.end())
          << "the video effects of " << o->ple_SourceFileName << " are read";
    const int32_t group = objects.front()->ple_GroupId;
    for (PlayListEntry* o : objects) {
      if (c.slideshow) {
        EXPECT_NE(group, 0);
        EXPECT_EQ(o->ple_GroupId, group) << o->ple_SourceFileName;
        EXPECT_EQ(SnapToFrameGridRounded(movie_, o->ple_StartZeit, 0.5), o->ple_StartZeit) << o->ple_SourceFileName;
        EXPECT_EQ(SnapToFrameGridRounded(movie_, o->ple_EndZeit, 0.5), o->ple_EndZeit) << o->ple_SourceFileName;
      } else if (o != objects.front()) {
        EXPECT_TRUE(o->ple_GroupId == 0 || o->ple_GroupId != group) << o->ple_SourceFileName;
      }
    }
    if (c.slideshow) {
      // The first starts on the first whole frame at or after the pointer's position.
      const int32_t pointed = GetDropSamplePositionAtPoint(movie_, X(96001), RowY(0));
      EXPECT_GE(objects.front()->ple_StartZeit, SnapToFrameGridRounded(movie_, pointed - 24000, 0.0));
      for (size_t i = 1; i < objects.size(); ++i) EXPECT_GE(objects[i]->ple_StartZeit, objects[i - 1]->ple_StartZeit);
    }
  }
}

// A take dragged into the movie brings the objects of its scene; the object
// is known by the take's file, its whole path.
TEST_F(ExplorerInsertionTest, ATakeDraggedIntoTheMovieIsKnownByItsWholePath) {
  watch_.objectFileSound = WriteWave("scene.wav", 24000);
  const std::string take =
      WriteProjectFile(media_ / "clips" / "Takes of the long summer holiday at the lake" / "scene 1.TAK", "SOBJ");
  list_->BrowseTo("fs::" + std::filesystem::path(take).parent_path().string() + "/");
  JxPumpMessages();
  DragInto({take}, 96000, 1);
  ASSERT_EQ(watch_.objectFiles.size(), 1u);
  ASSERT_EQ(1, ObjectCount());
  PlayListEntry* object = Objects(1).front();
  EXPECT_EQ(std::string(object->ple_SourceFileName), take);
  EXPECT_GT(take.size(), sizeof object->ple_Name) << "longer than an object's label";
}

// Escape pressed while the third of five files goes in: the two before it
// stay, with one undo step.
TEST_F(ExplorerInsertionTest, EscapeAfterTwoOfFiveFilesKeepsTheTwoWithOneUndoStep) {
  paths_.push_back(WriteWave("clips/four.wav", 24000));
  paths_.push_back(WriteWave("clips/five.wav", 24000));
  ShowClips();
  watch_.escapeAfter = 2;
  const int32_t undoBefore = movie_->pi_UndoProjekts;
  DragInto(paths_, 48000, 0);
  JxInputKey(VK_ESCAPE, false);
  EXPECT_EQ(2, ObjectCount());
  EXPECT_EQ(watch_.effectsRead, Objects(0));
  EXPECT_EQ(undoBefore + 1, movie_->pi_UndoProjekts);
  // The lists mark the used files once after the drop, not after each add.
  EXPECT_EQ(watch_.marksAsked, 0);
  std::vector<std::string> used;
  for (PlayListEntry* o : Objects(0)) used.emplace_back(o->ple_SourceFileName);
  for (const std::string& path : paths_)
    EXPECT_EQ(ShownAsUsed(path), std::find(used.begin(), used.end(), path) != used.end()) << path;
}

// One transition file let go between two pictures goes on the picture
// before the pointer, as the explorer places it: neither a template movie's
// placeholder under the pointer nor an insert mode that goes through a clip
// of its own (overwrite) takes it.
void ExplorerInsertionTest::DragTransitionBetweenPictures(bool templateMovie, int32_t insertMode) {
  const std::string red = WritePicture("a-red.png", qRgb(220, 30, 30));
  const std::string blue = WritePicture("b-blue.png", qRgb(30, 30, 220));
  const std::string wipe = WriteProjectFile(media_ / "clips" / "wipe.trn", "trns");
  ShowClips();
  PlayListEntry* first = AddFileToArrangement(red.c_str(), red.c_str(), 0, 0, movie_, 2, true, 0, 0x100000, -1);
  ASSERT_NE(first, nullptr);
  PlayListEntry* second =
      AddFileToArrangement(blue.c_str(), blue.c_str(), 0, first->ple_EndZeit, movie_, 2, true, 0, 0x100000, -1);
  ASSERT_NE(second, nullptr);
  PlaceholderRecord* record = nullptr;
  if (templateMovie) {
    const std::string ini = (media_ / "template.ini").string();
    jxtest::WriteFileText(ini, "[Scene]\nDescription=Opening scene\nFit=MATERIAL_TO_PLACE_HOLDER\n");
    record = CreatePlaceholderRecord(ini.c_str(), "Scene");
    ASSERT_NE(record, nullptr);
    second->ple_emo = record;
    InterlockedIncrement(&record->emo_RefCount);
    movie_->pi_Flags |= kTemplateMovieFlag;
  }
  ASSERT_EQ(SetInsertMode(insertMode), S_OK);
  watch_.left = first;
  watch_.right = second;
  ShowSpan(movie_, second->ple_EndZeit + 48000);
  const int32_t undoBefore = movie_->pi_UndoProjekts;
  DragInto({wipe}, second->ple_StartZeit + (second->ple_EndZeit - second->ple_StartZeit) / 2, 0);
  EXPECT_EQ(watch_.transitions.size(), 1u);
  // The transition adds no object, yet Ctrl+Z takes it back, not what came before it.
  EXPECT_EQ(undoBefore + 1, movie_->pi_UndoProjekts) << "one undo step";
  if (!watch_.transitions.empty()) {
    EXPECT_EQ(watch_.transitions[0].first, first);
    EXPECT_EQ(watch_.transitions[0].second, wipe);
  }
  EXPECT_EQ(Objects(0), (std::vector<PlayListEntry*>{first, second})) << "the pictures stay as they were";
  if (record) {
    EXPECT_EQ(second->ple_emo, record);
    ReleasePlaceholderRecord(record);
  }
  movie_->pi_Flags &= ~kTemplateMovieFlag;
}

TEST_F(ExplorerInsertionTest, OneTransitionLetGoBetweenTwoPicturesOfATemplateMovieGoesOnTheFirst) {
  DragTransitionBetweenPictures(true, 1);
}

TEST_F(ExplorerInsertionTest, OneTransitionLetGoBetweenTwoPicturesInTheOverwriteModeGoesOnTheFirst) {
  DragTransitionBetweenPictures(false, 6);
}

// On the storyboard a file goes in at the cell it is let go over, before
// the picture there; the next one after it.
TEST_F(ExplorerInsertionTest, OnTheStoryboardFilesGoInAtTheCellTheyAreLetGoOver) {
  // The storyboard's own re-order of an added object, as the program lends it.
  InsertServices insert = GetInsertServices();
  insert.moveObjectsToStoryboardIndex = [](PlayListEntry* object, PlayListEntry*, ProjektInfo* movie,
                                           SampleInfo* track, int32_t index, uint32_t flags) {
    if (SampleInfo* holder = GetTrackOfObject(movie, object))
      RemoveNode(&object->ple_MinNode, &holder->si_PlayListEntries);
    InsertObjectCellAt(object, nullptr, movie, track, index, flags);
  };
  SetInsertServices(insert);
  const std::string red = WritePicture("s1-red.png", qRgb(220, 30, 30));
  const std::string green = WritePicture("s2-green.png", qRgb(30, 220, 30));
  const std::string blue = WritePicture("s3-blue.png", qRgb(30, 30, 220));
  const std::string grey = WritePicture("s4-grey.png", qRgb(128, 128, 128));
  PlayListEntry* a = AddFileToArrangement(red.c_str(), red.c_str(), 0, 0, movie_, 2, true, 0, 0x100000, -1);
  ASSERT_NE(a, nullptr);
  PlayListEntry* b = AddFileToArrangement(green.c_str(), green.c_str(), 0, a->ple_EndZeit, movie_, 2, true, 0, 0x100000, -1);
  ASSERT_NE(b, nullptr);
  ShowClips();
  movie_->pi_DrawMode = 1;
  ShowSpan(movie_, b->ple_EndZeit);
  SampleInfo* first = Track(movie_, 0);
  SampleInfoView cell{};
  ASSERT_TRUE(GetViewAtLevel(&cell, &first->si_View[0], b, first, movie_, 3, SIV_ORIGIN_WINDOW, 0));
  const POINT onB = Screen(view_, cell.siv_Left + cell.siv_Width / 2, cell.siv_Top + cell.siv_Height / 2);
  SelectRows({blue, grey});
  Drag(RowPoint(blue), {Screen(view_, X(200000), RowY(0)), onB});
  std::vector<std::string> order;
  for (PlayListEntry* o : Objects(0)) order.push_back(std::filesystem::path(o->ple_SourceFileName).filename().string());
  EXPECT_EQ(order, (std::vector<std::string>{"s1-red.png", "s3-blue.png", "s4-grey.png", "s2-green.png"}));
  movie_->pi_DrawMode = 0;
}

// A style's transition file goes to the movie's end; a style's object
// effect and the user's own effect file go where they are let go.
TEST_F(ExplorerInsertionTest, AStylesTransitionGoesToTheEndAndEffectFilesWhereTheyAreLetGo) {
  watch_.objectFileSound = WriteWave("effect.wav", 24000);
  const std::string at = WriteWave("clips/early.wav", 48000);
  ASSERT_NE(AddFileToArrangement(at.c_str(), at.c_str(), 1, 300000, movie_, 2, true, 0, 0x100000, -1), nullptr);
  struct Case {
    std::filesystem::path file;
    bool atEnd;
  };
  const Case cases[] = {
      {media_ / "clips" / "Styles" / "fade.tfx", true},
      {media_ / "clips" / "Styles" / "glow.cfx", false},
      {media_ / "clips" / "Effects" / "mine.cfx", false},
  };
  // The selected object's start frame is asked of the video engine for the
  // effect files.
  PlayListEntry* early = Objects(1).front();
  early->ple_Flags |= PLE_SELECTED;
  const VideoOutputServices savedOutput = VideoOutputServiceSlot().Update([](VideoOutputServices& s) {
    s.discMakerPreview = [](VideoOutputTarget*) {
      ++g_watch->renders;
      return false;
    };
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    const std::string file = WriteProjectFile(c.file, "SOBJ");
    list_->BrowseTo("fs::" + c.file.parent_path().string() + "/");
    JxPumpMessages();
    watch_.objectFiles.clear();
    watch_.renders = 0;
    DragInto({file}, 96000, 1);
    ASSERT_EQ(watch_.objectFiles.size(), 1u);
    if (c.atEnd) EXPECT_GE(watch_.objectFiles[0].first, 348000);
    else EXPECT_LT(watch_.objectFiles[0].first, 200000);
    EXPECT_EQ(watch_.renders > 0, !c.atEnd) << "a transition of a style shows no frame";
  }
  VideoOutputServiceSlot().Update([&](VideoOutputServices& s) { s = savedOutput; });
}
}  // namespace

}  // namespace viewtest
