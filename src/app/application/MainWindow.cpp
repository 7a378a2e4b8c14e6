#include "app/application/MainWindow.h"

#include "app/application/AppHooks.h"
#include "app/application/CBex4App.h"
#include "app/document/CBex4Doc.h"
#include "app/document/CBexMultiDocTemplate.h"
#include "app/frame/CMainFrameLayoutWnd.h"
#include "app/mdi/CBexMDIChildLayoutWnd.h"
#include "arranger/view/CBex4View.h"
#include "model/services/NewMovies.h"
#include "monitor/services/MonitorServices.h"
#include "platform/mfc/FrameWnd.h"

CDocTemplate* CreateDocTemplate() {
  auto* movies = new CBexMultiDocTemplate(IDR_BEXTYPE, RUNTIME_CLASS(CBex4Doc), RUNTIME_CLASS(CBexMDIChildLayoutWnd),
                                          RUNTIME_CLASS(CBex4View));
  SetBexDocTemplate(movies);
  return movies;
}

CFrameWnd* CreateMainFrame() {
  auto* frame = new CMainFrameLayoutWnd();
  // A frame whose creation fails deletes itself with its window.
  if (!frame->LoadFrame(IDR_MAINFRAME, WS_SYSMENU | WS_MINIMIZEBOX)) return nullptr;
  // The frame draws its own caption and borders; its client area grows into
  // the caption's place at once, not only at its first move.
  frame->ModifyStyle(WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX | FWS_ADDTOTITLE, 0, SWP_FRAMECHANGED);
  frame->ShowWindow(SW_SHOW);
  frame->UpdateWindow();
  return frame;
}

void OpenGraphics() {
  CBex4App* app = GetBex4App();
  CreateMainVideoMonitor(app ? app->m_pMainWnd : nullptr);
}

void CloseGraphics() { DestroyMainVideoMonitor(); StopVideoModeDestroyHelper(); }

void CreateFirstMovie(int workScreen) {
  ProjektInfo* movie = CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
  CallAppHook("SetWorkMode", workScreen);
  // The monitor shows the new movie's first frame.
  if (movie) ShowFrameAtPlayCursor(movie);
}

// As a movie opened from the recent list or the explorer: the start's lone
// untouched first movie gives way to it.
void OpenCommandLineMovie(const std::string& path) { OpenMovieFile(path.c_str(), true); }
