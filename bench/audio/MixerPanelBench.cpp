// The mixer's skinned panel of 32 strips and the master (faders, knobs,
// buttons, meters from the shipped skin): a full offscreen redraw beside a
// plain blit of a picture of the same size in the same run, and one fader's
// value change with its redraw; the same redraw at a zoom of 0.75 and the
// font table made again for another zoom, which a paint of a zoomed panel
// after one at 1.0 costs; a text in a fixed-size font drawn again at a zoom
// that makes its box lower than the text, as the transport's play position
// is at every step of playback.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "../../tests/audio/mixer/SkinnedMixerPanel.h"
#include "audio/mixer/MixerBitmap.h"
#include "audio/mixer/MixerLayoutOps.h"
#include "audio/mixer/MixerMeters.h"
#include "audio/mixer/MixerProject.h"
#include "audio/mixer/MixerWindow.h"
#include "audio/output/MixerStrips.h"
#include "core/memory/ProgramBase.h"
#include "model/media/SampleEngineServices.h"
#include "model/records/ProjektFunctions.h"
#include "platform/gdi/GdiSurface.h"
#include "records/Projekt.h"

namespace {

constexpr int kStrips = 32;

mixertest::SkinnedMixerPanel& Panel() {
  static mixertest::SkinnedMixerPanel* mixer = [] {
    if (!std::getenv("JXSTUDIO_HOME")) {
      auto home = std::filesystem::temp_directory_path() / "jxstudio-mixerbench";
      std::filesystem::create_directories(home);
      setenv("JXSTUDIO_HOME", home.c_str(), 1);
    }
    GdiEnsureGuiApplication();
    auto* m = new mixertest::SkinnedMixerPanel();
    if (!m->Build(kStrips)) std::abort();
    for (int i = 0; i < kStrips; ++i) {
      m->Find(200, i, 0)->value = 0.3 + (i % 7) * 0.1;
      m->Find(201, i, 0)->value = (i % 5) * 0.25;
      m->Find(220, i, 0)->level = (i % 9) / 9.0;
      m->Find(220, i, 1)->level = (i % 8) / 8.0;
    }
    return m;
  }();
  return *mixer;
}

void BM_MixerPanelFullRedraw(benchmark::State& state) {
  auto& m = Panel();
  for (auto _ : state) {
    m.panel.dirtyUpper = 1;
    DrawSCtrl(&m.panel);
  }
  state.SetLabel(std::to_string(m.width) + " x " + std::to_string(m.height) + ", " + std::to_string(kStrips) +
                 " strips");
}
BENCHMARK(BM_MixerPanelFullRedraw)->Unit(benchmark::kMillisecond);

// The same panel drawn zoomed out to 0.75 into a buffer of that size.
void BM_MixerPanelFullRedrawZoomed(benchmark::State& state) {
  auto& m = Panel();
  SCtrlPanel& p = m.panel;
  p.scaleMode = 3;
  p.scaleX = p.scaleY = 0.75;
  FreeSCtrlPanelBuffer(&p);
  CreateSCtrlPanelBuffer(&p, m.width * 3 / 4, m.height * 3 / 4);
  for (auto _ : state) {
    p.dirtyUpper = 1;
    DrawSCtrl(&p);
  }
  p.scaleMode = 0;
  p.scaleX = p.scaleY = 1.0;
  FreeSCtrlPanelBuffer(&p);
  CreateSCtrlPanelBuffer(&p, m.width, m.height);
  state.SetLabel(std::to_string(m.width * 3 / 4) + " x " + std::to_string(m.height * 3 / 4));
}
BENCHMARK(BM_MixerPanelFullRedrawZoomed)->Unit(benchmark::kMillisecond);

// The font table made for 0.75 and for 1.0 in turn, as the mixer at 1.0 and
// a zoomed transport panel paint one after the other.
void BM_MixerFontsForAnotherZoom(benchmark::State& state) {
  Panel();
  bool zoomed = false;
  for (auto _ : state) {
    zoomed = !zoomed;
    benchmark::DoNotOptimize(RebuildMixerFonts(zoomed ? 0.75 : 1.0));
  }
  RebuildMixerFonts(1.0);
}
BENCHMARK(BM_MixerFontsForAnotherZoom)->Unit(benchmark::kMicrosecond);

// A centred text in a fixed-size font in a box that the zoom of 0.6 makes
// lower than the text, drawn again and again like the play position.
void BM_MixerZoomedTextRedraw(benchmark::State& state) {
  Panel();
  const int32_t height = MixerFontHeight(4);
  SCtrlPanel p{};
  InitSCtrl(&p, SCTRL_ROOTPANEL, 0, 0, 200, 60);
  if (!CreateSCtrlPanelBuffer(&p, 200, 60)) std::abort();
  SCtrl* text = mixertest::AddZoomedPositionText(&p, 20);
  for (auto _ : state) DrawSCtrlText(text, nullptr);
  FreeSCtrl(&p);
  ReleaseSCtrlPanel(&p);
  SetMixerFontHeight(4, height);
  DeleteMixerFonts();
  RebuildMixerFonts(1.0);
}
BENCHMARK(BM_MixerZoomedTextRedraw)->Unit(benchmark::kMicrosecond);

// The anchor: the same number of pixels copied once from one picture to another.
void BM_MixerPanelPlainBlit(benchmark::State& state) {
  auto& m = Panel();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = m.width;
  info.bmiHeader.biHeight = -m.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, section);
  for (auto _ : state) BitBlt(dc, 0, 0, m.width, m.height, m.panel.drawDC, 0, 0, SRCCOPY);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(section);
}
BENCHMARK(BM_MixerPanelPlainBlit)->Unit(benchmark::kMillisecond);

void BM_MixerFaderChangeAndRedraw(benchmark::State& state) {
  auto& m = Panel();
  m.panel.dirtyUpper = 1;
  DrawSCtrl(&m.panel);
  SCtrl* fader = m.Find(200, 5, 0);
  double v = 0.2;
  for (auto _ : state) {
    v = v > 0.9 ? 0.2 : v + 0.013;
    SetSCtrlValue(fader, v, SCV_NOTIFY | SCV_LABEL);
    DrawSCtrl(fader);
  }
}
BENCHMARK(BM_MixerFaderChangeAndRedraw)->Unit(benchmark::kMicrosecond);

// One 40 ms meter tick of a movie's mixer showing 32 strips: the levels of
// every track and of the master fed as playback hands them over, then the
// meters drawn from their models.
ProjektInfo* MeterMovie() {
  static ProjektInfo* movie = [] {
    Panel();
    InstallSampleEngineServices();
    InitProgramBase();
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = kStrips;
    params.npp_FileName = "meters.vip";
    params.npp_DirName = "";
    params.npp_SampleRate = 48000;
    params.npp_Sample.sp_Length = 48000;
    ProjektInfo* m = CreateProjekt(&params, 0);
    if (!m) std::abort();
    InitProjectMixer(m);
    SCtrlPanel* p = MixerCreatePanel(m, 1);
    if (!p) std::abort();
    GetMixerLayout()->initVisibleTracks = kStrips;
    MixerFitVisibleTracks(p);
    ScrollMixerStrips(p, GetMixerLayout()->trackWidth, 0);
    if (!CreateSCtrlPanelBuffer(p, p->width, p->height)) std::abort();
    p->dirtyUpper = 1;
    DrawSCtrl(p);
    return m;
  }();
  return movie;
}

void BM_MixerMeterTick32(benchmark::State& state) {
  ProjektInfo* movie = MeterMovie();
  int32_t step = 0;
  for (auto _ : state) {
    step = (step + 1) % 64;
    for (int32_t t = 0; t < kStrips; ++t) {
      const int32_t level = ((t * 997 + step * 613) % 32000) + 500;
      SetMeterLevelsNow(movie, t, level, 32500 - level);
    }
    SetMeterLevelsNow(movie, -1, 20000 + step * 100, 19000 + step * 90);
    RefreshProjectMeters(movie, true);
  }
  state.SetLabel(std::to_string(GetProjectMixerPanel(movie, 1)->visibleStrips) + " strips shown");
}
BENCHMARK(BM_MixerMeterTick32)->Unit(benchmark::kMicrosecond);

}  // namespace
