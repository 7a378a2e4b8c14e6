/*
 * Toggles range playback, then reads the playing state, so the answer reflects the toggle.
 */
#include "audiofx/kernels/DialogPlayback.h"

#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"

int32_t TogglePlaybackFromDialog(ProjektInfo* project, int32_t flag) {
  ToggleRangePlayOnce(project, flag != 0);
  return PlaybackIsPlaying ? 1 : 0;
}
