/*
 * Keeps a project's current range, its list of named ranges and its START and END markers. New
 * entries are inserted by start time, and the ruler click walks that list to find the entry or gap
 * under the pointer. The command moves work on a copy of pi_RangeInfo and store it through
 * StoreRange, which marks the project changed when the copy differs. SetRangeMarkers writes the
 * range directly and brings the markers along, which the command moves do not do.
 */
#include "arranger/geometry/RangeEntries.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "arranger/draw/Markers.h"
#include "arranger/geometry/ViewGeometry.h"
#include "core/memory/MinList.h"
#include "core/system/Requesters.h"
#include "model/records/Markers.h"
#include "model/records/Objects.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace {

std::atomic<bool> g_RangeDrag{false};

// The cast holds only while ple_MinNode is the first member of PlayListEntry.
PlayListEntry* RangeOfNode(MinNode* node) { return reinterpret_cast<PlayListEntry*>(node); }

// Visits the entries from the head until visit returns false. The successor is read before the
// call, so a visitor may unlink the entry it is given. The node without a successor is the list's
// end mark, not an entry.
template <typename Visit>
void ForRanges(ProjektInfo* projekt, Visit visit) {
  for (MinNode* node = GetHead(&projekt->pi_RangeList); node && node->mln_Succ;) {
    MinNode* next = node->mln_Succ;
    if (!visit(RangeOfNode(node))) return;
    node = next;
  }
}

void StoreRange(ProjektInfo* projekt, const RangeInfo& range) {
  // The comparison has to come before the copy below, which makes both records equal. It covers
  // the whole record, so a changed value span counts as well as a changed time.
  if (std::memcmp(&range, &projekt->pi_RangeInfo, sizeof range) != 0)
    shell::MarkCurrentProjectChanged(projekt, range.ri_Left);
  SetRangeInfo(projekt, &projekt->pi_RangeInfo, &range);
}

}  // namespace

void SetRangeDragActive(bool active) { g_RangeDrag.store(active); }

PlayListEntry* NewRangeEntry(ProjektInfo* projekt, const RangeDescription* description) {
  if (!projekt || !description) return nullptr;
  if (projekt->pi_Type != PROJEKT_MEDIA && projekt->pi_Type != PROJEKT_MOVIE) {
    ShowInternalError("NewRangeEntry", "RANGVIEW", 396);
    return nullptr;
  }
  PlayListEntry* entry = CreatePlayListEntry(__FILE__, __LINE__, false);
  if (!entry) return nullptr;
  entry->ple_StartZeit = description->rd_Start;
  entry->ple_EndZeit = entry->ple_TempEndZeit = description->rd_End;
  entry->ple_LowerLimit = description->rd_LowerValue;
  entry->ple_UpperLimit = description->rd_UpperValue;
  entry->ple_GroupId = 0;
  std::memset(entry->ple_Name, 0, sizeof entry->ple_Name);
  // One byte less than the field is copied, so the zero from the memset ends even a name that was
  // cut.
  if (description->rd_Name) std::strncpy(entry->ple_Name, description->rd_Name, sizeof entry->ple_Name - 1);
  projekt->pi_CurrentRange = entry;
  // Sorted by start: after the last entry that starts earlier, so before
  // entries of an equal start.
  MinNode* after = nullptr;
  // Searches from the tail. With starts 100, 200, 200 a new entry at 200 goes right behind 100;
  // with no earlier start it becomes the head.
  for (MinNode* node = projekt->pi_RangeList.mlh_TailPred; node && node->mln_Pred; node = node->mln_Pred)
    if (RangeOfNode(node)->ple_StartZeit < entry->ple_StartZeit) {
      after = node;
      break;
    }
  if (after)
    InsertNode(&projekt->pi_RangeList, &entry->ple_MinNode, after, &projekt->pi_Ranges);
  else
    AddHead(&projekt->pi_RangeList, &entry->ple_MinNode, &projekt->pi_Ranges);
  return entry;
}

PlayListEntry* FindRangeEntryByName(ProjektInfo* projekt, const char* name) {
  if (!projekt || !name) return nullptr;
  PlayListEntry* found = nullptr;
  ForRanges(projekt, [&](PlayListEntry* entry) {
    if (std::strncmp(entry->ple_Name, name, sizeof entry->ple_Name) == 0) found = entry;
    return !found;
  });
  return found;
}

PlayListEntry* StoreRangeAsNumbered(ProjektInfo* projekt, int32_t number, int32_t highest) {
  if (!projekt || number > highest) return nullptr;
  const RangeInfo& range = projekt->pi_RangeInfo;
  if (range.ri_Left == range.ri_Right) return nullptr;
  char name[16];
  std::snprintf(name, sizeof name, "F%ld", static_cast<long>(number));
  PlayListEntry* existing = FindRangeEntryByName(projekt, name);
  if (existing) {
    // An entry of that name is overwritten in place, so storing "F3" twice leaves one "F3".
    existing->ple_StartZeit = range.ri_Left;
    existing->ple_EndZeit = existing->ple_TempEndZeit = range.ri_Right;
    existing->ple_LowerLimit = range.ri_Bottom;
    existing->ple_UpperLimit = range.ri_Top;
    projekt->pi_CurrentRange = existing;
  } else {
    const RangeDescription description{range.ri_Left, range.ri_Right, range.ri_Bottom, range.ri_Top, name};
    NewRangeEntry(projekt, &description);
  }
  CreateUndoProjekt(projekt);
  return existing;
}

void SetRangeInfo(ProjektInfo* /*projekt*/, RangeInfo* target, const RangeInfo* source) {
  // Source and target may be the same record, which memcpy does not allow.
  if (target && source && target != source) std::memcpy(target, source, sizeof *target);
}

void SetRangeLeftRight(ProjektInfo* projekt, int32_t left, int32_t right) {
  if (!projekt || projekt->pi_Size == 0) return;
  projekt->pi_RangeInfo.ri_Left = left;
  projekt->pi_RangeInfo.ri_Right = right;
}

// Moves the range towards the project's end, with pi_Size as the upper limit. The sums are made in
// 64 bits, so a large amount meets the limit instead of overflowing.
void MoveRangeInfo(ProjektInfo* projekt, int32_t mode, int32_t amount) {
  if (!projekt || projekt->pi_Size == 0) return;
  if (!g_RangeDrag.load()) {
    RangeInfo r = projekt->pi_RangeInfo;
    const int64_t S = projekt->pi_Size, a = amount;
    auto clampS = [S](int64_t v) { return static_cast<int32_t>(std::min(v, S)); };
    switch (mode) {
      // Each end is limited on its own, so the range shrinks at the project's end: 800..950 moved
      // by 100 in a project of 1000 becomes 900..1000.
      case 0: r.ri_Left = clampS(r.ri_Left + a); r.ri_Right = clampS(r.ri_Right + a); break;
      case 1: r.ri_Left = clampS(r.ri_Left + a); r.ri_Right = std::max(r.ri_Right, r.ri_Left); break;
      case 2: r.ri_Right = clampS(r.ri_Right + a); break;
      case 3: r.ri_Left = r.ri_Right; break;
      case 4: r.ri_Right = static_cast<int32_t>(S); break;
      case 5: {
        // The next span of equal length: 100..300 gives d = 500 and becomes 300..500. If d lies
        // beyond the project's end, the range stays as it is.
        const int64_t d = 2 * int64_t{r.ri_Right} - r.ri_Left;
        if (d <= S) {
          r.ri_Left = r.ri_Right;
          r.ri_Right = static_cast<int32_t>(d);
        }
        break;
      }
      case 6: r.ri_Left = r.ri_Right = static_cast<int32_t>(S); break;
      case 7: r.ri_Left = 0; r.ri_Right = static_cast<int32_t>(S); break;
      default: break;
    }
    StoreRange(projekt, r);
  }
  projekt->pi_OldRangeInfo = projekt->pi_RangeInfo;
}

// The counterpart of MoveRangeInfo towards the start, limited at 0. The amount is added here too,
// so a move to the left takes a negative one.
void ShiftRangeInfo(ProjektInfo* projekt, int32_t mode, int32_t amount) {
  if (!projekt || projekt->pi_Size == 0) return;
  if (!g_RangeDrag.load()) {
    RangeInfo r = projekt->pi_RangeInfo;
    const int64_t a = amount;
    auto clamp0 = [](int64_t v) { return static_cast<int32_t>(std::max<int64_t>(v, 0)); };
    switch (mode) {
      case 0: r.ri_Left = clamp0(r.ri_Left + a); r.ri_Right = clamp0(r.ri_Right + a); break;
      case 1: r.ri_Left = clamp0(r.ri_Left + a); break;
      case 2:
        r.ri_Right = clamp0(r.ri_Right + a);
        // The right end pushes the left one along, as the left end pushes the right one in mode 1
        // of MoveRangeInfo.
        if (r.ri_Right < r.ri_Left) r.ri_Left = r.ri_Right;
        break;
      case 3: r.ri_Right = r.ri_Left; break;
      case 4: r.ri_Left = 0; break;
      case 5: {
        // The preceding span of equal length: 300..500 gives d = 100 and becomes 100..300. A
        // negative d leaves the range alone.
        const int64_t d = 2 * int64_t{r.ri_Left} - r.ri_Right;
        if (d >= 0) {
          r.ri_Right = r.ri_Left;
          r.ri_Left = static_cast<int32_t>(d);
        }
        break;
      }
      case 6: r.ri_Left = r.ri_Right = 0; break;
      // Here amount is a position, not a step.
      case 9: r.ri_Left = amount; break;
      default: break;
    }
    StoreRange(projekt, r);
  }
  projekt->pi_OldRangeInfo = projekt->pi_RangeInfo;
}

void SetRangeMarkers(ProjektInfo* projekt, int32_t start, int32_t end) {
  if (!projekt) return;
  projekt->pi_RangeInfo.ri_Left = start;
  projekt->pi_RangeInfo.ri_Right = end;
  for (auto [type, position] : {std::pair{MARKER_START, start}, std::pair{MARKER_END, end}}) {
    MarkerListEntry* marker = FindCursorEntry(projekt, type, nullptr);
    if (!marker) continue;
    // The new position must be in the marker before ResortCursorEntry looks for its place.
    marker->mle_StartSample = position;
    marker->mle_Flags &= ~0x200u;
    ResortCursorEntry(projekt, marker);
  }
  DrawMarkerInAllViews(projekt, nullptr, -1, 1, 0);
}

int32_t SelectRangeAtRulerClick(ProjektInfo* projekt, int32_t x, int32_t y) {
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE) return 0;
  SampleInfo* first = FirstTrack(projekt);
  if (!first) return 0;
  const int32_t views = std::clamp(projekt->pi_ViewCount, 0, kViewsPerProjekt);
  for (int32_t v = 0; v < views; ++v) {
    const SampleInfoView& record = first->si_View[v];
    // With the marker row shown the strip lies 24 pixels higher: for siv_Top 100 a click counts
    // from y 66 to 78, otherwise from 90 to 102.
    const int32_t stripTop = projekt->pi_GridSwitch ? record.siv_Top - kMarkerRowHeight - 2 : record.siv_Top;
    if (x < record.siv_Left || x > record.siv_Left + record.siv_Width || y < stripTop - 10 || y > stripTop + 2) continue;
    const int32_t p = ViewXToSample(&record, x);
    int32_t gapStart = 0;
    PlayListEntry* inside = nullptr;
    int32_t from = -1, to = -1;
    // Finds the entry that holds p, both ends included, or else the gap around it. With entries
    // 100..200 and 300..400, p = 250 gives the gap 200..300. The walk goes on after a gap is
    // found, because an entry that holds p takes precedence.
    ForRanges(projekt, [&](PlayListEntry* entry) {
      if (entry->ple_StartZeit <= p && p <= entry->ple_EndZeit) {
        inside = entry;
        return false;
      }
      if (from < 0 && gapStart <= p && p < entry->ple_StartZeit) {
        from = gapStart;
        to = entry->ple_StartZeit;
      }
      gapStart = entry->ple_EndZeit;
      return true;
    });
    if (inside) {
      from = inside->ple_StartZeit;
      to = inside->ple_EndZeit;
    } else if (from < 0) {
      // No entry starts behind p: the gap runs from the last entry's end to the project's end, or
      // over the whole project when the list is empty.
      from = gapStart;
      to = projekt->pi_Size;
    }
    SetRangeMarkers(projekt, from, to);
    return 1;
  }
  return 0;
}

int32_t GetShuttleZoomStep(int32_t y, int32_t pressY, int32_t lastStep) {
  const int32_t distance = std::abs(y - pressY);
  // Within 30 pixels of the press the last step stays in force; it does not fall back to 0.
  if (distance <= 30) return lastStep;
  // The integer division makes steps of 4: a distance of 33 gives 0, 34 gives 4 and 45 gives 12.
  // Below the press the result is negative.
  const int32_t step = 4 * ((distance - 30) / 4);
  return y > pressY ? -step : step;
}
