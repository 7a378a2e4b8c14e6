// 24-bit pictures to YUY2 and back at PAL and full HD, beside libswscale
// doing the same conversion (BGR24 <-> YUYV422, same size, so no scaling) on
// the same buffers with the same strides; buffers are made outside the timed
// loop and both run on the calling thread. A memcpy of the 24-bit frame is
// the limit such a pass can approach.
#include "core/memory/TypedMemory.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiYuy2.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Frames {
  BITMAPINFOHEADER* picture;
  std::vector<BYTE> yuy2;
  explicit Frames(LONG w, LONG h) : picture(CreateLpbi(w, h, 24, MEMTYPE_VIDEO)), yuy2(Yuy2Stride(w) * h) {
    BYTE* p = Pixels();
    for (DWORD i = 0; i < picture->biSizeImage; ++i) p[i] = static_cast<BYTE>(i * 7 + (i >> 11));
    for (size_t i = 0; i < yuy2.size(); ++i) yuy2[i] = static_cast<BYTE>(16 + (i * 13) % 220);
  }
  ~Frames() { FreeLpbiBlock(picture, MEMTYPE_VIDEO); }
  BYTE* Pixels() { return reinterpret_cast<BYTE*>(picture) + 40; }
  LONG w() const { return picture->biWidth; }
  LONG h() const { return picture->biHeight; }
};

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({720, 576})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
}

void Pixels(benchmark::State& state, const Frames& f) {
  state.SetItemsProcessed(state.iterations() * f.w() * f.h());
}

void BM_Lpbi24ToYuy2(benchmark::State& state) {
  Frames f(state.range(0), state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(ConvertLpbi24ToYuy2(f.picture, f.Pixels(), f.yuy2.data()));
  Pixels(state, f);
}
BENCHMARK(BM_Lpbi24ToYuy2)->Apply(Sizes);

void BM_Yuy2ToLpbi24(benchmark::State& state) {
  Frames f(state.range(0), state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(ConvertYuy2ToLpbi24(f.yuy2.data(), f.picture, f.Pixels()));
  Pixels(state, f);
}
BENCHMARK(BM_Yuy2ToLpbi24)->Apply(Sizes);

// The anchors. The packed DIB is bottom-up: swscale is handed its last row
// with a negative stride, so it writes top-down YUY2 as ours does.
void BM_Anchor_SwscaleToYuy2(benchmark::State& state) {
  Frames f(state.range(0), state.range(1));
  SwsContext* sws = sws_getContext(f.w(), f.h(), AV_PIX_FMT_BGR24, f.w(), f.h(), AV_PIX_FMT_YUYV422, SWS_POINT,
                                   nullptr, nullptr, nullptr);
  const int stride = static_cast<int>(LpbiStride(f.w(), 24));
  const uint8_t* in[4] = {f.Pixels() + static_cast<size_t>(stride) * (f.h() - 1), nullptr, nullptr, nullptr};
  uint8_t* out[4] = {f.yuy2.data(), nullptr, nullptr, nullptr};
  const int inStride[4] = {-stride, 0, 0, 0}, outStride[4] = {static_cast<int>(Yuy2Stride(f.w())), 0, 0, 0};
  for (auto _ : state) benchmark::DoNotOptimize(sws_scale(sws, in, inStride, 0, f.h(), out, outStride));
  sws_freeContext(sws);
  Pixels(state, f);
}
BENCHMARK(BM_Anchor_SwscaleToYuy2)->Apply(Sizes);

void BM_Anchor_SwscaleFromYuy2(benchmark::State& state) {
  Frames f(state.range(0), state.range(1));
  SwsContext* sws = sws_getContext(f.w(), f.h(), AV_PIX_FMT_YUYV422, f.w(), f.h(), AV_PIX_FMT_BGR24, SWS_POINT,
                                   nullptr, nullptr, nullptr);
  const int stride = static_cast<int>(LpbiStride(f.w(), 24));
  const uint8_t* in[4] = {f.yuy2.data(), nullptr, nullptr, nullptr};
  uint8_t* out[4] = {f.Pixels() + static_cast<size_t>(stride) * (f.h() - 1), nullptr, nullptr, nullptr};
  const int inStride[4] = {static_cast<int>(Yuy2Stride(f.w())), 0, 0, 0}, outStride[4] = {-stride, 0, 0, 0};
  for (auto _ : state) benchmark::DoNotOptimize(sws_scale(sws, in, inStride, 0, f.h(), out, outStride));
  sws_freeContext(sws);
  Pixels(state, f);
}
BENCHMARK(BM_Anchor_SwscaleFromYuy2)->Apply(Sizes);

void BM_Anchor_MemcpyFrame24(benchmark::State& state) {
  Frames f(state.range(0), state.range(1));
  std::vector<BYTE> copy(f.picture->biSizeImage);
  for (auto _ : state) {
    std::memcpy(copy.data(), f.Pixels(), copy.size());
    benchmark::ClobberMemory();
  }
  Pixels(state, f);
}
BENCHMARK(BM_Anchor_MemcpyFrame24)->Apply(Sizes);

}  // namespace
