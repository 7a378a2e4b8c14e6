// What the analysis tests stand on: recordings that ffmpeg makes from its
// test sources with hard cuts, black runs and letterboxed stretches at known
// frames, opened as media projects through the program's own readers, and
// video objects of a movie that show them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/support/FfmpegTool.h"
#include "model/records/Markers.h"
#include "records/Ranges.h"
#include "video/media/MediaFixtures.h"
#include "video/media/MediaReaders.h"

namespace analysistest {

constexpr int kRate = 48000;
constexpr int kFps = 25;
constexpr int kSamplesPerFrame = kRate / kFps;  // 1920

// One stretch of a recording: a lavfi source for `frames` frames.
struct Stretch {
  std::string source;  // "testsrc2", "smptebars", "color=c=black", ...
  int frames;
};

// A 160 × 120, 25 frames per second recording of the stretches one after
// the other, every frame a key frame so that any frame reads alone; `shape`
// (such as ",setdar=16/9") follows each stretch's filters.
inline std::string Recording(const std::string& name, const std::vector<Stretch>& stretches, int width = 160,
                             int height = 120, const std::string& shape = "") {
  std::string graph;
  std::string inputs;
  for (size_t i = 0; i < stretches.size(); ++i) {
    const Stretch& s = stretches[i];
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::string source = s.source;
    std::string options = (source.find('=') == std::string::npos ? "=" : ":") + std::string("size=") + size +
                          ":rate=" + std::to_string(kFps);
    graph += source + options + ",trim=end_frame=" + std::to_string(s.frames) + ",setpts=PTS-STARTPTS,format=yuv420p" + shape + "[s" +
             std::to_string(i) + "];";
    inputs += "[s" + std::to_string(i) + "]";
  }
  graph += inputs + "concat=n=" + std::to_string(stretches.size()) + ":v=1:a=0[out]";
  return readerfix::FfmpegFixture(name, {"-filter_complex", graph, "-map", "[out]", "-c:v", "mpeg4", "-q:v", "2", "-g",
                                         "1", "-f", "avi"});
}

class AnalysisTest : public mediatest::MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    movie_ = NewMovie(2);
    ASSERT_NE(movie_, nullptr);
    movie_->pi_Periods = kRate;
    movie_->pi_FrameRate = kFps;
  }

  // The recording as a media project of the movie, through its reader.
  ProjektInfo* OpenRecording(const std::string& path) {
    if (path.empty()) return nullptr;
    ProjektInfo* media = OpenMediaFileProject(path.c_str(), movie_, 0, 0, nullptr);
    if (media) projekts_.push_back(media);
    return media;
  }

  // A video object on the movie's first track showing [sourceStart, sourceEnd)
  // of the media at `start`.
  PlayListEntry* Show(ProjektInfo* media, int32_t start, int32_t sourceStart, int32_t sourceEnd,
                      const char* name = "Holiday.avi") {
    PlayListEntry* object = VideoObject(Track(movie_, 0), media, start, start + sourceEnd - sourceStart);
    object->ple_StartSample = sourceStart;
    object->ple_EndSample = sourceEnd;
    std::strncpy(object->ple_Name, name, sizeof(object->ple_Name) - 1);
    return object;
  }

  static std::vector<MarkerListEntry*> MarkersOf(ProjektInfo* project, int32_t type) {
    std::vector<MarkerListEntry*> out;
    for (MinNode* n = FirstNode(&project->pi_CursorList); n; n = NextNode(n)) {
      auto* m = reinterpret_cast<MarkerListEntry*>(n);
      if (m->mle_Type == type) out.push_back(m);
    }
    return out;
  }
  static std::vector<int32_t> PositionsOf(ProjektInfo* project, int32_t type) {
    std::vector<int32_t> out;
    for (MarkerListEntry* m : MarkersOf(project, type)) out.push_back(m->mle_StartSample);
    return out;
  }
  std::vector<PlayListEntry*> ObjectsOnTrack(int index) {
    std::vector<PlayListEntry*> out;
    for (PlayListEntry* o : ObjectsOf(Track(movie_, index))) out.push_back(o);
    return out;
  }

  ProjektInfo* movie_ = nullptr;
};

}  // namespace analysistest
