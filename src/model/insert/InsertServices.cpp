#include "model/insert/InsertServices.h"

#include "core/memory/ProgramBase.h"
#include "core/system/ServiceSlot.h"
#include "model/services/NewMovies.h"
#include "model/records/ViewServices.h"

namespace {
ServiceSlot<InsertServices>& InsertServicesSlot() {
  static ServiceSlot<InsertServices> slot;
  return slot;
}
}  // namespace

const InsertServices& GetInsertServices() { return InsertServicesSlot().Get(); }

InsertServices SetInsertServices(const InsertServices& services) {
  return InsertServicesSlot().Exchange(services);
}

void InstallModelImportServices() {
  ViewServiceSlot().Update([](ViewServices& views) {
    if (!views.getDefaultViewMode) views.getDefaultViewMode = GetDefaultViewMode;
  });
  ProgramBaseServiceSlot().Update([](ProgramBaseServices& base) {
    base.initLayoutTrackCounts = InitLayoutTrackCounts;
  });
}
