/*
 * Ties a document's lifetime to its list of views and carries out saving and closing. AddView and
 * RemoveView keep m_viewList and the views' m_pDocument in step and end in OnChangedViewList,
 * which refreshes captions or, when the list is empty and m_bAutoDelete is set, starts
 * OnCloseDocument. Saving runs from SaveModified or a menu command through DoSave to
 * OnSaveDocument, which a derived class overrides to write its data. OnCloseDocument may delete
 * the object, so nothing may use the document after a call that can empty the view list.
 */
#include "platform/mfc/Document.h"

#include "platform/mfc/CollectionSupport.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/CommDlg.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Index plus one, so the first view's position is not null.
POSITION DocViewPosition(size_t index) { return reinterpret_cast<POSITION>(static_cast<uintptr_t>(index + 1)); }
size_t DocViewIndex(POSITION pos) { return static_cast<size_t>(reinterpret_cast<uintptr_t>(pos)) - 1; }

std::string DocFileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
  ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument() {
  // Views that outlive their document no longer point at it.
  for (CView* view : m_viewList) view->m_pDocument = nullptr;
  m_viewList.clear();
  // Without this the template's list would keep a pointer to a destroyed document.
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle) {
  m_strTitle = lpszTitle ? lpszTitle : "";
  UpdateFrameCounts();
}

// Replaces the title as well, so "/docs/a.txt" gives "a.txt". A null or empty path clears both and
// adds nothing to the recent list.
void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
  std::string path = lpszPathName ? lpszPathName : "";
  if (!path.empty()) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    // This normal form is what MatchDocType compares with; if the path cannot be made absolute, it
    // is stored as given.
    if (!ec) path = full.lexically_normal().string();
  }
  m_strPathName = path.c_str();
  SetTitle(DocFileName(path).c_str());
  if (bAddToMRU && !path.empty())
    if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(path.c_str());
}

BOOL CDocument::IsModified() { return m_bModified; }
void CDocument::SetModifiedFlag(BOOL bModified) { m_bModified = bModified; }

void CDocument::AddView(CView* pView) {
  // Null and already listed views are ignored, so a view is held once and gets one update per
  // change.
  if (!pView || std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end()) return;
  m_viewList.push_back(pView);
  pView->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
  auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
  if (it == m_viewList.end()) return;
  m_viewList.erase(it);
  pView->m_pDocument = nullptr;
  // Last: the document may close (and delete itself) here.
  OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const { return m_viewList.empty() ? nullptr : DocViewPosition(0); }

CView* CDocument::GetNextView(POSITION& rPosition) const {
  size_t i = DocViewIndex(rPosition);
  if (!rPosition || i >= m_viewList.size()) {
    rPosition = nullptr;
    return nullptr;
  }
  rPosition = i + 1 < m_viewList.size() ? DocViewPosition(i + 1) : nullptr;
  return m_viewList[i];
}

// Walks a copy because OnUpdate may add or remove views. Looking each one up in the live list
// again keeps a view removed by an earlier update from being called. A null pSender updates all of
// them.
void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
  std::vector<CView*> views = m_viewList;
  for (CView* view : views)
    if (view != pSender && std::find(m_viewList.begin(), m_viewList.end(), view) != m_viewList.end())
      view->OnUpdate(pSender, lHint, pHint);
}

// Several views may share one frame, so the frames are gathered without duplicates and each
// caption is refreshed once.
void CDocument::UpdateFrameCounts() {
  std::vector<CFrameWnd*> frames;
  for (CView* view : m_viewList)
    if (CFrameWnd* frame = view->GetParentFrame(); frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
      frames.push_back(frame);
  for (CFrameWnd* frame : frames) frame->OnUpdateFrameTitle(TRUE);
}

void CDocument::OnChangedViewList() {
  if (m_viewList.empty() && m_bAutoDelete) {
    // The document may be deleted by this call, hence the immediate return.
    OnCloseDocument();
    return;
  }
  UpdateFrameCounts();
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  // Assigned directly, since SetPathName would also blank the title the template has just given.
  m_strPathName = "";
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
  std::FILE* f = lpszPathName ? std::fopen(lpszPathName, "rb") : nullptr;
  if (!f) {
    std::string text = std::string("Cannot open the file\n") + (lpszPathName ? lpszPathName : "") + ".";
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  // The file is opened only to prove it can be read. Contents are dropped after that test, so a
  // failed open leaves them as they were.
  std::fclose(f);
  DeleteContents();
  SetModifiedFlag(FALSE);
  return TRUE;
}

// The FALSE makes DoSave stop before it touches the path or the modified flag.
BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName) {
  // The base has no data of its own: saving it would write an empty file
  // over whatever is there.
  std::string text = std::string("Cannot save the file\n") + (lpszPathName ? lpszPathName : "") + ".";
  AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

// A hook for derived classes to drop their data. It runs on new, open and close, so it must cope
// with contents that are already empty.
void CDocument::DeleteContents() {}

void CDocument::OnCloseDocument() {
  // The document must live until its frames are gone.
  BOOL autoDelete = m_bAutoDelete;
  // While this is off, removing the last view does not re-enter OnCloseDocument and delete the
  // document in the middle of the loop.
  m_bAutoDelete = FALSE;
  while (!m_viewList.empty()) {
    CView* view = m_viewList.front();
    CFrameWnd* frame = view->GetParentFrame();
    if (!frame) {
      // A view without a frame goes by itself.
      RemoveView(view);
      view->DestroyWindow();
      continue;
    }
    PreCloseFrame(frame);
    frame->DestroyWindow();  // takes its views with it
    // A front view still listed after its frame has gone is taken off here, otherwise the loop
    // would keep meeting it.
    if (!m_viewList.empty() && m_viewList.front() == view) RemoveView(view);
  }
  m_bAutoDelete = autoDelete;
  DeleteContents();
  // Must stay last, as no member may be used afterwards. With the flag off, the emptied object
  // remains for its owner.
  if (m_bAutoDelete) delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame) {
  for (CView* view : m_viewList)
    if (view->GetParentFrame() != pFrame) return TRUE;  // another frame still shows it
  return SaveModified();
}

// The prompt uses the file name, then the title, then "Untitled". No returns TRUE with the
// modified flag still set; Yes returns the result of the save, so a cancelled name prompt or
// failed write also stops the close.
BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  std::string name = static_cast<LPCTSTR>(m_strPathName);
  name = name.empty() ? std::string(static_cast<LPCTSTR>(m_strTitle)) : DocFileName(name);
  if (name.empty()) name = "Untitled";
  std::string prompt = "Save changes to " + name + "?";
  switch (AfxMessageBox(prompt.c_str(), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL: return FALSE;
    case IDYES: return DoFileSave();
    default: return TRUE;
  }
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

BOOL CDocument::DoFileSave() {
  std::string path = static_cast<LPCTSTR>(m_strPathName);
  if (path.empty()) return DoSave(nullptr);
  // A file that may not be written is saved under another name.
  std::error_code ec;
  // Looks at the owner's write bit: mode 0444 leads to the name prompt, 0644 is saved in place. A
  // path that does not exist is also tried directly.
  auto perms = std::filesystem::status(path, ec).permissions();
  if (!ec && std::filesystem::exists(path, ec) && (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none)
    return DoSave(nullptr);
  return DoSave(path.c_str());
}

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
  CString newName = lpszPathName ? lpszPathName : "";
  if (!lpszPathName) {
    newName = m_strPathName;
    // Only a save that renames an unnamed document builds a suggestion from the title; otherwise
    // the current path is offered.
    if (bReplace && newName.IsEmpty()) {
      newName = m_strTitle;
      CString ext;
      if (m_pDocTemplate && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) {
        std::string e = static_cast<LPCTSTR>(ext);
        // Takes the first listed extension: with ".mov;.avi", the title "Movie1" becomes
        // "Movie1.mov", while "a.mov" stays as it is. The size test comes first so that the
        // subtraction cannot wrap.
        e = e.substr(0, e.find(';'));
        std::string n = static_cast<LPCTSTR>(newName);
        if (n.size() < e.size() || n.compare(n.size() - e.size(), e.size(), e) != 0) newName = (n + e).c_str();
      }
    }
    CWinApp* app = AfxGetApp();
    if (!app || !app->DoPromptFileName(newName, bReplace ? "Save As" : "Save Copy As", OFN_HIDEREADONLY |
                                           OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, FALSE, m_pDocTemplate))
      return FALSE;  // cancelled
  }
  // Flag and path change only after a successful write, so a failed save leaves the document
  // modified under its old name.
  if (!OnSaveDocument(newName)) return FALSE;
  SetModifiedFlag(FALSE);
  if (bReplace) SetPathName(newName);
  return TRUE;
}

HMENU CDocument::GetDefaultMenu() { return nullptr; }
HACCEL CDocument::GetDefaultAccelerator() { return nullptr; }

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  // May delete this document, so nothing can follow it.
  OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }
