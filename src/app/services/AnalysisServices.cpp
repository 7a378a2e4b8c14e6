#include "app/services/AnalysisServices.h"

#include "app/document/commands/FeatureForwards.h"
#include "video/media/MediaFrameServices.h"
#include "videofx/cutcommercial/FrameAnalysis.h"
#include "videofx/scenerecognition/SceneRecognition.h"

namespace {

constexpr int32_t kArea = static_cast<int32_t>(FeatureArea::VideoEffects);

// The area's other commands go to whoever filled it before.
FeatureCommandServices& Before() {
  static FeatureCommandServices before;
  return before;
}

bool IsAnalysisCommand(UINT id) { return id == 33346; }

bool CanRun(UINT id, ProjektInfo* movie) {
  if (IsAnalysisCommand(id)) return movie != nullptr;
  return Before().canRun[kArea] && Before().canRun[kArea](id, movie);
}

bool Run(UINT id, ProjektInfo* movie, intptr_t argument) {
  switch (id) {
    case 33346:
      SceneDetectionCommand(movie);
      return true;
    default:
      return Before().run[kArea] && Before().run[kArea](id, movie, argument);
  }
}

}  // namespace

void InstallAnalysisServices() {
  MediaFrameServiceSlot().Update(
      [](MediaFrameServices& frames) { frames.feedRecorderFrameAnalysis = FeedRecorderFrameAnalysis; });
  FeatureCommandServiceSlot().Update([](FeatureCommandServices& features) {
    static bool kept = false;
    if (!kept && features.run[kArea] != Run) Before() = features;
    kept = true;
    features.canRun[kArea] = CanRun;
    features.run[kArea] = Run;
  });
}
