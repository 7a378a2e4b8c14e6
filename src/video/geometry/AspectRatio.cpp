/*
 * Works out sizes, rectangles and aspect ratios for sources, crops and previews. The fitting,
 * rotating and rounding helpers are plain arithmetic; the object functions build on them, reading
 * the source resolution first, then applying crop, quarter turns and scaling in that order. Source
 * sizes are kept in the object once known, so asking for one can write to the object. Crop edges
 * are stored with a bias of -32768 and refer to the unturned source. Preview sizes combine the
 * project's size with the monitor's capabilities and the precision setting.
 */
#include "video/geometry/AspectRatio.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/settings/ProgramSettings.h"
#include "model/objects/StaticEffects.h"
#include "model/records/Lookups.h"
#include "model/services/ProjektSizeTempo.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "video/geometry/PreviewServices.h"

namespace {

bool NearlyEqual(double a, double b, double tolerance) { return std::fabs(a - b) < tolerance; }

LONG Nearest(double v) { return RoundDoubleToLong(v, kRoundNearest); }

// Each output edge is computed from the same edge of the inputs, so out may be one of them, as
// ClipRectToPLESource relies on. Rectangles that merely touch count as disjoint and give the zero
// rectangle.
bool IntersectRects(RECT* out, const RECT& a, const RECT& b) {
  out->left = std::max(a.left, b.left);
  out->top = std::max(a.top, b.top);
  out->right = std::min(a.right, b.right);
  out->bottom = std::min(a.bottom, b.bottom);
  if (out->right <= out->left || out->bottom <= out->top) {
    *out = {0, 0, 0, 0};
    return false;
  }
  return true;
}

// Whether to fit by width (true) or by height.
bool FitsByWidth(double r, double a, uint32_t flags) {
  switch (flags & 3) {
    case FIT_INSIDE: return r < a;
    case FIT_COVER: return r > a;
    case FIT_BY_WIDTH: return true;
    default: return false;
  }
}

// The fitted size laid against the kept edges of the source, or offset by
// (dx, dy) from its left and top.
template <typename Rect, typename V>
Rect PlaceFitted(const Rect& s, V w, V h, V dx, V dy, uint32_t flags) {
  Rect out;
  if (flags & FIT_LEFT) {
    out.left = s.left;
    out.right = out.left + w;
  } else if (flags & FIT_RIGHT) {
    out.right = s.right;
    out.left = out.right - w;
  } else {
    out.left = s.left + dx;
    out.right = out.left + w;
  }
  if (flags & FIT_TOP) {
    out.top = s.top;
    out.bottom = out.top + h;
  } else if (flags & FIT_BOTTOM) {
    out.bottom = s.bottom;
    out.top = out.bottom - h;
  } else {
    out.top = s.top + dy;
    out.bottom = out.top + h;
  }
  return out;
}

}  // namespace

// An unusable ratio or an empty source gives the zero rectangle, unlike the double version, which
// returns its input. 640x480 fitted inside to 16:9 gives h = 360 and dy = 420 - 360 = 60, centring
// the result. When covering, the offset turns negative.
RECT FitRectToAspectRatio(const RECT& s, double a, uint32_t flags) {
  LONG W = s.right - s.left, H = s.bottom - s.top;
  if (a <= 0 || W <= 0 || H <= 0) return {0, 0, 0, 0};
  double r = static_cast<double>(W) / H;
  LONG w = W, h = H, dx = 0, dy = 0;
  if (FitsByWidth(r, a, flags)) {
    // At least one pixel is kept, so an extreme ratio cannot produce an empty rectangle.
    h = std::max<LONG>(1, Nearest(W / a));
    dy = Nearest((H + static_cast<double>(h)) * 0.5 - h);
  } else {
    w = std::max<LONG>(1, Nearest(H * a));
    dx = Nearest((W + static_cast<double>(w)) * 0.5 - w);
  }
  return PlaceFitted(s, w, h, dx, dy, flags);
}

CDblRect FitDblRectToAspectRatio(const CDblRect& s, double a, uint32_t flags) {
  double W = s.Width(), H = s.Height();
  if (a <= 0 || W <= 0 || H <= 0) return s;
  double w = W, h = H, dx = 0, dy = 0;
  if (FitsByWidth(W / H, a, flags)) {
    h = W / a;
    dy = (H + h) * 0.5 - h;
  } else {
    w = H * a;
    dx = (W + w) * 0.5 - w;
  }
  return PlaceFitted(s, w, h, dx, dy, flags);
}

// The factor by which pixels are wider than high: 720x576 shown at 16:9 gives 1.778 / 1.25 =
// 1.422. Unusable sizes, ratios outside 0.1..10 and near-square results give exactly 1.0, which
// callers may compare with ==.
double GetPixelAspectFactor(SIZE size, double A) {
  if (size.cx > 0 && size.cy > 0 && A >= 0.1 && A <= 10.0) {
    double f = A / (static_cast<double>(size.cx) / size.cy);
    if (!NearlyEqual(f, 1.0, 1e-6)) return f;
  }
  return 1.0;
}

// Only ever enlarges one side, so no source pixels are lost: 720x576 at 16:9 becomes 1024x576,
// while 720x480 at 4:3 (factor 0.889) becomes 720x540.
SIZE ApplyPixelAspectToSize(SIZE size, double A) {
  double f = GetPixelAspectFactor(size, A);
  if (f > 1.0) return {Nearest(size.cx * f), size.cy};
  if (f < 1.0) return {size.cx, Nearest(size.cy / f)};
  return size;
}

namespace {
// The range of ratios a size can stand for when each side may be off by one pixel: 320x240 spans
// about 1.324 to 1.343. A height that would make a divisor zero gets DBL_MAX instead.
void AspectBounds(LONG w, LONG h, double* lower, double* upper) {
  *lower = h == -1 ? DBL_MAX : (w - 1.0) / (h + 1.0);
  *upper = h == 1 ? DBL_MAX : (w + 1.0) / (h - 1.0);
}
}  // namespace

bool AspectMatchesSize(LONG w, LONG h, double x) {
  double lower, upper;
  AspectBounds(w, h, &lower, &upper);
  return lower < x && x < upper;
}

bool SizesHaveCompatibleAspect(LONG w1, LONG h1, LONG w2, LONG h2) {
  if (w1 != w2 && h1 != h2) return true;
  double lower1, upper1, lower2, upper2;
  AspectBounds(w1, h1, &lower1, &upper1);
  AspectBounds(w2, h2, &lower2, &upper2);
  return lower2 < upper1 && lower1 < upper2;
}

SIZE SwapSizeForRotation(SIZE size, uint32_t rotation) {
  uint32_t c = rotation & PLE_ROTATION_MASK;
  return (c == 1 || c == 3) ? SIZE{size.cy, size.cx} : size;
}

double SwapAspectForRotation(double a, uint32_t rotation) {
  uint32_t c = rotation & PLE_ROTATION_MASK;
  if (c != 1 && c != 3) return a;
  // A ratio of practically zero has no usable inverse, so a very large one stands in and the
  // division by zero is avoided.
  return NearlyEqual(a, 0.0, 1e-6) ? 1e6 : 1.0 / a;
}

// f is the frame size before the turn; the result lies in the turned frame. In a 100x50 frame, {0,
// 0, 10, 20} with code 1 becomes {30, 0, 50, 10} within 50x100, a clockwise quarter turn; code 3
// gives {0, 90, 20, 100}.
RECT RotateRectInSize(const RECT& r, SIZE f, uint32_t code) {
  LONG W = f.cx, H = f.cy;
  if (W <= 0 || H <= 0) return {0, 0, 0, 0};
  switch (code & PLE_ROTATION_MASK) {
    case 1: return {H - r.bottom, r.left, H - r.top, r.right};
    case 2: return {W - r.right, H - r.bottom, W - r.left, H - r.top};
    case 3: return {r.top, W - r.right, r.bottom, W - r.left};
    default: return r;
  }
}

// Rounding up grows the rectangle outwards and rounding down shrinks it inwards, so the left and
// top edges round against the mode. x = 1.4 with w = 2.8 spans 1..5, 2..4 or, to nearest, 1..4.
// The far edge is rounded from x + w, not from a rounded width.
RECT DblRectToIntRect(double x, double y, double w, double h, double mode) {
  if (mode == kRoundUp)
    return {RoundDoubleToLong(x, kRoundDown), RoundDoubleToLong(y, kRoundDown), RoundDoubleToLong(x + w, kRoundUp),
            RoundDoubleToLong(y + h, kRoundUp)};
  if (mode == kRoundDown)
    return {RoundDoubleToLong(x, kRoundUp), RoundDoubleToLong(y, kRoundUp), RoundDoubleToLong(x + w, kRoundDown),
            RoundDoubleToLong(y + h, kRoundDown)};
  return {Nearest(x), Nearest(y), Nearest(x + w), Nearest(y + h)};
}

// Without any of the 0x3E bits the placement rounds to nearest. Otherwise it shrinks inwards only
// if 0x100 is the sole bit set within 0x700; any other combination there, none included, grows
// outwards.
double GetPlacementRoundingMode(uint32_t flags) {
  if ((flags & 0x3E) == 0) return kRoundNearest;
  return (flags & 0x700) == 0x100 ? kRoundDown : kRoundUp;
}

// The corners are inclusive pixel positions, hence the -1 terms. With H = 100, y = 10 and h = 20
// the rows become 70..89.
BottomUpCorners TopDownToBottomUpCorners(double W, double H, double x, double y, double w, double h) {
  // Without a frame size, H is picked so that a whole, non-negative y puts y2 at 0.
  if (W <= 0 || H <= 0) H = std::trunc(y + 1);
  BottomUpCorners c;
  c.x1 = x;
  c.x2 = x + w - 1;
  c.y1 = (H - 1) - (y + h - 1);
  c.y2 = c.y1 + h - 1;
  return c;
}

SIZE CalcPreviewSize(SIZE size, const RECT& window, int32_t d, uint32_t flags) {
  if (size.cx <= 0 || size.cy <= 0) return size;
  SIZE out = size;
  // Fitting to the window takes precedence over dividing. An empty window yields no fitted size,
  // and the full size is then kept.
  if (flags & PREVIEW_FIT_WINDOW) {
    RECT fitted = FitRectToAspectRatio(window, static_cast<double>(size.cx) / size.cy, FIT_INSIDE);
    LONG w = fitted.right - fitted.left, h = fitted.bottom - fitted.top;
    if (w > 0 && h > 0) out = {w, h};
  } else if ((flags & PREVIEW_DIVIDE) && d != 0 && d % 2 == 0) {
    if (size.cx / d > 0 && size.cy / d > 0) out = {size.cx / d, size.cy / d};
  }
  if (flags & PREVIEW_MULTIPLE_OF_4) {
    out.cx = std::max<LONG>(4, out.cx & ~3);
    out.cy = std::max<LONG>(4, out.cy & ~3);
  }
  if (out.cx <= 0 || out.cy <= 0) out = {1, 1};
  return out;
}

namespace {
// The settings store holds the word: the program's settings dialog and the
// monitor's resolution change write it there, and it is saved at exit.
int32_t RealtimePrecision() { return ProgramSettings.RealtimePrecision; }
}  // namespace

int32_t GetRealtimePrecisionSetting() { return RealtimePrecision(); }

int32_t GetRealtimePrecisionDivisor() {
  // Only the low four bits hold the divisor; values other than 2, 4 and 8 mean full size.
  int32_t d = RealtimePrecision() & 15;
  return (d == 2 || d == 4 || d == 8) ? d : 1;
}

uint32_t GetPreviewSizeFlags(ProjektInfo* movie, void* device) {
  const VideoPreviewServices& services = GetVideoPreviewServices();
  if (!movie && services.getCurrentProject) movie = services.getCurrentProject();
  uint32_t flags = 0, capabilities = 0;
  // If the capability query is absent or fails, neither window fitting nor the multiple of 4 is
  // requested.
  if (services.getVideoModeCapabilities && services.getVideoModeCapabilities(device, &capabilities)) {
    if (!(capabilities & 8)) flags |= PREVIEW_FIT_WINDOW;
    if (capabilities & 0x40) flags |= PREVIEW_MULTIPLE_OF_4;
  }
  // Preview arrangements are never shown at reduced precision.
  if (!IsPreviewProjekt(movie) && !(flags & PREVIEW_FIT_WINDOW) && !(RealtimePrecision() & 1)) flags |= PREVIEW_DIVIDE;
  return flags;
}

SIZE CalcMonitorPreviewSize(SIZE size, uint32_t flags) {
  RECT window{0, 0, 0, 0};
  const VideoPreviewServices& services = GetVideoPreviewServices();
  // The window is cleared again on failure because the callback may have written part of it; an
  // empty window leaves the size unfitted.
  if (!services.getVideoMonitorRect || !services.getVideoMonitorRect(&window)) window = {0, 0, 0, 0};
  return CalcPreviewSize(size, window, GetRealtimePrecisionDivisor(), flags);
}

SIZE CalcProjectPreviewSize(ProjektInfo* movie, uint32_t flags) {
  if (!movie) return {0, 0};
  return CalcMonitorPreviewSize({movie->pi_Res[0], movie->pi_Res[1]}, flags);
}

SIZE GetProjectPreviewSize(ProjektInfo* movie) {
  if (!movie) return {0, 0};
  return CalcProjectPreviewSize(movie, GetPreviewSizeFlags(movie, nullptr));
}

uint32_t GetPLEMediaKind(const PlayListEntry* object) {
  return object && object->ple_SourceSample ? object->ple_SourceSample->si_Kind : 0;
}

// The frame size of a media project comes from its reader's stream facts or
// its picture; until a reader or picture has told it, the size the media
// project was given (pi_Res) stands for it.
SIZE GetMediaProjectFrameSize(ProjektInfo* mediaProject) {
  if (!mediaProject) return {0, 0};
  return {mediaProject->pi_Res[0], mediaProject->pi_Res[1]};
}

SIZE GetProjectRenderResolution(ProjektInfo* project) {
  if (!project) return {0, 0};
  if (project->pi_Type != PROJEKT_MEDIA) return {project->pi_Res[0], project->pi_Res[1]};
  return GetMediaProjectFrameSize(project);
}

// Fills the object's stored size once; a size already there is not refreshed. True does not
// promise a size: kinds other than video and picture return true with nothing written. False means
// the project has no usable size yet, and a later call tries again.
bool UpdatePLESourceResolution(PlayListEntry* object) {
  if (!object) return false;
  if (object->ple_OrigWidth && object->ple_OrigHeight) return true;
  if (!(GetPLEMediaKind(object) & (MEDIA_KIND_VIDEO | MEDIA_KIND_PICTURE))) return true;
  SIZE s = GetProjectRenderResolution(object->ple_SourceProjekt);
  if (s.cx <= 0 || s.cy <= 0) return false;
  object->ple_OrigWidth = s.cx;
  object->ple_OrigHeight = s.cy;
  return true;
}

SIZE GetPLESourceResolution(PlayListEntry* object) {
  if (!object) return {0, 0};
  // Titles bypass the stored size and read their project each time, so a changed title size shows
  // at once.
  if (GetPLEMediaKind(object) & MEDIA_KIND_TITLE) {
    ProjektInfo* p = object->ple_SourceProjekt;
    return p ? SIZE{p->pi_Res[0], p->pi_Res[1]} : SIZE{0, 0};
  }
  if (!UpdatePLESourceResolution(object)) return {0, 0};
  return {object->ple_OrigWidth, object->ple_OrigHeight};
}

// Reads the source project directly and neither uses nor fills the size stored in the object,
// unlike GetPLESourceResolution.
SIZE GetPLEMediaResolution(PlayListEntry* object) {
  if (!object || !object->ple_SourceProjekt) return {0, 0};
  uint32_t kind = GetPLEMediaKind(object);
  ProjektInfo* p = object->ple_SourceProjekt;
  if (kind & (MEDIA_KIND_PICTURE | MEDIA_KIND_VIDEO)) {
    if (p->pi_Res[0] > 0 && p->pi_Res[1] > 0) return {p->pi_Res[0], p->pi_Res[1]};
    return {0, 0};
  }
  if (kind & MEDIA_KIND_TITLE) return {p->pi_Res[0], p->pi_Res[1]};
  return {0, 0};
}

// Crop, turn, rebase and scale must run in this order, since the crop is stored in unturned source
// pixels and the target refers to the turned frame. For 1920x1080 cropped to {100, 0, 1060, 1080},
// code 1 gives {0, 100, 1080, 1060} in 1080x1920; a 540x960 target halves that to {0, 50, 540,
// 530}.
RECT CalcPLESourceRect(uint32_t word, PlayListEntry* object, LONG W, LONG H, uint32_t options, SIZE target) {
  if (W < 1 || H < 1) return {0, 0, 0, 0};
  RECT rect{0, 0, W, H};
  SIZE size{W, H};
  bool cropped = object && (word & PLE_ROTATION_CROP) && SFXIsActive(object, FX_CROP);
  if (cropped) {
    const int32_t* v = object->ple_EffectValues;
    // Stored values come from files: widen before adding the bias.
    auto edge = [v](int id) {
      // A stored -32768 is pixel 0 and -32668 is pixel 100. Only the upper end needs a limit, as
      // adding the bias cannot underflow.
      return static_cast<LONG>(std::min<int64_t>(INT32_MAX, static_cast<int64_t>(v[id]) + 32768));
    };
    RECT crop{edge(FX_CROP), edge(FX_CROP_TOP), edge(FX_CROP_RIGHT), edge(FX_CROP_BOTTOM)};
    IntersectRects(&rect, rect, crop);
  }
  uint32_t c = word & PLE_ROTATION_MASK;
  if ((options & 3) && object && c) {
    rect = RotateRectInSize(rect, {W, H}, c);
    size = SwapSizeForRotation(size, c);
  }
  // The cropped area becomes a frame of its own with its origin at 0, so the target below is
  // measured against the crop instead of the whole source. An empty crop makes size zero and skips
  // the scaling.
  if ((options & 0x1000) && cropped) {
    rect = {0, 0, rect.right - rect.left, rect.bottom - rect.top};
    size = {rect.right, rect.bottom};
  }
  if (target.cx > 0 && target.cy > 0 && size.cx > 0 && size.cy > 0 && (target.cx != size.cx || target.cy != size.cy)) {
    double sx = static_cast<double>(target.cx) / size.cx, sy = static_cast<double>(target.cy) / size.cy;
    rect = {Nearest(rect.left * sx), Nearest(rect.top * sy), Nearest(rect.right * sx), Nearest(rect.bottom * sy)};
  }
  return rect;
}

RECT CalcPLEDisplayRect(PlayListEntry* object, uint32_t options, SIZE target) {
  if (!object) return {0, 0, 0, 0};
  SIZE s = GetPLESourceResolution(object);
  if (s.cx <= 0 || s.cy <= 0) return {0, 0, 0, 0};
  // The crop bit is forced on, so an active crop counts whatever the object's own rotation word
  // says.
  return CalcPLESourceRect(object->ple_Rotation | PLE_ROTATION_CROP, object, s.cx, s.cy, options, target);
}

double GetPLEDisplayAspectRatio(PlayListEntry* object) {
  if (!object) return 0.0;
  SIZE target = SwapSizeForRotation(GetPLESourceResolution(object), object->ple_Rotation);
  // The rotation word doubles as the options: codes 1 to 3 set one of the low two bits and so
  // request the turn. The target is swapped to match the turned source.
  RECT r = CalcPLEDisplayRect(object, object->ple_Rotation & ~PLE_ROTATION_CROP, target);
  return CalcDisplayAspectRatio(object, {r.right - r.left, r.bottom - r.top});
}

double CalcDisplayAspectRatio(PlayListEntry* object, SIZE size) {
  if (!object || size.cx <= 0 || size.cy <= 0) return 0.0;
  double r = static_cast<double>(size.cx) / size.cy;
  double f = GetPixelAspectFactor(GetPLESourceResolution(object), GetProjectAspectRatio(object->ple_SourceProjekt));
  if (f == 1.0) return r;
  // size is already turned but f describes the unturned source, so quarter turns invert it. A
  // 720x576 source at 16:9, turned to 576x720, gives 0.8 * 0.703 = 0.5625, which is 9:16.
  return SwapAspectForRotation(f, object->ple_Rotation) * r;
}

// Clips the caller's rectangle in place and stores it as the crop, in unturned source pixels. An
// empty result, which an unknown source size also gives, or the whole frame switches the crop off
// and leaves the stored edges as they were.
void ClipRectToPLESource(PlayListEntry* object, RECT* rect) {
  if (!object || !rect) return;
  SIZE s = GetPLESourceResolution(object);
  RECT whole{0, 0, s.cx, s.cy};
  bool any = IntersectRects(rect, *rect, whole);
  if (!any || (rect->left == 0 && rect->top == 0 && rect->right == s.cx && rect->bottom == s.cy)) {
    SFXSetPassive(object, FX_CROP);
    return;
  }
  // The inverse of the bias in CalcPLESourceRect: a right edge of 1920 is stored as -30848.
  object->ple_EffectValues[FX_CROP] = rect->left - 32768;
  object->ple_EffectValues[FX_CROP_TOP] = rect->top - 32768;
  object->ple_EffectValues[FX_CROP_RIGHT] = rect->right - 32768;
  object->ple_EffectValues[FX_CROP_BOTTOM] = rect->bottom - 32768;
  SFXSetActive(object, FX_CROP);
}

// Besides switching the crop off, the edges are set to the whole frame, so activating the effect
// later starts from the full picture. With an unknown source size the old edges stay.
void ResetPLECrop(PlayListEntry* object) {
  if (!object) return;
  SFXSetPassive(object, FX_CROP);
  SIZE s = GetPLESourceResolution(object);
  if (s.cx > 0 && s.cy > 0) {
    object->ple_EffectValues[FX_CROP] = -32768;
    object->ple_EffectValues[FX_CROP_TOP] = -32768;
    object->ple_EffectValues[FX_CROP_RIGHT] = s.cx - 32768;
    object->ple_EffectValues[FX_CROP_BOTTOM] = s.cy - 32768;
  }
}
