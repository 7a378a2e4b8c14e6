// The spectrum view on the compound effect's engine, where the FFT filter and
// the denoiser each keep an analysis: while the engine serves the filter, both
// drawing styles show the filter's analysis as pair 1's reference, and a
// stroke sets the target and the gain against that same analysis; for the
// dehisser both show the analysis buffer.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectFormats.h"
#include "audiofx/kernels/FftAccess.h"
#include "dsp/blockfun/BlockFun.h"
#include "dsp/effects/SpectralEffects.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/view/SpectrumViewStage.h"
#include "dsp/view/ViewGeometry.h"
#include "support/TestSupport.h"

namespace {

using viewtest::ViewStage;

constexpr int32_t kN = 2048;
constexpr float kShown = 4000.0f;  // the filter's analysis
constexpr float kOther = 500.0f;   // the denoiser's

COLORREF At(const QImage& img, int x, int y) {
  const QRgb p = img.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

class SpectrumFilterMode : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallAudioEffectTypes();
    InstallSpectralEffectTypes();
    compound_ = dynamic_cast<CCompoundDenoisDehiss*>(CreateAudioEffect(203, nullptr, 0));
    ASSERT_NE(compound_, nullptr);
    ASSERT_EQ(compound_->CreateFXObject(), 1);
    engine_ = compound_->BlockFun()->Engine();
    ASSERT_NE(engine_, nullptr);
    engine_->m_pOptions->filterSelector = 1;
    viewtest::SetUpEffectView(*engine_, kN, ViewRect16{40, 24, 440, 224}, std::vector<float>(kN / 2 + 1, kShown));
    shown_ = engine_->m_pParams->GetSpectralChannelBuffer(13, kN / 2 + 1);
    other_ = engine_->m_pParams->GetSpectralBuffer(13, kN / 2 + 1);
    ASSERT_NE(shown_, nullptr);
    ASSERT_NE(other_, nullptr);
    ASSERT_NE(shown_, other_);  // the fixture: two analyses
    std::fill(shown_, shown_ + kN / 2 + 1, kShown);
    std::fill(other_, other_ + kN / 2 + 1, kOther);
    gains_ = engine_->m_pParams->GetSpectralChannelBuffer(10, kN / 2 + 1);
    ASSERT_NE(gains_, nullptr);
    std::fill(gains_, gains_ + kN / 2 + 1, 1.0f);
  }
  void TearDown() override {
    if (compound_) compound_->CloseEffect();
  }
  SpectrumViewRecords& View() { return *engine_->ViewRecords(); }
  // A stroke at height y from column `from` to `to`, as the dialog drives it.
  void Stroke(int32_t from, int32_t to, int32_t y) {
    View().mouse.ButtonDown = 1;
    engine_->BeginCurveStroke(nullptr, y, from);
    for (int32_t x = from; x <= to; x += 5) {
      engine_->ExtendCurveStroke(nullptr, y, x);
      engine_->ApplyStrokeToCurve();
      engine_->ClearStroke();
      engine_->ExtendCurveStroke(nullptr, y, x);
    }
    View().mouse.ButtonDown = 0;
    View().draw.Dragging = 0;
  }
  std::set<int32_t> BinsUnder(int32_t from, int32_t to) {
    SpectrumViewRecords& v = View();
    engine_->ComputeSpectrumScale();
    const ViewRect16& r = v.layout.main;
    std::set<int32_t> bins;
    for (int32_t x = from; x <= to; ++x)
      bins.insert(static_cast<int32_t>(view::BinAtColumn(v.scale, 1, r.left, r.right - r.left, kN, x + 0.5)));
    return bins;
  }

  CCompoundDenoisDehiss* compound_ = nullptr;
  CFFTMBFX* engine_ = nullptr;
  float* shown_ = nullptr;
  float* other_ = nullptr;
  float* gains_ = nullptr;
};

TEST_F(SpectrumFilterMode, ATargetStrokeSetsTheGainAgainstTheShownAnalysis) {
  SpectrumViewRecords& v = View();
  v.effect.Edit_Mode = 3;
  Stroke(200, 260, 100);
  engine_->ComputeSpectrumScale();
  const double drawn = view::LevelAtY(v.scale, 2, v.layout.main, 100.0);
  int32_t checked = 0;
  for (int32_t bin : BinsUnder(206, 254)) {
    EXPECT_NEAR(v.draw.TargetCurve1[bin], drawn, drawn * 1e-4) << bin;
    EXPECT_NEAR(gains_[bin], drawn / kShown, drawn / kShown * 1e-4) << bin;
    ++checked;
  }
  EXPECT_GT(checked, 40);
}

TEST_F(SpectrumFilterMode, AGainStrokeShowsTheShownAnalysisThroughTheGain) {
  SpectrumViewRecords& v = View();
  v.effect.Edit_Mode = 2;
  Stroke(200, 260, 60);
  int32_t checked = 0;
  for (int32_t bin : BinsUnder(206, 254)) {
    ASSERT_NE(gains_[bin], 1.0f) << bin;
    EXPECT_NEAR(v.draw.TargetCurve1[bin], kShown * gains_[bin], kShown * gains_[bin] * 1e-5) << bin;
    ++checked;
  }
  EXPECT_GT(checked, 40);
}

// Only the reference is drawn (one figure, the reference setting): its flat
// line stands at the height of the filter's analysis in both styles.
TEST_F(SpectrumFilterMode, BothStylesDrawTheFiltersAnalysisAsTheReference) {
  SpectrumViewRecords& v = View();
  v.effect.Number_Figures = 1;
  v.effect.Edit_Mode = 1;
  for (int32_t style : {1, 2}) {
    SCOPED_TRACE(style);
    v.effect.DrawStyle = style;
    v.effect.ZoomPreset = 0;
    ViewStage stage(engine_, nullptr, 480, 250);
    ASSERT_EQ(stage.Redraw(), 1);
    const QImage img = JxReadWindowPixels(stage.hwnd, true);
    engine_->ComputeSpectrumScale();
    const ViewRect16& r = v.layout.main;
    const int32_t expected = view::Trunc(view::LevelToViewY(v.scale, 2, r, kShown, false));
    const int32_t x = (r.left + r.right) / 2;
    int32_t found = -1;
    for (int32_t y = r.top; y <= r.bottom && found < 0; ++y)
      if (At(img, x, y) == RGB(255, 255, 0)) found = y;
    EXPECT_EQ(found, expected);
  }
}

// The dehisser's dialog binds the dehisser: its view shows the analysis
// buffer (the denoiser's analysis, which the dehisser's shown spectrum is
// formed from), not the filter's.
TEST_F(SpectrumFilterMode, TheDehissersViewDrawsTheAnalysisBuffer) {
  engine_->m_pOptions->filterSelector = 0;
  engine_->m_pOptions->dehisserSelector = 1;
  compound_->BlockFun()->OpenDehisserDialog(nullptr, compound_->Dehisser());
  ASSERT_EQ(engine_->m_pParams->GetSpectralBufferByName("Analysebuffer"), other_);
  SpectrumViewRecords& v = View();
  v.effect.Number_Figures = 1;
  v.effect.Edit_Mode = 1;
  for (int32_t style : {1, 2}) {
    SCOPED_TRACE(style);
    v.effect.DrawStyle = style;
    ViewStage stage(engine_, nullptr, 480, 250);
    ASSERT_EQ(stage.Redraw(), 1);
    const QImage img = JxReadWindowPixels(stage.hwnd, true);
    engine_->ComputeSpectrumScale();
    const ViewRect16& r = v.layout.main;
    const int32_t expected = view::Trunc(view::LevelToViewY(v.scale, 2, r, kOther, false));
    const int32_t x = (r.left + r.right) / 2;
    int32_t found = -1;
    for (int32_t y = r.top; y <= r.bottom && found < 0; ++y)
      if (At(img, x, y) == RGB(255, 255, 0)) found = y;
    EXPECT_EQ(found, expected);
  }
}

// The average power per bin of Hann-windowed frames of N samples, hop N/2.
std::vector<double> PowerSpectrum(const std::vector<int16_t>& x, size_t from, size_t to, int32_t N) {
  std::vector<double> power(static_cast<size_t>(N / 2 + 1), 0.0);
  std::vector<float> frame(static_cast<size_t>(N + 2));
  for (size_t at = from; at + static_cast<size_t>(N) <= to; at += static_cast<size_t>(N / 2)) {
    for (int32_t i = 0; i < N; ++i)
      frame[static_cast<size_t>(i)] = static_cast<float>(x[at + static_cast<size_t>(i)] * 0.5 *
                                                         (1.0 - std::cos(2.0 * M_PI * i / (N - 1))));
    frame[static_cast<size_t>(N)] = frame[static_cast<size_t>(N + 1)] = 0.0f;
    RealFftForward(frame.data(), N);
    for (int32_t k = 0; k <= N / 2; ++k)
      power[static_cast<size_t>(k)] += std::pow(frame[static_cast<size_t>(2 * k)], 2.0) +
                                       std::pow(frame[static_cast<size_t>(2 * k + 1)], 2.0);
  }
  return power;
}

// A gain curve drawn with the mouse over the filter's view is the curve the
// playing filter applies: white noise through the compound effect comes out
// 12 dB lower in the bins under the stroke and unchanged elsewhere, within
// 1 dB in every band of 32 bins.
TEST(SpectrumFilterPlayback, TheCurveDrawnOverTheViewFiltersThePlayedSound) {
  InstallAudioEffectTypes();
  InstallSpectralEffectTypes();
  auto* compound = dynamic_cast<CCompoundDenoisDehiss*>(CreateAudioEffect(203, nullptr, 0));
  ASSERT_NE(compound, nullptr);
  auto* chain = dynamic_cast<CAudioEffChain*>(CreateAudioEffect(1, nullptr, 0));
  ASSERT_NE(chain, nullptr);
  compound->DuplicateEffect(0);  // the chain takes this reference
  chain->AddEffect(compound);
  CAudioEffect* filter = compound->Filter();
  filter->SetEffectOn(true, true, false);
  AudioPlayInfo info;
  info.mode = AFX_PLAY_SYNCHRON;
  info.sampleRate = 48000;
  chain->GlobalPlayStart(&info);
  chain->SetProperty(4, kAfxMono16);
  chain->SetProperty(5, kAfxMono16);
  chain->LocalPlayStart(0);

  // The filter's view opened as its dialog opens it, and a stroke in gain
  // mode across the left half of the linear axis, 12 dB below the 0 dB line.
  CFFTMBFX* engine = compound->BlockFun()->Engine();
  ASSERT_NE(engine, nullptr);
  ASSERT_EQ(filter->UserCommand(3, nullptr), -1);
  compound->BlockFun()->BindEffect("ACCESS", filter);
  const int32_t N = engine->m_pFrameSetup->frameLength;
  ASSERT_GE(N, 256);
  viewtest::SetUpEffectView(*engine, N, ViewRect16{40, 24, 440, 224}, std::vector<float>(N / 2 + 1, 1000.0f));
  SpectrumViewRecords& v = *engine->ViewRecords();
  engine->ComputeSpectrumScale();
  engine->ComputeGainAxis();
  const int32_t y = view::Round(view::GainToY(v.scale, std::pow(10.0, -12.0 / 20.0)));
  v.mouse.ButtonDown = 1;
  engine->BeginCurveStroke(nullptr, y, 41);
  for (int32_t x = 41; x <= 240; x += 3) {
    engine->ExtendCurveStroke(nullptr, y, x);
    engine->ApplyStrokeToCurve();
    engine->ClearStroke();
    engine->ExtendCurveStroke(nullptr, y, x);
  }
  v.mouse.ButtonDown = 0;
  const float drawn = filter->GetParameterFloatBuffer(10, 0)[N / 8];
  ASSERT_NEAR(20.0 * std::log10(drawn), -12.0, 0.3);
  const int32_t lastDrawnBin =
      static_cast<int32_t>(view::BinAtColumn(v.scale, 1, 40, 400, N, 240.0));  // about N/4

  std::mt19937 random(11);
  std::normal_distribution<double> noise(0.0, 2000.0);
  std::vector<int16_t> input(48 * 4096), output;
  for (int16_t& s : input) s = static_cast<int16_t>(std::clamp(noise(random), -32000.0, 32000.0));
  for (size_t b = 0; b < input.size(); b += 4096) {
    std::vector<int16_t> block(input.begin() + static_cast<std::ptrdiff_t>(b),
                               input.begin() + static_cast<std::ptrdiff_t>(b + 4096));
    chain->DoEffect(reinterpret_cast<uint8_t*>(block.data()), 8192, -1, nullptr, nullptr);
    output.insert(output.end(), block.begin(), block.end());
  }
  chain->LocalPlayStop();
  chain->GlobalPlayStop();
  const size_t latency = static_cast<size_t>(compound->UserGetPreviewOffsetInSamples());
  const size_t from = 4 * 4096;
  const std::vector<double> in = PowerSpectrum(input, from, input.size() - latency, N);
  const std::vector<double> out = PowerSpectrum(output, from + latency, output.size(), N);
  int32_t lowered = 0, kept = 0;
  for (int32_t band = 1; (band + 1) * 32 <= N / 2; ++band) {
    const int32_t first = band * 32, last = first + 31;
    if (first <= lastDrawnBin && last >= lastDrawnBin - 4) continue;  // the stroke's end
    double pin = 0.0, pout = 0.0;
    for (int32_t k = first; k <= last; ++k) pin += in[static_cast<size_t>(k)], pout += out[static_cast<size_t>(k)];
    const double db = 10.0 * std::log10(pout / pin);
    const double wanted = last < lastDrawnBin ? -12.0 : 0.0;
    EXPECT_NEAR(db, wanted, 1.0) << "bins " << first << ".." << last;
    ++(wanted < 0.0 ? lowered : kept);
  }
  EXPECT_GT(lowered, 2);
  EXPECT_GT(kept, 2);
  chain->CloseEffect();
  compound->CloseEffect();
}

}  // namespace
