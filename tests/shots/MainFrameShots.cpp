// The main window as the program opens it: the skinned frame with its tool
// bar, caption buttons, the information bar and the status line, empty and
// with a movie window; the caption buttons held down; the work screens.
#include "Shots.h"

#include "app/document/CBex4Doc.h"
#include "app/document/CBexMultiDocTemplate.h"
#include "app/document/DocumentServices.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/WorkScreens.h"
#include "app/mdi/CBexMDIChildLayoutWnd.h"
#include "app/services/InstallServices.h"
#include "arranger/view/CBex4View.h"
#include "core/samples/Progress.h"
#include "model/services/NewMovies.h"
#include "platform/mfc/WinApp.h"

namespace shots {
namespace {

// The frame loaded as the start-up loads it, 1024 x 768 on the screen.
CMainFrame* OpenMainFrame() {
  InstallServices(kMainFrameServices);
  auto* frame = new CMainFrame;
  if (!frame->LoadFrame(IDR_MAINFRAME, WS_SYSMENU | WS_MINIMIZEBOX)) return nullptr;
  frame->ModifyStyle(WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX, 0);
  frame->SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_FRAMECHANGED);
  frame->ShowWindow(SW_SHOW);
  frame->GetStatusLine().SetStatusText("Ready");
  JxPumpMessages();
  return frame;
}

void EmptyMainWindow(ShotFixture&, ShotRun& run) {
  CMainFrame* frame = OpenMainFrame();
  ASSERT_NE(frame, nullptr);
  run.Grab(frame->m_hWnd);
  frame->DestroyWindow();
}

void MainWindowWithMovie(ShotFixture&, ShotRun& run) {
  CMainFrame* frame = OpenMainFrame();
  ASSERT_NE(frame, nullptr);
  CWinApp app("jxstudio");
  app.m_pMainWnd = frame;
  auto* movies = new CBexMultiDocTemplate(IDR_BEXTYPE, RUNTIME_CLASS(CBex4Doc), RUNTIME_CLASS(CBexMDIChildLayoutWnd),
                                          RUNTIME_CLASS(CBex4View));
  app.AddDocTemplate(movies);
  SetBexDocTemplate(movies);
  InstallDocumentServices();
  CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
  JxPumpMessages();
  frame->GetStatusLine().SetStatusText("New movie created.");
  run.Grab(frame->m_hWnd);
  frame->DestroyWindow();
  SetBexDocTemplate(nullptr);
  app.m_pMainWnd = nullptr;
}

// A long task on the user-interface thread: its text and progress in the status line.
void StatusLineProgress(ShotFixture&, ShotRun& run) {
  CMainFrame* frame = OpenMainFrame();
  ASSERT_NE(frame, nullptr);
  StartProgressWithText(0, 100, "Writing the mixdown", 0, 0, 1);
  JxPumpMessages();
  // The steps draw straight into the status line, after the pump took the
  // waiting paints.
  for (int step = 6; step <= 42; step += 6) SetProgress(step, 1);
  run.Grab(frame->m_hWnd);
  EndProgress();
  frame->DestroyWindow();
}

void CaptionButtonsHeld(ShotFixture&, ShotRun& run) {
  CMainFrame* frame = OpenMainFrame();
  ASSERT_NE(frame, nullptr);
  const CaptionButtonInfo close = frame->GetCaptionButton(0);
  const POINT at{(close.rect.left + close.rect.right) / 2, (close.rect.top + close.rect.bottom) / 2};
  JxInputMouseButton(at, VK_LBUTTON, true);
  JxPumpMessages();
  run.Grab(frame->m_hWnd);
  // Released away from every button: the frame stays.
  JxInputMouseMove(POINT{500, 300});
  JxInputMouseButton(POINT{500, 300}, VK_LBUTTON, false);
  JxPumpMessages();
  frame->DestroyWindow();
}

void WorkScreenButtons(ShotFixture&, ShotRun& run) {
  CMainFrame* frame = OpenMainFrame();
  ASSERT_NE(frame, nullptr);
  frame->SetWorkMode(kWorkModeRecord, 1);
  frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);  // as idle time does
  JxPumpMessages();
  run.Grab(frame->m_hWnd);
  frame->DestroyWindow();
}

std::vector<Shot> MainFrameShots() {
  return {
      {"mainframe-empty", "Main window: the skinned frame, its tool bar with the menu and work-screen buttons and "
                          "the caption buttons, the information bar and the status line",
       EmptyMainWindow},
      {"mainframe-movie", "Main window with a new empty movie", MainWindowWithMovie},
      {"mainframe-caption-held", "Main window: the close button held down", CaptionButtonsHeld},
      {"mainframe-progress", "Main window: a long task's text and progress in the status line", StatusLineProgress},
      {"mainframe-record-screen", "Main window in the record screen (its button checked)", WorkScreenButtons},
  };
}

const ShotGroup group("mainframe", MainFrameShots);

}  // namespace
}  // namespace shots
