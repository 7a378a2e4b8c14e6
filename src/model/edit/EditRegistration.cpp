#include "model/edit/EditRegistration.h"

#include "model/edit/ViewsAfterEdit.h"
#include "model/objects/ArrangementServices.h"

void FillEditArrangementServices(ArrangementServices* services) {
  if (!services) return;
  services->updateViewsAfterEdit = [](ProjektInfo* projekt, int32_t oldSize, int32_t from, int32_t to, int32_t type,
                                      int32_t value) { UpdateViewsAfterEdit(projekt, oldSize, from, to, type, value); };
  services->copyRangesInSpan = CopyRangesInSpan;
}

void InstallEditServices() {
  ArrangementServices services = GetArrangementServices();
  FillEditArrangementServices(&services);
  SetArrangementServices(services);
}
