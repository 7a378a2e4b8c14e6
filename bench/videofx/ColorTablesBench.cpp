// Brightness, contrast and gamma through the colour lookup tables on a
// 1920 x 1080 24-bit frame, beside libavfilter's `eq` doing brightness,
// contrast and gamma in the same binary on the same picture. `eq` works on
// the luma plane of planar YUV: it gets the frame converted to yuv420p
// before the timed loop. Each side runs on one thread.
//
// BM_ColorTablesBrightnessContrastGamma: the three tables applied one after
// the other; BM_ColorTablesChained: the three in one pass
// (ApplyColorTableChain); BM_ColorTablesBuilt: built anew every frame (as
// key-framed values are) and applied in one pass.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "FilterGraphRun.h"
#include "videofx/kernels/ColorTables.h"

namespace {

constexpr int kW = 1920, kH = 1080;

std::vector<uint8_t> TestPicture() {
  const int stride = ColorTableRowStride(kW);
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint8_t* p = &bits[static_cast<size_t>(stride) * y + 3 * x];
      p[0] = static_cast<uint8_t>(x * 255 / kW);
      p[1] = static_cast<uint8_t>(y * 255 / kH);
      p[2] = static_cast<uint8_t>((x * 7 + y * 13) & 0xFF);
    }
  return bits;
}

// `eq` on yuv420p.
class EqRun : public jxbench::FilterGraphRun {
 public:
  explicit EqRun(const std::vector<uint8_t>& rgb)
      : FilterGraphRun("eq=brightness=0.1:contrast=1.2:gamma=1.3", AV_PIX_FMT_YUV420P, rgb.data(),
                       ColorTableRowStride(kW), kW, kH) {}
};

void BM_ColorTablesBrightnessContrastGamma(benchmark::State& state) {
  const std::vector<uint8_t> picture = TestPicture();
  std::vector<uint8_t> frame = picture;
  CColorLUT brightness{}, contrast{}, gamma{};
  brightness.SetCurve(LUT_BRIGHTNESS, 3277);
  contrast.SetCurve(LUT_CONTRAST, 6554);
  gamma.SetCurve(LUT_GAMMA, 12288);
  for (auto _ : state) {
    brightness.Apply(LUT_APPLY_ALL, frame.data(), kW, kH);
    contrast.Apply(LUT_APPLY_ALL, frame.data(), kW, kH);
    gamma.Apply(LUT_APPLY_ALL, frame.data(), kW, kH);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

// The three tables in one pass over the frame.
void BM_ColorTablesChained(benchmark::State& state) {
  std::vector<uint8_t> frame = TestPicture();
  CColorLUT brightness{}, contrast{}, gamma{};
  brightness.SetCurve(LUT_BRIGHTNESS, 3277);
  contrast.SetCurve(LUT_CONTRAST, 6554);
  gamma.SetCurve(LUT_GAMMA, 12288);
  const uint8_t* chain[3] = {brightness.main, contrast.main, gamma.main};
  for (auto _ : state) {
    ApplyColorTableChain(chain, 3, frame.data(), kW, kH);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ColorTablesBuilt(benchmark::State& state) {
  std::vector<uint8_t> frame = TestPicture();
  RenderColorTables& tables = ThreadColorTables();
  int32_t step = 0;
  for (auto _ : state) {
    ++step;
    tables.colour.SetCurve(LUT_BRIGHTNESS, 3000 + (step & 63));
    tables.contrast.SetCurve(LUT_CONTRAST, 6500 + (step & 63));
    tables.correction.SetCurve(LUT_GAMMA, 12000 + (step & 63));
    const uint8_t* chain[3] = {tables.colour.main, tables.contrast.main, tables.correction.main};
    ApplyColorTableChain(chain, 3, frame.data(), kW, kH);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_AnchorEqBrightnessContrastGamma(benchmark::State& state) {
  const std::vector<uint8_t> picture = TestPicture();
  EqRun run(picture);
  if (!run.Ok()) {
    state.SkipWithError("eq filter graph not made");
    return;
  }
  for (auto _ : state) run.Once();
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_ColorTablesBrightnessContrastGamma)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorTablesChained)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorTablesBuilt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorEqBrightnessContrastGamma)->Unit(benchmark::kMillisecond);
