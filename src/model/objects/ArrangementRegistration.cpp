#include "model/objects/ArrangementRegistration.h"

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
}
