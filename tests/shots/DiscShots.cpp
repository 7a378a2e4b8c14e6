// The disc project in the main window: the information bar with the disc
// type, how much of a DVD two movies fill, the active movie's scenes and the
// playing time of the open movies, a disc they overfill, and the chapter
// marker dialog on a ten-minute movie and the marker name dialog; the
// question whether a deleted disc movie's media files go too.
#include "Shots.h"
#include "ShownFolders.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/application/AppHooks.h"
#include "app/application/CBex4App.h"
#include "app/document/CBex4Doc.h"
#include "app/document/CBexMultiDocTemplate.h"
#include "app/document/DocumentServices.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/commands/DiscFillLevel.h"
#include "app/mdi/CBexMDIChildLayoutWnd.h"
#include "app/services/InstallServices.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/SettingsStore.h"
#include "core/system/Requesters.h"
#include "arranger/view/CBex4View.h"
#include "disc/chaptermarkergenerator/ChapterMarkerGeneratorDlg.h"
#include "disc/chaptermarkergenerator/CursorName.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscMovieDelete.h"
#include "disc/discmaker/DiscProjekt.h"
#include "gui/dialogs/requester/CReqJXGUI.h"
#include "gui/legacy/requester/CReq.h"
#include "gui/dialogs/requester/SkinnedMessageBox.h"
#include "formats/support/ReaderFixtures.h"
#include "model/insert/InsertServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "model/services/Traversal.h"
#include "model/services/NewMovies.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/DropFiles.h"
#include "support/ByteWriter.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"
#include "video/media/FrameReaderIdle.h"

namespace shots {
namespace {

// The frame as the start-up opens it, the disc maker loaded by its start-up
// step, and two movie windows made for the disc project as File/New makes
// them, each given two clips of `minutes` / 2 dropped into it from the
// desktop, as a person fills a movie.
class DiscFrame {
 public:
  DiscFrame(ShotFixture&, int32_t minutes) {
    InstallServices();
    for (int i = 0; i < 4; ++i) savedModes[i] = ProgramSettings.DrawModes[i];
    // A shot before may have ended the program (and its base record) as its exit does.
    if (!SampleBase && InitProgramBase() != 1) return;
    // The draw-mode table as the program's settings give it.
    InitArrangerDrawingValues(&ProgramSettings);
    frame = new CMainFrame;
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_SYSMENU | WS_MINIMIZEBOX)) {
      frame = nullptr;
      return;
    }
    frame->ModifyStyle(WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX, 0);
    frame->SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_FRAMECHANGED);
    frame->ShowWindow(SW_SHOW);
    app.m_pMainWnd = frame;
    auto* movies = new CBexMultiDocTemplate(IDR_BEXTYPE, RUNTIME_CLASS(CBex4Doc),
                                            RUNTIME_CLASS(CBexMDIChildLayoutWnd), RUNTIME_CLASS(CBex4View));
    app.AddDocTemplate(movies);
    SetBexDocTemplate(movies);
    InstallDocumentServices();
    started = CallAppHook("InitBurning") == 1 && jx::disc::IsDiscMakerLoaded();
    // The clips, at one picture a second so that long ones stay small: a
    // beach under a sun crossing the sky, each movie's half in its own file.
    const auto folder = jxtest::ScratchDir("disc-shot");
    const char* names[2][2] = {{"Beach morning.avi", "Beach noon.avi"}, {"Harbour.avi", "Dunes.avi"}};
    // The program's storyboard edit mode, which its base starts in (the
    // fixture's base is in the timeline's): a new movie takes the mode, its
    // storyboard and its time format from it, so that the cells give their
    // durations in hours, minutes, seconds and frames, not in bars.
    const int32_t keptEditMode = SampleBase->sb_EditMode;
    SampleBase->sb_EditMode = 2;
    for (int i = 0; i < 2; ++i) {
      CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
      JxPumpMessages();
      auto* view = dynamic_cast<CBex4View*>(GetActiveMdiChildView());
      ProjektInfo* movie = view ? view->GetProjekt() : nullptr;
      if (!movie) continue;
      std::vector<std::string> clips;
      for (const char* name : names[i]) {
        readerfix::VideoRecipe recipe;
        recipe.fpsNum = 1;
        recipe.frames = minutes * 60 / 2;
        recipe.width = 160;
        recipe.height = 120;
        recipe.gop = 60;
        recipe.beach = true;
        const std::string clip = (folder / name).string();
        if (!readerfix::WriteVideo(clip, recipe)) continue;
        clips.push_back(clip);
      }
      POINT at{120, 90};
      ::ClientToScreen(view->m_hWnd, &at);
      if (clips.size() != 2 || !JxInputDropFiles(at, clips)) continue;
      JxPumpMessages();
      shown.push_back(movie);
      views.push_back(view);
      if (CountProjectObjects(movie) > 0) ++made;
    }
    SampleBase->sb_EditMode = keptEditMode;
    UpdateMainFrameDiscFillLevel();
    frame->GetStatusLine().SetStatusText("Ready");
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);  // as idle time does
    JxPumpMessages();
    // The picture with every frame the views asked for in it.
    frames.Wait();
    ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    JxPumpMessages();
  }
  ~DiscFrame() {
    CallAppHook("ExitDiscMaker");
    CallAppHook("FreeDiscMakerLibrary");
    jx::disc::DiscState() = jx::disc::DiscMakerState{};
    // Closed without the question whether to save them.
    for (ProjektInfo* movie : shown) SetProjektChangeCount(movie, 0);
    if (frame) frame->DestroyWindow();
    SetBexDocTemplate(nullptr);
    app.m_pMainWnd = nullptr;
    JxPumpMessages();
    for (int i = 0; i < 4; ++i) ProgramSettings.DrawModes[i] = savedModes[i];
  }
  // The clips' pictures come from the frame reader's thread; listened to
  // before the movies ask for them.
  jxtest::FrameReaderIdle frames;
  DrawModeEntry savedModes[4];
  CWinApp app{"jxstudio"};
  CMainFrame* frame = nullptr;
  bool started = false;
  std::vector<ProjektInfo*> shown;
  std::vector<CBex4View*> views;
  int made = 0;
};

void FillLevel(ShotFixture& fixture, ShotRun& run) {
  DiscFrame disc(fixture, 25);
  ASSERT_NE(disc.frame, nullptr);
  ASSERT_TRUE(disc.started);
  ASSERT_EQ(disc.made, 2);
  run.Grab(disc.frame->m_hWnd);
  // The first movie brought to the front, as a click on its window does:
  // its own two scenes (the movie windows share one storyboard window, which
  // the active movie's window shows).
  disc.frame->MDIActivate(disc.views[0]->GetParentFrame());
  JxPumpMessages();
  disc.frames.Wait();
  ::RedrawWindow(disc.frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  JxPumpMessages();
  run.Grab(disc.frame->m_hWnd, "-first");
}

void Overfull(ShotFixture& fixture, ShotRun& run) {
  DiscFrame disc(fixture, 75);
  ASSERT_NE(disc.frame, nullptr);
  ASSERT_TRUE(disc.started);
  run.Grab(disc.frame->m_hWnd);
}

// The program started as main() starts it on a screen of the size, the disc
// maker loaded by its start-up step; into its new movie, in the storyboard
// it starts in, two clips of 12 1/2 minutes are dropped from the desktop: the
// information bar and the movie window in the layout the program gives them
// on that screen. Reopened: the movie is saved, the program ends and starts
// again, and File > Open takes the movie in place of the new one.
void StartedFillLevel(ShotFixture& fixture, ShotRun& run, int width, int height, bool reopened = false) {
  JxSetScreens({RECT{0, 0, width, height}});
  // The program alone on its screen: the fixture's owner window stays out
  // of the way of the drop.
  fixture.owner.ShowWindow(SW_HIDE);
  InstallServices();
  InstallWindowServices();
  const auto folder = jxtest::ScratchDir("disc-shot-started");
  std::vector<std::string> clips;
  for (const char* name : {"Beach morning.avi", "Beach noon.avi"}) {
    readerfix::VideoRecipe recipe;
    recipe.fpsNum = 1;
    recipe.frames = 25 * 60 / 2;
    recipe.width = 160;
    recipe.height = 120;
    recipe.gop = 60;
    recipe.beach = true;
    const std::string clip = (folder / name).string();
    ASSERT_TRUE(readerfix::WriteVideo(clip, recipe));
    clips.push_back(clip);
  }
  // The clips' pictures come from the frame reader's thread; listened to
  // before the movie asks for them.
  jxtest::FrameReaderIdle frames;
  LeaveTheExplorerInTheHolidayFolder();
  auto app = std::make_unique<CBex4App>();
  app->SetCommandLine({"-nocheck"});
  ASSERT_TRUE(app->InitInstance());
  HWND main = app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
  ASSERT_TRUE(IsWindow(main));
  JxPumpMessages();
  auto* view = dynamic_cast<CBex4View*>(GetActiveMdiChildView());
  ProjektInfo* movie = GetActiveProjekt();
  EXPECT_TRUE(jx::disc::IsDiscMakerLoaded());
  if (view && movie && movie->pi_SampleInfos > 0) {
    // Into the middle of the movie window's view.
    RECT client{};
    ::GetClientRect(view->m_hWnd, &client);
    POINT at{client.right / 2, client.bottom / 2};
    ::ClientToScreen(view->m_hWnd, &at);
    EXPECT_NE(nullptr, JxInputDropFiles(at, clips));
    EXPECT_TRUE(jxtest::WaitFor("the two clips in the movie", [&] { return CountProjectObjects(movie) == 2; },
                                [&] { return std::to_string(CountProjectObjects(movie)) + " objects"; },
                                [] { JxPumpMessages(); }));
    if (reopened) {
      const std::string saved = folder.string() + "/Beach day";
      JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {saved}, 0}});
      ::SendMessage(main, WM_COMMAND, 33116, 0);  // Save movie
      JxPumpMessages();
      PostMessage(main, WM_CLOSE, 0, 0);
      app->Run();
      app = std::make_unique<CBex4App>();
      app->SetCommandLine({"-nocheck"});
      ASSERT_TRUE(app->InitInstance());
      main = app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
      ASSERT_TRUE(IsWindow(main));
      JxPumpMessages();
      JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {saved + ".LRF"}, 0}});
      ::SendMessage(main, WM_COMMAND, 57601, 0);  // File > Open
      JxPumpMessages();
      JxScriptFileDialogAnswers({});
      ASSERT_NE(GetActiveProjekt(), nullptr);
      EXPECT_STREQ(GetActiveProjekt()->pi_FileName, "Beach day.LRF");
    } else {
      UpdateMainFrameDiscFillLevel();
    }
    CWnd::FromHandle(main)->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);  // as idle time does
    JxPumpMessages();
    // The picture with every frame the view asked for in it.
    EXPECT_TRUE(frames.Wait());
    ::RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    JxPumpMessages();
    ShowTheExplorersFolderAsTheUsers();
    run.Grab(main);
  }
  // The question to keep the movie is answered No.
  SetCReqOpenedHook([](CReq& req) { PostMessage(GetDlgItem(req.GetSafeHwnd(), 399), BM_CLICK, 0, 0); });
  PostMessage(main, WM_CLOSE, 0, 0);
  app->Run();
  SetCReqOpenedHook(nullptr);
  app.reset();
  JxSetScreens({RECT{0, 0, 1280, 1024}}, {RECT{0, 0, 1280, 984}});
  fixture.owner.ShowWindow(SW_SHOW);
}

class ChapterDialogProbe : public CChapterMarkerGeneratorDlg {
 public:
  using CChapterMarkerGeneratorDlg::CChapterMarkerGeneratorDlg;
  void PostNcDestroy() override {}
};

void ChapterMarkerDialog(ShotFixture& fixture, ShotRun& run, const char* name = nullptr) {
  ProjektInfo* movie = fixture.FreshMovie(2);
  if (name) SetProjektFileName(movie, name);
  fixture.ObjectOn(movie, 0, 0, 48000 * 600, fixture.Source(SF_VIDEO, 48000 * 600));
  ChapterMarkerSettings settings;
  settings.option = 4;
  settings.interval = 300;
  settings.numMarkers = 6;
  settings.nameOption = 2;
  std::snprintf(settings.defName, sizeof settings.defName, "Chapter");
  ChapterDialogProbe dialog(movie, &settings, kChapterMarkerUser, &fixture.owner);
  ASSERT_TRUE(dialog.Create(CChapterMarkerGeneratorDlg::IDD, &fixture.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.m_hWnd);
  dialog.DestroyWindow();
}

class CursorNameProbe : public CCursorName {
 public:
  using CCursorName::CCursorName;
  void PostNcDestroy() override {}
};

void MarkerName(ShotFixture& fixture, ShotRun& run) {
  CursorNameProbe dialog(&fixture.owner, 1558, 0);
  ASSERT_TRUE(dialog.Create(CCursorName::IDD, &fixture.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.m_hWnd);
  dialog.DestroyWindow();
}

// A movie file that names two media files: RIFF "ZYLO" with its "SVIP"
// chunk and a media reference each (folder at 1520, name at 1780).
void WriteMovieNaming(const std::string& path, const std::string& folder, const std::vector<std::string>& media) {
  jxtest::ByteWriter bytes;
  const size_t form = bytes.BeginList("RIFF", "ZYLO");
  bytes.Chunk("SVIP", std::vector<uint8_t>(116, 0));
  const size_t list = bytes.BeginList("LIST", "phys");
  for (const std::string& name : media) {
    jxtest::ByteWriter reference(2296);
    reference.TextAt(1520, folder.c_str());
    reference.TextAt(1780, name.c_str());
    bytes.Chunk("file", reference.bytes());
  }
  bytes.End(list);
  bytes.End(form);
  jxtest::WriteFileBytes(path, bytes.bytes());
}

// The movie goes ("Delete"), then its media files are asked about: the
// picture is that question, answered "No".
void DeleteMovieMedia(ShotFixture&, ShotRun& run) {
  const std::string folder = jxtest::ScratchDir("disc-delete").string() + "/";
  const ShowFolderAs shown(jxtest::ScratchDir("disc-delete"), "/home/user/Videos/Holiday");
  for (const char* name : {"Beach walk.mp4", "Sea sound.wav"}) jxtest::WriteFileText(folder + name, "media");
  const std::string movie = folder + "Holiday.LRF";
  WriteMovieNaming(movie, folder, {"Beach walk.mp4", "Sea sound.wav"});
  const RequesterPresenter previous = SetRequesterPresenter(nullptr);
  SetRequesterPresenter(previous);
  InstallSkinnedRequesters();
  int asked = 0;
  RequesterOpenedHook before = SetRequesterOpenedHook([&run, &asked](CReqJXGUI& box) {
    const int button = ++asked == 1 ? JxReqId::kButton1 : JxReqId::kButton2;
    if (asked == 2) run.Grab(box.GetSafeHwnd());
    PostMessage(box.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(box.GetSafeHwnd(), button)));
  });
  EXPECT_EQ(jx::disc::DeleteMovieFile(movie.c_str()), 1);
  SetRequesterOpenedHook(before);
  SetRequesterPresenter(previous);
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(std::filesystem::exists(movie));
  EXPECT_TRUE(std::filesystem::exists(folder + "Sea sound.wav"));
}

std::vector<Shot> DiscShots() {
  return {
      {"disc-fill-level", "Main window: a DVD disc project of two 25-minute movies, its fill level, scenes and time",
       FillLevel},
      {"disc-fill-level-1366x768",
       "The started program on a 1366 × 768 screen: two clips of 12 1/2 minutes dropped into its new movie, the "
       "DVD's fill level, scenes and time in the information bar",
       [](ShotFixture& f, ShotRun& run) { StartedFillLevel(f, run, 1366, 768); }},
      {"disc-fill-level-1920x1080",
       "The started program on a 1920 × 1080 screen: two clips of 12 1/2 minutes dropped into its new movie, the "
       "DVD's fill level, scenes and time in the information bar",
       [](ShotFixture& f, ShotRun& run) { StartedFillLevel(f, run, 1920, 1080); }},
      {"disc-fill-level-opened",
       "The program started again on a 1920 × 1080 screen: the movie of two clips of 12 1/2 minutes saved in the "
       "run before, opened with File > Open in place of the new movie, its DVD fill level, scenes and time in the "
       "information bar",
       [](ShotFixture& f, ShotRun& run) { StartedFillLevel(f, run, 1920, 1080, true); }},
      {"disc-overfull", "Main window: two movies of 75 minutes overfill the DVD, the size shows in the alert colour",
       Overfull},
      {"disc-chapter-markers", "The chapter marker dialog on a ten-minute movie: every five minutes, named Chapter n",
       [](ShotFixture& f, ShotRun& run) { ChapterMarkerDialog(f, run); }},
      {"disc-chapter-markers-long-name",
       "The chapter marker dialog of a movie whose name is too long for the title: the name ends with \"...\"",
       [](ShotFixture& f, ShotRun& run) {
         ChapterMarkerDialog(f, run, "Museum day with the children and their grandparents.LRF");
       }},
      {"disc-marker-name", "The marker name dialog of a position marker past the tenth", MarkerName},
      {"disc-delete-movie-media",
       "A disc project deleted with its movies: after the movie, whether the two media files it uses go too",
       DeleteMovieMedia},
  };
}

const ShotGroup group("disc", DiscShots);

}  // namespace
}  // namespace shots
