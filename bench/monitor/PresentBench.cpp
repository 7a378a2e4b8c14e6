// One 1920×1080 RGB24 frame checked, converted and presented into a window
// by each video mode kind, beside libswscale converting the same frame to
// the same YUV layouts (what a user would reach for to feed a YUV surface)
// in the same run. Window, mode and frames are made once; the timed loop is
// the mode's PaintVideo as the engine calls it: size and format check,
// colour conversion, surface transfer and presentation into the window's
// picture (on the window's own thread, so it is drawn at once).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "../BenchModePaint.h"
#include "monitor/ddraw/CDirectDrawWindow.h"
#include "monitor/videomode/RgbToYuv.h"
#include "monitor/videomode/VideoModeFactory.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiYuy2.h"

namespace {

constexpr LONG kW = kBenchFrameWidth, kH = kBenchFrameHeight;

std::vector<uint8_t> Frame() { return BenchFrame(); }

void BM_ModePaintsAFrame(benchmark::State& state) { BenchModePaintsFrames(state, static_cast<LONG>(state.range(0))); }
BENCHMARK(BM_ModePaintsAFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_OwnConversion(benchmark::State& state) {
  std::vector<uint8_t> frame = Frame();
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(frame.data());
  std::vector<uint8_t> out(static_cast<size_t>(kW) * kH * 2);
  const bool yv12 = state.range(0) == 1;
  for (auto _ : state) {
    if (yv12) {
      BYTE* y = out.data();
      BYTE* v = y + kW * kH;
      BYTE* u = v + kW * kH / 4;
      ConvertLpbi24ToYv12(header, frame.data() + 40, y, v, u, kW);
    } else {
      ConvertLpbi24ToYuy2(header, frame.data() + 40, out.data());
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(yv12 ? "RGB24 to YV12" : "RGB24 to YUY2");
}
BENCHMARK(BM_OwnConversion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SwscaleConversion(benchmark::State& state) {
  std::vector<uint8_t> frame = Frame();
  const bool yv12 = state.range(0) == 1;
  SwsContext* ctx = sws_getContext(kW, kH, AV_PIX_FMT_BGR24, kW, kH, yv12 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUYV422,
                                   SWS_POINT, nullptr, nullptr, nullptr);
  std::vector<uint8_t> out(static_cast<size_t>(kW) * kH * 2);
  const int stride = static_cast<int>(LpbiStride(kW, 24));
  const uint8_t* src[1] = {frame.data() + 40 + static_cast<size_t>(stride) * (kH - 1)};
  const int srcStride[1] = {-stride};
  uint8_t* dst[3] = {out.data(), out.data() + kW * kH, out.data() + kW * kH * 5 / 4};
  int dstStride[3] = {yv12 ? static_cast<int>(kW) : static_cast<int>(kW * 2), kW / 2, kW / 2};
  for (auto _ : state) {
    sws_scale(ctx, src, srcStride, 0, kH, dst, dstStride);
    benchmark::DoNotOptimize(out.data());
  }
  sws_freeContext(ctx);
  state.SetLabel(yv12 ? "libswscale RGB24 to YV12" : "libswscale RGB24 to YUY2");
}
BENCHMARK(BM_SwscaleConversion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The anchors of a present: the same frame's bytes copied, and libswscale
// making the window's 32-bit picture (top-down) of it, the conversion every
// output kind does on its way into the window.
void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint8_t> frame = Frame();
  std::vector<uint8_t> out(frame.size());
  for (auto _ : state) {
    std::memcpy(out.data(), frame.data(), frame.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel("memcpy of the RGB24 frame");
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond);

void BM_SwscaleToWindowPixels(benchmark::State& state) {
  std::vector<uint8_t> frame = Frame();
  SwsContext* ctx =
      sws_getContext(kW, kH, AV_PIX_FMT_BGR24, kW, kH, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
  std::vector<uint8_t> out(static_cast<size_t>(kW) * kH * 4);
  const int stride = static_cast<int>(LpbiStride(kW, 24));
  const uint8_t* src[1] = {frame.data() + 40 + static_cast<size_t>(stride) * (kH - 1)};
  const int srcStride[1] = {-stride};
  uint8_t* dst[1] = {out.data()};
  int dstStride[1] = {static_cast<int>(kW * 4)};
  for (auto _ : state) {
    sws_scale(ctx, src, srcStride, 0, kH, dst, dstStride);
    benchmark::DoNotOptimize(out.data());
  }
  sws_freeContext(ctx);
  state.SetLabel("libswscale RGB24 to BGRA");
}
BENCHMARK(BM_SwscaleToWindowPixels)->Unit(benchmark::kMillisecond);

}  // namespace
