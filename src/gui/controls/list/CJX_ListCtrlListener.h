// The skinned list's listener interface and its accumulator: one event, the
// list's drawing layer holds a fresh picture. While one broadcast runs, any
// further one is refused.
#pragma once

#include "gui/dialogs/base/CJX_ListenerAccu.h"
#include "gui/dialogs/base/CJX_Sender.h"

class CJXDCLayer;

class CJX_ListCtrlListener : public CJX_Listener {
 public:
  ~CJX_ListCtrlListener() override = default;
  // The list's drawing layer holds a fresh picture (after items were drawn,
  // the background erased or the list scrolled sideways); the value is that
  // layer, which the owner copies to its window at the list's position.
  virtual void OnListEvent(CJX_Sender* /*pSender*/, CJXDCLayer* /*pLayer*/) {}
};

class CJX_ListCtrlListenerAccu : public CJX_ListenerAccu {
 public:
  static constexpr unsigned kMaskDrawn = 0x1;

  void FireListCtrlDrawn(CJX_Sender* pSender, CJXDCLayer* pLayer) {
    BroadcastToAll<CJX_ListCtrlListener>(m_nGuard, kGuardAll, kMaskDrawn,
                                         [&](CJX_ListCtrlListener* l) { l->OnListEvent(pSender, pLayer); });
  }

 private:
  uint32_t m_nGuard = 0;
};
