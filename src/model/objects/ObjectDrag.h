// The object drag engine: one mouse drag in the arranger, or one programmatic
// position edit, changes every object that takes part at once. A global set
// of edit mode switches says what is dragged; each object decides which
// operation it takes part in; a limiting pass reduces the common delta until
// every taking-part object accepts it; the applying pass performs the
// operations, moves the objects to their target tracks and re-sorts them.
#pragma once

#include <cstdint>

#include "model/edit/BlockOperations.h"

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;

// The seven edit mode switches; none set means the objects move as a whole.
struct EditModeSwitches {
  int32_t trimStart;
  int32_t trimEnd;
  int32_t startFade;
  int32_t endFade;
  int32_t volume;
  int32_t slipStart;
  int32_t slideSource;
};
extern EditModeSwitches DragSwitches;

// Switch numbers for SetEditModeSwitch; 1..3 are the ones programmatic edits set.
constexpr int32_t DRAG_SWITCH_TRIM_START = 1;
constexpr int32_t DRAG_SWITCH_TRIM_END = 2;
constexpr int32_t DRAG_SWITCH_SLIP_START = 3;
constexpr int32_t DRAG_SWITCH_START_FADE = 4;
constexpr int32_t DRAG_SWITCH_END_FADE = 5;
constexpr int32_t DRAG_SWITCH_VOLUME = 6;
constexpr int32_t DRAG_SWITCH_SLIDE_SOURCE = 7;

void ClearEditModeSwitches();
void SetEditModeSwitch(int32_t which);
bool AnyEditModeSwitch();

// Lock switches of the program's options word; an object with PLE_HOLD
// (ple_Flags 0x4) is held back from the locked operation.
constexpr uint32_t LOCK_MOVES = 0x8000;
constexpr uint32_t LOCK_VOLUME = 0x10000;
constexpr uint32_t LOCK_FADES = 0x20000;
constexpr uint32_t LOCK_TRIMS = 0x40000;
// ple_Flags2: an element the slide show maker added.
constexpr uint32_t PLE2_SLIDESHOW_ELEMENT = 0x80000;
// Source kinds the engine tells apart.
constexpr uint32_t KIND_EFFECT_OBJECT = 0x4000;  // no fades, no volume, no neighbours' overlap
constexpr uint32_t KIND_NO_ATTACH = 0x14000;

// ApplyObjectDrag flags.
constexpr uint32_t DRAG_IGNORE_LOCKS = 0x1;
constexpr uint32_t DRAG_LIMIT_ONLY = 0x2;
constexpr uint32_t DRAG_NO_OVERLAP_UPDATE = 0x4;

// Drag outline styles.
constexpr int32_t DRAG_OUTLINE_VOLUME = 0;
constexpr int32_t DRAG_OUTLINE_TRIM_START = 1;
constexpr int32_t DRAG_OUTLINE_TRIM_END = 2;
constexpr int32_t DRAG_OUTLINE_START_FADE = 3;
constexpr int32_t DRAG_OUTLINE_END_FADE = 4;
constexpr int32_t DRAG_OUTLINE_MOVE = 5;

// Draws the outline of the object in the style of the drag's switches (none
// while the video recorder runs).
void DrawDragFeedback(ProjektInfo* projekt, SampleInfo* track, PlayListEntry* object, int32_t a, int32_t b);

// Drag memory: the first and last track with taking-part objects (-1 when
// none), the grabbed object's start and the grabbed position.
struct DragMemory {
  int32_t firstTrack;
  int32_t lastTrack;
  int32_t grabbedStart;
  int32_t grabbedPosition;
};
extern DragMemory DragState;

int32_t ApplyObjectDrag(ProjektInfo* projekt, ProjektInfo* target, int32_t* timeDelta, int32_t* trackDelta,
                        PlayListEntry* grabbed, int32_t extra, uint32_t flags);
void DecideObjectMode(bool intelligent, PlayListEntry* object, const PlayListEntry* grabbedCopy, bool* moveNextStart,
                      bool* movePrevEnd, bool* plainMove);
int32_t GetDragReferencePosition(PlayListEntry* object);
int32_t GetStartFadeEnd(PlayListEntry* object);
int32_t GetEndFadeStart(PlayListEntry* object);
void SnapDragDelta(ProjektInfo* projekt, PlayListEntry* object, int32_t* delta);
void PrepareObjectDrag(ProjektInfo* projekt, PlayListEntry* grabbed, int32_t position, int32_t trackIndex);
// The same for a press in a view; the device context and flags are the view's.
void PrepareObjectDragAt(void* dc, ProjektInfo* projekt, PlayListEntry* grabbed, int32_t position, int32_t trackIndex,
                         uint32_t flags);
void EndIntelligentDrag(ProjektInfo* projekt, bool redraw);
void MarkTouchingObjects(ProjektInfo* projekt, PlayListEntry* object, int32_t trackIndex);
int32_t SelectAttachedFollowers(ProjektInfo* projekt, int32_t fromTime);
bool IsObjectExemptFromAttach(PlayListEntry* object);
void ComputeDraggedTrackRange(ProjektInfo* projekt);
// Whether the intelligent mode is in force for the project.
bool IsIntelligentDrag(const ProjektInfo* projekt);
