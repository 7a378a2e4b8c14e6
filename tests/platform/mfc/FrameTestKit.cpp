/*
 * Sets up a small MDI application for tests and records which command target handled a command.
 * The message maps share a first command but end one id apart, so with the view taking only 200
 * and 205, command 202 misses the view and the document's 200 to 201 and lands in the child
 * frame's 200 to 202. Handlers append to one shared log. UseResources has to run before a KitShell
 * is built, because LoadFrame reads the title, menu and accelerators from those folders.
 */
#include "FrameTestKit.h"

#include "platform/mfc/Dc.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Menus.h"
#include "platform/win/StringTable.h"
#include "support/TestSupport.h"

#include <fstream>
#include <sstream>

namespace frametest {

// The log outlives a single test, so entries stay until a caller clears it.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// File names carry the resource ids: 128.menu serves kMainResource, 7001.dlg the top bar. In
// string 130 the doubled backslash writes a backslash and an n, which keeps its seven fields, the
// first one empty, on one line of the file.
void UseResources(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir / "strings");
  std::filesystem::create_directories(dir / "menus");
  std::filesystem::create_directories(dir / "accelerators");
  std::filesystem::create_directories(dir / "dialogs");
  jxtest::WriteFileText(dir / "strings" / "kit.txt",
                        "128\tKit Studio\n"
                        "130\t\\nMovie\\nMovie\\nMovies (*.kmv)\\n.kmv\\nKit.Movie\\nKit Movie\n");
  jxtest::WriteFileText(dir / "menus" / "128.menu",
                        "popup \"&File\"\n"
                        "item 57600 \"&New\"\n"
                        "item 57616 \"Recent File\"\n"
                        "end\n"
                        "popup \"&Window\"\n"
                        "item 57650 \"&Cascade\"\n"
                        "end\n");
  // The ids are the kit's commands: Ctrl+N sends 200, Ctrl+D the disabled 205 and Ctrl+M 203.
  jxtest::WriteFileText(dir / "accelerators" / "128.acc",
                        "\"N\" 200 VIRTKEY CONTROL\n"
                        "\"D\" 205 VIRTKEY CONTROL\n"
                        "\"M\" 203 VIRTKEY CONTROL\n");
  // Button ids double as command ids, giving one button with a handler (203), one without (206)
  // and one that the document disables (205).
  jxtest::WriteFileText(dir / "dialogs" / "7001.dlg",
                        "dialog 0 0 200 20 WS_CHILD\n"
                        "item \"Button\" 203 2 2 40 14 WS_VISIBLE|WS_TABSTOP \"Main\"\n"
                        "item \"Button\" 206 50 2 40 14 WS_VISIBLE|WS_TABSTOP \"Nobody\"\n"
                        "item \"Button\" 205 100 2 40 14 WS_VISIBLE|WS_TABSTOP \"Off\"\n");
  jxtest::WriteFileText(dir / "dialogs" / "7002.dlg",
                        "dialog 0 0 200 12 WS_CHILD\n"
                        "item \"Static\" 1 2 2 60 8 WS_VISIBLE \"Status\"\n");
  JxSetStringTableFolder((dir / "strings").string());
  JxSetMenuResourceFolder((dir / "menus").string());
  JxSetAcceleratorFolder((dir / "accelerators").string());
  JxSetDialogTemplateFolder((dir / "dialogs").string());
}

// Only the loaders change; the files written by UseResources stay on disk.
void ResetResources() {
  JxSetStringTableFolder("");
  JxSetMenuResourceFolder("");
  JxSetAcceleratorFolder("");
  JxSetDialogTemplateFolder("");
}

// ---------------------------------------------------------------- document and view

IMPLEMENT_DYNCREATE(KitDoc, CDocument)
BEGIN_MESSAGE_MAP(KitDoc, CDocument)
  ON_COMMAND_RANGE(kCmdView, kCmdDoc, OnCmd)
  ON_UPDATE_COMMAND_UI(kCmdDisabled, OnUpdateDisabled)
  ON_UPDATE_COMMAND_UI(kCmdChecked, OnUpdateChecked)
END_MESSAGE_MAP()

BOOL KitDoc::OnSaveDocument(LPCTSTR lpszPathName) {
  std::ofstream out(lpszPathName, std::ios::binary | std::ios::trunc);
  if (!out) return FALSE;
  out << content;
  // Counts each save that could open its file, even if the write then fails.
  ++saves;
  return out.good() ? TRUE : FALSE;
}

BOOL KitDoc::OnOpenDocument(LPCTSTR lpszPathName) {
  // The base class goes first, and its refusal leaves content as it was.
  if (!CDocument::OnOpenDocument(lpszPathName)) return FALSE;
  std::ifstream in(lpszPathName, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  content = all.str();
  return TRUE;
}

// A "view 205" entry in the log would mean that a disabled command was carried out.
IMPLEMENT_DYNCREATE(KitView, CView)
BEGIN_MESSAGE_MAP(KitView, CView)
  ON_COMMAND(kCmdView, OnCmdView)
  ON_COMMAND(kCmdDisabled, OnCmdDisabled)
END_MESSAGE_MAP()

void KitView::OnDraw(CDC* pDC) {
  CRect rc;
  GetClientRect(&rc);
  pDC->FillSolidRect(&rc, kViewColour);
}

void KitView::OnInitialUpdate() {
  ++initialUpdates;
  CView::OnInitialUpdate();
}

void KitView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
  lastHint = lHint;
  CView::OnUpdate(pSender, lHint, pHint);
}

void KitView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  // Recorded before the base call, so an activation nested inside it would be listed after this
  // one.
  activations.push_back(bActivate ? "on" : "off");
  CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// ---------------------------------------------------------------- frames and application

IMPLEMENT_DYNCREATE(KitChild, CMDIChildWnd)
BEGIN_MESSAGE_MAP(KitChild, CMDIChildWnd)
  ON_COMMAND_RANGE(kCmdView, kCmdChild, OnCmd)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(KitMain, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(KitMain, CMDIFrameWnd)
  ON_COMMAND_RANGE(kCmdView, kCmdMain, OnCmd)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(KitApp, CWinApp)
  ON_COMMAND_RANGE(kCmdView, kCmdApp, OnCmd)
  ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
END_MESSAGE_MAP()

int KitApp::Pump() {
  int n = 0;
  MSG msg;
  // Never waits, but also takes messages posted during dispatch. WM_QUIT is counted, then ends the
  // loop with later messages still queued.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ++n;
    if (msg.message == WM_QUIT) break;
    // A message consumed here, such as a key turned into an accelerator command, must not be
    // dispatched as well.
    if (!PreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  return n;
}

// If LoadFrame fails, main and docTemplate are both null, so test main before calling NewDocument.
KitShell::KitShell(KitApp& a) : app(a) {
  main = new KitMain;
  if (!main->LoadFrame(kMainResource, WS_OVERLAPPEDWINDOW)) {
    main = nullptr;
    return;
  }
  app.m_pMainWnd = main;
  main->MoveWindow(0, 0, 800, 600);
  main->ShowWindow(SW_SHOW);
  docTemplate = new CMultiDocTemplate(kDocResource, RUNTIME_CLASS(KitDoc), RUNTIME_CLASS(KitChild),
                                      RUNTIME_CLASS(KitView));
  app.AddDocTemplate(docTemplate);
}

KitShell::~KitShell() {
  if (main && ::IsWindow(main->m_hWnd)) main->DestroyWindow();
  // The application outlives the shell in the tests and would otherwise keep a pointer to a
  // destroyed frame.
  app.m_pMainWnd = nullptr;
}

// A null path asks the template for a new, empty document. The cast holds because the template was
// built with KitDoc's runtime class.
KitDoc* KitShell::NewDocument() { return static_cast<KitDoc*>(docTemplate->OpenDocumentFile(nullptr)); }

// Looks at the first view only; a null document, one without views or a view of another class
// gives null.
KitView* ViewOf(CDocument* doc) {
  return doc && !doc->m_viewList.empty() ? DYNAMIC_DOWNCAST(KitView, doc->m_viewList.front()) : nullptr;
}

CMDIChildWnd* FrameOf(CDocument* doc) {
  KitView* view = ViewOf(doc);
  return view ? DYNAMIC_DOWNCAST(CMDIChildWnd, view->GetParentFrame()) : nullptr;
}

}  // namespace frametest
