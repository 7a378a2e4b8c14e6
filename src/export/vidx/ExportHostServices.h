// What the host object of the export module libraries asks of the
// application: its help on a context topic. Without the application no help
// opens and the host answers as for a code it does not know.
#pragma once

#include "core/system/ServiceSlot.h"
#include "platform/win/WinTypes.h"

struct ExportHostServices {
  // Opens the application's help on the context topic.
  void (*openHelpTopic)(DWORD topic) = nullptr;
};

// The installed set; installers change it through Update or Exchange.
ServiceSlot<ExportHostServices>& ExportHostServiceSlot();

namespace exporthost {

// False without the application.
inline bool OpenHelpTopic(DWORD topic) {
  auto* call = ExportHostServiceSlot().Get().openHelpTopic;
  if (!call) return false;
  call(topic);
  return true;
}

}  // namespace exporthost
