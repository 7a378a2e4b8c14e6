// The reader's reduction of a decoded 1080p 4:2:0 picture for the standard
// monitor (576 × 324, 24-bit rows bottom-up, as the reader's frames hold
// them), beside what it stands in for: libswscale's area filter into planes
// of G, B and R, woven into the same rows. One thread each, the same picture
// (one frame of FFmpeg's testsrc2 pattern, made by the scaler from RGB).
#include "formats/video/AreaReduction.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

struct Source {
  uint8_t* data[4] = {};
  int linesize[4] = {};
  Source() {
    std::vector<uint8_t> bgr(static_cast<size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        uint8_t* p = &bgr[(static_cast<size_t>(y) * kWidth + x) * 3];
        p[0] = static_cast<uint8_t>(x * 255 / kWidth);
        p[1] = static_cast<uint8_t>(((x / 8) ^ (y / 8)) & 1 ? 230 : 25);
        p[2] = static_cast<uint8_t>(127.5 + 127 * std::sin((x + 2 * y) / 9.0));
      }
    av_image_alloc(data, linesize, kWidth, kHeight, AV_PIX_FMT_YUV420P, 32);
    SwsContext* to = sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGR24, kWidth, kHeight, AV_PIX_FMT_YUV420P,
                                    SWS_BICUBIC, nullptr, nullptr, nullptr);
    const uint8_t* in[4] = {bgr.data(), nullptr, nullptr, nullptr};
    const int inStride[4] = {kWidth * 3, 0, 0, 0};
    sws_scale(to, in, inStride, 0, kHeight, data, linesize);
    sws_freeContext(to);
  }
  ~Source() { av_freep(&data[0]); }
};

const Source& Picture() {
  static const Source source;
  return source;
}

// Rows of w × h pixels, bottom-up: the first shown row and the step.
struct Rows {
  std::vector<uint8_t> bytes;
  size_t stride;
  Rows(int w, int h) : bytes(((static_cast<size_t>(w) * 3 + 3) & ~size_t{3}) * h), stride(bytes.size() / h) {}
  uint8_t* First() { return bytes.data() + bytes.size() - stride; }
  ptrdiff_t Step() const { return -static_cast<ptrdiff_t>(stride); }
};

void BM_ReduceOwnArea(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const Source& s = Picture();
  YuvAreaReduction::Picture p;
  for (int i = 0; i < 3; ++i) {
    p.planes[i] = s.data[i];
    p.strides[i] = s.linesize[i];
  }
  p.width = kWidth;
  p.height = kHeight;
  p.chromaShiftX = p.chromaShiftY = 1;
  if (!YuvAreaReduction::Handles(p, w, h)) return state.SkipWithError("no AVX2: the scaler reduces here");
  YuvAreaReduction reduction;
  Rows rows(w, h);
  for (auto _ : state) {
    reduction.Run(p, w, h, rows.First(), rows.Step());
    benchmark::DoNotOptimize(rows.bytes.data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Anchor_SwscaleAreaPlanes(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const Source& s = Picture();
  SwsContext* reduce =
      sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUV420P, w, h, AV_PIX_FMT_GBRP, SWS_AREA, nullptr, nullptr, nullptr);
  uint8_t* planes[4] = {};
  int strides[4] = {};
  av_image_alloc(planes, strides, w, h, AV_PIX_FMT_GBRP, 32);
  Rows rows(w, h);
  for (auto _ : state) {
    sws_scale(reduce, s.data, s.linesize, 0, kHeight, planes, strides);
    for (int y = 0; y < h; ++y)
      WeavePlanes(planes[1] + static_cast<ptrdiff_t>(y) * strides[1], planes[0] + static_cast<ptrdiff_t>(y) * strides[0],
                  planes[2] + static_cast<ptrdiff_t>(y) * strides[2], rows.First() + rows.Step() * y, w);
    benchmark::DoNotOptimize(rows.bytes.data());
  }
  state.SetItemsProcessed(state.iterations());
  av_freep(&planes[0]);
  sws_freeContext(reduce);
}

}  // namespace

BENCHMARK(BM_ReduceOwnArea)->Args({576, 324})->Args({640, 360})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Anchor_SwscaleAreaPlanes)->Args({576, 324})->Args({640, 360})->Unit(benchmark::kMicrosecond);
