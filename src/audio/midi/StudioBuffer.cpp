/*
 * Doubles one of two frame settings, chosen anew at each call by unit 0 and the offline state.
 */
#include "audio/midi/StudioBuffer.h"

#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"

int32_t GetStudioBufferSize() {
  const bool looping = PlayUnits[0].pu_UseDirectSound && !IsOfflineProcessing();
  return 2 * (looping ? StudioBufferDirectSoundFrames() : StudioBufferFrames());
}
