/*
 * Chooses the grid spacing for the project's time format and draws the ruler band, ticks, track
 * lines and labels from it. Candidate steps stand in an ascending row kept in samples,
 * milliseconds or frames, and are converted from and to samples around each choice. The main step
 * is the first one wider than a position text, and in some draw modes also wider than the widest
 * thumbnail; the two entries before it give the ticks. DrawGrid computes all three steps first,
 * then paints the band, the ticks and the main lines in that order. Thumbnail widths are
 * remembered per thread while a measuring scope lives.
 */
#include "arranger/draw/Ruler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "arranger/draw/ArrangerColours.h"
#include "arranger/draw/CompleteView.h"
#include "arranger/draw/DrawSurfaces.h"
#include "arranger/draw/ObjectDrawing.h"
#include "arranger/draw/TrackDecorations.h"
#include "arranger/geometry/Snapping.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/view/DrawModeTable.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/TimeFormat.h"
#include "model/records/ProjektFunctions.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "video/paint/ObjectFramePaint.h"

namespace {

// Which unit a row is kept in.
enum class Unit { Samples, Milliseconds, Frames };

// Bars and the time codes have no unit of their own: their rows are in milliseconds too.
Unit RowUnit(int32_t format) {
  if (format == TIMEFORMAT_SAMPLES) return Unit::Samples;
  if (format == TIMEFORMAT_FRAMES) return Unit::Frames;
  return Unit::Milliseconds;
}

// The fallback rates keep the conversions below from dividing by zero when a project has no rate
// set.
double SampleRate(const ProjektInfo* projekt) { return projekt && projekt->pi_Periods > 0 ? projekt->pi_Periods : 44100.0; }
double FrameRate(const ProjektInfo* projekt) { return projekt && projekt->pi_FrameRate > 0 ? projekt->pi_FrameRate : 25.0; }

// At 44100 samples per second and 25 frames per second, 88200 samples are 2000 milliseconds or 50
// frames. The project must not be null, as its time format is read unchecked.
double ToUnit(const ProjektInfo* projekt, double samples) {
  switch (RowUnit(projekt->pi_TimeFormat)) {
    case Unit::Samples: return samples;
    case Unit::Frames: return samples * FrameRate(projekt) / SampleRate(projekt);
    default: return samples * 1000.0 / SampleRate(projekt);
  }
}

// Inverse of ToUnit, so a step taken from a row can go back to samples without loss beyond
// floating-point rounding.
double ToSamples(const ProjektInfo* projekt, double value) {
  switch (RowUnit(projekt->pi_TimeFormat)) {
    case Unit::Samples: return value;
    case Unit::Frames: return value * SampleRate(projekt) / FrameRate(projekt);
    default: return value * SampleRate(projekt) / 1000.0;
  }
}

// TIMEFORMAT_SMPTE30 is not among these; GetGridStepRow answers it with an unset row.
bool IsTimeCode(int32_t format) {
  return format == TIMEFORMAT_SMPTE || format == TIMEFORMAT_SMPTE_9 || format == TIMEFORMAT_SMPTE24 ||
         format == TIMEFORMAT_SMPTE25 || format == TIMEFORMAT_SMPTE30DF || format == TIMEFORMAT_SMPTE2997;
}

// The mode indexes a table of four entries, so it is checked before the lookup; a mode outside it
// counts as no storyboard.
bool IsStoryboard(const ProjektInfo* projekt) {
  const int32_t mode = projekt->pi_DrawMode;
  return mode >= 0 && mode < 4 && (ProgramSettings.DrawModes[mode].flags & kDrawModeStoryboard);
}
uint32_t DrawModeBits(const ProjektInfo* projekt) {
  const int32_t mode = projekt->pi_DrawMode;
  return mode >= 0 && mode < 4 ? ProgramSettings.DrawModes[mode].flags : 0;
}
constexpr uint32_t kThumbnailWholeHeight = 0x100;

struct SkinGeometry {
  RECT gridOffset;
  POINT smallest, small;
};

// The skin values are read on the first call and kept for the rest of the run, so a skin changed
// later does not alter them.
const SkinGeometry& Geometry() {
  static const SkinGeometry geometry = [] {
    SkinGeometry g;
    g.gridOffset = ReadSkinRectOrDefault("TIMELINE", "GridOffsetRect", RECT{-15, -(kRulerHeight + 4), 15, 0});
    g.smallest = ReadSkinPointOrDefault("TIMELINE", "GridYOffsetSmallest", POINT{-1, -2});
    g.small = ReadSkinPointOrDefault("TIMELINE", "GridYOffsetSmall", POINT{-1, -4});
    return g;
  }();
  return geometry;
}

// LineTo leaves out its end point, so the pixel at y2 is not painted. With y2 above y1 the line
// runs upwards.
void VerticalLine(HDC dc, int32_t x, int32_t y1, int32_t y2) {
  ::MoveToEx(dc, x, y1, nullptr);
  ::LineTo(dc, x, y2);
}

}  // namespace

// Fills the row in ascending order, which ChooseGridStep relies on when it takes the first fit.
// Entries a format does not use stay at kGridStepUnset, and the time codes need 20 columns. The
// unit is the one RowUnit names for the format.
bool GetGridStepRow(const ProjektInfo* projekt, double row[kGridStepColumns]) {
  for (int i = 0; i < kGridStepColumns; ++i) row[i] = kGridStepUnset;
  if (!projekt) return false;
  const int32_t format = projekt->pi_TimeFormat;
  static const double kDecades[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000,
                                    100000, 200000, 500000};
  if (format == TIMEFORMAT_SAMPLES || format == TIMEFORMAT_MILLISECONDS || format == TIMEFORMAT_FRAMES) {
    std::copy(std::begin(kDecades), std::end(kDecades), row);
    return true;
  }
  if (IsTimeCode(format)) {
    const double frame = 1000.0 / FrameRate(projekt);
    const double fps = FrameRate(projekt);
    row[0] = frame;
    // At 25 frames per second the first two entries are 40 and 200 milliseconds. The smaller
    // factor for slow rates keeps the second entry from passing the one-second entry that follows.
    row[1] = fps < 2 ? frame : (fps < 10 ? 2 * frame : 5 * frame);
    static const double kSeconds[] = {1, 2, 5, 10, 30, 60, 120, 300, 600, 3600, 7200, 18000, 36000, 72000, 180000,
                                      360000, 720000, 1800000};
    for (int i = 0; i < 18; ++i) row[2 + i] = kSeconds[i] * 1000.0;
    return true;
  }
  if (format == TIMEFORMAT_BARS) {
    // A bar is four beats: at 120 beats per minute it lasts 2000 milliseconds, which is also the
    // value without a tempo, and the first entry is then 125 milliseconds.
    const double bar = projekt->pi_BPM > 0 ? 240000.0 / projekt->pi_BPM : 2000.0;
    static const double kBars[] = {1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1, 2, 4, 8, 16, 32, 64, 256};
    for (int i = 0; i < 12; ++i) row[i] = kBars[i] * bar;
    return true;
  }
  return format == TIMEFORMAT_SMPTE30;  // a row with every entry unset
}

// Returns the first row entry strictly larger than the minimum, in samples. In milliseconds at
// 44100 samples per second, a minimum of 25000 samples is about 567, so entry 9 (1000) is taken
// and 44100 samples come back. When nothing fits, the minimum itself is the step and the index
// keeps the caller's value.
double ChooseGridStep(const ProjektInfo* projekt, double minimumSamples, int32_t* index) {
  double row[kGridStepColumns];
  if (!GetGridStepRow(projekt, row)) return minimumSamples;
  const double minimum = ToUnit(projekt, minimumSamples);
  for (int i = 0; i < kGridStepColumns; ++i)
    if (row[i] < kGridStepUnset && row[i] > minimum) {
      if (index) *index = i;
      return ToSamples(projekt, row[i]);
    }
  return minimumSamples;
}

// Finds the first grid line after the visible start, within one step of it. The entries are tried
// from coarse to fine, and the first with a multiple in that span wins. From 1300 milliseconds
// with a step of 500 the span ends at 1800: 1000 has only 1000 to offer, which lies before the
// start, so 500 gives 1500.
double GetGridStart(const ProjektInfo* projekt, double visibleStart, double step) {
  double row[kGridStepColumns];
  // The search below accepts only positions after the start, so a line at 0 has to be answered
  // here.
  if (visibleStart == 0) return 0;
  if (!GetGridStepRow(projekt, row) || step <= 0) return visibleStart;
  const double start = ToUnit(projekt, visibleStart), end = ToUnit(projekt, visibleStart + step);
  const double stepUnit = ToUnit(projekt, step);
  const bool timed = RowUnit(projekt->pi_TimeFormat) == Unit::Milliseconds;
  for (int i = kGridStepColumns - 1; i >= 0; --i) {
    const double u = row[i];
    if (!(u < kGridStepUnset) || u <= 0) continue;
    double position = u * std::floor(end / u);
    if (projekt->pi_TimeFormat == TIMEFORMAT_SMPTE)
      position = ToUnit(projekt, SnapToFrameGrid(projekt, ToSamples(projekt, position), 0.5));
    // Snapping to a frame can push the position past the end of the span; one step back brings it
    // nearer.
    if (timed && position > end) position -= stepUnit;
    if (position > start && position <= end + 1e-9) return RoundDoubleToInt(ToSamples(projekt, position), 1.0);
  }
  return visibleStart;
}

// The label of the view's end stands for the widest one, and the extra digit leaves a gap between
// neighbours. Without a project or a view of some width the results are start 0, step 44100 and
// index 9. Each output pointer may be null.
void ComputeGridStep(HDC dc, const ProjektInfo* projekt, const SampleInfoView* content, uint32_t /*flags*/,
                     double* start, double* step, int32_t* index) {
  double s = 0, p = 44100;
  int32_t i = 9;
  if (projekt && content && content->siv_Width > 0) {
    // Two bytes more than a time text leave room for the digit appended below.
    char text[kTimeTextSize + 2] = {};
    const ProjectTimeInfo time = GetProjektTimeInfo(projekt);
    FormatPositionByTimeFormat(&time, content->siv_EndSample, text, 0, false);
    std::strcat(text, "0");
    const int32_t pixels = GetTextWidth(dc, text);
    double minimum = PixelLengthToSamples(content, pixels);
    // The timeline's lines stand at least a clip's thumbnail apart, so no
    // thumbnail has more than one line through it.
    if (DrawModeBits(projekt) & DM_TIMELINE_VOVOR)
      minimum = std::max(minimum, GetMaxThumbnailWidthInSamples(const_cast<ProjektInfo*>(projekt), content, 0));
    // Callers advance by this step, so it must be positive.
    p = ChooseGridStep(projekt, minimum, &i);
    if (p <= 0) p = 1;
    s = GetGridStart(projekt, content->siv_StartSample, p);
  }
  if (start) *start = s;
  if (step) *step = p;
  if (index) *index = i;
}

// The finer steps are the one and two entries before the main one: a main step of 1000
// milliseconds gets ticks at 500 and 200. Each has its own start, because its first line may come
// before the main grid's.
GridSteps ComputeGridSubSteps(HDC dc, const ProjektInfo* projekt, const SampleInfoView* content, uint32_t flags) {
  GridSteps steps;
  ComputeGridStep(dc, projekt, content, flags, &steps.start, &steps.step, &steps.index);
  double row[kGridStepColumns];
  if (!projekt || !content || !GetGridStepRow(projekt, row)) return steps;
  // At the finest entries there is nothing smaller left, and the matching tick step keeps its
  // initial value.
  if (steps.index >= 1 && row[steps.index - 1] < kGridStepUnset) {
    steps.midStep = ToSamples(projekt, row[steps.index - 1]);
    steps.midStart = GetGridStart(projekt, content->siv_StartSample, steps.midStep);
  }
  if (steps.index >= 2 && row[steps.index - 2] < kGridStepUnset) {
    steps.smallStep = ToSamples(projekt, row[steps.index - 2]);
    steps.smallStart = GetGridStart(projekt, content->siv_StartSample, steps.smallStep);
  }
  return steps;
}

// The value is in the row's unit, not in samples. It may be kGridStepUnset for a column the format
// does not use, and is -1 without a row.
double GetGridStepValue(const ProjektInfo* projekt, int32_t index) {
  double row[kGridStepColumns];
  if (!GetGridStepRow(projekt, row)) return -1;
  return row[std::clamp(index, 0, kGridStepColumns - 1)];
}

// The buffer must hold kTimeTextSize characters. For bars the largest position sets the number of
// digits, so with 120 bars in sight bar 7 reads 007, and all labels get the same width.
void FormatGridLabel(const ProjektInfo* projekt, int32_t largest, int32_t position, char* out, uint32_t flags,
                     int32_t /*mode*/) {
  if (!out) return;
  out[0] = '\0';
  if (!projekt) return;
  const ProjectTimeInfo time = GetProjektTimeInfo(projekt);
  if (projekt->pi_TimeFormat == TIMEFORMAT_BARS) {
    const BarsBeatsTicks at = SplitBarsBeatsTicks(&time, position, 0, projekt->pi_Periods);
    // Positions off a beat get an empty text, which DrawGrid takes as no label.
    if (at.ticks != 0) return;
    const BarsBeatsTicks top = SplitBarsBeatsTicks(&time, largest, 0, projekt->pi_Periods);
    const char* form = top.bars > 99 ? "%03ld:%01ld" : (top.bars > 9 ? "%02ld:%01ld" : "%01ld:%01ld");
    std::snprintf(out, kTimeTextSize, form, static_cast<long>(at.bars), static_cast<long>(at.beats));
    return;
  }
  FormatPositionByTimeFormat(&time, position, out, static_cast<int32_t>(flags), false);
}

bool IsOnBarStart(double position, const ProjektInfo* projekt) {
  if (!projekt || projekt->pi_TimeFormat != TIMEFORMAT_BARS) return false;
  // One sample of tolerance absorbs the rounding of positions to whole samples.
  return std::fabs(SnapToFourBeatGrid(position, projekt, 0.5) - position) <= 1.0;
}

// Inside the record the band is the track's own area; otherwise it lies above the track. The skin
// moves the sides for all projects but the height only for movies. With a null view the output is
// left untouched.
void GetRulerBandRect(RECT* out, const ProjektInfo* projekt, const SampleInfoView* content, uint32_t flags) {
  if (!out || !content) return;
  const RECT area = ViewRect(content);
  if (flags & GRID_IN_RECORD) {
    *out = area;
    return;
  }
  const RECT& offset = Geometry().gridOffset;
  out->left = area.left + offset.left;
  out->right = area.right + offset.right;
  if (projekt && projekt->pi_Type == PROJEKT_MOVIE) {
    out->top = area.top + offset.top;
    out->bottom = area.top + offset.bottom;
  } else {
    out->top = area.top - kRulerHeight - 4;
    out->bottom = area.top;
  }
}

// Measures with the font DrawGrid uses for its labels, so the spacing chosen from it fits the
// drawn text. A null dc is replaced by a temporary one, which is deleted here after its old font
// is back.
int32_t GetTextWidth(HDC dc, const char* text) {
  if (!text) return 0;
  HDC measure = dc ? dc : ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(measure, GetArrangerFont(11));
  SIZE size{0, 0};
  ::GetTextExtentPoint32(measure, text, static_cast<int>(std::strlen(text)), &size);
  ::SelectObject(measure, old);
  if (!dc) ::DeleteDC(measure);
  return size.cx;
}

void DrawGrid(HDC dc, ProjektInfo* projekt, const SampleInfoView* content, bool drawLabels, uint32_t flags,
              COLORREF labelColour) {
  if (!dc || !projekt || !content || content->siv_Width <= 0) return;
  const GridSteps steps = ComputeGridSubSteps(dc, projekt, content, flags);
  const bool movie = projekt->pi_Type == PROJEKT_MOVIE;
  RECT band{};
  GetRulerBandRect(&band, projekt, content, flags);
  // Ticks and labels depend on this flag: without a band in the clip area they are skipped, while
  // the track lines can still be drawn.
  bool bandDrawn = false;
  // A movie track at the very top of the window has no room above it for a band.
  if (drawLabels && !(flags & GRID_NO_BAND) && !(movie && content->siv_Top == 0 && !(flags & GRID_IN_RECORD))) {
    RECT clipped{};
    if (IntersectWithClipBox(dc, &band, &clipped)) {
      bandDrawn = true;
      // A movie's ruler stands on the ground of the window around it, as its
      // marker row does (a storyboard shows only the markers there); other
      // projects fill the band with the label colour.
      const bool ground = movie && !(flags & GRID_IN_RECORD) && FillRectWithToolDialogBackground(projekt, dc, clipped);
      if (!ground) {
        // A label colour of -1 asks for the arranger's own band colour.
        const COLORREF fill = labelColour != static_cast<COLORREF>(-1) ? labelColour : ArrangerColour(AC_RULER_BAND);
        HBRUSH brush = ::CreateSolidBrush(fill);
        ::FillRect(dc, &clipped, brush);
        ::DeleteObject(brush);
      }
    }
  }
  // A storyboard has no time grid. Leaving here, before the pens are made, means there is nothing
  // to free.
  if (IsStoryboard(projekt)) return;
  const SampleInfoView& v = *content;
  const int32_t top = v.siv_Top, bottom = v.siv_Top + v.siv_Height;
  HPEN normal = ::CreatePen(PS_SOLID, 1, ArrangerColour(AC_GRID_TEXT));
  HPEN highlight = ::CreatePen(PS_SOLID, 1, ArrangerColour(AC_GRID_TEXT_HIGHLIGHT));
  HGDIOBJ oldPen = ::SelectObject(dc, normal);
  // Both members of the offset are heights: x is where the tick begins and y where it ends,
  // relative to the track's top.
  auto ticks = [&](double start, double step, POINT offsets) {
    if (step <= 0 || !bandDrawn) return;
    for (double p = start; p < v.siv_EndSample; p += step) {
      // Only this copy is snapped to a frame; the running position keeps the exact step, so the
      // rounding does not add up.
      double at = p;
      if (projekt->pi_TimeFormat == TIMEFORMAT_SMPTE) at = SnapToFrameGrid(projekt, p, 0.5);
      const int32_t x = ViewSampleToX(&v, RoundDoubleToInt(at, 0.5));
      ::SelectObject(dc, IsOnBarStart(at, projekt) ? highlight : normal);
      // Here the ticks stand on the lower edge: offsets -1 and -4 draw from bottom - 1 up to, not
      // including, bottom - 5.
      if ((flags & GRID_IN_RECORD) && (flags & GRID_NO_LINES))
        VerticalLine(dc, x, bottom - 1, bottom - 1 + offsets.y - offsets.x - 1);
      else
        VerticalLine(dc, x, top + offsets.x, top + offsets.y);
    }
  };
  // The finest ticks go first, so the coarser ones and the main lines paint over them where they
  // coincide.
  ticks(steps.smallStart, steps.smallStep, Geometry().smallest);
  ticks(steps.midStart, steps.midStep, Geometry().small);
  const uint32_t modeBits = DrawModeBits(projekt);
  // With GRID_NO_LINES the loop is still needed for the labels, provided the band was drawn.
  if (!(modeBits & 0x100) && !(modeBits & 0x8) && (!(flags & GRID_NO_LINES) || bandDrawn)) {
    const COLORREF lineColour = ArrangerColour(AC_GRID_TRACK), barColour = ArrangerColour(AC_GRID_TRACK_HIGHLIGHT);
    HPEN track = ::CreatePen(PS_SOLID, 1, lineColour);
    HPEN trackHighlight = ::CreatePen(PS_SOLID, 1, barColour);
    // A line down the track sets the pixels of a one-pixel-wide fill.
    const bool fill = bottom > top && ::GetROP2(dc) == R2_COPYPEN && ::GetMapMode(dc) == MM_TEXT;
    char text[kTimeTextSize + 2];
    HGDIOBJ oldFont = ::SelectObject(dc, GetArrangerFont(11));
    ::SetBkMode(dc, TRANSPARENT);
    for (double p = steps.start; p < v.siv_EndSample && steps.step > 0; p += steps.step) {
      const int32_t position = RoundDoubleToInt(p, 0.5);
      const int32_t x = ViewSampleToX(&v, position);
      const bool bar = IsOnBarStart(p, projekt);
      if (!(flags & GRID_NO_LINES)) {
        ::SelectObject(dc, bar ? trackHighlight : track);
        if (fill) {
          // The move after the fill leaves the current position where LineTo would have left it.
          FillSolidRect(dc, RECT{x, top, x + 1, bottom}, bar ? barColour : lineColour);
          ::MoveToEx(dc, x, bottom, nullptr);
        } else {
          VerticalLine(dc, x, top, bottom);
        }
      }
      if (bandDrawn) {
        FormatGridLabel(projekt, v.siv_EndSample, position, text, 0, 0);
        // The line is already drawn at this point; only its label is left out.
        if (!text[0]) continue;
        const int32_t y = (flags & GRID_IN_RECORD) ? bottom - 18 : top - 18;
        ::SetTextColor(dc, ArrangerColour(bar ? AC_GRID_TEXT_HIGHLIGHT : AC_GRID_TEXT));
        // Within the last four pixels of the view the box is empty and the label is dropped.
        // Elsewhere DT_NOCLIP lets a long text run past the box.
        RECT box{x + 2, y, v.siv_Left + v.siv_Width - 2, y + kRulerHeight};
        if (box.right > box.left) ::DrawText(dc, text, -1, &box, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
      }
    }
    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(track);
    ::DeleteObject(trackHighlight);
  }
  ::SelectObject(dc, oldPen);
  ::DeleteObject(normal);
  ::DeleteObject(highlight);
}

// Gives 0 for objects without a video source or with no height left for a picture. In a view 80
// pixels high the title band takes 12, so the thumbnail is measured for 68, or for all 80 with
// kThumbnailWholeHeight.
int32_t GetThumbnailWidth(PlayListEntry* object, const SampleInfoView* record, uint32_t flags) {
  if (!object || !record || !object->ple_SourceProjekt || !object->ple_SourceSample ||
      !(object->ple_SourceSample->si_Kind & SF_VIDEO))
    return 0;
  const int32_t height = record->siv_Height - ((flags & kThumbnailWholeHeight) ? 0 : kTitleBandHeight);
  if (height <= 0) return 0;
  return GetThumbnailCellWidth(object, object->ple_SourceProjekt, height);
}

namespace {

// One remembered result; the project pointer, view and flags together are its key.
struct MeasuredThumbnail {
  const ProjektInfo* projekt;
  int32_t view;
  uint32_t flags;
  int32_t widest;
};
// Scopes may nest, so they are counted. The count and the results belong to one thread, and a
// scope must end on the thread it began on.
thread_local int32_t t_MeasureScopes = 0;
thread_local std::vector<MeasuredThumbnail> t_Measured;

// Inside a scope each combination is measured once and then reused, so objects changed meanwhile
// do not affect the answer. Outside a scope every call walks all objects of all tracks.
int32_t WidestThumbnail(ProjektInfo* projekt, int32_t view, uint32_t flags) {
  if (t_MeasureScopes > 0)
    for (const MeasuredThumbnail& m : t_Measured)
      if (m.projekt == projekt && m.view == view && m.flags == flags) return m.widest;
  ++GetDrawCounters().thumbnailMeasures;
  int32_t widest = 0;
  for (SampleInfo* track : TracksOf(projekt))
    for (PlayListEntry* object : ObjectsOf(track))
      widest = std::max(widest, GetThumbnailWidth(object, &track->si_View[view], flags));
  // Results are stored only while a scope lives, because only the end of the outermost one clears
  // them.
  if (t_MeasureScopes > 0) t_Measured.push_back({projekt, view, flags, widest});
  return widest;
}

}  // namespace

ThumbnailMeasureScope::ThumbnailMeasureScope() { ++t_MeasureScopes; }
ThumbnailMeasureScope::~ThumbnailMeasureScope() {
  if (--t_MeasureScopes == 0) t_Measured.clear();
}

double GetMaxThumbnailWidthInSamples(ProjektInfo* projekt, const SampleInfoView* record, uint32_t flags) {
  // The smallest positive double loses every std::max, so without thumbnails the text width alone
  // decides the grid step.
  const double none = std::numeric_limits<double>::denorm_min();
  if (!projekt || !record) return none;
  // A view index outside 0 to 2 falls back to the first view, which keeps the access to si_View in
  // range.
  const int32_t view = record->siv_ViewIndex >= 0 && record->siv_ViewIndex < 3 ? record->siv_ViewIndex : 0;
  const int32_t widest = WidestThumbnail(projekt, view, flags);
  if (widest <= 0) return none;
  // The extra pixel keeps adjoining thumbnails apart: a widest one of 90 pixels asks for 91.
  return PixelLengthToSamples(record, widest + 1);
}
