// What the plug-in host costs a frame: two 1920 × 1080 clips with a
// one-second transition rendered through the engine, once as the built-in
// cross-fade of a transition pair and once through a pass-through plug-in
// transition object between them (a test plug-in that leaves the first
// source as its result). Both read the same prepared frames, so the
// difference is the host's call, its descriptors and its records.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/services/VfxHostServices.h"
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
#include "video/engine/FrameSources.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/RenderEntry.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Placement.h"
#include "videofx/transitions/TransitionFiles.h"
#include "videofx/vfx/VFX.h"

// Where the tests' plug-ins are built (none without the tests).
#ifndef JX_BENCH_PLUGIN_DIR
#define JX_BENCH_PLUGIN_DIR ""
#endif

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int32_t kSecond = 48000;
constexpr int kFrames = 25;  // the overlap, one second at 25 frames a second

ProjektInfo g_media[2]{};
IJXVideoFrame* g_frames[2]{};

IJXVideoFrame* ReadPrepared(ProjektInfo* media, int32_t, int32_t, PlayListEntry*) {
  for (int i = 0; i < 2; ++i)
    if (media == &g_media[i] && g_frames[i]) {
      g_frames[i]->AddRef();
      return g_frames[i];
    }
  return nullptr;
}

void PrepareFrames() {
  if (g_frames[0]) return;
  for (int i = 0; i < 2; ++i) {
    CVideoFrame* frame = CreateVideoFrame(kWidth, kHeight, 24, false, MEMTYPE_GRAPHICS);
    BYTE* p = frame->GetColorBits();
    const size_t stride = LpbiStride(kWidth, 24);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        BYTE* q = p + stride * y + 3 * x;
        q[0] = static_cast<BYTE>(i ? x * 255 / kWidth : 40);
        q[1] = static_cast<BYTE>(y * 255 / kHeight);
        q[2] = static_cast<BYTE>(i ? 60 : (x + y) & 0xFF);
      }
    g_frames[i] = frame;
    g_media[i].pi_Type = PROJEKT_MEDIA;
    g_media[i].pi_Res[0] = kWidth;
    g_media[i].pi_Res[1] = kHeight;
    g_media[i].pi_AspectRatio = 16.0 / 9;
  }
}

SampleInfo* Source(uint32_t kind) {
  SampleParams sp;
  InitSampleParams(&sp);
  sp.sp_Flags = SF_MOVIE_TRACK;
  sp.sp_Length = 10;
  SampleInfo* source = CreateSample(nullptr, &sp, nullptr, false);
  source->si_Kind = kind;
  source->si_Length = 1000000;
  return source;
}

PlayListEntry* Add(SampleInfo* track, int32_t start, int32_t end, SampleInfo* source, ProjektInfo* media) {
  PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
  o->ple_StartZeit = start;
  o->ple_EndZeit = o->ple_TempEndZeit = end;
  o->ple_StartSample = o->ple_OrigStartSample = 0;
  o->ple_EndSample = o->ple_OrigEndSample = end - start;
  o->ple_SourceSample = source;
  LockSample(source);
  o->ple_SourceProjekt = media;
  o->ple_Volume = 65535;
  o->ple_VideoMixFlags = VMF_STAMP;
  ResetPLESizePosition(o);
  AddTail(&track->si_PlayListEntryList, &o->ple_MinNode, &track->si_PlayListEntries);
  return o;
}

// Clip a over [0, 2 s), clip b over [1 s, 3 s): a transition pair, or with
// the plug-in's transition object over the overlap between them.
ProjektInfo* MakeMovie(ProjektInfo* plugin) {
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_TrackCount = 1;
  params.npp_FileName = plugin ? "plugin.vip" : "fade.vip";
  params.npp_DirName = "";
  params.npp_Sample.sp_Length = 3 * kSecond;
  ProjektInfo* movie = CreateProjekt(&params, 0);
  if (!movie) return nullptr;
  SampleInfo* track = TrackOfNode(GetNthNode(&movie->pi_SampleInfoList, movie->pi_SampleInfos, 0));
  track->si_Volume = 32767;
  PlayListEntry* a = Add(track, 0, 2 * kSecond, Source(MEDIA_KIND_VIDEO), &g_media[0]);
  if (plugin) {
    PlayListEntry* fx = Add(track, kSecond, 2 * kSecond, Source(SF_VFX), plugin);
    fx->ple_Flags2 |= PLE2_TRANSITION;
    vfx::EnsureObjectPluginRecord(fx);
    Add(track, kSecond, 3 * kSecond, Source(MEDIA_KIND_VIDEO), &g_media[1]);
  } else {
    PlayListEntry* b = Add(track, kSecond, 3 * kSecond, Source(MEDIA_KIND_VIDEO), &g_media[1]);
    a->ple_Flags |= PLE_OVERLAP_END;
    a->ple_TempEndOffset = kSecond;
    b->ple_Flags |= PLE_OVERLAP_START;
    b->ple_TempStartOffset = kSecond;
  }
  return movie;
}

// The program's services and the pass-through plug-in in a plug-in folder.
ProjektInfo* PluginMedia() {
  static ProjektInfo* media = [] {
    InitProgramBase();
    InstallVfxHostServices();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "jx_vfx_bench" / "Plugins";
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / "pass.vfx";
    std::error_code error;
    std::filesystem::copy_file(std::filesystem::path(JX_BENCH_PLUGIN_DIR) / "pass.vfx", copy,
                               std::filesystem::copy_options::overwrite_existing, error);
    SetTransitionFoldersForTest(folder.string() + "/", folder.string() + "/");
    return vfx::CreatePluginMediaProject(copy.string().c_str(), nullptr);
  }();
  return media;
}

void RenderOverlap(benchmark::State& state, bool plugin) {
  ProjektInfo* media = PluginMedia();
  if (!media) {
    state.SkipWithError("the pass-through plug-in does not load");
    return;
  }
  PrepareFrames();
  static ProjektInfo* movies[2] = {MakeMovie(nullptr), MakeMovie(media)};
  ProjektInfo* movie = movies[plugin ? 1 : 0];
  VideoFrameReader saved = SetVideoFrameReader(&ReadPrepared);
  CGraphicBuffers buffers;
  buffers.CheckBuffersSize(kWidth, kHeight, __FILE__, __LINE__);
  const RECT rect{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    for (int n = 0; n < kFrames; ++n) {
      BITMAPINFOHEADER* frame = DrawRealTimeBMPandAVIToBuffers(movie, kSecond + n * 1920, nullptr, &rect,
                                                               {kWidth, kHeight}, 16.0 / 9, &buffers, DRBAA_OFFLINE);
      // Half-way the fade mixes both clips' blue; the pass-through shows clip a's.
      const BYTE blue = frame ? GetLpbiPixels(frame)[3 * (kWidth * (kHeight / 2) + kWidth / 2)] : 0;
      if (!frame || (n == kFrames / 2 && (plugin ? blue != 40 : blue == 40))) {
        state.SkipWithError("a frame was not rendered as it should be");
        break;
      }
      benchmark::DoNotOptimize(frame);
    }
  }
  SetVideoFrameReader(saved);
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(kFrames) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_BuiltInCrossFade1080p(benchmark::State& state) { RenderOverlap(state, false); }
void BM_PassThroughPlugInTransition1080p(benchmark::State& state) { RenderOverlap(state, true); }

}  // namespace

BENCHMARK(BM_BuiltInCrossFade1080p)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PassThroughPlugInTransition1080p)->Unit(benchmark::kMillisecond)->UseRealTime();
