// The spectrum view redrawn as it is on every mouse move while a curve is
// drawn: a view of 1000 columns at N = 8192 with the reference, target and
// gain curves, composed off screen and copied in one blit (the whole view,
// and the columns one move changes). Beside it in the same run the limit: a
// plain fill of a picture of the same size and its copy.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/fftengine/FftEngine.h"
#include "dsp/view/SpectrumViewRecords.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiSurface.h"
#include "platform/mfc/Dc.h"

namespace {

constexpr int32_t kN = 8192;
constexpr int32_t kWidth = 1000 + 37 + 32 + 1;
constexpr int32_t kHeight = 200 + 20 + 20 + 1;

// The window's picture: a memory bitmap behind a device-context object.
struct Target {
  Target() {
    GdiEnsureGuiApplication();
    dc.m_hDC = CreateCompatibleDC(nullptr);
    bitmap = CreateCompatibleBitmap(dc.m_hDC, kWidth, kHeight);
    old = SelectObject(dc.m_hDC, bitmap);
  }
  ~Target() {
    SelectObject(dc.m_hDC, old);
    DeleteObject(bitmap);
    DeleteDC(dc.Detach());
  }
  CDC dc;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
};

struct View {
  View() : engine(kEngineCompound, 2, 2, kN), reference(kN / 2 + 1), target(kN / 2 + 1) {
    engine.AllocateCurveArrays();
    engine.SetViewResolution(kN);
    SpectrumViewRecords* v = engine.ViewRecords();
    v->layout.main = ViewRect16{37, 20, 1037, 220};
    v->layout.filterPane = v->layout.main;
    SpectrumViewSettings& s = v->effect;
    s.DrawStyle = 1;
    s.Drawmode = 1;
    s.Freq_lin_vs_log = 2;
    s.dB_lin_vs_log = 2;
    s.Zoomy = 490;
    s.ShowNotes = 1;
    s.Gitter = 2;
    s.Edit_Mode = 3;
    s.Number_Figures = 3;
    s.Mode = 1;
    s.Max_Range = 12;
    s.Min_Range = -24;
    v->scale.SampleRate = 48000;
    engine.m_pParams->SetViewRange("SpektrMin", 10.0f);
    engine.m_pParams->SetViewRange("SpektrMax", 100000.0f);
    float* gains = engine.m_pParams->GetSpectralChannelBuffer(10, 0);
    for (int32_t i = 0; i <= kN / 2; ++i) {
      reference[i] = static_cast<float>(3000.0 / (1.0 + i / 20.0) + 50.0 * (1.0 + std::sin(i * 0.37)));
      gains[i] = static_cast<float>(0.5 + 0.4 * std::sin(i * 0.01));
      target[i] = reference[i] * gains[i];
    }
    engine.CreateViewPens();
  }
  CFFTMBFX engine;
  std::vector<float> reference, target;
};

void BM_SpectrumViewRedraw1000ColumnsN8192(benchmark::State& state) {
  Target picture;
  View view;
  for (auto _ : state)
    benchmark::DoNotOptimize(view.engine.RedrawSpectrumView(37, 1037, nullptr, kN, 5000.0f, 1, view.reference.data(),
                                                            view.target.data(), nullptr, &picture.dc));
}
BENCHMARK(BM_SpectrumViewRedraw1000ColumnsN8192)->Unit(benchmark::kMillisecond);

// The columns one mouse move changes (40 of them), the rest copied in.
void BM_SpectrumViewMoveRedraw40ColumnsN8192(benchmark::State& state) {
  Target picture;
  View view;
  for (auto _ : state)
    benchmark::DoNotOptimize(view.engine.RedrawSpectrumView(500, 540, nullptr, kN, 5000.0f, 1, view.reference.data(),
                                                            view.target.data(), nullptr, &picture.dc));
}
BENCHMARK(BM_SpectrumViewMoveRedraw40ColumnsN8192)->Unit(benchmark::kMillisecond);

// The limit: the same picture filled once in a memory bitmap and copied.
void BM_PlainFillOfTheSamePicture(benchmark::State& state) {
  Target picture;
  for (auto _ : state) {
    HDC memory = CreateCompatibleDC(picture.dc.m_hDC);
    HBITMAP bitmap = CreateCompatibleBitmap(picture.dc.m_hDC, kWidth, kHeight);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, kWidth, kHeight};
    HBRUSH brush = CreateSolidBrush(RGB(6, 7, 12));
    FillRect(memory, &all, brush);
    BitBlt(picture.dc.m_hDC, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(brush);
    DeleteObject(bitmap);
    DeleteDC(memory);
  }
}
BENCHMARK(BM_PlainFillOfTheSamePicture)->Unit(benchmark::kMillisecond);

}  // namespace
