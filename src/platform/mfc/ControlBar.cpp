/*
 * Lays bars out along a frame's edges and passes their controls' messages on. RepositionBars sends
 * one shared record to the bars in turn; OnSizeParent takes a strip off its free rectangle and
 * places the bar there, and the rest goes to the left-over window. A bar and its frame know each
 * other from JoinFrame until OnDestroy or the destructor takes the bar off the frame's list.
 * CDialogBar gets its window and default size from a dialog template.
 */
#include "platform/mfc/ControlBar.h"

#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/win/Resources.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A dialog bar's dialog procedure: the bar's message map sees everything
// first; the dialog manager keeps the controls' navigation.
// (FALSE to WM_INITDIALOG: a bar gives none of its controls the focus.)
INT_PTR ControlBarDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

UINT TemplateIdOf(LPCTSTR name) { return ResourceIdOfName(name); }

}  // namespace

// ---------------------------------------------------------------- CWnd::RepositionBars

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch) {
  AFX_SIZEPARENTPARAMS layout{};
  if (lpRectClient) layout.rect = *lpRectClient;
  else ::GetClientRect(m_hWnd, &layout.rect);
  // reposNoPosLeftOver is a modifier, so it is masked off before the mode is compared. Here
  // lpRectParam holds four margins, not a rectangle: a client area of 0,0,800,600 with margins of
  // 2 leaves 2,2,798,598.
  if ((nFlag & ~reposNoPosLeftOver) == reposExtra && lpRectParam) {
    layout.rect.left += lpRectParam->left;
    layout.rect.top += lpRectParam->top;
    layout.rect.right -= lpRectParam->right;
    layout.rect.bottom -= lpRectParam->bottom;
  }
  layout.bStretch = bStretch;
  layout.bQuery = (nFlag & ~reposNoPosLeftOver) == reposQuery;
  // The handles are collected first, since handling WM_SIZEPARENT may reorder or destroy children;
  // the IsWindow test below skips those that have gone.
  std::vector<HWND> children;
  for (HWND h = ::GetTopWindow(m_hWnd); h; h = ::GetWindow(h, GW_HWNDNEXT)) children.push_back(h);
  HWND leftOver = nullptr;
  for (HWND h : children) {
    if (!::IsWindow(h)) continue;
    UINT id = static_cast<UINT>(::GetDlgCtrlID(h));
    // Tested before the range, so a left-over window whose id lies within it is not treated as a
    // bar.
    if (id == nIDLeftOver) leftOver = h;
    else if (id >= nIDFirst && id <= nIDLast && CWnd::FromHandlePermanent(h))
      ::SendMessage(h, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
  }
  if (layout.bQuery) {
    // The caller gets the space that would remain; no window has been moved.
    if (lpRectParam) *lpRectParam = layout.rect;
    return;
  }
  if (leftOver && !(nFlag & reposNoPosLeftOver)) {
    RECT r = layout.rect;
    // Large margins can turn the rectangle inside out; a window size must not be negative.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    ::SetWindowPos(leftOver, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// ---------------------------------------------------------------- CControlBar

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_WINDOWPOSCHANGING()
  ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CControlBar::CControlBar() = default;

// After OnDestroy m_pDockSite is null and there is nothing left to do here.
CControlBar::~CControlBar() {
  if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: {
      LRESULT result = 0;
      // The bar's own message map comes first; an unhandled message goes to the owner, whose
      // answer is returned to the control.
      if (OnWndMsg(message, wParam, lParam, &result)) return result;
      CWnd* owner = GetOwner();
      return owner && owner->m_hWnd ? owner->SendMessage(message, wParam, lParam) : 0;
    }
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CControlBar::IsVisible() const { return m_hWnd && (GetStyle() & WS_VISIBLE) != 0; }

CFrameWnd* CControlBar::GetDockingFrame() const { return m_pDockSite ? m_pDockSite : GetParentFrame(); }

// Takes the parent itself if it is a frame, otherwise the frame above it. A repeated call with the
// same frame changes nothing, so OnCreate and CDialogBar::Create can both make it.
void CControlBar::JoinFrame(CWnd* pParentWnd) {
  CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, pParentWnd);
  if (!frame) frame = pParentWnd ? pParentWnd->GetParentFrame() : nullptr;
  if (frame && frame != m_pDockSite) {
    if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
    m_pDockSite = frame;
    frame->AddControlBar(this);
  }
}

int CControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  JoinFrame(GetParent());
  return 0;
}

void CControlBar::OnDestroy() {
  if (m_pDockSite) {
    m_pDockSite->RemoveControlBar(this);
    // Cleared so that the destructor does not take the bar off the frame a second time.
    m_pDockSite = nullptr;
  }
  CWnd::OnDestroy();
}

void CControlBar::PostNcDestroy() {
  // An auto-deleting bar must come from new, and nothing may touch it after this call.
  if (m_bAutoDelete) delete this;
}

void CControlBar::OnWindowPosChanging(WINDOWPOS* lpwndpos) {
  CWnd::OnWindowPosChanging(lpwndpos);
  // Showing or hiding a bar changes the frame's layout at the next idle time.
  if (lpwndpos && (lpwndpos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) && m_pDockSite)
    m_pDockSite->m_nIdleFlags |= CFrameWnd::idleLayout;
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CSize size = m_sizeDefault;
  if (bStretch) {
    // Far more than a client area offers; OnSizeParent cuts it to the free width or height.
    if (bHorz) size.cx = 32767;
    else size.cy = 32767;
  }
  return size;
}

// The length is ignored; just the stretch and direction bits of dwMode count.
CSize CControlBar::CalcDynamicLayout(int, DWORD dwMode) {
  return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
}

// Bars are served in child order, so an earlier one gets the outer strip. With 0,0,800,600 free, a
// stretched top bar 30 high takes 0,0,800,30 and leaves 0,30,800,600 for the next.
LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
  auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  // A hidden bar, or one without an alignment, takes no space.
  if (!layout || !(GetStyle() & WS_VISIBLE)) return 0;
  DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
  if (!align) return 0;
  bool horz = (align & CBRS_ORIENT_HORZ) != 0;
  const DWORD mode = (layout->bStretch ? LM_STRETCH : 0) | (horz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK);
  CSize size = CalcDynamicLayout(-1, mode);
  RECT free = layout->rect;
  int availW = std::max<int>(0, free.right - free.left), availH = std::max<int>(0, free.bottom - free.top);
  RECT r = free;
  if (horz) {
    int cy = std::min<int>(size.cy, availH);
    int cx = std::min<int>(size.cx, availW);
    r.right = r.left + cx;
    if (align & CBRS_ALIGN_TOP) {
      r.bottom = r.top + cy;
      free.top += cy;
    } else {
      r.top = r.bottom - cy;
      free.bottom -= cy;
    }
    // Heights of stacked horizontal bars add up, while the width is that of the widest; vertical
    // bars do the reverse.
    layout->sizeTotal.cy += cy;
    layout->sizeTotal.cx = std::max<LONG>(layout->sizeTotal.cx, cx);
  } else {
    int cx = std::min<int>(size.cx, availW);
    int cy = std::min<int>(size.cy, availH);
    r.bottom = r.top + cy;
    if (align & CBRS_ALIGN_LEFT) {
      r.right = r.left + cx;
      free.left += cx;
    } else {
      r.left = r.right - cx;
      free.right -= cx;
    }
    layout->sizeTotal.cx += cx;
    layout->sizeTotal.cy = std::max<LONG>(layout->sizeTotal.cy, cy);
  }
  if (!layout->bQuery)
    ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // Written back for a query too, so the following bars compute from the right remainder.
  layout->rect = free;
  return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  if (!(GetStyle() & WS_VISIBLE)) return 0;
  // The items ask the frame that owns the bar, which routes on to its view,
  // document and the application.
  CFrameWnd* target = DYNAMIC_DOWNCAST(CFrameWnd, GetOwner());
  // An owner that is not a frame cannot be the target; the docking frame serves instead.
  if (!target) target = GetDockingFrame();
  if (target) OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
  return 0;
}

// ---------------------------------------------------------------- CDialogBar

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

CDialogBar::CDialogBar() = default;
CDialogBar::~CDialogBar() = default;

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
  return Create(pParentWnd, MAKEINTRESOURCE(nIDTemplate), nStyle, nID);
}

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID) {
  if (m_hWnd || !pParentWnd) return FALSE;
  UINT id = TemplateIdOf(lpszTemplateName);
  DLGTEMPLATE t;
  std::string why;
  if (!id || !JxLoadDialogTemplate(id, &t, &why)) {
    std::fprintf(stderr, "jxstudio: dialog bar template: %s\n", why.empty() ? "unknown name" : why.c_str());
    return FALSE;
  }
  // The mask drops window style bits such as WS_VISIBLE, which is read from nStyle itself further
  // down.
  m_dwStyle = nStyle & CBRS_ALL;
  // A bar is an invisible child until it is placed; it shows as nStyle says.
  t.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE | WS_DISABLED)) | WS_CHILD |
            WS_CLIPSIBLINGS;
  // The hook ties the new window to this object while it is being created. The check after the
  // unhook makes sure that m_hWnd really is the created window.
  AfxHookWindowCreate(this);
  HWND h = ::CreateDialogIndirectParam(nullptr, &t, pParentWnd->m_hWnd, &ControlBarDlgProc, 0);
  AfxUnhookWindowCreate();
  if (!h || m_hWnd != h) return FALSE;
  RECT r;
  ::GetWindowRect(h, &r);
  // The window's measured size in pixels, not the template's dialog units, becomes the default
  // size.
  m_sizeDefault = CSize(r.right - r.left, r.bottom - r.top);
  // RepositionBars finds bars by this id, so it must lie within the range the frame passes.
  SetDlgCtrlID(static_cast<int>(nID));
  JoinFrame(pParentWnd);
  if (nStyle & WS_VISIBLE) ::ShowWindow(h, SW_SHOWNOACTIVATE);
  return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  if (bStretch) return bHorz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
  return m_sizeDefault;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  UpdateDialogControls(pTarget, bDisableIfNoHndler);
}
