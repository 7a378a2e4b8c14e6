// One running time-stretch engine: its input ring, grains, process slots,
// ratios and counters, and the block step that turns the chain's input into
// one block of stretched grain output.
#pragma once

#include <cstdint>

#include "dsp/tempo/EngineRatios.h"
#include "dsp/tempo/GrainEngine.h"
#include "dsp/tempo/StretchInputRing.h"
#include "dsp/tempo/StretchProcesses.h"

constexpr int32_t kDefaultMarkerCapacity = 100;

struct TSPSEngineState {
  StretchInputRing es_Ring;
  StretchSourceReader es_Reader;
  GrainEngine* es_Grains = nullptr;  // owned; large, so apart from the state
  StretchProcessTable es_Processes;
  StretchProcess es_StartTemplate;
  GrainRatios es_Ratios;
  EngineRatioInputs es_Settings;
  EngineGrainLengths es_Lengths;
  StretchMarkerState es_Markers;  // beat and quarter arrays of capacity + 10 entries
  int32_t es_BlocksProcessed = 0;
  int32_t es_ReadPosition = 0;  // grain-output axis
  int32_t es_OutputTotal = 0;
  int32_t es_LatencyCorrection = 5;
  int32_t es_SourceFrames = kStretchPositionUnset;  // the data end once known
  int32_t es_Ended = 0;
};

// The ring pulls from `source` (owned by the caller); multiplier and base
// size as for the ring.
void ConstructTSPSEngineState(TSPSEngineState* state, StretchChainSource* source, int32_t ringBase);
void DestructTSPSEngineState(TSPSEngineState* state);
// A new run at `timeRatio` over `sourceFrames` frames (kStretchPositionUnset: open-ended).
void ResetEngineRun(TSPSEngineState* state, int32_t mode, double timeRatio, int32_t sourceFrames);
// One block of `frames` stereo float frames; the frames produced (the block
// is silent after the end of the stretched source).
int32_t ProcessEngineBlock(TSPSEngineState* state, float* output, int32_t frames);
