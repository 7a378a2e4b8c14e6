// Two process-wide playback values: the number of the last video frame drawn
// and the stop flag of the audio playback.
#pragma once

#include <cstdint>

void SetLastFrameNumber(int32_t number, bool quiet);
int32_t GetLastFrameNumber();
int32_t SetAbortFlag(int32_t value);
int32_t GetAbortFlag();
