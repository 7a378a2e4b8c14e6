/*
 * Keeps a movie's views on the play position and moves the cursor line. FollowPlayPosition only
 * calculates a new left edge; DrawPlaybackCursor applies it to the first track's view records and
 * copies each changed record to the other tracks. Tracks are redrawn once after all views are
 * handled, and the cursor is moved last.
 */
#include "arranger/draw/PlaybackCursor.h"

#include <algorithm>

#include "arranger/draw/ViewRedraw.h"
#include "arranger/geometry/ViewGeometry.h"
#include "core/memory/ProgramBase.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/paint/ObjectPaintServices.h"

int32_t FollowPlayPosition(int32_t start, int32_t end, int32_t p, int32_t rangeLeft, int32_t rangeRight,
                           bool earlyTurn) {
  // 64-bit sums keep end + width and 3 * width from overflowing for long movies.
  const int64_t width = int64_t{end} - start;
  if (p < 0 || width <= 0) return -1;
  const int64_t tenth = width / 10;
  if (p < start || p > end) {
    // For view 0..1000, position 1200 turns the page to 1000, while 2500 is too far off and lands
    // at 2400, a tenth of a view before it.
    int64_t left = std::max<int64_t>(0, p - tenth);
    // Less than a view beyond the right edge: the next page.
    if (p > end && p <= int64_t{end} + width) left = end;
    // A loop back shows the range from its start.
    if (p >= rangeLeft && p - rangeLeft <= tenth) left = std::max(0, rangeLeft);
    return static_cast<int32_t>(left);
  }
  // A range that fits in the view needs no early turn. Otherwise, in view 0..1000, position 751
  // moves the left edge to 651.
  const bool rangeInside = rangeLeft >= start && rangeRight <= end;
  // The early turn leaves the cursor a tenth into the next span.
  if (earlyTurn && !rangeInside && p > start + 3 * width / 4) return static_cast<int32_t>(p - tenth);
  return -1;
}

void DrawPlaybackCursor(ProjektInfo* projekt, int32_t drawn, int32_t position) {
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE || HasNoViewWindow(projekt)) return;
  SampleInfo* first = FirstTrack(projekt);
  if (!first) return;
  if (position < 0) {
    DrawCursorInAllViews(projekt, projekt->pi_RangeInfo.ri_Left, drawn);
    return;
  }
  const uint32_t flags = InitialSettings.flags;
  const bool follow = (flags & kFlagAutoScroll) && GetAsyncKeyState(VK_LBUTTON) >= 0 && !objectpaint::GetDragInProgress();
  bool scrolled = false;
  if (follow) {
    const RangeInfo& range = projekt->pi_RangeInfo;
    // An empty range means the whole movie is being played.
    const int32_t rangeRight = range.ri_Right > range.ri_Left ? range.ri_Right : projekt->pi_Size;
    const int32_t views = std::clamp(projekt->pi_ViewCount, 0, kViewsPerProjekt);
    for (int32_t v = 0; v < views; ++v) {
      SampleInfoView* record = &first->si_View[v];
      const int32_t left = FollowPlayPosition(record->siv_StartSample, record->siv_EndSample, position, range.ri_Left,
                                              rangeRight, !(flags & kFlagNoEarlyPageTurn));
      if (left < 0 || left == record->siv_StartSample) continue;
      // As a scroll of the active view: kept inside the movie, which does not grow.
      const int32_t width = record->siv_EndSample - record->siv_StartSample;
      SampleInfoView span = *record;
      // With size 10000 and width 1000, a left edge of 9500 becomes 9000; a view wider than the
      // movie starts at 0.
      span.siv_StartSample = std::max(0, std::min(left, projekt->pi_Size - width));
      span.siv_EndSample = span.siv_StartSample + width;
      SetViewZoomState(record, &span);
      CopyViewZoomToOtherTracks(projekt, record, v);
      scrolled = true;
    }
  }
  if (scrolled) RedrawChangedTrackViews(projekt, true, kDrawNormal);
  DrawCursorInAllViews(projekt, position, drawn);
}
