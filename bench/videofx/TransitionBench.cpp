// A one-second crossfade and a one-second transition through black between
// two 1920 × 1080 clips, rendered through the engine's render entry (the
// transitions set on the objects by the transition operations), beside
// libavfilter's xfade (fade and fadeblack) over the same two pictures in the
// same binary. Both sides get decoded pictures that stay the same: the
// engine from a frame reader handing out the two frames, xfade from frames
// converted to planar RGB before the timed loop. A run is the 25 frames of
// the transition.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/engine/EngineServices.h"
#include "video/engine/FrameSources.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/RenderEntry.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Placement.h"
#include "videofx/pointlist/EffectValues.h"
#include "videofx/transitions/TransitionInfo.h"
#include "videofx/video4/Pipeline.h"

namespace {

constexpr int kW = 1920, kH = 1080;
constexpr int kFrames = 25;         // one second at 25 frames a second
constexpr int32_t kSecond = 48000;  // samples
constexpr int32_t kFrame = kSecond / 25;

// The two clips' pictures: a gradient with texture, one of them turned.
CVideoFrame* MakePicture(int seed) {
  CVideoFrame* frame = CreateVideoFrame(kW, kH, 24, false, MEMTYPE_GRAPHICS);
  const size_t stride = LpbiStride(kW, 24);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      BYTE* p = frame->GetColorBits() + stride * y + 3 * x;
      p[0] = static_cast<BYTE>((seed ? y : x) * 255 / (seed ? kH : kW));
      p[1] = static_cast<BYTE>((x * 7 + y * 13 + seed * 91) & 0xFF);
      p[2] = static_cast<BYTE>(seed ? 200 : 40);
    }
  return frame;
}

struct Pictures {
  CVideoFrame* frames[2] = {MakePicture(0), MakePicture(1)};
};
Pictures& Clips() {
  static Pictures pictures;
  return pictures;
}

ProjektInfo g_media[2]{};

IJXVideoFrame* ReadClip(ProjektInfo* media, int32_t, int32_t, PlayListEntry*) {
  IJXVideoFrame* frame = Clips().frames[media == &g_media[1] ? 1 : 0];
  frame->AddRef();
  return frame;
}

// Two clips of two seconds end to end on one track, the transition set
// between them as the transition menu sets it.
struct Movie {
  ProjektInfo* movie = nullptr;
  PlayListEntry* objects[2] = {};
  bool ok = false;

  explicit Movie(int32_t kind) {
    InitProgramBase();
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = 1;
    params.npp_FileName = kind == TRANS_CROSSFADE ? "crossfade.vip" : "thrublack.vip";
    params.npp_DirName = "";
    params.npp_Sample.sp_Length = 4 * kSecond;
    movie = CreateProjekt(&params, 0);
    if (!movie) return;
    movie->pi_Periods = kSecond;
    movie->pi_FrameRate = 25.0;
    SampleInfo* track = TrackOfNode(GetNthNode(&movie->pi_SampleInfoList, movie->pi_SampleInfos, 0));
    track->si_Volume = 32767;
    for (int i = 0; i < 2; ++i) {
      g_media[i].pi_Type = PROJEKT_MEDIA;
      g_media[i].pi_Res[0] = kW;
      g_media[i].pi_Res[1] = kH;
      g_media[i].pi_AspectRatio = 16.0 / 9;
      SampleParams sp;
      InitSampleParams(&sp);
      sp.sp_Flags = SF_MOVIE_TRACK;
      sp.sp_Length = 10;
      SampleInfo* source = CreateSample(nullptr, &sp, nullptr, false);
      source->si_Kind = MEDIA_KIND_VIDEO;
      source->si_Length = 1000000;
      PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
      o->ple_StartZeit = i * 2 * kSecond;
      o->ple_EndZeit = o->ple_TempEndZeit = (i + 1) * 2 * kSecond;
      o->ple_StartSample = o->ple_OrigStartSample = 0;
      o->ple_EndSample = o->ple_OrigEndSample = 2 * kSecond;
      o->ple_SourceSample = source;
      LockSample(source);
      o->ple_SourceProjekt = &g_media[i];
      o->ple_Volume = 65535;
      o->ple_VideoMixFlags = VMF_STAMP;
      ResetPLESizePosition(o);
      AddTail(&track->si_PlayListEntryList, &o->ple_MinNode, &track->si_PlayListEntries);
      objects[i] = o;
    }
    CTransitionInfo record;
    ok = record.SetType(kind, nullptr) && record.ApplyToObject(objects[0], kSecond, false);
    // The fades the engine renders, as the views work them out when they draw the track.
    for (PlayListEntry* o : objects) {
      o->ple_TempEndZeit = o->ple_EndZeit;
      o->ple_TempStartOffset = o->ple_StartOffset;
      o->ple_TempEndOffset = o->ple_EndOffset;
    }
  }
  // Where the transition starts: the overlap of a crossfade, half a second
  // before the cut through black.
  int32_t From() const {
    return objects[0]->ple_EndZeit > objects[1]->ple_StartZeit ? objects[1]->ple_StartZeit
                                                                : objects[0]->ple_EndZeit - kSecond / 2;
  }
};

// The engine's object effect steps, where the objects' fades are drawn, as
// the program installs them.
void InstallObjectEffects() {
  VideoEffectHostServices host = GetVideoEffectHostServices();
  host.needsPictureEffects = [](const PlayListEntry* o, SampleInfo* track, int32_t position, uint32_t mode) {
    return NeedsObjectVideoEffects(o, track, position, mode);
  };
  host.hasAnimatedEffects = [](const PlayListEntry* o, SampleInfo*, int32_t position, uint32_t mode) {
    return NeedsPixelWork(o, position, position, mode);
  };
  host.applyObjectVideoEffects = [](BITMAPINFOHEADER* colour, void* colourPixels, BITMAPINFOHEADER* alpha,
                                    void* alphaPixels, const RECT* rect, PlayListEntry* object, void* track,
                                    int32_t position, bool blend, uint32_t mode) {
    RECT target{};
    if (rect) target = *rect;
    vfx::ApplyObjectVideoEffects(colour, colourPixels, alpha, alphaPixels, rect ? &target : nullptr, object,
                                 static_cast<SampleInfo*>(track), position, !blend, mode);
  };
  SetVideoEffectHostServices(host);
}

void RunEngine(benchmark::State& state, int32_t kind) {
  static const bool installed = (InstallObjectEffects(), true);
  (void)installed;
  static Movie crossfade(TRANS_CROSSFADE), thrublack(TRANS_THRU_BLACK);
  Movie& movie = kind == TRANS_CROSSFADE ? crossfade : thrublack;
  if (!movie.ok) {
    state.SkipWithError("the transition could not be set");
    return;
  }
  VideoFrameReader saved = SetVideoFrameReader(&ReadClip);
  CGraphicBuffers buffers;
  buffers.CheckBuffersSize(kW, kH, __FILE__, __LINE__);
  const RECT rect{0, 0, kW, kH};
  const int32_t from = movie.From();
  const size_t middle = LpbiStride(kW, 24) * (kH / 2) + 3 * (kW / 2);
  for (auto _ : state) {
    for (int n = 0; n < kFrames; ++n) {
      BITMAPINFOHEADER* frame = DrawRealTimeBMPandAVIToBuffers(movie.movie, from + n * kFrame, nullptr, &rect,
                                                               {kW, kH}, 16.0 / 9, &buffers, DRBAA_OFFLINE);
      if (!frame) {
        state.SkipWithError("a frame was not rendered");
        break;
      }
      // A quarter into a crossfade both clips show (red lies between theirs);
      // through black the first clip is darker than its own.
      if (n == kFrames / 4) {
        const BYTE red = GetLpbiPixels(frame)[middle + 2];
        if (kind == TRANS_CROSSFADE ? red <= 40 || red >= 200 : red >= 35) {
          state.SkipWithError("the transition does not show");
          break;
        }
      }
      benchmark::DoNotOptimize(frame);
    }
  }
  SetVideoFrameReader(saved);
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(kFrames) * state.iterations(), benchmark::Counter::kIsRate);
}

// The anchor: [a][b] xfade, both inputs fed the 25 frames of the
// transition in planar RGB, one filter thread.
class Xfade {
 public:
  explicit Xfade(const char* transition) {
    for (int i = 0; i < 2; ++i) {
      frames_[i] = av_frame_alloc();
      frames_[i]->format = AV_PIX_FMT_GBRP;
      frames_[i]->width = kW;
      frames_[i]->height = kH;
      av_frame_get_buffer(frames_[i], 32);
      SwsContext* sws = sws_getContext(kW, kH, AV_PIX_FMT_BGR24, kW, kH, AV_PIX_FMT_GBRP, SWS_POINT, nullptr,
                                       nullptr, nullptr);
      const int stride = static_cast<int>(LpbiStride(kW, 24));
      const uint8_t* planes[1] = {Clips().frames[i]->GetColorBits() + static_cast<size_t>(stride) * (kH - 1)};
      const int strides[1] = {-stride};
      sws_scale(sws, planes, strides, 0, kH, frames_[i]->data, frames_[i]->linesize);
      sws_freeContext(sws);
    }
    filter_ = std::string("[a][b]xfade=transition=") + transition + ":duration=1:offset=0[out]";
    output_ = av_frame_alloc();
  }
  ~Xfade() {
    for (AVFrame*& f : frames_) av_frame_free(&f);
    av_frame_free(&output_);
    avfilter_graph_free(&graph_);
  }
  // A new graph for a run (xfade makes one transition per graph).
  bool Prepare() {
    avfilter_graph_free(&graph_);
    graph_ = avfilter_graph_alloc();
    graph_->nb_threads = 1;
    const std::string args = "video_size=" + std::to_string(kW) + "x" + std::to_string(kH) +
                             ":pix_fmt=" + std::to_string(AV_PIX_FMT_GBRP) + ":time_base=1/25:frame_rate=25/1:pixel_aspect=1/1";
    AVFilterInOut* outputs = nullptr;
    for (int i = 1; i >= 0; --i) {
      avfilter_graph_create_filter(&src_[i], avfilter_get_by_name("buffer"), i ? "b" : "a", args.c_str(), nullptr,
                                   graph_);
      AVFilterInOut* out = avfilter_inout_alloc();
      out->name = av_strdup(i ? "b" : "a");
      out->filter_ctx = src_[i];
      out->next = outputs;
      outputs = out;
    }
    avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph_);
    AVFilterInOut* inputs = avfilter_inout_alloc();
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink_;
    const bool ok = avfilter_graph_parse_ptr(graph_, filter_.c_str(), &inputs, &outputs, nullptr) >= 0 &&
                    avfilter_graph_config(graph_, nullptr) >= 0;
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    return ok;
  }
  // The 25 frames of the transition; the number that came out.
  int Run() {
    int produced = 0;
    for (int n = 0; n < kFrames; ++n) {
      for (int i = 0; i < 2; ++i) {
        frames_[i]->pts = n;
        av_buffersrc_add_frame_flags(src_[i], frames_[i], AV_BUFFERSRC_FLAG_KEEP_REF);
      }
      while (av_buffersink_get_frame(sink_, output_) >= 0) {
        ++produced;
        av_frame_unref(output_);
      }
    }
    return produced;
  }

 private:
  AVFrame* frames_[2] = {};
  AVFrame* output_ = nullptr;
  AVFilterGraph* graph_ = nullptr;
  AVFilterContext* src_[2] = {};
  AVFilterContext* sink_ = nullptr;
  std::string filter_;
};

void RunXfade(benchmark::State& state, const char* transition) {
  Xfade xfade(transition);
  for (auto _ : state) {
    state.PauseTiming();
    const bool ok = xfade.Prepare();
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("filter graph");
      break;
    }
    if (xfade.Run() < kFrames - 1) {
      state.SkipWithError("xfade gave too few frames");
      break;
    }
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(kFrames) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_EngineCrossfade(benchmark::State& state) { RunEngine(state, TRANS_CROSSFADE); }
void BM_AnchorXfadeFade(benchmark::State& state) { RunXfade(state, "fade"); }
void BM_EngineThroughBlack(benchmark::State& state) { RunEngine(state, TRANS_THRU_BLACK); }
void BM_AnchorXfadeFadeBlack(benchmark::State& state) { RunXfade(state, "fadeblack"); }

}  // namespace

BENCHMARK(BM_EngineCrossfade)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AnchorXfadeFade)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineThroughBlack)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AnchorXfadeFadeBlack)->Unit(benchmark::kMillisecond)->UseRealTime();
