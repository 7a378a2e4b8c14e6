#include "model/objects/ArrangementRegistration.h"

#include "model/objects/ArrangementServices.h"
#include "model/objects/ObjectEditRegistration.h"

void InstallArrangementServices() {
  ArrangementServices arrangement = GetArrangementServices();
  FillObjectEditArrangementServices(&arrangement);
  SetArrangementServices(arrangement);
}
