// What the spectral dialogs show and how the filter gain curve keeps in step
// with the level and mix parameters: the view settings read back from the
// attached effect, the precision codes, the strength floor, the level factor
// and mix applied to the gain curve, and the curve control's bounds.
#include <cmath>
#include <cstdint>

#include "dsp/fftengine/FftEngine.h"
#include "dsp/view/SpectrumViewRecords.h"

namespace {

struct PrecisionCode {
  int32_t kind;
  int32_t code;
};
// Kinds missing from this table, such as 5, leave the stored precision as it is.
constexpr PrecisionCode kPrecisionCodes[] = {{1, 8}, {2, 3}, {3, 7}, {4, 4}, {6, 6}, {8, 9}, {11, 11}};

// The level factor of a level figure in dB: a negative figure counts one dB
// lower (-1 dB gives the factor of -2 dB).
double LevelFactor(float figure) {
  // Because of the extra dB the factor jumps just below zero: 0 gives 1.0, while -0.1 counts as
  // -1.1 dB and gives about 0.88.
  const float L = figure >= 0.0f ? figure : figure - 1.0f;
  return std::pow(10.0, static_cast<double>(0.05f) * L);
}

}  // namespace

// Returns true only when the stored code really changed; an unknown kind and a repeated one both
// give false.
bool CFFTMBFX::SetFilterPrecision(int32_t kind) {
  if (!m_pViewRecords) return false;
  int32_t& code = m_pViewRecords->effect.Filter_Precision;
  for (const PrecisionCode& p : kPrecisionCodes) {
    if (p.kind != kind) continue;
    const bool changed = code != p.code;
    code = p.code;
    return changed;
  }
  return false;
}

// Copies the attached effect's parameters into the settings. Fields that the chosen branch does
// not read keep their values, and with no effect selected nothing changes. The precision is the
// exception: SetFilterPrecision puts it in the engine's effect settings, whichever record was
// passed in.
void CFFTMBFX::ReadBackViewSettings(SpectrumViewSettings* settings) {
  if (!settings || !m_pParams || !m_pOptions) return;
  CSpectralParamAccess& a = *m_pParams;
  const bool filter = m_pOptions->filterSelector == 1;
  const bool dehisser = m_pOptions->dehisserSelector == 1;
  const bool vocoder = m_pOptions->vocoderSelector == 1;
  auto value = [&](int32_t id) { return a.GetSpectralParameterValue(id, nullptr, nullptr, nullptr); };
  auto dehiss = [&](int32_t id) { return a.GetDehisserParameterById(id, nullptr, nullptr, nullptr); };
  if (filter || vocoder) {
    settings->LevelFigure = value(7);
    settings->ScrollX = value(16);
    settings->ScrollY = value(17);
    settings->ZoomX = static_cast<int16_t>(value(19));
    settings->Drawmode = static_cast<int16_t>(value(20));
    settings->ShowNotes = static_cast<int16_t>(value(21));
    settings->Freq_lin_vs_log = static_cast<int16_t>(value(22));
    settings->dB_lin_vs_log = static_cast<int16_t>(value(23));
  } else if (dehisser) {
    settings->Strength = dehiss(0);
    SetFilterPrecision(static_cast<int32_t>(dehiss(15)));
    settings->Drawmode = static_cast<int16_t>(dehiss(20));
    settings->Freq_lin_vs_log = static_cast<int16_t>(dehiss(22));
    settings->dB_lin_vs_log = static_cast<int16_t>(dehiss(23));
  }
  if (vocoder) SetFilterPrecision(static_cast<int32_t>(dehiss(15)));
}

// Lowers the analysis spectrum by a fixed offset into TargetCurve1 and fills GainCurve2 with one
// constant level. Returns the number of bins written, or 0 when something needed is absent.
int32_t CFFTMBFX::SubtractStrengthFloor() {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v || !m_pParams) return 0;
  SpectrumDrawState& d = v->draw;
  const int32_t half = d.FftSize / 2;
  const float s = m_pParams->GetActiveParameterValue(0, nullptr, nullptr, nullptr);
  // Strength 0 gives an offset of 0, strength 50 gives 10 - 1 = 9.
  const double offset = std::pow(10.0, static_cast<double>(0.02f) * s) - 1.0;
  const float* analysis = m_pParams->GetSpectralBuffer(13, half);
  if (!analysis || !d.TargetCurve1 || !d.GainCurve2) return 0;
  const double floor = m_pParams->GetViewRange("SpektrMin");
  for (int32_t i = 0; i < half; ++i) {
    d.TargetCurve1[i] = analysis[i];
    d.GainCurve2[i] = static_cast<float>(floor + offset);
    const double lowered = d.TargetCurve1[i] - offset;
    // A bin that would reach zero or less is held at a small positive level: 5 lowered by 9
    // becomes 0.0001.
    d.TargetCurve1[i] = lowered > 0.0 ? static_cast<float>(lowered) : 0.0001f;
  }
  return half;
}

// Brings the gain curve in line with level parameter 7 and mix parameter 1. The curve is changed
// in place, so parameters 9 and 30 record the level factor and exponent it already contains, and
// only the difference is applied. With force, the shown curve is rebuilt even if the level did not
// change.
void CFFTMBFX::ComputeAnalysisSpectrum(bool force) {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v || !m_pParams || !m_pOptions) return;
  CSpectralParamAccess& a = *m_pParams;
  SpectrumDrawState& d = v->draw;
  const bool filter = m_pOptions->filterSelector == 1;
  const bool dehisser = m_pOptions->dehisserSelector == 1;
  const bool vocoder = m_pOptions->vocoderSelector == 1;
  const int32_t N = v->effect.Resolution;
  const int32_t half = d.FftSize / 2;
  float* g = a.GetSpectralChannelBuffer(10, N);
  float* analysis = nullptr;
  if (dehisser)
    analysis = a.GetSpectralBuffer(13, half);
  else if (filter || vocoder)
    analysis = a.GetSpectralChannelBuffer(13, half);
  else
    return;
  auto value = [&](int32_t id) { return a.GetSpectralParameterValue(id, nullptr, nullptr, nullptr); };
  float figure = value(7);
  d.CurrentGain = value(9);
  // An out-of-range level is limited to -40..20 dB and written back, so the parameter agrees with
  // the gain that is applied.
  if (figure > 20.0f || figure < -40.0f) {
    figure = figure > 20.0f ? 20.0f : -40.0f;
    a.SetSpectralParameterValue(7, figure, false);
  }
  v->effect.LevelFigure = figure;
  const float f = static_cast<float>(LevelFactor(figure));
  // Prevents a division by zero when no factor has been recorded yet.
  if (d.CurrentGain == 0.0f) d.CurrentGain = 1.0f;
  auto formShown = [&] {
    if (analysis && d.TargetCurve1 && g)
      for (int32_t i = 0; i < half; ++i) d.TargetCurve1[i] = analysis[i] * g[i];
  };
  if (g) {
    if (f != d.CurrentGain) {
      // Going from factor 1 to +6 dB multiplies the gains by about 1.995; going back multiplies
      // them by about 0.501.
      const float r = f / d.CurrentGain;
      if (r != 1.0f)
        for (int32_t i = 0; i < N; ++i) g[i] *= r;
      // Must be recorded along with the scaling, or the next call would apply the same ratio
      // again.
      d.CurrentGain = f;
      a.SetSpectralParameterValue(9, f, false);
      formShown();
    } else if (force) {
      formShown();
    }
  }
  if (!filter) return;
  float o = value(30);
  if (o <= 0.0001f) return;
  const float m = value(1);
  // Maps the mix to an exponent, with both lines meeting at 1.0 for mix 20: mix 0 gives 0.05, mix
  // 10 gives 0.525 and mix 40 gives 2.0.
  const float S = m == 20.0f ? 1.0f : m < 20.0f ? 0.0475f * m + 0.05f : 1.0f + 0.05f * (m - 20.0f);
  // A stored 20 is a mix figure rather than an exponent, as in the default of the preset key
  // "Mixold", and stands for exponent 1.
  if (o == 20.0f) o = 1.0f;
  if (S == o || !g || !analysis || !d.TargetCurve1) return;
  // The gains already carry exponent o, so raising them to S / o leaves them with exponent S.
  const double e = static_cast<double>(S) / o;
  if (e != 1.0 && e != 0.0) {
    double c = 1.0;
    const double level = value(9);
    if (level > 0.0) {
      const double p = std::pow(level, e);
      // The power also bends the level factor inside the gains; c restores it. A factor of 4 with
      // e = 0.5 would shrink to 2, so c is 2.
      if (p != 0.0) c = LevelFactor(value(7)) / p;
    }
    for (int32_t i = 0; i < N; ++i) g[i] = static_cast<float>(std::pow(static_cast<double>(g[i]), e));
    if (c != 1.0)
      for (int32_t i = 0; i < N; ++i) g[i] = static_cast<float>(g[i] * c);
  }
  // Recording the exponent makes the next call with the same mix stop at the S == o test.
  a.SetSpectralParameterValue(30, S, false);
  formShown();
}

// Reads up to ten points and writes each one back unchanged, relying on SetCurvePoint to pull it
// into the bounds.
void CFFTMBFX::ClampCurvePoints(CCurvePointControl* control) {
  if (!control) return;
  const int32_t count = control->PointCount();
  for (int32_t i = 0; i < 10 && i < count; ++i) {
    float x = 0.0f, y = 0.0f;
    if (control->GetCurvePoint(i, &x, &y)) control->SetCurvePoint(i, x, y);
  }
}
