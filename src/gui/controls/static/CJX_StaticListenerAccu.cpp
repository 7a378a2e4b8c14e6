/*
 * Passes the static's paint, text and mouse events on to its CJX_StaticListener objects, each
 * under its own event bit, with m_dwBusy shared by all four.
 */
#include "gui/controls/static/CJX_StaticListenerAccu.h"

void CJX_StaticListenerAccu::FireStaticPaint(CJX_Sender* sender, CDC* dc) {
  BroadcastToAll<CJX_StaticListener>(m_dwBusy, CJX_StaticListener::kPaint, CJX_StaticListener::kPaint,
                                     [&](CJX_StaticListener* l) { l->OnStaticPaint(sender, dc); });
}

// The result decides whether the control draws the text itself, as OutputText does on false. rect
// is the caller's own rectangle, so a listener that changes it and returns false also changes
// where the control then draws. It is null for TextOut calls, so listeners must check textOut
// before using it.
bool CJX_StaticListenerAccu::FireStaticDrawText(CJX_Sender* sender, CDC* dc, const char* text, RECT* rect,
                                                UINT format, POINT point, bool textOut) {
  return BroadcastFirstHandler<CJX_StaticListener>(
      m_dwBusy, CJX_StaticListener::kDrawText, CJX_StaticListener::kDrawText, [&](CJX_StaticListener* l) {
        return l->OnStaticDrawText(sender, dc, text, rect, format, point, textOut);
      });
}

void CJX_StaticListenerAccu::FireStaticLButtonDown(CJX_Sender* sender, UINT flags, CPoint point) {
  BroadcastToAll<CJX_StaticListener>(m_dwBusy, CJX_StaticListener::kLButtonDown, CJX_StaticListener::kLButtonDown,
                                     [&](CJX_StaticListener* l) { l->OnStaticLButtonDown(sender, flags, point); });
}

void CJX_StaticListenerAccu::FireStaticLButtonUp(CJX_Sender* sender, UINT flags, CPoint point) {
  BroadcastToAll<CJX_StaticListener>(m_dwBusy, CJX_StaticListener::kLButtonUp, CJX_StaticListener::kLButtonUp,
                                     [&](CJX_StaticListener* l) { l->OnStaticLButtonUp(sender, flags, point); });
}
