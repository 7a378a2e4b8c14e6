// A movie over recordings whose analysis the tests set: media projects with a
// reader that describes a 25 frames per second stream (no frames need be
// decoded when the search uses the stored analysis), video objects on the
// movie's first track and their sound linked on the second.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/records/RecordAttachments.h"
#include "model/records/VideoEngineServices.h"
#include "project/avd/ProjektDescription.h"
#include "support/TestSupport.h"
#include "videofx/cutcommercial/CommercialMarkers.h"
#include "videofx/cutcommercial/CutCommercial.h"
#include "videofx/cutcommercial/FrameAnalysis.h"
#include "videofx/scenerecognition/AnalysisFixture.h"

namespace commercialtest {

constexpr int32_t kRate = analysistest::kRate;
constexpr int32_t kFrame = analysistest::kSamplesPerFrame;
constexpr int32_t Sec(double s) { return static_cast<int32_t>(s * kRate); }
constexpr int32_t Frames(int32_t f) { return f * kFrame; }

class CommercialTest : public analysistest::AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    if (FindAttachmentKind<ProjektInfo>(kFrameAnalysisAttachment) < 0)
      RegisterAttachmentKind(
          AttachmentKind<ProjektInfo>{kFrameAnalysisAttachment, nullptr, nullptr, FreeProjektFrameAnalysis});
    folder_ = jxtest::ScratchDir("commercials").string();
  }

  // A recording of `seconds` read through a reader that only describes it.
  ProjektInfo* ScriptedRecording(const char* name, int32_t seconds) {
    auto* reader = new mediatest::ScriptedReader();
    reader->info.vsi_FrameRate = 25.0;
    reader->durationMs = seconds * 1000;
    ProjektInfo* media = MediaWithReader(reader, SF_VIDEO, folder_.c_str(), name);
    media->pi_Size = seconds * kRate;
    media->pi_FrameRate = 25.0;
    return media;
  }

  // The media's source range [from, to) at `start`, with its sound below.
  PlayListEntry* Place(ProjektInfo* media, int32_t start, int32_t from, int32_t to) {
    PlayListEntry* picture = Show(media, start, from, to);
    PlayListEntry* sound = AddObject(Track(movie_, 1), start, start + to - from, NewSource(SF_WAVE));
    sound->ple_StartSample = from;
    sound->ple_EndSample = to;
    picture->ple_GroupId = sound->ple_GroupId = ++group_;
    return picture;
  }

  static FrameAnalysisInfo* Analysis(ProjektInfo* media) { return ProjektFrameAnalysis(media); }

  // The pairs of COMM START and COMM END of a media, in source samples.
  static std::vector<std::pair<int32_t, int32_t>> Pairs(ProjektInfo* media) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (MarkerListEntry* m : MarkersOf(media, MARKER_COMM_START)) {
      MarkerListEntry* partner = FindCommercialPartner(media, m);
      out.push_back({m->mle_StartSample, partner ? partner->mle_StartSample : -1});
    }
    return out;
  }

  // The movie's picture track as (start, end, source start) triples.
  std::vector<std::vector<int32_t>> Pictures() {
    std::vector<std::vector<int32_t>> out;
    for (PlayListEntry* o : ObjectsOnTrack(0)) out.push_back({o->ple_StartZeit, o->ple_EndZeit, o->ple_StartSample});
    return out;
  }

  std::string folder_;
  int32_t group_ = 0;
};

}  // namespace commercialtest
