// One item of a tree-list view: its texts and format, what it says about
// itself (children, check image, whether it may be selected, its size) and
// two drawing hooks. The view stores the item's control handle and, after
// drawing, where its picture and text went.
#pragma once

#include "outside/jxtlc/JXTreeList.h"

#include <string>

class CJX_JXTLCViewItem {
 public:
  CJX_JXTLCViewItem() = default;
  explicit CJX_JXTLCViewItem(std::string text, std::string comment = {})
      : m_strText(std::move(text)), m_strComment(std::move(comment)) {}
  virtual ~CJX_JXTLCViewItem() = default;
  CJX_JXTLCViewItem(const CJX_JXTLCViewItem&) = delete;
  CJX_JXTLCViewItem& operator=(const CJX_JXTLCViewItem&) = delete;

  virtual std::string GetText() const { return m_strText; }
  virtual std::string GetComment() const { return m_strComment; }
  // DrawText flags; 0 takes the view's default format.
  virtual UINT GetTextFormat() const { return m_nTextFormat; }
  virtual bool CanHaveChildren() const { return m_bCanHaveChildren; }
  virtual bool WantsCheckImage() const { return m_bWantsCheckImage; }
  virtual bool CanBeSelected() const { return m_bSelectable; }
  // The item's own size, to which the view adds its indent and text.
  virtual SIZE GetItemSize() const { return m_size; }
  // Draws the item's picture into rect; nonzero with the drawn rectangle when it drew.
  virtual BOOL DrawPicture(HDC, const RECT&, int, RECT*) { return FALSE; }
  virtual void AfterDraw(HDC, const RECT&, int) {}
  // Draws the item's cell of a further column (its identifier); the comment
  // by default. 1 when drawn.
  virtual int DrawColumn(HDC dc, const RECT& cell, LPARAM column);

  HJXTLITEM GetHandle() const { return m_hItem; }

  HJXTLITEM m_hItem = 0;
  std::string m_strText;
  std::string m_strComment;
  UINT m_nTextFormat = 0;
  bool m_bCanHaveChildren = false;
  bool m_bWantsCheckImage = false;
  bool m_bSelectable = true;
  SIZE m_size = {0, 16};
  // Stored by the drawing.
  short m_nPictureX = 0;
  short m_nTextX = 0;
  RECT m_rcText = {0, 0, 0, 0};
};
