// The tree-list list box as the source of a drag (payload, cursor, drop) and
// as its target (auto-scroll near the edges, opening a folder the mouse
// rests on).
#include "gui/controls/treelist/CJX_JXTLCBaseListboxBase.h"

bool CJX_JXTLCBaseListboxBase::s_bNoDrag = false;

namespace {
// Cursors by resource id: the program keeps none of its own, so the ids of
// the system cursors are what can be shown; any other id gives null.
HCURSOR LoadDragCursor(UINT id) { return LoadCursor(nullptr, MAKEINTRESOURCE(id & 0xFFFF)); }
}  // namespace

CDropContainer* CJX_JXTLCBaseListboxBase::CreateDropContainer(const JXTLDragRecord* record) {
  return new (std::nothrow) CDropContainer(record, this);
}

void CJX_JXTLCBaseListboxBase::ReleaseDropContainer() {
  CDropContainer* c = m_pDropContainer;
  m_pDropContainer = nullptr;
  if (c) c->Release();
}

LRESULT CJX_JXTLCBaseListboxBase::OnDragMoveNotify(const JXTLDragRecord* record) {
  if (!record || s_bNoDrag || record->cbSize != kJXTLDragRecordSize) return -1;
  const POINT p{record->x, record->y};
  if (PtInRect(&m_rcPressedItem, p)) return -1;  // still on the pressed item
  if (!m_pDropContainer && record->buttons) {
    m_pDropContainer = CreateDropContainer(record);
    if (m_pDropContainer) m_pDropContainer->AddRef();
  }
  UINT cursorId = 0;
  if (CDropContainer* c = m_pDropContainer) {
    c->SetDropPoint(p);
    c->AddRef();
    cursorId = OnDragging(c);
    if (c->Release() == 0 && m_pDropContainer == c) m_pDropContainer = nullptr;
  }
  SetRectEmpty(&m_rcPressedItem);
  HCURSOR cursor = nullptr;
  if (cursorId) {
    if (cursorId != m_nDragCursorId || !m_hDragCursor) {
      m_hDragCursor = LoadDragCursor(cursorId);
      m_nDragCursorId = cursorId;
    }
    cursor = m_hDragCursor;
  }
  m_bDragging = true;
  return reinterpret_cast<LRESULT>(cursor);
}

void CJX_JXTLCBaseListboxBase::OnDragEndNotify(const JXTLDragRecord* record) {
  if (!record || s_bNoDrag) return;
  if (record->cbSize == kJXTLDragRecordSize) {
    const POINT p{record->x, record->y};
    if (record->buttons && !PtInRect(&m_rcPressedItem, p) && m_pDropContainer) {
      CDropContainer* c = m_pDropContainer;
      c->SetDropPoint(p);
      c->AddRef();
      OnDrop(c);
      if (c->Release() == 0 && m_pDropContainer == c) m_pDropContainer = nullptr;
    }
    m_nDragCursorId = 0;
    m_hDragCursor = LoadDragCursor(32512);
    SetRectEmpty(&m_rcPressedItem);
  }
  ReleaseDropContainer();
}

void CJX_JXTLCBaseListboxBase::OnCaptureChanged(bool captured) {
  if (!captured) ReleaseDropContainer();
}

bool CJX_JXTLCBaseListboxBase::IsExpandedWithChildren(CJX_JXTLCViewItem* item) {
  return m_pView && item && m_pView->HasChildren(item) && m_pView->IsItemExpanded(item);
}

int CJX_JXTLCBaseListboxBase::OnDragOver(CDropContainer* container) {
  if (!m_nAutoScrollTimer && m_hWnd)
    m_nAutoScrollTimer = ::SetTimer(m_hWnd, JXTLC_TIMER_AUTOSCROLL, JXTLC_AUTOSCROLL_MS, nullptr);
  if (!container || !m_pView) return 0;
  HWND control = m_pView->GetControlWindow();
  if (!control) return 0;
  POINT p = container->GetDropPoint();
  ::ScreenToClient(control, &p);
  CJX_JXTLCViewItem* item = m_pView->HitTestItem(p);
  if (item && item->CanHaveChildren() && !IsExpandedWithChildren(item)) {
    if (item != m_pHoverItem) m_nHoverTicks = 0;
    m_pHoverItem = item;
  }
  return 0;
}

int CJX_JXTLCBaseListboxBase::OnDragLeave(CDropContainer*) {
  if (m_pView) {
    m_pView->SetDropMarkers(nullptr, nullptr);
    m_pView->SetDropHighlight(nullptr);
  }
  if (m_nAutoScrollTimer && m_hWnd) ::KillTimer(m_hWnd, JXTLC_TIMER_AUTOSCROLL);
  m_nAutoScrollTimer = 0;
  return 0;
}

void CJX_JXTLCBaseListboxBase::OnTimer(UINT_PTR id) {
  if (id == JXTLC_TIMER_SLOWCLICK) {
    if (m_hWnd) ::KillTimer(m_hWnd, JXTLC_TIMER_SLOWCLICK);
    m_nSlowClickTimer = 0;
    if (CJX_JXTLCViewItem* first = GetFirstSelectedItem()) OnSlowClick(first, m_ptSlowClick);
    return;
  }
  if (id != JXTLC_TIMER_AUTOSCROLL || !m_pView) return;
  HWND control = m_pView->GetControlWindow();
  if (!control) return;
  POINT p;
  GetCursorPos(&p);
  ::ScreenToClient(control, &p);
  const RECT list = m_pView->GetControlRect();
  if (PtInRect(&list, p)) {
    if (++m_nHoverTicks == JXTLC_EXPAND_TICKS && GetCursorPos(&p)) {
      ::ScreenToClient(control, &p);
      CJX_JXTLCViewItem* under = m_pView->HitTestItem(p);
      if (under != m_pHoverItem) {
        m_pHoverItem = under;
        m_nHoverTicks = 0;
      } else if (under && !IsExpandedWithChildren(under) && under->CanHaveChildren()) {
        m_pView->ExpandItem(under, true, false);
      }
    }
    return;
  }
  const int band = JXTLC_AUTOSCROLL_BAND;
  const RECT above{list.left, list.top - band, list.right, list.top};
  const RECT below{list.left, list.bottom, list.right, list.bottom + band};
  const RECT left{list.left - band, list.top, list.left, list.bottom};
  const RECT right{list.right, list.top, list.right + band, list.bottom};
  if (PtInRect(&above, p)) m_pView->ScrollVertical(false);
  else if (PtInRect(&below, p)) m_pView->ScrollVertical(true);
  else if (PtInRect(&left, p)) m_pView->ScrollHorizontal(false);
  else if (PtInRect(&right, p)) m_pView->ScrollHorizontal(true);
  else {
    if (m_hWnd) ::KillTimer(m_hWnd, JXTLC_TIMER_AUTOSCROLL);
    m_nAutoScrollTimer = 0;
  }
  m_pView->SetDropMarkers(nullptr, nullptr);
  m_pView->SetDropHighlight(nullptr);
  SetHotItem(nullptr);
}
