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
#include "app/frame/bars/CJXGUIToolBar.h"
#include "app/mdi/CBexMDIChildLayoutWnd.h"
#include "app/services/InstallServices.h"
#include "arranger/view/CBex4View.h"
#include "arranger/view/DrawModeWindowInterfaces.h"
#include "core/samples/Progress.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/SettingsStore.h"
#include "model/dialogs/CrashGuardDialog.h"
#include "model/records/ProjektFunctions.h"
#include "model/services/NewMovies.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ToolTips.h"
#include "support/Deadline.h"

#include <QPainter>

#include <cstdio>

namespace shots {
namespace {

// The frame loaded as the start-up loads it, 1024 x 768 on the screen.
// The draw-mode table as the program's settings give it, for the time of a
// shot, and the update the program's idle time gives the main window's
// controls (the movie window's mode buttons show the shown mode checked).
struct ProgramDrawModes {
  DrawModeEntry saved[4];
  ProgramDrawModes() {
    for (int i = 0; i < 4; ++i) saved[i] = ProgramSettings.DrawModes[i];
    InitArrangerDrawingValues(&ProgramSettings);
  }
  ~ProgramDrawModes() {
    for (int i = 0; i < 4; ++i) ProgramSettings.DrawModes[i] = saved[i];
  }
};
void UpdateAsIdle(CMainFrame* frame) {
  frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
  JxPumpMessages();
}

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
  StartUpDisc disc;
  JxPumpMessages();
  run.Grab(frame->m_hWnd);
  frame->DestroyWindow();
}

void MainWindowWithMovie(ShotFixture&, ShotRun& run) {
  ProgramDrawModes modes;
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
  StartUpDisc disc;
  UpdateAsIdle(frame);
  frame->GetStatusLine().SetStatusText("New movie created.");
  run.Grab(frame->m_hWnd);
  frame->DestroyWindow();
  SetBexDocTemplate(nullptr);
  app.m_pMainWnd = nullptr;
}

// The crash guard as a person meets it after a fault: the main window with a
// movie open in its window and changed since its last save, listed to be
// saved. The movie was saved in the person's own videos folder.
void CrashGuardWithOpenMovie(ShotFixture&, ShotRun& run) {
  CMainFrame* frame = OpenMainFrame();
  ASSERT_NE(frame, nullptr);
  CWinApp app("jxstudio");
  app.m_pMainWnd = frame;
  auto* movies = new CBexMultiDocTemplate(IDR_BEXTYPE, RUNTIME_CLASS(CBex4Doc), RUNTIME_CLASS(CBexMDIChildLayoutWnd),
                                          RUNTIME_CLASS(CBex4View));
  app.AddDocTemplate(movies);
  SetBexDocTemplate(movies);
  InstallDocumentServices();
  ProjektInfo* movie = CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
  ASSERT_NE(movie, nullptr);
  std::snprintf(movie->pi_DirName, sizeof movie->pi_DirName, "%s", "/home/user/Videos/Holiday/");
  SetProjektFileName(movie, "Beach day.LRF");
  SetProjektChangeCount(movie, 1);
  JxPumpMessages();
  const char* summary = "The program stopped in the video engine while it read \"holiday.avi\".";
  HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(kCrashGuardDialogId), frame->m_hWnd, CrashGuardDialogProc,
                                  reinterpret_cast<LPARAM>(summary));
  EXPECT_NE(dialog, nullptr);
  if (dialog) {
    ShowWindow(dialog, SW_SHOW);
    run.Grab(dialog);
    DestroyWindow(dialog);
  }
  // Closed as it stands, without a question to save it.
  SetProjektChangeCount(movie, 0);
  frame->DestroyWindow();
  SetBexDocTemplate(nullptr);
  app.m_pMainWnd = nullptr;
}

// A long task on the user-interface thread: its text and progress in the status line.
void StatusLineProgress(ShotFixture&, ShotRun& run) {
  CMainFrame* frame = OpenMainFrame();
  ASSERT_NE(frame, nullptr);
  StartUpDisc disc;
  StartProgressWithText(0, 100, "Writing the mixdown", 0, 0, 1);
  JxPumpMessages();
  // The steps draw straight into the status line, after the pump took the
  // waiting paints.
  for (int step = 6; step <= 42; step += 6) SetProgress(step, 1);
  run.Grab(frame->m_hWnd);
  EndProgress();
  frame->DestroyWindow();
}

// The top tool bar's work display with a text, framed as while a progress
// runs: the work arrow, the text, the outline.
void ToolBarWorkDisplay(ShotFixture&, ShotRun& run) {
  CMainFrame* frame = OpenMainFrame();
  ASSERT_NE(frame, nullptr);
  StartUpDisc disc;
  JxPumpMessages();
  frame->GetMainToolBar()->SetText("Preview", TRUE);
  run.Grab(frame->m_hWnd);
  frame->DestroyWindow();
}

void CaptionButtonsHeld(ShotFixture&, ShotRun& run) {
  CMainFrame* frame = OpenMainFrame();
  ASSERT_NE(frame, nullptr);
  StartUpDisc disc;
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

// The started program taken from the edit screen back to the record screen
// with the tool bar's screen buttons, as a person switches: the record
// screen's layout with its explorer and monitor, its button checked.
void WorkScreenButtons(ShotFixture&, ShotRun& run) {
  GrabStartedProgram(run, 1280, 800, [] {
    CMainFrame* frame = GetMainFrame();
    ASSERT_NE(frame, nullptr);
    for (int mode : {kWorkModeEdit, kWorkModeRecord}) {
      frame->SendMessage(WM_COMMAND, ID_WORKSCREEN_FIRST + mode, 0);
      JxPumpMessages();
    }
    EXPECT_EQ(kWorkModeRecord, GetWorkMode());
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);  // as idle time does
    JxPumpMessages();
  });
}

// The pointer rests on `button`: the frame's picture with the tip window
// drawn over it where it shows.
void GrabWithTip(CMainFrame* frame, HWND button, ShotRun& run, const std::string& suffix) {
  ASSERT_NE(button, nullptr) << suffix;
  RECT r{};
  ::GetWindowRect(button, &r);
  JxInputMouseMove(POINT{1, 1});
  JxInputMouseMove(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  auto tip = [] { return ::FindWindow(JX_TIP_CLASS, nullptr); };
  ASSERT_TRUE(jxtest::WaitFor("the tip", [&] { return tip() && ::IsWindowVisible(tip()); }, {}, [] { JxPumpMessages(); }))
      << suffix;
  QImage picture = JxReadWindowPixels(frame->m_hWnd);
  const QImage tipPicture = JxReadWindowPixels(tip());
  RECT frameRect{}, tipRect{};
  ::GetWindowRect(frame->m_hWnd, &frameRect);
  ::GetWindowRect(tip(), &tipRect);
  QPainter painter(&picture);
  painter.drawImage(tipRect.left - frameRect.left, tipRect.top - frameRect.top, tipPicture);
  painter.end();
  run.Keep(picture, suffix);
  JxInputMouseMove(POINT{1, 1});
}

void ButtonTips(ShotFixture&, ShotRun& run) {
  const uint32_t flags = ProgramSettings.Flags2;
  ProgramSettings.Flags2 |= 0x8;
  ProgramDrawModes modes;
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
  StartUpDisc disc;
  UpdateAsIdle(frame);
  CJXGUIToolBar* bar = frame->GetMainToolBar();
  ASSERT_NE(bar, nullptr);
  GrabWithTip(frame, bar->GetControl(1074), run, "-toolbar");
  // The movie window's draw-mode window, where it shows its mode buttons.
  HWND modeButton = nullptr;
  if (auto* view = dynamic_cast<CBex4View*>(GetActiveMdiChildView()))
    for (HWND child = ::GetWindow(view->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      if (::IsWindowVisible(child) && dynamic_cast<IDrawModeWindow*>(CWnd::FromHandlePermanent(child)))
        for (int id : {34736, 34735, 34734})
          if (HWND button = ::GetDlgItem(child, id); button && ::IsWindowVisible(button) && !modeButton)
            modeButton = button;
  // The movie window keeps its mode buttons' room, run alone as well.
  GrabWithTip(frame, modeButton, run, "-modes");
  frame->DestroyWindow();
  SetBexDocTemplate(nullptr);
  app.m_pMainWnd = nullptr;
  ProgramSettings.Flags2 = flags;
}

std::vector<Shot> MainFrameShots() {
  return {
      {"mainframe-empty", "Main window: the skinned frame, its tool bar with the menu and work-screen buttons and "
                          "the caption buttons, the information bar and the status line",
       EmptyMainWindow},
      {"mainframe-movie", "Main window with a new empty movie", MainWindowWithMovie},
      {"mainframe-toolbar-work-display", "Main window: the top tool bar's work display with a text after its "
                                         "arrow, outlined as while a long task runs",
       ToolBarWorkDisplay},
      {"mainframe-caption-held", "Main window: the close button held down", CaptionButtonsHeld},
      {"mainframe-crash-guard", "Crash guard over the main window with a changed movie open, listed to be saved",
       CrashGuardWithOpenMovie},
      {"mainframe-progress", "Main window: a long task's text and progress in the status line", StatusLineProgress},
      {"mainframe-record-screen", "Main window in the record screen (its button checked)", WorkScreenButtons},
      {"mainframe-button-tips", "Main window: the pointer rests on the tool bar's Record button and on the movie "
                                "window's Timeline button, each showing its tip",
       ButtonTips},
  };
}

const ShotGroup group("mainframe", MainFrameShots);

}  // namespace
}  // namespace shots
