/*
 * Puts the envelope rescaling into the caller's service table, leaving its other members
 * untouched; a null table is ignored.
 */
#include "model/objects/ObjectEditRegistration.h"

#include "model/objects/ArrangementServices.h"
#include "model/objects/RubberBands.h"

void FillObjectEditArrangementServices(ArrangementServices* services) {
  if (!services) return;
  services->scaleRubberBandsToObject = ScaleRubberBandsToObject;
}
