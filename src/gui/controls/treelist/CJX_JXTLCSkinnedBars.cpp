#include "gui/controls/treelist/CJX_JXTLCSkinnedBars.h"

#include "core/files/ProgramFolders.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"
#include "outside/jxtlc/JXTreeList.h"
#include "outside/jxtlc/JXTreeListCtrl.h"
#include "platform/ui/ScrollBarControl.h"

bool CJX_JXTLCScrollBar::ArePartsShown() const {
  for (int part = kFirstButton; part <= kTrailingPiece; ++part)
    if (CWnd* w = const_cast<CJX_JXTLCScrollBar*>(this)->GetPart(part, FALSE))
      if (w->GetSafeHwnd() && (::GetWindowLong(w->GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE)) return true;
  return false;
}

void CJX_JXTLCScrollBar::FitParts() {
  if (!IsSkinned() || !m_hWnd || !m_pList) return;
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(&info, SIF_ALL);
  RECT place{};
  ::GetWindowRect(m_hWnd, &place);
  // A bar whose skin hides it while the page covers the range goes away at
  // rest; any other stands with its thumb over the whole track.
  const bool scrolls = info.nMax - info.nMin + 1 > static_cast<int>(info.nPage);
  const bool wanted = (m_pList->GetStyle() & (m_bVertical ? JXTLS_VSCROLL : JXTLS_HSCROLL)) && !::IsRectEmpty(&place) &&
                      (scrolls || !(GetOptions() & JXSB_FLAG_DYNAMICHIDE));
  bool differs = false;
  for (int part = kFirstButton; part <= kTrailingPiece; ++part)
    if (CWnd* w = GetPart(part, FALSE))
      if (w->GetSafeHwnd() && ((::GetWindowLong(w->GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE) != 0) != wanted)
        differs = true;
  if (differs) ShowCtrl(wanted ? SW_SHOWNA : SW_HIDE);
}

void CJX_JXTLCScrollBar::KeepTemplate(const CJXScrollBarTemplate& t) {
  m_template = t;
  m_bTemplate = true;
}

// A list made on an empty place gives its bar no room for a track: once the
// bar has room, its parts are made again.
void CJX_JXTLCScrollBar::OnBarSized() {
  if (!m_bTemplate || !IsSkinned() || GetTrack() || !m_hWnd) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  if ((m_bVertical ? client.bottom : client.right) <= 0) return;
  ApplyTemplate(CWnd::FromHandle(::GetParent(m_hWnd)), static_cast<UINT>(::GetDlgCtrlID(m_hWnd)), &m_template);
}

// The bar's own resizing moves its second arrow and stretches the track, but
// leaves the end caps where they were made: a list laid out wider or narrower
// afterwards would keep a cap on its track or thumb (or out beyond the bar).
// Each cap goes back beside its arrow, as the parts were placed.
void CJX_JXTLCScrollBar::KeepEndCapsBesideArrows() {
  if (!IsSkinned() || !m_hWnd) return;
  const HWND parent = ::GetParent(m_hWnd);
  for (int which = 0; which < 2; ++which) {
    CWnd* cap = GetPart(which == 0 ? kLeadingPiece : kTrailingPiece, FALSE);
    CWnd* arrow = GetPart(which == 0 ? kFirstButton : kSecondButton, FALSE);
    if (!cap || !arrow || !cap->GetSafeHwnd() || !arrow->GetSafeHwnd()) continue;
    RECT a{}, c{};
    ::GetWindowRect(arrow->GetSafeHwnd(), &a);
    ::GetWindowRect(cap->GetSafeHwnd(), &c);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&a), 2);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&c), 2);
    int x = a.left, y = a.top;
    if (which == 0) {
      if (m_bVertical)
        y -= c.bottom - c.top;
      else
        x -= c.right - c.left;
    } else if (m_bVertical) {
      y = a.bottom;
    } else {
      x = a.right;
    }
    if (m_bTemplate) {
      const RECT& offset = which == 0 ? m_template.staticLess.rcOffset : m_template.staticMore.rcOffset;
      x += offset.left;
      y += offset.top;
    }
    if (x != c.left || y != c.top)
      ::SetWindowPos(cap->GetSafeHwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

LRESULT CJX_JXTLCScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    const LRESULT result = CJX_ScrollBar::WindowProc(message, wParam, lParam);
    OnBarSized();
    KeepEndCapsBesideArrows();
    return result;
  }
  // The bar hands its own parts the information again on the way: only the
  // list's call is looked at.
  if (message != SBM_SETSCROLLINFO || !lParam || m_nSetting > 0) return CJX_ScrollBar::WindowProc(message, wParam, lParam);
  ++m_nSetting;
  const LRESULT result = CJX_ScrollBar::WindowProc(message, wParam, lParam);
  --m_nSetting;
  FitParts();
  return result;
}

const CJXScrollBarTemplate* ShippedTreeListScrollBarTemplate(bool vertical) {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  // The cache reads the file once for every list that asks.
  CJXControlTemplateCacheEntry* entry = GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
  if (!entry) return nullptr;
  return entry->FindTemplateRecord<CJXScrollBarTemplate>(vertical ? "JXGUIScrollBarVertical"
                                                                   : "JXGUIScrollBarHorizontal");
}

CJX_ScrollBar* SkinTreeListScrollBar(CJXTreeListBaseV1_13* control, int which, const CJXScrollBarTemplate* t,
                                     std::unique_ptr<CJX_ScrollBar>& slot) {
  if (!control || !t || (which != 0 && which != 1)) return nullptr;
  HWND window = control->GetScrollBar(which);
  if (!window) return nullptr;
  auto* bar = dynamic_cast<CJX_ScrollBar*>(CWnd::FromHandlePermanent(window));
  if (!bar) {
    slot = std::make_unique<CJX_JXTLCScrollBar>(control, which == 1);
    bar = slot.get();
    if (!bar->SubclassWindow(window)) {
      slot.reset();
      return nullptr;
    }
  }
  // The window stands: only the template's options and parts apply. The
  // arrows and a press on the track leave the stepping to the list, which
  // steps by its own lines and pages, whichever skin the bar wears.
  CJXScrollBarTemplate applied = *t;
  applied.dwOptions &= ~(JXSB_OPT_SUBCLASS | JXSB_OPT_CREATE | JXSB_OPT_MOVEWINDOW);
  applied.dwFlags |= JXSB_FLAG_NOINTERNALUPDATE;
  bar->ApplyTemplate(CWnd::FromHandle(control->GetSafeHwnd()), static_cast<UINT>(::GetDlgCtrlID(window)), &applied);
  auto* own = dynamic_cast<CJX_JXTLCScrollBar*>(bar);
  if (own) own->KeepTemplate(applied);
  // The control hands the bar its range again, now to the skinned parts.
  control->GetScrollBar(which);
  if (own) own->FitParts();
  ::InvalidateRect(control->GetSafeHwnd(), nullptr, FALSE);
  return bar;
}

