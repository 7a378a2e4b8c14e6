// Rounding, the musical raster, the video frame and field grids and the
// snapping of positions to the range start, object borders and the raster.
// The rounding and grid functions read only their arguments and the
// project's rates: playback's timer thread and the export engine call them,
// so they take no lock, allocate nothing and write nothing. Snapping that
// looks at objects walks the project's lists and belongs to the UI thread.
#pragma once

#include <cstdint>

struct ProjektInfo;
struct SampleInfoView;

// Snap flags (OR-ed with the program's "Special" "GridFlags").
constexpr uint32_t SNAP_SELECTED_COUNT = 0x1;     // selected objects are snap targets as well
constexpr uint32_t SNAP_NO_RANGE_LEFT = 0x2;      // no magnet at the range's left end
constexpr uint32_t SNAP_NO_OBJECT_BORDERS = 0x4;  // no object-border snap
constexpr uint32_t SNAP_RASTER_NO_DISTANCE = 0x10;  // with 2 and 4: the raster applies at any distance
constexpr uint32_t SNAP_KEEP_RASTER = 0x20;       // raster even with 2 and 4; selected objects count
// Pixels within which a magnet pulls.
constexpr int32_t kSnapMagnetPixels = 10;

// Rounding modes: 0 truncates, 1 rounds up, anything else half away from zero.
int32_t RoundDoubleToInt(double value, double mode);
int64_t RoundDoubleToInt64(double value, double mode);
double RoundToGrid(double value, double step, double mode);
int32_t RoundToGridInt(double value, double step, double mode);
double RoundToBeatGrid(double value, double sampleRate, double bpm, double beats, double mode);
int32_t SnapToFourBeatGrid(double value, const ProjektInfo* projekt, double mode);
double GetFourBeatLength(const ProjektInfo* projekt);

// Frame and field grids.
double SnapSampleToFrameGrid(double sampleRate, double position, double frameRate, double mode);
double SnapToFrameGrid(const ProjektInfo* projekt, double position, double mode);
// The integer frame grid (what the model's SnapToFrameGridRounded answers
// through the views): in mode 1 a position above 0 is snapped as position - 1,
// so that the first sample of a frame stays where it is.
int32_t SnapToFrameGridAt(const ProjektInfo* projekt, int32_t position, double mode);
int32_t SnapToFieldGrid(const ProjektInfo* projekt, int32_t position, double mode);
int32_t GetPreviousFrameBoundary(const ProjektInfo* projekt, int32_t position);
int32_t GetNextFrameBoundary(const ProjektInfo* projekt, int32_t position);
double RoundMsToFramePeriod(double milliseconds, double frameRate, double mode);
double GetSamplesPerFrame(ProjektInfo* projekt);

// The raster.
int32_t GetRasterLengthInSamples(const ProjektInfo* projekt, int32_t division);
double SnapPosition(ProjektInfo* projekt, const SampleInfoView* view, double position, double mode, uint32_t flags);
int32_t SnapPositionRounded(ProjektInfo* projekt, const SampleInfoView* view, double position, double mode,
                            uint32_t flags);
int32_t SnapPositionInActiveView(ProjektInfo* projekt, double position, double mode, uint32_t flags);

// Whether time format 3 snaps to frames (on from start-up).
bool IsFrameSnapOn();
void SetFrameSnapOn(bool on);
// NTSC countries get 29.97 frames a second where no project says otherwise
// (the program base's answer, taken once).
bool IsNtscCountry();
