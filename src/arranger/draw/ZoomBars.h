// The zoom bars of a view: the horizontal bar is an overview of the whole
// movie with a thumb for the visible span, which the mouse drags, pages and
// resizes; and the stepping of the visible span and the play cursor by
// pages, small steps, object borders and markers.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"

struct ProjektInfo;
struct SampleInfo;
struct SampleInfoView;

// Horizontal drag kinds.
constexpr int32_t ZOOMBAR_MOVE = 0;
constexpr int32_t ZOOMBAR_LEFT_EDGE = 1;
constexpr int32_t ZOOMBAR_RIGHT_EDGE = 2;
constexpr int32_t kMinThumbWidth = 20;
// The message the view gets after a bar was drawn (wParam: the project).
constexpr UINT kMsgZoomBarDrawn = 2055;
// StepView modes and directions.
constexpr int32_t STEP_PAGE = 1;
constexpr int32_t STEP_SMALL = 2;
constexpr int32_t STEP_OBJECT_BORDER = 3;
constexpr int32_t STEP_MARKER = 4;
constexpr int32_t STEP_FORWARD = 1;
constexpr int32_t STEP_BACKWARD = 2;

bool GetZoomBarScale(SampleInfoView* bar, ProjektInfo* projekt);
bool GetZoomBarThumb(SampleInfoView* thumb, SampleInfoView* bar, const SampleInfoView* view, ProjektInfo* projekt,
                     bool noMinimum);
bool GetZoomBarThumbRect(RECT* rect, const SampleInfoView* view, ProjektInfo* projekt, SampleInfoView* bar);
bool SetViewFromThumbRect(SampleInfoView* view, const RECT* thumb, ProjektInfo* projekt, SampleInfoView* bar);
void DragZoomBarThumb(int32_t dx, ProjektInfo* projekt, int32_t barNumber, SampleInfoView* view);
// The thumb (and with it the view) from a start on the bar's scale, kept
// inside the bar with its length; the movie grows to the new end.
void SetZoomBarThumbStart(int32_t start, SampleInfoView* thumb, SampleInfoView* bar, SampleInfoView* view,
                          ProjektInfo* projekt);
void ScrollViewByPercent(double percent, ProjektInfo* projekt, int32_t barNumber, SampleInfoView* view);
// align: SCROLLTO_LEFT, SCROLLTO_CENTRE, SCROLLTO_RIGHT; any other keeps the start.
constexpr int32_t SCROLLTO_LEFT = 0;
constexpr int32_t SCROLLTO_CENTRE = 1;
constexpr int32_t SCROLLTO_RIGHT = 2;
void ScrollViewToPosition(int32_t position, ProjektInfo* projekt, int32_t barNumber, SampleInfoView* view,
                          int32_t align);
// How far a storyboard row starting at the view's left is pushed right by
// its thumb (pixels); 0 outside storyboard modes or when the view does not
// start at 0.
int32_t GetStoryboardScrollOffset(const SampleInfoView* view, ProjektInfo* projekt);

// Draws bar `barNumber` (3 + view index: horizontal) of the view of `view`.
void DrawGadget(HDC dc, ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* view, int32_t barNumber,
                bool vertical);
void DrawGadgetInView(ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* view, int32_t barNumber,
                      bool vertical);
void RedrawZoomBarsOfAllViews(ProjektInfo* projekt);

int32_t ZoomBarMouseDown(ProjektInfo* projekt, int32_t x, int32_t y);
// The drag of a horizontal bar's thumb under way: ZOOMBAR_MOVE, or the edge
// it resizes by; -1 while none runs.
int32_t ZoomBarDragKind();
void ZoomBarMouseMove(ProjektInfo* projekt, int32_t x, int32_t y);
int32_t ZoomBarMouseUp(ProjektInfo* projekt, int32_t x, int32_t y);
// A double click on a bar: paging beside the thumb, the whole movie on it; 1 when taken.
int32_t ZoomBarDoubleClick(ProjektInfo* projekt, int32_t x, int32_t y);
// The right button on a bar: beside the thumb the view centres on the
// previous or next object border; 1 when a bar took it.
int32_t ZoomBarRightButtonDown(ProjektInfo* projekt, int32_t x, int32_t y);

void StepView(ProjektInfo* projekt, int32_t mode, int32_t direction, int32_t markerTypeA = 0, int32_t markerTypeB = 0);
