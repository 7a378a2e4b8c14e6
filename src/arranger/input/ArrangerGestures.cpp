/*
 * Turns mouse presses, moves, releases and double clicks in the arranger into selections, object
 * drags, fades, volume and envelope edits. A press clears the shared GestureState and is offered
 * in a fixed order to scrubbing, the envelope mode, the objects of the track, the storyboard's
 * handler, a grid line and at last the lasso. Whichever takes it leaves its marks in that state,
 * and moves and the release act on those marks alone, so press, move and release have to arrive in
 * this order. Moves change the model step by step, while the undo state for a drag is made once at
 * the release.
 */
#include "arranger/input/ArrangerGestures.h"

#include "arranger/draw/CompleteView.h"
#include "arranger/draw/DrawServices.h"
#include "arranger/draw/ViewRedraw.h"
#include "arranger/geometry/GeometryServices.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/geometry/ZoomScroll.h"
#include "arranger/input/CMouseHandler.h"
#include "arranger/input/GestureServices.h"
#include "arranger/storyboard/CellActions.h"
#include "arranger/input/ObjectHandles.h"
#include "arranger/view/ViewShellServices.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/log/Logger.h"
#include "core/memory/EditModes.h"
#include "model/edit/EmptyObjects.h"
#include "core/memory/ProgramBase.h"
#include "model/edit/BlockOperations.h"
#include "model/edit/SplitDelete.h"
#include "model/edit/TempoVolume.h"
#include "model/objects/ArrangementServices.h"
#include "model/objects/EffectTable.h"
#include "model/objects/ObjectDrag.h"
#include "model/objects/ObjectEditServices.h"
#include "model/objects/ObjectOverlaps.h"
#include "arranger/input/RubberBandView.h"
#include "model/objects/RubberBands.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Lookups.h"
#include "model/records/Objects.h"
#include "model/records/Undo.h"
#include "records/Ranges.h"
#include "model/services/Notifications.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/services/Traversal.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"
#include "model/records/PlaybackServices.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"

// There is a single state for the whole program, so one gesture runs at a time. It holds its own
// project pointers, because a drag can begin in one project and end in another.
ArrangerGestureState GestureState;

namespace {

// A fresh gesture state; a scrub keeps running across presses.
void ResetGesture() {
  // This also drops lastNotifiedObject and the pointer to the storyboard's handler, so callers
  // save the first and release the second before they call it.
  GestureState = ArrangerGestureState{};
}

// Source kinds the gestures tell apart.
constexpr uint32_t kSoundKinds = 0x3;
// The document command "Audio cleaning...".
constexpr UINT kAudioCleaningCommand = 33472;
constexpr uint32_t kEnvelopeSoundKinds = KIND_AUDIO;   // 0x23
constexpr uint32_t kNoPitchKinds = 0x16010;
// The explorer folder that takes objects dropped from the arranger.
constexpr int32_t kExplorerTrashFolder = 14;
// Storyboard commands of the thumbnail corners (the first item has its own).
constexpr int32_t kThumbnailCommands[2] = {1009, 1010};
constexpr int32_t kFirstThumbnailCommands[2] = {987, 4397};
// Play switch of the audio preview and the one scrubbing clears.
constexpr uint32_t kPreviewPlaySwitches = 136;
// Pitch flags of the tempo parameters.
constexpr uint32_t kPitchFlags = 515;
constexpr uint32_t kResetPitchFlags = 514;

// Playback and the editing snap, which the drag engine shares.
const ObjectEditServices& GestureViews() { return GetObjectEditServices(); }



int32_t PixelToTime(ProjektInfo* projekt, int32_t x) { return ActiveViewXToSample(projekt, x); }
int32_t TimeToPixel(ProjektInfo* projekt, int32_t t) { return ActiveViewSampleToX(projekt, t); }
int32_t TrackIndexAt(ProjektInfo* projekt, int32_t x, int32_t y) { return GetTrackIndexAtPoint(projekt, x, y); }
bool TrackRectOf(ProjektInfo* projekt, int32_t index, RECT* rect) { return ActiveTrackRect(projekt, index, rect); }
bool IsEmptyHandleRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

template <typename Visit>
void ForEachGestureObject(ProjektInfo* projekt, Visit visit) {
  if (!projekt) return;
  int32_t index = 0;
  for (SampleInfo* track : TracksOf(projekt)) {
    // The index also rises for tracks without objects, so it stays the track's position in the
    // project and can be compared with hit-test results.
    for (PlayListEntry* object : SafeObjectsOf(track)) visit(track, index, object);
    ++index;
  }
}

void GestureDeselectAll(ProjektInfo* projekt) {
  ForEachGestureObject(projekt, [](SampleInfo*, int32_t, PlayListEntry* o) {
    // Only objects that were selected get the change mark, so unselected ones are not marked for
    // redrawing.
    if (o->ple_Flags & PLE_SELECTED) o->ple_Flags = (o->ple_Flags & ~PLE_SELECTED) | PLE_SELECTION_CHANGED;
  });
}

// A group id of 0 means the object belongs to no group; otherwise the whole group is selected with
// it.
void SelectWithGroup(ProjektInfo* projekt, PlayListEntry* object) {
  object->ple_Flags |= PLE_SELECTED | PLE_CHANGED | PLE_SELECTION_CHANGED;
  if (object->ple_GroupId) SelectObjectGroup(projekt, object->ple_GroupId);
}

void RedrawSelections(ProjektInfo* projekt) { RedrawChangedSelections(projekt); }

void RunObjectCommand(ProjektInfo* projekt, PlayListEntry* object, int32_t command) {
  gestures::ObjectCommand(projekt, object, command);
}

bool IsAltDown() {
  return shell::IsKeyDown(VK_MENU);
}

// Decides whether the volume handle sets pitch instead of volume. It holds only in the draw mode,
// for kinds outside the mask and for a tempo algorithm other than 1.
bool IsPitchMode(PlayListEntry* object) {
  if (!IsEditModeActive(EDITMODE_DRAW) || (ObjectKind(object) & kNoPitchKinds)) return false;
  return gestures::ObjectTempoAlgorithm(object) != 1;
}

// The value of a y pixel inside a handle rectangle: its top is the largest.
int64_t HandleFraction(const RECT& rect, int32_t y, int64_t span) {
  // For a handle from 100 to 200 and a span of 65535, y = 150 gives 50 * 65535 / 100 = 32767. A
  // pointer above or below the handle holds the limit value, and a handle without height gives 0.
  const int64_t height = rect.bottom - rect.top;
  if (height <= 0) return 0;
  int64_t value = (static_cast<int64_t>(rect.bottom) - y) * span / height;
  if (value < 0) value = 0;
  if (value > span) value = span;
  return value;
}

int32_t NotificationFor(GestureHandle handle) {
  switch (handle) {
    case GESTURE_MOVE: return kEventObjectMoved;
    case GESTURE_TRIM_START: return kEventStartTrimmed;
    case GESTURE_TRIM_END: return kEventEndTrimmed;
    // Fades and the volume have no event of their own and are reported as a general change.
    default: return kEventObjectChanged;
  }
}

// The handle under the pointer, first match wins.
GestureHandle ChooseHandle(ProjektInfo* projekt, int32_t trackIndex, PlayListEntry* object, const ObjectHandleRects& h,
                           int32_t x, int32_t y, bool firstItem) {
  // Besides choosing, this can act: the rotate and reverse marks run their command at once and
  // return GESTURE_NONE, which the caller later turns into a move. The order of the tests decides
  // where handles overlap, with the body last because it lies under the others.
  ArrangerGestureState& g = GestureState;
  const uint32_t kind = ObjectKind(object);
  const bool effectKind = (kind & KIND_EFFECT_OBJECT) != 0;
  for (int i = 0; i < 2; ++i) {
    if (PtInRectInclusive(&h.ohr_Thumbnail[i], x, y)) {
      // A positive pendingCommand is a view command; the object commands below are stored negated,
      // and PressOnObject tells the two apart by the sign.
      g.pendingCommand = firstItem ? kFirstThumbnailCommands[i] : kThumbnailCommands[i];
      return GESTURE_COMMAND;
    }
  }
  if ((kind & SF_PICTURE) && PtInRectInclusive(&h.ohr_Rotate, x, y)) {
    RunObjectCommand(projekt, object, OGC_ROTATE_QUARTER);
    return GESTURE_NONE;
  }
  if (PtInRectInclusive(&h.ohr_Title, x, y)) {
    g.pendingCommand = -OGC_EDIT_TITLE;
    return GESTURE_COMMAND;
  }
  if (PtInRectInclusive(&h.ohr_Length, x, y)) {
    g.pendingCommand = -OGC_LENGTH_DIALOG;
    return GESTURE_COMMAND;
  }
  // The mark counts only for effect objects and objects with a style transition; for others the
  // press falls through to the tests below.
  if (PtInRectInclusive(&h.ohr_Reverse, x, y) && (effectKind || HasStyleTransitionMark(object))) {
    RunObjectCommand(projekt, object, OGC_TOGGLE_REVERSE);
    return GESTURE_NONE;
  }
  // For effect objects the fade and volume tests are skipped, so a press there can still reach the
  // edges or the body.
  if (!effectKind && PtInRectInclusive(&h.ohr_StartFade, x, y)) return GESTURE_START_FADE;
  if (!effectKind && PtInRectInclusive(&h.ohr_EndFade, x, y)) return GESTURE_END_FADE;
  if (PtInRectInclusive(&h.ohr_LeftEdge, x, y)) return GESTURE_TRIM_START;
  if (PtInRectInclusive(&h.ohr_RightEdge[0], x, y) || PtInRectInclusive(&h.ohr_RightEdge[1], x, y))
    return GESTURE_TRIM_END;
  if (!effectKind && PtInRectInclusive(&h.ohr_Volume, x, y)) {
    // The rectangle is kept from the press, so later moves measure the pointer against a fixed
    // handle even when the object is drawn anew.
    g.volumeRect = h.ohr_Volume;
    return GESTURE_VOLUME;
  }
  // The points of a shown envelope are drawn over the body: a press on one
  // drags the point, anywhere else on the body the object.
  if (object->ple_ShownRubberBand != -1 && SelectRubberPointAt(projekt, trackIndex, object, x, y))
    return GESTURE_POINT_DRAG;
  if (PtInRectInclusive(&h.ohr_Body, x, y)) {
    // A view with a click command runs it (chosen by the object's kind) instead of moving.
    const int32_t click = gestures::ViewClickCommand(projekt, object);
    if (click == 0) return GESTURE_MOVE;
    g.pendingCommand = HasStyleTransitionMark(object) ? kStyleTransitionClickCommand : click;
    return GESTURE_COMMAND;
  }
  return GESTURE_NONE;
}

void SetSwitchesFor(GestureHandle handle) {
  // Clearing first leaves at most one switch set. A move leaves none, which MoveArmedDrag takes as
  // the sign of a plain move.
  ClearEditModeSwitches();
  switch (handle) {
    case GESTURE_TRIM_START: SetEditModeSwitch(DRAG_SWITCH_TRIM_START); break;
    case GESTURE_TRIM_END: SetEditModeSwitch(DRAG_SWITCH_TRIM_END); break;
    case GESTURE_START_FADE: SetEditModeSwitch(DRAG_SWITCH_START_FADE); break;
    case GESTURE_END_FADE: SetEditModeSwitch(DRAG_SWITCH_END_FADE); break;
    case GESTURE_VOLUME: SetEditModeSwitch(DRAG_SWITCH_VOLUME); break;
    default: break;
  }
}

// Records the press, chooses the handle, updates the selection and prepares the drag. After that
// the drag is disarmed again if an edit mode or a command takes the press for itself.
void PressOnObject(ProjektInfo* projekt, int32_t trackIndex, PlayListEntry* object, const ObjectHandleRects& handles,
                   int32_t x, int32_t y, uint32_t keys) {
  ArrangerGestureState& g = GestureState;
  g.grabbed = object;
  g.dragProjekt = projekt;
  g.pointerProjekt = projekt;
  g.grabbedTrack = trackIndex;
  g.pressX = x;
  g.pressY = y;
  // Later steps measure the pointer's way in samples from this time, so the object does not jump
  // to the pointer when the drag begins.
  g.pressTime = PixelToTime(projekt, x);
  g.lastPointerPosition = g.pressTime;
  SetCurrentObject(projekt, object, false);
  NotifyObjectEvent(projekt, object, kEventObjectSelected);

  SampleInfo* track = GetTrackAtIndex(projekt, trackIndex);
  // Compares list nodes: the object is the first item if its node heads the track's object list.
  // It only selects which pair of thumbnail commands applies.
  const bool firstItem = track && GetHead(&track->si_PlayListEntryList) == &object->ple_MinNode;
  ClearEditModeSwitches();
  g.handle = ChooseHandle(projekt, trackIndex, object, handles, x, y, firstItem);
  // Narrow objects can only be moved.
  if (TimeToPixel(projekt, object->ple_TempEndZeit) - TimeToPixel(projekt, object->ple_StartZeit) < kNarrowObjectPixels &&
      g.handle != GESTURE_COMMAND && g.handle != GESTURE_NONE && g.handle != GESTURE_POINT_DRAG)
    g.handle = GESTURE_MOVE;
  // Has to come after narrow objects were turned into moves; otherwise a switch for trimming or
  // fading would still be set and the drag would not be a plain move.
  SetSwitchesFor(g.handle);
  if (g.handle == GESTURE_POINT_DRAG) g.pointDragArmed = true;

  const bool ctrl = (keys & MK_CONTROL) != 0;
  const bool shift = (keys & MK_SHIFT) != 0;
  // Read before the selection changes below, because a Ctrl click toggles against this state at
  // the release.
  g.wasSelected = (object->ple_Flags & PLE_SELECTED) != 0;
  // Pressing an object that is already selected keeps the rest of the selection, so several
  // objects can be dragged together. Only a release without a move reduces the selection to this
  // one.
  if (!ctrl && !shift && !(object->ple_Flags & PLE_SELECTED)) GestureDeselectAll(projekt);
  if (shift && !ctrl) SelectObjectsInSpan(projekt, object, trackIndex);
  SetMediaRangeFromObject(object->ple_SourceProjekt, object);
  SelectWithGroup(projekt, object);

  // The storyboard has no drag along the time line. Elsewhere ClampedTrackDelta later reads the
  // range of dragged tracks from DragState.
  if (!IsStoryboardDrawMode(projekt)) {
    PrepareObjectDrag(projekt, object, g.pressTime, trackIndex);
    ComputeDraggedTrackRange(projekt);
  }
  UpdateOverlapAutoOffsets(projekt);
  RedrawSelections(projekt);
  // Stretching starts its tempo adaption at the press, so an undo state is due at the release even
  // if the pointer never moves.
  if (g.handle == GESTURE_TRIM_END && IsEditMode(ID_MOUSEMODE_STRETCH)) {
    RunObjectCommand(projekt, object, OGC_START_TEMPO_ADAPTION);
    g.drawUndoDue = true;
  }
  // Kept to tell at the release whether the drag made the movie longer.
  g.latestEndBefore = GetEndOfLastObject(projekt, false);

  // Anywhere else on the object the press moves it.
  if (g.handle == GESTURE_NONE) g.handle = GESTURE_MOVE;
  // Commands and point drags do not move the object. The assignment before this makes a rotate or
  // reverse press count as a move too.
  g.armed = g.handle != GESTURE_COMMAND && g.handle != GESTURE_POINT_DRAG;
  // The reference is the border being dragged, so snapping pulls that border to the grid and not
  // the pointer, which may be somewhere inside the object.
  switch (g.handle) {
    case GESTURE_START_FADE: g.referencePosition = GetStartFadeEnd(object); break;
    case GESTURE_END_FADE: g.referencePosition = GetEndFadeStart(object); break;
    case GESTURE_TRIM_END: g.referencePosition = object->ple_EndZeit; break;
    default: g.referencePosition = object->ple_StartZeit; break;
  }
  // The start of a slip drag, whose steps are differences between snapped pointer times.
  g.snappedPressPosition = SnapDragPosition(projekt, g.pressTime);
  MarkTracksWithSelection(projekt);

  if (IsEditModeActive(EDITMODE_DELETE_AT_ONCE)) {
    g.armed = false;
    DeleteSelectedObjects(projekt, 1);
    AdjustProjektSize(projekt, 0, 1, 1);
    // Clearing the grabbed object makes the release leave early, so nothing touches the deleted
    // object there.
    g.grabbed = nullptr;
  } else if (IsEditModeActive(EDITMODE_CUT_AT_POINTER)) {
    // The cut itself is made at the release, at the place where the button comes up.
    g.armed = false;
  } else if (IsEditModeActive(EDITMODE_PREVIEW)) {
    g.armed = false;
    if ((ObjectKind(object) & kSoundKinds) && gestures::PreviewsObjects()) {
      g.previewing = true;
      // The release puts these switches back; a saved value of -1 means that nothing is stored.
      projekt->pi_SavedPlaySwitches = static_cast<int32_t>(projekt->pi_PlaySwitches);
      projekt->pi_PlaySwitches = kPreviewPlaySwitches;
      gestures::PreviewObjects(projekt, object, FindLinkedPartnerObject(projekt, object));
    }
  }

  if (g.handle == GESTURE_COMMAND) {
    // Runs at the end, when the selection and the current object already match the press, so the
    // command finds them in place.
    if (g.pendingCommand > 0) {
      gestures::RunViewCommand(projekt, g.pendingCommand);
    } else {
      RunObjectCommand(projekt, object, -g.pendingCommand);
    }
    g.pendingCommand = 0;
    g.armed = false;
    g.handle = GESTURE_NONE;
  }
}

bool PressOnGridLine(ProjektInfo* projekt, int32_t x) {
  int32_t xs[kGridLinesChecked];
  const int32_t count = ActiveViewGridLines(projekt, xs, kGridLinesChecked);
  // The second condition protects the array if more lines are reported than it can hold.
  for (int32_t i = 0; i < count && i < kGridLinesChecked; ++i) {
    if (std::abs(xs[i] - x) <= kGridLineSlop) {
      // Stores the pointer's x and not the line's, so the first move scrolls by the pointer's own
      // way without a jump of a few pixels.
      GestureState.gridLineX = x;
      return true;
    }
  }
  return false;
}

// Both corners start at the pressed point, in pixels for drawing and in samples and track numbers
// for selecting. State 2 is what the move and release code tests for a running lasso.
void StartLasso(ProjektInfo* projekt, int32_t x, int32_t y, int32_t trackIndex) {
  ArrangerGestureState& g = GestureState;
  g.lassoState = 2;
  g.lassoAnchorX = g.lassoX = x;
  g.lassoAnchorY = g.lassoY = y;
  g.lassoAnchorTime = g.lassoTime = PixelToTime(projekt, x);
  g.lassoAnchorTrack = g.lassoTrack = trackIndex;
  g.lassoProjekt = projekt;
  DrawLasso(projekt);
}

// The track delta of a plain move: the dragged tracks stay inside the project.
int32_t ClampedTrackDelta(ProjektInfo* projekt, int32_t trackIndex) {
  ArrangerGestureState& g = GestureState;
  // The track stays the same in the storyboard, during a trim, fade, volume or slip, in the
  // keep-track mode and when the pointer is over no track.
  if (IsStoryboardDrawMode(projekt) || AnyEditModeSwitch() || IsEditModeActive(EDITMODE_KEEP_TRACK) || trackIndex < 0)
    return 0;
  int32_t delta = trackIndex - g.grabbedTrack;
  // A negative entry in DragState means no range is known, and the grabbed track stands in for it.
  const int32_t first = DragState.firstTrack < 0 ? g.grabbedTrack : DragState.firstTrack;
  const int32_t last = DragState.lastTrack < 0 ? g.grabbedTrack : DragState.lastTrack;
  ProjektInfo* target = g.pointerProjekt ? g.pointerProjekt : projekt;
  // With tracks 1 to 2 dragged and track 2 grabbed, a pointer over track 0 asks for -2; as 1 - 2
  // is below 0, the delta becomes -1 and the block stops at the top.
  if (first + delta < 0) delta = -first;
  if (last + delta > target->pi_SampleInfos - 1) delta = target->pi_SampleInfos - 1 - last;
  return delta;
}

// One step of an object drag: make a copy if Ctrl asks for one, switch to slipping if Alt is down,
// work out the time and track deltas, apply them and redraw. Deltas are taken from where the
// object is now, so repeated steps do not add up.
void MoveArmedDrag(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys) {
  ArrangerGestureState& g = GestureState;
  PlayListEntry* grabbed = g.grabbed;
  if (!grabbed) return;
  const bool ctrl = (keys & MK_CONTROL) != 0;
  const bool plainMove = !AnyEditModeSwitch();
  if (ctrl && !g.copied) {
    if (!plainMove) return;
    // With Ctrl nothing happens until the pointer leaves this small square. Until then moved stays
    // false, so a slightly shaky Ctrl click is still a click that toggles the selection.
    if (std::abs(x - g.pressX) <= kCopyDragPixels && std::abs(y - g.pressY) <= kCopyDragPixels) return;
    if (grabbed->ple_Flags & PLE_SELECTED) {
      // In the intelligent mode the drag marks name the objects to copy.
      const bool intelligent = IsIntelligentDrag(projekt);
      ApplyBlockOperationInRange(projekt, intelligent ? BLOCK_DUPLICATE_MARKED : BLOCK_DUPLICATE, false);
      // The copy lies right after its original and carries the selection on.
      if (PlayListEntry* copy = NextObject(grabbed)) g.grabbed = grabbed = copy;
      // Makes sure that one gesture copies once, however many moves follow with Ctrl held.
      g.copied = true;
    } else {
      SelectWithGroup(projekt, grabbed);
    }
  }
  const bool alt = IsAltDown();
  // Alt is read at every step and the switch is cleared again at the end of the step, so letting
  // go of the key turns the same drag back into a plain move.
  if (alt && !IsStoryboardDrawMode(projekt) && plainMove) {
    SetEditModeSwitch(DRAG_SWITCH_SLIP_START);
    g.slipping = true;
  }
  int32_t trackDelta = g.slipping ? 0 : ClampedTrackDelta(projekt, TrackIndexAt(projekt, x, y));
  const int32_t pointer = PixelToTime(projekt, x);
  // The dragged border keeps its distance from the pointer: with the border at 1000 and the press
  // at 1300, a pointer at 1800 gives 1500, which is then snapped.
  const int32_t reference = g.referencePosition + (pointer - g.pressTime);
  const int32_t snapped = SnapDragPosition(projekt, reference);
  int32_t timeDelta;
  if (DragSwitches.startFade)
    timeDelta = snapped - GetStartFadeEnd(grabbed);
  else if (DragSwitches.endFade)
    timeDelta = snapped - GetEndFadeStart(grabbed);
  else if (DragSwitches.trimEnd)
    timeDelta = snapped - grabbed->ple_EndZeit;
  else if (g.slipping)
    timeDelta = SnapDragPosition(projekt, pointer) - g.snappedPressPosition;
  else
    timeDelta = snapped - grabbed->ple_StartZeit;
  // The volume handle uses only the pointer's height; time plays no part, so its delta is 0. The
  // value comes from the rectangle kept at the press.
  if (DragSwitches.volume) {
    timeDelta = 0;
    if (IsPitchMode(grabbed)) {
      const double pitch = PitchAtHandleY(g.volumeRect, y);
      const float factor = GetPlayListEntryTempoFactor(grabbed, TSPS_RES_FLAG_USER_DEFINED_EFFECT, projekt);
      SetPlayListEntryTSPSResParams(grabbed, factor, static_cast<float>(pitch), kPitchFlags, projekt);
    } else {
      SetObjectVolume(grabbed, static_cast<int32_t>(HandleFraction(g.volumeRect, y, kVolumeUnity)), false, false, false);
    }
    grabbed->ple_Flags |= PLE_CHANGED;
    // An object that begins before the end of this one is marked as well, since the two overlap.
    PlayListEntry* next = GetNextVisibleObject(grabbed);
    if (next && next->ple_StartZeit < grabbed->ple_EndZeit) next->ple_Flags |= PLE_CHANGED;
  }
  // With Shift the object keeps its time and can only change tracks.
  if (keys & MK_SHIFT) timeDelta = 0;
  // Both deltas are passed by address, and the code after the call takes what is then in them as
  // the amount really applied.
  ApplyObjectDrag(g.dragProjekt ? g.dragProjekt : projekt, g.pointerProjekt ? g.pointerProjekt : projekt, &timeDelta,
                  &trackDelta, grabbed, 0, 0);
  // Follows the object, so the next step measures its track delta from the track it is on now.
  g.grabbedTrack += trackDelta;
  // A slip step is measured from the press; what was applied counts as done.
  if (g.slipping) g.snappedPressPosition += timeDelta;
  g.moved = true;
  g.lastPointerPosition = pointer;
  // The value 2 leaves the cursor out of the redraw.
  RedrawChangedTracks(projekt, 0, 2);
  // The outline follows each step, in the style of the drag (slip included).
  DrawDragFeedback(projekt, GetTrackOfObjectAnyProjekt(grabbed), grabbed, 0, 0);
  if (g.slipping) {
    // Cleared after the outline is drawn, which still needs the slip switch. Left set, it would
    // make the next step look like something other than a plain move.
    DragSwitches.slipStart = 0;
    g.slipping = false;
  }
}

}  // namespace

// ---------------------------------------------------------------- state

void ResetGestureState() {
  // The handler has to be released before the reset, which would lose the only pointer to it held
  // here.
  if (GestureState.storyboardHandler) ReleaseStoryboardGestureHandler(GestureState.storyboardHandler);
  ResetGesture();
  ResetScrubState();
}

// ---------------------------------------------------------------- geometry and hits

double PitchAtHandleY(const RECT& handle, int32_t y) {
  // The handle's middle is zero, its top the highest and its bottom the lowest pitch. For 100 to
  // 200, y = 150 gives 32767 - 32768 = -1, a tiny pitch that the dead zone below turns into
  // exactly 0.
  const int64_t value = HandleFraction(handle, y, 65535) - 32768;
  double pitch = static_cast<double>(value) * kMaxPitch / 32768.0;
  if (pitch > kMaxPitch) pitch = kMaxPitch;
  if (pitch < -kMaxPitch) pitch = -kMaxPitch;
  if (std::fabs(pitch) < kPitchDeadZone) pitch = 0.0;
  return pitch;
}

bool PtInRectInclusive(const RECT* rect, int32_t x, int32_t y) {
  // An empty rectangle has to be refused first: as the borders count as inside, an all-zero
  // rectangle would otherwise be hit at point 0,0.
  if (!rect || IsEmptyHandleRect(*rect)) return false;
  return x >= rect->left && x <= rect->right && y >= rect->top && y <= rect->bottom;
}

bool HitTestObject(PlayListEntry* object, ProjektInfo* projekt, int32_t trackIndex, int32_t x, int32_t y,
                   ObjectHandleRects* handles, bool checkPrevious) {
  if (!object) return false;
  const bool storyboard = IsStoryboardDrawMode(projekt);
  // In the storyboard a transition is not hit itself; the object before it answers for it further
  // down.
  if (storyboard && (object->ple_Flags2 & PLE2_TRANSITION)) return false;
  // Tested before the track's rows, so a press on a thumbnail corner counts even where it lies
  // outside the row or the object's span.
  if (handles && (PtInRectInclusive(&handles->ohr_Thumbnail[0], x, y) || PtInRectInclusive(&handles->ohr_Thumbnail[1], x, y)))
    return true;
  RECT track;
  if (!TrackRectOf(projekt, trackIndex, &track) || y < track.top || y > track.bottom) return false;
  const int32_t left = TimeToPixel(projekt, object->ple_StartZeit);
  const int32_t right = TimeToPixel(projekt, object->ple_EndZeit);
  if (x >= left && x <= right) return true;
  // A transition object belongs to the object before it: a press on the
  // transitions that follow the object counts for the object.
  if (checkPrevious) {
    // Follows only the unbroken run of transitions behind the object and stops at the first
    // ordinary one, which answers for its own area.
    for (PlayListEntry* next = NextObject(object); next; next = NextObject(next)) {
      if (!(next->ple_Flags2 & PLE2_TRANSITION)) break;
      if (x >= TimeToPixel(projekt, next->ple_StartZeit) && x <= TimeToPixel(projekt, next->ple_EndZeit)) return true;
    }
  }
  // In the storyboard the area left of the first object belongs to it.
  if (storyboard) {
    SampleInfo* owner = GetTrackAtIndex(projekt, trackIndex);
    if (owner && ObjectOfNode(FirstNode(&owner->si_PlayListEntryList)) == object && x < left) return true;
  }
  return false;
}

SampleInfo* FindTrackAtViewPoint(ProjektInfo* projekt, int32_t x, int32_t y) {
  const int32_t index = TrackIndexAt(projekt, x, y);
  return index < 0 ? nullptr : GetTrackAtIndex(projekt, index);
}

PlayListEntry* FindObjectAt(ProjektInfo* projekt, int32_t x, int32_t y) {
  const int32_t index = TrackIndexAt(projekt, x, y);
  SampleInfo* track = index < 0 ? nullptr : GetTrackAtIndex(projekt, index);
  RECT rect;
  if (!track || !TrackRectOf(projekt, index, &rect) || y < rect.top || y > rect.bottom) return nullptr;
  const int32_t time = PixelToTime(projekt, x);
  // Searched from the end of the list, so of two overlapping objects the later one wins. Both
  // borders are excluded: a time exactly where two objects meet finds neither.
  for (PlayListEntry* o : ObjectsOfBackwards(track)) {
    if (time > o->ple_StartZeit && time < o->ple_EndZeit) return o;
  }
  return nullptr;
}

PlayListEntry* FindObjectAtInTrack(ProjektInfo* projekt, int32_t x, int32_t y, SampleInfo* track) {
  if (!track || FindTrackAtViewPoint(projekt, x, y) != track) return nullptr;
  const int32_t index = TrackIndexAt(projekt, x, y);
  RECT rect;
  if (!TrackRectOf(projekt, index, &rect) || y < rect.top || y > rect.bottom) return nullptr;
  // Unlike FindObjectAt this goes forwards, so the first match in the list wins, and it compares
  // pixels up to the temporary end instead of samples up to the real end.
  for (PlayListEntry* o : ObjectsOf(track)) {
    if (x > TimeToPixel(projekt, o->ple_StartZeit) && x < TimeToPixel(projekt, o->ple_TempEndZeit)) return o;
  }
  return nullptr;
}

int32_t SnapDragPosition(ProjektInfo* projekt, int32_t position) {
  // Without a snapping service the position comes back unchanged.
  if (!GestureViews().snapPositionRounded) return position;
  // MoveArmedDrag has to set slipping before it asks for a position, because the flag selects the
  // other snapping arguments here.
  if (GestureState.slipping) return GestureViews().snapPositionRounded(projekt, position, 0.0, 6);
  return GestureViews().snapPositionRounded(projekt, position, 0.5, 0);
}

void DrawLasso(ProjektInfo* projekt) {
  const ArrangerGestureState& g = GestureState;
  // Puts the corners in order, so the rectangle is valid whichever way the lasso was pulled.
  RECT rect{g.lassoAnchorX < g.lassoX ? g.lassoAnchorX : g.lassoX, g.lassoAnchorY < g.lassoY ? g.lassoAnchorY : g.lassoY,
            g.lassoAnchorX < g.lassoX ? g.lassoX : g.lassoAnchorX, g.lassoAnchorY < g.lassoY ? g.lassoY : g.lassoAnchorY};
  if (!gestures::DrawLassoRect(projekt, &rect)) TraceLog("Kein pDc in DrawLasso\n");
}

void SelectObjectsInLasso(ProjektInfo* projekt) {
  ArrangerGestureState& g = GestureState;
  const int32_t firstTrack = g.lassoAnchorTrack < g.lassoTrack ? g.lassoAnchorTrack : g.lassoTrack;
  const int32_t lastTrack = g.lassoAnchorTrack < g.lassoTrack ? g.lassoTrack : g.lassoAnchorTrack;
  const int32_t left = g.lassoAnchorTime < g.lassoTime ? g.lassoAnchorTime : g.lassoTime;
  const int32_t right = g.lassoAnchorTime < g.lassoTime ? g.lassoTime : g.lassoAnchorTime;
  ForEachGestureObject(projekt, [&](SampleInfo*, int32_t index, PlayListEntry* o) {
    if (index < firstTrack || index > lastTrack) return;
    // An overlap in time is enough; the object need not lie fully inside. One that only touches
    // the lasso's edge is not taken: with a lasso from 1000, an object ending at 1000 stays out.
    if (o->ple_StartZeit < right && left < o->ple_EndZeit) SelectWithGroup(projekt, o);
  });
  g.lassoAnchorTime = g.lassoTime = 0;
}

// Extends the selection to the block between what is selected and the pressed object. With
// 1000..2000 selected on track 0 and a press on 5000..6000 on track 2, everything wholly within
// 1000..6000 on tracks 0 to 2 is selected.
void SelectObjectsInSpan(ProjektInfo* projekt, PlayListEntry* object, int32_t trackIndex) {
  if (!projekt || !object) return;
  int64_t from = object->ple_StartZeit, to = object->ple_EndZeit;
  int32_t firstTrack = trackIndex, lastTrack = trackIndex;
  // The limits have to be complete before the second pass, because that pass selects objects and
  // would otherwise widen its own block.
  ForEachGestureObject(projekt, [&](SampleInfo*, int32_t index, PlayListEntry* o) {
    if (!(o->ple_Flags & PLE_SELECTED)) return;
    if (o->ple_StartZeit < from) from = o->ple_StartZeit;
    if (o->ple_EndZeit > to) to = o->ple_EndZeit;
    if (index < firstTrack) firstTrack = index;
    if (index > lastTrack) lastTrack = index;
  });
  ForEachGestureObject(projekt, [&](SampleInfo*, int32_t index, PlayListEntry* o) {
    if (index >= firstTrack && index <= lastTrack && o->ple_StartZeit >= from && o->ple_EndZeit <= to)
      SelectWithGroup(projekt, o);
  });
}

// Flags the tracks that RedrawChangedTracks will draw; ResetTrackTempData takes the flags back.
void MarkTracksWithSelection(ProjektInfo* projekt) {
  ForEachGestureObject(projekt, [](SampleInfo* track, int32_t, PlayListEntry* o) {
    if (o->ple_Flags & PLE_SELECTED) track->si_TrackTempDataStruct.si_ObjectsChanged = 1;
  });
}

void ResetTrackTempData(ProjektInfo* projekt) {
  if (!projekt) return;
  for (SampleInfo* track : TracksOf(projekt)) {
    track->si_TrackTempDataStruct.si_ObjectsChanged = 0;
    track->si_TrackTempDataStruct.si_ObjectsMoved = 0;
  }
}

void RedrawChangedTracks(ProjektInfo* projekt, uint32_t /*flags*/, int32_t cursor) {
  if (!projekt) return;
  for (SampleInfo* track : TracksOf(projekt)) {
    if (track->si_TrackTempDataStruct.si_ObjectsChanged || track->si_TrackTempDataStruct.si_ObjectsMoved)
      RedrawTrackInAllViews(projekt, track);
  }
  // Values 0 and 1 also draw the cursor, at the left end of the range; the calls during and after
  // a drag pass 2 and skip it.
  if (cursor <= 1)
    views::DrawCursorInAllViews(projekt, projekt->pi_RangeInfo.ri_Left, projekt->pi_RangeInfo.ri_Left);
}

void RedrawTracksAtIndexes(ProjektInfo* projekt, int32_t first, int32_t second) {
  if (!projekt) return;
  int32_t index = 0;
  for (SampleInfo* track : TracksOf(projekt)) {
    // Two equal indexes draw the track once, and an index that no track has draws nothing.
    if (index == first || index == second) RedrawTrackInAllViews(projekt, track);
    ++index;
  }
}

bool GetObjectViewPosition(ProjektInfo* projekt, PlayListEntry* object, SampleInfo* track, int32_t* x,
                           int32_t* yBottom) {
  RECT rect;
  // Without a rectangle for the track neither output is written. Either output pointer may be null
  // if the caller does not need the value.
  if (!projekt || !object || !TrackRectOf(projekt, GetTrackIndex(projekt, track), &rect)) return false;
  if (x) *x = TimeToPixel(projekt, object->ple_StartZeit);
  if (yBottom) *yBottom = rect.bottom;
  return true;
}

// ---------------------------------------------------------------- pitch and the explorer

void ResetObjectPitch(PlayListEntry* object, bool redraw) {
  if (!object) return;
  SetPlayListEntryTSPSResParams(object, 1.0f, 0.0f, kResetPitchFlags, nullptr);
  object->ple_Flags |= PLE_CHANGED;
  ProjektInfo* projekt = GetProjektOfObject(object);
  // The undo state is made after the change, as the other edits here do it. An object whose
  // project is not found is still reset, but gets neither undo state nor redraw.
  if (projekt) CreateUndoProjekt(projekt);
  if (redraw && projekt) RedrawVisibleTracks(projekt);
}

bool IsClientPointOverExplorer(ProjektInfo* projekt, int32_t x, int32_t y) {
  return gestures::IsClientPointOverExplorer(projekt, x, y);
}

void ShowExplorerTrash() {
  gestures::ShowExplorerFolder(kExplorerTrashFolder);
}

// ---------------------------------------------------------------- the gesture

void ArrangerMouseDown(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys, bool /*noBody*/) {
  // Saved across the reset, so a second envelope press on the same object does not report the
  // selection again.
  PlayListEntry* lastNotified = GestureState.lastNotifiedObject;
  // The storyboard's handler of the last gesture goes before a new one starts.
  if (GestureState.storyboardHandler) ReleaseStoryboardGestureHandler(GestureState.storyboardHandler);
  ResetGesture();
  ArrangerGestureState& g = GestureState;
  g.lastNotifiedObject = lastNotified;
  if (!projekt) return;
  // Clears the flags of the last gesture, so this one redraws only the tracks it changes itself.
  ResetTrackTempData(projekt);
  const int32_t trackIndex = TrackIndexAt(projekt, x, y);
  if (trackIndex < 0) {
    RedrawSelections(projekt);
    return;
  }
  const int32_t time = PixelToTime(projekt, x);

  // The scrub mode takes the press in any case, even when playback or Shift keeps a scrub from
  // starting.
  if (IsEditModeActive(EDITMODE_SCRUB)) {
    const bool playing = GestureViews().isPlaying && GestureViews().isPlaying(projekt);
    if (!playing && !(keys & MK_SHIFT)) StartScrubbing(projekt, kScrubRangeLength, time);
    return;
  }

  if (IsEditMode(ID_MOUSEMODE_RUBBER)) {
    PlayListEntry* object = FindObjectAt(projekt, x, y);
    // An audio object that shows no envelope yet gets its volume envelope switched on, so the same
    // press can already work on it.
    if (object && object->ple_ShownRubberBand == -1 && (ObjectKind(object) & kEnvelopeSoundKinds)) {
      RFXSetActive(object, RFX_VOLUME);
      object->ple_ShownRubberBand = RFX_VOLUME;
    }
    if (object && object->ple_ShownRubberBand != -1) {
      // The press only notes where the pointer is; points are written by the moves. A click
      // without a move therefore changes no point and makes no undo state.
      g.envelopeArmed = true;
      g.envelopeObject = object;
      g.envelopePosition = XToSourcePosition(projekt, object, x);
      g.envelopeValue = YToValue(projekt, trackIndex, object, y);
      if (object != g.lastNotifiedObject) {
        NotifyObjectEvent(projekt, object, kEventObjectSelected);
        g.lastNotifiedObject = object;
      }
      return;
    }
    SampleInfo* track = GetTrackAtIndex(projekt, trackIndex);
    const bool effectTrack = object && (ObjectKind(object) & KIND_EFFECT_OBJECT) && GetTrackOfObject(projekt, object) == track;
    // A press with no envelope to edit leaves the envelope mode, unless it is on an effect object
    // of this track. The tests below then see the object mode and treat it as an ordinary press.
    if (!effectTrack) {
      CurrentMouseMode = EditModeFromCommand(ID_MOUSEMODE_OBJECT);
      gestures::EffectDialogMouseModeChanged(ID_MOUSEMODE_OBJECT);
    }
  }

  if ((CurrentMouseMode == 0 || (CurrentMouseMode & EDITMODE_SINGLE)) && g.lassoState != 2) {
    SampleInfo* track = GetTrackAtIndex(projekt, trackIndex);
    if (track) {
      // Searched backwards, so of overlapping objects the later one is grabbed. The first hit
      // takes the press, and its handle rectangles go along so they are not computed twice.
      for (PlayListEntry* object : ObjectsOfBackwards(track)) {
        ObjectHandleRects handles{};
        ComputeObjectHandleRects(projekt, track, object, &handles);
        if (!HitTestObject(object, projekt, trackIndex, x, y, &handles, true)) continue;
        PressOnObject(projekt, trackIndex, object, handles, x, y, keys);
        return;
      }
    }
  }

  // No object hit: the storyboard's handler (storyboard view modes only) may take the press.
  g.storyboardHandler = CreateStoryboardGestureHandler(projekt);
  // A handler that declines the press stays stored and is still offered the moves that follow.
  if (g.storyboardHandler && StoryboardGestureDown(g.storyboardHandler, projekt, x, y, keys)) return;
  if (!IsStoryboardDrawMode(projekt) && PressOnGridLine(projekt, x)) {
    if (!(keys & MK_SHIFT)) GestureDeselectAll(projekt);
    return;
  }
  // Shift keeps the present selection, so a lasso can add to it.
  if (!(keys & MK_SHIFT)) GestureDeselectAll(projekt);
  StartLasso(projekt, x, y, trackIndex);
}

void ArrangerMouseMove(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys, bool /*dragging*/) {
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE) return;
  ArrangerGestureState& g = GestureState;
  // The tests run in a fixed order, and the first gesture that is active takes the move: grid
  // line, scrub, lasso, envelope, point, storyboard, and only then the object drag.
  if (g.gridLineX >= 0) {
    int32_t start = 0, end = 0;
    if (ActiveVisibleTimeRange(projekt, &start, &end)) {
      // The view moves against the pointer, so the picture follows it: from start 10000, a pointer
      // going from 12000 to 12500 gives a new left edge of 9500.
      int64_t left = static_cast<int64_t>(start) - (PixelToTime(projekt, x) - PixelToTime(projekt, g.gridLineX));
      if (left > projekt->pi_Size) left = projekt->pi_Size;
      if (left < 0) left = 0;
      AlignViewLeftAt(projekt, nullptr, static_cast<int32_t>(left));
    }
    // The view has scrolled under the pointer, so the next step has to start from this x.
    g.gridLineX = x;
    return;
  }
  if (IsScrubbing()) {
    MoveScrubPosition(projekt, PixelToTime(projekt, x));
    return;
  }
  if (g.lassoState == 2) {
    // The old rectangle is drawn once more before the corner changes, and the new one after it.
    // The release does the same, so each position is drawn in pairs.
    DrawLasso(projekt);
    const int32_t trackIndex = TrackIndexAt(projekt, x, y);
    RECT rect;
    if (trackIndex >= 0 && TrackRectOf(projekt, trackIndex, &rect)) {
      // Over a track the corner is held inside that track's rectangle. Outside the tracks it
      // follows the pointer freely, and the last track reached stays the lasso's end.
      g.lassoX = x < rect.left ? rect.left : (x > rect.right ? rect.right : x);
      g.lassoY = y < rect.top ? rect.top : (y > rect.bottom ? rect.bottom : y);
      g.lassoTrack = trackIndex;
    } else {
      g.lassoX = x;
      g.lassoY = y;
    }
    g.lassoTime = PixelToTime(projekt, g.lassoX);
    DrawLasso(projekt);
    return;
  }
  if (g.envelopeArmed && g.envelopeObject) {
    PlayListEntry* object = g.envelopeObject;
    const int32_t trackIndex = GetTrackIndexOfObject(projekt, object);
    const int32_t position = XToSourcePosition(projekt, object, x);
    const int32_t value = YToValue(projekt, trackIndex, object, y);
    // The points the pointer passed over since the last one go; the last one stays.
    if (FindObjectAt(projekt, x, y) == object)
      DeletePointsInRange(object, object->ple_ShownRubberBand, position, g.envelopePosition);
    AddRubberPoint(object, object->ple_ShownRubberBand, position, value, 0, true);
    g.envelopePosition = position;
    g.envelopeValue = value;
    // Only notes that an undo state is due; the release makes a single one for the whole stroke.
    g.envelopeUndoDue = true;
    object->ple_Flags |= PLE_CHANGED;
    return;
  }
  if (g.pointDragArmed && g.grabbed) {
    PlayListEntry* object = g.grabbed;
    RubberBand* band = FindRubberBand(object, object->ple_ShownRubberBand, false);
    RubberPoint* point = GetFirstSelectedPoint(object, object->ple_ShownRubberBand);
    if (!band || !point) return;
    int32_t stored = RubberSourceToStored(object, XToSourcePosition(projekt, object, x));
    auto* previous = reinterpret_cast<RubberPoint*>(GetPred(&point->rp_Node));
    auto* next = reinterpret_cast<RubberPoint*>(GetSucc(&point->rp_Node));
    // The point is held between its neighbours, so the list stays sorted by position; it may meet
    // a neighbour but not pass it.
    if (previous && stored < previous->rp_Position) stored = previous->rp_Position;
    if (next && stored > next->rp_Position) stored = next->rp_Position;
    point->rp_Position = stored;
    // The relative position is derived from the stored one and has to be renewed with it, or the
    // two would name different places.
    point->rp_RelativePosition = GetRubberPointRelative(object, RubberStoredToSource(object, stored));
    point->rp_Value = YToValue(projekt, g.grabbedTrack, object, y);
    object->ple_Flags |= PLE_CHANGED;
    g.envelopeUndoDue = true;
    char text[40];
    std::snprintf(text, sizeof(text), "%8ld %8ld", static_cast<long>(stored), static_cast<long>(point->rp_Value));
    view_shell::SetStatusText(text);
    return;
  }
  if (g.storyboardHandler && StoryboardGestureMove(g.storyboardHandler, projekt, x, y, keys)) return;
  if (g.armed) {
    // The project under the pointer may differ from dragProjekt, where the drag began; the drag
    // then carries the objects from one to the other.
    g.pointerProjekt = projekt;
    MoveArmedDrag(projekt, x, y, keys);
  }
}

void ArrangerMouseUp(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys) {
  ArrangerGestureState& g = GestureState;
  // Grid line and scrub end here without any of the click handling below, since neither has
  // grabbed an object.
  if (g.gridLineX >= 0) {
    g.gridLineX = -1;
    return;
  }
  if (IsScrubbing()) {
    StopScrubbing(projekt);
    return;
  }
  if (!projekt) return;
  bool undoMade = false;
  if (g.drawUndoDue) {
    RedrawChangedTracks(projekt, 0, 2);
    ResetTrackTempData(projekt);
    CreateUndoProjekt(projekt);
    g.drawUndoDue = false;
    // Tells the end of the drag that an undo state exists already, so one gesture does not make
    // two.
    undoMade = true;
  }
  if (g.envelopeArmed || g.pointDragArmed) {
    if (g.envelopeArmed) RedrawVisibleTracks(projekt);
    if (g.envelopeUndoDue) CreateUndoProjekt(projekt);
    g.envelopeArmed = g.pointDragArmed = g.envelopeUndoDue = false;
    g.envelopeObject = nullptr;
    // An envelope stroke ends here, so the object under it is neither reselected nor reported as
    // moved.
    return;
  }
  if (g.lassoState == 2) {
    DrawLasso(projekt);
    g.lassoState = 0;
    // With Ctrl held at the release the lasso selects nothing.
    if (!(keys & MK_CONTROL)) SelectObjectsInLasso(projekt);
    RedrawSelections(projekt);
    PlayListEntry* current = GetCurrentFlaggedObject(projekt, nullptr);
    // The current object should be one of the selected ones. If it is not, the object under the
    // pointer takes its place, or else the first selected one.
    if (!current || !(current->ple_Flags & PLE_SELECTED)) {
      PlayListEntry* under = FindObjectAt(projekt, x, y);
      if (!under) under = GetFirstSelectedObject(projekt, nullptr);
      if (under) SetCurrentObject(projekt, under, false);
    }
    return;
  }
  if (IsEditModeActive(EDITMODE_CUT_AT_POINTER)) {
    PlayListEntry* under = FindObjectAt(projekt, x, y);
    // Cuts only when the pointer comes up over a selected object; moved away to an empty place,
    // the press has no effect on the objects.
    if (under && (under->ple_Flags & PLE_SELECTED)) {
      SplitSelectedObjectsAt(projekt, SnapDragPosition(projekt, PixelToTime(projekt, x)));
      // Grouped objects that were cut get new group ids before the selection is lifted.
      RenewGroupIdsOfMarkedObjects(projekt);
      GestureDeselectAll(projekt);
      RedrawSelections(projekt);
      CreateUndoProjekt(projekt);
    }
  }
  if (g.previewing) {
    // Playback is stopped first, while the preview's play switches are still in force; after that
    // the saved ones return.
    if (GestureViews().stopPlayback) GestureViews().stopPlayback(projekt);
    if (projekt->pi_SavedPlaySwitches != -1) projekt->pi_PlaySwitches = static_cast<uint32_t>(projekt->pi_SavedPlaySwitches);
    projekt->pi_SavedPlaySwitches = -1;
    g.previewing = false;
  }
  PlayListEntry* grabbed = g.grabbed;
  if (!grabbed) return;
  bool grabbedRemoved = false;
  if (!IsStoryboardDrawMode(projekt)) EndIntelligentDrag(projekt, true);
  if (g.moved) {
    const bool plainMove = g.handle == GESTURE_MOVE;
    if (plainMove && IsClientPointOverExplorer(projekt, x, y)) ShowExplorerTrash();
    // Overlaps are settled first, then the project's size, so that the comparison of ends and the
    // redraw below see the final layout.
    ApplyOverlapRanges(projekt);
    AdjustProjektSize(projekt, 0, 1, 1);
    // A longer movie redraws whole views; without them, or when it kept its
    // length, the changed tracks are redrawn.
    const bool grew = GetEndOfLastObject(projekt, false) > g.latestEndBefore;
    if (!grew || !views::RedrawProjektViews(projekt, 1)) RedrawChangedTracks(projekt, 0, 2);
    ++projekt->pi_ChangeCount;
    // An object trimmed to nothing goes now; the grabbed one may be among them.
    if (grabbed->ple_StartSample == grabbed->ple_EndSample && !grabbed->ple_emo) grabbedRemoved = true;
    RemoveEmptyVirtualObjects(projekt);
    if (!undoMade) CreateUndoProjekt(projekt);
    ProjektInfo* other = g.pointerProjekt;
    // After a drag into another project the one it came from is redrawn too, and the window of the
    // target comes to the front.
    if (other && other != g.dragProjekt && g.dragProjekt) {
      views::RedrawProjektViews(g.dragProjekt, 1);
      shell::ActivateProjektWindow(other);
    }
  } else if (!(keys & MK_SHIFT)) {
    if (keys & MK_CONTROL) {
      // A Ctrl click toggles the object (and its group) against its state before the press.
      const bool select = !g.wasSelected;
      const int32_t group = grabbed->ple_GroupId;
      ForEachGestureObject(projekt, [&](SampleInfo*, int32_t, PlayListEntry* o) {
        // An ungrouped object is toggled alone. With a group, all members take the state of the
        // grabbed one, even if they differed before.
        if (o != grabbed && (group == 0 || o->ple_GroupId != group)) return;
        o->ple_Flags = (select ? o->ple_Flags | PLE_SELECTED : o->ple_Flags & ~PLE_SELECTED) | PLE_SELECTION_CHANGED;
      });
    } else {
      // A click without a move reduces a larger selection to this object and its group, which the
      // press put off in case a drag followed.
      GestureDeselectAll(projekt);
      SelectWithGroup(projekt, grabbed);
    }
    RedrawSelections(projekt);
  }
  if (!grabbedRemoved) NotifyObjectEvent(projekt, grabbed, g.moved ? NotificationFor(g.handle) : kEventObjectChanged);
  ClearEditModeSwitches();
  // The grabbed pointer stays set, but without this flag later moves no longer drag the object.
  g.armed = false;
}

void ArrangerDoubleClick(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t /*keys*/) {
  // The delete mouse mode ignores double clicks. It is known by its bit: its
  // command (491) is not among the mode commands, so a test of the command
  // would never hold.
  if (!projekt || IsEditModeActive(EDITMODE_DELETE_AT_ONCE)) return;
  const int32_t trackIndex = TrackIndexAt(projekt, x, y);
  SampleInfo* track = trackIndex < 0 ? nullptr : GetTrackAtIndex(projekt, trackIndex);
  if (!track) return;
  PlayListEntry* object = nullptr;
  ObjectHandleRects handles{};
  for (PlayListEntry* candidate : ObjectsOfBackwards(track)) {
    ObjectHandleRects h{};
    ComputeObjectHandleRects(projekt, track, candidate, &h);
    // Transitions behind an object do not count for it here, unlike at a press.
    if (HitTestObject(candidate, projekt, trackIndex, x, y, &h, false)) {
      object = candidate;
      handles = h;
      break;
    }
  }
  if (!object) return;
  ClearEditModeSwitches();
  const uint32_t kind = ObjectKind(object);
  // A shown envelope line comes before the volume handle, so a double click on it works on the
  // envelope even where the two lie over each other.
  if (object->ple_ShownRubberBand != -1 && HitRubberLine(projekt, trackIndex, object, x, y)) {
    ClickRubberBand(projekt, trackIndex, object, x, y, object->ple_ShownRubberBand);
    RedrawVisibleTracks(projekt);
  } else if (PtInRectInclusive(&handles.ohr_Volume, x, y)) {
    // The handle goes back to its neutral value: pitch 0 where it controls pitch, otherwise full
    // volume.
    if (IsPitchMode(object)) {
      ResetObjectPitch(object, true);
    } else {
      SetObjectVolume(object, kVolumeUnity, false, false, false);
      // Set only while the outline is drawn, so that it shows the volume style, and cleared right
      // after because no drag is running.
      SetEditModeSwitch(DRAG_SWITCH_VOLUME);
      DrawDragFeedback(projekt, track, object, 0, 0);
      ClearEditModeSwitches();
    }
  } else if (kind & kSoundKinds) {
    // The audio cleaning dialog, as its document command opens it; without
    // the main window the gesture services hear of it.
    if (CWnd* main = AfxGetMainWnd())
      main->SendMessage(WM_COMMAND, MAKEWPARAM(kAudioCleaningCommand, 0), 0);
    else
      RunObjectCommand(projekt, object, OGC_SOUND_EDITOR);
  } else if (kind & SF_TITLE) {
    RunObjectCommand(projekt, object, OGC_TITLE_EDITOR);
  } else if (kind & KIND_EFFECT_OBJECT) {
    RunObjectCommand(projekt, object, OGC_EFFECT_EDITOR);
  } else if (kind & KIND_VISUAL) {
    if ((kind & SF_PICTURE) && PtInRectInclusive(&handles.ohr_Rotate, x, y))
      RunObjectCommand(projekt, object, OGC_ROTATE_QUARTER);
    else if (!OpenEasyFxDialog(nullptr, -1))
      RunObjectCommand(projekt, object, OGC_EFFECTS_DIALOG);
  }
  // Runs after the branches above, whichever of them acted, and also when none did.
  RunObjectCommand(projekt, object, OGC_RESTORE_SOURCE_WINDOW);
}
