// The listener list of a skinned static. Each event has a busy bit of its
// own: an event already being broadcast is skipped, other events still go out.
#pragma once

#include "gui/controls/static/CJX_StaticListener.h"
#include "gui/dialogs/base/CJX_ListenerAccu.h"

#include <cstdint>

class CJX_StaticListenerAccu : public CJX_ListenerAccu {
 public:
  CJX_StaticListenerAccu() = default;
  ~CJX_StaticListenerAccu() override = default;

  virtual void FireStaticPaint(CJX_Sender* sender, CDC* dc);
  // True when a listener drew the text; false also while the event is busy.
  virtual bool FireStaticDrawText(CJX_Sender* sender, CDC* dc, const char* text, RECT* rect, UINT format,
                                  POINT point, bool textOut);
  virtual void FireStaticLButtonDown(CJX_Sender* sender, UINT flags, CPoint point);
  virtual void FireStaticLButtonUp(CJX_Sender* sender, UINT flags, CPoint point);

 protected:
  uint32_t m_dwBusy = 0;
};
