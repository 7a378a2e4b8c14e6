// The size of the working buffer that playback, the offline effects, the
// spectral engine and the time-stretch engine allocate: twice the
// "StudioBufferDirectSound" setting (section "Factors", 8192 by default) while
// the looping (DirectSound) output is chosen and no offline effect processing
// runs, else twice "StudioBuffer" (32768 by default).
#pragma once

#include <cstdint>

#include "model/edit/OfflineProcessing.h"  // IsOfflineProcessing

int32_t GetStudioBufferSize();
