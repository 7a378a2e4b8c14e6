#include "app/document/CBexMultiDocTemplate.h"

#include "app/document/CBex4Doc.h"
#include "app/mdi/CBexMDIChildLayoutWnd.h"
#include "core/events/ProjectChanged.h"
#include "gui/layout/CLayoutWndManager.h"
#include "app/document/ProjektLife.h"
#include "core/memory/ProgramBase.h"
#include "model/records/ProjektFunctions.h"
#include "model/services/Traversal.h"
#include "project/load/ProjectFiles.h"
#include "model/services/NewMovies.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/graphics/MonitorPresets.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "records/Projekt.h"
#include "video/geometry/AspectRatio.h"

#include <cmath>
#include <string>

namespace {
CBexMultiDocTemplate* g_docTemplate = nullptr;
// The layout window id and name of a movie window.
constexpr _tLayoutWndID kArrangerLayoutId = 8;
constexpr uint32_t kApplyLayoutValue = 129;
}  // namespace

IMPLEMENT_DYNAMIC(CBexMultiDocTemplate, CMultiDocTemplate)

CBexMultiDocTemplate::CBexMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                           CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CFrameWnd* CBexMultiDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  const NewProjektParams* pending = CBex4Doc::s_pPendingNewProjekt;
  DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE;
  if (pending && pending->npp_Switch == 0) style |= WS_MINIMIZE;
  const UINT resource = pending && pending->npp_Type == PROJEKT_MOVIE ? IDR_BEXMOVIEFRAME : m_nIDResource;
  CFrameWnd* frame = CreateFrameFromResource(pDoc, pOther, resource, style);
  if (!frame) return nullptr;
  if (auto* doc = DYNAMIC_DOWNCAST(CBex4Doc, pDoc)) doc->SetFrame(frame);
  if (auto* child = dynamic_cast<CBexMDIChildLayoutWnd*>(frame)) {
    child->InitLayoutWnd("Arranger", kArrangerLayoutId, nullptr);
    BroadcastLayoutMessage(GetCurrentLayoutMask(), kApplyLayoutValue, GetCurrentLayoutFlags(), 0, 0);
  }
  return frame;
}

void CBexMultiDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  if (auto* doc = DYNAMIC_DOWNCAST(CBex4Doc, pDoc); doc && doc->GetProjekt() && !doc->m_viewList.empty())
    if (!doc->GetProjekt()->pi_BexView) doc->GetProjekt()->pi_BexView = doc->m_viewList.front();
  CMultiDocTemplate::InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
}

CBexMultiDocTemplate* GetBexDocTemplate() { return g_docTemplate; }
void SetBexDocTemplate(CBexMultiDocTemplate* docTemplate) { g_docTemplate = docTemplate; }

// New movies start in draw mode 1 unless a movie is active: CreateNewProjekt
// keeps that rule itself.
void BexWindowNew() {
  const NewProjektParams* pending = CBex4Doc::s_pPendingNewProjekt;
  if (pending && pending->npp_Type == PROJEKT_MEDIA && (pending->npp_Flags & NPP_NOT_LISTED)) return;
  if (g_docTemplate) g_docTemplate->OpenDocumentFile(nullptr);
}

ProjektInfo* CreateProjektInNewWindow(NewProjektParams* params) {
  // Without movie windows (no main window yet) the project is made alone.
  if (!g_docTemplate || !AfxGetMainWnd()) return CreateProjekt(params, 0);
  NewProjektParams* before = CBex4Doc::s_pPendingNewProjekt;
  CBex4Doc::s_pPendingNewProjekt = params;
  CBex4Doc::s_pLastNewProjekt = nullptr;
  BexWindowNew();
  CBex4Doc::s_pPendingNewProjekt = before;
  return CBex4Doc::s_pLastNewProjekt;
}

bool OpenProjektInWindow(ProjektInfo* projekt) {
  if (!projekt || !g_docTemplate || FindDocumentOfProjekt(projekt)) return false;
  CBex4Doc::s_pAdoptProjekt = projekt;
  CDocument* doc = g_docTemplate->OpenDocumentFile(nullptr);
  CBex4Doc::s_pAdoptProjekt = nullptr;
  if (auto* bex = DYNAMIC_DOWNCAST(CBex4Doc, doc)) {
    bex->SetPathName((std::string(projekt->pi_DirName) + "/" + projekt->pi_FileName).c_str(), FALSE);
    bex->SetTitle(projekt->pi_FileName);
    return true;
  }
  return false;
}

bool OpenMovieFile(const char* path, bool replace) {
  if (!path || !*path || !g_docTemplate) return false;
  CDocument* open = nullptr;
  if (g_docTemplate->MatchDocType(path, open) == CDocTemplate::yesAlreadyOpen && open) {
    if (auto* bex = DYNAMIC_DOWNCAST(CBex4Doc, open)) ActivateProjektWindow(bex->GetProjekt());
    return true;
  }
  ProjektInfo* replaced = nullptr;
  if (replace && SampleBase && SampleBase->sb_PLProjektCount == 1) {
    auto* single = reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList));
    if (single && CountProjectObjects(single) == 0 && GetProjektChangeCount(single) == 0) replaced = single;
  }
  ProjektInfo* movie = LoadProjectFile(path, kLoadModeDefault, nullptr, 0, 0, -1, 120.0f, nullptr);
  if (!movie) return false;
  if (movie->pi_Type != PROJEKT_MOVIE) return true;
  if (!OpenProjektInWindow(movie)) {
    DeleteProjekt(movie);
    return false;
  }
  SetHasProjektFile(movie, true);
  SetProjektChangeCount(movie, 0);
  if (replaced) CloseProjekt(replaced);
  ShowOpenedMovie(movie);
  return true;
}

namespace {

bool g_heldForTheStart = false;

// While the program starts, its layouts show no window and the disc is not
// made yet.
bool StartShowsNoWindows() {
  const CLayoutWndManager* layouts = GetLayoutWndManager();
  return layouts && (layouts->GetStateFlags() & kLayoutStateStarting) == kLayoutStateStarting;
}

}  // namespace

void HoldOpenedMoviesForTheStart(bool hold) { g_heldForTheStart = hold; }

void ShowOpenedMovie(ProjektInfo* movie) {
  if (!movie || movie->pi_Type != PROJEKT_MOVIE) return;
  // A movie opened then (taken back from its backup) is shown by the start
  // once its windows and the disc are there.
  if (g_heldForTheStart || StartShowsNoWindows()) return;
  // The monitor shows the movie in the proportion it was saved with; a
  // monitor size the person chose that already fits it stays.
  const RECT shown = GetMonitorVideoRect(1);
  const LONG shownWidth = shown.right - shown.left, shownHeight = shown.bottom - shown.top;
  const double aspect = movie->pi_AspectRatio > 0 ? movie->pi_AspectRatio : GetProjectAspectRatio(movie);
  if (GetVideoMonitor() && shownWidth > 0 && shownHeight > 0 &&
      std::fabs(static_cast<double>(shownWidth) / shownHeight - aspect) > 0.01)
    ApplyMonitorVideoSize(movie, true, true);
  // As every movie loaded and shown: the disc takes it and the fill level follows.
  PublishProjectChanged({movie, ProjectChange::Loaded});
}
