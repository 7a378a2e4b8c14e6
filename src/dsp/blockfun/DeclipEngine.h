// The declipper's processing on a spectral engine of kind 15: each block is
// pulled into an input ring and split into two half-streams (the channels of
// stereo, the even and odd samples of mono); a tracker per half-stream
// finds runs beyond the clipping threshold, judges them and replaces an
// accepted run by a cubic through two samples before and two after it. The
// gain-scaled result leaves an output ring 2022 frames later, optionally
// brought up to just below full scale by the look-ahead limiter.
#pragma once

#include <cstdint>

#include "dsp/fftengine/FftEngine.h"
#include "audiofx/kernels/LevelClip.h"
#include "dsp/fftengine/LookaheadLimiter.h"

constexpr int32_t kDeclipCollected = 1000;
constexpr int32_t kDeclipSmoothingRoom = 20;
constexpr int32_t kDeclipLimiterDelay = 600;
constexpr int32_t kDeclipExtraDelay = 1422;
// The largest block the rings hold besides the look-ahead.
constexpr int32_t kDeclipMaxBlockFrames = 65536;

struct ClipRunTracker {
  int32_t state = 0;  // 0 idle, 1 run, 2 collecting
  int32_t runStart = 0;
  int32_t runEnd = 0;
  int32_t runLength = 0;
  float x1 = 0.0f;
  float x2 = 0.0f;
  float x3 = 0.0f;
  float smoothing[kDeclipSmoothingRoom + 1] = {};
  int32_t counter = 0;
  int32_t collectedCount = 0;
  float previous = 0.0f;
};

struct DeclipHistory {
  ClipRunTracker trackerA;
  ClipRunTracker trackerB;
  float collectedB[kDeclipCollected] = {};
  float collectedA[kDeclipCollected] = {};
  float threshold = 0.0f;
  float clippingLevel = 0.0f;
  int32_t smoothing = 0;
  int32_t runLimit = 0;
  float outputLevel = 0.0f;
  int32_t mode = 0;
  int32_t adjust = 0;
  DynamicsState limiter;
  int32_t previewLength = 0;
  int32_t limiterDelay = 0;
  int32_t extraDelay = 0;
};

// The meter record of a declipper engine (its m_pDeclipAux): measured while
// active; the output level is the overall level of the last measurement.
struct DeclipMeterRecord {
  LevelMeterValues levels;
  float inputDb = -100.0f;
  float clippingDb = -100.0f;
};
inline DeclipMeterRecord* DeclipMeters(CFFTMBFX* engine) {
  return engine ? reinterpret_cast<DeclipMeterRecord*>(engine->m_pDeclipAux) : nullptr;
}

// The rings of a declipper engine: input (dry, as pulled) and output
// (gain-scaled with the repairs), each a ring table with slot 0 at word 10.
constexpr int32_t kDeclipRingSlot = 10;
constexpr int32_t kDeclipRingValues = 2 * (kDeclipLimiterDelay + kDeclipExtraDelay + kDeclipMaxBlockFrames);
struct DeclipRings {
  RingTable input[20] = {};
  RingTable output[20] = {};
  float* inputValues = nullptr;
  float* outputValues = nullptr;
};

// Answers 1 (leaving h alone) when h[0..S] with h[S] := x falls strictly
// (reference > 0), rises strictly (reference < 0) or reference is 0; else
// shifts h down by one and answers 0.
int32_t CheckMonotonicRun(float x, float reference, float* h, int32_t S);
// The cubic through four points at 0 .. count - 1; false (values untouched)
// when two of the points share their position.
bool FitCubicThroughPoints(float* values, int32_t count, float x1, float y1, float x2, float y2, float x3, float y3,
                           float x4, float y4);
void DeclipTrackSample(ClipRunTracker* tracker, DeclipHistory* history, float* collected, float* reconstruction,
                       float value, int32_t analogueSwitch, int32_t digitalSwitch, RingTable* output,
                       int32_t halfStream, int32_t slot, float gain);
void DeclipChannelBlock(RingTable* input, RingTable* output, int32_t frames, DeclipHistory* history, int32_t restart,
                        int32_t slot, int32_t layout, float gain);

// Allocates the two rings into empty slots / releases them.
void TakeDeclipRings(DeclipRings* rings);
void FreeDeclipRings(DeclipRings* rings);

// The clipping level of the declipper's material: the peak of the source of
// the object whose chain holds it (else the context track's object at the
// start marker, else its first object) in dB, less 0.1; -200 without a
// project, an object or anything but silence.
float MeasureClippingLevelDb(CAudioEffect* declipper);
