// The tree-list list box: a child window that owns a tree-list view, offers
// the view's item operations as its own and receives the control's
// notifications (message WM_USER), which it turns into drawing by the view
// and into the list box's mouse and key handling.
#pragma once

#include "gui/controls/treelist/CDropContainer.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/dialogs/base/CJXGUIAllocer.h"

#include <memory>
#include <vector>

#include "platform/mfc/Menu.h"
#include "platform/mfc/Wnd.h"

// Window timers of the box: auto-scroll and folder expansion while a drag
// hovers over it, and the slow click (a second click on a selected item).
constexpr UINT_PTR JXTLC_TIMER_AUTOSCROLL = 1;
constexpr UINT JXTLC_AUTOSCROLL_MS = 50;
constexpr int JXTLC_AUTOSCROLL_BAND = 40;
constexpr int JXTLC_EXPAND_TICKS = 20;
constexpr UINT_PTR JXTLC_TIMER_SLOWCLICK = 2;
// Command ids of the column menu's entries, by menu position.
constexpr UINT JXTLC_COLUMNMENU_FIRST = 1026;
constexpr UINT JXTLC_COLUMNMENU_LAST = 1075;
constexpr int JXTLC_ADDED_COLUMN_WIDTH = 100;
// The message an item sends or posts to its box (CJX_JXTLCViewItem::SendItemMessage).
constexpr UINT JXTLC_ITEM_MESSAGE = WM_USER + 1;

class CJX_JXTLCBaseListboxBase : public CJXGUIAllocer<CWnd, JxGuiTag::kWnd>, public CJXTreeListCtrlListener {
  DECLARE_DYNCREATE(CJX_JXTLCBaseListboxBase)

 public:
  CJX_JXTLCBaseListboxBase();
  virtual ~CJX_JXTLCBaseListboxBase();
  CJX_JXTLCBaseListboxBase(const CJX_JXTLCBaseListboxBase&) = delete;
  CJX_JXTLCBaseListboxBase& operator=(const CJX_JXTLCBaseListboxBase&) = delete;

  // The usual way to make a working box: a hidden 1 x 1 box window in the
  // parent (unless the box has one), then an owned view whose control stands
  // in the parent on rect with columns "0,1" of widths 1 and rect's width - 20,
  // named "" and "Name"; the view is attached and made active. 0 on success,
  // 1 when no view could be made, else the view's error (the view stays owned
  // but unattached).
  int CreateTreeList(HWND parent, int id, const RECT& rect, int options = 1, const char* iniSection = nullptr,
                     const char* iniFile = nullptr);
  // CreateTreeList for callers that only ask whether the box window stands.
  bool Create(HWND parent, const RECT& rect, int id, const char* iniSection = nullptr, const char* iniFile = nullptr) {
    CreateTreeList(parent, id, rect, 1, iniSection, iniFile);
    return m_hWnd != nullptr;
  }
  // Takes a view (one a derived box built, or none to detach): its control's
  // notifications come to the box window, made in parent (the main window
  // when null) if the box has none yet.
  virtual void Attach(CJX_JXTLCView* view, int id, HWND parent);
  BOOL DestroyWindow() override;
  // The id given at attachment (its low 16 bits go into the parent's notifications).
  int GetDlgCtrlID() const { return m_nControlId; }
  CJX_JXTLCView* GetView() const { return m_pView; }
  // Drops the view with its items (as a list box whose view could not be made).
  void ReleaseView();
  CJX_JXTLCViewItem* GetCurrentItem() const { return m_pCurrentItem; }
  void SetCurrentItem(CJX_JXTLCViewItem* item) { m_pCurrentItem = item; }

  // ---- the control's notifications as calls: the same operations as the
  // message path (OnNotify), the control itself unused
  LRESULT OnCtrlDragMove(CJXTreeListBase*, LPARAM data) override { return OnNotify(0, data); }
  LRESULT OnCtrlDragEnd(CJXTreeListBase*, LPARAM data) override { return OnNotify(1, data); }
  LRESULT OnCtrlButtonDown(CJXTreeListBase*, LPARAM data) override { return OnNotify(2, data); }
  LRESULT OnCtrlClick(CJXTreeListBase*, LPARAM data) override { return OnNotify(3, data); }
  LRESULT OnCtrlButtonUp(CJXTreeListBase*, LPARAM data) override { return OnNotify(4, data); }
  LRESULT OnCtrlHeaderMenu(CJXTreeListBase*, LPARAM data) override { return OnNotify(5, data); }
  LRESULT OnCtrlActivated(CJXTreeListBase*, LPARAM data) override { return OnNotify(6, data); }
  LRESULT OnCtrlNotify7(CJXTreeListBase*, LPARAM data) override { return OnNotify(7, data); }
  LRESULT OnCtrlExpanding(CJXTreeListBase*, LPARAM data) override { return OnNotify(8, data); }
  LRESULT OnCtrlExpanded(CJXTreeListBase*, LPARAM data) override { return OnNotify(9, data); }
  LRESULT OnCtrlNotify10(CJXTreeListBase*, LPARAM data) override { return OnNotify(10, data); }
  LRESULT OnCtrlSelChange(CJXTreeListBase*, LPARAM data) override { return OnNotify(11, data); }
  LRESULT OnCtrlNotify12(CJXTreeListBase*, LPARAM data) override { return OnNotify(12, data); }
  LRESULT OnCtrlNotify13(CJXTreeListBase*, LPARAM data) override { return OnNotify(13, data); }
  LRESULT OnCtrlNotify14(CJXTreeListBase*, LPARAM data) override { return OnNotify(14, data); }
  LRESULT OnCtrlNotify15(CJXTreeListBase*, LPARAM data) override { return OnNotify(15, data); }
  LRESULT OnCtrlNotify16(CJXTreeListBase*, LPARAM data) override { return OnNotify(16, data); }
  LRESULT OnCtrlNotify17(CJXTreeListBase*, LPARAM data) override { return OnNotify(17, data); }
  LRESULT OnCtrlDrawBackground(CJXTreeListBase*, LPARAM data) override { return OnNotify(18, data); }
  LRESULT OnCtrlDrawItem(CJXTreeListBase*, LPARAM data) override { return OnNotify(19, data); }
  LRESULT OnCtrlNotify20(CJXTreeListBase*, LPARAM data) override { return OnNotify(20, data); }
  LRESULT OnCtrlNotify21(CJXTreeListBase*, LPARAM data) override { return OnNotify(21, data); }
  LRESULT OnCtrlMouseMove(CJXTreeListBase*, LPARAM data) override { return OnNotify(22, data); }
  LRESULT OnCtrlHasChildren(CJXTreeListBase*, LPARAM data) override { return OnNotify(23, data); }
  LRESULT OnCtrlNotify24(CJXTreeListBase*, LPARAM data) override { return OnNotify(24, data); }
  LRESULT OnCtrlNotify25(CJXTreeListBase*, LPARAM data) override { return OnNotify(25, data); }
  LRESULT OnCtrlKey(CJXTreeListBase*, LPARAM data) override { return OnNotify(26, data); }
  LRESULT OnCtrlResized(CJXTreeListBase*, LPARAM data) override { return OnNotify(27, data); }
  LRESULT OnCtrlMeasureItem(CJXTreeListBase*, LPARAM data) override { return OnNotify(28, data); }
  LRESULT OnCtrlCapture(CJXTreeListBase*, LPARAM data) override { return OnNotify(33, data); }
  LRESULT OnCtrlLabel(CJXTreeListBase*, LPARAM data) override { return OnNotify(34, data); }
  LRESULT OnCtrlHeaderClick(CJXTreeListBase*, LPARAM data) override { return OnNotify(35, data); }
  LRESULT OnCtrlHover(CJXTreeListBase*, LPARAM data) override { return OnNotify(36, data); }

  // ---- item operations forwarded to the view, in slot order
  virtual CJX_JXTLCViewItem* GetItemAt(int index);
  // Items in the tree, expanded or not; -1 without view.
  virtual int GetItemCount();
  virtual int GetControlValue();
  virtual CJX_JXTLCViewItem* GetFocusItem();
  virtual CJX_JXTLCViewItem* GetFirstSelectedItem();
  virtual CJX_JXTLCViewItem* GetNextSelectedItem(CJX_JXTLCViewItem* item);
  virtual CJX_JXTLCViewItem* GetFirstItem(CJX_JXTLCViewItem* item);
  virtual CJX_JXTLCViewItem* GetLastVisibleItem();
  virtual CJX_JXTLCViewItem* GetNextItem(CJX_JXTLCViewItem* item);
  virtual CJX_JXTLCViewItem* GetPrevItem(CJX_JXTLCViewItem* item);
  virtual CJX_JXTLCViewItem* GetNextSiblingItem(CJX_JXTLCViewItem* item);
  virtual CJX_JXTLCViewItem* GetPrevSiblingItem(CJX_JXTLCViewItem* item);
  virtual CJX_JXTLCViewItem* GetFirstVisibleItem();
  virtual CJX_JXTLCViewItem* GetNextVisibleItem(CJX_JXTLCViewItem* item);
  virtual CJX_JXTLCViewItem* GetPrevVisibleItem(CJX_JXTLCViewItem* item);
  virtual CJX_JXTLCViewItem* GetParentItem(CJX_JXTLCViewItem* item);
  virtual int HasChildren(CJX_JXTLCViewItem* item);
  virtual int GetIndexOfItem(CJX_JXTLCViewItem* item);
  // The item's place in tree order counted over the control's items; 0 when
  // it is not there, -1 without view.
  virtual int GetItemOrdinal(CJX_JXTLCViewItem* item);
  virtual void RedrawItem(CJX_JXTLCViewItem* item);
  virtual CJX_JXTLCViewItem* MoveCaret(bool up, bool extend, bool skip);
  virtual CJX_JXTLCViewItem* MoveCaretRow(bool up, bool extend, bool skip);
  virtual void SelectAll(bool select);
  // Item state 0x100: the view draws the item's text in its highlight text colour.
  virtual void SetItemHighlight(CJX_JXTLCViewItem* item, bool on);
  virtual LRESULT EditItemLabel(CJX_JXTLCViewItem* item);
  // Ends a running label edit: a non-zero value keeps the typed text (told
  // through OnItemLabelChanged), 0 drops it; non-zero when an edit was open.
  virtual LRESULT EndEditItemLabel(LPARAM value);
  virtual bool IsListBox(const void* pointer) const { return pointer != nullptr; }

  // Draws the cell of a further column (its identifier) for an item: the
  // item's own column drawing (its comment).
  virtual int DrawItemColumn(HDC dc, const RECT& cell, LPARAM column, CJX_JXTLCViewItem* item);
  // The view draws the item in its current view mode; 0 when drawn.
  virtual int DrawItem(HDC dc, const RECT& rect, UINT flags, CJX_JXTLCViewItem* item);
  // The view measures the item; 0 when measured.
  virtual int MeasureItem(JXTLMeasureRecord* record);
  // The box window goes (with its dialog, say): its items are deleted and the
  // view let go while the control window still stands.
  virtual void OnDestroy();
  // The control's size changed: the view lays out its areas again.
  virtual void OnControlResized();
  // The box cannot stay disabled: told it is, it enables itself again.
  virtual void OnEnable(bool enabled);
  // The window was made; false makes its creation fail.
  virtual bool OnCreated(const CREATESTRUCT*) { return true; }
  // The mouse moved over the box (screen point): the item there becomes the hot item.
  virtual void OnMouseMove(POINT screen);
  // Hooks for derived boxes: a key the box hands on to its parent, the item
  // the mouse rests over, a label edit (null value: cancelled).
  virtual void OnKeyNotify(const JXTLKeyRecord*) {}
  virtual void OnItemHover(CJX_JXTLCViewItem*) {}
  virtual void OnItemLabelChanged(CJX_JXTLCViewItem*, const char* /*value*/) {}
  // An item's message (SendItemMessage, PostItemMessage); the answer goes back to a sender.
  virtual LRESULT OnItemMessage(WPARAM, LPARAM) { return 0; }

  // Hands a tree-list settings record to the view; true when it took it.
  bool ApplyViewSettings(const CJXTreeListViewTemplate* settings);
  // The wheel as the dialog hands it to the box: it goes on to the control;
  // -1 without one.
  virtual LRESULT OnMouseWheel(WPARAM first, LPARAM second);

  // ---- items that a running drag may hold
  // Appends the item at the end of the root level; true when inserted.
  virtual bool AddItem(CJX_JXTLCViewItem* item);
  // Inserts the item under parent (root when null) behind position items in tree order.
  virtual bool InsertItemAt(CJX_JXTLCViewItem* item, CJX_JXTLCViewItem* parent, int position);
  // Takes the root-level items out of the control; their objects stay the caller's.
  virtual void RemoveRootItems();
  // Deletes and destroys the selected items; the caret goes to the item after the last.
  virtual void DeleteSelectedItems();
  // Deletes and destroys the item's children.
  virtual void DeleteChildItems(CJX_JXTLCViewItem* item);
  virtual bool RemoveItem(CJX_JXTLCViewItem* item, bool unlinkOnly);
  virtual bool InsertItemAfter(CJX_JXTLCViewItem* item, CJX_JXTLCViewItem* parent, CJX_JXTLCViewItem* previous);
  virtual bool DeleteItem(CJX_JXTLCViewItem* item);
  virtual void DeleteAllItems();
  CJX_JXTLCViewItem* GetCaretItem() { return GetFocusItem(); }
  CJX_JXTLCViewItem* GetHotItem() const { return m_pHotItem; }
  void SetHotItem(CJX_JXTLCViewItem* item);

  // ---- selection, check marks and keys
  virtual int SelectItem(CJX_JXTLCViewItem* item, bool select, bool additive);
  virtual int SelectItemEx(CJX_JXTLCViewItem* item, bool select, bool additive);
  virtual void SetItemCheck(CJX_JXTLCViewItem* item, bool checked, bool propagate);
  virtual void SetItemCheckTree(CJX_JXTLCViewItem* item, bool checked, bool withChildren);
  virtual bool CanCheckItem(CJX_JXTLCViewItem* item) { return item != nullptr; }
  virtual void OnItemCheckChanged(CJX_JXTLCViewItem*) {}
  void SetCheckFollowsSelection(bool on);
  // With it on, a check-box change of a selected item changes every selected
  // item that may be checked.
  void SetCheckAppliesToSelection(bool on) { m_bCheckAppliesToSelection = on; }
  // 1 when the key was handled.
  virtual int OnKeyDown(UINT key, UINT, UINT, bool extra);
  // Keys beyond the caret keys: Ctrl+A selects all of a multiple selection,
  // F2 edits the focus item's label, Space toggles its check mark.
  int OnEditingKey(UINT key);
  virtual void SetAnchorItem(CJX_JXTLCViewItem* item);
  virtual void OnItemButtonDown(POINT client, CJX_JXTLCViewItem* item);
  virtual void OnItemButtonUp(POINT client, CJX_JXTLCViewItem* item);
  virtual void OnItemClick(POINT, CJX_JXTLCViewItem*) {}
  virtual void OnItemActivated(CJX_JXTLCViewItem* item, const POINT* point);
  virtual void OnSlowClick(CJX_JXTLCViewItem*, POINT) {}
  virtual void OnSelectionChanged(int type);

  // 0 normal, 1 each press toggles, any other value: clicks do not select.
  int m_nClickSelectionMode = 0;
  bool m_bHierarchicalChecks = false;
  bool m_bNoSortOnExpand = false;

  // ---- drag and drop
  virtual CDropContainer* CreateDropContainer(const JXTLDragRecord* record);
  virtual void ReleaseDropContainer();
  // The resource id of the cursor to show while dragging; 0 none.
  virtual UINT OnDragging(CDropContainer*) { return 0; }
  virtual int OnDrop(CDropContainer*) { return 0; }
  virtual LRESULT OnDragMoveNotify(const JXTLDragRecord* record);
  virtual void OnDragEndNotify(const JXTLDragRecord* record);
  // The target side: a drag moves over this box or leaves it.
  virtual int OnDragOver(CDropContainer* container);
  virtual int OnDragLeave(CDropContainer* container);
  virtual void OnCaptureChanged(bool captured);
  virtual void OnTimer(UINT_PTR id);
  CDropContainer* GetDropContainer() const { return m_pDropContainer; }
  CJX_JXTLCViewItem* GetHoverItem() const { return m_pHoverItem; }
  int GetHoverTicks() const { return m_nHoverTicks; }
  bool IsAutoScrolling() const { return m_nAutoScrollTimer != 0; }
  RECT GetPressedItemRect() const { return m_rcPressedItem; }
  HCURSOR GetDragCursor() const { return m_hDragCursor; }
  // Shared by all boxes: the last press hit no item, so no drag starts.
  static bool s_bNoDrag;

  // ---- sorting and the column menu
  // Text comparison without case, -1, 0 or 1; key and direction unused here.
  virtual int CompareItems(CJX_JXTLCViewItem* a, CJX_JXTLCViewItem* b, int key, int direction);
  virtual void SortBy(int key, int direction);
  virtual void SetSortOrder(int key, int direction, bool temporary);
  virtual void SortChildItems(CJX_JXTLCViewItem* item);
  virtual void BeginSort() {}
  virtual void EndSort() {}
  virtual void OnHeaderClick(int column);
  virtual void OnItemExpanded(CJX_JXTLCViewItem* item);
  virtual void OnItemExpanding(CJX_JXTLCViewItem*) {}
  // 1 when the column menu was opened.
  virtual int OnHeaderContextMenu(int x, int y);
  // The menu of optional columns: each entry's id is its column's key, its
  // text the column's title; null for none.
  virtual CMenu* CreateColumnMenu() { return nullptr; }
  virtual void OnColumnMenuCommand(UINT id);
  void UpdateSortMark(int key, int mark, int value);
  int GetSortKey() const { return m_nSortKey; }
  int GetSortDirection() const { return m_nSortDirection; }
  bool IsTemporarySortPending() const { return m_bTemporarySort; }
  CMenu* GetColumnMenu() const { return m_pColumnMenu.get(); }

 protected:
  // A control notification (WM_USER): its code and data; -1 without view.
  using CWnd::OnNotify;
  virtual LRESULT OnNotify(WPARAM code, LPARAM data);
  // The notifications one by one; each ignores a missing record.
  virtual void OnClickNotify(const JXTLMouseRecord* record);
  virtual void OnButtonUpNotify(const JXTLMouseRecord* record);
  virtual void OnItemActivatedNotify(const JXTLItemRecord* record);
  virtual void OnItemExpandedNotify(const JXTLItemRecord* record);
  virtual void OnItemExpandingNotify(const JXTLItemRecord* record);
  virtual void OnHeaderClickNotify(const JXTLHeaderRecord* record);
  // -1 without record, E_FAIL for a record of the wrong size or without item.
  virtual LRESULT OnDrawBackground(const JXTLDrawRecord* record);
  virtual LRESULT OnCustomDrawItem(const JXTLDrawRecord* record);
  // 1 when the item behind the handle may have children.
  virtual LRESULT QueryItemHasChildren(HJXTLITEM handle);
  virtual void OnControlNotify37() {}
  virtual void OnControlNotify39(LPARAM) {}
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  // The press of a click notification: the pressed item's rectangle for the
  // drag threshold, then OnItemButtonDown.
  virtual void OnButtonDownNotify(const JXTLMouseRecord* record);
  // A key the control hands on: OnKeyNotify, then the key goes to the parent.
  void OnKeyNotifyRecord(const JXTLKeyRecord* record);
  // Only the press's bookkeeping: the slow click ends, the pressed item's
  // screen rectangle is kept; the pressed item or null.
  CJX_JXTLCViewItem* NotePress(CJX_JXTLCViewItem* item);
  // A screen point in the control's client coordinates.
  POINT ToControl(LONG x, LONG y) const;
  void KillSlowClick();
  // The item of an item record whose action names one; null otherwise.
  CJX_JXTLCViewItem* ItemOfRecord(const JXTLItemRecord* record) const;
  // Sends LBN_SELCHANGE to the parent.
  void NotifySelChange();
  // Calls f for every item in display order from the first root item.
  template <class F> void ForEachVisible(F f);
  void RangeSelect(CJX_JXTLCViewItem* clicked);
  void CopySelectionToChecks();
  void PropagateCheck(CJX_JXTLCViewItem* item, bool checked, bool withChildren);
  void SortLevel(CJX_JXTLCViewItem* item);
  bool IsExpandedWithChildren(CJX_JXTLCViewItem* item);
  // The item and its descendants leave the drag's payload and the box's item pointers.
  void ForgetSubtree(CJX_JXTLCViewItem* item);

  CJX_JXTLCView* m_pView = nullptr;
  int m_nControlId = 0;
  std::unique_ptr<CJX_JXTLCView> m_pOwnedView;
  CJX_JXTLCViewItem* m_pCurrentItem = nullptr;

  CJX_JXTLCViewItem* m_pHotItem = nullptr;
  bool m_bCheckFollowsSelection = false;
  bool m_bCheckAppliesToSelection = false;
  bool m_bSelectedAtButtonDown = false;
  UINT_PTR m_nSlowClickTimer = 0;
  POINT m_ptSlowClick = {0, 0};

  CDropContainer* m_pDropContainer = nullptr;
  RECT m_rcPressedItem = {0, 0, 0, 0};
  UINT_PTR m_nAutoScrollTimer = 0;
  HCURSOR m_hDragCursor = nullptr;
  UINT m_nDragCursorId = 0;
  CJX_JXTLCViewItem* m_pHoverItem = nullptr;
  int m_nHoverTicks = 0;
  bool m_bDragging = false;

  int m_nSortKey = 0;
  int m_nSortDirection = 0;
  bool m_bTemporarySort = false;
  std::unique_ptr<CMenu> m_pColumnMenu;
  std::vector<UINT> m_ColumnMenuIds;
  std::vector<void*> m_Pointers;  // for derived boxes; the base keeps nothing in it
  POINT m_ptColumnMenu = {0, 0};

 private:
  bool CreateBoxWindow(HWND parent, int id);
};
