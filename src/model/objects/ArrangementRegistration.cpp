#include "model/objects/ArrangementRegistration.h"

#include "model/objects/ObjectEditRegistration.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/ModelServices.h"
#include "model/records/Undo.h"
#include "model/services/ProjektSizeTempo.h"

void FillArrangementModelServices(ModelServices* services) {
  if (!services) return;
  services->createUndoProjekt = CreateUndoProjekt;
  services->freeUndoList = FreeUndoList;
  services->getCurrentFlaggedObject = [](ProjektInfo* projekt) { return GetCurrentFlaggedObject(projekt, nullptr); };
  services->setCurrentObject = [](ProjektInfo* projekt, PlayListEntry* object, int32_t flags) {
    SetCurrentObject(projekt, object, flags != 0);
  };
  // Mode 1: after every object with the same start.
  services->insertObjectSorted = [](SampleInfo* track, PlayListEntry* object, int32_t mode) {
    InsertObjectSorted(object, track, mode != 0);
  };
  services->adaptObjectToProjektBPM = [](ProjektInfo* movie, PlayListEntry* object) {
    AdaptObjectToProjektBPM(movie, object, true);
  };
  services->adjustProjektSize = [](ProjektInfo* projekt, int32_t force, int32_t markersFollow, int32_t useMinimum) {
    AdjustProjektSize(projekt, force, markersFollow, useMinimum);
  };
  services->clampStartDeltaSource = [](PlayListEntry* object, int32_t* delta, int32_t bound) {
    ClampStartDeltaSource(object, delta, bound != 0);
  };
  services->clampEndDeltaSource = [](PlayListEntry* object, int32_t* delta, int32_t bound) {
    ClampEndDeltaSource(object, delta, bound != 0);
  };
  services->shiftSourceForStart = [](PlayListEntry* object, int32_t shift, ProjektInfo* movie, int32_t bound) {
    ShiftSourceForStart(object, shift, movie, bound != 0);
  };
  services->shiftSourceForEnd = [](PlayListEntry* object, int32_t shift, ProjektInfo* movie, int32_t bound) {
    ShiftSourceForEnd(object, shift, movie, bound != 0);
  };
  FillObjectEditModelServices(services);
}
