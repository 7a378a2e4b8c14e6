#include "audio/midi/StudioBuffer.h"

#include <atomic>

#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"

namespace {
std::atomic<bool> g_OfflineProcessing{false};
}  // namespace

void SetOfflineProcessing(bool running) { g_OfflineProcessing = running; }

bool IsOfflineProcessing() { return g_OfflineProcessing; }

int32_t GetStudioBufferSize() {
  const bool looping = PlayUnits[0].pu_UseDirectSound && !IsOfflineProcessing();
  return 2 * (looping ? StudioBufferDirectSoundFrames() : StudioBufferFrames());
}
