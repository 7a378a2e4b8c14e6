/*
 * Keeps each project's markers in pi_CursorList, sorted by mle_StartSample, with pi_Cursors as the
 * count. Markers are made by NewCursorEntry and moved by MoveCursorEntry, which also updates the
 * range, scrolling, picture and play display; the nudge, step and key functions work out a target
 * position and hand it over. Code that writes mle_StartSample directly has to call
 * ResortCursorEntry afterwards, because the searches rely on the order. The bounds in pi_RangeInfo
 * mirror the first START and END markers, except while scrubbing or in one shuttle mode. A marker
 * owns its texts, scene cut block and attachments until it is released to the pool.
 */
#include "model/records/Markers.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "core/memory/ElementPool.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/ResString.h"
#include "core/system/Requesters.h"
#include "gui/legacy/SkinImages.h"
#include "model/edit/BlockOperations.h"
#include "model/records/Lookups.h"
#include "model/objects/Scrubbing.h"
#include "model/records/Undo.h"
#include "model/records/ProjektFunctions.h"
#include "records/Ranges.h"
#include "model/services/Notifications.h"
#include "model/records/PlaybackServices.h"
#include "model/records/RecordAttachments.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"

// NewCursorEntry uses a pool element directly as a marker, so a larger struct would write past the
// element's end.
static_assert(sizeof(MarkerListEntry) <= kCommonElementSize, "markers come from the common pool");

namespace {

constexpr char kMarkerUnit[] = "Intern_MLE";

// The cast needs mle_MinNode to be the first member of MarkerListEntry; moving it would break the
// list walks.
MarkerListEntry* MarkerAt(MinNode* node) { return reinterpret_cast<MarkerListEntry*>(node); }

// The copy belongs to the marker and is freed in ReleaseMarker. Null text and a failed allocation
// both give null, so the marker then simply has no such text.
char* DuplicateMarkerText(const char* text) {
  if (!text) return nullptr;
  size_t length = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(length));
  if (copy) std::memcpy(copy, text, length);
  return copy;
}

// strncpy writes no terminator when the name fills the buffer, hence the explicit zero. Longer
// names are cut to kMarkerNameSize - 1 characters and null becomes an empty name.
void SetMarkerName(MarkerListEntry* marker, const char* name) {
  std::strncpy(marker->mle_Name, name ? name : "", kMarkerNameSize - 1);
  marker->mle_Name[kMarkerNameSize - 1] = 0;
}

// Calls f from the lowest position upwards and returns the first marker for which it is true; an f
// that always returns false visits the whole list. The successor is read after f returns, so f
// must not remove or free the marker it is given.
template <typename F>
MarkerListEntry* EachMarker(ProjektInfo* projekt, F f) {
  if (!projekt) return nullptr;
  MinNode* node = GetHead(&projekt->pi_CursorList);
  for (int32_t i = 0; node && i < projekt->pi_Cursors; ++i, node = GetSucc(node))
    if (f(MarkerAt(node))) return MarkerAt(node);
  return nullptr;
}

// Same contract as EachMarker, from the highest position down. Going back past the first marker
// leads to the list head itself rather than to null, so the sentinel test keeps the head from
// being read as a marker.
template <typename F>
MarkerListEntry* EachMarkerBackwards(ProjektInfo* projekt, F f) {
  if (!projekt || projekt->pi_Cursors <= 0) return nullptr;
  MinNode* node = projekt->pi_CursorList.mlh_TailPred;
  for (int32_t i = 0; node && node != ListHeadSentinel(&projekt->pi_CursorList) && i < projekt->pi_Cursors;
       ++i, node = node->mln_Pred)
    if (f(MarkerAt(node))) return MarkerAt(node);
  return nullptr;
}

// The marker must already be unlinked. What it owns is freed first, since the pointers lie in the
// element that goes back to the pool.
void ReleaseMarker(MarkerListEntry* marker) {
  FreeAttachments(marker);
  std::free(marker->mle_ChapterTitle);
  std::free(marker->mle_ChapterArtist);
  std::free(marker->mle_ChapterFileName);
  std::free(marker->mle_SceneCutInfo);
  FreeCommonElement(marker);
}

void RedrawMarkers(ProjektInfo* projekt) {
  views::DrawMarkerInAllViews(projekt);
}

void MarkerUndoStep(ProjektInfo* projekt) { CreateUndoProjekt(projekt); }

// Start before end: while the tempo finder is open the two swap; otherwise
// the end marker goes to the project end.
void NormaliseStartEndMarkers(ProjektInfo* projekt) {
  MarkerListEntry* start = FindCursorEntry(projekt, MARKER_START, nullptr);
  MarkerListEntry* end = FindCursorEntry(projekt, MARKER_END, nullptr);
  // Equal positions count as wrong order too. With a project size of 1000, START at 600 and END at
  // 400, END goes to 1000; with the tempo finder open START becomes 400 and END 600. Positions are
  // written directly here, so each changed marker is sorted in again.
  if (start && end && start->mle_StartSample >= end->mle_StartSample) {
    if (playback::IsTempoFinderOpen()) {
      int32_t s = start->mle_StartSample;
      start->mle_StartSample = end->mle_StartSample;
      end->mle_StartSample = s;
      ResortCursorEntry(projekt, start);
      ResortCursorEntry(projekt, end);
    } else {
      end->mle_StartSample = projekt->pi_Size;
      ResortCursorEntry(projekt, end);
    }
  }
  // The range follows the markers there are.
  bool scrubbing = IsScrubbing();
  int32_t shuttle = playback::ShuttleMode();
  // While scrubbing or in shuttle mode 8 the range keeps its bounds and may differ from the
  // markers. A missing marker leaves its side of the range as it is.
  if (!scrubbing && shuttle != 8) {
    if (start) projekt->pi_RangeInfo.ri_Left = start->mle_StartSample;
    if (end) projekt->pi_RangeInfo.ri_Right = end->mle_StartSample;
  }
}

int32_t MarkerMilliseconds(const ProjektInfo* projekt, int32_t position) {
  if (projekt->pi_Periods <= 0) return 0;
  return static_cast<int32_t>(static_cast<int64_t>(position) * 1000 / projekt->pi_Periods);
}

}  // namespace

// An empty label tells NewCursorEntry to take the caller's name; a type with a label gets that
// label instead.
const char* GetMarkerLabel(int32_t type) {
  switch (type) {
    case MARKER_START: return "S";
    case MARKER_END: return "E";
    case MARKER_SCRIPT: return "Script";
    case MARKER_SCENE: return "Sc";
    case MARKER_BPM_BAR: return "BAR";
    case MARKER_BPM_QUARTER: return "QUAR";
    case MARKER_COMM_START: return "CS";
    case MARKER_COMM_END: return "CE";
    case MARKER_COMM_MID: return "CM";
    case MARKER_SMOOTH_START: return "NS";
    case MARKER_SMOOTH_END: return "NE";
    case MARKER_PLAY: return "P";
    default: return "";
  }
}

// The table is indexed by type, so its order must match the marker constants from 0 to
// MARKER_HARMONY. MARKER_EMOTION lies outside that run and is tested on its own.
const char* GetMarkerTypeName(int32_t type) {
  static const char* const kNames[] = {"GENERAL",     "START",      "END",         "SCRIPT",       "SCENE",
                                       "POSITION",    "CHAPTER",    "BPM BAR",     "BPM QUARTER",  "COMM START",
                                       "COMM END",    "COMM MID",   "THRUB START", "THRUB END",    "SMOOTH START",
                                       "SMOOTH END",  "PLAY",       "BEAT",        "HARMONY"};
  if (type >= 0 && type <= MARKER_HARMONY) return kNames[type];
  if (type == MARKER_EMOTION) return "EMOTION";
  return "(unknown)";
}

bool IsPositionMarker(const MarkerListEntry* marker) { return marker && marker->mle_Type == MARKER_POSITION; }

bool IsRangeBoundaryMarker(const MarkerListEntry* marker) {
  if (!marker) return false;
  int32_t t = marker->mle_Type;
  return t == MARKER_START || t == MARKER_END || t == MARKER_COMM_START || t == MARKER_COMM_END;
}

bool IsPickableMarker(const MarkerListEntry* marker) {
  if (!marker) return false;
  int32_t t = marker->mle_Type;
  return t == MARKER_START || t == MARKER_END || t == MARKER_SCENE || t == MARKER_POSITION || t == MARKER_COMM_START ||
         t == MARKER_COMM_END || t == MARKER_EMOTION;
}

// The marker must not be in the list yet. It goes behind the last marker with a smaller position,
// so among equal positions the newest stands first: inserting 200 into 100, 200, 200 puts it right
// after 100.
void InsertCursorEntrySorted(ProjektInfo* projekt, MarkerListEntry* marker) {
  if (!projekt || !marker) return;
  MarkerListEntry* before = EachMarkerBackwards(
      projekt, [&](MarkerListEntry* m) { return m->mle_StartSample < marker->mle_StartSample; });
  InsertNode(&projekt->pi_CursorList, &marker->mle_MinNode, before ? &before->mle_MinNode : nullptr, &projekt->pi_Cursors);
}

// The marker must be in this project's list, since removing it lowers the count that inserting
// raises again. It is taken out before the search so that it cannot serve as its own predecessor.
void ResortCursorEntry(ProjektInfo* projekt, MarkerListEntry* marker) {
  if (!projekt || !marker) return;
  RemoveNode(&marker->mle_MinNode, &projekt->pi_Cursors);
  InsertCursorEntrySorted(projekt, marker);
}

// Copies the whole struct but keeps the target's own list links, so a linked target stays where it
// is. The target must not own texts or scene data yet, because those pointers are overwritten
// without being freed.
void CopyMarkerEntry(MarkerListEntry* target, const MarkerListEntry* source) {
  if (!target || !source || target == source) return;
  MinNode link = target->mle_MinNode;
  std::memcpy(static_cast<void*>(target), source, sizeof(MarkerListEntry));
  target->mle_MinNode = link;
  // After the memcpy both markers hold the same pointers. Without separate copies, ReleaseMarker
  // would free the same memory twice.
  target->mle_ChapterTitle = DuplicateMarkerText(source->mle_ChapterTitle);
  target->mle_ChapterArtist = DuplicateMarkerText(source->mle_ChapterArtist);
  target->mle_ChapterFileName = DuplicateMarkerText(source->mle_ChapterFileName);
  target->mle_SceneCutInfo = nullptr;
  if (source->mle_SceneCutInfo) {
    // This is a block of fixed size, not a text, so it is copied by size. If the allocation fails
    // the target has no scene data rather than the source's pointer.
    target->mle_SceneCutInfo = std::malloc(kMarkerSceneCutInfoSize);
    if (target->mle_SceneCutInfo) std::memcpy(target->mle_SceneCutInfo, source->mle_SceneCutInfo, kMarkerSceneCutInfoSize);
  }
}

// Returns null for a null project, for a project that is neither media nor movie, and when the
// pool gives no element. A null position means sample 0. The template is copied first, so its
// type, position and name are replaced by the values set after it.
MarkerListEntry* NewCursorEntry(ProjektInfo* projekt, int32_t type, const CursorPosition* position,
                                const MarkerListEntry* templateMarker) {
  if (!projekt) return nullptr;
  if (projekt->pi_Type != PROJEKT_MEDIA && projekt->pi_Type != PROJEKT_MOVIE) {
    ShowInternalError("NewCursorEntry", kMarkerUnit, __LINE__);
    return nullptr;
  }
  auto* marker = static_cast<MarkerListEntry*>(AllocCommonElement(kMarkerUnit, __LINE__));
  if (!marker) return nullptr;
  // ReleaseMarker frees the owned pointers without knowing whether they were set, so they have to
  // start as null.
  std::memset(static_cast<void*>(marker), 0, sizeof(MarkerListEntry));
  if (templateMarker) CopyMarkerEntry(marker, templateMarker);
  marker->mle_Type = type;
  marker->mle_StartSample = position ? position->cp_Position : 0;
  // The position must be set before this call, as it decides the place in the list.
  InsertCursorEntrySorted(projekt, marker);
  const char* label = GetMarkerLabel(type);
  // A START marker is named "S" even if the caller passes a name; a POSITION marker has no label
  // and gets cp_Name. Callers that need another name call SetMarkerName afterwards.
  SetMarkerName(marker, *label ? label : (position ? position->cp_Name : ""));
  // A new scene marker leaves the active cursor unchanged; other types become the active one.
  if (type != MARKER_SCENE) projekt->pi_ActiveCursor = marker;
  return marker;
}

// Makes no undo step and no redraw, so callers can delete several markers and do both once.
void DeleteCursorEntry(ProjektInfo* projekt, MarkerListEntry* marker) {
  if (!projekt || !marker) return;
  // The active cursor must not keep pointing at an element that returns to the pool.
  if (projekt->pi_ActiveCursor == marker) projekt->pi_ActiveCursor = nullptr;
  RemoveNode(&marker->mle_MinNode, &projekt->pi_Cursors);
  ReleaseMarker(marker);
}

// It sees only the list and its count, so pi_ActiveCursor of the owning project is left to the
// caller.
void FreeCursorList(MinList* list, int32_t* count) {
  if (!list) return;
  while (MinNode* node = RemHead(list, count)) ReleaseMarker(MarkerAt(node));
}

// Both bounds belong to the range. The text matches anywhere in the name and respects case, so "1"
// also hits "10"; null matches each name.
void DeleteCursorEntriesInRange(ProjektInfo* projekt, int32_t from, int32_t to, const char* text, bool redraw) {
  if (!projekt) return;
  MinNode* node = GetHead(&projekt->pi_CursorList);
  while (node) {
    // The successor is fetched first because deleting frees the current node.
    MinNode* next = GetSucc(node);
    MarkerListEntry* marker = MarkerAt(node);
    if (marker->mle_StartSample >= from && marker->mle_StartSample <= to &&
        (!text || std::strstr(marker->mle_Name, text)))
      DeleteCursorEntry(projekt, marker);
    node = next;
  }
  if (redraw) RedrawMarkers(projekt);
}

// Equal bounds mean there is no range, and nothing is added. The names may be null because both
// types have labels. A new pair is created without looking for existing START and END markers.
void AddStartEndMarkersAtRange(ProjektInfo* projekt) {
  if (!projekt || projekt->pi_RangeInfo.ri_Left == projekt->pi_RangeInfo.ri_Right) return;
  CursorPosition left{projekt->pi_RangeInfo.ri_Left, nullptr};
  CursorPosition right{projekt->pi_RangeInfo.ri_Right, nullptr};
  NewCursorEntry(projekt, MARKER_START, &left, nullptr);
  NewCursorEntry(projekt, MARKER_END, &right, nullptr);
  RedrawMarkers(projekt);
}

void CopyMarkersOfRange(ProjektInfo* source, ProjektInfo* target, int32_t from, int32_t to) {
  if (!source || !target) return;
  EachMarker(source, [&](MarkerListEntry* m) {
    if (m->mle_StartSample < from || m->mle_StartSample > to) return false;
    // Positions become relative to the range start: a marker at 1500 copied from 1000 on lands at
    // 500.
    CursorPosition position{static_cast<int32_t>(static_cast<int64_t>(m->mle_StartSample) - from), m->mle_Name};
    MarkerListEntry* copy = NewCursorEntry(target, m->mle_Type, &position, m);
    if (copy) {
      // NewCursorEntry gave labelled types their label, so the source's own name is put back here.
      SetMarkerName(copy, m->mle_Name);
      // The template copy carried this value over; the new marker starts without it.
      copy->mle_ChapterData = 0;
      CopyAttachments<MarkerListEntry>(m, copy);
    }
    return false;
  });
}

void CopyMarkersWithOffset(ProjektInfo* source, ProjektInfo* target, int32_t offset, int32_t extra) {
  if (!source || !target) return;
  EachMarker(source, [&](MarkerListEntry* m) {
    if (m->mle_Type == MARKER_START || m->mle_Type == MARKER_END) return false;
    // Summed in 64 bits and then held between 0 and INT_MAX - 1: a marker at 100 with offset -300
    // and extra 50 would be at -150 and is placed at 0.
    int64_t at = static_cast<int64_t>(m->mle_StartSample) + offset + extra;
    CursorPosition position{static_cast<int32_t>(at < 0 ? 0 : (at > INT_MAX - 1 ? INT_MAX - 1 : at)), m->mle_Name};
    MarkerListEntry* copy = NewCursorEntry(target, m->mle_Type, &position, m);
    if (copy) {
      SetMarkerName(copy, m->mle_Name);
      copy->mle_ChapterData = 0;
      CopyAttachments<MarkerListEntry>(m, copy);
    }
    return false;
  });
}

// Null as name matches any name. With several matches the one with the lowest position wins, and
// that is what the other functions here treat as the START or END marker.
MarkerListEntry* FindCursorEntry(ProjektInfo* projekt, int32_t type, const char* name) {
  return EachMarker(projekt, [&](MarkerListEntry* m) {
    return m->mle_Type == type && (!name || std::strcmp(m->mle_Name, name) == 0);
  });
}

MarkerListEntry* FindCursorEntryByName(ProjektInfo* projekt, const char* text) {
  if (!text) return nullptr;
  return EachMarker(projekt, [&](MarkerListEntry* m) { return std::strcmp(m->mle_Name, text) == 0; });
}

// The given marker itself is not considered. No project is passed, so the walk ends at the end of
// the list instead of by count.
MarkerListEntry* FindNextCursorEntryOfType(MarkerListEntry* marker, int32_t type) {
  if (!marker) return nullptr;
  for (MinNode* node = GetSucc(&marker->mle_MinNode); node; node = GetSucc(node))
    if (MarkerAt(node)->mle_Type == type) return MarkerAt(node);
  return nullptr;
}

// The comparison is strict, so a marker exactly at the position is skipped and repeated jumps keep
// advancing. Direction 0 counts as forwards. A typeB of -1 means that only typeA is wanted.
MarkerListEntry* FindNeighbourCursorEntry(ProjektInfo* projekt, int32_t position, int32_t direction, int32_t typeA,
                                          int32_t typeB) {
  auto typeFits = [&](MarkerListEntry* m) { return m->mle_Type == typeA || (typeB != -1 && m->mle_Type == typeB); };
  if (direction >= 0)
    return EachMarker(projekt, [&](MarkerListEntry* m) { return m->mle_StartSample > position && typeFits(m); });
  return EachMarkerBackwards(projekt, [&](MarkerListEntry* m) { return m->mle_StartSample < position && typeFits(m); });
}

int32_t FindNeighbourCursorPos(ProjektInfo* projekt, int32_t position, int32_t direction, int32_t typeA, int32_t typeB) {
  MarkerListEntry* marker = FindNeighbourCursorEntry(projekt, position, direction, typeA, typeB);
  return marker ? marker->mle_StartSample : -1;
}

namespace {
// Mode 1 counts only COMM_START and COMM_END markers; other modes count each type.
bool MarkerCountsForDistance(const MarkerListEntry* m, int32_t mode) {
  return mode != 1 || m->mle_Type == MARKER_COMM_START || m->mle_Type == MARKER_COMM_END;
}
}  // namespace

// As only markers strictly before the position count, a real distance is at least 1 and 0 clearly
// means that there is none. The same holds for GetDistanceToNextMarker.
int32_t GetDistanceToPrevMarker(ProjektInfo* projekt, int32_t position, int32_t mode) {
  MarkerListEntry* m = EachMarkerBackwards(
      projekt, [&](MarkerListEntry* c) { return c->mle_StartSample < position && MarkerCountsForDistance(c, mode); });
  return m ? position - m->mle_StartSample : 0;
}

int32_t GetDistanceToNextMarker(ProjektInfo* projekt, int32_t position, int32_t mode) {
  MarkerListEntry* m = EachMarker(
      projekt, [&](MarkerListEntry* c) { return c->mle_StartSample > position && MarkerCountsForDistance(c, mode); });
  return m ? m->mle_StartSample - position : 0;
}

int32_t GetStartMarkerPos(ProjektInfo* projekt) {
  MarkerListEntry* m = FindCursorEntry(projekt, MARKER_START, nullptr);
  return m ? m->mle_StartSample : -1;
}

int32_t GetEndMarkerPos(ProjektInfo* projekt) {
  MarkerListEntry* m = FindCursorEntry(projekt, MARKER_END, nullptr);
  return m ? m->mle_StartSample : -1;
}

// A missing marker gives 0 here and in GetFirstEndMarkerPos, where GetStartMarkerPos and
// GetEndMarkerPos give -1; callers cannot tell it from a marker at 0.
int32_t GetLastStartMarkerPos(ProjektInfo* projekt) {
  MarkerListEntry* m = EachMarkerBackwards(projekt, [](MarkerListEntry* c) { return c->mle_Type == MARKER_START; });
  return m ? m->mle_StartSample : 0;
}

int32_t GetFirstEndMarkerPos(ProjektInfo* projekt) {
  MarkerListEntry* m = FindCursorEntry(projekt, MARKER_END, nullptr);
  return m ? m->mle_StartSample : 0;
}

// Pairs by type alone: the first END in the list is returned, whatever its group or position.
MarkerListEntry* GetEndForStart(ProjektInfo* projekt, MarkerListEntry* marker) {
  if (!marker || marker->mle_Type != MARKER_START) return nullptr;
  return FindCursorEntry(projekt, MARKER_END, nullptr);
}

MarkerListEntry* GetStartForEnd(ProjektInfo* projekt, MarkerListEntry* marker) {
  if (!marker || marker->mle_Type != MARKER_END) return nullptr;
  return FindCursorEntry(projekt, MARKER_START, nullptr);
}

// A null marker is ignored, so callers may pass a search result directly. A negative margin turns
// automatic scrolling off. For linked markers the function calls itself for END, which goes no
// deeper because only START starts a linked move.
void MoveCursorEntry(ProjektInfo* projekt, MarkerListEntry* marker, int32_t newPos, int32_t margin, uint32_t flags,
                     MarkerMoveRange* range) {
  if (!projekt || !marker) return;
  bool isStart = marker->mle_Type == MARKER_START;
  bool isEnd = marker->mle_Type == MARKER_END;
  int32_t oldPos = marker->mle_StartSample;

  // 1. Linked forward move of the end marker of the same group.
  if (isStart && !(flags & MCE_NO_LINKED_MOVE) && projekt->pi_TimeFormat == 6 && newPos > oldPos && marker->mle_Group) {
    // END has to move first. With START going from 100 to 300 and END at 250, placing START first
    // would put it behind END, and NormaliseStartEndMarkers would send END to the project end;
    // this way END is at 450 by then.
    MarkerListEntry* end = FindCursorEntry(projekt, MARKER_END, nullptr);
    if (end && end->mle_Group == marker->mle_Group) {
      int32_t endBefore = end->mle_StartSample;
      int64_t target = static_cast<int64_t>(endBefore) + (static_cast<int64_t>(newPos) - oldPos);
      MoveCursorEntry(projekt, end, static_cast<int32_t>(target > INT_MAX - 1 ? INT_MAX - 1 : target), margin,
                      flags | MCE_NO_MARK_IN_RANGE | MCE_NO_PICTURE | MCE_NO_GROUPING, nullptr);
      // END may have been stopped by the project size, and START then moves only as far, so the
      // distance stays the same. With size 1000, END at 900 and START from 100 to 300, END gains
      // 100 and START ends at 200.
      if (!(flags & MCE_WANTED_DISTANCE)) newPos = oldPos + (end->mle_StartSample - endBefore);
    }
  }
  // 2.-3. Place it, growing the project when asked.
  RemoveNode(&marker->mle_MinNode, &projekt->pi_Cursors);
  if (newPos > projekt->pi_Size) {
    if (flags & MCE_GROW_SIZE) projekt->pi_Size = newPos;
    else newPos = projekt->pi_Size;
  }
  if (newPos < 0) newPos = 0;
  marker->mle_PrevStartSample = oldPos;
  marker->mle_StartSample = newPos;
  InsertCursorEntrySorted(projekt, marker);
  bool changed = newPos != oldPos;
  bool scrubbing = IsScrubbing();

  // 4. Range bounds, or the millisecond copies of other markers.
  if (isStart || isEnd) {
    // The flag is set anew by each move of START or END, so a call without MCE_GLUE clears it.
    // Step 10 may set it again for END.
    if (flags & MCE_GLUE) marker->mle_Flags |= MLE_GLUED_TO_END;
    else marker->mle_Flags &= ~MLE_GLUED_TO_END;
    // Runs after the insertion because it searches the list, and before the range is read below.
    // It may move END once more, so newPos and the marker's position can differ from here on.
    NormaliseStartEndMarkers(projekt);
    if (!scrubbing) {
      bool skip = false;
      if (flags & MCE_NO_MARK_IN_RANGE) {
        // The change mark is skipped while the play position stays inside the moved bound: with
        // playback at 500, START at 400 skips it and START at 600 does not. Without a play
        // position it is not skipped.
        if (const std::optional<int32_t> play = playback::GetPlayPosition())
          skip = isStart ? *play >= newPos : *play <= newPos;
      }
      if (!skip) shell::MarkCurrentProjectChanged(projekt, (flags & MCE_MARK_WITH_POSITION) ? newPos : -1);
    }
    if (range) {
      // The differences are taken before the old bounds are overwritten, as the second pair moves
      // by the same amounts: Left from 100 to 150 takes SecondLeft from 1100 to 1150.
      int32_t dl = projekt->pi_RangeInfo.ri_Left - range->mmr_Left;
      int32_t dr = projekt->pi_RangeInfo.ri_Right - range->mmr_Right;
      range->mmr_Left = projekt->pi_RangeInfo.ri_Left;
      range->mmr_Right = projekt->pi_RangeInfo.ri_Right;
      range->mmr_SecondLeft += dl;
      range->mmr_SecondRight += dr;
    }
  } else {
    int32_t ms = MarkerMilliseconds(projekt, newPos);
    // The change count and undo step depend on the millisecond value, not on the sample. At 44100
    // periods a move from 0 to 44 is still 0 ms and records nothing; 45 gives 1 ms and does.
    if (ms != marker->mle_PositionMs[0]) {
      marker->mle_PositionMs[0] = marker->mle_PositionMs[1] = ms;
      IncProjektChangeCount(projekt);
      MarkerUndoStep(projekt);
    }
    views::DrawCursorInAllViews(projekt, oldPos, projekt->pi_RangeInfo.ri_Left);
  }

  // 5. Scrolling.
  bool scrolled = false;
  bool autoScroll = AutoScrollOn();
  auto* first = FirstTrack(projekt);
  if (margin >= 0 && autoScroll && projekt->pi_SampleInfos > 0 && first) {
    int32_t viewIndex = projekt->pi_ActiveView < 0 ? 0 : projekt->pi_ActiveView;
    const SampleInfoView& view = first->si_View[viewIndex % kViewsPerProjekt];
    // The margin is a percentage of the visible width. With a view from 1000 to 2000 and margin
    // 10, moving left to 1050 scrolls because it is below 1100, and moving right to 1950 because
    // it is above 1900. A view already at 0 or at the project end does not scroll further that
    // way.
    double factor = margin * 0.01;
    double width = static_cast<double>(view.siv_EndSample) - view.siv_StartSample;
    if (newPos < oldPos && view.siv_StartSample != 0 && newPos < view.siv_StartSample + width * factor) {
      views::ScrollActiveViewRight(projekt, static_cast<int32_t>(newPos + width * factor));
      scrolled = true;
    } else if (newPos > oldPos && view.siv_EndSample != projekt->pi_Size && newPos > view.siv_EndSample - width * factor) {
      views::ScrollActiveViewLeft(projekt, static_cast<int32_t>(newPos - width * factor));
      scrolled = true;
    }
  }
  // 6. Redraw.
  if (!scrolled && !(flags & MCE_NO_REDRAW)) {
    RedrawMarkers(projekt);
    if (isStart) {
      if (changed && scrubbing) MoveScrubPosition(projekt, newPos);
      else views::DrawCursorInAllViews(projekt, oldPos, newPos);
    }
  }
  // 7. Play position display.
  if (isStart) playback::UpdatePlayPositionDisplay(projekt, newPos);
  // 8. The picture at the new position.
  bool playing = playback::IsPlaying(projekt);
  // During playback the picture is left alone unless the user is scrubbing.
  if (!(flags & MCE_NO_PICTURE) && changed && (scrubbing || !playing)) {
    int32_t at = newPos;
    // For END on the end of the last object the picture is taken 50 samples earlier, so 10000
    // shows 9950; near the start it is taken at 0.
    if (isEnd && newPos == GetEndOfLastObject(projekt, true)) at = newPos > 50 ? newPos - 50 : 0;
    playback::ShowVideoAt(projekt, at, (flags & MCE_THREADED_PICTURE) != 0);
  }
  // 9. Linked backward move.
  if (isStart && !(flags & MCE_NO_LINKED_MOVE) && projekt->pi_TimeFormat == 6 && newPos < oldPos && marker->mle_Group) {
    // Going backwards START has to be placed first. With START from 500 to 200 and END at 600,
    // moving END first would put it at 300, before START, and it would be sent to the project end.
    // The distance uses newPos after clamping, so both move equally far.
    MarkerListEntry* end = FindCursorEntry(projekt, MARKER_END, nullptr);
    if (end && end->mle_Group == marker->mle_Group)
      MoveCursorEntry(projekt, end, end->mle_StartSample - (oldPos - newPos), margin, flags | MCE_NO_MARK_IN_RANGE | MCE_NO_PICTURE | MCE_NO_GROUPING, nullptr);
  }
  // 10. End-marker grouping.
  if (isEnd && !(flags & MCE_NO_GROUPING)) {
    MarkerListEntry* start = FindCursorEntry(projekt, MARKER_START, nullptr);
    if (start) {
      // END on the end of the last object leaves its group and no longer follows START. Anywhere
      // else an END without a group joins START's, and START gets a free id first if it has none.
      // Linked moves pass MCE_NO_GROUPING to stay out of this.
      if (marker->mle_StartSample == GetEndOfLastObject(projekt, true)) {
        marker->mle_Group = 0;
        marker->mle_Flags |= MLE_GLUED_TO_END;
      } else if (marker->mle_Group == 0) {
        if (start->mle_Group == 0) start->mle_Group = GetFreeGroupId();
        marker->mle_Group = start->mle_Group;
      }
    }
  }
}

// Only the list and the active cursor are updated: the range, the display and the change count
// stay untouched, unlike with MoveCursorEntry.
void SetCursorEntry(ProjektInfo* projekt, const char* name, int32_t type, int32_t position) {
  if (!projekt) return;
  MarkerListEntry* marker = FindCursorEntry(projekt, type, name);
  if (marker) {
    marker->mle_StartSample = position;
    marker->mle_SetPosition = position;
    projekt->pi_ActiveCursor = marker;
    ResortCursorEntry(projekt, marker);
    return;
  }
  CursorPosition at{position, name};
  NewCursorEntry(projekt, type, &at, nullptr);
}

void SetStartAndEndMarkers(ProjektInfo* projekt, int32_t left, int32_t right) {
  if (!projekt || left >= right) return;
  MarkerListEntry* start = FindCursorEntry(projekt, MARKER_START, nullptr);
  MarkerListEntry* end = FindCursorEntry(projekt, MARKER_END, nullptr);
  // The order keeps START before END between the two moves. From 100..200 to 300..400, START first
  // would pass END, so END goes first; from 300..400 to 100..200, END first would fall before
  // START, so START goes first.
  if (left < projekt->pi_RangeInfo.ri_Right) {
    MoveCursorEntry(projekt, start, left, -1, 0x38, nullptr);
    MoveCursorEntry(projekt, end, right, -1, 0x30, nullptr);
  } else {
    MoveCursorEntry(projekt, end, right, -1, 0x38, nullptr);
    MoveCursorEntry(projekt, start, left, -1, 0x30, nullptr);
  }
}

void SetStartMarkerPos(ProjektInfo* projekt, int32_t position, bool scrollOnly) {
  if (!projekt) return;
  // In this mode the position is not used: the view scrolls to the current range start, and only
  // if that lies outside it. The view's end sample already counts as outside.
  if (scrollOnly) {
    auto* first = FirstTrack(projekt);
    if (projekt->pi_SampleInfos > 0 && first) {
      int32_t viewIndex = projekt->pi_ActiveView < 0 ? 0 : projekt->pi_ActiveView % kViewsPerProjekt;
      const SampleInfoView& view = first->si_View[viewIndex];
      int32_t left = projekt->pi_RangeInfo.ri_Left;
      if (left < view.siv_StartSample || left >= view.siv_EndSample)
        views::ScrollActiveView(projekt, left);
    }
    return;
  }
  // Without a START marker the range start is written directly and no limits are applied.
  if (MarkerListEntry* start = FindCursorEntry(projekt, MARKER_START, nullptr))
    MoveCursorEntry(projekt, start, position, -1, 0x01, nullptr);
  else
    projekt->pi_RangeInfo.ri_Left = position;
}

void MoveStartMarkerAndScroll(ProjektInfo* projekt, int32_t position) {
  if (!projekt) return;
  // Playback stops first, since MoveCursorEntry shows no picture during playback outside of
  // scrubbing.
  playback::StopPlaybackAndSetCursor(projekt, true);
  MarkerListEntry* start = FindCursorEntry(projekt, MARKER_START, nullptr);
  MoveCursorEntry(projekt, start, position, -1, 0, nullptr);
  NotifyCursorEntryChanged(projekt, start, 3);
  views::ScrollActiveView(projekt, position);
}

void MoveStartMarkerToBegin(ProjektInfo* projekt) { MoveStartMarkerAndScroll(projekt, 0); }

void MoveEndMarkerToMovieEnd(ProjektInfo* projekt) {
  MarkerListEntry* end = FindCursorEntry(projekt, MARKER_END, nullptr);
  if (!end) return;
  MoveCursorEntry(projekt, end, GetEndOfLastObject(projekt, true), -1, 0x05, nullptr);
  // Cleared after the move because the move itself may have put END into START's group.
  end->mle_Group = 0;
  NotifyCursorEntryChanged(projekt, end, 3);
}

// Position markers are found by name, the number as decimal text, so 3 looks for "3". Nothing
// moves unless both that marker and START exist.
void JumpToPositionMarker(ProjektInfo* projekt, int32_t number) {
  if (!projekt) return;
  char name[16];
  std::snprintf(name, sizeof(name), "%ld", static_cast<long>(number));
  MarkerListEntry* target = FindCursorEntry(projekt, MARKER_POSITION, name);
  MarkerListEntry* start = FindCursorEntry(projekt, MARKER_START, nullptr);
  if (!target || !start) return;
  MoveCursorEntry(projekt, start, target->mle_StartSample, -1, 0, nullptr);
  if (projekt->pi_SampleInfos > 0) {
    // Scrolls to where START really is, as the move may have limited the target.
    views::ScrollActiveView(projekt, start->mle_StartSample);
    NotifyCursorEntryChanged(projekt, start, 3);
  }
}

// Removes the markers named "1" to "10", including several of the same name; position markers with
// other names stay. One undo step covers them all.
void DeletePositionMarkers(ProjektInfo* projekt) {
  if (!projekt) return;
  for (int32_t k = 1; k <= 10; ++k) {
    char name[16];
    std::snprintf(name, sizeof(name), "%ld", static_cast<long>(k));
    while (MarkerListEntry* m = FindCursorEntry(projekt, MARKER_POSITION, name)) DeleteCursorEntry(projekt, m);
  }
  IncProjektChangeCount(projekt);
  MarkerUndoStep(projekt);
  RedrawMarkers(projekt);
}

// Repeats the START to END length, marker k standing at start + (k - 1) * length, as long as the
// k-th span fits into the project. With start 1000, end 3000 and size 8000, markers 1 to 3 go to
// 1000, 3000 and 5000, and 4 to 10 are deleted. A missing END counts as 0, so nothing happens.
void DistributePositionMarkers(ProjektInfo* projekt) {
  if (!projekt) return;
  int32_t start = GetStartMarkerPos(projekt);
  int32_t end = GetEndMarkerPos(projekt);
  if (start < 0) start = 0;
  if (end < 0) end = 0;
  int64_t length = static_cast<int64_t>(end) - start;
  if (length <= 0) return;
  for (int32_t k = 1; k <= 10; ++k) {
    char name[16];
    std::snprintf(name, sizeof(name), "%ld", static_cast<long>(k));
    if (start + k * length <= projekt->pi_Size) {
      SetCursorEntry(projekt, name, MARKER_POSITION, static_cast<int32_t>(start + (k - 1) * length));
    } else {
      while (MarkerListEntry* m = FindCursorEntry(projekt, MARKER_POSITION, name)) DeleteCursorEntry(projekt, m);
    }
  }
  IncProjektChangeCount(projekt);
  MarkerUndoStep(projekt);
  RedrawMarkers(projekt);
}

// With the raster off the step is one sample, even when a big one is asked for.
double GetNudgeStep(ProjektInfo* projekt, bool big) {
  if (!projekt || projekt->pi_RasterOn == 0) return 1.0;
  double step;
  if (const std::optional<double> snapped = views::SnapToFrameGrid(projekt, 100.0, 1.0)) {
    step = *snapped;
  } else {
    // 100 samples rounded up to whole frames of the project.
    double frame = projekt->pi_FrameRate > 0 ? projekt->pi_Periods / projekt->pi_FrameRate : 1.0;
    // At 44100 periods and 25 frames a frame is 1764 samples, so 100 rounds up to one frame; the
    // big step is then 8820.
    step = std::ceil(100.0 / frame) * frame;
  }
  return big ? step * 5 : step;
}

namespace {
void NudgeStartMarker(ProjektInfo* projekt, int direction) {
  if (!IsKnownProjekt(projekt)) return;
  MarkerListEntry* start = FindCursorEntry(projekt, MARKER_START, nullptr);
  if (!start) return;
  bool playing = playback::IsPlaying(projekt);
  // Four times as far when stopped as when playing, and the big step unless the time format is 6.
  // With a step of 1764 that is 35280 stopped and 8820 playing. Fractions are cut before the
  // direction is applied, so left and right go equally far.
  double step = GetNudgeStep(projekt, projekt->pi_TimeFormat != 6) * (playing ? 1 : 4);
  int64_t target = static_cast<int64_t>(start->mle_StartSample) + direction * static_cast<int64_t>(step);
  if (target < 0) target = 0;
  if (target > projekt->pi_Size) target = projekt->pi_Size;
  MoveCursorEntry(projekt, start, static_cast<int32_t>(target), -1, 0, nullptr);
  NotifyCursorEntryChanged(projekt, start, 3);
}
}  // namespace

void NudgeStartMarkerLeft(ProjektInfo* projekt) { NudgeStartMarker(projekt, -1); }
void NudgeStartMarkerRight(ProjektInfo* projekt) { NudgeStartMarker(projekt, 1); }

namespace {
int32_t MarkerKeyRepeatSum = 0;
bool MarkerCursorColourRead = false;
COLORREF MarkerCursorColour = RGB(255, 0, 0);

// Indexed by the repeat sum minus 2, so the 46 entries serve sums 2 to 47; OnCursorKey must keep
// to the same limits.
const int32_t kMarkerKeyAcceleration[46] = {5,  6,  7,  8,  9,  10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                            22, 23, 24, 25, 26, 27, 29, 30, 35, 40, 45, 50, 50, 50, 50, 50,
                                            50, 65, 70, 75, 75, 75, 75, 75, 85, 90, 90, 90, 95, 100};

double MarkerSnapUp(ProjektInfo* projekt, double position) {
  return views::SnapPosition(projekt, position, 1.0);
}
}  // namespace

// Clearing the read flag makes GetArrangerCursorColor read the skin again on its next call.
void ResetMarkerKeyState() {
  MarkerKeyRepeatSum = 0;
  MarkerCursorColourRead = false;
  MarkerCursorColour = RGB(255, 0, 0);
}

double GetSnapUnit(ProjektInfo* projekt) { return MarkerSnapUp(projekt, 1.0); }

// Unit 2 is one frame; 6, 5 and 4 are the ruler's main tick, its sub tick and a hundredth of the
// sub tick. Ticks of 44100 and 8820 give 44100, 8820 and 88.2. Without a usable ruler these fall
// back to the snap unit. A null project gives 0, which StepPosition takes as no movement.
double GetStepSize(ProjektInfo* projekt, int32_t unit) {
  if (!projekt) return 0;
  if (unit == 2) {
    if (const std::optional<double> samples = views::SamplesPerFrame(projekt)) return *samples;
    return projekt->pi_FrameRate > 0 ? projekt->pi_Periods / projekt->pi_FrameRate : GetSnapUnit(projekt);
  }
  double main = 0, sub = 0;
  if (projekt->pi_BexView && projekt->pi_SampleInfos > 0 && views::RulerTickSteps(projekt, &main, &sub) && main > 0) {
    double five = sub > 0 ? sub : main;
    if (unit == 6) return main;
    if (unit == 5) return five;
    if (unit == 4) return five / 100.0;
  }
  return GetSnapUnit(projekt);
}

int32_t StepPosition(ProjektInfo* projekt, MarkerListEntry* marker, int32_t steps, double step) {
  if (!projekt || !marker || step <= 0) return marker ? marker->mle_StartSample : 0;
  double position = marker->mle_StartSample;
  // The position is first rounded to the nearest multiple of the step, then moved. With step 1000,
  // one step from 1400 leads to 2000 and from 1600 to 3000; zero steps only align.
  double k = std::round(position / step);
  double p = std::ceil((k + steps) * step);
  // Without the views every snap keeps its position, whatever the unit.
  double unit = views::SnapPositionInActiveView(projekt, 100, 1.0, 6);
  auto snap = [&](double value, double rounding) { return views::SnapPositionInActiveView(projekt, value, rounding, 6); };
  // A target closer than one snap unit could snap back to the old position and the marker would be
  // stuck, so it is snapped in the direction of travel. Otherwise the nearest snap position is
  // taken.
  if (std::fabs(p - position) < unit && steps != 0) p = snap(p, p > position ? 1.0 : 0.0);
  else p = snap(p, 0.5);
  if (p < 0) p = 0;
  // Only the integer range is kept here; MoveCursorEntry applies the project size.
  if (p > INT_MAX - 1) p = INT_MAX - 1;
  return static_cast<int32_t>(p);
}

void StepMarker(ProjektInfo* projekt, MarkerListEntry* marker, int32_t steps, double step, int32_t margin, uint32_t flags) {
  if (!projekt || !marker) return;
  MoveCursorEntry(projekt, marker, StepPosition(projekt, marker, steps, step), margin, flags, nullptr);
}

void StepStartMarkerByFrames(ProjektInfo* projekt, int32_t steps, int32_t margin) {
  StepMarker(projekt, FindCursorEntry(projekt, MARKER_START, nullptr), steps, GetStepSize(projekt, 2), margin, 0);
}

void StepStartMarkerByRuler(ProjektInfo* projekt, int32_t steps, int32_t margin) {
  StepMarker(projekt, FindCursorEntry(projekt, MARKER_START, nullptr), steps, GetStepSize(projekt, 6), margin, 0);
}

// Judges by the zoom of the first visible track and by the range start, not by the marker itself.
// A range start on the view's end sample counts as not visible.
bool IsStartMarkerVisible(ProjektInfo* projekt) {
  if (!projekt || projekt->pi_SampleInfos <= 0) return false;
  int32_t view = projekt->pi_ActiveView > 0 ? projekt->pi_ActiveView % kViewsPerProjekt : 0;
  int32_t first = projekt->pi_VisibleStartChannels[view];
  // The index is checked first because the track found with it is used without a null test.
  if (first < 0 || first >= projekt->pi_SampleInfos) return false;
  auto* track = GetTrackAtIndex(projekt, first);
  const SampleInfoView& zoom = track->si_View[view];
  int32_t left = projekt->pi_RangeInfo.ri_Left;
  return zoom.siv_StartSample <= left && left < zoom.siv_EndSample;
}

void SetPositionMarker(ProjektInfo* projekt, int32_t number, bool fromPlayPosition) {
  if (!projekt) return;
  char name[kMarkerNameSize] = {};
  // Numbers up to 10 become the marker's name; higher ones ask the user. If the question is
  // declined the name is empty, and a marker is still set or moved under it.
  if (number > 10) {
    std::snprintf(name, sizeof(name), "%s", GetResStringOrDefault(1558, "Cursor"));
    if (!shell::AskMarkerName(name, sizeof(name))) name[0] = 0;
  } else {
    std::snprintf(name, sizeof(name), "%ld", static_cast<long>(number));
  }
  bool playing = playback::IsPlaying(projekt);
  bool atPlay = playing || fromPlayPosition;
  // Without a known play position the range start is used instead.
  int32_t position = atPlay ? playback::GetPlayPosition().value_or(projekt->pi_RangeInfo.ri_Left) : projekt->pi_RangeInfo.ri_Left;
  if (MarkerListEntry* marker = FindCursorEntry(projekt, MARKER_POSITION, name)) {
    marker->mle_StartSample = position;
    marker->mle_SetPosition = position;
    projekt->pi_ActiveCursor = marker;
    ResortCursorEntry(projekt, marker);
    NotifyCursorEntryChanged(projekt, marker, 3);
  } else {
    CursorPosition at{position, name};
    NotifyCursorEntryChanged(projekt, NewCursorEntry(projekt, MARKER_POSITION, &at, nullptr), 0);
  }
  RedrawMarkers(projekt);
  // A marker set at the play position adds no change count and no undo step.
  if (!atPlay) {
    IncProjektChangeCount(projekt);
    MarkerUndoStep(projekt);
  }
}

// 0x25 and 0x27 are the Windows codes of the left and right arrow keys, 0x10 and 0x11 those of
// Shift and Ctrl. Without Shift the key nudges, five times as far with Ctrl if the raster is on.
// With Shift it moves by one frame and speeds up while held.
void OnCursorKey(ProjektInfo* projekt, uint32_t key, int32_t repeat, uint32_t keyFlags, int32_t margin) {
  if (!projekt || (key != 0x25 && key != 0x27)) return;
  bool shift = shell::IsKeyDown(0x10);
  bool ctrl = shell::IsKeyDown(0x11);
  int32_t steps = 1;
  double step;
  if (!shift) {
    MarkerKeyRepeatSum = 0;
    step = GetNudgeStep(projekt, ctrl);
  } else if (keyFlags & kCursorKeyRepeat) {
    MarkerKeyRepeatSum += repeat;
    if (MarkerKeyRepeatSum < 2) {
      step = GetStepSize(projekt, 2);
    } else if (MarkerKeyRepeatSum < 48) {
      // The step count grows from 5 at sum 2 to 100 at sum 47. With a ruler, 100 steps of a
      // hundredth make one sub tick, which is the step used from 48 on, so the speed carries over.
      steps = kMarkerKeyAcceleration[MarkerKeyRepeatSum - 2];
      step = GetStepSize(projekt, 4);
    } else {
      step = GetStepSize(projekt, 5);
    }
  } else {
    MarkerKeyRepeatSum = 0;
    step = GetStepSize(projekt, 2);
  }
  MarkerListEntry* start = FindCursorEntry(projekt, MARKER_START, nullptr);
  if (!start) return;
  StepMarker(projekt, start, key == 0x25 ? -steps : steps, step, margin, 0x01);
  // Covers the cases in which the move did not scroll by itself, such as a negative margin.
  if (!IsStartMarkerVisible(projekt)) views::ScrollActiveView(projekt, start->mle_StartSample);
  NotifyCursorEntryChanged(projekt, start, 3);
}

COLORREF GetArrangerCursorColor() {
  if (!MarkerCursorColourRead) {
    // Set before reading, so a skin without the entry is not searched on each call and the colour
    // stays red. The rectangle's left, top and right hold red, green and blue, each cut to one
    // byte.
    MarkerCursorColourRead = true;
    RECT values{};
    if (ReadSkinRectWithOffset("ARRANGER", "CURSOR_COLOR", &values, nullptr, false))
      MarkerCursorColour = RGB(values.left & 0xFF, values.top & 0xFF, values.right & 0xFF);
  }
  return MarkerCursorColour;
}
