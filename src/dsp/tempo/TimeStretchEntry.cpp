/*
 * Runs the time-stretch engine for one block. RunTimeStretchEngine bounds tempo and pitch, builds
 * or rebuilds the engine state when the ring capacity, tempo range or pitch class calls for other
 * buffers, lets ConfigureAlgorithm choose mode, ratios and input need, carries out a pending
 * reset, feeds the input ring and renders into the caller's buffer. The order matters: feeding
 * depends on the mode and need just configured, and rendering on the ring just fed. State persists
 * between blocks in the parameter record, which owns the engine. Lengths here are mostly in
 * elements, two to a frame, and are halved where a callee takes frames.
 */
#include "dsp/tempo/TimeStretchEntry.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "audio/midi/StudioBuffer.h"
#include "audiofx/kernels/FftAccess.h"
#include "dsp/tempo/EngineState.h"
#include "dsp/tempo/TempoDiagnostics.h"

namespace {

// A missing effect, a missing callback and a rate of 0 or less all give 44100.
int32_t SampleRateOf(const TSPSEffectAccess* effect) {
  const int32_t rate = effect && effect->tea_SampleRate ? effect->tea_SampleRate(effect->tea_Context) : 0;
  return rate > 0 ? rate : 44100;
}

double ParameterOf(const TSPSEffectAccess* effect, int32_t id, double fallback) {
  return effect && effect->tea_Parameter ? effect->tea_Parameter(effect->tea_Context, id, fallback) : fallback;
}

// Needs both parameter 6 at 1 and at least two segments; the answer changes the ring capacity, so
// a change in either can rebuild the engine.
bool ManySegments(const TSPSEngineParams* p, const TSPSEffectAccess* effect) {
  return static_cast<int32_t>(ParameterOf(effect, 6, 0.0)) == 1 && p->tep_SegmentCount > 1;
}

// Exactly 12 semitones up or down does not count as high; the doubled buffers start just beyond
// the octave.
bool HighPitch(float pitch) { return (pitch > 12.0f && pitch <= 24.0f) || (pitch >= -24.0f && pitch < -12.0f); }

struct TempoRange {
  int32_t tr_Value;
  bool (*tr_Contains)(float tempo);
};
// The ranges tile 0.1 to 10 without gap or overlap, so a bounded tempo factor lies in exactly one
// row. Keep that when editing them, since the rebuild check compares row by row.
constexpr TempoRange kTempoRanges[] = {
    {5, [](float t) { return (t >= 0.1f && t < 0.25f) || (t > 4.0f && t <= 10.0f); }},
    {2, [](float t) { return (t >= 0.25f && t < 0.5f) || (t > 2.0f && t <= 4.0f); }},
    {1, [](float t) { return t >= 0.5f && t <= 2.0f; }},
};

// Replaces the state object, so pointers into the old one are dead afterwards. The tempo and
// capacity of creation are recorded here, but tep_PitchAtCreation is left to the caller.
void Recreate(TSPSEngineParams* p, int32_t multiplier, int32_t rate) {
  DestroyTSPSEngine(p);
  p->tep_BlockMultiplier = multiplier;
  CreateTSPSEngine(p, multiplier, rate);
  p->tep_TempoAtCreation = p->tep_TempoFactor;
  p->tep_RingCapacityAtCreation = p->tep_RingCapacity;
}

// The data end of the block's markers reaches the process slots.
void MarkDataEnd(TSPSEngineParams* p, int32_t position, double ratio) {
  if (position < 0 || !p->tep_State) return;
  int32_t dataEnd = -1, loopEnd = -1, value = -1;
  FindDataEndMarkers(p, &dataEnd, &loopEnd, &value);
  if (dataEnd <= 0) return;
  const int32_t end = value >= 0 ? value : position + dataEnd;
  MarkStretchDataEnd(&p->tep_State->es_Processes, end, ratio);
}

void PitchRatio(TSPSEngineState* s, float pitch) {
  // Pitch 0 gives exactly 1.0 rather than a computed ratio, so the equality test for the unit
  // ratio bypass can hold.
  const double r = pitch != 0.0f ? SemitoneRatio(pitch) : 1.0;
  s->es_Ratios.gr_Resample = s->es_Ratios.gr_GrainPitch = s->es_Ratios.gr_AppliedPitch = r;
}

void QualityFrom(TSPSEngineState* s, const TSPSEffectAccess* effect) {
  const int32_t q = static_cast<int32_t>(ParameterOf(effect, 15, s->es_Quality));
  // Values other than 0 and 24 are ignored and the quality stays as it was. While the tempo ring
  // is followed, 24 is lowered to 0, so gr_TempoFollow must be settled before this runs.
  if (q == 24 || q == 0) {
    s->es_Quality = s->es_Ratios.gr_TempoFollow ? 0 : q;
    s->es_Settings.eri_Quality[0] = s->es_Settings.eri_Quality[1] = s->es_Quality;
  }
}

int32_t Truncated(double v) { return static_cast<int32_t>(v); }
int32_t Rounded(double v) { return static_cast<int32_t>(std::lround(v)); }

// Which mode runs, which analysis, how pitch is applied; the input the block consumes.
int32_t ConfigureAlgorithm(TSPSEngineParams* p, TSPSEngineState* s, const TSPSEffectAccess* effect, float pitch,
                           float ratio, int32_t elements) {
  uint32_t flags = p->tep_AlgorithmFlags;
  GrainRatios& r = s->es_Ratios;
  const bool many = ManySegments(p, effect);
  // The cases call this before they choose their own ratio, so it tests gr_Resample as it stood
  // when the block began.
  const auto bypassAtStart = [&] { s->es_UnitRatioBypass = r.gr_Resample == 1.0 && !r.gr_TempoFollow; };
  const auto grainNeed = [&](bool round) {
    // A zero grain ratio gives a need of 0 instead of a division by zero, and the block then ends
    // without rendering. For 2048 elements and a ratio of 3.0, truncation gives 682 and rounding
    // 683.
    if (r.gr_Grain == 0.0) return 0;
    return round ? Rounded(elements / r.gr_Grain) : Truncated(elements / r.gr_Grain);
  };
  int32_t need = elements;
  // Segment processing with one segment or none runs as splicing. Only the local copy changes:
  // tep_AlgorithmFlags keeps its value, and so does the ring capacity derived from it.
  if (flags == TSPS_ALGO_SEGMENTS && p->tep_SegmentCount <= 1) flags = TSPS_ALGO_SPLICE;
  // Cleared for every algorithm, because only the segment splice and segment vocoder cases set it
  // and the state outlives the block.
  s->es_Settings.eri_ShortTransition = 0;
  switch (flags) {
    case TSPS_ALGO_SEGMENTS:
      bypassAtStart();
      s->es_GridSegments = 0;
      s->es_Settings.eri_Mode = STRETCH_MODE_SEGMENT_PROCESS;
      s->es_AnalysisKind = 1;
      s->es_Grains->ge_SlotCount = 800;
      s->es_OnsetSensitivity = 15.0f;
      s->es_Quality = 0;
      // The resample ratio is held at 1 here and the whole pitch change goes to the grains, unlike
      // the cases that use PitchRatio.
      r.gr_Resample = 1.0;
      r.gr_GrainPitch = r.gr_AppliedPitch = pitch != 0.0f ? SemitoneRatio(pitch) : 1.0;
      ApplyEngineRatio(s);
      need = grainNeed(false);
      break;
    case TSPS_ALGO_VOCODER:
      bypassAtStart();
      s->es_Smoothing = Truncated(ParameterOf(effect, 16, 0.0));
      s->es_StartTemplate.sp_PvSizeIndex = s->es_Smoothing;
      QualityFrom(s, effect);
      s->es_GridSegments = 0;
      s->es_Settings.eri_Mode = STRETCH_MODE_PHASE_VOCODER;
      s->es_AnalysisKind = 0;
      s->es_Grains->ge_SlotCount = 500;
      PitchRatio(s, pitch);
      ApplyEngineRatio(s);
      need = grainNeed(false);
      break;
    case TSPS_ALGO_SEGMENT_SPLICE:
    case TSPS_ALGO_SEGMENT_VOCODER: {
      bypassAtStart();
      // Short transitions are on when parameter 14 is 0, which is also what a missing parameter
      // gives.
      s->es_Settings.eri_ShortTransition = ParameterOf(effect, 14, 0.0) == 0.0 ? 1 : 0;
      QualityFrom(s, effect);
      // Grid segments are used unless the caller's own segments are in force; the flag also lets
      // FeedInput pull for these modes however many segments there are.
      s->es_GridSegments = many ? 0 : 1;
      s->es_OnsetSensitivity = 5.0f;
      const bool vocoder = flags == TSPS_ALGO_SEGMENT_VOCODER;
      s->es_StartTemplate.sp_PhaseVocoder = vocoder ? 1 : 0;
      // The size index is fixed at 2 here; the plain vocoder takes it from parameter 16.
      if (vocoder) s->es_StartTemplate.sp_PvSizeIndex = 2;
      s->es_Grains->ge_SlotCount = vocoder ? 800 : 250;
      s->es_Settings.eri_Mode = STRETCH_MODE_SEGMENT_PROCESS;
      s->es_AnalysisKind = 1;
      PitchRatio(s, pitch);
      ApplyEngineRatio(s);
      need = grainNeed(true);
      break;
    }
    case TSPS_ALGO_SEGMENT_COPY:
      s->es_UnitRatioBypass = 1;
      s->es_Quality = 0;
      s->es_GridSegments = many ? 0 : 1;
      s->es_OnsetSensitivity = 25.0f;
      s->es_Grains->ge_SlotCount = 100;
      s->es_Settings.eri_Mode = STRETCH_MODE_SEGMENT_COPY;
      s->es_AnalysisKind = 1;
      PitchRatio(s, pitch);
      ApplyEngineRatio(s);
      need = grainNeed(false);
      if (r.gr_Grain == 0.0) ReportStretchDiagnostic(1, 1, 0, "Resulting Timefaktor falsch");
      break;
    case TSPS_ALGO_SPLICE:
      bypassAtStart();
      QualityFrom(s, effect);
      s->es_Settings.eri_Mode = STRETCH_MODE_SOLA;
      s->es_AnalysisKind = 1;
      s->es_Grains->ge_SlotCount = 100;
      s->es_OnsetSensitivity = 5.0f;
      PitchRatio(s, pitch);
      ApplyEngineRatio(s);
      need = grainNeed(true);
      break;
    case TSPS_ALGO_RESAMPLE:
      bypassAtStart();
      // Only this case turns varispeed on; the caller clears it before each block, so it does not
      // leak into another algorithm.
      r.gr_Varispeed = 1;
      r.gr_Resample = ratio;
      if (r.gr_TempoFollow) {
        const double semitone = std::pow(2.0f, 1.0f / 12.0f);
        r.gr_Time = r.gr_Resample = r.gr_GrainPitch = r.gr_AppliedPitch = 1.0 / std::pow(semitone, pitch);
        s->es_Quality = 0;
      } else {
        r.gr_GrainPitch = r.gr_AppliedPitch = r.gr_Resample;
        s->es_Quality = 24;
        // The ratio is the reciprocal of the tempo, so at tempo 2 it is 0.5 and a block of 1024
        // elements needs 2048 elements of input.
        r.gr_Time = ratio;
      }
      s->es_Settings.eri_Mode = STRETCH_MODE_SOLA;
      s->es_AnalysisKind = 0;
      s->es_Grains->ge_SlotCount = 100;
      ApplyEngineRatio(s);
      need = r.gr_TempoFollow ? 0 : Truncated(elements / r.gr_Time);
      break;
    case TSPS_ALGO_VOICE:
      s->es_UnitRatioBypass = 1;
      r.gr_Resample = r.gr_AppliedPitch = SemitoneRatio(pitch);
      s->es_Settings.eri_Mode = STRETCH_MODE_VOICE;
      s->es_AnalysisKind = 2;
      // For voice the automation option selects a pitch mode; the caller skips the tempo-follow
      // setup for this algorithm.
      s->es_VoicePitchMode = (p->tep_Options & TSPS_OPTION_AUTOMATION) ? 1 : 0;
      s->es_Quality = 0;
      s->es_Grains->ge_SlotCount = 800;
      s->es_PdaVersion = Truncated(ParameterOf(effect, 1011, 0.0));
      ApplyEngineRatio(s);
      need = Truncated(elements / ratio);
      break;
    // Zero, or several flags combined, matches no case: the mode and ratios stay as they were and
    // the need equals the block's elements.
    default:
      break;
  }
  s->es_Grains->ge_Fades = GrainFadeShape{};
  // Copied again after the switch because several cases set es_Quality directly, without
  // QualityFrom.
  s->es_Settings.eri_Quality[0] = s->es_Settings.eri_Quality[1] = s->es_Quality;
  return need;
}

// The ring is fed ahead of the grains in one pull a block: on a reset 0.9 of
// its capacity and the block's input, later what keeps it that far ahead of
// the furthest read of the process slots (elements, two a frame).
void FeedInput(TSPSEngineParams* p, TSPSEngineState* s, int32_t need, bool reset) {
  const int32_t capacity = p->tep_RingCapacity;
  if (reset) {
    s->es_RingLevel = 0;
    // With a capacity of 70000 and a need of 2048 this asks for 65048 elements.
    s->es_RingDemand = static_cast<int32_t>(0.9 * capacity + need);
  } else {
    const int64_t latency = GetFurthestReadPosition(&s->es_Processes);
    // Continuing from a level of 65048 with capacity 70000, need 2048 and a furthest read of 1024
    // frames, the demand is 70000 - 65048 + 2048 + 2048 = 9048 elements. The read position is in
    // frames, hence the doubling.
    int64_t demand = static_cast<int64_t>(capacity) - s->es_RingLevel + need + 2 * latency;
    if (p->tep_AlgorithmFlags == TSPS_ALGO_VOICE && demand < 0) demand = 2 * static_cast<int64_t>(need);
    // The sum is formed in 64 bits and bounded before narrowing, so an extreme read position
    // cannot wrap the demand.
    s->es_RingDemand = static_cast<int32_t>(std::clamp<int64_t>(demand, INT32_MIN / 2, INT32_MAX / 2));
  }
  // Pure resampling leaves before the pull, so its level stays where the reset put it.
  if (p->tep_AlgorithmFlags == TSPS_ALGO_RESAMPLE) return;
  const int32_t mode = s->es_Settings.eri_Mode;
  const bool segments = mode == STRETCH_MODE_SEGMENT_COPY || mode == STRETCH_MODE_SEGMENT_PROCESS;
  // Voice pulls from the chain every time, splicing with up to three segments, and the segment
  // modes on a grid or with at most one segment. Everything else gets just the fixed 100 frames on
  // a reset.
  const bool feeds = mode == STRETCH_MODE_VOICE || (mode == STRETCH_MODE_SOLA && p->tep_SegmentCount <= 3) ||
                     (s->es_GridSegments && segments) || (p->tep_SegmentCount <= 1 && segments);
  if (feeds) {
    if (s->es_RingDemand > 0)
      FeedStretchInputRing(&s->es_Ring, nullptr, nullptr, s->es_RingLevel / 2, s->es_RingDemand / 2, p->tep_Chain, 1,
                           mode == STRETCH_MODE_VOICE ? 0 : 1, 0);
  } else if (reset) {
    FeedStretchInputRing(&s->es_Ring, nullptr, nullptr, 0, 100, p->tep_Chain, 1, 1, 0);
  }
  s->es_RingLevel += s->es_RingDemand;
}

// Under automation the tempo-follow record is on (not for pure resampling)
// with its analysis length; a reset gives it its window, its ring and its
// start at frame 0.
void PrepareTempoFollow(TSPSEngineParams* p, TSPSEngineState* s, const TSPSEffectAccess* effect, bool reset) {
  TempoFollowRecord& follow = s->es_TempoFollow;
  const uint32_t flags = p->tep_AlgorithmFlags;
  const double tempo = p->tep_TempoFactor;
  follow.tfr_Enabled = flags == TSPS_ALGO_RESAMPLE ? 0 : 1;
  // Must precede PrepareTempoFollowRing, which sizes a missing ring from this length.
  follow.tfr_AnalysisLength = TempoFollowAnalysisLength(flags, GetStudioBufferSize(), tempo);
  if (!reset) return;
  follow.tfr_Totals[0] = follow.tfr_Totals[1] = 0;
  follow.tfr_ChangeMark = 0;
  follow.tfr_Window = TempoFollowWindow(flags, tempo);
  PrepareTempoFollowRing(&follow);
  InitTempoFollow(&follow, effect, 0, 1, tempo);
}

}  // namespace

uint32_t AlgorithmFlagOfParameter(int32_t parameter) {
  constexpr uint32_t kFlags[] = {TSPS_ALGO_SEGMENTS, TSPS_ALGO_SPLICE,   TSPS_ALGO_SEGMENT_COPY,
                                 TSPS_ALGO_SEGMENT_SPLICE, TSPS_ALGO_VOICE, TSPS_ALGO_VOCODER,
                                 0,                  TSPS_ALGO_RESAMPLE, TSPS_ALGO_SEGMENT_VOCODER};
  // Parameter 6 and anything outside 0 to 8 give 0, for which the engine skips its tempo and pitch
  // buffer checks.
  return parameter >= 0 && parameter <= 8 ? kFlags[parameter] : 0;
}

float SanitiseTempoFactor(float tempo) {
  // NaN has to be caught before the clamp, which would pass it through. Negative factors are not
  // mirrored: -2 becomes 0.1.
  if (tempo == 0.0f || std::isnan(tempo)) return 1.0f;
  return std::clamp(tempo, 0.1f, 10.0f);
}

float SanitisePitch(float pitch) { return std::isnan(pitch) ? 0.0f : std::clamp(pitch, -24.0f, 24.0f); }

float EngineRatioOf(float tempo, float pitch) {
  float ratio = 1.0f / std::fabs(tempo);
  if (pitch == 1.0f || ratio != 1.0f) {
    // Ratios very near 1, but not equal to it, are pushed to a minimum distance: 1.000005 becomes
    // 1.00001 and 0.9999995 becomes 0.999999.
    if (ratio >= 1.0f && ratio <= 1.00001f) ratio = 1.00001f;
    else if (ratio >= 0.999999f && ratio < 1.0f) ratio = 0.999999f;
  }
  return ratio;
}

// Capacities are in elements. A result different from the one at creation makes
// RunTimeStretchEngine destroy and rebuild the state, losing what the ring held.
int32_t RingCapacityFor(uint32_t flags, bool manySegments) {
  switch (flags) {
    case TSPS_ALGO_SEGMENT_COPY: return manySegments ? 30000 : 90000;
    case TSPS_ALGO_SPLICE: return manySegments ? 28000 : 70000;
    case TSPS_ALGO_VOICE:
    case TSPS_ALGO_RESAMPLE: return 40000;
    case TSPS_ALGO_SEGMENT_SPLICE:
    case TSPS_ALGO_SEGMENT_VOCODER: return manySegments ? 28000 : 90000;
    case TSPS_ALGO_VOCODER: return 30000;
    default: return 90000;
  }
}

bool FindDataEndMarkers(const TSPSEngineParams* params, int32_t* dataEnd, int32_t* loopEnd, int32_t* dataEndValue) {
  int32_t end = -1, loop = -1, value = -1;
  if (params) {
    // The first marker of either kind ends the search, so at most one of the two positions is set
    // and the other stays -1. The text is compared without regard to case.
    for (const TempoMarker& m : params->tep_Markers) {
      if (strcasecmp(m.tm_Text, "Data end") == 0) {
        end = m.tm_Position;
        value = m.tm_Value;
        break;
      }
      if (strcasecmp(m.tm_Text, "Loop end") == 0) {
        loop = m.tm_Position;
        break;
      }
    }
  }
  if (dataEnd) *dataEnd = end;
  if (loopEnd) *loopEnd = loop;
  if (dataEndValue) *dataEndValue = value;
  return end >= 0 || loop >= 0;
}

// Overwrites tep_State without freeing it, so an existing engine must be destroyed first.
// tep_RingCapacity must already be set, because the state is constructed with it.
void CreateTSPSEngine(TSPSEngineParams* params, int32_t blockMultiplier, int32_t sampleRate) {
  if (!params) return;
  auto* state = new TSPSEngineState();
  ConstructTSPSEngineState(state, params->tep_Chain, params->tep_RingCapacity);
  state->es_BlockMultiplier = blockMultiplier;
  state->es_Settings.eri_SampleRate = sampleRate > 0 ? sampleRate : 44100;
  // The block capacity: the studio buffer times the multiplier, so wide
  // tempo factors get larger buffers rather than allocations per block.
  const int32_t capacity = std::max(1, blockMultiplier) * (GetStudioBufferSize() / 2);
  ReserveEngineBlocks(state, capacity);
  // The capacity is in frames and the work buffer holds two floats for each. A studio buffer of
  // 2048 elements at multiplier 5 gives 5120 frames and room for 10240 floats.
  params->tep_Work.reserve(2 * static_cast<size_t>(capacity));
  params->tep_State = state;
  params->tep_EngineExists = 1;
  ++params->tep_Creations;
}

// May be called again without harm to the record, since the pointer is cleared once the state has
// been destructed and deleted.
void DestroyTSPSEngine(TSPSEngineParams* params) {
  if (!params) return;
  if (params->tep_State) {
    DestructTSPSEngineState(params->tep_State);
    delete params->tep_State;
  }
  params->tep_State = nullptr;
  params->tep_EngineExists = 0;
}

// Returns the elements of the block, or 0 when nothing was rendered. A 0 can come after the engine
// was built, reset and fed, so it does not mean that the state is unchanged.
int32_t RunTimeStretchEngine(TSPSEngineParams* p, const TSPSEffectAccess* effect) {
  if (!p) return 0;
  const int32_t rate = SampleRateOf(effect);
  p->tep_TempoFactor = SanitiseTempoFactor(p->tep_TempoFactor);
  p->tep_Pitch = SanitisePitch(p->tep_Pitch);
  const bool neutral = p->tep_TempoFactor == 1.0f && p->tep_Pitch == 0.0f &&
                       (p->tep_AlgorithmFlags != TSPS_ALGO_VOICE || p->tep_Formant == 0.0f);
  if (neutral && ++p->tep_NeutralCount > 10) p->tep_Active = 0;
  p->tep_RingCapacity = RingCapacityFor(p->tep_AlgorithmFlags, ManySegments(p, effect));
  if (!p->tep_EngineExists) {
    p->tep_PitchAtCreation = 0.0f;
    // Recording neutral values makes the range check below treat a first block at another tempo as
    // a change: at tempo 3 the engine is at once rebuilt with multiplier 2.
    p->tep_TempoAtCreation = 1.0f;
    p->tep_PitchClass = 1;
    p->tep_BlockMultiplier = 1;
    CreateTSPSEngine(p, 1, rate);
    p->tep_RingCapacityAtCreation = p->tep_RingCapacity;
    p->tep_State->es_Settings.eri_GrainBase = 1000;
  }
  if (p->tep_RingCapacity != p->tep_RingCapacityAtCreation) {
    DestroyTSPSEngine(p);
    CreateTSPSEngine(p, 1, rate);
    p->tep_RingCapacityAtCreation = p->tep_RingCapacity;
  }
  // A tempo factor in another range, or a pitch beyond an octave, needs
  // buffers of another size.
  if (p->tep_AlgorithmFlags != 0) {
    p->tep_PitchClass = 1;
    bool pitchChanged = false;
    if (p->tep_AlgorithmFlags != TSPS_ALGO_RESAMPLE) {
      pitchChanged = HighPitch(p->tep_Pitch) != HighPitch(p->tep_PitchAtCreation);
      if (HighPitch(p->tep_Pitch)) p->tep_PitchClass = 2;
    }
    for (const TempoRange& range : kTempoRanges) {
      // Recreate stores the current tempo as the one of creation, so after one rebuild the
      // remaining rows compare equal and the loop rebuilds at most once.
      if (range.tr_Contains(p->tep_TempoFactor) == range.tr_Contains(p->tep_TempoAtCreation)) continue;
      int32_t multiplier = range.tr_Value;
      if (pitchChanged) {
        p->tep_PitchAtCreation = p->tep_Pitch;
        multiplier *= p->tep_PitchClass;
        // Clearing the flag keeps the block below from applying the same pitch change a second
        // time.
        pitchChanged = false;
      }
      Recreate(p, multiplier, rate);
    }
    if (pitchChanged) {
      int32_t multiplier = p->tep_BlockMultiplier;
      // Crossing into the high pitch class doubles the multiplier, and leaving it halves it again,
      // never below 1.
      multiplier = HighPitch(p->tep_Pitch) ? multiplier * 2 : std::clamp(multiplier / 2, 1, 100);
      p->tep_PitchAtCreation = p->tep_Pitch;
      Recreate(p, multiplier, rate);
    }
  }
  // Read only now, because any rebuild above has replaced the state.
  TSPSEngineState* s = p->tep_State;
  if (!s) return 0;
  p->tep_Active = 1;
  p->tep_NeutralCount = 0;
  const int32_t elements = p->tep_Integer ? p->tep_ByteLength / 2 : p->tep_ByteLength / 4;
  bool reset = s->es_Ring.sir_ResetMark != 0;

  float ratio = EngineRatioOf(p->tep_TempoFactor, p->tep_Pitch);
  float pitch = p->tep_Pitch;
  const bool automation = (p->tep_Options & TSPS_OPTION_AUTOMATION) != 0;
  if (p->tep_AlgorithmFlags != TSPS_ALGO_VOICE) {
    // Cleared each block, so following stops as soon as automation is off or the ring holds no
    // written values.
    s->es_Ratios.gr_TempoFollow = 0;
    if (automation) {
      if (p->tep_AlgorithmFlags == TSPS_ALGO_RESAMPLE) ratio = 1.0f;
      PrepareTempoFollow(p, s, effect, reset);
      // The engine follows the tempo ring once a tempo source has written
      // values into it; an unwritten ring would pace nothing (the automatic
      // routine writes none), so until then it stretches as set.
      if (s->es_TempoFollow.tfr_Written > 0) {
        s->es_Ratios.gr_TempoFollow = 1;
        p->tep_BlockMultiplier = 2;
      }
      // Under automation the pitch is the automatic routine's, which gives
      // none: it is 0 whatever was asked.
      float automatic = 0.0f;
      int32_t used = 0;
      if (p->tep_AlgorithmFlags != TSPS_ALGO_SEGMENT_COPY)
        RunAutomaticPitch(effect, &s->es_TempoFollow, s->es_OutputTotal, pitch, p->tep_TempoFactor, &automatic, &used);
      // Written as a negated range so that NaN is reported too; the next line turns any non-finite
      // pitch into 0.
      if (!(automatic >= -24.0f && automatic <= 24.0f)) ReportStretchDiagnostic(1, 1, 0, "Auto Pitchfaktor falsch");
      pitch = std::isfinite(automatic) ? std::clamp(automatic, -24.0f, 24.0f) : 0.0f;
      if (p->tep_AlgorithmFlags == TSPS_ALGO_SPLICE && pitch > -0.05f && pitch < 0.05f) pitch = 0.0f;
    }
  }
  // Dropping the written count here keeps values from an earlier run from steering the engine if
  // automation comes back.
  if (reset && !automation) ClearTempoFollow(&s->es_TempoFollow);
  s->es_Ratios.gr_Varispeed = 0;
  s->es_Ratios.gr_SecondPitch = 1.0;
  s->es_Ratios.gr_Time = ratio;
  if (reset) MarkDataEnd(p, -1, 1.0);
  const int32_t need = ConfigureAlgorithm(p, s, effect, pitch, ratio, elements);
  p->tep_Ratio = ratio;
  p->tep_InputNeed = need;
  if (reset) {
    // The ratios and quality just configured are copied out and put back around the reset, then
    // applied again, so the first block runs with them whatever the reset leaves in the state.
    const GrainRatios chosen = s->es_Ratios;
    const int32_t quality = s->es_Quality;
    s->es_Settings.eri_SampleRate = rate;
    ResetEngineRun(s, s->es_Settings.eri_Mode, ratio, kStretchPositionUnset);
    s->es_Ratios = chosen;
    s->es_Quality = quality;
    ApplyEngineRatio(s);
    s->es_Ring.sir_ResetMark = 0;
  }
  FeedInput(p, s, need, reset);
  if (s->es_Quality < 0 || s->es_Quality > 24) ReportStretchDiagnostic(1, 1, 0, "Parameter ResamQuality ungültig");
  if (need <= 0 || elements <= 0 || !p->tep_Buffer) return 0;
  const int32_t frames = elements / 2;
  float* block = nullptr;
  if (p->tep_Integer) {
    // Integer blocks are rendered as floats in the work buffer first; while they fit what
    // CreateTSPSEngine reserved, the resize does not allocate.
    p->tep_Work.resize(static_cast<size_t>(frames) * 2);
    block = p->tep_Work.data();
  } else {
    block = static_cast<float*>(p->tep_Buffer);
  }
  ProcessEngineBlock(s, block, frames);
  s->es_InputTotal += need / 2;
  if (s->es_Ratios.gr_TempoFollow) {
    // The ring's base follows the blocks: the input's frames while the
    // record is off, the output's while it is on.
    TempoFollowRecord& follow = s->es_TempoFollow;
    if (!follow.tfr_Enabled)
      InitTempoFollow(&follow, effect, s->es_InputTotal, 1, p->tep_TempoFactor);
    else
      InitTempoFollow(&follow, effect, s->es_OutputTotal, follow.tfr_Switch, p->tep_TempoFactor);
  }
  if (p->tep_Integer) {
    auto* out = static_cast<int16_t*>(p->tep_Buffer);
    // Full scale is 32768, so 1.0 is clipped to 32767 while -1.0 reaches -32768 exactly. Without
    // the clamp, louder samples would wrap around.
    for (int32_t i = 0; i < frames * 2; ++i)
      out[i] = static_cast<int16_t>(std::clamp(std::lrint(block[i] * 32768.0f), -32768L, 32767L));
  }
  return elements;
}
