/*
 * Turns free positions into snapped ones. The rounding functions turn a quotient into a whole grid
 * count, the beat, frame and field grids multiply that count back into samples, and SnapPositionIn
 * tries the magnets for the range start and object borders before the raster. The public snap
 * calls end in SnapPositionIn and differ in the time format, view and final rounding they use. The
 * state kept here is two atomics, the frame snap switch and the cached country answer.
 */
#include "arranger/geometry/Snapping.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "arranger/geometry/ViewGeometry.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/TimeFormat.h"
#include "model/edit/BlockOperations.h"
#include "model/records/ShellServices.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/services/Traversal.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace {

// Relaxed order is enough for both atomics because each value stands alone and publishes no other
// data. In the second one -1 means not asked yet.
std::atomic<bool> g_FrameSnapOn{true};
std::atomic<int> g_NtscCountry{-1};

constexpr double kDefaultSampleRate = 44100.0;
constexpr double kNtscFrameRate = 29.970029970029973;
constexpr double kPalFrameRate = 25.0;

double DefaultFrameRate() { return IsNtscCountry() ? kNtscFrameRate : kPalFrameRate; }

// A project's rates, or the active project's, or the defaults. The frame
// rate comes from the record only: asking a media reader would read a file,
// which the playback timer must not do.
void ProjectRates(const ProjektInfo* projekt, double* sampleRate, double* frameRate) {
  // Each rate is replaced on its own when it is zero or below, so both results are above zero and
  // can be divided by.
  if (!projekt) projekt = shell::GetActiveProjekt();
  *sampleRate = projekt && projekt->pi_Periods > 0 ? projekt->pi_Periods : kDefaultSampleRate;
  *frameRate = projekt && projekt->pi_FrameRate > 0 ? projekt->pi_FrameRate : DefaultFrameRate();
}

// Guards the divisions by the span: PixelOf needs a view that passes this test. A null view fails
// it, which switches the magnets off.
bool Usable(const SampleInfoView* view) {
  return view && view->siv_Width != 0 && view->siv_EndSample != view->siv_StartSample;
}

// The pixel of a position, unclamped, for the magnet distances.
double PixelOf(const SampleInfoView* view, double position) {
  const double span = static_cast<double>(view->siv_EndSample) - view->siv_StartSample;
  return std::trunc((position - view->siv_StartSample) * view->siv_Width / span + view->siv_Left + 0.5);
}

// Compares whole pixels, so the magnet's reach in samples depends on the zoom. With 1000 pixels
// showing 100000 samples a pixel is 100 samples, and positions up to 9 pixels apart count as near.
bool Near(const SampleInfoView* view, double a, double b) {
  return Usable(view) && std::fabs(PixelOf(view, a) - PixelOf(view, b)) < kSnapMagnetPixels;
}

bool IsStoryboardMode(const ProjektInfo* projekt) {
  const int32_t mode = projekt->pi_DrawMode;
  return mode >= 0 && mode < 4 && (ProgramSettings.DrawModes[mode].flags & kDrawModeStoryboard);
}

// A frame's first whole sample can lie just past its exact edge. At 44100 Hz and 29.97 frames a
// frame is 1471.47 samples and frame 1 starts at 1472. Rounding 1472 up directly would give frame
// 2, while 1471 gives frame 1 and so 1472 again. Fields take the same path at twice the frame
// rate.
int32_t FrameGridAt(const ProjektInfo* projekt, int32_t position, double mode, bool fields) {
  double sampleRate, frameRate;
  ProjectRates(projekt, &sampleRate, &frameRate);
  if (fields) frameRate *= 2;
  if (mode == 1.0 && position > 0) --position;
  return RoundDoubleToInt(SnapSampleToFrameGrid(sampleRate, position, frameRate, mode), 1.0);
}

double SnapPositionIn(ProjektInfo* projekt, const SampleInfoView* view, double position, double mode, uint32_t flags,
                      int32_t timeFormat) {
  // The raster switch rules the magnets too: with it off the position comes back unrounded and the
  // objects are not searched.
  if (!projekt || projekt->pi_RasterOn == 0) return position;
  const bool frameSnap = timeFormat == TIMEFORMAT_SMPTE && IsFrameSnapOn();
  // The width of one frame in pixels, rounded up: position 10 in mode 1 lands on the first frame
  // edge, which gives a frame's length. From 10 pixels a frame on, both magnets below stay out;
  // the -1 leaves them on.
  double frameMagnet = -1;
  if (frameSnap && Usable(view))
    frameMagnet = RoundDoubleToInt(static_cast<double>(view->siv_Width) * SnapToFrameGridAt(projekt, 10, 1.0) /
                                       (static_cast<double>(view->siv_EndSample) - view->siv_StartSample),
                                   1.0);
  flags |= static_cast<uint32_t>(InitialSettings.gridFlags);
  // Storyboard modes have no magnets; the frame grid or, with SNAP_KEEP_RASTER, the raster can
  // still move the position.
  if (IsStoryboardMode(projekt)) flags |= SNAP_NO_RANGE_LEFT | SNAP_NO_OBJECT_BORDERS;
  int32_t kind = projekt->pi_RasterKind;
  double candidate = position;
  bool rangeMatched = false;
  if (!(flags & SNAP_NO_RANGE_LEFT) && frameMagnet < kSnapMagnetPixels) {
    const double left = projekt->pi_RangeInfo.ri_Left;
    if (Near(view, position, left)) {
      rangeMatched = true;
      candidate = left;
      // With frame snap the range start goes on to the frame grid below if the raster kind is 2 to
      // 4. Otherwise kind 1 leaves through the candidate return, so the exact range start is the
      // answer.
      if (frameSnap)
        position = left;
      else
        kind = 1;
    }
  }
  if (!rangeMatched && !(flags & SNAP_NO_OBJECT_BORDERS) && frameMagnet < kSnapMagnetPixels) {
    // Selected objects are left out by default, since an object being dragged would otherwise find
    // its own border.
    const uint32_t exclude = (flags & (SNAP_KEEP_RASTER | SNAP_SELECTED_COUNT)) ? 0 : PLE_SELECTED;
    double border = position + GetNearestObjectEdge(projekt, static_cast<int32_t>(std::trunc(position)), exclude);
    // A border off the frame grid moves up to the next frame edge before its distance is tested.
    // At 25 frames and 44100 Hz a border at 2000 becomes 3528.
    if (frameSnap) {
      const int32_t whole = static_cast<int32_t>(std::trunc(border));
      if (SnapToFrameGridAt(projekt, whole, 0.5) != RoundDoubleToInt(border, 1.0))
        border = SnapToFrameGridAt(projekt, whole, 1.0);
    }
    if (Near(view, position, border)) return border;
  }
  // Only kinds 2 to 4 have a grid; the others end here with the position or the matched range
  // start.
  if (kind < 2 || kind > 4) return candidate;
  if (timeFormat == TIMEFORMAT_SMPTE || timeFormat == TIMEFORMAT_FRAMES) return SnapToFrameGrid(projekt, position, mode);
  if ((flags & SNAP_NO_RANGE_LEFT) && (flags & SNAP_NO_OBJECT_BORDERS) && !(flags & SNAP_KEEP_RASTER)) return position;
  const double step = projekt->pi_RasterLength;
  if (!(step > 0)) return position;
  const double origin = projekt->pi_RasterFloat;
  // Grid line k lies at origin + k * step. With origin 1000 and step 22050, position 30000 in mode
  // 0.5 gives k = 1 and r = 23050. That line wins only within the magnet's reach, or at any
  // distance when all bits of kAnyDistance are set.
  const int32_t k = RoundDoubleToInt((position - origin) / step, mode);
  const double r = RoundDoubleToInt(k * step + origin, 0.5);
  constexpr uint32_t kAnyDistance = SNAP_NO_RANGE_LEFT | SNAP_NO_OBJECT_BORDERS | SNAP_RASTER_NO_DISTANCE;
  if ((flags & kAnyDistance) == kAnyDistance) return r;
  return Near(view, r, position) ? r : position;
}

}  // namespace

// ---------------------------------------------------------------- rounding

int32_t RoundDoubleToInt(double value, double mode) {
  if (std::isnan(value)) return 0;
  // Rounds by magnitude: mode 1 turns -2.5 into -3, mode 0 into -2. The odd constants absorb
  // division noise, so 2.9999999 truncates to 3 and 3.0000005 rounds up to 3. Results beyond 32
  // bits saturate, as casting them would be undefined.
  const double add = mode == 0.0 ? 1e-6 : (mode == 1.0 ? 0.999999 : 0.5);
  const double rounded = std::trunc(value >= 0 ? value + add : value - add);
  if (rounded >= 2147483647.0) return INT32_MAX;
  if (rounded <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(rounded);
}

// Unlike the 32-bit version this one rounds negative values by direction: mode 0 takes -2.5 down
// to -3, mode 1 up to -2. The limits are written as 2 to the power 63 because INT64_MAX has no
// exact double.
int64_t RoundDoubleToInt64(double value, double mode) {
  if (std::isnan(value)) return 0;
  if (value >= 9223372036854775808.0) return INT64_MAX;
  if (value <= -9223372036854775808.0) return INT64_MIN;
  double rounded;
  if (value >= 0)
    rounded = std::trunc(value + (mode == 0.0 ? 1e-6 : (mode == 1.0 ? 0.999999 : 0.5)));
  else
    rounded = std::trunc(value - (mode == 0.0 ? 0.999999 : (mode == 1.0 ? 1e-6 : 0.5)));
  if (rounded >= 9223372036854775808.0) return INT64_MAX;
  if (rounded <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(rounded);
}

// The step count passes through 32 bits and saturates there, although the result is a double. Step
// 0 means no grid.
double RoundToGrid(double value, double step, double mode) {
  if (step == 0) return value;
  return RoundDoubleToInt(value / step, mode) * step;
}

// The grid point is rounded up to a whole sample, whatever mode chose the grid line.
int32_t RoundToGridInt(double value, double step, double mode) {
  return RoundDoubleToInt(RoundToGrid(value, step, mode), 1.0);
}

double RoundToBeatGrid(double value, double sampleRate, double bpm, double beats, double mode) {
  if (bpm == 0) return value;
  return RoundToGrid(value, 60.0 / bpm * sampleRate * beats, mode);
}

// Without a project this takes 44100 Hz and 120 bpm, a grid of 88200 samples, and does not look
// for the active project as GetFourBeatLength does.
int32_t SnapToFourBeatGrid(double value, const ProjektInfo* projekt, double mode) {
  const double rate = projekt ? projekt->pi_Periods : kDefaultSampleRate;
  const double bpm = projekt ? projekt->pi_BPM : 120.0;
  return RoundDoubleToInt(RoundToBeatGrid(value, rate, bpm, 4, mode), 1.0);
}

double GetFourBeatLength(const ProjektInfo* projekt) {
  if (!projekt) projekt = shell::GetActiveProjekt();
  if (!projekt || projekt->pi_BPM == 0) return 88200.0;
  return projekt->pi_Periods * (60.0 / projekt->pi_BPM) * 4;
}

// ---------------------------------------------------------------- frame grid

double SnapSampleToFrameGrid(double sampleRate, double position, double frameRate, double mode) {
  if (!(sampleRate > 0) || !(frameRate > 0)) return position;
  const double samplesPerFrame = sampleRate / frameRate;
  // Frame edges can be fractional, so the result stays a double; FrameGridAt rounds it up to the
  // first whole sample in the frame.
  return RoundDoubleToInt(position / samplesPerFrame, mode) * samplesPerFrame;
}

double SnapToFrameGrid(const ProjektInfo* projekt, double position, double mode) {
  double sampleRate, frameRate;
  ProjectRates(projekt, &sampleRate, &frameRate);
  return SnapSampleToFrameGrid(sampleRate, position, frameRate, mode);
}

int32_t SnapToFrameGridAt(const ProjektInfo* projekt, int32_t position, double mode) {
  return FrameGridAt(projekt, position, mode, false);
}

int32_t SnapToFieldGrid(const ProjektInfo* projekt, int32_t position, double mode) {
  return FrameGridAt(projekt, position, mode, true);
}

// On an edge the search restarts 3 samples lower, inside the frame before: at 25 frames and 44100
// Hz, 1764 goes to 1761 and from there to 0. Position 0 stays 0.
int32_t GetPreviousFrameBoundary(const ProjektInfo* projekt, int32_t position) {
  const int32_t r = SnapToFrameGridAt(projekt, position, 0.0);
  return r == position ? SnapToFrameGridAt(projekt, position - 3, 0.0) : r;
}

// The step must exceed 1, because mode 1 takes one sample off again: from the edge 1764, 1767 is
// snapped as 1766 and gives 3528.
int32_t GetNextFrameBoundary(const ProjektInfo* projekt, int32_t position) {
  const int32_t r = SnapToFrameGridAt(projekt, position, 1.0);
  return r == position ? SnapToFrameGridAt(projekt, position + 3, 1.0) : r;
}

double RoundMsToFramePeriod(double milliseconds, double frameRate, double mode) {
  if (frameRate == 0) return 0;
  return RoundToGrid(milliseconds, 1000.0 / frameRate, mode);
}

double GetSamplesPerFrame(ProjektInfo* projekt) {
  if (!projekt) return 1764.0;
  // Measured as time format 3 would snap, without changing the project.
  return SnapPositionIn(projekt, GetActiveZoomView(projekt), 100.0, 1.0, SNAP_NO_RANGE_LEFT | SNAP_NO_OBJECT_BORDERS,
                        TIMEFORMAT_SMPTE);
}

// ---------------------------------------------------------------- raster

int32_t GetRasterLengthInSamples(const ProjektInfo* projekt, int32_t division) {
  if (!projekt) return 1;
  const double tempo = projekt->pi_Type == PROJEKT_MOVIE ? projekt->pi_BPM : GetProjectBPM(&projekt->pi_PiRv, 0);
  if (division < 1) division = projekt->pi_RasterDivision;
  if (std::fabs(tempo) < 1e-6 || division == 0) return 1;
  // Divisions 1, 6 and 12 count from the project's bar measure, the others from four beats.
  // Division 4 at 120 bpm and 44100 Hz gives 4 * 44100 * 60 / (4 * 120) = 22050. The answer is at
  // least 1 on each path, so it can serve as a divisor.
  const double beats = (division == 1 || division == 6 || division == 12) ? projekt->pi_BarMeasures[0] : 4;
  const double length = std::trunc(beats * projekt->pi_Periods * 60.0 / (division * tempo));
  if (!(length > 1)) return 1;
  return length >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(length);
}

double SnapPosition(ProjektInfo* projekt, const SampleInfoView* view, double position, double mode, uint32_t flags) {
  if (!projekt) return position;
  return SnapPositionIn(projekt, view, position, mode, flags, projekt->pi_TimeFormat);
}

int32_t SnapPositionRounded(ProjektInfo* projekt, const SampleInfoView* view, double position, double mode,
                            uint32_t flags) {
  if (!projekt) return 0;
  // Rounding up to a frame keeps a position on a frame edge; without the
  // raster nothing rounds, and the position stays whole.
  if (projekt->pi_TimeFormat == TIMEFORMAT_SMPTE && mode == 1.0 && position > 0 && projekt->pi_RasterKind != 1 &&
      projekt->pi_RasterOn != 0)
    position -= 1;
  return RoundDoubleToInt(SnapPosition(projekt, view, position, mode, flags), 1.0);
}

int32_t SnapPositionInActiveView(ProjektInfo* projekt, double position, double mode, uint32_t flags) {
  if (!projekt) return 0;
  const int32_t view = projekt->pi_ActiveView < 1 ? 0 : std::min<int32_t>(projekt->pi_ActiveView, kViewsPerProjekt - 1);
  // Without tracks the view is null: the magnets cannot pull, but the frame grid still applies.
  SampleInfo* first = FirstTrack(projekt);
  return SnapPositionRounded(projekt, first ? &first->si_View[view] : nullptr, position, mode, flags);
}

// ---------------------------------------------------------------- switches

bool IsFrameSnapOn() { return g_FrameSnapOn.load(std::memory_order_relaxed); }
void SetFrameSnapOn(bool on) { g_FrameSnapOn.store(on, std::memory_order_relaxed); }

bool IsNtscCountry() {
  int known = g_NtscCountry.load(std::memory_order_relaxed);
  if (known < 0) {
    // Asked once (the installer does it on the UI thread), then kept, so
    // that the timer thread never waits for the program base's lock.
    known = ProgramBaseIsNtscCountry() ? 1 : 0;
    g_NtscCountry.store(known, std::memory_order_relaxed);
  }
  return known != 0;
}
