// Markers and cursors: the sorted marker list of a project, creation and
// deletion, the searches, and the move with linked start and end markers.
#pragma once

#include <cstdint>

#include "records/Marker.h"
#include "records/Projekt.h"
#include "platform/win/WinTypes.h"

// MoveCursorEntry flags.
constexpr uint32_t MCE_NO_MARK_IN_RANGE = 0x01;
// Each flag is one bit of the same uint32_t, so flags combine with |: MCE_GROW_SIZE | MCE_GLUE is
// 0x06.
constexpr uint32_t MCE_GROW_SIZE = 0x02;
constexpr uint32_t MCE_GLUE = 0x04;
constexpr uint32_t MCE_NO_REDRAW = 0x08;
constexpr uint32_t MCE_NO_PICTURE = 0x10;
constexpr uint32_t MCE_NO_LINKED_MOVE = 0x20;
constexpr uint32_t MCE_NO_GROUPING = 0x40;
constexpr uint32_t MCE_WANTED_DISTANCE = 0x80;
// The values jump from 0x80 to 0x200 and then to 0x800: 0x100 and 0x400 have no name in this list,
// so a new flag can't simply take double the last value above it.
constexpr uint32_t MCE_MARK_WITH_POSITION = 0x200;
constexpr uint32_t MCE_THREADED_PICTURE = 0x800;

// The range record of MoveCursorEntry: two pairs of positions.
struct MarkerMoveRange {
  // The fields have no default values: a local record declared without {} holds indeterminate
  // numbers until each one is set.
  int32_t mmr_Left;
  int32_t mmr_Right;
  int32_t mmr_SecondLeft;
  int32_t mmr_SecondRight;
};

const char* GetMarkerLabel(int32_t type);
const char* GetMarkerTypeName(int32_t type);
bool IsPositionMarker(const MarkerListEntry* marker);
bool IsRangeBoundaryMarker(const MarkerListEntry* marker);
bool IsPickableMarker(const MarkerListEntry* marker);

MarkerListEntry* NewCursorEntry(ProjektInfo* projekt, int32_t type, const CursorPosition* position,
                                const MarkerListEntry* templateMarker);
void DeleteCursorEntry(ProjektInfo* projekt, MarkerListEntry* marker);
// Takes a bare list and the address of its counter instead of a project, so the caller must pass
// the counter that belongs to that list.
void FreeCursorList(MinList* list, int32_t* count);
void DeleteCursorEntriesInRange(ProjektInfo* projekt, int32_t from, int32_t to, const char* text, bool redraw);
void AddStartEndMarkersAtRange(ProjektInfo* projekt);
// The target comes first here, but the two range copies below take the source first. Their
// projects have the same type, so swapped arguments still compile.
void CopyMarkerEntry(MarkerListEntry* target, const MarkerListEntry* source);
void CopyMarkersOfRange(ProjektInfo* source, ProjektInfo* target, int32_t from, int32_t to);
void CopyMarkersWithOffset(ProjektInfo* source, ProjektInfo* target, int32_t offset, int32_t extra);
void InsertCursorEntrySorted(ProjektInfo* projekt, MarkerListEntry* marker);
// Writing a new sort key into an entry doesn't move its node, so the list is out of order until
// the entry is placed again.
void ResortCursorEntry(ProjektInfo* projekt, MarkerListEntry* marker);

MarkerListEntry* FindCursorEntry(ProjektInfo* projekt, int32_t type, const char* name);
MarkerListEntry* FindCursorEntryByName(ProjektInfo* projekt, const char* text);
MarkerListEntry* FindNextCursorEntryOfType(MarkerListEntry* marker, int32_t type);
// An int32_t has no null, so a failed search can only come back as a number; the entry variant
// below can tell the two cases apart by pointer.
int32_t FindNeighbourCursorPos(ProjektInfo* projekt, int32_t position, int32_t direction, int32_t typeA, int32_t typeB);
MarkerListEntry* FindNeighbourCursorEntry(ProjektInfo* projekt, int32_t position, int32_t direction, int32_t typeA,
                                          int32_t typeB);
int32_t GetDistanceToPrevMarker(ProjektInfo* projekt, int32_t position, int32_t mode);
int32_t GetDistanceToNextMarker(ProjektInfo* projekt, int32_t position, int32_t mode);
int32_t GetStartMarkerPos(ProjektInfo* projekt);
int32_t GetEndMarkerPos(ProjektInfo* projekt);
int32_t GetLastStartMarkerPos(ProjektInfo* projekt);
int32_t GetFirstEndMarkerPos(ProjektInfo* projekt);
MarkerListEntry* GetEndForStart(ProjektInfo* projekt, MarkerListEntry* marker);
MarkerListEntry* GetStartForEnd(ProjektInfo* projekt, MarkerListEntry* marker);

void MoveCursorEntry(ProjektInfo* projekt, MarkerListEntry* marker, int32_t newPos, int32_t margin, uint32_t flags,
                     MarkerMoveRange* range);
// The name comes before the type, the reverse of FindCursorEntry; a literal 0 converts to either
// parameter, so the compiler won't catch every mix-up.
void SetCursorEntry(ProjektInfo* projekt, const char* name, int32_t type, int32_t position);
void SetStartAndEndMarkers(ProjektInfo* projekt, int32_t left, int32_t right);
void SetStartMarkerPos(ProjektInfo* projekt, int32_t position, bool scrollOnly);
void MoveStartMarkerAndScroll(ProjektInfo* projekt, int32_t position);
void MoveStartMarkerToBegin(ProjektInfo* projekt);
void MoveEndMarkerToMovieEnd(ProjektInfo* projekt);
void JumpToPositionMarker(ProjektInfo* projekt, int32_t number);
void DeletePositionMarkers(ProjektInfo* projekt);
void DistributePositionMarkers(ProjektInfo* projekt);
double GetNudgeStep(ProjektInfo* projekt, bool big);
void NudgeStartMarkerLeft(ProjektInfo* projekt);
double GetSnapUnit(ProjektInfo* projekt);
double GetStepSize(ProjektInfo* projekt, int32_t unit);
// The step is a double and the result a whole position, so pass the step unrounded: three steps of
// 1.5 span 4.5, but 6 if the step is first rounded to 2.
int32_t StepPosition(ProjektInfo* projekt, MarkerListEntry* marker, int32_t steps, double step);
void StepMarker(ProjektInfo* projekt, MarkerListEntry* marker, int32_t steps, double step, int32_t margin, uint32_t flags);
void StepStartMarkerByFrames(ProjektInfo* projekt, int32_t steps, int32_t margin);
void StepStartMarkerByRuler(ProjektInfo* projekt, int32_t steps, int32_t margin);
bool IsStartMarkerVisible(ProjektInfo* projekt);
void SetPositionMarker(ProjektInfo* projekt, int32_t number, bool fromPlayPosition);
// Key flag bit 0x4000: the key was already down (auto-repeat).
// Key flags of OnCursorKey: the key was already down (auto-repeat).
constexpr uint32_t kCursorKeyRepeat = 0x4000;
// keyFlags is the high word of the WM_KEYDOWN lParam, where bit 30 becomes 0x4000. In the whole
// lParam, 0x4000 would be part of the repeat count.
void OnCursorKey(ProjektInfo* projekt, uint32_t key, int32_t repeat, uint32_t keyFlags, int32_t margin);
// A COLORREF keeps red in the low byte, so 0x0000FF is red. The colour is kept after its first
// read until ResetMarkerKeyState.
COLORREF GetArrangerCursorColor();
// Test hook: the cursor colour is read again on next use, the repeat sum starts at 0.
void ResetMarkerKeyState();
void NudgeStartMarkerRight(ProjektInfo* projekt);
