/*
 * Splits a requested time ratio between the grains and the output resampler, derives grain lengths
 * from the grains' share, and steers how many extra input frames a block asks for. SetEngineRatios
 * writes its results into the caller's ratios and partly into the settings, so repeated calls
 * build on earlier ones.
 */
#include "dsp/tempo/EngineRatios.h"

#include <algorithm>
#include <iterator>

namespace {

struct LengthRow {
  double bound;
  int32_t longLength, shortLength;
};

// Grain ratio above 1: rows from large to small, the last row below which
// the ratio lies counts.
constexpr LengthRow kLengthening[] = {
    {1.99, 900, 900},    {1.851, 1200, 1000}, {1.751, 1500, 1000}, {1.651, 1800, 1100}, {1.51, 2400, 1250},
    {1.451, 2900, 1325}, {1.4, 3300, 1400},   {1.351, 3700, 1400}, {1.1251, 3900, 1450}, {1.08, 3300, 1300},
    {1.04, 3200, 1200},  {1.02, 3200, 1200},  {1.015, 2900, 1100}, {1.006, 1600, 1000}, {1.002, 1400, 1000},
};
// Grain ratio below 1: rows from small to large, the last row above which it lies counts.
constexpr LengthRow kShortening[] = {
    {0.25, 900, 900},   {0.61, 1200, 1000},  {0.65, 1700, 1100},  {0.71, 2200, 1200},
    {0.81, 2300, 1300}, {0.85, 2600, 1200},  {0.951, 2800, 1200}, {0.965, 2600, 1100},
    {0.975, 2400, 1100}, {0.99, 1900, 1000}, {0.995, 1400, 1000},
};

int32_t ScaledLength(int32_t sampleRate, int32_t frames) {
  // The table lengths are meant for 44100 Hz: 1200 frames at 48000 Hz become 1306. Results under
  // 200 are replaced by 900, as with 900 frames at 8000 Hz, which would give 163.
  const int32_t length = static_cast<int32_t>(static_cast<int64_t>(sampleRate) * frames / 44100);
  return length < 200 ? 900 : length;
}

}  // namespace

EngineGrainLengths SetEngineRatios(GrainRatios* r, EngineRatioInputs* settings, double timeRatio) {
  EngineGrainLengths out;
  if (!r || !settings) return out;
  out.egl_Quality = settings->eri_Quality[0];
  out.egl_RequestedQuality = settings->eri_Quality[1];
  switch (settings->eri_Mode) {
    case STRETCH_MODE_SOLA:
    case STRETCH_MODE_PHASE_VOCODER:
    case STRETCH_MODE_SEGMENT_PROCESS:
      r->gr_Time = r->gr_TimeCopy = timeRatio;
      // The resampler changes the length too, so the grains do only the rest: time 1.5 with
      // resample 1.25 leaves 1.2.
      r->gr_Grain = r->gr_Resample != 0.0 ? timeRatio / r->gr_Resample : timeRatio;
      r->gr_GrainPitch = r->gr_TimeSplice = r->gr_ResampleCopy = r->gr_SecondPitch = 1.0;
      break;
    case STRETCH_MODE_SEGMENT_COPY:
      r->gr_Time = r->gr_Grain = r->gr_TimeCopy = timeRatio;
      r->gr_Resample = 1.0;
      r->gr_TimeSplice = r->gr_ResampleCopy = r->gr_SecondPitch = 1.0;
      break;
    case STRETCH_MODE_VOICE:
      if (r->gr_Resample == 0.0) r->gr_Resample = 1.0;
      if (r->gr_GrainPitch == 0.0) r->gr_GrainPitch = 1.0;
      r->gr_Time = r->gr_Grain = r->gr_TimeCopy = timeRatio;
      r->gr_ResampleCopy = r->gr_Resample;
      r->gr_TimeSplice = 1.0;
      break;
    default:
      break;
  }
  if (r->gr_Varispeed) {
    // Varispeed leaves all of the change to the resampler. timeRatio is dropped, and a grain ratio
    // of 1 keeps the base length below.
    r->gr_Time = r->gr_TimeCopy = r->gr_Resample;
    r->gr_Grain = r->gr_GrainPitch = r->gr_TimeSplice = r->gr_ResampleCopy = r->gr_SecondPitch = 1.0;
  }
  if (r->gr_GrainPitch == 0.0) r->gr_GrainPitch = 1.0;
  const double q = r->gr_Grain;
  // Written back to the settings, so the 900 also holds for later calls.
  if (q > 1.99 || q < 0.61) settings->eri_GrainBase = 900;
  int32_t longLength = settings->eri_GrainBase, shortLength = settings->eri_GrainBase;
  if (settings->eri_Mode == STRETCH_MODE_SOLA || settings->eri_Mode == STRETCH_MODE_SEGMENT_PROCESS) {
    if (q > 1.0) {
      // No early exit, as the last match counts: 1.3 is below 1.351 but not 1.1251, which gives
      // 3700 and 1400.
      for (const LengthRow& row : kLengthening)
        if (q < row.bound) longLength = row.longLength, shortLength = row.shortLength;
    } else if (q < 1.0) {
      for (const LengthRow& row : kShortening)
        if (q > row.bound) longLength = row.longLength, shortLength = row.shortLength;
    }
  }
  if (settings->eri_ShortTransition) longLength = shortLength = 950;
  out.egl_Short = ScaledLength(settings->eri_SampleRate, shortLength);
  out.egl_Long = ScaledLength(settings->eri_SampleRate, longLength);
  // Following the tempo ring, the grains set it themselves once they run.
  if (!r->gr_TempoFollow || r->gr_Sola <= 0.0) r->gr_Sola = r->gr_Grain;
  return out;
}

int32_t CorrectEngineLatency(int32_t correction, int32_t d, int32_t h) {
  // The fill d is steered towards 2h + 10 to 2h + 12, where the correction rests. The steps add
  // up, but the floor of -2 limits them: with h = 0, correction 5 turns into 8 at d = 5, and into
  // -2 at d = 1500, where the sum is -96.
  const int64_t base = 2LL * h;
  if (d < base + 10) correction += 3;
  if (d > base + 12) correction -= 1;
  if (d > base + 1000) correction -= 100;
  if (d > base + 2000) correction -= 1000;
  if (d > base + 3000) correction -= 2000;
  if (d > base + 4000) correction -= 3000;
  if (d > base + 5000) correction -= 4000;
  return std::max(correction, -2);
}
