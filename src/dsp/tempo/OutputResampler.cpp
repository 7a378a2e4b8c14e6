/*
 * Converts blocks of interleaved audio by a ratio of output to input frames, either by linear
 * interpolation or by a polyphase filter, and hands out blocks of exactly the requested length. A
 * setup call sizes the delay lines, filter and work buffers, so it has to come before the first
 * run. RunOutputResampler then sends each block through a work buffer into a ring and fills the
 * caller's block from that ring, which evens out the varying number of frames made per call.
 * Clocks, last samples and delay lines live in the state structs, so consecutive blocks join
 * without a seam.
 */
#include "dsp/tempo/OutputResampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/tempo/TempoDiagnostics.h"
#include "dsp/tempo/TempoFollow.h"

namespace {

constexpr double kPi = 3.14159265358979;

bool NearlyEqual(double a, double b) { return std::fabs(a - b) < 0.000001; }

// The ratio is output over input: 0.91875 is 44100 / 48000, so that entry has 44100 as output and
// 48000 as input.
struct RatePair {
  double rp_Ratio;
  int32_t rp_Output;
  int32_t rp_Input;
};
// Common conversions between the usual rates take exact pairs.
constexpr RatePair kRatePairs[] = {
    {4.353741496598639, 192000, 44100}, {2.1768707482993195, 96000, 44100}, {1.9954648526077097, 88000, 44100},
    {1.0884353741496597, 48000, 44100}, {0.7482993197278911, 33000, 44100}, {0.7256235827664399, 32000, 44100},
    {1.378125, 44100, 32000},           {1.3363636363636364, 44100, 33000}, {0.91875, 44100, 48000},
    {0.5011363636363636, 44100, 88000}, {0.459375, 44100, 96000},           {0.2296875, 44100, 192000},
};

void ChooseRates(double ratio, SincResamplerState* state) {
  state->srs_InputRate = 44100;
  // Fallback for a ratio outside the table: the input stays at 44100 and the output rate is cut to
  // a whole number, so 1.5 gives 66150. A ratio below 1 / 44100 gives 0, which SetupSincResampler
  // tests for.
  state->srs_OutputRate = static_cast<int32_t>(ratio * 44100.0);
  for (const RatePair& pair : kRatePairs) {
    // The tolerance lets a rounded ratio still find its pair: 1.0884 is about 0.000035 from the
    // 48000 entry. Without it a value just short of 48000 would be cut to 47999, which shares only
    // the factor 7 with 44100 and needs an upsampling step of 6857 instead of 160.
    if (std::fabs(ratio - pair.rp_Ratio) < 0.0001) {
      state->srs_OutputRate = pair.rp_Output;
      state->srs_InputRate = pair.rp_Input;
      return;
    }
  }
}

template <typename T>
T ToSample(double v);
template <>
float ToSample<float>(double v) {
  return static_cast<float>(v);
}
template <>
int16_t ToSample<int16_t>(double v) {
  // Cuts towards zero, then limits: -1.9 becomes -1, and a full-scale 32768 becomes 32767 instead
  // of overflowing.
  return static_cast<int16_t>(std::clamp(std::trunc(v), -32768.0, 32767.0));
}

// Runs two clocks counted in input frames: lrs_InputTime is the current input frame,
// lrs_OutputPhase the place of the next output frame. At ratio 2 the step is 0.5, so from a
// cleared state the first input frame gives one output frame and each later one gives two, the
// first of them halfway to the previous input.
template <typename T>
int32_t LinearResample(int32_t frames, const T* input, T* output, int32_t capacity, int32_t channels, double ratio,
                       LinearResamplerState* s, double stereoScale, TempoFollowRecord* follow, int32_t expected) {
  // A record that is switched on but has an empty ring does not count as following, so the checks
  // on the ratio below apply again.
  const bool following = follow && follow->tfr_Switch && !follow->tfr_Values.empty();
  if (!input || !output || !s || frames <= 0) return 0;
  if (!following && (ratio == 0.0 || ratio == 1.0)) return 0;
  if (!following && ratio < 0.0) return 0;
  const int32_t c = channels == 1 ? 1 : 2;
  double step = following ? 1.0 : 1.0 / ratio;
  int32_t made = 0;
  for (int32_t i = 0; i < frames; ++i) {
    // Followed by input frame, the ring's value is the step itself.
    if (following && follow->tfr_ReadAhead == 0) step = NextTempoFollowValue(follow);
    for (int32_t k = 0; k < c; ++k) s->lrs_Current[k] = static_cast<double>(input[i * c + k]);
    while (s->lrs_InputTime >= s->lrs_OutputPhase) {
      // How far the output lies behind the current input frame. The loop leaves the output clock
      // ahead of the input clock, so after the input advances by 1 this stays below 1 and the two
      // samples are enough to interpolate.
      const double d = s->lrs_InputTime - s->lrs_OutputPhase;
      // When the output is full, frames are dropped but the clock still advances, so the timing of
      // later blocks is unaffected.
      if (made < capacity) {
        for (int32_t k = 0; k < c; ++k) {
          double v = (1.0 - d) * s->lrs_Current[k] + d * s->lrs_Previous[k];
          // Applies to 16-bit stereo, where the wrapper passes 0.98. The value is cut to a whole
          // number before scaling: 1001.7 becomes 1001, then 980.98, and is stored as 980.
          if (c == 2 && stereoScale != 1.0) v = std::trunc(v) * stereoScale;
          output[made * c + k] = ToSample<T>(v);
        }
        ++made;
      }
      // Followed by output frame, the ring's value is the ratio.
      if (following && follow->tfr_ReadAhead == 1) step = 1.0 / NextTempoFollowValue(follow);
      s->lrs_OutputPhase += step;
    }
    for (int32_t k = 0; k < c; ++k) s->lrs_Previous[k] = s->lrs_Current[k];
    s->lrs_InputTime += 1.0;
  }
  // Keep the clocks small so that long runs lose no precision.
  const double whole = std::floor(std::min(s->lrs_InputTime, s->lrs_OutputPhase));
  // Both clocks lose the same whole number, so their distance, which alone decides the
  // interpolation, is kept: 1024.0 and 1024.5 become 0.0 and 0.5.
  s->lrs_InputTime -= whole;
  s->lrs_OutputPhase -= whole;
  if (following) {
    follow->tfr_Totals[0] += made - expected;
    follow->tfr_Totals[1] += expected;
  }
  return made;
}

}  // namespace

// Euclid's algorithm on the absolute values. If one argument is 0 the result is the other, and for
// two zeros it is 0, which LeastCommonMultiple64 must catch before dividing.
int64_t GreatestCommonDivisor64(int64_t a, int64_t b) {
  a = a < 0 ? -a : a;
  b = b < 0 ? -b : b;
  while (b != 0) {
    const int64_t r = a % b;
    a = b;
    b = r;
  }
  return a;
}

int64_t LeastCommonMultiple64(int64_t a, int64_t b) {
  const int64_t g = GreatestCommonDivisor64(a, b);
  // Dividing first keeps the intermediate value small: for 44100 and 48000 it is 44100 / 300 x
  // 48000 = 7056000.
  return g == 0 ? 0 : a / g * b;
}

// The unnormalised form, so callers put pi into x themselves. The test supplies the limit 1 at
// zero, where the division would give NaN.
double Sinc(double x) { return std::fabs(x) < 1e-50 ? 1.0 : std::sin(x) / x; }

void FillResamplerWindow(float* values, int32_t n) {
  if (!values || n <= 0) return;
  // A single value needs its own case because the formula below divides by n - 1.
  if (n == 1) {
    values[0] = 1.0f;
    return;
  }
  for (int32_t i = 0; i < n; ++i)
    values[i] = static_cast<float>(0.5 - 0.46 * std::cos(6.28318530717958 * i / (n - 1)));
}

void MakeSincFilter(float* filter, int32_t n, double cutoff) {
  if (!filter || n <= 0 || cutoff <= 0) return;
  std::vector<float> window(static_cast<size_t>(n));
  FillResamplerWindow(window.data(), n);
  double sum = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    // The sinc peak sits at index n / 2. Constant factors such as 1 / (2 x cutoff) have no effect
    // on the result, because the coefficients are rescaled by their sum afterwards.
    const double v = Sinc((i - n / 2) * cutoff * kPi) * window[static_cast<size_t>(i)] / (2.0 * cutoff);
    filter[i] = static_cast<float>(v);
    sum += v;
  }
  if (sum == 0.0) return;
  const double scale = 0.9999 / sum;
  for (int32_t i = 0; i < n; ++i) filter[i] = static_cast<float>(filter[i] * scale);
}

void FreeResamplerBuffers(ResamplerBuffers* buffers) {
  if (!buffers) return;
  // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
  for (auto& delay : buffers->rb_Delay) std::vector<float>().swap(delay);
  std::vector<float>().swap(buffers->rb_Filter);
  std::vector<float>().swap(buffers->rb_WorkFloat);
  std::vector<int16_t>().swap(buffers->rb_Work16);
  buffers->rb_Cursor[0] = buffers->rb_Cursor[1] = 0;
}

namespace {

// Needs rb_InputCapacity, srs_Taps, srs_FilterLength and srs_Ratio to be set already, since they
// give the sizes. Only the work buffer of the chosen sample kind is filled; the other stays empty,
// and RunOutputResampler tests for that.
void AllocResamplerBuffers(SincResamplerState* state, ResamplerBuffers* buffers, int32_t integer) {
  FreeResamplerBuffers(buffers);
  const int32_t in = std::max(buffers->rb_InputCapacity, 1);
  const int32_t taps = std::max(state->srs_Taps, 1);
  buffers->rb_Integer = integer;
  for (auto& delay : buffers->rb_Delay) delay.assign(static_cast<size_t>(taps) + 1, 0.0f);
  buffers->rb_Cursor[0] = buffers->rb_Cursor[1] = 0;
  buffers->rb_Filter.assign(static_cast<size_t>(std::max(state->srs_FilterLength, 0)) + 1, 0.0f);
  // Room for every output frame the input can make, both channels.
  const double ratio = std::max(state->srs_Ratio, 1.0);
  // For 1024 input frames at 48000 / 44100 this is 1115 frames, so 2294 elements with the reserve
  // of 64. Two channels are counted even for mono.
  const size_t out = static_cast<size_t>(std::ceil(in * ratio)) * 2 + 64;
  if (integer) {
    buffers->rb_Work16.assign(out, 0);
  } else {
    buffers->rb_WorkFloat.assign(out, 0.0f);
  }
  state->srs_RatioCopy = state->srs_Ratio;
  state->srs_AllocatedFilterLength = state->srs_FilterLength;
}

}  // namespace

void InitSincResampler(SincResamplerState* state, ResamplerBuffers* buffers, int32_t integer) {
  if (!state || !buffers || state->srs_InputRate <= 0 || state->srs_OutputRate <= 0) return;
  state->srs_Ready = 1;
  const int64_t lcm = LeastCommonMultiple64(state->srs_InputRate, state->srs_OutputRate);
  state->srs_Ratio = static_cast<double>(state->srs_OutputRate) / state->srs_InputRate;
  // Inputs lie srs_Up apart and outputs srs_Down apart on a common axis at the LCM rate. From
  // 44100 to 48000 that is 160 and 147, and with 24 taps the filter has 3840 values.
  state->srs_Up = lcm / state->srs_InputRate;
  state->srs_Down = lcm / state->srs_OutputRate;
  state->srs_FilterLength = static_cast<int32_t>(state->srs_Up * state->srs_Taps);
  buffers->rb_OutputCapacity = static_cast<int32_t>(state->srs_Ratio * buffers->rb_InputCapacity);
  AllocResamplerBuffers(state, buffers, integer);
  double cutoff = 0.0;
  // The cutoff follows the lower of the two rates: the input's when upsampling, to suppress
  // images, and the output's when downsampling, to suppress aliasing.
  if (state->srs_InputRate < state->srs_OutputRate) {
    state->srs_OutputPhase = 0;
    cutoff = 1.0 / static_cast<double>(state->srs_Up);
  } else {
    // Starting one step back puts the first output at 0, so the very first input frame already
    // yields a frame.
    state->srs_OutputPhase = -state->srs_Down;
    cutoff = 1.0 / static_cast<double>(state->srs_Down);
  }
  MakeSincFilter(buffers->rb_Filter.data(), state->srs_FilterLength, cutoff);
  state->srs_InputPhase = 0;
  buffers->rb_Cursor[0] = buffers->rb_Cursor[1] = 0;
}

double SetupSincResampler(int32_t inputFrames, double ratio, int32_t taps, SincResamplerState* state,
                          ResamplerBuffers* buffers, int32_t integer) {
  if (!state || !buffers || !(ratio > 0.0)) return 0.0;
  state->srs_Taps = taps > 0 ? taps : kSincTapsPerPhase;
  for (;;) {
    ChooseRates(ratio, state);
    if (state->srs_OutputRate <= 0) return 0.0;
    const int64_t lcm = LeastCommonMultiple64(state->srs_InputRate, state->srs_OutputRate);
    // A rate with few factors in common with 44100 would need a huge filter. The ratio is
    // therefore raised in tiny steps until the whole-number rate fits; 1.5 fits at once, as the
    // LCM 132300 / 44100 is 3. Callers have to go on with the returned ratio, which may be above
    // the one they asked for.
    if (lcm / 44100 <= kSincMaxUpStep) break;
    ratio *= 1.00001;
  }
  buffers->rb_InputCapacity = inputFrames;
  buffers->rb_OutputCapacity = static_cast<int32_t>(inputFrames * state->srs_Ratio);
  InitSincResampler(state, buffers, integer);
  return ratio;
}

void SetupResamplerBuffers(int32_t inputFrames, double ratio, SincResamplerState* state, ResamplerBuffers* buffers,
                           int32_t integer) {
  if (!state || !buffers) return;
  // The output capacity is simply the input count here. RunOutputResampler takes its limit from
  // the size of the work buffer, not from this field.
  buffers->rb_InputCapacity = buffers->rb_OutputCapacity = inputFrames;
  state->srs_Ratio = ratio;
  AllocResamplerBuffers(state, buffers, integer);
  // The linear kind makes up to ratio frames per input frame.
  const size_t out = static_cast<size_t>(std::ceil(std::max(inputFrames, 1) * std::max(ratio, 1.0))) * 2 + 64;
  if (integer) {
    buffers->rb_Work16.assign(out, 0);
  } else {
    buffers->rb_WorkFloat.assign(out, 0.0f);
  }
}

// The last samples stay in the state but have no influence: with both clocks at 0 the next output
// falls exactly on the next input frame.
void ResetLinearResamplerPhase(LinearResamplerState* state) {
  if (!state) return;
  state->lrs_OutputPhase = 0.0;
  state->lrs_InputTime = 0.0;
}

void ClearLinearResampler(LinearResamplerState* state) {
  if (state) *state = LinearResamplerState{};
}

int32_t LinearResampleFloat(int32_t frames, const float* input, float* output, int32_t capacity, int32_t channels,
                            double ratio, LinearResamplerState* state, TempoFollowRecord* follow, int32_t expected) {
  return LinearResample(frames, input, output, capacity, channels, ratio, state, 1.0, follow, expected);
}

int32_t LinearResample16(int32_t frames, const int16_t* input, int16_t* output, int32_t capacity, int32_t channels,
                         double ratio, LinearResamplerState* state, TempoFollowRecord* follow, int32_t expected) {
  return LinearResample(frames, input, output, capacity, channels, ratio, state, 0.98, follow, expected);
}

int32_t SincResample(int32_t frames, const float* inFloat, float* outFloat, const int16_t* in16, int16_t* out16,
                     int32_t capacity, int32_t channels, SincResamplerState* s, ResamplerBuffers* b) {
  if (!s || !b || frames <= 0 || s->srs_Up <= 0 || s->srs_Down <= 0) return 0;
  const int32_t c = channels == 1 ? 1 : 2;
  // One more than the taps, because an output between two inputs skips the newest sample and
  // reaches one further back.
  const int32_t lineLength = s->srs_Taps + 1;
  const int64_t length = s->srs_FilterLength;
  if (static_cast<int32_t>(b->rb_Delay[0].size()) < lineLength ||
      static_cast<int32_t>(b->rb_Delay[1].size()) < lineLength ||
      static_cast<int32_t>(b->rb_Filter.size()) < s->srs_FilterLength)
    return 0;
  const float* filter = b->rb_Filter.data();
  const int64_t up = s->srs_Up, down = s->srs_Down;
  const double gain = static_cast<double>(up);
  int32_t made = 0;
  for (int32_t i = 0; i < frames; ++i) {
    for (int32_t k = 0; k < c; ++k) {
      const double x = inFloat ? inFloat[i * c + k] : (in16 ? in16[i * c + k] : 0);
      int32_t& cursor = b->rb_Cursor[k];
      cursor = cursor + 1 >= lineLength ? 0 : cursor + 1;
      // The gain makes up for the upsampling: each output uses only every srs_Up-th coefficient,
      // about 1 / srs_Up of the filter's sum. The cursor moved first, so it points at the newest
      // sample.
      b->rb_Delay[k][static_cast<size_t>(cursor)] = static_cast<float>(x * gain);
    }
    s->srs_InputPhase += up;
    // Every output frame whose time has come against this input frame.
    while (s->srs_OutputPhase + down <= s->srs_InputPhase) {
      s->srs_OutputPhase += down;
      int64_t o = s->srs_InputPhase - s->srs_OutputPhase;
      // After the loop has run for one input, the next offset is at most up - 1. The exception is
      // the first output when downsampling, which starts from -srs_Down and gets an offset of up.
      o = std::clamp<int64_t>(o, 0, up - 1);
      if (made < capacity) {
        for (int32_t k = 0; k < c; ++k) {
          // The input t frames before the newest lies t x U - o after
          // the output's time on the upsampled axis.
          const float* delay = b->rb_Delay[k].data();
          int32_t d = b->rb_Cursor[k];
          double sum = 0.0;
          for (int32_t t = 0; t < lineLength; ++t) {
            // With up = 3 and 24 taps the filter has 72 values. Offset 0 uses t = 0 to 23; offset
            // 1 gives -1 for t = 0, which is skipped, then 2, 5 and so on up to 71 for t = 24.
            const int64_t at = t * up - o;
            if (at >= 0 && at < length) sum += filter[at] * delay[d];
            d = d == 0 ? lineLength - 1 : d - 1;
          }
          if (outFloat) outFloat[made * c + k] = static_cast<float>(sum);
          if (out16) out16[made * c + k] = ToSample<int16_t>(sum);
        }
        ++made;
      }
    }
    // Both clocks move together; keep them small.
    if (s->srs_OutputPhase > (int64_t{1} << 40)) {
      // Only the difference of the clocks matters, so both must be moved by the same amount.
      const int64_t shift = (s->srs_OutputPhase / (up * down)) * (up * down);
      s->srs_OutputPhase -= shift;
      s->srs_InputPhase -= shift;
    }
  }
  s->srs_Produced = made;
  return made;
}

// For 160 / 147 and 24 taps this is 13.06, cut to 13. The test on srs_Down covers a state that has
// not been set up, which would divide by zero.
int32_t SincResamplerLatency(const SincResamplerState* state) {
  if (!state || NearlyEqual(static_cast<double>(state->srs_Down), 0.0)) return 0;
  return static_cast<int32_t>(static_cast<double>(state->srs_Up) / static_cast<double>(state->srs_Down) *
                              (state->srs_Taps * 0.5));
}

// The size counts single samples, so a stereo frame takes two. Both vectors are emptied first
// because RunOutputResampler tells the ring's sample kind by which one holds data.
void ResetOutputRing(ResamplerOutputRing* ring, int32_t elements, int32_t integer) {
  if (!ring) return;
  ring->ror_Size = std::max(elements, 2);
  ring->ror_Float.clear();
  ring->ror_Int16.clear();
  if (integer) {
    ring->ror_Int16.assign(static_cast<size_t>(ring->ror_Size), 0);
  } else {
    ring->ror_Float.assign(static_cast<size_t>(ring->ror_Size), 0.0f);
  }
  ring->ror_WriteCount = ring->ror_ReadCount = 0;
}

int32_t RunOutputResampler(const OutputResamplerCall& call, LinearResamplerState* linear, SincResamplerState* sinc,
                           ResamplerBuffers* buffers, ResamplerOutputRing* ring) {
  if ((!call.orc_InFloat && !call.orc_In16) || (!call.orc_OutFloat && !call.orc_Out16) || !buffers || !ring ||
      ring->ror_Size <= 0) {
    // On this path the caller's output block is left as it was, not filled with silence.
    ReportStretchDiagnostic(2, 1, 0, "Resample Buffer fehlt");
    return 0;
  }
  int32_t f = sinc ? SincResamplerLatency(sinc) : 0;
  const bool unity = call.orc_Ratio == 1.0;
  const int32_t g = call.orc_Channels == 1 ? 1 : 2;
  const float* fromFloat = call.orc_InFloat;
  const int16_t* from16 = call.orc_In16;
  int32_t produced = 0;
  int64_t elements = 0;
  TempoFollowRecord* follow = call.orc_TempoFollow ? call.orc_Follow : nullptr;
  if ((!unity && call.orc_Ratio > 0) || call.orc_TempoFollow) {
    if (g == 1) --f;
    // Any other quality, or 24 without a sinc state, makes no elements, so the block is served
    // from what the ring still holds. The tempo-follow record reaches the linear kind alone.
    if (call.orc_Quality == 0 || call.orc_Quality == 8) {
      int32_t made = 0;
      if (call.orc_InFloat && !buffers->rb_WorkFloat.empty())
        made = LinearResampleFloat(call.orc_InputFrames, call.orc_InFloat, buffers->rb_WorkFloat.data(),
                                   static_cast<int32_t>(buffers->rb_WorkFloat.size()) / g, g, call.orc_Ratio, linear,
                                   follow, call.orc_OutputFrames);
      else if (call.orc_In16 && !buffers->rb_Work16.empty())
        made = LinearResample16(call.orc_InputFrames, call.orc_In16, buffers->rb_Work16.data(),
                                static_cast<int32_t>(buffers->rb_Work16.size()) / g, g, call.orc_Ratio, linear, follow,
                                call.orc_OutputFrames);
      produced = made;
      elements = static_cast<int64_t>(made) * g;
      // Linear interpolation has no filter delay to drop.
      f = 0;
    } else if (call.orc_Quality == 24 && sinc) {
      const int32_t capacity = static_cast<int32_t>(
          (call.orc_InFloat ? buffers->rb_WorkFloat.size() : buffers->rb_Work16.size()) / static_cast<size_t>(g));
      produced = SincResample(call.orc_InputFrames, call.orc_InFloat,
                              call.orc_InFloat && !buffers->rb_WorkFloat.empty() ? buffers->rb_WorkFloat.data()
                                                                                  : nullptr,
                              call.orc_InFloat ? nullptr : call.orc_In16,
                              !call.orc_InFloat && !buffers->rb_Work16.empty() ? buffers->rb_Work16.data() : nullptr,
                              capacity, g, sinc, buffers);
      elements = static_cast<int64_t>(produced) * g;
    }
    fromFloat = call.orc_InFloat ? buffers->rb_WorkFloat.data() : nullptr;
    from16 = call.orc_InFloat ? nullptr : buffers->rb_Work16.data();
  } else {
    produced = call.orc_InputFrames;
    elements = static_cast<int64_t>(call.orc_InputFrames) * g;
    f = 0;
  }
  // Into the ring; the first block drops the filter's delay.
  int64_t skip = 0;
  if (buffers->rb_FirstBlock && f > 0) {
    // Skipped elements are samples, not frames: a delay of 13 stereo frames drops 26.
    skip = std::min<int64_t>(static_cast<int64_t>(g) * f, elements);
    produced = std::max(produced - f, 0);
  }
  const bool toFloat = !ring->ror_Float.empty();
  for (int64_t e = skip; e < elements; ++e) {
    // The counts keep rising and are wrapped only for indexing, so their difference is the number
    // of unread elements. The ring must be large enough for that backlog, because writing wraps
    // onto the oldest elements.
    const size_t at = static_cast<size_t>(ring->ror_WriteCount % ring->ror_Size);
    if (toFloat) {
      ring->ror_Float[at] = fromFloat ? fromFloat[e] : (from16 ? from16[e] / 32768.0f : 0.0f);
    } else {
      ring->ror_Int16[at] = from16 ? from16[e] : ToSample<int16_t>(fromFloat ? fromFloat[e] * 32768.0 : 0.0);
    }
    ++ring->ror_WriteCount;
  }
  // The block: what the ring holds, silence for what it does not (yet).
  const int64_t want = static_cast<int64_t>(call.orc_OutputFrames) * g;
  for (int64_t e = 0; e < want; ++e) {
    const bool have = ring->ror_ReadCount < ring->ror_WriteCount;
    const size_t at = static_cast<size_t>(ring->ror_ReadCount % ring->ror_Size);
    if (call.orc_OutFloat) {
      call.orc_OutFloat[e] = !have ? 0.0f : (toFloat ? ring->ror_Float[at] : ring->ror_Int16[at] / 32768.0f);
    }
    if (call.orc_Out16) {
      call.orc_Out16[e] = !have ? int16_t{0}
                                : (toFloat ? ToSample<int16_t>(ring->ror_Float[at] * 32768.0) : ring->ror_Int16[at]);
    }
    // Silence does not advance the read count, so elements that arrive later are delayed rather
    // than lost.
    if (have) ++ring->ror_ReadCount;
  }
  // Cleared after every completed call, including one that copies at ratio 1. The owner has to set
  // it again before a restart if the filter delay is to be dropped.
  buffers->rb_FirstBlock = 0;
  return produced;
}
