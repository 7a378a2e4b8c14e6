#include "core/system/ServiceSlot.h"
#include "model/objects/ObjectEditServices.h"

namespace {
ServiceSlot<ObjectEditServices>& ObjectEditServicesStoreSlot() {
  static ServiceSlot<ObjectEditServices> slot;
  return slot;
}
}  // namespace

const ObjectEditServices& GetObjectEditServices() { return ObjectEditServicesStoreSlot().Get(); }

ObjectEditServices SetObjectEditServices(const ObjectEditServices& services) {
  return ObjectEditServicesStoreSlot().Exchange(services);
}
