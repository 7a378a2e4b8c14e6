// What lies inside a track's picture on a timeline: the track background,
// each object's content (waveform, filmstrip, picture, placeholder text) and
// its chrome (title band, frame, label, handles, volume line), the geometry
// of the handles the mouse handlers hit, the mapping between an object's
// volume and a height, and the records derived from a track's record for its
// content area, an object's area and an object's inner area.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi/Gdi.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;
struct SampleInfoView;
struct GridSteps;
struct ThumbnailSlots;

// Origins of GetViewAtLevel.
constexpr uint32_t SIV_ORIGIN_WINDOW = 0;
constexpr uint32_t SIV_ORIGIN_TRACK = 2;
constexpr uint32_t SIV_ORIGIN_OBJECT = 3;
// Level flags of GetViewAtLevel and GetView.
constexpr uint32_t LEVEL_NO_VOLUME_OFFSET = 0x1;
constexpr uint32_t LEVEL_UNCLIPPED = 0x2;
constexpr uint32_t LEVEL_KEEP_TITLE_BAND = 0x4;
// Object flag: its effect button is shown pressed.
constexpr uint32_t PLE_EFFECT_DOWN = 0x4000;
// DrawObject flags: content only, no chrome.
constexpr uint32_t DRAWOBJECT_CONTENT_ONLY = 0x100;

// Geometry of an object's chrome.
constexpr int32_t kTitleBandHeight = 12;
constexpr int32_t kHandleSize = 12;
constexpr int32_t kMenuButtonWidth = 20;
constexpr int32_t kNarrowObject = 25;
// Track flag (si_TrackFlags): the volume of objects is shown as their height.
constexpr uint32_t TRACK_VOLUME_DISPLAY = 0x2000;

// Object handle layout: every rectangle (-1, -1, -1, -1) when absent.
struct ObjectHandleLayout {
  RECT startHandle, endHandle, volumeHandle, fadeInHandle, fadeOutHandle, menuButton;
  RECT storyboardHotSpots[5];
  RECT leftIcon, rightIcon, effectIcon;
  RECT leftEdge, rightEdge;
};
bool IsRectPresent(const RECT& rect);

// While one lives on a thread, the solid fills of the timeline share one
// brush per colour; the outermost frees them.
class SharedBrushScope {
 public:
  SharedBrushScope();
  ~SharedBrushScope();
  SharedBrushScope(const SharedBrushScope&) = delete;
  SharedBrushScope& operator=(const SharedBrushScope&) = delete;
};
void FillSolidRect(HDC dc, const RECT& rect, COLORREF colour);
// A one-pixel line from (x1, y1) up to, not including, (x2, y2).
void DrawSolidLine(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF colour);

bool IsObjectDrawnSelected(const PlayListEntry* object);
bool GetView(SampleInfoView* out, const SampleInfoView* content, PlayListEntry* object, SampleInfo* track,
             ProjektInfo* projekt, uint32_t levelFlags);
bool GetViewAtLevel(SampleInfoView* out, const SampleInfoView* trackView, PlayListEntry* object, SampleInfo* track,
                    ProjektInfo* projekt, int32_t level, uint32_t origin, uint32_t levelFlags);
void DrawTrackBackground(HDC dc, ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* trackView,
                         COLORREF otherColour);
void FillRectNoBorder(HDC dc, const void* owner, const RECT* rect, COLORREF colour);
// `grid`: the track's grid start and step when its paint measured them
// already; else they are measured for the object.
int32_t DrawObject(HDC viewDc, const SampleInfoView* view, HDC objectDc, const RECT* objectRect, ProjektInfo* projekt,
                   SampleInfo* track, PlayListEntry* object, uint32_t flags, int32_t level,
                   const GridSteps* grid = nullptr);
// With `layout` a video object's thumbnails stand at its slots.
int32_t DrawObjectContent(HDC dc, ProjektInfo* projekt, SampleInfo* source, const SampleInfoView* area,
                          PlayListEntry* object, COLORREF contentColour, int32_t level,
                          const ThumbnailSlots* layout = nullptr);
// Where a video object's thumbnails stand on the timeline of a track shown by
// `view`: one at the object's start (or on the grid line before the view),
// one a pixel after each grid line that leaves room for it, and one ending
// at the object's end, all as wide as the thumbnails the grid keeps apart;
// the offsets count from the left of the object's visible part. False for
// objects without video or out of sight. With `grid` the lines stand at its
// start and step instead of those measured on `dc`.
bool LayoutVideoThumbnails(ThumbnailSlots* out, HDC dc, ProjektInfo* projekt, SampleInfo* track,
                           const SampleInfoView* view, PlayListEntry* object, const GridSteps* grid = nullptr);
// At the fast level a column's minimum and maximum come from fewer samples.
void DrawView(HDC dc, ProjektInfo* projekt, SampleInfo* sample, const SampleInfoView* area, COLORREF waveColour,
              COLORREF gridColour, bool rightChannel, int32_t level = 0);
void DrawObjectChrome(HDC dc, ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* view,
                      PlayListEntry* object, const SampleInfoView* objectArea, bool drawLabel);
// Fade-in and fade-out lines (tracks with the fade switch) and the volume
// line (volume display), into the object's own picture.
void DrawFadeAndVolumeLines(HDC dc, ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* view,
                            PlayListEntry* object, const SampleInfoView* area, const SampleInfoView* inner);
void GetObjectHandleLayout(ObjectHandleLayout* layout, PlayListEntry* object, const SampleInfoView* view,
                           const SampleInfoView* area, SampleInfo* track, ProjektInfo* projekt);
std::string ComposeObjectLabel(PlayListEntry* object, ProjektInfo* projekt);
// Whether the object carries video effects of its own (the engine's answer).
bool HasObjectVideoEffects(const PlayListEntry* object, SampleInfo* track);
// The transition icons of selected pictures in motion and stills, drawn
// into the track's picture over its objects.
void DrawTransitionOfObject(HDC trackDc, const SampleInfoView* view, const SampleInfoView* area, ProjektInfo* projekt,
                            SampleInfo* track, PlayListEntry* object);
void DrawTransitionsOfTrack(HDC trackDc, const SampleInfoView* view, const SampleInfoView* area, ProjektInfo* projekt,
                            SampleInfo* track);
int32_t VolumeToY(const PlayListEntry* object, const SampleInfo* track, const SampleInfoView* area,
                  const ProjektInfo* projekt);
void SetObjectVolumeFromY(PlayListEntry* object, SampleInfo* track, const SampleInfoView* area, ProjektInfo* projekt,
                          int32_t y);
// Display option word (the "display options" of the program): 2 no
// waveforms, 8 transition icons on all objects, 0x200000 volume display,
// 0x1000000 no volume line.
uint32_t GetArrangerDisplayOptions();
void SetArrangerDisplayOptions(uint32_t options);
