#include "dsp/oldoffline/SpectralFilterRuns.h"

#include <algorithm>
#include <cstdint>

#include "dsp/oldoffline/OfflineFilter.h"
#include "dsp/oldoffline/OfflineFilterCurves.h"
#include "dsp/oldoffline/OfflineSamples.h"
#include "records/Ranges.h"
#include "records/Projekt.h"
#include "records/Sample.h"

int32_t AnalyseCurveSet(ProjektInfo* object, float seconds) {
  if (!object) return 0;
  SampleInfo* first = nullptr;
  SampleInfo* second = nullptr;
  for (SampleInfo* track : TracksOf(object)) {
    if (!first) first = track;
    else if (!second) second = track;
  }
  if (!first) return 0;
  SpectralFilterParams& p = OfflineFilterSettings();
  const int32_t stride = first->si_Channels == 2 ? 2 : 1;
  const int64_t length = ChannelFrames(first, stride);
  const int64_t rate = first->si_SampleRate > 0 ? first->si_SampleRate : 48000;
  const int64_t wanted = static_cast<int64_t>(seconds * static_cast<float>(rate));
  int64_t start = 0, L = length;
  switch (p.Mode) {
    case 1: L = seconds == 0.0f ? length : std::min(length, wanted); break;
    case 2: L = seconds == 0.0f ? length : std::min(length / 2, wanted); break;
    case 3:
      L = seconds == 0.0f ? 0 : std::min(length / 2, wanted);
      start = length - L;
      break;
    default: break;
  }
  PrepareFilterCurves();
  if (!OfflineFilterCurves().CurvesReady) return 1;
  int32_t result = 1;
  const bool two = stride == 2 || second;
  if (!two) {
    result = RunOfflineSpectralFilter(OFFLINE_FILTER_ANALYSE, first, nullptr, static_cast<int32_t>(start),
                                      static_cast<int32_t>(L), static_cast<int32_t>(L), static_cast<int32_t>(length),
                                      1, 0, 0);
  } else {
    // Both channels: the first pass leaves its sums for the second to add to.
    if (p.Channels == 1 || p.Channels == 3) {
      OfflineFilterCurves().AnalysisFirstPass = p.Channels == 3 ? 1 : 0;
      result = RunOfflineSpectralFilter(OFFLINE_FILTER_ANALYSE, first, nullptr, static_cast<int32_t>(start),
                                        static_cast<int32_t>(L), static_cast<int32_t>(L),
                                        static_cast<int32_t>(length), stride, 0, 0);
      OfflineFilterCurves().AnalysisFirstPass = 0;
    }
    if ((p.Channels == 2 || p.Channels == 3) && result == 1)
      result = RunOfflineSpectralFilter(OFFLINE_FILTER_ANALYSE, second ? second : first, nullptr,
                                        static_cast<int32_t>(start), static_cast<int32_t>(L),
                                        static_cast<int32_t>(L), static_cast<int32_t>(length),
                                        second ? 1 : stride, second ? 0 : 1, 0);
  }
  RecomputeFilterCurves();
  return result;
}
