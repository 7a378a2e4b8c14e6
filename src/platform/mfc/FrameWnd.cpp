/*
 * Runs a frame window from creation to close. LoadFrame calls Create, whose WM_CREATE reaches
 * OnCreateHelper: it makes the client view from the creation context and lays out the bars;
 * InitialUpdateFrame later makes that view active and shows the frame. The active view is the
 * shared state behind command routing, focus, title and closing. Changes that can wait are marked
 * in m_nIdleFlags and carried out by OnIdleUpdateCmdUI. The object deletes itself in
 * PostNcDestroy, so code that may have destroyed the window must not touch members afterwards.
 */
#include "platform/mfc/FrameWnd.h"

#include "platform/mfc/ControlBar.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/Menus.h"
#include "platform/win/StringTable.h"

#include <algorithm>
#include <string>

// ---------------------------------------------------------------- CWnd's frame look-ups

CFrameWnd* CWnd::GetParentFrame() const {
  // The search starts at the parent, so a frame does not find itself. Windows without a permanent
  // CWnd object are passed over and the climb goes on.
  if (!m_hWnd) return nullptr;
  for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h))
    if (CFrameWnd* f = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(h))) return f;
  return nullptr;
}

// Starts from this window when it is a frame itself, then climbs from frame to frame until one has
// no frame above it.
CFrameWnd* CWnd::GetTopLevelFrame() const {
  if (!m_hWnd) return nullptr;
  CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, const_cast<CWnd*>(this));
  if (!frame) frame = GetParentFrame();
  while (frame) {
    CFrameWnd* up = frame->GetParentFrame();
    if (!up) break;
    frame = up;
  }
  return frame;
}

// ---------------------------------------------------------------- CFrameWnd

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_CLOSE()
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
  ON_WM_ACTIVATE()
  ON_WM_INITMENUPOPUP()
  ON_WM_MENUSELECT()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

const RECT CFrameWnd::rectDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
  // The bars are not owned here. Their back pointers are cleared so that a bar outliving the frame
  // does not reach into a deleted object.
  for (CControlBar* bar : m_listControlBars) bar->m_pDockSite = nullptr;
  m_listControlBars.clear();
  if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass)
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
  // Naming the document implies naming it first, so "a.txt" in a frame called "App" shows as
  // "a.txt - App".
  if (cs.style & FWS_ADDTOTITLE) cs.style |= FWS_PREFIXTITLE;
  return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
  // Stays null for a child frame, because the system reads a child window's menu argument as its
  // id.
  HMENU menu = nullptr;
  // A frame whose resource has no menu file simply has no menu.
  if (lpszMenuName && !(dwStyle & WS_CHILD)) menu = ::LoadMenu(nullptr, lpszMenuName);
  // Stored before the window exists, since WM_CREATE handlers run inside CreateEx and may ask for
  // the title.
  m_strTitle = lpszWindowName;
  // Compared by value, so a copy of rectDefault counts too. Any other rectangle is turned into a
  // size: left 10 and right 110 give a width of 100.
  bool byDefault = rect.left == rectDefault.left && rect.top == rectDefault.top && rect.right == rectDefault.right &&
                   rect.bottom == rectDefault.bottom;
  int x = byDefault ? CW_USEDEFAULT : rect.left, y = byDefault ? CW_USEDEFAULT : rect.top;
  int cx = byDefault ? CW_USEDEFAULT : rect.right - rect.left, cy = byDefault ? CW_USEDEFAULT : rect.bottom - rect.top;
  if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy,
                pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, menu, pContext)) {
    // The menu belongs to the window once that has taken it, and may have gone with it; IsMenu
    // avoids destroying it twice. Only locals are used here, since a failed creation may already
    // have deleted the frame.
    if (menu && ::IsMenu(menu)) ::DestroyMenu(menu);
    return FALSE;
  }
  return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  std::string text;
  if (JxLoadString(nIDResource, text)) {
    // Keeps the text before the first line break: "App\nDoc" gives the title "App".
    size_t cut = text.find('\n');
    if (cut != std::string::npos) text.resize(cut);
  }
  if (!Create(nullptr, text.c_str(), dwDefaultStyle, rectDefault, pParentWnd, MAKEINTRESOURCE(nIDResource), 0,
              pContext))
    return FALSE;
  // Remembered as the menu to return to when OnUpdateFrameMenu gets no other; null when the frame
  // has none.
  m_hMenuDefault = ::GetMenu(m_hWnd);
  m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(nIDResource));
  // With a context this is left to InitialUpdateFrame, which makes the view active before it sends
  // the same message.
  if (!pContext) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  return TRUE;
}

void CFrameWnd::PostNcDestroy() {
  // Frames live on the heap and go with their window.
  delete this;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // The context given to Create travels through the window system as the creation parameter and
  // comes back here; it may be null.
  auto* context = static_cast<CCreateContext*>(lpCreateStruct ? lpCreateStruct->lpCreateParams : nullptr);
  return OnCreateHelper(lpCreateStruct, context);
}

// Returning -1 makes the window's creation fail. The client is made before the layout so that
// RecalcLayout has a pane to place.
int CFrameWnd::OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  if (!OnCreateClient(lpcs, pContext)) return -1;
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  // Having no view class is not a failure: the frame is then made without a view.
  if (pContext && pContext->m_pNewViewClass) return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  if (!pContext || !pContext->m_pNewViewClass) return nullptr;
  CObject* object = pContext->m_pNewViewClass->CreateObject();
  // Null both when no object was made and when it is not a window; delete accepts either case.
  CWnd* view = DYNAMIC_DOWNCAST(CWnd, object);
  if (!view) {
    delete object;
    return nullptr;
  }
  // The view frees itself when its window goes, also when its creation fails.
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{0, 0, 0, 0}, this, nID, pContext))
    return nullptr;
  return view;
}

CFrameWnd* CFrameWnd::GetActiveFrame() { return this; }

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  CView* old = m_pViewActive;
  if (pViewNew == old) return;
  // No view is active while the old one hears that it stops being so.
  m_pViewActive = nullptr;
  if (bNotify && old) old->OnActivateView(FALSE, pViewNew, old);
  // Stored before the view is told, so that a handler asking for the active view finds the new
  // one.
  m_pViewActive = pViewNew;
  if (bNotify && pViewNew && m_pViewActive == pViewNew) pViewNew->OnActivateView(TRUE, pViewNew, old);
}

CDocument* CFrameWnd::GetActiveDocument() {
  CView* view = GetActiveView();
  return view ? view->GetDocument() : nullptr;
}

void CFrameWnd::RecalcLayout(BOOL) {
  // Moving the bars and the pane can lead back here through size messages; the flag ends that
  // recursion.
  if (m_bInRecalcLayout || !m_hWnd) return;
  m_bInRecalcLayout = TRUE;
  // The range takes in all child ids. What the bars leave, adjusted by m_rectBorder, goes to the
  // pane.
  RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
  // A layout done now also settles one that was put off to idle time.
  m_nIdleFlags &= ~static_cast<UINT>(idleLayout);
  m_bInRecalcLayout = FALSE;
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
  // A hidden frame is shown normally and a minimised one restored. Otherwise the value stays -1,
  // ShowWindow is skipped and the frame is just brought to the top.
  if (nCmdShow == -1) {
    if (!IsWindowVisible()) nCmdShow = SW_SHOWNORMAL;
    else if (IsIconic()) nCmdShow = SW_RESTORE;
  }
  if (nCmdShow != -1) ShowWindow(nCmdShow);
  if (nCmdShow != SW_HIDE && nCmdShow != SW_MINIMIZE && nCmdShow != SW_SHOWMINNOACTIVE && nCmdShow != SW_SHOWNA &&
      nCmdShow != SW_SHOWNOACTIVATE)
    BringWindowToTop();
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  CView* view = nullptr;
  if (!GetActiveView()) {
    CWnd* pane = CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST)));
    view = DYNAMIC_DOWNCAST(CView, pane);
    // Made active silently, because the view has not had WM_INITIALUPDATE yet; it is told further
    // down, once the frame shows.
    if (view) SetActiveView(view, FALSE);
  }
  if (bMakeVisible) {
    // Sent before the frame is shown, so the views can prepare their content ahead of the first
    // paint.
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (view) view->OnActivateFrame(WA_INACTIVE, this);
    ActivateFrame(-1);
    if (view && ::IsWindow(view->m_hWnd)) view->OnActivateView(TRUE, view, view);
  }
  if (pDoc) pDoc->UpdateFrameCounts();
  OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  // Without FWS_ADDTOTITLE the window text is left alone altogether.
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* doc = GetActiveDocument();
  if (bAddToTitle && doc) UpdateFrameTitleForDocument(doc->GetTitle());
  else UpdateFrameTitleForDocument(nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName) {
  std::string title;
  std::string own = static_cast<LPCTSTR>(m_strTitle);
  if (lpszDocName && *lpszDocName) {
    std::string doc = lpszDocName;
    // With document "a.txt" and own title "App" the prefix style gives "a.txt - App", the other
    // "App - a.txt". An empty own title leaves the document's name without a dash.
    if (GetStyle() & FWS_PREFIXTITLE) title = own.empty() ? doc : doc + " - " + own;
    else title = own.empty() ? doc : own + " - " + doc;
  } else {
    title = own;
  }
  CString now;
  GetWindowText(now);
  // Set only when it differs, which spares a redraw of the caption when nothing changed.
  if (std::string(static_cast<LPCTSTR>(now)) != title) SetWindowText(title.c_str());
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
  // A null hMenuAlt asks for the default menu. Child frames are left out below, as a child window
  // has no menu of its own.
  HMENU menu = hMenuAlt ? hMenuAlt : m_hMenuDefault;
  if (m_hWnd && !(GetStyle() & WS_CHILD) && ::GetMenu(m_hWnd) != menu) ::SetMenu(m_hWnd, menu);
}

HACCEL CFrameWnd::GetDefaultAccelerator() { return m_hAccelTable; }

void CFrameWnd::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }

void CFrameWnd::AddControlBar(CControlBar* pBar) {
  // Null and bars already listed are ignored, so adding twice does not make a bar update twice.
  if (pBar && std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) == m_listControlBars.end())
    m_listControlBars.push_back(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
  m_listControlBars.erase(std::remove(m_listControlBars.begin(), m_listControlBars.end(), pBar),
                          m_listControlBars.end());
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
  for (CControlBar* bar : m_listControlBars)
    if (bar->m_hWnd && static_cast<UINT>(bar->GetDlgCtrlID()) == nID) return bar;
  return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
  if (!pBar || !pBar->m_hWnd) return;
  // Shown without activation, so the window the user works in stays active.
  pBar->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
  // With bDelay the layout waits for the next idle update, so several bars can change at the cost
  // of one layout.
  if (bDelay) m_nIdleFlags |= idleLayout;
  else RecalcLayout();
}

void CFrameWnd::UpdateControlBars(BOOL bDisableIfNoHndler) {
  // Works on a copy, because an update handler may add or remove bars. Each one is looked up in
  // the live list again before use, so a bar removed meanwhile is skipped.
  std::vector<CControlBar*> bars = m_listControlBars;
  for (CControlBar* bar : bars)
    if (std::find(m_listControlBars.begin(), m_listControlBars.end(), bar) != m_listControlBars.end() &&
        bar->IsVisible())
      bar->OnUpdateCmdUI(this, bDisableIfNoHndler);
}

// The first taker ends the search, so a handler in the view hides one for the same command in the
// frame or the application.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active view first (it passes on to its document), then the frame,
  // then the application.
  if (CView* view = GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (RouteToApplication())
    if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return FALSE;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) { return CWnd::OnCommand(wParam, lParam); }

// The base class gets the message first. Accelerators are tried for keyboard messages alone, and
// the table comes from a virtual call, so a derived frame can supply another.
BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    HACCEL accel = GetDefaultAccelerator();
    return accel && ::TranslateAccelerator(m_hWnd, accel, pMsg);
  }
  return FALSE;
}

// The system destroys the menu attached to a dying window. Without the swap an alternative menu
// would be destroyed in its place and the default one would leak, so this must precede the base
// call.
void CFrameWnd::OnDestroy() {
  // The frame's own menu goes with the window, whatever menu it shows now.
  if (m_hMenuDefault && !(GetStyle() & WS_CHILD) && ::GetMenu(m_hWnd) != m_hMenuDefault)
    ::SetMenu(m_hWnd, m_hMenuDefault);
  CWnd::OnDestroy();
}

void CFrameWnd::OnClose() {
  CDocument* doc = GetActiveDocument();
  // The document can refuse, and then nothing has been changed yet.
  if (doc && !doc->CanCloseFrame(this)) return;
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    // Closing the main window closes every document; each may ask first.
    if (!doc && !app->SaveAllModified()) return;
    app->CloseAllDocuments(FALSE);
    // Here this frame object is gone as well, so the code returns without touching a member.
    if (!app->m_pMainWnd) {
      // Closing the documents took the main window with it.
      ::PostQuitMessage(0);
      return;
    }
  }
  if (doc && doc->m_bAutoDelete) {
    // The last frame of its document closes the document, which takes the
    // frame with it.
    bool otherFrame = false;
    // A view under another frame means the document stays open. With views in frames A and B,
    // closing A finds B's view and goes on to destroy just A.
    for (CView* view : doc->m_viewList)
      if (view->GetParentFrame() != this) {
        otherFrame = true;
        break;
      }
    if (!otherFrame) {
      doc->OnCloseDocument();
      // OnCloseDocument destroys this frame too, so DestroyWindow must not follow.
      return;
    }
    doc->PreCloseFrame(this);
  }
  // Ends in PostNcDestroy, which deletes the object; nothing may come after it.
  DestroyWindow();
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // A minimised frame has no useful client area, and a layout would squeeze the bars and the view
  // to nothing.
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
  // The frame hands the keyboard on to its view, so typing works there after the frame is
  // activated.
  if (m_pViewActive && m_pViewActive->m_hWnd) m_pViewActive->SetFocus();
  else CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CWnd::OnActivate(nState, pWndOther, bMinimized);
  // The view that hears of it is this frame's own, or (an MDI frame's) the
  // active document window's. A frame activated again activates that view
  // again: a document window activated while the frame was not active did
  // not activate its view then.
  CView* view = GetActiveView();
  if (!view)
    if (CFrameWnd* active = GetActiveFrame(); active && active != this) view = active->GetActiveView();
  // The handle is kept because the activation call below can destroy the view.
  HWND viewWnd = view ? view->m_hWnd : nullptr;
  if (!viewWnd || !::IsWindow(viewWnd)) return;
  if (nState != WA_INACTIVE && !bMinimized && ::IsWindowVisible(viewWnd)) view->OnActivateView(TRUE, view, view);
  // The handle must still lead to the same object, which also rules out a handle that has been
  // reused for another window.
  if (::IsWindow(viewWnd) && CWnd::FromHandlePermanent(viewWnd) == view) view->OnActivateFrame(nState, this);
}

// TRUE tells the system that the background is done; clearing it before the view paints would
// flicker.
BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC) {
  // The active view paints all of the client area that shows.
  if (m_pViewActive) return TRUE;
  return CWnd::OnEraseBkgnd(pDC);
}

void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, UINT, BOOL bSysMenu) {
  // The window's system menu is not the program's to update.
  if (bSysMenu || !pMenu || !pMenu->m_hMenu) return;
  CCmdUI state;
  state.m_pMenu = pMenu;
  state.m_nIndexMax = static_cast<UINT>(pMenu->GetMenuItemCount());
  // One CCmdUI serves the whole menu; its id and submenu are set anew for each item that is asked
  // about.
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = pMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
    if (state.m_nID == 0) continue;  // a separator
    if (state.m_nID == static_cast<UINT>(-1)) {
      // A submenu is asked about through its first item, and never disabled
      // for want of a handler.
      state.m_pSubMenu = pMenu->GetSubMenu(static_cast<int>(state.m_nIndex));
      if (!state.m_pSubMenu) continue;
      state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
      // A first item that is a separator or another submenu has no command id to ask with, so the
      // submenu is left as it is.
      if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1)) continue;
      state.DoUpdate(this, FALSE);
    } else {
      state.m_pSubMenu = nullptr;
      // Greying for want of a handler needs m_bAutoMenuEnable and an id below 0xF000.
      state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
    }
    // An update handler may have added or removed items: go on after them.
    UINT count = static_cast<UINT>(pMenu->GetMenuItemCount());
    if (count < state.m_nIndexMax) {
      // Moves the index back by the number of items gone: at index 5, a menu cut from 10 items to
      // 8 goes on from 3.
      UINT removed = state.m_nIndexMax - count;
      state.m_nIndex = state.m_nIndex >= removed ? state.m_nIndex - removed : 0;
      while (state.m_nIndex < count && pMenu->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
        ++state.m_nIndex;
    }
    // Taken afresh, so the loop's end follows a menu that grew or shrank.
    state.m_nIndexMax = count;
  }
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU) {
  // 0xFFFF with no menu: the menu closed.
  m_nIDTracking = (nFlags == 0xFFFF) ? 0 : nItemID;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  // The menu comes before the layout, since changing it can alter the client area that
  // RecalcLayout divides.
  if (m_nIdleFlags & idleMenu) OnUpdateFrameMenu(nullptr);
  if (m_nIdleFlags & idleTitle) OnUpdateFrameTitle(TRUE);
  if (m_nIdleFlags & idleLayout) RecalcLayout((m_nIdleFlags & idleNotify) != 0);
  m_nIdleFlags = 0;
  return 0;
}
