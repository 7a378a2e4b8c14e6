// The mixing renderer's yadif mode on 720×576 interlaced YV12 pictures (a
// bar moving between the fields, four pictures in turn), beside
// libavfilter's yadif filter graph (buffer → yadif → buffersink) fed the same
// pictures the same way, in the same run: both run the filter on one thread
// with the options the mode uses, so the difference is the mode's own cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

#include "monitor/videomode/JxDeinterlacer.h"

namespace {

constexpr int kW = 720, kH = 576, kPictures = 4;

// Picture n in YV12 planes: a bar 64 pixels wide moving 32 pixels between
// the fields, on a grey ramp.
std::vector<uint8_t> Picture(int n) {
  std::vector<uint8_t> p(static_cast<size_t>(kW) * kH * 3 / 2, 128);
  for (int y = 0; y < kH; ++y) {
    const int left = 40 + 64 * n + (y % 2) * 32;
    for (int x = 0; x < kW; ++x)
      p[static_cast<size_t>(y) * kW + x] =
          x >= left && x < left + 64 ? 235 : static_cast<uint8_t>(16 + (x + y) * 100 / (kW + kH));
  }
  return p;
}

struct Planes {
  const uint8_t* data[4];
  int strides[4];
};

Planes PlanesOf(const std::vector<uint8_t>& p) {
  const uint8_t* v = p.data() + kW * kH;
  const uint8_t* u = v + (kW / 2) * (kH / 2);
  return Planes{{p.data(), u, v, nullptr}, {kW, kW / 2, kW / 2, 0}};
}

void BM_MixingRendererYadif(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> pictures;
  for (int n = 0; n < kPictures; ++n) pictures.push_back(Picture(n));
  CJxFilterDeinterlacer deinterlacer;
  if (!deinterlacer.Setup(JxDeinterlaceKind::Yadif, kW, kH, AV_PIX_FMT_YUV420P, true)) {
    state.SkipWithError("no yadif");
    return;
  }
  int n = 0;
  for (auto _ : state) {
    const Planes p = PlanesOf(pictures[n++ % kPictures]);
    const AVFrame* out = nullptr;
    benchmark::DoNotOptimize(deinterlacer.Push(p.data, p.strides, &out));
  }
}
BENCHMARK(BM_MixingRendererYadif)->Unit(benchmark::kMillisecond);

// The anchor: libavfilter's yadif graph alone.
void BM_LibavfilterYadif(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> pictures;
  for (int n = 0; n < kPictures; ++n) pictures.push_back(Picture(n));
  AVFilterGraph* graph = avfilter_graph_alloc();
  graph->nb_threads = 1;
  char args[160];
  std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=1/25:pixel_aspect=1/1", kW, kH,
                AV_PIX_FMT_YUV420P);
  AVFilterContext* source = nullptr;
  AVFilterContext* sink = nullptr;
  AVFilterContext* yadif = nullptr;
  avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in", args, nullptr, graph);
  avfilter_graph_create_filter(&yadif, avfilter_get_by_name("yadif"), "yadif", "mode=send_frame:parity=tff:deint=all",
                               nullptr, graph);
  avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph);
  avfilter_link(source, 0, yadif, 0);
  avfilter_link(yadif, 0, sink, 0);
  if (avfilter_graph_config(graph, nullptr) < 0) {
    state.SkipWithError("no graph");
    avfilter_graph_free(&graph);
    return;
  }
  AVFrame* in = av_frame_alloc();
  AVFrame* out = av_frame_alloc();
  int n = 0;
  int64_t pts = 0;
  for (auto _ : state) {
    const Planes p = PlanesOf(pictures[n++ % kPictures]);
    in->width = kW;
    in->height = kH;
    in->format = AV_PIX_FMT_YUV420P;
    av_frame_get_buffer(in, 0);
    av_image_copy(in->data, in->linesize, const_cast<const uint8_t**>(p.data), p.strides, AV_PIX_FMT_YUV420P, kW,
                  kH);
    in->pts = pts++;
    in->interlaced_frame = 1;
    in->top_field_first = 1;
    av_buffersrc_add_frame_flags(source, in, 0);
    av_frame_unref(out);
    benchmark::DoNotOptimize(av_buffersink_get_frame(sink, out));
  }
  av_frame_free(&in);
  av_frame_free(&out);
  avfilter_graph_free(&graph);
}
BENCHMARK(BM_LibavfilterYadif)->Unit(benchmark::kMillisecond);

}  // namespace
