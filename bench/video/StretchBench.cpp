// Scaling of packed DIBs at PAL → full HD and back, beside what a user would
// reach for instead: libswscale and OpenCV's resize, on the same 24-bit BGR
// pictures with the same row strides, buffers made outside the timed loop,
// one thread each (OpenCV's pool is set to 1 thread; swscale runs on the
// calling thread).
#include "core/memory/TypedMemory.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiStretch.h"
#include "video/bitmaps/LpbiWarp.h"
#include "core/settings/ProgramSettings.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libswscale/swscale.h>
}
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>

namespace {

// The two axes scale by different factors: 1920/720 is about 2.67 across, 1080/576 is 1.875 down,
// so these runs never reduce to one whole-number ratio.
constexpr LONG kPalW = 720, kPalH = 576, kHdW = 1920, kHdH = 1080;

// Owns one source and one destination DIB of 24 bits for the length of a benchmark. The destructor
// frees both blocks, so hand it on by reference: a copy would free the same blocks a second time.
struct Pictures {
  BITMAPINFOHEADER* source;
  BITMAPINFOHEADER* destination;
  Pictures(LONG sw, LONG sh, LONG dw, LONG dh) {
    source = CreateLpbi(sw, sh, 24, MEMTYPE_VIDEO);
    destination = CreateLpbi(dw, dh, 24, MEMTYPE_VIDEO);
    BYTE* p = Pixels(source);
    // Fills the whole image size, any row padding included. The cast keeps the low eight bits, so
    // i * 7 alone would repeat every 256 bytes; the shifted term moves the pattern on by one every
    // 2048 bytes. Byte 2048 gives 14336 + 1, which is stored as 1 where byte 0 holds 0.
    for (DWORD i = 0; i < source->biSizeImage; ++i) p[i] = static_cast<BYTE>(i * 7 + (i >> 11));
  }
  ~Pictures() {
    FreeLpbiBlock(source, MEMTYPE_VIDEO);
    FreeLpbiBlock(destination, MEMTYPE_VIDEO);
  }
  // A 24-bit DIB has no colour table here, so the pixels begin right behind the 40-byte header.
  static BYTE* Pixels(BITMAPINFOHEADER* b) { return reinterpret_cast<BYTE*>(b) + 40; }
  LONG sw() const { return source->biWidth; }
  LONG sh() const { return source->biHeight; }
  LONG dw() const { return destination->biWidth; }
  LONG dh() const { return destination->biHeight; }
  // Row length in bytes, for the libraries that see only a bare pixel pointer. DIB rows are
  // rounded up to a multiple of 4; the widths used here, such as 720 × 3 = 2160, already are one.
  int ss() const { return static_cast<int>(LpbiStride(sw(), 24)); }
  int ds() const { return static_cast<int>(LpbiStride(dw(), 24)); }
};

// The order is source width, source height, destination width, destination height, which the
// benchmarks read back as range(0) to range(3).
void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({kPalW, kPalH, kHdW, kHdH})->Args({kHdW, kHdH, kPalW, kPalH})->Unit(benchmark::kMillisecond);
}

// Call it after the timed loop, when the iteration count is final. Items are destination pixels,
// so one pass to full HD counts 2,073,600 and one pass back to PAL 414,720.
void Label(benchmark::State& state, const Pictures& p) {
  state.SetLabel(std::to_string(p.sw()) + "x" + std::to_string(p.sh()) + "->" + std::to_string(p.dw()) + "x" +
                 std::to_string(p.dh()));
  state.SetItemsProcessed(state.iterations() * p.dw() * p.dh());
}

void BM_StretchLpbiTo24(benchmark::State& state) {
  Pictures p(state.range(0), state.range(1), state.range(2), state.range(3));
  for (auto _ : state) benchmark::DoNotOptimize(StretchLpbiTo24(p.source, p.destination, 0, 0, p.dw(), p.dh()));
  Label(state, p);
}
BENCHMARK(BM_StretchLpbiTo24)->Apply(Sizes);

void BM_VekStretch2(benchmark::State& state) {
  Pictures p(state.range(0), state.range(1), state.range(2), state.range(3));
  const RECT to{0, 0, p.dw(), p.dh()}, from{0, 0, p.sw(), p.sh()};
  // The destination comes first here, while StretchLpbiTo24 and ResampleLpbi24 take the source
  // first. Both headers have the same type, so swapped arguments would still compile.
  for (auto _ : state)
    benchmark::DoNotOptimize(VekStretch2(p.destination, Pictures::Pixels(p.destination), to, p.source,
                                         Pictures::Pixels(p.source), from, 0));
  Label(state, p);
}
BENCHMARK(BM_VekStretch2)->Apply(Sizes);

void BM_ResampleLpbi24(benchmark::State& state) {
  Pictures p(state.range(0), state.range(1), state.range(2), state.range(3));
  for (auto _ : state)
    benchmark::DoNotOptimize(ResampleLpbi24(p.source, Pictures::Pixels(p.source), p.destination,
                                            Pictures::Pixels(p.destination), 0, 0, p.dw(), p.dh()));
  Label(state, p);
}
BENCHMARK(BM_ResampleLpbi24)->Apply(Sizes);

void BM_ResizeLpbiIpl(benchmark::State& state) {
  // This setting holds for the whole process and is not put back, so each benchmark that needs it
  // sets it itself and does not depend on which others a filter let run before.
  cv::setNumThreads(1);
  Pictures p(state.range(0), state.range(1), state.range(2), state.range(3));
  const int interpolation = static_cast<int>(state.range(4));
  for (auto _ : state)
    benchmark::DoNotOptimize(ResizeLpbiIpl(p.destination, Pictures::Pixels(p.destination), p.source,
                                           Pictures::Pixels(p.source), interpolation));
  Label(state, p);
}
// Sizes supplies four arguments only; range(4) needs the interpolation as a fifth, so the runs are
// listed in full.
BENCHMARK(BM_ResizeLpbiIpl)
    ->Args({kPalW, kPalH, kHdW, kHdH, IPL_INTER_LINEAR})
    ->Args({kHdW, kHdH, kPalW, kPalH, IPL_INTER_LINEAR})
    ->Args({kPalW, kPalH, kHdW, kHdH, IPL_INTER_CUBIC})
    ->Args({kHdW, kHdH, kPalW, kPalH, IPL_INTER_CUBIC})
    ->Unit(benchmark::kMillisecond);

// The monitor's picture of a 1080-line clip: a third of its size both ways,
// area-averaged (super-sampling on), beside OpenCV's area reduction of the
// same pictures on one thread.
void BM_SmoothResampleByThree(benchmark::State& state) {
  // The flag word is global to the process. Only one bit is added for the loop, and the saved word
  // goes back afterwards so that later benchmarks find the settings unchanged.
  const uint32_t savedFlags = InitialSettings.veFlags;
  InitialSettings.veFlags |= 4;
  // 1920/3 = 640 and 1080/3 = 360 divide evenly, so each destination pixel stands for a whole
  // block of 3 × 3 source pixels.
  Pictures p(kHdW, kHdH, kHdW / 3, kHdH / 3);
  const RECT to{0, 0, p.dw(), p.dh()}, from{0, 0, p.sw(), p.sh()};
  for (auto _ : state)
    benchmark::DoNotOptimize(SmoothResampleLpbi(p.destination, nullptr, p.source, nullptr, to, from));
  InitialSettings.veFlags = savedFlags;
  Label(state, p);
}
BENCHMARK(BM_SmoothResampleByThree)->Unit(benchmark::kMillisecond);

void BM_Anchor_OpenCVAreaByThree(benchmark::State& state) {
  cv::setNumThreads(1);
  Pictures p(kHdW, kHdH, kHdW / 3, kHdH / 3);
  // The Mat takes rows before columns and only wraps the memory of p, without copying or owning
  // it, so p must be declared first and outlive it.
  const cv::Mat in(p.sh(), p.sw(), CV_8UC3, Pictures::Pixels(p.source), p.ss());
  cv::Mat out(p.dh(), p.dw(), CV_8UC3, Pictures::Pixels(p.destination), p.ds());
  for (auto _ : state) {
    // The output already has the requested size and type, so OpenCV writes into the existing
    // buffer and allocates no new one in the timed loop.
    cv::resize(in, out, out.size(), 0, 0, cv::INTER_AREA);
    benchmark::DoNotOptimize(out.data);
  }
  Label(state, p);
}
BENCHMARK(BM_Anchor_OpenCVAreaByThree)->Unit(benchmark::kMillisecond);

// The monitor's picture of a 1080-line clip on the 324-line monitor: 10/3
// smaller both ways, area-averaged, beside OpenCV's area reduction of the
// same pictures on one thread.
void BM_SmoothResampleArea(benchmark::State& state) {
  const uint32_t savedFlags = InitialSettings.veFlags;
  InitialSettings.veFlags |= 4;
  Pictures p(state.range(0), state.range(1), state.range(2), state.range(3));
  const RECT to{0, 0, p.dw(), p.dh()}, from{0, 0, p.sw(), p.sh()};
  for (auto _ : state)
    benchmark::DoNotOptimize(SmoothResampleLpbi(p.destination, nullptr, p.source, nullptr, to, from));
  InitialSettings.veFlags = savedFlags;
  Label(state, p);
}
// With a factor of 10/3 the first destination pixel ends at source position 3.33, inside a pixel,
// so area averaging needs partial weights that the reduction by three does not.
BENCHMARK(BM_SmoothResampleArea)->Args({kHdW, kHdH, 576, 324})->Unit(benchmark::kMillisecond);

void BM_Anchor_OpenCVArea(benchmark::State& state) {
  cv::setNumThreads(1);
  Pictures p(state.range(0), state.range(1), state.range(2), state.range(3));
  const cv::Mat in(p.sh(), p.sw(), CV_8UC3, Pictures::Pixels(p.source), p.ss());
  cv::Mat out(p.dh(), p.dw(), CV_8UC3, Pictures::Pixels(p.destination), p.ds());
  for (auto _ : state) {
    cv::resize(in, out, out.size(), 0, 0, cv::INTER_AREA);
    benchmark::DoNotOptimize(out.data);
  }
  Label(state, p);
}
// Keep these sizes equal to those of BM_SmoothResampleArea, or the two figures no longer describe
// the same reduction.
BENCHMARK(BM_Anchor_OpenCVArea)->Args({kHdW, kHdH, 576, 324})->Unit(benchmark::kMillisecond);

// Anchors: the same pictures through libswscale (point, bilinear, bicubic)
// and OpenCV (nearest, linear, cubic).
void BM_Anchor_Swscale(benchmark::State& state) {
  Pictures p(state.range(0), state.range(1), state.range(2), state.range(3));
  const int flags = static_cast<int>(state.range(4));
  // The context, with its filter tables, is built once before the loop, so the figure covers
  // scaling alone. Both ends are BGR24, so no change of pixel format is asked for.
  SwsContext* sws = sws_getContext(p.sw(), p.sh(), AV_PIX_FMT_BGR24, p.dw(), p.dh(), AV_PIX_FMT_BGR24, flags, nullptr,
                                   nullptr, nullptr);
  // swscale takes arrays of planes; packed BGR uses only the first entry.
  const uint8_t* in[4] = {Pictures::Pixels(p.source), nullptr, nullptr, nullptr};
  uint8_t* out[4] = {Pictures::Pixels(p.destination), nullptr, nullptr, nullptr};
  const int inStride[4] = {p.ss(), 0, 0, 0}, outStride[4] = {p.ds(), 0, 0, 0};
  // Row 0 and the full source height pass the picture as a single slice, so each iteration yields
  // a complete destination.
  for (auto _ : state) benchmark::DoNotOptimize(sws_scale(sws, in, inStride, 0, p.sh(), out, outStride));
  sws_freeContext(sws);
  Label(state, p);
}
BENCHMARK(BM_Anchor_Swscale)
    ->ArgNames({"sw", "sh", "dw", "dh", "flags"})
    ->Args({kPalW, kPalH, kHdW, kHdH, SWS_POINT})
    ->Args({kHdW, kHdH, kPalW, kPalH, SWS_POINT})
    ->Args({kPalW, kPalH, kHdW, kHdH, SWS_BILINEAR})
    ->Args({kHdW, kHdH, kPalW, kPalH, SWS_BILINEAR})
    ->Args({kPalW, kPalH, kHdW, kHdH, SWS_BICUBIC})
    ->Args({kHdW, kHdH, kPalW, kPalH, SWS_BICUBIC})
    ->Unit(benchmark::kMillisecond);

void BM_Anchor_OpenCV(benchmark::State& state) {
  cv::setNumThreads(1);
  Pictures p(state.range(0), state.range(1), state.range(2), state.range(3));
  const cv::Mat in(p.sh(), p.sw(), CV_8UC3, Pictures::Pixels(p.source), p.ss());
  cv::Mat out(p.dh(), p.dw(), CV_8UC3, Pictures::Pixels(p.destination), p.ds());
  const int interpolation = static_cast<int>(state.range(4));
  for (auto _ : state) {
    cv::resize(in, out, out.size(), 0, 0, interpolation);
    benchmark::DoNotOptimize(out.data);
  }
  Label(state, p);
}
// When reducing, OpenCV's linear and cubic modes still read a fixed neighbourhood of 2 × 2 or 4 ×
// 4 source pixels, while swscale widens its filters with the ratio, so the reduction figures of
// the two do not measure equal work.
BENCHMARK(BM_Anchor_OpenCV)
    ->ArgNames({"sw", "sh", "dw", "dh", "interp"})
    ->Args({kPalW, kPalH, kHdW, kHdH, cv::INTER_NEAREST})
    ->Args({kHdW, kHdH, kPalW, kPalH, cv::INTER_NEAREST})
    ->Args({kPalW, kPalH, kHdW, kHdH, cv::INTER_LINEAR})
    ->Args({kHdW, kHdH, kPalW, kPalH, cv::INTER_LINEAR})
    ->Args({kPalW, kPalH, kHdW, kHdH, cv::INTER_CUBIC})
    ->Args({kHdW, kHdH, kPalW, kPalH, cv::INTER_CUBIC})
    ->Unit(benchmark::kMillisecond);

}  // namespace
