/*
 * Converts the destination, crop and corner quad of a picture object between output pixels, whole
 * percents and display pixels, and writes changes into the object. A CSizePos caches the object's
 * crop and destination rectangles; ReadFromObject fills them, and setters store a new value and
 * then read back what the object holds. Rectangles and quads are mirrored on the way in and on the
 * way out, so callers work with the picture as it is shown. Because percents and display pixels
 * are coarser than output pixels, several conversions compare the input with the current value in
 * the same units and keep the exact old number where nothing changed.
 */
#include "videofx/videoeffectpage/SizePos.h"

#include <cstdint>

#include "core/log/Logger.h"
#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "model/services/ProjektSizeTempo.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "video/engine/VideoEngine.h"
#include "video/geometry/Angles.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Perspective.h"
#include "video/geometry/Placement.h"
#include "video/geometry/PlacementHandles.h"
#include "video/pictures/PictureProjects.h"

namespace {

constexpr const char* kUnit = "VideoEffectPage";

LONG Round(double value) { return RoundDoubleToLong(value, kRoundNearest); }
LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }
// A side of zero or negative length counts as empty, so a rectangle that passes this test can be
// used as a divisor.
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
bool Positive(SIZE s) { return s.cx > 0 && s.cy > 0; }
RECT Frame(SIZE s) { return {0, 0, s.cx, s.cy}; }

// The crop as the object stores it, in source pixels before rotation.
RECT StoredCrop(PlayListEntry* object, SIZE source) {
  return CalcPLESourceRect(PLE_ROTATION_CROP, object, source.cx, source.cy, 0, {0, 0});
}

// Two rectangles of a quad: (x0, y0, x2, y2) and (x3, y1, x1, y3).
RECT FirstRect(const SizePosQuad& q) { return {q.v[0], q.v[1], q.v[4], q.v[5]}; }
// For an upright rectangle both rectangles are the same. In a skewed quad either may be inverted,
// which MapRect accepts, because only its two reference rectangles must not be empty.
RECT SecondRect(const SizePosQuad& q) { return {q.v[6], q.v[3], q.v[2], q.v[7]}; }
SizePosQuad FromRects(const RECT& a, const RECT& b) {
  SizePosQuad q;
  q.v[0] = a.left;
  q.v[1] = a.top;
  q.v[4] = a.right;
  q.v[5] = a.bottom;
  q.v[6] = b.left;
  q.v[3] = b.top;
  q.v[2] = b.right;
  q.v[7] = b.bottom;
  return q;
}

}  // namespace

// The result holds the four edge vectors, which do not depend on where the quad lies. Two quads
// with equal shapes therefore differ by a shift at most, which is how DisplayQuadToOutput and
// CalcQuad recognise a move.
SizePosQuad GetQuadShape(const SizePosQuad& q) {
  const LONG* v = q.v;
  SizePosQuad s;
  s.v[0] = v[2] - v[0];
  s.v[1] = v[3] - v[1];
  s.v[2] = v[4] - v[2];
  s.v[3] = v[5] - v[3];
  s.v[4] = v[4] - v[6];
  s.v[5] = v[5] - v[7];
  s.v[6] = v[6] - v[0];
  s.v[7] = v[7] - v[1];
  return s;
}

SizePosQuad QuadFromDbl(const CDblQuad& quad) {
  SizePosQuad q;
  for (int i = 0; i < 4; ++i) {
    q.v[2 * i] = Round(quad.P[i].x);
    q.v[2 * i + 1] = Round(quad.P[i].y);
  }
  return q;
}

CDblQuad QuadToDbl(const SizePosQuad& q) {
  CDblQuad quad;
  for (int i = 0; i < 4; ++i) quad.P[i] = {static_cast<double>(q.v[2 * i]), static_cast<double>(q.v[2 * i + 1])};
  return quad;
}

RECT MirrorRect(const RECT& rect, const PlayListEntry* object, SIZE frame) {
  if (!object || !Positive(frame)) return rect;
  RECT r = rect;
  if (SFXIsActive(object, FX_MIRROR_HORIZ)) {
    r.left = frame.cx - rect.right;
    r.right = frame.cx - rect.left;
  }
  if (SFXIsActive(object, FX_MIRROR_VERT)) {
    r.top = frame.cy - rect.bottom;
    r.bottom = frame.cy - rect.top;
  }
  return r;
}

CDblQuad MirrorQuad(const CDblQuad& quad, const PlayListEntry* object, SIZE frame) {
  if (!object || !Positive(frame)) return quad;
  CDblQuad q = quad;
  const bool h = SFXIsActive(object, FX_MIRROR_HORIZ), v = SFXIsActive(object, FX_MIRROR_VERT);
  for (CDblPoint& p : q.P) {
    if (h) p.x = frame.cx - p.x;
    if (v) p.y = frame.cy - p.y;
  }
  return q;
}

// Expects an angle already taken into one turn: 100 gives 1 and 320 gives 0, but -90 would give 0
// as well, not 3. KeepPictureInPlace normalizes the angle first.
int32_t AngleToQuarterTurns(double degrees) {
  if (degrees <= 45) return 0;
  if (degrees <= 135) return 1;
  if (degrees <= 225) return 2;
  if (degrees <= 315) return 3;
  return 0;
}

// Returns true only when the mode bits really changed, and only then flushes the cache and marks
// the object as changed. Bits outside kPlacementModeBits are ignored in the argument and kept in
// the object.
bool SetPlacementFlags(PlayListEntry* object, uint32_t bits) {
  if (!object || !(GetPLEMediaKind(object) & (MEDIA_KIND_VIDEO | MEDIA_KIND_PICTURE))) return false;
  if (!(bits & kPlacementModeBits)) return false;
  uint32_t& word = object->ple_VideoMixFlags;
  if ((word & kPlacementModeBits) == (bits & kPlacementModeBits)) return false;
  word = (word & ~kPlacementModeBits) | (bits & kPlacementModeBits);
  FlushPictureObjectCache(object, 2);
  object->ple_Flags |= PLE_CHANGED;
  return true;
}

// Sizes and mapping.

SIZE CSizePos::GetMovieResolution() const {
  if (!m_pMovie) return {0, 0};
  return {m_pMovie->pi_Res[0], m_pMovie->pi_Res[1]};
}

// The pixel space of m_DstRect and of the quads. It depends on SIZEPOS_FLAG_RENDER_SIZE, so pixel
// values obtained under one setting must not be used under the other.
SIZE CSizePos::GetOutputSize() const {
  if (!m_pMovie) return {0, 0};
  if (m_Flags & SIZEPOS_FLAG_RENDER_SIZE) return GetProjectPreviewSize(m_pMovie);
  return GetMovieResolution();
}

double CSizePos::MovieAspect() const { return m_pMovie ? GetProjectAspectRatio(m_pMovie) : 0.0; }

SIZE CSizePos::SourceSize() const { return m_pObject ? GetPLESourceResolution(m_pObject) : SIZE{0, 0}; }

// Each edge is scaled and rounded on its own, so equal widths at different positions can differ by
// a pixel afterwards. Edges outside f are extrapolated, not clipped.
RECT CSizePos::MapRect(const RECT& r, const RECT& f, const RECT& t) {
  if (IsEmpty(f) || IsEmpty(t)) return {0, 0, 0, 0};
  const double sx = static_cast<double>(Width(t)) / Width(f), sy = static_cast<double>(Height(t)) / Height(f);
  return {Round((static_cast<double>(r.left) - f.left) * sx) + t.left,
          Round((static_cast<double>(r.top) - f.top) * sy) + t.top,
          Round((static_cast<double>(r.right) - f.left) * sx) + t.left,
          Round((static_cast<double>(r.bottom) - f.top) * sy) + t.top};
}

RECT CSizePos::PixelsToPercent(const RECT& rect, SIZE size) {
  if (!Positive(size)) return {0, 0, 0, 0};
  return MapRect(rect, Frame(size), {0, 0, 100, 100});
}

// c is the current rectangle in pixels. An edge whose percent equals that of c keeps its exact
// pixel: with s 1920 wide, a left edge of 101 shows as 5, and passing 5 again gives 101, not 96.
RECT CSizePos::PercentToPixels(const RECT& p, SIZE s, const RECT& c) {
  if (!Positive(s)) return c;
  const RECT cp = PixelsToPercent(c, s);
  RECT r = c;
  r.left = p.left != cp.left ? Round(p.left * 0.01 * s.cx) : c.left;
  r.top = p.top != cp.top ? Round(p.top * 0.01 * s.cy) : c.top;
  r.right = p.right != cp.right ? Round((static_cast<double>(p.right) - p.left) * 0.01 * s.cx) + r.left : c.right;
  r.bottom = p.bottom != cp.bottom ? Round((static_cast<double>(p.bottom) - p.top) * 0.01 * s.cy) + r.top : c.bottom;
  // An unchanged percent width means a move, so the pixel width is kept. With s 1920 wide,
  // 101..701 shows as 5..37; moved to 10..42 it becomes 192..792, still 600 wide, where 32 percent
  // would give 614.
  if (p.right - p.left == cp.right - cp.left) r.right = c.right + r.left - c.left;
  if (p.bottom - p.top == cp.bottom - cp.top) r.bottom = c.bottom + r.top - c.top;
  return r;
}

// Destination rectangle.

RECT CSizePos::ReadDstRect() const {
  const SIZE out = GetOutputSize();
  if (!m_pObject || !m_pMovie || !Positive(out)) return {0, 0, 0, 0};
  const CDblRect q = CalcPLEPlacementQuad(m_pObject, m_pMovie, m_Time, out, MovieAspect(), nullptr, 0);
  const RECT r{Round(q.left), Round(q.top), Round(q.right), Round(q.bottom)};
  // The placement is stored without the mirrors, so the rectangle is mirrored here and mirrored
  // back in ApplyDstRect.
  return MirrorRect(r, m_pObject, out);
}

// Position and size may use different units, so right and bottom are left and top plus the size,
// not edges in one unit: left 192 in pixels with a width of 50 percent gives right 242.
// Unsupported position units give 2147483647 for left and top, unsupported size units 0 for right
// and bottom.
RECT CSizePos::GetDstRect(int32_t positionUnits, int32_t sizeUnits) const {
  const SIZE out = GetOutputSize();
  const RECT d = m_DstRect;
  auto inUnits = [&](int32_t units, bool* ok) -> RECT {
    *ok = true;
    switch (units) {
      case SIZEPOS_UNITS_PIXELS: return d;
      case SIZEPOS_UNITS_PERCENT: return PixelsToPercent(d, out);
      case SIZEPOS_UNITS_DISPLAY: return OutputRectToDisplay(d);
      default: *ok = false; return {0, 0, 0, 0};
    }
  };
  bool positionOk = false, sizeOk = false;
  const RECT p = inUnits(positionUnits, &positionOk);
  const RECT s = inUnits(sizeUnits, &sizeOk);
  RECT r;
  r.left = positionOk ? p.left : 2147483647;
  r.top = positionOk ? p.top : 2147483647;
  if (sizeOk) {
    // Added in 64 bits because left may be 2147483647, where a 32-bit sum would overflow.
    r.right = static_cast<LONG>(static_cast<int64_t>(r.left) + Width(s));
    r.bottom = static_cast<LONG>(static_cast<int64_t>(r.top) + Height(s));
  } else {
    r.right = 0;
    r.bottom = 0;
  }
  return r;
}

// Does not touch the object, but may update m_AspectRatio and m_AspectStale. The position is
// settled first because the pixel and percent sizes are added to r.left and r.top.
RECT CSizePos::CalcDstRect(const RECT& rect, int32_t p, int32_t s, uint32_t fitFlags) {
  const RECT d = m_DstRect;
  const SIZE out = GetOutputSize();
  const RECT pp = PercentToPixels(rect, out, d);
  RECT r = d;
  if (p == SIZEPOS_UNITS_DISPLAY || s == SIZEPOS_UNITS_DISPLAY) r = DisplayToOutputRect(rect);
  if (p == SIZEPOS_UNITS_PIXELS) {
    r.left = rect.left;
    r.top = rect.top;
  } else if (p == SIZEPOS_UNITS_PERCENT) {
    r.left = pp.left;
    r.top = pp.top;
  }
  if (s == SIZEPOS_UNITS_PIXELS) {
    r.right = rect.right - rect.left + r.left;
    r.bottom = rect.bottom - rect.top + r.top;
  } else if (s == SIZEPOS_UNITS_PERCENT) {
    r.right = pp.right - pp.left + r.left;
    r.bottom = pp.bottom - pp.top + r.top;
  }
  const bool sizeChanged = Width(r) != Width(d) || Height(r) != Height(d);
  if (m_KeepAspect) {
    if (sizeChanged) {
      // The ratio is taken from the current rectangle only when it is stale and then reused, so
      // rounding does not build up. 1920 x 1080 shrunk to 100 x 56 would otherwise continue with
      // 1.786 instead of 1.778.
      if (m_AspectStale && Height(d) > 0) {
        m_AspectRatio = static_cast<double>(Width(d)) / Height(d);
        m_AspectStale = 0;
      }
      r = FitRectToAspectRatio(r, m_AspectRatio, fitFlags);
    }
  } else if (!m_AspectStale) {
    // With the lock off, a resize that changes the proportions marks the kept ratio as stale; the
    // next locked resize then takes a new one.
    m_AspectStale = !SizesHaveCompatibleAspect(Width(r), Height(r), Width(d), Height(d));
  }
  return r;
}

void CSizePos::SetDstRect(const RECT& rect, int32_t positionUnits, int32_t sizeUnits, uint32_t fitFlags) {
  m_DstRect = CalcDstRect(rect, positionUnits, sizeUnits, fitFlags);
  ApplyDstRect();
}

void CSizePos::ApplyDstRect() {
  const SIZE out = GetOutputSize();
  if (!m_pObject || !m_pMovie || !Positive(out)) return;
  const RECT r = MirrorRect(m_DstRect, m_pObject, out);
  SetPLEPlacement(m_pObject, m_pMovie, m_Time, out, MovieAspect(), r.left, r.top, Width(r), Height(r));
  // Read back so that m_DstRect shows the placement the object really has, which may differ from
  // the one requested.
  m_DstRect = ReadDstRect();
}

RECT CSizePos::OutputRectToDisplay(const RECT& rect) const {
  const SIZE out = GetOutputSize();
  if (IsEmpty(m_DisplayRect) || !Positive(out)) return m_DisplayRect;
  return MapRect(rect, Frame(out), m_DisplayRect);
}

// Works from the current m_DstRect to avoid losing precision. With a display 480 wide at 0 for an
// output of 1920, a left edge of 101 shows as 25; an unchanged 25 returns 101, not 100.
RECT CSizePos::DisplayToOutputRect(const RECT& D) const {
  const SIZE out = GetOutputSize();
  if (IsEmpty(m_DisplayRect) || !Positive(out)) return m_DstRect;
  const RECT dest = m_DstRect;
  const RECT cur = OutputRectToDisplay(dest);
  const double sx = static_cast<double>(out.cx) / Width(m_DisplayRect);
  const double sy = static_cast<double>(out.cy) / Height(m_DisplayRect);
  RECT r;
  r.left = D.left == cur.left ? dest.left : Round(D.left * sx);
  r.top = D.top == cur.top ? dest.top : Round(D.top * sy);
  r.right = D.right == cur.right ? dest.right : Round(D.right * sx);
  r.bottom = D.bottom == cur.bottom ? dest.bottom : Round(D.bottom * sy);
  // An unchanged display width is taken as a move and keeps the exact output width, as in
  // PercentToPixels.
  if (D.right - D.left == cur.right - cur.left) r.right = dest.right + r.left - dest.left;
  if (D.bottom - D.top == cur.bottom - cur.top) r.bottom = dest.bottom + r.top - dest.top;
  return r;
}

// Crop rectangle.

RECT CSizePos::GetCropRect(int32_t units) const {
  switch (units) {
    case SIZEPOS_UNITS_PIXELS: return m_CropRect;
    case SIZEPOS_UNITS_PERCENT: return PixelsToPercent(m_CropRect, SourceSize());
    case SIZEPOS_UNITS_DISPLAY: return SourceRectToDisplay(m_CropRect);
    default: return {0, 0, 0, 0};
  }
}

RECT CSizePos::CropRectFromUnits(const RECT& rect, int32_t units) const {
  switch (units) {
    case SIZEPOS_UNITS_PIXELS: return rect;
    case SIZEPOS_UNITS_PERCENT: return PercentToPixels(rect, SourceSize(), m_CropRect);
    case SIZEPOS_UNITS_DISPLAY: return DisplayToSourceRect(rect);
    default: return {0, 0, 0, 0};
  }
}

void CSizePos::SetCropRectInUnits(const RECT& rect, int32_t units, uint32_t flags) {
  SetCropRect(CropRectFromUnits(rect, units), flags);
}

void CSizePos::SetCropRect(const RECT& rect, uint32_t flags) {
  m_CropRect = rect;
  if (!m_pObject) return;
  const SIZE source = SourceSize();
  // Must be read before ClipRectToPLESource, as it is what the new crop is compared with.
  const RECT old = StoredCrop(m_pObject, source);
  ClipRectToPLESource(m_pObject, &m_CropRect);
  m_CropRect = StoredCrop(m_pObject, source);
  if (!Same(m_CropRect, old)) {
    m_AspectStale = !SizesHaveCompatibleAspect(Width(old), Height(old), Width(m_CropRect), Height(m_CropRect));
    // Needs m_DstRect as it was for the old crop, so the destination is read again only after this
    // step.
    if (flags & SIZEPOS_CROP_KEEP_IN_PLACE) KeepPictureInPlace(m_CropRect, old);
  }
  m_DstRect = ReadDstRect();
}

// Moves each destination edge by the shift of its crop edge, at the old scale, so the remaining
// picture stays where it was. A crop 0..1000 shown at 100..600 has scale 0.5; cutting 200 from its
// left moves the left edge to 200.
void CSizePos::KeepPictureInPlace(const RECT& newCrop, const RECT& oldCrop) {
  if (IsEmpty(oldCrop) || Same(newCrop, oldCrop) || !m_pObject) return;
  const SIZE source = SourceSize();
  const uint32_t q = m_pObject->ple_Rotation & PLE_ROTATION_MASK;
  // The crop is stored before rotation, while the destination belongs to the rotated picture. Both
  // crops are turned first so that their edges correspond to those of the destination.
  const RECT N = RotateRectInSize(newCrop, source, q);
  const RECT O = RotateRectInSize(oldCrop, source, q);
  if (IsEmpty(O)) return;
  const RECT before = m_DstRect;
  RECT D = before;
  const double sx = static_cast<double>(Width(D)) / Width(O), sy = static_cast<double>(Height(D)) / Height(O);
  D.left += Round((static_cast<double>(N.left) - O.left) * sx);
  D.top += Round((static_cast<double>(N.top) - O.top) * sy);
  D.right += Round((static_cast<double>(N.right) - O.right) * sx);
  D.bottom += Round((static_cast<double>(N.bottom) - O.bottom) * sy);
  // The rotation effect is handled apart from ple_Rotation and only to the nearest quarter turn;
  // 100 degrees counts as one.
  const int32_t turns =
      AngleToQuarterTurns(m_pMovie ? NormalizeDegrees(GetPLERotationDegrees(m_pObject, m_pMovie, m_Time)) : 0.0);
  if (turns) {
    const LONG cx = static_cast<LONG>((static_cast<double>(before.left) + before.right) * 0.5);
    const LONG cy = static_cast<LONG>((static_cast<double>(before.top) + before.bottom) * 0.5);
    // Turning about the old centre and then back about the automatic one keeps the new size but
    // turns the shift of the centre. If cropping moved the centre 50 pixels sideways, one quarter
    // turn makes that 50 pixels up or down.
    D = RotateRectQuarterTurns(D, turns, cx, cy);
    D = RotateRectQuarterTurns(D, (4 - turns) % 4, kIntCenterAuto, kIntCenterAuto);
  }
  m_DstRect = D;
  ApplyDstRect();
}

// Uses m_pObject and m_pMovie unchecked; both callers test them first.
RECT CSizePos::PlacementOfSource() const {
  const CDblRect p = CalcPLEPlacementQuad(m_pObject, m_pMovie, m_Time, GetOutputSize(), MovieAspect(), nullptr,
                                          PLACEMENT_BASE_ONLY);
  return {Round(p.left), Round(p.top), Round(p.right), Round(p.bottom)};
}

// Goes from source to rotated source, then to the output frame, then to the display. The last step
// uses the movie's frame fitted inside m_DisplayRect, so bars beside it are left out.
RECT CSizePos::SourceRectToDisplay(const RECT& R) const {
  if (!m_pObject || !m_pMovie || IsEmpty(m_DisplayRect)) return {0, 0, 0, 0};
  const SIZE out = GetOutputSize();
  if (!Positive(out)) return m_DisplayRect;
  const RECT frame = FitRectToAspectRatio(m_DisplayRect, MovieAspect(), FIT_INSIDE);
  const RECT placement = PlacementOfSource();
  const SIZE src = SourceSize();
  const uint32_t q = m_pObject->ple_Rotation & PLE_ROTATION_MASK;
  const SIZE rs = SwapSizeForRotation(src, q);
  const RECT r1 = RotateRectInSize(R, src, q);
  const RECT r2 = MapRect(r1, Frame(rs), placement);
  return MapRect(r2, Frame(out), frame);
}

RECT CSizePos::DisplayToSourceRect(const RECT& R) const {
  if (!m_pObject || !m_pMovie || IsEmpty(m_DisplayRect)) return {0, 0, 0, 0};
  const SIZE out = GetOutputSize();
  if (!Positive(out)) return m_DisplayRect;
  const RECT frame = FitRectToAspectRatio(m_DisplayRect, MovieAspect(), FIT_INSIDE);
  const RECT placement = PlacementOfSource();
  const SIZE src = SourceSize();
  const uint32_t q = m_pObject->ple_Rotation & PLE_ROTATION_MASK;
  const SIZE rs = SwapSizeForRotation(src, q);
  const RECT r1 = MapRect(R, frame, Frame(out));
  const RECT r2 = MapRect(r1, placement, Frame(rs));
  // The remaining turns to a full circle undo the rotation: q 1 needs 3, q 0 none. The rectangle
  // still lies in the rotated source here, so the turn needs rs, not src.
  return RotateRectInSize(r2, rs, (4 - q) & 3);
}

// Quad.

CDblQuad CSizePos::GetQuad() const {
  const SIZE out = GetOutputSize();
  if (!m_pObject || !m_pMovie || !Positive(out)) return CDblQuad{};
  return MirrorQuad(CalcPLEPerspectiveQuadAt(m_pObject, m_pMovie, m_Time, out, MovieAspect()), m_pObject, out);
}

SizePosQuad CSizePos::GetQuadInUnits(int32_t units) const { return ConvertFromDstQuad(units, QuadFromDbl(GetQuad())); }

// The reference is the current quad in output pixels and matters only for percents, where
// unchanged coordinates are taken from it. Unsupported units are logged and the quad comes back
// unconverted.
SizePosQuad CSizePos::ConvertToDstQuad(const SizePosQuad& quad, int32_t units, const SizePosQuad& reference) const {
  switch (units) {
    case SIZEPOS_UNITS_PIXELS: return quad;
    case SIZEPOS_UNITS_PERCENT: return PercentQuadToOutput(quad, reference);
    case SIZEPOS_UNITS_DISPLAY: return DisplayQuadToOutput(quad);
    default:
      TraceLog("%s(%ld) CSizePos::ConvertToDstQuad ERROR: units unsupported\n", kUnit, static_cast<long>(__LINE__));
      return quad;
  }
}

SizePosQuad CSizePos::ConvertFromDstQuad(int32_t units, const SizePosQuad& quad) const {
  switch (units) {
    case SIZEPOS_UNITS_PIXELS: return quad;
    case SIZEPOS_UNITS_PERCENT: return OutputQuadToPercent(quad);
    case SIZEPOS_UNITS_DISPLAY: return OutputQuadToDisplay(quad);
    default:
      TraceLog("%s(%ld) CSizePos::ConvertFromDstQuad ERROR: units unsupported\n", kUnit, static_cast<long>(__LINE__));
      return quad;
  }
}

SizePosQuad CSizePos::PercentQuadToOutput(const SizePosQuad& quad, const SizePosQuad& reference) const {
  const SIZE out = GetOutputSize();
  return FromRects(PercentToPixels(FirstRect(quad), out, FirstRect(reference)),
                   PercentToPixels(SecondRect(quad), out, SecondRect(reference)));
}

SizePosQuad CSizePos::OutputQuadToPercent(const SizePosQuad& quad) const {
  const SIZE out = GetOutputSize();
  return FromRects(PixelsToPercent(FirstRect(quad), out), PixelsToPercent(SecondRect(quad), out));
}

// The offset of m_DisplayRect is not added: display quads are relative to its top left corner, and
// DisplayQuadToOutput scales them back in the same way.
SizePosQuad CSizePos::OutputQuadToDisplay(const SizePosQuad& quad) const {
  const SIZE out = GetOutputSize();
  if (!Positive(out)) return quad;
  SizePosQuad q;
  for (int i = 0; i < 4; ++i) {
    q.v[2 * i] = Round(static_cast<double>(quad.v[2 * i]) * Width(m_DisplayRect) / out.cx);
    q.v[2 * i + 1] = Round(static_cast<double>(quad.v[2 * i + 1]) * Height(m_DisplayRect) / out.cy);
  }
  return q;
}

SizePosQuad CSizePos::DisplayQuadToOutput(const SizePosQuad& Q) const {
  SizePosQuad r = GetQuadInUnits(SIZEPOS_UNITS_PIXELS);
  const SizePosQuad rd = GetQuadInUnits(SIZEPOS_UNITS_DISPLAY);
  const SIZE out = GetOutputSize();
  if (IsEmpty(m_DisplayRect) || !Positive(out)) return r;
  const double sx = static_cast<double>(out.cx) / Width(m_DisplayRect);
  const double sy = static_cast<double>(out.cy) / Height(m_DisplayRect);
  // A move shifts the exact output quad by the scaled distance. At 4 output pixels per display
  // pixel, a corner at 101 shows as 25; dragged to 35 it lands on 141, not 140.
  if (GetQuadShape(Q) == GetQuadShape(rd)) {
    const LONG dx = Round((static_cast<double>(Q.v[0]) - rd.v[0]) * sx);
    const LONG dy = Round((static_cast<double>(Q.v[1]) - rd.v[1]) * sy);
    for (int i = 0; i < 4; ++i) {
      r.v[2 * i] += dx;
      r.v[2 * i + 1] += dy;
    }
    return r;
  }
  for (int i = 0; i < 8; ++i)
    if (Q.v[i] != rd.v[i]) r.v[i] = Round(Q.v[i] * ((i & 1) ? sy : sx));
  return r;
}

// Returns the object's quad in doubles with only the changed parts replaced. When the shape is
// unchanged, the handle in mode becomes HANDLE_MOVE and its other bits stay; mode may be null.
CDblQuad CSizePos::CalcQuad(const SizePosQuad& quad, int32_t units, uint32_t* mode) const {
  const SizePosQuad old = GetQuadInUnits(SIZEPOS_UNITS_PIXELS);
  const SizePosQuad p = ConvertToDstQuad(quad, units, old);
  CDblQuad e = GetQuad();
  // For a move, the distance of corner 0 alone shifts all four corners, even if rounding altered
  // the shape.
  if ((mode && (*mode & HANDLE_MASK) == HANDLE_MOVE) || GetQuadShape(p) == GetQuadShape(old)) {
    const double dx = static_cast<double>(p.v[0]) - old.v[0], dy = static_cast<double>(p.v[1]) - old.v[1];
    for (CDblPoint& c : e.P) {
      c.x += dx;
      c.y += dy;
    }
    if (mode) *mode = (*mode & ~HANDLE_MASK) | HANDLE_MOVE;
    return e;
  }
  for (int i = 0; i < 4; ++i) {
    // Compared as whole pixels, so an untouched corner at 100.4 keeps its fraction instead of
    // becoming 100.
    if (p.v[2 * i] != old.v[2 * i]) e.P[i].x = p.v[2 * i];
    if (p.v[2 * i + 1] != old.v[2 * i + 1]) e.P[i].y = p.v[2 * i + 1];
  }
  return e;
}

// Leaves m_DstRect as it was; SetQuadInUnits reads it again after the call.
void CSizePos::SetQuad(const CDblQuad& quad, uint32_t mode) {
  const SIZE out = GetOutputSize();
  if (!m_pObject || !m_pMovie || !Positive(out)) return;
  DragPLEPlacementHandle(m_pObject, m_pMovie, m_Time, out, MovieAspect(), MirrorQuad(quad, m_pObject, out), mode);
}

void CSizePos::SetQuadInUnits(const SizePosQuad& quad, int32_t units, uint32_t mode) {
  // Must come before SetQuad: it compares with the quad the object still has, and it may change
  // mode to a move.
  const CDblQuad e = CalcQuad(quad, units, &mode);
  SetQuad(e, mode);
  m_DstRect = ReadDstRect();
}

// Handles 0 to 3 are the corners clockwise from the top left, 4 to 7 the sides from the top, and 8
// the whole picture; the table must keep this order. Other handles give 0.
uint32_t CSizePos::GetTrackerMode(int32_t handle, int32_t editMode) const {
  static const uint32_t kCodes[9] = {HANDLE_LEFT_TOP, HANDLE_RIGHT_TOP, HANDLE_RIGHT_BOTTOM,
                                     HANDLE_LEFT_BOTTOM, HANDLE_TOP, HANDLE_RIGHT,
                                     HANDLE_BOTTOM, HANDLE_LEFT, HANDLE_MOVE};
  if (handle < 0 || handle > 8) return 0;
  const uint32_t code = kCodes[handle];
  // Edit mode 0 is size and position, where the picture has to stay a rectangle or keep its
  // aspect. The other modes get the bare handle.
  if (editMode != 0) return code;
  return code | (m_KeepAspect ? HANDLE_KEEP_ASPECT : HANDLE_KEEP_RECTANGULAR);
}

// Other.

void CSizePos::ReadFromObject() {
  if (!m_pObject || !m_pMovie) return;
  m_CropRect = StoredCrop(m_pObject, SourceSize());
  m_DstRect = ReadDstRect();
  // The next locked resize then takes its ratio from the rectangle just read, not from an earlier
  // object or time.
  m_AspectStale = 1;
}

PlayListEntry* CSizePos::FindObjectAt(POINT point, int32_t time, int32_t units) const {
  if (!m_pMovie || (units != SIZEPOS_UNITS_PIXELS && units != SIZEPOS_UNITS_DISPLAY)) return nullptr;
  // The conversion works on rectangles, so the point becomes one a pixel wide and high, of which
  // only the top left corner is used. Percents are refused above.
  RECT r{point.x, point.y, point.x + 1, point.y + 1};
  if (units == SIZEPOS_UNITS_DISPLAY) r = DisplayToOutputRect(r);
  return FindVisibleObjectAt(m_pMovie, time, GetOutputSize(), MovieAspect(), {r.left, r.top});
}
