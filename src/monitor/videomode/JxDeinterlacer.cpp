/*
 * Turns interlaced pictures into full ones, either by doubling the rows of one field in place or
 * by running them through a libavfilter graph. The graph is built by Setup for one kind, size,
 * pixel format and field order, and then fed one picture at a time through Push; IsSetUp tells
 * whether it still fits. Pictures handed out belong to the object and last until the next Push,
 * Setup or Reset.
 */
#include "monitor/videomode/JxDeinterlacer.h"

#include <cstdio>
#include <cstring>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

JxDeinterlaceKind JxDeinterlaceKindOf(REFGUID mode) {
  if (mode == JX_DEINTERLACE_STANDARD) return JxDeinterlaceKind::Bob;
  if (mode == JX_DEINTERLACE_WEAVE) return JxDeinterlaceKind::Weave;
  if (mode == JX_DEINTERLACE_YADIF) return JxDeinterlaceKind::Yadif;
  if (mode == JX_DEINTERLACE_BWDIF) return JxDeinterlaceKind::Bwdif;
  // A GUID not listed here, GUID_NULL included, means no deinterlacing.
  return JxDeinterlaceKind::None;
}

const char* JxDeinterlaceFilterName(JxDeinterlaceKind kind) {
  if (kind == JxDeinterlaceKind::Yadif) return "yadif";
  if (kind == JxDeinterlaceKind::Bwdif) return "bwdif";
  // Bob and Weave have no filter, so Setup refuses them.
  return nullptr;
}

void JxBobPicture(uint8_t* picture, int width, int height, bool topFieldFirst) {
  // Row 1 is read in either case, so at least two rows are needed. The picture must have 4 bytes
  // per pixel and no padding between rows.
  if (!picture || width <= 0 || height < 2) return;
  const size_t stride = static_cast<size_t>(width) * 4;
  if (topFieldFirst) {
    // Keeps the even rows: with 5 rows, row 1 takes row 0 and row 3 takes row 2, while row 4
    // stays.
    for (int y = 1; y < height; y += 2) std::memcpy(picture + y * stride, picture + (y - 1) * stride, stride);
  } else {
    // Keeps the odd rows. Row 0 has none above it and takes row 1; then row 2 takes row 1 and row
    // 4 takes row 3.
    std::memcpy(picture, picture + stride, stride);
    for (int y = 2; y < height; y += 2) std::memcpy(picture + y * stride, picture + (y - 1) * stride, stride);
  }
}

CJxFilterDeinterlacer::~CJxFilterDeinterlacer() { Reset(); }

void CJxFilterDeinterlacer::Reset() {
  // Works on a new or half-built object too. Freeing the graph also frees the source and sink
  // filters, so those two pointers are only cleared.
  if (graph_) avfilter_graph_free(&graph_);
  graph_ = nullptr;
  source_ = sink_ = nullptr;
  av_frame_free(&in_);
  av_frame_free(&out_);
  kind_ = JxDeinterlaceKind::None;
  width_ = height_ = 0;
  format_ = -1;
  pts_ = 0;
}

bool CJxFilterDeinterlacer::IsSetUp(JxDeinterlaceKind kind, int width, int height, int format,
                                    bool topFieldFirst) const {
  return graph_ && kind == kind_ && width == width_ && height == height_ && format == format_ &&
         topFieldFirst == topFirst_;
}

// buffer → yadif/bwdif (one picture per picture, every picture treated as
// interlaced, the field order of the type) → buffersink.
bool CJxFilterDeinterlacer::Setup(JxDeinterlaceKind kind, int width, int height, int format, bool topFieldFirst) {
  // Drops the old graph and the pictures it kept, so call this only when IsSetUp says false.
  Reset();
  const char* filter = JxDeinterlaceFilterName(kind);
  if (!filter || width <= 0 || height <= 0 || format < 0) return false;
  graph_ = avfilter_graph_alloc();
  if (!graph_) return false;
  // The pictures come one by one from a live source or the engine: one
  // thread for the filter is enough and leaves the others to the program.
  graph_->nb_threads = 1;
  char args[160];
  // The time base makes one tick per picture, matching the count in pts_.
  std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=1/25:pixel_aspect=1/1", width, height,
                format);
  char chain[96];
  // Yadif with the top field first gives "yadif=mode=send_frame:parity=tff:deint=all".
  std::snprintf(chain, sizeof chain, "%s=mode=send_frame:parity=%s:deint=all", filter, topFieldFirst ? "tff" : "bff");
  AVFilterInOut* outputs = avfilter_inout_alloc();
  AVFilterInOut* inputs = avfilter_inout_alloc();
  bool ok = outputs && inputs &&
            avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in", args, nullptr, graph_) >= 0 &&
            avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                         graph_) >= 0;
  if (ok) {
    // The names look swapped because they are seen from outside the chain: the output of our
    // source feeds the chain's "in", and its "out" feeds our sink. They are duplicated because
    // avfilter_inout_free frees them.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source_;
    outputs->pad_idx = 0;
    outputs->next = nullptr;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink_;
    inputs->pad_idx = 0;
    inputs->next = nullptr;
    ok = avfilter_graph_parse_ptr(graph_, chain, &inputs, &outputs, nullptr) >= 0 &&
         avfilter_graph_config(graph_, nullptr) >= 0;
  }
  // Needed after success and failure alike, since parsing may leave entries in either list.
  avfilter_inout_free(&inputs);
  avfilter_inout_free(&outputs);
  in_ = av_frame_alloc();
  out_ = av_frame_alloc();
  if (!ok || !in_ || !out_) {
    // Leaves no half-built graph behind, so a later Push returns false.
    Reset();
    return false;
  }
  kind_ = kind;
  width_ = width;
  height_ = height;
  format_ = format;
  topFirst_ = topFieldFirst;
  return true;
}

bool CJxFilterDeinterlacer::Push(const uint8_t* const planes[4], const int strides[4], const AVFrame** out) {
  if (!graph_ || !planes || !strides || !out) return false;
  // The filter keeps earlier pictures, so each one gets a buffer of its own.
  av_frame_unref(in_);
  in_->width = width_;
  in_->height = height_;
  in_->format = format_;
  if (av_frame_get_buffer(in_, 0) < 0) return false;
  // The new buffer may have other strides than the caller's picture, so the rows are copied one by
  // one.
  av_image_copy(in_->data, in_->linesize, const_cast<const uint8_t**>(planes), strides,
                static_cast<AVPixelFormat>(format_), width_, height_);
  in_->pts = pts_++;
  in_->interlaced_frame = 1;
  in_->top_field_first = topFirst_ ? 1 : 0;
  // Without a keep flag the source takes over the buffer and leaves in_ empty for the next
  // picture.
  if (av_buffersrc_add_frame_flags(source_, in_, 0) < 0) return false;
  // Gives up the picture handed out by the previous Push, so its pointer must not be used beyond
  // this point.
  av_frame_unref(out_);
  // False here can simply mean that nothing is ready yet, as with the first picture: both filters
  // also look at the following one.
  if (av_buffersink_get_frame(sink_, out_) < 0) return false;
  *out = out_;
  return true;
}
