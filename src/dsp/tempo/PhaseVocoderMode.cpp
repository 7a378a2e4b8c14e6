// The phase-vocoder mode: each grain is one analysis frame, folded into a
// circle of N points at its absolute source time, passed through the phase
// vocoder and unfolded at its absolute output time, so that a steady tone
// keeps its phase from frame to frame whatever the two hops are.
#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/kernels/HammingWindow.h"
#include "dsp/kernels/PhaseVocoder.h"
#include "dsp/tempo/GrainModes.h"

namespace {

constexpr float kPi = 3.14159f;

int32_t Modulo(int64_t v, int32_t n) { return static_cast<int32_t>(((v % n) + n) % n); }

// The Hamming window of W points times a sinc whose zeros lie every `spacing` frames.
std::vector<float> SincHamming(int32_t c, int32_t spacing) {
  std::vector<float> w(static_cast<size_t>(2 * c + 1));
  BuildHammingWindow(w.data() + c, c);
  for (int32_t i = 1; i <= c; ++i) {
    const float x = static_cast<float>(i) * kPi;
    const float sinc = spacing * std::sin(x / spacing) / x;
    w[static_cast<size_t>(c + i)] *= sinc;
    w[static_cast<size_t>(c - i)] *= sinc;
  }
  // sin(x / spacing) x spacing / x is 1 at the centre.
  return w;
}

// The mean over tone positions between two bins of the summed magnitudes of
// the window's response in the bins around the tone.
double WindowBinSum(const std::vector<float>& window, int32_t c, int32_t n) {
  double total = 0.0;
  constexpr int32_t kOffsets = 8;
  for (int32_t o = 0; o < kOffsets; ++o) {
    const double delta = static_cast<double>(o) / kOffsets;
    for (int32_t k = -4; k <= 4; ++k) {
      double response = 0.0;
      for (int32_t j = 0; j < static_cast<int32_t>(window.size()); ++j)
        response += window[static_cast<size_t>(j)] * std::cos(2.0 * M_PI * (delta + k) * (j - c) / n);
      total += std::fabs(response);
    }
  }
  const double mean = total / kOffsets;
  return mean > 0.0 ? mean : 1.0;
}

// The grain (stereo, W frames) through the phase vocoder in place; the
// positions count from the slot's own start. A slot's first frame keeps the
// phases it was read with, so that it lines up with the source around it.
void PhaseVocoderGrain(PhaseVocoderState* s, float* grain, int32_t sourcePosition, int32_t outputPosition,
                       bool first) {
  const PhaseVocoderGeometry& g = s->pvs_Geometry;
  const int32_t n = g.pvg_N, w = g.pvg_W, c = g.pvg_C;
  const float a = static_cast<float>(2.0 * M_PI / (44100.0 / g.pvg_H));
  const float z = static_cast<float>(44100.0 / g.pvg_E / (2.0 * M_PI));
  for (int32_t ch = 0; ch < 2; ++ch) {
    std::fill(s->pvs_Circle.begin(), s->pvs_Circle.end(), 0.0f);
    const int32_t in = Modulo(static_cast<int64_t>(sourcePosition) - c, n);
    for (int32_t j = 0; j < w; ++j)
      s->pvs_Circle[static_cast<size_t>((in + j) % n)] += grain[2 * j + ch] * s->pvs_Analysis[static_cast<size_t>(j)];
    // Every bin takes part: the output keeps the whole band.
    PhaseVocoderFrame(s->pvs_Circle.data(), s->pvs_Circle.data(), n, n / 2, n, n / 2, s->pvs_PhaseSum[ch].data(),
                      s->pvs_LastPhase[ch].data(), first ? 1.0f / z : a, z, 1.0f, 1.0f, 3.14159f, 6.28318f);
    const int32_t out = Modulo(static_cast<int64_t>(outputPosition) - c, n);
    for (int32_t j = 0; j < w; ++j)
      grain[2 * j + ch] = s->pvs_Circle[static_cast<size_t>((out + j) % n)] * s->pvs_Synthesis[static_cast<size_t>(j)];
  }
}

// How much of the full overlap the frames laid every H output frames from
// `firstFrame` to `lastFrame` (inclusive) give at `position`, 0 to 1.
float FrameCoverage(const PhaseVocoderState& s, int32_t position, int32_t firstFrame, int32_t lastFrame) {
  const PhaseVocoderGeometry& g = s.pvs_Geometry;
  const int32_t offset = Modulo(static_cast<int64_t>(position) - firstFrame, g.pvg_H);
  const float full = s.pvs_Overlap[static_cast<size_t>(offset)];
  if (full <= 0.0f) return 1.0f;
  float sum = 0.0f;
  for (int32_t frame = position - offset; frame > position - g.pvg_W; frame -= g.pvg_H)
    if (frame >= firstFrame && frame <= lastFrame) sum += s.pvs_Synthesis[static_cast<size_t>(position - frame)];
  return std::clamp(sum / full, 0.0f, 1.0f);
}

// How far the frames still sound at `position` once they fade out over
// [fadeFrom, fadeFrom + kFrameFadeOut): 1 before, 0 after.
constexpr int32_t kFrameFadeOut = 256;
float FrameFade(int32_t position, int32_t fadeFrom) {
  if (fadeFrom == kStretchPositionUnset || position < fadeFrom) return 1.0f;
  return std::max(0.0f, 1.0f - static_cast<float>(position - fadeFrom) / kFrameFadeOut);
}

// The source laid unchanged over [output, output + length) where the frames
// from `firstFrame` to `lastFrame` (faded out from `fadeFrom`) do not reach
// in full: it fills what they leave, so that the output stays at the
// source's level.
int32_t LaySourceJoin(GrainEngine* engine, const GrainRatios* ratios, const PhaseVocoderState& s, int32_t source,
                      int32_t output, int32_t length, int32_t firstFrame, int32_t lastFrame,
                      int32_t fadeFrom = kStretchPositionUnset) {
  if (length <= 0) return 1;
  GrainRatios plain = *ratios;
  plain.gr_Grain = plain.gr_GrainPitch = plain.gr_TimeSplice = 1.0;
  engine->ge_LastCreated = nullptr;
  if (!CreateGrain(engine, source, output, length, &plain, 0, 0, kStretchPositionUnset, kStretchPositionUnset,
                   nullptr, 11, 0, 0, 0, 1, 0, 0, 0))
    return 0;
  GrainSlot* grain = engine->ge_LastCreated;
  if (!grain || !grain->gs_SourceFloat) return 1;
  for (int32_t j = 0; j < grain->gs_FinalLength; ++j) {
    const float gain =
        1.0f - FrameCoverage(s, output + j, firstFrame, lastFrame) * FrameFade(output + j, fadeFrom);
    grain->gs_SourceFloat[2 * j] *= gain;
    grain->gs_SourceFloat[2 * j + 1] *= gain;
  }
  return 1;
}

// The frames laid last fade out from `fadeFrom`: their phases have moved
// on from the source's, so the source's own end takes over in a short
// crossfade rather than over the frames' whole decay.
void FadeOutRecentFrames(GrainEngine* engine, PhaseVocoderState* s, int32_t fadeFrom) {
  const int32_t count = std::min(s->pvs_RecentCount, PhaseVocoderState::kRecentFrames);
  for (int32_t i = 0; i < count; ++i) {
    GrainSlot& grain = engine->ge_Grains[s->pvs_RecentGrain[i]];
    if (!grain.gs_ReadFloat || !grain.gs_PhaseVocoder || grain.gs_OutputStart != s->pvs_RecentStart[i]) continue;
    for (int32_t j = std::max(0, fadeFrom - grain.gs_OutputStart); j < grain.gs_FinalLength; ++j) {
      const float gain = FrameFade(grain.gs_OutputStart + j, fadeFrom);
      grain.gs_ReadFloat[2 * j] *= gain;
      grain.gs_ReadFloat[2 * j + 1] *= gain;
    }
  }
}

}  // namespace

void SetupPhaseVocoder(PhaseVocoderState* s, int32_t index, double ratio) {
  if (!s) return;
  s->pvs_Geometry = PhaseVocoderSizes(index, ratio);
  s->pvs_Index = index;
  s->pvs_Ratio = ratio;
  const PhaseVocoderGeometry& g = s->pvs_Geometry;
  s->pvs_Analysis = SincHamming(g.pvg_C, g.pvg_N);
  double sum = 0.0;
  for (float v : s->pvs_Analysis) sum += v;
  for (float& v : s->pvs_Analysis) v = static_cast<float>(v * 2.0 / sum);
  s->pvs_Synthesis = SincHamming(g.pvg_C, g.pvg_H);
  // The frames laid every H frames add up to the level of the source: the
  // synthesis window sums to H, and N / 2 undoes the inverse transform's
  // scale for a one-sided spectrum.
  // A tone between two bins is rebuilt from every bin its window reaches,
  // all in phase: their magnitudes add up to the window's gain G.
  double synthesis = 0.0;
  for (float v : s->pvs_Synthesis) synthesis += v;
  // (The analysis window sums to 2: a bin-centred tone of amplitude 1 has magnitude 1 = response / 2.)
  const double gain = WindowBinSum(s->pvs_Analysis, g.pvg_C, g.pvg_N) / 2.0;
  for (float& v : s->pvs_Synthesis) v = static_cast<float>(v * g.pvg_H / synthesis * g.pvg_N / 2.0 / gain);
  for (int32_t ch = 0; ch < 2; ++ch) {
    s->pvs_LastPhase[ch].assign(static_cast<size_t>(g.pvg_N / 2 + 1), 0.0f);
    s->pvs_PhaseSum[ch].assign(static_cast<size_t>(g.pvg_N / 2 + 1), 0.0f);
  }
  s->pvs_Circle.assign(static_cast<size_t>(g.pvg_N) + 2, 0.0f);
  s->pvs_Overlap.assign(static_cast<size_t>(g.pvg_H), 0.0f);
  for (int32_t j = 0; j < g.pvg_W; ++j)
    s->pvs_Overlap[static_cast<size_t>(j % g.pvg_H)] += s->pvs_Synthesis[static_cast<size_t>(j)];
}

bool PhaseVocoderFitsSegment(int32_t index, double t, int32_t frames) {
  const PhaseVocoderGeometry g = PhaseVocoderSizes(index, t);
  return frames >= 2 * g.pvg_W && std::llround(frames * (t > 0.0 ? t : 1.0)) >= 2 * g.pvg_W;
}

int32_t RunPhaseVocoderMode(GrainEngine* engine, GrainRatios* ratios, int32_t readStart, int32_t readEnd,
                            int32_t firstBlock, StretchProcess* slot, PhaseVocoderState* state, int32_t unitRatio) {
  if (!engine || !ratios || !slot || !state) return 0;
  const double r = unitRatio ? 1.0 : (ratios->gr_Sola > 0.0 ? ratios->gr_Sola : 1.0);
  const bool start = firstBlock || slot->sp_RestartMark;
  if (start || state->pvs_Index != slot->sp_PvSizeIndex || state->pvs_Ratio != r)
    SetupPhaseVocoder(state, slot->sp_PvSizeIndex, r);
  const PhaseVocoderGeometry& g = state->pvs_Geometry;
  const int32_t sourceBase = slot->sp_LoopStart, outputBase = slot->sp_Position1;
  if (start) {
    state->pvs_OutputPosition = outputBase;
    state->pvs_SourcePosition = sourceBase;
    slot->sp_FirstGrain = 1;
    slot->sp_RestartMark = 0;
    slot->sp_Finished = 0;
    state->pvs_RecentCount = 0;
    // Before the first frame's centre the frames do not reach in full.
    if (!LaySourceJoin(engine, ratios, *state, sourceBase, outputBase, g.pvg_W - g.pvg_H, outputBase,
                       kStretchPositionUnset))
      return 0;
  }
  if (slot->sp_Finished) return 2;
  const int32_t dataEnd = slot->sp_DataEnd == kStretchPositionUnset ? slot->sp_SlotEnd : slot->sp_DataEnd;
  const int32_t e = std::min(slot->sp_SlotEnd, dataEnd);
  const bool ends = e != kStretchPositionUnset && e > sourceBase;
  const int32_t outputEnd = ends ? outputBase + static_cast<int32_t>(std::llround((e - sourceBase) * r)) : 0;
  while (state->pvs_OutputPosition < readEnd) {
    const int32_t p = state->pvs_SourcePosition, o = state->pvs_OutputPosition;
    if (ends && (p + g.pvg_W > e || o + g.pvg_W > outputEnd)) {
      // No whole frame is left: the source's own end follows the frames laid.
      const int32_t source = std::max(sourceBase, e - (outputEnd - o));
      const int32_t join = outputEnd - (e - source);
      if (!slot->sp_FirstGrain) {
        FadeOutRecentFrames(engine, state, join);
        if (!LaySourceJoin(engine, ratios, *state, source, join, e - source, outputBase, o - g.pvg_H, join))
          return 0;
      }
      slot->sp_Finished = 1;
      if (slot->sp_SlotEnd >= slot->sp_DataEnd || slot->sp_DataEnd == kStretchPositionUnset) slot->sp_EndMark = 1;
      return 2;
    }
    GrainRatios plain = *ratios;
    plain.gr_Grain = 1.0;
    plain.gr_GrainPitch = 1.0;
    engine->ge_LastCreated = nullptr;
    if (!CreateGrain(engine, p, o, g.pvg_W, &plain, 0, 0, kStretchPositionUnset, kStretchPositionUnset, slot, 1, 0,
                     0, 0, 1, 0, 0, 0))
      return 0;
    GrainSlot* grain = engine->ge_LastCreated;
    if (grain && grain->gs_SourceFloat && grain->gs_FinalLength == g.pvg_W) {
      PhaseVocoderGrain(state, grain->gs_SourceFloat, p - sourceBase, o - outputBase, slot->sp_FirstGrain != 0);
      const int32_t at = state->pvs_RecentCount++ % PhaseVocoderState::kRecentFrames;
      state->pvs_RecentGrain[at] = grain->gs_Index;
      state->pvs_RecentStart[at] = o;
    }
    slot->sp_FirstGrain = 0;
    state->pvs_SourcePosition += g.pvg_E;
    state->pvs_OutputPosition += g.pvg_H;
    // Following the tempo ring, the next frame's advance takes its pace;
    // the frames and windows stay as they were set up.
    if (FollowedTempoRecord(engine, ratios)) {
      const double followed = FollowedGrainRatio(engine, ratios, p, g.pvg_W, o, STRETCH_MODE_PHASE_VOCODER);
      state->pvs_Geometry.pvg_E = PhaseVocoderSizes(slot->sp_PvSizeIndex, followed).pvg_E;
    }
  }
  (void)readStart;
  return 1;
}
