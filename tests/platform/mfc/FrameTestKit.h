// What the frame and document tests share: the program's resources for a
// studio-like shell (strings, menu, accelerators, bar templates) written to
// a scratch folder, an MDI main frame, a document template of documents
// with views in document frames, and an application whose message maps log
// which command target took a command.
#pragma once

#include "platform/mfc/ControlBar.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/MdiChildWnd.h"
#include "platform/mfc/MdiFrameWnd.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"

#include <filesystem>
#include <string>
#include <vector>

namespace frametest {

// Resource ids of the kit.
constexpr UINT kMainResource = 128;
constexpr UINT kDocResource = 130;
constexpr UINT kTopBarTemplate = 7001;
constexpr UINT kBottomBarTemplate = 7002;
constexpr COLORREF kViewColour = 0x00C08040;  // RGB(64, 128, 192)

// Commands: each one is handled by every target from the named one down the
// routing order (view, document, document frame, main frame, application).
constexpr UINT kCmdView = 200;
constexpr UINT kCmdDoc = 201;
constexpr UINT kCmdChild = 202;
constexpr UINT kCmdMain = 203;
constexpr UINT kCmdApp = 204;
constexpr UINT kCmdDisabled = 205;  // the view handles it, the document disables it
constexpr UINT kCmdNobody = 206;
constexpr UINT kCmdChecked = 207;   // the document checks it

// Who took the commands, in order ("view 200", "doc 201" ...).
std::vector<std::string>& Log();

// Writes the resources below `dir` and points the loaders at them; Reset
// points them back.
void UseResources(const std::filesystem::path& dir);
void ResetResources();

class KitDoc : public CDocument {
  DECLARE_DYNCREATE(KitDoc)
 public:
  // The text a save writes; saves go to real files.
  std::string content = "kit document";
  int saves = 0;
  BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;

 protected:
  void OnCmd(UINT nID) { Log().push_back("doc " + std::to_string(nID)); }
  void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
  void OnUpdateChecked(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
  DECLARE_MESSAGE_MAP()
};

class KitView : public CView {
  DECLARE_DYNCREATE(KitView)
 public:
  int initialUpdates = 0;
  std::vector<std::string> activations;  // "on" / "off" from OnActivateView
  void OnDraw(CDC* pDC) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  LPARAM lastHint = 0;

 protected:
  void OnCmdView() { Log().push_back("view " + std::to_string(kCmdView)); }
  void OnCmdDisabled() { Log().push_back("view " + std::to_string(kCmdDisabled)); }
  DECLARE_MESSAGE_MAP()
};

class KitChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(KitChild)
 protected:
  void OnCmd(UINT nID) { Log().push_back("child " + std::to_string(nID)); }
  DECLARE_MESSAGE_MAP()
};

class KitMain : public CMDIFrameWnd {
  DECLARE_DYNCREATE(KitMain)
 protected:
  void OnCmd(UINT nID) { Log().push_back("main " + std::to_string(nID)); }
  DECLARE_MESSAGE_MAP()
};

class KitApp : public CWinApp {
 public:
  KitApp() : CWinApp("KitStudio") {}
  // Takes and dispatches what is queued as the application's loop does
  // (pre-translation first); returns how many.
  int Pump();

 protected:
  void OnCmd(UINT nID) { Log().push_back("app " + std::to_string(nID)); }
  DECLARE_MESSAGE_MAP()
};

// A shown main frame with the kit's template; the application owns the
// template, the frame deletes itself when destroyed.
struct KitShell {
  explicit KitShell(KitApp& app);
  ~KitShell();
  KitDoc* NewDocument();
  KitApp& app;
  KitMain* main = nullptr;
  CMultiDocTemplate* docTemplate = nullptr;
};

KitView* ViewOf(CDocument* doc);
CMDIChildWnd* FrameOf(CDocument* doc);

}  // namespace frametest
