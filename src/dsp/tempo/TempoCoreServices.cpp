// The tempo core fills the offline processes' time stretch and their beat
// marker members; the other tempo changes (the resample) stay with the
// provider that was there before.
#include "audiofx/audioeffect/TempoParameters.h"
#include "dsp/tempo/TempoCore.h"
#include "dsp/tempo/TimeStretchEntry.h"
#include "model/edit/OfflineProcessing.h"
#include "records/PlayListEntry.h"

namespace {

using ApplyTempoChange = bool (*)(ProjektInfo*, PlayListEntry*, AudioProcessParams*);

ApplyTempoChange& PreviousApplyTempoChange() {
  static ApplyTempoChange previous = nullptr;
  return previous;
}

bool ApplyTempoChangeThroughCore(ProjektInfo* media, PlayListEntry* object, AudioProcessParams* params) {
  if (params && params->app_Command == kProcessTimestretch) {
    ProjektInfo* source = object ? object->ple_SourceProjekt : nullptr;
    return StretchObjectTempo(source, media, params->app_Factor);
  }
  const ApplyTempoChange previous = PreviousApplyTempoChange();
  return previous ? previous(media, object, params) : false;
}

// The algorithms whose segments follow the beat markers.
constexpr uint32_t kBeatMarkerAlgorithms =
    TSPS_ALGO_SEGMENTS | TSPS_ALGO_SEGMENT_COPY | TSPS_ALGO_SEGMENT_SPLICE | TSPS_ALGO_SEGMENT_VOCODER;

}  // namespace

void InstallTempoCoreServices() {
  OfflineProcessServiceSlot().Update([](OfflineProcessServices& offline) {
    if (offline.applyTempoChange != &ApplyTempoChangeThroughCore) PreviousApplyTempoChange() = offline.applyTempoChange;
    offline.applyTempoChange = &ApplyTempoChangeThroughCore;
    offline.scaleBeatMarkersForTempo = [](ProjektInfo* media, double factor) { RescaleBeatMarkers(media, factor, 0); };
    offline.hasBeatMarkerTempoEffect = [](PlayListEntry* object) {
      return (afx::GetPlayListEntryTSPSResAlgorithm(object, 0) & kBeatMarkerAlgorithms) != 0;
    };
  });
}
