// The events of a tree-list list box, one operation each, in slot order; the
// accumulator's broadcast of each names its mask bit and result rule.
#pragma once

#include "gui/dialogs/base/CJX_Listener.h"
#include "gui/dialogs/base/CJX_Sender.h"
#include "platform/win/WinTypes.h"

class CJX_JXTLCViewItem;

class CJX_JXTLCBaseListboxListener : public CJX_Listener {
 public:
  // 1: the selection changed; the item is the new focus.
  virtual void OnSelectionChanged(CJX_Sender*, CJX_JXTLCViewItem*) {}
  // 2: an item was double-clicked; true handles it (no expand or collapse).
  virtual bool OnItemDoubleClicked(CJX_Sender*, CJX_JXTLCViewItem*) { return false; }
  // 3: an item was clicked at (x, y) with the MK_* keys; true handles it.
  virtual bool OnItemClicked(CJX_Sender*, CJX_JXTLCViewItem*, int, int, UINT) { return false; }
  // 4: the right button at (x, y) in the list box and (sx, sy) on the screen.
  virtual bool OnItemRightClicked(CJX_Sender*, CJX_JXTLCViewItem*, int, int, int, int) { return false; }
  // 5: an item was expanded or collapsed.
  virtual void OnItemExpanded(CJX_Sender*, CJX_JXTLCViewItem*) {}
  // 6: a label edit ended: the new text, and whether it was accepted.
  virtual void OnLabelEdited(CJX_Sender*, CJX_JXTLCViewItem*, const char*, bool) {}
  // 7: an item's check image was clicked: its new state, by mouse or key.
  virtual void OnCheckChanged(CJX_Sender*, CJX_JXTLCViewItem*, UINT, bool) {}
  // 8: the list scrolled: the first visible item and the arrangement.
  virtual void OnScrolled(CJX_Sender*, CJX_JXTLCViewItem*, int) {}
  // 9: a column header was clicked: display index and column identifier.
  virtual void OnHeaderClicked(CJX_Sender*, int, LPARAM) {}
  // 10: a column changed its width.
  virtual void OnColumnResized(CJX_Sender*, int, int) {}
  // 11: a key went down; true consumes it.
  virtual bool OnKeyDown(CJX_Sender*, UINT) { return false; }
  // 12: something was dropped on an item.
  virtual void OnDropped(CJX_Sender*, CJX_JXTLCViewItem*, LPARAM) {}
  // 13: the focus item changed.
  virtual void OnFocusItemChanged(CJX_Sender*, CJX_JXTLCViewItem*) {}
  // 14: the list box took the keyboard focus.
  virtual void OnSetFocus(CJX_Sender*, HWND) {}
  // 15: the list box lost the keyboard focus.
  virtual void OnKillFocus(CJX_Sender*, HWND) {}
  // 16: items were deleted: how many, and how many remain.
  virtual void OnItemsDeleted(CJX_Sender*, int, int) {}
  // 17: a drag moves over an item at (x, y).
  virtual void OnDragOver(CJX_Sender*, CJX_JXTLCViewItem*, int, int) {}
  // 18: a drag begins at an item; true refuses it.
  virtual bool OnBeginDrag(CJX_Sender*, CJX_JXTLCViewItem*) { return false; }
  // 19: the number of items changed.
  virtual void OnItemCountChanged(CJX_Sender*, int) {}
};
