/*
 * Keeps one process-wide set of insert services in a slot made on first use, and at start-up hands
 * the model's own functions to the view services and the program base.
 */
#include "model/insert/InsertServices.h"

#include "core/memory/ProgramBase.h"
#include "core/system/ServiceSlot.h"
#include "model/services/NewMovies.h"
#include "model/records/ViewServices.h"

ServiceSlot<InsertServices>& InsertServiceSlot() {
  static ServiceSlot<InsertServices> slot;
  return slot;
}

const InsertServices& GetInsertServices() { return InsertServiceSlot().Get(); }

InsertServices SetInsertServices(const InsertServices& services) {
  return InsertServiceSlot().Exchange(services);
}

void InstallModelImportServices() {
  ViewServiceSlot().Update([](ViewServices& views) {
    // A getter filled in earlier stays, whereas the track counts below replace what was there.
    if (!views.getDefaultViewMode) views.getDefaultViewMode = GetDefaultViewMode;
  });
  ProgramBaseServiceSlot().Update([](ProgramBaseServices& base) {
    base.initLayoutTrackCounts = InitLayoutTrackCounts;
  });
}
