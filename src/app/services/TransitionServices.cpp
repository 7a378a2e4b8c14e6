#include "app/services/TransitionServices.h"

#include "app/document/commands/FeatureForwards.h"
#include "model/insert/InsertServices.h"
#include "videofx/transitions/TransitionCommands.h"
#include "videofx/transitions/TransitionFiles.h"
#include "videofx/transitions/TransitionInfo.h"

namespace {

constexpr int32_t kArea = static_cast<int32_t>(FeatureArea::VideoEffects);

// The area's other commands go to whoever filled it before.
FeatureCommandServices& Before() {
  static FeatureCommandServices before;
  return before;
}

bool CanRun(UINT id, ProjektInfo* movie) {
  if (IsTransitionCommand(id)) return CanRunTransitionCommand(id, movie);
  return Before().canRun[kArea] && Before().canRun[kArea](id, movie);
}

bool Run(UINT id, ProjektInfo* movie, intptr_t argument) {
  if (IsTransitionCommand(id)) return RunTransitionCommand(id, movie);
  return Before().run[kArea] && Before().run[kArea](id, movie, argument);
}

}  // namespace

void InstallTransitionServices() {
  InsertServiceSlot().Update([](InsertServices& insert) {
    insert.applyTransitionFileToObject = ApplyTransitionFileToObject;
    insert.readTransitionDefaultLength = ReadTransitionDefaultLength;
    insert.readTransitionStaticLength = ReadTransitionStaticLength;
  });
  FeatureCommandServiceSlot().Update([](FeatureCommandServices& features) {
    // What the area held when the program first installed these.
    static bool kept = false;
    if (!kept && features.run[kArea] != Run) Before() = features;
    kept = true;
    features.canRun[kArea] = CanRun;
    features.run[kArea] = Run;
  });
}
