// The movie window in the main window with a clip dropped into it, in each of
// its draw modes as the Tab key reaches them: the
// timeline with its ruler, tracks and play cursor, the storyboard and the
// scene overview.
#include "Shots.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "app/document/CBex4Doc.h"
#include "app/document/CBexMultiDocTemplate.h"
#include "app/document/DocumentServices.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "app/mdi/CBexMDIChildLayoutWnd.h"
#include "app/services/InstallServices.h"
#include "arranger/geometry/ZoomScroll.h"
#include "arranger/view/CBex4View.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/SettingsServices.h"
#include "core/settings/SettingsStore.h"
#include "formats/support/ReaderFixtures.h"
#include "core/memory/ProgramBase.h"
#include "model/records/ProjektFunctions.h"
#include "model/services/NewMovies.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/DropFiles.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "support/TestSupport.h"
#include "video/media/FrameReaderIdle.h"

namespace shots {
namespace {

// The base's object colour tables, put back when the shot ends so that the
// shots after it keep theirs.
struct ObjectColourTables {
  ObjectColourTables() {
    std::copy(std::begin(SampleBase->sb_ObjectForeColors), std::end(SampleBase->sb_ObjectForeColors), fore);
    std::copy(std::begin(SampleBase->sb_ObjectBackColors), std::end(SampleBase->sb_ObjectBackColors), back);
  }
  ~ObjectColourTables() {
    if (!SampleBase) return;
    std::copy(std::begin(fore), std::end(fore), SampleBase->sb_ObjectForeColors);
    std::copy(std::begin(back), std::end(back), SampleBase->sb_ObjectBackColors);
  }
  COLORREF fore[32], back[32];
};

// mode: the draw mode shown (1 is the new movie's storyboard); with
// wideClip a second, 16:9 clip follows the first, which then ends between
// two grid lines.
void MovieWindowShot(ShotRun& run, int32_t mode, bool maximised = false, bool wideClip = false) {
  InstallServices();
  // A shot before may have ended the program (and its base record) as its exit does.
  if (!SampleBase) ASSERT_EQ(1, InitProgramBase());
  // The objects' colours as the program's settings load them from the skin.
  ObjectColourTables colours;
  settings::LoadArrangementObjectColors();
  // The draw-mode table as the program's settings give it.
  DrawModeEntry saved[4];
  for (int i = 0; i < 4; ++i) saved[i] = ProgramSettings.DrawModes[i];
  InitArrangerDrawingValues(&ProgramSettings);
  // The clip's pictures come from the frame reader's thread; listened to
  // before the movie asks for them.
  jxtest::FrameReaderIdle frames;
  auto* frame = new CMainFrame;
  ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_SYSMENU | WS_MINIMIZEBOX));
  frame->ModifyStyle(WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX, 0);
  frame->SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_FRAMECHANGED);
  frame->ShowWindow(SW_SHOW);
  CWinApp app("jxstudio");
  app.m_pMainWnd = frame;
  auto* movies = new CBexMultiDocTemplate(IDR_BEXTYPE, RUNTIME_CLASS(CBex4Doc), RUNTIME_CLASS(CBexMDIChildLayoutWnd),
                                          RUNTIME_CLASS(CBex4View));
  app.AddDocTemplate(movies);
  SetBexDocTemplate(movies);
  InstallDocumentServices();
  // The program's storyboard edit mode, which its base starts in (the
  // fixture's base is in the timeline's): a new movie takes the mode, its
  // storyboard and its time format from it.
  const int32_t keptEditMode = SampleBase->sb_EditMode;
  SampleBase->sb_EditMode = 2;
  CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
  SampleBase->sb_EditMode = keptEditMode;
  JxPumpMessages();
  StartUpDisc disc;
  auto* view = dynamic_cast<CBex4View*>(GetActiveMdiChildView());
  ASSERT_NE(nullptr, view);
  ProjektInfo* movie = view->GetProjekt();
  ASSERT_NE(nullptr, movie);
  // Four seconds of picture, 320 x 240: a beach under a sun that crosses the
  // sky, so each frame the track shows differs from the one beside it.
  const std::filesystem::path media = jxtest::ScratchDir("movie-window-shot");
  const std::string clip = (media / "beach.avi").string();
  readerfix::VideoRecipe recipe;
  recipe.frames = wideClip ? 300 : 100;
  recipe.width = 320;
  recipe.height = 240;
  recipe.beach = true;
  ASSERT_TRUE(readerfix::WriteVideo(clip, recipe));
  POINT at{120, 90};
  ::ClientToScreen(view->m_hWnd, &at);
  ASSERT_NE(nullptr, JxInputDropFiles(at, {clip}));
  JxPumpMessages();
  // The Tab key's command of the view until the movie shows the mode.
  for (int i = 0; i < 3 && movie->pi_DrawMode != mode; ++i) {
    view->SendMessage(WM_COMMAND, ID_VIEW_STORYBOARD_MODE, 0);
    JxPumpMessages();
  }
  if (wideClip) {
    // Eight seconds of the beach at 16:9 from the same folder, dropped on the
    // timeline behind the first.
    const std::string wide = (media / "beach-wide.avi").string();
    recipe.frames = 200;
    recipe.height = 180;
    ASSERT_TRUE(readerfix::WriteVideo(wide, recipe));
    POINT behind{720, 140};
    ::ClientToScreen(view->m_hWnd, &behind);
    ASSERT_NE(nullptr, JxInputDropFiles(behind, {wide}));
    JxPumpMessages();
    ZoomToMovieContent(movie, true);  // both clips in sight
  }
  if (movie->pi_DrawMode == 0) {
    // The play cursor at one and a half seconds (at three beside the zoomed
    // out clips, clear of the first one's name).
    movie->pi_RangeInfo.ri_Left = movie->pi_RangeInfo.ri_Right = movie->pi_Periods * (wideClip ? 3 : 3.0 / 2);
  }
  if (maximised) {
    // The movie window's maximise button, released.
    CWnd* child = ::IsWindow(::GetParent(view->m_hWnd)) ? CWnd::FromHandle(::GetParent(view->m_hWnd)) : nullptr;
    if (child) child->ShowWindow(SW_SHOWMAXIMIZED);
    JxPumpMessages();
  }
  frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);  // as idle time does
  ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  JxPumpMessages();
  // The picture with every frame the views asked for in it.
  EXPECT_TRUE(frames.Wait());
  ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  JxPumpMessages();
  run.Grab(frame->m_hWnd);
  SetProjektChangeCount(movie, 0);
  frame->DestroyWindow();
  SetBexDocTemplate(nullptr);
  app.m_pMainWnd = nullptr;
  JxPumpMessages();
  for (int i = 0; i < 4; ++i) ProgramSettings.DrawModes[i] = saved[i];
}

std::vector<Shot> MovieWindowShots() {
  return {
      {"movie-window-storyboard", "Movie window: a new movie with a clip, in its storyboard, the mode buttons above",
       [](ShotFixture&, ShotRun& run) { MovieWindowShot(run, 1); }},
      {"movie-window-timeline", "Movie window: the clip on the timeline (Tab twice), the ruler, the tracks and "
                                "the play cursor at 1.5 s",
       [](ShotFixture&, ShotRun& run) { MovieWindowShot(run, 0); }},
      {"movie-window-timeline-clips",
       "Movie window: a 4:3 clip of 12 s and a 16:9 clip of 8 s behind it on the timeline, zoomed to the movie: "
       "each clip shows a picture in its own shape at its start and one ending with it; no picture stands on the "
       "grid line between, where one would overlap the last",
       [](ShotFixture&, ShotRun& run) { MovieWindowShot(run, 0, false, true); }},
      {"movie-window-overview", "Movie window: the scene overview (Tab once)",
       [](ShotFixture&, ShotRun& run) { MovieWindowShot(run, 3); }},
      {"movie-window-maximised", "Movie window maximised: it fills the main window's work area with its caption, "
                                 "its restore and close buttons in sight",
       [](ShotFixture&, ShotRun& run) { MovieWindowShot(run, 0, true); }},
  };
}

const ShotGroup group("movie-window", MovieWindowShots);

}  // namespace
}  // namespace shots
