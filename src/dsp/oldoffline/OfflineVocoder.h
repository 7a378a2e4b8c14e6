// The channel vocoder of the offline spectral filter: the processed sample
// gives the spectral envelope, a carrier sample (mixed with noise and a
// pulse train) the excitation.
#pragma once

#include <cstdint>

struct VocoderCarrierSettings;

// One carrier value in 16-bit units: x x gain, plus rand() x the noise
// amount, plus 35000 x the pulse amount during the first half (P/2 + 1
// samples) of each pulse period P = trunc(44100 / frequency). `counter` is
// the carrier sample counter of the run.
float MixCarrierSample(VocoderCarrierSettings* s, int64_t counter, float x);
// The two parts of it: the pulse of carrier frame `counter` (advancing the
// pulse state once per frame), and one channel's value with that pulse.
float AdvanceCarrierPulse(VocoderCarrierSettings* s, int64_t counter);
float MixCarrierValue(const VocoderCarrierSettings* s, float x, float pulse);

// Per channel: the vocoder's envelope over time and whether the next frame
// is the first of a run (which takes the frame's envelope as it is).
struct VocoderChannelState {
  float* envelope = nullptr;  // N/2 floats
  int32_t firstFrame = 1;
};

// The envelope's smoothing over time for the fader value s:
// (s - 90) / 130 + 0.9 above 90, else s / 100 (0 follows each frame).
float VocoderSmoothingCoefficient(float s);

// Replaces the modulator frame (N time samples, N + 2 floats) by the
// carrier frame (transformed in place) shaped by the modulator's smoothed
// envelope; scratch holds N floats.
void VocoderFrame(float* modulator, float* carrier, int32_t N, float* scratch, VocoderChannelState* channel);

// Lays the 55 dB rise across the band into Gain of curve set 2 unless it was
// laid since the curves were made (the user's edits of it stay).
void PrepareVocoderGainTilt(int32_t N);
