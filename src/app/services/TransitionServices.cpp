#include "app/services/TransitionServices.h"

#include "app/document/commands/FeatureForwards.h"
#include "arranger/geometry/ViewGeometry.h"
#include "model/records/Lookups.h"
#include "model/insert/InsertServices.h"
#include "records/Sample.h"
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

// The object that ends and the one that starts where a file is dropped on a
// track: within five pixels of the track's view (none without one) before the
// position and after the dropped length.
bool FindNeighbourObjectsAt(ProjektInfo* movie, int32_t track, int32_t position, int32_t length,
                            PlayListEntry** left, PlayListEntry** right) {
  SampleInfo* info = movie ? GetTrackAtIndex(movie, track) : nullptr;
  const int32_t tolerance = info ? PixelLengthToSamples(&info->si_View[0], 5) : 0;
  const TransitionPair pair = FindTransitionObjectsAt(movie, position, track, tolerance, length);
  *left = pair.outgoing;
  *right = pair.incoming;
  return pair.outgoing || pair.incoming;
}

}  // namespace

void InstallTransitionServices() {
  InsertServiceSlot().Update([](InsertServices& insert) {
    insert.findNeighbourObjectsAt = FindNeighbourObjectsAt;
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
