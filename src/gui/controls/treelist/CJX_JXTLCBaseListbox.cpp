#include "gui/controls/treelist/CJX_JXTLCBaseListbox.h"

#include "platform/ui/HeaderControl.h"

void CJX_JXTLCBaseListbox::RaiseItemsDeleted(int deleted, int remaining) {
  CJX_Sender sender(this, GetDlgCtrlID());
  FireItemsDeleted(&sender, deleted, remaining);
}

void CJX_JXTLCBaseListbox::RaiseKillFocus(HWND other) {
  CJX_Sender sender(this, GetDlgCtrlID());
  FireKillFocus(&sender, other);
}

void CJX_JXTLCBaseListbox::RaiseSetFocus(HWND other) {
  CJX_Sender sender(this, GetDlgCtrlID());
  FireSetFocus(&sender, other);
}

LRESULT CJX_JXTLCBaseListbox::OnClick(JXTLNotify* n) {
  CJX_JXTLCView* view = m_pView.get();
  CJX_JXTLCViewItem* item = view->ItemOf(n->item);
  CJX_Sender sender(this, GetDlgCtrlID());
  if (FireItemClicked(&sender, item, n->pt.x, n->pt.y, n->flags)) return 1;
  if (!item) return 1;
  m_pCurrentItem = item;
  if (view->GetCheckBoxMode() && item->WantsCheckImage() && view->IsPointOnCheckImage(item, n->pt.x, n->pt.y)) {
    view->SetItemChecked(item, !view->IsItemChecked(item));
    FireCheckChanged(&sender, item, view->GetItemState(item), true);
    return 1;
  }
  if (!item->CanBeSelected()) return 1;
  const bool multi = (view->GetViewStyle() & JXTLS_MULTISELECT) != 0;
  if (multi && (n->flags & MK_CONTROL)) {
    view->SetItemSelection(item->m_hItem, !view->IsItemSelected(item), true);
  } else if (multi && (n->flags & MK_SHIFT) && view->GetFocusItem()) {
    // From the focus item to the clicked one, in the order on the screen.
    CJX_JXTLCViewItem* from = view->GetFocusItem();
    int a = view->GetItemIndexOf(from), b = view->GetItemIndexOf(item);
    bool down = b >= a;
    view->SelectAll(false);
    for (CJX_JXTLCViewItem* i = from; i; i = down ? view->GetNextVisibleItem(i) : view->GetPrevVisibleItem(i)) {
      view->SetItemSelection(i->m_hItem, true, true);
      if (i == item) break;
    }
  } else {
    view->SetItemSelection(item->m_hItem, true, false);
  }
  FireSelectionChanged(&sender, view->GetFocusItem());
  return 1;
}

LRESULT CJX_JXTLCBaseListbox::OnKey(UINT key) {
  CJX_JXTLCView* view = m_pView.get();
  CJX_Sender sender(this, GetDlgCtrlID());
  if (FireKeyDown(&sender, key)) return 1;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const int mode = view->GetViewMode();
  const bool tiles = mode >= 4 && mode <= 6;
  CJX_JXTLCViewItem* moved = nullptr;
  switch (key) {
    case VK_UP: moved = tiles ? MoveFocusByRow(true, shift, false) : MoveFocus(true, shift, true); break;
    case VK_DOWN: moved = tiles ? MoveFocusByRow(false, shift, false) : MoveFocus(false, shift, true); break;
    case VK_LEFT:
      if (!tiles) return 0;  // the control collapses
      moved = MoveFocus(true, shift, true);
      break;
    case VK_RIGHT:
      if (!tiles) return 0;  // the control expands
      moved = MoveFocus(false, shift, true);
      break;
    case VK_PRIOR: moved = view->MoveFocusByPage(false); break;
    case VK_NEXT: moved = view->MoveFocusByPage(true); break;
    case VK_HOME: moved = view->MoveFocusToEnd(false, shift); break;
    case VK_END: moved = view->MoveFocusToEnd(true, shift); break;
    case 'A':
      if (!ctrl) return 0;
      SelectAll(true);
      FireSelectionChanged(&sender, view->GetFocusItem());
      return 1;
    case VK_F2:
      if (CJX_JXTLCViewItem* focus = view->GetFocusItem()) EditItemLabel(focus);
      return 1;
    case VK_SPACE:
      if (CJX_JXTLCViewItem* focus = view->GetFocusItem(); focus && view->GetCheckBoxMode() && focus->WantsCheckImage()) {
        view->SetItemChecked(focus, !view->IsItemChecked(focus));
        FireCheckChanged(&sender, focus, view->GetItemState(focus), false);
      }
      return 1;
    default:
      return 0;
  }
  if (moved) FireSelectionChanged(&sender, moved);
  return 1;
}

LRESULT CJX_JXTLCBaseListbox::OnControlNotify(WPARAM code, JXTLNotify* n) {
  if (!m_pView || !n) return 0;
  CJX_JXTLCView* view = m_pView.get();
  CJX_Sender sender(this, GetDlgCtrlID());
  switch (code) {
    case JXTLCN_CLICK:
      // The press prepares a drag of the selection; the listeners' rules select.
      NotePress(n);
      return OnClick(n);
    case JXTLCN_BUTTONUP:
      return 1;
    case JXTLCN_DBLCLK: {
      CJX_JXTLCViewItem* item = view->ItemOf(n->item);
      if (FireItemDoubleClicked(&sender, item)) return 1;
      if (item && view->HasChildren(item)) view->ExpandItem(item, !view->IsItemExpanded(item), false);
      return 1;
    }
    case JXTLCN_RCLICK: {
      POINT screen = n->pt;
      ClientToScreen(n->hwndFrom, &screen);
      FireItemRightClicked(&sender, view->ItemOf(n->item), n->pt.x, n->pt.y, screen.x, screen.y);
      return 1;
    }
    case JXTLCN_KEYDOWN:
      return OnKey(n->key);
    case JXTLCN_EXPANDED:
      FireItemExpanded(&sender, view->ItemOf(n->item));
      return 1;
    case JXTLCN_ENDLABELEDIT: {
      CJX_JXTLCViewItem* item = view->ItemOf(n->item);
      FireLabelEdited(&sender, item, n->text, n->text != nullptr);
      return 1;
    }
    case JXTLCN_SCROLLED:
      FireScrolled(&sender, view->ItemOf(n->item), view->GetControl() ? view->GetControl()->GetArrangement() : 0);
      return 1;
    case JXTLCN_HEADERCLICK: {
      LPARAM id = 0;
      if (CJXTreeListHeader* header = view->GetControl() ? view->GetControl()->GetHeader() : nullptr) {
        HDITEM item{};
        item.mask = HDI_LPARAM;
        SendMessage(header->GetSafeHwnd(), HDM_GETITEM, n->flags, reinterpret_cast<LPARAM>(&item));
        id = item.lParam;
      }
      FireHeaderClicked(&sender, static_cast<int>(n->flags), id);
      return 1;
    }
    default:
      return CJX_JXTLCBaseListboxBase::OnControlNotify(code, n);
  }
}

LRESULT CJX_JXTLCBaseListbox::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  return CJX_JXTLCBaseListboxBase::WindowProc(msg, wParam, lParam);
}
