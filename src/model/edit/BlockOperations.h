// Block operations: one numbered operation applied to every object of a
// track, and around it the project-wide selection commands, the group ids
// that tie objects on several tracks together, the flag setters and the
// queries used for snapping.
#pragma once

#include <cstdint>

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;

// Operation codes of ApplyBlockOperationToTrack.
enum BlockOperation : int32_t {
  BLOCK_DELETE_SELECTED = 1,
  BLOCK_SELECT_SPAN = 2,
  BLOCK_DESELECT_SPAN = 3,
  BLOCK_TOGGLE = 4,
  BLOCK_SET_HOLD = 5,
  BLOCK_CLEAR_HOLD = 6,
  BLOCK_SPLIT = 7,
  BLOCK_SNAP_OFFSET = 8,
  BLOCK_DELETE_UNSELECTED = 9,
  BLOCK_DUPLICATE = 10,
  BLOCK_GROUP = 11,
  BLOCK_UNGROUP = 12,
  BLOCK_SELECT_GROUP = 13,
  BLOCK_COLOR = 14,
  BLOCK_NAME = 15,
  BLOCK_FRAME_COLOR = 18,
  BLOCK_DUPLICATE_MARKED = 20,
};

// ple_Flags bits of this family.
constexpr uint32_t PLE_HOLD = 0x4;
constexpr uint32_t PLE_COLOR_CHANGED = 0x1000;
constexpr uint32_t PLE_TO_DUPLICATE = 0x400000;
constexpr uint32_t PLE_SELECTION_CHANGED = 0x800000;
constexpr uint32_t PLE_GROUP_MEMBER_HIDDEN = 0x2000000;
// si_TrackFlags: the mixer switch and its saved copy.
constexpr uint32_t TRACK_SWITCH = 0x1;
constexpr uint32_t TRACK_SWITCH_SAVED = 0x2;
// Draw mode table flags.
constexpr uint64_t DRAWMODE_FULL_REDRAW_ON_DELETE = 0x2000;
constexpr uint64_t DRAWMODE_NO_SELECT_ALL = 0x400000000ull;

constexpr int32_t kMaxGroupId = 59999;
// The last position an edit may produce.
constexpr int64_t kLargestEditPosition = 0x7FFFFFFE;

bool IsArrangement(const ProjektInfo* projekt);
uint64_t GetDrawModeFlags(const ProjektInfo* projekt);

// value is a position, an id, a colour or (operation 15) the address of a name.
int32_t ApplyBlockOperationToTrack(SampleInfo* track, intptr_t value, int32_t end, int32_t op);
int32_t DuplicateObjectInPlace(SampleInfo* track, PlayListEntry* object);
int32_t DuplicateObjectShifted(SampleInfo* track, PlayListEntry* object, int32_t shift);

int32_t DeselectObjectsInRange(ProjektInfo* projekt, int32_t start, int32_t end);
void SelectAllObjects(ProjektInfo* projekt);
void ToggleObjectSelection(ProjektInfo* projekt);
void SetHoldBitOfSelectedObjects(ProjektInfo* projekt);
void ClearHoldBitOfSelectedObjects(ProjektInfo* projekt);
void ApplyBlockOperationInRange(ProjektInfo* projekt, int32_t op, bool makeUndo);
// Mode 0 deletes the unselected objects, else the selected ones; with mode > 1
// no redraw and no undo step (the result is then mode).
intptr_t DeleteSelectedObjects(ProjektInfo* projekt, int32_t mode);
int32_t DuplicateSelectedObjects(ProjektInfo* projekt);
void ApplyBlockOperationToAllTracks(ProjektInfo* projekt, int32_t value, int32_t op);
void GroupSelectedObjects(ProjektInfo* projekt);
int32_t SelectObjectGroup(ProjektInfo* projekt, int32_t groupId);
void SetSnapOffsetAtCursor(ProjektInfo* projekt);
int32_t MarkObjectOrGroup(ProjektInfo* projekt, PlayListEntry* object, uint32_t bits);
void UnmarkObjectOrGroup(ProjektInfo* projekt, PlayListEntry* object, uint32_t bits, bool redraw);

void SetTrackObjectFlags(SampleInfo* track, uint32_t bits);
void ClearTrackObjectFlags(SampleInfo* track, uint32_t bits);
void ClearObjectFlagsInProjekt(ProjektInfo* projekt, uint32_t bits);
void SetTrackObjectFlagsWhere(SampleInfo* track, uint32_t anyOf, uint32_t bits);
void SetObjectFlagsWhere(ProjektInfo* projekt, uint32_t anyOf, uint32_t bits);
void ClearTrackObjectFlags3(SampleInfo* track, uint32_t bits, bool redraw);
void ClearObjectFlags3InProjekt(ProjektInfo* projekt, uint32_t bits, bool redraw);
void ClearObjectFlags3InAllProjekts(uint32_t bits, bool redraw);
void ClearTrackObjectStateBits(SampleInfo* track, uint32_t bits, bool redraw);
void ClearObjectStateBits(ProjektInfo* projekt, uint32_t bits, bool redraw);
void SaveAndSetTrackSwitches(ProjektInfo* projekt);
void RestoreTrackSwitches(ProjektInfo* projekt);
void ClearProjektFlagBitsInAllProjekts(uint32_t bits);

// Group ids.
int32_t IsGroupIdUsed(ProjektInfo* projekt, int32_t id);
int32_t IsGroupIdUsedElsewhere(ProjektInfo* projekt, int32_t id);
int32_t GetFreeGroupId();
int32_t GetNextFreeGroupId();
void ReplaceGroupId(ProjektInfo* projekt, int32_t oldId, int32_t newId);
void ReplaceGroupIdOfMarkedObjects(ProjektInfo* projekt, int32_t oldId, int32_t newId);
void RenewGroupIdsUsedElsewhere(ProjektInfo* projekt);
int32_t RenewGroupIdsOfMarkedObjects(ProjektInfo* projekt);
void RenewGroupIdsOfMarkedObjectsMapped(ProjektInfo* projekt);

// Queries.
PlayListEntry* FindFirstSelectedObject(ProjektInfo* projekt);
PlayListEntry* FindFirstObjectWithSourceKind(ProjektInfo* projekt, uint32_t kindFlags);
int32_t GetLongestSelectedObjectLength(ProjektInfo* projekt);
int32_t GetTrackSelectionExtent(SampleInfo* track, int32_t* start, int32_t* end);
int32_t GetNearestObjectEdgeOnTrack(ProjektInfo* projekt, SampleInfo* track, int32_t pos, int32_t best,
                                    uint32_t excludeBits);
int32_t GetNearestObjectEdge(ProjektInfo* projekt, int32_t pos, uint32_t excludeBits);
int32_t GetDistanceToNextEdgeOnTrack(SampleInfo* track, int32_t pos);
int32_t GetDistanceToNextEdge(ProjektInfo* projekt, int32_t pos);
int32_t GetDistanceToPreviousEdgeOnTrack(SampleInfo* track, int32_t pos);
int32_t GetDistanceToPreviousEdge(ProjektInfo* projekt, int32_t pos);
