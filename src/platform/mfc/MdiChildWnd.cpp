/*
 * Puts a document window into the MDI client and keeps the MDI frame's title and menu in step
 * while such windows are activated, switched and destroyed. LoadFrame fixes the title, shared menu
 * and accelerators and calls Create, which sends WM_MDICREATE; OnCreate runs inside that send and
 * unpacks the creation context. Activation comes back from the client as OnMDIActivate, which
 * informs the view first and then updates title and menu. The frame is looked up afresh through
 * GetMDIFrame each time instead of being stored, so callers must allow for null.
 */
#include "platform/mfc/MdiChildWnd.h"

#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/MdiFrameWnd.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/Mdi.h"
#include "platform/win/StringTable.h"

#include <string>

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_MDIACTIVATE()
  ON_WM_NCACTIVATE()
  ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() = default;
CMDIChildWnd::~CMDIChildWnd() = default;

// Create reads cs.style back after this call, so the forced WS_CHILD and whatever an override
// changes both reach the MDI client.
BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CHILD;
  return CFrameWnd::PreCreateWindow(cs);
}

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
  if (!pParentWnd) pParentWnd = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
  // This refusal leaves the object alive, unlike the PreCreateWindow one below, after which the
  // caller must not touch it.
  if (!pParentWnd || !pParentWnd->m_hWndMDIClient || m_hWnd) return FALSE;
  // Only an exact match of all four edges means default placement. A rect of left 10, top 20,
  // right 310, bottom 220 gives x 10, y 20, width 300, height 200.
  bool byDefault = rect.left == rectDefault.left && rect.top == rectDefault.top &&
                   rect.right == rectDefault.right && rect.bottom == rectDefault.bottom;
  CREATESTRUCT cs{};
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = static_cast<LONG>(dwStyle);
  cs.x = byDefault ? CW_USEDEFAULT : rect.left;
  cs.y = byDefault ? CW_USEDEFAULT : rect.top;
  cs.cx = byDefault ? CW_USEDEFAULT : rect.right - rect.left;
  cs.cy = byDefault ? CW_USEDEFAULT : rect.bottom - rect.top;
  cs.hwndParent = pParentWnd->m_hWnd;
  cs.lpCreateParams = pContext;
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  // Kept whole because the client gets a copy without the show bits, while the code after creation
  // still needs them to choose how to show the window.
  DWORD style = static_cast<DWORD>(cs.style);
  m_strTitle = cs.lpszName;
  MDICREATESTRUCT mcs{};
  mcs.szClass = cs.lpszClass;
  mcs.szTitle = cs.lpszName;
  mcs.hOwner = cs.hInstance;
  mcs.x = cs.x;
  mcs.y = cs.y;
  mcs.cx = cs.cx;
  mcs.cy = cs.cy;
  // Made hidden; showing it below activates it.
  mcs.style = style & ~(WS_MAXIMIZE | WS_VISIBLE);
  mcs.lParam = reinterpret_cast<LPARAM>(cs.lpCreateParams);
  // The hook ties this object to the window being made, so that OnCreate already runs on it.
  // WM_MDICREATE is sent, not posted, so the hook need only span this one call.
  AfxHookWindowCreate(this);
  HWND hWnd = reinterpret_cast<HWND>(
      ::SendMessage(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  AfxUnhookWindowCreate();
  if (!hWnd) return FALSE;
  if (style & WS_VISIBLE) {
    ::BringWindowToTop(hWnd);
    if (style & WS_MINIMIZE) ShowWindow(SW_SHOWMINIMIZED);
    else if (style & WS_MAXIMIZE) ShowWindow(SW_SHOWMAXIMIZED);
    else ShowWindow(SW_SHOWNORMAL);
    pParentWnd->MDIActivate(this);
    ::SendMessage(pParentWnd->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
  }
  // Showing and activating run message handlers, so success also requires that this object is
  // still attached to the window the client returned.
  return m_hWnd == hWnd;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  std::string text;
  if (JxLoadString(nIDResource, text)) {
    // The second text of the resource string names the document.
    size_t first = text.find('\n');
    if (first != std::string::npos) {
      size_t second = text.find('\n', first + 1);
      // For "\nSheet\nSheet Files" first is 0 and second is 6, so five characters, "Sheet", are
      // taken. Without a second newline the rest of the string is the title; without a first one
      // m_strTitle stays as it was.
      m_strTitle = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1).c_str();
    }
  }
  if (pContext)
    if (auto* tmpl = DYNAMIC_DOWNCAST(CMultiDocTemplate, pContext->m_pNewDocTemplate)) {
      // Set before Create, because activation during creation already reaches OnUpdateFrameMenu,
      // which falls back on this menu.
      m_hMenuShared = tmpl->m_hMenuShared;
      m_hAccelShared = tmpl->m_hAccelTable;
    }
  CMDIFrameWnd* parent = DYNAMIC_DOWNCAST(CMDIFrameWnd, pParentWnd);
  // Create assigns to m_strTitle from the name it is given, so it gets a separate copy rather than
  // a pointer into that same string.
  CString title = m_strTitle;
  return Create(nullptr, title, dwDefaultStyle, rectDefault, parent, pContext);
}

// A table of the window's own wins over the template's.
HACCEL CMDIChildWnd::GetDefaultAccelerator() { return m_hAccelTable ? m_hAccelTable : m_hAccelShared; }

// The permanent lookup makes no temporary wrapper, so the result is null unless a CMDIFrameWnd
// object already stands behind the grandparent window.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
  // child -> MDI client -> MDI frame
  HWND client = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  HWND frame = client ? ::GetParent(client) : nullptr;
  return DYNAMIC_DOWNCAST(CMDIFrameWnd, CWnd::FromHandlePermanent(frame));
}

void CMDIChildWnd::MDIDestroy() {
  HWND client = ::GetParent(m_hWnd);
  ::SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}
void CMDIChildWnd::MDIActivate() {
  ::SendMessage(::GetParent(m_hWnd), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}
void CMDIChildWnd::MDIMaximize() {
  ::SendMessage(::GetParent(m_hWnd), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}
void CMDIChildWnd::MDIRestore() {
  ::SendMessage(::GetParent(m_hWnd), WM_MDIRESTORE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

BOOL CMDIChildWnd::DestroyWindow() {
  // MDIDestroy needs a live window to find its client, so a missing one is turned away here.
  if (!m_hWnd) return FALSE;
  CMDIFrameWnd* frame = GetMDIFrame();
  HWND frameWnd = frame ? frame->m_hWnd : nullptr;
  // The MDI frame's title does not follow the windows while this one goes.
  DWORD style = frameWnd ? static_cast<DWORD>(::GetWindowLongPtr(frameWnd, GWL_STYLE)) : 0;
  // With the bit cleared, the frame's OnUpdateFrameTitle returns at once when the client activates
  // the next child during the destruction.
  if (frameWnd) ::SetWindowLongPtr(frameWnd, GWL_STYLE, static_cast<LONG_PTR>(style & ~FWS_ADDTOTITLE));
  // The object may be freed in here, so the lines below use only locals. The frame is checked and
  // looked up again too, since handlers run by the destruction may have removed it.
  MDIDestroy();
  if (frameWnd && ::IsWindow(frameWnd)) {
    ::SetWindowLongPtr(frameWnd, GWL_STYLE, static_cast<LONG_PTR>(style));
    if (CMDIFrameWnd* f = DYNAMIC_DOWNCAST(CMDIFrameWnd, CWnd::FromHandlePermanent(frameWnd)))
      f->OnUpdateFrameTitle(TRUE);
  }
  return TRUE;
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
  CMDIFrameWnd* frame = GetMDIFrame();
  // A new child follows the active child's maximised state. When neither that nor its own style
  // decides, -1 goes on to the base class unchanged.
  if (nCmdShow == -1) {
    BOOL maximized = FALSE;
    if (frame) frame->MDIGetActive(&maximized);
    DWORD style = GetStyle();
    if (maximized || (style & WS_MAXIMIZE)) nCmdShow = SW_SHOWMAXIMIZED;
    else if (style & WS_MINIMIZE) nCmdShow = SW_SHOWMINIMIZED;
  }
  CFrameWnd::ActivateFrame(nCmdShow);
  if (frame && m_hWnd && ::IsWindowVisible(m_hWnd)) ::SendMessage(frame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg) {
  if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
  // A document window has no menu: its accelerators act on the MDI frame.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    HACCEL accel = GetDefaultAccelerator();
    CMDIFrameWnd* frame = GetMDIFrame();
    // The frame is the target window, so the resulting WM_COMMAND enters the frame's command
    // routing, which offers it to the active child first.
    return accel && frame && ::TranslateAccelerator(frame->m_hWnd, accel, pMsg);
  }
  return FALSE;
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
  // An MDI child needs this default procedure rather than the ordinary one, which knows nothing of
  // maximising or activation inside a client.
  return ::DefMDIChildProc(m_hWnd, message, wParam, lParam);
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // The creation context travels in the MDI creation record.
  auto* mcs = static_cast<MDICREATESTRUCT*>(lpCreateStruct ? lpCreateStruct->lpCreateParams : nullptr);
  // Mirrors the cast in Create, which stored the context in lParam; reading lpCreateParams
  // directly as a context would misread the MDI record.
  auto* context = mcs ? reinterpret_cast<CCreateContext*>(mcs->lParam) : nullptr;
  return OnCreateHelper(lpCreateStruct, context);
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*) {
  CView* view = GetActiveView();
  if (!bActivate && view) view->OnActivateView(FALSE, view, view);
  // False only when this window goes inactive and no other takes over, which makes the frame drop
  // the document name from its title.
  OnUpdateFrameTitle(bActivate || pActivateWnd != nullptr);
  if (bActivate && view) {
    CMDIFrameWnd* frame = GetMDIFrame();
    // While another top-level window is active the view is not told that it is active.
    if (frame && ::GetActiveWindow() == frame->m_hWnd) view->OnActivateView(TRUE, view, view);
  }
  OnUpdateFrameMenu(bActivate, pActivateWnd, nullptr);
}

BOOL CMDIChildWnd::OnNcActivate(BOOL bActive) { return CWnd::OnNcActivate(bActive); }

int CMDIChildWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  int result = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  // A base answer that refuses activation is respected, so the click does not switch children.
  if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT) return result;
  CMDIFrameWnd* frame = GetMDIFrame();
  if (frame && frame->MDIGetActive() != this) MDIActivate();
  return result;
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  // The frame is told first and in every case; the tests below concern only this window's own
  // caption.
  if (CMDIFrameWnd* frame = GetMDIFrame()) frame->OnUpdateFrameTitle(bAddToTitle);
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  if (!bAddToTitle) return;
  CDocument* doc = GetActiveDocument();
  CString text = doc ? doc->GetTitle() : m_strTitle;
  CString now;
  GetWindowText(now);
  // Setting an equal text again would only cause a needless caption repaint.
  if (!(now == text)) SetWindowText(text);
}

// The menu is chosen in order: the one passed in, the document's default if this window is active,
// then the template's. Switching from A to B calls A with (FALSE, B), which only refreshes the
// window list, and B with (TRUE, B), which installs B's menu. Closing the last window gives
// (FALSE, null) and brings back the frame's menu.
void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActive, CWnd* pActivateWnd, HMENU hMenuAlt) {
  CMDIFrameWnd* frame = GetMDIFrame();
  if (!frame) return;
  if (!hMenuAlt && bActive)
    if (CDocument* doc = GetActiveDocument()) hMenuAlt = doc->GetDefaultMenu();
  if (!hMenuAlt) hMenuAlt = m_hMenuShared;
  if (hMenuAlt && bActive) {
    ::SendMessage(frame->m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hMenuAlt),
                  reinterpret_cast<LPARAM>(frame->GetWindowMenuPopup(hMenuAlt)));
  } else if (hMenuAlt && !bActive && !pActivateWnd && frame->m_hMenuDefault) {
    // The last document window went: the frame's own menu comes back.
    ::SendMessage(frame->m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(frame->m_hMenuDefault),
                  reinterpret_cast<LPARAM>(frame->GetWindowMenuPopup(frame->m_hMenuDefault)));
  } else {
    ::SendMessage(frame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
  }
}
