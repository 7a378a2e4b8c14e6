/*
 * Runs the application: a message loop with idle work, state updates for menus and controls, and
 * the commands that open, save and close documents. Run repeats PumpMessage, which offers a
 * message to PreTranslateMessage before dispatching it, and calls OnIdle when the queue is empty.
 * DoUpdate sends a CCmdUI along the OnCmdMsg route that commands also take, and the handler
 * answers by calling its methods. The constructor publishes the object in `theApp`, through which
 * AfxGetApp and AfxMessageBox find it. Documents are reached through the template list, whose
 * templates the destructor deletes.
 */
#include "platform/mfc/WinApp.h"

#include "platform/mfc/Dc.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/RecentFileList.h"
#include "platform/mfc/View.h"
#include "platform/ui/CommDlg.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/Menu.h"
#include "platform/ui/Menus.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>

namespace {
// Atomic, so AfxGetApp can read the pointer from another thread while it is being set or cleared.
std::atomic<CWinApp*> theApp{nullptr};
constexpr UINT kButtonSetCheck = 0x00F1;  // BM_SETCHECK
constexpr UINT kTimerCaretBlink = 0x0118;  // the caret's blink timer message
}  // namespace

// ---------------------------------------------------------------- CCmdUI

void CCmdUI::Enable(BOOL bOn) {
  if (m_pMenu && m_pMenu->m_hMenu) {
    // A submenu's own entry is left as it is.
    if (!m_pSubMenu)
      m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
  } else if (m_pOther && m_pOther->m_hWnd) {
    // Moving the focus off a control before disabling it, as a dialog would.
    if (!bOn && ::GetFocus() == m_pOther->m_hWnd) {
      HWND parent = ::GetParent(m_pOther->m_hWnd);
      // With both parameters zero this moves to the next tab stop. Otherwise the keyboard focus
      // would stay on a disabled window.
      if (parent) ::SendMessage(parent, WM_NEXTDLGCTL, 0, FALSE);
    }
    m_pOther->EnableWindow(bOn);
  }
  // Set even where nothing changed, as for a submenu entry, because DoUpdate takes it to mean that
  // the handler has decided.
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
  if (m_pMenu && m_pMenu->m_hMenu) {
    if (!m_pSubMenu) m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
  } else if (m_pOther && m_pOther->m_hWnd) {
    // A control gets the number itself, so 2 can show the indeterminate state of a three-state
    // button, while a menu item shows any nonzero value as checked.
    m_pOther->SendMessage(kButtonSetCheck, static_cast<WPARAM>(nCheck), 0);
  }
}

void CCmdUI::SetRadio(BOOL bOn) { SetCheck(bOn ? 1 : 0); }

void CCmdUI::SetText(LPCTSTR lpszText) {
  if (m_pMenu && m_pMenu->m_hMenu) {
    // Rewriting this entry as a string item would cost it its popup.
    if (m_pSubMenu) return;
    // The item keeps its id and its enabled and checked state.
    UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
  } else if (m_pOther && m_pOther->m_hWnd) {
    m_pOther->SetWindowText(lpszText);
  }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (!pTarget) return FALSE;
  // Cleared for each query, since one CCmdUI may be used for several items and an earlier answer
  // must not count for this one.
  m_bEnableChanged = FALSE;
  BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  // An update handler that does not decide the enabled state leaves it to
  // whether the command has a handler.
  if (bDisableIfNoHndler && !m_bEnableChanged) {
    // Passing a handler info makes OnCmdMsg look the command up without carrying it out. Enable is
    // virtual, so a CTestCmdUI only records the answer.
    AFX_CMDHANDLERINFO info{};
    Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
  return handled;
}

// ---------------------------------------------------------------- CWinThread

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

CWinThread::CWinThread() = default;
CWinThread::~CWinThread() = default;

BOOL CWinThread::InitInstance() { return FALSE; }
int CWinThread::ExitInstance() { return m_nExitCode; }
CWnd* CWinThread::GetMainWnd() { return m_pMainWnd; }

BOOL CWinThread::OnIdle(LONG lCount) {
  // Idle work comes in two steps. Count 0 updates the command UI and returns TRUE to be called
  // again; count 1 clears the temporary wrappers and returns FALSE, which lets Run wait for a
  // message.
  if (lCount <= 0) {
    // Keep the main window's command UI current while nothing else happens:
    // the window itself, then its bars and frames below it.
    if (m_pMainWnd && m_pMainWnd->m_hWnd && ::IsWindowVisible(m_pMainWnd->m_hWnd)) {
      HWND main = m_pMainWnd->m_hWnd;
      AfxCallWndProc(m_pMainWnd, main, WM_IDLEUPDATECMDUI, TRUE, 0);
      // The wrapper is looked up again from the saved handle, because handling the first message
      // may have destroyed the window.
      if (CWnd* w = CWnd::FromHandlePermanent(main)) w->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
  } else if (lCount == 1) {
    // Temporary wrappers made while handling messages are done with.
    CWnd::DeleteTempMap();
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
    CMenu::DeleteTempMap();
  }
  return lCount < 1;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
  if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
    // A repeat of the last mouse move changes nothing.
    if (m_ptCursorLast.x == pMsg->pt.x && m_ptCursorLast.y == pMsg->pt.y && pMsg->message == m_nMsgLast)
      return FALSE;
    // Position and message are remembered together, so a move from the client area to the frame at
    // the same point still counts as new.
    m_ptCursorLast = pMsg->pt;
    m_nMsgLast = pMsg->message;
    return TRUE;
  }
  // Painting and the caret's blinking go on without user input; counting them would restart the
  // idle work at every blink.
  return pMsg->message != WM_PAINT && pMsg->message != kTimerCaretBlink;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  // Without a main window `stop` is null and the walk goes on to the topmost parent.
  HWND stop = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    CWnd* w = CWnd::FromHandlePermanent(h);
    if (w && w->PreTranslateMessage(pMsg)) return TRUE;
    // The main window has just had its turn in this walk, so returning here keeps it from being
    // asked twice.
    if (h == stop) return FALSE;
  }
  // A message for a window outside the main window still reaches it.
  if (stop && pMsg->hwnd != stop && m_pMainWnd->PreTranslateMessage(pMsg)) return TRUE;
  return FALSE;
}

BOOL CWinThread::PumpMessage() {
  if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) {
    // The value given to PostQuitMessage arrives in wParam and becomes the result of the base
    // ExitInstance.
    m_nExitCode = static_cast<int>(m_msgCur.wParam);
    return FALSE;
  }
  if (m_msgCur.message == WM_QUIT) return FALSE;
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessage(&m_msgCur);
  }
  return TRUE;
}

int CWinThread::Run() {
  BOOL idle = TRUE;
  LONG idleCount = 0;
  MSG peek{};
  for (;;) {
    // PM_NOREMOVE only looks, leaving the message for PumpMessage. Once OnIdle returns FALSE this
    // loop is skipped, and GetMessage blocks until something arrives.
    while (idle && !::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) idle = FALSE;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      // PumpMessage leaves the message in `m_msgCur`, which is what gets judged here. One that
      // counts starts the idle steps again from 0 as soon as the queue is empty.
      if (IsIdleMessage(&m_msgCur)) {
        idle = TRUE;
        idleCount = 0;
      }
    } while (::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE));
  }
}

// ---------------------------------------------------------------- CWinApp

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
  ON_COMMAND_EX_RANGE(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, OnOpenRecentFile)
  ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
  ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_appName(lpszAppName) {
  // Points into `m_appName`, so it stays valid after the caller's string is gone. A null name
  // stays null here, though the profile below still gets a default file name.
  m_pszAppName = lpszAppName ? static_cast<LPCTSTR>(m_appName) : nullptr;
  std::string profile = std::string(lpszAppName && *lpszAppName ? lpszAppName : "jxstudio") + ".ini";
  m_profileName = profile.c_str();
  // This pointer refers to the text of `m_profileName`, so the string has to be filled first and
  // left unchanged afterwards.
  m_pszProfileName = m_profileName;
  theApp.store(this);
}

CWinApp::~CWinApp() {
  for (CDocTemplate* t : m_templateList) delete t;
  m_templateList.clear();
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  CWinApp* self = this;
  // Clears the pointer only if it still names this object; an application made later keeps its
  // place.
  theApp.compare_exchange_strong(self, nullptr);
}

int CWinApp::ExitInstance() { return CWinThread::ExitInstance(); }

// ---------------------------------------------------------------- documents

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  // A template is listed once even if added twice, because the destructor deletes each entry.
  if (pTemplate && std::find(m_templateList.begin(), m_templateList.end(), pTemplate) == m_templateList.end())
    m_templateList.push_back(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
  // A position is the index plus one, which keeps index 0 apart from the null that ends the walk.
  return m_templateList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(1));
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
  // With two templates, position 1 gives index 0 and moves on to 2; position 2 gives index 1 and
  // becomes null. A null position wraps around in this subtraction and is caught by the test
  // below.
  size_t i = static_cast<size_t>(reinterpret_cast<uintptr_t>(pos)) - 1;
  if (!pos || i >= m_templateList.size()) {
    pos = nullptr;
    return nullptr;
  }
  pos = i + 1 < m_templateList.size() ? reinterpret_cast<POSITION>(static_cast<uintptr_t>(i + 2)) : nullptr;
  return m_templateList[i];
}

int CWinApp::GetOpenDocumentCount() const {
  int count = 0;
  for (CDocTemplate* t : m_templateList) {
    POSITION pos = t->GetFirstDocPosition();
    while (pos) {
      // Called for its effect on `pos`, which has to reach null for the count to end.
      t->GetNextDoc(pos);
      ++count;
    }
  }
  return count;
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
  if (!lpszFileName || !*lpszFileName) return nullptr;
  CDocTemplate* best = nullptr;
  CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
  CDocument* open = nullptr;
  for (CDocTemplate* t : m_templateList) {
    CDocument* match = nullptr;
    CDocTemplate::Confidence c = t->MatchDocType(lpszFileName, match);
    // Relies on the Confidence values rising with the quality of the match. On a tie the template
    // added first wins, and one that answers noAttempt is not chosen.
    if (c > bestMatch) {
      bestMatch = c;
      best = t;
      open = match;
    }
    if (c == CDocTemplate::yesAlreadyOpen) break;
  }
  if (bestMatch == CDocTemplate::yesAlreadyOpen && open) {
    // Already open: its window comes forward.
    for (CView* view : open->m_viewList)
      if (CFrameWnd* frame = view->GetParentFrame()) {
        // Only the first view with a parent frame is used. If that frame lies inside another, the
        // outer one is activated after it.
        frame->ActivateFrame();
        if (CFrameWnd* top = frame->GetParentFrame()) top->ActivateFrame();
        break;
      }
    return open;
  }
  if (!best) {
    AfxMessageBox("No document type is registered for this file.", MB_OK | MB_ICONEXCLAMATION);
    return nullptr;
  }
  return best->OpenDocumentFile(lpszFileName);
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
  if (m_pRecentFileList) m_pRecentFileList->Add(lpszPathName);
}

BOOL CWinApp::SaveAllModified() {
  // The first refusal ends the round, so later templates are not asked.
  for (CDocTemplate* t : m_templateList)
    if (!t->SaveAllModified()) return FALSE;
  return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  // Walks a copy, so a change to the template list while documents close does not disturb the
  // loop.
  std::vector<CDocTemplate*> templates = m_templateList;
  for (CDocTemplate* t : templates) t->CloseAllDocuments(bEndSession);
}

BOOL CWinApp::DoPromptFileName(CString& fileName, LPCTSTR lpszTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate) {
  // The filter: each template's "name|*.ext|", then all files.
  std::string filter;
  std::string defExt;
  for (CDocTemplate* t : m_templateList) {
    if (pTemplate && t != pTemplate) continue;
    CString name, ext;
    // A template without a filter name or extension adds no entry of its own.
    if (!t->GetDocString(name, CDocTemplate::filterName) || name.IsEmpty()) continue;
    if (!t->GetDocString(ext, CDocTemplate::filterExt) || ext.IsEmpty()) continue;
    std::string e = static_cast<LPCTSTR>(ext);
    std::string pattern;
    size_t start = 0;
    for (;;) {
      size_t semi = e.find(';', start);
      std::string one = e.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
      // Builds the pattern piece by piece: ".htm;.html" becomes "*.htm;*.html", and a piece that
      // already starts with a star is kept as it is.
      if (!one.empty()) pattern += (pattern.empty() ? "" : ";") + std::string(one[0] == '*' ? "" : "*") + one;
      // The first usable extension found becomes the default, without its dot: ".htm" and "*.htm"
      // both give "htm".
      if (defExt.empty() && one.size() > 1) defExt = one.substr(one.find('.') + 1);
      if (semi == std::string::npos) break;
      start = semi + 1;
    }
    // The dialog expects name and pattern each ended by a null character. Adding them as single
    // characters keeps them inside the string, where a literal would be cut short.
    filter += std::string(static_cast<LPCTSTR>(name)) + '\0' + pattern + '\0';
  }
  // The extra null at the end closes the whole list.
  filter += std::string("All Files (*.*)") + '\0' + "*.*" + '\0' + '\0';
  std::vector<char> file(4096, '\0');
  // One byte less than the buffer is copied, so the last zero always remains as the terminator.
  std::strncpy(file.data(), fileName, file.size() - 1);
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrTitle = lpszTitle;
  ofn.Flags = lFlags;
  ofn.lpstrDefExt = defExt.empty() ? nullptr : defExt.c_str();
  BOOL ok = bOpenFileDialog ? ::GetOpenFileName(&ofn) : ::GetSaveFileName(&ofn);
  // A cancelled dialog leaves the caller's name as it was.
  if (ok) fileName = file.data();
  return ok;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
  // Dropping the old list first lets this be called again, for instance with another size. A size
  // of 0 leaves no list, and sizes above 16 are cut to 16.
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  if (nMaxMRU > 0) {
    m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", static_cast<int>(std::min(nMaxMRU, 16u)));
    m_pRecentFileList->ReadList();
  }
  m_nNumPreviewPages = static_cast<int>(GetProfileInt("Settings", "PreviewPages", 0));
}

void CWinApp::SaveStdProfileSettings() {
  if (m_pRecentFileList) m_pRecentFileList->WriteList();
  // A count of 0 is not written, so an entry already in the profile keeps its value.
  if (m_nNumPreviewPages != 0) WriteProfileInt("Settings", "PreviewPages", m_nNumPreviewPages);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
  std::vector<char> buffer(4096, '\0');
  ::GetPrivateProfileString(lpszSection, lpszEntry, lpszDefault ? lpszDefault : "", buffer.data(),
                            static_cast<DWORD>(buffer.size()), m_pszProfileName);
  return CString(buffer.data());
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
  return ::WritePrivateProfileString(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
  return ::GetPrivateProfileInt(lpszSection, lpszEntry, nDefault, m_pszProfileName);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
  std::string text = std::to_string(nValue);
  return WriteProfileString(lpszSection, lpszEntry, text.c_str());
}

void CWinApp::OnFileNew() {
  if (m_templateList.empty()) {
    AfxMessageBox("No document type is registered.", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // A null name asks the first template for a new, empty document, so the order of AddDocTemplate
  // calls decides what New makes.
  m_templateList.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
  CString name;
  if (!DoPromptFileName(name, "Open", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr)) return;
  OpenDocumentFile(name);
}

void CWinApp::OnAppExit() {
  // Sent as WM_CLOSE, so the main window's own close handling decides whether the application
  // ends.
  if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID) {
  if (!m_pRecentFileList) return FALSE;
  // Command ids map to list entries in order: ID_FILE_MRU_FIRST is entry 0, and the id two above
  // it is entry 2.
  int index = static_cast<int>(nID) - static_cast<int>(ID_FILE_MRU_FIRST);
  if (index < 0 || index >= m_pRecentFileList->GetSize()) return FALSE;
  // Copied out, since opening the file may reorder the list while the name is still in use.
  CString name = (*m_pRecentFileList)[index];
  if (name.IsEmpty()) return FALSE;
  if (!OpenDocumentFile(name)) m_pRecentFileList->Remove(index);
  return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
  // The list fills in its own menu entries; without one the placeholder item is disabled.
  if (m_pRecentFileList) m_pRecentFileList->UpdateMenu(pCmdUI);
  else pCmdUI->Enable(FALSE);
}

BOOL CWinApp::OnIdle(LONG lCount) { return CWinThread::OnIdle(lCount); }

CWinApp* AfxGetApp() { return theApp.load(); }

CWnd* AfxGetMainWnd() {
  CWinApp* app = AfxGetApp();
  return app ? app->GetMainWnd() : nullptr;
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT) {
  CWinApp* app = AfxGetApp();
  CWnd* main = AfxGetMainWnd();
  // Works without an application object too: the caption is then empty and the box has no owner.
  LPCTSTR caption = app && app->m_pszAppName ? app->m_pszAppName : "";
  return ::MessageBox(main ? main->GetSafeHwnd() : nullptr, lpszText, caption, nType);
}
