// The timeline ruler and grid: label and tick spacing chosen from the zoom so
// that labels never overlap, the round position the grid starts at, the
// label texts, and the drawing of the ruler band, its ticks and the grid
// lines through a track.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfoView;

constexpr int32_t kGridStepRows = 22;
constexpr int32_t kGridStepColumns = 20;
constexpr double kGridStepUnset = 1000000000.0;
// Height of the ruler's label strip.
constexpr int32_t kRulerHeight = 14;

// DrawGrid and GetRulerBandRect flags.
constexpr uint32_t GRID_NO_BAND = 0x40;
constexpr uint32_t GRID_NO_LINES = 0x80;
constexpr uint32_t GRID_IN_RECORD = 0x200;  // the band is the record itself (track views in dialogs)

struct GridSteps {
  double start = 0, step = 44100;
  int32_t index = 9;
  double midStart = 0, midStep = 0;
  double smallStart = 0, smallStep = 0;
};

// The step row of the project's time format, in its unit; false without a row.
bool GetGridStepRow(const ProjektInfo* projekt, double row[kGridStepColumns]);
double ChooseGridStep(const ProjektInfo* projekt, double minimumSamples, int32_t* index);
double GetGridStart(const ProjektInfo* projekt, double visibleStart, double step);
void ComputeGridStep(HDC dc, const ProjektInfo* projekt, const SampleInfoView* content, uint32_t flags, double* start,
                     double* step, int32_t* index);
GridSteps ComputeGridSubSteps(HDC dc, const ProjektInfo* projekt, const SampleInfoView* content, uint32_t flags);
double GetGridStepValue(const ProjektInfo* projekt, int32_t index);
void FormatGridLabel(const ProjektInfo* projekt, int32_t largest, int32_t position, char* out, uint32_t flags,
                     int32_t mode);
bool IsOnBarStart(double position, const ProjektInfo* projekt);
void GetRulerBandRect(RECT* out, const ProjektInfo* projekt, const SampleInfoView* content, uint32_t flags);
void DrawGrid(HDC dc, ProjektInfo* projekt, const SampleInfoView* content, bool drawLabels, uint32_t flags,
              COLORREF labelColour);
int32_t GetTextWidth(HDC dc, const char* text);

// The width of one video thumbnail of the object in a track shown by
// `record`: its picture height (the record's less the title band, unless
// flags 0x100) in the shape of its thumbnails (GetThumbnailAspectRatio),
// plus one; 0 for objects without video.
int32_t GetThumbnailWidth(PlayListEntry* object, const SampleInfoView* record, uint32_t flags);
// The widest thumbnail of the project's objects, each measured in its own
// track's record of the record's view, plus a pixel, in samples of the
// record; the smallest positive double when there is none.
double GetMaxThumbnailWidthInSamples(ProjektInfo* projekt, const SampleInfoView* record, uint32_t flags);
// While one lives on this thread, the widest thumbnail of a project is
// measured once for each view and flags and then reused: a paint of the
// views draws the grid of every track, the ruler and the markers, and the
// objects do not change while it does.
class ThumbnailMeasureScope {
 public:
  ThumbnailMeasureScope();
  ~ThumbnailMeasureScope();
  ThumbnailMeasureScope(const ThumbnailMeasureScope&) = delete;
  ThumbnailMeasureScope& operator=(const ThumbnailMeasureScope&) = delete;
};
