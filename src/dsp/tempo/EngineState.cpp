/*
 * Runs one time-stretch engine from source to output block. ConstructTSPSEngineState builds the
 * parts, ResetEngineRun prepares a run, and ProcessEngineBlock is then called per block: it works
 * out how many grain frames the block needs, lets the grain mode fill them, and passes them
 * through the output resampler unless that is bypassed. Pitch and onset analysis read the same
 * input ring ahead of the grains. The ring's fill after each block corrects how much the next one
 * asks for.
 */
#include "dsp/tempo/EngineState.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/memory/TypedMemory.h"
#include "dsp/tempo/GrainModes.h"
#include "dsp/tempo/TempoDiagnostics.h"

namespace {

int32_t MarkerBytes(int32_t capacity) { return (capacity + 10) * 4; }

// The sizes are worked out again from sms_Capacity, so it must still be the value the arrays were
// allocated with.
void FreeMarkers(TSPSEngineState* state) {
  StretchMarkerState& m = state->es_Markers;
  if (m.sms_Beats) FreeTypedMemory(m.sms_Beats, MarkerBytes(m.sms_Capacity), MEMTYPE_VARNEK_ZERO);
  if (m.sms_Quarters) FreeTypedMemory(m.sms_Quarters, MarkerBytes(m.sms_Capacity), MEMTYPE_VARNEK_ZERO);
  m.sms_Beats = m.sms_Quarters = nullptr;
}

}  // namespace

// The onsets the segments end at: on the beat grid of the source's tempo
// where that is wanted and known, else as found.
SegmentOnsetView SegmentOnsets(TSPSEngineState* state) {
  SegmentOnsetView view;
  view.sov_KnownEnd = state->es_OnsetsAnalysedEnd;
  const double bpm = state->es_Markers.sms_InfoTempo;
  // A tempo of 0 or 999 counts as unknown, and the raw onsets are used.
  if (state->es_GridSegments && bpm > 0.0 && bpm != 999.0) {
    FilterMarkersToBeatGrid(state->es_RawOnsets.data(), state->es_OnsetStrengths.data(), state->es_OnsetRises.data(),
                            static_cast<int32_t>(state->es_RawOnsets.size()), bpm, kStretchNone,
                            state->es_Settings.eri_SampleRate, &state->es_Grid);
    // The view points into the state and owns nothing. It goes stale when more onsets are analysed
    // or the grid is filtered again, so callers take a new one for each block.
    view.sov_Positions = state->es_Grid.bgr_Onsets;
    view.sov_Count = state->es_Grid.bgr_Retained;
    view.sov_Capacity = kGridOnsets;
    return view;
  }
  view.sov_Positions = state->es_RawOnsets.data();
  view.sov_Count = static_cast<int32_t>(state->es_RawOnsets.size());
  return view;
}

void ConstructTSPSEngineState(TSPSEngineState* state, StretchChainSource* source, int32_t ringBase) {
  if (!state) return;
  *state = TSPSEngineState{};
  // The state was overwritten just before without freeing anything, so it must be new or already
  // destructed.
  state->es_Grains = new GrainEngine();
  ResetGrainEngine(state->es_Grains);
  ConstructStretchInputRing(&state->es_Ring, STRETCH_RING_FLOAT, 1, ringBase);
  // From here on parts of the state point at each other: the reader at the ring, the grain engine
  // at the reader, the ring at the markers. The state must therefore not be moved or copied. The
  // source is only referred to, and the destructor leaves it to its owner.
  state->es_Reader = StretchSourceReader{&state->es_Ring, source};
  state->es_Grains->ge_Reader = &state->es_Reader;
  StretchMarkerState& m = state->es_Markers;
  m.sms_Capacity = kDefaultMarkerCapacity;
  m.sms_Beats = static_cast<int32_t*>(AllocTypedMemory(MarkerBytes(m.sms_Capacity), MEMTYPE_VARNEK_ZERO));
  m.sms_Quarters = static_cast<int32_t*>(AllocTypedMemory(MarkerBytes(m.sms_Capacity), MEMTYPE_VARNEK_ZERO));
  state->es_Ring.sir_Markers = &state->es_Markers;
  state->es_OnsetDetector = new OnsetDetector();
}

void DestructTSPSEngineState(TSPSEngineState* state) {
  if (!state) return;
  if (state->es_Grains) {
    // The grains go back while their engine still exists.
    ReleaseAllGrains(state->es_Grains);
    delete state->es_Grains;
    state->es_Grains = nullptr;
  }
  FreeStretchInputRing(&state->es_Ring);
  FreeMarkers(state);
  delete state->es_OnsetDetector;
  state->es_OnsetDetector = nullptr;
}

// Starts a new run on a constructed state. The ratios return to their defaults, so a resample
// ratio, varispeed or tempo following has to be set after this call, followed by ApplyEngineRatio.
// Block capacity, quality and analysis kind are kept.
void ResetEngineRun(TSPSEngineState* state, int32_t mode, double timeRatio, int32_t sourceFrames) {
  if (!state || !state->es_Grains) return;
  ReleaseAllGrains(state->es_Grains);
  ResetStretchInputRing(&state->es_Ring);
  state->es_Settings.eri_Mode = mode;
  state->es_Ratios = GrainRatios{};
  state->es_Lengths = SetEngineRatios(&state->es_Ratios, &state->es_Settings, timeRatio);
  // What the algorithm chose for the phase vocoder outlives the run.
  const int32_t vocoder = state->es_StartTemplate.sp_PhaseVocoder, size = state->es_StartTemplate.sp_PvSizeIndex;
  state->es_StartTemplate = StretchProcess{};
  state->es_StartTemplate.sp_PhaseVocoder = vocoder;
  state->es_StartTemplate.sp_PvSizeIndex = size;
  state->es_StartTemplate.sp_SlotEnd = sourceFrames;
  state->es_StartTemplate.sp_OutputDataEnd = kStretchPositionUnset;
  InitStretchProcesses(&state->es_Processes, &state->es_StartTemplate);
  ClearStretchProcesses(&state->es_Processes);
  // Set only after the slots have been initialised and cleared; the processes started on the first
  // block get the template with it.
  state->es_StartTemplate.sp_DataEnd = sourceFrames;
  state->es_SourceFrames = sourceFrames;
  // A block count of 0 makes the next ProcessEngineBlock a first block, which starts the process
  // slots and sets up the resampler.
  state->es_BlocksProcessed = state->es_ReadPosition = state->es_OutputTotal = state->es_Ended = 0;
  state->es_InputTotal = 0;
  state->es_LatencyCorrection = 5;
  // The previous values are set equal to the current ones, so the new run does not begin with a
  // supposed change of quality or pitch.
  state->es_PreviousQuality = state->es_Quality;
  state->es_PreviousAppliedPitch = state->es_Ratios.gr_AppliedPitch;
  state->es_Markers.sms_BeatWrite = state->es_Markers.sms_QuarterWrite = 0;
  state->es_Markers.sms_ExpectedPosition = 0;
  state->es_AnalysedEnd = 0;
  state->es_VoiceProcess = VoiceProcessState{};
  state->es_Vocoder = PhaseVocoderState{};
  // Freed before it is overwritten, or its buffers would be lost. Only analysis kind 2 gets an
  // initialised pitch detector.
  FreePitchDetector(&state->es_Detector);
  state->es_Detector = PitchDetector{};
  if (state->es_AnalysisKind == 2) InitPitchDetector(&state->es_Detector, 0, 44100, state->es_PdaVersion);
  if (state->es_OnsetDetector) ResetOnsetDetector(state->es_OnsetDetector, 0);
  state->es_OnsetBlock = OnsetBlock{};
  std::fill(std::begin(state->es_RecentOnsets), std::end(state->es_RecentOnsets), 0);
  state->es_OnsetRingRead = 0;
  // The three onset lists run in parallel, one index naming one onset, so they are always cleared
  // and extended together.
  state->es_RawOnsets.clear();
  state->es_OnsetRises.clear();
  state->es_OnsetStrengths.clear();
  state->es_Grid = BeatGridRing{};
  state->es_OnsetsAnalysedEnd = 0;
  state->es_Segments = SegmentCursor{};
}

// Call this after construction, which clears the capacity, and before the first block, which sizes
// the resampler by it. For 1024 frames it reserves 5096 floats, or 2548 stereo frames, so a
// resample ratio of 0.5 (2048 frames plus latency and correction) normally fits without a new
// allocation while playing.
void ReserveEngineBlocks(TSPSEngineState* state, int32_t capacityFrames) {
  if (!state) return;
  state->es_BlockCapacity = std::max(capacityFrames, 0);
  // The grains of one block: the block's frames over the resample ratio,
  // stereo; room for an octave down (further down the buffer still grows).
  state->es_GrainOutput.reserve(static_cast<size_t>(state->es_BlockCapacity) * 4 + 1000);
}

namespace {

// Sets the output resampler up for the block size and the current ratio.
void PrepareResampler(TSPSEngineState* state, int32_t frames, bool first) {
  const double ratio = state->es_Ratios.gr_Resample;
  // Sized for the block capacity, so a larger block later needs nothing new.
  const int32_t capacity = std::max(frames, state->es_BlockCapacity);
  const int32_t work = capacity * 4 + 10;
  // A resampler that starts later (tempo following switched on while the
  // ratio stays 1) is set up as on a first block.
  if (first || state->es_OutputRing.ror_Size <= 0) {
    state->es_LatencyCorrection = 5;
    ClearLinearResampler(&state->es_Linear);
    ResetLinearResamplerPhase(&state->es_Linear);
    // Four blocks of the capacity (stereo) and a little more.
    ResetOutputRing(&state->es_OutputRing, (2 * capacity + 250) * 4, 0);
    state->es_Sinc = SincResamplerState{};
    if (state->es_Quality == 24) {
      // The sinc setup returns the ratio it really reaches, which replaces the requested one so
      // that the frame count and the resampler agree. A result of 0 means none was reached, and
      // the request stands.
      state->es_Ratios.gr_Resample = SetupSincResampler(work, ratio, kSincTapsPerPhase, &state->es_Sinc,
                                                        &state->es_ResamplerBuffers, 0);
      if (state->es_Ratios.gr_Resample == 0.0) state->es_Ratios.gr_Resample = ratio;
    } else {
      SetupResamplerBuffers(work, ratio, &state->es_Sinc, &state->es_ResamplerBuffers, 0);
    }
    // The filter's length counted in output frames: 3 up, 2 down and 32 taps give 48. The linear
    // resampler counts as having no latency.
    state->es_ResamplerLatency =
        state->es_Quality == 24 && state->es_Sinc.srs_Down > 0
            ? static_cast<int32_t>(static_cast<double>(state->es_Sinc.srs_Up) / state->es_Sinc.srs_Down *
                                   state->es_Sinc.srs_Taps)
            : 0;
    state->es_ResamplerBuffers.rb_FirstBlock = 1;
  } else if (state->es_Ratios.gr_AppliedPitch != state->es_PreviousAppliedPitch ||
             state->es_Quality != state->es_PreviousQuality) {
    // A change in mid-run. The output ring is left alone here, so what it already holds still
    // plays. The sinc is treated as a first block only when coming from another quality; a mere
    // pitch change goes on with its history.
    if (state->es_Quality == 24) {
      const double reached = SetupSincResampler(work, ratio, kSincTapsPerPhase, &state->es_Sinc,
                                                &state->es_ResamplerBuffers, 0);
      if (reached > 0.0) state->es_Ratios.gr_Resample = reached;
      if (state->es_PreviousQuality != 24) state->es_ResamplerBuffers.rb_FirstBlock = 1;
    } else if (state->es_PreviousQuality == 24 || state->es_ResamplerBuffers.rb_WorkFloat.empty()) {
      // A new pitch alone needs no setup for the linear resampler, because the ratio is handed
      // over with each call. Only a switch away from the sinc, or missing buffers, leads here.
      SetupResamplerBuffers(work, ratio, &state->es_Sinc, &state->es_ResamplerBuffers, 0);
      state->es_Sinc = SincResamplerState{};
      ResetLinearResamplerPhase(&state->es_Linear);
      state->es_ResamplerBuffers.rb_FirstBlock = 1;
    }
    if (state->es_Quality != 24) state->es_ResamplerLatency = 0;
  }
  state->es_PreviousAppliedPitch = state->es_Ratios.gr_AppliedPitch;
  state->es_PreviousQuality = state->es_Quality;
}

// The pitch detector keeps ahead of the voice grains: the input up to well
// past where the block's grains read is pulled into the ring and analysed.
void AnalyseVoiceInput(TSPSEngineState* state, int32_t readEnd) {
  // readEnd counts stretched frames, so dividing by the time ratio gives the source position. With
  // readEnd 6000, ratio 1.5 and a detector frame of at most 1024, the target is 4000 + 8192 =
  // 12192, read in steps of 4096, 4096 and 4000.
  const double time = state->es_Ratios.gr_Time == 0.0 ? 1.0 : state->es_Ratios.gr_Time;
  const int32_t lookAhead = 4 * std::max(state->es_Detector.pd_Sizes.pds_Frame, 1024) + 4096;
  const int32_t target = static_cast<int32_t>(readEnd / time) + lookAhead;
  constexpr int32_t kStep = 4096;
  state->es_AnalysisBuffer.resize(2 * kStep);
  // es_AnalysedEnd carries over between blocks, so the detector sees the input once and without
  // gaps. If a new ratio puts the target behind it, nothing is read.
  while (state->es_AnalysedEnd < target) {
    const int32_t n = std::min(kStep, target - state->es_AnalysedEnd);
    ReadStretchInputRing(state->es_AnalysisBuffer.data(), state->es_AnalysedEnd, n, &state->es_Reader);
    RunPitchDetector(&state->es_Detector, state->es_AnalysisBuffer.data(), n);
    state->es_AnalysedEnd += n;
  }
}

// The onset detector keeps ahead of the segment modes: a segment is cut only
// once the onset that ends it is known. The ring must still hold a segment's
// start when the analysis reaches its end, which bounds how far ahead it looks.
void AnalyseOnsetInput(TSPSEngineState* state, int32_t readEnd, double ratio) {
  OnsetDetector* detector = state->es_OnsetDetector;
  if (!detector) return;
  // A third of the ring, within 4000 to 40000 frames; a ring of 65536 gives 21845.
  const int32_t lookAhead = std::clamp(state->es_Ring.sir_Size / 3, 4000, 40000);
  const double t = ratio > 0.0 ? ratio : 1.0;
  int64_t target = static_cast<int64_t>(readEnd / t) + lookAhead;
  const StretchProcess& main = state->es_Processes.spt_Slots[1];
  const int32_t dataEnd =
      main.sp_DataEnd == kStretchPositionUnset ? main.sp_SlotEnd : std::min(main.sp_SlotEnd, main.sp_DataEnd);
  // Stops at the end of the source data, so the detector is not fed frames beyond it. An end that
  // is unset or not positive sets no limit.
  if (dataEnd != kStretchPositionUnset && dataEnd > 0) target = std::min<int64_t>(target, dataEnd);
  constexpr int32_t kStep = 4096;
  state->es_AnalysisBuffer.resize(2 * kStep);
  OnsetBlock& block = state->es_OnsetBlock;
  while (state->es_OnsetsAnalysedEnd < target) {
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(kStep, target - state->es_OnsetsAnalysedEnd));
    ReadStretchInputRing(state->es_AnalysisBuffer.data(), state->es_OnsetsAnalysedEnd, n, &state->es_Reader);
    block.ob_FloatStereo = state->es_AnalysisBuffer.data();
    block.ob_Frames = n;
    block.ob_Position = state->es_OnsetsAnalysedEnd;
    block.ob_FirstBlock = state->es_OnsetsAnalysedEnd == 0 ? 1 : 0;
    block.ob_Origin = 0;
    block.ob_Sensitivity = state->es_OnsetSensitivity;
    block.ob_Recent = state->es_RecentOnsets;
    DetectOnsets(detector, &block);
    // Clamped so the modulo below never divides by zero and the read index stays inside the onset
    // ring.
    const int32_t capacity = std::clamp(detector->od_Capacity, 1, kOnsetRingCapacity);
    // Emptied after every step, before the detector can write over entries not yet read. With a
    // capacity of 64 the index goes from 63 back to 0.
    for (; state->es_OnsetRingRead != detector->od_RingWrite;
         state->es_OnsetRingRead = (state->es_OnsetRingRead + 1) % capacity) {
      const OnsetEntry& onset = detector->od_Ring[state->es_OnsetRingRead];
      // Keeps the positions strictly ascending by dropping repeats and late entries. The continue
      // still moves the read index on.
      if (!state->es_RawOnsets.empty() && onset.oe_Position <= state->es_RawOnsets.back()) continue;
      state->es_RawOnsets.push_back(onset.oe_Position);
      state->es_OnsetRises.push_back(onset.oe_Rise);
      state->es_OnsetStrengths.push_back(onset.oe_Strength);
    }
    // Moved on only after the step's onsets are stored, because SegmentOnsets hands this value out
    // as the end up to which onsets are known.
    state->es_OnsetsAnalysedEnd += n;
  }
}


// The grain modes over [readStart, readEnd) of the grain-output axis.
void RunGrainEngine(TSPSEngineState* state, float* output, int32_t readStart, int32_t readEnd, bool first) {
  StretchProcess& slot = state->es_Processes.spt_Slots[1];
  if (first) {
    // Slot 1 is started in every mode. The voice mode and the phase vocoder then also start slot 0
    // and work on that one.
    state->es_StartTemplate.sp_FadeLength = state->es_Lengths.egl_Short;
    StartStretchProcess(&state->es_Processes, 1, &state->es_StartTemplate);
  }
  // The modes below work on a copy, so what they change stays within the block; only gr_Sola is
  // carried back. The voice mode is given the state's own ratios.
  GrainRatios ratios = state->es_Ratios;
  state->es_Grains->ge_Follow = &state->es_TempoFollow;
  state->es_Grains->ge_FollowResult = &state->es_TempoFollowResult;
  if (state->es_Settings.eri_Mode == STRETCH_MODE_VOICE) {
    StretchProcess& voice = state->es_Processes.spt_Slots[0];
    if (first) StartStretchProcess(&state->es_Processes, 0, &state->es_StartTemplate);
    // Analysis has to come first, since the voice grains are placed by what the detector has
    // found. Without pitch marks a diagnostic is reported, and the mix still runs.
    AnalyseVoiceInput(state, readEnd);
    if (!RunPsolaMode(state->es_Grains, &state->es_Ratios, readStart, readEnd, first, &voice, &state->es_VoiceProcess,
                      state->es_VoicePitchMode, &state->es_Voice, &state->es_Detector, 0.0))
      ReportStretchDiagnostic(2, 1, 0, "keine Pitchmarken");
    MixGrainsFloat(state->es_Grains, output, readStart, readEnd, 0, 1.0);
    EndFinishedStretchProcesses(&state->es_Processes);
    ResetStretchProcesses(&state->es_Processes, false);
    return;
  }
  // The other modes run one main slot (the vocoder's or the splicing's) until its source is through.
  const int32_t mode = state->es_Settings.eri_Mode;
  StretchProcess& main = mode == STRETCH_MODE_PHASE_VOCODER ? state->es_Processes.spt_Slots[0] : slot;
  if (first && mode == STRETCH_MODE_PHASE_VOCODER) {
    // The vocoder fades over the long grain length, where slot 1 was started with the short one.
    state->es_StartTemplate.sp_FadeLength = state->es_Lengths.egl_Long;
    StartStretchProcess(&state->es_Processes, 0, &state->es_StartTemplate);
    main.sp_PhaseVocoder = 1;
  }
  if (mode == STRETCH_MODE_PHASE_VOCODER && ratios.gr_TempoFollow) state->es_TempoFollow.tfr_ChangeMark = 0;
  // Once the source is through no new grains are made, but the mix below still runs, so grains
  // already placed can sound to their end.
  if (!state->es_Ended && main.sp_Active) {
    int32_t result;
    if (mode == STRETCH_MODE_PHASE_VOCODER) {
      result = RunPhaseVocoderMode(state->es_Grains, &ratios, readStart, readEnd, first, &main, &state->es_Vocoder, 0);
    } else if (mode == STRETCH_MODE_SEGMENT_COPY || mode == STRETCH_MODE_SEGMENT_PROCESS) {
      const bool copy = mode == STRETCH_MODE_SEGMENT_COPY;
      // Segment copy does not follow the tempo ring and uses the plain grain ratio. Segment
      // processing uses gr_Sola, which equals the grain ratio unless the tempo is being followed.
      AnalyseOnsetInput(state, readEnd, copy ? ratios.gr_Grain : ratios.gr_Sola);
      // Taken after the analysis, because adding onsets can move the arrays the view points to.
      const SegmentOnsetView onsets = SegmentOnsets(state);
      if (copy) {
        result = RunSegmentCopyMode(state->es_Grains, &ratios, readStart, readEnd, first, &main, &state->es_Segments,
                                    onsets, state->es_GridSegments != 0);
      } else {
        SegmentProcessRun run{state->es_Grains, &ratios,   &state->es_Processes,
                              &main,            &state->es_Segments, state->es_Lengths.egl_Long};
        // This choice survives ResetEngineRun in the template and gives the segments their own
        // vocoders.
        if (state->es_StartTemplate.sp_PhaseVocoder) {
          run.spr_Vocoders = state->es_SegmentVocoders;
          run.spr_PvSizeIndex = state->es_StartTemplate.sp_PvSizeIndex;
        }
        result = RunSegmentProcessMode(run, readStart, readEnd, first, onsets);
      }
    } else {
      // Splices are moved off the onsets where the algorithm analyses them.
      SegmentOnsetView onsets;
      if (state->es_AnalysisKind == 1) {
        AnalyseOnsetInput(state, readEnd, ratios.gr_Sola);
        onsets = SegmentOnsets(state);
      }
      result = RunSolaMode(state->es_Grains, &ratios, readStart, readEnd, first, &main, state->es_Lengths.egl_Short, 0,
                           state->es_AnalysisKind == 1 ? &onsets : nullptr);
      // The pace the grains took from the tempo ring carries into the next block.
      if (ratios.gr_TempoFollow) state->es_Ratios.gr_Sola = ratios.gr_Sola;
    }
    // Result 2 says the source is used up, and es_Ended then holds until the next reset. Result 0
    // is reported as a failed grain allocation, and the next block tries again.
    if (result == 2) state->es_Ended = 1;
    if (result == 0) ReportStretchDiagnostic(1, 1, 0, "Grainlänge Alloc geht schief");
  }
  MixGrainsFloat(state->es_Grains, output, readStart, readEnd, 0, 1.0);
  EndFinishedStretchProcesses(&state->es_Processes);
  ResetStretchProcesses(&state->es_Processes, false);
}

}  // namespace

// Call this after changing ratios or settings during a run; it keeps gr_Time and shares it out
// anew. At quality 24 a new gr_Resample needs a new gr_AppliedPitch with it, as PrepareResampler
// sets the sinc up again only when that or the quality changes.
void ApplyEngineRatio(TSPSEngineState* state) {
  if (!state) return;
  state->es_Lengths = SetEngineRatios(&state->es_Ratios, &state->es_Settings, state->es_Ratios.gr_Time);
}

// Writes frames stereo frames to output and returns that number, or 0 for unusable arguments. The
// count stays the same after the source has ended, so the end shows in es_Ended and not in the
// result.
int32_t ProcessEngineBlock(TSPSEngineState* state, float* output, int32_t frames) {
  if (!state || !state->es_Grains || !output || frames <= 0) return 0;
  const bool first = state->es_BlocksProcessed == 0;
  const double resample = state->es_Ratios.gr_Resample;
  const int32_t mode = state->es_Settings.eri_Mode;
  // Following the tempo ring, the output resampler takes its pace from the
  // ring (but for segment copy, whose segments keep their length).
  const bool following = state->es_Ratios.gr_TempoFollow && mode != STRETCH_MODE_SEGMENT_COPY;
  // The voice mode's grains change the pitch themselves.
  const bool bypass =
      mode == STRETCH_MODE_VOICE || (resample == 1.0 && state->es_UnitRatioBypass && !following);
  // Has to run before the frame count is worked out, since it can change the resample ratio, the
  // latency and the correction used there.
  if (!bypass) PrepareResampler(state, frames, first);
  const int32_t h = state->es_Quality == 24 ? state->es_ResamplerLatency : 0;
  int32_t wanted = frames;
  // How many grain frames this block needs. For 512 output frames at ratio 1.25, no latency and a
  // correction of 5, 409.6 + 5 gives 414. When bypassed the count is the block itself, and the
  // grains are mixed straight into output.
  if (following && mode != STRETCH_MODE_VOICE)
    wanted = std::max(1, TempoFollowFramesWanted(&state->es_TempoFollow, frames));
  else if (!bypass)
    wanted = std::max(1, static_cast<int32_t>(frames / state->es_Ratios.gr_Resample + 2 * h +
                                              state->es_LatencyCorrection));
  // Each block reads on from where the last one ended, so the grain axis has no gaps even though
  // the count varies.
  const int32_t readStart = state->es_ReadPosition, readEnd = readStart + wanted;
  float* grains = output;
  if (!bypass) {
    state->es_GrainOutput.resize(static_cast<size_t>(wanted) * 2);
    grains = state->es_GrainOutput.data();
  }
  RunGrainEngine(state, grains, readStart, readEnd, first);
  state->es_ReadPosition = readEnd;
  ++state->es_BlocksProcessed;
  if (!bypass) {
    OutputResamplerCall call;
    call.orc_InFloat = grains;
    call.orc_OutFloat = output;
    call.orc_InputFrames = wanted;
    call.orc_OutputFrames = frames;
    call.orc_Ratio = state->es_Ratios.gr_Resample;
    call.orc_Quality = state->es_Quality;
    call.orc_TempoFollow = following ? 1 : 0;
    call.orc_Follow = &state->es_TempoFollow;
    RunOutputResampler(call, &state->es_Linear, &state->es_Sinc, &state->es_ResamplerBuffers,
                       &state->es_OutputRing);
    // What is left in the ring after this block sets the next correction. A fill of 5 with h = 0
    // raises it by 3, so the next block asks for more and the ring does not run dry.
    const int64_t fill = state->es_OutputRing.ror_WriteCount - state->es_OutputRing.ror_ReadCount;
    state->es_LatencyCorrection =
        CorrectEngineLatency(state->es_LatencyCorrection, static_cast<int32_t>(fill), h);
  }
  state->es_OutputTotal += frames;
  return frames;
}
