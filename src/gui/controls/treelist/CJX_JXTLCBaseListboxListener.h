// The events of a tree-list list box, one operation each, in slot order. A
// dialog implements the ones it wants and registers with the box; where an
// event answers true, the box skips its own default.
#pragma once

#include "gui/dialogs/base/CJX_Listener.h"
#include "gui/dialogs/base/CJX_Sender.h"
#include "platform/win/WinTypes.h"

typedef struct HDC__* HDC;

struct CREATESTRUCT;
class CDropContainer;
class CJX_JXTLCViewItem;
struct JXTLKeyRecord;
struct JXTLMeasureRecord;

class CJX_JXTLCBaseListboxListener : public CJX_Listener {
 public:
  // 1: the box's window was made.
  virtual void OnCreated(CJX_Sender*, const CREATESTRUCT*) {}
  // 2: an item is measured; true: the listener measured it.
  virtual bool OnMeasureItem(CJX_Sender*, JXTLMeasureRecord*) { return false; }
  // 3: an item is drawn; true: the listener drew it.
  virtual bool OnDrawItem(CJX_Sender*, HDC, const RECT&, UINT /*flags*/, CJX_JXTLCViewItem*) { return false; }
  // 4: a further column of an item is drawn (selected: 2 when the item is
  // selected, else 0); true: the listener drew it.
  virtual bool OnDrawItemColumn(CJX_Sender*, HDC, const RECT&, LPARAM /*column*/, int /*selected*/,
                                CJX_JXTLCViewItem*) {
    return false;
  }
  // 5: the selection changed (the control's change type).
  virtual void OnSelectionChanged(CJX_Sender*, int /*type*/) {}
  // 6: an item was selected or unselected.
  virtual void OnSelectItem(CJX_Sender*, CJX_JXTLCViewItem*, bool /*select*/, bool /*additive*/) {}
  // 7: as 6, only when the item's selection state really changed.
  virtual void OnItemSelectionChanged(CJX_Sender*, CJX_JXTLCViewItem*, bool /*select*/, bool /*additive*/) {}
  // 8, 9: the left button went down or up over an item (null: over no item).
  virtual void OnItemButtonDown(CJX_Sender*, POINT /*client*/, CJX_JXTLCViewItem*) {}
  virtual void OnItemButtonUp(CJX_Sender*, POINT /*client*/, CJX_JXTLCViewItem*) {}
  // 10: an item was double-clicked.
  virtual void OnItemActivated(CJX_Sender*, CJX_JXTLCViewItem*, const POINT*) {}
  // 11: the right button on the column header; true: no column menu.
  virtual bool OnHeaderContextMenu(CJX_Sender*, const POINT* /*screen*/) { return false; }
  // 12: an item was clicked.
  virtual void OnItemClick(CJX_Sender*, POINT /*client*/, CJX_JXTLCViewItem*) {}
  // 13: raised by derived boxes only.
  virtual void OnMouseMoved(CJX_Sender*, POINT /*screen*/) {}
  // 14: a key reached the box (it goes on to the parent afterwards).
  virtual void OnKeyNotify(CJX_Sender*, const JXTLKeyRecord*) {}
  // 15: the mouse now rests over this item (null: over none).
  virtual void OnItemHover(CJX_Sender*, CJX_JXTLCViewItem*) {}
  // 16: an item's label was edited (null: the edit was cancelled).
  virtual void OnItemLabelChanged(CJX_Sender*, CJX_JXTLCViewItem*, const char* /*value*/) {}
  // 17: an item's check mark was set; the box's hierarchical check flag.
  virtual void OnItemCheck(CJX_Sender*, CJX_JXTLCViewItem*, bool /*checked*/, bool /*hierarchical*/) {}
  // 18: the mouse moved over the box; true: the hot item stays.
  virtual bool OnMouseMove(CJX_Sender*, POINT /*screen*/) { return false; }
  // 19: something was dropped on the box.
  virtual int OnDrop(CJX_Sender*, CDropContainer*) { return 0; }
};
