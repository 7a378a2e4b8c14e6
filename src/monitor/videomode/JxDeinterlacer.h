// The deinterlace modes of the mixing renderer and the filter graph that runs
// the two adaptive ones. Bob makes each picture of one field's lines, each
// line twice; weave shows the two fields woven as they come; yadif and bwdif
// are libavfilter's filters, one picture out for each picture in (one
// picture late: they look at the next picture too).
#pragma once

#include <cstdint>

#include "platform/com/Guid.h"

struct AVFilterGraph;
struct AVFilterContext;
struct AVFrame;

// The standard mode (bob), the mode the overlay mixer offers as well.
JX_DEFINE_GUID(JX_DEINTERLACE_STANDARD, 0x7A68FEBA, 0x91B2, 0x47EA, 0xB3, 0xC2, 0x27, 0x34, 0xF7, 0xEE, 0x27, 0x58);
inline constexpr const GUID& JX_DEINTERLACE_BOB = JX_DEINTERLACE_STANDARD;
JX_DEFINE_GUID(JX_DEINTERLACE_WEAVE, 0x3C1F9B62, 0x0D4E, 0x4A8B, 0x8E, 0x71, 0x52, 0x9A, 0x06, 0xD3, 0x44, 0x1B);
JX_DEFINE_GUID(JX_DEINTERLACE_YADIF, 0xB58E2A07, 0x6C13, 0x4F0D, 0x9A, 0x34, 0xE1, 0x7C, 0x20, 0x8B, 0x95, 0x6E);
JX_DEFINE_GUID(JX_DEINTERLACE_BWDIF, 0x41D7C3E9, 0x2F85, 0x4B26, 0xB0, 0x5D, 0x7E, 0x13, 0xC8, 0x6A, 0x09, 0xF2);

enum class JxDeinterlaceKind { None, Bob, Weave, Yadif, Bwdif };

// The kind a mode's GUID stands for (None for GUID_NULL and unknown ones).
JxDeinterlaceKind JxDeinterlaceKindOf(REFGUID mode);
// The filter of an adaptive kind ("yadif", "bwdif"), null for the others.
const char* JxDeinterlaceFilterName(JxDeinterlaceKind kind);

// Bob on a top-down 32-bit picture: the lines of the other field are
// replaced by the line of the kept field above them (the first line by the
// one below it when the bottom field is kept).
void JxBobPicture(uint8_t* picture, int width, int height, bool topFieldFirst);

// One of the adaptive filters over pictures of one size and pixel format
// (an AVPixelFormat). Formats the filter does not take are converted on the
// way in by the graph itself.
class CJxFilterDeinterlacer {
 public:
  CJxFilterDeinterlacer() = default;
  ~CJxFilterDeinterlacer();
  CJxFilterDeinterlacer(const CJxFilterDeinterlacer&) = delete;
  CJxFilterDeinterlacer& operator=(const CJxFilterDeinterlacer&) = delete;

  // False for a kind without a filter or a graph that cannot be built.
  bool Setup(JxDeinterlaceKind kind, int width, int height, int format, bool topFieldFirst);
  void Reset();
  bool IsSetUp(JxDeinterlaceKind kind, int width, int height, int format, bool topFieldFirst) const;
  // Hands one picture in (copied); true when a deinterlaced picture came
  // out, which then stays valid until the next call.
  bool Push(const uint8_t* const planes[4], const int strides[4], const AVFrame** out);
  // How many pictures went in.
  int64_t PicturesIn() const { return pts_; }

 private:
  AVFilterGraph* graph_ = nullptr;
  AVFilterContext* source_ = nullptr;
  AVFilterContext* sink_ = nullptr;
  AVFrame* in_ = nullptr;
  AVFrame* out_ = nullptr;
  JxDeinterlaceKind kind_ = JxDeinterlaceKind::None;
  int width_ = 0, height_ = 0, format_ = -1;
  bool topFirst_ = true;
  int64_t pts_ = 0;
};
