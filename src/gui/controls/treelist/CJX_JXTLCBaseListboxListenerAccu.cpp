#include "gui/controls/treelist/CJX_JXTLCBaseListboxListenerAccu.h"

using L = CJX_JXTLCBaseListboxListener;

void CJX_JXTLCBaseListboxListenerAccu::FireCreated(CJX_Sender* s, const CREATESTRUCT* record) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_CREATED, JXTLCLB_EV_CREATED, [&](L* l) { l->OnCreated(s, record); });
}
bool CJX_JXTLCBaseListboxListenerAccu::FireMeasureItem(CJX_Sender* s, JXTLMeasureRecord* record) {
  return BroadcastFirstHandler<L>(m_guard, JXTLCLB_EV_MEASUREITEM, JXTLCLB_EV_MEASUREITEM,
                                  [&](L* l) { return l->OnMeasureItem(s, record); });
}
bool CJX_JXTLCBaseListboxListenerAccu::FireDrawItem(CJX_Sender* s, HDC dc, const RECT& rc, UINT flags,
                                                    CJX_JXTLCViewItem* item) {
  return BroadcastFirstHandler<L>(m_guard, JXTLCLB_EV_DRAWITEM, JXTLCLB_EV_DRAWITEM,
                                  [&](L* l) { return l->OnDrawItem(s, dc, rc, flags, item); });
}
bool CJX_JXTLCBaseListboxListenerAccu::FireDrawItemColumn(CJX_Sender* s, HDC dc, const RECT& rc, LPARAM column,
                                                          int selected, CJX_JXTLCViewItem* item) {
  return BroadcastFirstHandler<L>(m_guard, JXTLCLB_EV_DRAWITEMCOLUMN, JXTLCLB_EV_DRAWITEMCOLUMN,
                                  [&](L* l) { return l->OnDrawItemColumn(s, dc, rc, column, selected, item); });
}
void CJX_JXTLCBaseListboxListenerAccu::FireSelectionChanged(CJX_Sender* s, int type) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_SELCHANGED, JXTLCLB_EV_SELCHANGED,
                    [&](L* l) { l->OnSelectionChanged(s, type); });
}
void CJX_JXTLCBaseListboxListenerAccu::FireSelectItem(CJX_Sender* s, CJX_JXTLCViewItem* item, bool select,
                                                      bool additive) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_SELECTITEM, JXTLCLB_EV_SELECTITEM,
                    [&](L* l) { l->OnSelectItem(s, item, select, additive); });
}
void CJX_JXTLCBaseListboxListenerAccu::FireItemSelectionChanged(CJX_Sender* s, CJX_JXTLCViewItem* item, bool select,
                                                                bool additive) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_ITEMSELCHANGED, JXTLCLB_EV_ITEMSELCHANGED,
                    [&](L* l) { l->OnItemSelectionChanged(s, item, select, additive); });
}
void CJX_JXTLCBaseListboxListenerAccu::FireItemButtonDown(CJX_Sender* s, POINT client, CJX_JXTLCViewItem* item) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_BUTTONDOWN, JXTLCLB_EV_BUTTONDOWN,
                    [&](L* l) { l->OnItemButtonDown(s, client, item); });
}
void CJX_JXTLCBaseListboxListenerAccu::FireItemButtonUp(CJX_Sender* s, POINT client, CJX_JXTLCViewItem* item) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_BUTTONUP, JXTLCLB_EV_BUTTONUP,
                    [&](L* l) { l->OnItemButtonUp(s, client, item); });
}
void CJX_JXTLCBaseListboxListenerAccu::FireItemActivated(CJX_Sender* s, CJX_JXTLCViewItem* item,
                                                         const POINT* point) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_ACTIVATED, JXTLCLB_EV_ACTIVATED,
                    [&](L* l) { l->OnItemActivated(s, item, point); });
}
bool CJX_JXTLCBaseListboxListenerAccu::FireHeaderContextMenu(CJX_Sender* s, const POINT* screen) {
  return BroadcastFirstHandler<L>(m_guard, JXTLCLB_EV_HEADERMENU, JXTLCLB_EV_HEADERMENU,
                                  [&](L* l) { return l->OnHeaderContextMenu(s, screen); });
}
void CJX_JXTLCBaseListboxListenerAccu::FireItemClick(CJX_Sender* s, POINT client, CJX_JXTLCViewItem* item) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_CLICK, JXTLCLB_EV_CLICK, [&](L* l) { l->OnItemClick(s, client, item); });
}
void CJX_JXTLCBaseListboxListenerAccu::FireMouseMoved(CJX_Sender* s, POINT screen) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_MOUSEMOVED, JXTLCLB_EV_MOUSEMOVED, [&](L* l) { l->OnMouseMoved(s, screen); });
}
void CJX_JXTLCBaseListboxListenerAccu::FireKeyNotify(CJX_Sender* s, const JXTLKeyRecord* record) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_KEY, JXTLCLB_EV_KEY, [&](L* l) { l->OnKeyNotify(s, record); });
}
void CJX_JXTLCBaseListboxListenerAccu::FireItemHover(CJX_Sender* s, CJX_JXTLCViewItem* item) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_HOVER, JXTLCLB_EV_HOVER, [&](L* l) { l->OnItemHover(s, item); });
}
void CJX_JXTLCBaseListboxListenerAccu::FireItemLabelChanged(CJX_Sender* s, CJX_JXTLCViewItem* item,
                                                            const char* value) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_LABELCHANGED, JXTLCLB_EV_LABELCHANGED,
                    [&](L* l) { l->OnItemLabelChanged(s, item, value); });
}
void CJX_JXTLCBaseListboxListenerAccu::FireItemCheck(CJX_Sender* s, CJX_JXTLCViewItem* item, bool checked,
                                                     bool hierarchical) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_CHECK, JXTLCLB_EV_CHECK,
                    [&](L* l) { l->OnItemCheck(s, item, checked, hierarchical); });
}
bool CJX_JXTLCBaseListboxListenerAccu::FireMouseMove(CJX_Sender* s, POINT screen) {
  return BroadcastFirstHandler<L>(m_guard, JXTLCLB_EV_MOUSEMOVE, JXTLCLB_EV_MOUSEMOVE,
                                  [&](L* l) { return l->OnMouseMove(s, screen); });
}
int CJX_JXTLCBaseListboxListenerAccu::FireDrop(CJX_Sender* s, CDropContainer* container) {
  BroadcastToAll<L>(m_guard, JXTLCLB_EV_DROP, JXTLCLB_EV_DROP, [&](L* l) { l->OnDrop(s, container); });
  return 0;
}
