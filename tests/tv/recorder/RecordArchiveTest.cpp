// The recording archive ("Open recording..."): the recordings of the
// recording folder with their date and channel, the folder and the free
// space, the details, deleting exactly a recording's own files, and the
// chosen movie playing in the TV & Media Center.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/DialogScript.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "outside/jxtlc/JXTreeListCtrl.h"
#include "gui/legacy/requester/CReq.h"
#include "model/insert/AddFile.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/ProjektFunctions.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/Volumes.h"
#include "project/avd/VideoDescription.h"
#include "project/load/ProjectFiles.h"
#include "records/Projekt.h"
#include "tv/epg/EpgDrawing.h"
#include "tv/epg/ProgrammeInfo.h"
#include "tv/recorder/RecordArchive.h"
#include "tv/recorder/RecorderBottomBar.h"

#include "RecorderFixture.h"

namespace recordertest {
namespace {

// What a person sees of the archive while it is open.
struct ArchiveSeen {
  std::vector<std::vector<std::string>> rows;  // file name, date, channel
  std::string folder, space;
  bool moreInfo = false, remove = false, open = false;
  bool ran = false;
};

std::string Text(HWND dialog, int id) { return dialogtest::ItemText(dialog, id); }

bool Enabled(HWND dialog, int id) {
  HWND item = ::GetDlgItem(dialog, id);
  return item && ::IsWindowEnabled(item);
}

CVideoRecorderRecordArchive* ArchiveOf(HWND window) {
  return dynamic_cast<CVideoRecorderRecordArchive*>(CWnd::FromHandlePermanent(window));
}

ArchiveSeen Look(HWND dialog) {
  ArchiveSeen seen;
  seen.ran = true;
  seen.folder = Text(dialog, IDC_RECARC_FOLDER);
  seen.space = Text(dialog, IDC_RECARC_SPACE);
  seen.moreInfo = Enabled(dialog, IDC_RECARC_MORE_INFO);
  seen.remove = Enabled(dialog, IDC_RECARC_DELETE);
  seen.open = Enabled(dialog, IDOK);
  CVideoRecorderRecordArchive* archive = ArchiveOf(dialog);
  if (!archive || !archive->List()) return seen;
  CJX_JXTLCBaseListbox* list = archive->List();
  for (CJX_JXTLCViewItem* item = list->GetView()->GetFirstItem(); item; item = list->GetNextItem(item)) {
    std::vector<std::string> row;
    for (int column : {RECARC_COLUMN_FILE, RECARC_COLUMN_DATE, RECARC_COLUMN_CHANNEL}) {
      char text[512] = {};
      item->GetColumnText(column, text, sizeof text);
      row.emplace_back(text);
    }
    seen.rows.push_back(row);
  }
  return seen;
}

// Answers the next requesters with the given buttons (1 the first, 2 the
// second) and remembers their texts.
class RequesterAnswers {
 public:
  explicit RequesterAnswers(std::vector<int> answers) : answers_(std::move(answers)) {
    previous_ = SetCReqOpenedHook([this](CReq& req) {
      char text[1024] = {};
      ::GetWindowText(::GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
      asked.emplace_back(text);
      const int button = next_ < answers_.size() ? answers_[next_++] : 2;
      HWND item = ::GetDlgItem(req.GetSafeHwnd(), button == 1 ? 197 : 399);
      RECT r{};
      ::GetClientRect(item, &r);
      const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
      ::PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
      ::PostMessage(item, WM_LBUTTONUP, 0, at);
    });
  }
  ~RequesterAnswers() { SetCReqOpenedHook(previous_); }
  std::vector<std::string> asked;

 private:
  std::vector<int> answers_;
  size_t next_ = 0;
  CReqOpenedHook previous_;
};

std::string FocusedName(HWND dialog) {
  CVideoRecorderRecordArchive* archive = ArchiveOf(dialog);
  CRecordArchiveJXTLCItem* item = archive ? archive->FocusedItem() : nullptr;
  return item ? fs::path(item->MoviePath()).filename().string() : std::string();
}

// The arrow keys in the list move to the recording of that movie.
void Choose(HWND dialog, const std::string& movie) {
  CVideoRecorderRecordArchive* archive = ArchiveOf(dialog);
  ASSERT_TRUE(archive && archive->List() && archive->List()->GetView());
  ::SetFocus(archive->List()->GetView()->GetControlWindow());
  const std::string name = fs::path(movie).filename().string();
  for (int key : {VK_HOME, VK_DOWN, VK_DOWN, VK_DOWN}) {
    if (FocusedName(dialog) == name) return;
    JxInputKey(key, true);
    JxInputKey(key, false);
    JxPumpMessages();
  }
  ASSERT_EQ(name, FocusedName(dialog));
}

class RecordArchiveTest : public RecorderTest {
 protected:
  // A recording of ten seconds made with the record button; its movie.
  std::string Record() {
    const std::vector<std::string> before = MoviesIn(Path("tv"));
    Click(ID_RECORDER_RECORD);
    Advance(10);
    Click(ID_RECORDER_RECORD);
    for (const std::string& movie : MoviesIn(Path("tv")))
      if (std::find(before.begin(), before.end(), movie) == before.end()) return movie;
    ADD_FAILURE() << "no new movie";
    return {};
  }
  // The recorded media file a movie names.
  static std::string MediaOf(const std::string& movie) {
    return fs::path(movie).replace_extension(".MPG").string();
  }
  // The programme guide's information in the media file's description.
  static void Describe(const std::string& media, const std::string& title, const std::string& channel) {
    VideoDescription description;
    description.HasProgrammeInfo = true;
    description.ProgrammeInfo.Texts[PROGRAMME_TITLE] = title;
    description.ProgrammeInfo.Texts[PROGRAMME_CHANNEL] = channel;
    ASSERT_TRUE(WriteVideoDescriptionFile(fs::path(media).replace_extension(".AVD").string().c_str(), description));
  }
  // The window's finished recordings are open movies; a person who closed
  // them may delete them.
  static void CloseFinished(CRecorder* recorder) {
    std::vector<ProjektInfo*> finished = recorder->FinishedRecordings();
    for (ProjektInfo* movie : finished)
      if (IsLoadedProjekt(movie)) DeleteProjekt(movie);
  }
  // Runs the archive of the recording folder as the VCR bar's button opens
  // it, with `script` on the archive once it is up.
  void OpenFromBar(CRecorder* recorder, const std::function<void(HWND)>& script) {
    ::SendMessage(recorder->m_hWnd, WM_RECORDER_SWITCH_PAGE, kPageVcr, 0);
    JxPumpMessages();
    PostClick(IDC_BAR_LOAD);
    // The script's turn comes after the click, in the archive's own loop.
    dialogtest::ModalScript run(script);
    JxPumpMessages();
    EXPECT_TRUE(run.Ran());
  }
};

// Two recordings, the first with its programme information: the list holds
// them with file name, date of recording and channel; the
// folder and the free space are shown; "More info..." follows the details;
// a recording still open as a movie cannot be deleted; OK plays the chosen
// recording in the playback state.
TEST_F(RecordArchiveTest, ListsTheRecordingsAndPlaysTheChosenOne) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  const std::string first = Record();
  const std::string second = Record();
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  Describe(MediaOf(first), "Evening news", "Sim Two");
  std::ofstream(Path("tv/notes.txt")) << "not a recording";

  ArchiveSeen seen, second_seen;
  OpenFromBar(recorder, [&](HWND d) {
    seen = Look(d);
    // The second recording is chosen, then "Open recording...".
    Choose(d, second);
    second_seen = Look(d);
    dialogtest::Click(d, IDOK);
  });
  ASSERT_TRUE(seen.ran);
  const std::string today = FormatLocaleShortDate(CTime(time(nullptr))).GetString();
  ASSERT_EQ(2u, seen.rows.size());
  // Made in the same second, the two may come in either order.
  const bool inOrder = seen.rows[0][0] == fs::path(first).filename().string();
  const std::vector<std::string>& one = seen.rows[inOrder ? 0 : 1];
  const std::vector<std::string>& two = seen.rows[inOrder ? 1 : 0];
  EXPECT_EQ(fs::path(first).filename().string(), one[0]);
  EXPECT_EQ(fs::path(second).filename().string(), two[0]);
  EXPECT_EQ(0u, one[1].rfind(today + ", ", 0)) << one[1];
  EXPECT_EQ("Sim Two", one[2]);
  EXPECT_EQ("", two[2]) << "no programme information";
  EXPECT_NE(std::string::npos, seen.space.find(" MB"));
  EXPECT_FALSE(seen.folder.empty());
  EXPECT_EQ(inOrder, seen.moreInfo) << "the first recording has details";
  EXPECT_FALSE(seen.remove) << "the recordings are still open as movies";
  EXPECT_TRUE(seen.open);
  EXPECT_FALSE(second_seen.moreInfo);

  EXPECT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());
  ASSERT_NE(nullptr, recorder->PlaybackProject());
  EXPECT_STREQ(fs::path(second).filename().string().c_str(), recorder->PlaybackProject()->pi_FileName);
}

// The VCR bar's time field, a person's first look at a loaded recording:
// it shows where the recording stands as soon as OK loads it, before any
// play, and not the field's empty placeholder; the position slider shows
// beside it.
TEST_F(RecordArchiveTest, ALoadedRecordingShowsItsPositionInTheBarsTimeField) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  const std::string movie = Record();
  ASSERT_FALSE(movie.empty());
  // The recording is still open as a movie, standing 3 s in.
  ProjektInfo* open = nullptr;
  for (ProjektInfo* finished : recorder->FinishedRecordings())
    if (IsLoadedProjekt(finished) && fs::path(movie).filename().string() == finished->pi_FileName) open = finished;
  ASSERT_NE(open, nullptr);
  ASSERT_GT(open->pi_Periods, 0);
  SetStartMarkerPos(open, 3 * open->pi_Periods, false);

  OpenFromBar(recorder, [&](HWND d) {
    Choose(d, movie);
    dialogtest::Click(d, IDOK);
  });
  ASSERT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());
  ASSERT_EQ(open, recorder->PlaybackProject());
  HWND time = recorder->FindControl(IDC_BAR_TIME);
  ASSERT_NE(time, nullptr);
  char text[64] = {};
  ::GetWindowText(time, text, sizeof text);
  EXPECT_STREQ("00:00:03", text);
  EXPECT_TRUE(::IsWindowVisible(time));
  EXPECT_TRUE(::IsWindowVisible(recorder->FindControl(IDC_BAR_SLIDER)));
}

// The main window of the test: it keeps the commands posted to it.
class CommandsKept : public CWnd {
 public:
  std::vector<UINT> commands;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The media program button asks the main window to start the outside media
// management program; the archive stays open.
TEST_F(RecordArchiveTest, TheMediaProgramButtonAsksTheMainWindowAndTheArchiveStaysOpen) {
  fs::create_directories(Path("tv"));
  std::unique_ptr<CWinApp> app;
  if (!AfxGetApp()) app = std::make_unique<CWinApp>("archive");
  CommandsKept main;
  ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  CWnd* previous = AfxGetApp()->m_pMainWnd;
  AfxGetApp()->m_pMainWnd = &main;
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  bool stayed = false;
  OpenFromBar(recorder, [&](HWND d) {
    dialogtest::Click(d, IDC_RECARC_MEDIA_PROGRAM);
    JxPumpMessages();
    stayed = ::IsWindow(d) && ::IsWindowVisible(d);
    dialogtest::Click(d, IDCANCEL);
  });
  JxPumpMessages();
  EXPECT_TRUE(stayed);
  EXPECT_EQ(main.commands, std::vector<UINT>{34633});
  CloseVideoRecorderWindow();
  AfxGetApp()->m_pMainWnd = previous;
  main.DestroyWindow();
}

// An empty folder: nothing listed and the three buttons disabled; Cancel
// leaves the recorder as it was.
TEST_F(RecordArchiveTest, AnEmptyFolderDisablesTheButtons) {
  fs::create_directories(Path("tv"));
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  const int32_t state = recorder->GetRecorderState();
  ArchiveSeen seen;
  OpenFromBar(recorder, [&](HWND d) {
    seen = Look(d);
    dialogtest::Click(d, IDCANCEL);
  });
  EXPECT_TRUE(seen.rows.empty());
  EXPECT_FALSE(seen.moreInfo);
  EXPECT_FALSE(seen.remove);
  EXPECT_FALSE(seen.open);
  EXPECT_EQ(state, recorder->GetRecorderState());
  EXPECT_EQ(nullptr, recorder->PlaybackProject());
}

// The free space under the folder is its volume's, as the platform reports
// it for every other place on that volume: 812 MB over the recording
// folder reads 812 MB, not what the machine's own disc has free.
TEST_F(RecordArchiveTest, TheFreeSpaceShownIsTheRecordingFoldersVolumes) {
  fs::create_directories(Path("tv"));
  JxSimulatedVolume volume;
  volume.root = Path("tv");
  volume.driveType = DRIVE_FIXED;
  volume.fileSystem = "ext4";
  volume.freeBytes = (812ll << 20) + 4096;
  JxAddSimulatedVolume(volume);
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ArchiveSeen seen;
  OpenFromBar(recorder, [&](HWND d) {
    seen = Look(d);
    dialogtest::Click(d, IDCANCEL);
  });
  JxRemoveSimulatedVolume(Path("tv"));
  EXPECT_EQ("812 MB", seen.space);
}

namespace {

// A part of the archive's list in its own window's pixels.
RECT ListPart(CJX_JXTLCView* view, int part) {
  RECT r = view->GetPartRect(part);
  const RECT whole = view->GetPartRect(JXTLP_WHOLE);
  OffsetRect(&r, -whole.left, -whole.top);
  return r;
}

// How many pixels of the part differ from the given ground.
int InkOn(const QImage& image, const RECT& r, QRgb ground) {
  int ink = 0;
  for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, image.height()); ++y)
    for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, image.width()); ++x)
      ink += (image.pixel(x, y) & 0xFFFFFF) != (ground & 0xFFFFFF);
  return ink;
}

}  // namespace

// The archive's columns fit its list: no bar shows below the recordings
// with nothing to scroll sideways, and none beside them while they all
// fit, only the list's ground.
TEST_F(RecordArchiveTest, NoScrollBarShowsWhileTheRecordingsFit) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_FALSE(Record().empty());
  ASSERT_FALSE(Record().empty());
  int horizontal = -1, vertical = -1, columns = 0, width = 0;
  OpenFromBar(recorder, [&](HWND d) {
    CVideoRecorderRecordArchive* archive = ArchiveOf(d);
    ASSERT_TRUE(archive && archive->List() && archive->List()->GetView());
    CJX_JXTLCView* view = archive->List()->GetView();
    auto* control = dynamic_cast<JXTreeListCtrl*>(view->GetControl());
    ASSERT_NE(control, nullptr);
    const HWND list = view->GetControlWindow();
    JxPumpMessages();
    ::RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const QImage image = JxReadWindowPixels(list, true);
    ASSERT_FALSE(image.isNull());
    const RECT area = control->GetListArea();
    width = area.right - area.left;
    std::string ids, widths, names;
    view->GetColumnStrings(&ids, &widths, &names);
    for (size_t at = 0; at < widths.size();) {
      columns += std::atoi(widths.c_str() + at);
      const size_t comma = widths.find(',', at);
      at = comma == std::string::npos ? widths.size() : comma + 1;
    }
    // The ground below the last row.
    const QRgb ground = image.pixel(area.left + 4, area.bottom - 4);
    horizontal = InkOn(image, ListPart(view, JXTLP_HSCROLL), ground) +
                 InkOn(image, ListPart(view, JXTLP_BUTTONLEFT), ground) +
                 InkOn(image, ListPart(view, JXTLP_BUTTONRIGHT), ground);
    vertical = InkOn(image, ListPart(view, JXTLP_VSCROLL), ground) + InkOn(image, ListPart(view, JXTLP_BUTTONUP), ground) +
               InkOn(image, ListPart(view, JXTLP_BUTTONDOWN), ground);
    dialogtest::Click(d, IDCANCEL);
  });
  EXPECT_GE(width, columns) << "the columns fit the list";
  EXPECT_EQ(0, horizontal) << "a bar below the recordings with nothing to scroll sideways";
  EXPECT_EQ(0, vertical) << "a bar beside the recordings with nothing to scroll";
}

// More recordings than the list shows: the vertical bar is the skin's scroll
// bar, its arrows, track and thumb drawn from the skin's pictures beside the
// rows; nothing scrolls sideways, so no bar shows below them.
TEST_F(RecordArchiveTest, MoreRecordingsThanShownBringTheSkinsVerticalBar) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  for (int i = 0; i < 13; ++i) ASSERT_FALSE(Record().empty());
  int horizontal = -1, vertical = -1;
  bool skinned = false;
  OpenFromBar(recorder, [&](HWND d) {
    CVideoRecorderRecordArchive* archive = ArchiveOf(d);
    ASSERT_TRUE(archive && archive->List() && archive->List()->GetView());
    CJX_JXTLCView* view = archive->List()->GetView();
    auto* control = dynamic_cast<JXTreeListCtrl*>(view->GetControl());
    ASSERT_NE(control, nullptr);
    skinned = view->GetSkinnedScrollBar(1) != nullptr && view->GetSkinnedScrollBar(0) != nullptr;
    const HWND list = view->GetControlWindow();
    JxPumpMessages();
    ::RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const QImage image = JxReadWindowPixels(list, true);
    ASSERT_FALSE(image.isNull());
    const RECT area = control->GetListArea();
    // The ground where no row stands: right of the columns' last text, in
    // the list's own colour between the rows (an odd row's ground).
    const QRgb ground = image.pixel(area.right - 2, area.top + 1 + 17);
    horizontal = InkOn(image, ListPart(view, JXTLP_HSCROLL), ground);
    vertical = InkOn(image, ListPart(view, JXTLP_VSCROLL), ground);
    dialogtest::Click(d, IDCANCEL);
  });
  EXPECT_TRUE(skinned) << "the skin's scroll bars stand in for the drawn ones";
  EXPECT_GT(vertical, 200) << "the skin's vertical bar beside the rows";
  EXPECT_EQ(0, horizontal) << "a bar below the rows with nothing to scroll sideways";
}

// "Delete recording" removes the recording's own files: its movie, the media
// file the recorder wrote and its description. A clip the user added from
// elsewhere, the description beside it and another recording the movie names
// stay. "No" deletes nothing; deleting the last item selects the one before.
TEST_F(RecordArchiveTest, DeleteRemovesOnlyTheRecordingsOwnFiles) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  const std::string kept = Record();
  const std::string doomed = Record();
  ASSERT_FALSE(kept.empty());
  ASSERT_FALSE(doomed.empty());
  Describe(MediaOf(doomed), "Late film", "Sim One");
  CloseFinished(recorder);
  CloseVideoRecorderWindow();

  // The user added a clip from another folder, with its description beside
  // it, and the other recording's file to the movie.
  const std::string clip = Path("clips/holiday.ts");
  fs::create_directories(Path("clips"));
  fs::copy_file(source_, clip);
  Describe(clip, "Holiday", "");
  ProjektInfo* movie = LoadMovieFile(doomed.c_str(), 1, 0, nullptr, 0);
  ASSERT_NE(movie, nullptr);
  ASSERT_NE(nullptr, AddFileToArrangement(clip.c_str(), clip.c_str(), 1, 0, movie, 6, true, 0, ADD_QUIET, -1));
  ASSERT_NE(nullptr, AddFileToArrangement(MediaOf(kept).c_str(), MediaOf(kept).c_str(), 2, 0, movie, 6, true, 0,
                                          ADD_QUIET, -1));
  ASSERT_TRUE(SaveVirtualProject(movie, kSaveMovieProjectReferences));
  DeleteProjekt(movie);

  std::vector<std::string> set;
  for (const std::string& path : CVideoRecorderRecordArchive::RecordingFileSet(Path("tv"), doomed)) {
    EXPECT_TRUE(fs::equivalent(fs::path(path).parent_path(), Path("tv"))) << path;
    set.push_back(fs::path(path).filename().string());
  }
  const std::string title = fs::path(doomed).stem().string();
  // The sound project the import keeps beside a recorded file goes with it.
  std::vector<std::string> expected{title + ".AVD", title + ".LRF", title + ".MPG"};
  if (fs::exists(Path("tv/" + title + ".HDP"))) expected.insert(expected.begin() + 1, title + ".HDP");
  EXPECT_EQ(expected, set);

  ArchiveSeen refused, after;
  std::vector<std::string> asked;
  {
    RequesterAnswers answers({2, 1});
    CVideoRecorderRecordArchive archive(Path("tv").c_str(), nullptr);
    dialogtest::ModalScript run([&](HWND d) {
      Choose(d, doomed);
      dialogtest::Click(d, IDC_RECARC_DELETE);  // "No"
      refused = Look(d);
      dialogtest::Click(d, IDC_RECARC_DELETE);  // "Yes"
      after = Look(d);
      dialogtest::Click(d, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, archive.DoModal());
    EXPECT_TRUE(run.Ran());
    asked = answers.asked;
  }
  ASSERT_EQ(2u, asked.size());
  EXPECT_NE(std::string::npos, asked[0].find("delete the program"));
  EXPECT_EQ(2u, refused.rows.size()) << "No keeps the recording";
  ASSERT_EQ(1u, after.rows.size());
  EXPECT_EQ(fs::path(kept).filename().string(), after.rows[0][0]);
  EXPECT_TRUE(after.remove) << "the one before is selected";

  EXPECT_FALSE(fs::exists(doomed));
  EXPECT_FALSE(fs::exists(MediaOf(doomed)));
  EXPECT_FALSE(fs::exists(fs::path(MediaOf(doomed)).replace_extension(".AVD")));
  EXPECT_TRUE(fs::exists(clip)) << "a clip from elsewhere stays";
  EXPECT_TRUE(fs::exists(fs::path(clip).replace_extension(".AVD")));
  EXPECT_TRUE(fs::exists(kept));
  EXPECT_TRUE(fs::exists(MediaOf(kept))) << "another recording the movie names stays";
}

// The list sorts by the recording time (oldest first), by the movie's path
// without case, and by channel only where both recordings have one.
TEST(RecordArchiveSort, ByTimeNameAndChannel) {
  CRecordArchiveJXTLCItem early("/tv/b.LRF", "", CTime(2007, 3, 7, 20, 0, 0));
  CRecordArchiveJXTLCItem late("/tv/A.LRF", "", CTime(2007, 3, 7, 20, 0, 1));
  CRecordArchiveJXTLC list;
  EXPECT_EQ(-1, list.CompareItems(&early, &late, RECARC_COLUMN_DATE, 0));
  EXPECT_EQ(1, list.CompareItems(&late, &early, RECARC_COLUMN_DATE, 0));
  EXPECT_EQ(0, list.CompareItems(&early, &early, RECARC_COLUMN_DATE, 0));
  EXPECT_EQ(1, list.CompareItems(&early, &late, RECARC_COLUMN_FILE, 0));
  // No channel on either: the shown texts decide.
  EXPECT_EQ(list.CJX_JXTLCBaseListbox::CompareItems(&early, &late, RECARC_COLUMN_CHANNEL, 0),
            list.CompareItems(&early, &late, RECARC_COLUMN_CHANNEL, 0));
}

// "Search..." leaves the archive for the media file dialog, which starts in
// the recording folder; the file chosen there plays in the playback state.
// A cancelled dialog leaves the recorder as it was.
TEST_F(RecordArchiveTest, SearchPlaysAFileChosenInTheMediaFileDialog) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  const std::string movie = Record();
  ASSERT_FALSE(movie.empty());
  CloseFinished(recorder);
  const int32_t live = recorder->GetRecorderState();

  JxClearFileDialogLog();
  JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}, 0}});
  OpenFromBar(recorder, [&](HWND d) { dialogtest::Click(d, IDC_RECARC_SEARCH); });
  ASSERT_EQ(1u, JxFileDialogLog().size());
  EXPECT_TRUE(fs::equivalent(Path("tv"), JxFileDialogLog()[0].initialDir)) << JxFileDialogLog()[0].initialDir;
  EXPECT_EQ(live, recorder->GetRecorderState());
  EXPECT_EQ(nullptr, recorder->PlaybackProject());

  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {MediaOf(movie)}, 0}});
  OpenFromBar(recorder, [&](HWND d) { dialogtest::Click(d, IDC_RECARC_SEARCH); });
  EXPECT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());
  ASSERT_NE(nullptr, recorder->PlaybackProject());
}

TEST(RecordArchiveSpace, FreeMegabytesInThousandsGroups) {
  const struct {
    uint64_t bytes;
    const char* text;
  } cases[] = {{1500ull * 1048576, "1.500 MB"}, {1048575, "0 MB"}, {3ull * 1048576 + 1048575, "3 MB"},
               {2000000ull * 1048576, "2.000.000 MB"}};
  for (const auto& c : cases) EXPECT_EQ(c.text, RecordArchiveSpaceText(c.bytes)) << c.bytes;
}

}  // namespace
}  // namespace recordertest
