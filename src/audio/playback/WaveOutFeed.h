// Keeping a wave-out device supplied: each buffer is filled from the source
// the unit's play mode names and queued; when the device hands it back
// (MM_WOM_DONE to the unit's window) the clock is synchronised with the
// device, the end of play and the Escape and Space keys are handled, and the
// same buffer is refilled and queued again.
#pragma once

#include <cstdint>

#include "platform/media/WaveOut.h"

struct PlayUnit;

// The "Flags" settings bit that keeps wave-out playback out of the real-time
// wave file.
constexpr uint32_t kFlagsNoRealtimeWaveFromWaveOut = 0x20000;

// 1 when the buffer was filled and queued (or after an internal-error
// report), 0 on failure.
int32_t SendOneBuffer(WAVEHDR* header);
void HandleWaveOutDone(HWAVEOUT hWaveOut, WAVEHDR* header);
// The handler of MM_WOM_DONE in the windows that receive it; 1.
LRESULT OnWaveOutDone(WPARAM wParam, LPARAM lParam);
// Fills the unit's first buffer with `bytes` bytes by its play mode (the
// looping output's blocks); 1, or 0 when nothing could be filled.
int32_t FillBufferByPlayMode(PlayUnit* unit, uint8_t* buffer, int32_t bytes, int32_t index);
