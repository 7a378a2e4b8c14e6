// The tree-list control behind CJXTreeListBaseV1_13: its item store, row and
// tile layout, scrolling, mouse and keys, label editing and notifications.
#pragma once

#include "outside/jxtlc/JXTreeList.h"

#include <memory>
#include <string>
#include <vector>

class JXTreeListHeaderObject;

class JXTreeListCtrl : public CJXTreeListBaseV1_13 {
 public:
  JXTreeListCtrl();
  ~JXTreeListCtrl() override;
  bool Create(HWND parent, const RECT& rect);

  HWND GetSafeHwnd() const override { return m_hwnd; }

  // CJXTreeListBaseV1_5
  void SetPartRect(int part, const RECT* rect) override;
  BOOL GetItemRect(HJXTLITEM item, RECT* out, int reserved) override;
  int GetIndent() override { return m_indent; }
  void SetIndent(int pixels) override;
  HJXTLITEM GetChildItem(HJXTLITEM item) override;
  HJXTLITEM GetNextSiblingItem(HJXTLITEM item) override;
  HJXTLITEM GetPrevSiblingItem(HJXTLITEM item) override;
  HJXTLITEM GetParentItem(HJXTLITEM item) override;
  HJXTLITEM GetFirstVisibleItem() override;
  HJXTLITEM GetNextVisibleItem(HJXTLITEM item) override;
  HJXTLITEM GetPrevVisibleItem(HJXTLITEM item) override;
  HJXTLITEM GetFirstSelectedItem() override;
  HJXTLITEM GetRootItem() override { return m_firstRoot; }
  LPARAM GetItemData(HJXTLITEM item) override;
  BOOL SetItemData(HJXTLITEM item, LPARAM data) override;
  BOOL ItemHasChildren(HJXTLITEM item) override;
  int SetBkColor(COLORREF colour) override;
  int SetTextColor(COLORREF colour) override;
  void SetItemHeight(int pixels) override;

  // CJXTreeListBaseV1_6
  void RefreshSelection() override {}
  HJXTLITEM GetNextSelectedItem(HJXTLITEM item) override;
  void SetStyle(DWORD style) override;
  DWORD GetStyle() override { return m_style; }
  void SetHeaderAppearance(const JXTLHeaderAppearance* record) override;
  UINT GetItemState(HJXTLITEM item) override;
  BOOL SetItemState(HJXTLITEM item, UINT set, UINT clear) override;
  BOOL DeleteItem(HJXTLITEM item) override;
  BOOL DeleteAllItems() override;
  BOOL UnlinkItem(HJXTLITEM item) override;
  BOOL Expand(HJXTLITEM item, int code, BOOL flag) override;
  BOOL RelinkItem(HJXTLITEM item, HJXTLITEM parent, HJXTLITEM after) override;
  HJXTLITEM InsertItem(const char* text, LPARAM data, HJXTLITEM parent, HJXTLITEM after) override;
  BOOL SelectItem(HJXTLITEM item) override;
  HJXTLITEM HitTest(int x, int y, int reserved) override;
  BOOL EnsureVisible(HJXTLITEM item) override;

  // CJXTreeListBaseV1_13
  void SetListLayout(int kind) override;
  void SetTileBounds(JXTLSize* previous, int width, int height) override;
  void SetItemSize(JXTLSize* previous, int width, int height) override;
  void GetItemSize(JXTLSize* out) override;
  void SetArrangement(int arrangement) override;
  int GetArrangement() override { return m_arrangement; }
  void SetItemSpacing(JXTLSize* previous, int kind, int width, int height) override;
  void GetItemPictureSize(int* width, int* height, int reserved) override;
  LRESULT SetNotifyWindow(UINT message, HWND window) override;
  CJXTreeListHeader* GetHeader() override;
  BOOL GetInfo(JXTLInfo* info) override;
  void SetFont(const LOGFONT* font) override;
  void SetTileLayout(int kind, BOOL reset) override;
  void RedrawItem(HJXTLITEM item) override;
  int GetHotArea(UINT* state, RECT* rect) override;
  LRESULT EditLabel(HJXTLITEM item, const char* text, const RECT* rect) override;
  LRESULT ApplyOption(LPARAM value) override;
  void SetExStyle(DWORD style) override;
  DWORD GetExStyle() override { return m_exStyle; }
  HWND GetScrollBar(int vertical) override;
  void SetScrollBarFlags(int horizontal, int extended, DWORD add, DWORD remove) override;
  void SetForegroundCorners(const SIZE* corners) override;
  void SetItemDrawnArea(HJXTLITEM item, const RECT* rect) override;
  void SetBitmap(int part, HBITMAP bitmap) override;
  void SetThumbBorders(int top, int bottom) override;

  // Read by tests and the header object.
  int GetScrollY() const { return m_scrollY; }
  int GetScrollX() const { return m_scrollX; }
  RECT GetListArea() const { return m_list; }
  int GetContentHeight();
  COLORREF GetBkColor() const { return m_bk; }
  const JXTLHeaderAppearance& GetHeaderAppearance() const { return m_appearance; }
  HWND GetEditWindow() const { return m_edit; }
  // Notifications go to the listener's handlers instead of the notify window; null: back to messages.
  void SetListener(CJXTreeListCtrlListener* listener) { m_listener = listener; }
  void ScrollTo(int x, int y);
  // How far a list's rows reach to the side, for an owner that knows it
  // better than the rows' widths (rows measured wider than what they show);
  // below 0, as at first, the widest row.
  void SetScrollWidth(int width);

  static LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  struct Node {
    bool used = false;
    bool linked = false;
    HJXTLITEM parent = 0, first = 0, last = 0, next = 0, prev = 0;
    UINT state = 0;
    LPARAM data = 0;
    std::string text;
    int width = 0, height = 0;  // measured; height 0: not yet
    int row = -1;               // index in the visible order, -1 when hidden
    bool known = false;         // opened once: its owner has filled its children
    RECT drawn = {0, 0, 0, 0};
  };

  Node* N(HJXTLITEM h);
  HJXTLITEM Alloc();
  void Link(HJXTLITEM item, HJXTLITEM parent, HJXTLITEM after);
  void Detach(HJXTLITEM item);
  void FreeSubtree(HJXTLITEM item);
  HJXTLITEM NextInTree(HJXTLITEM item, bool onlyExpanded);
  // Whether a click, double click or key may open or close the item: it is
  // open, has children, or its owner says it may have some it has not filled yet.
  bool CanToggle(HJXTLITEM item);
  int Level(HJXTLITEM item);
  void Invalidate();
  void Changed();  // the visible order must be rebuilt
  void Layout();
  bool Tiled() const { return m_layoutKind == 1; }
  int CellWidth() const;
  int CellHeight() const;
  int ColumnsOrRows();
  RECT RowRect(int row);  // control client coordinates, scrolled
  int RowAt(int y);
  RECT ClientPart(int part) const;
  int MaxScrollY();
  // The top of the row that holds content position y (y itself in tiles).
  int RowTopAtOrAbove(int y);
  // Where a page down (or up) from at goes when it rounds to target: target
  // when it passes at that way, else the next (or previous) row's top.
  int PageRowTop(int at, int target, bool down);
  int MaxScrollX();
  // -1 when nobody listens.
  LRESULT Notify(WPARAM code, LPARAM data);
  bool Listens() const { return m_listener || (m_notifyWnd && m_notifyMsg && IsWindow(m_notifyWnd)); }
  LRESULT CallListener(WPARAM code, LPARAM data);
  // A move without a drag, and the item now under the mouse when it changed.
  void NotifyMouseMove(POINT client);
  void NotifyHover(HJXTLITEM item);
  void MeasureAll();
  void Paint(HDC dc);
  void PaintScrollParts(HDC dc);
  // Whether the control draws (and takes clicks on) that bar: the style asks
  // for it, it has a part, and with auto bars there is something to scroll.
  bool BarShown(bool vertical);
  // The thumb on the bar's part, control client coordinates. While nothing
  // scrolls that way it is empty, or over the whole track where the owner
  // paints the bar's face.
  RECT ThumbRect(bool vertical);
  // The held thumb follows the mouse.
  void DragThumbTo(POINT p);
  // Keeps the scroll bar windows (made on request) on their parts and on the
  // current range, page and position.
  void SyncScrollBarWindows();
  void OnScrollBarMessage(bool vertical, WORD code, WORD position);
  int ScrollLine(bool vertical) const;
  void OnButtonDown(UINT msg, WPARAM keys, POINT p);
  bool ScrollPartClick(POINT p);
  void OnKey(UINT vk);
  void SelectRange(HJXTLITEM from, HJXTLITEM to);
  void ClearSelection();
  void EndEdit(bool commit);
  void PlaceHeader();
  static LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  HWND m_hwnd = nullptr;
  HWND m_parent = nullptr;
  std::vector<Node> m_nodes;
  std::vector<HJXTLITEM> m_free;
  HJXTLITEM m_firstRoot = 0, m_lastRoot = 0;
  std::vector<HJXTLITEM> m_visible;
  std::vector<int> m_rowTop;  // m_visible.size() + 1 entries
  bool m_dirty = true;

  RECT m_whole = {0, 0, 0, 0};  // parent coordinates
  RECT m_parts[18] = {};        // parent coordinates, by part id (0x80000003 at 3)
  RECT m_list = {0, 0, 0, 0};   // control client coordinates
  int m_scrollX = 0, m_scrollY = 0;
  int m_scrollWidth = -1;  // the owner's width of the rows; below 0 the widest row's

  DWORD m_style = JXTLS_DEFAULT;
  DWORD m_exStyle = 0;
  int m_indent = 15;
  int m_itemHeight = 17;
  COLORREF m_bk = RGB(255, 255, 255);
  COLORREF m_text = RGB(0, 0, 0);
  HFONT m_font = nullptr;
  JXTLHeaderAppearance m_appearance;
  HFONT m_headerFont = nullptr;

  UINT m_notifyMsg = 0;
  HWND m_notifyWnd = nullptr;
  CJXTreeListCtrlListener* m_listener = nullptr;
  HJXTLITEM m_caret = 0;
  HJXTLITEM m_anchor = 0;

  int m_layoutKind = 0;  // 0 list, 1 tiles, 3 list (modes 7 and 8)
  int m_arrangement = JXTLA_ROWS;
  JXTLSize m_itemSize{100, 134};
  JXTLSize m_spacing{100, 134};
  SIZE m_corners = {0, 0};
  DWORD m_scrollFlags[2][2] = {};

  bool m_hot = false;
  // The item the mouse rests over, as last told to the notification window.
  HJXTLITEM m_hoverItem = 0;
  bool m_pressed = false;
  // The left button went down on the list and the control holds the mouse
  // until it comes up: moves become drag moves, the release a drag end.
  bool m_tracking = false;
  void SendDragRecord(WPARAM code, POINT client, bool held);
  int m_dragPart = 0;  // a scroll thumb held: JXTLP_VSCROLL or JXTLP_HSCROLL
  // Scroll bar windows, 0 horizontal, 1 vertical; null while the control
  // draws that bar itself.
  HWND m_bars[2] = {nullptr, nullptr};
  bool m_syncingBars = false;
  HBITMAP m_bitmaps[2] = {nullptr, nullptr};  // the vertical bar's ground and thumb
  int m_thumbBorders[2] = {0, 0};               // the thumb picture's unscaled top and bottom rows
  int m_dragOffset = 0;

  HWND m_edit = nullptr;
  HJXTLITEM m_editItem = 0;
  WNDPROC m_editProc = nullptr;

  std::unique_ptr<JXTreeListHeaderObject> m_header;
  friend class JXTreeListHeaderObject;
};
