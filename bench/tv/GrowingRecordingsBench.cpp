// One tick of the record poll's growth of recorded objects (every 300 ms
// while a recording runs) over movies of 1, 10 and 50 objects, each on a
// recorded transport stream that is still being written, beside the anchor:
// the size query of the same files, which is what any program watching files
// grow must do at least. The tick should cost about what the size queries
// cost, at every count (the work grows with the objects only).
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/memory/MinList.h"
#include "formats/support/FfmpegTool.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "tv/recorder/GrowingRecordings.h"

namespace {

namespace fs = std::filesystem;

// Ten seconds of a recorded service.
const std::string& Recording() {
  static const std::string path = readerfix::FfmpegFixture(
      "grow-bench.ts", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "10", "-c:v", "mpeg2video",
                        "-bf", "0", "-g", "25", "-an", "-f", "mpegts"});
  return path;
}

// A movie of `count` objects on one track, each on a media project of its
// own file, measured as the recorder measures a file it opened.
struct GrowingMovie {
  explicit GrowingMovie(int count) {
    folder = fs::temp_directory_path() / ("jx-grow-bench-" + std::to_string(getpid()) + "-" + std::to_string(count));
    fs::create_directories(folder);
    movie = std::make_unique<ProjektInfo>();
    NewList(&movie->pi_SampleInfoList, &movie->pi_SampleInfos);
    movie->pi_Periods = 48000;
    track = std::make_unique<SampleInfo>();
    NewList(&track->si_PlayListEntryList, &track->si_PlayListEntries);
    AddTail(&movie->pi_SampleInfoList, &track->si_MinNode, &movie->pi_SampleInfos);
    for (int i = 0; i < count; ++i) {
      const fs::path file = folder / ("rec" + std::to_string(i) + ".ts");
      fs::copy_file(Recording(), file, fs::copy_options::overwrite_existing);
      files.push_back(file.string());
      const fs::path half = folder / ("half" + std::to_string(i) + ".ts");
      fs::copy_file(Recording(), half, fs::copy_options::overwrite_existing);
      fs::resize_file(half, fs::file_size(half) / 2 / 188 * 188);
      halves.push_back(half.string());
      auto media = std::make_unique<ProjektInfo>();
      NewList(&media->pi_SampleInfoList, &media->pi_SampleInfos);
      media->pi_Periods = 48000;
      media->pi_Size = 10 * 48000;
      media->pi_Flags2 = kMediaGrowing;
      auto object = std::make_unique<PlayListEntry>();
      object->ple_SourceProjekt = media.get();
      std::snprintf(object->ple_SourceFileName, sizeof object->ple_SourceFileName, "%s", files.back().c_str());
      object->ple_StartZeit = i * 10 * 48000;
      object->ple_EndZeit = object->ple_StartZeit + media->pi_Size;
      object->ple_EndSample = media->pi_Size;
      AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
      growth.Measure(media.get(), files.back());
      medias.push_back(std::move(media));
      objects.push_back(std::move(object));
    }
  }
  ~GrowingMovie() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  fs::path folder;
  std::unique_ptr<ProjektInfo> movie;
  std::unique_ptr<SampleInfo> track;
  std::vector<std::unique_ptr<ProjektInfo>> medias;
  std::vector<std::unique_ptr<PlayListEntry>> objects;
  std::vector<std::string> files, halves;
  CRecordingGrowth growth;
};

void BM_GrowRecordingObjects(benchmark::State& state) {
  GrowingMovie scene(static_cast<int>(state.range(0)));
  const std::vector<ProjektInfo*> movies{scene.movie.get()};
  const CRecordingGrowth::StillWritten written = [](const std::string&) { return true; };
  for (auto _ : state) benchmark::DoNotOptimize(scene.growth.GrowRecordingObjects(movies, written));
  state.SetLabel(std::to_string(state.range(0)) + " objects");
}
BENCHMARK(BM_GrowRecordingObjects)->Arg(1)->Arg(10)->Arg(50);

// The ticks that read each file's end (its size gained half a second since
// the last look): every second tick of a running recording.
void BM_GrowRecordingObjectsReadingEnds(benchmark::State& state) {
  GrowingMovie scene(static_cast<int>(state.range(0)));
  const std::vector<ProjektInfo*> movies{scene.movie.get()};
  const CRecordingGrowth::StillWritten written = [](const std::string&) { return true; };
  for (auto _ : state) {
    // As if each file had been looked at when it held its first half.
    state.PauseTiming();
    for (size_t i = 0; i < scene.files.size(); ++i) scene.growth.Measure(scene.medias[i].get(), scene.halves[i]);
    state.ResumeTiming();
    benchmark::DoNotOptimize(scene.growth.GrowRecordingObjects(movies, written));
  }
  state.SetLabel(std::to_string(state.range(0)) + " objects");
}
BENCHMARK(BM_GrowRecordingObjectsReadingEnds)->Arg(1)->Arg(10)->Arg(50);

// The anchor: the size of each of the same files.
void BM_AnchorStatFiles(benchmark::State& state) {
  GrowingMovie scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    int64_t total = 0;
    for (const std::string& file : scene.files) {
      struct stat st {};
      if (::stat(file.c_str(), &st) == 0) total += st.st_size;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetLabel(std::to_string(state.range(0)) + " files");
}
BENCHMARK(BM_AnchorStatFiles)->Arg(1)->Arg(10)->Arg(50);

}  // namespace
