// One running time-stretch engine: its input ring, grains, process slots,
// ratios and counters, and the block step that turns the chain's input into
// one block of stretched grain output.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp/tempo/EngineRatios.h"
#include "dsp/tempo/GrainEngine.h"
#include "dsp/tempo/GrainModes.h"
#include "dsp/tempo/OnsetDetector.h"
#include "dsp/tempo/OutputResampler.h"
#include "dsp/tempo/SegmentModes.h"
#include "dsp/tempo/StretchInputRing.h"
#include "dsp/tempo/StretchProcesses.h"
#include "dsp/tempo/TempoFollow.h"
#include "dsp/tempo/VoiceMode.h"

constexpr int32_t kDefaultMarkerCapacity = 100;

struct TSPSEngineState {
  StretchInputRing es_Ring;
  StretchSourceReader es_Reader;
  GrainEngine* es_Grains = nullptr;  // owned; large, so apart from the state
  StretchProcessTable es_Processes;
  StretchProcess es_StartTemplate;
  GrainRatios es_Ratios;
  TempoFollowRecord es_TempoFollow;
  TempoFollowResult es_TempoFollowResult;
  EngineRatioInputs es_Settings;
  EngineGrainLengths es_Lengths;
  StretchMarkerState es_Markers;  // beat and quarter arrays of capacity + 10 entries
  int32_t es_BlocksProcessed = 0;
  int32_t es_ReadPosition = 0;  // grain-output axis
  int32_t es_OutputTotal = 0;
  int32_t es_InputTotal = 0;  // frames the entry's blocks asked of the input
  int32_t es_LatencyCorrection = 5;
  int32_t es_SourceFrames = kStretchPositionUnset;  // the data end once known
  int32_t es_Ended = 0;
  // The output resampler: quality 0 or 8 linear, 24 the sinc filter.
  int32_t es_Quality = 0;
  int32_t es_PreviousQuality = 0;
  double es_PreviousAppliedPitch = 1.0;
  int32_t es_UnitRatioBypass = 1;  // the grain output is the block while the resample ratio is 1
  int32_t es_ResamplerLatency = 0;
  LinearResamplerState es_Linear;
  SincResamplerState es_Sinc;
  ResamplerBuffers es_ResamplerBuffers;
  ResamplerOutputRing es_OutputRing;
  std::vector<float> es_GrainOutput;  // one block of grain output, stereo
  // What the entry chose for the algorithm.
  int32_t es_AnalysisKind = 0;  // 0 none, 1 onsets, 2 pitch detection
  float es_OnsetSensitivity = 5.0f;
  int32_t es_GridSegments = 0;
  int32_t es_VoicePitchMode = 0;
  int32_t es_Smoothing = 0;
  int32_t es_PdaVersion = 0;
  int32_t es_BlockMultiplier = 1;
  // The largest block the engine is made for, in frames: the studio buffer
  // times the block multiplier. Its working buffers are made for it at once,
  // so that blocks up to it are processed without allocating.
  int32_t es_BlockCapacity = 0;
  // How far the entry has fed the input ring ahead of the grains, and what
  // it feeds this block (elements: two a frame).
  int32_t es_RingLevel = 0;
  int32_t es_RingDemand = 0;
  // The voice mode: its pitch detector, how far the input is analysed, the voice.
  PitchDetector es_Detector;
  int32_t es_AnalysedEnd = 0;
  VoiceParameters es_Voice;
  VoiceProcessState es_VoiceProcess;
  std::vector<float> es_AnalysisBuffer;
  PhaseVocoderState es_Vocoder;
  PhaseVocoderState es_SegmentVocoders[kStretchProcessCount];  // the segment processes' own
  // The segment modes: the onsets found ahead of the grains (raw, and those
  // on the beat grid), how far the input is analysed, and where the
  // segments stand.
  OnsetDetector* es_OnsetDetector = nullptr;  // owned; large, so apart from the state
  OnsetBlock es_OnsetBlock;
  int32_t es_RecentOnsets[kRecentOnsets] = {};
  int32_t es_OnsetRingRead = 0;
  std::vector<int32_t> es_RawOnsets;
  std::vector<float> es_OnsetRises;
  std::vector<float> es_OnsetStrengths;
  BeatGridRing es_Grid;
  int32_t es_OnsetsAnalysedEnd = 0;
  SegmentCursor es_Segments;
};
// The onsets the segment modes end their segments at: those on the beat
// raster of the source's tempo (at the engine's sample rate) with grid
// segments and a known tempo, else the raw ones.
SegmentOnsetView SegmentOnsets(TSPSEngineState* state);
// SetEngineRatios on the state's settings and ratios at their time ratio.
void ApplyEngineRatio(TSPSEngineState* state);

// The ring pulls from `source` (owned by the caller); multiplier and base
// size as for the ring.
void ConstructTSPSEngineState(TSPSEngineState* state, StretchChainSource* source, int32_t ringBase);
// The block capacity in frames and the working buffers for it.
void ReserveEngineBlocks(TSPSEngineState* state, int32_t capacityFrames);
void DestructTSPSEngineState(TSPSEngineState* state);
// A new run at `timeRatio` over `sourceFrames` frames (kStretchPositionUnset: open-ended).
void ResetEngineRun(TSPSEngineState* state, int32_t mode, double timeRatio, int32_t sourceFrames);
// One block of `frames` stereo float frames; the frames produced (the block
// is silent after the end of the stretched source). The grains make the
// block's frames divided by the resample ratio and the output resampler
// turns them into the block, which changes their pitch by that ratio.
int32_t ProcessEngineBlock(TSPSEngineState* state, float* output, int32_t frames);
