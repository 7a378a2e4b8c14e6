// The pitch detector of the voice mode: the input's left channel is
// decimated, its fundamental is picked from the spectrum of each analysis
// frame and resynthesised as a nearly sinusoidal signal, and the rising zero
// crossings of that signal become the pitch marks.
#include <algorithm>
#include <cmath>
#include <vector>

#include "audiofx/kernels/FftAccess.h"
#include "dsp/tempo/VoiceMode.h"

namespace {

double Gate(const PitchDetector* d) { return (d->pd_Flags & PITCH_DETECTOR_SIZE_B) ? -90.0 : -50.0; }

// The signal's left channel, decimated by D: F values through the forward
// transform, the low N/2 bins back through an N-point inverse, windowed and
// overlap-added at half a frame.
void Decimate(PitchDetector* d) {
  const int32_t f = d->pd_Sizes.pds_Frame, n = d->pd_Sizes.pds_Analysis;
  const int32_t dd = std::max(d->pd_Decimation, 1);
  std::vector<float>& big = d->pd_Work[0];
  std::vector<float>& small = d->pd_Work[1];
  big.resize(static_cast<size_t>(f) + 2);
  small.resize(static_cast<size_t>(n) + 2);
  while (static_cast<int32_t>(d->pd_Input.size()) >= f) {
    std::copy(d->pd_Input.begin(), d->pd_Input.begin() + f, big.begin());
    RealFftForward(big.data(), f);
    std::copy(big.begin(), big.begin() + n + 2, small.begin());
    small[static_cast<size_t>(n) + 1] = 0.0f;
    RealFftInverse(small.data(), n);
    const int64_t at = d->pd_InputStart / dd;  // decimated index of the frame's start
    const int64_t end = at + n;
    const int64_t have = d->pd_DecimatedStart + static_cast<int64_t>(d->pd_Decimated.size());
    if (end > have) d->pd_Decimated.resize(static_cast<size_t>(end - d->pd_DecimatedStart), 0.0f);
    for (int32_t i = 0; i < n; ++i) {
      const int64_t k = at + i - d->pd_DecimatedStart;
      if (k < 0) continue;
      const float v = small[static_cast<size_t>(i)] / static_cast<float>(dd) * d->pd_Window[static_cast<size_t>(i)];
      if (i < n / 2) {
        d->pd_Decimated[static_cast<size_t>(k)] += v;
      } else {
        d->pd_Decimated[static_cast<size_t>(k)] = v;
      }
    }
    d->pd_DecimatedDone = at + n / 2;
    d->pd_Input.erase(d->pd_Input.begin(), d->pd_Input.begin() + f / 2);
    d->pd_InputStart += f / 2;
  }
}

void EnterMark(PitchDetector* d, const PitchMark& mark) {
  const bool first = d->pd_LastEntered < 0;
  const int64_t distance = mark.pm_Position - d->pd_LastEntered;
  if (!first) {
    if (distance <= 5) return;
    if (mark.pm_Voicing == 0.0f && d->pd_LastVoicing == 0.0f && distance < 100) return;
  }
  d->pd_Marks[static_cast<size_t>(d->pd_MarksMade % kPitchMarkRing)] = mark;
  ++d->pd_MarksMade;
  d->pd_MarksAvailable = static_cast<int32_t>(std::min<int64_t>(d->pd_MarksMade, kPitchMarkRing));
  d->pd_LastEntered = mark.pm_Position;
  d->pd_LastVoicing = mark.pm_Voicing;
}

void MakeMark(PitchDetector* d, double step, bool byCountdown) {
  PitchMark mark;
  const double floorTime = std::floor(d->pd_MarkTime);
  mark.pm_Position = static_cast<int32_t>(floorTime);
  mark.pm_Fraction = static_cast<float>(d->pd_MarkTime - floorTime);
  const int64_t from = std::max<int64_t>(d->pd_IntegerMarkTime, d->pd_HistoryStart);
  const int64_t to = std::min<int64_t>(mark.pm_Position, d->pd_HistoryStart + static_cast<int64_t>(d->pd_History.size()));
  float amplitude = 0.0f;
  float voicing = 0.0f;
  if (to > from) {
    voicing = ClassifyVoicedFrame(d, d->pd_History.data() + (from - d->pd_HistoryStart), static_cast<int32_t>(to - from),
                                  step, d->pd_PreviousStep, &amplitude);
  }
  if (voicing <= 0.0f) d->pd_Fundamental = 0, d->pd_FundamentalPower = 0.0f;
  if (byCountdown) voicing = 0.0f;
  mark.pm_Voicing = voicing;
  mark.pm_Amplitude = amplitude;
  d->pd_IntegerMarkTime = mark.pm_Position;
  d->pd_PreviousStep = step;
  d->pd_Countdown = d->pd_Sizes.pds_Analysis / std::max(d->pd_Decimation, 1);
  EnterMark(d, mark);
}

void FindMarks(PitchDetector* d, int64_t complete) {
  const int32_t dd = std::max(d->pd_Decimation, 1);
  for (; d->pd_OutputRead < complete; ++d->pd_OutputRead) {
    const int64_t k = d->pd_OutputRead - d->pd_OutputStart;
    const float v = k >= 0 && k < static_cast<int64_t>(d->pd_Output.size()) ? d->pd_Output[static_cast<size_t>(k)] : 0.0f;
    const float p = d->pd_Previous;
    const double t = static_cast<double>(d->pd_OutputRead - 1) * dd;
    --d->pd_Countdown;
    if (d->pd_Countdown < 0) {
      const double step = t - d->pd_MarkTime;
      d->pd_MarkTime = t;
      MakeMark(d, step, true);
    } else if (p < 0.0f && v >= 0.0f) {
      double c = p == v ? t : t + dd * static_cast<double>(p) / (p - v);
      c = std::max(c, 0.0);
      const double m = (d->pd_Flags & PITCH_DETECTOR_SIZE_B) ? d->pd_MarkTime : static_cast<double>(d->pd_IntegerMarkTime);
      const double step = (c - m) / 2.0;
      d->pd_MarkTime += step;
      MakeMark(d, step, false);
    }
    d->pd_Previous = v;
  }
}

// Two windowed frames one sample apart every hop; the fundamental of the
// earlier one is resynthesised into the output.
void Analyse(PitchDetector* d) {
  const int32_t n = d->pd_Sizes.pds_Analysis, hop = std::max(d->pd_Sizes.pds_Hop, 1);
  std::vector<float>& a = d->pd_Work[1];
  std::vector<float>& power = d->pd_Work[2];
  a.resize(static_cast<size_t>(n) + 2);
  if (d->pd_NextAnalysis == 0) d->pd_NextAnalysis = d->pd_DecimatedStart + n + 1;
  while (d->pd_NextAnalysis <= d->pd_DecimatedDone) {
    const int64_t start = d->pd_NextAnalysis - n - 1;
    double energy = 0.0;
    for (int32_t i = 0; i < n; ++i) {
      const int64_t k = start + i - d->pd_DecimatedStart;
      const float x = k >= 0 ? d->pd_Decimated[static_cast<size_t>(k)] * d->pd_Window[static_cast<size_t>(i)] : 0.0f;
      a[static_cast<size_t>(i)] = x;
      energy += static_cast<double>(x) * x;
    }
    const bool silent = !(energy > 0.0) || 20.0 * std::log10(energy / n) <= Gate(d);
    if (!silent) {
      RealFftForward(a.data(), n);
      power.assign(static_cast<size_t>(n / 2 + 1), 0.0f);
      for (int32_t b = 0; b <= n / 2; ++b)
        power[static_cast<size_t>(b)] = a[2 * b] * a[2 * b] + a[2 * b + 1] * a[2 * b + 1];
      const int32_t f0 = EstimatePitchFromSpectrum(power, d->pd_Fundamental, &d->pd_Agreement);
      d->pd_Fundamental = f0;
      d->pd_FundamentalPower = f0 > 0 ? power[static_cast<size_t>(f0)] : 0.0f;
      // Only a narrow band at the fundamental stays.
      for (int32_t b = 0; b <= n / 2; ++b) {
        if (f0 > 0 && b >= f0 - 1 && b <= f0 + 1) continue;
        a[2 * b] = a[2 * b + 1] = 0.0f;
      }
      RealFftInverse(a.data(), n);
      const int64_t end = start + n;
      const int64_t have = d->pd_OutputStart + static_cast<int64_t>(d->pd_Output.size());
      if (end > have) d->pd_Output.resize(static_cast<size_t>(end - d->pd_OutputStart), 0.0f);
      for (int32_t i = 0; i < n; ++i) {
        const int64_t k = start + i - d->pd_OutputStart;
        if (k >= 0) d->pd_Output[static_cast<size_t>(k)] += a[static_cast<size_t>(i)] * d->pd_Window[static_cast<size_t>(i)];
      }
    }
    d->pd_NextAnalysis += hop;
    // Everything before the next frame's start is final.
    FindMarks(d, d->pd_NextAnalysis - n - 1);
  }
  // Drop what no frame will read again.
  const int64_t keep = d->pd_NextAnalysis - n - 2;
  if (keep > d->pd_DecimatedStart + 4 * n) {
    const int64_t drop = keep - d->pd_DecimatedStart;
    d->pd_Decimated.erase(d->pd_Decimated.begin(), d->pd_Decimated.begin() + drop);
    d->pd_DecimatedStart += drop;
  }
  if (d->pd_OutputRead > d->pd_OutputStart + 4 * n) {
    // Silent frames add nothing, so the output may end before the read position.
    const int64_t drop = d->pd_OutputRead - d->pd_OutputStart - 2;
    const int64_t held = std::min<int64_t>(drop, static_cast<int64_t>(d->pd_Output.size()));
    d->pd_Output.erase(d->pd_Output.begin(), d->pd_Output.begin() + held);
    d->pd_OutputStart += drop;
  }
}

}  // namespace

int32_t EstimatePitchFromSpectrum(const std::vector<float>& power, int32_t previous, int32_t* agreement) {
  const int32_t bins = static_cast<int32_t>(power.size());
  if (bins < 4) return 0;
  double sum = 0.0;
  float strongest = 0.0f;
  for (int32_t b = 1; b < bins; ++b) {
    sum += power[static_cast<size_t>(b)];
    strongest = std::max(strongest, power[static_cast<size_t>(b)]);
  }
  if (!(sum > 0.0)) return 0;
  // The peaks (local maxima above 0.2 % of the energy); the fundamental is
  // the lowest one that is strong enough, unless the previous estimate still
  // has a strong peak within 10 %.
  const double floor = 0.002 * sum;
  int32_t lowest = 0, keep = 0;
  for (int32_t b = 2; b + 1 < bins; ++b) {
    const float p = power[static_cast<size_t>(b)];
    if (p < floor || p < power[static_cast<size_t>(b - 1)] || p < power[static_cast<size_t>(b + 1)]) continue;
    if (!lowest && p >= 0.1f * strongest) lowest = b;
    if (previous > 0 && std::abs(b - previous) <= std::max(1, previous / 10) && p >= 0.1f * strongest) keep = b;
  }
  if (keep) {
    if (agreement) ++*agreement;
    return keep;
  }
  if (agreement) *agreement = 0;
  return lowest;
}

float ClassifyVoicedFrame(PitchDetector* d, const float* samples, int32_t count, double step, double previousStep,
                          float* amplitude) {
  float top = -1e30f, bottom = 1e30f;
  int32_t crossings = 0, maxima = 0;
  double squares = 0.0;
  for (int32_t i = 0; i < count; ++i) {
    const float x = samples[i] / 32768.0f;
    top = std::max(top, x);
    bottom = std::min(bottom, x);
    squares += static_cast<double>(x) * x;
    if (i > 0 && samples[i - 1] < 0.0f && samples[i] >= 0.0f) ++crossings;
    if (i > 1 && samples[i - 1] > samples[i - 2] && samples[i - 1] >= samples[i]) ++maxima;
  }
  const int32_t l = std::max(1, std::min(d->pd_Sizes.pds_Frame, count));
  const double o = std::sqrt(squares / l), t = static_cast<double>(crossings) / l, u = static_cast<double>(maxima) / l;
  bool voiced = false;
  if (d->pd_LastVoicing > 0.0f) {
    const double e = previousStep > 0.0 ? std::fabs(previousStep - step) / previousStep : 0.0;
    voiced = (0.9 * e + 0.35 * t - 10.0 * o < 0.0) && (u < 0.8) && (e <= 0.1 || o >= 0.1);
  } else {
    voiced = (0.35 * t - o < 0.0) && (u < 0.4) && (o > 0.02);
  }
  d->pd_Decisions[d->pd_DecisionWrite] = voiced ? 1 : 0;
  d->pd_DecisionWrite = (d->pd_DecisionWrite + 1) % 8;
  d->pd_DecisionCount = std::min(d->pd_DecisionCount + 1, 8);
  int32_t recent = 0;
  for (int32_t k = 1; k <= std::min(7, d->pd_DecisionCount); ++k) recent += d->pd_Decisions[(d->pd_DecisionWrite - k + 8) % 8];
  const float previous = d->pd_LastVoicing;
  const float voicing = recent >= 4 ? (previous >= 1.0f ? 1.0f : std::min(1.0f, previous + 0.5f))
                                    : std::max(0.0f, previous - 1.0f);
  if (amplitude) *amplitude = count > 0 ? (std::fabs(top) + std::fabs(bottom)) / 2.0f : 0.0f;
  return voicing;
}

void NormaliseDetectorInput(PitchDetector* d, float* samples, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const double x = samples[i];
    if (std::fabs(x) > 3276.8) d->pd_QuietCounter = 0;
    if (++d->pd_QuietCounter > d->pd_Hold) d->pd_Quiet = 1;
    if (std::fabs(x) > 3276.8) d->pd_Quiet = 0;
    double target = 1.0;
    if (d->pd_Quiet) {
      d->pd_Power += (x * x - d->pd_Power) * d->pd_PowerConstant;
      const double r = std::sqrt(std::max(d->pd_Power, 0.0));
      if (r < d->pd_Gate) {
        target = 0.0;
      } else if (r >= d->pd_Upper) {
        target = 1084.0613 / r;
      } else {
        target = std::pow(10.0, -0.05 * (-20.0 * std::log10(r / 32768.0) - 79.6079217));
      }
    }
    d->pd_TargetGain = target;
    const double rate = target > d->pd_Gain ? d->pd_Attack : d->pd_Release;
    d->pd_Gain += (target - d->pd_Gain) * rate;
    if (std::fabs(d->pd_Gain) < 1e-10) d->pd_Gain = 0.0;
    samples[i] = static_cast<float>(std::clamp(x * d->pd_Gain, -32768.0, 32768.0));
  }
}

void RunPitchDetector(PitchDetector* d, const float* frames, int32_t count) {
  if (!d || !frames || count <= 0 || d->pd_Window.empty()) return;
  const size_t old = d->pd_Input.size();
  d->pd_Input.resize(old + static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) d->pd_Input[old + static_cast<size_t>(i)] = frames[2 * i] * 32768.0f;
  if (d->pd_Flags & PITCH_DETECTOR_NORMALISE) NormaliseDetectorInput(d, d->pd_Input.data() + old, count);
  d->pd_History.insert(d->pd_History.end(), d->pd_Input.begin() + static_cast<std::ptrdiff_t>(old), d->pd_Input.end());
  const int64_t keepHistory = 4 * static_cast<int64_t>(d->pd_Sizes.pds_Frame);
  if (static_cast<int64_t>(d->pd_History.size()) > 2 * keepHistory) {
    const int64_t drop = static_cast<int64_t>(d->pd_History.size()) - keepHistory;
    d->pd_History.erase(d->pd_History.begin(), d->pd_History.begin() + drop);
    d->pd_HistoryStart += drop;
  }
  Decimate(d);
  Analyse(d);
}

const PitchMark* PitchMarkAt(const PitchDetector* d, int64_t index) {
  if (!d || index < 0 || index >= d->pd_MarksMade || index < d->pd_MarksMade - kPitchMarkRing || d->pd_Marks.empty())
    return nullptr;
  return &d->pd_Marks[static_cast<size_t>(index % kPitchMarkRing)];
}
