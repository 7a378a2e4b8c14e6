// The libavfilter anchor of the video effects' benchmarks: one graph
// buffer -> the filter -> buffersink on one thread (as an effect runs on one
// render thread), fed the same frame each time. The frame is a 24-bit
// bottom-up picture converted once, before any timed loop, to the pixel
// format the filter works on.
#pragma once

#include <cstdint>
#include <string>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace jxbench {

class FilterGraphRun {
 public:
  FilterGraphRun(const std::string& filter, AVPixelFormat format, const uint8_t* bottomUpBgr, int stride, int width,
                 int height) {
    graph_ = avfilter_graph_alloc();
    graph_->nb_threads = 1;
    const std::string args = "video_size=" + std::to_string(width) + "x" + std::to_string(height) +
                             ":pix_fmt=" + std::to_string(format) + ":time_base=1/25:pixel_aspect=1/1";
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
    input_ = av_frame_alloc();
    input_->format = format;
    input_->width = width;
    input_->height = height;
    av_frame_get_buffer(input_, 32);
    SwsContext* sws =
        sws_getContext(width, height, AV_PIX_FMT_BGR24, width, height, format, SWS_POINT, nullptr, nullptr, nullptr);
    const uint8_t* planes[1] = {bottomUpBgr + static_cast<size_t>(stride) * (height - 1)};
    const int strides[1] = {-stride};
    sws_scale(sws, planes, strides, 0, height, input_->data, input_->linesize);
    sws_freeContext(sws);
    output_ = av_frame_alloc();
  }
  ~FilterGraphRun() {
    av_frame_free(&input_);
    av_frame_free(&output_);
    avfilter_graph_free(&graph_);
  }
  FilterGraphRun(const FilterGraphRun&) = delete;
  FilterGraphRun& operator=(const FilterGraphRun&) = delete;

  bool Ok() const { return ok_; }
  // One frame through the filter.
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

}  // namespace jxbench
