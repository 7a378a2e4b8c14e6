#include "dsp/tempo/EngineState.h"

#include <algorithm>
#include <cstring>

#include "core/memory/TypedMemory.h"
#include "dsp/tempo/GrainModes.h"
#include "dsp/tempo/TempoDiagnostics.h"

namespace {

int32_t MarkerBytes(int32_t capacity) { return (capacity + 10) * 4; }

void FreeMarkers(TSPSEngineState* state) {
  StretchMarkerState& m = state->es_Markers;
  if (m.sms_Beats) FreeTypedMemory(m.sms_Beats, MarkerBytes(m.sms_Capacity), MEMTYPE_VARNEK_ZERO);
  if (m.sms_Quarters) FreeTypedMemory(m.sms_Quarters, MarkerBytes(m.sms_Capacity), MEMTYPE_VARNEK_ZERO);
  m.sms_Beats = m.sms_Quarters = nullptr;
}

}  // namespace

void ConstructTSPSEngineState(TSPSEngineState* state, StretchChainSource* source, int32_t ringBase) {
  if (!state) return;
  *state = TSPSEngineState{};
  state->es_Grains = new GrainEngine();
  ResetGrainEngine(state->es_Grains);
  ConstructStretchInputRing(&state->es_Ring, STRETCH_RING_FLOAT, 1, ringBase);
  state->es_Reader = StretchSourceReader{&state->es_Ring, source};
  state->es_Grains->ge_Reader = &state->es_Reader;
  StretchMarkerState& m = state->es_Markers;
  m.sms_Capacity = kDefaultMarkerCapacity;
  m.sms_Beats = static_cast<int32_t*>(AllocTypedMemory(MarkerBytes(m.sms_Capacity), MEMTYPE_VARNEK_ZERO));
  m.sms_Quarters = static_cast<int32_t*>(AllocTypedMemory(MarkerBytes(m.sms_Capacity), MEMTYPE_VARNEK_ZERO));
  state->es_Ring.sir_Markers = &state->es_Markers;
}

void DestructTSPSEngineState(TSPSEngineState* state) {
  if (!state) return;
  if (state->es_Grains) {
    ReleaseAllGrains(state->es_Grains);
    delete state->es_Grains;
    state->es_Grains = nullptr;
  }
  FreeStretchInputRing(&state->es_Ring);
  FreeMarkers(state);
}

void ResetEngineRun(TSPSEngineState* state, int32_t mode, double timeRatio, int32_t sourceFrames) {
  if (!state || !state->es_Grains) return;
  ReleaseAllGrains(state->es_Grains);
  ResetStretchInputRing(&state->es_Ring);
  state->es_Settings.eri_Mode = mode;
  state->es_Ratios = GrainRatios{};
  state->es_Lengths = SetEngineRatios(&state->es_Ratios, &state->es_Settings, timeRatio);
  state->es_StartTemplate = StretchProcess{};
  state->es_StartTemplate.sp_SlotEnd = sourceFrames;
  state->es_StartTemplate.sp_OutputDataEnd = kStretchPositionUnset;
  InitStretchProcesses(&state->es_Processes, &state->es_StartTemplate);
  ClearStretchProcesses(&state->es_Processes);
  state->es_StartTemplate.sp_DataEnd = sourceFrames;
  state->es_SourceFrames = sourceFrames;
  state->es_BlocksProcessed = state->es_ReadPosition = state->es_OutputTotal = state->es_Ended = 0;
  state->es_LatencyCorrection = 5;
  state->es_Markers.sms_BeatWrite = state->es_Markers.sms_QuarterWrite = 0;
  state->es_Markers.sms_ExpectedPosition = 0;
}

int32_t ProcessEngineBlock(TSPSEngineState* state, float* output, int32_t frames) {
  if (!state || !state->es_Grains || !output || frames <= 0) return 0;
  const bool first = state->es_BlocksProcessed == 0;
  const int32_t readStart = state->es_ReadPosition, readEnd = readStart + frames;
  StretchProcess& slot = state->es_Processes.spt_Slots[1];
  if (first) {
    state->es_StartTemplate.sp_FadeLength = state->es_Lengths.egl_Short;
    StartStretchProcess(&state->es_Processes, 1, &state->es_StartTemplate);
  }
  if (!state->es_Ended && slot.sp_Active) {
    // Only grain splicing runs here so far; the other modes come with the
    // engine's entry.
    const int32_t result = RunSolaMode(state->es_Grains, &state->es_Ratios, readStart, readEnd, first, &slot,
                                       state->es_Lengths.egl_Short, 0);
    if (result == 2) state->es_Ended = 1;
    if (result == 0) ReportStretchDiagnostic(1, 1, 0, "Grainlänge Alloc geht schief");
  }
  MixGrainsFloat(state->es_Grains, output, readStart, readEnd, 0, 1.0);
  state->es_ReadPosition = readEnd;
  EndFinishedStretchProcesses(&state->es_Processes);
  ResetStretchProcesses(&state->es_Processes, false);
  ++state->es_BlocksProcessed;
  state->es_OutputTotal += frames;
  return frames;
}
