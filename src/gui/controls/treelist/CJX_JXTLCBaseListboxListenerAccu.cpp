#include "gui/controls/treelist/CJX_JXTLCBaseListboxListenerAccu.h"

using L = CJX_JXTLCBaseListboxListener;

void CJX_JXTLCBaseListboxListenerAccu::FireSelectionChanged(CJX_Sender* s, CJX_JXTLCViewItem* item) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_SELCHANGED, JXTLCLB_EV_SELCHANGED, [&](L* l) { l->OnSelectionChanged(s, item); });
}
bool CJX_JXTLCBaseListboxListenerAccu::FireItemDoubleClicked(CJX_Sender* s, CJX_JXTLCViewItem* item) {
  return BroadcastFirstHandler<L>(m_guard, JXTLCLB_EV_DBLCLICK, JXTLCLB_EV_DBLCLICK,
                                  [&](L* l) { return l->OnItemDoubleClicked(s, item); });
}
bool CJX_JXTLCBaseListboxListenerAccu::FireItemClicked(CJX_Sender* s, CJX_JXTLCViewItem* item, int x, int y, UINT keys) {
  return BroadcastFirstHandler<L>(m_guard, JXTLCLB_EV_CLICK, JXTLCLB_EV_CLICK,
                                  [&](L* l) { return l->OnItemClicked(s, item, x, y, keys); });
}
bool CJX_JXTLCBaseListboxListenerAccu::FireItemRightClicked(CJX_Sender* s, CJX_JXTLCViewItem* item, int x, int y,
                                                            int sx, int sy) {
  return BroadcastFirstHandler<L>(m_guard, JXTLCLB_EV_RCLICK, JXTLCLB_EV_RCLICK,
                                  [&](L* l) { return l->OnItemRightClicked(s, item, x, y, sx, sy); });
}
void CJX_JXTLCBaseListboxListenerAccu::FireItemExpanded(CJX_Sender* s, CJX_JXTLCViewItem* item) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_EXPANDED, JXTLCLB_EV_EXPANDED, [&](L* l) { l->OnItemExpanded(s, item); });
}
void CJX_JXTLCBaseListboxListenerAccu::FireLabelEdited(CJX_Sender* s, CJX_JXTLCViewItem* item, const char* text,
                                                       bool accepted) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_LABELEDITED, JXTLCLB_EV_LABELEDITED,
                    [&](L* l) { l->OnLabelEdited(s, item, text, accepted); });
}
void CJX_JXTLCBaseListboxListenerAccu::FireCheckChanged(CJX_Sender* s, CJX_JXTLCViewItem* item, UINT state,
                                                        bool byMouse) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_CHECKCHANGED, JXTLCLB_EV_CHECKCHANGED,
                    [&](L* l) { l->OnCheckChanged(s, item, state, byMouse); });
}
void CJX_JXTLCBaseListboxListenerAccu::FireScrolled(CJX_Sender* s, CJX_JXTLCViewItem* first, int arrangement) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_SCROLLED, JXTLCLB_EV_SCROLLED,
                    [&](L* l) { l->OnScrolled(s, first, arrangement); });
}
void CJX_JXTLCBaseListboxListenerAccu::FireHeaderClicked(CJX_Sender* s, int column, LPARAM id) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_HEADERCLICK, JXTLCLB_EV_HEADERCLICK,
                    [&](L* l) { l->OnHeaderClicked(s, column, id); });
}
void CJX_JXTLCBaseListboxListenerAccu::FireColumnResized(CJX_Sender* s, int column, int width) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_COLUMNRESIZED, JXTLCLB_EV_COLUMNRESIZED,
                    [&](L* l) { l->OnColumnResized(s, column, width); });
}
bool CJX_JXTLCBaseListboxListenerAccu::FireKeyDown(CJX_Sender* s, UINT key) {
  return BroadcastFirstHandler<L>(m_guard, JXTLCLB_EV_KEYDOWN, JXTLCLB_EV_KEYDOWN,
                                  [&](L* l) { return l->OnKeyDown(s, key); });
}
void CJX_JXTLCBaseListboxListenerAccu::FireDropped(CJX_Sender* s, CJX_JXTLCViewItem* item, LPARAM data) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_DROPPED, JXTLCLB_EV_DROPPED, [&](L* l) { l->OnDropped(s, item, data); });
}
void CJX_JXTLCBaseListboxListenerAccu::FireFocusItemChanged(CJX_Sender* s, CJX_JXTLCViewItem* item) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_FOCUSITEM, JXTLCLB_EV_FOCUSITEM,
                    [&](L* l) { l->OnFocusItemChanged(s, item); });
}
void CJX_JXTLCBaseListboxListenerAccu::FireSetFocus(CJX_Sender* s, HWND other) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_SETFOCUS, JXTLCLB_EV_SETFOCUS, [&](L* l) { l->OnSetFocus(s, other); });
}
void CJX_JXTLCBaseListboxListenerAccu::FireKillFocus(CJX_Sender* s, HWND other) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_KILLFOCUS, JXTLCLB_EV_KILLFOCUS, [&](L* l) { l->OnKillFocus(s, other); });
}
void CJX_JXTLCBaseListboxListenerAccu::FireItemsDeleted(CJX_Sender* s, int deleted, int remaining) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_DELETED, JXTLCLB_EV_DELETED,
                    [&](L* l) { l->OnItemsDeleted(s, deleted, remaining); });
}
void CJX_JXTLCBaseListboxListenerAccu::FireDragOver(CJX_Sender* s, CJX_JXTLCViewItem* item, int x, int y) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_DRAGOVER, JXTLCLB_EV_DRAGOVER, [&](L* l) { l->OnDragOver(s, item, x, y); });
}
bool CJX_JXTLCBaseListboxListenerAccu::FireBeginDrag(CJX_Sender* s, CJX_JXTLCViewItem* item) {
  return BroadcastFirstHandler<L>(m_guard, JXTLCLB_EV_BEGINDRAG, JXTLCLB_EV_BEGINDRAG,
                                  [&](L* l) { return l->OnBeginDrag(s, item); });
}
void CJX_JXTLCBaseListboxListenerAccu::FireItemCountChanged(CJX_Sender* s, int count) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_COUNT, JXTLCLB_EV_COUNT, [&](L* l) { l->OnItemCountChanged(s, count); });
}
