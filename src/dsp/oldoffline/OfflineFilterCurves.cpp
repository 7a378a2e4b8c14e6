/*
 * Keeps the per-bin curves of the spectral filter in step with its settings and fills their
 * spectrum from a sample. State is reached through two accessors, which give a thread its bound
 * copy or else the shared one. PrepareFilterCurves has to run first, and again after a change of
 * resolution, because the other curve operations return early until the arrays exist. An analysis
 * adds magnitudes into Base without touching Gain or Result, so a recompute must follow before the
 * filtered curve shows the new spectrum.
 */
#include "dsp/oldoffline/OfflineFilterCurves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "audiofx/kernels/FftAccess.h"
#include "core/samples/ProcessingFlag.h"
#include "core/samples/Progress.h"
#include "dsp/oldoffline/OfflineSamples.h"

namespace {

constexpr int32_t kFreehandFilterText = 194;  // "Freehand draw filter"

SpectralFilterSettings g_sharedSettings;
FilterCurveStore g_sharedCurves;
// The pointer is kept, not the record, so the binding and what it points to must live until the
// thread unbinds.
thread_local const OfflineFilterBinding* t_binding = nullptr;

void MultiplyInto(FilterCurveSet& s, int32_t bins) {
  for (int32_t i = 0; i < bins; ++i) s.Result[i] = s.Base[i] * s.Gain[i];
}

// Half the size the arrays were built for, not of Resolution, so loops up to here stay inside them
// even when the setting has moved on.
int32_t Bins() { return OfflineFilterCurves().CurvePoints / 2; }

}  // namespace

void BindOfflineFilterState(const OfflineFilterBinding* binding) { t_binding = binding; }
const OfflineFilterBinding* BoundOfflineFilterState() { return t_binding; }
SpectralFilterSettings& OfflineFilterSettings() {
  // A binding may leave a member null; that part alone then falls back to the shared state.
  return t_binding && t_binding->settings ? *t_binding->settings : g_sharedSettings;
}
FilterCurveStore& OfflineFilterCurves() { return t_binding && t_binding->curves ? *t_binding->curves : g_sharedCurves; }

FilterCurveSet& FilterCurveSetOf(int32_t mode) {
  return OfflineFilterCurves().sets[(mode >= 1 && mode <= kFilterCurveSets) ? mode - 1 : 0];
}

void ResampleFilterCurve(const float* oldGain, const float* oldResult, float* newResult, float* newGain,
                         int32_t oldN, int32_t newN) {
  if (oldN <= 0 || newN <= 0 || oldN == newN) return;
  const int32_t bins = newN / 2;
  if (newN > oldN) {
    // From 2048 to 4096 points r is 2, and new bins 6 and 7 both take old bin 3.
    const int32_t r = newN / oldN;
    for (int32_t i = 0; i < bins; ++i) {
      newGain[i] = oldGain[i / r];
      newResult[i] = oldResult[i / r];
    }
    return;
  }
  // From 4096 to 2048 points a group is 2: new bin 3 is the mean of old bins 6 and 7, so gains of
  // 1.0 and 0.5 become 0.75.
  const int32_t group = oldN / newN;
  const int32_t oldBins = oldN / 2;
  for (int32_t i = 0; i < bins && (i + 1) * group <= oldBins; ++i) {
    double g = 0.0, r = 0.0;
    for (int32_t k = i * group; k < (i + 1) * group; ++k) g += oldGain[k], r += oldResult[k];
    newGain[i] = static_cast<float>(g / group);
    newResult[i] = static_cast<float>(r / group);
  }
}

void PrepareFilterCurves() {
  FilterCurveStore& c = OfflineFilterCurves();
  const int32_t N = OfflineFilterSettings().Resolution;
  if (N < 2) return;
  const bool changed = c.PreviousResolution != N;
  if (c.PreviousResolution == 0) c.PreviousResolution = N;
  // FirstUse forces fresh unit curves even when arrays exist, which drops earlier edits. Otherwise
  // a call with an unchanged resolution returns without touching anything.
  const bool first = c.FirstUse != 0 || c.CurvesReady == 0;
  if (!first && !changed) return;
  FilterCurveSet old[kFilterCurveSets];
  const int32_t oldN = c.CurvePoints;
  if (!first) {
    // Gain and Result are moved out before the arrays are reassigned below, since they are the
    // source of the resampling. Base is not kept: a spectrum belongs to one FFT size and has to be
    // analysed again.
    for (int32_t s = 0; s < kFilterCurveSets; ++s) {
      old[s].Gain = std::move(c.sets[s].Gain);
      old[s].Result = std::move(c.sets[s].Result);
    }
    c.CurvesReady = 0;
  }
  if (first) {
    c.VocoderTiltLaid = 0;
    c.previewInput.assign(kFilterPreviewValues, 0.0f);
    c.previewBlock.assign(kFilterPreviewValues, 0.0f);
  }
  for (FilterCurveSet& s : c.sets) {
    s.Base.assign(static_cast<size_t>(N), 0.0f);
    s.Gain.assign(static_cast<size_t>(N), first ? 1.0f : 0.0f);
    s.Result.assign(static_cast<size_t>(N), 0.0f);
  }
  c.CurvesReady = 1;
  if (!first) {
    for (int32_t s = 0; s < kFilterCurveSets; ++s)
      ResampleFilterCurve(old[s].Gain.data(), old[s].Result.data(), c.sets[s].Result.data(), c.sets[s].Gain.data(),
                          oldN, N);
  }
  c.CurvePoints = N;
  c.PreviousResolution = N;
  c.FirstUse = 0;
}

void ResetFilterCurve() {
  if (!OfflineFilterCurves().CurvesReady) return;
  FilterCurveSet& s = FilterCurveSetOf(OfflineFilterSettings().Mode);
  std::fill(s.Gain.begin(), s.Gain.begin() + Bins(), 1.0f);
  std::copy(s.Base.begin(), s.Base.begin() + Bins(), s.Result.begin());
}

void ApplyFilterVolume() {
  if (!OfflineFilterCurves().CurvesReady) return;
  // Decibels to a linear factor: -20 dB gives 0.1.
  const float g = static_cast<float>(std::pow(10.0, 0.05 * OfflineFilterSettings().Vol));
  if (g != OfflineFilterSettings().Volold) {
    // Taking the old factor out before putting the new one in keeps the drawn shape: a gain of 0.5
    // at 0 dB becomes 0.05 at -20 dB. Volold may change only after these loops, which still divide
    // by it.
    for (FilterCurveSet& s : OfflineFilterCurves().sets)
      for (int32_t i = 0; i < Bins(); ++i) s.Gain[i] = s.Gain[i] / OfflineFilterSettings().Volold * g;
    OfflineFilterSettings().Volold = g;
  }
  for (FilterCurveSet& s : OfflineFilterCurves().sets) MultiplyInto(s, Bins());
}

namespace {

void RecomputeSets(int32_t count) {
  if (!OfflineFilterCurves().CurvesReady) return;
  // Resolution can change before the arrays are rebuilt, so the smaller size bounds the loops.
  const int32_t bins = std::min(OfflineFilterSettings().Resolution, OfflineFilterCurves().CurvePoints) / 2;
  if (OfflineFilterSettings().Edit_Mode == 2) {
    for (int32_t s = 0; s < count; ++s) MultiplyInto(OfflineFilterCurves().sets[s], bins);
  } else if (OfflineFilterSettings().Edit_Mode == 3) {
    const FilterCurveSet& one = OfflineFilterCurves().sets[0];
    for (int32_t i = 0; i < bins; ++i) {
      // Read before the inner loop, because set 1 comes first there and its gain may be rewritten.
      // A gain of exactly 1 in set 1 makes Result follow the spectrum in each set handled;
      // otherwise a Result of 50 over a Base of 200 gives a gain of 0.25.
      const bool unit = one.Gain[i] == 1.0f;
      for (int32_t s = 0; s < count; ++s) {
        FilterCurveSet& c = OfflineFilterCurves().sets[s];
        if (unit) c.Result[i] = c.Base[i];
        else if (c.Base[i] != 0.0f) c.Gain[i] = c.Result[i] / c.Base[i];  // no spectrum yet: keep the gain
      }
    }
  }
}

}  // namespace

void RecomputeFilterCurves() { RecomputeSets(kFilterCurveSets); }
void RecomputeFilterCurve1() { RecomputeSets(1); }

// Adds to what Base already holds, so the caller clears it before a first or single channel and
// leaves it alone before the second.
int32_t AnalyseRangeSpectrum(SampleInfo* sample, int32_t start, int32_t length, int32_t total, int32_t stride,
                             int32_t channelOffset) {
  const SpectralFilterSettings& st = OfflineFilterSettings();
  const int32_t N = st.Resolution;
  if (!OfflineFilterCurves().CurvesReady || OfflineFilterCurves().CurvePoints < N || N < 4) return 1;
  const int32_t B = N / 2 + 1;
  float* base = FilterCurveSetOf(st.Mode).Base.data();
  // Frames and hop by precision; a remainder adds one zero-padded frame.
  // The finest hop takes its remainder from the range, as the others do.
  int32_t n, hop;
  int64_t remainder;
  bool extra;
  // n counts whole hops in the range. For 5000 samples and N = 2048 the default gives n = 2,
  // remainder 904 and 3 frames; case 1 gives 4 hops of 1024 and no extra frame; case 2 gives 19
  // hops of 256, remainder 136 and 20 frames.
  switch (st.Analyse_Precision) {
    case 1:
      n = static_cast<int32_t>(2LL * length / N), hop = N / 2;
      remainder = length - static_cast<int64_t>(n) * (N / 2), extra = n < 3;
      break;
    case 2:
      n = static_cast<int32_t>(8LL * length / N), hop = N / 8;
      remainder = length - static_cast<int64_t>(n) * (N / 8), extra = true;
      break;
    default:
      n = length / N, hop = N;
      remainder = length - static_cast<int64_t>(n) * N, extra = n < 6;
      break;
  }
  const int32_t frames = n + (remainder != 0 && extra ? 1 : 0);
  std::vector<float> fft(static_cast<size_t>(N) + 2);
  StartProgress(0, std::max(frames, 1), kFreehandFilterText, 0, 0, 0);
  const int64_t totalFrames = std::min<int64_t>(total, ChannelFrames(sample, stride));
  for (int32_t i = 0; i < frames && ProcessingEnabledFlag.load(std::memory_order_relaxed) != 0; ++i) {
    if (!ReadChannelFrames(sample, static_cast<int64_t>(start) + static_cast<int64_t>(i) * hop, N, stride,
                           channelOffset, totalFrames, fft.data())) {
      EndProgress();
      return 0;
    }
    // The transform works in place and yields N/2 + 1 complex pairs, hence two floats beyond the N
    // samples.
    fft[N] = fft[N + 1] = 0.0f;
    if (st.Analyse_Accuracy == 2)
      for (int32_t k = 0; k < N; ++k) fft[k] *= static_cast<float>(0.5 * (1.0 - std::cos(2.0 * M_PI * k / (N - 1))));
    SetProgress(i + 1, 1);
    RealFftForward(fft.data(), N);
    for (int32_t b = 0; b < B; ++b) base[b] += std::sqrt(fft[2 * b] * fft[2 * b] + fft[2 * b + 1] * fft[2 * b + 1]);
  }
  // The floor keeps analysed bins above zero, so a later Result / Base has a divisor.
  for (int32_t b = 0; b < B; ++b) base[b] = std::max(base[b], 1.0f);
  if (!(st.Channels == 3 && OfflineFilterCurves().AnalysisFirstPass)) {
    // The remainder is shorter than one hop, so L is 0 and the divisor is n for one channel and 2n
    // for both. A sum of 40960 with n = 4 and N = 2048 becomes 500, or 250 for both channels. A
    // range shorter than one hop has n = 0 and skips the division.
    const int64_t L = remainder / N;
    const int64_t M = n + L;
    const double divisor = st.Channels == 3 ? static_cast<double>(L + 2LL * n) : static_cast<double>(M);
    for (int32_t b = 0; b < B; ++b) {
      double v = base[b];
      if (M != 0 && divisor != 0.0) v /= divisor;
      base[b] = static_cast<float>(v / N * 100.0);
    }
    float& hi = OfflineFilterCurves().AnalysisMax;
    float& lo = OfflineFilterCurves().AnalysisMin;
    for (int32_t b = 1; b <= N / 2 - 3; ++b) hi = std::max(hi, base[b]);
    // Mode 1 starts the minimum afresh, while the other modes go on lowering the earlier one. The
    // maximum carries over from analysis to analysis.
    if (st.Mode == 1) lo = hi;
    for (int32_t b = 1; b <= N / 2 - 3; ++b) lo = std::min(lo, base[b]);
    if (hi < lo) hi = 2.0f * lo;
  }
  EndProgress();
  return 1;
}
