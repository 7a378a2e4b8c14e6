// The sample kernels of the real-time mixing: a source block written into or
// added to a stereo destination with a pan position, volume ramps with
// saturation, channel (de)interleaving, and linear-interpolation rate
// conversion in 16.16 fixed point. Caller-owned buffers, no allocation.
//
// Pan: -32768 full left .. 32767 full right, 0 centre. A positive pan scales
// the left channel by (32768 - pan) / 32768, a negative one the right channel
// by (pan + 32768) / 32768. `shift` attenuates every source sample first
// (arithmetic right shift, 6 dB a step); `set` overwrites instead of adding.
// Every add saturates at 32767 / -32768 and counts the clipped sample in
// ClipCountLeft or ClipCountRight by its channel.
#pragma once

#include <cstdint>

// A value limited to 16 bits; a value that had to be limited counts in
// `clips`.
inline int16_t SaturateToInt16(int64_t value, int32_t& clips) {
  if (value > 32767) {
    ++clips;
    return 32767;
  }
  if (value < -32768) {
    ++clips;
    return -32768;
  }
  return static_cast<int16_t>(value);
}
// The same after rounding to the nearest integer, ties to even (adding and
// taking away 1.5 x 2^52 leaves the rounded value in a double).
inline int16_t RoundToInt16(double value, int32_t& clips) {
  constexpr double kRound = 6755399441055744.0;
  if (value >= 32767.5) {
    ++clips;
    return 32767;
  }
  if (value <= -32768.5) {
    ++clips;
    return -32768;
  }
  return static_cast<int16_t>((value + kRound) - kRound);
}

// The constant-gain pan kernels run eight values a step with SSE2 where the
// processor has it; the plain loops give the same samples and clip counts.
// Tests and benchmarks choose between them; the program starts on the fastest.
enum class MixKernels { kPlain, kSse2 };
MixKernels ActiveMixKernels();
// kSse2 stays plain on a processor without it.
void UseMixKernels(MixKernels kernels);

// count: values of the stereo destination (twice the frames).
void MixStereo16(const int16_t* src, int16_t* dst, int32_t count, int32_t pan, int32_t shift, bool set);
void MixMonoToStereo16(const int16_t* src, int16_t* dst, int32_t count, int32_t pan, int32_t shift, bool set);
// Float buses: no shift and no clipping. Source and destination may be the
// same buffer: the gain is then applied in place.
void MixStereoFloat(const float* src, float* dst, int32_t count, int32_t pan, int32_t shift, bool set);
void MixMonoToStereoFloat(const float* src, float* dst, int32_t count, int32_t pan);

// Ramped pan gains g0 -> g1 (0..32768) on one channel over `frames` frames;
// the other channel passes unscaled.
void MixStereo16RampLeft(const int16_t* src, int16_t* dst, int32_t frames, int32_t g0, int32_t g1, int32_t shift,
                         bool set);
void MixStereo16RampRight(const int16_t* src, int16_t* dst, int32_t frames, int32_t g0, int32_t g1, int32_t shift,
                          bool set);
void MixMonoToStereo16RampLeft(const int16_t* src, int16_t* dst, int32_t frames, int32_t g0, int32_t g1,
                               int32_t shift, bool set);
void MixMonoToStereo16RampRight(const int16_t* src, int16_t* dst, int32_t frames, int32_t g0, int32_t g1,
                                int32_t shift, bool set);

// Gains in 16.16 fixed point (65536 unity), in place, clamped to 16 bits.
// A rising or constant ramp counts each clipped sample in both counters.
void VolumeRamp16(int16_t* samples, int32_t count, uint32_t gainStart, uint32_t gainEnd);
// VolumeRamp16 with gains factor x level / 16384.
void ScaledVolumeRamp16(int16_t* samples, int32_t count, int32_t levelStart, int32_t levelEnd, int32_t factor);
// A clipped sample counts on the right when it is the second of its frame.
void ApplyGain16(int16_t* samples, int32_t count, int32_t gain);

// bytes: of one channel (2 a frame); nothing for bytes <= 0.
void InterleaveChannels16(const int16_t* left, const int16_t* right, int16_t* dst, int32_t bytes);
void DeinterleaveChannels16(const int16_t* src, int16_t* left, int16_t* right, int32_t bytes);

// Linear-interpolation rate conversion, `step` source frames per output
// frame. Each kind keeps one state record (phase and previous frame), so a
// long stream converts block by block without a seam; count / 2 output frames
// are made a call. Returns the source frames consumed.
struct ResamplerState {
  const void* rs_Source;
  void* rs_Destination;
  uint32_t rs_Phase;  // 16.16
  int32_t rs_PreviousLeft;
  int32_t rs_PreviousRight;
};
int32_t Resample16(int16_t* dst, const int16_t* src, int32_t count, double step, int32_t channels);
int32_t Resample24(uint8_t* dst, const uint8_t* src, int32_t count, double step, int32_t channels);
// Starts the next stream of every resampler at phase 0 from silence.
void ResetResamplers();
