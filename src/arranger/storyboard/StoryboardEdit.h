// The storyboard's versions of the edit commands (delete, cut, copy, paste,
// duplicate), the storyboard clipboard, the insertion of a new object as a
// cell, the length change of a cell and the join of an object with its
// seamless continuation. The document's handlers call these instead of the
// timeline versions while the movie shows a storyboard draw mode.
#pragma once

#include <cstdint>

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;
struct MoveGroup;
struct MoveGroupList;

// Command ids.
constexpr int32_t ID_STORYBOARD_DUPLICATE = 33121;  // Ctrl+D
constexpr int32_t ID_JOIN_WITH_NEXT = 33501;

// The clipboard: cells that are in no track. Emptied by the next cut or copy
// and freed when all movies close.
MoveGroupList* GetStoryboardClipboard();
void FreeStoryboardClipboard();

int32_t StoryboardDeleteCells(ProjektInfo* projekt, bool undo);
inline int32_t StoryboardDelete(ProjektInfo* projekt) { return StoryboardDeleteCells(projekt, true); }
int32_t StoryboardCut(ProjektInfo* projekt, bool undo, bool redraw);
int32_t StoryboardCopy(ProjektInfo* projekt);
int32_t StoryboardPaste(ProjektInfo* projekt, bool redraw);
bool StoryboardCanPaste();
// Ctrl+D: the selected cells are duplicated in front of the first of them.
int32_t StoryboardDuplicate(ProjektInfo* projekt);

bool InsertObjectCellAt(PlayListEntry* object, PlayListEntry* companion, ProjektInfo* projekt, SampleInfo* track,
                        int32_t index, uint32_t flags);
// The movie's size follows its last object in a storyboard draw mode; the
// new size, or 0 when nothing changed.
int32_t UpdateStoryboardMovieSize(ProjektInfo* projekt);

// Length of a cell; the length that resulted, -1 without a cell.
int32_t ChangeObjectCellLength(PlayListEntry* object, int32_t length);
int32_t ChangeMoveGroupLength(MoveGroup* group, int32_t length, ProjektInfo* projekt);
int32_t FitTransitionsToLength(MoveGroup* group, int32_t length, ProjektInfo* projekt);

PlayListEntry* GetSeamlessSuccessor(PlayListEntry* object);
bool JoinSelectedWithNext(ProjektInfo* projekt);
bool CanJoinSelectedWithNext(ProjektInfo* projekt);
