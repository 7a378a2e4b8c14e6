/*
 * Turns each fader event into calls on the registered listeners. Every method passes the shared
 * word m_dwBroadcasting, kGuardAll, the event's mask bit and a lambda that makes the matching
 * callback. Plain events go to all listeners, while the two bool events combine the listeners'
 * answers into one result.
 */
#include "gui/controls/fader/CJX_FaderListener.h"

void CJX_FaderListenerAccu::FireFaderValueChanged(CJX_Sender* sender, int value, int horizontal) {
  // Because the word and guard are common to all events, a key event raised from inside
  // OnFaderValueChanged is dropped, not queued.
  BroadcastToAll<CJX_FaderListener>(m_dwBroadcasting, kGuardAll, JxFaderEvent::kValueChanged,
                                    [&](CJX_FaderListener* l) { l->OnFaderValueChanged(sender, value, horizontal); });
}

void CJX_FaderListenerAccu::FireFaderReserved(CJX_Sender* sender, int a, int b) {
  BroadcastToAll<CJX_FaderListener>(m_dwBroadcasting, kGuardAll, JxFaderEvent::kReserved,
                                    [&](CJX_FaderListener* l) { l->OnFaderReserved(sender, a, b); });
}

void CJX_FaderListenerAccu::FireFaderKeyDown(CJX_Sender* sender, UINT key, UINT repeat, UINT flags) {
  BroadcastToAll<CJX_FaderListener>(m_dwBroadcasting, kGuardAll, JxFaderEvent::kKeyDown,
                                    [&](CJX_FaderListener* l) { l->OnFaderKeyDown(sender, key, repeat, flags); });
}

// Key up has its own bit: a listener added with flags 0x5 (0x1 | 0x4) gets value changes and key
// downs, but no key ups.
void CJX_FaderListenerAccu::FireFaderKeyUp(CJX_Sender* sender, UINT key, UINT repeat, UINT flags) {
  BroadcastToAll<CJX_FaderListener>(m_dwBroadcasting, kGuardAll, JxFaderEvent::kKeyUp,
                                    [&](CJX_FaderListener* l) { l->OnFaderKeyUp(sender, key, repeat, flags); });
}

void CJX_FaderListenerAccu::FireFaderMouseButton(CJX_Sender* sender, int action, int controlId) {
  BroadcastToAll<CJX_FaderListener>(m_dwBroadcasting, kGuardAll, JxFaderEvent::kMouseButton,
                                    [&](CJX_FaderListener* l) { l->OnFaderMouseButton(sender, action, controlId); });
}

bool CJX_FaderListenerAccu::FireFaderPaintThumb(CJX_Sender* sender, CDC* dc, const RECT* rect) {
  // The base callback returns false, so a listener that doesn't override it leaves the painting to
  // others.
  return BroadcastFirstHandler<CJX_FaderListener>(
      m_dwBroadcasting, kGuardAll, JxFaderEvent::kPaintThumb,
      [&](CJX_FaderListener* l) { return l->OnFaderPaintThumb(sender, dc, rect); });
}

bool CJX_FaderListenerAccu::FireFaderPageStepQuery(CJX_Sender* sender, int step) {
  // The base callback returns true, so only a listener that overrides it can veto the step.
  return BroadcastAllMustAgree<CJX_FaderListener>(
      m_dwBroadcasting, kGuardAll, JxFaderEvent::kPageStepQuery,
      [&](CJX_FaderListener* l) { return l->OnFaderPageStepQuery(sender, step); });
}

void CJX_FaderListenerAccu::FireFaderPageStepped(CJX_Sender* sender, int step) {
  BroadcastToAll<CJX_FaderListener>(m_dwBroadcasting, kGuardAll, JxFaderEvent::kPageStepped,
                                    [&](CJX_FaderListener* l) { l->OnFaderPageStepped(sender, step); });
}
