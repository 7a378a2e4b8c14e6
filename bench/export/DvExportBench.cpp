// The DV output module, each beside its anchor in the same run:
// - a PAL movie of one 20-second 720 x 576 clip exported as DV AVI (every
//   frame rendered and encoded), beside ffmpeg making the same DV from the
//   same clip (-target pal-dv);
// - a movie of one 20-second DV AVI clip exported with smart rendering (every
//   frame copied from the source), beside ffmpeg copying the same file into
//   an AVI (-c copy -f avi).
// Inputs and outputs live in memory where /dev/shm is there.
#include "../BenchProgram.h"
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "audio/output/MixerStrips.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "export/dv/DvExport.h"
#include "export/vidx_export/Export.h"
#include "formats/video/FfmpegVideoStream.h"
#include "formats/video/FrameAccess.h"
#include "model/media/SampleEngineServices.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "video/engine/FrameSources.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Placement.h"

namespace {

constexpr int32_t kRate = 48000;
constexpr int kSeconds = 20;
// 25 frames a second for 20 seconds make 500 frames. The movie's length is counted in samples
// instead: 20 x 48,000 = 960,000, or 1,920 for each frame.
constexpr int kFrames = 25 * kSeconds;

// The static initialiser runs once, on the first call. The home folder is made before
// JXSTUDIO_HOME points at it, and a value already set in the environment is left alone.
std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                                 : std::filesystem::temp_directory_path();
    auto path = base / "jxstudio-dvbench";
    std::filesystem::create_directories(path / "home");
    if (!std::getenv("JXSTUDIO_HOME")) setenv("JXSTUDIO_HOME", (path / "home").c_str(), 1);
    return path;
  }();
  return folder;
}

// The PAL clip (H.264) and the DV clip, made once.
std::string Clip(bool dv) {
  // A file of the right name is taken as it is, so a change to the ffmpeg arguments below takes
  // effect only once the old clip has been removed.
  const std::string path = (Folder() / (dv ? "camera.avi" : "clip.mp4")).string();
  if (std::filesystem::exists(path)) return path;
  std::vector<std::string> args = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                   "testsrc2=size=720x576:rate=25", "-f", "lavfi", "-i",
                                   "sine=frequency=440:sample_rate=48000", "-t", std::to_string(kSeconds)};
  if (dv)
    args.insert(args.end(), {"-c:v", "dvvideo", "-pix_fmt", "yuv420p", "-c:a", "pcm_s16le", "-f", "avi", path});
  else
    args.insert(args.end(), {"-c:v", "libx264", "-preset", "veryfast", "-g", "25", "-pix_fmt", "yuv420p", "-c:a",
                             "aac", path});
  // The result is not tested here. A clip that could not be made comes to light when ClipMovie
  // fails to open it, or when the anchor's ffmpeg fails to read it.
  RunBenchProgram(args);
  return path;
}

// The key is the address of a ClipMovie's media member. The constructor adds the entry and
// ReadClip looks it up when the engine asks for a frame, so both the movie and its stream must
// outlive every export.
std::map<ProjektInfo*, IJXVideoStream*> g_streams;

// Stands in as the engine's frame reader while ExportDv runs. Positions are samples at 48 kHz, so
// dividing by 48 gives milliseconds: frame 10 begins at 19,200, which is 400 ms. Unknown media and
// a failed read both give nullptr.
IJXVideoFrame* ReadClip(ProjektInfo* media, int32_t local, int32_t, PlayListEntry*) {
  auto it = g_streams.find(media);
  if (it == g_streams.end()) return nullptr;
  IJXVideoFrame* frame = nullptr;
  if (ReaderGetVideoFrame(it->second, local / 48, &frame, 0, __FILE__, __LINE__) != S_OK) return nullptr;
  return frame;
}

// A movie of the one clip over its whole length.
struct ClipMovie {
  ProjektInfo* movie = nullptr;
  // Both g_streams and the movie's object hold the address of this member, so a ClipMovie must not
  // be copied or moved once it is built.
  ProjektInfo media{};
  // Set as the last step of the constructor, so each early return leaves it false and ExportDv
  // skips the benchmark.
  bool ok = false;

  explicit ClipMovie(bool dv) {
    InstallSampleEngineServices();
    InitProgramBase();
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = 1;
    params.npp_FileName = dv ? "dv.vip" : "pal.vip";
    params.npp_DirName = "";
    params.npp_SampleRate = kRate;
    params.npp_Sample.sp_Length = kSeconds * kRate;
    movie = CreateProjekt(&params, 0);
    if (!movie) return;
    // With 48,000 periods a second, a size of 960,000 and 25 frames a second, the movie has the
    // 500 frames that the counters assume.
    movie->pi_Periods = kRate;
    movie->pi_Size = kSeconds * kRate;
    movie->pi_FrameRate = 25.0;
    movie->pi_AspectRatio = 4.0 / 3;
    movie->pi_Res[0] = 720;
    movie->pi_Res[1] = 576;
    InitProjectMixer(movie);
    SampleInfo* track = TrackOfNode(GetNthNode(&movie->pi_SampleInfoList, movie->pi_SampleInfos, 0));
    track->si_Volume = 32767;
    const std::string file = Clip(dv);
    media.pi_Type = PROJEKT_MEDIA;
    media.pi_Res[0] = 720;
    media.pi_Res[1] = 576;
    media.pi_AspectRatio = 4.0 / 3;
    std::snprintf(media.pi_FileName, sizeof media.pi_FileName, "%s", file.c_str());
    IJXVideoImportPlugIn* module = CreateDllAviReader();
    IJXVideoStream* stream = nullptr;
    // The result code is not looked at, because stream stays null when the interface is refused
    // and is tested below. The stream holds its own reference, so the module's can be released
    // straight away.
    module->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream));
    module->Release();
    if (!stream || stream->Open(file.c_str(), &MEDIASUBTYPE_RGB24, 0) != S_OK) return;
    g_streams[&media] = stream;
    media.pi_MediaReader = stream;
    SampleParams sp;
    InitSampleParams(&sp);
    sp.sp_Flags = SF_MOVIE_TRACK;
    sp.sp_Length = 10;
    SampleInfo* source = CreateSample(nullptr, &sp, nullptr, false);
    source->si_Kind = MEDIA_KIND_VIDEO;
    source->si_Length = 100000000;
    PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
    o->ple_StartZeit = 0;
    // The object spans 0 to 960,000 both in movie time and in the source, so a position in the
    // movie is the same position in the clip.
    o->ple_EndZeit = o->ple_TempEndZeit = kSeconds * kRate;
    o->ple_StartSample = o->ple_OrigStartSample = 0;
    o->ple_EndSample = o->ple_OrigEndSample = o->ple_EndZeit;
    o->ple_SourceSample = source;
    LockSample(source);
    o->ple_SourceProjekt = &media;
    o->ple_Volume = 65535;
    o->ple_VideoMixFlags = VMF_STAMP;
    ResetPLESizePosition(o);
    AddTail(&track->si_PlayListEntryList, &o->ple_MinNode, &track->si_PlayListEntries);
    ok = true;
  }
};

// Each movie is built on the first request for it and kept until the process ends, which keeps the
// addresses in g_streams valid. The reference to a pointer lets one line fill whichever of the two
// is asked for. A movie whose setup failed is kept as well and is not tried again.
ClipMovie& TheMovie(bool dv) {
  static ClipMovie* pal = nullptr;
  static ClipMovie* camera = nullptr;
  ClipMovie*& movie = dv ? camera : pal;
  if (!movie) movie = new ClipMovie(dv);
  return *movie;
}

// The flag chooses the source, the module's option and the target together: smart rendering needs
// the clip that is already DV, since only then can its frames be copied.
void ExportDv(benchmark::State& state, bool smart) {
  ClipMovie& movie = TheMovie(smart);
  if (!movie.ok) {
    state.SkipWithError("the clip could not be made or opened (ffmpeg with libx264)");
    return;
  }
  // The reader is a setting of the whole process, so the former one is put back after the loop.
  // That is why a failed export leaves the loop with break: a return would skip the restoring.
  VideoFrameReader saved = SetVideoFrameReader(&ReadClip);
  const std::string target = (Folder() / (smart ? "copied.avi" : "rendered.avi")).string();
  for (auto _ : state) {
    std::filesystem::remove(target);
    auto* module = static_cast<C1394Export*>(Create1394Export());
    // Only the last field differs between the two runs. The extra block points at format, so both
    // are kept in the same scope as the export that uses them.
    DvEncoderFormat format{0, 0, 0, 0, smart ? DVF_SMART_RENDER : 0u};
    DvConfigureExtra extra{&format, sizeof format};
    module->Configure(nullptr, 0, 1, 0, &extra);
    ExportParams p;
    InitExportParams(&p);
    p.ep_Project = movie.movie;
    p.ep_Exporter = module;
    p.ep_Options = EXPORT_OPT_READY_MADE | EXPORT_OPT_SILENT | EXPORT_OPT_NO_PROGRESS;
    SetExportFileName(&p, target.c_str());
    CExport exporter;
    const HRESULT result = exporter.Run(&p);
    // The module was created here and is only lent to the export through ep_Exporter, so it is
    // released here, after Run and before the result is tested, so that a failure releases it too.
    module->Release();
    if (result != S_OK) {
      state.SkipWithError("the export failed");
      break;
    }
  }
  SetVideoFrameReader(saved);
  // Two iterations count 1,000 frames, so 4 seconds of wall time would give 250 frames/s.
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(kFrames) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_DvExportPal20s(benchmark::State& state) { ExportDv(state, false); }
void BM_DvSmartCopy20s(benchmark::State& state) { ExportDv(state, true); }

void Anchor(benchmark::State& state, bool copy) {
  // The clip is fetched before the loop, so making it is not timed. The flag picks the same input
  // as the matching ExportDv run: the DV file for the copy, the H.264 clip for the encode.
  const std::string input = Clip(copy);
  const std::string output = (Folder() / (copy ? "ffmpeg-copy.avi" : "ffmpeg.dv")).string();
  for (auto _ : state) {
    // Options placed before -i belong to the input, so the single thread applies to decoding it.
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-threads", "1", "-i", input};
    if (copy)
      args.insert(args.end(), {"-c", "copy", "-f", "avi", output});
    else
      args.insert(args.end(), {"-target", "pal-dv", output});
    if (RunBenchProgram(args) != 0) {
      state.SkipWithError("ffmpeg failed");
      break;
    }
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(kFrames) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_FfmpegPalDv20s(benchmark::State& state) { Anchor(state, false); }
void BM_FfmpegCopyAvi20s(benchmark::State& state) { Anchor(state, true); }

// Each module run is followed by its anchor with the same number of iterations.
BENCHMARK(BM_DvExportPal20s)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_FfmpegPalDv20s)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_DvSmartCopy20s)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FfmpegCopyAvi20s)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
