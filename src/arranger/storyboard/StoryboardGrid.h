// The grid of the photo overview and the storyboard: equal cells that wrap
// across the item area and scroll vertically, on the tree-list control's
// tile layout. The owning window paints every cell and the background when
// the grid asks; selection, dragging cells, the context click, the double
// click, the delete key and mouse moves arrive at the owner as events of
// one notification message, each with an event record.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "outside/jxtlc/JXTreeList.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"

class JXTreeListCtrl;

// A cell of the grid; 0 is none.
typedef HJXTLITEM TreeElement;

constexpr TreeElement TE_ROOT = JXTLI_ROOT;
constexpr TreeElement TE_FIRST = JXTLI_FIRST;
constexpr TreeElement TE_LAST = JXTLI_LAST;

// Element ids of SetElementRect and GetElementRect.
constexpr int TE_PART_WHOLE = 1;
constexpr int TE_PART_VSCROLL = 4;
constexpr int TE_PART_ITEMS = 3;
constexpr int TE_PART_SCROLL_UP = 7;
constexpr int TE_PART_SCROLL_DOWN = 8;
constexpr int TE_PART_ITEM_AREA = static_cast<int>(0x80000003u);

// Style bits of SetStyle: a vertical scroll bar on element 4, with its
// buttons on elements 7 and 8.
constexpr DWORD TES_STYLE_VSCROLL = 0x100;
// Extended style bits of SetExStyle: the owner's background paints the
// scroll column (its buttons and track); the grid draws the thumb on it.
constexpr DWORD TES_EXSTYLE_OWNER_SCROLL_COLUMN = 0x20000;

// GetNextItem directions.
constexpr int TE_NEXT = 1;
constexpr int TE_NEXT_VISIBLE = 6;

// Item state bits.
constexpr UINT TES_SELECTED = 0x2;

// Event codes of the notification message.
constexpr WPARAM TEV_DRAG_START = 2;
constexpr WPARAM TEV_RELEASE = 4;
constexpr WPARAM TEV_CONTEXT = 5;
constexpr WPARAM TEV_DOUBLE_CLICK = 6;
constexpr WPARAM TEV_SELECTION = 11;
constexpr WPARAM TEV_DELETE_KEY = 17;
constexpr WPARAM TEV_PAINT_BACKGROUND = 18;
constexpr WPARAM TEV_PAINT_ITEM = 19;
constexpr WPARAM TEV_DROP = 21;
constexpr WPARAM TEV_MOUSE_MOVE = 22;
constexpr WPARAM TEV_CHANGED = 37;
constexpr WPARAM TEV_SCROLLED = 41;

// Paint state bits of an event.
constexpr UINT TEP_SELECTED = 0x2;
constexpr UINT TEP_PRESSED = 0x4;
constexpr UINT TEP_OWNER_PAINTS = 0x8;

// The record an event points at (the second message parameter).
struct TreeElementEvent {
  POINT pt = {0, 0};            // mouse position, screen coordinates (moves, context, double click)
  HDC dc = nullptr;             // paint events
  int32_t count = 0;            // items concerned (drop, click, context)
  RECT area = {0, 0, 0, 0};     // background to paint, control client coordinates
  const TreeElement* items = nullptr;  // the dragged items (drop)
  TreeElement after = 0;        // the item after which dropped items go; 0 for none
  UINT state = 0;               // TEP_* of the item to paint
  TreeElement item = 0;         // the item to paint
};

class CStoryboardGrid {
 public:
  // The tree-list control made through the library's export; the grid
  // takes it over (and gives it back to the destroy export).
  CStoryboardGrid(CJXTreeListBase* control, void (*destroy)(CJXTreeListBase*));
  ~CStoryboardGrid();
  CStoryboardGrid(const CStoryboardGrid&) = delete;
  CStoryboardGrid& operator=(const CStoryboardGrid&) = delete;

  HWND GetSafeHwnd() const;

  // The operations the windows use.
  void SetElementRect(int id, const RECT* rect);
  BOOL GetItemRect(TreeElement item, RECT* out, int reserved);
  int GetItemCount();
  TreeElement GetNextItem(TreeElement item, int direction);
  TreeElement GetFirstVisibleItem();
  TreeElement GetNextVisibleItem(TreeElement item);
  TreeElement GetFirstSelectedItem();
  TreeElement GetFirstItem();
  void GetItemText(std::string* out, TreeElement item);
  LPARAM GetItemData(TreeElement item);
  BOOL SetItemData(TreeElement item, LPARAM data);
  void SetBkColor(COLORREF colour);
  void SetTextColor(COLORREF colour);
  int GetSelectedCount();
  TreeElement GetNextSelectedItem(TreeElement item);
  void SetFont(HFONT font);
  void SetStyle(DWORD style);
  void SetItemOption(TreeElement item, int option);
  BOOL SetItemState(TreeElement item, UINT set, UINT clear);
  BOOL DeleteItem(TreeElement item);
  TreeElement InsertItem(const char* text, TreeElement parent, TreeElement after);
  void SetTopItem(TreeElement item);
  TreeElement HitTest(int x, int y, int reserved);
  BOOL EnsureVisible(TreeElement item);
  void SetSwitchA(int value) { m_switchA = value; }
  void SetSwitchB(int value) { m_switchB = value; }
  void SetCellSize(int32_t* previous, int width, int height);
  void GetCellSize(int* width, int* height);
  void SetPictureSize(int32_t* previous, int kind, int width, int height);
  void SetNotifyMessage(UINT message, HWND target);
  void SetExStyle(DWORD style);
  void SetStateColours(COLORREF a, COLORREF b, DWORD c, COLORREF d);
  void DragOverAt(int x, int y);
  BOOL GetElementRect(int id, RECT* out);
  TreeElement GetLastVisibleItem();

  // While a drag of cells is under way.
  bool IsDragging() const { return m_dragging; }
  // The insertion mark of DragOverAt: the item after which a drop would go
  // (0 before the first); -1 when none is shown.
  LONG GetDropMark() const { return m_dropMark; }

 private:
  static LRESULT SinkProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT OnControlNotify(WPARAM code, LPARAM data);
  LRESULT Send(WPARAM code, TreeElementEvent* event);
  void SelectOnly(TreeElement item);
  void SelectRange(TreeElement from, TreeElement to);
  std::vector<TreeElement> SelectedItems();
  TreeElement DropAfterAt(POINT client);
  bool InItemArea(TreeElement item);

  CJXTreeListBase* m_base = nullptr;
  JXTreeListCtrl* m_ctrl = nullptr;
  void (*m_destroy)(CJXTreeListBase*) = nullptr;
  HWND m_sink = nullptr;
  WNDPROC m_oldControlProc = nullptr;
  UINT m_notifyMsg = 0;
  HWND m_notifyTarget = nullptr;
  int m_cellWidth = 0, m_cellHeight = 0;
  int m_pictureWidth = 0, m_pictureHeight = 0;
  int m_switchA = 0, m_switchB = 0;
  DWORD m_style = 0, m_exStyle = 0;
  // The press that may start a drag.
  TreeElement m_pressItem = 0;
  TreeElement m_anchor = 0;
  TreeElement m_pendingSingle = 0;
  POINT m_pressAt = {0, 0};
  bool m_pressed = false;
  bool m_dragging = false;
  LONG m_dropMark = -1;
  std::map<TreeElement, std::string> m_texts;
};
