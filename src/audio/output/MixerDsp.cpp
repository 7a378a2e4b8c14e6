/*
 * Filters, distorts and reverberates blocks of samples in place, in float and 16-bit forms that
 * share most of their code through templates. The EQ runs band after band: RunBand picks a filter
 * from the band's descriptor, and RunChannels calls it per channel with the history kept in
 * eb_Values between blocks. Resonator and reverb keep their history in their own state structs,
 * while the distortion has none. InitReverb must have allocated the delay memory before the reverb
 * changes a sample, and the reverb functions share one lock.
 */
#include "audio/output/MixerDsp.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "audio/output/AudioEngine.h"
#include "audio/output/SampleFormats.h"
#include "audio/playback/MixPrimitives16.h"
#include "records/Projekt.h"

namespace {

// History below this size is stored as zero, so a fading tail does not sink into denormal floats,
// which many processors handle slowly.
constexpr float kTinyStored = 1e-30f;
constexpr float kTinyBeforeRun = 4.656612873077393e-10f;  // 2^-31
constexpr uint32_t kInvalidState = 0xFFC00000;

inline float FlushStored(float value) { return std::fabs(value) < kTinyStored ? 0.0f : value; }
inline float FlushBeforeRun(float value) { return std::fabs(value) < kTinyBeforeRun ? 0.0f : value; }

inline void CountClips(int32_t channel, int32_t clips) { (channel == 0 ? ClipCountLeft : ClipCountRight) += clips; }

// Runs one section on each channel: `run` gets the channel's samples (float
// or 16-bit) and its state slots.
template <typename Sample, typename Section>
void RunChannels(EqBand* band, Sample* buffer, int32_t frames, int32_t channels, int32_t step, Section section) {
  if (!band || !buffer || frames <= 0) return;
  // The second channel starts one sample further on and uses history slots two further on, so a
  // channel's two X values and its two Y values must lie side by side in eb_Values. Any channel
  // count other than 2 runs as one channel.
  for (int32_t channel = 0; channel < (channels == 2 ? 2 : 1); ++channel) {
    float* v = band->eb_Values;
    int32_t clips = 0;
    section(buffer + channel, frames, step, v + EQ_X1_LEFT + 2 * channel, v + EQ_Y1_LEFT + 2 * channel, clips);
    if constexpr (sizeof(Sample) == 2) CountClips(channel, clips);
  }
}

// Only the 16-bit form rounds and counts clips. The EQ sections keep the unrounded double for
// their own recursion, so neither rounding nor clipping of the stored sample feeds back into the
// filter.
template <typename Sample>
inline void Store(Sample* at, double y, int32_t& clips) {
  if constexpr (sizeof(Sample) == 2)
    *at = RoundToInt16(y, clips);
  else
    *at = static_cast<float>(y);
}

// Sends the gain-scaled input through a second-order allpass and mixes the two. Where the allpass
// returns the input unchanged, the output is 2 * c0 times the input; where it turns the phase
// over, 2 * c1 times. With both at 0.5 the band passes the scaled input through.
template <typename Sample>
void PeakingBand(EqBand* band, Sample* buffer, int32_t frames, int32_t channels, int32_t step) {
  // A null band leaves c null as well, but RunChannels returns before the section could read it.
  const float* c = band ? band->eb_Values : nullptr;
  RunChannels(band, buffer, frames, channels, step,
              [c](Sample* s, int32_t n, int32_t stride, float* x, float* ap, int32_t& clips) {
                double x1 = x[0], x2 = x[1], ap1 = ap[0], ap2 = ap[1];
                const double g = c[EQ_GAIN], k2 = c[EQ_K2], k1 = c[EQ_K1], c0 = c[EQ_C0], c1 = c[EQ_C1];
                for (int32_t i = 0; i < n; ++i) {
                  Sample* at = s + int64_t{i} * stride;
                  // Taken before Store overwrites the same sample, since the history needs the
                  // input and not the result.
                  const double in = static_cast<double>(*at) * g;
                  const double a = k2 * in + k1 * x1 + x2 - k1 * ap1 - k2 * ap2;
                  Store(at, c0 * (in + a) + c1 * (in - a), clips);
                  x2 = x1;
                  x1 = in;
                  ap2 = ap1;
                  ap1 = a;
                }
                x[0] = FlushStored(static_cast<float>(x1));
                x[1] = FlushStored(static_cast<float>(x2));
                ap[0] = FlushStored(static_cast<float>(ap1));
                ap[1] = FlushStored(static_cast<float>(ap2));
              });
}

// First-order shelf with its pole set by a, and h as the extra gain on the shelf side. The low
// form gives 1 + h at frequency zero and 1 at the top; the high form swaps the two ends. With h at
// 0, b0 is 1 and b1 equals a, so the filter cancels out and only EQ_GAIN remains.
template <typename Sample>
void Shelf(EqBand* band, Sample* buffer, int32_t frames, int32_t channels, int32_t step, bool high) {
  const float* c = band ? band->eb_Values : nullptr;
  RunChannels(band, buffer, frames, channels, step,
              [c, high](Sample* s, int32_t n, int32_t stride, float* x, float* y, int32_t& clips) {
                double x1 = FlushBeforeRun(x[0]), y1 = FlushBeforeRun(y[0]);
                const double g = c[EQ_GAIN], a = c[EQ_A], h = c[EQ_K2];
                double b0, b1;
                if (high) {
                  b0 = 1.0 + h * (1.0 - a) / 2.0;
                  b1 = a + h * (a - 1.0) / 2.0;
                } else {
                  const double o = (1.0 + a) * h / 2.0;
                  b0 = 1.0 + o;
                  b1 = a + o;
                }
                for (int32_t i = 0; i < n; ++i) {
                  Sample* at = s + int64_t{i} * stride;
                  const double in = static_cast<double>(*at) * g;
                  const double out = b0 * in + b1 * x1 - a * y1;
                  Store(at, out, clips);
                  x1 = in;
                  y1 = out;
                }
                x[0] = FlushStored(static_cast<float>(x1));
                y[0] = FlushStored(static_cast<float>(y1));
              });
}

// Direct form II: both history values are the intermediate wn, kept in the X slots, and the Y
// slots are not used. The coefficient slots change meaning here, with EQ_GAIN, EQ_A and EQ_K2 as
// the feed-forward part and EQ_C0 and EQ_C1 as the feedback part, for a leading feedback
// coefficient of 1.
template <typename Sample>
void BiquadSection(EqBand* band, Sample* buffer, int32_t frames, int32_t channels, int32_t step) {
  const float* c = band ? band->eb_Values : nullptr;
  RunChannels(band, buffer, frames, channels, step,
              [c](Sample* s, int32_t n, int32_t stride, float* w, float*, int32_t& clips) {
                double w1 = w[0], w2 = w[1];
                if constexpr (sizeof(Sample) == 4) {
                  w1 = FlushBeforeRun(w[0]);
                  w2 = FlushBeforeRun(w[1]);
                }
                const double b0 = c[EQ_GAIN], b1 = c[EQ_A], b2 = c[EQ_K2], a1 = c[EQ_C0], a2 = c[EQ_C1];
                for (int32_t i = 0; i < n; ++i) {
                  Sample* at = s + int64_t{i} * stride;
                  const double wn = static_cast<double>(*at) - a1 * w1 - a2 * w2;
                  Store(at, b0 * wn + b1 * w1 + b2 * w2, clips);
                  w2 = w1;
                  w1 = wn;
                }
                w[0] = FlushStored(static_cast<float>(w1));
                w[1] = FlushStored(static_cast<float>(w2));
              });
}

template <typename Sample>
void RunBand(EqBand* band, const EqBandDescriptor& descriptor, Sample* buffer, int32_t frames, int32_t channels,
             int32_t step) {
  const bool biquad = descriptor.ebd_Kind == 4 || descriptor.ebd_Kind == 5;
  // At a gain of 0 the samples and the history stay untouched, and EQ_GAIN is not applied either.
  // The biquad kinds carry everything in their coefficients, so they run whatever ebd_Gain says.
  if (!biquad && descriptor.ebd_Gain == 0.0f) return;
  if (biquad)
    BiquadSection(band, buffer, frames, channels, step);
  else if (descriptor.ebd_Kind == 1)
    Shelf(band, buffer, frames, channels, step, false);
  else if (descriptor.ebd_Kind == 2)
    Shelf(band, buffer, frames, channels, step, true);
  else
    PeakingBand(band, buffer, frames, channels, step);
}

bool ChannelAllZero(const float* buffer, int32_t frames, int32_t stride) {
  for (int32_t i = 0; i < frames; ++i)
    if (buffer[int64_t{i} * stride] != 0.0f) return false;
  return true;
}

// Counts each coefficient calculation, including the one for every step of a sweep.
std::atomic<int64_t> coefficientUpdates{0};

// Two-pole filter over one run of samples that lie step apart. It works on the Left history pair
// only, so one state follows one stream of samples, and it leaves the coefficients alone.
template <typename Sample>
void ResonatorRun(ResonatorState* state, Sample* samples, int32_t count, int32_t step) {
  if (!state || !samples) return;
  double y1 = state->Y1Left, y2 = state->Y2Left;
  for (int32_t i = 0; i < count; ++i) {
    Sample* at = samples + int64_t{i} * step;
    double y = state->B0 * static_cast<double>(*at) - state->C1 * y1 - state->C2 * y2;
    if constexpr (sizeof(Sample) == 2) {
      // The limited value also enters the history, so unlike in the EQ filters a 16-bit resonance
      // cannot grow past full scale inside the loop.
      if (y > 32767.0) y = 32767.0;
      if (y < -32767.0) y = -32767.0;
      *at = static_cast<int16_t>(y);
    } else {
      *at = static_cast<float>(y);
    }
    y2 = y1;
    y1 = y;
  }
  state->Y1Left = std::fabs(y1) < 1e-30 ? 0.0 : y1;
  state->Y2Left = std::fabs(y2) < 1e-30 ? 0.0 : y2;
}

// Moves the centre frequency in steps of 100 samples, with from and to on a scale where 16384 is
// 1.0. The filter history runs on across the steps; only the coefficients change.
template <typename Sample>
void ResonatorSweep(ResonatorState* state, Sample* samples, int32_t count, int32_t from, int32_t to, int32_t kind,
                    int32_t step, int32_t sampleRate) {
  if (count == 0 || !state || !samples || sampleRate <= 0 || kind <= 0) return;
  double e = from / 16384.0;
  const int32_t hundreds = count / 100;
  // For 1000 samples from 0 to 16384 the increment is 0.1, so the tenth and last step runs at 0.9.
  // Fewer than 100 samples stay at the starting frequency.
  const double increment = hundreds ? (to - from) / 16384.0 / hundreds : 0.0;
  int32_t remaining = count;
  Sample* at = samples;
  for (;;) {
    // Logarithmic scale: e of 0 gives 100 Hz, 0.5 gives 1000 Hz and 1 gives 10000 Hz. The
    // bandwidth is the centre divided by kind, so a larger kind rings more narrowly.
    const double frequency = std::pow(10.0, 2.0 * e + 2.0);
    SetResonatorCoefficients(state, sampleRate, frequency, frequency / kind);
    if (remaining <= 100) {
      ResonatorRun(state, at, remaining, step);
      return;
    }
    ResonatorRun(state, at, 100, step);
    at += int64_t{100} * step;
    remaining -= 100;
    e += increment;
  }
}

// Below the knee the sample is simply multiplied by drive, reaching threshold exactly at the knee.
// Above it, a straight line of slope 1 and a square-root curve are blended, with amount as the
// percentage of the curve. The 0.01 under the root and the 0.1 taken off make the curve start at
// 0, so the two parts join without a step.
double DistortFloat(double x, double amount, double threshold, double drive) {
  const double s = x <= 0.0 ? -1.0 : 1.0;
  const double magnitude = std::fabs(x);
  const double knee = threshold / drive;
  if (magnitude < knee) return s * magnitude * drive;
  return s * ((magnitude - knee) * (100.0 - amount) * 0.01 + threshold +
              (std::sqrt((magnitude - knee) / (1.0 - knee) + 0.01) - 0.1) * amount * 0.01);
}

// The same shape on the 16-bit scale, where level is already multiplied by 32768. The limit is
// applied to the magnitude before the sign, so results stay within -32767 to 32767 and fit the
// cast.
double Distort16(double x, double amount, double level, double drive) {
  const double s = x < 1.0 ? -1.0 : 1.0;
  const double magnitude = std::fabs(x);
  const double knee = level / drive;
  double y;
  if (magnitude < knee)
    y = drive * magnitude;
  else
    y = (std::sqrt((magnitude - knee) / (32768.0 - knee) + 0.01) - 0.1) * amount * 0.01 * 32700.0 + level +
        (magnitude - knee) * (100.0 - amount) * 0.01;
  if (y > 32767.0) y = 32767.0;
  return s * y;
}

template <typename Sample>
void DistortionRun(Sample* samples, int32_t count, double amount, double thresholdDb, int32_t step) {
  // Written as a negated comparison so that a NaN amount also leaves the samples alone.
  if (!(amount > 0.0) || !samples) return;
  const double drive = std::pow(10.0, amount);
  // Decibels to a linear factor: -20 gives 0.1, which the 16-bit form scales to 3276.8.
  const double threshold = std::pow(10.0, thresholdDb * 0.05);
  for (int32_t i = 0; i < count; ++i) {
    Sample* at = samples + int64_t{i} * step;
    if constexpr (sizeof(Sample) == 2)
      *at = static_cast<int16_t>(Distort16(*at, amount, threshold * 32768.0, drive));
    else
      *at = static_cast<float>(DistortFloat(*at, amount, threshold, drive));
  }
}

// Raises or lowers the amount every 100 samples at a fixed threshold of -10 dB. Chunks are
// numbered from 1, so the first already lies one increment away from the start: 1000 samples from
// 0 to 16384 run at 0.1, 0.2 and so on up to 1.0. A chunk whose amount is not above 0 passes
// unchanged.
template <typename Sample>
void DistortionSweep(Sample* samples, int32_t count, int32_t from, int32_t to, int32_t step) {
  if (count <= 0 || !samples) return;
  const double increment = (to - from) / 16384.0 / (count * 0.01);
  Sample* at = samples;
  for (int32_t chunk = 1, done = 0; done < count; ++chunk) {
    const int32_t run = count - done < 100 ? count - done : 100;
    DistortionRun(at, run, from / 16384.0 + chunk * increment, -10.0, step);
    at += int64_t{run} * step;
    done += run;
  }
}

// One frame through the reverb network: comb lines feed the two allpasses of
// each side.
inline void ReverbFrame(ReverbState* state, double inLeft, double inRight, bool stereo, double& outLeft,
                        double& outRight) {
  float* memory = state->rv_Memory;
  const double damping = state->rv_DampingFactor;
  // All delay lines share one allocation, one behind another; base is the sum of the lengths
  // before the current line.
  int32_t base = 0;
  double sums[2] = {0.0, 0.0};
  for (int32_t line = 0; line < kReverbLines; ++line) {
    const int32_t length = state->rv_Length[line];
    if (line < kReverbCombs) {
      // The first half of the combs serves the left side, the second half the right, which is
      // skipped for mono.
      const bool right = line >= kReverbCombs / 2;
      if (!right || stereo) {
        // The cell is read and then overwritten at the same index, so the delay equals the line's
        // length.
        float& cell = memory[base + state->rv_Read[line]];
        const double t = cell;
        // One-pole lowpass in the feedback path: a damping factor of 1 passes the delayed sample
        // as it is, smaller ones make the tail duller.
        state->rv_Damping[line] = static_cast<float>((1.0 - damping) * state->rv_Damping[line] + damping * t);
        cell = static_cast<float>((right ? inRight : inLeft) - state->rv_Damping[line] * state->rv_CombGain[line]);
        sums[right ? 1 : 0] += t;
      }
    }
    base += length;
  }
  double r[2] = {sums[0] / 6.0, sums[1] / 6.0};
  base = 0;
  for (int32_t line = 0; line < kReverbCombs; ++line) base += state->rv_Length[line];
  for (int32_t pass = 0; pass < 4; ++pass) {
    const int32_t line = kReverbCombs + pass;
    const int32_t side = pass / 2;
    if (side == 0 || stereo) {
      float& cell = memory[base + state->rv_Read[line]];
      const double t = cell;
      // The cell has to be written first, because it needs the value going into the allpass and
      // the next line replaces that value.
      cell = static_cast<float>((r[side] + t) * state->rv_AllpassGain);
      r[side] = t - r[side];
    }
    base += state->rv_Length[line];
  }
  // Every line moves on, also those skipped for mono, and wraps at its own length.
  for (int32_t line = 0; line < kReverbLines; ++line)
    if (++state->rv_Read[line] >= state->rv_Length[line]) state->rv_Read[line] = 0;
  outLeft = r[0];
  outRight = r[1];
}

// Probes about 128 evenly spaced cells: a memory of 44100 gives a stride of 345. When their sum is
// next to nothing, all delay memory and damping values are zeroed, so a decayed tail ends instead
// of circulating as ever smaller numbers. Both callers make sure the memory exists first.
void ReverbIdleCheck(ReverbState* state) {
  const int32_t stride = state->rv_MemoryLength / 128 + 1;
  double sum = 0.0;
  for (int32_t i = 0; i < state->rv_MemoryLength; i += stride) sum += std::fabs(state->rv_Memory[i]);
  if (sum < 0.00001) {
    std::memset(state->rv_Memory, 0, sizeof(float) * static_cast<size_t>(state->rv_MemoryLength));
    std::memset(state->rv_Damping, 0, sizeof state->rv_Damping);
  }
}

}  // namespace

void EqBandFloat(EqBand* band, float* buffer, int32_t frames, int32_t channels, int32_t step) {
  PeakingBand(band, buffer, frames, channels, step);
}
void EqBand16(EqBand* band, int16_t* buffer, int32_t frames, int32_t channels, int32_t step) {
  PeakingBand(band, buffer, frames, channels, step);
}
void LowShelfFloat(EqBand* band, float* buffer, int32_t frames, int32_t channels, int32_t step) {
  Shelf(band, buffer, frames, channels, step, false);
}
void LowShelf16(EqBand* band, int16_t* buffer, int32_t frames, int32_t channels, int32_t step) {
  Shelf(band, buffer, frames, channels, step, false);
}
void HighShelfFloat(EqBand* band, float* buffer, int32_t frames, int32_t channels, int32_t step) {
  Shelf(band, buffer, frames, channels, step, true);
}
void HighShelf16(EqBand* band, int16_t* buffer, int32_t frames, int32_t channels, int32_t step) {
  Shelf(band, buffer, frames, channels, step, true);
}
void BiquadFloat(EqBand* band, float* buffer, int32_t frames, int32_t channels, int32_t step) {
  BiquadSection(band, buffer, frames, channels, step);
}
void Biquad16(EqBand* band, int16_t* buffer, int32_t frames, int32_t channels, int32_t step) {
  BiquadSection(band, buffer, frames, channels, step);
}

// Mask bit 0 clears the left history, bit 1 the right. A channel not in the mask is still touched:
// its values smaller than 2^-31 become zero, so even a mask of 0 has an effect.
void ResetEqBands(EqBand* bands, int32_t count, uint32_t channelMask) {
  if (!bands) return;
  for (int32_t b = 0; b < count; ++b) {
    float* v = bands[b].eb_Values;
    for (int32_t channel = 0; channel < 2; ++channel) {
      const bool clear = channelMask & (channel == 0 ? 0x1u : 0x2u);
      for (int32_t slot : {EQ_X1_LEFT, EQ_X2_LEFT, EQ_Y1_LEFT, EQ_Y2_LEFT}) {
        float& state = v[slot + 2 * channel];
        state = clear ? 0.0f : FlushBeforeRun(state);
      }
    }
  }
}

bool EqBandsHaveInvalidState(const EqBand* bands, int32_t count) {
  if (!bands) return false;
  for (int32_t b = 0; b < count; ++b)
    for (int32_t slot = EQ_X1_LEFT; slot <= EQ_Y2_RIGHT; ++slot) {
      uint32_t bits;
      // Compared as raw bits, because a NaN is never equal to anything as a float.
      std::memcpy(&bits, &bands[b].eb_Values[slot], sizeof bits);
      if (bits == kInvalidState) return true;
    }
  return false;
}

void ApplyEqBandsFloat(EqBand* bands, const EqBandDescriptor* descriptors, int32_t bandCount, float* buffer,
                       int32_t frames, int32_t channels, int32_t step, double outputGainDb) {
  if (!bands || !descriptors || !buffer || frames <= 0) return;
  const bool stereo = channels == 2;
  // Stereo is taken as interleaved whatever step says; step counts only for a single channel.
  const int32_t stride = stereo ? 2 : step;
  auto clean = [&] {
    CheckSilenceAndSetZeroQuick(buffer, frames, stride);
    if (stereo) CheckSilenceAndSetZeroQuick(buffer + 1, frames, stride);
  };
  clean();
  for (int32_t b = 0; b < bandCount; ++b) {
    // A bad value in the history would come back in every later sample, so the band starts afresh
    // before it runs.
    if (EqBandsHaveInvalidState(&bands[b], 1)) ResetEqBands(&bands[b], 1, 0x3);
    RunBand(&bands[b], descriptors[b], buffer, frames, channels, stride);
    clean();
    // A channel that came out of the band as pure zeros has its history cleared, so the next block
    // starts without leftovers.
    uint32_t silent = ChannelAllZero(buffer, frames, stride) ? 0x1 : 0;
    if (stereo && ChannelAllZero(buffer + 1, frames, stride)) silent |= 0x2;
    ResetEqBands(&bands[b], 1, silent);
  }
  if (std::fabs(outputGainDb) > 0.0001) {
    // The gain is cut to a whole number of 65535ths, just as the 16-bit path does, so both forms
    // apply the same steps. -20 dB gives 6553, a factor of about 0.09999.
    const auto gain = static_cast<int64_t>(std::pow(10.0, outputGainDb * 0.05) * 65535.1);
    const float scale = static_cast<float>(static_cast<double>(gain) / 65535.0);
    const int64_t values = stereo ? 2 * int64_t{frames} : frames;
    if (stereo || step == 1)
      for (int64_t i = 0; i < values; ++i) buffer[i] *= scale;
    else
      for (int64_t i = 0; i < frames; ++i) buffer[i * step] *= scale;
  }
}

void ApplyEqBands16(EqBand* bands, const EqBandDescriptor* descriptors, int32_t bandCount, int16_t* buffer,
                    int32_t frames, int32_t channels, double outputGainDb) {
  if (!bands || !descriptors || !buffer || frames <= 0) return;
  const int32_t stride = channels == 2 ? 2 : 1;
  // Unlike the float form, this one neither checks for silence nor resets history between bands.
  for (int32_t b = 0; b < bandCount; ++b) RunBand(&bands[b], descriptors[b], buffer, frames, channels, stride);
  if (std::fabs(outputGainDb) > 0.0001) {
    const auto gain = static_cast<int32_t>(std::pow(10.0, outputGainDb * 0.05) * 65535.1);
    ApplyGain16(buffer, channels == 2 ? 2 * frames : frames, gain);
  }
}

// C2 is the squared pole radius: 100 Hz of bandwidth at 44100 gives about 0.986, and a wider band
// gives less and decays sooner. C1 places the peak at the centre, and B0 evens out the level as
// the peak narrows. For C2 from 0 to 1 the magnitude of C1 never exceeds 1 + C2, so the root's
// argument is not negative. The history is kept, which lets a sweep retune in mid-stream.
void SetResonatorCoefficients(ResonatorState* state, double sampleRate, double centre, double bandwidth) {
  if (!state || sampleRate <= 0) return;
  constexpr double kPi = 3.141592654;
  state->Centre = static_cast<float>(centre);
  state->Bandwidth = static_cast<float>(bandwidth);
  const double c2 = std::exp(-2.0 * kPi * bandwidth / sampleRate);
  const double c1 = -4.0 * c2 / (1.0 + c2) * std::cos(2.0 * kPi * centre / sampleRate);
  state->C2 = c2;
  state->C1 = c1;
  state->B0 = std::sqrt(((1.0 + c2) * (1.0 + c2) - c1 * c1) * (1.0 - c2) / (1.0 + c2));
  ++coefficientUpdates;
}

void ResetResonator(ResonatorState* state) {
  if (!state) return;
  state->Y1Left = state->Y1Right = state->Y2Left = state->Y2Right = 0.0;
}

int64_t ResonatorCoefficientUpdates() { return coefficientUpdates.load(); }

void Resonator16(ResonatorState* state, int16_t* samples, int32_t count, int32_t step) {
  ResonatorRun(state, samples, count, step);
}
void ResonatorFloat(ResonatorState* state, float* samples, int32_t count, int32_t step) {
  ResonatorRun(state, samples, count, step);
}
void ResonatorSweep16(ResonatorState* state, int16_t* samples, int32_t count, int32_t from, int32_t to, int32_t kind,
                      int32_t step, int32_t sampleRate) {
  ResonatorSweep(state, samples, count, from, to, kind, step, sampleRate);
}
void ResonatorSweepFloat(ResonatorState* state, float* samples, int32_t count, int32_t from, int32_t to, int32_t kind,
                         int32_t step, int32_t sampleRate) {
  ResonatorSweep(state, samples, count, from, to, kind, step, sampleRate);
}

void Distortion16(int16_t* samples, int32_t count, double amount, double thresholdDb, int32_t step) {
  DistortionRun(samples, count, amount, thresholdDb, step);
}
void DistortionFloat(float* samples, int32_t count, double amount, double thresholdDb, int32_t step) {
  DistortionRun(samples, count, amount, thresholdDb, step);
}
void DistortionSweep16(int16_t* samples, int32_t count, int32_t from, int32_t to, int32_t step) {
  DistortionSweep(samples, count, from, to, step);
}
void DistortionSweepFloat(float* samples, int32_t count, int32_t from, int32_t to, int32_t step) {
  DistortionSweep(samples, count, from, to, step);
}

// One lock for all reverb states, so memory is not freed or replaced while a block runs through
// it. Being recursive, it can be held by a caller that then calls these functions.
std::recursive_mutex& ReverbLock() {
  static std::recursive_mutex lock;
  return lock;
}

// Clamps the settings in the state itself, then sizes the lines and starts with empty memory. The
// old rv_Memory is freed here, so on the first call it must be null or come from the C allocator.
void InitReverb(ProjektInfo* projekt, ReverbState* state) {
  if (!state) return;
  std::lock_guard<std::recursive_mutex> hold(ReverbLock());
  const double rate = projekt && projekt->pi_Periods > 0 ? projekt->pi_Periods : 44100.0;
  std::memset(state->rv_Read, 0, sizeof state->rv_Read);
  state->rv_AllpassGain = static_cast<float>(1.0 / std::sqrt(2.0));
  if (state->rv_ReverbTimeMs < 20.0f) state->rv_ReverbTimeMs = 20.0f;
  if (state->rv_ReverbTimeMs > 10000.0f) state->rv_ReverbTimeMs = 10000.0f;
  if (state->rv_RoomSizeMs > 50.0f) state->rv_RoomSizeMs = 50.0f;
  // Only a negative room size becomes 1 ms; a size of 0 stays and gives lines of one sample.
  if (state->rv_RoomSizeMs < 0.0f) state->rv_RoomSizeMs = 1.0f;
  state->rv_Spread = 0.8f;
  const double m = state->rv_RoomSizeMs * 0.001 * rate;
  static const int32_t kPrimes[kReverbCombs] = {0, 5, 11, 13, 23, 29, 37, 43, 53, 61, 2, 3};
  int64_t total = 0;
  for (int32_t line = 0; line < kReverbLines; ++line) {
    // The table spreads the comb lengths so that their echoes do not coincide. At 44100 and a room
    // of 10 ms, m is 441: the first comb gets 441 samples, the one with 37 gets 882, and each
    // allpass gets 308.
    const double length = line < kReverbCombs ? m * (kPrimes[line] * (1.0 / 37.0) + 1.0) : m * 0.7;
    // A line holds one sample at least, so an empty room still runs.
    state->rv_Length[line] = std::max(1, static_cast<int32_t>(length));
    total += state->rv_Length[line];
  }
  // Each comb's gain is chosen for a 60 dB decay over the reverb time, whatever its length: 441
  // samples at 44100 and 1000 ms give 10^-0.03, about 0.933.
  for (int32_t comb = 0; comb < kReverbCombs; ++comb)
    state->rv_CombGain[comb] =
        static_cast<float>(std::pow(10.0, -3.0 * state->rv_Length[comb] / (state->rv_ReverbTimeMs * 0.001 * rate)));
  std::free(state->rv_Memory);
  state->rv_Memory = static_cast<float*>(std::calloc(static_cast<size_t>(total), sizeof(float)));
  // If the allocation fails the length is 0 and the pointer null, and the reverb functions then
  // return with the audio unchanged.
  state->rv_MemoryLength = state->rv_Memory ? static_cast<int32_t>(total) : 0;
  std::memset(state->rv_Damping, 0, sizeof state->rv_Damping);
}

void FreeReverb(ReverbState* state) {
  if (!state) return;
  std::lock_guard<std::recursive_mutex> hold(ReverbLock());
  std::free(state->rv_Memory);
  state->rv_Memory = nullptr;
  state->rv_MemoryLength = 0;
}

void ReverbFloat(ReverbState* state, int32_t wetLevel, float* buffer, int32_t values, int32_t channels,
                 bool monoOnly) {
  if (!state || !buffer) return;
  std::lock_guard<std::recursive_mutex> hold(ReverbLock());
  if (!state->rv_Memory) return;
  const double dry = 1.0 - wetLevel / 32767.0;
  // Stored for Reverb16, which has no level parameter of its own and uses what the last call here
  // left.
  state->rv_DryGain = static_cast<float>(dry);
  const double wet = 1.0 - dry;
  ReverbIdleCheck(state);
  const bool stereo = channels == 2 && !monoOnly;
  // With monoOnly on a stereo buffer the stride remains 2, so only the left samples are processed
  // and the right ones stay as they are.
  const int32_t stride = channels == 2 ? 2 : 1;
  for (int32_t i = 0; i < values / stride; ++i) {
    float* frame = buffer + int64_t{i} * stride;
    double left, right;
    ReverbFrame(state, frame[0], stereo ? frame[1] : 0.0, stereo, left, right);
    if (stereo) {
      // Each side takes a fifth of the other's reverb: a tail of 1.0 on the left alone comes out
      // as 0.8 left and 0.2 right. Both results are computed before either is written.
      const double l = wet * (0.8 * left + 0.2 * right) + dry * frame[0];
      const double r = wet * (0.2 * left + 0.8 * right) + dry * frame[1];
      frame[0] = static_cast<float>(l);
      frame[1] = static_cast<float>(r);
    } else {
      frame[0] = static_cast<float>(dry * frame[0] + wet * left);
    }
  }
}

void Reverb16(ReverbState* state, int16_t* samples, int32_t values, int32_t step) {
  if (!state || !samples) return;
  std::lock_guard<std::recursive_mutex> hold(ReverbLock());
  if (!state->rv_Memory) return;
  const double dry = state->rv_DryGain;
  const double wet = 1.0 - dry;
  ReverbIdleCheck(state);
  const bool stereo = step == 2;
  int32_t clipsLeft = 0, clipsRight = 0;
  for (int32_t i = 0; i < values / (stereo ? 2 : 1); ++i) {
    int16_t* frame = samples + int64_t{i} * (stereo ? 2 : 1);
    // Scaled to the range of -1 to 1, so the delay memory holds the same magnitudes as in the
    // float form.
    const double inLeft = frame[0] / 32768.0;
    const double inRight = stereo ? frame[1] / 32768.0 : 0.0;
    double left, right;
    ReverbFrame(state, inLeft, inRight, stereo, left, right);
    if (stereo) {
      frame[0] = RoundToInt16((wet * (0.8 * left + 0.2 * right) + dry * inLeft) * 32768.0, clipsLeft);
      frame[1] = RoundToInt16((wet * (0.2 * left + 0.8 * right) + dry * inRight) * 32768.0, clipsRight);
    } else {
      frame[0] = RoundToInt16((dry * inLeft + wet * left) * 32768.0, clipsLeft);
    }
  }
  // Clips are gathered locally and added to the global counters once per call.
  ClipCountLeft += clipsLeft;
  ClipCountRight += clipsRight;
}
