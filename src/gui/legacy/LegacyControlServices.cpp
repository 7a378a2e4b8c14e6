#include "gui/legacy/LegacyControlServices.h"

#include "core/system/ServiceSlot.h"

namespace {
ServiceSlot<LegacyControlServices>& LegacyControlServicesSlot() {
  static ServiceSlot<LegacyControlServices> slot;
  return slot;
}
}  // namespace

const LegacyControlServices& GetLegacyControlServices() { return LegacyControlServicesSlot().Get(); }

LegacyControlServices SetLegacyControlServices(const LegacyControlServices& services) {
  return LegacyControlServicesSlot().Exchange(services);
}
