/*
 * Keeps the one process-wide set of model services in a function-local static, which is
 * constructed on first use, so registration works even during static initialisation.
 */
#include "model/records/ModelServices.h"

#include "core/system/ServiceSlot.h"

namespace {
ServiceSlot<ModelServices>& InstalledModelServices() {
  static ServiceSlot<ModelServices> slot;
  return slot;
}
}  // namespace

const ModelServices& GetModelServices() { return InstalledModelServices().Get(); }

ModelServices SetModelServices(const ModelServices& services) { return InstalledModelServices().Exchange(services); }

ModelServices UpdateModelServices(const std::function<void(ModelServices&)>& change) {
  return InstalledModelServices().Update(change);
}
