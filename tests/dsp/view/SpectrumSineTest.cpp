// The spectrum view read back from its pixels over sounds it analysed: a sine
// analysed by the engine shows its line at the column of its frequency and at
// the height of its level, in both drawing styles and on both frequency
// axes; a gain curve drawn with the mouse shows where the mouse went and
// leaves the rest of the curve on its 0 dB line.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/MovieFixture.h"
#include "dsp/fftengine/MemoryTrack.h"
#include "dsp/view/SpectrumViewStage.h"
#include "dsp/view/ViewGeometry.h"

namespace audiotest {
namespace {

using viewtest::ViewEngine;
using viewtest::ViewStage;

constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

COLORREF At(const QImage& img, int x, int y) {
  const QRgb p = img.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

// The highest pixel of the colour in the plot, and its column.
struct Summit {
  int32_t x = -1, y = 1 << 20;
};
Summit HighestOf(const QImage& img, const ViewRect16& r, COLORREF colour) {
  Summit s;
  for (int y = r.top; y <= r.bottom && s.x < 0; ++y)
    for (int x = r.left; x <= r.right; ++x)
      if (At(img, x, y) == colour) {
        s = Summit{x, y};
        break;
      }
  return s;
}

class SpectrumOfASine : public MovieTest {
 protected:
  // The engine's analysis of a sine at exactly bin `bin` of an N-point frame
  // (8 frames of it at the fixture's rate), into pair 1's reference.
  float* AnalyseSine(ViewEngine& view, int32_t N, int32_t bin, double amplitude) {
    const int32_t frames = 8 * N;
    std::vector<int16_t> wave(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i)
      wave[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(amplitude * std::sin(2.0 * M_PI * bin * i / N)));
    SampleInfo* track = dsptest::NewMemoryTrack(wave, kRate, &media_);
    if (!track) return nullptr;
    view.engine.m_pFrameSetup->analysisTarget = 1;
    if (view.engine.RunSpectralAnalysis(0, track, nullptr, 0, frames, frames, frames, 0, 1, 1, 1, 0, 0) != 1)
      return nullptr;
    return view.engine.m_pParams->GetSpectralBuffer(13, N / 2 + 1);
  }
};

struct SineCase {
  const char* name;
  int32_t style;
  int16_t axis;
  int32_t N;
  int32_t bin;
};

class SpectrumSineLine : public SpectrumOfASine, public ::testing::WithParamInterface<SineCase> {};

// The view draws only the analysis (the reference of pair 1, which the
// engine's buffer gives when the caller passes none): its summit is the
// sine's bin, at the height its level maps to.
TEST_P(SpectrumSineLine, TheSinesLineStandsAtItsFrequency) {
  const SineCase k = GetParam();
  ViewEngine view(k.N);
  SpectrumViewRecords& v = view.View();
  v.effect.DrawStyle = k.style;
  v.effect.Freq_lin_vs_log = k.axis;
  v.effect.Number_Figures = 1;  // the reference alone
  v.effect.Edit_Mode = 1;
  v.effect.Gitter = 1;
  v.scale.SampleRate = kRate;
  const float* analysis = AnalyseSine(view, k.N, k.bin, 8000.0);
  ASSERT_NE(analysis, nullptr);
  // The analysis itself: the sine's bin holds the spectrum's peak.
  int32_t loudest = 0;
  for (int32_t i = 1; i <= k.N / 2; ++i)
    if (analysis[i] > analysis[loudest]) loudest = i;
  ASSERT_EQ(loudest, k.bin);
  ViewStage stage(&view, 480, 250);
  const ViewRect16 r = v.layout.main;
  ASSERT_EQ(view.engine.RedrawSpectrumView(r.left, r.right, stage.hwnd, k.N, 5000.0f, 1, nullptr, nullptr, nullptr,
                                           nullptr),
            1);
  const QImage img = JxReadWindowPixels(stage.hwnd, true);
  const Summit top = HighestOf(img, r, kYellow);
  ASSERT_GE(top.x, 0) << "no spectrum drawn";
  view.engine.ComputeSpectrumScale();
  const double W = r.right - r.left;
  const double column = view::ColumnOfBin(v.scale, k.axis, r.left, W, k.N, k.bin);
  EXPECT_NEAR(top.x, column, 1.0) << "the sine of bin " << k.bin << " at column " << column;
  const double height = view.engine.LevelToViewY(analysis[k.bin], false);
  EXPECT_NEAR(top.y, height, 1.0);
  // Away from the line the spectrum lies far below it.
  for (int x = r.left; x <= r.right; ++x) {
    if (std::abs(x - column) <= 3) continue;
    for (int y = r.top; y <= top.y + 40; ++y) ASSERT_NE(At(img, x, y), kYellow) << x << "," << y;
  }
}

INSTANTIATE_TEST_SUITE_P(StylesAndAxes, SpectrumSineLine,
                         ::testing::Values(SineCase{"FirstStyleLinear", 1, 1, 2048, 85},
                                           SineCase{"FirstStyleLogarithmic", 1, 2, 2048, 85},
                                           SineCase{"SecondStyleLinear", 2, 1, 1024, 300},
                                           SineCase{"SecondStyleLogarithmic", 2, 2, 4096, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

// A straight stroke drawn with the mouse in gain mode: where the mouse went,
// the gain curve is drawn along the stroke (its heights are the gains' own);
// left and right of it the curve stays on the 0 dB line.
TEST(SpectrumDrawnCurve, TheGainCurveIsDrawnWhereTheMouseWent) {
  for (int32_t style : {1, 2}) {
    SCOPED_TRACE(style);
    ViewEngine view(1024);
    SpectrumViewRecords& v = view.View();
    v.effect.DrawStyle = style;
    v.effect.FilterOnlyView = 1;  // the second style shows its gain curve in the filter view
    v.effect.Number_Figures = 1;  // the gain curve alone
    v.effect.Edit_Mode = 2;
    v.effect.Gitter = 1;
    ViewStage stage(&view, 480, 250);
    // From (160, 70) on, the stroke falls one pixel a column.
    stage.Stroke({{150, 60}, {160, 70}, {180, 90}, {200, 110}});
    const QImage img = JxReadWindowPixels(stage.hwnd, true);
    view.engine.ComputeSpectrumScale();
    view.engine.ComputeGainAxis();
    const int32_t zero = view::Round(v.scale.GainZeroY);
    const ViewRect16 r = v.layout.main;
    for (int x = r.left + 2; x <= r.right - 2; ++x) {
      const bool under = x >= 163 && x <= 197;
      const bool beside = x <= 155 || x >= 205;
      if (!under && !beside) continue;
      const int32_t expected = under ? 70 + (x - 160) : zero;
      int32_t red = 0;
      for (int y = r.top + 1; y < r.bottom; ++y) {
        if (At(img, x, y) != kRed) continue;
        ++red;
        EXPECT_LE(std::abs(y - expected), 1) << "column " << x << " row " << y;
      }
      EXPECT_GT(red, 0) << "column " << x;
    }
  }
}

}  // namespace
}  // namespace audiotest
