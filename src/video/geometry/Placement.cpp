/*
 * Turns an object's size, zoom and position effects into a rectangle in the frame, and turns a
 * wanted rectangle back into effect values. The way forward starts with the area left by the
 * project's anti-cropping, fits the object's base rectangle into it, scales that and then places
 * it by a fraction of the free travel. The setters solve the same formulas for the static value,
 * or for a key, and leave the other part alone. Since the position formula contains the size,
 * sizes must be set before positions. The end of the code counts aspect ratios per project and
 * picks the more frequent one.
 */
#include "video/geometry/Placement.h"

#include <algorithm>
#include <cmath>

#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "model/objects/EffectTable.h"
#include "model/objects/RubberBands.h"
#include "model/objects/StaticEffects.h"
#include "model/records/Lookups.h"
#include "model/services/ProjektSizeTempo.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Angles.h"

namespace {

LONG Nearest(double v) { return RoundDoubleToLong(v, kRoundNearest); }

// A stored -32768 is a factor of 0. An effect that is switched off counts as 1, whatever value is
// stored.
double StaticSizeFactor(const PlayListEntry* object, int32_t id) {
  if (!SFXIsActive(object, id)) return 1.0;
  return (object->ple_EffectValues[id] + 32768.0) / kSizeValueDivisor;
}

// Stored effect values are 32-bit; sums and biases are made in 64 bits and
// clamped back.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The movie whose settings shape the object's area: its own, or the one the
// caller names when the object is not (yet) part of a loaded movie.
ProjektInfo* MovieOf(PlayListEntry* object, ProjektInfo* movie) {
  // The object's own project wins over the one passed in.
  ProjektInfo* own = object ? GetProjektOfObject(object) : nullptr;
  return own ? own : movie;
}

}  // namespace

// Below zero the curve is a straight line, above it a parabola, for finer control near 1. -32768
// gives 0, 0 gives 1, 16384 gives 1 + 0.5 + 2 = 3.5 and 32768 gives 10.
double ZoomValueToFactor(int32_t r) {
  double x = r / 32768.0;
  return x > 0 ? 1 + x + 8 * x * x : 1 + x;
}

int32_t ZoomFactorToValue(double F) {
  double x;
  if (F > 1) {
    // Solves 8x² + x = F - 1 for the positive x. For F = 3.5 the root is 9, x = 8 / 16 = 0.5 and
    // the value 16384, which ZoomValueToFactor turns back into 3.5.
    double b = std::sqrt(1 + 32 * (F - 1));
    x = std::max(0.0, (b - 1) / 16);
  } else {
    x = F - 1;
  }
  return Nearest(32768 * x);
}

// The linear scale runs from 0 at -32768 to 10 at 32767; the same factor is then expressed on the
// zoom curve.
int32_t ScaleValueToZoomValue(int32_t v) { return ZoomFactorToValue((v + 32768.0) * 10 / 65535); }

bool IsTiltActive(const PlayListEntry* object, ProjektInfo*) {
  return SFXOrRFXIsActive(object, FX_ROTATION_X) || SFXOrRFXIsActive(object, FX_ROTATION_Y);
}

bool IsPerspectiveActive(const PlayListEntry* object, ProjektInfo* movie) {
  // The static switch of the left pin stands for all four pins, while keys are switched per pin
  // and need the loop.
  if (SFXIsActive(object, FX_3D_VIDEO_LEFT)) return true;
  for (int32_t id = FX_3D_VIDEO_LEFT; id <= FX_3D_VIDEO_BOT; ++id)
    if (RFXIsActive(object, id)) return true;
  return IsTiltActive(object, movie);
}

bool IsPLERotatedOrDistorted(const PlayListEntry* object) {
  return SFXOrRFXIsActive(object, RFX_ROTATION_Z) || IsPerspectiveActive(object);
}

// Shrinks r by margins given in percent of half its size. With 10 on the left and right, a width
// of 720 becomes 720 * 180 * 0.005 = 648 and x = 1368 * 190 / 380 - 648 = 36. r comes back
// unchanged unless the project has the setting on and either `force` or the object's own switch
// asks for it.
RECT ApplyProjectAntiCropping(PlayListEntry* object, ProjektInfo* movie, const RECT& r, bool force) {
  if (!movie || !movie->pi_AntiCropping || !(force || SFXIsActive(object, RFX_ANTI_CROPPING))) return r;
  double W = r.right - r.left, H = r.bottom - r.top;
  const int32_t* p = movie->pi_AntiCroppingPercent;
  double L = p[0], T = p[1], R = p[2], B = p[3];
  double w = Nearest(W * (200 - L - R) * 0.005), h = Nearest(H * (200 - T - B) * 0.005);
  double sx = 200 - L - R;
  double x = (W + w) * (L + sx) / (sx + 200) - w;
  double sy = 200 - T;
  // The vertical fraction counts from the bottom, as in CalcPLEPlacement, hence the subtraction
  // from H.
  double y = H - (H + h) * sy / (sy - B + 200);
  return {r.left + Nearest(x), r.top + Nearest(y), r.left + Nearest(x + w), r.top + Nearest(y + h)};
}

RECT GetPLEPlacementArea(PlayListEntry* object, ProjektInfo* movie, SIZE frame) {
  return ApplyProjectAntiCropping(object, movie, {0, 0, frame.cx, frame.cy}, false);
}

// The position fraction at which an object of the reduced size fills the reduced area; 0.5 is the
// centre. With 20 on the left and 0 on the right it is 200 / 380, about 0.526. It looks at the
// percentages alone, not at whether anti-cropping is switched on.
double GetAntiCroppingPositionFraction(int32_t id, ProjektInfo* movie) {
  if (!movie) return 0.5;
  const int32_t* p = movie->pi_AntiCroppingPercent;
  double L = p[0], T = p[1], R = p[2], B = p[3];
  if (id == RFX_Y_POSITION && (T != 0 || B != 0)) return (200 - T) / (200 - T - B + 200);
  if (id == RFX_X_POSITION && (L != 0 || R != 0)) {
    double s = 200 - L - R;
    return (L + s) / (s + 200);
  }
  return 0.5;
}

// The matching size: 10 on both sides gives 180 * 0.005 = 0.9.
double GetAntiCroppingSizeFraction(int32_t id, ProjektInfo* movie) {
  if (!movie) return 1.0;
  const int32_t* p = movie->pi_AntiCroppingPercent;
  if (id == RFX_WIDTH && (p[0] != 0 || p[2] != 0)) return (200.0 - p[0] - p[2]) * 0.005;
  if (id == RFX_HEIGHT && (p[1] != 0 || p[3] != 0)) return (200.0 - p[1] - p[3]) * 0.005;
  return 1.0;
}

// The rectangle before the object's own size and position effects. Titles keep their source size,
// pictures and objects with the keep-aspect flag are fitted, and other objects fill the area.
RECT CalcPLEBaseRect(PlayListEntry* object, double a, const RECT& area, SIZE frame, double A) {
  if (!object) return area;
  uint32_t kind = GetPLEMediaKind(object);
  if (kind & MEDIA_KIND_TITLE) {
    SIZE s = GetPLESourceResolution(object);
    if (s.cx <= 0 || s.cy <= 0) return area;
    RECT r = area;
    // Without the flag bit the title is centred and may reach beyond the area if it is larger;
    // with it the title takes the area's full width. The next test does the same for the height.
    if (!(object->ple_TitleScrollFlags & 0x10)) {
      r.left = area.left + Nearest((area.right - area.left - s.cx) * 0.5);
      r.right = r.left + s.cx;
    }
    if (!(object->ple_TitleScrollFlags & 0x20)) {
      r.top = area.top + Nearest((area.bottom - area.top - s.cy) * 0.5);
      r.bottom = r.top + s.cy;
    }
    return r;
  }
  if ((kind & MEDIA_KIND_PICTURE) || (object->ple_VideoMixFlags2 & VMF2_KEEP_ASPECT)) {
    // `a` is the shape as seen, so it is divided by the pixel factor to get the shape in frame
    // pixels: 1.5 with a factor of 1.25 is fitted as 1.2.
    RECT fitted = FitRectToAspectRatio(area, a / GetPixelAspectFactor(frame, A), FIT_INSIDE);
    LONG areaW = area.right - area.left, areaH = area.bottom - area.top;
    bool sizeDiffers = (fitted.right - fitted.left) != areaW || (fitted.bottom - fitted.top) != areaH;
    // For an area 720 wide starting at 0 and T = 20, a left border of 36 is kept and one of 35 is
    // not. T below 1 switches the stretching off.
    int32_t T = InitialSettings.videoRenderStretchThreshold;
    // Borders thinner than 1/T of the area are not worth keeping: the object
    // is stretched to the area instead.
    bool useFitted = sizeDiffers && (T < 1 || (fitted.left != area.left && fitted.left >= areaW / T) ||
                                     (fitted.top != area.top && fitted.top >= areaH / T));
    return useFitted ? fitted : area;
  }
  return area;
}

// Static and keyed factors multiply. `animated` reports that keys are active, not that the size
// really changes.
double GetPLESizeFactor(PlayListEntry* object, ProjektInfo*, int32_t position, int32_t id, bool* animated) {
  double f = StaticSizeFactor(object, id);
  bool rubber = RFXIsActive(object, id);
  if (rubber) f *= ZoomValueToFactor(GetRubberBandValueAt(object, position, id));
  if (animated) *animated = rubber;
  return f;
}

// Unlike sizes, offsets add up: the keyed value comes on top of the static one.
int32_t GetPLEOffsetValue(PlayListEntry* object, ProjektInfo*, int32_t position, int32_t id, bool* animated) {
  int64_t o = 0;
  if (SFXIsActive(object, id)) o += object->ple_EffectValues[id];
  bool rubber = RFXIsActive(object, id);
  if (rubber) o += GetRubberBandValueAt(object, position, id);
  if (animated) *animated = rubber;
  return Clamp32(o);
}

// -32767 gives 0, 0 gives 0.5 and 32767 gives 1. Sums beyond that stop at the ends.
double GetPLEPositionFraction(PlayListEntry* object, ProjektInfo* movie, int32_t position, int32_t id,
                              bool* animated) {
  double f = GetPLEOffsetValue(object, movie, position, id, animated) / 65534.0 + 0.5;
  return std::clamp(f, 0.0, 1.0);
}

int32_t GetPLERubberBandOrDefault(int32_t id, PlayListEntry* object, int32_t position) {
  if (RFXIsActive(object, id)) return GetRubberBandValueAt(object, position, id);
  return GetEffectDefaultValue(id);
}

void CalcPLEPlacement(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double A, double* px,
                      double* py, double* pw, double* ph, uint32_t* flags, uint32_t options) {
  RECT area = GetPLEPlacementArea(object, MovieOf(object, movie), frame);
  double areaW = area.right - area.left, areaH = area.bottom - area.top;
  double x = area.left, y = area.top, w = areaW, h = areaH;
  // Bits outside the result mask belong to the caller and stay.
  if (flags) *flags &= ~PLACEMENT_RESULT_BITS;
  // All ways out run through here, so the outputs are filled even for a missing or non-visual
  // object, which gets the whole area.
  auto done = [&] {
    if (px) *px = x;
    if (py) *py = y;
    if (pw) *pw = w;
    if (ph) *ph = h;
  };
  if (!object || !(GetPLEMediaKind(object) & MEDIA_KIND_VISUAL)) return done();
  // Corners that will be turned or pinned need the exact edges; rounding here would make them jump
  // by whole pixels.
  if (IsPLERotatedOrDistorted(object)) options |= PLACEMENT_NO_ROUNDING;
  double a = (options & PLACEMENT_BASE_ONLY)
                 ? SwapAspectForRotation(GetProjectAspectRatio(object->ple_SourceProjekt), object->ple_Rotation)
                 : GetPLEDisplayAspectRatio(object);
  RECT base = CalcPLEBaseRect(object, a, area, frame, A);
  x = base.left;
  y = base.top;
  w = base.right - base.left;
  h = base.bottom - base.top;
  // Size, zoom and position effects are left out here, and no result flag is set.
  if (options & PLACEMENT_BASE_ONLY) return done();

  bool widthAnimated = false, heightAnimated = false, zoomAnimated = false;
  w *= GetPLESizeFactor(object, movie, position, RFX_WIDTH, &widthAnimated);
  h *= GetPLESizeFactor(object, movie, position, RFX_HEIGHT, &heightAnimated);
  double z = GetPLESizeFactor(object, movie, position, RFX_Z_POSITION, &zoomAnimated);
  w *= z;
  h *= z;
  // A negative factor would put the right edge left of the left one; the size ends at 0 instead.
  w = std::max(w, 0.0);
  h = std::max(h, 0.0);
  if (flags && (widthAnimated || heightAnimated || zoomAnimated)) *flags |= PLACEMENT_SIZE_ANIMATED;
  bool noRounding = options & PLACEMENT_NO_ROUNDING;
  // A size that changes over time stays fractional, as rounding would make it grow in steps. A
  // keyed zoom affects both sides, a keyed width or height just its own.
  if (!noRounding && !zoomAnimated) {
    if (!widthAnimated) w = Nearest(w);
    if (!heightAnimated) h = Nearest(h);
  }
  bool subpixel = InitialSettings.veFlags & VIDENG_FLAG_SUBPIXEL_DYN_SIZE_POS;

  bool xAnimated = false;
  double fx = GetPLEPositionFraction(object, movie, position, RFX_X_POSITION, &xAnimated);
  // The travel goes from just outside the left edge to just outside the right one. With an area of
  // 720 and w = 360, a fraction of 0 gives -360, 0.5 gives 1080 * 0.5 - 360 = 180, which is
  // centred, and 1 gives 720.
  x = (areaW + w) * fx - w + area.left;
  // A keyed position keeps its fraction if the setting allows it, and the flag tells the caller
  // so. Otherwise x is rounded, unless the width is changing, where rounding would make the
  // picture tremble.
  if (xAnimated && subpixel) {
    if (flags) *flags |= PLACEMENT_X_FRACTIONAL;
  } else if (!noRounding && !widthAnimated && !zoomAnimated) {
    x = Nearest(x);
  }

  bool yAnimated = false;
  double fy = GetPLEPositionFraction(object, movie, position, RFX_Y_POSITION, &yAnimated);
  // Runs the other way than x: 0 lies just below the area and 1 just above it, so larger values
  // move the object up.
  y = areaH - (areaH + h) * fy + area.top;
  if (yAnimated && subpixel) {
    if (flags) *flags |= PLACEMENT_Y_FRACTIONAL;
  } else if (!noRounding && !heightAnimated && !zoomAnimated) {
    y = Nearest(y);
  }
  done();
}

CDblRect CalcPLEPlacementQuad(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double A,
                              uint32_t* flags, uint32_t options) {
  double x = 0, y = 0, w = 0, h = 0;
  CalcPLEPlacement(object, movie, position, frame, A, &x, &y, &w, &h, flags, options);
  return {x, y, x + w, y + h};
}

void CalcPLEPlacementForVIP(PlayListEntry* object, ProjektInfo* movie, ProjektInfo* vip, int32_t position, double* x,
                            double* y, double* w, double* h) {
  // Without a project the frame is empty.
  SIZE frame = vip ? SIZE{vip->pi_Res[0], vip->pi_Res[1]} : SIZE{0, 0};
  CalcPLEPlacement(object, movie, position, frame, GetProjectAspectRatio(vip), x, y, w, h, nullptr, 0);
}

RECT CalcPLEPlacementRect(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double A) {
  uint32_t flags = 0;
  double x = 0, y = 0, w = 0, h = 0;
  CalcPLEPlacement(object, movie, position, frame, A, &x, &y, &w, &h, &flags, 0);
  // The flags just collected decide how the edges are rounded, so they must come from the same
  // calculation.
  return DblRectToIntRect(x, y, w, h, GetPlacementRoundingMode(flags));
}

// Measures the rounded size at the start, at the keys of width, height and zoom within the
// object's time, and at its end, and keeps the largest width and height. These two may come from
// different moments.
SIZE GetPLEMaxPlacementSize(PlayListEntry* object, ProjektInfo* movie, SIZE frame, double A) {
  if (!object) return {0, 0};
  SIZE best{0, 0};
  auto measure = [&](int32_t time) {
    RECT r = CalcPLEPlacementRect(object, movie, time, frame, A);
    best.cx = std::max(best.cx, r.right - r.left);
    best.cy = std::max(best.cy, r.bottom - r.top);
  };
  measure(object->ple_StartZeit);
  const int32_t ids[] = {RFX_WIDTH, RFX_HEIGHT, RFX_Z_POSITION};
  RubberBand* keys = MergeRubberBands(object, ids, 3);
  if (keys) {
    // The list ends at the node without a successor, which holds no point. Leaving at the first
    // key past the end relies on the points being in order of time.
    for (MinNode* n = keys->rb_PointList.mlh_Head; n && n->mln_Succ; n = n->mln_Succ) {
      auto* p = reinterpret_cast<RubberPoint*>(n);
      if (p->rp_Position > object->ple_EndZeit) break;
      if (p->rp_Position >= object->ple_StartZeit) measure(p->rp_Position);
    }
    // A key may lie after the end, so the size there can differ from the one at the last key
    // measured.
    measure(object->ple_EndZeit);
    FreeRubberBand(keys);
  }
  return best;
}

namespace {

// Scales the static factor by wanted / current and leaves keys and zoom as they are, so the wanted
// size is met at `position`. Returns the size really reached, which rounding and clamping may
// change.
double SetPlacementSize(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double A,
                        double wanted, int32_t id) {
  auto measure = [&](uint32_t options) {
    CDblRect q = CalcPLEPlacementQuad(object, movie, position, frame, A, nullptr, options);
    return id == RFX_WIDTH ? q.Width() : q.Height();
  };
  double q0 = measure(0);
  if (!object || std::fabs(wanted - q0) < 0.001) return q0;
  // The ratio is taken from the unrounded size, otherwise the rounding error would end up in the
  // stored value.
  double q1 = measure(PLACEMENT_NO_ROUNDING);
  if (std::fabs(q1) < 1e-6 && SFXIsActive(object, id) && object->ple_EffectValues[id] == -32768) {
    // A size of 0 cannot be scaled: start again from the unscaled size.
    SFXSetPassive(object, id);
    q0 = measure(0);
    q1 = measure(PLACEMENT_NO_ROUNDING);
  }
  // Still 0, for example through a zoom of 0: no static factor can help, so nothing is changed.
  if (std::fabs(q1) < 1e-6) return q0;
  double s = StaticSizeFactor(object, id);
  // With s = 1, a current size of 400 and 200 wanted, the new factor is 0.5. The 32768 taken off
  // is the bias that StaticSizeFactor adds.
  int32_t value = Clamp32(static_cast<int64_t>(RoundDoubleToLong(kSizeValueDivisor * s * wanted / q1, kRoundNearest)) -
                          32768);
  if (value == object->ple_EffectValues[id]) return q0;
  object->ple_EffectValues[id] = value;
  if (value != kNeutralSizeValue && !SFXIsActive(object, id)) SFXSetActive(object, id);
  return measure(0);
}

}  // namespace

double SetPLEPlacementWidth(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double A,
                            double wanted) {
  return SetPlacementSize(object, movie, position, frame, A, wanted, RFX_WIDTH);
}

double SetPLEPlacementHeight(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double A,
                             double wanted) {
  return SetPlacementSize(object, movie, position, frame, A, wanted, RFX_HEIGHT);
}

void SetPLEOffsetFraction(PlayListEntry* object, ProjektInfo* movie, int32_t position, int32_t id, double f) {
  if (!object) return;
  int64_t n = RoundDoubleToLong((f - 0.5) * 65534, kRoundNearest);
  int64_t t = GetPLEOffsetValue(object, movie, position, id, nullptr);
  int64_t s = SFXIsActive(object, id) ? object->ple_EffectValues[id] : 0;
  // t - s is the keyed part, so this leaves n minus the keys: with a keyed 1000 and 5000 wanted
  // the static value becomes 4000, and the sum is right at `position`.
  int32_t value = Clamp32(s - t + n);
  object->ple_EffectValues[id] = value;
  // A static 0 adds nothing, so the effect is switched off.
  if (value != 0) SFXSetActive(object, id);
  else SFXSetPassive(object, id);
}

double SetPLEPlacementX(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double A, double x) {
  RECT area = GetPLEPlacementArea(object, MovieOf(object, movie), frame);
  double w = CalcPLEPlacementQuad(object, movie, position, frame, A, nullptr, 0).Width();
  double denominator = w + (area.right - area.left);
  // The x formula of CalcPLEPlacement solved for the fraction: with an area of 720, w = 360 and x
  // = 180 it is 540 / 1080 = 0.5. The left edge returned is the one reached, which can differ from
  // x by rounding or at the ends of the travel.
  if (denominator != 0) SetPLEOffsetFraction(object, movie, position, RFX_X_POSITION, (w + (x - area.left)) / denominator);
  return CalcPLEPlacementQuad(object, movie, position, frame, A, nullptr, 0).left;
}

double SetPLEPlacementY(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double A, double y) {
  RECT area = GetPLEPlacementArea(object, MovieOf(object, movie), frame);
  double h = CalcPLEPlacementQuad(object, movie, position, frame, A, nullptr, 0).Height();
  double areaH = area.bottom - area.top;
  // The same for the reversed y: with an area of 576, h = 288 and y = 144 it is 432 / 864 = 0.5.
  if (areaH + h != 0) SetPLEOffsetFraction(object, movie, position, RFX_Y_POSITION, (areaH - (y - area.top)) / (areaH + h));
  return CalcPLEPlacementQuad(object, movie, position, frame, A, nullptr, 0).top;
}

void SetPLEPlacement(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double A, double x,
                     double y, double w, double h) {
  // Written as !(w > 0) so that a NaN is refused too.
  if (frame.cx <= 0 || frame.cy <= 0 || !(w > 0) || !(h > 0)) return;
  SetPLEPlacementWidth(object, movie, position, frame, A, w);
  SetPLEPlacementHeight(object, movie, position, frame, A, h);
  // Both positions are worked out from the size just set; the other order would leave the object
  // displaced.
  SetPLEPlacementX(object, movie, position, frame, A, x);
  SetPLEPlacementY(object, movie, position, frame, A, y);
}

// Despite its name it changes the object, storing the rectangle in its effect values, measured in
// the frame of `vip`.
void CalcPLEGeometryInVIP(PlayListEntry* object, ProjektInfo* movie, ProjektInfo* vip, int32_t position, double x,
                          double y, double w, double h) {
  if (!vip) return;
  SetPLEPlacement(object, movie, position, {vip->pi_Res[0], vip->pi_Res[1]}, GetProjectAspectRatio(vip), x, y, w, h);
}

bool SetPLEOffsetFractionKey(PlayListEntry* object, ProjektInfo* movie, int32_t position, int32_t id, double f) {
  if (!object) return false;
  int64_t n = RoundDoubleToLong((f - 0.5) * 65534, kRoundNearest);
  // Moves the key by what the total lacks: with a static 600, a key of 400 and 3000 wanted, the
  // key becomes 400 + 2000 = 2400. Without active keys the effect's default value is the starting
  // point.
  int64_t value = GetPLERubberBandOrDefault(id, object, position) + (n - GetPLEOffsetValue(object, movie, position, id,
                                                                                           nullptr));
  return SetPointValueAt(object, id, position, Clamp32(value));
}

// Moves the object by a key at `position` and leaves the static offset as it is.
double SetPLEPlacementXKey(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double A,
                           double x) {
  double w = CalcPLEPlacementQuad(object, movie, position, frame, A, nullptr, 0).Width();
  if (w + frame.cx != 0) SetPLEOffsetFractionKey(object, movie, position, RFX_X_POSITION, (w + x) / (w + frame.cx));
  return CalcPLEPlacementQuad(object, movie, position, frame, A, nullptr, 0).left;
}

// The values are reset along with the switches, so that switching an effect on again does not
// bring back an old size or place. Keys are not touched.
void ResetPLESizePosition(PlayListEntry* object) {
  if (!object) return;
  for (int32_t id : {RFX_WIDTH, RFX_HEIGHT, RFX_Z_POSITION}) {
    SFXSetPassive(object, id);
    object->ple_EffectValues[id] = kNeutralSizeValue;
  }
  for (int32_t id : {RFX_X_POSITION, RFX_Y_POSITION}) {
    SFXSetPassive(object, id);
    object->ple_EffectValues[id] = 0;
  }
}

void SetPLEKeepAspectRatio(PlayListEntry* object, bool on) {
  if (!object) return;
  // CalcPLEBaseRect reads this flag; pictures are fitted there with or without it.
  if (on) object->ple_VideoMixFlags2 |= VMF2_KEEP_ASPECT;
  else object->ple_VideoMixFlags2 &= ~VMF2_KEEP_ASPECT;
}

// Remembers the first two different ratios with their counts; a further one just sets a flag.
// After 1.5, 1.25, 1.5 the counts are 2 and 1.
void UpdateSimpleAspectRatioCounter(ProjektInfo* project, double a) {
  if (!project) {
    TraceLog("UpdateSimpleAspectRatioCounter() called with PIPTR NULL!\n");
    return;
  }
  // A reference to the project's own pointer, so the allocation below is stored in the project. If
  // it fails, this ratio is not counted.
  SimpleAspectRatioCounter*& c = project->pi_AspectRatioCounter;
  if (!c) {
    c = static_cast<SimpleAspectRatioCounter*>(AllocTypedMemory(sizeof(SimpleAspectRatioCounter), MEMTYPE_PI));
    if (!c) return;
    *c = SimpleAspectRatioCounter{};
  }
  // A full counter stays at its maximum and sets a flag instead of wrapping to 0.
  auto count = [](uint64_t* n, uint32_t* flags, uint32_t saturated) {
    if (*n == UINT64_MAX) *flags |= saturated;
    else ++*n;
  };
  // Known ratios are looked up before a free place is filled, otherwise a repeated ratio would
  // take the second place as well.
  if ((c->sarc_Flags & SARC_FIRST) && std::fabs(c->sarc_FirstRatio - a) < 1e-6) {
    count(&c->sarc_FirstCount, &c->sarc_Flags, SARC_FIRST_SATURATED);
  } else if ((c->sarc_Flags & SARC_SECOND) && std::fabs(c->sarc_SecondRatio - a) < 1e-6) {
    count(&c->sarc_SecondCount, &c->sarc_Flags, SARC_SECOND_SATURATED);
  } else if (!(c->sarc_Flags & SARC_FIRST)) {
    c->sarc_FirstRatio = a;
    c->sarc_FirstCount = 1;
    c->sarc_Flags |= SARC_FIRST;
  } else if (!(c->sarc_Flags & SARC_SECOND)) {
    c->sarc_SecondRatio = a;
    c->sarc_SecondCount = 1;
    c->sarc_Flags |= SARC_SECOND;
  } else {
    c->sarc_Flags |= SARC_THIRD_SEEN;
  }
}

void FreeSimpleAspectRatioCounter(ProjektInfo* project) {
  if (!project || !project->pi_AspectRatioCounter) return;
  // Size and type must match those of the allocation in UpdateSimpleAspectRatioCounter. The
  // pointer is cleared so that counting can start afresh.
  FreeTypedMemory(project->pi_AspectRatioCounter, sizeof(SimpleAspectRatioCounter), MEMTYPE_PI);
  project->pi_AspectRatioCounter = nullptr;
}

// Answers just for projects that have met two ratios; an equal count goes to the second, and with
// several such projects the last in the list decides. When it returns false, `aspect` is
// untouched.
bool GetDominantSimpleAspectRatio(double* aspect) {
  if (!SampleBase) return false;
  bool found = false;
  for (ProjektInfo* project : ProjektsIn(&SampleBase->sb_ProjektList)) {
    SimpleAspectRatioCounter* c = project->pi_AspectRatioCounter;
    if (!c) continue;
    if ((c->sarc_Flags & SARC_FIRST) && (c->sarc_Flags & SARC_SECOND)) {
      if (aspect) *aspect = c->sarc_FirstCount > c->sarc_SecondCount ? c->sarc_FirstRatio : c->sarc_SecondRatio;
      found = true;
    }
    // Asking uses the counters up: they are freed even where one ratio was seen, so a second call
    // finds nothing until new ratios are counted.
    FreeSimpleAspectRatioCounter(project);
  }
  return found;
}
