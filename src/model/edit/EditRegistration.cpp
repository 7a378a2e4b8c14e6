/*
 * Puts CopyRangesInSpan into the shared arrangement services by changing a copy of the current
 * set, so entries installed elsewhere are kept.
 */
#include "model/edit/EditRegistration.h"

#include "model/edit/ViewsAfterEdit.h"
#include "model/objects/ArrangementServices.h"

void FillEditArrangementServices(ArrangementServices* services) {
  if (!services) return;
  services->copyRangesInSpan = CopyRangesInSpan;
}

void InstallEditServices() {
  ArrangementServices services = GetArrangementServices();
  FillEditArrangementServices(&services);
  SetArrangementServices(services);
}
