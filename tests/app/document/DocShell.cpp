/*
 * Builds a small running application around each test and takes it down again. SetUp starts the
 * program base with fixed settings, swaps in a known set of services, and then opens the main
 * frame and registers the movie template. Tests act through NewMovie and Command, which pump the
 * message queue before they return, so posted follow-up work is done when a test looks at the
 * result. TearDown goes the other way: windows first, then leftover projects, then the program
 * base and the saved global state.
 */
#include "DocShell.h"

#include "app/document/CJXCRecentFileList.h"
#include "app/document/DocumentServices.h"
#include "app/services/InstallServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/services/NewMovies.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "records/Ranges.h"
#include "support/TestSupport.h"

#include <cstring>

namespace doctest {

// Lets the document template create the view from its runtime class, as SetUp asks for it.
IMPLEMENT_DYNCREATE(PlainMovieView, CView)
void PlainMovieView::OnDraw(CDC* pDC) {
  CRect rc;
  GetClientRect(&rc);
  pDC->FillSolidRect(&rc, RGB(30, 30, 30));
}

// The application's recent-file commands, as the program's application maps them.
BEGIN_MESSAGE_MAP(ShellApp, CWinApp)
  ON_COMMAND_EX_RANGE(kFirstRecentFileId, kLastRecentFileId, OnOpenRecent)
END_MESSAGE_MAP()

BOOL ShellApp::OnOpenRecent(UINT nID) { return BexOpenRecentFile(nID) ? TRUE : CWinApp::OnOpenRecentFile(nID); }

// Runs until the queue is empty, including messages posted during dispatch, and returns how many
// were taken. WM_QUIT counts too: two messages and a quit give 3.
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
  // Taken before the lines below overwrite the settings, and written back at the end of TearDown.
  savedSettings = InitialSettings;
  std::strcpy(InitialSettings.name, "Movie");
  InitialSettings.sampleRate = 48000;
  // Includes bit 0x80 (0x183 is 0x100 + 0x80 + 0x3), which the command table test clears to switch
  // its model rules off.
  InitialSettings.flags = 0x3C00183;
  folder = jxtest::ScratchDir("movies");
  app = std::make_unique<ShellApp>();
  // From nothing installed: what earlier tests installed (the picture and
  // media frame services of a whole start-up) stays out of these.
  savedModel = ExchangeModelServiceSets(ModelServiceSets{});
  savedInsert = GetInsertServices();
  InstallServices(kMainFrameServices | kProjectFileServices | kFormatServices);
  // Not deleted by the fixture: the frame deletes itself with its window.
  main = new CMainFrame;
  ASSERT_TRUE(main->LoadFrame(IDR_MAINFRAME, WS_SYSMENU | WS_MINIMIZEBOX));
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

void DocShell::AnswerRequesters(std::vector<int> buttons) {
  // The hook outlives this call, so the remaining answers live in a shared queue that it holds.
  auto queue = std::make_shared<std::vector<int>>(std::move(buttons));
  SetCReqOpenedHook([this, queue](CReq& req) {
    char text[4096] = {};
    GetWindowText(GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
    requesterTexts.push_back(text);
    // Once the answers run out, a requester's text is still recorded but nothing is clicked.
    if (queue->empty()) return;
    HWND item = GetDlgItem(req.GetSafeHwnd(), queue->front());
    queue->erase(queue->begin());
    RECT r{};
    GetClientRect(item, &r);
    const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
    // Posted rather than sent, so the click waits in the queue until the requester's own loop
    // fetches it. It lands in the middle: at (40, 12) for a button of 80 by 24.
    PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessage(item, WM_LBUTTONUP, 0, at);
  });
}

void DocShell::TearDown() {
  // The hook holds a pointer to this fixture, so it goes first.
  SetCReqOpenedHook(nullptr);
  // The file dialogs these tests opened stay out of the next test's log.
  JxClearFileDialogLog();
  // A test may have closed the frame itself and set main to null.
  if (main && ::IsWindow(main->m_hWnd)) main->DestroyWindow();
  SetBexDocTemplate(nullptr);
  app->m_pMainWnd = nullptr;
  app.reset();
  JxDestroyThreadWindows();
  CWnd::DeleteTempMap();
  // Projects without a window (none should be left).
  for (int guard = 0; guard < 50 && GetHead(&SampleBase->sb_PLProjektList); ++guard)
    DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList)));
  // Movies went in the loop above, before the projects their objects play. The limit of 50 ends
  // the loop even if a project stays in the list.
  for (int guard = 0; guard < 50 && GetHead(&SampleBase->sb_ProjektList); ++guard)
    DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));
  FreeProgramBase();
  InitialSettings = savedSettings;
  ExchangeModelServiceSets(savedModel);
  SetInsertServices(savedInsert);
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

// Returns a copy of the pointers, so a caller can close movies while looping over the result.
std::vector<ProjektInfo*> DocShell::OpenMovies() const {
  std::vector<ProjektInfo*> movies;
  for (ProjektInfo* p : NodeRange<ProjektInfo>(&SampleBase->sb_PLProjektList, &SampleBase->sb_PLProjektCount))
    movies.push_back(p);
  return movies;
}

// Gives null for a null project. The cast is unchecked, so the project's frame must really be a
// movie window.
CBexMDIChildWnd* DocShell::FrameOf(ProjektInfo* projekt) const {
  return projekt ? static_cast<CBexMDIChildWnd*>(static_cast<CWnd*>(projekt->pi_Frame)) : nullptr;
}

}  // namespace doctest
