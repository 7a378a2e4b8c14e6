#include "DocShell.h"

#include "app/document/DocumentServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/services/NewMovies.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "records/Ranges.h"
#include "support/TestSupport.h"

#include <cstring>

namespace doctest {

IMPLEMENT_DYNCREATE(PlainMovieView, CView)
void PlainMovieView::OnDraw(CDC* pDC) {
  CRect rc;
  GetClientRect(&rc);
  pDC->FillSolidRect(&rc, RGB(30, 30, 30));
}

IMPLEMENT_DYNCREATE(ShellFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(ShellApp, CWinApp)
END_MESSAGE_MAP()

int ShellApp::Pump() {
  int n = 0;
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ++n;
    if (msg.message == WM_QUIT) break;
    if (!PreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  return n;
}

void DocShell::SetUp() {
  JxUsePresenter(JxPresenterKind::Null);
  JxDestroyThreadWindows();
  JxSetScreens({RECT{0, 0, 1920, 1080}});
  ASSERT_EQ(1, InitProgramBase());
  savedSettings = InitialSettings;
  std::strcpy(InitialSettings.name, "Movie");
  InitialSettings.sampleRate = 48000;
  InitialSettings.flags = 0x3C00183;
  folder = jxtest::ScratchDir("movies");
  app = std::make_unique<ShellApp>();
  main = new ShellFrame;
  ASSERT_TRUE(main->LoadFrame(101, WS_OVERLAPPEDWINDOW));
  app->m_pMainWnd = main;
  main->MoveWindow(0, 0, 1024, 768);
  main->ShowWindow(SW_SHOW);
  docTemplate = new CBexMultiDocTemplate(IDR_BEXTYPE, RUNTIME_CLASS(CBex4Doc), RUNTIME_CLASS(CBexMDIChildLayoutWnd),
                                         RUNTIME_CLASS(PlainMovieView));
  app->AddDocTemplate(docTemplate);
  SetBexDocTemplate(docTemplate);
  InstallDocumentServices();
  JxClearFileDialogLog();
}

void DocShell::TearDown() {
  if (main && ::IsWindow(main->m_hWnd)) main->DestroyWindow();
  SetBexDocTemplate(nullptr);
  app->m_pMainWnd = nullptr;
  app.reset();
  JxDestroyThreadWindows();
  CWnd::DeleteTempMap();
  // Projects without a window (none should be left).
  for (int guard = 0; guard < 50 && GetHead(&SampleBase->sb_PLProjektList); ++guard)
    DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList)));
  for (int guard = 0; guard < 50 && GetHead(&SampleBase->sb_ProjektList); ++guard)
    DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));
  FreeProgramBase();
  InitialSettings = savedSettings;
}

ProjektInfo* DocShell::NewMovie() {
  ProjektInfo* movie = CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
  app->Pump();
  return movie;
}

void DocShell::Command(UINT id) {
  main->SendMessage(WM_COMMAND, id, 0);
  app->Pump();
}

std::vector<ProjektInfo*> DocShell::OpenMovies() const {
  std::vector<ProjektInfo*> movies;
  for (ProjektInfo* p : NodeRange<ProjektInfo>(&SampleBase->sb_PLProjektList, &SampleBase->sb_PLProjektCount))
    movies.push_back(p);
  return movies;
}

CBexMDIChildWnd* DocShell::FrameOf(ProjektInfo* projekt) const {
  return projekt ? static_cast<CBexMDIChildWnd*>(static_cast<CWnd*>(projekt->pi_Frame)) : nullptr;
}

}  // namespace doctest
