/*
 * Limits audio by looking ahead: a level envelope shared by the channels picks a gain from a
 * table, and the scaled samples pass through a short per-channel delay before output.
 * InitDynamicsProcessor derives the coefficients and table from the settings, and
 * ResetDynamicsProcessor requests a refill of the delay. ProcessDynamicsBlock does that refill on
 * its next call, then handles the block sample by sample. Detection runs Window samples ahead of
 * the gain, which itself runs LookaheadLength samples ahead of the output.
 */
#include "dsp/fftengine/LookaheadLimiter.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "dsp/fftengine/FftEngine.h"

namespace {

// A missing or negative rate falls back to 44100, so the divisions by it in InitDynamicsProcessor
// stay finite.
int32_t RateOf(const DynamicsState* s) { return s->SampleRate > 0 ? s->SampleRate : 44100; }

float CeilingLimit(const DynamicsState* s) { return std::pow(10.0f, s->CeilingDb / 20.0f) * 32767.0f; }

// One level detector step on a sample.
void Detect(DynamicsState* s, float sample) {
  const float x = std::fabs(sample) / 32767.0f;
  const float d = x - s->Envelope;
  s->Envelope += d > 0.0f ? d * s->DetectorAttack : d * s->DetectorRelease;
}

// The table gain, recomputed every GainPeriod + 1 samples.
void UpdateGain(DynamicsState* s) {
  if (s->GainCountdown-- != 0) return;
  s->GainCountdown = s->GainPeriod;
  int32_t index = 255;
  // Each table step is 0.4 dB down from full scale: an envelope of 1.0 gives index 0, 0.1 gives
  // 50. Zero has no logarithm, so it keeps the last entry, 255.
  if (s->Envelope > 0.0f)
    index = static_cast<int32_t>(std::clamp(-50.0f * std::log10(s->Envelope), 0.0f, 255.0f));
  const float g = s->GainTable[index];
  const float k = g <= s->PreviousTableGain ? s->GainFall : s->GainRise;
  s->PreviousTableGain = g;
  s->SmoothedGain = k * g + (1.0f - k) * s->SmoothedGain;
  if (s->SmoothedGain < 1e-10f) s->SmoothedGain = 0.0f;
  s->CurrentGain = s->SmoothedGain;
}

// The peak test of the clipping stage.
void TestPeak(DynamicsChannel& c, float a, float limit, int32_t L) {
  // Expiry comes first, so the same sample can set a new peak at once. The hold outlasts L
  // samples, keeping the reduction until the peak has left the delay.
  if (c.HoldCount > static_cast<float>(L)) {
    c.ClipTarget = 1.0f;
    c.HoldCount = 0.0f;
    c.HeldPeak = limit;
  }
  if (a >= c.HeldPeak) {
    // HeldPeak never drops below limit here, so the target stays at or below 1: a limit of 20000
    // and a peak of 25000 give 0.8.
    c.ClipTarget = limit / a;
    c.HoldCount = 0.0f;
    c.HeldPeak = a;
  }
}

}  // namespace

void InitDynamicsProcessor(DynamicsState* s, int32_t count) {
  if (!s) return;
  const double fs = RateOf(s);
  const double c = count == 0 ? 2.0 : count;
  const int b = count == 0 ? 2 : 1;
  const double h = 8.8 / (c * fs);
  const double m = std::log(1.0 + 0.001 * s->AttackMs);
  const double r = std::log(1.0 + 0.001 * s->ReleaseMs);
  s->DetectorAttack = static_cast<float>(h / m);
  s->DetectorRelease = static_cast<float>(h / r);
  s->WindowLength = static_cast<int32_t>(fs * std::min(s->AttackMs, s->ReleaseMs) * 0.001);
  s->ClipFall = static_cast<float>((b == 2 ? 1763.9999605715275 : 3527.999921143055) / fs);
  const double t = 8.8 / (b * fs) * 0.1;
  // Releases of 1 ms or less use the 1 ms value, which bounds the rate and avoids dividing by a
  // logarithm near zero.
  s->ClipRise = static_cast<float>(s->ReleaseMs > 1.0f ? t / r : t / std::log(1.001));
  const int u = (s->AttackMs < 2 || s->ReleaseMs < 2) ? 1 : ((s->AttackMs < 40 || s->ReleaseMs < 40) ? 4 : 8);
  s->GainPeriod = u * b;
  // Scaling by GainPeriod makes each smoothing step larger when updates are rarer, so the response
  // time stays roughly the same.
  const double v = (b == 2 ? 2.2 : 4.4) / fs * s->GainPeriod;
  s->GainRise = static_cast<float>(v / m);
  s->GainFall = static_cast<float>(v / r);
  const float makeup = std::pow(10.0f, s->MakeupDb / 20.0f);
  for (float& e : s->GainTable) e = makeup;
  if (!(s->Flags & kDynamicsFlagNoCeiling)) {
    const float u2 = s->CeilingDb - s->MakeupDb;
    // Up to w, gain rises as level falls, holding the output at the ceiling. With CeilingDb -6 and
    // MakeupDb 0, w is 15: entry 0 is -6 dB and entry 15 meets the makeup gain.
    const int32_t w = static_cast<int32_t>(-2.5f * u2);
    for (int32_t i = 0; i <= w && i < kDynamicsTableSize; ++i)
      s->GainTable[i] = static_cast<float>(std::pow(10.0, 0.02 * i + s->CeilingDb / 20.0));
  }
  if (s->RangeDb > -100.0f) {
    // Written last so muting overrides the entries above. A RangeDb of -60 zeroes entries from 150
    // on, meaning levels of about -60 dB and lower.
    const int32_t k = std::clamp(static_cast<int32_t>(-2.5f * s->RangeDb), 0, 255);
    for (int32_t i = k; i < kDynamicsTableSize; ++i) s->GainTable[i] = 0.0f;
  }
}

void ResetDynamicsProcessor(DynamicsState* s) {
  if (!s) return;
  s->Envelope = s->SmoothedGain = s->PreviousTableGain = 0.0f;
  // The value -1 makes the next ProcessDynamicsBlock call refill the delay.
  s->Priming = -1.0f;
  for (DynamicsChannel& c : s->channel) {
    c.LookaheadPos = c.LookaheadStart;
    c.HeldPeak = CeilingLimit(s);
    c.ClipTarget = c.ClipGain = 1.0f;
  }
}

void ProcessDynamicsBlock(DynamicsState* s, float** outputs, int32_t frames, int32_t channels, float, int32_t,
                          int32_t maximumDelay, int32_t, int32_t mono, const DynamicsRing* rings, int32_t sizeLimit) {
  if (!s || !outputs || !rings || channels < 1) return;
  channels = std::min(channels, 2);
  const float limit = CeilingLimit(s);
  { std::lock_guard<std::mutex> barrier(SpectralBarrierLock()); }
  const int32_t c = mono ? 1 : 2;
  int32_t L = 50 * c;
  if (s->SampleRate > 0) L = static_cast<int32_t>(static_cast<double>(s->SampleRate) * L / 44100);
  int32_t W = s->WindowLength * (mono ? 1 : 2);
  const int32_t M = static_cast<int32_t>(std::min<int64_t>(int64_t{sizeLimit} * c, maximumDelay));
  // When the delay budget is too small, the detection window shrinks first; L is cut only once the
  // window has reached zero.
  if (W + L > M) {
    W = M - L;
    if (W < 0) {
      W = 0;
      L = std::min(L, M);
    }
  }
  s->LookaheadLength = L;
  s->Window = W;
  if (s->Envelope < 1e-10f) s->Envelope = 0.0f;
  const bool clip = (s->Flags & kDynamicsFlagClip) != 0;
  auto ringAt = [&](int32_t ch, int32_t offset) {
    // Offsets count forward from readPosition, which this function never advances.
    const DynamicsRing& r = rings[ch];
    return r.start[(r.readPosition + offset) % r.length];
  };
  // The delay is a circle of L + 1 floats, so LookaheadBuffer needs that much room.
  auto wrapLook = [&](DynamicsChannel& ch, float* p) {
    return p >= ch.LookaheadBuffer + L + 1 ? p - (L + 1) : p;
  };
  if (s->Priming == -1.0f) {
    for (int32_t ch = 0; ch < channels; ++ch)
      s->channel[ch].LookaheadStart = s->channel[ch].LookaheadPos = s->channel[ch].LookaheadBuffer;
    s->SmoothedGain = 1.0f;
    s->Priming = 0.0f;
    for (int32_t j = 0; j < W + L; ++j) {
      for (int32_t ch = 0; ch < channels; ++ch) Detect(s, ringAt(ch, j));
      UpdateGain(s);
      // The first W samples only feed the detector; the next L also fill the delay, with ring
      // offsets 0 to L - 1.
      if (j < W) continue;
      for (int32_t ch = 0; ch < channels; ++ch) {
        DynamicsChannel& d = s->channel[ch];
        const float y = s->CurrentGain * ringAt(ch, j - W);
        *d.LookaheadPos = y;
        d.LookaheadPos = wrapLook(d, d.LookaheadPos + 1);
        if (clip) TestPeak(d, std::fabs(y), limit, L);
      }
    }
  }
  // Each output channel must hold 2 * frames floats.
  const int32_t samples = 2 * frames;
  for (int32_t ch = 0; ch < channels; ++ch) {
    if (!rings[ch].start || rings[ch].length <= 0 || !s->channel[ch].LookaheadBuffer) return;
  }
  for (int32_t t = 0; t < samples; ++t) {
    // Both channels drive one envelope and receive the same gain, which preserves their balance.
    for (int32_t ch = 0; ch < channels; ++ch) Detect(s, ringAt(ch, W + L + t));
    UpdateGain(s);
    for (int32_t ch = 0; ch < channels; ++ch) {
      DynamicsChannel& d = s->channel[ch];
      const float y = s->CurrentGain * ringAt(ch, L + t);
      if (clip) {
        TestPeak(d, std::fabs(y), limit, L);
        const float e = d.ClipTarget - d.ClipGain;
        d.ClipGain += e <= 0.0f ? e * s->ClipFall : e * s->ClipRise * 0.1f;
      }
      *d.LookaheadPos = y;
      // The entry L behind the newest: the value stored L samples ago.
      float* read = wrapLook(d, d.LookaheadPos + 1);
      // ClipGain only glides towards its target, so the clamp catches whatever still exceeds the
      // limit.
      const float out = clip ? std::clamp(*read * d.ClipGain, -limit, limit) : *read;
      outputs[ch][t] = out;
      d.LookaheadPos = wrapLook(d, d.LookaheadPos + 1);
      d.HoldCount += 1.0f;
    }
  }
}
