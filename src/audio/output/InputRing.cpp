/*
 * Steps input rings one buffer per call, for a single ring or for the armed tracks of a unit. Only
 * the read index and air_Current change here; the write index is just compared.
 */
#include "audio/output/InputRing.h"

#include <algorithm>

#include "audio/output/AudioEngine.h"
#include "audio/output/AudioServices.h"
#include "audio/playback/PlayUnit.h"
#include "model/records/Lookups.h"
#include "records/Projekt.h"
#include "records/Sample.h"

void AdvanceInputRing(AudioInputRing* ring) {
  if (!ring) return;
  if (ring->air_ReadIndex == ring->air_WriteIndex || ring->air_BufferCount <= 0 || !ring->air_Buffers) {
    ring->air_Current = nullptr;
    return;
  }
  // An index a damaged ring carries past its end starts again at 0.
  if (ring->air_ReadIndex < 0 || ring->air_ReadIndex >= ring->air_BufferCount) ring->air_ReadIndex = 0;
  ring->air_Current = ring->air_Buffers[ring->air_ReadIndex];
  // With 4 buffers and read index 3, buffer 3 becomes current and the index wraps to 0; if the
  // write index is 0 too, the next call yields null.
  if (++ring->air_ReadIndex >= ring->air_BufferCount) ring->air_ReadIndex = 0;
}

void AdvanceInputRings(PlayUnit* unit, ProjektInfo* projekt) {
  if (!unit || !projekt || !(AudioOptionFlags & AUDIO_OPTION_FOLLOW_INPUTS)) return;
  // `end` is exclusive and clipped to the project's track count.
  const int32_t end = std::min(unit->pu_TrackEnd, projekt->pi_SampleInfos);
  for (int32_t i = std::max(0, unit->pu_FirstTrack); i < end; ++i) {
    SampleInfo* track = GetTrackAtIndex(projekt, i);
    if (track && (track->si_TrackFlags & TRACK_RECORD_ARMED)) AdvanceInputRing(AudioInputRingOfTrack(projekt, track));
  }
}
