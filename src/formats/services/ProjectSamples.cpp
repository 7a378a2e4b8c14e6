/*
 * Sets a project's length within a fixed byte limit. For a media project the tracks are resized
 * one by one and the changed ones remembered, so that a failure can take them back to the old
 * length. On success pi_Size and the change count follow.
 */
#include "formats/services/ProjectSamples.h"

#include "core/memory/MinList.h"
#include "model/records/ProjektFunctions.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "model/records/Samples.h"
#include "records/Ranges.h"

#include <algorithm>
#include <vector>

namespace {


// A track's length in elements for a length in sample frames.
int64_t ProjectSamplesElements(const SampleInfo* track, int32_t frames) {
  // 1000 stereo frames are 2000 elements; a channel count of 0 is taken as 1.
  return static_cast<int64_t>(frames) * std::max<int32_t>(1, track->si_Channels);
}

}  // namespace

int32_t ResizeProjectSamples(ProjektInfo* projekt, int32_t newLength) {
  if (!projekt || newLength < 0) return 0;
  if (const SampleInfo* track = FirstTrack(projekt)) {
    // Double arithmetic keeps the product from overflowing. Two stereo tracks of 2-byte elements
    // need 8 bytes per frame, so 300000000 frames give 2.4e9 and are refused.
    const double frameBytes =
        static_cast<double>(track->si_BytesPerElement) * std::max<int32_t>(1, track->si_Channels);
    if (frameBytes * projekt->pi_SampleInfos * static_cast<double>(newLength) > JX_PROJECT_SAMPLE_BYTES_MAX) return 0;
  }
  if (projekt->pi_Type == PROJEKT_MEDIA) {
    const int32_t oldLength = projekt->pi_Size;
    std::vector<SampleInfo*> changed;
    for (SampleInfo* track : TracksOf(projekt)) {
      if (!SetSampleSize(projekt, track, ProjectSamplesElements(track, newLength))) {
        for (SampleInfo* back : changed) SetSampleSize(projekt, back, ProjectSamplesElements(back, oldLength));
        projekt->pi_Size = oldLength;
        return 0;
      }
      changed.push_back(track);
    }
  }
  projekt->pi_Size = newLength;
  IncProjektChangeCount(projekt);
  return 1;
}
