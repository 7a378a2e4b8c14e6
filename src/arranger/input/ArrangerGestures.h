// The arranger's mouse gestures on objects: a press picks the object and
// the handle under the pointer and chooses what the drag does, each move
// turns the pointer's travel into a snapped time delta and a track delta for
// the drag engine, the release finishes with redraws, notifications and one
// undo step, and a double click opens what fits the object. The same
// gestures give the lasso, scrubbing, envelope drawing, cutting and
// copy-dragging. Pixels are those of the project's active view.
#pragma once

#include <cstdint>

#include "model/objects/Scrubbing.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;
struct ObjectHandleRects;
class CStoryBoardMouseHandler;

// Which handle a press chose (what the drag does or which command follows).
enum GestureHandle : int32_t {
  GESTURE_NONE = 0,
  GESTURE_MOVE,
  GESTURE_TRIM_START,
  GESTURE_TRIM_END,
  GESTURE_START_FADE,
  GESTURE_END_FADE,
  GESTURE_VOLUME,
  GESTURE_POINT_DRAG,
  GESTURE_COMMAND,
};

// Gesture state: one gesture at a time.
struct ArrangerGestureState {
  PlayListEntry* grabbed;
  ProjektInfo* dragProjekt;
  ProjektInfo* pointerProjekt;
  int32_t grabbedTrack = -1;
  int32_t referencePosition;
  int32_t lastPointerPosition;
  int32_t pressX;
  int32_t pressY;
  int32_t pressTime;
  int32_t snappedPressPosition;
  GestureHandle handle;
  bool armed;
  bool moved;
  bool copied;
  bool envelopeUndoDue;
  bool drawUndoDue;
  bool envelopeArmed;
  bool pointDragArmed;
  bool previewing;
  bool slipping;
  bool wasSelected;
  int32_t gridLineX = -1;  // -1 when the press was not on a grid line
  int32_t pendingCommand;
  RECT volumeRect;
  int32_t latestEndBefore;
  // Lasso.
  int32_t lassoState;  // 2 while active
  int32_t lassoAnchorX, lassoAnchorY, lassoX, lassoY;
  int32_t lassoAnchorTime, lassoTime;
  int32_t lassoAnchorTrack = -1, lassoTrack = -1;
  ProjektInfo* lassoProjekt;
  // Envelope editing.
  PlayListEntry* envelopeObject;
  int32_t envelopePosition;
  int32_t envelopeValue;
  PlayListEntry* lastNotifiedObject;
  // The storyboard's mouse handler of the gesture, released at the next press.
  CStoryBoardMouseHandler* storyboardHandler;
};
extern ArrangerGestureState GestureState;
// A fresh gesture state: the storyboard's handler of the last gesture is
// released and a running scrub is forgotten as well.
void ResetGestureState();

constexpr int32_t kNarrowObjectPixels = 12;
constexpr int32_t kCopyDragPixels = 5;
constexpr int32_t kGridLineSlop = 5;
constexpr int32_t kGridLinesChecked = 30;
constexpr double kPitchDeadZone = 0.05;
constexpr double kMaxPitch = 7.0;
// Edit mode bits of the mouse mode.
constexpr uint32_t EDITMODE_KEEP_TRACK = 0x200;
constexpr uint32_t EDITMODE_CUT_AT_POINTER = 0x800;
constexpr uint32_t EDITMODE_DELETE_AT_ONCE = 0x1000;  // the delete mouse mode
// The command a body press runs on an object marked as a style transition
// when the view has a click command.
constexpr int32_t kStyleTransitionClickCommand = 920;
// Notification events.
constexpr int32_t kEventObjectMoved = 3;
constexpr int32_t kEventStartTrimmed = 12;
constexpr int32_t kEventEndTrimmed = 13;
constexpr int32_t kEventObjectChanged = 16;
constexpr int32_t kEventObjectSelected = 19;

void ArrangerMouseDown(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys, bool noBody = false);
void ArrangerMouseMove(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys, bool dragging = true);
void ArrangerMouseUp(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys);
void ArrangerDoubleClick(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys);

// The pitch in semitones a pointer at y sets on the volume handle in the
// pitch mode: the middle is none, the top the largest; a small dead zone.
double PitchAtHandleY(const RECT& handle, int32_t y);
bool PtInRectInclusive(const RECT* rect, int32_t x, int32_t y);
bool HitTestObject(PlayListEntry* object, ProjektInfo* projekt, int32_t trackIndex, int32_t x, int32_t y,
                   ObjectHandleRects* handles, bool checkPrevious);
PlayListEntry* FindObjectAt(ProjektInfo* projekt, int32_t x, int32_t y);
PlayListEntry* FindObjectAtInTrack(ProjektInfo* projekt, int32_t x, int32_t y, SampleInfo* track);
SampleInfo* FindTrackAtViewPoint(ProjektInfo* projekt, int32_t x, int32_t y);
int32_t SnapDragPosition(ProjektInfo* projekt, int32_t position);
void DrawLasso(ProjektInfo* projekt);
void SelectObjectsInLasso(ProjektInfo* projekt);
void SelectObjectsInSpan(ProjektInfo* projekt, PlayListEntry* object, int32_t trackIndex);
void MarkTracksWithSelection(ProjektInfo* projekt);
void ResetTrackTempData(ProjektInfo* projekt);
void RedrawChangedTracks(ProjektInfo* projekt, uint32_t flags, int32_t cursor);
void RedrawTracksAtIndexes(ProjektInfo* projekt, int32_t first, int32_t second);
bool GetObjectViewPosition(ProjektInfo* projekt, PlayListEntry* object, SampleInfo* track, int32_t* x, int32_t* yBottom);

void ResetObjectPitch(PlayListEntry* object, bool redraw);
bool IsClientPointOverExplorer(ProjektInfo* projekt, int32_t x, int32_t y);
void ShowExplorerTrash();
