/*
 * Delivers what happens in a point field to its enrolled listeners, one method per event, each
 * choosing its receivers by that event's mask bit. The methods all pass the same busy word,
 * m_dwBusy, so an event raised from inside a listener's handler is dropped, not queued. The
 * notifications have no answer; the two move methods gather one in a local bool that starts true,
 * so a field without listeners lets its points move.
 */
#include "gui/controls/pointfield/CJX_PointFieldListener.h"

void CJX_PointFieldListenerAccu::FirePointPressed(CJX_Sender* s, UINT flags, int x, int y, int index) {
  BroadcastToAll<CJX_PointFieldListener>(m_dwBusy, kGuardAll, CJX_PointFieldListener::kPressed,
                                         [&](CJX_PointFieldListener* l) { l->OnPointPressed(s, flags, x, y, index); });
}

void CJX_PointFieldListenerAccu::FirePointRightPressed(CJX_Sender* s, UINT flags, int x, int y, int index) {
  BroadcastToAll<CJX_PointFieldListener>(
      m_dwBusy, kGuardAll, CJX_PointFieldListener::kRightPressed,
      [&](CJX_PointFieldListener* l) { l->OnPointRightPressed(s, flags, x, y, index); });
}

void CJX_PointFieldListenerAccu::FirePointReleased(CJX_Sender* s, UINT flags, int x, int y) {
  BroadcastToAll<CJX_PointFieldListener>(m_dwBusy, kGuardAll, CJX_PointFieldListener::kReleased,
                                         [&](CJX_PointFieldListener* l) { l->OnPointReleased(s, flags, x, y); });
}

void CJX_PointFieldListenerAccu::FirePointTracked(CJX_Sender* s, int x, int y, int index) {
  BroadcastToAll<CJX_PointFieldListener>(m_dwBusy, kGuardAll, CJX_PointFieldListener::kTracked,
                                         [&](CJX_PointFieldListener* l) { l->OnPointTracked(s, x, y, index); });
}

void CJX_PointFieldListenerAccu::FirePointDrawn(CJX_Sender* s, int tag, int px, int py, HDC dc) {
  BroadcastToAll<CJX_PointFieldListener>(m_dwBusy, kGuardAll, CJX_PointFieldListener::kDrawn,
                                         [&](CJX_PointFieldListener* l) { l->OnPointDrawn(s, tag, px, py, dc); });
}

// Each listener gets the same sender object, so a change one of them makes to m_bLayered is seen
// by the later ones and by the caller afterwards.
void CJX_PointFieldListenerAccu::FirePaintOverPoints(CJX_PointFieldPaintSender* s, HDC dc) {
  BroadcastToAll<CJX_PointFieldListener>(m_dwBusy, kGuardAll, CJX_PointFieldListener::kPaintOverPoints,
                                         [&](CJX_PointFieldListener* l) { l->OnPaintOverPoints(s, dc); });
}

void CJX_PointFieldListenerAccu::FirePaintBackground(CJX_PointFieldPaintSender* s, HDC dc) {
  BroadcastToAll<CJX_PointFieldListener>(m_dwBusy, kGuardAll, CJX_PointFieldListener::kPaintBackground,
                                         [&](CJX_PointFieldListener* l) { l->OnPaintBackground(s, dc); });
}

void CJX_PointFieldListenerAccu::FirePaintBehindOwner(CJX_PointFieldPaintSender* s, HDC dc) {
  BroadcastToAll<CJX_PointFieldListener>(m_dwBusy, kGuardAll, CJX_PointFieldListener::kPaintBehindOwner,
                                         [&](CJX_PointFieldListener* l) { l->OnPaintBehindOwner(s, dc); });
}

bool CJX_PointFieldListenerAccu::FireCanMovePoint(CJX_Sender* s, int index, const JXPointFieldPosition& to) {
  // A skipped broadcast would leave the result true and allow the move with nobody asked, so a
  // nested question is refused here. With no listeners there is nobody to object, and the answer
  // stays true.
  if (m_dwBusy && GetListenerCount() > 0) return false;
  bool result = true;
  Broadcast<CJX_PointFieldListener>(m_dwBusy, kGuardAll, CJX_PointFieldListener::kCanMove,
                                    [&](CJX_PointFieldListener* l) {
                                      // A refusal is never taken back: the answers true, false,
                                      // true give false.
                                      if (!l->CanMovePoint(s, index, to)) result = false;
                                      // True keeps the broadcast going, so a refusal does not hide
                                      // the question from later listeners.
                                      return true;
                                    });
  return result;
}

// Has no busy test of its own, unlike FireCanMovePoint: a move reported from inside another
// broadcast reaches no listener and answers true.
bool CJX_PointFieldListenerAccu::FirePointMoved(CJX_Sender* s, int index) {
  bool result = true;
  Broadcast<CJX_PointFieldListener>(m_dwBusy, kGuardAll, CJX_PointFieldListener::kMoved,
                                    [&](CJX_PointFieldListener* l) {
                                      if (!l->OnPointMoved(s, index)) result = false;
                                      return true;
                                    });
  return result;
}
