// The tree-list view's item operations: insertion, removal, traversal,
// selection and focus, keys and page scrolling, check states and labels.
#include "gui/controls/treelist/CJX_JXTLCView.h"

#include "gui/controls/treelist/CJX_JXTLCBaseListboxBase.h"

#include <algorithm>

// The control keeps the item object's address as item data, put there by the insert methods. A
// zero handle, or item data of 0, gives null, so traversal results can be passed in unchecked.
CJX_JXTLCViewItem* CJX_JXTLCView::ItemOf(HJXTLITEM handle) const {
  if (!m_pControl || !handle) return nullptr;
  return reinterpret_cast<CJX_JXTLCViewItem*>(m_pControl->GetItemData(handle));
}

// Runs before the control's insert call, so the item already knows its message window when it goes
// in. GetSafeHwnd gives null for an owner whose window does not exist yet; without any owner the
// item keeps the window it had.
void CJX_JXTLCView::Adopt(CJX_JXTLCViewItem* item) {
  if (m_pOwner) item->m_hOwnerWnd = m_pOwner->GetSafeHwnd();
}

// While m_bRedraw is off, changes pile up without a repaint. Handle 0 names no single item, which
// is why the drop marker methods test for 0 before they redraw one.
void CJX_JXTLCView::AfterChange() {
  if (m_pControl && m_bRedraw) m_pControl->RedrawItem(0);
}

// ---------------------------------------------------------------- insertion and removal

HJXTLITEM CJX_JXTLCView::AddItem(CJX_JXTLCViewItem* item) { return InsertItem(item, nullptr, nullptr); }

// A null before appends at the end of parent's children. Otherwise the item goes behind before's
// previous sibling, or first when before has no such sibling or is not in the control. With
// children A, B, C, inserting before C links behind B, and inserting before A takes JXTLI_FIRST. A
// parent that is null or has no handle means root level.
HJXTLITEM CJX_JXTLCView::InsertItem(CJX_JXTLCViewItem* item, CJX_JXTLCViewItem* parent, CJX_JXTLCViewItem* before) {
  if (!m_pControl || !item) return 0;
  Adopt(item);
  HJXTLITEM parentHandle = parent && parent->m_hItem ? parent->m_hItem : JXTLI_ROOT;
  HJXTLITEM after = JXTLI_LAST;
  if (before) {
    HJXTLITEM prev = before->m_hItem ? m_pControl->GetPrevSiblingItem(before->m_hItem) : 0;
    after = prev ? prev : JXTLI_FIRST;
  }
  if (item->m_hItem) {
    // Already known to the control (kept by RemoveItem): move it there.
    m_pControl->RelinkItem(item->m_hItem, parentHandle, after);
  } else {
    // The object's address becomes the item data that ItemOf reads back, so the object must
    // outlive its place in the control. Only a new item widens the tiles of mode 5; a relinked one
    // does not come through here.
    item->m_hItem = m_pControl->InsertItem(item->GetText().c_str(), reinterpret_cast<LPARAM>(item), parentHandle, after);
    if (item->m_hItem && m_nViewMode == 5) GrowTileForItem(item);
  }
  AfterChange();
  return item->m_hItem;
}

// Here position counts items of the whole tree in GetNextItem order, not parent's children.
// Position 0 or less goes first. Position 3 starts at the first item, steps twice and links behind
// the third; a position past the end runs out of items and appends.
HJXTLITEM CJX_JXTLCView::InsertItemAt(CJX_JXTLCViewItem* item, CJX_JXTLCViewItem* parent, int position) {
  if (!m_pControl || !item) return 0;
  Adopt(item);
  HJXTLITEM parentHandle = parent && parent->m_hItem ? parent->m_hItem : JXTLI_ROOT;
  HJXTLITEM after = JXTLI_FIRST;
  if (position > 0) {
    CJX_JXTLCViewItem* at = GetFirstItem();
    for (int i = 1; at && i < position; ++i) at = GetNextItem(at);
    after = at ? at->m_hItem : JXTLI_LAST;
  }
  if (item->m_hItem) m_pControl->RelinkItem(item->m_hItem, parentHandle, after);
  else {
    item->m_hItem = m_pControl->InsertItem(item->GetText().c_str(), reinterpret_cast<LPARAM>(item), parentHandle, after);
    if (item->m_hItem && m_nViewMode == 5) GrowTileForItem(item);
  }
  AfterChange();
  return item->m_hItem;
}

// A null previous appends, while a previous that has no handle puts the item first. Unlike the
// other two insert methods this one reports a refused link or insertion, and then returns without
// a redraw.
bool CJX_JXTLCView::InsertItemAfter(CJX_JXTLCViewItem* item, CJX_JXTLCViewItem* parent, CJX_JXTLCViewItem* previous) {
  if (!m_pControl || !item) return false;
  Adopt(item);
  HJXTLITEM parentHandle = parent && parent->m_hItem ? parent->m_hItem : JXTLI_ROOT;
  HJXTLITEM after = !previous ? JXTLI_LAST : previous->m_hItem ? previous->m_hItem : JXTLI_FIRST;
  if (item->m_hItem) {
    if (!m_pControl->RelinkItem(item->m_hItem, parentHandle, after)) return false;
  } else {
    item->m_hItem = m_pControl->InsertItem(item->GetText().c_str(), reinterpret_cast<LPARAM>(item), parentHandle, after);
    if (!item->m_hItem) return false;
    if (m_nViewMode == 5) GrowTileForItem(item);
  }
  AfterChange();
  return true;
}

// Neither way deletes the item object, which stays with the caller; DeleteItem is the one that
// destroys it. With keep the control's entry survives and m_hItem stays set, which is how the
// insert methods know to relink the item instead of creating it again.
bool CJX_JXTLCView::RemoveItem(CJX_JXTLCViewItem* item, bool keep) {
  if (!m_pControl || !item || !item->m_hItem) return false;
  if (m_hFocus == item->m_hItem) m_hFocus = 0;
  if (keep) {
    m_pControl->UnlinkItem(item->m_hItem);
  } else {
    // Has to come before the control's delete, because the walk reads the child and sibling links
    // that the delete takes away.
    ClearHandlesBelow(item->m_hItem);
    m_pControl->DeleteItem(item->m_hItem);
    item->m_hItem = 0;
  }
  AfterChange();
  return true;
}

// The descendants' objects lose their handles when the control deletes them.
void CJX_JXTLCView::ClearHandlesBelow(HJXTLITEM h) {
  // A child's own subtree is cleared first, then its object. The control's links stay untouched,
  // so the step to the next sibling still works after the object has lost its handle.
  for (HJXTLITEM c = m_pControl->GetChildItem(h); c; c = m_pControl->GetNextSiblingItem(c)) {
    ClearHandlesBelow(c);
    if (CJX_JXTLCViewItem* child = ItemOf(c)) child->m_hItem = 0;
  }
}

void CJX_JXTLCView::DeleteChildren(CJX_JXTLCViewItem* item) {
  if (!m_pControl || !item || !item->m_hItem) return;
  HJXTLITEM c = m_pControl->GetChildItem(item->m_hItem);
  while (c) {
    // The sibling is fetched first, because DeleteItem ends the life of c and its links.
    HJXTLITEM next = m_pControl->GetNextSiblingItem(c);
    DeleteItem(ItemOf(c));
    c = next;
  }
}

// Destroys the item and its whole subtree, objects included, so no caller may use the pointer
// afterwards. DeleteChildren calls back into this method for each child, so the deepest objects go
// first.
bool CJX_JXTLCView::DeleteItem(CJX_JXTLCViewItem* item) {
  if (!m_pControl || !item || !item->m_hItem) return false;
  DeleteChildren(item);
  // The view's own references to the item are dropped while its handle and address are still
  // valid. Left in place, m_hFocus would name a deleted entry and m_marked would hold a dangling
  // pointer.
  if (m_hFocus == item->m_hItem) m_hFocus = 0;
  if (m_hDropHighlight == item->m_hItem) m_hDropHighlight = 0;
  m_marked.erase(std::remove(m_marked.begin(), m_marked.end(), item), m_marked.end());
  m_pControl->DeleteItem(item->m_hItem);
  item->m_hItem = 0;
  delete item;
  AfterChange();
  return true;
}

// Destroys the item objects too, unlike DeleteRootItems. The view's handles and marks are cleared
// even when there is no control.
void CJX_JXTLCView::DeleteAllItems() {
  m_hFocus = 0;
  m_hDropAfter = m_hDropBefore = m_hDropHighlight = 0;
  m_marked.clear();
  if (!m_pControl) return;
  // Depth first, always to the first child first; each leaf goes when reached.
  HJXTLITEM h = m_pControl->GetRootItem();
  // For a root A with children B and C the order is B, C, A. After C there is no sibling, so the
  // walk returns to A, which by then has no children and is treated as a leaf. The next handle is
  // taken before h is deleted.
  while (h) {
    if (HJXTLITEM child = m_pControl->GetChildItem(h)) {
      h = child;
      continue;
    }
    HJXTLITEM next = m_pControl->GetNextSiblingItem(h);
    if (!next) next = m_pControl->GetParentItem(h);
    CJX_JXTLCViewItem* item = ItemOf(h);
    if (item) item->m_hItem = 0;
    // With the item data at 0, ItemOf yields null for this handle from here on, so nothing can
    // reach the object while the control takes the entry out.
    m_pControl->SetItemData(h, 0);
    m_pControl->DeleteItem(h);
    delete item;
    h = next;
  }
  m_pControl->DeleteAllItems();
  if (m_nViewMode == 5) FitTilesToTexts();
  AfterChange();
}

// Empties the control but leaves the item objects alive, with handles of 0, so they can be
// inserted again as new items. Each pass deletes the current first root, and the loop ends when
// none is left.
void CJX_JXTLCView::DeleteRootItems() {
  m_hFocus = 0;
  if (!m_pControl) return;
  while (HJXTLITEM root = m_pControl->GetRootItem()) {
    ClearHandlesBelow(root);
    if (CJX_JXTLCViewItem* item = ItemOf(root)) item->m_hItem = 0;
    m_pControl->DeleteItem(root);
  }
  AfterChange();
}

// Deletes the selected items one by one and then selects the item that followed the last one
// deleted. The selection is asked for anew after each deletion, because deleting an item also
// destroys selected items in its subtree.
void CJX_JXTLCView::DeleteSelectedItems() {
  if (!m_pControl) return;
  CJX_JXTLCViewItem* successor = nullptr;
  CJX_JXTLCViewItem* item = GetFirstSelectedItem();
  while (item) {
    // The successor in tree order skips the item's own subtree.
    HJXTLITEM s = 0;
    // Looks for a next sibling on the item itself, then on its parent, and so on upwards. It must
    // be done before the deletion, while these links still exist.
    for (HJXTLITEM a = item->m_hItem; a && !s; a = m_pControl->GetParentItem(a)) s = m_pControl->GetNextSiblingItem(a);
    successor = ItemOf(s);
    // With A, B, C, D in a row and B and C selected, deleting B looks past C and finds D; deleting
    // C finds D again, and D ends up selected.
    while (successor && IsItemSelected(successor)) {
      // A selected successor goes too; keep looking past it.
      HJXTLITEM t = 0;
      for (HJXTLITEM a = successor->m_hItem; a && !t; a = m_pControl->GetParentItem(a))
        t = m_pControl->GetNextSiblingItem(a);
      successor = ItemOf(t);
    }
    DeleteItem(item);
    item = GetFirstSelectedItem();
  }
  // Without a successor, as when the last item was deleted or nothing was selected to begin with,
  // the selection falls to the first root item.
  if (successor && successor->m_hItem) {
    SetItemSelection(successor->m_hItem, true, false);
    m_pControl->EnsureVisible(successor->m_hItem);
    m_hFocus = successor->m_hItem;
  } else if (HJXTLITEM root = m_pControl->GetRootItem()) {
    SetItemSelection(root, true, false);
    m_pControl->EnsureVisible(root);
  }
  AfterChange();
}

// ---------------------------------------------------------------- traversal

CJX_JXTLCViewItem* CJX_JXTLCView::GetFirstItem(CJX_JXTLCViewItem* parent) {
  if (!m_pControl) return nullptr;
  if (parent) return parent->m_hItem ? ItemOf(m_pControl->GetChildItem(parent->m_hItem)) : nullptr;
  return ItemOf(m_pControl->GetRootItem());
}

CJX_JXTLCViewItem* CJX_JXTLCView::GetNextSiblingItem(CJX_JXTLCViewItem* item) {
  return m_pControl && Handle(item) ? ItemOf(m_pControl->GetNextSiblingItem(item->m_hItem)) : nullptr;
}
CJX_JXTLCViewItem* CJX_JXTLCView::GetPrevSiblingItem(CJX_JXTLCViewItem* item) {
  return m_pControl && Handle(item) ? ItemOf(m_pControl->GetPrevSiblingItem(item->m_hItem)) : nullptr;
}
CJX_JXTLCViewItem* CJX_JXTLCView::GetParentItem(CJX_JXTLCViewItem* item) {
  return m_pControl && Handle(item) ? ItemOf(m_pControl->GetParentItem(item->m_hItem)) : nullptr;
}

// Steps through the tree parent first, entering collapsed items as well; GetNextVisibleItem is the
// counterpart that follows the display. After a childless item it takes the next sibling of the
// nearest ancestor that has one, and null ends the tree.
CJX_JXTLCViewItem* CJX_JXTLCView::GetNextItem(CJX_JXTLCViewItem* item) {
  if (!m_pControl || !Handle(item)) return nullptr;
  if (HJXTLITEM c = m_pControl->GetChildItem(item->m_hItem)) return ItemOf(c);
  for (HJXTLITEM a = item->m_hItem; a; a = m_pControl->GetParentItem(a))
    if (HJXTLITEM n = m_pControl->GetNextSiblingItem(a)) return ItemOf(n);
  return nullptr;
}

// The exact reverse of GetNextItem: without a previous sibling the parent comes before the item.
// If the previous sibling P has children Q and R, and R has a child S, the answer is S.
CJX_JXTLCViewItem* CJX_JXTLCView::GetPrevItem(CJX_JXTLCViewItem* item) {
  if (!m_pControl || !Handle(item)) return nullptr;
  HJXTLITEM p = m_pControl->GetPrevSiblingItem(item->m_hItem);
  if (!p) return ItemOf(m_pControl->GetParentItem(item->m_hItem));
  // The previous sibling's last descendant.
  for (HJXTLITEM c = m_pControl->GetChildItem(p); c; c = m_pControl->GetChildItem(p)) {
    p = c;
    while (HJXTLITEM n = m_pControl->GetNextSiblingItem(p)) p = n;
  }
  return ItemOf(p);
}

CJX_JXTLCViewItem* CJX_JXTLCView::GetNextVisibleItem(CJX_JXTLCViewItem* item) {
  return m_pControl && Handle(item) ? ItemOf(m_pControl->GetNextVisibleItem(item->m_hItem)) : nullptr;
}
CJX_JXTLCViewItem* CJX_JXTLCView::GetPrevVisibleItem(CJX_JXTLCViewItem* item) {
  return m_pControl && Handle(item) ? ItemOf(m_pControl->GetPrevVisibleItem(item->m_hItem)) : nullptr;
}
CJX_JXTLCViewItem* CJX_JXTLCView::GetFirstVisibleItem() {
  return m_pControl ? ItemOf(m_pControl->GetFirstVisibleItem()) : nullptr;
}

// Goes to the last sibling, then into its children only if it is expanded, and repeats this until
// neither step is possible. "Visible" means not hidden by a collapsed parent; the item may well be
// scrolled out of the window.
CJX_JXTLCViewItem* CJX_JXTLCView::GetLastVisibleItem() {
  if (!m_pControl) return nullptr;
  HJXTLITEM h = m_pControl->GetRootItem();
  if (!h) return nullptr;
  for (;;) {
    if (HJXTLITEM n = m_pControl->GetNextSiblingItem(h)) {
      h = n;
    } else if ((m_pControl->GetItemState(h) & JXTLIS_EXPANDED) && m_pControl->GetChildItem(h)) {
      h = m_pControl->GetChildItem(h);
    } else {
      return ItemOf(h);
    }
  }
}

CJX_JXTLCViewItem* CJX_JXTLCView::GetFirstSelectedItem() {
  return m_pControl ? ItemOf(m_pControl->GetFirstSelectedItem()) : nullptr;
}
CJX_JXTLCViewItem* CJX_JXTLCView::GetNextSelectedItem(CJX_JXTLCViewItem* item) {
  return m_pControl && Handle(item) ? ItemOf(m_pControl->GetNextSelectedItem(item->m_hItem)) : nullptr;
}

// The stored focus counts only while its item is selected. Otherwise the control's selection is
// refreshed and its first selected item becomes the new m_hFocus, so this query can change the
// view's state.
CJX_JXTLCViewItem* CJX_JXTLCView::GetFocusItem() {
  if (!m_pControl) return nullptr;
  if (!m_hFocus || !(m_pControl->GetItemState(m_hFocus) & JXTLIS_SELECTED)) {
    m_pControl->RefreshSelection();
    m_hFocus = m_pControl->GetFirstSelectedItem();
  }
  return ItemOf(m_hFocus);
}

// Index 0 is the first item, counted in GetNextItem order with collapsed subtrees included. A
// negative n also gives the first item, and an n past the end gives null.
CJX_JXTLCViewItem* CJX_JXTLCView::GetItemDataByIndex(int n) {
  CJX_JXTLCViewItem* item = GetFirstItem();
  for (int i = 0; item && i < n; ++i) item = GetNextItem(item);
  return item;
}

// The walk visits the tree from its start, so the cost grows with the index. A handle that is not
// found gives 0, the same answer as for the first item; GetItemIndexOf tells the two apart with
// -1.
int CJX_JXTLCView::GetItemIndex(HJXTLITEM handle) {
  int i = 0;
  for (CJX_JXTLCViewItem* item = GetFirstItem(); item; item = GetNextItem(item), ++i)
    if (item->m_hItem == handle) return i;
  return 0;
}

int CJX_JXTLCView::GetItemIndexOf(CJX_JXTLCViewItem* target) {
  if (!target) return -1;
  int i = 0;
  for (CJX_JXTLCViewItem* item = GetFirstItem(); item; item = GetNextItem(item), ++i)
    if (item == target) return i;
  return -1;
}

int CJX_JXTLCView::GetFocusedItemIndex() {
  CJX_JXTLCViewItem* focus = GetFocusItem();
  return focus ? GetItemIndexOf(focus) : -1;
}

CJX_JXTLCViewItem* CJX_JXTLCView::HitTestItem(POINT client) {
  return m_pControl ? ItemOf(m_pControl->HitTest(client.x, client.y, 0)) : nullptr;
}

// ---------------------------------------------------------------- state

int CJX_JXTLCView::SetItemSelection(HJXTLITEM handle, bool select, bool extend) {
  if (!m_pControl) return 0;
  if (!handle) {
    HJXTLITEM root = m_pControl->GetRootItem();
    // The root is selected first and then loses its selected bit, which leaves no item selected.
    m_pControl->SelectItem(root);
    if (root) m_pControl->SetItemState(root, 0, JXTLIS_SELECTED);
    m_hFocus = 0;
    return 0;
  }
  if ((m_dwViewStyle & JXTLS_MULTISELECT) && extend) {
    // Throughout this code the second argument of SetItemState holds the bits to set and the third
    // those to clear.
    m_pControl->SetItemState(handle, select ? JXTLIS_SELECTED : 0, select ? 0 : JXTLIS_SELECTED);
  } else {
    m_pControl->SelectItem(handle);
    if (!select) m_pControl->SetItemState(handle, 0, JXTLIS_SELECTED);
  }
  if (select) m_hFocus = handle;
  else if (m_hFocus == handle) m_hFocus = m_pControl->GetFirstSelectedItem();
  return 0;
}

// Reaches below the root items only when the control has the JXTLS_SELECTALLCHILDREN style, for
// selecting and clearing alike. Selecting also puts the focus on the first root item; clearing
// leaves m_hFocus as it is.
void CJX_JXTLCView::SelectAll(bool select) {
  if (!m_pControl) return;
  if (select) m_hFocus = m_pControl->GetRootItem();
  bool deep = (m_pControl->GetStyle() & JXTLS_SELECTALLCHILDREN) != 0;
  std::vector<HJXTLITEM> stack;
  for (HJXTLITEM r = m_pControl->GetRootItem(); r; r = m_pControl->GetNextSiblingItem(r)) stack.push_back(r);
  // An explicit stack replaces recursion, so a deep tree costs heap and not call stack. Items come
  // off in reverse order, which makes no difference as each one gets the same state.
  while (!stack.empty()) {
    HJXTLITEM h = stack.back();
    stack.pop_back();
    m_pControl->SetItemState(h, select ? JXTLIS_SELECTED : 0, select ? 0 : JXTLIS_SELECTED);
    if (deep)
      for (HJXTLITEM c = m_pControl->GetChildItem(h); c; c = m_pControl->GetNextSiblingItem(c)) stack.push_back(c);
  }
  AfterChange();
}

bool CJX_JXTLCView::IsItemSelected(CJX_JXTLCViewItem* item) {
  return m_pControl && Handle(item) && (m_pControl->GetItemState(item->m_hItem) & JXTLIS_SELECTED);
}

// The control takes 2 to expand and 1 to collapse. A null item stands for the whole tree and is
// accepted only with flag set; for a single item flag is just passed on to the control.
bool CJX_JXTLCView::ExpandItem(CJX_JXTLCViewItem* item, bool expand, bool flag) {
  if (!m_pControl) return false;
  if (!item) {
    if (!flag) return false;
    return m_pControl->Expand(JXTLI_ROOT, expand ? 2 : 1, TRUE) != FALSE;
  }
  if (!item->m_hItem) return false;
  return m_pControl->Expand(item->m_hItem, expand ? 2 : 1, flag) != FALSE;
}

bool CJX_JXTLCView::IsItemExpanded(CJX_JXTLCViewItem* item) {
  return m_pControl && Handle(item) && (m_pControl->GetItemState(item->m_hItem) & JXTLIS_EXPANDED);
}

bool CJX_JXTLCView::HasChildren(CJX_JXTLCViewItem* item) {
  return m_pControl && Handle(item) && m_pControl->ItemHasChildren(item->m_hItem);
}

// For two bits that exclude each other: setting one clears the other in the same call.
// SetItemChecked(item, false) therefore leaves JXTLIS_UNCHECKED set, not an item without any check
// state.
void CJX_JXTLCView::SetPairState(CJX_JXTLCViewItem* item, UINT on, UINT off, bool set) {
  if (!m_pControl || !Handle(item)) return;
  if (set) m_pControl->SetItemState(item->m_hItem, on, off);
  else m_pControl->SetItemState(item->m_hItem, off, on);
}

// For a bit without an opposite; the item's other state bits are left alone.
void CJX_JXTLCView::SetAloneState(CJX_JXTLCViewItem* item, UINT bit, bool set) {
  if (!m_pControl || !Handle(item)) return;
  m_pControl->SetItemState(item->m_hItem, set ? bit : 0, set ? 0 : bit);
}

void CJX_JXTLCView::SetItemChecked(CJX_JXTLCViewItem* item, bool on) {
  SetPairState(item, JXTLIS_CHECKED, JXTLIS_UNCHECKED, on);
}
bool CJX_JXTLCView::IsItemChecked(CJX_JXTLCViewItem* item) {
  return (GetItemState(item) & JXTLIS_CHECKED) != 0;
}
void CJX_JXTLCView::SetItemThirdState(CJX_JXTLCViewItem* item, bool on) { SetAloneState(item, JXTLIS_THIRDSTATE, on); }
bool CJX_JXTLCView::IsItemThirdState(CJX_JXTLCViewItem* item) {
  return (GetItemState(item) & JXTLIS_THIRDSTATE) != 0;
}
void CJX_JXTLCView::SetItemInactive(CJX_JXTLCViewItem* item, bool on) { SetAloneState(item, JXTLIS_INACTIVE, on); }
bool CJX_JXTLCView::IsItemInactive(CJX_JXTLCViewItem* item) {
  return (GetItemState(item) & JXTLIS_INACTIVE) != 0;
}

UINT CJX_JXTLCView::GetItemState(CJX_JXTLCViewItem* item) {
  return m_pControl && Handle(item) ? m_pControl->GetItemState(item->m_hItem) : 0;
}

// Counts direct children only. With five children, two checked, two unchecked and one with neither
// bit, the result is 2 for either value of checked, and withHandle receives 5. Without an item the
// result is -1 and withHandle is not written.
int CJX_JXTLCView::CountCheckedChildren(CJX_JXTLCViewItem* item, bool checked, int* withHandle) {
  if (!m_pControl || !Handle(item)) return -1;
  UINT bit = checked ? JXTLIS_CHECKED : JXTLIS_UNCHECKED;
  int count = 0, all = 0;
  for (HJXTLITEM c = m_pControl->GetChildItem(item->m_hItem); c; c = m_pControl->GetNextSiblingItem(c)) {
    ++all;
    if (m_pControl->GetItemState(c) & bit) ++count;
  }
  if (withHandle) *withHandle = all;
  return count;
}

// ---------------------------------------------------------------- keys and scrolling

CJX_JXTLCViewItem* CJX_JXTLCView::StepVisible(CJX_JXTLCViewItem* from, bool up) {
  return up ? GetPrevVisibleItem(from) : GetNextVisibleItem(from);
}

// Moves by one displayed item and returns it, or null when there is none in that direction, in
// which case selection and focus stay as they were. A set skip rules out extending: the target is
// then selected on its own.
CJX_JXTLCViewItem* CJX_JXTLCView::MoveFocus(bool up, bool extend, bool skip) {
  if (!m_pControl) return nullptr;
  CJX_JXTLCViewItem* first = GetFirstSelectedItem();
  CJX_JXTLCViewItem* start = first;
  // The first selected item is the start only if it has the focus or is the only one selected.
  // With B, C and D selected and the focus on D, the move starts from D, so the range changes at
  // its moving end.
  if (first && first->m_hItem != m_hFocus) {
    // With more than one selected, start from the last one.
    CJX_JXTLCViewItem* last = nullptr;
    int n = 0;
    for (CJX_JXTLCViewItem* s = first; s; s = GetNextSelectedItem(s), ++n) last = s;
    if (n > 1) start = last;
  }
  if (!start) start = GetFirstVisibleItem();
  if (!start) return nullptr;
  CJX_JXTLCViewItem* next = StepVisible(start, up);
  while (next && skip && !next->IsSelectable()) next = StepVisible(next, up);
  if (!next) return nullptr;
  // In modes up to 3 the item beyond the target is scrolled into view first, so the caret keeps a
  // neighbour in sight. The target follows, because it has to win when the window cannot show
  // both.
  if (m_nViewMode <= 3) {
    CJX_JXTLCViewItem* context = StepVisible(next, up);
    m_pControl->EnsureVisible(context ? context->m_hItem : next->m_hItem);
    if (context) m_pControl->EnsureVisible(next->m_hItem);
  } else {
    m_pControl->EnsureVisible(next->m_hItem);
  }
  if (skip || !extend) {
    m_pControl->SelectItem(next->m_hItem);
  } else if (IsItemSelected(next)) {
    m_pControl->SetItemState(start->m_hItem, 0, JXTLIS_SELECTED);
  } else {
    m_pControl->SetItemState(next->m_hItem, JXTLIS_SELECTED, 0);
  }
  m_hFocus = next->m_hItem;
  AfterChange();
  return next;
}

// Moves a whole row in the tile modes 4 to 6; the other modes hand over to MoveFocus. Null means
// that there was no item to move to.
CJX_JXTLCViewItem* CJX_JXTLCView::MoveFocusByRow(bool up, bool extend, bool skip) {
  if (!m_pControl) return nullptr;
  if (m_nViewMode < 4 || m_nViewMode > 6) return MoveFocus(up, extend, skip);
  CJX_JXTLCViewItem* from = GetFocusItem();
  if (!from) from = GetFirstVisibleItem();
  if (!from) return nullptr;
  int tileWidth = std::max(1, static_cast<int>(m_rcTile.right - m_rcTile.left));
  JXTLSize size;
  m_pControl->GetItemSize(&size);
  // The control's own item width takes precedence over m_rcTile. A list 400 wide with tiles of 120
  // gives 3 steps; the lower bounds of 1 prevent a division by zero and a move of no steps.
  if (size.cx > 0) tileWidth = size.cx;
  int steps = std::max(1, static_cast<int>((m_rcList.right - m_rcList.left) / tileWidth));
  CJX_JXTLCViewItem* target = from;
  // When the items run out before a full row is done, the move ends on the last one reached.
  for (int i = 0; i < steps; ++i) {
    CJX_JXTLCViewItem* n = StepVisible(target, up);
    if (!n) break;
    target = n;
  }
  if (target == from) return nullptr;
  if (extend && !skip) {
    // Selects the start, the target and the items between them, so the range has no gaps.
    for (CJX_JXTLCViewItem* i = from; i; i = StepVisible(i, up)) {
      m_pControl->SetItemState(i->m_hItem, JXTLIS_SELECTED, 0);
      if (i == target) break;
    }
  } else {
    m_pControl->SelectItem(target->m_hItem);
  }
  m_pControl->EnsureVisible(target->m_hItem);
  m_hFocus = target->m_hItem;
  AfterChange();
  return target;
}

CJX_JXTLCViewItem* CJX_JXTLCView::MoveFocusByPage(bool down) {
  if (!m_pControl) return nullptr;
  CJX_JXTLCViewItem* start = ItemOf(m_hFocus);
  // A focused item that is not selected, as SetAnchorItem can leave it, stays the start. Otherwise
  // the first selected item is used, and failing that the first visible one.
  if (!start || IsItemSelected(start)) start = GetFirstSelectedItem() ? GetFirstSelectedItem() : start;
  if (!start) start = GetFirstVisibleItem();
  if (!start) return nullptr;
  RECT r;
  // An item that yields no rectangle is scrolled into view and asked again.
  if (!GetItemRect(start, &r)) {
    m_pControl->EnsureVisible(start->m_hItem);
    GetItemRect(start, &r);
  }
  const int page = m_rcListTemplate.bottom - m_rcListTemplate.top;
  const int target = down ? r.top + page : r.top - page;
  const bool tiles = m_nViewMode >= 4 && m_nViewMode <= 6;
  CJX_JXTLCViewItem* result = start;
  // With rows 20 high, a page of 100 and the start at top 0, the tops 20 to 80 are accepted and
  // the row at 100 ends the search, so the row at 80 is chosen. In the tile modes the first item
  // of the start's column at or past the target is chosen itself. If the items run out, the last
  // accepted one stands, at worst the start.
  for (CJX_JXTLCViewItem* i = StepVisible(start, !down); i; i = StepVisible(i, !down)) {
    RECT ir;
    if (!GetItemRect(i, &ir)) break;
    if (tiles && ir.left != r.left) continue;  // only the start's column counts
    bool reached = down ? ir.top >= target : ir.top <= target;
    if (reached) {
      if (!tiles) break;  // the item before it is taken
      result = i;
      break;
    }
    result = i;
  }
  m_pControl->EnsureVisible(result->m_hItem);
  m_pControl->SelectItem(result->m_hItem);
  m_hFocus = result->m_hItem;
  AfterChange();
  return result;
}

// Moves to the last displayed item or to the first item of the tree. With extend the items already
// selected stay so and the stretch up to the target is added; with no selection at all only the
// target is selected.
CJX_JXTLCViewItem* CJX_JXTLCView::MoveFocusToEnd(bool toLast, bool extend) {
  if (!m_pControl) return nullptr;
  CJX_JXTLCViewItem* target = toLast ? GetLastVisibleItem() : GetFirstItem();
  if (!target) return nullptr;
  if (extend) {
    // From the end of the current selection on the target's side.
    CJX_JXTLCViewItem* from = GetFirstSelectedItem();
    if (toLast)
      for (CJX_JXTLCViewItem* s = from; s; s = GetNextSelectedItem(s)) from = s;
    for (CJX_JXTLCViewItem* i = from ? from : target; i; i = StepVisible(i, !toLast)) {
      m_pControl->SetItemState(i->m_hItem, JXTLIS_SELECTED, 0);
      if (i == target) break;
    }
  } else {
    m_pControl->SelectItem(target->m_hItem);
  }
  // Repeated after both branches, so the target is selected even when the walk above ran out of
  // items before reaching it.
  m_pControl->SetItemState(target->m_hItem, JXTLIS_SELECTED, 0);
  m_pControl->EnsureVisible(target->m_hItem);
  m_hFocus = target->m_hItem;
  AfterChange();
  return target;
}

// Works only for arrangements 1 and 8; for others it does nothing and returns the arrangement.
// Backwards it brings just the one item before the first visible one into view.
int CJX_JXTLCView::ScrollPageVertical(bool forward) {
  if (!m_pControl) return 0;
  int arrangement = m_pControl->GetArrangement();
  if (arrangement != 1 && arrangement != 8) return arrangement;
  CJX_JXTLCViewItem* first = GetFirstVisibleItem();
  if (!first) return 0;
  if (!forward) {
    if (CJX_JXTLCViewItem* prev = GetPrevVisibleItem(first)) m_pControl->EnsureVisible(prev->m_hItem);
    return 0;
  }
  const int height = m_rcList.bottom - m_rcList.top;
  // The start value matches no real bottom edge, so the first row is always added to the sum.
  int sum = 0, lastBottom = INT32_MIN;
  CJX_JXTLCViewItem* passed = nullptr;
  for (CJX_JXTLCViewItem* i = first; i; i = GetNextVisibleItem(i)) {
    RECT r;
    if (!GetItemRect(i, &r)) break;
    if (r.bottom != lastBottom) sum += r.bottom - r.top;  // rows sharing a bottom count once
    lastBottom = r.bottom;
    // With a list 100 high and rows of 30, three rows make 90 and the fourth would make 120, so
    // passed stays on the third and the fourth is brought into view. If the first row alone is
    // higher than the list, passed stays null and nothing scrolls.
    if (sum > height) break;
    passed = i;
  }
  if (passed)
    if (CJX_JXTLCViewItem* after = GetNextVisibleItem(passed)) m_pControl->EnsureVisible(after->m_hItem);
  return 0;
}

// The counterpart of ScrollPageVertical for arrangements 2 and 4: it adds up column widths against
// the list's width, and items that share a right edge count as one column.
int CJX_JXTLCView::ScrollPageHorizontal(bool forward) {
  if (!m_pControl) return 0;
  int arrangement = m_pControl->GetArrangement();
  if (arrangement != 2 && arrangement != 4) return arrangement;
  CJX_JXTLCViewItem* first = GetFirstVisibleItem();
  if (!first) return 0;
  if (!forward) {
    if (CJX_JXTLCViewItem* prev = GetPrevVisibleItem(first)) m_pControl->EnsureVisible(prev->m_hItem);
    return 0;
  }
  const int width = m_rcList.right - m_rcList.left;
  int sum = 0, lastRight = INT32_MIN;
  CJX_JXTLCViewItem* passed = nullptr;
  for (CJX_JXTLCViewItem* i = first; i; i = GetNextVisibleItem(i)) {
    RECT r;
    if (!GetItemRect(i, &r)) break;
    if (r.right != lastRight) sum += r.right - r.left;
    lastRight = r.right;
    if (sum > width) break;
    passed = i;
  }
  if (passed)
    if (CJX_JXTLCViewItem* after = GetNextVisibleItem(passed)) m_pControl->EnsureVisible(after->m_hItem);
  return 0;
}

// ---------------------------------------------------------------- rectangles, marks, labels

bool CJX_JXTLCView::GetItemRect(CJX_JXTLCViewItem* item, RECT* out) {
  if (!m_pControl || !Handle(item) || !out) return false;
  if (!m_pControl->GetItemRect(item->m_hItem, out, 0)) return false;
  OffsetRect(out, m_rcList.left, m_rcList.top);
  return true;
}

bool CJX_JXTLCView::IsPointOnCheckImage(CJX_JXTLCViewItem* item, int x, int y) {
  RECT r;
  if (!GetItemRect(item, &r)) return false;
  // Takes back the shift made by GetItemRect, so that cell and point are both relative to the
  // control when they are compared.
  OffsetRect(&r, -m_rcList.left, -m_rcList.top);
  // The mode indexes m_check, so it is kept within 0 to 8.
  int mode = std::clamp(m_nViewMode, 0, 8);
  RECT img = AnchorRect(r, m_check[mode].rect, m_check[mode].alignment);
  // With expand buttons the check image sits one indent further right, and the hit area has to
  // move with it.
  if (m_dwViewStyle & JXTLS_HASBUTTONS) OffsetRect(&img, m_nIndent, 0);
  POINT p{x - m_rcList.left, y - m_rcList.top};
  return PtInRect(&img, p) != FALSE;
}

// Old and new items are both redrawn, the old ones so that their markers disappear. The members
// change before the redraw, because the drawing is to show the new state. Null arguments remove
// the markers.
void CJX_JXTLCView::SetDropMarkers(CJX_JXTLCViewItem* insertAfter, CJX_JXTLCViewItem* insertBefore) {
  HJXTLITEM oldAfter = m_hDropAfter, oldBefore = m_hDropBefore;
  m_hDropAfter = Handle(insertAfter);
  m_hDropBefore = Handle(insertBefore);
  if (!m_pControl) return;
  for (HJXTLITEM h : {oldAfter, oldBefore, m_hDropAfter, m_hDropBefore})
    if (h) m_pControl->RedrawItem(h);
}

void CJX_JXTLCView::SetDropHighlight(CJX_JXTLCViewItem* item) {
  HJXTLITEM old = m_hDropHighlight;
  m_hDropHighlight = Handle(item);
  // An unchanged target causes no redraw, which matters when this is called again and again during
  // a drag.
  if (!m_pControl || old == m_hDropHighlight) return;
  for (HJXTLITEM h : {old, m_hDropHighlight})
    if (h) m_pControl->RedrawItem(h);
}

// Sets only the stored focus and leaves the selection alone. GetFocusItem will replace it if the
// item is not selected by then, whereas MoveFocusByPage starts from it.
void CJX_JXTLCView::SetAnchorItem(CJX_JXTLCViewItem* item) {
  if (item && item->m_hItem) m_hFocus = item->m_hItem;
}

void CJX_JXTLCView::ScrollVertical(bool down) {
  if (HWND h = GetControlWindow()) SendMessage(h, WM_VSCROLL, down ? SB_LINEDOWN : SB_LINEUP, 0);
}

void CJX_JXTLCView::ScrollHorizontal(bool right) {
  // SB_LINEDOWN and SB_LINEUP have the same values as SB_LINERIGHT and SB_LINELEFT, so they serve
  // for the horizontal message too.
  if (HWND h = GetControlWindow()) SendMessage(h, WM_HSCROLL, right ? SB_LINEDOWN : SB_LINEUP, 0);
}

// Null clears all marks, and an item is entered only once. The list holds bare pointers;
// DeleteItem and DeleteAllItems take them out before the objects die.
void CJX_JXTLCView::MarkItem(CJX_JXTLCViewItem* item) {
  if (!item) {
    m_marked.clear();
  } else if (!IsMarked(item)) {
    if (m_marked.size() == m_marked.capacity()) m_marked.reserve(m_marked.size() + 10);
    m_marked.push_back(item);
  }
  AfterChange();
}

bool CJX_JXTLCView::IsMarked(CJX_JXTLCViewItem* item) const {
  return std::find(m_marked.begin(), m_marked.end(), item) != m_marked.end();
}

void CJX_JXTLCView::RedrawItem(CJX_JXTLCViewItem* item) {
  if (m_pControl) m_pControl->RedrawItem(Handle(item));
}

// Opens the control's label editor over the item's text and returns what the control answers, or 0
// when the item has no handle or no rectangle.
LRESULT CJX_JXTLCView::EditItemLabel(CJX_JXTLCViewItem* item) {
  if (!m_pControl || !Handle(item)) return 0;
  SelectAll(false);
  m_pControl->EnsureVisible(item->m_hItem);
  // Forces pending painting to happen now. The editor is placed by item->m_rcText, which the
  // drawing stores, and after the scroll above the old values could be out of date.
  if (HWND h = GetControlWindow()) UpdateWindow(h);
  RECT r;
  if (!GetItemRect(item, &r)) return 0;
  // Outside mode 4 the editor covers the text and not the cell: with the text drawn at 40 and 60
  // wide, it runs from 40 to 105 and is 20 high. Mode 4 keeps the cell's left and right edges.
  if (m_nViewMode != 4) {
    SIZE text = MeasureItemText(item, DT_SINGLELINE | DT_NOPREFIX);
    r.left = item->m_rcText.left;
    r.right = r.left + text.cx + 5;
    r.bottom = r.top + 20;
  }
  // In these modes the editor also starts at the text's top edge; its height is saved first so
  // that moving the top does not stretch it.
  if (m_nViewMode == 4 || m_nViewMode == 6) {
    int h = r.bottom - r.top;
    r.top = item->m_rcText.top;
    r.bottom = r.top + h;
  }
  return m_pControl->EditLabel(item->m_hItem, item->GetText().c_str(), &r);
}

// A column without text returns before cell is touched, so the narrowing happens only together
// with drawing: a cell from 100 to 200 comes back as 103 to 197. DT_NOPREFIX makes an ampersand
// appear as a character and not as an underline.
int CJX_JXTLCViewItem::DrawColumn(HDC dc, RECT& cell, LPARAM column) {
  const UINT format = GetColumnFormat(column);
  char text[260] = {};
  if (!GetColumnText(column, text, static_cast<int>(sizeof(text))) || !text[0]) return 0;
  text[sizeof(text) - 1] = 0;  // an item that filled the whole buffer
  cell.left += 3;
  cell.right -= 3;
  // A text wider than its cell ends with "..." inside the cell, as every
  // other cut text of the program does; an item that asks for an ellipsis
  // of its own, or for no clipping, keeps its own way.
  UINT drawn = format | DT_NOPREFIX;
  if (!(format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS | DT_NOCLIP))) drawn |= DT_END_ELLIPSIS;
  DrawText(dc, text, -1, &cell, drawn);
  return 1;
}

// Waits until the owner box has handled the message and returns its answer. A result of 0 can mean
// that answer or that nothing was sent.
LRESULT CJX_JXTLCViewItem::SendItemMessage(WPARAM first, LPARAM second) {
  if (!m_hOwnerWnd || !s_nItemMessage) return 0;
  return SendMessage(m_hOwnerWnd, s_nItemMessage, first, second);
}

// Returns before the message is handled, so anything second points to must still exist when the
// box gets to it. The result says only whether the message was queued.
BOOL CJX_JXTLCViewItem::PostItemMessage(WPARAM first, LPARAM second) {
  if (!m_hOwnerWnd || !s_nItemMessage) return FALSE;
  return PostMessage(m_hOwnerWnd, s_nItemMessage, first, second);
}
