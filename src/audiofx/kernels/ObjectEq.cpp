/*
 * Computes filter blocks from an object's band values. The values and existing blocks are copied
 * into a working set, each band is calibrated by sending an impulse through it and measuring the
 * spectrum, and the finished blocks are copied back. Calibration must run before the blocks are
 * filled, since filling only reads the results left in the band records.
 */
#include "audiofx/kernels/ObjectEq.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "audio/output/MixerDsp.h"
#include "audio/playback/PlayUnitOps.h"
#include "records/Projekt.h"

namespace {

// The band coefficients are computed with this shortened value, so a more exact one would shift
// them slightly.
constexpr double kTwoPi = 6.28318;
constexpr int32_t kOrder = 9;
constexpr int32_t kLength = 1 << kOrder;

}  // namespace

void ComplexFftMagnitude(float* re, float* im, int32_t m, double pi) {
  if (!re || !im || m < 1 || m > 20) return;
  const int32_t n = 1 << m;
  // Decimation in frequency: butterflies first, twiddles on the differences.
  for (int32_t span = n; span >= 2; span /= 2) {
    const int32_t half = span / 2;
    for (int32_t j = 0; j < half; ++j) {
      const double angle = 2.0 * pi * j / span;
      const double wr = std::cos(angle), wi = -std::sin(angle);
      for (int32_t i = j; i < n; i += span) {
        const int32_t k = i + half;
        const double ar = re[i], ai = im[i], br = re[k], bi = im[k];
        re[i] = static_cast<float>(ar + br);
        im[i] = static_cast<float>(ai + bi);
        const double dr = ar - br, di = ai - bi;
        re[k] = static_cast<float>(dr * wr - di * wi);
        im[k] = static_cast<float>(dr * wi + di * wr);
      }
    }
  }
  // j runs through the bit-reversed values of i, and i < j swaps each pair just once: with 8
  // points, 1 and 4 change places at i = 1, and i = 4 leaves them alone.
  for (int32_t i = 1, j = 0; i < n; ++i) {
    int32_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) {
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
  }
  for (int32_t k = 0; k < n; ++k)
    re[k] = static_cast<float>(std::sqrt(double{re[k]} * re[k] + double{im[k]} * im[k]) / n);
}

void CalibrateLegacyEqBands(LegacyEqWorkset* set, int32_t fs) {
  if (!set || fs <= 0) return;
  std::vector<float> re(kLength), im(kLength);
  for (int32_t b = 0; b < std::clamp(set->count, 0, 5); ++b) {
    EqBandRecord& band = set->bands[b];
    const double G = std::pow(10.0, 0.05 * band.gain);
    const double g = 1.0 / (G + 1.0);
    const double c = -std::cos(kTwoPi * band.frequency / fs);
    const double r = std::exp(-kTwoPi * band.bandwidth / fs);
    // The impulse through the band at unit input gain.
    EqBand probe{};
    probe.eb_Values[EQ_GAIN] = 1.0f;
    probe.eb_Values[EQ_K2] = static_cast<float>(r);
    probe.eb_Values[EQ_K1] = static_cast<float>(c * (1.0 + r));
    probe.eb_Values[EQ_C0] = static_cast<float>(g);
    probe.eb_Values[EQ_C1] = static_cast<float>(1.0 - g);
    // Both arrays are cleared for each band because the previous transform left its results in
    // them.
    std::fill(re.begin(), re.end(), 0.0f);
    std::fill(im.begin(), im.end(), 0.0f);
    re[0] = 10000.0f;
    EqBandFloat(&probe, re.data(), kLength, 1, 1);
    ComplexFftMagnitude(re.data(), im.data(), kOrder, 3.14159265358979);
    // The response is measured far from the band's centre: near the top of the spectrum for low
    // bands, at bin 0 for high ones. At 44100 Hz the change comes at 5512.5 Hz.
    const double M = fs / 8.0 > band.frequency ? re[255] : re[0];
    // An unfiltered impulse gives 10000 / 512, about 19.53, in every bin. If the band halves that
    // at the measured bin, the input gain becomes 2 and makes up for it.
    band.inputGain = M > 0 ? static_cast<float>(10000.0 / M / kLength) : 0.0f;
    band.coefficient1 = static_cast<float>(c);
    band.coefficient2 = static_cast<float>(r);
    band.g = static_cast<float>(g);
  }
}

void FillLegacyEqBlocks(LegacyEqWorkset* set, bool clearState) {
  if (!set) return;
  for (int32_t b = 0; b < std::clamp(set->count, 0, 5); ++b) {
    const EqBandRecord& band = set->bands[b];
    float* v = set->blocks[b].eb_Values;
    v[0] = band.inputGain;
    v[1] = band.coefficient1;
    v[2] = band.coefficient2;
    v[3] = (band.coefficient2 + 1.0f) * band.coefficient1;
    v[4] = band.g;
    v[5] = 1.0f - band.g;
    // The last state index is included, hence the + 1. Without clearing, the filter carries on
    // from its past samples.
    if (clearState) std::fill(v + EQ_X1_LEFT, v + EQ_Y2_RIGHT + 1, 0.0f);
  }
}

void UpdateLegacyObjectEqAt(PlayListEntry* object, int32_t sampleRate) {
  if (!object || sampleRate <= 0) return;
  LegacyEqWorkset set;
  for (int32_t k = 0; k < 3; ++k) {
    set.blocks[k] = object->ple_EqBlocks[k];
    const float gain = object->ple_EqBands[k][0], frequency = object->ple_EqBands[k][1];
    // A quality of zero or less would break the division below, so 0.1 stands in.
    const float quality = object->ple_EqBands[k][2] > 0 ? object->ple_EqBands[k][2] : 0.1f;
    set.bands[k].frequency = frequency;
    // At 1000 Hz and quality 2, a boost gets a bandwidth of 500 Hz, a cut or zero gain 1000 Hz.
    set.bands[k].bandwidth = gain > 0 ? frequency / quality : 2 * frequency / quality;
    set.bands[k].gain = gain;
    set.count = k + 1;
  }
  CalibrateLegacyEqBands(&set, sampleRate);
  FillLegacyEqBlocks(&set, false);
  for (int32_t k = 0; k < 3; ++k) object->ple_EqBlocks[k] = set.blocks[k];
}

void UpdateLegacyObjectEq(PlayListEntry* object) {
  ProjektInfo* project = GetCurrentProject();
  if (!project) return;
  UpdateLegacyObjectEqAt(object, project->pi_Periods > 0 ? project->pi_Periods : 44100);
}
