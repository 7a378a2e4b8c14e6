// The signal processors of the real-time mixer, each for 16-bit and float
// samples: equaliser sections (peaking band, first-order shelves, biquad),
// the resonant filter and the distortion that envelopes drive, and the
// Schroeder reverb of the aux returns. Coefficients come from their owners;
// these only run the sections. `step` is the value distance between frames
// (2 for interleaved stereo).
#pragma once

#include <cstdint>
#include <mutex>

#include "records/EqBand.h"

struct ProjektInfo;

// A band filter record: fifteen floats, in this order.
enum EqBandField : int32_t {
  EQ_GAIN = 0,     // input gain g (biquad b0)
  EQ_A = 1,        // shelf allpass coefficient a (biquad b1)
  EQ_K2 = 2,       // peaking k2, shelf amount h (biquad b2)
  EQ_K1 = 3,       // peaking k1
  EQ_C0 = 4,       // peaking c0 (biquad a1)
  EQ_C1 = 5,       // peaking c1 (biquad a2)
  EQ_X1_LEFT = 6,  // previous inputs (biquad: w1, w2)
  EQ_X2_LEFT = 7,
  EQ_X1_RIGHT = 8,
  EQ_X2_RIGHT = 9,
  EQ_Y1_LEFT = 10,  // previous outputs (peaking: allpass outputs)
  EQ_Y2_LEFT = 11,
  EQ_Y1_RIGHT = 12,
  EQ_Y2_RIGHT = 13,
  EQ_SPARE = 14,
};
// Kinds of the band list: 1 low shelf, 2 high shelf, 4 and 5 biquad, others
// peaking.
struct EqBandDescriptor {
  float ebd_Gain;  // 0: band off (except the biquads)
  int32_t ebd_Kind;
};

void EqBandFloat(EqBand* band, float* buffer, int32_t frames, int32_t channels, int32_t step);
void EqBand16(EqBand* band, int16_t* buffer, int32_t frames, int32_t channels, int32_t step);
void LowShelfFloat(EqBand* band, float* buffer, int32_t frames, int32_t channels, int32_t step);
void LowShelf16(EqBand* band, int16_t* buffer, int32_t frames, int32_t channels, int32_t step);
void HighShelfFloat(EqBand* band, float* buffer, int32_t frames, int32_t channels, int32_t step);
void HighShelf16(EqBand* band, int16_t* buffer, int32_t frames, int32_t channels, int32_t step);
void BiquadFloat(EqBand* band, float* buffer, int32_t frames, int32_t channels, int32_t step);
void Biquad16(EqBand* band, int16_t* buffer, int32_t frames, int32_t channels, int32_t step);
void ApplyEqBandsFloat(EqBand* bands, const EqBandDescriptor* descriptors, int32_t bandCount, float* buffer,
                       int32_t frames, int32_t channels, int32_t step, double outputGainDb);
void ApplyEqBands16(EqBand* bands, const EqBandDescriptor* descriptors, int32_t bandCount, int16_t* buffer,
                    int32_t frames, int32_t channels, double outputGainDb);
// channelMask 0x1 clears the left states, 0x2 the right ones; the other
// channel only gets its tiny states flushed.
void ResetEqBands(EqBand* bands, int32_t count, uint32_t channelMask);
bool EqBandsHaveInvalidState(const EqBand* bands, int32_t count);

// The two-pole resonator with RMS normalisation, one record for the
// mixer's soft and hard filters, the distortion's cut-off filter and the
// gater: the centre and bandwidth it was set for, its input gain B0 and
// feedback C1, C2, and the last two outputs of a left and a right channel.
struct ResonatorState {
  float Centre = 0.0f;     // Hz, as set
  float Bandwidth = 0.0f;  // Hz, as set
  double B0 = 0.0;
  double C1 = 0.0;
  double C2 = 0.0;
  double Y1Left = 0.0, Y1Right = 0.0;
  double Y2Left = 0.0, Y2Right = 0.0;
};
// Fills Centre, Bandwidth, B0, C1 and C2 for the rate (the history stays):
// C2 = exp(-2 pi bandwidth / rate), C1 = -4 C2 / (1 + C2) cos(2 pi centre /
// rate), B0 = sqrt(((1 + C2)^2 - C1^2) (1 - C2) / (1 + C2)), pi 3.141592654.
void SetResonatorCoefficients(ResonatorState* state, double sampleRate, double centre, double bandwidth);
// Zeroes the four history values.
void ResetResonator(ResonatorState* state);
// The mixer's runs filter one channel of the block (every `step`-th value)
// with the record's left history; a stereo strip keeps a record a channel.
void Resonator16(ResonatorState* state, int16_t* samples, int32_t count, int32_t step);
void ResonatorFloat(ResonatorState* state, float* samples, int32_t count, int32_t step);
// Sweeps the centre frequency from `from` to `to` (0..16384: 100 Hz..10 kHz,
// logarithmic), bandwidth frequency / kind, recomputed every 100 samples at
// the sample rate.
void ResonatorSweep16(ResonatorState* state, int16_t* samples, int32_t count, int32_t from, int32_t to, int32_t kind,
                      int32_t step, int32_t sampleRate);
void ResonatorSweepFloat(ResonatorState* state, float* samples, int32_t count, int32_t from, int32_t to, int32_t kind,
                         int32_t step, int32_t sampleRate);
// How many times the sweeps have set coefficients (tests count them).
int64_t ResonatorCoefficientUpdates();

void Distortion16(int16_t* samples, int32_t count, double amount, double thresholdDb, int32_t step);
void DistortionFloat(float* samples, int32_t count, double amount, double thresholdDb, int32_t step);
void DistortionSweep16(int16_t* samples, int32_t count, int32_t from, int32_t to, int32_t step);
void DistortionSweepFloat(float* samples, int32_t count, int32_t from, int32_t to, int32_t step);

constexpr int32_t kReverbCombs = 12;
constexpr int32_t kReverbLines = 16;  // 12 combs, then 4 allpasses
struct ReverbState {
  int32_t rv_Length[kReverbLines];
  float rv_CombGain[kReverbCombs];
  float* rv_Memory;  // every line one after another
  int32_t rv_MemoryLength;
  float rv_Damping[kReverbLines];  // damping states
  int32_t rv_Read[kReverbLines];
  float rv_RoomSizeMs;
  float rv_ReverbTimeMs;
  float rv_DryGain;
  float rv_Spread;
  float rv_DampingFactor;
  float rv_AllpassGain;
};
// Every reverb state is run and set up under this lock.
std::recursive_mutex& ReverbLock();
void InitReverb(ProjektInfo* projekt, ReverbState* state);
void FreeReverb(ReverbState* state);
void ReverbFloat(ReverbState* state, int32_t wetLevel, float* buffer, int32_t values, int32_t channels, bool monoOnly);
void Reverb16(ReverbState* state, int16_t* samples, int32_t values, int32_t step);
