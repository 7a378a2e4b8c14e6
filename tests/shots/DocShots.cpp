// Movie windows in the main window: two movies on the skin's ground, the
// active one in front.
#include "Shots.h"

#include "app/document/CBex4Doc.h"
#include "app/document/CBexMultiDocTemplate.h"
#include "app/document/DocumentServices.h"
#include "app/document/FilmAppendDialog.h"
#include "app/document/ProjektLife.h"
#include "app/frame/CMainFrame.h"
#include "app/mdi/CBexMDIChildLayoutWnd.h"
#include "app/mdi/CMDIClientWnd.h"
#include "app/services/InstallServices.h"
#include "arranger/view/CBex4View.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/SettingsStore.h"
#include "formats/support/ReaderFixtures.h"
#include "model/dialogs/ArrangementProperties.h"
#include "model/dialogs/EnvelopePatternDialogs.h"
#include "model/records/ProjektFunctions.h"
#include "model/services/NewMovies.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/DropFiles.h"
#include "support/TestSupport.h"
#include "video/media/FrameReaderIdle.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace shots {
namespace {

// The main window with the movie template, as the start-up makes them.
struct MovieShell {
  CWinApp app{"jxstudio"};
  CMainFrame* frame = nullptr;
  CMDIClientLayoutWnd client;
  MovieShell() {
    // All of the program's services: a clip dropped into a movie is read by the formats.
    InstallServices();
    frame = new CMainFrame;
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_SYSMENU | WS_MINIMIZEBOX)) {
      frame = nullptr;
      return;
    }
    frame->ModifyStyle(WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX, 0);
    frame->SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_FRAMECHANGED);
    frame->ShowWindow(SW_SHOW);
    // The program's window is the one the user works in.
    ::SetActiveWindow(frame->m_hWnd);
    InstallMDIClientWindow(frame, &client);
    app.m_pMainWnd = frame;
    auto* movies = new CBexMultiDocTemplate(IDR_BEXTYPE, RUNTIME_CLASS(CBex4Doc),
                                            RUNTIME_CLASS(CBexMDIChildLayoutWnd), RUNTIME_CLASS(CBex4View));
    app.AddDocTemplate(movies);
    SetBexDocTemplate(movies);
    InstallDocumentServices();
  }
  ~MovieShell() {
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    SetBexDocTemplate(nullptr);
    app.m_pMainWnd = nullptr;
    JxPumpMessages();
  }
  ProjektInfo* NewMovie(int x, int y, int w, int h) {
    ProjektInfo* movie = CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
    if (!movie) return nullptr;
    SetProjektChangeCount(movie, 0);
    JxPumpMessages();
    if (auto* window = static_cast<CWnd*>(movie->pi_Frame)) window->MoveWindow(x, y, w, h);
    JxPumpMessages();
    return movie;
  }
};

// The Tab key's command of the movie's view until it shows the mode.
void ShowDrawMode(ProjektInfo* movie, int32_t mode) {
  auto* view = dynamic_cast<CBex4View*>(static_cast<CView*>(movie->pi_BexView));
  for (int i = 0; view && i < 3 && movie->pi_DrawMode != mode; ++i) {
    view->SendMessage(WM_COMMAND, ID_VIEW_STORYBOARD_MODE, 0);
    JxPumpMessages();
  }
}

// Two movies that a person tells apart at once: the first, in front, with a
// clip in its storyboard; the second, behind it, an empty movie.
void TwoMovieWindows(ShotFixture&, ShotRun& run) {
  // The clip's pictures come from the frame reader's thread; listened to
  // before the movie asks for them.
  jxtest::FrameReaderIdle frames;
  MovieShell shell;
  ASSERT_NE(shell.frame, nullptr);
  // The draw-mode table as the program's settings give it.
  DrawModeEntry saved[4];
  for (int i = 0; i < 4; ++i) saved[i] = ProgramSettings.DrawModes[i];
  InitArrangerDrawingValues(&ProgramSettings);
  // The program's storyboard edit mode, which its base starts in: a new
  // movie takes the mode from it.
  const int32_t keptEditMode = SampleBase->sb_EditMode;
  SampleBase->sb_EditMode = 2;
  ProjektInfo* first = shell.NewMovie(10, 10, 480, 330);
  SampleBase->sb_EditMode = keptEditMode;
  StartUpDisc disc;
  ProjektInfo* second = shell.NewMovie(300, 200, 560, 360);
  ASSERT_TRUE(first && second);
  ActivateProjektWindow(first);
  JxPumpMessages();
  ShowDrawMode(first, 1);
  const std::string clip = (jxtest::ScratchDir("two-movie-windows") / "beach.avi").string();
  readerfix::VideoRecipe recipe;
  recipe.frames = 100;
  recipe.width = 320;
  recipe.height = 240;
  recipe.beach = true;
  ASSERT_TRUE(readerfix::WriteVideo(clip, recipe));
  auto* view = dynamic_cast<CBex4View*>(static_cast<CView*>(first->pi_BexView));
  ASSERT_NE(nullptr, view);
  POINT at{120, 120};
  ::ClientToScreen(view->m_hWnd, &at);
  ASSERT_NE(nullptr, JxInputDropFiles(at, {clip}));
  JxPumpMessages();
  ActivateProjektWindow(first);
  JxPumpMessages();
  // The picture with every frame the views asked for in it.
  EXPECT_TRUE(frames.Wait());
  // The update the program's idle time gives the windows' controls.
  shell.frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
  ::RedrawWindow(shell.frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  JxPumpMessages();
  run.Grab(shell.frame->m_hWnd);
  for (ProjektInfo* movie : {first, second}) SetProjektChangeCount(movie, 0);
  for (int i = 0; i < 4; ++i) ProgramSettings.DrawModes[i] = saved[i];
}

// A dialog grabbed once it shows, then cancelled.
template <class Dialog>
class Grabbed : public Dialog {
 public:
  template <class... Args>
  Grabbed(ShotRun& run, Args... args) : Dialog(args...), run_(run) {}
  BOOL OnInitDialog() override {
    const BOOL result = Dialog::OnInitDialog();
    ::PostMessage(this->m_hWnd, WM_APP, 0, 0);
    return result;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_APP) return Dialog::WindowProc(message, wParam, lParam);
    run_.Grab(this->m_hWnd);
    this->EndDialog(IDCANCEL);
    return 0;
  }

 private:
  ShotRun& run_;
};

void EnvelopePatternDialog(ShotFixture& f, ShotRun& run) {
  Grabbed<CCreateRubberDialog> dialog(run, &f.owner, true);
  dialog.DoModal();
}

void EnvelopeOptionsDialog(ShotFixture& f, ShotRun& run) {
  Grabbed<CRubberOptionsDialog> dialog(run, &f.owner, 10, 20, 90, 10, -5);
  dialog.DoModal();
}

void MoviePropertiesPage(ShotFixture& f, ShotRun& run) {
  f.movie->pi_Periods = 44100;
  Grabbed<CArrangementProperties> page(run, &f.owner, "Holiday.LRF", "/home/user/Movies");
  page.m_pProjekt = f.movie;
  page.m_bExistingMovie = true;
  page.m_strWidth = "720";
  page.m_strHeight = "576";
  page.m_strAspect = "16:9";
  page.m_strFrameRate = "25";
  page.DoModal();
}

void TimeDisplaySettings(ShotFixture& f, ShotRun& run) {
  Grabbed<CGridSettings> grid(run, &f.owner);
  grid.m_bGrid = 1;
  grid.m_nFrameRate = 1;
  grid.m_nTimeFormat = 2;
  grid.DoModal();
}

void AppendMovieDialog(ShotFixture& f, ShotRun& run) {
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_TrackCount = 2;
  params.npp_FileName = "Holiday.LRF";
  params.npp_DirName = "";
  params.npp_Sample.sp_Length = 48000;
  ProjektInfo* target = CreateProjekt(&params, 0);
  ASSERT_NE(target, nullptr);
  {
    Grabbed<CFilmAppend> dialog(run, &f.owner, target);
    dialog.DoModal();
  }
  DeleteProjekt(target);
}

std::vector<Shot> DocShots() {
  return {
      {"movies-two-windows",
       "Two movie windows on the ground of the main window: the first one, active and in front, with a clip in its "
       "storyboard; the second, behind it, an empty movie, its cell and play position in sight beside and below the "
       "first; its mode bar is empty, as the mode buttons stand in the active movie's window",
       TwoMovieWindows},
      {"movies-envelope-pattern", "Envelope pattern: the rhythmic pattern's period and shape", EnvelopePatternDialog},
      {"movies-envelope-options", "Envelope pattern options: levels, ramps and start offset", EnvelopeOptionsDialog},
      {"movies-properties", "Movie properties: a movie in PAL 16:9 at 44100 Hz", MoviePropertiesPage},
      {"movies-append", "Append movie: the other open movies, or one loaded from its file", AppendMovieDialog},
      {"movies-time-display", "Time display settings: grid, time code frame rate, position format",
       TimeDisplaySettings},
  };
}

const ShotGroup group("movies", DocShots);

}  // namespace
}  // namespace shots
