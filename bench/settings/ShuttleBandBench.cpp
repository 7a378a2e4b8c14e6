// The shuttle knob's and the jog wheel's band, drawn anew for a value as
// every move of the knob does (a box filter over the band's columns, bent
// round a cylinder for the jog wheel), beside the anchor measured in the same
// run: the monitor's standard video mode painting one 1920×1080 RGB24 frame
// into its window, as it does for every frame of playback. The band of the
// program's skin at the size of the transport bar's knob (114 × 16) and at a
// large knob (400 × 40); the redraw should stay within a tenth of the frame.
// Measured on the shared 15-core build machine: the frame 2.15 ms; the bar's
// knob 17 µs and wheel 24 µs (0.8 % and 1.1 %); at 400 × 40 70 and 73 µs
// (3.3 % and 3.4 %).
#include <benchmark/benchmark.h>

#include <vector>

#include "../BenchModePaint.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "settings/transport/ShuttleControls.h"

namespace {

// A band control that is never shown: only its band and value.
class Band : public CShuttleControl {
 public:
  explicit Band(bool cylinderBand) {
    SetBandBitmap(cylinderBand ? "Bitmaps/newtrako/jog-band.jpg" : "Bitmaps/newtrako/shuttle-band.jpg",
                  cylinderBand);
    LoadBand();
  }
  void Set(double v) { value = v; }
};

void BM_ShuttleBandRedraw(benchmark::State& state) {
  const bool cylinder = state.range(0) != 0;
  const int width = static_cast<int>(state.range(1));
  const int height = static_cast<int>(state.range(2));
  Band band(cylinder);
  if (!band.HasBand()) {
    state.SkipWithError("no band picture");
    return;
  }
  CJX_DIB out;
  double v = -0.9;
  for (auto _ : state) {
    band.Set(v);
    v = v > 0.9 ? -0.9 : v + 0.01;
    if (!band.RenderBand(width, height, &out)) state.SkipWithError("no band drawn");
    benchmark::DoNotOptimize(out.GetLine(0));
  }
  state.SetLabel(cylinder ? "jog wheel" : "shuttle knob");
}
BENCHMARK(BM_ShuttleBandRedraw)
    ->Args({0, 114, 16})
    ->Args({1, 114, 16})
    ->Args({0, 400, 40})
    ->Args({1, 400, 40})
    ->Unit(benchmark::kMicrosecond);

// The anchor: the monitor's standard mode painting one frame.
void BM_MonitorPaintsAFrame(benchmark::State& state) { BenchModePaintsFrames(state, 0); }
BENCHMARK(BM_MonitorPaintsAFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
