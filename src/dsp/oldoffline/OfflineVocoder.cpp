/*
 * Shapes a carrier's spectrum with the loudness contour of a modulator, frame by frame, and also
 * generates the pulses and noise mixed into the carrier. Each frame's modulator magnitudes are
 * smoothed across frequency, then over time in the channel's envelope, and scaled by two gain
 * curves. The tilt has to be laid into the second curve beforehand.
 */
#include "dsp/oldoffline/OfflineVocoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audiofx/kernels/FftAccess.h"
#include "dsp/fftengine/SpectralKernels.h"
#include "dsp/oldoffline/OfflineFilter.h"
#include "dsp/oldoffline/OfflineFilterCurves.h"

namespace {

constexpr double kPulseRate = 44100.0;
constexpr float kPulseHeight = 35000.0f;
constexpr float kEnvelopeCeiling = 2.5f;
constexpr float kLowBinFloor = 0.000001f;

}  // namespace

float AdvanceCarrierPulse(VocoderCarrierSettings* s, int64_t counter) {
  if (!(s->pulseAmount > 0.0f)) return 0.0f;
  const int64_t period = std::max<int64_t>(static_cast<int64_t>(kPulseRate / s->pulseFrequency), 1);
  // A pulse starts only when counter is a multiple of the period, so counter must rise by one per
  // call. At 100 Hz the period is 441 and the pulse is high for counters 0 to 220.
  if (counter % period == 0) s->pulseState = 1, s->pulseCounter = 0;
  if (s->pulseCounter > period / 2) s->pulseState = 0;
  ++s->pulseCounter;
  return s->pulseState == 1 ? s->pulseAmount * kPulseHeight : 0.0f;
}

float MixCarrierValue(const VocoderCarrierSettings* s, float x, float pulse) {
  float v = x * s->carrierGain;
  if (s->noiseAmount > 0.0f) v += static_cast<float>(std::rand()) * s->noiseAmount;
  return v + pulse;
}

float MixCarrierSample(VocoderCarrierSettings* s, int64_t counter, float x) {
  return MixCarrierValue(s, x, AdvanceCarrierPulse(s, counter));
}

// Both branches meet at 0.9, so the fader has no jump at 90; 50 gives 0.5 and 100 about 0.977.
float VocoderSmoothingCoefficient(float s) { return s > 90.0f ? (s - 90.0f) / 130.0f + 0.9f : s * 0.01f; }

void PrepareVocoderGainTilt(int32_t N) {
  FilterCurveStore& c = OfflineFilterCurves();
  if (!c.CurvesReady || c.CurvePoints < N || c.VocoderTiltLaid) return;
  const int32_t n = N / 2;
  // Rises from 1 at bin 0 through about 23.7 at the middle to just under 562 at the last bin.
  for (int32_t i = 0; i < n; ++i) c.sets[1].Gain[i] = static_cast<float>(std::pow(10.0, 2.75 * i / n));
  c.VocoderTiltLaid = 1;
}

void VocoderFrame(float* modulator, float* carrier, int32_t N, float* scratch, VocoderChannelState* channel) {
  const FilterCurveStore& c = OfflineFilterCurves();
  // Leaves before either transform, so the modulator stays an unchanged time-domain frame.
  if (!c.CurvesReady || c.CurvePoints < N || !channel || !channel->envelope) return;
  const int32_t n = N / 2;
  RealFftForward(carrier, N);
  RealFftForward(modulator, N);
  float* m = scratch;
  for (int32_t i = 0; i < n; ++i) {
    // Truncation makes spectrum parts smaller than 1 in size count as zero.
    const double re = std::trunc(modulator[2 * i]), im = std::trunc(modulator[2 * i + 1]);
    m[i] = static_cast<float>(0.005 * std::sqrt(re * re + im * im));
  }
  for (int32_t i = 0; i < 3 && i < n; ++i) m[i] = kLowBinFloor;
  // Smoothed across frequency (the smoothing draws over N values).
  std::vector<float> smooth(static_cast<size_t>(N), 0.0f);
  SmoothCurveGrowingBlocks(m, smooth.data(), N, 4);
  std::copy(smooth.begin(), smooth.begin() + n, m);
  float* env = channel->envelope;
  const float k = VocoderSmoothingCoefficient(OfflineVocoderCarrier().smoothing);
  if (channel->firstFrame) {
    // With env equal to m, the blend below returns m, so the first frame has no fade-in from old
    // values.
    std::copy(m, m + n, env);
    channel->firstFrame = 0;
  }
  for (int32_t i = 0; i < n; ++i) env[i] = k * env[i] + (1.0f - k) * m[i];
  const float* gain1 = c.sets[0].Gain.data();
  const float* gain2 = c.sets[1].Gain.data();
  for (int32_t i = 0; i < n; ++i) {
    // The ceiling applies before the first curve's gain: a product of 5.6 is cut to 2.5, and a
    // gain of 0.5 then gives 1.25. The stored envelope itself stays uncapped.
    const float g = std::min(gain2[i] * env[i], kEnvelopeCeiling) * gain1[i];
    modulator[2 * i] = g * carrier[2 * i];
    modulator[2 * i + 1] = g * carrier[2 * i + 1];
  }
  RealFftInverse(modulator, N);
}
