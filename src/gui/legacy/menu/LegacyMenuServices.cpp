/*
 * Holds the program's one set of menu callbacks in a function-local static, built on first use, so
 * start-up order does not matter.
 */
#include "gui/legacy/menu/LegacyMenuServices.h"

#include "core/system/ServiceSlot.h"

ServiceSlot<LegacyMenuServices>& LegacyMenuServiceSlot() {
  static ServiceSlot<LegacyMenuServices> slot;
  return slot;
}

const LegacyMenuServices& GetLegacyMenuServices() { return LegacyMenuServiceSlot().Get(); }

LegacyMenuServices SetLegacyMenuServices(const LegacyMenuServices& services) { return LegacyMenuServiceSlot().Exchange(services); }
