#include "model/insert/InsertServices.h"

#include "core/memory/ProgramBase.h"
#include "model/insert/MediaFileOpen.h"
#include "model/records/ModelServices.h"
#include "model/services/NewMovies.h"

namespace {
InsertServices g_insertServices;
}  // namespace

const InsertServices& GetInsertServices() { return g_insertServices; }

InsertServices SetInsertServices(const InsertServices& services) {
  InsertServices previous = g_insertServices;
  g_insertServices = services;
  return previous;
}

void FillModelImportServices(ModelServices* services) {
  if (!services) return;
  services->openMediaFileAsProjekt = OpenMediaFileAsProjekt;
  services->layoutTrackCountEntry = [](int32_t layout) -> void* { return GetLayoutTrackCountEntry(layout); };
  if (!services->getDefaultViewMode) services->getDefaultViewMode = GetDefaultViewMode;
  ProgramBaseServices base = SetProgramBaseServices(ProgramBaseServices{});
  base.initLayoutTrackCounts = InitLayoutTrackCounts;
  SetProgramBaseServices(base);
}
