#include "model/objects/ObjectEditRegistration.h"

#include "core/memory/MinList.h"
#include "model/objects/ArrangementServices.h"
#include "model/objects/ArrangerGestures.h"
#include "model/objects/ObjectDrag.h"
#include "model/objects/RubberBands.h"
#include "model/records/ModelServices.h"
#include "records/PlayListEntry.h"

void FillObjectEditModelServices(ModelServices* services) {
  if (!services) return;
  services->freeRubberBandList = FreeRubberBandList;
  // A copied object takes every envelope with its points; one that cannot be made is skipped.
  services->copyRubberBands = [](PlayListEntry* copy, const PlayListEntry* object) {
    if (!copy || !object) return false;
    bool all = true;
    for (MinNode* n = GetHead(&object->ple_RubberBandList); n; n = GetSucc(n)) {
      const auto* band = reinterpret_cast<const RubberBand*>(n);
      RubberBand* made = CreateRubberBand(copy, band->rb_EffectId);
      if (!made || !CopyRubberBandPoints(made, band)) all = false;
    }
    return all;
  };
  services->clearEditPositionModes = ClearEditModeSwitches;
  services->setEditPositionMode = SetEditModeSwitch;
  services->prepareObjectDrag = [](ProjektInfo* movie, PlayListEntry* object, int32_t position, int32_t trackIndex,
                                   int32_t, int32_t, bool) { PrepareObjectDrag(movie, object, position, trackIndex); };
  services->computeDraggedTrackRange = ComputeDraggedTrackRange;
  services->applyObjectDrag = [](ProjektInfo* movie, ProjektInfo* target, int32_t* timeDelta, int32_t* trackDelta,
                                 PlayListEntry* object, int32_t extra, uint32_t flags) {
    ApplyObjectDrag(movie, target, timeDelta, trackDelta, object, extra, flags);
  };
  services->endIntelligentDrag = EndIntelligentDrag;
  services->isScrubbing = IsScrubbing;
  services->moveScrubPosition = MoveScrubPosition;

  ArrangementServices arrangement = GetArrangementServices();
  arrangement.scaleRubberBandsToObject = ScaleRubberBandsToObject;
  SetArrangementServices(arrangement);
}
