#include "gui/legacy/LegacyControlServices.h"

#include "core/system/ServiceSlot.h"

ServiceSlot<LegacyControlServices>& LegacyControlServiceSlot() {
  static ServiceSlot<LegacyControlServices> slot;
  return slot;
}

const LegacyControlServices& GetLegacyControlServices() { return LegacyControlServiceSlot().Get(); }

LegacyControlServices SetLegacyControlServices(const LegacyControlServices& services) {
  return LegacyControlServiceSlot().Exchange(services);
}
