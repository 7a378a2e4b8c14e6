/*
 * Wraps the system rich edit window and, in skinned mode, replaces its scroll bars with two
 * companion bars that are children of the dialog. ApplyTemplate drives the setup: it attaches or
 * creates the window, places it, sets the skin options, then makes the bars, and that order
 * matters because each step builds on the window left by the one before. From then on EN_UPDATE
 * leads to SyncScrollBars, which copies the control's scroll state to the bars, while the bars
 * send their scroll messages back to the control as their owner. The control owns both bars and
 * deletes them.
 */
#include "gui/controls/richedit/CJX_RichEditCtrlEx.h"

#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/dialogs/base/GuiDlgItems.h"
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"
#include "platform/ui/ScrollBarControl.h"

IMPLEMENT_DYNAMIC(CJX_RichEditCtrlEx, CRichEditCtrl)

namespace rich_edit_ctrl_ex_impl {

// The class library's rich edit stands in for the library file: what was
// a module handle is a token that says it is loaded.
CJX_AFX_RICHEDITEX_STATE g_state;
// Only the address of this variable is used, as a handle that is not null. It names no module, so
// it must not be passed to FreeLibrary or GetProcAddress.
int g_loadedToken = 0;

// The rectangle beside the client area, in the dialog's coordinates: below
// it for the horizontal bar, right of it for the vertical one.
RECT BesideClient(HWND control, HWND dialog, int which) {
  RECT window, client;
  ::GetWindowRect(control, &window);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&window), 2);
  ::GetClientRect(control, &client);
  if (which == CJX_RichEditCtrlEx::kHorizontal)
    return RECT{window.left, window.top + client.bottom, window.left + client.right, window.bottom};
  return RECT{window.left + client.right, window.top, window.right, window.top + client.bottom};
}

}  // namespace rich_edit_ctrl_ex_impl

// Nothing is unloaded here, as the handle is only a token.
CJX_AFX_RICHEDITEX_STATE::~CJX_AFX_RICHEDITEX_STATE() { m_hInstRichEdit20 = nullptr; }

const CJX_AFX_RICHEDITEX_STATE& GetRichEditExState() { return rich_edit_ctrl_ex_impl::g_state; }

BOOL LoadRichEdit20() {
  using namespace rich_edit_ctrl_ex_impl;
  if (!AfxInitRichEdit()) return FALSE;
  // The handle is set only once the window class is found to be registered. After a failure it
  // stays null, so the next call tries again.
  if (!g_state.m_hInstRichEdit20) {
    WNDCLASS info{};
    if (GetClassInfo(nullptr, RICHEDIT_CLASS, &info)) {
      g_state.m_hInstRichEdit20 = reinterpret_cast<HMODULE>(&g_loadedToken);
      ++g_state.m_nLoads;
    }
  }
  return g_state.m_hInstRichEdit20 != nullptr;
}

CJX_RichEditCtrlEx::CJX_RichEditCtrlEx() = default;

CJX_RichEditCtrlEx::~CJX_RichEditCtrlEx() { DestroyScrollBars(kBoth); }

LRESULT CJX_RichEditCtrlEx::EnableAutoUrlDetect(BOOL bEnable) {
  return ::SendMessage(m_hWnd, EM_AUTOURLDETECT, static_cast<WPARAM>(bEnable), 0);
}

BOOL CJX_RichEditCtrlEx::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // The window class must be registered before a window of it can be created.
  if (!LoadRichEdit20()) return FALSE;
  return CWnd::Create(RICHEDIT_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CJX_RichEditCtrlEx::ApplyTemplate(CWnd* pDialog, UINT nID, const CJXRichEditTemplate* pTemplate) {
  using rich_edit_ctrl_ex_impl::BesideClient;
  if (!pDialog || !pTemplate) return FALSE;
  const CJXRichEditTemplate& t = *pTemplate;
  const DWORD o = t.dwOptions;
  if (o & JXRE_OPT_SUBCLASS) {
    // Checks for the dialog item first, so a missing control ends in a plain failure before
    // subclassing is tried.
    if (!pDialog->GetSafeHwnd() || !::GetDlgItem(pDialog->GetSafeHwnd(), static_cast<int>(nID))) return FALSE;
    if (!SubclassDlgItem(nID, pDialog)) return FALSE;
  }
  if (o & JXRE_OPT_CREATE) {
    if (!Create(t.dwStyle, t.rcWindow, pDialog, nID)) return FALSE;
  }
  // Moving comes before the bars are made, because their rectangles are measured from the window's
  // final place.
  if ((o & JXRE_OPT_MOVEWINDOW) && m_hWnd)
    ::SetWindowPos(m_hWnd, nullptr, t.rcWindow.left, t.rcWindow.top, t.rcWindow.right - t.rcWindow.left,
                   t.rcWindow.bottom - t.rcWindow.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if ((o & JXRE_OPT_BACKGROUNDCOLOR) && m_hWnd) ::SendMessage(m_hWnd, EM_SETBKGNDCOLOR, 0, t.crBackground);
  // Must run before the loop below: it deletes existing bars, and CreateCompanionScrollBar makes
  // none until the skinned flag is stored.
  if (o & JXRE_OPT_INIT) SetSkinOptions(t.dwFlags, t.sizeScrollBars);
  for (int which = kHorizontal; which <= kVertical; ++which) {
    if (!(o & (which == kHorizontal ? JXRE_OPT_JXSCROLLBARH : JXRE_OPT_JXSCROLLBARV)) || !m_hWnd) continue;
    const JXEditScrollBar& block = which == kHorizontal ? t.scrollBarH : t.scrollBarV;
    // A block without a scroll bar template still gets a plain companion bar.
    if (!block.pTemplate) {
      CreateCompanionScrollBar(which, block.nControlId, block.dwStyle, 0, nullptr);
      continue;
    }
    // A copy, because the template belongs to the caller and the rectangle below fits this one
    // control only.
    CJXScrollBarTemplate copy = *block.pTemplate;
    UINT id = block.nControlId;
    if (o & JXRE_OPT_CREATEJXSCROLLBARS) {
      copy.dwOptions |= JXSB_OPT_CREATE;
      copy.rcWindow = BesideClient(m_hWnd, pDialog->GetSafeHwnd(), which);
      copy.dwStyle = block.dwStyle;
      copy.dwFlags |= JXSB_FLAG_NOINTERNALUPDATE;
      // The new bar takes an id not yet used in the dialog in place of the block's own, so it
      // cannot clash with another control.
      id = static_cast<UINT>(FindFreeControlId(pDialog));
    }
    CreateCompanionScrollBar(which, id, 0, 0, &copy);
  }
  return TRUE;
}

void CJX_RichEditCtrlEx::SetSkinOptions(DWORD dwOptions, SIZE frame) {
  m_dwOptions = dwOptions;
  // Growing comes before clipping, so the clip is worked out from the enlarged window. It also
  // applies when the control is not skinned.
  if ((frame.cx || frame.cy) && m_hWnd) GrowWindowByFrame(m_hWnd, frame.cx, frame.cy);
  if (!IsSkinned()) return;
  if (m_hWnd) ClipWindowToClient(m_hWnd, 3, nullptr);
  // The template's bar blocks make them anew.
  DestroyScrollBars(kBoth);
  if (m_hWnd) {
    // The current mask is read and added to, so notifications asked for earlier stay on.
    const DWORD mask = static_cast<DWORD>(::SendMessage(m_hWnd, EM_GETEVENTMASK, 0, 0));
    ::SendMessage(m_hWnd, EM_SETEVENTMASK, 0, mask | ENM_UPDATE | ENM_REQUESTRESIZE);
  }
}

CJX_ScrollBar* CJX_RichEditCtrlEx::CreateCompanionScrollBar(int which, UINT nID, DWORD dwStyle,
                                                            DWORD dwScrollOptions,
                                                            const CJXScrollBarTemplate* pTemplate) {
  if (which != kHorizontal && which != kVertical) return nullptr;
  if (!IsSkinned() || !m_hWnd) return nullptr;
  CWnd* dialog = GetParent();
  if (!dialog) return nullptr;
  // A reference to the member, so a bar made here is stored at once and the destructor will delete
  // it. A bar that already exists is reused, also one that GetScrollBar made without a window.
  CJX_ScrollBar*& bar = which == kHorizontal ? m_pScrollBarH : m_pScrollBarV;
  if (!bar) bar = new CJX_ScrollBar();
  if (pTemplate) {
    bar->ApplyTemplate(dialog, nID, pTemplate);
  } else {
    // A bar that already has a window keeps its place and style; only its options are set again.
    if (!bar->GetSafeHwnd()) {
      const RECT r = rich_edit_ctrl_ex_impl::BesideClient(m_hWnd, dialog->GetSafeHwnd(), which);
      bar->Create(dwStyle | WS_CHILD | WS_VISIBLE | (which == kVertical ? SBS_VERT : 0), r, dialog, nID);
    }
    bar->SetOptions(dwScrollOptions | JXSB_FLAG_NOINTERNALUPDATE);
  }
  // Line, page and thumb messages of the bar come to the control, which
  // scrolls by its default handling.
  bar->SetOwner(this);
  // Gives the bar the current range and position now, without waiting for the next EN_UPDATE.
  SyncScrollBars();
  return bar;
}

// With bCreate this makes only the object, not its window; SyncScrollBars passes over it until
// CreateCompanionScrollBar gives it one. The control keeps ownership, and the pointer is dead
// after DestroyScrollBars or after SetSkinOptions in skinned mode.
CJX_ScrollBar* CJX_RichEditCtrlEx::GetScrollBar(int which, BOOL bCreate) {
  if (which != kHorizontal && which != kVertical) return nullptr;
  CJX_ScrollBar* bar = which == kHorizontal ? m_pScrollBarH : m_pScrollBarV;
  if (!bar && bCreate) {
    bar = new CJX_ScrollBar();
    (which == kHorizontal ? m_pScrollBarH : m_pScrollBarV) = bar;
  }
  return bar;
}

void CJX_RichEditCtrlEx::DestroyScrollBars(int which) {
  if (which == kHorizontal || which == kBoth) {
    delete m_pScrollBarH;
    // Cleared because the control lives on: later calls test this pointer, and a second delete
    // must find null.
    m_pScrollBarH = nullptr;
  }
  if (which == kVertical || which == kBoth) {
    delete m_pScrollBarV;
    m_pScrollBarV = nullptr;
  }
}

BOOL CJX_RichEditCtrlEx::SetDefaultCharFormat(CHARFORMAT2& cf) {
  // The control tells the versions of this record apart by its size, so the field must be right
  // before the message goes out. The caller still chooses through dwMask which attributes are set.
  cf.cbSize = kCharFormat2Size;
  return static_cast<BOOL>(::SendMessage(m_hWnd, EM_SETCHARFORMAT, 0, reinterpret_cast<LPARAM>(&cf)));
}

BOOL CJX_RichEditCtrlEx::SetSelectionCharFormat(CHARFORMAT2& cf) {
  cf.cbSize = kCharFormat2Size;
  return static_cast<BOOL>(::SendMessage(m_hWnd, EM_SETCHARFORMAT, 1, reinterpret_cast<LPARAM>(&cf)));
}

DWORD CJX_RichEditCtrlEx::GetDefaultCharFormat(CHARFORMAT2& cf) {
  cf.cbSize = kCharFormat2Size;
  return static_cast<DWORD>(::SendMessage(m_hWnd, EM_GETCHARFORMAT, 0, reinterpret_cast<LPARAM>(&cf)));
}

// On return dwMask marks the attributes that are the same throughout the selection; the others
// hold no single value for it.
DWORD CJX_RichEditCtrlEx::GetSelectionCharFormat(CHARFORMAT2& cf) {
  cf.cbSize = kCharFormat2Size;
  return static_cast<DWORD>(::SendMessage(m_hWnd, EM_GETCHARFORMAT, 1, reinterpret_cast<LPARAM>(&cf)));
}

DWORD CJX_RichEditCtrlEx::GetParaFormat(PARAFORMAT2& pf) {
  pf.cbSize = kParaFormat2Size;
  return static_cast<DWORD>(::SendMessage(m_hWnd, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
}

BOOL CJX_RichEditCtrlEx::SetParaFormat(PARAFORMAT2& pf) {
  pf.cbSize = kParaFormat2Size;
  return static_cast<BOOL>(::SendMessage(m_hWnd, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
}

// Copies one way only, from the control to the bars. Bars without a window are skipped.
void CJX_RichEditCtrlEx::SyncScrollBars() {
  if (!IsSkinned() || !m_hWnd) return;
  for (int which = kHorizontal; which <= kVertical; ++which) {
    CJX_ScrollBar* bar = which == kHorizontal ? m_pScrollBarH : m_pScrollBarV;
    if (!bar || !bar->GetSafeHwnd()) continue;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    // When the control has no scroll state for this direction, the bar keeps what it showed last.
    if (!::GetScrollInfo(m_hWnd, which == kHorizontal ? SB_HORZ : SB_VERT, &si)) continue;
    // Narrowed from SIF_ALL, whose tracking position can be read but not set.
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    bar->SetScrollInfo(&si, TRUE);
  }
}

BOOL CJX_RichEditCtrlEx::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // The class library passes the parent's WM_COMMAND back to the control that sent it, so the bars
  // follow without any code in the dialog. The notification code is in the high word.
  if (message == WM_COMMAND && HIWORD(wParam) == EN_UPDATE) {
    SyncScrollBars();
    return FALSE;  // the parent hears of it too
  }
  return CRichEditCtrl::OnChildNotify(message, wParam, lParam, pResult);
}
