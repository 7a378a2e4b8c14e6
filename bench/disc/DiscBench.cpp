// The disc maker bridge's own costs, each beside its anchor in the same run:
// - the DVD conversion of a one-minute 720 x 576 movie of two clips
//   cross-fading over one second, as the disc maker library asks for it (the
//   conversion callback through the export engine and the MPEG module's DVD
//   content format), beside ffmpeg making a PAL DVD stream of the same clips
//   (-target pal-dvd, their cross-fade by xfade);
// - the size estimation and bit-rate adaption of a disc of 10 movies of 100
//   objects each (the library's metrics query with a size answer per movie,
//   then the adaption's choice), in ms per 1000 objects, beside one segmenter
//   run over the same movies.
// Inputs live in memory where /dev/shm is there.
#include "../BenchProgram.h"
#include "../CrossFadeMovie.h"
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "audio/output/MixerStrips.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "disc/discmaker/BitrateAdaption.h"
#include "disc/discmaker/DiscConversion.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscProjekt.h"
#include "export/vidx/ModulePool.h"
#include "export/vidx_segmenter/ExportSegmenter.h"
#include "formats/video/FfmpegVideoStream.h"
#include "formats/video/FrameAccess.h"
#include "model/media/SampleEngineServices.h"
#include "model/records/Lookups.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "outside/discmaker/DiscMakerApi.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "video/engine/FrameSources.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Placement.h"

namespace {

using namespace jx::disc;
using namespace jx::discmaker;

// The movies take this rate as pi_Periods, so object positions count 48000 units to the second and
// a two-second object is 96000 long.
constexpr int32_t kRate = 48000;
constexpr int kWidth = 720, kHeight = 576;
// These 1500 frames only scale the frames/s counters. The movie's length comes from CrossFadeMovie
// and from ffmpeg's -t 60, so all three have to agree.
constexpr int kFrames = 25 * 60;  // one minute at 25 frames a second

// The first call makes the folder and sets up the program's home as a side effect; later calls
// only hand back the kept path.
std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    // Makes the folder and its home subfolder in one call, and does nothing when they already
    // exist from an earlier run.
    auto path = base / "jxstudio-discbench";
    std::filesystem::create_directories(path / "home");
    // A JXSTUDIO_HOME set by the caller wins. setenv copies the text, so the temporary path string
    // may go at the end of the line.
    if (!std::getenv("JXSTUDIO_HOME")) setenv("JXSTUDIO_HOME", (path / "home").c_str(), 1);
    return path;
  }();
  return folder;
}

// The two clips of the movie, made once.
const std::vector<std::string>& Clips() {
  static const std::vector<std::string> clips = benchmovie::MakeClips(Folder(), kWidth, kHeight);
  return clips;
}

using benchmovie::ReadClip;
using VideoMovie = benchmovie::CrossFadeMovie;

// Made on first use and never deleted, because the disc's objects keep pointers into its media
// until the process ends.
VideoMovie& TheVideoMovie() {
  static VideoMovie* movie = new VideoMovie(Clips(), kWidth, kHeight, 4.0 / 3, kRate);
  return *movie;
}

// The disc maker library of the program folder, loaded once.
bool DiscMakerReady() {
  // The outcome is kept, so a failed load is not tried again. The movie is built before the
  // library is started, but its own ok flag does not enter the result and callers that need it
  // must test it themselves.
  static const bool ready = [] {
    TheVideoMovie();
    return InitDiscMaker(nullptr) && IsDiscMakerLoaded();
  }();
  return ready;
}

// Answers 0 to each report and keeps no state, so the measured time holds no progress display.
int32_t NoProgress(int32_t, void*) { return 0; }

void BM_DiscDvdConversionMinute(benchmark::State& state) {
  VideoMovie& movie = TheVideoMovie();
  if (!movie.ok || !DiscMakerReady()) {
    state.SkipWithError("the clips or the disc maker library are missing");
    return;
  }
  // The frame reader is a global setting, so the previous one is kept and put back after the loop.
  // A failure inside the loop has to leave by break; a return would leave ReadClip installed for
  // whatever runs next.
  VideoFrameReader saved = SetVideoFrameReader(&ReadClip);
  const std::string target = (Folder() / "disc.mpg").string();
  for (auto _ : state) {
    // Each pass writes its stream anew. Removing a file that is not there is no error.
    std::filesystem::remove(target);
    // Both records are zeroed and then given their size before the call. The paths in info are
    // borrowed pointers: target lives outside the loop and second until the end of the pass.
    ConvertInfo info{};
    info.cbSize = kConvertInfoSize;
    info.targetPath = target.c_str();
    char second[260] = {};
    info.secondPath = second;
    info.splitPoint = -1;
    ContentFormat format{};
    format.cbSize = kContentFormatSize;
    if (CBConvertMovie(movie.movie, 0, 0, 0, 0, 0, 0, 0, 0, 0, &info, &format, &NoProgress, nullptr, nullptr) != 0) {
      // SkipWithError only marks the run as failed, so the break is needed to leave the loop.
      state.SkipWithError("the conversion failed");
      break;
    }
  }
  SetVideoFrameReader(saved);
  // A rate counter is divided by the measured time, which is wall time here: one pass of 1500
  // frames in 5 seconds shows 300 frames/s.
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(kFrames) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_FfmpegPalDvdMinute(benchmark::State& state) {
  if (!TheVideoMovie().ok) {
    state.SkipWithError("the clips could not be made (ffmpeg with libx264)");
    return;
  }
  const std::string target = (Folder() / "anchor.mpg").string();
  for (auto _ : state) {
    // The clips are inputs 0 and 1 and the generated silence is input 2, hence the map 2:a. The
    // fade starts at second 30 and lasts one second. The silence has no end of its own, so -t 60
    // ends the stream.
    if (RunBenchProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", Clips()[0], "-i", Clips()[1], "-f",
                         "lavfi", "-i", "anullsrc=r=48000:cl=stereo", "-filter_complex",
                         "[0:v][1:v]xfade=transition=fade:duration=1:offset=30[v]", "-map", "[v]", "-map", "2:a",
                         "-t", "60", "-target", "pal-dvd", target}) != 0) {
      state.SkipWithError("ffmpeg failed");
      break;
    }
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(kFrames) * state.iterations(), benchmark::Counter::kIsRate);
}

// The conversion is long enough to be measured in a single pass. Wall time is used in both, since
// the work of an ffmpeg child process would not show in this process's own processor time.
BENCHMARK(BM_DiscDvdConversionMinute)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_FfmpegPalDvdMinute)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Together 1000 objects, so the ms/1000 objects counters equal the time of one pass over the disc.
constexpr int kDiscMovies = 10, kObjectsPerMovie = 100;

// Ten movies of 100 video objects of two seconds each, on the disc.
struct DiscOfMovies {
  std::vector<ProjektInfo*> movies;
  // Stays false when the library is missing or a movie cannot be made; movies may then hold those
  // made before the failure.
  bool ok = false;
  DiscOfMovies() {
    if (!DiscMakerReady()) return;
    SampleParams sp;
    InitSampleParams(&sp);
    sp.sp_Flags = SF_MOVIE_TRACK;
    sp.sp_Length = 10;
    SampleInfo* source = CreateSample(nullptr, &sp, nullptr, false);
    source->si_Kind = MEDIA_KIND_VIDEO;
    // Only the length field is raised after creation, which puts the source's end far beyond the
    // 96000 units that an object uses.
    source->si_Length = 100000000;
    for (int m = 0; m < kDiscMovies; ++m) {
      NewProjektParams params;
      InitNewProjektParams(&params);
      params.npp_TrackCount = 1;
      // npp_FileName points into this string, so it has to live until CreateProjekt has returned.
      const std::string name = "disc" + std::to_string(m) + ".vip";
      params.npp_FileName = name.c_str();
      params.npp_DirName = "";
      params.npp_SampleRate = kRate;
      // 100 objects of 96000 units give 9600000, well within 32 bits.
      params.npp_Sample.sp_Length = kObjectsPerMovie * 2 * kRate;
      ProjektInfo* movie = CreateProjekt(&params, 0);
      if (!movie) return;
      movie->pi_Periods = kRate;
      movie->pi_FrameRate = 25.0;
      SampleInfo* track = TrackOfNode(GetNthNode(&movie->pi_SampleInfoList, movie->pi_SampleInfos, 0));
      for (int i = 0; i < kObjectsPerMovie; ++i) {
        PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
        // Objects lie end to end without gap or overlap: object 3 runs from 288000 to 384000,
        // where object 4 begins. Each one plays the same first 96000 units of the source.
        o->ple_StartZeit = i * 2 * kRate;
        o->ple_EndZeit = o->ple_TempEndZeit = (i + 1) * 2 * kRate;
        o->ple_StartSample = o->ple_OrigStartSample = 0;
        o->ple_EndSample = o->ple_OrigEndSample = 2 * kRate;
        o->ple_SourceSample = source;
        // The sample is shared by all the objects, and each of them takes its own lock on it.
        LockSample(source);
        // Even objects refer to the first clip's media project and odd ones to the second's, so
        // neighbours differ in their source.
        o->ple_SourceProjekt = &TheVideoMovie().media[i % 2];
        o->ple_Volume = 65535;
        o->ple_VideoMixFlags = VMF_STAMP;
        ResetPLESizePosition(o);
        AddTail(&track->si_PlayListEntryList, &o->ple_MinNode, &track->si_PlayListEntries);
      }
      // The movie is handed to the disc only after its last object is in the track list.
      UpdateMovieInDiscProjekt(movie);
      movies.push_back(movie);
    }
    ok = true;
  }
};

// The first call builds the whole disc. Both benchmarks make that call before their loops, so the
// building is not timed.
DiscOfMovies& TheDisc() {
  static DiscOfMovies* disc = new DiscOfMovies;
  return *disc;
}

void BM_DiscSizeEstimateAndAdaption(benchmark::State& state) {
  if (!TheDisc().ok) {
    state.SkipWithError("the disc maker library is missing");
    return;
  }
  for (auto _ : state) {
    // A fresh record for each pass, so wholeSeconds does not carry over the sum of the pass
    // before.
    BitrateFigures f;
    f.minimum = 2000000;
    f.maximum = 9800000;
    f.reference = 6000000;
    f.audio = 224000;
    if (GetDiscSpaceFigures(&f.used, &f.capacity, &f.fixed) != S_OK) {
      state.SkipWithError("the metrics query failed");
      break;
    }
    // Adds up the seconds of the records the disc state holds after the query; the movie key is
    // not needed.
    for (const auto& [movie, record] : DiscState().estimates) f.wholeSeconds += record.seconds;
    benchmark::DoNotOptimize(ChooseAdaptedBitrate(f));
  }
  // The rate is inverted to give time per amount. With 100 passes of 5 ms, 1000 x 100 / 1e6 is
  // 0.1, divided by 0.5 seconds is 0.2, and inverted is 5 ms per 1000 objects.
  state.counters["ms/1000 objects"] = benchmark::Counter(
      static_cast<double>(kDiscMovies * kObjectsPerMovie) * state.iterations() / 1e6,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SegmenterOverTheDisc(benchmark::State& state) {
  if (!TheDisc().ok) {
    state.SkipWithError("the disc maker library is missing");
    return;
  }
  IJXVideoExport* exporter = CreateJxMcMpegExporter();
  for (auto _ : state) {
    for (ProjektInfo* movie : TheDisc().movies) {
      // A new segmenter for each movie, so no segments of the previous one are counted.
      CExportSegmenter segmenter;
      ExportSegmenterRun run;
      run.movie = movie;
      // The range end is the last position inside the movie: an end at 9600000 gives 9599999.
      run.rangeEnd = GetEndOfLastObject(movie, false) - 1;
      run.exporter = exporter;
      segmenter.Segment(run);
      benchmark::DoNotOptimize(segmenter.GetSegmentCount());
    }
  }
  // The exporter is made once, serves all passes and is released here if there was one.
  if (exporter) exporter->Release();
  state.counters["ms/1000 objects"] = benchmark::Counter(
      static_cast<double>(kDiscMovies * kObjectsPerMovie) * state.iterations() / 1e6,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_DiscSizeEstimateAndAdaption)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SegmenterOverTheDisc)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
