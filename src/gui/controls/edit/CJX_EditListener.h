// The events of the skinned edit and their broadcaster: one busy byte for all
// events, so a broadcast while another runs does nothing. Events in slot
// order: text changed (EN_CHANGE and the edit's timer), edit update (focus
// changes and WM_SETTEXT), focus gained, enabled or disabled, destroyed, and
// focus lost, which reaches every entry whatever its mask.
#pragma once

#include "gui/dialogs/base/CJX_ListenerAccu.h"
#include "gui/dialogs/base/CJX_Sender.h"

#include <cstdint>

class CJX_EditListener : public CJX_Listener {
 public:
  ~CJX_EditListener() override = default;
  virtual void OnTextChanged(CJX_Sender*) {}
  virtual void OnEditUpdate(CJX_Sender*) {}
  virtual void OnSetFocus(CJX_Sender*) {}
  virtual void OnEnable(CJX_Sender*, bool) {}
  virtual void OnDestroy(CJX_Sender*) {}
  virtual void OnKillFocus(CJX_Sender*) {}
};

constexpr uint32_t JXE_EV_CHANGED = 0x1;
constexpr uint32_t JXE_EV_COMMITTED = 0x2;
constexpr uint32_t JXE_EV_SETFOCUS = 0x4;
constexpr uint32_t JXE_EV_ENABLE = 0x8;
constexpr uint32_t JXE_EV_DESTROY = 0x10;
constexpr uint32_t JXE_EV_KILLFOCUS = 0x20;

class CJX_EditListenerAccu : public CJX_ListenerAccu {
 public:
  // Matches any enrolment mask.
  static constexpr uint32_t kEveryEntry = 0xFFFFFFFFu;

  void FireEditChanged(CJX_Sender* s) {
    BroadcastToAll<CJX_EditListener>(m_busy, kGuardAll, JXE_EV_CHANGED, [&](CJX_EditListener* l) { l->OnTextChanged(s); });
  }
  void FireEditValueCommitted(CJX_Sender* s) {
    BroadcastToAll<CJX_EditListener>(m_busy, kGuardAll, JXE_EV_COMMITTED,
                                     [&](CJX_EditListener* l) { l->OnEditUpdate(s); });
  }
  void FireEditSetFocus(CJX_Sender* s) {
    BroadcastToAll<CJX_EditListener>(m_busy, kGuardAll, JXE_EV_SETFOCUS, [&](CJX_EditListener* l) { l->OnSetFocus(s); });
  }
  void FireEditEnable(CJX_Sender* s, bool enabled) {
    BroadcastToAll<CJX_EditListener>(m_busy, kGuardAll, JXE_EV_ENABLE,
                                     [&](CJX_EditListener* l) { l->OnEnable(s, enabled); });
  }
  void FireEditDestroy(CJX_Sender* s) {
    BroadcastToAll<CJX_EditListener>(m_busy, kGuardAll, JXE_EV_DESTROY, [&](CJX_EditListener* l) { l->OnDestroy(s); });
  }
  void FireEditKillFocus(CJX_Sender* s) {
    BroadcastToAll<CJX_EditListener>(m_busy, kGuardAll, kEveryEntry,
                                     [&](CJX_EditListener* l) { l->OnKillFocus(s); });
  }

 private:
  uint32_t m_busy = 0;
};
