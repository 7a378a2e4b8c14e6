/*
 * Converts between samples, values and pixels of a track's view, keeps the zoom of the tracks in
 * step, and finds the view, track or zoom bar at a point. Each track holds its own record per
 * view, so a zoom change is made in one record and then copied to the others; the first track's
 * record is the master for synchronising and saving. Changes to the zoom set SIV_CHANGED,
 * IsViewRedrawNeeded reads it, and MarkViewDrawn clears it once the view is painted. The hit tests
 * walk only the visible tracks, in list order.
 */
#include "arranger/geometry/ViewGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/settings/ProgramSettings.h"
#include "records/Ranges.h"

namespace {

// Subtracting as unsigned lets an extreme span wrap instead of being undefined signed overflow. A
// reversed view gives a negative span.
int32_t Span32(const SampleInfoView* view) {
  // The span is taken as a 32-bit difference, as every caller stores it.
  return static_cast<int32_t>(static_cast<uint32_t>(view->siv_EndSample) - static_cast<uint32_t>(view->siv_StartSample));
}

int32_t Clamp32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// The self-comparison catches NaN, which becomes 0. Values outside 32 bits saturate, because
// casting such a double is undefined.
int32_t TruncToInt(double value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// The bound keeps loops over si_View and pi_ZoomView inside their arrays even if the stored count
// is out of range.
int32_t ViewCount(const ProjektInfo* projekt) {
  return std::clamp(projekt->pi_ViewCount, 0, static_cast<int32_t>(kViewsPerProjekt));
}

// The right and bottom edges count as inside, unlike in IsInsideViewRect. Where two tracks share
// an edge, the one visited first gets the point. The sums are 64-bit so that a large width or
// height cannot overflow.
bool ContainsInclusive(const SampleInfoView* view, int32_t x, int32_t y) {
  return x >= view->siv_Left && static_cast<int64_t>(x) <= static_cast<int64_t>(view->siv_Left) + view->siv_Width &&
         y >= view->siv_Top && static_cast<int64_t>(y) <= static_cast<int64_t>(view->siv_Top) + view->siv_Height;
}

// Calls visit(index, track) for the visible tracks of one view, in order,
// until it answers false.
template <typename Visit>
void ForVisibleTracks(ProjektInfo* projekt, int32_t viewIndex, Visit visit) {
  // The end is exclusive and the index counts the project's tracks from the top, hidden ones
  // included: a start of 2 and an end of 5 visit 2, 3 and 4.
  const int32_t first = projekt->pi_VisibleStartChannels[viewIndex];
  const int32_t end = projekt->pi_VisibleEndChannels[viewIndex];
  int32_t index = 0;
  for (SampleInfo* track : TracksOf(projekt)) {
    if (index >= end) break;
    if (index >= first && !visit(index, track)) return;
    ++index;
  }
}

// Draw-mode table flags of the zoom-state switching; none outside 0..3.
bool DrawModeIsStoryboard(int32_t mode) {
  return mode >= 0 && mode < 4 && (ProgramSettings.DrawModes[mode].flags & kDrawModeStoryboard);
}
// Tests bits of the table's value field, not of its flags field as the storyboard test does.
bool DrawModeHasHighFlag(int32_t mode, int32_t flag) {
  return mode >= 0 && mode < 4 && (ProgramSettings.DrawModes[mode].value & flag);
}

}  // namespace

// ---------------------------------------------------------------- conversion

int32_t ViewSampleToX(const SampleInfoView* view, int32_t sample) {
  // Positions outside the view stick to its left or right edge, so the result cannot tell how far
  // off they are.
  if (sample <= view->siv_StartSample) return view->siv_Left;
  if (sample > view->siv_EndSample) return view->siv_Left + view->siv_Width;
  const int32_t span = Span32(view);
  if (span == 0) return view->siv_Left;
  const int32_t offset = static_cast<int32_t>(static_cast<uint32_t>(sample) - static_cast<uint32_t>(view->siv_StartSample));
  // Rounds to the nearest pixel. With samples 0 to 1000 on 500 pixels from x 100, sample 250 gives
  // 125 + 100 + 0.5, so 225.
  return TruncToInt(static_cast<double>(offset) * view->siv_Width / span + view->siv_Left + 0.5);
}

// The inverse of ViewSampleToX only up to a pixel: with 1000 samples on 500 pixels from x 100,
// sample 251 goes to x 226, which comes back as 252. An x beyond the right edge is not held at the
// view's end but gives a later sample; to the left the answer stops at 0.
int32_t ViewXToSample(const SampleInfoView* view, int32_t x) {
  if (view->siv_Width == 0) return 0;
  const double delta =
      std::trunc(static_cast<double>(Span32(view)) * (static_cast<double>(x) - view->siv_Left) / view->siv_Width);
  const double sample = view->siv_StartSample + delta;
  if (sample < 0) return 0;
  return TruncToInt(sample);
}

// Converts a length, not a position: no view offset is added, the sign is kept and the fraction is
// dropped. A length shorter than one pixel therefore gives 0, as does an empty view.
int32_t SampleLengthToPixels(const SampleInfoView* view, int32_t samples) {
  const int32_t span = Span32(view);
  if (span == 0) return 0;
  return TruncToInt(static_cast<double>(view->siv_Width) * samples / span);
}

int32_t PixelLengthToSamples(const SampleInfoView* view, int32_t pixels) {
  if (view->siv_Width == 0) return 0;
  return TruncToInt(static_cast<double>(Span32(view)) * pixels / view->siv_Width);
}

// Values fall as y grows. With values 100 to -100 on 200 pixels from y 50, y 100 gives 100 - 200 *
// 50 / 200 = 50. A y outside the view is extrapolated, not held at the ends.
int32_t ViewYToValue(const SampleInfoView* view, int32_t y) {
  if (view->siv_Height == 0) return view->siv_TopValue;
  const double scale = static_cast<double>(view->siv_TopValue) - view->siv_BottomValue;
  return Clamp32(static_cast<int64_t>(view->siv_TopValue) -
                 TruncToInt(scale * (static_cast<double>(y) - view->siv_Top) / view->siv_Height));
}

int32_t ViewValueToY(const SampleInfoView* view, int32_t value) {
  if (view->siv_TopValue == view->siv_BottomValue) return 0;
  // Values outside the view stick to its bottom or top edge, so a curve drawn from them stays
  // within the view.
  if (value < view->siv_BottomValue) return view->siv_Top + view->siv_Height;
  if (value > view->siv_TopValue) return view->siv_Top;
  const double scale = static_cast<double>(view->siv_TopValue) - view->siv_BottomValue;
  return view->siv_Top + TruncToInt((static_cast<double>(view->siv_TopValue) - value) * view->siv_Height / scale);
}

// ---------------------------------------------------------------- zoom state

namespace {

// The mark is set only on a real change, so zooming to the present span causes no repaint. It is
// never cleared here, so an earlier pending change survives.
void StoreSpan(SampleInfoView* view, int64_t start, int64_t end) {
  const int32_t s = Clamp32(start), e = Clamp32(end);
  if (view->siv_StartSample != s || view->siv_EndSample != e) view->siv_Flags |= SIV_CHANGED;
  view->siv_StartSample = s;
  view->siv_EndSample = e;
}

bool Within(int64_t value, int64_t low, int64_t high) { return value >= low && value <= high; }

}  // namespace

// The width is in samples and at least 2. The new span is chosen around a centre first and then
// pushed into 0 to pi_Size; it shrinks only when it does not fit into the project. Only the given
// record changes, so the other tracks need CopyViewZoomToOtherTracks afterwards.
void ZoomViewToWidth(ProjektInfo* projekt, SampleInfoView* view, int32_t width, int32_t centre) {
  if (!projekt || !view) return;
  const int64_t w = std::max(width, 2);
  const int64_t start = view->siv_StartSample, end = view->siv_EndSample;
  const int64_t mid = start + (end - start) / 2;
  int64_t newStart, newEnd;
  if (centre >= 0 && Within(centre, start, end)) {
    // The centre keeps its relative place on the screen. In a view from 0 to 1000 a centre of 250
    // sits at a quarter; with width 400 the new view runs from 150 to 550 and 250 is still at a
    // quarter.
    const double x = end <= start ? 0.5 : static_cast<double>(centre - start) / static_cast<double>(end - start);
    newStart = static_cast<int64_t>(centre - w * x);
    newEnd = static_cast<int64_t>(centre + (1.0 - x) * w);
  } else {
    // Without a usable centre the zoom goes around the range's left end if that is visible,
    // whether the range is empty or not. If the right end is visible but the left one lies at or
    // before the view's start, the middle of the view is kept.
    const RangeInfo& range = projekt->pi_RangeInfo;
    int64_t c = mid;
    if (range.ri_Left == range.ri_Right) {
      if (Within(range.ri_Left, start, end)) c = range.ri_Left;
    } else if (Within(range.ri_Right, start, end)) {
      if (start < range.ri_Left && range.ri_Left <= end) c = range.ri_Left;
    } else if (Within(range.ri_Left, start, end)) {
      c = range.ri_Left;
    }
    newStart = c - w / 2;
    newEnd = c + w / 2;
  }
  const int64_t size = projekt->pi_Size;
  if (newEnd > size) {
    // Shifts the whole span left by the overshoot: with size 1000, 800 to 1200 becomes 600 to
    // 1000. If that would pass 0, the span is wider than the room before the end, and the start
    // ends up at 0.
    const int64_t moved = newStart - (newEnd - size);
    newStart = moved < 0 ? std::min<int64_t>(newStart, 0) : moved;
    newEnd = size;
  }
  if (newStart < 0) {
    // The part before 0 is added at the end, so -100 to 300 becomes 0 to 400, cut at the project's
    // size.
    newEnd = std::min(size, newEnd - newStart);
    newStart = 0;
  }
  StoreSpan(view, newStart, newEnd);
}

// Copies the value range, the sample span and the margin, but not the pixel rectangle, which
// differs from track to track. Comparing before copying is what makes SIV_CHANGED mean a real
// change.
SampleInfoView* SetViewZoomState(SampleInfoView* view, const SampleInfoView* source) {
  if (!view || !source) return view;
  if (view->siv_TopValue != source->siv_TopValue || view->siv_BottomValue != source->siv_BottomValue ||
      view->siv_StartSample != source->siv_StartSample || view->siv_EndSample != source->siv_EndSample ||
      view->siv_Margin != source->siv_Margin)
    view->siv_Flags |= SIV_CHANGED;
  view->siv_TopValue = source->siv_TopValue;
  view->siv_BottomValue = source->siv_BottomValue;
  view->siv_StartSample = source->siv_StartSample;
  view->siv_EndSample = source->siv_EndSample;
  view->siv_Margin = source->siv_Margin;
  return view;
}

int32_t CopyViewZoomToOtherTracks(ProjektInfo* projekt, const SampleInfoView* source, int32_t viewIndex) {
  if (!projekt || !source || viewIndex < 0 || viewIndex >= kViewsPerProjekt) return 0;
  // Every record but the source: a source that is not the first track's
  // (the first visible one) must reach the first track too, or the next
  // synchronisation from the first track would undo the change.
  int32_t count = 0;
  for (SampleInfo* track : TracksOf(projekt)) {
    ++count;
    if (&track->si_View[viewIndex] != source) SetViewZoomState(&track->si_View[viewIndex], source);
  }
  // The count is the number of tracks, the source's own included, not the number of records
  // written.
  return count;
}

int32_t SyncViewZoomFromFirstTrack(ProjektInfo* projekt, int32_t viewIndex) {
  if (!projekt || viewIndex < 0 || viewIndex >= kViewsPerProjekt) return 0;
  SampleInfo* first = FirstTrack(projekt);
  if (!first) return 0;
  return CopyViewZoomToOtherTracks(projekt, &first->si_View[viewIndex], viewIndex);
}

// Keeps siv_Active in step with pi_ActiveView on each track; call it after pi_ActiveView or the
// track list changes.
void SetActiveViewFlags(ProjektInfo* projekt) {
  if (!projekt) return;
  const int32_t views = ViewCount(projekt);
  for (SampleInfo* track : TracksOf(projekt))
    for (int32_t j = 0; j < views; ++j) track->si_View[j].siv_Active = j == projekt->pi_ActiveView ? 1 : 0;
}

// Shows the whole project in each view and empties the range at 0. The range's height becomes half
// the value range: 1000 to -1000 gives 500 to -500. Without tracks nothing changes and the answer
// is 0.
int32_t InitProjektViewGeometry(ProjektInfo* projekt) {
  if (!projekt) return 0;
  SampleInfo* first = FirstTrack(projekt);
  if (!first) return 0;
  RangeInfo& range = projekt->pi_RangeInfo;
  range.ri_Left = range.ri_Right = 0;
  range.ri_Top = first->si_MaxValue / 2;
  range.ri_Bottom = first->si_MinValue / 2;
  SampleInfoView state{};
  state.siv_TopValue = first->si_MaxValue;
  state.siv_BottomValue = first->si_MinValue;
  state.siv_StartSample = 0;
  state.siv_EndSample = projekt->pi_Size;
  // SetViewZoomState copies the margin too, so the zeroed record would wipe it if it were not
  // carried over here.
  state.siv_Margin = first->si_View[0].siv_Margin;
  const int32_t views = ViewCount(projekt);
  int32_t count = 0;
  for (SampleInfo* track : TracksOf(projekt)) {
    for (int32_t j = 0; j < views; ++j) SetViewZoomState(&track->si_View[j], &state);
    ++count;
  }
  return count;
}

int32_t GetRangeLeft(ProjektInfo* projekt) { return projekt ? projekt->pi_RangeInfo.ri_Left : 0; }

// ---------------------------------------------------------------- bookkeeping

bool IsViewRedrawNeeded(const SampleInfoView* view, int32_t drawPass) {
  if (!view) return false;
  // Compares with what was last painted, so a zoom field written directly, without SIV_CHANGED, is
  // noticed as well. A view painted by the fast pass is due again in passes 0 and 1; the unsigned
  // cast keeps negative passes out of that test.
  return view->siv_DrawnTopValue != view->siv_TopValue || view->siv_DrawnBottomValue != view->siv_BottomValue ||
         view->siv_DrawnStartSample != view->siv_StartSample || view->siv_DrawnEndSample != view->siv_EndSample ||
         (view->siv_Flags & SIV_CHANGED) ||
         ((view->siv_Flags & SIV_FAST_DRAWN) && static_cast<uint32_t>(drawPass) < 2u) || view->siv_ForceRedraw != 0;
}

// Call it after painting: it clears the pending marks, so an early call would leave the old
// picture standing. A fast pass leaves SIV_FAST_DRAWN behind, which makes a later pass 0 or 1
// paint the view again.
void MarkViewDrawn(SampleInfoView* view, int32_t drawPass) {
  if (!view) return;
  view->siv_DrawnTopValue = view->siv_TopValue;
  view->siv_DrawnBottomValue = view->siv_BottomValue;
  view->siv_DrawnStartSample = view->siv_StartSample;
  view->siv_DrawnEndSample = view->siv_EndSample;
  view->siv_Flags &= ~SIV_CHANGED;
  view->siv_ForceRedraw = 0;
  if (drawPass == kDrawFast)
    view->siv_Flags |= SIV_FAST_DRAWN;
  else
    view->siv_Flags &= ~SIV_FAST_DRAWN;
}

// ---------------------------------------------------------------- saved states

void SaveViewState(ProjektInfo* projekt, int32_t slot) {
  if (!projekt || slot < 0 || slot >= kSavedViewStates) return;
  SampleInfo* first = FirstTrack(projekt);
  if (!first) return;
  // Only view 0 is saved, and the first track's record stands for all, as the tracks share their
  // zoom.
  const SampleInfoView& view = first->si_View[0];
  projekt->pi_SavedViewStates[slot] = {view.siv_TopValue,     view.siv_BottomValue,
                                       view.siv_StartSample,  view.siv_EndSample,
                                       view.siv_Margin,       projekt->pi_VisibleStartChannels[0],
                                       projekt->pi_VisibleEndChannels[0]};
}

// The saved state is put into a temporary record so that the copy goes through SetViewZoomState
// and marks the view as changed.
void RestoreViewZoom(SampleInfoView* view, const SavedViewState* state) {
  if (!view || !state) return;
  SampleInfoView source{};
  source.siv_TopValue = state->svs_TopValue;
  source.siv_BottomValue = state->svs_BottomValue;
  source.siv_StartSample = state->svs_StartSample;
  source.siv_EndSample = state->svs_EndSample;
  source.siv_Margin = state->svs_Margin;
  SetViewZoomState(view, &source);
}

bool RestoreViewState(ProjektInfo* projekt, int32_t slot) {
  if (!projekt || slot < 0 || slot >= kSavedViewStates) return false;
  const SavedViewState& state = projekt->pi_SavedViewStates[slot];
  // An empty or reversed span marks a slot without a usable state, such as one still zeroed. The
  // views then stay as they are.
  if (state.svs_StartSample >= state.svs_EndSample) return false;
  for (SampleInfo* track : TracksOf(projekt)) RestoreViewZoom(&track->si_View[0], &state);
  // The visible tracks are saved in each slot but put back from slot 0 only; the other slots
  // restore just the zoom.
  if (slot == 0) {
    projekt->pi_VisibleStartChannels[0] = state.svs_FirstVisibleTrack;
    projekt->pi_VisibleEndChannels[0] = state.svs_EndVisibleTrack;
  }
  return true;
}

// Must run before pi_DrawMode is set, because the old mode is read from it, and it leaves that
// field to the caller. Saving comes before restoring in each case, or the present view would be
// lost. The first case that fits wins, and a change that fits none keeps the zoom.
void SwitchViewStateForDrawMode(ProjektInfo* projekt, int32_t newDrawMode) {
  if (!projekt) return;
  const int32_t oldMode = projekt->pi_DrawMode;
  const bool oldStoryboard = DrawModeIsStoryboard(oldMode), newStoryboard = DrawModeIsStoryboard(newDrawMode);
  const bool old4 = DrawModeHasHighFlag(oldMode, 4), new4 = DrawModeHasHighFlag(newDrawMode, 4);
  const bool old2 = DrawModeHasHighFlag(oldMode, 2), new2 = DrawModeHasHighFlag(newDrawMode, 2);
  // Slot 0 keeps the storyboard's view, slot 1 the view from before a mode with bit 4. Going from
  // a plain mode to a storyboard with bit 4 saves slot 1 and restores slot 0; going back saves
  // slot 0 and restores slot 1.
  if (oldStoryboard && !newStoryboard) {
    SaveViewState(projekt, 0);
    if (old4) RestoreViewState(projekt, 1);
    return;
  }
  if (new4 && !old4) {
    SaveViewState(projekt, 1);
    if (!oldStoryboard) RestoreViewState(projekt, 0);
    return;
  }
  if (new2 && !old2) {
    SaveViewState(projekt, 2);
    if (!oldStoryboard)
      RestoreViewState(projekt, 0);
    else if (old4)
      RestoreViewState(projekt, 1);
  }
}

// ---------------------------------------------------------------- hit tests

SampleInfoView* FindViewAtPoint(ProjektInfo* projekt, int32_t x, int32_t y, SampleInfo** outTrack) {
  if (!projekt) return nullptr;
  const int32_t views = ViewCount(projekt);
  for (int32_t v = 0; v < views; ++v) {
    SampleInfoView* found = nullptr;
    ForVisibleTracks(projekt, v, [&](int32_t, SampleInfo* track) {
      if (!ContainsInclusive(&track->si_View[v], x, y)) return true;
      found = &track->si_View[v];
      if (outTrack) *outTrack = track;
      return false;
    });
    if (found) return found;
  }
  return nullptr;
}

int32_t GetTrackIndexAtPoint(ProjektInfo* projekt, int32_t x, int32_t y) {
  if (!projekt) return -1;
  const int32_t views = ViewCount(projekt);
  for (int32_t v = 0; v < views; ++v) {
    int32_t found = -1;
    ForVisibleTracks(projekt, v, [&](int32_t index, SampleInfo* track) {
      if (!ContainsInclusive(&track->si_View[v], x, y)) return true;
      // This is the index in the whole project, not counted from the first visible track.
      found = index;
      return false;
    });
    if (found >= 0) return found;
  }
  return -1;
}

// Points inside or on an edge have distance 0. Beside or above the view it is the straight gap,
// off a corner the diagonal: 30 pixels right and 40 below give 50. A null view is as far away as
// possible.
int32_t DistanceToViewRect(const SampleInfoView* view, int32_t x, int32_t y) {
  if (!view) return INT32_MAX;
  const int64_t left = view->siv_Left, top = view->siv_Top;
  const int64_t right = left + view->siv_Width, bottom = top + view->siv_Height;
  const int64_t dx = x < left ? left - x : (x > right ? x - right : 0);
  const int64_t dy = y < top ? top - y : (y > bottom ? y - bottom : 0);
  if (dx == 0) return Clamp32(dy);
  if (dy == 0) return Clamp32(dx);
  return Clamp32(static_cast<int64_t>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy)));
}

// Unlike GetTrackIndexAtPoint this falls back to the nearest visible track, so a point between or
// below the tracks still finds one. A viewIndex of -1 searches all views. The outputs are cleared
// first and stay null when the answer is -1.
int32_t FindTrackAtPoint(ProjektInfo* projekt, int32_t viewIndex, int32_t x, int32_t y, SampleInfo** outTrack,
                         SampleInfoView** outView) {
  if (outTrack) *outTrack = nullptr;
  if (outView) *outView = nullptr;
  if (!projekt || viewIndex < -1 || viewIndex >= kViewsPerProjekt) return -1;
  const int32_t firstView = viewIndex < 0 ? 0 : viewIndex;
  const int32_t endView = viewIndex < 0 ? ViewCount(projekt) : viewIndex + 1;
  int32_t bestIndex = -1, bestDistance = INT32_MAX;
  SampleInfo* bestTrack = nullptr;
  SampleInfoView* bestView = nullptr;
  bool inside = false;
  for (int32_t v = firstView; v < endView && !inside; ++v) {
    ForVisibleTracks(projekt, v, [&](int32_t index, SampleInfo* track) {
      const int32_t distance = DistanceToViewRect(&track->si_View[v], x, y);
      // The strict comparison keeps the earlier track on a tie. The test for a negative index
      // accepts the first track even at the greatest distance.
      if (bestIndex < 0 || distance < bestDistance) {
        bestIndex = index;
        bestDistance = distance;
        bestTrack = track;
        bestView = &track->si_View[v];
      }
      // A distance of 0 cannot be beaten, so this ends the walk and, through the loop condition,
      // the search of further views.
      inside = distance == 0;
      return !inside;
    });
  }
  if (bestIndex < 0) return -1;
  if (outTrack) *outTrack = bestTrack;
  if (outView) *outView = bestView;
  return bestIndex;
}

namespace {

template <typename Edge>
int32_t FindTrackNearestEdge(ProjektInfo* projekt, int32_t viewIndex, int32_t y, SampleInfo** outTrack, Edge edge) {
  // Bad arguments answer 0 and leave outTrack alone, while a view without visible tracks answers
  // -1 and sets it to null.
  if (!projekt || viewIndex < 0 || viewIndex >= kViewsPerProjekt || viewIndex >= projekt->pi_ViewCount) return 0;
  int32_t bestIndex = -1;
  int64_t bestDistance = 0;
  SampleInfo* bestTrack = nullptr;
  ForVisibleTracks(projekt, viewIndex, [&](int32_t index, SampleInfo* track) {
    const int64_t distance = std::llabs(edge(track->si_View[viewIndex]) - y);
    // Stops as soon as the distance no longer shrinks, which relies on the tracks lying in order
    // from top to bottom. With tops at 0, 100 and 200 and y 120 the distances are 120, 20 and 80,
    // so the third track ends the walk and the second is the answer.
    if (bestIndex >= 0 && distance >= bestDistance) return false;
    bestIndex = index;
    bestDistance = distance;
    bestTrack = track;
    return true;
  });
  if (outTrack) *outTrack = bestTrack;
  return bestIndex;
}

}  // namespace

int32_t FindTrackNearestTop(ProjektInfo* projekt, int32_t viewIndex, int32_t y, SampleInfo** outTrack) {
  return FindTrackNearestEdge(projekt, viewIndex, y, outTrack,
                              [](const SampleInfoView& view) { return static_cast<int64_t>(view.siv_Top); });
}

int32_t FindTrackNearestBottom(ProjektInfo* projekt, int32_t viewIndex, int32_t y, SampleInfo** outTrack) {
  return FindTrackNearestEdge(projekt, viewIndex, y, outTrack, [](const SampleInfoView& view) {
    return static_cast<int64_t>(view.siv_Top) + view.siv_Height;
  });
}

// A null view gives an all-zero rectangle, which contains no point in IsInsideViewRect.
RECT ViewRect(const SampleInfoView* view) {
  RECT rect{};
  if (!view) return rect;
  rect.left = view->siv_Left;
  rect.top = view->siv_Top;
  rect.right = view->siv_Left + view->siv_Width;
  rect.bottom = view->siv_Top + view->siv_Height;
  return rect;
}

// Half open as usual for Windows rectangles: the right and bottom edges are outside, so adjoining
// rectangles never both claim a point.
bool IsInsideViewRect(const RECT* rect, POINT point) {
  return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

// Tests the records in pi_ZoomView, not the track areas. The answer is an index into that array:
// the first kViewsPerProjekt entries are one bar per view, the next ones the other bar, so from
// kViewsPerProjekt on, subtracting it gives the view.
int32_t GetViewIndexAtPoint(ProjektInfo* projekt, int32_t x, int32_t y) {
  if (!projekt) return -1;
  const POINT point{x, y};
  const int32_t views = ViewCount(projekt);
  for (int32_t i = 0; i < views; ++i) {
    const RECT vertical = ViewRect(&projekt->pi_ZoomView[i]);
    if (IsInsideViewRect(&vertical, point)) return i;
    const RECT horizontal = ViewRect(&projekt->pi_ZoomView[i + kViewsPerProjekt]);
    if (IsInsideViewRect(&horizontal, point)) return i + kViewsPerProjekt;
  }
  return -1;
}
