/*
 * Runs a child window that stands between a tree-list view and the dialog around it. Attach links
 * the two: the view reports to the box window with WM_USER, WindowProc hands those messages to
 * OnNotify, and OnNotify turns the codes into handler calls, many of them virtual. Item operations
 * go the other way, straight to m_pView, with a neutral answer when no view is attached. m_pView
 * is the view in use, while m_pOwnedView holds one the box made itself. The box keeps raw item
 * pointers (hot, hover, current, drag payload), so the deleting methods clear these before the
 * view destroys the items.
 */
#include "gui/controls/treelist/CJX_JXTLCBaseListboxBase.h"

#include "platform/mfc/WinApp.h"

#include <cstdio>
#include <mutex>
#include <new>

IMPLEMENT_DYNCREATE(CJX_JXTLCBaseListboxBase, CWnd)

CJX_JXTLCBaseListboxBase::CJX_JXTLCBaseListboxBase() { CJX_JXTLCViewItem::s_nItemMessage = JXTLC_ITEM_MESSAGE; }

// Virtual calls made here reach this class's versions, as a derived part is already gone; a
// derived box that needs its own cleanup must do it in its own destructor.
CJX_JXTLCBaseListboxBase::~CJX_JXTLCBaseListboxBase() {
  DestroyWindow();
  ReleaseDropContainer();
}

// The window starts without WS_VISIBLE. For a child window the menu argument of CreateEx carries
// the control id, hence the cast.
bool CJX_JXTLCBaseListboxBase::CreateBoxWindow(HWND parent, int id) {
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
  return CreateEx(0, cls, "", WS_CHILD, 0, 0, 1, 1, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                  nullptr) != FALSE;
}

int CJX_JXTLCBaseListboxBase::CreateTreeList(HWND parent, int id, const RECT& rect, int options,
                                             const char* iniSection, const char* iniFile) {
  if (!m_hWnd) CreateBoxWindow(parent, id);
  // On a repeated call the earlier view goes first. If it is the attached one, ReleaseView also
  // deletes its items and unlinks it; if an earlier Create failed, it was never attached and only
  // the object has to go.
  if (m_pOwnedView) {
    if (m_pView == m_pOwnedView.get()) ReleaseView();
    m_pOwnedView.reset();
  }
  m_pOwnedView.reset(new (std::nothrow) CJX_JXTLCView);
  if (!m_pOwnedView) return 1;
  char widths[32];
  // The second column takes the rectangle's width less 20: left 10 and right 310 give "1,280". A
  // rectangle narrower than 20 would yield a negative number here.
  std::snprintf(widths, sizeof(widths), "1,%i", static_cast<int>(rect.right - rect.left - 20));
  m_pOwnedView->SetColumns("0,1", widths, "\"\",\"Name\"");
  const int error = m_pOwnedView->Create(parent, rect.left, rect.top, rect.right, rect.bottom, options, 0, 0,
                                         iniSection, iniFile);
  if (error) return error;
  // Attaching comes only after the control was created without error, so a view that failed is
  // never reached through m_pView.
  Attach(m_pOwnedView.get(), id, parent);
  m_pOwnedView->SetActive(1);
  return 0;
}

// Replaces the view in use without deleting it or touching m_pOwnedView; a caller that wants an
// owned view destroyed resets that pointer itself. Passing a null view detaches and never creates
// a window.
void CJX_JXTLCBaseListboxBase::Attach(CJX_JXTLCView* view, int id, HWND parent) {
  if (!parent) {
    CWnd* main = AfxGetMainWnd();
    parent = main ? main->GetSafeHwnd() : nullptr;
  }
  // The box window has to exist before SetNotifyWindow below, because its handle is what the view
  // is given to report to.
  if (!m_hWnd && view) CreateBoxWindow(parent, id);
  // Attaching the same view again skips the unlinking and merely renews the id, the notify window
  // and the owner.
  if (m_pView && m_pView != view) {
    // The old view no longer reports to this box.
    m_pView->SetNotifyWindow(0, nullptr);
    m_pView->SetOwner(nullptr);
  }
  m_nControlId = id;
  m_pView = view;
  if (view) {
    view->SetNotifyWindow(WM_USER, m_hWnd);
    view->SetOwner(this);
  }
}

BOOL CJX_JXTLCBaseListboxBase::DestroyWindow() {
  // The view goes while the box window still stands. The WM_DESTROY that follows then finds
  // m_pView null, so OnDestroy has no items left to delete.
  ReleaseView();
  ReleaseDropContainer();
  m_pHotItem = m_pHoverItem = nullptr;
  return m_hWnd ? CWnd::DestroyWindow() : FALSE;
}

// Reached through WM_DESTROY, also when the parent takes the box down without calling
// DestroyWindow. An owned view is only detached here; its object stays in m_pOwnedView until
// ReleaseView or the box's end.
void CJX_JXTLCBaseListboxBase::OnDestroy() {
  if (m_pView) DeleteAllItems();
  Attach(nullptr, 0, nullptr);
}

void CJX_JXTLCBaseListboxBase::OnControlResized() {
  if (m_pView) m_pView->OnControlSized();
}

void CJX_JXTLCBaseListboxBase::OnEnable(bool enabled) {
  // Enabling the window brings another WM_ENABLE, this time with true, which does nothing here, so
  // the call does not repeat itself.
  if (!enabled && m_hWnd) ::EnableWindow(m_hWnd, TRUE);
}

// The order matters: deleting the items needs m_pView, and Attach still calls into the old view,
// so the object may be destroyed only at the end. A view supplied from outside is let go but not
// destroyed.
void CJX_JXTLCBaseListboxBase::ReleaseView() {
  // The items belong to the box; they go with the view.
  if (m_pView) DeleteAllItems();
  Attach(nullptr, 0, nullptr);
  m_pOwnedView.reset();
}

// ---------------------------------------------------------------- forwarding

CJX_JXTLCViewItem* CJX_JXTLCBaseListboxBase::GetItemAt(int index) {
  return m_pView ? m_pView->GetItemDataByIndex(index) : nullptr;
}
// Walks the whole tree on each call, so the cost grows with the number of items; avoid it as a
// loop condition.
int CJX_JXTLCBaseListboxBase::GetItemCount() {
  if (!m_pView) return -1;
  int n = 0;
  for (CJX_JXTLCViewItem* i = m_pView->GetFirstItem(); i; i = m_pView->GetNextItem(i)) ++n;
  return n;
}
int CJX_JXTLCBaseListboxBase::GetControlValue() {
  // The operation that follows GetItemRect in the control's interface.
  return m_pView && m_pView->GetControl() ? m_pView->GetControl()->GetIndent() : -1;
}
CJX_JXTLCViewItem* CJX_JXTLCBaseListboxBase::GetFocusItem() { return m_pView ? m_pView->GetFocusItem() : nullptr; }
CJX_JXTLCViewItem* CJX_JXTLCBaseListboxBase::GetFirstSelectedItem() {
  return m_pView ? m_pView->GetFirstSelectedItem() : nullptr;
}
CJX_JXTLCViewItem* CJX_JXTLCBaseListboxBase::GetNextSelectedItem(CJX_JXTLCViewItem* item) {
  return m_pView ? m_pView->GetNextSelectedItem(item) : nullptr;
}
CJX_JXTLCViewItem* CJX_JXTLCBaseListboxBase::GetFirstItem(CJX_JXTLCViewItem* item) {
  return m_pView ? m_pView->GetFirstItem(item) : nullptr;
}
CJX_JXTLCViewItem* CJX_JXTLCBaseListboxBase::GetLastVisibleItem() {
  return m_pView ? m_pView->GetLastVisibleItem() : nullptr;
}
CJX_JXTLCViewItem* CJX_JXTLCBaseListboxBase::GetNextItem(CJX_JXTLCViewItem* item) {
  return m_pView ? m_pView->GetNextItem(item) : nullptr;
}
CJX_JXTLCViewItem* CJX_JXTLCBaseListboxBase::GetPrevItem(CJX_JXTLCViewItem* item) {
  return m_pView ? m_pView->GetPrevItem(item) : nullptr;
}
CJX_JXTLCViewItem* CJX_JXTLCBaseListboxBase::GetNextSiblingItem(CJX_JXTLCViewItem* item) {
  return m_pView ? m_pView->GetNextSiblingItem(item) : nullptr;
}
CJX_JXTLCViewItem* CJX_JXTLCBaseListboxBase::GetPrevSiblingItem(CJX_JXTLCViewItem* item) {
  return m_pView ? m_pView->GetPrevSiblingItem(item) : nullptr;
}
CJX_JXTLCViewItem* CJX_JXTLCBaseListboxBase::GetFirstVisibleItem() {
  return m_pView ? m_pView->GetFirstVisibleItem() : nullptr;
}
CJX_JXTLCViewItem* CJX_JXTLCBaseListboxBase::GetNextVisibleItem(CJX_JXTLCViewItem* item) {
  return m_pView ? m_pView->GetNextVisibleItem(item) : nullptr;
}
CJX_JXTLCViewItem* CJX_JXTLCBaseListboxBase::GetPrevVisibleItem(CJX_JXTLCViewItem* item) {
  return m_pView ? m_pView->GetPrevVisibleItem(item) : nullptr;
}
CJX_JXTLCViewItem* CJX_JXTLCBaseListboxBase::GetParentItem(CJX_JXTLCViewItem* item) {
  return m_pView ? m_pView->GetParentItem(item) : nullptr;
}
// Without a view the answer is 0, the same as for an item without children.
int CJX_JXTLCBaseListboxBase::HasChildren(CJX_JXTLCViewItem* item) {
  return m_pView ? (m_pView->HasChildren(item) ? 1 : 0) : 0;
}
int CJX_JXTLCBaseListboxBase::GetIndexOfItem(CJX_JXTLCViewItem* item) {
  return m_pView ? m_pView->GetItemIndexOf(item) : -1;
}
int CJX_JXTLCBaseListboxBase::GetItemOrdinal(CJX_JXTLCViewItem* item) {
  if (!m_pView) return -1;
  // A null item, or one that has no control handle, gives 0 without asking the view.
  return item && item->m_hItem ? m_pView->GetItemIndex(item->m_hItem) : 0;
}
void CJX_JXTLCBaseListboxBase::RedrawItem(CJX_JXTLCViewItem* item) {
  // With redrawing switched off the request is dropped and not remembered here, so whoever
  // switches it on again must see to the repaint.
  if (m_pView && m_pView->IsRedrawOn()) m_pView->RedrawItem(item);
}
CJX_JXTLCViewItem* CJX_JXTLCBaseListboxBase::MoveCaret(bool up, bool extend, bool skip) {
  return m_pView ? m_pView->MoveFocus(up, extend, skip) : nullptr;
}
CJX_JXTLCViewItem* CJX_JXTLCBaseListboxBase::MoveCaretRow(bool up, bool extend, bool skip) {
  return m_pView ? m_pView->MoveFocusByRow(up, extend, skip) : nullptr;
}
void CJX_JXTLCBaseListboxBase::SelectAll(bool select) {
  if (m_pView) m_pView->SelectAll(select);
}
void CJX_JXTLCBaseListboxBase::SetItemHighlight(CJX_JXTLCViewItem* item, bool on) {
  if (m_pView) m_pView->SetItemInactive(item, on);
}
LRESULT CJX_JXTLCBaseListboxBase::EditItemLabel(CJX_JXTLCViewItem* item) {
  return m_pView ? m_pView->EditItemLabel(item) : 0;
}
LRESULT CJX_JXTLCBaseListboxBase::EndEditItemLabel(LPARAM value) {
  return m_pView ? m_pView->ForwardToControl(value) : 0;
}

int CJX_JXTLCBaseListboxBase::DrawItemColumn(HDC dc, const RECT& cell, LPARAM column, CJX_JXTLCViewItem* item) {
  // The item gets a copy, so whatever it does to the rectangle leaves the caller's cell unchanged.
  RECT r = cell;
  return item ? item->DrawColumn(dc, r, column) : 0;
}

// Packs the loose arguments into a draw record for the view and reduces its result to 0 for S_OK
// and -1 for anything else. OnCustomDrawItem calls it for the control's draw notifications, so an
// override replaces the drawing of items there.
int CJX_JXTLCBaseListboxBase::DrawItem(HDC dc, const RECT& rect, UINT flags, CJX_JXTLCViewItem* item) {
  if (!m_pView || !item) return -1;
  JXTLDrawRecord record;
  record.item = item->m_hItem;
  record.hdc = dc;
  record.rc = rect;
  record.flags = flags;
  return m_pView->DrawItem(&record) == S_OK ? 0 : -1;
}

int CJX_JXTLCBaseListboxBase::MeasureItem(JXTLMeasureRecord* record) {
  if (!m_pView || !record) return -1;
  return m_pView->MeasureItem(record) == S_OK ? 0 : -1;
}

void CJX_JXTLCBaseListboxBase::OnMouseMove(POINT screen) {
  if (!m_pView) return;
  POINT p = screen;
  // Hit testing works in the control's client coordinates. The conversion is done on a copy;
  // without a control window the point stays a screen point.
  if (HWND control = m_pView->GetControlWindow()) ::ScreenToClient(control, &p);
  // A null result is passed on too and takes the hot state off the former item.
  SetHotItem(m_pView->HitTestItem(p));
}

void CJX_JXTLCBaseListboxBase::OnKeyNotifyRecord(const JXTLKeyRecord* record) {
  if (!record || !m_hWnd) return;
  // The parent is looked up before OnKeyNotify runs; after that overridable hook no member of the
  // box is read.
  HWND parent = ::GetParent(m_hWnd);
  if (record->cbSize != kJXTLKeyRecordSize || !parent) return;
  OnKeyNotify(record);
  // Built like the lParam of a key message: the repeat count in the low word, the low 16 bits of
  // the key data in the high word. Repeat 1 with key data 0x1C gives 0x001C0001. Bit 0 of dwFlags
  // then decides between WM_KEYDOWN and WM_KEYUP.
  const LPARAM data = static_cast<LPARAM>((record->nRepeat & 0xFFFF) | ((record->nKeyData & 0xFFFF) << 16));
  ::SendMessage(parent, (record->dwFlags & 1) ? WM_KEYDOWN : WM_KEYUP, record->nKey, data);
}

bool CJX_JXTLCBaseListboxBase::RemoveItem(CJX_JXTLCViewItem* item, bool unlinkOnly) {
  if (!m_pView) return false;
  if (item == m_pHotItem) m_pHotItem = nullptr;
  return m_pView->RemoveItem(item, unlinkOnly);
}

bool CJX_JXTLCBaseListboxBase::InsertItemAfter(CJX_JXTLCViewItem* item, CJX_JXTLCViewItem* parent,
                                               CJX_JXTLCViewItem* previous) {
  return m_pView && m_pView->InsertItemAfter(item, parent, previous);
}

bool CJX_JXTLCBaseListboxBase::DeleteItem(CJX_JXTLCViewItem* item) {
  if (!m_pView || !item) return false;
  // Must run before the deletion, since it walks the subtree through the view and needs the items
  // still linked.
  ForgetSubtree(item);
  return m_pView->DeleteItem(item);
}

// Visits the item and its descendants in tree order, stopping at the first item outside the
// subtree. The caller must have checked m_pView.
void CJX_JXTLCBaseListboxBase::ForgetSubtree(CJX_JXTLCViewItem* item) {
  CJX_JXTLCViewItem* end = m_pView->GetNextSiblingItem(item);
  // Finds that stopping point: the next sibling of the item, or of the nearest ancestor that has
  // one. Say root One has children Two and Three, and root Four follows. For Two the end is Three;
  // for Three, which has no next sibling, the climb to One gives Four. Without the climb the walk
  // would run on into Four. If no ancestor has a next sibling, the subtree is the last one and the
  // walk ends with the tree.
  for (CJX_JXTLCViewItem* p = item; !end && p; p = m_pView->GetParentItem(p)) end = m_pView->GetNextSiblingItem(p);
  for (CJX_JXTLCViewItem* x = item; x && x != end; x = m_pView->GetNextItem(x)) {
    if (m_pDropContainer) m_pDropContainer->RemoveItem(x);
    if (x == m_pHotItem) m_pHotItem = nullptr;
    if (x == m_pHoverItem) m_pHoverItem = nullptr;
    if (x == m_pCurrentItem) m_pCurrentItem = nullptr;
  }
}

bool CJX_JXTLCBaseListboxBase::AddItem(CJX_JXTLCViewItem* item) { return m_pView && m_pView->AddItem(item) != 0; }

bool CJX_JXTLCBaseListboxBase::InsertItemAt(CJX_JXTLCViewItem* item, CJX_JXTLCViewItem* parent, int position) {
  return m_pView && m_pView->InsertItemAt(item, parent, position) != 0;
}

void CJX_JXTLCBaseListboxBase::RemoveRootItems() {
  m_pHotItem = nullptr;
  if (m_pView) m_pView->DeleteRootItems();
}

void CJX_JXTLCBaseListboxBase::DeleteSelectedItems() {
  m_pHotItem = nullptr;
  if (!m_pView) return;
  // All selected items are forgotten first and deleted together afterwards, so the walk along the
  // selection never steps from a destroyed item. A selected item below another selected one is
  // visited twice; the second time its pointers are already cleared.
  for (CJX_JXTLCViewItem* i = m_pView->GetFirstSelectedItem(); i; i = m_pView->GetNextSelectedItem(i)) ForgetSubtree(i);
  m_pView->DeleteSelectedItems();
}

void CJX_JXTLCBaseListboxBase::DeleteChildItems(CJX_JXTLCViewItem* item) {
  m_pHotItem = nullptr;
  if (!m_pView || !item) return;
  // Goes over the direct children, and ForgetSubtree covers what lies below them. The item itself
  // stays, and so do hover and current pointers that name it.
  for (CJX_JXTLCViewItem* c = m_pView->GetFirstItem(item); c; c = m_pView->GetNextSiblingItem(c)) ForgetSubtree(c);
  m_pView->DeleteChildren(item);
}

bool CJX_JXTLCBaseListboxBase::ApplyViewSettings(const CJXTreeListViewTemplate* settings) {
  // ApplySettings reports success as 0, which becomes true here; a missing view or record gives
  // false.
  return m_pView && settings && m_pView->ApplySettings(settings) == 0;
}

LRESULT CJX_JXTLCBaseListboxBase::OnMouseWheel(WPARAM first, LPARAM second) {
  HWND control = m_pView ? m_pView->GetControlWindow() : nullptr;
  if (!control) return -1;
  ::SendMessage(control, WM_MOUSEWHEEL, first, second);
  return 0;
}

void CJX_JXTLCBaseListboxBase::DeleteAllItems() {
  // The drop container may hold items of this tree as drag payload, so it goes before they are
  // deleted. This and the clearing of the pointers happen even without a view.
  ReleaseDropContainer();
  m_pHotItem = m_pHoverItem = m_pCurrentItem = nullptr;
  if (m_pView) m_pView->DeleteAllItems();
}

// Redraws both the item that becomes hot and the one that stops being so. Moves within one item
// change nothing and cause no redraw. The old pointer is used for a redraw, so it must not name a
// destroyed item.
void CJX_JXTLCBaseListboxBase::SetHotItem(CJX_JXTLCViewItem* item) {
  if (item != m_pHotItem) {
    if (item) RedrawItem(item);
    if (m_pHotItem) RedrawItem(m_pHotItem);
  }
  m_pHotItem = item;
}

// ---------------------------------------------------------------- window

LRESULT CJX_JXTLCBaseListboxBase::OnNotify(WPARAM code, LPARAM data) {
  if (!m_pView) return -1;
  const void* p = reinterpret_cast<const void*>(data);
  switch (code) {
    case JXTLCN_DRAGMOVE: return OnDragMoveNotify(static_cast<const JXTLDragRecord*>(p));
    case JXTLCN_DRAGEND: OnDragEndNotify(static_cast<const JXTLDragRecord*>(p)); return -1;
    case JXTLCN_BUTTONDOWN: OnButtonDownNotify(static_cast<const JXTLMouseRecord*>(p)); return -1;
    case JXTLCN_CLICK: OnClickNotify(static_cast<const JXTLMouseRecord*>(p)); return -1;
    case JXTLCN_BUTTONUP: OnButtonUpNotify(static_cast<const JXTLMouseRecord*>(p)); return -1;
    case JXTLCN_HEADERMENU:
      if (p) OnHeaderContextMenu(static_cast<const JXTLMouseRecord*>(p)->x, static_cast<const JXTLMouseRecord*>(p)->y);
      return -1;
    case JXTLCN_ACTIVATED: OnItemActivatedNotify(static_cast<const JXTLItemRecord*>(p)); return -1;
    case JXTLCN_EXPANDING: OnItemExpandingNotify(static_cast<const JXTLItemRecord*>(p)); return -1;
    case JXTLCN_EXPANDED: OnItemExpandedNotify(static_cast<const JXTLItemRecord*>(p)); return -1;
    case JXTLCN_SELCHANGE:
      // Here data is the kind of selection change and not a pointer; 0 is ignored.
      if (data) OnSelectionChanged(static_cast<int>(data));
      return -1;
    case JXTLCN_DRAWBACKGROUND: return OnDrawBackground(static_cast<const JXTLDrawRecord*>(p));
    case JXTLCN_DRAWITEM: return OnCustomDrawItem(static_cast<const JXTLDrawRecord*>(p));
    case JXTLCN_MOUSEMOVE:
      if (p) OnMouseMove(*static_cast<const POINT*>(p));
      return 0;
    case JXTLCN_HASCHILDREN: return data ? QueryItemHasChildren(static_cast<HJXTLITEM>(data)) : -1;
    case JXTLCN_KEY: {
      // The caret keys first; then the key goes on to the parent.
      auto* record = static_cast<const JXTLKeyRecord*>(p);
      // The record's size is checked before its flags are trusted, and bit 0 limits the caret keys
      // to key presses. Releases go straight to OnKeyNotifyRecord.
      if (record && record->cbSize == kJXTLKeyRecordSize && (record->dwFlags & 1)) {
        // Handling the key may end in the box being destroyed, for instance when a selection
        // handler closes the dialog. The handle is therefore kept in a local, and if the window is
        // gone the method leaves without reading another member.
        HWND self = m_hWnd;
        OnKeyDown(record->nKey, 0, 0, true);
        if (!IsWindow(self)) return -1;
      }
      OnKeyNotifyRecord(record);
      return -1;
    }
    case JXTLCN_RESIZED: OnControlResized(); return 0;
    // Casts from data again because p is const, while MeasureItem takes a record it can write to.
    case JXTLCN_MEASUREITEM: return p ? MeasureItem(static_cast<JXTLMeasureRecord*>(reinterpret_cast<void*>(data))) : -1;
    case JXTLCN_CAPTURE: OnCaptureChanged(data != 0); return -1;
    case JXTLCN_LABEL: {
      auto* record = static_cast<const JXTLLabelRecord*>(p);
      // A missing record arrives at the hook as null item and null value, so overrides must cope
      // with both.
      OnItemLabelChanged(record ? m_pView->ItemOf(record->item) : nullptr, record ? record->value : nullptr);
      return -1;
    }
    case JXTLCN_HEADERCLICK: OnHeaderClickNotify(static_cast<const JXTLHeaderRecord*>(p)); return -1;
    case JXTLCN_HOVER: OnItemHover(data ? m_pView->ItemOf(static_cast<HJXTLITEM>(data)) : nullptr); return -1;
    case JXTLCN_SCROLLED: OnControlNotify37(); return -1;
    case JXTLCN_RBUTTONDOWN: OnControlNotify39(data); return -1;
    default: return -1;
  }
}

// Without a view or control window the point comes back unconverted.
POINT CJX_JXTLCBaseListboxBase::ToControl(LONG x, LONG y) const {
  POINT p{x, y};
  if (HWND control = m_pView ? m_pView->GetControlWindow() : nullptr) ::ScreenToClient(control, &p);
  return p;
}

// A non-zero m_nSlowClickTimer means that the timer is running. It is reset even when the window
// is gone, as the timer ended with it.
void CJX_JXTLCBaseListboxBase::KillSlowClick() {
  if (m_nSlowClickTimer && m_hWnd) ::KillTimer(m_hWnd, JXTLC_TIMER_SLOWCLICK);
  m_nSlowClickTimer = 0;
}

void CJX_JXTLCBaseListboxBase::OnClickNotify(const JXTLMouseRecord* record) {
  // Stops the slow click even when the record is missing, so a further click cannot be taken for
  // one still pending.
  KillSlowClick();
  if (!record || !m_pView) return;
  POINT client = ToControl(record->x, record->y);
  OnItemClick(client, m_pView->HitTestItem(client));
}

void CJX_JXTLCBaseListboxBase::OnButtonUpNotify(const JXTLMouseRecord* record) {
  if (!record || !m_pView) return;
  POINT client = ToControl(record->x, record->y);
  OnItemButtonUp(client, m_pView->HitTestItem(client));
}

// Unlike the mouse notifications, a missing record is still reported, as an activation with null
// item and null point. With a non-zero action and an item handle the record names the item;
// otherwise the item is sought at the record's point, which is used as it stands, without
// ToControl.
void CJX_JXTLCBaseListboxBase::OnItemActivatedNotify(const JXTLItemRecord* record) {
  if (!record) {
    OnItemActivated(nullptr, nullptr);
  } else {
    CJX_JXTLCViewItem* item = nullptr;
    if (record->action && record->item) item = m_pView ? m_pView->ItemOf(*record->item) : nullptr;
    else if (m_pView) item = m_pView->HitTestItem(POINT{record->x, record->y});
    POINT point{record->x, record->y};
    OnItemActivated(item, &point);
  }
  KillSlowClick();
}

// Accepts action 1 alone, where OnItemActivatedNotify takes any non-zero action. The record holds
// a pointer to the handle, so it is checked before being dereferenced.
CJX_JXTLCViewItem* CJX_JXTLCBaseListboxBase::ItemOfRecord(const JXTLItemRecord* record) const {
  if (!record || record->action != 1 || !record->item || !m_pView) return nullptr;
  return m_pView->ItemOf(*record->item);
}

// A record that names no item still leads to the call, with null; the same goes for
// OnItemExpanding.
void CJX_JXTLCBaseListboxBase::OnItemExpandedNotify(const JXTLItemRecord* record) {
  if (record) OnItemExpanded(ItemOfRecord(record));
}

void CJX_JXTLCBaseListboxBase::OnItemExpandingNotify(const JXTLItemRecord* record) {
  if (record) OnItemExpanding(ItemOfRecord(record));
}

void CJX_JXTLCBaseListboxBase::OnHeaderClickNotify(const JXTLHeaderRecord* record) {
  if (record) OnHeaderClick(static_cast<int>(record->column));
}

LRESULT CJX_JXTLCBaseListboxBase::OnDrawBackground(const JXTLDrawRecord* record) {
  if (!record) return -1;
  if (record->cbSize != kJXTLDrawRecordSize || !m_pView) return static_cast<LRESULT>(E_FAIL);
  return m_pView->DrawBackground(record);
}

LRESULT CJX_JXTLCBaseListboxBase::OnCustomDrawItem(const JXTLDrawRecord* record) {
  if (!record) return -1;
  CJX_JXTLCViewItem* item = nullptr;
  if (record->cbSize == kJXTLDrawRecordSize && m_pView && m_pView->GetControl() && record->item)
    item = m_pView->ItemOf(record->item);
  // Wrong size, no view or control, no handle and an unknown handle all end here. A drawing that
  // was tried and failed answers -1 from DrawItem instead.
  if (!item) return static_cast<LRESULT>(E_FAIL);
  const RECT rect = record->rc;
  return DrawItem(record->hdc, rect, record->flags, item);
}

// An unknown handle counts as having no children. A zero handle does not get this far from
// OnNotify, which answers -1 itself.
LRESULT CJX_JXTLCBaseListboxBase::QueryItemHasChildren(HJXTLITEM handle) {
  CJX_JXTLCViewItem* item = m_pView ? m_pView->ItemOf(handle) : nullptr;
  return item && item->CanHaveChildren() ? 1 : 0;
}

LRESULT CJX_JXTLCBaseListboxBase::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      // Default processing comes first, so OnCreated runs on a window that it accepted. Answering
      // -1 makes Windows destroy the new window and the creation fail.
      if (DefWindowProc(msg, wParam, lParam) == -1) return -1;
      return OnCreated(reinterpret_cast<const CREATESTRUCT*>(lParam)) ? 0 : -1;
    case WM_USER:
      return OnNotify(wParam, lParam);
    case WM_MOUSEWHEEL:
      return OnMouseWheel(wParam, lParam);
    // The constructor stores this same number in CJX_JXTLCViewItem::s_nItemMessage, which is how
    // the items' messages end up here; the two must stay equal.
    case JXTLC_ITEM_MESSAGE:
      return OnItemMessage(wParam, lParam);
    case WM_SIZE:
    case WM_MOVE: {
      // The control follows the box: its size (told back as JXTLCN_RESIZED) or its place.
      const LRESULT r = DefWindowProc(msg, wParam, lParam);
      if (HWND control = m_pView ? m_pView->GetControlWindow() : nullptr) {
        // The words are signed: a box moved to y = -10 arrives as 0xFFF6, and the cast to short
        // restores -10. The pair is a size for WM_SIZE and a position for WM_MOVE; it is passed
        // below as both, and the flags make Windows ignore the half that does not apply.
        const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
        ::SetWindowPos(control, nullptr, x, y, x, y,
                     (msg == WM_SIZE ? SWP_NOMOVE : SWP_NOSIZE) | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return r;
    }
    case WM_DESTROY:
      // Runs before default processing, so the items are deleted while the window handle is still
      // valid.
      OnDestroy();
      return DefWindowProc(msg, wParam, lParam);
    case WM_SETFOCUS:
      // Focus given to the box moves on to the control, where the keys are wanted; without a
      // control it stays with the box.
      if (m_pView && m_pView->GetControlWindow()) ::SetFocus(m_pView->GetControlWindow());
      return 0;
    case WM_ERASEBKGND:
      // Claims that the background is erased, so Windows paints nothing behind the control.
      return 1;
    case WM_TIMER:
      OnTimer(static_cast<UINT_PTR>(wParam));
      return DefWindowProc(msg, wParam, lParam);
    case WM_ENABLE:
      OnEnable(wParam != 0);
      return 0;
    case WM_COMMAND:
      // The range 1026 to 1075 holds 50 ids, both ends included; a command outside it goes to
      // default processing.
      if (LOWORD(wParam) >= JXTLC_COLUMNMENU_FIRST && LOWORD(wParam) <= JXTLC_COLUMNMENU_LAST) {
        OnColumnMenuCommand(LOWORD(wParam));
        return 0;
      }
      return DefWindowProc(msg, wParam, lParam);
    default:
      return DefWindowProc(msg, wParam, lParam);
  }
}
