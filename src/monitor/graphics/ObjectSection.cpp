/*
 * Turns section presets, movements and rectangles drawn in the monitor into size and position
 * effects of a video or picture object. A fixed zoom lives in ple_EffectValues and is switched by
 * the SFX calls; a movement is a curve of rubber points over the object's length, switched by the
 * RFX calls. SectionCommand and MovementCommand clear old curves before they write new values and,
 * when asked to commit, redraw and make an undo step. A movement starts from the object's fixed
 * zoom, or zooms the object itself and marks that with PLE_AUTO_ZOOMED so that the next movement
 * can take it back.
 */
#include "monitor/graphics/ObjectSection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/objects/ArrangementServices.h"
#include "model/objects/EffectTable.h"
#include "model/objects/RubberBands.h"
#include "model/objects/StaticEffects.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "monitor/graphics/CGraphics.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "video/engine/RenderEntry.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Placement.h"
#include "videofx/transitions/TransitionInfo.h"
#include "videofx/video4/PictureZoomMode.h"

namespace {


// SectionZoomValue(1.0) gives the same number: 6553 - 32768 = -26215. Read back it is 65530 /
// 65535, about 0.99992, so factor 1 is tested on the integer or with a tolerance.
constexpr int32_t kNeutral = -26215;  // round(6553.5 - 32768): factor 1
constexpr int32_t kSizePositionIds[] = {RFX_X_POSITION, RFX_Y_POSITION, RFX_Z_POSITION, RFX_WIDTH, RFX_HEIGHT};
// A draw mode whose entry has this flag shows the object under the cursor in
// the monitor.
constexpr uint64_t kDrawModeShowsCursorObject = 0x100;
// 256 points enclose 255 intervals, hence the divisions by kTravelSteps - 1.
constexpr int32_t kTravelSteps = 256;

bool StaticOn(const PlayListEntry* o, int32_t id) { return SFXIsActive(o, id); }
int32_t Value(const PlayListEntry* o, int32_t id) { return o->ple_EffectValues[id]; }

SIZE RenderSize(const ProjektInfo* movie) { return SIZE{movie->pi_Res[0], movie->pi_Res[1]}; }

RECT MonitorVideoArea() { return GetMonitorVideoRect(1); }

// The object's picture fitted into the monitor's video area.
RECT FittedToMonitor(PlayListEntry* object) {
  return FitRectToAspectRatio(MonitorVideoArea(), GetPLEDisplayAspectRatio(object), FIT_INSIDE);
}

// Before a preset: no crop, no size or position, no key points.
void ClearSizeAndPosition(PlayListEntry* object) {
  SFXSetPassive(object, FX_CROP);
  for (int32_t id : kSizePositionIds) {
    SFXSetPassive(object, id);
    RFXSetPassive(object, id);
  }
  FreeRubberBandList(object);
  // The list is gone, so no band may stay chosen for display.
  object->ple_ShownRubberBand = -1;
}

// The play cursor goes to the object when the movie's draw mode shows the
// object under the cursor in the monitor.
void ShowObjectInMonitor(PlayListEntry* object, ProjektInfo* movie) {
  if (views::ViewModeFlags(movie->pi_DrawMode) & kDrawModeShowsCursorObject)
    SetStartMarkerPos(movie, object->ple_StartZeit, false);
}

void Placement(PlayListEntry* object, ProjektInfo* movie, SIZE frame, double* x, double* y, double* w, double* h) {
  // Measured at the object's start and left unrounded, because the callers divide these sizes and
  // compare their ratios.
  CalcPLEPlacement(object, movie, object->ple_StartZeit, frame, GetProjectAspectRatio(movie), x, y, w, h, nullptr,
                   PLACEMENT_NO_ROUNDING);
}

// The effect value that places the object at (x, y) with its present size.
int32_t OffsetValueFor(PlayListEntry* object, ProjektInfo* movie, SIZE frame, int32_t id, double at) {
  // The value is found by trial: the present placement is read, one coordinate is replaced by the
  // wanted one, the object is placed there, and the value this wrote into the object is read back.
  double x = 0, y = 0, w = 0, h = 0;
  Placement(object, movie, frame, &x, &y, &w, &h);
  const int32_t saved = Value(object, id);
  const bool wasOn = StaticOn(object, id);
  // The trial placement switches the effect on, which clears the zoom mark:
  // the object is given both back.
  const uint32_t zoomed = object->ple_Flags & PLE_AUTO_ZOOMED;
  if (id == RFX_X_POSITION)
    SetPLEPlacement(object, movie, object->ple_StartZeit, frame, GetProjectAspectRatio(movie), at, y, w, h);
  else
    SetPLEPlacement(object, movie, object->ple_StartZeit, frame, GetProjectAspectRatio(movie), x, at, w, h);
  const int32_t value = Value(object, id);
  // The result has to be read before this line, which puts the old value over it.
  object->ple_EffectValues[id] = saved;
  if (!wasOn) SFXSetPassive(object, id);
  object->ple_Flags |= zoomed;
  return value;
}

// The object's change mark, the movie's tracks and the monitor's picture
// redrawn, and an undo step.
void CommitSectionChange(PlayListEntry* object, ProjektInfo* movie) {
  object->ple_Flags |= PLE_CHANGED;
  views::RedrawProjektViews(movie, 1);
  if (GetVideoMonitor()) RedrawVIPAtPlayPosition(movie);
  CreateUndoProjekt(movie);
  IncProjektChangeCount(movie);
}

// Wider than 3:2, cross-multiplied to stay in integers: 1600 x 900 gives 2700 < 3200, true; 800 x
// 600 gives 1800 < 1600, false. Exactly 3:2 is not wide. IsTall is the same test with the sides
// exchanged.
bool IsWide(const RECT& r) { return (r.bottom - r.top) * 3 < (r.right - r.left) * 2; }
bool IsTall(const RECT& r) { return (r.right - r.left) * 3 < (r.bottom - r.top) * 2; }

// Zooms an object that does not reach far enough beyond the frame to travel.
void ZoomForTravel(PlayListEntry* object, ProjektInfo* movie, bool horizontal) {
  const RECT fitted = FittedToMonitor(object);
  if (horizontal ? IsWide(fitted) : IsTall(fitted)) {
    if (horizontal) {
      FitObjectHeightToMonitor(object);
      // Only a wide picture panned sideways also gets twice its length, so the pan has twice the
      // time. This moves ple_EndSample, and therefore has to happen before key points are set.
      SetObjectLength(movie, object, 2 * (object->ple_EndZeit - object->ple_StartZeit), false, false);
    } else {
      FitObjectWidthToMonitor(object);
    }
  } else {
    SetObjectZoomFactor(object, 2.0);
  }
  // The mark comes last, since switching an effect on clears it. MovementCommand reads it to know
  // that the zoom was not the user's own.
  object->ple_Flags |= PLE_AUTO_ZOOMED;
}

void PanMovement(PlayListEntry* object, ProjektInfo* movie, bool horizontal, bool forward) {
  const int32_t id = horizontal ? RFX_X_POSITION : RFX_Y_POSITION;
  // The vertical travel is measured on the monitor's picture.
  const RECT area = MonitorVideoArea();
  const SIZE frame = horizontal ? RenderSize(movie) : SIZE{area.right - area.left, area.bottom - area.top};
  double x = 0, y = 0, w = 0, h = 0;
  CalcPLEPlacementForVIP(object, movie, movie, object->ple_StartZeit, &x, &y, &w, &h);
  const double placed = horizontal ? w : h;
  const double extent = horizontal ? movie->pi_Res[0] : movie->pi_Res[1];
  // The object's own zoom is kept only if it leaves room to travel: in a movie 1920 wide the
  // picture has to be wider than 2112. Otherwise it is replaced.
  if (!(IsObjectZoomed(object) && placed > 1.1 * extent)) ZoomForTravel(object, movie, horizontal);
  // Measured again, because the zoom above may have changed the size and this frame may differ
  // from the one used for the test.
  Placement(object, movie, frame, &x, &y, &w, &h);
  const double size = horizontal ? w : h;
  const double frameExtent = horizontal ? frame.cx : frame.cy;
  // The two ends of the travel: the picture's near edge on the frame's near edge, then far edge on
  // far edge. With a frame of 1920 and a picture of 3840 the offsets are 0 and 1920 - 3840 =
  // -1920, so forward shifts the picture left and the view runs from left to right.
  const int32_t first = OffsetValueFor(object, movie, frame, id, 0.0);
  const int32_t second = OffsetValueFor(object, movie, frame, id, frameExtent - size);
  if (forward)
    MakeLinearKeyFrames(object, id, first, second);
  else
    MakeLinearKeyFrames(object, id, second, first);
}

void ZoomMovement(PlayListEntry* object, ProjektInfo* movie, bool zoomIn) {
  // A zoomed object travels between its unzoomed placement and its present one. An object that is
  // not zoomed, or differs too little from its unzoomed placement, gets the plain Z movement at
  // the end.
  if (IsObjectZoomed(object)) {
    const SIZE frame = RenderSize(movie);
    double x1 = 0, y1 = 0, w1 = 0, h1 = 0;
    Placement(object, movie, frame, &x1, &y1, &w1, &h1);
    constexpr int32_t kTravelIds[] = {RFX_X_POSITION, RFX_Y_POSITION, RFX_WIDTH, RFX_HEIGHT};
    bool on[4];
    int32_t before[4];
    for (int i = 0; i < 4; ++i) {
      on[i] = StaticOn(object, kTravelIds[i]);
      before[i] = Value(object, kTravelIds[i]);
      // With the four effects off, the second measurement gives the placement without zoom or
      // offset; the loop after it switches back on those that were on.
      SFXSetPassive(object, kTravelIds[i]);
    }
    double x0 = 0, y0 = 0, w0 = 0, h0 = 0;
    Placement(object, movie, frame, &x0, &y0, &w0, &h0);
    for (int i = 0; i < 4; ++i)
      if (on[i]) SFXSetActive(object, kTravelIds[i]);
    // A travel needs a difference above a tenth of the unzoomed size. For a width of 1920 that is
    // a zoomed width above 2112 or a shift above 192. The size tests keep zero out of the
    // divisions.
    const bool travel = (w0 > 0 && w1 / w0 > 1.1) || (h0 > 0 && h1 / h0 > 1.1) ||
                        (w0 != 0 && std::fabs(x1 - x0) / w0 > 0.1) || (h0 != 0 && std::fabs(y1 - y0) / h0 > 0.1);
    if (travel) {
      int32_t values[4][kTravelSteps];
      for (int s = 0; s < kTravelSteps; ++s) {
        // Runs from exactly 0 to exactly 1, or back when zooming out: step 51 gives 51 / 255 = 0.2
        // zooming in and 204 / 255 = 0.8 zooming out.
        const double t = static_cast<double>(zoomIn ? s : kTravelSteps - 1 - s) / (kTravelSteps - 1);
        for (int i = 0; i < 4; ++i) SFXSetActive(object, kTravelIds[i]);
        // This call leaves its result in the object's effect values, from where the next line
        // collects it. All steps are sampled before the fixed effects are switched off below.
        CalcPLEGeometryInVIP(object, movie, movie, object->ple_StartZeit, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t,
                             w0 + (w1 - w0) * t, h0 + (h1 - h0) * t);
        for (int i = 0; i < 4; ++i) values[i][s] = Value(object, kTravelIds[i]);
      }
      // Whole samples, rounded down: a length of 100000 gives a step of 392 and puts the last
      // point at 99960, so the curve can end up to 254 samples before the object does.
      const int32_t step = (object->ple_EndSample - object->ple_StartSample) / (kTravelSteps - 1);
      for (int i = 0; i < 4; ++i) {
        const int32_t id = kTravelIds[i];
        SFXSetPassive(object, id);
        // The fixed value is kept although its effect is now off and the curve takes over.
        // MovementCommand finds it there and switches it on again before the next movement.
        object->ple_EffectValues[id] = before[i];
        RFXSetActive(object, id);
        const bool size = id == RFX_WIDTH || id == RFX_HEIGHT;
        for (int s = 0; s < kTravelSteps; ++s) {
          // Sizes on a curve use another scale than the fixed effect, so they are turned into a
          // factor and then into the curve's value; positions are taken as they are.
          const int32_t v = size ? ZoomFactorToValue(SectionZoomFactor(values[i][s])) : values[i][s];
          AddRubberPoint(object, id, object->ple_StartSample + s * step, v, 0, false);
        }
      }
      return;
    }
  }
  RFXSetActive(object, RFX_Z_POSITION);
  AddRubberPoint(object, RFX_Z_POSITION, object->ple_StartSample, zoomIn ? 0 : 0x3FFF, 0, false);
  AddRubberPoint(object, RFX_Z_POSITION, object->ple_EndSample, zoomIn ? 0x3FFF : 0, 0, false);
}

}  // namespace

// The selection mode is the program's picture zoom mode, which resetting an
// object's effects also ends.
int32_t GetMonitorSelectionMode() { return vfx::GetPictureZoomMode(); }
void SetMonitorSelectionMode(int32_t mode) { vfx::SetPictureZoomMode(mode); }

// Maps factors 0 to 10 onto -32768 to 32767, without clamping. Factor 2 gives 13107 - 32768 =
// -19661. Factor 3 gives 19660 - 32768 = -13108, which reads back as about 2.99992 because the
// fraction is cut off.
int32_t SectionZoomValue(double factor) { return static_cast<int32_t>(std::trunc(6553.5 * factor)) - 32768; }
double SectionZoomFactor(int32_t value) { return (value + 32768.0) * 10.0 / 65535.0; }

// Both sides have to be switched on and enlarged; a shrunk object, or one stretched in one
// direction only, does not count as zoomed.
bool IsObjectZoomed(const PlayListEntry* o) {
  return o && StaticOn(o, RFX_WIDTH) && StaticOn(o, RFX_HEIGHT) && Value(o, RFX_WIDTH) > kNeutral &&
         Value(o, RFX_HEIGHT) > kNeutral;
}

// An offset counts only while its effect is on, so a value left behind by a switched-off effect
// still means centred.
bool IsObjectCentred(const PlayListEntry* o) {
  return o && !(StaticOn(o, RFX_X_POSITION) && Value(o, RFX_X_POSITION) != 0) &&
         !(StaticOn(o, RFX_Y_POSITION) && Value(o, RFX_Y_POSITION) != 0);
}

bool IsObjectZoomedProportionally(const PlayListEntry* o) {
  return IsObjectZoomed(o) && Value(o, RFX_WIDTH) == Value(o, RFX_HEIGHT);
}

bool IsObjectZoomedFreely(const PlayListEntry* o) { return IsObjectZoomed(o) && !IsObjectZoomedProportionally(o); }

double GetObjectZoomFactor(const PlayListEntry* o) {
  // -1 stands for no single factor. An unzoomed object gets it too, not 1.0, and so does an evenly
  // zoomed one that is off centre.
  if (!IsObjectZoomedProportionally(o) || !IsObjectCentred(o)) return -1.0;
  return SectionZoomFactor(Value(o, RFX_WIDTH));
}

void ResetObjectZoom(PlayListEntry* object) { ResetPLESizePosition(object); }

void SetObjectZoomFactor(PlayListEntry* object, double factor) {
  if (!object) return;
  ResetObjectZoom(object);
  if (std::fabs(factor - 1.0) < 1e-6) return;
  const int32_t v = SectionZoomValue(factor);
  for (int32_t id : {RFX_WIDTH, RFX_HEIGHT}) {
    object->ple_EffectValues[id] = v;
    // A factor just off 1 can still come out neutral: 1.00001 gives 6553 after truncation. The
    // effects then stay off, as for factor 1.
    if (v == kNeutral)
      SFXSetPassive(object, id);
    else
      SFXSetActive(object, id);
  }
}

void FitObjectHeightToMonitor(PlayListEntry* object) {
  // The factor is the area's height over the fitted height. A 16:9 picture in an 800 x 600 area is
  // fitted to 800 x 450, so 600 / 450 = 1.33 fills the height and the sides run over. An empty
  // fitted rectangle leaves the object as it is.
  const RECT area = MonitorVideoArea(), fitted = FittedToMonitor(object);
  if (fitted.bottom > fitted.top)
    SetObjectZoomFactor(object, static_cast<double>(area.bottom - area.top) / (fitted.bottom - fitted.top));
}

void FitObjectWidthToMonitor(PlayListEntry* object) {
  const RECT area = MonitorVideoArea(), fitted = FittedToMonitor(object);
  if (fitted.right > fitted.left)
    SetObjectZoomFactor(object, static_cast<double>(area.right - area.left) / (fitted.right - fitted.left));
}

bool IsSectionPresetChecked(const PlayListEntry* object, int32_t preset) {
  const double f = GetObjectZoomFactor(object);
  // The tolerance is needed because factor 3 reads back slightly below 3. An object at factor 2
  // but off centre has factor -1 here, so it is shown as proportional (3) and not as the double
  // zoom (0).
  const bool one = std::fabs(f - 1.0) < 0.001, two = std::fabs(f - 2.0) < 0.001, three = std::fabs(f - 3.0) < 0.001;
  switch (preset) {
    case 0: return two;
    case 1: return three;
    case 2: return !one && !two && !three && IsObjectZoomedFreely(object);
    case 3: return !one && !two && !three && IsObjectZoomedProportionally(object);
    default: return false;
  }
}

void MakeLinearKeyFrames(PlayListEntry* object, int32_t effect, int32_t startValue, int32_t endValue) {
  if (!object) return;
  // Points are only added, so the caller must have freed the old bands; MovementCommand does that
  // first.
  RFXSetActive(object, effect);
  AddRubberPoint(object, effect, object->ple_StartSample, startValue, 0, false);
  AddRubberPoint(object, effect, object->ple_EndSample, endValue, 0, false);
}

bool SectionCommand(PlayListEntry* object, SampleInfo* /*track*/, ProjektInfo* movie, UINT command, bool commit) {
  // Video and picture objects, told by their source: a movie's own tracks
  // carry the movie track kind whatever they hold.
  if (!object || !movie || !(ObjectKind(object) & KIND_VISUAL) || command < ID_SECTION_ZOOM_2 ||
      command > ID_SECTION_RESET)
    return false;
  ClearSizeAndPosition(object);
  CGraphics* monitor = GetVideoMonitor();
  switch (command) {
    case ID_SECTION_ZOOM_2:
      SetMonitorSelectionMode(MONITOR_SELECT_NONE);
      SetObjectZoomFactor(object, 2.0);
      break;
    case ID_SECTION_ZOOM_3:
      SetMonitorSelectionMode(MONITOR_SELECT_NONE);
      SetObjectZoomFactor(object, 3.0);
      break;
    // This and the proportional choice only show the object without zoom and set the mode; the
    // zoom itself follows from the rectangle given to ApplySelectionToObject.
    case ID_SECTION_FREE:
      SetMonitorSelectionMode(MONITOR_SELECT_FREE);
      ResetObjectZoom(object);
      if (monitor) monitor->SetTrackerAspect(-1.0);
      break;
    case ID_SECTION_PROPORTIONAL:
      SetMonitorSelectionMode(MONITOR_SELECT_PROPORTIONAL);
      ResetObjectZoom(object);
      if (monitor) monitor->SetTrackerAspect(GetProjectAspectRatio(movie));
      break;
    default:
      SetMonitorSelectionMode(MONITOR_SELECT_NONE);
      ResetObjectZoom(object);
      break;
  }
  object->ple_Flags |= PLE_CHANGED;
  // The object is already changed and marked at this point; without commit the redraw and the undo
  // step are left to the caller.
  if (!commit) return true;
  CommitSectionChange(object, movie);
  ShowObjectInMonitor(object, movie);
  return true;
}

bool MovementCommand(PlayListEntry* object, SampleInfo* /*track*/, ProjektInfo* movie, UINT command, bool commit) {
  if (!object || !movie || !(ObjectKind(object) & KIND_VISUAL) || command < ID_MOVEMENT_LEFT_RIGHT ||
      command > ID_MOVEMENT_ZOOM_IN)
    return false;
  FreeRubberBandList(object);
  for (int32_t id : kSizePositionIds) RFXSetPassive(object, id);
  // A zoom made by an earlier movement is dropped. Otherwise the object's own offsets and sizes
  // are switched on again wherever their values are not neutral, because an earlier zoom movement
  // may have switched them off.
  if (object->ple_Flags & PLE_AUTO_ZOOMED) {
    ResetObjectZoom(object);
    object->ple_Flags &= ~PLE_AUTO_ZOOMED;
  } else {
    for (int32_t id : {RFX_X_POSITION, RFX_Y_POSITION})
      if (Value(object, id) != 0) SFXSetActive(object, id);
    for (int32_t id : {RFX_WIDTH, RFX_HEIGHT})
      if (Value(object, id) != kNeutral) SFXSetActive(object, id);
  }
  object->ple_ShownRubberBand = -1;
  switch (command) {
    case ID_MOVEMENT_LEFT_RIGHT: PanMovement(object, movie, true, true); break;
    case ID_MOVEMENT_RIGHT_LEFT: PanMovement(object, movie, true, false); break;
    case ID_MOVEMENT_TOP_BOTTOM: PanMovement(object, movie, false, true); break;
    case ID_MOVEMENT_BOTTOM_TOP: PanMovement(object, movie, false, false); break;
    case ID_MOVEMENT_ZOOM_OUT: ZoomMovement(object, movie, false); break;
    default: ZoomMovement(object, movie, true); break;
  }
  object->ple_Flags |= PLE_CHANGED;
  if (!commit) return true;
  CommitSectionChange(object, movie);
  ShowObjectInMonitor(object, movie);
  return true;
}

bool ApplySelectionToObject(PlayListEntry* object, SampleInfo* /*track*/, ProjektInfo* movie, const RECT& video,
                            const RECT& selection, int32_t mode) {
  if (!object || !movie || !(ObjectKind(object) & KIND_VISUAL)) return false;
  // Dropped as a mere click only when both sides are under 4 pixels; a strip of 3 x 50 goes on.
  if (selection.right - selection.left < 4 && selection.bottom - selection.top < 4) return false;
  const LONG vw = video.right - video.left, vh = video.bottom - video.top;
  const double aspect = movie->pi_AspectRatio;
  if (vw <= 0 || vh <= 0 || movie->pi_Res[0] <= 0 || movie->pi_Res[1] <= 0 || aspect < 0.1 || aspect > 10)
    return false;
  RECT s{};
  if (!IntersectRect(&s, &selection, &video)) return false;
  // Covering may enlarge the rectangle beyond the selection, and even beyond the video area, while
  // its top left corner stays.
  if (mode == MONITOR_SELECT_PROPORTIONAL) s = FitRectToAspectRatio(s, aspect, FIT_COVER | FIT_LEFT | FIT_TOP);
  // Into the movie's render size, measured from the video rectangle.
  const double rw = movie->pi_Res[0], rh = movie->pi_Res[1];
  auto toX = [&](LONG x) { return std::lround((x - video.left) * rw / vw); };
  auto toY = [&](LONG y) { return std::lround((y - video.top) * rh / vh); };
  const long left = toX(s.left), top = toY(s.top), right = toX(s.right), bottom = toY(s.bottom);
  // A thin selection can shrink to nothing when it is rounded to render pixels, and the scales
  // below divide by its size.
  if (right <= left || bottom <= top) return false;
  const SIZE frame = RenderSize(movie);
  double px = 0, py = 0, pw = 0, ph = 0;
  Placement(object, movie, frame, &px, &py, &pw, &ph);
  const double scaleX = rw / (right - left), scaleY = rh / (bottom - top);
  // Scales the present placement so that the selection fills the frame, which lets zooms build on
  // each other. With a frame and picture 1920 wide and a selection from 480 to 1440, the scale is
  // 2, the new left edge -960 and the new width 3840, so the selected part covers 0 to 1920.
  const double nx = -(left - px) * scaleX, ny = -(top - py) * scaleY;
  SetPLEPlacement(object, movie, object->ple_StartZeit, frame, GetProjectAspectRatio(movie), nx, ny, pw * scaleX,
                  ph * scaleY);
  // The two sizes are worked out separately and may differ by rounding, while
  // IsObjectZoomedProportionally asks for equal values.
  if (mode == MONITOR_SELECT_PROPORTIONAL) object->ple_EffectValues[RFX_HEIGHT] = object->ple_EffectValues[RFX_WIDTH];
  object->ple_Flags |= PLE_CHANGED;
  return true;
}

bool IsObjectModified(PlayListEntry* object, const SampleInfo* track, ProjektInfo* movie) {
  if (!object) return false;
  const bool title = track && (track->si_Kind & SF_TITLE);
  const uint32_t mix = object->ple_VideoMixFlags & VMF_MODES;
  const GraphicFlagSet& effects = object->ple_RFXActive;
  // Plain means the state expected for the track. On a title track the object must carry
  // PLE3_TITLE and one of the two box modes, elsewhere no title flag and the stamp mode. Both need
  // the tested flags and all four effect words clear, volume 0xFFFF and a tempo factor of 1 within
  // 1e-6. A null track is treated as not being a title track.
  const bool plain =
      (object->ple_Flags3 & (PLE3_TITLE | 0x8000)) == (title ? PLE3_TITLE : 0) &&
      !(object->ple_VideoMixFlags2 & 0x2000) && !(object->ple_VideoWarpFlags & (VWF_GHOST | VWF_WATER)) &&
      !(effects.gfs_Words[0] | effects.gfs_Words[1] | effects.gfs_Words[2] | effects.gfs_Words[3]) &&
      (title ? mix == VMF_WHITE_BOX || mix == VMF_BLACK_BOX : mix == VMF_STAMP) && object->ple_Volume == 0xFFFF &&
      std::fabs(GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie) - 1.0) <= 1e-6;
  return !plain;
}
