// The object effects on 1920 × 1080 frames beside libavfilter's filters
// doing the same work in the same binary: saturation and hue against `hue`,
// sharpen against `unsharp` (3 × 3) and blur against `boxblur` (7 × 7). The
// filters get the frame converted to planar 4:4:4 before the timed loop.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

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

// One libavfilter graph: buffer -> the filter -> buffersink, on yuv444p.
class FilterRun {
 public:
  explicit FilterRun(const std::string& filter) {
    graph_ = avfilter_graph_alloc();
    graph_->nb_threads = 1;  // one core, as the effects run on one render thread
    const std::string args = "video_size=" + std::to_string(kW) + "x" + std::to_string(kH) +
                             ":pix_fmt=" + std::to_string(AV_PIX_FMT_YUV444P) + ":time_base=1/25:pixel_aspect=1/1";
    avfilter_graph_create_filter(&src_, avfilter_get_by_name("buffer"), "in", args.c_str(), nullptr, graph_);
    avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph_);
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    outputs->name = av_strdup("in");
    outputs->filter_ctx = src_;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink_;
    ok_ = avfilter_graph_parse_ptr(graph_, filter.c_str(), &inputs, &outputs, nullptr) >= 0 &&
          avfilter_graph_config(graph_, nullptr) >= 0;
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    // The test frame in yuv444p, converted once.
    TestFrame rgb;
    input_ = av_frame_alloc();
    input_->format = AV_PIX_FMT_YUV444P;
    input_->width = kW;
    input_->height = kH;
    av_frame_get_buffer(input_, 32);
    SwsContext* sws = sws_getContext(kW, kH, AV_PIX_FMT_BGR24, kW, kH, AV_PIX_FMT_YUV444P, SWS_POINT, nullptr,
                                     nullptr, nullptr);
    const uint8_t* planes[1] = {rgb.Bits() + LpbiStride(kW, 24) * (kH - 1)};
    const int strides[1] = {-static_cast<int>(LpbiStride(kW, 24))};
    sws_scale(sws, planes, strides, 0, kH, input_->data, input_->linesize);
    sws_freeContext(sws);
    output_ = av_frame_alloc();
  }
  ~FilterRun() {
    av_frame_free(&input_);
    av_frame_free(&output_);
    avfilter_graph_free(&graph_);
  }
  bool Ok() const { return ok_; }
  void Once() {
    av_buffersrc_add_frame_flags(src_, input_, AV_BUFFERSRC_FLAG_KEEP_REF);
    if (av_buffersink_get_frame(sink_, output_) >= 0) av_frame_unref(output_);
  }

 private:
  AVFilterGraph* graph_ = nullptr;
  AVFilterContext* src_ = nullptr;
  AVFilterContext* sink_ = nullptr;
  AVFrame* input_ = nullptr;
  AVFrame* output_ = nullptr;
  bool ok_ = false;
};

void RunFilter(benchmark::State& state, const char* filter) {
  FilterRun run(filter);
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
