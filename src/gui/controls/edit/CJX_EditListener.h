// The events of the skinned edit and their broadcaster: one busy byte for all
// events, so a broadcast while another runs does nothing.
#pragma once

#include "gui/dialogs/base/CJX_ListenerAccu.h"
#include "gui/dialogs/base/CJX_Sender.h"

#include <cstdint>

class CJX_EditListener : public CJX_Listener {
 public:
  virtual void OnEditChanged(CJX_Sender*) {}
  virtual void OnEditValueCommitted(CJX_Sender*) {}
  virtual void OnEditSetFocus(CJX_Sender*) {}
  virtual void OnEditEnable(CJX_Sender*, bool) {}
  virtual void OnEditDestroy(CJX_Sender*) {}
  virtual void OnEditKillFocus(CJX_Sender*) {}
};

constexpr uint32_t JXE_EV_CHANGED = 0x1;
constexpr uint32_t JXE_EV_COMMITTED = 0x2;
constexpr uint32_t JXE_EV_SETFOCUS = 0x4;
constexpr uint32_t JXE_EV_ENABLE = 0x8;
constexpr uint32_t JXE_EV_DESTROY = 0x10;
constexpr uint32_t JXE_EV_KILLFOCUS = 0x20;

class CJX_EditListenerAccu : public CJX_ListenerAccu {
 public:
  void FireEditChanged(CJX_Sender* s) {
    BroadcastToAll<CJX_EditListener>(m_busy, kGuardAll, JXE_EV_CHANGED, [&](CJX_EditListener* l) { l->OnEditChanged(s); });
  }
  void FireEditValueCommitted(CJX_Sender* s) {
    BroadcastToAll<CJX_EditListener>(m_busy, kGuardAll, JXE_EV_COMMITTED,
                                     [&](CJX_EditListener* l) { l->OnEditValueCommitted(s); });
  }
  void FireEditSetFocus(CJX_Sender* s) {
    BroadcastToAll<CJX_EditListener>(m_busy, kGuardAll, JXE_EV_SETFOCUS, [&](CJX_EditListener* l) { l->OnEditSetFocus(s); });
  }
  void FireEditEnable(CJX_Sender* s, bool enabled) {
    BroadcastToAll<CJX_EditListener>(m_busy, kGuardAll, JXE_EV_ENABLE,
                                     [&](CJX_EditListener* l) { l->OnEditEnable(s, enabled); });
  }
  void FireEditDestroy(CJX_Sender* s) {
    BroadcastToAll<CJX_EditListener>(m_busy, kGuardAll, JXE_EV_DESTROY, [&](CJX_EditListener* l) { l->OnEditDestroy(s); });
  }
  void FireEditKillFocus(CJX_Sender* s) {
    BroadcastToAll<CJX_EditListener>(m_busy, kGuardAll, JXE_EV_KILLFOCUS,
                                     [&](CJX_EditListener* l) { l->OnEditKillFocus(s); });
  }

 private:
  uint32_t m_busy = 0;
};
