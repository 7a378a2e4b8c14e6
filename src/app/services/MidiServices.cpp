#include "app/services/MidiServices.h"

#include "app/document/commands/FeatureForwards.h"
#include "audio/midi/MidiPlayback.h"

namespace {

constexpr int32_t kArea = static_cast<int32_t>(FeatureArea::Mixer);
constexpr UINT kMidiFileType = 48;

// The area's other commands go to whoever filled it before.
FeatureCommandServices& Before() {
  static FeatureCommandServices before;
  return before;
}

bool CanRun(UINT id, ProjektInfo* projekt) {
  if (id == kMidiFileType) return true;
  return Before().canRun[kArea] && Before().canRun[kArea](id, projekt);
}

bool Run(UINT id, ProjektInfo* projekt, intptr_t argument) {
  if (id == kMidiFileType) return PlayMidiFilePreview(reinterpret_cast<const char*>(argument));
  return Before().run[kArea] && Before().run[kArea](id, projekt, argument);
}

}  // namespace

void InstallMidiCommandServices() {
  FeatureCommandServiceSlot().Update([](FeatureCommandServices& features) {
    static bool kept = false;
    if (!kept && features.run[kArea] != Run) Before() = features;
    kept = true;
    features.canRun[kArea] = CanRun;
    features.run[kArea] = Run;
  });
}
