// The classic view drawn into a caller's device context, the style-1
// frequency axis in note names, a view without scales, the scroll that the
// zoom buttons derive back from the first bin, and the pen set's release.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "audiofx/audioeffect/EffectFactory.h"
#include "dsp/blockfun/BlockFun.h"
#include "dsp/effects/SpectralEffects.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/view/SpectrumViewRecords.h"
#include "dsp/view/SpectrumViewStage.h"
#include "platform/gdi/GdiSurface.h"
#include "platform/gdi/TextPaintObserver.h"

namespace {

using viewtest::ViewEngine;
using viewtest::ViewStage;

std::vector<std::string>& Texts() {
  static std::vector<std::string> texts;
  return texts;
}
void RecordText(const JxTextPaint& p) { Texts().push_back(p.text); }

class TextsPainted : public ::testing::Test {
 protected:
  void SetUp() override {
    Texts().clear();
    previous_ = JxSetTextPaintObserver(&RecordText);
  }
  void TearDown() override { JxSetTextPaintObserver(previous_); }
  JxTextPaintObserver previous_ = nullptr;
};

// A memory picture the classic view draws into.
struct Picture {
  Picture() {
    GdiEnsureGuiApplication();
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateCompatibleBitmap(nullptr, 400, 300);  // 32 bits, not the memory DC's one bit
    old = SelectObject(dc, bitmap);
    RECT all{0, 0, 400, 300};
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(dc, &all, black);
    DeleteObject(black);
  }
  ~Picture() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  int32_t Count(COLORREF colour, int32_t top, int32_t bottom) const {
    int32_t n = 0;
    for (int y = top; y <= bottom; ++y)
      for (int x = 0; x < 400; ++x) n += GetPixel(dc, x, y) == colour;
    return n;
  }
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
};

TEST(SpectrumClassicView, DrawsTheAnalysisAndTargetAndLiftsZeros) {
  ViewEngine view(2048);
  SpectrumViewRecords& v = view.View();
  v.classic.Resolution = 2048;
  v.classic.Freq_lin_vs_log = 2;
  v.classic.dB_lin_vs_log = 2;
  v.classic.Drawmode = 1;
  v.classic.Number_Figures = 3;
  v.classic.Edit_Mode = 3;
  v.classic.Mode = 1;
  const int32_t rect[4] = {30, 20, 370, 200};
  view.engine.SetClassicViewRect(rect);
  float* analysis = view.engine.m_pParams->GetSpectralBuffer(13, 1024);
  ASSERT_NE(analysis, nullptr);
  analysis[100] = 0.0f;
  for (int32_t i = 0; i <= 1024; ++i) v.draw.TargetCurve1[i] = 500.0f;
  v.draw.TargetCurve1[7] = 0.0f;
  Picture picture;
  view.engine.DrawClassicSpectra(30, 370, picture.dc, 2048, 5000.0f, 1);
  EXPECT_EQ(analysis[100], 1.0f);  // zero levels are 1.0 after drawing
  EXPECT_EQ(v.draw.TargetCurve1[7], 1.0f);
  EXPECT_GT(picture.Count(RGB(255, 255, 0), 20, 200), 100);  // the analysis in the reference colour
  EXPECT_GT(picture.Count(RGB(0, 255, 255), 20, 200), 100);  // the target
  // The legend lines under the view: reference at 48, target at 62 below it.
  EXPECT_EQ(GetPixel(picture.dc, 40, 248), RGB(255, 255, 0));
  EXPECT_EQ(GetPixel(picture.dc, 40, 262), RGB(0, 255, 255));
  EXPECT_EQ(v.classicSnapshot.Mode, 1);
}

// The compound's wrapper draws one pass of its engine's classic view into
// the caller's rectangle, at the engine's frame length, which the noise
// print's analysis takes over.
TEST(SpectrumClassicView, TheCompoundsWrapperDrawsItsAnalysisAtTheFrameLength) {
  InstallAudioEffectTypes();
  InstallSpectralEffectTypes();
  auto* compound = dynamic_cast<CCompoundDenoisDehiss*>(CreateAudioEffect(203, nullptr, 0));
  ASSERT_NE(compound, nullptr);
  ASSERT_EQ(compound->CreateFXObject(), 1);
  CBlockFunDenoisDehiss* wrapper = compound->BlockFun();
  CFFTMBFX* engine = wrapper->Engine();
  ASSERT_NE(engine->ViewRecords(), nullptr);
  engine->m_pNoiseFrameSetup->frameLength = 4096;
  SpectrumViewRecords& v = *engine->ViewRecords();
  v.classic.Resolution = 512;
  v.classic.Freq_lin_vs_log = 2;
  v.classic.dB_lin_vs_log = 2;
  v.classic.Drawmode = 1;
  v.classic.Number_Figures = 3;
  v.classic.Edit_Mode = 1;
  v.classic.Mode = 1;
  float* analysis = engine->m_pParams->GetSpectralBuffer(13, 1024);
  ASSERT_NE(analysis, nullptr);
  std::fill(analysis, analysis + 1024, 2000.0f);
  Picture picture;
  wrapper->DrawAnalysis(picture.dc, RECT{30, 20, 370, 200});
  EXPECT_EQ(engine->m_pNoiseFrameSetup->frameLength, 2048);
  EXPECT_EQ(v.classic.Resolution, 2048);
  const ViewRect16& r = v.classicLayout.main;
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 370);
  EXPECT_EQ(r.bottom, 200);
  EXPECT_GT(picture.Count(RGB(255, 255, 0), 20, 200), 100);  // the analysis in the reference colour
  compound->CloseEffect();
}

// An amplification of 1 or more draws the references only, with their
// legend line at 62 below the view.
TEST(SpectrumClassicView, AnAmplificationOfOneDrawsReferencesOnly) {
  ViewEngine view(2048);
  CVirtualDenoiser denoiser(nullptr);
  view.engine.m_pDenoiserEffect = &denoiser;
  denoiser.SetParameterValueById(0, 1.0f, false, true);
  ASSERT_EQ(view.engine.m_pParams->GetSpectralParameter("ampfaktor"), 1.0f);
  SpectrumViewRecords& v = view.View();
  v.classic.Resolution = 2048;
  v.classic.Freq_lin_vs_log = 1;
  v.classic.dB_lin_vs_log = 2;
  v.classic.Drawmode = 2;
  v.classic.Number_Figures = 3;
  v.classic.Edit_Mode = 3;
  v.classic.Mode = 1;
  const int32_t rect[4] = {30, 20, 370, 200};
  view.engine.SetClassicViewRect(rect);
  if (float* analysis = view.engine.m_pParams->GetSpectralBuffer(13, 1024))
    for (int32_t i = 0; i < 1024; ++i) analysis[i] = 2000.0f;
  for (int32_t i = 0; i <= 1024; ++i) v.draw.TargetCurve1[i] = 500.0f;
  Picture picture;
  view.engine.DrawClassicSpectra(30, 370, picture.dc, 2048, 5000.0f, 1);
  EXPECT_GT(picture.Count(RGB(255, 255, 0), 20, 200), 100);
  EXPECT_EQ(picture.Count(RGB(0, 255, 255), 0, 299), 0);
  EXPECT_EQ(GetPixel(picture.dc, 40, 262), RGB(255, 255, 0));
  EXPECT_EQ(GetPixel(picture.dc, 40, 248), RGB(0, 0, 0));
  view.engine.m_pDenoiserEffect = nullptr;
}

TEST_F(TextsPainted, NoteNamesOnTheLogarithmicAxis) {
  ViewEngine view(2048);
  SpectrumViewRecords& v = view.View();
  v.effect.Freq_lin_vs_log = 2;
  v.effect.ShowNotes = 2;
  v.effect.ZoomX = 0;
  ViewStage stage(&view, 480, 250);
  ASSERT_EQ(stage.Redraw(), 1);
  std::vector<std::string> notes;
  for (const std::string& t : Texts()) {
    // Every label of the axis is a note name ("A5", "C6#") or blank.
    const bool isNote = t.size() >= 2 && std::strchr("CDEFGAB", t[0]) && std::isdigit(static_cast<unsigned char>(t[1]));
    if (isNote) notes.push_back(t);
  }
  ASSERT_GE(notes.size(), 5u);
  EXPECT_NE(std::find(notes.begin(), notes.end(), "A5"), notes.end());  // 880 Hz lies in the view
}

TEST_F(TextsPainted, AViewWithoutScalesHasNoMarginsOrLabels) {
  ViewEngine view(2048, ViewRect16{0, 0, 400, 200});
  view.View().layout.NoScales = 1;
  ViewStage stage(&view, 480, 250);
  HDC dc = GetDC(stage.hwnd);
  RECT all{0, 0, 480, 250};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &all, white);
  DeleteObject(white);
  ReleaseDC(stage.hwnd, dc);
  ASSERT_EQ(stage.Redraw(), 1);
  const QImage img = JxReadWindowPixels(stage.hwnd, true);
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(img.pixel(399, 100) & 0xFFFFFF, 0u);         // the plot up to its right edge
  EXPECT_EQ(img.pixel(401, 100) & 0xFFFFFF, 0xFFFFFFu);  // nothing beyond it
  EXPECT_EQ(img.pixel(100, 201) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(SpectrumViewScroll, TheFirstBinGivesTheScrollBack) {
  for (float scroll : {0.0f, 250.0f, 999.0f}) {
    ViewEngine view(2048);
    SpectrumViewRecords& v = view.View();
    v.effect.ZoomX = 500;
    v.effect.ScrollX = scroll;
    view.engine.ComputeSpectrumScale();
    v.scale.ViewFirstBin = v.scale.FirstBin;
    v.effect.ScrollX = 42.0f;
    view.engine.UpdateScrollFromScale();
    EXPECT_NEAR(v.effect.ScrollX, scroll, 0.01) << scroll;
  }
}

TEST(SpectrumViewPens, TheEnginesPenSetIsReleased) {
  GdiEnsureGuiApplication();
  const size_t before = JxGdiLiveObjectCount();
  {
    ViewEngine view(1024);  // fills the pen set
    EXPECT_GT(JxGdiLiveObjectCount(), before);
    view.engine.FreeSpectrumViewResources();
    EXPECT_EQ(JxGdiLiveObjectCount(), before);
    view.engine.CreateViewPens();
  }
  EXPECT_EQ(JxGdiLiveObjectCount(), before);
}

}  // namespace
