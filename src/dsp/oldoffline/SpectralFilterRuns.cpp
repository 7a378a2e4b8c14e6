/*
 * Measures the spectrum of the object behind the spectral filter dialog, over a stretch picked by
 * the filter mode, and then recomputes the curves from it. Settings and curves are shared state
 * reached through accessors, so the result depends on what they hold at the call. A two-channel
 * source can take two filter runs.
 */
#include "dsp/oldoffline/SpectralFilterRuns.h"

#include <algorithm>
#include <cstdint>

#include "dsp/oldoffline/OfflineFilter.h"
#include "dsp/oldoffline/OfflineFilterCurves.h"
#include "dsp/oldoffline/OfflineSamples.h"
#include "dsp/oldoffline/SpectralDialogAudio.h"
#include "records/Ranges.h"
#include "records/Projekt.h"
#include "records/Sample.h"

int32_t AnalyseCurveSet(ProjektInfo* object, float seconds) {
  SpectralDialogAudio audio;
  if (!SpectralDialogAudioOf(object, &audio)) return 0;
  SampleInfo* first = audio.first;
  SampleInfo* second = audio.second;
  SpectralFilterParams& p = OfflineFilterSettings();
  const int32_t stride = audio.stride;
  const int64_t length = audio.length;
  const int64_t rate = first->si_SampleRate > 0 ? first->si_SampleRate : 48000;
  const int64_t wanted = static_cast<int64_t>(seconds * static_cast<float>(rate));
  // A movie's object is analysed within its range of the source; the sweep
  // end set from the end of that range.
  int64_t start = audio.start, L = length;
  // Modes 2 and 3 take at most half the range, mode 3 from its end. With 3 seconds at 44100 Hz
  // wanted is 132300; on 200000 frames mode 3 gets L = 100000 and starts 100000 frames in. Other
  // modes ignore seconds.
  switch (p.Mode) {
    case 1: L = seconds == 0.0f ? length : std::min(length, wanted); break;
    case 2: L = seconds == 0.0f ? length : std::min(length / 2, wanted); break;
    case 3:
      L = seconds == 0.0f ? 0 : std::min(length / 2, wanted);
      start = audio.start + length - L;
      break;
    default: L = audio.total - audio.start; break;
  }
  PrepareFilterCurves();
  if (!OfflineFilterCurves().CurvesReady) return 1;
  int32_t result = 1;
  const bool two = stride == 2 || second;
  if (!two) {
    result = RunOfflineSpectralFilter(OFFLINE_FILTER_ANALYSE, first, nullptr, static_cast<int32_t>(start),
                                      static_cast<int32_t>(L), static_cast<int32_t>(L), static_cast<int32_t>(audio.total),
                                      1, 0, 0);
  } else {
    // Both channels: the first pass leaves its sums for the second to add to.
    if (p.Channels == 1 || p.Channels == 3) {
      // Set only when a second pass is due, and cleared after the run so no later analysis counts
      // as a first pass.
      OfflineFilterCurves().AnalysisFirstPass = p.Channels == 3 ? 1 : 0;
      result = RunOfflineSpectralFilter(OFFLINE_FILTER_ANALYSE, first, nullptr, static_cast<int32_t>(start),
                                        static_cast<int32_t>(L), static_cast<int32_t>(L),
                                        static_cast<int32_t>(audio.total), stride, 0, 0);
      OfflineFilterCurves().AnalysisFirstPass = 0;
    }
    // The second channel is a track of its own (stride 1, offset 0) or the odd values of the
    // interleaved first track (offset 1).
    if ((p.Channels == 2 || p.Channels == 3) && result == 1)
      result = RunOfflineSpectralFilter(OFFLINE_FILTER_ANALYSE, second ? second : first, nullptr,
                                        static_cast<int32_t>(start), static_cast<int32_t>(L),
                                        static_cast<int32_t>(L), static_cast<int32_t>(audio.total),
                                        second ? 1 : stride, second ? 0 : 1, 0);
  }
  RecomputeFilterCurves();
  return result;
}
