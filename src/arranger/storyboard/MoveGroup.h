// Storyboard cells as move groups: an object of the storyboard's main track
// with everything that belongs to it (the transitions around it, the object
// it carries on the next track, its overlay picture, its linked and grouped
// objects). Groups are gathered into lists, taken out of the tracks and put
// back at a cell index; the storyboard's edit commands and its cell drag are
// built on them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "videofx/transitions/TransitionInfo.h"

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;

// The transition between two cells as the storyboard carries it: the
// transition record, read from and put back onto the overlap an object keeps
// with its successor (cells stay end to end while they are moved).
void ReadCellTransition(CTransitionInfo* record, const PlayListEntry* object);
// Puts the transition on the object (as the one after it); a record without
// a length gives none.
void ApplyCellTransition(const CTransitionInfo& record, PlayListEntry* object);

// ple_ViewFlags: the transition code treats the object as having no predecessor.
constexpr uint32_t PLEV_NO_PREDECESSOR = PLEV_INTRO_MARK;
// ple_StoryBoardObjectType.
constexpr int32_t SB_ROLE_NONE = 0;
constexpr int32_t SB_ROLE_CELL = 1;
constexpr int32_t SB_ROLE_COMPANION = 4;

struct MoveGroupEntry {
  PlayListEntry* object = nullptr;  // the object, or in a copied group its duplicate
  std::unique_ptr<CTransitionInfo> following;  // main entry only
  PlayListEntry* previous = nullptr;           // main entry only
  std::unique_ptr<CTransitionInfo> preceding;  // main entry only
  PlayListEntry* next = nullptr;               // main entry only
  SampleInfo* track = nullptr;
  int32_t trackIndex = 0;
  ProjektInfo* projekt = nullptr;
  PlayListEntry* copiedFrom = nullptr;
};

// The first entry is the cell's main object.
struct MoveGroup {
  std::vector<std::unique_ptr<MoveGroupEntry>> entries;
};

struct MoveGroupList {
  std::vector<std::unique_ptr<MoveGroup>> groups;
  bool empty() const { return groups.empty(); }
};

// Building and releasing.
bool AddObjectToMoveGroup(MoveGroup* group, PlayListEntry* object, SampleInfo* track, ProjektInfo* projekt,
                          bool copy);
// Null when an addition fails (the objects are kept).
MoveGroup* BuildMoveGroup(PlayListEntry* object, SampleInfo* track, ProjektInfo* projekt, bool copy);
void MergeMoveGroup(MoveGroupList* list, MoveGroup* group);
bool AddObjectCellToList(MoveGroupList* list, PlayListEntry* object, SampleInfo* track, ProjektInfo* projekt,
                         bool copy);
int32_t AddSelectedCellsToList(MoveGroupList* list, ProjektInfo* projekt, bool copy);
// With freeObjects the objects (which must be in no track) are unlocked and freed.
void FreeMoveGroup(MoveGroup* group, bool freeObjects);
void FreeMoveGroupList(MoveGroupList* list, bool freeObjects);
void RemoveObjectFromMoveGroup(MoveGroup* group, PlayListEntry* object);
MoveGroupEntry* FindMoveGroupEntry(MoveGroup* group, const PlayListEntry* object);
PlayListEntry* GetMoveGroupMainObject(const MoveGroup* group);

// Moving.
void RemoveMoveGroupsFromTracks(MoveGroupList* list);
bool InsertMoveGroupsAt(MoveGroupList* list, ProjektInfo* projekt, SampleInfo* track, int32_t index, bool copyAgain,
                        bool unselect);
void ShiftMoveGroup(MoveGroup* group, ProjektInfo* projekt, int32_t offset);
void RemapGroupIds(ProjektInfo* projekt, const std::map<int32_t, int32_t>& map);
void AdjustIndexForSelectedCells(SampleInfo* track, PlayListEntry* dragged, int32_t* index);

// Roles: cells of the first track and their companions.
int32_t MarkStoryboardRoles(ProjektInfo* projekt, int32_t status);
PlayListEntry* FindCellCompanion(ProjektInfo* projekt, PlayListEntry* object);

// Small helpers the cells use.
bool IsTransitionObject(const PlayListEntry* object);
bool IsVisualObject(const PlayListEntry* object);
int32_t GetObjectIndexInTrack(SampleInfo* track, const PlayListEntry* object);
