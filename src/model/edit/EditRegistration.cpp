#include "model/edit/EditRegistration.h"

#include "model/edit/ViewsAfterEdit.h"
#include "model/edit/ProjektCopy.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/ModelServices.h"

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
  UpdateModelServices([](ModelServices& model) { FillEditModelServices(&model); });
}

void FillEditModelServices(ModelServices* services) {
  if (!services) return;
  services->checkDiskSpaceForNewProjekt = [](ProjektInfo* projekt, const NewProjektParams* params) {
    return CheckDiskSpaceForNewProjekt(projekt, params) != 0;
  };
}
