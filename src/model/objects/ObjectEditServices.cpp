/*
 * Keeps one shared service set in a function-local static, built on first use, so it is ready
 * whichever start-up code asks first.
 */
#include "core/system/ServiceSlot.h"
#include "model/objects/ObjectEditServices.h"

ServiceSlot<ObjectEditServices>& ObjectEditServiceSlot() {
  static ServiceSlot<ObjectEditServices> slot;
  return slot;
}

const ObjectEditServices& GetObjectEditServices() { return ObjectEditServiceSlot().Get(); }

ObjectEditServices SetObjectEditServices(const ObjectEditServices& services) {
  return ObjectEditServiceSlot().Exchange(services);
}
