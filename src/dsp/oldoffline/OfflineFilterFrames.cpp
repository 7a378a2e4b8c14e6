// The frame operations of the offline spectral filter: the filter curve and
// the four morphs between curve sets 2 and 3.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "audiofx/kernels/FftAccess.h"
#include "dsp/oldoffline/OfflineFilter.h"
#include "dsp/oldoffline/OfflineFilterCurves.h"

namespace {

// The factor a set gives bin i: its Gain, or Result / Base when the Result
// curve leads (1 where no spectrum was analysed).
float CurveFactor(const FilterCurveSet& s, int32_t i) {
  if (OfflineFilterSettings().Edit_Mode != 3) return s.Gain[i];
  return s.Base[i] != 0.0f ? s.Result[i] / s.Base[i] : 1.0f;
}
// The curve whose peak a shifted morph follows.
const float* PeakCurve(const FilterCurveSet& s) {
  return OfflineFilterSettings().Edit_Mode == 3 ? s.Result.data() : s.Gain.data();
}

bool CurvesFit(int32_t N) {
  const FilterCurveStore& c = OfflineFilterCurves();
  return c.CurvesReady && c.CurvePoints >= N && N >= 4;
}

template <typename GainOf>
void ScaleBins(float* frame, int32_t N, GainOf gainOf) {
  RealFftForward(frame, N);
  for (int32_t i = 0; i < N / 2; ++i) {
    const float g = gainOf(i);
    frame[2 * i] *= g;
    frame[2 * i + 1] *= g;
  }
  RealFftInverse(frame, N);
}

// The bin shift of the shifted morphs at this step: from the start curve's
// peak towards the end curve's.
int32_t MorphShift(int32_t N) {
  const FilterCurveStore& c = OfflineFilterCurves();
  int32_t p2 = 0, p3 = N / 2;
  if (N / 2 >= 7) {
    p2 = FindCurvePeak(PeakCurve(c.sets[1]), N / 2 - 6, 0);
    p3 = FindCurvePeak(PeakCurve(c.sets[2]), N / 2 - 6, N / 2);
  }
  const OfflineFilterRun& r = OfflineFilterRunState();
  return static_cast<int32_t>(std::floor(r.FrameIndex * static_cast<float>(p2 - p3) / r.FrameCount + 0.5f));
}

// The first bin from `from` in steps of `step` (up to `last`, down to 2)
// whose value is below 0.707 of the peak; 0 when none is.
int32_t HalfPowerBin(const float* curve, int32_t from, int32_t step, int32_t last, float peak) {
  for (int32_t i = from; i >= 2 && i <= last; i += step)
    if (curve[i] < 0.707f * peak) return i;
  return 0;
}

}  // namespace

int32_t FindCurvePeak(const float* curve, int32_t last, int32_t none) {
  int32_t at = none;
  float best = 0.0f;
  for (int32_t i = 1; i <= last; ++i)
    if (curve[i] > best) best = curve[i], at = i;
  return at;
}

void FilterFrameWithCurve(float* frame, int32_t N) {
  if (!CurvesFit(N)) return;
  const FilterCurveSet& one = OfflineFilterCurves().sets[0];
  ScaleBins(frame, N, [&](int32_t i) { return CurveFactor(one, i); });
}

void MorphFrameLinear(float* frame, int32_t N) {
  if (!CurvesFit(N)) return;
  const FilterCurveStore& c = OfflineFilterCurves();
  const OfflineFilterRun& r = OfflineFilterRunState();
  const float t = r.FrameIndex, T = r.FrameCount;
  ScaleBins(frame, N, [&](int32_t i) {
    const float f2 = CurveFactor(c.sets[1], i);
    return f2 + t * (CurveFactor(c.sets[2], i) - f2) / T;
  });
}

void MorphFrameShifted(float* frame, int32_t N) {
  if (!CurvesFit(N)) return;
  const FilterCurveStore& c = OfflineFilterCurves();
  const OfflineFilterRun& r = OfflineFilterRunState();
  const float t = r.FrameIndex, T = r.FrameCount;
  const int32_t s = MorphShift(N);
  ScaleBins(frame, N, [&](int32_t i) {
    const float f2 = CurveFactor(c.sets[1], i);
    const float x = (i + s > 0 && i + s < N / 2) ? CurveFactor(c.sets[2], i + s) : 1.0f;
    return f2 + t * (x - f2) / T;
  });
}

void MorphFrameShift(float* frame, int32_t N) {
  if (!CurvesFit(N)) return;
  const FilterCurveStore& c = OfflineFilterCurves();
  const int32_t s = MorphShift(N);
  ScaleBins(frame, N, [&](int32_t i) {
    return (i + s > 0 && i + s < N / 2) ? CurveFactor(c.sets[1], i + s) : CurveFactor(c.sets[1], i);
  });
}

void MorphFramePeaks(float* frame, int32_t N, float* power, float* phase) {
  if (!CurvesFit(N) || !power || !phase) return;
  FilterCurveStore& c = OfflineFilterCurves();
  const OfflineFilterRun& r = OfflineFilterRunState();
  const float t = r.FrameIndex, T = r.FrameCount;
  const int32_t half = N / 2;
  RealFftForward(frame, N);
  for (int32_t i = 0; i <= half; ++i) {
    const float re = frame[2 * i], im = frame[2 * i + 1];
    power[i] = re * re + im * im;
    phase[i] = (re == 0.0f && im == 0.0f) ? 0.0f : std::atan2(im, re);
  }
  const bool gainLeads = OfflineFilterSettings().Edit_Mode != 3;
  // Markers of each set's peak and its -3 dB bins, found on the Gain curves.
  int32_t marks[2][3] = {};
  if (gainLeads) {
    for (int32_t s = 0; s < 2; ++s) {
      const float* g = c.sets[1 + s].Gain.data();
      const int32_t p = FindCurvePeak(g, half - 1, 0);
      marks[s][0] = p;
      marks[s][1] = p > 0 ? HalfPowerBin(g, p + 1, 1, half - 1, g[p]) : 0;
      marks[s][2] = p > 0 ? HalfPowerBin(g, p - 1, -1, half - 1, g[p]) : 0;
    }
  }
  // The magnitudes: the spectrum as it is where the Gain curves lead;
  // morphed by Result / Base where the Result curve does, skipping the bins
  // whose Base the markers below cleared (no factor can be formed there).
  for (int32_t i = 0; i < half; ++i) {
    float m = std::sqrt(power[i]);
    if (!gainLeads) {
      const float b2 = c.sets[1].Base[i], b3 = c.sets[2].Base[i];
      if (b2 != 0.0f && b3 != 0.0f) {
        const float f2 = c.sets[1].Result[i] / b2, f3 = c.sets[2].Result[i] / b3;
        m *= f2 + t * (f3 - f2) / T;
      }
    }
    frame[2 * i] = m * std::cos(phase[i]);
    frame[2 * i + 1] = m * std::sin(phase[i]);
  }
  for (int32_t s = 0; s < 2; ++s) {
    FilterCurveSet& set = c.sets[1 + s];
    std::fill(set.Base.begin(), set.Base.begin() + std::min<int32_t>(half + 1, static_cast<int32_t>(set.Base.size())),
              0.0f);
    for (int32_t k : marks[s]) set.Base[k] = gainLeads ? set.Gain[k] : 0.0f;
  }
  RealFftInverse(frame, N);
}

void ProcessCurveFrame(float* frame, int32_t N, float* power, float* phase) {
  const SpectralFilterSettings& st = OfflineFilterSettings();
  if (st.Mode == 1) {
    FilterFrameWithCurve(frame, N);
    return;
  }
  OfflineFilterRunState().FrameIndex += 1.0f;
  switch (st.Morph_Mode) {
    case 1: MorphFrameLinear(frame, N); break;
    case 2: MorphFrameShifted(frame, N); break;
    case 3: MorphFrameShift(frame, N); break;
    case 4: MorphFramePeaks(frame, N, power, phase); break;
    default: break;
  }
}
