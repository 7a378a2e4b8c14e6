/*
 * Adds the object-edit module's envelope entries to the shared arrangement services in one update
 * step.
 */
#include "model/objects/ArrangementRegistration.h"

#include "model/objects/ArrangementServices.h"
#include "model/objects/ObjectEditRegistration.h"

void InstallArrangementServices() {
  ArrangementServiceSlot().Update([](ArrangementServices& arrangement) {
    FillObjectEditArrangementServices(&arrangement);
  });
}
