/*
 * Keeps everything tied to sample positions in step with a movie whose length has just changed.
 * UpdateViewsAfterEdit first offers the edit to the draw mode's window, then to the storyboard
 * recalculation, and otherwise walks the track views, the range entries and, for deletion,
 * insertion and extraction, the markers. It works with pi_Size as the new size, so the caller must
 * have stored that before. A second group copies range entries between projects, shifts their
 * bounds and, on pasting, renames those whose name is taken.
 */
#include "model/edit/ViewsAfterEdit.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "core/memory/MinList.h"
#include "model/edit/BlockOperations.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Markers.h"
#include "model/records/Objects.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "model/services/Traversal.h"
#include "model/records/ViewServices.h"

namespace {

constexpr uint64_t kDrawModeScrollRecalc = 0x400000000ull;
constexpr int32_t kLargestViewEnd = 2147483646;

// Clamps before the cast, since converting a double outside the int32_t range is undefined:
// 1500000000 doubled gives 2147483647. Fractions are cut toward zero, so 5 times 0.5 is 2.
int32_t ScaleTruncated(int32_t value, double factor) {
  const double scaled = std::trunc(static_cast<double>(value) * factor);
  if (scaled > INT32_MAX) return INT32_MAX;
  if (scaled < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(scaled);
}

// The comparison has to come before the assignments, or no change would ever be found.
void SetViewSpan(SampleInfoView* view, int32_t vs, int32_t ve, bool markChanged) {
  if (markChanged && (vs != view->siv_StartSample || ve != view->siv_EndSample)) view->siv_Flags |= SIV_SPAN_CHANGED;
  view->siv_StartSample = view->siv_DrawnStartSample = vs;
  view->siv_EndSample = view->siv_DrawnEndSample = ve;
}

// With siv_Left 10, siv_Width 100 and a span of 0 to 1000, pixel 60 is position 500. The
// substitute width of 600 keeps the division defined.
int32_t ViewPixelToPositionLocal(const SampleInfoView* view, int32_t x) {
  const int32_t width = view->siv_Width > 0 ? view->siv_Width : 600;
  const double span = static_cast<double>(view->siv_EndSample) - view->siv_StartSample;
  return view->siv_StartSample + static_cast<int32_t>(std::lround(span * (x - view->siv_Left) / width));
}

// A range entry owns nothing: its bounds, name, colours, switches and flags
// are all a copy takes.
PlayListEntry* AppendRangeCopy(ProjektInfo* target, const PlayListEntry* range, int32_t shift) {
  PlayListEntry* copy = CreatePlayListEntry(__FILE__, __LINE__, false);
  if (!copy) return nullptr;
  copy->ple_StartZeit = range->ple_StartZeit + shift;
  copy->ple_EndZeit = range->ple_EndZeit + shift;
  copy->ple_TempEndZeit = copy->ple_EndZeit;
  std::memcpy(copy->ple_Name, range->ple_Name, sizeof(copy->ple_Name));
  copy->ple_Color = range->ple_Color;
  copy->ple_FrameColor = range->ple_FrameColor;
  copy->ple_Flags = range->ple_Flags;
  copy->ple_Switch1 = range->ple_Switch1;
  copy->ple_Switch2 = range->ple_Switch2;
  copy->ple_GroupId = range->ple_GroupId;
  AddTail(&target->pi_RangeList, &copy->ple_MinNode, &target->pi_Ranges);
  return copy;
}

// Inverse of ViewPixelToPositionLocal for a positive width; an empty span would divide by zero and
// so gives the left edge.
int32_t PositionToViewPixelLocal(const SampleInfoView* view, int32_t position) {
  const double span = static_cast<double>(view->siv_EndSample) - view->siv_StartSample;
  if (span == 0) return view->siv_Left;
  return view->siv_Left +
         static_cast<int32_t>(std::lround((static_cast<double>(position) - view->siv_StartSample) * view->siv_Width / span));
}

}  // namespace

void UpdateViewRecordAfterEdit(SampleInfoView* view, int32_t projektSize, int32_t oldSize, int32_t start, int32_t end,
                               int32_t type, double factor) {
  if (!view) return;
  int32_t vs = view->siv_StartSample;
  int32_t ve = view->siv_EndSample;
  switch (type) {
    case VIEW_EDIT_DELETE: {
      if (oldSize == 0) {
        SetViewSpan(view, 0, projektSize, true);
        return;
      }
      const int64_t len = int64_t{end} - start;
      // Both ends move back by the full length, so a view behind start keeps its width: deleting
      // 100 to 200 turns 150 to 400 into 50 to 300. A view that begins at or before start loses
      // from its end alone.
      if (start < ve) ve = static_cast<int32_t>(std::max<int64_t>(ve - len, 0));
      if (start < vs) vs = static_cast<int32_t>(std::max<int64_t>(vs - len, 0));
      // Happens when the deletion reaches far past the view: 50 to 150 with 100 to 300 removed
      // gives an end of 0, and the view falls back to the whole project.
      if (vs >= ve) {
        vs = 0;
        ve = projektSize;
      }
      SetViewSpan(view, vs, ve, true);
      return;
    }
    case VIEW_EDIT_INSERT:
      // A view as wide as the old project goes on showing all of it; a closer view stays where it
      // was.
      if (int64_t{ve} - vs == oldSize) SetViewSpan(view, vs, projektSize, true);
      return;
    case VIEW_EDIT_EXTRACT: SetViewSpan(view, 0, projektSize, true); return;
    case VIEW_EDIT_HALVE: SetViewSpan(view, vs / 2, ve / 2, true); return;
    case VIEW_EDIT_DOUBLE: SetViewSpan(view, ScaleTruncated(vs, 2.0), ScaleTruncated(ve, 2.0), true); return;
    case VIEW_EDIT_SCALE: SetViewSpan(view, ScaleTruncated(vs, factor), ScaleTruncated(ve, factor), true); return;
    default: return;
  }
}

void UpdateRangeEntryAfterEdit(PlayListEntry* range, int32_t projektSize, int32_t oldSize, int32_t start, int32_t end,
                               int32_t type, double factor) {
  if (!range) return;
  int32_t& rs = range->ple_StartZeit;
  int32_t& re = range->ple_EndZeit;
  const int32_t len = end - start;
  switch (type) {
    case VIEW_EDIT_DELETE: {
      // Deleting 100 to 200 maps 250 to 150 and 150 to 100, and leaves 80 alone. A range inside
      // the deleted span thus collapses to start and is reset below to the full project.
      auto follow = [&](int32_t value) {
        if (end < value) return value - len;
        if (start < value) return start;
        return value;
      };
      re = follow(re);
      rs = follow(rs);
      if (oldSize == 0 || rs >= re) {
        rs = 0;
        re = projektSize;
      }
      return;
    }
    case VIEW_EDIT_INSERT:
      if (int64_t{re} - rs == oldSize) {
        rs = 0;
        re = projektSize;
        return;
      }
      // Material inserted exactly at a range's start pushes the range along, at its end it stays
      // outside: 50 samples at 100 turn 100 to 200 into 150 to 250 but leave 40 to 100 unchanged.
      if (rs >= start) rs += len;
      if (start < re) re += len;
      return;
    case VIEW_EDIT_EXTRACT:
      // With 100 to 300 kept, a range of 150 to 250 becomes 50 to 150, 50 to 200 becomes 0 to 100,
      // and 200 to 400 runs from 100 to the new end. Ranges around or outside the kept part cover
      // the whole result.
      if (rs >= start && re <= end) {
        rs -= start;
        re -= start;
      } else if (rs < start && start < re && re < end) {
        re -= start;
        rs = 0;
      } else if (start < rs && rs <= end && end < re) {
        rs -= start;
        re = projektSize;
      } else {
        rs = 0;
        re = projektSize;
      }
      return;
    case VIEW_EDIT_HALVE: rs /= 2; re /= 2; return;
    case VIEW_EDIT_DOUBLE: rs = ScaleTruncated(rs, 2.0); re = ScaleTruncated(re, 2.0); return;
    case VIEW_EDIT_SCALE: rs = ScaleTruncated(rs, factor); re = ScaleTruncated(re, factor); return;
    default: return;
  }
}

// The second position value of a marker is its previous position.
void UpdateCursorEntriesAfterEdit(ProjektInfo* projekt, int32_t start, int32_t end, int32_t type) {
  if (!projekt) return;
  const int32_t len = end - start;
  for (MarkerListEntry* marker : SafeNodesOf<MarkerListEntry>(&projekt->pi_CursorList)) {
    // The two range markers are left out because they are set again from pi_RangeInfo at the end.
    if (marker->mle_Type != MARKER_START && marker->mle_Type != MARKER_END) {
      const int32_t p = marker->mle_StartSample;
      if (type == VIEW_EDIT_DELETE) {
        if (p >= start && p < end) {
          DeleteCursorEntry(projekt, marker);
        } else if (p >= end) {
          marker->mle_StartSample -= len;
          marker->mle_PrevStartSample -= len;
        }
      } else if (type == VIEW_EDIT_INSERT) {
        if (p >= start) marker->mle_StartSample += len;
      } else if (type == VIEW_EDIT_EXTRACT) {
        if (p >= start && p < end) {
          marker->mle_StartSample -= start;
          marker->mle_PrevStartSample -= start;
        } else {
          DeleteCursorEntry(projekt, marker);
        }
      }
    }
  }
  RangeInfo& range = projekt->pi_RangeInfo;
  // After a deletion the range keeps the bounds of the deleted span, the right one limited to the
  // new size; an insertion leaves it as it is.
  if (type == VIEW_EDIT_DELETE) {
    range.ri_Left = start;
    range.ri_Right = std::min(end, projekt->pi_Size);
  } else if (type == VIEW_EDIT_EXTRACT) {
    range.ri_Left = 0;
    range.ri_Right = projekt->pi_Size;
  }
  SetCursorEntry(projekt, nullptr, MARKER_END, range.ri_Right);
  SetCursorEntry(projekt, nullptr, MARKER_START, range.ri_Left);
}

void UpdateViewsAfterEdit(ProjektInfo* projekt, int32_t oldSize, int32_t start, int32_t end, int32_t type,
                          double factor) {
  if (!projekt) return;
  // An answer of zero or more ends the update, so the steps below run just for edits the window
  // did not take.
  if (views::DrawModeWindowTakeEdit(projekt, oldSize, start, end, type, factor) >= 0)
    return;
  if (IsStoryboardDrawMode(projekt)) {
    RecalcViewScrollRanges(projekt, 1);
    return;
  }
  const int32_t views = std::min(std::max(projekt->pi_ViewCount, 1), kViewsPerProjekt);
  for (SampleInfo* track : TracksOf(projekt)) {
    for (int32_t v = 0; v < views; ++v)
      UpdateViewRecordAfterEdit(&track->si_View[v], projekt->pi_Size, oldSize, start, end, type, factor);
  }
  for (PlayListEntry* range : RangeEntriesOf(projekt))
    UpdateRangeEntryAfterEdit(range, projekt->pi_Size, oldSize, start, end, type, factor);
  if (type >= VIEW_EDIT_DELETE && type <= VIEW_EDIT_EXTRACT) UpdateCursorEntriesAfterEdit(projekt, start, end, type);
  views::UpdateProjektInfoText(projekt, 1);
}

int32_t RecalcViewScrollRanges(ProjektInfo* projekt, int32_t redraw) {
  if (!projekt || !(GetDrawModeFlags(projekt) & kDrawModeScrollRecalc)) return 0;
  auto* first = FirstTrack(projekt);
  if (!first || projekt->pi_SampleInfos <= 0) return 0;
  views::UpdateObjectOverlapRanges(projekt, first);
  if (first->si_PlayListEntries <= 0) return 0;
  // The storyboard lays the first track's objects end to end: its content
  // ends where that track ends.
  const int32_t contentEnd = GetTrackEnd(first);
  const int32_t views = std::min(std::max(projekt->pi_ViewCount, 1), kViewsPerProjekt);
  for (int32_t v = 0; v < views; ++v) {
    SampleInfoView* view = &first->si_View[v];
    const int32_t rightPixel = view->siv_Left + view->siv_Width;
    int32_t vs = view->siv_StartSample;
    int32_t ve = ViewPixelToPositionLocal(view, rightPixel);
    // Scrolled past the content's end, the view slides back until that end meets its right edge.
    // With left 0, width 100 and a view of 500 to 1500, a content end of 1200 lies at pixel 70, 30
    // short of the edge, which gives 200 to 1200. A view starting at 0 is not moved.
    if (vs > 0 && (contentEnd < ve || (vs >= ve && ve > 0))) {
      vs = ViewPixelToPositionLocal(view, view->siv_Left + (PositionToViewPixelLocal(view, contentEnd) - rightPixel));
      ve = contentEnd;
    }
    if (ve < 0) ve = kLargestViewEnd;
    // The project grows to hold the view, so a mere recalculation can change pi_Size.
    if (ve > projekt->pi_Size) projekt->pi_Size = ve;
    SetViewSpan(view, vs, ve, true);
  }
  if (redraw) views::RedrawProjektViews(projekt, 1);
  return redraw;
}

void CopyRangesInSpan(ProjektInfo* source, ProjektInfo* target, int32_t start, int32_t end) {
  if (!source || !target) return;
  for (PlayListEntry* range : RangeEntriesOf(source)) {
    // Ranges cut by the span's border are dropped, not shortened. From a span of 1000 to 5000 a
    // range of 1500 to 2000 arrives as 500 to 1000.
    if (range->ple_StartZeit < start || range->ple_EndZeit > end) continue;
    if (!AppendRangeCopy(target, range, -start)) return;
  }
}

void PasteRangesAt(ProjektInfo* source, ProjektInfo* target, int32_t offset) {
  if (!source || !target) return;
  for (PlayListEntry* range : RangeEntriesOf(source)) {
    if (std::strcmp(range->ple_Name, "All") == 0) continue;
    char name[sizeof range->ple_Name];
    std::memcpy(name, range->ple_Name, sizeof name);
    name[sizeof name - 1] = 0;
    // Looked up before the copy is linked in, or the copy would clash with itself. Earlier copies
    // are already in the target, so two source ranges called Intro arrive as Intro and Intro 2.
    const bool renamed = MakeRangeNameUnique(target, name);
    PlayListEntry* copy = AppendRangeCopy(target, range, offset);
    if (!copy) return;
    if (renamed) std::memcpy(copy->ple_Name, name, sizeof name);
  }
}

bool IsRangeNameUsed(ProjektInfo* movie, const char* name) {
  if (!movie || !name) return false;
  for (PlayListEntry* range : RangeEntriesOf(movie))
    if (strcasecmp(range->ple_Name, name) == 0) return true;
  return false;
}

bool MakeRangeNameUnique(ProjektInfo* movie, char* name) {
  if (!movie || !name || !IsRangeNameUsed(movie, name)) return false;
  std::string base;
  // The cast matters because isalpha is undefined for negative char values. A taken Intro 2 is cut
  // to Intro, so the numbering goes on to Intro 3 instead of giving Intro 2 2.
  for (const char* p = name; *p && std::isalpha(static_cast<unsigned char>(*p)); ++p) base += *p;
  char tried[kObjectNameSize] = {};
  for (int n = 2; n <= 99; ++n) {
    std::snprintf(tried, sizeof tried, "%s %d", base.c_str(), n);
    if (!IsRangeNameUsed(movie, tried)) break;
  }
  std::memcpy(name, tried, sizeof tried);
  return true;
}
