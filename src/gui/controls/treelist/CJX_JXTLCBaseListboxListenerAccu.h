// The broadcaster of the tree-list list box's events: each event has its own
// mask bit, which also marks it as in progress, so that a broadcast of an
// event already running, or with no listeners, does nothing.
#pragma once

#include "gui/controls/treelist/CJX_JXTLCBaseListboxListener.h"
#include "gui/dialogs/base/CJX_ListenerAccu.h"

#include <cstdint>

// Mask bits of the events, in event order.
constexpr uint32_t JXTLCLB_EV_SELCHANGED = 0x1;
constexpr uint32_t JXTLCLB_EV_DBLCLICK = 0x2;
constexpr uint32_t JXTLCLB_EV_CLICK = 0x4;
constexpr uint32_t JXTLCLB_EV_RCLICK = 0x4000;
constexpr uint32_t JXTLCLB_EV_EXPANDED = 0x8;
constexpr uint32_t JXTLCLB_EV_LABELEDITED = 0x10;
constexpr uint32_t JXTLCLB_EV_CHECKCHANGED = 0x20000;
constexpr uint32_t JXTLCLB_EV_SCROLLED = 0x20;
constexpr uint32_t JXTLCLB_EV_HEADERCLICK = 0x40;
constexpr uint32_t JXTLCLB_EV_COLUMNRESIZED = 0x80;
constexpr uint32_t JXTLCLB_EV_KEYDOWN = 0x100;
constexpr uint32_t JXTLCLB_EV_DROPPED = 0x10000;
constexpr uint32_t JXTLCLB_EV_FOCUSITEM = 0x200;
constexpr uint32_t JXTLCLB_EV_SETFOCUS = 0x400;
constexpr uint32_t JXTLCLB_EV_KILLFOCUS = 0x800;
constexpr uint32_t JXTLCLB_EV_DELETED = 0x1000;
constexpr uint32_t JXTLCLB_EV_DRAGOVER = 0x2000;
constexpr uint32_t JXTLCLB_EV_BEGINDRAG = 0x8000;
constexpr uint32_t JXTLCLB_EV_COUNT = 0x40000;

class CJX_JXTLCBaseListboxListenerAccu : public CJX_ListenerAccu {
 public:
  virtual void FireSelectionChanged(CJX_Sender* s, CJX_JXTLCViewItem* item);
  virtual bool FireItemDoubleClicked(CJX_Sender* s, CJX_JXTLCViewItem* item);
  virtual bool FireItemClicked(CJX_Sender* s, CJX_JXTLCViewItem* item, int x, int y, UINT keys);
  virtual bool FireItemRightClicked(CJX_Sender* s, CJX_JXTLCViewItem* item, int x, int y, int sx, int sy);
  virtual void FireItemExpanded(CJX_Sender* s, CJX_JXTLCViewItem* item);
  virtual void FireLabelEdited(CJX_Sender* s, CJX_JXTLCViewItem* item, const char* text, bool accepted);
  virtual void FireCheckChanged(CJX_Sender* s, CJX_JXTLCViewItem* item, UINT state, bool byMouse);
  virtual void FireScrolled(CJX_Sender* s, CJX_JXTLCViewItem* first, int arrangement);
  virtual void FireHeaderClicked(CJX_Sender* s, int column, LPARAM id);
  virtual void FireColumnResized(CJX_Sender* s, int column, int width);
  virtual bool FireKeyDown(CJX_Sender* s, UINT key);
  virtual void FireDropped(CJX_Sender* s, CJX_JXTLCViewItem* item, LPARAM data);
  virtual void FireFocusItemChanged(CJX_Sender* s, CJX_JXTLCViewItem* item);
  virtual void FireSetFocus(CJX_Sender* s, HWND other);
  virtual void FireKillFocus(CJX_Sender* s, HWND other);
  virtual void FireItemsDeleted(CJX_Sender* s, int deleted, int remaining);
  virtual void FireDragOver(CJX_Sender* s, CJX_JXTLCViewItem* item, int x, int y);
  virtual bool FireBeginDrag(CJX_Sender* s, CJX_JXTLCViewItem* item);
  virtual void FireItemCountChanged(CJX_Sender* s, int count);

 private:
  uint32_t m_guard = 0;
};
