// Which part of a movie a view shows: the horizontal span of the active
// view (scrolling, paging, zooming, the zoom fader), the visible track
// window or amplitude band, and the movie length, which grows when the user
// scrolls or zooms beyond its end (up to 2^30 samples).
#pragma once

#include <cstdint>

struct ProjektInfo;
struct SampleInfoView;

constexpr int32_t kMaxProjektSize = 1 << 30;
// ScrollActiveView modes and flags.
constexpr int32_t SCROLL_LEFT_EDGE = 0;
constexpr int32_t SCROLL_CENTRE = 1;
constexpr int32_t SCROLL_RIGHT_EDGE = 2;
constexpr int32_t SCROLL_EIGHTH = 3;
constexpr int32_t SCROLL_GROW = 1;      // any non-zero flag lets a movie grow
constexpr int32_t SCROLL_NO_REDRAW = 2;
constexpr int32_t SCROLL_NO_COPY = 4;
// The zoom fader of the arranger window.
constexpr int32_t kZoomFaderRange = 3500;

bool SetProjektSizeChecked(ProjektInfo* movie, int32_t size);
void ScrollActiveView(ProjektInfo* movie, SampleInfoView* record, int32_t position, int32_t mode, int32_t flags);
void AlignViewLeftAt(ProjektInfo* movie, SampleInfoView* record, int32_t position);
void AlignViewRightAt(ProjektInfo* movie, SampleInfoView* record, int32_t position);
void ScrollActiveViewByPercent(ProjektInfo* movie, double percent, int32_t flags);
void ScrollToMovieStart(ProjektInfo* movie);
void ScrollToMovieEnd(ProjektInfo* movie);
void ScrollPageLeft(ProjektInfo* movie);
void ScrollPageRight(ProjektInfo* movie);
void ScrollHalfPageLeft(ProjektInfo* movie);
void ScrollHalfPageRight(ProjektInfo* movie);
void CentreOnPrevObjectBorder(ProjektInfo* movie);
void CentreOnNextObjectBorder(ProjektInfo* movie);
void CentreOnPrevMarker(ProjektInfo* movie, int32_t kind);
void CentreOnNextMarker(ProjektInfo* movie, int32_t kind);
void ZoomToSamplePerPixel(ProjektInfo* movie);
void ZoomInActiveView(ProjektInfo* movie, bool redraw);
int32_t ZoomOutActiveView(ProjektInfo* movie, bool redraw);
int32_t ZoomToLengthAround(ProjektInfo* movie, SampleInfoView* record, int32_t length, int32_t position, bool redraw);
int32_t ZoomToLengthAroundCursor(ProjektInfo* movie, SampleInfoView* record, int32_t length, bool redraw);
int32_t ZoomToSeconds(ProjektInfo* movie, double seconds, bool redraw);
void ScrollActiveViewToCursor(ProjektInfo* movie, bool redraw);
void SetActiveViewRange(ProjektInfo* movie, int32_t start, int32_t end);
void ZoomToWholeProjekt(ProjektInfo* movie, bool redraw);
void ZoomToMovieContent(ProjektInfo* movie, bool redraw);
void FaderZoom(ProjektInfo* movie, int32_t position, int32_t range);
// The fader position that shows the active view's span (message 2055).
int32_t FaderPositionForSpan(ProjektInfo* movie, int32_t range);
// A media project's amplitude window moved by a value delta, kept inside
// the first track's value range with its height.
void MoveAmplitudeWindow(ProjektInfo* media, int32_t delta, int32_t pass);
void ScrollViewUp(ProjektInfo* movie, int32_t stepKind, int32_t pass);
void ScrollViewDown(ProjektInfo* movie, int32_t stepKind, int32_t pass);
void VerticalZoomIn(ProjektInfo* movie);
// False when rows would be lower than minRowHeight in viewHeight pixels.
bool VerticalZoomOut(ProjektInfo* movie, int32_t viewHeight = 0, int32_t minRowHeight = 0);
int32_t GetTrackCount(ProjektInfo* movie);
