// Movies of video objects whose media projects deliver flat-coloured frames
// (or frames of clips on disk), rendered through the engine into graphic
// buffers of the test; the log lines a render writes, captured.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/log/Logger.h"
#include "core/log/LoggerRegistry.h"
#include "core/memory/TypedMemory.h"
#include "model/objects/ArrangementFixture.h"
#include "support/TestSupport.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/engine/FrameSources.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/RenderEntry.h"
#include "video/paint/VideoPaint.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Placement.h"

// The global logger writing into a file of the test's home; Text() ends the
// capture and answers what was written.
class LogCapture {
 public:
  LogCapture() : file_((jxtest::HomeDir() / "engine.log").string()) {
    GetGlobalLogger()->SetFileName(file_.c_str());
    level_ = GetLogLevel();
    trace_ = TraceCategory().GetLevel();
    SetLogLevel(2);
    TraceCategory().SetLevel(2);
  }
  ~LogCapture() { Text(); }
  std::string Text() {
    if (!done_) {
      SetLogLevel(0);  // writes what is queued
      text_ = jxtest::ReadFileText(file_);
      SetLogLevel(level_);
      TraceCategory().SetLevel(trace_);
      GetGlobalLogger()->SetFileName(GetDefaultLogFileName().c_str());
      done_ = true;
    }
    return text_;
  }

 private:
  std::string file_;
  std::string text_;
  int level_ = 0;
  int trace_ = 0;
  bool done_ = false;
};

// A flat frame: colour (B, G, R), optionally with an alpha of one value.
struct FlatSource {
  uint8_t b = 0, g = 0, r = 0;
  LONG width = 64, height = 48;
  int alpha = -1;  // -1: no alpha
};

class EngineTest : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    sources_.clear();
    reads_.clear();
    savedReader_ = SetVideoFrameReader(&ReadFlat);
  }
  void TearDown() override {
    SetVideoFrameReader(savedReader_);
    // The drawing handles a painted frame opened on a project go with it,
    // as the program's media frames give them back when a project goes.
    for (ProjektInfo* p : projekts_) ReleaseProjectDrawDib(p);
    for (const auto& media : media_) ReleaseProjectDrawDib(media.get());
    media_.clear();
    ArrangementTest::TearDown();
  }

  // A movie whose tracks stand at unity level, as the mixer sets them up.
  ProjektInfo* NewMovie(int32_t tracks) {
    ProjektInfo* movie = ArrangementTest::NewMovie(tracks);
    for (int32_t i = 0; movie && i < tracks; ++i) Track(movie, i)->si_Volume = 32767;
    return movie;
  }

  ProjektInfo* FlatMedia(uint8_t b, uint8_t g, uint8_t r, LONG width = 64, LONG height = 48, int alpha = -1) {
    auto media = std::make_unique<ProjektInfo>();
    media->pi_Type = PROJEKT_MEDIA;
    media->pi_Res[0] = width;
    media->pi_Res[1] = height;
    media->pi_AspectRatio = static_cast<double>(width) / height;
    ProjektInfo* p = media.get();
    sources_[p] = FlatSource{b, g, r, width, height, alpha};
    media_.push_back(std::move(media));
    return p;
  }

  // A video object on the track over [start, end) showing the media project.
  PlayListEntry* AddVideo(SampleInfo* track, int32_t start, int32_t end, ProjektInfo* media,
                          uint32_t mix = VMF_STAMP, uint32_t kind = MEDIA_KIND_VIDEO) {
    PlayListEntry* o = AddObject(track, start, end, NewSource(kind, 100000));
    o->ple_SourceProjekt = media;
    o->ple_Volume = kVolumeUnity;
    o->ple_VideoMixFlags = mix;
    ResetPLESizePosition(o);
    return o;
  }

  // Graphic buffers of the size, filled with a marker grey.
  CGraphicBuffers& Buffers(SIZE size) {
    buffers_ = std::make_unique<CGraphicBuffers>();
    EXPECT_TRUE(buffers_->CheckBuffersSize(size.cx, size.cy, __FILE__, __LINE__));
    for (BITMAPINFOHEADER* b : buffers_->m_pColor) std::memset(GetLpbiPixels(b), 0x55, GetLpbiImageSize(b));
    return *buffers_;
  }

  BITMAPINFOHEADER* Render(ProjektInfo* movie, int32_t position, SIZE size = {64, 48}, uint32_t flags = 0) {
    if (!buffers_ || buffers_->GetColorBuffer()->biWidth != size.cx) Buffers(size);
    RECT rect{0, 0, size.cx, size.cy};
    return DrawRealTimeBMPandAVIToBuffers(movie, position, nullptr, &rect, size,
                                          static_cast<double>(size.cx) / size.cy, buffers_.get(), flags);
  }

  // Pixel (x, y), y from the top, as {B, G, R}.
  static std::vector<int> Pixel(BITMAPINFOHEADER* frame, int x, int y) {
    const BYTE* p = GetLpbiPixels(frame) + LpbiStride(frame->biWidth, 24) * (frame->biHeight - 1 - y) + 3 * x;
    return {p[0], p[1], p[2]};
  }

  static IJXVideoFrame* ReadFlat(ProjektInfo* media, int32_t, int32_t, PlayListEntry*) {
    auto it = sources_.find(media);
    if (it == sources_.end()) return nullptr;
    reads_.push_back(media);
    const FlatSource& s = it->second;
    CVideoFrame* frame = CreateVideoFrame(s.width, s.height, 24, s.alpha >= 0, MEMTYPE_GRAPHICS);
    BYTE* p = frame->GetColorBits();
    const size_t stride = LpbiStride(s.width, 24);
    for (LONG y = 0; y < s.height; ++y)
      for (LONG x = 0; x < s.width; ++x) {
        p[y * stride + 3 * x] = s.b;
        p[y * stride + 3 * x + 1] = s.g;
        p[y * stride + 3 * x + 2] = s.r;
      }
    if (s.alpha >= 0)
      std::memset(frame->GetAlphaBits(), s.alpha, LpbiStride(s.width, 8) * static_cast<size_t>(s.height));
    return frame;
  }

  static inline std::map<ProjektInfo*, FlatSource> sources_;
  static inline std::vector<ProjektInfo*> reads_;
  VideoFrameReader savedReader_ = nullptr;
  std::vector<std::unique_ptr<ProjektInfo>> media_;
  std::unique_ptr<CGraphicBuffers> buffers_;
};
