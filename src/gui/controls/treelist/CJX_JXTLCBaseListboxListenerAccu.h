// The broadcaster of the tree-list list box's events: each event has its own
// mask bit, which also marks it as in progress, so that a broadcast of an
// event already running, or with no listeners, does nothing.
#pragma once

#include "gui/controls/treelist/CJX_JXTLCBaseListboxListener.h"
#include "gui/dialogs/base/CJX_ListenerAccu.h"

#include <cstdint>

// Mask bits of the events, in event order.
constexpr uint32_t JXTLCLB_EV_CREATED = 0x1;
constexpr uint32_t JXTLCLB_EV_MEASUREITEM = 0x2;
constexpr uint32_t JXTLCLB_EV_DRAWITEM = 0x4;
constexpr uint32_t JXTLCLB_EV_DRAWITEMCOLUMN = 0x4000;
constexpr uint32_t JXTLCLB_EV_SELCHANGED = 0x8;
constexpr uint32_t JXTLCLB_EV_SELECTITEM = 0x10;
constexpr uint32_t JXTLCLB_EV_ITEMSELCHANGED = 0x20000;
constexpr uint32_t JXTLCLB_EV_BUTTONDOWN = 0x20;
constexpr uint32_t JXTLCLB_EV_BUTTONUP = 0x40;
constexpr uint32_t JXTLCLB_EV_ACTIVATED = 0x80;
constexpr uint32_t JXTLCLB_EV_HEADERMENU = 0x100;
constexpr uint32_t JXTLCLB_EV_CLICK = 0x10000;
constexpr uint32_t JXTLCLB_EV_MOUSEMOVED = 0x200;
constexpr uint32_t JXTLCLB_EV_KEY = 0x400;
constexpr uint32_t JXTLCLB_EV_HOVER = 0x800;
constexpr uint32_t JXTLCLB_EV_LABELCHANGED = 0x1000;
constexpr uint32_t JXTLCLB_EV_CHECK = 0x2000;
constexpr uint32_t JXTLCLB_EV_MOUSEMOVE = 0x8000;
constexpr uint32_t JXTLCLB_EV_DROP = 0x40000;

class CJX_JXTLCBaseListboxListenerAccu : public CJX_ListenerAccu {
 public:
  void FireCreated(CJX_Sender* s, const CREATESTRUCT* record);
  bool FireMeasureItem(CJX_Sender* s, JXTLMeasureRecord* record);
  bool FireDrawItem(CJX_Sender* s, HDC dc, const RECT& rc, UINT flags, CJX_JXTLCViewItem* item);
  bool FireDrawItemColumn(CJX_Sender* s, HDC dc, const RECT& rc, LPARAM column, int selected,
                          CJX_JXTLCViewItem* item);
  void FireSelectionChanged(CJX_Sender* s, int type);
  void FireSelectItem(CJX_Sender* s, CJX_JXTLCViewItem* item, bool select, bool additive);
  void FireItemSelectionChanged(CJX_Sender* s, CJX_JXTLCViewItem* item, bool select, bool additive);
  void FireItemButtonDown(CJX_Sender* s, POINT client, CJX_JXTLCViewItem* item);
  void FireItemButtonUp(CJX_Sender* s, POINT client, CJX_JXTLCViewItem* item);
  void FireItemActivated(CJX_Sender* s, CJX_JXTLCViewItem* item, const POINT* point);
  bool FireHeaderContextMenu(CJX_Sender* s, const POINT* screen);
  void FireItemClick(CJX_Sender* s, POINT client, CJX_JXTLCViewItem* item);
  void FireMouseMoved(CJX_Sender* s, POINT screen);
  void FireKeyNotify(CJX_Sender* s, const JXTLKeyRecord* record);
  void FireItemHover(CJX_Sender* s, CJX_JXTLCViewItem* item);
  void FireItemLabelChanged(CJX_Sender* s, CJX_JXTLCViewItem* item, const char* value);
  void FireItemCheck(CJX_Sender* s, CJX_JXTLCViewItem* item, bool checked, bool hierarchical);
  bool FireMouseMove(CJX_Sender* s, POINT screen);
  int FireDrop(CJX_Sender* s, CDropContainer* container);

 private:
  uint32_t m_guard = 0;
};
