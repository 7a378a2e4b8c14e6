// What a colour frame tells its listeners: a left click in its caption band.
#pragma once

#include "gui/dialogs/base/CJX_Listener.h"
#include "gui/dialogs/base/CJX_ListenerAccu.h"
#include "gui/dialogs/base/CJX_Sender.h"

#include <cstdint>

class CJX_ColorFrameListener : public CJX_Listener {
 public:
  ~CJX_ColorFrameListener() override = default;

  static constexpr unsigned kCaptionClicked = 0x1;

  virtual void OnCaptionClicked(CJX_Sender* /*sender*/) {}
};

// One busy byte guards the list: no broadcast while one runs.
class CJX_ColorFrameListenerAccu : public CJX_ListenerAccu {
 public:
  ~CJX_ColorFrameListenerAccu() override = default;

  void FireCaptionClicked(CJX_Sender* sender) {
    BroadcastToAll<CJX_ColorFrameListener>(m_dwBusy, kGuardAll, CJX_ColorFrameListener::kCaptionClicked,
                                           [&](CJX_ColorFrameListener* l) { l->OnCaptionClicked(sender); });
  }

 protected:
  uint32_t m_dwBusy = 0;
};
