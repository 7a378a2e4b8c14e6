#include "model/records/ModelServices.h"

namespace {
ModelServices& InstalledModelServices() {
  static ModelServices services;
  return services;
}
}  // namespace

const ModelServices& GetModelServices() { return InstalledModelServices(); }

ModelServices SetModelServices(const ModelServices& services) {
  ModelServices before = InstalledModelServices();
  InstalledModelServices() = services;
  return before;
}
