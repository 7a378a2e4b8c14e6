// The engine's output resampler: turns the grain output, whose rate differs
// from the wanted output by the resample ratio, into output frames. Quality 0
// or 8 interpolates linearly; quality 24 runs a polyphase windowed-sinc
// filter with 24 taps per phase between a pair of integer rates.
#pragma once

#include <cstdint>
#include <vector>

struct TempoFollowRecord;

constexpr int32_t kSincTapsPerPhase = 24;
constexpr int64_t kSincMaxUpStep = 1280;  // LCM / 44100 at most: bounds the filter to 1280 x 24 values

struct SincResamplerState {
  int32_t srs_OutputRate = 0;
  int32_t srs_InputRate = 0;
  double srs_Ratio = 0.0;  // output rate / input rate
  double srs_RatioCopy = 0.0;
  int64_t srs_Up = 0;    // LCM / input rate
  int64_t srs_Down = 0;  // LCM / output rate
  int32_t srs_FilterLength = 0;
  int32_t srs_AllocatedFilterLength = 0;
  int32_t srs_Produced = 0;
  int64_t srs_InputPhase = 0;
  int64_t srs_OutputPhase = 0;
  int32_t srs_Taps = kSincTapsPerPhase;
  int32_t srs_Ready = 0;
};

// The delay lines, the filter and the work buffers of one resampler.
struct ResamplerBuffers {
  std::vector<float> rb_Delay[2];
  int32_t rb_Cursor[2] = {0, 0};
  std::vector<float> rb_Filter;
  std::vector<float> rb_WorkFloat;
  std::vector<int16_t> rb_Work16;
  int32_t rb_Integer = 0;  // 1: the 16-bit kind
  int32_t rb_InputCapacity = 0;
  int32_t rb_OutputCapacity = 0;
  int32_t rb_FirstBlock = 0;
};

struct LinearResamplerState {
  double lrs_OutputPhase = 0.0;
  double lrs_InputTime = 0.0;
  double lrs_Current[2] = {0.0, 0.0};
  double lrs_Previous[2] = {0.0, 0.0};
};

int64_t GreatestCommonDivisor64(int64_t a, int64_t b);
int64_t LeastCommonMultiple64(int64_t a, int64_t b);
double Sinc(double x);
void FillResamplerWindow(float* values, int32_t n);
// n low-pass coefficients of cutoff c (of the upsampled rate), summing to 0.9999.
void MakeSincFilter(float* filter, int32_t n, double cutoff);

// Chooses the rate pair for `ratio` (output / input) and prepares the
// filter; the ratio reached (nudged by 1.00001 until the pair fits), 0 for 0.
double SetupSincResampler(int32_t inputFrames, double ratio, int32_t taps, SincResamplerState* state,
                          ResamplerBuffers* buffers, int32_t integer);
void InitSincResampler(SincResamplerState* state, ResamplerBuffers* buffers, int32_t integer);
void SetupResamplerBuffers(int32_t inputFrames, double ratio, SincResamplerState* state, ResamplerBuffers* buffers,
                           int32_t integer);
void FreeResamplerBuffers(ResamplerBuffers* buffers);

void ResetLinearResamplerPhase(LinearResamplerState* state);
void ClearLinearResampler(LinearResamplerState* state);
// Frames made from `frames` interleaved input frames at `ratio` (output
// frames per input frame); 0 for a ratio of 0 or exactly 1. At most
// `capacity` frames are written. With a tempo-follow record that follows,
// its ring gives the pace instead: by input frame (read-ahead 0) a value
// is the input frames an output frame takes, by output frame (1) the
// output frames an input frame gives; its totals count the frames made
// beyond the `expected` ones, and those expected.
int32_t LinearResampleFloat(int32_t frames, const float* input, float* output, int32_t capacity, int32_t channels,
                            double ratio, LinearResamplerState* state, TempoFollowRecord* follow = nullptr,
                            int32_t expected = 0);
int32_t LinearResample16(int32_t frames, const int16_t* input, int16_t* output, int32_t capacity, int32_t channels,
                         double ratio, LinearResamplerState* state, TempoFollowRecord* follow = nullptr,
                         int32_t expected = 0);
// The polyphase filter over `frames` input frames (float or 16-bit input,
// the other null); frames made, also left in the state.
int32_t SincResample(int32_t frames, const float* inFloat, float* outFloat, const int16_t* in16, int16_t* out16,
                     int32_t capacity, int32_t channels, SincResamplerState* state, ResamplerBuffers* buffers);
// The filter's delay in output frames: trunc(U / D x taps / 2).
int32_t SincResamplerLatency(const SincResamplerState* state);

// The engine's output ring: what the resampler made and the block has not
// taken yet; it wraps at `ror_Size` elements.
struct ResamplerOutputRing {
  std::vector<float> ror_Float;
  std::vector<int16_t> ror_Int16;
  int64_t ror_WriteCount = 0;  // elements
  int64_t ror_ReadCount = 0;
  int32_t ror_Size = 0;
};
void ResetOutputRing(ResamplerOutputRing* ring, int32_t elements, int32_t integer);

struct OutputResamplerCall {
  const float* orc_InFloat = nullptr;
  float* orc_OutFloat = nullptr;
  const int16_t* orc_In16 = nullptr;
  int16_t* orc_Out16 = nullptr;
  int32_t orc_InputFrames = 0;
  int32_t orc_OutputFrames = 0;
  double orc_Ratio = 1.0;
  int32_t orc_Channels = 2;
  int32_t orc_Quality = 0;
  int32_t orc_TempoFollow = 0;
  TempoFollowRecord* orc_Follow = nullptr;  // the ring the linear kind follows while tempo following is on
};
// Resamples the grain output into the output ring and takes the block's
// frames from it; the frames the resampler made this call (the filter's
// delay dropped on the first block).
int32_t RunOutputResampler(const OutputResamplerCall& call, LinearResamplerState* linear, SincResamplerState* sinc,
                           ResamplerBuffers* buffers, ResamplerOutputRing* ring);
