// A generated clip of scenes and a movie that shows it, for the benchmarks
// that analyse or cut recordings: scenes of 20 seconds of four ffmpeg test
// sources in turn (with two black frames between every second pair when
// asked), made once in the temporary folder, opened through the program's
// own reader and shown whole by one object on the movie's first track.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>

#include "BenchProgram.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "formats/import/ImportController.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/RecordAttachments.h"
#include "model/records/Samples.h"
#include "model/records/VideoEngineServices.h"
#include "records/Ranges.h"
#include "video/media/MediaReaders.h"

constexpr int32_t kBenchClipRate = 48000;

// The clip's path below the temporary folder's `folder`, empty when ffmpeg
// could not make it; `size` is ffmpeg's "WxH".
inline std::string MakeBenchSceneClip(const std::string& folder, int seconds, const std::string& size,
                                      const std::string& quality) {
  namespace fs = std::filesystem;
  const fs::path place = fs::temp_directory_path() / folder;
  fs::create_directories(place);
  const fs::path file = place / ("clip-" + std::to_string(seconds) + "-" + size + ".avi");
  if (fs::exists(file)) return file.string();
  const char* sources[] = {"testsrc2", "smptebars", "rgbtestsrc", "testsrc"};
  std::string graph, inputs;
  int n = 0;
  for (int at = 0; at < seconds; at += 20, ++n) {
    graph += std::string(sources[n % 4]) + "=size=" + size + ":rate=25:duration=" +
             std::to_string(std::min(20, seconds - at)) + ",format=yuv420p[s" + std::to_string(n) + "];";
    inputs += "[s" + std::to_string(n) + "]";
  }
  graph += inputs + "concat=n=" + std::to_string(n) + ":v=1:a=0[out]";
  const fs::path made = place / "making.avi";
  if (RunBenchProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-filter_complex", graph, "-map", "[out]",
                       "-c:v", "mpeg4", "-q:v", quality, "-g", "25", made.string()}) != 0)
    return std::string();
  fs::rename(made, file);
  return file.string();
}

// A movie of `tracks` tracks whose first track shows the clip's first
// `seconds` seconds.
struct BenchClipMovie {
  ProjektInfo* movie = nullptr;
  ProjektInfo* media = nullptr;
  PlayListEntry* object = nullptr;

  BenchClipMovie(const std::string& clip, int seconds, int32_t tracks) {
    InitProgramBase();
    CreateImportController();
    RegisterAttachmentKind(AttachmentKind<ProjektInfo>{kMediaReaderAttachment, nullptr, nullptr,
                                                       [](ProjektInfo* p) { ReleaseProjectReader(p); }});
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = tracks;
    params.npp_FileName = "bench.vip";
    params.npp_DirName = "";
    params.npp_Sample.sp_Length = kBenchClipRate;
    movie = CreateProjekt(&params, 0);
    if (!movie) return;
    movie->pi_Periods = kBenchClipRate;
    movie->pi_FrameRate = 25.0;
    media = OpenMediaFileProject(clip.c_str(), movie, 0, 0, nullptr);
    if (!media) return;
    object = CreatePlayListEntry(__FILE__, __LINE__, false);
    object->ple_StartZeit = 0;
    object->ple_EndZeit = object->ple_TempEndZeit = seconds * kBenchClipRate;
    object->ple_StartSample = 0;
    object->ple_EndSample = seconds * kBenchClipRate;
    object->ple_SourceSample = FirstTrack(media);
    object->ple_SourceProjekt = media;
    LockSample(object->ple_SourceSample);
    SampleInfo* track = FirstTrack(movie);
    AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
  }
  ~BenchClipMovie() {
    if (movie) DeleteProjekt(movie);
    if (media) DeleteProjekt(media);
    DestroyImportController();
    FreeProgramBase();
  }
  BenchClipMovie(const BenchClipMovie&) = delete;
  BenchClipMovie& operator=(const BenchClipMovie&) = delete;
};
