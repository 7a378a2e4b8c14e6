/*
 * Runs four filter slots and a volume over the audio. Parameter changes go through
 * UpdateParamEqBands, which recomputes the blocks of changed slots in m_edited and sets m_changed.
 * The next UserSynchronCalc copies the new coefficients into m_processing, the set that filters
 * the audio, and keeps the filters' running state so that a change does not restart them.
 * Coefficients come from ComputeEqBandResponse, which works on a workspace and can also draw the
 * curve, and FillEqBandBlocks lays them out for the filter routines. The free functions offer the
 * same calculation for blocks outside the effect. m_eqLock guards both sets of blocks and is not
 * recursive.
 */
#include "audiofx/effects/ParamEQ.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "audio/playback/PlayUnitOps.h"
#include "audiofx/audioeffect/AEDataBuffer.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/dialogs/EqResponseGraph.h"
#include "audiofx/kernels/RadixFft.h"
#include "records/Projekt.h"

namespace {

// The literal values the coefficients are computed with.
constexpr double kTwoPi = 6.28318;
constexpr double kPi = 3.14159;
constexpr int32_t kCalibrationLength = 256;

// Each slot has a block of ids: base + 0 is the gain, + 1 the frequency, + 2 the quality and + 3
// the function. UpdateParamEqBands relies on this spacing.
struct ParameterRow {
  int32_t id;
  const char* name;
  float minimum, maximum, defaultValue;
  uint32_t flags;
};
constexpr ParameterRow kParameters[] = {
    {0, "Volume", -20, 20, 0, 0},        {5, "VolMeterIn", -100, 10, -100, 1}, {6, "VolMeterOut", -100, 10, -100, 1},
    {10, "GainLow", -20, 20, 0, 0},      {11, "FreqLow", 10, 22000, 100, 0},   {12, "QualLow", 0.1f, 10, 1, 0},
    {13, "FuncLow", 0, 10, 1, 0},        {20, "GainHigh", -20, 20, 0, 0},      {21, "FreqHigh", 10, 22000, 10000, 0},
    {22, "QualHigh", 0.1f, 10, 1, 0},    {23, "FuncHigh", 0, 10, 2, 0},        {30, "GainMid1", -20, 20, 0, 0},
    {31, "FreqMid1", 10, 22000, 1000, 0}, {32, "QualMid1", 0.1f, 10, 1, 0},    {33, "FuncMid1", 0, 10, 0, 0},
    {40, "GainMid2", -20, 20, 0, 0},     {41, "FreqMid2", 10, 22000, 5000, 0}, {42, "QualMid2", 0.1f, 10, 1, 0},
    {43, "FuncMid2", 0, 10, 0, 0},
};

// A preset value that stands for the parameter's default.
constexpr float kDefault = 4294967296.0f;
// The ids that the 17 preset values belong to, in the same order. The two meters, 5 and 6, are
// left out.
constexpr int32_t kPresetIds[17] = {0, 10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33, 40, 41, 42, 43};
struct PresetRow {
  const char* name;
  float values[17];
};
constexpr float D = kDefault;
constexpr PresetRow kPresets[] = {
    {"None", {D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D}},
    {"Bass Killer", {0, -15, 200, 1, 5, 0, 10000, 1, 2, 0, 300, 1, D, 0, 2000, 1, D}},
    {"Loudness", {0, 6, 100, 0.6f, 1, 4, 16000, 1, 2, 0, 1000, 1, D, 0, 5000, 1, D}},
    {"Phone", {2, -20, 800, 0.6f, 5, -12, 3000, 0.1f, 4, 0, 1000, 1, D, 0, 2000, 1, D}},
    {"__Super Woofer", {0, 10, 30, 1, 1, 0, 10000, 1, 0, 0, 1000, 1, D, 0, 5000, 1, D}},
    {"Bass Boost", {-3, 10, 100, 1, 0, 0, 10000, 1, 0, 0, 1000, 1, D, 0, 5000, 1, D}},
    {"Mid Boost", {0, 0, 100, 1, 0, 0, 10000, 1, 0, 6, 1000, 0.7f, D, 0, 5000, 1, D}},
    {"Treble Boost", {0, 0, 100, 1, 0, 10, 16000, 1, 2, 0, 1000, 1, D, 0, 5000, 1, D}},
};

// The reference magnitude of a peak band: the response of an impulse of
// 10000 through the band at unit input gain, measured near the Nyquist
// frequency (bin 127 of 256) for a band below fs / 8, else at 0 Hz.
float PeakReference(double c, double r, double g, double frequency, double sampleRate) {
  // Starts with all state at zero, so the result is the response of this band alone. The
  // coefficients follow the same formulas as in FillEqBandBlocks.
  EqBand band{};
  band.eb_Values[EQ_GAIN] = 1.0f;
  band.eb_Values[EQ_A] = static_cast<float>(c);
  band.eb_Values[EQ_K2] = static_cast<float>(r);
  band.eb_Values[EQ_K1] = static_cast<float>(c * (1.0 + r));
  band.eb_Values[EQ_C0] = static_cast<float>(g);
  band.eb_Values[EQ_C1] = static_cast<float>(1.0 - g);
  std::vector<float> impulse(kCalibrationLength, 0.0f);
  impulse[0] = 10000.0f;
  EqBandFloat(&band, impulse.data(), kCalibrationLength, 1, 1);
  float magnitudes[kCalibrationLength / 2 + 1];
  RadixMagnitudeSpectrum(impulse.data(), kCalibrationLength, magnitudes);
  // Measures far from the band's centre. At 44100 Hz the limit is 5512.5 Hz: a band at 1000 Hz is
  // measured at bin 127, about 21878 Hz, and one at 10000 Hz at bin 0.
  return sampleRate / 8 > frequency ? magnitudes[127] : magnitudes[0];
}

}  // namespace

// Width of a band in Hz. A cut, or a gain of 0, gets twice the width of a boost: 1000 Hz at
// quality 2 gives 500 for a boost and 1000 for a cut. A quality that is not positive, NaN
// included, is replaced by 0.1 before the division.
float EqBandwidth(float gain, float frequency, float quality) {
  if (!(quality > 0.0f)) quality = 0.1f;
  return gain > 0.0f ? frequency / quality : 2.0f * frequency / quality;
}

// Computes the coefficients of each band in the workspace and then draws the curve if a graph is
// given. With skipCoefficients set it draws from what the workspace already holds. Returns false
// for a null workspace or a sample rate that is not positive.
bool ComputeEqBandResponse(EqBandWorkspace* w, bool skipCoefficients, int32_t sampleRate, EqGraphContext* graph) {
  if (!w || sampleRate <= 0) return false;
  const double fs = sampleRate;
  const int32_t count = std::clamp(w->count, 0, kEqWorkspaceBands);
  for (int32_t b = 0; b < count && !skipCoefficients; ++b) {
    EqBandRecord& band = w->bands[b];
    const int32_t function = w->functions[b];
    const double gain = band.gain;
    const double G = std::pow(10.0, gain * 0.05);
    // Weight of one of the filter's two paths; the other gets 1 - g, so together they make 1. At 0
    // dB both are 0.5, and at +20 dB G is 10 and g is 1 / 11.
    const double g = 1.0 / (G + 1.0);
    band.g = static_cast<float>(g);
    double f = band.frequency;
    double reference = 40.0;
    double c1 = 0.0, c2 = 0.0;
    if (function == kEqPeak || function == kEqPeakTangent) {
      double r;
      if (function == kEqPeak) {
        // The narrower the band, the closer r comes to 1: a width of 100 Hz at 44100 Hz gives
        // about 0.986.
        r = std::exp(-kTwoPi * band.bandwidth / fs);
      } else {
        f = std::min(f, 0.45 * fs);
        // EqBandwidth doubles the width for a cut, and the halved factor in the other branch takes
        // that back, so t is the same for a boost and a cut of equal frequency and quality. The
        // cut then uses G in its formula.
        if (gain > 0) {
          const double t = std::tan(0.5 * kTwoPi * band.bandwidth / fs);
          r = (1.0 - t) / (1.0 + t);
        } else {
          const double t = std::tan(0.25 * kTwoPi * band.bandwidth / fs);
          r = (G - t) / (G + t);
        }
      }
      // Places the centre of the band. The width is held apart from it in r.
      const double c = -std::cos(kTwoPi * f / fs);
      c1 = c;
      c2 = r;
      reference = PeakReference(c, r, g, f, fs);
    } else if (function == kEqLowShelf || function == kEqHighShelf) {
      // The frequency parameter goes up to 22000, and close to half the sample rate the tangent
      // below would grow without bound. At 44100 Hz the limit is 19845 Hz.
      f = std::min(f, 0.45 * fs);
      const double t = std::tan(0.5 * kTwoPi * f / fs);
      double a;
      // A cut brings G into the formula, in a different place for the low and the high shelf. At 0
      // dB G is 1 and all three expressions agree, so the coefficient does not jump when the gain
      // crosses zero.
      if (gain > 0)
        a = (t - 1.0) / (t + 1.0);
      else if (function == kEqLowShelf)
        a = (t - G) / (G + t);
      else
        a = (G * t - 1.0) / (G * t + 1.0);
      c1 = a;
      // The amount of the filtered path that is added: 0 at 0 dB, about 1 at +6 dB and -0.9 at -20
      // dB.
      c2 = G - 1.0;
    } else if (function == kEqLowPass || function == kEqHighPass) {
      // Second-order Butterworth low-pass or high-pass, which ignores gain and quality. At a
      // quarter of the sample rate K is 1 and D about 3.414, so the low-pass set is about 0.293,
      // 0.586, 0.293, 0 and 0.172. The local D hides the preset constant of the same name.
      const double K = std::tan(kPi * f / fs);
      const double D = K * K + std::sqrt(2.0) * K + 1.0;
      float* set = w->biquad[b];
      if (function == kEqLowPass) {
        set[0] = static_cast<float>(K * K / D);
        set[1] = static_cast<float>(2.0 * K * K / D);
        set[2] = set[0];
      } else {
        set[0] = static_cast<float>(1.0 / D);
        set[1] = static_cast<float>(-2.0 / D);
        set[2] = set[0];
      }
      set[3] = static_cast<float>(2.0 * (K * K - 1.0) / D);
      set[4] = static_cast<float>((K * K - std::sqrt(2.0) * K + 1.0) / D);
    }
    // Guards the division below against a reference of 0 or NaN.
    if (!(reference > 0.0)) reference = 40.0;
    // Evens out the level of a peak band: a reference of 39.0625 gives a gain of exactly 1, and a
    // larger one lowers it. Shelves keep the starting reference of 40, which gives about 0.977.
    band.inputGain = static_cast<float>(10000.0 / reference / kCalibrationLength);
    band.coefficient1 = static_cast<float>(c1);
    band.coefficient2 = static_cast<float>(c2);
  }
  if (graph) DrawEqBandResponse(*w, sampleRate, graph);
  return true;
}

// Expects the workspace as ComputeEqBandResponse leaves it. The running state of each block
// survives unless clearState is set.
void FillEqBandBlocks(EqBandWorkspace* w, bool clearState) {
  if (!w) return;
  const int32_t count = std::clamp(w->count, 0, kEqWorkspaceBands);
  for (int32_t b = 0; b < count; ++b) {
    float* v = w->blocks[b].eb_Values;
    const EqBandRecord& band = w->bands[b];
    v[0] = band.inputGain;
    v[1] = band.coefficient1;
    v[2] = band.coefficient2;
    v[4] = band.g;
    if (clearState) std::fill(v + EQ_X1_LEFT, v + EQ_Y2_RIGHT + 1, 0.0f);
    // Has to come before the branch below, which overwrites v[1] and v[2] for the pass filters.
    v[3] = (v[2] + 1.0f) * v[1];
    if (w->functions[b] == kEqLowPass || w->functions[b] == kEqHighPass) {
      // The pass filters use the same places for their five biquad coefficients, so the input gain
      // and g written above are replaced.
      const float* set = w->biquad[b];
      v[0] = set[0];
      v[1] = set[1];
      v[2] = set[2];
      v[4] = set[3];
      v[5] = set[4];
    } else {
      v[5] = 1.0f - band.g;
    }
  }
}

// Sample rate of the current project, or 44100 if there is no project or it has no positive rate.
int32_t CurrentEqSampleRate() {
  ProjektInfo* project = GetCurrentProject();
  return project && project->pi_Periods > 0 ? project->pi_Periods : 44100;
}

// Works through any number of bands in groups that fit one workspace. If a group cannot be
// computed, its blocks stay as they were.
void ComputeEqBandBlocksAt(const EqBandParams* params, EqBandBlock* blocks, int32_t count, int32_t sampleRate) {
  if (!params || !blocks) return;
  for (int32_t from = 0; from < count;) {
    const int32_t group = std::min(kEqWorkspaceBands, count - from);
    EqBandWorkspace w;
    w.count = group;
    for (int32_t b = 0; b < group; ++b) {
      const EqBandParams& p = params[from + b];
      // Copied in first, so that the running state and the values FillEqBandBlocks does not write
      // come back unchanged.
      w.blocks[b] = blocks[from + b];
      w.bands[b].frequency = p.frequency;
      w.bands[b].bandwidth = EqBandwidth(p.gain, p.frequency, p.quality);
      w.bands[b].gain = p.gain;
      w.functions[b] = p.function;
    }
    if (ComputeEqBandResponse(&w, false, sampleRate, nullptr)) {
      FillEqBandBlocks(&w, false);
      for (int32_t b = 0; b < group; ++b) blocks[from + b] = w.blocks[b];
    }
    from += group;
  }
}

void ComputeEqBandBlocks(const EqBandParams* params, EqBandBlock* blocks, int32_t count) {
  ComputeEqBandBlocksAt(params, blocks, count, CurrentEqSampleRate());
}

CParamEQ::CParamEQ()
    : CAudioEffect(AFX_MODE_OFF, AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_SUPPORT_SYNCHRON |
                                     AFX_PROP_SUPPORT_MULTI_CHANNELS | AFX_PROP_SUPPORT_CHANNEL_GROUPS) {
  SetTypeId(kTypeId);
  for (const ParameterRow& p : kParameters) AddParameter(p.id, p.name, p.minimum, p.maximum, p.defaultValue, p.flags);
  for (const PresetRow& preset : kPresets) {
    float values[17];
    for (int32_t i = 0; i < 17; ++i) {
      values[i] = preset.values[i];
      // The marker is 2 to the power 32, which a float holds exactly, so comparing with == finds
      // it reliably.
      if (values[i] == kDefault) values[i] = CAudioEffect::GetParameterValueById(kPresetIds[i]);
    }
    AddPreset(preset.name, values, kPresetIds, 17);
  }
  ResetParameters();
  // Lower than any count UpdateParamEqBands can arrive at, so its first call records a new one.
  m_copies = -1;
  UpdateParamEqBands(true);
  m_changed = true;
}

// Compares the parameters with the values last applied and recomputes the slots that differ, or
// all four if forced. Filtering picks the result up at its next block.
int32_t CParamEQ::UpdateParamEqBands(bool force) {
  int32_t copies = 1;
  GetProperty(12, &copies);
  if (copies <= 0) copies = 1;
  float values[4][4];
  // Read before the lock is taken, so m_eqLock is not held during calls into the base class.
  for (int32_t slot = 0; slot < 4; ++slot)
    for (int32_t k = 0; k < 4; ++k) values[slot][k] = CAudioEffect::GetParameterValueById(kSlotBase[slot] + k);
  const int32_t rate = CurrentEqSampleRate();
  std::lock_guard<std::mutex> guard(m_eqLock);
  if (copies != m_copies) {
    // More copies than before force all slots to be recomputed, while a smaller count is just
    // recorded.
    if (copies > m_copies) force = true;
    m_copies = copies;
  }
  for (int32_t slot = 0; slot < 4; ++slot) {
    EqBandParams& p = m_applied[slot];
    bool changed = false;
    if (p.gain != values[slot][0]) p.gain = values[slot][0], changed = true;
    if (p.frequency != values[slot][1]) p.frequency = values[slot][1], changed = true;
    if (p.quality != values[slot][2]) p.quality = values[slot][2], changed = true;
    if (static_cast<float>(p.function) != values[slot][3]) {
      p.function = static_cast<int32_t>(std::trunc(values[slot][3]));
      changed = true;
    }
    if (changed || force) {
      // Each slot alone, so that two low-pass slots keep their own sets.
      ComputeEqBandBlocksAt(&p, &m_edited[slot], 1, rate);
      m_changed = true;
    }
  }
  return 1;
}

int32_t CParamEQ::ParameterChanged(int32_t id) {
  // The meter values do not enter the coefficients.
  if (id == 5 || id == 6) return 1;
  return UpdateParamEqBands(false);
}

// Returns a copy made under the lock, and a slot outside 0..3 is held to the nearest valid one.
EqBandParams CParamEQ::GetBandParams(int32_t slot) {
  std::lock_guard<std::mutex> guard(m_eqLock);
  return m_applied[std::clamp(slot, 0, 3)];
}

EqBandBlock CParamEQ::GetEditedBlock(int32_t slot) {
  std::lock_guard<std::mutex> guard(m_eqLock);
  return m_edited[std::clamp(slot, 0, 3)];
}

bool CParamEQ::NeedsCalculation() {
  if (IsEffectBypassed(true) || !IsEffectOn(true)) return false;
  if (std::fabs(CAudioEffect::GetParameterValueById(0)) > 0.0001f) return true;
  for (int32_t slot = 0; slot < 4; ++slot) {
    const int32_t function = static_cast<int32_t>(CAudioEffect::GetParameterValueById(kSlotBase[slot] + 3));
    // Pass filters shape the sound even at a gain of 0, while peak and shelf functions count just
    // when their gain is not 0.
    if (function == kEqLowPass || function == kEqHighPass) return true;
    if (function <= kEqPeakTangent && CAudioEffect::GetParameterValueById(kSlotBase[slot]) != 0.0f) return true;
  }
  return false;
}

int32_t CParamEQ::UserGlobalPlayStart() {
  UpdateParamEqBands(false);
  return 0;
}

int32_t CParamEQ::UserLocalPlayStart() {
  std::lock_guard<std::mutex> guard(m_eqLock);
  // Clears what earlier audio left in the filters, in both sets. Setting m_changed makes the first
  // block take over the edited coefficients.
  ResetEqBands(m_edited, 4, 0x3);
  ResetEqBands(m_processing, 4, 0x3);
  m_changed = true;
  return 0;
}

int32_t CParamEQ::UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList*) {
  if (!buffer || length < 2) return kAfxInvalidFormat;
  int32_t format = 1, channels = 1;
  GetProperty(3, &format);
  GetProperty(2, &channels);
  const bool isFloat = format == 2;
  // A mono block is filtered as mono: its frames are its samples.
  const int32_t stereo = channels == 2 ? 2 : 1;
  // A 16-bit stereo block of 4096 bytes has 1024 frames. Bytes beyond the last whole frame are not
  // filtered.
  const int32_t frames = length / ((isFloat ? 4 : 2) * stereo);
  if (frames <= 0) return 0;
  EqBandDescriptor descriptors[4];
  {
    std::lock_guard<std::mutex> guard(m_eqLock);
    if (m_changed) {
      for (int32_t slot = 0; slot < 4; ++slot) {
        // New coefficients, the running state kept.
        float* to = m_processing[slot].eb_Values;
        const float* from = m_edited[slot].eb_Values;
        // The coefficients lie before EQ_X1_LEFT and the running state from there on. EQ_SPARE is
        // outside the copied range and is taken over separately.
        std::copy(from, from + EQ_X1_LEFT, to);
        to[EQ_SPARE] = from[EQ_SPARE];
        // State left by one kind of filter does not fit another, so a change of function starts
        // that slot from silence.
        if (m_processingParams[slot].function != m_applied[slot].function)
          std::fill(to + EQ_X1_LEFT, to + EQ_Y2_RIGHT + 1, 0.0f);
        m_processingParams[slot] = m_applied[slot];
      }
      m_changed = false;
    }
    for (int32_t slot = 0; slot < 4; ++slot) {
      const EqBandParams& p = m_processingParams[slot];
      int32_t kind = p.function;
      // Functions beyond the five filters are neutral.
      const bool neutral = kind > kEqHighPass || kind < 0;
      // The two peak functions differ in how their coefficients are computed, not in how they are
      // run.
      if (kind == kEqPeakTangent) kind = kEqPeak;
      descriptors[slot].ebd_Kind = kind;
      descriptors[slot].ebd_Gain = neutral ? 0.0f : p.gain;
      if (neutral) descriptors[slot].ebd_Kind = kEqPeak;
    }
  }
  const double volume = CAudioEffect::GetParameterValueById(0);
  // Locked again for the filtering, which updates the running state in m_processing. The
  // descriptors are local, so a parameter change between the two locks does not reach them and
  // waits for the next block.
  std::lock_guard<std::mutex> guard(m_eqLock);
  if (isFloat)
    ApplyEqBandsFloat(m_processing, descriptors, 4, reinterpret_cast<float*>(buffer), frames, stereo, stereo, volume);
  else
    ApplyEqBands16(m_processing, descriptors, 4, reinterpret_cast<int16_t*>(buffer), frames, stereo, volume);
  return 0;
}

// Command 1 draws the response curve into the graph context passed in. Another command returns
// -10, and a null context -1.
int32_t CParamEQ::UserCommand(int32_t command, void* context) {
  if (command != 1) return -10;
  if (!context || !UpdateParamEqBands(false)) return -1;
  // The slots are copied under the lock and drawn from the copy, so drawing does not hold up the
  // audio.
  EqBandWorkspace w;
  {
    std::lock_guard<std::mutex> guard(m_eqLock);
    w.count = 4;
    for (int32_t slot = 0; slot < 4; ++slot) {
      const EqBandParams& p = m_applied[slot];
      w.blocks[slot] = m_edited[slot];
      w.bands[slot].frequency = p.frequency;
      w.bands[slot].bandwidth = EqBandwidth(p.gain, p.frequency, p.quality);
      w.bands[slot].gain = p.gain;
      w.functions[slot] = p.function;
    }
  }
  int32_t rate = 0;
  GetProperty(1, &rate);
  // The curve is computed for the rate in property 1. Without a positive rate nothing is drawn and
  // the result is still 0.
  if (rate > 0) {
    w.volume = CAudioEffect::GetParameterValueById(0);
    ComputeEqBandResponse(&w, false, rate, static_cast<EqGraphContext*>(context));
  }
  return 0;
}

namespace {

CAudioEffect* MakeParamEq(int32_t, const AudioEffectOwner*) { return new CParamEQ; }

}  // namespace

void InstallParamEqType() { RegisterAudioEffectType(CParamEQ::kTypeId, {&MakeParamEq, kPresetDefault, false, nullptr}); }
