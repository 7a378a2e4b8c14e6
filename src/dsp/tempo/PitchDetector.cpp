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
      // The first half completes what the previous frame left there, while the second half is new
      // and is assigned. The next frame still adds to it, which is why pd_DecimatedDone stops at
      // the middle.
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

// Stores the mark in the ring unless it is 5 samples or fewer after the last one stored, or fewer
// than 100 when both are unvoiced. A mark turned away leaves pd_LastEntered alone, so later
// distances still count from the last one stored.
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

// Turns pd_MarkTime into a mark, judging the full-rate history between the previous mark and this
// one. The range is clipped to what pd_History still holds; if nothing is left, the mark is
// unvoiced with amplitude 0.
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
  // An unvoiced stretch clears the remembered fundamental, so that the next spectrum is searched
  // without an expected pitch.
  if (voicing <= 0.0f) d->pd_Estimate.pem_Fundamental = 0, d->pd_Estimate.pem_Power = 0.0f;
  if (byCountdown) voicing = 0.0f;
  mark.pm_Voicing = voicing;
  mark.pm_Amplitude = amplitude;
  d->pd_IntegerMarkTime = mark.pm_Position;
  d->pd_PreviousStep = step;
  d->pd_Countdown = d->pd_Sizes.pds_Analysis / std::max(d->pd_Decimation, 1);
  EnterMark(d, mark);
}

// Walks the finished output up to `complete`, making marks from rising zero crossings, or without
// one when the countdown runs out. Times are in input samples, so decimated indices are multiplied
// by dd.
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
      // The mark moves only half the way to the crossing. From a mark at 0, crossings at 100, 200
      // and 300 give marks at 50, 125 and 212.5; the steps of 50, 75 and 87.5 approach the period
      // of 100, and the marks end up trailing by one period.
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
  std::vector<float>& b = d->pd_Work[2];
  a.resize(static_cast<size_t>(n) + 2);
  b.resize(static_cast<size_t>(n) + 2);
  // pd_NextAnalysis is one past the last sample a pair of frames needs, n + 1 samples from its
  // start; 0 means that no frame has been placed yet.
  if (d->pd_NextAnalysis == 0) d->pd_NextAnalysis = d->pd_DecimatedStart + n + 1;
  while (d->pd_NextAnalysis <= d->pd_DecimatedDone) {
    const int64_t start = d->pd_NextAnalysis - n - 1;
    double energy = 0.0;
    for (int32_t i = 0; i < n; ++i) {
      const int64_t k = start + i - d->pd_DecimatedStart;
      const float x = k >= 0 ? d->pd_Decimated[static_cast<size_t>(k)] * d->pd_Window[static_cast<size_t>(i)] : 0.0f;
      const float y = k + 1 >= 0 ? d->pd_Decimated[static_cast<size_t>(k + 1)] * d->pd_Window[static_cast<size_t>(i)] : 0.0f;
      a[static_cast<size_t>(i)] = x;
      b[static_cast<size_t>(i)] = y;
      energy += static_cast<double>(x) * x;
    }
    // Testing the energy first keeps the logarithm away from zero. A silent frame leaves the pitch
    // memory as it is and adds nothing to the output.
    const bool silent = !(energy > 0.0) || 20.0 * std::log10(energy / n) <= Gate(d);
    if (!silent) {
      EstimatePitchFromSpectrum(a.data(), b.data(), n, d->pd_Flags, &d->pd_Estimate);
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

namespace {

// A peak found by the walk in EstimatePitchFromSpectrum. sp_Bin is the bin just after the maximum,
// sp_Power the weighted power at the maximum, and sp_Energy the weighted energy the walk has
// gathered up to and including the maximum.
struct SpectrumPeak {
  int32_t sp_Bin;
  double sp_Power;
  double sp_Energy;
};

int64_t Gcd(int64_t a, int64_t b) {
  while (b != 0) {
    const int64_t r = a % b;
    a = b;
    b = r;
  }
  return a < 0 ? -a : a;
}

int32_t EvenUp(int32_t v) { return (v % 2) ? v + 1 : v; }

// The fundamental the peaks agree on: every pair of peaks, each bin moved by
// up to two either side, votes for the common divisor of the two bins when
// both are among its first ten harmonics, the more the less the bins were
// moved; a lone peak votes for itself. The most voted divisor (the higher on
// ties) wins, and the fundamental is the lowest peak on one of its
// harmonics.
int32_t VoteFundamental(const SpectrumPeak* peaks, int32_t count, std::vector<int32_t>* votes) {
  constexpr int32_t kTable = 2000, kHarmonics = 10;
  votes->assign(kTable, 0);
  for (int32_t i = 0; i < count; ++i)
    for (int32_t j = i; j < count; ++j)
      for (int32_t di = -2; di <= 2; ++di)
        for (int32_t dj = -2; dj <= 2; ++dj) {
          if (i == j && (di != 0 || dj != 0)) continue;
          const int64_t x = peaks[i].sp_Bin + di, y = peaks[j].sp_Bin + dj;
          if (x <= 0 || y <= 0) continue;
          const int64_t g = Gcd(x, y);
          if (g <= 0 || g >= kTable || x / g > kHarmonics || y / g > kHarmonics) continue;
          if (i == j && count > 1) continue;  // a lone peak only stands for itself
          (*votes)[static_cast<size_t>(g)] += 5 - std::abs(di) - std::abs(dj);
        }
  int32_t best = 0;
  for (int32_t g = 1; g < kTable; ++g)
    if ((*votes)[static_cast<size_t>(g)] > 0 && (*votes)[static_cast<size_t>(g)] >= (*votes)[static_cast<size_t>(best)])
      best = g;
  if (best == 0) return 0;
  int32_t v = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t bin = peaks[i].sp_Bin;
    // The allowed error grows with the harmonic, as an error in the divisor does. With a divisor
    // of 10, a peak at bin 33 counts as harmonic 3, being 3 away where 6 is allowed.
    const int32_t harmonic = std::max(1, static_cast<int32_t>(std::lround(static_cast<double>(bin) / best)));
    if (harmonic <= kHarmonics && std::abs(bin - harmonic * best) <= 2 * harmonic && (v == 0 || bin < v)) v = bin;
  }
  return v;
}

}  // namespace

// Looks for a stronger bin near `index`, which counts values, two per bin. A spread of 0.6 at
// index 40 searches 16 to 64, bins 8 to 32. The logarithm is natural, so a threshold of 30 asks
// for a power ratio above e^1.5, about 4.5.
int32_t RefinePeakIndex(const std::vector<double>& weighted, int32_t index, double spread, double decibels) {
  const int32_t pairs = static_cast<int32_t>(weighted.size());
  auto at = [&](int32_t value) { return value >= 0 && value / 2 < pairs ? weighted[static_cast<size_t>(value / 2)] : 0.0; };
  const int32_t reach = static_cast<int32_t>(std::ceil(spread * index));
  const int32_t from = std::max(0, EvenUp(index - reach)), to = EvenUp(index + reach);
  int32_t best = -1;
  for (int32_t i = from; i <= to; i += 2)
    if (best < 0 || at(i) > at(best)) best = i;
  const double here = at(index);
  if (best >= 0 && at(best) > 0.0 && here > 0.0 && 20.0 * std::log(at(best) / here) > decibels) return best;
  return index;
}

// Transforms both frames in place, walks the weighted power spectrum of `a` for up to three peaks,
// and takes the fundamental from the previous frame's or by vote. On return `a` holds only a
// reduced spectrum for the caller to transform back. Both buffers need n + 2 values, and the
// result is a bin number, 0 when none was found.
int32_t EstimatePitchFromSpectrum(float* a, float* b, int32_t n, int32_t flags, PitchEstimateMemory* memory) {
  const int32_t half = n / 2;
  RealFftForward(a, n);
  RealFftForward(b, n);
  auto re = [&](const float* s, int32_t k) { return static_cast<double>(s[2 * k]); };
  auto im = [&](const float* s, int32_t k) { return static_cast<double>(s[2 * k + 1]); };
  std::vector<double> p(static_cast<size_t>(half) + 1), w(static_cast<size_t>(half) + 1);
  const int32_t last = memory->pem_Fundamental;
  const bool expecting = last > 0 && memory->pem_Agreement > 1;
  double total = 0.0;
  for (int32_t k = 0; k <= half; ++k) {
    p[static_cast<size_t>(k)] = re(a, k) * re(a, k) + im(a, k) * im(a, k);
    double weight = 1.0;
    if (expecting) {
      if (k <= last + 1) {
        // Once a pitch is expected, bins below it count for less and those above fade with a fifth
        // power. For last = 20 the weight climbs from 0.5 at bin 0 to 1 at bin 21; with n = 1024
        // it is about 0.58 at bin 100.
        weight = 0.5 + 0.5 * k / (last + 1.0);
      } else {
        const double q = 1.0 - static_cast<double>(k) / (n - 2.0 * last - 2.0);
        weight = q > 0.0 ? std::pow(q, 5) : 0.0;
      }
    }
    w[static_cast<size_t>(k)] = p[static_cast<size_t>(k)] * weight;
    total += w[static_cast<size_t>(k)];
  }
  auto P = [&](int32_t k) { return k >= 1 && k <= half ? p[static_cast<size_t>(k)] : 0.0; };
  auto W = [&](int32_t k) { return k >= 0 && k <= half ? w[static_cast<size_t>(k)] : 0.0; };
  double level = 0.002 * total;
  // Where the fundamental is expected from the frames before.
  bool expectedMode = expecting;
  int32_t expected = 0;
  if (expectedMode) {
    const int32_t b1 = EvenUp(static_cast<int32_t>(std::floor(0.9 * (2.0 * last - 2.0))));
    const int32_t b2 = EvenUp(static_cast<int32_t>(std::floor(1.1 * (2.0 * last - 2.0))));
    double strongest = -1.0;
    for (int32_t k = 0; k <= half; ++k)
      if (2 * k >= b1 && 2 * k < b2 && W(k) > strongest) strongest = W(k), expected = k;
  }
  // The peak walk: up to three peaks, each the bin after a maximum.
  SpectrumPeak peaks[3];
  int32_t found = 0;
  double energy = 0.0;
  int32_t state = 0;
  bool opening = true;
  // State 1 means rising, and 2 that a maximum has just been passed. A maximum at bin 10 sets
  // state 2 at k = 11; at k = 12 the candidate is formed with bin 11 and the power of bin 10, if
  // the energy has reached `level`.
  for (int32_t k = 1; k <= half && found < 3; ++k) {
    if (k >= 2) {
      bool stop = k == half || (energy >= level && state == 2);
      if (!stop && expectedMode && k >= expected && state == 2) stop = true, expectedMode = false;
      if (k == half) break;
      if (stop) {
        const int32_t bin = k - 1;
        const SpectrumPeak candidate{bin, W(k - 2), energy - W(k - 1)};
        // The frames lie one sample apart, so a tone at the centre of this bin advances by 2 pi
        // bin / n between them. What remains, wrapped to plus or minus pi, is the offset from that
        // centre; the test below passes within three quarters of a bin.
        double d = std::atan2(im(b, bin), re(b, bin)) - std::atan2(im(a, bin), re(a, bin)) - 2.0 * M_PI * bin / n;
        d = std::remainder(d, 2.0 * M_PI);
        const bool phase = std::fabs(d) / M_PI < 1.5 / n;
        if (found == 0 || phase || candidate.sp_Power > 0.4 * peaks[found - 1].sp_Power) {
          peaks[found] = candidate;
          level = total / (30.0 - 10.0 * found);
          ++found;
        }
        state = 0;
        if (found == 3) break;
      }
    }
    state = P(k - 1) >= P(k - 2) ? 1 : 0;
    if (k >= 3 && P(k - 1) > P(k - 2)) opening = false;
    if (opening)
      level -= W(k);
    else
      energy += W(k);
    if (state == 1 && P(k) <= P(k - 1)) state = 2;
  }
  if (found == 0) {
    memory->pem_Fundamental = 0;
    memory->pem_Power = 0.0f;
    std::fill(a, a + n + 2, 0.0f);
    return 0;
  }
  // Keep to the last fundamental while the peaks agree with it.
  int32_t keep = 0;
  bool matched = false;
  if (found >= 2 && last > 0)
    for (int32_t i = 0; i < found && !matched; ++i)
      if (0.9 * peaks[i].sp_Bin < last && last < 1.1 * peaks[i].sp_Bin) keep = i, matched = true;
  if (matched)
    ++memory->pem_Agreement;
  else
    memory->pem_Agreement = 0;
  int32_t f = 0, top = 0;
  double power = 0.0, c = 0.0;
  // The peak near the last fundamental is kept without a vote when it sits on the same bin, or
  // after ten agreeing frames even if it has drifted.
  if (last > 0 && (last == peaks[keep].sp_Bin || memory->pem_Agreement >= 10)) {
    f = peaks[keep].sp_Bin;
    power = peaks[keep].sp_Power;
    c = peaks[keep].sp_Energy;
    top = 2 * f;
  } else {
    std::vector<int32_t> votes;
    const int32_t v = VoteFundamental(peaks, found, &votes);
    const int32_t g = RefinePeakIndex(w, 2 * v, 0.6, 30.0) / 2;
    f = g;
    power = W(g + 1);
    c = energy;
    for (int32_t i = 0; i < found; ++i)
      if (peaks[i].sp_Bin >= g - 1) {
        c = peaks[i].sp_Energy;
        break;
      }
    top = 2 * g + 2;
  }
  // Only a narrow band below the top index stays.
  const int32_t values = n + 2;
  for (int32_t i = top + 2; i < values; ++i) a[i] = 0.0f;
  const int32_t first = top;
  // The loop below walks down from the top bin, at most five steps, until the bins passed have
  // taken c to h or below: a tenth of the energy, or a fiftieth with PITCH_DETECTOR_SIZE_B. The
  // bins passed are the ones kept.
  const double h = ((flags & PITCH_DETECTOR_SIZE_B) ? 0.98 : 0.9) * c;
  bool rising = false;
  // The band's top stays inside the spectrum's values (a fundamental at the
  // last bin puts it one pair beyond them).
  for (int32_t step = 0; step < 5 && c > h && top > 0 && top < values; ++step) {
    c -= W(top / 2);
    if (static_cast<double>(a[top - 1]) * a[top] > 0.0) rising = true;
    top -= 2;
  }
  for (int32_t i = 1; i <= top && i < values; ++i) a[i] = 0.0f;
  if (!memory->pem_Measures.empty()) {
    const size_t at = static_cast<size_t>(memory->pem_MeasureIndex) % memory->pem_Measures.size();
    memory->pem_Measures[at] = first + top > 0 ? static_cast<float>((first - top) / ((first + top) / 2.0)) : 0.0f;
    ++memory->pem_MeasureIndex;
  }
  // Agreement starts over when the fundamental moves by more than a tenth. With last = 0 any
  // positive f does so, which means that an expected pitch takes several frames to build up again.
  if (f < 0.9 * last || f > 1.1 * last || rising) memory->pem_Agreement = 0;
  memory->pem_Fundamental = f;
  memory->pem_Power = static_cast<float>(power);
  return f;
}

// Decides whether the samples between two marks are voiced and smooths that over recent marks. It
// reads pd_LastVoicing, but EnterMark is what updates it, so a mark turned away there does not
// move the voicing on.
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
    // Once voiced, the test leans on an even step: a change of more than a tenth passes only with
    // a level of at least 0.1. With e = 0.05, t = 0.01 and o = 0.02 the sum is 0.045 + 0.0035 -
    // 0.2, below zero.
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
  // Four voiced decisions among the last seven raise the voicing by 0.5 a mark, from 0 to 0.5 to
  // 1, while fewer drop it straight to 0.
  const float voicing = recent >= 4 ? (previous >= 1.0f ? 1.0f : std::min(1.0f, previous + 0.5f))
                                    : std::max(0.0f, previous - 1.0f);
  if (amplitude) *amplitude = count > 0 ? (std::fabs(top) + std::fabs(bottom)) / 2.0f : 0.0f;
  return voicing;
}

// Applies a gradually moving gain in place. The target is 1 until more than pd_Hold samples in a
// row stay at or below 3276.8, a tenth of full scale; then it follows the running level. The state
// carries over between calls, so samples must arrive in order and once each.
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
        // The formula reduces to a gain proportional to r, so halving the level halves the gain
        // and the output falls to a quarter.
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

// Takes interleaved stereo and runs the stages on its left channel. Only the new samples are
// normalised, and they are copied to pd_History before Decimate erases from pd_Input. A detector
// without a window ignores the call.
void RunPitchDetector(PitchDetector* d, const float* frames, int32_t count) {
  if (!d || !frames || count <= 0 || d->pd_Window.empty()) return;
  const size_t old = d->pd_Input.size();
  d->pd_Input.resize(old + static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) d->pd_Input[old + static_cast<size_t>(i)] = frames[2 * i] * 32768.0f;
  if (d->pd_Flags & PITCH_DETECTOR_NORMALISE) NormaliseDetectorInput(d, d->pd_Input.data() + old, count);
  d->pd_History.insert(d->pd_History.end(), d->pd_Input.begin() + static_cast<std::ptrdiff_t>(old), d->pd_Input.end());
  const int64_t keepHistory = 4 * static_cast<int64_t>(d->pd_Sizes.pds_Frame);
  // History is cut back to 4 frames only once it passes 8, so that the erase is rare; MakeMark
  // clips its range to what remains.
  if (static_cast<int64_t>(d->pd_History.size()) > 2 * keepHistory) {
    const int64_t drop = static_cast<int64_t>(d->pd_History.size()) - keepHistory;
    d->pd_History.erase(d->pd_History.begin(), d->pd_History.begin() + drop);
    d->pd_HistoryStart += drop;
  }
  Decimate(d);
  Analyse(d);
}

// Indices count the marks stored since the start, and the last kPitchMarkRing of them can be read;
// others give null. The pointer leads into the ring, so its mark is replaced when the ring comes
// round.
const PitchMark* PitchMarkAt(const PitchDetector* d, int64_t index) {
  if (!d || index < 0 || index >= d->pd_MarksMade || index < d->pd_MarksMade - kPitchMarkRing || d->pd_Marks.empty())
    return nullptr;
  return &d->pd_Marks[static_cast<size_t>(index % kPitchMarkRing)];
}
