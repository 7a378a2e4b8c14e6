#include "model/objects/ObjectEditServices.h"

namespace {
ObjectEditServices& ObjectEditServicesStore() {
  static ObjectEditServices services;
  return services;
}
}  // namespace

const ObjectEditServices& GetObjectEditServices() { return ObjectEditServicesStore(); }

ObjectEditServices SetObjectEditServices(const ObjectEditServices& services) {
  ObjectEditServices before = ObjectEditServicesStore();
  ObjectEditServicesStore() = services;
  return before;
}
