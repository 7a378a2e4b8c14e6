/*
 * Moves the start and end markers and the visible span of the active view to new positions when
 * the tempo changes, by dividing positions by the factor. Factors near 0 or 1 are refused by both
 * entry points, which then return 0.
 */
#include "model/edit/TempoRescale.h"

#include <cmath>
#include <cstdlib>

#include "core/memory/MinList.h"
#include "model/records/Markers.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/records/ViewServices.h"

namespace {

// Near 0 the division would blow up, and near 1 nothing would move.
bool RescaleFactorIsIdle(double factor) { return std::fabs(factor) < 1e-6 || std::fabs(factor - 1.0) < 1e-6; }

// The scaled position, or its raster position when that lies within 10
// samples and the range keeps more than 4410 samples.
int32_t RescaledMarkerPos(ProjektInfo* movie, int32_t position, double factor, int32_t otherEnd, bool isStart) {
  // With position 44100, factor 2 and an end at 30000, scaled is 22050; a raster position of 22056
  // is taken, as it is 6 away and 7950 samples remain.
  const int32_t scaled = RoundDoubleToLong(position / factor, 0.5);
  const int32_t snapped = static_cast<int32_t>(views::SnapPositionInActiveView(movie, scaled, 0.5, 2));
  if (std::llabs(static_cast<int64_t>(snapped) - scaled) > 10) return scaled;
  const int64_t span = isStart ? static_cast<int64_t>(otherEnd) - scaled : static_cast<int64_t>(scaled) - otherEnd;
  return span > 4410 ? snapped : scaled;
}

}  // namespace

int32_t RescaleMarkersForTempo(ProjektInfo* movie, double factor) {
  if (!movie || RescaleFactorIsIdle(factor)) return 0;
  int32_t result = 0;
  int32_t start = GetStartMarkerPos(movie);
  const int32_t end = GetEndMarkerPos(movie);
  constexpr uint32_t kRescaleMoveFlags = 98;
  if (start >= 1) {
    if (MarkerListEntry* marker = FindCursorEntry(movie, MARKER_START, nullptr)) {
      // The new start is kept in the variable because the end marker below is measured against it;
      // the start itself is checked against the old end.
      start = RescaledMarkerPos(movie, start, factor, end, true);
      MoveCursorEntry(movie, marker, start, -1, kRescaleMoveFlags, nullptr);
      result = 1;
    }
  }
  if (end >= 1) {
    if (MarkerListEntry* marker = FindCursorEntry(movie, MARKER_END, nullptr)) {
      MoveCursorEntry(movie, marker, RescaledMarkerPos(movie, end, factor, start, false), -1, kRescaleMoveFlags,
                      nullptr);
      result = 1;
    }
  }
  return result;
}

int32_t RescaleViewForTempo(ProjektInfo* movie, double factor) {
  if (!movie || RescaleFactorIsIdle(factor)) return 0;
  auto* first = FirstTrack(movie);
  const int32_t view = movie->pi_ActiveView;
  if (!first || movie->pi_SampleInfos < 1 || view < 0 || view >= kViewsPerProjekt) return 0;
  SampleInfoView& record = first->si_View[view];
  // The cast cuts off fractions, so 1001 at factor 2 becomes 500.
  record.siv_StartSample = static_cast<int32_t>(record.siv_StartSample / factor);
  record.siv_EndSample = static_cast<int32_t>(record.siv_EndSample / factor);
  // The change is flagged before the window update.
  record.siv_Flags |= SIV_SPAN_CHANGED;
  views::UpdateProjektWindows(movie, view);
  return 1;
}
