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

// The grain (stereo, W frames) through the phase vocoder in place.
void PhaseVocoderGrain(PhaseVocoderState* s, float* grain, int32_t sourcePosition, int32_t outputPosition) {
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
                      s->pvs_LastPhase[ch].data(), a, z, 1.0f, 1.0f, 3.14159f, 6.28318f);
    const int32_t out = Modulo(static_cast<int64_t>(outputPosition) - c, n);
    for (int32_t j = 0; j < w; ++j)
      grain[2 * j + ch] = s->pvs_Circle[static_cast<size_t>((out + j) % n)] * s->pvs_Synthesis[static_cast<size_t>(j)];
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
}

int32_t RunPhaseVocoderMode(GrainEngine* engine, GrainRatios* ratios, int32_t readStart, int32_t readEnd,
                            int32_t firstBlock, StretchProcess* slot, PhaseVocoderState* state, int32_t unitRatio) {
  if (!engine || !ratios || !slot || !state) return 0;
  const double r = unitRatio ? 1.0 : (ratios->gr_Sola > 0.0 ? ratios->gr_Sola : 1.0);
  if (firstBlock || slot->sp_RestartMark || state->pvs_Index != slot->sp_PvSizeIndex || state->pvs_Ratio != r)
    SetupPhaseVocoder(state, slot->sp_PvSizeIndex, r);
  if (firstBlock || slot->sp_RestartMark) {
    state->pvs_OutputPosition = slot->sp_Position1;
    state->pvs_SourcePosition = slot->sp_LoopStart;
    slot->sp_FirstGrain = 1;
    slot->sp_RestartMark = 0;
  }
  if (slot->sp_Finished) return 2;
  const PhaseVocoderGeometry& g = state->pvs_Geometry;
  const int32_t dataEnd = slot->sp_DataEnd == kStretchPositionUnset ? slot->sp_SlotEnd : slot->sp_DataEnd;
  const int32_t e = std::min(slot->sp_SlotEnd, dataEnd);
  // The frames are centred on their positions: the output lags by C.
  while (state->pvs_OutputPosition < readEnd) {
    if (state->pvs_SourcePosition + g.pvg_W > e) {
      slot->sp_Finished = 1;
      if (slot->sp_SlotEnd >= slot->sp_DataEnd || slot->sp_DataEnd == kStretchPositionUnset) slot->sp_EndMark = 1;
      return 2;
    }
    GrainRatios plain = *ratios;
    plain.gr_Grain = 1.0;
    plain.gr_GrainPitch = 1.0;
    engine->ge_LastCreated = nullptr;
    if (!CreateGrain(engine, state->pvs_SourcePosition, state->pvs_OutputPosition, g.pvg_W, &plain, 0, 0,
                     kStretchPositionUnset, kStretchPositionUnset, slot, 1, 0, 0, 0, 1, 0, 0, 0))
      return 0;
    GrainSlot* grain = engine->ge_LastCreated;
    if (grain && grain->gs_SourceFloat && grain->gs_FinalLength == g.pvg_W)
      PhaseVocoderGrain(state, grain->gs_SourceFloat, state->pvs_SourcePosition, state->pvs_OutputPosition);
    slot->sp_FirstGrain = 0;
    state->pvs_SourcePosition += g.pvg_E;
    state->pvs_OutputPosition += g.pvg_H;
  }
  (void)readStart;
  return 1;
}
