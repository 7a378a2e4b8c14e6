// The frame mixes at 1920×1080 beside a memcpy of the same frame bytes in the
// same run: memcpy is the limit a mix that reads and writes the frame can
// approach. Buffers are made once, outside the timed loops.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/system/CpuFeatures.h"
#include "platform/gdi/Gdi.h"
#include "video/mix/AlphaMix.h"

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;

struct Frame {
  BITMAPINFOHEADER h{};
  std::vector<uint8_t> px;
  Frame(int bits, uint8_t seed) {
    h.biSize = 40;
    h.biWidth = kWidth;
    h.biHeight = kHeight;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    px.resize(static_cast<size_t>(kWidth) * bits / 8 * kHeight);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7 + seed);
  }
};

// A matte that changes every pixel: no run of 16 can be skipped or copied,
// the slowest case of the SSE2 kernels.
Frame MixedAlpha() {
  Frame a(8, 0);
  for (size_t i = 0; i < a.px.size(); ++i) a.px[i] = static_cast<uint8_t>(1 + i % 254);
  return a;
}

// A title-like matte: an opaque ellipse with a soft rim of 8 pixels over a
// transparent frame, so most runs of 16 are skipped or copied.
Frame EllipseMatte() {
  Frame a(8, 0);
  const double cx = kWidth / 2.0, cy = kHeight / 2.0, rx = kWidth * 0.4, ry = kHeight * 0.4;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      double dx = (x - cx) / rx, dy = (y - cy) / ry;
      double edge = (1.0 - std::sqrt(dx * dx + dy * dy)) * rx / 8.0;  // about 8 pixels of rim
      a.px[static_cast<size_t>(y) * kWidth + x] = static_cast<uint8_t>(std::clamp(edge, 0.0, 1.0) * 255);
    }
  return a;
}

void SetSSE2(bool on) {
  CpuFeatureFlags f = CpuFeatures;
  f.ssePresent = f.sseUsable = on;
  f.sse2Present = on ? 1 : 0;
  OverrideCpuFeatures(f);
}

void FrameBytes(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void BM_MemcpyFrame(benchmark::State& state) {
  Frame d(24, 1), s(24, 2);
  for (auto _ : state) {
    std::memcpy(d.px.data(), s.px.data(), d.px.size());
    benchmark::ClobberMemory();
  }
  FrameBytes(state, d.px.size());
}
BENCHMARK(BM_MemcpyFrame);

void BM_AlphaMix(benchmark::State& state) {
  const bool sse2 = state.range(0) != 0;
  const uint32_t volume = static_cast<uint32_t>(state.range(1));
  Frame d(24, 1), s(24, 2), a = state.range(2) ? EllipseMatte() : MixedAlpha();
  CpuFeatureFlags saved = CpuFeatures;
  SetSSE2(sse2);
  for (auto _ : state) {
    AlphaMix(&d.h, d.px.data(), nullptr, &s.h, s.px.data(), nullptr, &a.h, a.px.data(), volume, 256, false, false);
    benchmark::ClobberMemory();
  }
  OverrideCpuFeatures(saved);
  FrameBytes(state, d.px.size());
}
BENCHMARK(BM_AlphaMix)
    ->ArgNames({"sse2", "volume", "ellipse"})
    ->Args({1, 256, 0})
    ->Args({1, 128, 0})
    ->Args({0, 256, 0})
    ->Args({1, 256, 1});

void BM_CrossFade(benchmark::State& state) {
  const bool sse2 = state.range(0) != 0;
  Frame d(24, 1), s(24, 2);
  CpuFeatureFlags saved = CpuFeatures;
  SetSSE2(sse2);
  for (auto _ : state) {
    CrossFade(&d.h, d.px.data(), nullptr, nullptr, nullptr, nullptr, 100, &s.h, s.px.data(), nullptr, nullptr,
              nullptr, 156);
    benchmark::ClobberMemory();
  }
  OverrideCpuFeatures(saved);
  FrameBytes(state, d.px.size());
}
BENCHMARK(BM_CrossFade)->ArgNames({"sse2"})->Arg(1)->Arg(0);

}  // namespace
