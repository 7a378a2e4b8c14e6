// The look-ahead peak limiter that brings the declipper's output up to just
// below full scale: a level detector with attack and release, a 256-step
// gain table in 0.4 dB steps, a table gain recomputed at a fixed interval and
// smoothed, and a clipping stage that sees each peak a few milliseconds
// before it reaches the output, holds the reduction that long and never lets
// a sample pass the ceiling. Samples are floats in the 16-bit scale.
#pragma once

#include <cstdint>

constexpr int32_t kDynamicsTableSize = 256;
constexpr int32_t kDynamicsFlagClip = 4;
constexpr int32_t kDynamicsFlagNoCeiling = 32;

struct DynamicsChannel {
  float HeldPeak = 0.0f;
  float ClipTarget = 0.0f;
  float ClipGain = 0.0f;
  float HoldCount = 0.0f;
  float* LookaheadBuffer = nullptr;  // at least LookaheadLength + 1 floats
  float* LookaheadStart = nullptr;
  float* LookaheadPos = nullptr;
};

struct DynamicsState {
  // Parameters.
  float AttackMs = 0.0f;
  float ReleaseMs = 0.0f;
  float ThresholdDb = 0.0f;
  float UpperThresholdDb = 0.0f;
  float Ratio = 0.0f;
  float UpperRatio = 0.0f;
  float RangeDb = 0.0f;
  float CeilingDb = 0.0f;
  float MakeupDb = 0.0f;
  int32_t Flags = 0;
  // The rate of the current project; 0 when there is none (44100 is used
  // and the look-ahead is not scaled).
  int32_t SampleRate = 0;
  // Derived.
  float DetectorAttack = 0.0f;
  float DetectorRelease = 0.0f;
  int32_t WindowLength = 0;
  float ClipFall = 0.0f;
  float ClipRise = 0.0f;
  int32_t GainPeriod = 0;
  float GainRise = 0.0f;
  float GainFall = 0.0f;
  float GainTable[kDynamicsTableSize] = {};
  // Running.
  float Envelope = 0.0f;
  int32_t GainCountdown = 0;
  float PreviousTableGain = 0.0f;
  float SmoothedGain = 0.0f;
  float CurrentGain = 0.0f;
  float Priming = 0.0f;
  DynamicsChannel channel[2];
  // The last block's sizes.
  int32_t LookaheadLength = 0;
  int32_t Window = 0;
};

// The input ring of one channel buffer: samples running ahead of the output.
struct DynamicsRing {
  const float* start = nullptr;
  int32_t readPosition = 0;  // the sample of the first output sample
  int32_t length = 0;        // samples
};

void InitDynamicsProcessor(DynamicsState* state, int32_t count);
void ResetDynamicsProcessor(DynamicsState* state);
// Writes 2 x frames limited samples into each of `channels` output buffers
// from their rings; `sizeLimit` bounds the look-ahead with maximumDelay.
void ProcessDynamicsBlock(DynamicsState* state, float** outputs, int32_t frames, int32_t channels, float gain,
                          int32_t position, int32_t maximumDelay, int32_t flag, int32_t mono,
                          const DynamicsRing* rings, int32_t sizeLimit);
