// The object effects on 1920 × 1080 frames beside libavfilter's filters
// doing the same work in the same binary: saturation and hue against `hue`,
// sharpen against `unsharp` (3 × 3) and blur against `boxblur` (7 × 7). The
// filters get the frame converted to planar 4:4:4 before the timed loop.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "FilterGraphRun.h"
#include "video/bitmaps/LeadBitmap.h"
#include "video/bitmaps/LpbiLayout.h"
#include "videofx/video4/Filters.h"
#include "videofx/video4/LeadEffects.h"

namespace {

constexpr int kW = 1920, kH = 1080;

// A 24-bit frame with a gradient and some texture.
struct TestFrame {
  std::vector<uint8_t> block;
  TestFrame() {
    const size_t stride = LpbiStride(kW, 24);
    block.assign(sizeof(BITMAPINFOHEADER) + stride * kH, 0);
    InitLpbiHeader(Header(), kW, kH, 24, 0, false);
    Header()->biClrUsed = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        uint8_t* p = Bits() + stride * y + 3 * x;
        p[0] = static_cast<uint8_t>(x * 255 / kW);
        p[1] = static_cast<uint8_t>(y * 255 / kH);
        p[2] = static_cast<uint8_t>((x * 7 + y * 13) & 0xFF);
      }
  }
  BITMAPINFOHEADER* Header() { return reinterpret_cast<BITMAPINFOHEADER*>(block.data()); }
  uint8_t* Bits() { return block.data() + sizeof(BITMAPINFOHEADER); }
};

// The anchor: the filter on the frame in planar 4:4:4.
void RunFilter(benchmark::State& state, const char* filter) {
  TestFrame rgb;
  jxbench::FilterGraphRun run(filter, AV_PIX_FMT_YUV444P, rgb.Bits(), static_cast<int>(LpbiStride(kW, 24)), kW, kH);
  if (!run.Ok()) {
    state.SkipWithError("filter graph");
    return;
  }
  for (auto _ : state) run.Once();
}

// The kit's colour step as the effect runs it: into the kit's bitmap, the
// operation, back into the frame.
template <typename Op>
void RunLead(benchmark::State& state, Op op) {
  TestFrame frame;
  for (auto _ : state) {
    LeadBitmap* b = LpbiToLeadBitmap(frame.Header(), frame.Bits(), nullptr, nullptr, false);
    op(b);
    LeadBitmapToLpbi(frame.Header(), frame.Bits(), nullptr, nullptr, b);
    benchmark::ClobberMemory();
  }
}

void BM_Saturation(benchmark::State& state) { RunLead(state, [](LeadBitmap* b) { vfx::LeadSaturation(b, 500); }); }
void BM_AnchorHueSaturation(benchmark::State& state) { RunFilter(state, "hue=s=1.5"); }
void BM_Hue(benchmark::State& state) { RunLead(state, [](LeadBitmap* b) { vfx::LeadHue(b, 45); }); }
void BM_AnchorHueAngle(benchmark::State& state) { RunFilter(state, "hue=h=45"); }

void BM_Sharpen(benchmark::State& state) {
  TestFrame frame;
  for (auto _ : state) {
    vfx::PlainSharpen(frame.Header(), frame.Bits(), 0);
    benchmark::ClobberMemory();
  }
}
void BM_AnchorUnsharp(benchmark::State& state) { RunFilter(state, "unsharp=3:3:1.0:3:3:1.0"); }

void BM_Blur(benchmark::State& state) {
  TestFrame frame;
  for (auto _ : state) {
    vfx::PlainBlur(frame.Header(), frame.Bits(), 20000);  // a 7 × 7 kernel
    benchmark::ClobberMemory();
  }
}
void BM_AnchorBoxblur(benchmark::State& state) { RunFilter(state, "boxblur=3:1:3:1:3:1"); }

}  // namespace

BENCHMARK(BM_Saturation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorHueSaturation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorHueAngle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sharpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorUnsharp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blur)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorBoxblur)->Unit(benchmark::kMillisecond);
