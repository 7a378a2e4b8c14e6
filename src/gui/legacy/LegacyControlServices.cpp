#include "gui/legacy/LegacyControlServices.h"

#include "core/system/ServiceSlot.h"

namespace {
ServiceSlot<LegacyControlServices>& Slot() {
  static ServiceSlot<LegacyControlServices> slot;
  return slot;
}
}  // namespace

const LegacyControlServices& GetLegacyControlServices() { return Slot().Get(); }

LegacyControlServices SetLegacyControlServices(const LegacyControlServices& services) {
  return Slot().Exchange(services);
}
