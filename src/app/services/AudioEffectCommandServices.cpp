#include "app/services/AudioEffectCommandServices.h"

#include "app/document/commands/FeatureForwards.h"
#include "audiofx/gater/GaterDialog.h"
#include "model/edit/OfflineProcessing.h"
#include "model/records/Lookups.h"
#include "records/Projekt.h"

namespace {

constexpr int32_t kArea = static_cast<int32_t>(FeatureArea::AudioEffects);

// The area's other commands go to whoever filled it before.
FeatureCommandServices& Before() {
  static FeatureCommandServices before;
  return before;
}

bool CanRun(UINT id, ProjektInfo* movie) {
  if (id == static_cast<UINT>(kProcessGater)) {
    SampleInfo* track = nullptr;
    return movie && GetFirstSelectedObject(movie, &track) != nullptr;
  }
  return Before().canRun[kArea] && Before().canRun[kArea](id, movie);
}

bool Run(UINT id, ProjektInfo* movie, intptr_t argument) {
  if (id == static_cast<UINT>(kProcessGater)) return OpenGaterDialog(movie);
  return Before().run[kArea] && Before().run[kArea](id, movie, argument);
}

}  // namespace

void InstallAudioEffectCommandServices() {
  FeatureCommandServiceSlot().Update([](FeatureCommandServices& features) {
    static bool kept = false;
    if (!kept && features.run[kArea] != Run) Before() = features;
    kept = true;
    features.canRun[kArea] = CanRun;
    features.run[kArea] = Run;
  });
}
