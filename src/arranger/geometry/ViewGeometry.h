// The geometry of a track in a view (SampleInfoView): pixels to sample
// positions and values and back, the zoom state that all tracks of a view
// share, the bookkeeping that tells the drawing what changed, the saved zoom
// states of the draw modes and the hit tests that find a track or a zoom bar
// under a point. Plain functions on the model's records.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"
#include "records/Projekt.h"
#include "records/Sample.h"

struct ProjektInfo;
struct SampleInfo;

// siv_Flags.
constexpr uint32_t SIV_CHANGED = SIV_SPAN_CHANGED;  // a zoom value changed since the last drawing
constexpr uint32_t SIV_FAST_DRAWN = 0x4;            // the last drawing was the fast pass only

// siv_Level of the records the drawing derives from a track's record.
constexpr int32_t SIV_LEVEL_TRACK = 1;
constexpr int32_t SIV_LEVEL_CONTENT = 2;
constexpr int32_t SIV_LEVEL_OBJECT = 3;
constexpr int32_t SIV_LEVEL_OBJECT_INNER = 4;
// siv_LevelFlags: the object span is not clipped to the visible span.
constexpr uint32_t SIV_LEVEL_UNCLIPPED = 0x2;

// Drawing passes (levels) of every arranger drawing call.
constexpr int32_t kDrawComplete = 0;
constexpr int32_t kDrawNormal = 1;
constexpr int32_t kDrawFast = 2;

// Coordinate conversion.
int32_t ViewSampleToX(const SampleInfoView* view, int32_t sample);
int32_t ViewXToSample(const SampleInfoView* view, int32_t x);
int32_t SampleLengthToPixels(const SampleInfoView* view, int32_t samples);
int32_t PixelLengthToSamples(const SampleInfoView* view, int32_t pixels);
int32_t ViewValueToY(const SampleInfoView* view, int32_t value);
int32_t ViewYToValue(const SampleInfoView* view, int32_t y);

// Zoom state: top and bottom value, start and end sample, margin.
void ZoomViewToWidth(ProjektInfo* projekt, SampleInfoView* view, int32_t width, int32_t centre);
SampleInfoView* SetViewZoomState(SampleInfoView* view, const SampleInfoView* source);
int32_t CopyViewZoomToOtherTracks(ProjektInfo* projekt, const SampleInfoView* source, int32_t viewIndex);
int32_t SyncViewZoomFromFirstTrack(ProjektInfo* projekt, int32_t viewIndex);
void SetActiveViewFlags(ProjektInfo* projekt);
int32_t InitProjektViewGeometry(ProjektInfo* projekt);
int32_t GetRangeLeft(ProjektInfo* projekt);

// Redraw bookkeeping.
bool IsViewRedrawNeeded(const SampleInfoView* view, int32_t drawPass);
void MarkViewDrawn(SampleInfoView* view, int32_t drawPass);

// Saved zoom states across draw-mode switches (slots 0..2 of the project).
void SaveViewState(ProjektInfo* projekt, int32_t slot);
bool RestoreViewState(ProjektInfo* projekt, int32_t slot);
void RestoreViewZoom(SampleInfoView* view, const SavedViewState* state);
void SwitchViewStateForDrawMode(ProjektInfo* projekt, int32_t newDrawMode);

// Hit tests, in view window pixels.
SampleInfoView* FindViewAtPoint(ProjektInfo* projekt, int32_t x, int32_t y, SampleInfo** outTrack);
int32_t GetTrackIndexAtPoint(ProjektInfo* projekt, int32_t x, int32_t y);
int32_t DistanceToViewRect(const SampleInfoView* view, int32_t x, int32_t y);
int32_t FindTrackAtPoint(ProjektInfo* projekt, int32_t viewIndex, int32_t x, int32_t y, SampleInfo** outTrack,
                         SampleInfoView** outView);
int32_t FindTrackNearestTop(ProjektInfo* projekt, int32_t viewIndex, int32_t y, SampleInfo** outTrack);
int32_t FindTrackNearestBottom(ProjektInfo* projekt, int32_t viewIndex, int32_t y, SampleInfo** outTrack);
int32_t GetViewIndexAtPoint(ProjektInfo* projekt, int32_t x, int32_t y);
bool IsInsideViewRect(const RECT* rect, POINT point);
// A record's rectangle as a RECT (right = left + width, bottom = top + height).
RECT ViewRect(const SampleInfoView* view);
