// The request of one rendered block, built on the stack for every block and
// handed to every stage of the mixing.
#pragma once

#include <cstdint>

struct ProjektInfo;

// Output sample format codes of a play unit's device buffers.
constexpr int32_t OUTPUT_FORMAT_INT16 = 0;
constexpr int32_t OUTPUT_FORMAT_INT24 = 4;
constexpr int32_t OUTPUT_FORMAT_INT32 = 16;  // reversal only

struct UnifiedRenderRequest {
  int32_t urr_Position;  // render position in source samples
  ProjektInfo* urr_Projekt;
  int32_t urr_PlayStart;
  int32_t urr_PlayEnd;
  int32_t urr_RangeLeft;
  int32_t urr_RangeRight;
  double urr_Rate;  // >= 0 forward, < 0 backward
  int32_t urr_FirstTrack;
  int32_t urr_TrackEnd;
  int32_t urr_OutputFormat;  // OUTPUT_FORMAT_*
  int32_t urr_OutputDevice;
};
