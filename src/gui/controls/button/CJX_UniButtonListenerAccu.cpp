/*
 * Turns each numbered button event into one listener callback, passing the event's mask bit so
 * that the broadcast helpers can pick the listeners registered for it. Most events only notify;
 * events 1 and 5 combine the answers as "any true", event 11 as "all must agree". The fourteen
 * broadcasts share m_nBusy and kGuardAll, so an event raised from inside a callback of this list
 * is dropped, not queued. The lambdas capture the arguments by reference and may therefore be used
 * only while the FireEvent call is running.
 */
#include "gui/controls/button/CJX_UniButtonListenerAccu.h"

// A repaint forced from inside another callback of this list reaches no listener, because the flag
// is still set.
void CJX_UniButtonListenerAccu::FireEvent9(CJX_Sender* sender, CDC* dc, const RECT& rect) {
  BroadcastToAll<CJX_UniButtonListener>(m_nBusy, kGuardAll, CJX_UniButtonListener::kPaint,
                           [&](CJX_UniButtonListener* l) { l->OnButtonPaint(sender, dc, rect); });
}

void CJX_UniButtonListenerAccu::FireEvent10(CJX_Sender* sender, CPoint point) {
  BroadcastToAll<CJX_UniButtonListener>(m_nBusy, kGuardAll, CJX_UniButtonListener::kMouseMove,
                           [&](CJX_UniButtonListener* l) { l->OnButtonMouseMove(sender, point); });
}

// One refusal is enough: the answers true, false, true give false and cancel the press. A listener
// that keeps the default answer never blocks it.
bool CJX_UniButtonListenerAccu::FireEvent11(CJX_Sender* sender, UINT flags, CPoint point) {
  // A broadcast skipped by the busy flag lets the press go ahead.
  return BroadcastAllMustAgree<CJX_UniButtonListener>(m_nBusy, kGuardAll, CJX_UniButtonListener::kQueryPress,
                                         [&](CJX_UniButtonListener* l) { return l->OnButtonQueryPress(sender, flags, point); });
}

void CJX_UniButtonListenerAccu::FireEvent12(CJX_Sender* sender) {
  BroadcastToAll<CJX_UniButtonListener>(m_nBusy, kGuardAll, CJX_UniButtonListener::kMouseLeave,
                           [&](CJX_UniButtonListener* l) { l->OnButtonMouseLeave(sender); });
}

// A focus change made from inside another callback goes unreported, so listeners cannot count on
// seeing set and kill events in pairs.
void CJX_UniButtonListenerAccu::FireEvent13(CJX_Sender* sender, CWnd* oldFocus) {
  BroadcastToAll<CJX_UniButtonListener>(m_nBusy, kGuardAll, CJX_UniButtonListener::kSetFocus,
                           [&](CJX_UniButtonListener* l) { l->OnButtonSetFocus(sender, oldFocus); });
}

void CJX_UniButtonListenerAccu::FireEvent14(CJX_Sender* sender, CWnd* newFocus) {
  BroadcastToAll<CJX_UniButtonListener>(m_nBusy, kGuardAll, CJX_UniButtonListener::kKillFocus,
                           [&](CJX_UniButtonListener* l) { l->OnButtonKillFocus(sender, newFocus); });
}

// Here a skipped broadcast answers false, the opposite of FireEvent11, so the message stays
// unconsumed.
bool CJX_UniButtonListenerAccu::FireEvent1(CJX_Sender* sender, MSG* msg) {
  return BroadcastAnyHandler<CJX_UniButtonListener>(m_nBusy, kGuardAll, CJX_UniButtonListener::kPreTranslateMessage,
                                       [&](CJX_UniButtonListener* l) { return l->OnButtonPreTranslateMessage(sender, msg); });
}

void CJX_UniButtonListenerAccu::FireEvent2(CJX_Sender* sender, UINT flags, CPoint point) {
  BroadcastToAll<CJX_UniButtonListener>(m_nBusy, kGuardAll, CJX_UniButtonListener::kDown,
                           [&](CJX_UniButtonListener* l) { l->OnButtonDown(sender, flags, point); });
}

void CJX_UniButtonListenerAccu::FireEvent3(CJX_Sender* sender, UINT flags, CPoint point) {
  BroadcastToAll<CJX_UniButtonListener>(m_nBusy, kGuardAll, CJX_UniButtonListener::kUp,
                           [&](CJX_UniButtonListener* l) { l->OnButtonUp(sender, flags, point); });
}

void CJX_UniButtonListenerAccu::FireEvent4(CJX_Sender* sender, UINT flags, CPoint point) {
  BroadcastToAll<CJX_UniButtonListener>(m_nBusy, kGuardAll, CJX_UniButtonListener::kDoubleClick,
                           [&](CJX_UniButtonListener* l) { l->OnButtonDoubleClick(sender, flags, point); });
}

bool CJX_UniButtonListenerAccu::FireEvent5(CJX_Sender* sender, int x, int y) {
  return BroadcastAnyHandler<CJX_UniButtonListener>(m_nBusy, kGuardAll, CJX_UniButtonListener::kMoved,
                                       [&](CJX_UniButtonListener* l) { return l->OnButtonMoved(sender, x, y); });
}

void CJX_UniButtonListenerAccu::FireEvent6(CJX_Sender* sender, UINT flags, CPoint point) {
  BroadcastToAll<CJX_UniButtonListener>(m_nBusy, kGuardAll, CJX_UniButtonListener::kRightDown,
                           [&](CJX_UniButtonListener* l) { l->OnButtonRightDown(sender, flags, point); });
}

// The mask cannot be computed from the event number: event 7 uses 0x0400 and event 8 uses 0x0040,
// so each call has to name its constant.
void CJX_UniButtonListenerAccu::FireEvent7(CJX_Sender* sender, UINT flags, CPoint point) {
  BroadcastToAll<CJX_UniButtonListener>(m_nBusy, kGuardAll, CJX_UniButtonListener::kRightUp,
                           [&](CJX_UniButtonListener* l) { l->OnButtonRightUp(sender, flags, point); });
}

void CJX_UniButtonListenerAccu::FireEvent8(CJX_Sender* sender, UINT flags, CPoint point) {
  BroadcastToAll<CJX_UniButtonListener>(m_nBusy, kGuardAll, CJX_UniButtonListener::kClicked,
                           [&](CJX_UniButtonListener* l) { l->OnButtonClicked(sender, flags, point); });
}
