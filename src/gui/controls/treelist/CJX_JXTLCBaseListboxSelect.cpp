// The tree-list list box's own rules for presses and releases, range
// selection, check marks (plain, following the selection, or hierarchical
// with a partial mark) and the caret keys.
#include "gui/controls/treelist/CJX_JXTLCBaseListboxBase.h"

namespace {
bool KeyDown(int vk) { return GetKeyState(vk) < 0; }
}  // namespace

void CJX_JXTLCBaseListboxBase::NotifySelChange() {
  HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  if (!parent) return;
  HWND control = m_pView ? m_pView->GetControlWindow() : nullptr;
  ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID() & 0xFFFF, LBN_SELCHANGE), reinterpret_cast<LPARAM>(control));
}

template <class F>
void CJX_JXTLCBaseListboxBase::ForEachVisible(F f) {
  if (!m_pView) return;
  for (CJX_JXTLCViewItem* x = m_pView->GetFirstItem(); x; x = m_pView->GetNextVisibleItem(x)) f(x);
}

int CJX_JXTLCBaseListboxBase::SelectItem(CJX_JXTLCViewItem* item, bool select, bool additive) {
  if (!m_pView) return 0;
  return m_pView->SetItemSelection(item ? item->m_hItem : 0, select, additive);
}

int CJX_JXTLCBaseListboxBase::SelectItemEx(CJX_JXTLCViewItem* item, bool select, bool additive) {
  if (m_pView && m_bCheckFollowsSelection) {
    if (!additive)
      for (CJX_JXTLCViewItem* x = m_pView->GetFirstItem(); x; x = m_pView->GetNextItem(x)) SetItemCheckTree(x, false, true);
    SetItemCheckTree(item, select, true);
  }
  return SelectItem(item, select, additive);
}

void CJX_JXTLCBaseListboxBase::SetAnchorItem(CJX_JXTLCViewItem* item) {
  if (m_pView) m_pView->SetAnchorItem(item);
}

void CJX_JXTLCBaseListboxBase::RangeSelect(CJX_JXTLCViewItem* clicked) {
  CJX_JXTLCViewItem* anchor = GetCaretItem();
  if (!anchor) {
    SelectItem(clicked, true, false);
    return;
  }
  bool inside = false;
  ForEachVisible([&](CJX_JXTLCViewItem* x) {
    const bool edge = x == anchor || x == clicked;
    bool in = inside || edge;
    if (edge && (anchor == clicked || inside)) inside = false;
    else if (edge) inside = true;
    SelectItemEx(x, in, true);
  });
  SetAnchorItem(anchor);
}

void CJX_JXTLCBaseListboxBase::CopySelectionToChecks() {
  ForEachVisible([&](CJX_JXTLCViewItem* x) { SetItemCheckTree(x, m_pView->IsItemSelected(x), true); });
}

void CJX_JXTLCBaseListboxBase::SetCheckFollowsSelection(bool on) {
  m_bCheckFollowsSelection = on;
  if (on) CopySelectionToChecks();
}

void CJX_JXTLCBaseListboxBase::OnButtonDownNotify(const JXTLMouseRecord* record) {
  if (!record) return;
  KillSlowClick();
  if (static_cast<LONG>(record->nClicks) <= 0) {
    s_bNoDrag = true;
    return;
  }
  const POINT client = ToControl(record->x, record->y);
  OnItemButtonDown(client, NotePress(m_pView ? m_pView->HitTestItem(client) : nullptr));
}

CJX_JXTLCViewItem* CJX_JXTLCBaseListboxBase::NotePress(CJX_JXTLCViewItem* item) {
  KillSlowClick();
  SetRectEmpty(&m_rcPressedItem);
  if (item && m_pView->GetItemRect(item, &m_rcPressedItem)) {
    HWND control = m_pView->GetControlWindow();
    ::MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&m_rcPressedItem), 2);
  }
  s_bNoDrag = item == nullptr;
  m_bDragging = false;
  return item;
}

void CJX_JXTLCBaseListboxBase::OnItemButtonDown(POINT client, CJX_JXTLCViewItem* item) {
  if (!item || !m_pView) {
    s_bNoDrag = true;
    return;
  }
  CJX_JXTLCView* v = m_pView;
  const bool multi = (v->GetViewStyle() & JXTLS_MULTISELECT) != 0;
  if (m_nClickSelectionMode == 1) {
    SelectItem(item, !v->IsItemSelected(item), true);
    NotifySelChange();
  } else if (m_nClickSelectionMode == 0 && !v->IsItemSelected(item) && item->IsSelectable() &&
             !(v->GetCheckBoxMode() && item->WantsCheckImage() && v->IsPointOnCheckImage(item, client.x, client.y))) {
    if (KeyDown(VK_SHIFT) && multi) RangeSelect(item);
    else SelectItem(item, true, KeyDown(VK_CONTROL));
    m_bSelectedAtButtonDown = true;
    if (m_bCheckFollowsSelection) CopySelectionToChecks();
    NotifySelChange();
  }
  s_bNoDrag = false;
  m_bDragging = false;
}

void CJX_JXTLCBaseListboxBase::OnItemButtonUp(POINT client, CJX_JXTLCViewItem* item) {
  if (m_pView && !item) {
    RECT inside{0, 0, 0, 0};
    if (HWND control = m_pView->GetControlWindow()) ::GetClientRect(control, &inside);
    if (PtInRect(&inside, client)) {
      SelectItem(nullptr, false, false);
      NotifySelChange();
    }
  } else if (m_pView && m_bSelectedAtButtonDown) {
    m_bSelectedAtButtonDown = false;
  } else if (m_pView) {
    CJX_JXTLCView* v = m_pView;
    bool notify = v->IsActive() == 0;
    const bool shift = KeyDown(VK_SHIFT), ctrl = KeyDown(VK_CONTROL);
    if (v->GetCheckBoxMode() && item->WantsCheckImage() && v->IsPointOnCheckImage(item, client.x, client.y)) {
      SetItemCheckTree(item, !v->IsItemChecked(item), true);
      RedrawItem(item);
      if (m_bCheckFollowsSelection) {
        notify = true;
        ForEachVisible([&](CJX_JXTLCViewItem* x) { SelectItem(x, v->IsItemChecked(x), true); });
        if (v->IsItemChecked(item)) SetAnchorItem(item);
        else if (CJX_JXTLCViewItem* first = v->GetFirstSelectedItem()) SetAnchorItem(first);
      }
    } else if (v->IsItemSelected(item)) {
      if (m_nClickSelectionMode == 0) {
        notify = true;
        if (shift) RangeSelect(item);
        else SelectItem(item, !ctrl, ctrl);
      }
      if (m_bCheckFollowsSelection) CopySelectionToChecks();
      if (!shift && !ctrl && !m_bDragging && m_hWnd) {
        m_nSlowClickTimer = ::SetTimer(m_hWnd, JXTLC_TIMER_SLOWCLICK, GetDoubleClickTime() + 200, nullptr);
        m_ptSlowClick = client;
        ::ClientToScreen(v->GetControlWindow(), &m_ptSlowClick);
      }
    }
    SetRectEmpty(&m_rcPressedItem);
    if (notify) NotifySelChange();
    m_bSelectedAtButtonDown = false;
  }
  s_bNoDrag = false;
  m_bDragging = false;
}

void CJX_JXTLCBaseListboxBase::OnItemActivated(CJX_JXTLCViewItem* item, const POINT*) {
  if (!item || !m_hWnd) return;
  if (HWND parent = ::GetParent(m_hWnd))
    ::PostMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID() & 0xFFFF, LBN_DBLCLK), reinterpret_cast<LPARAM>(m_hWnd));
}

void CJX_JXTLCBaseListboxBase::OnSelectionChanged(int type) {
  if (!m_pView) return;
  if (type != 2 && type != 4) {
    if (CJX_JXTLCViewItem* first = m_pView->GetFirstSelectedItem()) SetAnchorItem(first);
    if (m_bCheckFollowsSelection) CopySelectionToChecks();
    return;
  }
  HWND control = m_pView->GetControlWindow();
  POINT p{0, 0};
  GetCursorPos(&p);
  if (control) ::ScreenToClient(control, &p);
  CJX_JXTLCViewItem* item = m_pView->HitTestItem(p);
  if (!item || !m_pView->IsItemSelected(item)) item = m_pView->GetFirstSelectedItem();
  if (!item) return;
  SetAnchorItem(item);
  if (type == 4) NotifySelChange();
}

// ---------------------------------------------------------------- check marks

void CJX_JXTLCBaseListboxBase::SetItemCheck(CJX_JXTLCViewItem* item, bool checked, bool propagate) {
  if (!m_pView || !item || !CanCheckItem(item)) return;
  CJX_JXTLCView* v = m_pView;
  bool partialChanged = false;
  if (m_bHierarchicalChecks && propagate) {
    int total = 0;
    const int n = v->CountCheckedChildren(item, true, &total);
    const bool had = v->IsItemThirdState(item);
    const bool now = checked && n > 0 && n != total;
    v->SetItemThirdState(item, now);
    partialChanged = had != now;
  }
  const bool was = v->IsItemChecked(item);
  v->SetItemChecked(item, checked);
  if (was != checked || partialChanged) OnItemCheckChanged(item);
}

void CJX_JXTLCBaseListboxBase::PropagateCheck(CJX_JXTLCViewItem* item, bool checked, bool withChildren) {
  CJX_JXTLCView* v = m_pView;
  while (v && item) {
    if (withChildren) {
      // Every descendant, depth first, children in order.
      CJX_JXTLCViewItem* end = v->GetNextSiblingItem(item);
      for (CJX_JXTLCViewItem* p = item; !end && p; p = v->GetParentItem(p)) end = v->GetNextSiblingItem(p);
      for (CJX_JXTLCViewItem* x = v->GetNextItem(item); x && x != end; x = v->GetNextItem(x))
        SetItemCheck(x, checked, false);
    }
    SetItemCheck(item, checked, true);
    CJX_JXTLCViewItem* parent = v->GetParentItem(item);
    if (!checked) {
      checked = parent && v->CountCheckedChildren(parent, true, nullptr) > 0;
    } else if (v->HasChildren(item) && v->CountCheckedChildren(item, true, nullptr) == 0) {
      PropagateCheck(item, false, false);
    }
    item = parent;
    withChildren = false;
  }
}

void CJX_JXTLCBaseListboxBase::SetItemCheckTree(CJX_JXTLCViewItem* item, bool checked, bool withChildren) {
  if (!m_pView || !item) return;
  if (!m_bHierarchicalChecks) {
    SetItemCheck(item, checked, true);
    if (m_bCheckAppliesToSelection && m_pView->IsItemSelected(item))
      for (CJX_JXTLCViewItem* s = m_pView->GetFirstSelectedItem(); s; s = m_pView->GetNextSelectedItem(s))
        if (s != item) SetItemCheck(s, checked, true);
    return;
  }
  PropagateCheck(item, checked, withChildren);
  if (m_pView->IsItemSelected(item))
    for (CJX_JXTLCViewItem* s = m_pView->GetFirstSelectedItem(); s; s = m_pView->GetNextSelectedItem(s))
      if (s != item) PropagateCheck(s, checked, withChildren);
}

// ---------------------------------------------------------------- keys

int CJX_JXTLCBaseListboxBase::OnEditingKey(UINT key) {
  CJX_JXTLCView* v = m_pView;
  switch (key) {
    case 'A':
      if (!KeyDown(VK_CONTROL) || !(v->GetViewStyle() & JXTLS_MULTISELECT)) return 0;
      SelectAll(true);
      NotifySelChange();
      return 1;
    case VK_F2:
      if (CJX_JXTLCViewItem* focus = v->GetFocusItem()) EditItemLabel(focus);
      return 1;
    case VK_SPACE:
      if (CJX_JXTLCViewItem* focus = v->GetFocusItem(); focus && v->GetCheckBoxMode() && focus->WantsCheckImage()) {
        SetItemCheckTree(focus, !v->IsItemChecked(focus), true);
        RedrawItem(focus);
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

int CJX_JXTLCBaseListboxBase::OnKeyDown(UINT key, UINT, UINT, bool extra) {
  if (!m_pView) return 0;
  CJX_JXTLCView* v = m_pView;
  const bool shift = KeyDown(VK_SHIFT);
  switch (key) {
    case VK_PRIOR: v->MoveFocusByPage(false); return 1;
    case VK_NEXT: v->MoveFocusByPage(true); return 1;
    case VK_END: v->MoveFocusToEnd(true, shift); return 1;
    case VK_HOME: v->MoveFocusToEnd(false, shift); return 1;
    case VK_UP:
    case VK_DOWN: v->MoveFocusByRow(key == VK_UP, shift, extra); return 1;
    case VK_LEFT:
    case VK_RIGHT: break;
    default: return OnEditingKey(key);
  }
  const bool left = key == VK_LEFT;
  const int mode = v->GetViewMode();
  if (mode >= 4 && mode <= 6) {
    v->MoveFocus(left, shift, extra);
    return 1;
  }
  CJX_JXTLCViewItem* caret = GetCaretItem();
  if (!caret) return 1;
  CJXTreeListBaseV1_13* control = v->GetControl();
  auto selectAlone = [&](CJX_JXTLCViewItem* x) {
    SelectItem(x, true, false);
    if (control) control->EnsureVisible(x->m_hItem);
  };
  CJX_JXTLCViewItem* parent = v->GetParentItem(caret);
  const bool expanded = v->IsItemExpanded(caret);
  if (left && (parent || expanded)) {
    if (expanded) v->ExpandItem(caret, false, false);
    else selectAlone(parent);
  } else if (!left && caret->CanHaveChildren()) {
    CJX_JXTLCViewItem* child = expanded ? v->GetFirstItem(caret) : nullptr;
    if (child) {
      selectAlone(child);
    } else {
      v->ExpandItem(caret, true, false);
      selectAlone(caret);
    }
  } else {
    v->MoveFocus(left, shift, extra);
  }
  return 1;
}
