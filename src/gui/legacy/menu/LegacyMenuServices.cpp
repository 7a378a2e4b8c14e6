#include "gui/legacy/menu/LegacyMenuServices.h"

#include "core/system/ServiceSlot.h"

namespace {
ServiceSlot<LegacyMenuServices>& LegacyMenuServicesSlot() {
  static ServiceSlot<LegacyMenuServices> slot;
  return slot;
}
}  // namespace

const LegacyMenuServices& GetLegacyMenuServices() { return LegacyMenuServicesSlot().Get(); }

LegacyMenuServices SetLegacyMenuServices(const LegacyMenuServices& services) { return LegacyMenuServicesSlot().Exchange(services); }
