// The entry point through which every programmatic move and trim of an
// object passes, its wrappers, and the marking of an object's partners.
#pragma once

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;

// EditObjectPosition flags.
constexpr uint32_t EOP_RESPECT_LOCKS = 0x01;
// Also adjusts the projekt size and is handed on to the end of an intelligent drag.
constexpr uint32_t EOP_REDRAW = 0x02;
// Moves the object alone, without marking its group.
constexpr uint32_t EOP_NO_GROUP = 0x04;
constexpr uint32_t EOP_PREPARE_FLAG = 0x08;
// Switches CurrentMouseMode to object mode for the length of the call.
constexpr uint32_t EOP_SINGLE_OBJECT_MODE = 0x10;
// Passed to the drag engine as DRAG_LIMIT_ONLY.
constexpr uint32_t EOP_LIMIT_ONLY = 0x20;

// Edit mode switches of the drag engine.
constexpr int32_t EDIT_POSITION_TRIM_START = 1;
constexpr int32_t EDIT_POSITION_TRIM_END = 2;
constexpr int32_t EDIT_POSITION_SLIP_START = 3;

// The deltas go in as wishes and come out as what the drag left in them. Either pointer may be
// null and then counts as 0. A null object returns 0 and leaves both untouched.
int32_t EditObjectPosition(ProjektInfo* projekt, int32_t* timeDelta, int32_t* trackDelta, PlayListEntry* object,
                           int32_t extra, uint32_t flags);
void ClearEditPositionModes();
int32_t MoveObjectByEx(ProjektInfo* projekt, int32_t timeDelta, int32_t trackDelta, PlayListEntry* object, int32_t extra,
                       uint32_t flags);
int32_t MoveObjectBy(ProjektInfo* projekt, int32_t timeDelta, int32_t trackDelta, PlayListEntry* object, uint32_t flags);
int32_t TrimObjectStart(ProjektInfo* projekt, int32_t timeDelta, PlayListEntry* object, int32_t extra, uint32_t flags);
int32_t TrimObjectStartBy(ProjektInfo* projekt, int32_t timeDelta, PlayListEntry* object, uint32_t flags);
int32_t TrimObjectEnd(ProjektInfo* projekt, int32_t timeDelta, PlayListEntry* object, int32_t extra, uint32_t flags);
int32_t TrimObjectEndBy(ProjektInfo* projekt, int32_t timeDelta, PlayListEntry* object, uint32_t flags);
int32_t ShiftObjectSampleStart(ProjektInfo* projekt, int32_t timeDelta, PlayListEntry* object, int32_t extra, uint32_t flags);
void SlideObjectSource(ProjektInfo* projekt, int32_t shift, PlayListEntry* object);
// False means a null argument; a delta of 0 succeeds without touching anything.
bool RepositionObjectWithArgs(ProjektInfo* projekt, PlayListEntry* object, int32_t timeDelta);
bool RepositionObject(ProjektInfo* projekt, PlayListEntry* object, int32_t timeDelta);

// Must be paired with RestoreObjectSelection before the next save.
void SaveObjectSelection(ProjektInfo* projekt);
void RestoreObjectSelection(ProjektInfo* projekt);
void MarkObjectAndPartners(ProjektInfo* projekt, PlayListEntry* object, uint32_t bits, bool skipTitle);
void UnmarkObjectAndPartners(ProjektInfo* projekt, PlayListEntry* object, uint32_t bits, bool skipTitle);
