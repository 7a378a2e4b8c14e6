// The image kernels on 1920×1080 frames beside what a programmer would use
// instead, in the same binary on the same frames, one thread each:
// - bottom-up 24-bit rows to YUY2 and to YV12 against libswscale (BGR24 to
//   YUYV422 and YUV420P, same size, point flags, handed the last row with a
//   negative stride so that it writes top-down as ours does);
// - the deinterlacer on a YUY2 frame against libavfilter's yadif in mode 0
//   (one frame out per frame in) on the same frame as planar 4:2:2 (yadif
//   takes no packed YUY2), the conversion made once before the timed loop.
#include "videofx/kernels/DeInterlacer.h"
#include "videofx/kernels/ImageKernels.h"
#include "videofx/kernels/KernelAbilities.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;

// 16-byte aligned bytes.
struct Block {
  std::vector<BYTE> storage;
  BYTE* data;
  explicit Block(size_t n) : storage(n + 16) {
    data = storage.data() + (16 - reinterpret_cast<uintptr_t>(storage.data()) % 16) % 16;
  }
};

// A picture with edges and gradients, the same for every benchmark.
Block Picture24() {
  Block b(Row24Bytes(kWidth) * kHeight);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth * 3; ++x)
      b.data[static_cast<size_t>(y) * Row24Bytes(kWidth) + x] =
          static_cast<BYTE>((x * 7 + y * 3 + ((x / 48 + y / 32) & 1) * 90) & 0xFF);
  return b;
}

void Pixels(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kWidth * kHeight); }

// --- RGB24 to YUY2 ---------------------------------------------------------

void BM_RgbToYuy2(benchmark::State& state) {
  const Block in = Picture24();
  Block out(static_cast<size_t>(kWidth) * 2 * kHeight);
  const bool vector = state.range(0) != 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vector ? RgbToYuy2_SSE2(out.data, in.data, kWidth * 2, Row24Bytes(kWidth), kWidth, kHeight)
                                    : RgbToYuy2_C(out.data, in.data, kWidth * 2, Row24Bytes(kWidth), kWidth, kHeight));
    benchmark::ClobberMemory();
  }
  Pixels(state);
}
BENCHMARK(BM_RgbToYuy2)->Arg(1)->Arg(0)->ArgName("vector")->Unit(benchmark::kMicrosecond);

void BM_Anchor_SwscaleRgbToYuy2(benchmark::State& state) {
  const Block in = Picture24();
  Block out(static_cast<size_t>(kWidth) * 2 * kHeight);
  SwsContext* sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGR24, kWidth, kHeight, AV_PIX_FMT_YUYV422, SWS_POINT,
                                   nullptr, nullptr, nullptr);
  const int stride = static_cast<int>(Row24Bytes(kWidth));
  const uint8_t* src[4] = {in.data + static_cast<size_t>(stride) * (kHeight - 1), nullptr, nullptr, nullptr};
  uint8_t* dst[4] = {out.data, nullptr, nullptr, nullptr};
  const int srcStride[4] = {-stride, 0, 0, 0}, dstStride[4] = {kWidth * 2, 0, 0, 0};
  for (auto _ : state) {
    benchmark::DoNotOptimize(sws_scale(sws, src, srcStride, 0, kHeight, dst, dstStride));
    benchmark::ClobberMemory();
  }
  sws_freeContext(sws);
  Pixels(state);
}
BENCHMARK(BM_Anchor_SwscaleRgbToYuy2)->Unit(benchmark::kMicrosecond);

// --- RGB24 to YV12 ---------------------------------------------------------

void BM_RgbToYv12(benchmark::State& state) {
  // YV12 takes rows of exactly width × 3 bytes (1920 × 3 is a multiple of 4).
  const Block in = Picture24();
  Block y(static_cast<size_t>(kWidth) * kHeight), v(y.storage.size() / 4), u(y.storage.size() / 4);
  const bool vector = state.range(0) != 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vector ? RgbToYv12_SSE2(y.data, v.data, u.data, in.data, kWidth, kHeight, kWidth)
                                    : RgbToYv12_C(y.data, v.data, u.data, in.data, kWidth, kHeight, kWidth));
    benchmark::ClobberMemory();
  }
  Pixels(state);
}
BENCHMARK(BM_RgbToYv12)->Arg(1)->Arg(0)->ArgName("vector")->Unit(benchmark::kMicrosecond);

void BM_Anchor_SwscaleRgbToYv12(benchmark::State& state) {
  const Block in = Picture24();
  Block y(static_cast<size_t>(kWidth) * kHeight), v(y.storage.size() / 4), u(y.storage.size() / 4);
  SwsContext* sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGR24, kWidth, kHeight, AV_PIX_FMT_YUV420P, SWS_POINT,
                                   nullptr, nullptr, nullptr);
  const int stride = kWidth * 3;
  const uint8_t* src[4] = {in.data + static_cast<size_t>(stride) * (kHeight - 1), nullptr, nullptr, nullptr};
  uint8_t* dst[4] = {y.data, u.data, v.data, nullptr};
  const int srcStride[4] = {-stride, 0, 0, 0}, dstStride[4] = {kWidth, kWidth / 2, kWidth / 2, 0};
  for (auto _ : state) {
    benchmark::DoNotOptimize(sws_scale(sws, src, srcStride, 0, kHeight, dst, dstStride));
    benchmark::ClobberMemory();
  }
  sws_freeContext(sws);
  Pixels(state);
}
BENCHMARK(BM_Anchor_SwscaleRgbToYv12)->Unit(benchmark::kMicrosecond);

// --- Deinterlacer --------------------------------------------------------------

// An interlaced-looking YUY2 frame: the fields of two moving pictures.
Block InterlacedYuy2() {
  Block b(static_cast<size_t>(kWidth) * 2 * kHeight);
  for (int32_t y = 0; y < kHeight; ++y) {
    const int32_t shift = (y & 1) ? 24 : 0;
    for (int32_t x = 0; x < kWidth * 2; ++x)
      b.data[static_cast<size_t>(y) * kWidth * 2 + x] =
          (x & 1) ? static_cast<BYTE>(128 + ((x / 4 + y) % 64) - 32)
                  : static_cast<BYTE>(16 + (((x / 2 + shift) / 40 + y / 40) & 1) * 200 + (y % 16));
  }
  return b;
}

void BM_Deinterlace(benchmark::State& state) {
  const Block in = InterlacedYuy2();
  Block out(in.storage.size());
  BITMAPINFOHEADER header{};
  header.biSize = 40;
  header.biWidth = kWidth;
  header.biHeight = kHeight;
  header.biPlanes = 1;
  header.biBitCount = 16;
  header.biCompression = DEINTERLACE_YUY2;
  CDeInterlacer deinterlacer;
  deinterlacer.SetMessageSink([](const char*) {});
  if (state.range(0) == 0) deinterlacer.SetAbilities(PlainKernelAbilities());
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        deinterlacer.Deinterlace(&header, in.data, out.data, DEINTERLACE_FIELD_1 | DEINTERLACE_ORDER_SECOND));
    benchmark::ClobberMemory();
  }
  Pixels(state);
}
BENCHMARK(BM_Deinterlace)->Arg(1)->Arg(0)->ArgName("vector")->Unit(benchmark::kMicrosecond);

void BM_Anchor_Yadif(benchmark::State& state) {
  const Block yuy2 = InterlacedYuy2();
  AVFrame* frame = av_frame_alloc();
  frame->format = AV_PIX_FMT_YUV422P;
  frame->width = kWidth;
  frame->height = kHeight;
  frame->interlaced_frame = 1;
  frame->top_field_first = 1;
  if (av_frame_get_buffer(frame, 32) < 0) {
    state.SkipWithError("no frame");
    return;
  }
  {
    // The same frame as planar 4:2:2, outside the timed loop.
    SwsContext* sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUYV422, kWidth, kHeight, AV_PIX_FMT_YUV422P,
                                     SWS_POINT, nullptr, nullptr, nullptr);
    const uint8_t* src[4] = {yuy2.data, nullptr, nullptr, nullptr};
    const int srcStride[4] = {kWidth * 2, 0, 0, 0};
    sws_scale(sws, src, srcStride, 0, kHeight, frame->data, frame->linesize);
    sws_freeContext(sws);
  }
  AVFilterGraph* graph = avfilter_graph_alloc();
  graph->nb_threads = 1;
  AVFilterContext *source = nullptr, *yadif = nullptr, *sink = nullptr;
  char args[160];
  std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=1/25:pixel_aspect=1/1", kWidth, kHeight,
                AV_PIX_FMT_YUV422P);
  if (avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in", args, nullptr, graph) < 0 ||
      avfilter_graph_create_filter(&yadif, avfilter_get_by_name("yadif"), "yadif", "mode=0:parity=tff:deint=all",
                                   nullptr, graph) < 0 ||
      avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph) < 0 ||
      avfilter_link(source, 0, yadif, 0) < 0 || avfilter_link(yadif, 0, sink, 0) < 0 ||
      avfilter_graph_config(graph, nullptr) < 0) {
    state.SkipWithError("no filter graph");
    avfilter_graph_free(&graph);
    av_frame_free(&frame);
    return;
  }
  AVFrame* result = av_frame_alloc();
  int64_t pts = 0;
  auto push = [&] {
    frame->pts = pts++;
    av_buffersrc_add_frame_flags(source, frame, AV_BUFFERSRC_FLAG_KEEP_REF);
    int got = 0;
    while (av_buffersink_get_frame(sink, result) >= 0) {
      ++got;
      av_frame_unref(result);
    }
    return got;
  };
  push();  // yadif holds one frame back: the loop then runs one in, one out
  push();
  for (auto _ : state) benchmark::DoNotOptimize(push());
  av_frame_free(&result);
  avfilter_graph_free(&graph);
  av_frame_free(&frame);
  Pixels(state);
}
BENCHMARK(BM_Anchor_Yadif)->Unit(benchmark::kMicrosecond);

}  // namespace
