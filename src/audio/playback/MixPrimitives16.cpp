/*
 * Mixes, pans, ramps and resamples blocks of samples in buffers the caller owns. The 16-bit pan
 * entries turn the pan into one treatment per channel (pass, scale or skip), and the dispatch
 * functions turn `set` into a template argument, so neither choice is left to the sample loops.
 * PanRun gives groups of four frames to the SSE2 kernel when it is active and the remainder to the
 * plain loop. The resamplers keep phase and last frame in file-level records between calls, so
 * ResetResamplers has to come before an unrelated stream.
 */
#include "audio/playback/MixPrimitives16.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "audio/output/AudioEngine.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define JX_MIX_SSE2 1
#endif

namespace {

#if defined(JX_MIX_SSE2)
std::atomic<MixKernels> activeKernels{MixKernels::kSse2};
#else
std::atomic<MixKernels> activeKernels{MixKernels::kPlain};
#endif

// On overflow the sum becomes the limit on the side of the added value.
inline int16_t AddSaturated(int16_t destination, int32_t value, int32_t& counter) {
  return SaturateToInt16(int64_t{destination} + value, counter);
}

// Stores or adds one sample. Storing narrows without a check, so the value must already fit 16
// bits; it does here, as a right shift and gains of at most 1 never make a sample larger.
template <bool kSet>
inline void Put(int16_t* destination, int32_t value, int32_t& counter) {
  if constexpr (kSet)
    *destination = static_cast<int16_t>(value);
  else
    *destination = AddSaturated(*destination, value, counter);
}

// The next source frame, shifted; a mono sample feeds both sides.
template <int kSourceChannels>
inline void ReadFrame(const int16_t* src, int32_t i, int32_t shift, int32_t& left, int32_t& right) {
  if constexpr (kSourceChannels == 2) {
    left = src[2 * i] >> shift;
    right = src[2 * i + 1] >> shift;
  } else {
    left = right = src[i] >> shift;
  }
}

// One constant-gain pan kernel: each channel is either passed, scaled by
// g / 32768, or (mono sources only) left untouched.
enum class Channel { kPass, kScale, kSkip };

// The plain loop gives the results the SSE2 version has to match. A skipped channel is not written
// even when kSet is true, so the destination keeps its old samples there.
template <int kSourceChannels, Channel kLeft, Channel kRight, bool kSet>
void PanKernel(const int16_t* src, int16_t* dst, int32_t frames, int32_t gainLeft, int32_t gainRight,
               int32_t shift) {
  int32_t clipsLeft = 0;
  int32_t clipsRight = 0;
  for (int32_t i = 0; i < frames; ++i) {
    int32_t left;
    int32_t right;
    ReadFrame<kSourceChannels>(src, i, shift, left, right);
    // A sample times a gain of at most 32767 stays below 2^30, so 32 bits hold it. With gain
    // 16384, 1000 gives 500 and -1 gives -1, as the shift rounds down.
    if constexpr (kLeft == Channel::kScale) left = (left * gainLeft) >> 15;
    if constexpr (kRight == Channel::kScale) right = (right * gainRight) >> 15;
    if constexpr (kLeft != Channel::kSkip) Put<kSet>(dst + 2 * i, left, clipsLeft);
    if constexpr (kRight != Channel::kSkip) Put<kSet>(dst + 2 * i + 1, right, clipsRight);
  }
  ClipCountLeft += clipsLeft;
  ClipCountRight += clipsRight;
}

#if defined(JX_MIX_SSE2)
// Lanes of a stereo register: even values are left samples, odd ones right.
inline __m128i ChannelMask(bool left, bool right) {
  // -1 sets all 16 bits of a lane. _mm_set_epi16 takes the highest lane first, so ending on l puts
  // the left sample in lane 0, its place in memory.
  const int16_t l = left ? -1 : 0;
  const int16_t r = right ? -1 : 0;
  return _mm_set_epi16(r, l, r, l, r, l, r, l);
}
inline __m128i Select(__m128i mask, __m128i whenSet, __m128i otherwise) {
  return _mm_or_si128(_mm_and_si128(mask, whenSet), _mm_andnot_si128(mask, otherwise));
}

// PanKernel four frames a step; returns the frames done (the rest, fewer than
// four, is left to the plain loop). The gain g <= 32767 fits a 16-bit lane, so
// (s x g) >> 15 is put together from the high and low halves of the product.
template <int kSourceChannels, Channel kLeft, Channel kRight, bool kSet>
int32_t PanKernelSse2(const int16_t* src, int16_t* dst, int32_t frames, int32_t gainLeft, int32_t gainRight,
                      int32_t shift) {
  constexpr bool kScales = kLeft == Channel::kScale || kRight == Channel::kScale;
  constexpr bool kSkips = kLeft == Channel::kSkip || kRight == Channel::kSkip;
  const __m128i count = _mm_cvtsi32_si128(shift);
  // The casts keep gains of 0 to 32767; 32768 would turn into -32768. Unity gain therefore goes
  // through kPass, not through a multiplication.
  const auto gl = static_cast<int16_t>(gainLeft);
  const auto gr = static_cast<int16_t>(gainRight);
  const __m128i gains = _mm_set_epi16(gr, gl, gr, gl, gr, gl, gr, gl);
  const __m128i scaleMask = ChannelMask(kLeft == Channel::kScale, kRight == Channel::kScale);
  const __m128i skipMask = ChannelMask(kLeft == Channel::kSkip, kRight == Channel::kSkip);
  int32_t clipsLeft = 0;
  int32_t clipsRight = 0;
  const int32_t steps = frames / 4;
  for (int32_t i = 0; i < steps; ++i) {
    __m128i s;
    if constexpr (kSourceChannels == 2) {
      s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 8 * i));
    } else {
      // Reads just the four mono samples of this step, nothing past them, and doubles each: a b c
      // d becomes a a b b c c d d.
      const __m128i mono = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + 4 * i));
      s = _mm_unpacklo_epi16(mono, mono);
    }
    s = _mm_sra_epi16(s, count);
    if constexpr (kScales) {
      const __m128i high = _mm_mulhi_epi16(s, gains);
      const __m128i low = _mm_mullo_epi16(s, gains);
      // The high half shifted by 1 supplies the upper 15 bits of the result, bit 15 of the low
      // half the lowest one. For s = 3 and g = 16384 the product is 49152: high 0, low 49152,
      // result 1. Lanes outside the mask keep the unscaled sample.
      s = Select(scaleMask, _mm_or_si128(_mm_slli_epi16(high, 1), _mm_srli_epi16(low, 15)), s);
    }
    auto* out = reinterpret_cast<__m128i*>(dst + 8 * i);
    const __m128i d = _mm_loadu_si128(out);
    __m128i result;
    if constexpr (kSet) {
      // The store below covers all eight lanes, so skipped ones get their old content back.
      result = kSkips ? Select(skipMask, d, s) : s;
    } else {
      // A zero added to a skipped lane neither changes it nor counts as a clip.
      if constexpr (kSkips) s = _mm_andnot_si128(skipMask, s);
      result = _mm_adds_epi16(d, s);
      // A lane whose saturated sum differs from the wrapped one clipped.
      const int same = _mm_movemask_epi8(_mm_cmpeq_epi16(result, _mm_add_epi16(d, s)));
      if (same != 0xFFFF) {
        // The byte mask has two bits a lane: 0x3333 picks the left lanes, 0xCCCC the right ones,
        // and halving turns bits into samples. If just the first right sample clipped, same is
        // 0xFFF3, the right term finds the bits 0x000C and counts 1.
        clipsLeft += __builtin_popcount(~same & 0x3333) / 2;
        clipsRight += __builtin_popcount(~same & 0xCCCC) / 2;
      }
    }
    _mm_storeu_si128(out, result);
  }
  ClipCountLeft += clipsLeft;
  ClipCountRight += clipsRight;
  return steps * 4;
}
#endif

// For 10 frames with SSE2 active, PanKernelSse2 does 8 and PanKernel the last 2. Below four frames
// the SSE2 kernel returns 0 and the plain loop does the whole block.
template <int kSourceChannels, Channel kLeft, Channel kRight, bool kSet>
void PanRun(const int16_t* src, int16_t* dst, int32_t frames, int32_t gainLeft, int32_t gainRight, int32_t shift) {
  int32_t done = 0;
#if defined(JX_MIX_SSE2)
  if (activeKernels.load(std::memory_order_relaxed) == MixKernels::kSse2)
    done = PanKernelSse2<kSourceChannels, kLeft, kRight, kSet>(src, dst, frames, gainLeft, gainRight, shift);
#endif
  if (done < frames)
    PanKernel<kSourceChannels, kLeft, kRight, kSet>(src + done * kSourceChannels, dst + 2 * done, frames - done,
                                                    gainLeft, gainRight, shift);
}

template <int kSourceChannels, Channel kLeft, Channel kRight>
void PanDispatch(const int16_t* src, int16_t* dst, int32_t frames, int32_t gainLeft, int32_t gainRight, int32_t shift,
                 bool set) {
  if (set)
    PanRun<kSourceChannels, kLeft, kRight, true>(src, dst, frames, gainLeft, gainRight, shift);
  else
    PanRun<kSourceChannels, kLeft, kRight, false>(src, dst, frames, gainLeft, gainRight, shift);
}

// A ramped gain on one channel: f runs from g0 << 16 by a constant step a
// frame, the sample is scaled by f / 2^31.
template <int kSourceChannels, bool kRampLeft, bool kSet>
void RampKernel(const int16_t* src, int16_t* dst, int32_t frames, int32_t g0, int32_t g1, int32_t shift) {
  if (frames <= 0) return;
  // 64 bits are needed: unity gain 32768 << 16 is 2^31, one more than int32_t holds.
  int64_t factor = int64_t{g0} << 16;
  // The last frame stays one step short of g1, so a following block that starts at g1 continues
  // the line. From 0 to 32768 over 4 frames the gains are 0, 1/4, 1/2 and 3/4.
  const int64_t step = ((int64_t{g1} << 16) - (int64_t{g0} << 16)) / frames;
  int32_t clipsLeft = 0;
  int32_t clipsRight = 0;
  for (int32_t i = 0; i < frames; ++i) {
    int32_t left;
    int32_t right;
    ReadFrame<kSourceChannels>(src, i, shift, left, right);
    if constexpr (kRampLeft)
      left = static_cast<int32_t>((left * factor) >> 31);
    else
      right = static_cast<int32_t>((right * factor) >> 31);
    Put<kSet>(dst + 2 * i, left, clipsLeft);
    Put<kSet>(dst + 2 * i + 1, right, clipsRight);
    factor += step;
  }
  ClipCountLeft += clipsLeft;
  ClipCountRight += clipsRight;
}

template <int kSourceChannels, bool kRampLeft>
void RampDispatch(const int16_t* src, int16_t* dst, int32_t frames, int32_t g0, int32_t g1, int32_t shift, bool set) {
  if (set)
    RampKernel<kSourceChannels, kRampLeft, true>(src, dst, frames, g0, g1, shift);
  else
    RampKernel<kSourceChannels, kRampLeft, false>(src, dst, frames, g0, g1, shift);
}

// One record for each kind of stream. Two streams of the same kind can't take turns block by
// block: each would go on from the other's phase and previous frame.
ResamplerState stereo16State{};
ResamplerState mono16State{};
ResamplerState stereo24State{};

// Puts the three little-endian bytes in the upper 24 bits, then shifts down so that the sign
// spreads: FF FF FF becomes -1.
inline int32_t Read24(const uint8_t* p) {
  return static_cast<int32_t>((uint32_t{p[0]} << 8) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 24)) >> 8;
}
inline void Write24(uint8_t* p, int32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value >> 16);
}

}  // namespace

MixKernels ActiveMixKernels() { return activeKernels.load(std::memory_order_relaxed); }

// The choice is bound to the build: compiled without SSE2, a request for kSse2 is stored as
// kPlain, so ActiveMixKernels names the kernel that really runs.
void UseMixKernels(MixKernels kernels) {
#if !defined(JX_MIX_SSE2)
  kernels = MixKernels::kPlain;
#endif
  activeKernels.store(kernels, std::memory_order_relaxed);
}

// An odd last value of count is ignored. Pan -16384 leaves the left as it is and gives the right a
// gain of 16384, one half. At -32768 the right gain is 0, so with `set` silence is written there,
// not skipped.
void MixStereo16(const int16_t* src, int16_t* dst, int32_t count, int32_t pan, int32_t shift, bool set) {
  const int32_t frames = count / 2;
  if (frames <= 0) return;
  if (pan == 0)
    PanDispatch<2, Channel::kPass, Channel::kPass>(src, dst, frames, 0, 0, shift, set);
  else if (pan < 0)
    PanDispatch<2, Channel::kPass, Channel::kScale>(src, dst, frames, 0, pan + 32768, shift, set);
  else
    PanDispatch<2, Channel::kScale, Channel::kPass>(src, dst, frames, 32768 - pan, 0, shift, set);
}

// The two ends must be tested before the signs. At 32767 the formula would still give the left a
// gain of 1 / 32768; skipping leaves that side of the destination as it was, also with `set`.
void MixMonoToStereo16(const int16_t* src, int16_t* dst, int32_t count, int32_t pan, int32_t shift, bool set) {
  const int32_t frames = count / 2;
  if (frames <= 0) return;
  if (pan == 0)
    PanDispatch<1, Channel::kPass, Channel::kPass>(src, dst, frames, 0, 0, shift, set);
  else if (pan == 32767)
    PanDispatch<1, Channel::kSkip, Channel::kPass>(src, dst, frames, 0, 0, shift, set);
  else if (pan == -32768)
    PanDispatch<1, Channel::kPass, Channel::kSkip>(src, dst, frames, 0, 0, shift, set);
  else if (pan > 0)
    PanDispatch<1, Channel::kScale, Channel::kPass>(src, dst, frames, 32768 - pan, 0, shift, set);
  else
    PanDispatch<1, Channel::kPass, Channel::kScale>(src, dst, frames, 0, pan + 32768, shift, set);
}

void MixStereoFloat(const float* src, float* dst, int32_t count, int32_t pan, int32_t /*shift*/, bool set) {
  const int32_t frames = count / 2;
  if (frames <= 0) return;
  float gainLeft = 1.0f;
  float gainRight = 1.0f;
  if (pan < 0) gainRight = static_cast<float>(pan + 32768) / 32768.0f;
  if (pan > 0) gainLeft = static_cast<float>(32768 - pan) / 32768.0f;
  // In place, `set` has no say, since adding the buffer to itself would double it. Just the
  // channel away from the pan is multiplied, and a centred pan needs no work.
  if (src == dst) {
    if (pan == 0) return;
    const int32_t channel = pan < 0 ? 1 : 0;
    const float gain = pan < 0 ? gainRight : gainLeft;
    for (int32_t i = 0; i < frames; ++i) dst[2 * i + channel] *= gain;
    return;
  }
  if (set) {
    for (int32_t i = 0; i < frames; ++i) {
      dst[2 * i] = src[2 * i] * gainLeft;
      dst[2 * i + 1] = src[2 * i + 1] * gainRight;
    }
  } else {
    for (int32_t i = 0; i < frames; ++i) {
      dst[2 * i] += src[2 * i] * gainLeft;
      dst[2 * i + 1] += src[2 * i + 1] * gainRight;
    }
  }
}

// Adds in every case; there is no `set`. The buffers must not overlap: frame 0 already writes
// dst[1], which would be the source of frame 1.
void MixMonoToStereoFloat(const float* src, float* dst, int32_t count, int32_t pan) {
  const int32_t frames = count / 2;
  if (frames <= 0) return;
  float gainLeft = 1.0f;
  float gainRight = 1.0f;
  if (pan == -32768)
    gainRight = 0.0f;
  else if (pan == 32767)
    gainLeft = 0.0f;
  else if (pan < 0)
    gainRight = static_cast<float>(pan + 32768) / 32768.0f;
  else if (pan > 0)
    gainLeft = static_cast<float>(32768 - pan) / 32768.0f;
  for (int32_t i = 0; i < frames; ++i) {
    dst[2 * i] += src[i] * gainLeft;
    dst[2 * i + 1] += src[i] * gainRight;
  }
}

// The four ramp entries take a length in frames, whereas the constant-gain ones above take twice
// that number.
void MixStereo16RampLeft(const int16_t* src, int16_t* dst, int32_t frames, int32_t g0, int32_t g1, int32_t shift,
                         bool set) {
  RampDispatch<2, true>(src, dst, frames, g0, g1, shift, set);
}
void MixStereo16RampRight(const int16_t* src, int16_t* dst, int32_t frames, int32_t g0, int32_t g1, int32_t shift,
                          bool set) {
  RampDispatch<2, false>(src, dst, frames, g0, g1, shift, set);
}
void MixMonoToStereo16RampLeft(const int16_t* src, int16_t* dst, int32_t frames, int32_t g0, int32_t g1,
                               int32_t shift, bool set) {
  RampDispatch<1, true>(src, dst, frames, g0, g1, shift, set);
}
void MixMonoToStereo16RampRight(const int16_t* src, int16_t* dst, int32_t frames, int32_t g0, int32_t g1,
                                int32_t shift, bool set) {
  RampDispatch<1, false>(src, dst, frames, g0, g1, shift, set);
}

// The gain moves on with each value, not each frame, so the two samples of a stereo frame lie one
// step apart.
void VolumeRamp16(int16_t* samples, int32_t count, uint32_t gainStart, uint32_t gainEnd) {
  if (count <= 0) return;
  const double step = (static_cast<double>(gainEnd) - static_cast<double>(gainStart)) / count;
  const bool rising = step >= 0;
  const double magnitude = std::fabs(step);
  const auto whole = static_cast<int64_t>(magnitude);
  // The step is split into a whole part and a 32-bit fraction, whose overflow in the accumulator
  // carries 1 into the gain. From 0 to 10 over 4 values the step is 2.5, and the samples get the
  // gains 0, 2, 5 and 7.
  const auto fraction = static_cast<uint32_t>((magnitude - static_cast<double>(whole)) * 4294967296.0);
  int64_t gain = gainStart;
  uint32_t accumulator = 0;
  int32_t clips = 0;
  for (int32_t i = 0; i < count; ++i) {
    int32_t clipped = 0;
    samples[i] = SaturateToInt16((int64_t{samples[i]} * gain) >> 16, clipped);
    if (rising) clips += clipped;
    const uint32_t before = accumulator;
    accumulator += fraction;
    const int64_t advance = whole + (accumulator < before ? 1 : 0);
    gain += rising ? advance : -advance;
  }
  ClipCountLeft += clips;
  ClipCountRight += clips;
}

// Level 16384 leaves the factor unchanged; factor 65536 with level 8192 gives 32768, half gain.
// The results become unsigned, so they must not be negative.
void ScaledVolumeRamp16(int16_t* samples, int32_t count, int32_t levelStart, int32_t levelEnd, int32_t factor) {
  const auto start = static_cast<uint32_t>(int64_t{factor} * levelStart / 16384);
  const auto end = static_cast<uint32_t>(int64_t{factor} * levelEnd / 16384);
  VolumeRamp16(samples, count, start, end);
}

void ApplyGain16(int16_t* samples, int32_t count, int32_t gain) {
  for (int32_t i = 0; i < count; ++i) {
    int32_t clipped = 0;
    samples[i] = SaturateToInt16((int64_t{samples[i]} * gain) >> 16, clipped);
    if (clipped) {
      // The side comes from the address, not the index, so a call may start in the middle of a
      // frame. It relies on frames that begin at a multiple of 4 bytes.
      if ((reinterpret_cast<uintptr_t>(samples + i) & 3) == 2)
        ++ClipCountRight;
      else
        ++ClipCountLeft;
    }
  }
}

void InterleaveChannels16(const int16_t* left, const int16_t* right, int16_t* dst, int32_t bytes) {
  for (int32_t i = 0; i < bytes / 2; ++i) {
    dst[2 * i] = left[i];
    dst[2 * i + 1] = right[i];
  }
}

void DeinterleaveChannels16(const int16_t* src, int16_t* left, int16_t* right, int32_t bytes) {
  for (int32_t i = 0; i < bytes / 2; ++i) {
    left[i] = src[2 * i];
    right[i] = src[2 * i + 1];
  }
}

namespace {

// The sample formats of the resamplers: how a value is read and written, and
// how two neighbours are interpolated at a 16-bit phase.
struct Pcm16 {
  static constexpr int32_t kBytes = 2;
  static int32_t Read(const uint8_t* p) {
    int16_t value;
    std::memcpy(&value, p, 2);
    return value;
  }
  static void Write(uint8_t* p, int32_t value) {
    const auto narrow = static_cast<int16_t>(value);
    std::memcpy(p, &narrow, 2);
  }
  // The difference wraps in 16 bits, as the kernel always did.
  static int32_t Interpolate(int32_t previous, int32_t current, uint32_t phase) {
    const int32_t difference = static_cast<int16_t>(current - previous);
    // The 16-bit difference also keeps the product in 32 bits: at most 32768 x 65535, just under
    // 2^31.
    return previous + ((difference * static_cast<int32_t>(phase)) >> 16);
  }
};

struct Pcm24 {
  static constexpr int32_t kBytes = 3;
  static int32_t Read(const uint8_t* p) { return Read24(p); }
  static void Write(uint8_t* p, int32_t value) { Write24(p, value); }
  static int32_t Interpolate(int32_t previous, int32_t current, uint32_t phase) {
    // Two 24-bit values can lie almost 2^24 apart; times a 16-bit phase, that needs 64 bits.
    return static_cast<int32_t>(previous + (((int64_t{current} - previous) * phase) >> 16));
  }
};

// Makes `frames` output frames of `width` channels; returns the source bytes
// consumed. The state carries the phase and the previous frame on.
template <typename Format>
int64_t RunResampler(ResamplerState& state, uint8_t* dst, const uint8_t* src, int32_t frames, double step,
                     int32_t width) {
  const auto step16 = static_cast<uint32_t>(step * 65536.0);
  const int32_t frameBytes = Format::kBytes * width;
  const uint8_t* in = src;
  uint32_t phase = state.rs_Phase;
  int32_t previous[2] = {state.rs_PreviousLeft, state.rs_PreviousRight};
  for (int32_t i = 0; i < frames; ++i) {
    phase += step16;
    // Each whole 65536 steps over one source frame, which becomes the previous one. With step 1.5
    // from phase 0, the first output lies halfway between frames 0 and 1, the second exactly on
    // frame 2.
    while (phase >= 65536) {
      phase -= 65536;
      for (int32_t c = 0; c < width; ++c) previous[c] = Format::Read(in + c * Format::kBytes);
      in += frameBytes;
    }
    uint8_t* out = dst + int64_t{i} * frameBytes;
    // The frame at `in` is read but not yet consumed, so the source must hold one frame more than
    // the number returned.
    for (int32_t c = 0; c < width; ++c)
      Format::Write(out + c * Format::kBytes,
                    Format::Interpolate(previous[c], Format::Read(in + c * Format::kBytes), phase));
  }
  state.rs_Source = in;
  state.rs_Destination = dst + int64_t{frames} * frameBytes;
  state.rs_Phase = phase;
  state.rs_PreviousLeft = previous[0];
  state.rs_PreviousRight = previous[1];
  return in - src;
}

}  // namespace

// Any channel count but 2 is treated as mono, and count / 2 frames are made there too: count 8
// gives 4 mono samples.
int32_t Resample16(int16_t* dst, const int16_t* src, int32_t count, double step, int32_t channels) {
  if (count <= 0) return 0;
  const int32_t width = channels == 2 ? 2 : 1;
  const int64_t bytes = RunResampler<Pcm16>(channels == 2 ? stereo16State : mono16State,
                                            reinterpret_cast<uint8_t*>(dst), reinterpret_cast<const uint8_t*>(src),
                                            count / 2, step, width);
  return static_cast<int32_t>(bytes / 2 / width);
}

int32_t Resample24(uint8_t* dst, const uint8_t* src, int32_t count, double step, int32_t channels) {
  if (count <= 0) return 0;
  const int64_t bytes = RunResampler<Pcm24>(stereo24State, dst, src, count / 2, step, 2);
  return static_cast<int32_t>(bytes / (channels > 0 ? channels : 1) / 3);
}

void ResetResamplers() {
  stereo16State = {};
  mono16State = {};
  stereo24State = {};
}
