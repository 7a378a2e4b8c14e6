/*
 * Turns tool bar and button sheet events into calls on the registered listeners. Each Fire method
 * hands the broadcast a lambda holding one listener call, together with the event's bit and the
 * accumulator's own m_dwFiring, the record of running broadcasts. Plain notifications go through
 * BroadcastToAll; the events with a yes-or-no answer go through BroadcastFirstHandler and return
 * its result. The lambdas capture the arguments by reference, so they may run only while the Fire
 * call lasts.
 */
#include "gui/controls/toolbar/CJX_ToolBarListener.h"

using L = CJX_ToolBarListener;

void CJX_ToolBarListenerAccu::FireButtonDown(CJX_Sender* sender, const std::string& name, UINT flags,
                                             CPoint* point) {
  // Listeners take the name by value and get their own string, but they share the one CPoint, so a
  // change made through it shows in later calls. The running mark is per bit: a listener handling
  // this event (0x1) can still cause a button-up (0x2) to be sent.
  BroadcastToAll<L>(m_dwFiring, L::kButtonDown, L::kButtonDown,
                    [&](L* l) { l->OnButtonDown(sender, name, flags, point); });
}

void CJX_ToolBarListenerAccu::FireButtonUp(CJX_Sender* sender, const std::string& name, UINT flags, CPoint* point) {
  BroadcastToAll<L>(m_dwFiring, L::kButtonUp, L::kButtonUp, [&](L* l) { l->OnButtonUp(sender, name, flags, point); });
}

void CJX_ToolBarListenerAccu::FireRButtonDown(CJX_Sender* sender, const std::string& name, UINT flags,
                                              CPoint* point) {
  BroadcastToAll<L>(m_dwFiring, L::kRButtonDown, L::kRButtonDown,
                    [&](L* l) { l->OnRButtonDown(sender, name, flags, point); });
}

bool CJX_ToolBarListenerAccu::FirePreTranslateMessage(MSG* msg) {
  return BroadcastFirstHandler<L>(m_dwFiring, L::kPreTranslateMessage, L::kPreTranslateMessage,
                                  [&](L* l) { return l->OnPreTranslateMessage(msg); });
}

void CJX_ToolBarListenerAccu::FireLabelEdited(CJX_Sender* sender, CJX_LabelDlg* label, CJX_UniButton* button) {
  BroadcastToAll<L>(m_dwFiring, L::kLabelEdited, L::kLabelEdited,
                    [&](L* l) { l->OnLabelEdited(sender, label, button); });
}

void CJX_ToolBarListenerAccu::FireButtonsChanged(CJX_Sender* sender) {
  BroadcastToAll<L>(m_dwFiring, L::kButtonsChanged, L::kButtonsChanged, [&](L* l) { l->OnButtonsChanged(sender); });
}

void CJX_ToolBarListenerAccu::FireScrollBarButtonPressed(CJX_Sender* sender, bool firstArrow) {
  BroadcastToAll<L>(m_dwFiring, L::kScrollBarButtonPressed, L::kScrollBarButtonPressed,
                    [&](L* l) { l->jxtbScrollBarButtonPressed(sender, firstArrow); });
}

bool CJX_ToolBarListenerAccu::FirePlaceButtonWindow(CJX_Sender* sender, RECT* rect) {
  // On true the caller must read rect again, since the listener works on the caller's own
  // rectangle.
  return BroadcastFirstHandler<L>(m_dwFiring, L::kPlaceButtonWindow, L::kPlaceButtonWindow,
                                  [&](L* l) { return l->OnPlaceButtonWindow(sender, rect); });
}

void CJX_ToolBarListenerAccu::FireScrollPosChanged(CJX_Sender* sender, const SCROLLINFO& info) {
  BroadcastToAll<L>(m_dwFiring, L::kScrollPosChanged, L::kScrollPosChanged,
                    [&](L* l) { l->OnScrollPosChanged(sender, info); });
}

void CJX_ToolBarListenerAccu::FireToolTip(CJX_Sender* sender, int controlId, const std::string& name) {
  BroadcastToAll<L>(m_dwFiring, L::kToolTip, L::kToolTip, [&](L* l) { l->OnToolTip(sender, controlId, name); });
}

void CJX_ToolBarListenerAccu::FireMouseMove(CJX_Sender* sender, UINT flags, CPoint* point) {
  BroadcastToAll<L>(m_dwFiring, L::kMouseMove, L::kMouseMove, [&](L* l) { l->OnMouseMove(sender, flags, point); });
}

void CJX_ButtonSheetListenerAccu::FireToolTipNeeded(CJX_Sender* sender, int controlId) {
  using S = CJX_ButtonSheetListener;
  // This bit equals the tool bar's kButtonDown (0x1); they cannot collide because each accumulator
  // keeps its own m_dwFiring.
  BroadcastToAll<S>(m_dwFiring, S::kToolTipNeeded, S::kToolTipNeeded,
                    [&](S* l) { l->OnToolTipNeeded(sender, controlId); });
}
