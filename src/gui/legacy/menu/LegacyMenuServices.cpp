#include "gui/legacy/menu/LegacyMenuServices.h"

#include "core/system/ServiceSlot.h"

namespace {
ServiceSlot<LegacyMenuServices>& Slot() {
  static ServiceSlot<LegacyMenuServices> slot;
  return slot;
}
}  // namespace

const LegacyMenuServices& GetLegacyMenuServices() { return Slot().Get(); }

LegacyMenuServices SetLegacyMenuServices(const LegacyMenuServices& services) { return Slot().Exchange(services); }
