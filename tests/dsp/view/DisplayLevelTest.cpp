// The display level and mix of the spectral dialogs: precision kinds to
// codes, the level figure held to its range and applied to the gain curve
// once, the mix raising the curve to a power that keeps its level factor,
// the strength floor, the settings read back from the attached filter, and
// the curve control's bounds applied again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <cstdint>
#include <vector>

#include "dsp/effects/SpectralEffects.h"
#include "dsp/view/SpectrumViewStage.h"

namespace {

using viewtest::ViewEngine;

TEST(SpectralDisplayLevel, PrecisionKindsToCodes) {
  struct Case {
    int32_t kind, code;
    bool changed;
  };
  ViewEngine view(1024);
  int32_t& code = view.View().effect.Filter_Precision;
  for (const Case& k : {Case{1, 8, true}, Case{2, 3, true}, Case{3, 7, true}, Case{4, 4, true}, Case{6, 6, true},
                        Case{8, 9, true}, Case{11, 11, true}, Case{11, 11, false}, Case{5, 11, false},
                        Case{0, 11, false}, Case{7, 11, false}}) {
    EXPECT_EQ(view.engine.SetFilterPrecision(k.kind), k.changed) << "kind " << k.kind;
    EXPECT_EQ(code, k.code) << "kind " << k.kind;
  }
}

// An engine in FFT filter mode without a filter effect: its own copy of the
// filter settings holds the level figure and factor.
struct FilterModeEngine : ViewEngine {
  FilterModeEngine() : ViewEngine(1024) {
    engine.m_pOptions->filterSelector = 1;
    for (int32_t i = 0; i < 512; ++i) analysis()[i] = 100.0f + i;
  }
  float* analysis() { return engine.m_pParams->GetSpectralChannelBuffer(13, 512); }
  float parameter(int32_t id) { return engine.m_pParams->GetSpectralParameterValue(id, nullptr, nullptr, nullptr); }
};

TEST(SpectralDisplayLevel, LevelFigureIsHeldToItsRangeAndAppliedOnce) {
  struct Case {
    float figure, stored;
    double factor;
  };
  for (const Case& k : {Case{25, 20, 10.0}, Case{-45, -40, std::pow(10.0, -2.05)}, Case{-1, -1, std::pow(10.0, -0.1)},
                        Case{0, 0, 1.0}, Case{20, 20, 10.0}}) {
    FilterModeEngine e;
    e.engine.m_pParams->SetSpectralParameterValue(7, k.figure, false);
    e.engine.ComputeAnalysisSpectrum(false);
    EXPECT_FLOAT_EQ(e.parameter(7), k.stored);
    float* g = e.Gains();
    for (int32_t i : {0, 100, 1023}) EXPECT_NEAR(g[i], k.factor, k.factor * 1e-6) << "figure " << k.figure;
    if (k.factor != 1.0) {  // a changed factor forms the shown spectrum and is kept
      EXPECT_NEAR(e.View().draw.TargetCurve1[10], 110.0 * k.factor, 110.0 * k.factor * 1e-6);
      EXPECT_NEAR(e.parameter(9), k.factor, k.factor * 1e-6);
    }
    // Again with the same parameters and without force: nothing moves.
    e.View().draw.TargetCurve1[10] = -1.0f;
    e.engine.ComputeAnalysisSpectrum(false);
    EXPECT_NEAR(g[100], k.factor, k.factor * 1e-6);
    EXPECT_EQ(e.View().draw.TargetCurve1[10], -1.0f);
    // Forced, the shown spectrum is formed again.
    e.engine.ComputeAnalysisSpectrum(true);
    EXPECT_NEAR(e.View().draw.TargetCurve1[10], 110.0 * k.factor, 110.0 * k.factor * 1e-6);
  }
}

// With the filter effect attached: the mix raises the curve to a power and
// keeps its level factor.
TEST(SpectralDisplayLevel, MixRaisesTheCurveToAPowerAroundItsLevel) {
  struct Case {
    float mix, previous;
    double exponent;  // 0: unchanged
  };
  for (const Case& k : {Case{20, 20, 0}, Case{40, 1, 2.0}, Case{0, 1, 0.05}, Case{20, 2, 0.5}}) {
    FilterModeEngine e;
    CVirtualFFT_Filter filter(nullptr, false);
    e.engine.m_pFFTFilterEffect = &filter;
    for (int32_t i = 0; i < 512; ++i) e.analysis()[i] = 100.0f + i;
    float* g = e.Gains();
    ASSERT_NE(g, nullptr);
    for (int32_t i = 0; i < 1024; ++i) g[i] = 0.5f + 0.001f * i;
    const std::vector<float> before(g, g + 1024);
    auto& a = *e.engine.m_pParams;
    a.SetSpectralParameterValue(7, 0.0f, false);
    a.SetSpectralParameterValue(9, 1.0f, false);
    a.SetSpectralParameterValue(1, k.mix, false);
    a.SetSpectralParameterValue(30, k.previous, false);
    e.engine.ComputeAnalysisSpectrum(false);
    for (int32_t i : {0, 300, 1023}) {
      const double expected = k.exponent == 0 ? before[i] : std::pow(before[i], k.exponent);
      EXPECT_NEAR(g[i], expected, 1e-5) << "mix " << k.mix << " bin " << i;
    }
    if (k.exponent != 0) {
      EXPECT_NEAR(e.parameter(30), k.mix == 20 ? 1.0 : k.mix < 20 ? 0.0475 * k.mix + 0.05 : 1 + 0.05 * (k.mix - 20),
                  1e-6);
      EXPECT_NEAR(e.View().draw.TargetCurve1[300], e.analysis()[300] * g[300], 1e-3);
    }
    e.engine.m_pFFTFilterEffect = nullptr;
  }
}

TEST(SpectralDisplayLevel, StrengthFloorOfZeroShowsTheAnalysis) {
  FilterModeEngine e;
  e.analysis()[3] = 0.0f;
  e.analysis()[4] = -2.0f;
  e.engine.m_pParams->SetViewRange("SpektrMin", 7.0f);
  float* analysis = e.engine.m_pParams->GetSpectralBuffer(13, 512);
  ASSERT_NE(analysis, nullptr);
  ASSERT_EQ(e.engine.SubtractStrengthFloor(), 512);
  const SpectrumDrawState& d = e.View().draw;
  for (int32_t i = 0; i < 512; ++i) {
    const float expected = analysis[i] > 0.0f ? analysis[i] : 0.0001f;
    EXPECT_FLOAT_EQ(d.TargetCurve1[i], expected) << i;
    EXPECT_FLOAT_EQ(d.GainCurve2[i], 7.0f) << i;  // the floor line at "SpektrMin"
  }
}

TEST(SpectralDisplayLevel, ViewSettingsAreReadBackFromTheFilter) {
  FilterModeEngine e;
  auto& a = *e.engine.m_pParams;
  a.SetSpectralParameterValue(7, -6.0f, false);
  a.SetSpectralParameterValue(16, 250.0f, false);
  a.SetSpectralParameterValue(19, 300.0f, false);
  a.SetSpectralParameterValue(20, 2.0f, false);
  a.SetSpectralParameterValue(21, 2.0f, false);
  a.SetSpectralParameterValue(22, 2.0f, false);
  a.SetSpectralParameterValue(23, 1.0f, false);
  SpectrumViewSettings s;
  e.engine.ReadBackViewSettings(&s);
  EXPECT_FLOAT_EQ(s.LevelFigure, -6.0f);
  EXPECT_FLOAT_EQ(s.ScrollX, 250.0f);
  EXPECT_EQ(s.ZoomX, 300);
  EXPECT_EQ(s.Drawmode, 2);
  EXPECT_EQ(s.ShowNotes, 2);
  EXPECT_EQ(s.Freq_lin_vs_log, 2);
  EXPECT_EQ(s.dB_lin_vs_log, 1);
}

class BoundedCurve : public CCurvePointControl {
 public:
  HWND CurveWindow() override { return nullptr; }
  int32_t PointCount() override { return static_cast<int32_t>(points.size()); }
  bool GetCurvePoint(int32_t i, float* x, float* y) override {
    *x = points[static_cast<size_t>(i)].first;
    *y = points[static_cast<size_t>(i)].second;
    return true;
  }
  void SetCurvePoint(int32_t i, float x, float y) override {
    ++writes;
    points[static_cast<size_t>(i)] = {std::clamp(x, 0.0f, 100.0f), std::clamp(y, -10.0f, 10.0f)};
  }
  std::vector<std::pair<float, float>> points;
  int32_t writes = 0;
};

TEST(SpectralDisplayLevel, CurvePointsAreWrittenBackIntoTheirBounds) {
  ViewEngine view(1024);
  BoundedCurve curve;
  for (int32_t i = 0; i < 12; ++i) curve.points.push_back({i * 20.0f, i - 6.0f});
  view.engine.ClampCurvePoints(&curve);
  EXPECT_EQ(curve.writes, 10);
  EXPECT_EQ(curve.points[9], (std::pair<float, float>{100.0f, 3.0f}));
  EXPECT_EQ(curve.points[1], (std::pair<float, float>{20.0f, -5.0f}));
  EXPECT_EQ(curve.points[11], (std::pair<float, float>{220.0f, 5.0f}));  // beyond the first ten
}

}  // namespace
