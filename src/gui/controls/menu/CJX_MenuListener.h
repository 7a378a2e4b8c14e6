// Told after a skinned menu drew one of its items, so that it can paint over it.
#pragma once

#include "gui/dialogs/base/CJX_Listener.h"
#include "gui/dialogs/base/CJX_ListenerAccu.h"
#include "gui/dialogs/base/CJX_Sender.h"
#include "platform/ui/Controls.h"

#include <cstdint>

class CJX_MenuItem;

class CJX_MenuListener : public CJX_Listener {
 public:
  virtual void OnMenuItemDrawn(CJX_Sender*, HDC, const DRAWITEMSTRUCT*, CJX_MenuItem*) {}
};

class CJX_MenuListenerAccu : public CJX_ListenerAccu {
 public:
  virtual void FireItemDrawn(CJX_Sender* sender, HDC dc, const DRAWITEMSTRUCT* dis, CJX_MenuItem* item);

 private:
  uint32_t m_guard = 0;
};
