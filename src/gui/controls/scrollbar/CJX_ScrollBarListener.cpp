#include "gui/controls/scrollbar/CJX_ScrollBarListener.h"

void CJX_ScrollBarListenerAccu::FirePositionChanged(CJX_Sender* sender, const SCROLLINFO& info) {
  BroadcastToAll<CJX_ScrollBarListener>(m_dwBusy, kGuardAll, CJX_ScrollBarListener::kPositionChanged,
                                        [&](CJX_ScrollBarListener* l) { l->OnPositionChanged(sender, info); });
}

void CJX_ScrollBarListenerAccu::FireArrowButton(CJX_Sender* sender, const SCROLLINFO& info, bool firstButton) {
  BroadcastToAll<CJX_ScrollBarListener>(m_dwBusy, kGuardAll, CJX_ScrollBarListener::kArrowButton,
                                        [&](CJX_ScrollBarListener* l) { l->OnArrowButton(sender, info, firstButton); });
}
