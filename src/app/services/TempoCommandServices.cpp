#include "app/services/TempoCommandServices.h"

#include <cstdint>

#include "app/document/commands/FeatureForwards.h"
#include "dsp/bpm/BpmFinderDialog.h"
#include "dsp/bpm/LoopFinderDialog.h"
#include "dsp/bpm/PlaybackBeatTracker.h"
#include "model/records/PlaybackServices.h"
#include "records/Projekt.h"

namespace {

constexpr int32_t kToolsArea = static_cast<int32_t>(FeatureArea::AudioTools);
constexpr UINT kBpmFinder = 33425, kLoopFinder = 33427;

// The area's other commands go to whoever filled it before.
FeatureCommandServices& Before() {
  static FeatureCommandServices before;
  return before;
}

bool CanRun(UINT id, ProjektInfo* movie) {
  if (id == kLoopFinder || id == kBpmFinder) return FindFirstTempoObject(movie) != nullptr;
  return Before().canRun[kToolsArea] && Before().canRun[kToolsArea](id, movie);
}

bool Run(UINT id, ProjektInfo* movie, intptr_t argument) {
  if (id == kLoopFinder) return OpenLoopFinder(movie);
  if (id == kBpmFinder) return OpenBpmFinder(movie);
  return Before().run[kToolsArea] && Before().run[kToolsArea](id, movie, argument);
}

}  // namespace

void InstallTempoCommandServices() {
  FeatureCommandServiceSlot().Update([](FeatureCommandServices& features) {
    static bool kept = false;
    if (!kept && features.run[kToolsArea] != Run) Before() = features;
    kept = true;
    features.canRun[kToolsArea] = CanRun;
    features.run[kToolsArea] = Run;
  });
  PlaybackServiceSlot().Update([](PlaybackServices& playback) { playback.isTempoFinderOpen = IsTempoDialogOpen; });
  InstallTempoPreviewFeeder();
}
