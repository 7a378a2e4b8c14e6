// The ratios that tie a time-stretch engine's input time, output time and
// pitch together, and the grain lengths that follow from them.
#pragma once

#include <cstdint>

enum StretchEngineMode : int32_t {
  STRETCH_MODE_SEGMENT_COPY = 0,
  STRETCH_MODE_SOLA = 1,
  STRETCH_MODE_PHASE_VOCODER = 2,
  STRETCH_MODE_VOICE = 3,
  STRETCH_MODE_SEGMENT_PROCESS = 4,
};

struct GrainRatios {
  double gr_Resample = 1.0;      // the output resampler's ratio
  double gr_ResampleCopy = 1.0;
  double gr_AppliedPitch = 1.0;
  double gr_PreviousAppliedPitch = 1.0;
  double gr_Time = 1.0;          // the settings' ratio
  double gr_Grain = 1.0;         // time / resample: output length over input length of the grains
  double gr_GrainPitch = 1.0;    // pitch applied inside each grain
  double gr_TimeSplice = 1.0;    // length change inside each grain
  double gr_TimeCopy = 1.0;
  double gr_SecondPitch = 1.0;
  int32_t gr_Varispeed = 0;
  int32_t gr_TempoFollow = 0;
  double gr_Sola = 1.0;
};

// What SetEngineRatios reads of the settings and the state, and writes back.
struct EngineRatioInputs {
  int32_t eri_Mode = STRETCH_MODE_SOLA;
  int32_t eri_SampleRate = 44100;
  int32_t eri_GrainBase = 1000;  // the settings' grain base length; 900 for extreme ratios
  int32_t eri_ShortTransition = 0;
  int32_t eri_Quality[2] = {0, 0};
};

struct EngineGrainLengths {
  int32_t egl_Short = 0;
  int32_t egl_Long = 0;
  int32_t egl_Quality = 0;
  int32_t egl_RequestedQuality = 0;
};

EngineGrainLengths SetEngineRatios(GrainRatios* ratios, EngineRatioInputs* settings, double timeRatio);

// The next block's latency correction from the output ring's fill d and the
// resampler latency h.
int32_t CorrectEngineLatency(int32_t correction, int32_t fill, int32_t latency);
