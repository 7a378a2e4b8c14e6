// One item of a tree-list view: its text and data text (the view's second
// line), its text format, what it says about itself (children, check image,
// whether it may be selected, its icon size) and two drawing hooks. The view
// stores the item's control handle and, after drawing, where its icon and
// text went.
#pragma once

#include "outside/jxtlc/JXTreeList.h"

#include <string>

class CJX_JXTLCViewItem {
 public:
  CJX_JXTLCViewItem() = default;
  explicit CJX_JXTLCViewItem(std::string text, std::string dataText = {})
      : m_strText(std::move(text)), m_strDataText(std::move(dataText)) {}
  virtual ~CJX_JXTLCViewItem() = default;
  CJX_JXTLCViewItem(const CJX_JXTLCViewItem&) = delete;
  CJX_JXTLCViewItem& operator=(const CJX_JXTLCViewItem&) = delete;

  virtual std::string GetText() const { return m_strText; }
  virtual void SetText(const std::string& text) { m_strText = text; }
  // The text's DrawText flags; 0 takes the view's default format.
  virtual UINT GetItemStyle() const { return m_nItemStyle; }
  virtual std::string GetDataText() const { return m_strDataText; }
  // Draws the item's icon into rect; nonzero with the drawn rectangle when it drew.
  virtual BOOL DrawIcon(HDC, const RECT&, int, RECT*) { return FALSE; }
  // Drawing over the finished cell (device context, cell, view mode).
  virtual bool DrawExtra(HDC, const RECT&, int) { return false; }
  // Caret moves that skip unselectable items pass over items answering false.
  virtual bool IsSelectable() const { return m_bSelectable; }
  // The icon's size, to which the view adds its indent and text when measuring.
  virtual void GetIconSize(SIZE* size) const {
    if (size) *size = m_iconSize;
  }
  // Whether the item shows an expand button and can be opened; asked also by
  // the control for an item whose children it does not know yet.
  virtual bool CanHaveChildren() const { return m_bCanHaveChildren; }
  virtual bool WantsCheckImage() const { return m_bWantsCheckImage; }
  // The text of a further column (its identifier) into buffer; false when the
  // item shows nothing there. Items with further columns answer here.
  virtual bool GetColumnText(LPARAM /*column*/, char* /*buffer*/, int /*size*/) { return false; }
  // The DrawText format of a further column's text.
  virtual UINT GetColumnFormat(LPARAM /*column*/) { return 0; }
  // Draws the column's text inside cell, narrowed by 3 pixels each side (in
  // cell itself); 1 when drawn, 0 when the item has no text for the column.
  virtual int DrawColumn(HDC dc, RECT& cell, LPARAM column);

  // The item message: the owner box answers it in OnItemMessage. Nothing
  // happens while the item has no owner window or no box set the number.
  virtual LRESULT SendItemMessage(WPARAM first, LPARAM second);
  virtual BOOL PostItemMessage(WPARAM first, LPARAM second);
  static inline UINT s_nItemMessage = 0;

  HJXTLITEM GetHandle() const { return m_hItem; }

  HJXTLITEM m_hItem = 0;
  // The box window that receives the item's messages; set when a box takes the item.
  HWND m_hOwnerWnd = nullptr;
  std::string m_strText;
  std::string m_strDataText;
  UINT m_nItemStyle = DT_END_ELLIPSIS;
  bool m_bCanHaveChildren = true;
  bool m_bWantsCheckImage = false;
  bool m_bSelectable = true;
  SIZE m_iconSize = {16, 16};
  // Stored by the drawing.
  short m_nPictureX = 0;
  short m_nTextX = 0;
  RECT m_rcText = {0, 0, 0, 0};
};
