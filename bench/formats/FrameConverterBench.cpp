// The readers' frame converter turning YUY2 into a 24-bit DIB at PAL and full
// HD, beside libswscale doing the same conversion (YUYV422 to BGR24, same
// size, the DIB's last row first with a negative stride) on buffers of the
// same layout. Both run on the calling thread; buffers are made outside the
// timed loop (the converter keeps its one buffer across frames).
#include "formats/video/VideoFrameConverter.h"
#include "formats/video/VideoStream.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <cstring>
#include <vector>

namespace {

struct Source {
  std::vector<BYTE> dib;
  BITMAPINFOHEADER target{};
  Source(LONG w, LONG h) : dib(40 + static_cast<size_t>(w) * 2 * h) {
    BITMAPINFOHEADER s{};
    s.biSize = 40;
    s.biWidth = w;
    s.biHeight = h;
    s.biPlanes = 1;
    s.biBitCount = 16;
    s.biCompression = JX_FOURCC_YUY2;
    s.biSizeImage = static_cast<DWORD>(w * 2 * h);
    std::memcpy(dib.data(), &s, 40);
    for (size_t i = 40; i < dib.size(); ++i) dib[i] = static_cast<BYTE>(16 + (i * 13) % 220);
    target = s;
    target.biBitCount = 24;
    target.biCompression = BI_RGB;
    target.biSizeImage = static_cast<DWORD>(((w * 24 + 31) / 32) * 4 * h);
  }
  const BITMAPINFOHEADER* frame() const { return reinterpret_cast<const BITMAPINFOHEADER*>(dib.data()); }
  LONG w() const { return target.biWidth; }
  LONG h() const { return target.biHeight; }
};

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({720, 576})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
}

void BM_FrameConverterYuy2ToRgb24(benchmark::State& state) {
  Source s(state.range(0), state.range(1));
  VideoFrameConverter converter;
  BITMAPINFOHEADER* out = nullptr;
  for (auto _ : state) {
    benchmark::DoNotOptimize(converter.Convert(s.frame(), &s.target, &out, 0));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * s.w() * s.h());
}
BENCHMARK(BM_FrameConverterYuy2ToRgb24)->Apply(Sizes);

void BM_Anchor_SwscaleYuy2ToBgr24(benchmark::State& state) {
  Source s(state.range(0), state.range(1));
  const int stride = static_cast<int>(((s.w() * 24 + 31) / 32) * 4);
  std::vector<uint8_t> rgb(static_cast<size_t>(stride) * s.h());
  SwsContext* sws = sws_getContext(s.w(), s.h(), AV_PIX_FMT_YUYV422, s.w(), s.h(), AV_PIX_FMT_BGR24, SWS_POINT,
                                   nullptr, nullptr, nullptr);
  const uint8_t* in[4] = {s.dib.data() + 40, nullptr, nullptr, nullptr};
  uint8_t* out[4] = {rgb.data() + static_cast<size_t>(stride) * (s.h() - 1), nullptr, nullptr, nullptr};
  const int inStride[4] = {static_cast<int>(s.w() * 2), 0, 0, 0}, outStride[4] = {-stride, 0, 0, 0};
  for (auto _ : state) {
    benchmark::DoNotOptimize(sws_scale(sws, in, inStride, 0, s.h(), out, outStride));
    benchmark::ClobberMemory();
  }
  sws_freeContext(sws);
  state.SetItemsProcessed(state.iterations() * s.w() * s.h());
}
BENCHMARK(BM_Anchor_SwscaleYuy2ToBgr24)->Apply(Sizes);

}  // namespace
