// What the envelopes, the drag engine, scrubbing and the arranger gestures
// ask of later subsystems: the views (handles, snapping, redraws, drag
// outlines, the lasso), the video engine (cached pictures), the audio effect
// framework (the surround effect), playback (scrubbing), the editors that a
// gesture opens. Each owner fills its members at start-up; an empty member
// behaves as the program does without that part: no view means no handle to
// hit and nothing to redraw, no grid means no snap.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;
// The storyboard's mouse handler of one gesture, owned by the views.
struct StoryboardMouseHandler;

// The handle rectangles of an object in a view (empty rectangles for none).
struct ObjectHandleRects {
  RECT ohr_Thumbnail[2];
  RECT ohr_StartFade;
  RECT ohr_EndFade;
  RECT ohr_LeftEdge;
  RECT ohr_RightEdge[2];
  RECT ohr_Volume;
  RECT ohr_Reverse;
  RECT ohr_Rotate;
  RECT ohr_Title;
  RECT ohr_Length;
  RECT ohr_Body;
};

// Commands of objectCommand.
enum ObjectGestureCommand : int32_t {
  OGC_ROTATE_QUARTER = 1,
  OGC_EDIT_TITLE,
  OGC_LENGTH_DIALOG,
  OGC_TOGGLE_REVERSE,
  OGC_SOUND_EDITOR,
  OGC_TITLE_EDITOR,
  OGC_EFFECT_EDITOR,
  OGC_EFFECTS_DIALOG,
  OGC_RESTORE_SOURCE_WINDOW,
  OGC_START_TEMPO_ADAPTION,
};

struct ObjectEditServices {
  // Views: an object's handle rectangles and the point-size table.
  bool (*computeObjectHandleRects)(ProjektInfo* projekt, SampleInfo* track, PlayListEntry* object,
                                   ObjectHandleRects* rects) = nullptr;
  void (*rubberPointSize)(ProjektInfo* projekt, int32_t* width, int32_t* height) = nullptr;
  // Snapping in the active view: rounding 0.5 nearest, 1.0 up, 0 down; kind 6
  // the editing snap, 0 the plain grid.
  int32_t (*snapPositionRounded)(ProjektInfo* projekt, int32_t position, double rounding, int32_t kind) = nullptr;
  // Redraws.
  void (*redrawVisibleTracks)(ProjektInfo* projekt) = nullptr;
  void (*redrawChangedSelections)(ProjektInfo* projekt) = nullptr;
  void (*drawObjectDragOutline)(ProjektInfo* projekt, SampleInfo* track, PlayListEntry* object, int32_t style,
                                int32_t a, int32_t b) = nullptr;
  // Draws (or, drawn again, removes) the lasso rectangle; false without a device context.
  bool (*drawLassoRect)(ProjektInfo* projekt, const RECT* rect) = nullptr;
  // Envelope drawing: one line in the view's device context.
  void (*drawEnvelopeLine)(ProjektInfo* projekt, int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF colour) = nullptr;
  void (*drawEnvelopeMark)(ProjektInfo* projekt, const RECT* rect, bool selected) = nullptr;
  // Video engine: drops the cached pictures of an object of one quality.
  void (*flushPictureObjectCache)(PlayListEntry* object, int32_t quality) = nullptr;
  // Audio effect framework: enables or disables an effect type of the
  // object's chain, making the chain first when it is missing.
  void (*setObjectAudioEffectEnabled)(PlayListEntry* object, int32_t type, bool enable) = nullptr;
  // Playback: scrubbing, the audio preview of objects.
  bool (*isPlaying)(ProjektInfo* projekt) = nullptr;
  void (*startPlayback)(ProjektInfo* projekt, int32_t from, int32_t to) = nullptr;
  void (*stopPlayback)(ProjektInfo* projekt) = nullptr;
  void (*showVideoFrameAt)(ProjektInfo* projekt, int32_t position) = nullptr;
  void (*previewObjects)(ProjektInfo* projekt, PlayListEntry* object, PlayListEntry* partner) = nullptr;
  // Editors, dialogs and object commands a gesture hands on (OGC_*), and
  // the storyboard's commands by id.
  void (*objectCommand)(ProjektInfo* projekt, PlayListEntry* object, int32_t command) = nullptr;
  void (*runViewCommand)(ProjektInfo* projekt, int32_t command) = nullptr;
  // Audio effect framework: the object's tempo algorithm (1 without one).
  int32_t (*objectTempoAlgorithm)(PlayListEntry* object) = nullptr;
  // Media explorer: a drop point over the explorer, and its trash folder.
  bool (*isClientPointOverExplorer)(ProjektInfo* projekt, int32_t x, int32_t y) = nullptr;
  void (*showExplorerFolder)(int32_t folder) = nullptr;
  // Views: the storyboard's mouse handler. Create gives one (with its
  // reference) only in a storyboard view mode; the press and the moves that
  // no object takes are offered to it (true: taken); it is released before
  // the next gesture starts.
  StoryboardMouseHandler* (*createStoryboardMouseHandler)(ProjektInfo* projekt) = nullptr;
  bool (*storyboardMouseDown)(StoryboardMouseHandler* handler, ProjektInfo* projekt, int32_t x, int32_t y,
                              uint32_t keys) = nullptr;
  bool (*storyboardMouseMove)(StoryboardMouseHandler* handler, ProjektInfo* projekt, int32_t x, int32_t y,
                              uint32_t keys) = nullptr;
  void (*releaseStoryboardMouseHandler)(StoryboardMouseHandler* handler) = nullptr;
  // Views: the command a press on an object's body runs instead of moving
  // it, chosen by the object's kind; 0 when the view has no click command.
  int32_t (*viewClickCommand)(ProjektInfo* projekt, PlayListEntry* object) = nullptr;
  // Effects dialog: the mouse mode changed (to the mode of the command).
  void (*effectDialogMouseModeChanged)(int32_t command) = nullptr;
};

const ObjectEditServices& GetObjectEditServices();
// Registers the services and returns the ones before.
ObjectEditServices SetObjectEditServices(const ObjectEditServices& services);
