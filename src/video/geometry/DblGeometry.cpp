/*
 * Turns, measures, flips and projects rectangles and quadrilaterals. Free-angle turns in the plane
 * all end in RotatePointAround, one corner at a time, while quarter turns exchange and mirror
 * rectangle edges so that the result stays an upright rectangle. Corner order carries meaning:
 * edge midpoints and mid sizes pick corners by index, whereas bounds look only at the extremes. A
 * 3D quad is turned in place first and projected to a flat quad last.
 */
#include "video/geometry/DblGeometry.h"

#include <algorithm>
#include <cmath>

#include "core/log/Logger.h"
#include "model/services/ProjektSizeTempo.h"
#include "video/geometry/AspectRatio.h"

double Pi() {
  static const double pi = 4.0 * std::atan(1.0);
  return pi;
}

// With y down, a positive angle turns counterclockwise on screen: (1, 0) around the origin by a
// quarter turn becomes (0, -1), which is above it.
CDblPoint RotatePointAround(CDblPoint p, double angle, CDblPoint c) {
  double cs = std::cos(angle), sn = std::sin(angle);
  double dx = p.x - c.x, dy = p.y - c.y;
  return {c.x + dx * cs + dy * sn, c.y - dx * sn + dy * cs};
}

void CDblQuad::Rotate(double angle, CDblPoint centre) {
  // One automatic coordinate is enough to replace both. The centre is fixed before the loop
  // because the loop overwrites the corners it is computed from.
  if (centre.x == kDblCenterAuto || centre.y == kDblCenterAuto) {
    CDblRect b = GetQuadBounds(*this);
    centre = {(b.left + b.right) * 0.5, (b.top + b.bottom) * 0.5};
  }
  for (CDblPoint& p : P) p = RotatePointAround(p, angle, centre);
}

CDblQuad RotateQuad(const CDblQuad& quad, double angle, double cx, double cy) {
  CDblQuad out = quad;
  out.Rotate(angle, {cx, cy});
  return out;
}

CDblQuad RectToRotatedQuad(const CDblRect& rect, double angle, double cx, double cy) {
  return RotateQuad(CDblQuad(rect), angle, cx, cy);
}

void RotatePointAroundCenter(CDblQuad* out, const CDblRect& rect, double angle, double cx, double cy) {
  if (out) *out = RectToRotatedQuad(rect, angle, cx, cy);
}

// Code 1 turns clockwise on screen, against the positive angle of RotatePointAround. {0, 0, 4, 2}
// around its own centre (2, 1) becomes {1, -1, 3, 3}. Each case picks the source edges so that
// left stays below right and top below bottom. Code 0 returns the input unrounded; the other codes
// round every edge.
CDblRect RotateDblRectQuarterTurns(const CDblRect& r, int code, double cx, double cy) {
  if (cx == kDblCenterAuto || cy == kDblCenterAuto) {
    cx = (r.left + r.right) * 0.5;
    cy = (r.top + r.bottom) * 0.5;
  }
  auto nearest = [](double v) { return static_cast<double>(RoundDoubleToLong(v, kRoundNearest)); };
  CDblRect o = r;
  switch (code & 3) {
    case 1: o = {cx - (r.bottom - cy), cy + (r.left - cx), cx - (r.top - cy), cy + (r.right - cx)}; break;
    case 2: o = {2 * cx - r.right, 2 * cy - r.bottom, 2 * cx - r.left, 2 * cy - r.top}; break;
    case 3: o = {cx + (r.top - cy), cy - (r.right - cx), cx + (r.bottom - cy), cy - (r.left - cx)}; break;
    default: return r;
  }
  return {nearest(o.left), nearest(o.top), nearest(o.right), nearest(o.bottom)};
}

RECT RotateRectQuarterTurns(const RECT& r, int code, LONG cx, LONG cy) {
  // 64-bit intermediates: a centre near the 32-bit limits must not overflow.
  int64_t x = cx == kIntCenterAuto ? static_cast<int64_t>((static_cast<double>(r.left) + r.right) * 0.5) : cx;
  // Each automatic coordinate is replaced on its own, and the cast drops the half: edges 0 and 5
  // give centre 2. The turned rectangle keeps its exact size but may sit half a pixel off the true
  // centre.
  int64_t y = cy == kIntCenterAuto ? static_cast<int64_t>((static_cast<double>(r.top) + r.bottom) * 0.5) : cy;
  int64_t l = r.left, t = r.top, rr = r.right, b = r.bottom;
  int64_t o[4];
  switch (code & 3) {
    case 1: o[0] = x - (b - y); o[1] = y + (l - x); o[2] = x - (t - y); o[3] = y + (rr - x); break;
    case 2: o[0] = 2 * x - rr; o[1] = 2 * y - b; o[2] = 2 * x - l; o[3] = 2 * y - t; break;
    case 3: o[0] = x + (t - y); o[1] = y - (rr - x); o[2] = x + (b - y); o[3] = y - (l - x); break;
    default: return r;
  }
  return {static_cast<LONG>(o[0]), static_cast<LONG>(o[1]), static_cast<LONG>(o[2]), static_cast<LONG>(o[3])};
}

CDblRect GetQuadBounds(const CDblQuad& q) {
  // The inverted start values make the first corner set all four edges.
  CDblRect b{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
             std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
  for (const CDblPoint& p : q.P) {
    b.left = std::min(b.left, p.x);
    b.top = std::min(b.top, p.y);
    b.right = std::max(b.right, p.x);
    b.bottom = std::max(b.bottom, p.y);
  }
  return b;
}

double GetQuadBoundsLeft(const CDblQuad& q) { return GetQuadBounds(q).left; }
double GetQuadBoundsTop(const CDblQuad& q) { return GetQuadBounds(q).top; }
double GetQuadBoundsWidth(const CDblQuad& q) { return GetQuadBounds(q).Width(); }
double GetQuadBoundsHeight(const CDblQuad& q) { return GetQuadBounds(q).Height(); }

RECT QuadBoundsToIntRect(const CDblQuad& q, double mode) {
  CDblRect b = GetQuadBounds(q);
  return DblRectToIntRect(b.left, b.top, b.Width(), b.Height(), mode);
}

void CopyDblRect(CDblRect* destination, const CDblRect& source) {
  if (destination) *destination = source;
}

bool IsDblRectEmpty(const CDblRect& rect) { return rect.IsEmpty(); }

void OffsetDblRect(CDblRect* rect, double dx, double dy) {
  if (!rect) return;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
}

static CDblPoint Mid(CDblPoint a, CDblPoint b) { return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5}; }

// The names refer to corner indices, not to the screen: after a turn this is still the middle of
// the edge that was left in the unturned rectangle.
CDblPoint GetQuadLeftMid(const CDblQuad& q) { return Mid(q.P[0], q.P[3]); }
CDblPoint GetQuadTopMid(const CDblQuad& q) { return Mid(q.P[0], q.P[1]); }
CDblPoint GetQuadRightMid(const CDblQuad& q) { return Mid(q.P[1], q.P[2]); }
CDblPoint GetQuadBottomMid(const CDblQuad& q) { return Mid(q.P[3], q.P[2]); }

double PointDistance(CDblPoint a, CDblPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }
// Unlike the bounds width, this does not change when the quad turns: a 4 by 2 rectangle after a
// quarter turn still gives 4, while GetQuadBoundsWidth gives 2.
double GetQuadMidWidth(const CDblQuad& q) { return PointDistance(GetQuadLeftMid(q), GetQuadRightMid(q)); }
double GetQuadMidHeight(const CDblQuad& q) { return PointDistance(GetQuadTopMid(q), GetQuadBottomMid(q)); }

CDblQuad FlipQuadVertically(const CDblQuad& q, double height) {
  CDblQuad out;
  // Reversing the corner order along with y keeps P[0] at the smallest y: {0, 0, 4, 2} in height
  // 10 gives P[0] = (0, 8) and P[3] = (0, 10).
  for (int i = 0; i < 4; ++i) out.P[i] = {q.P[3 - i].x, height - q.P[3 - i].y};
  return out;
}

void CDbl3DQuad::Transform(const double m[9]) {
  for (CDbl3DPoint& p : P) {
    // All three sums need the old coordinates, so the result is built aside before p is replaced.
    CDbl3DPoint o{m[0] * p.x + m[1] * p.y + m[2] * p.z, m[3] * p.x + m[4] * p.y + m[5] * p.z,
                  m[6] * p.x + m[7] * p.y + m[8] * p.z};
    p = o;
  }
}

// The middle of the bounding box, not the mean of the corners: x values 0, 0, 0, 4 give 2, not 1.
CDbl3DPoint CDbl3DQuad::GetCenter() const {
  CDbl3DPoint lo = P[0], hi = P[0];
  for (const CDbl3DPoint& p : P) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  return {(lo.x + hi.x) * 0.5, (lo.y + hi.y) * 0.5, (lo.z + hi.z) * 0.5};
}

// The matrix turns around the origin, so the centre is moved there and back. It must be a real
// point, such as GetCenter returns.
static void TransformAround(CDbl3DQuad* q, const double m[9], CDbl3DPoint c) {
  for (CDbl3DPoint& p : q->P) p = {p.x - c.x, p.y - c.y, p.z - c.z};
  q->Transform(m);
  for (CDbl3DPoint& p : q->P) p = {p.x + c.x, p.y + c.y, p.z + c.z};
}

// A positive angle moves corners below the centre away from the viewer.
void CDbl3DQuad::RotateX(double a, CDbl3DPoint c) {
  const double m[9] = {1, 0, 0, 0, std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a)};
  TransformAround(this, m, c);
}

// A positive angle moves corners right of the centre towards the viewer.
void CDbl3DQuad::RotateY(double a, CDbl3DPoint c) {
  const double m[9] = {std::cos(a), 0, -std::sin(a), 0, 1, 0, std::sin(a), 0, std::cos(a)};
  TransformAround(this, m, c);
}

// Turns in the same sense as RotatePointAround and leaves z unchanged.
void CDbl3DQuad::RotateZ(double a, CDbl3DPoint c) {
  const double m[9] = {std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1};
  TransformAround(this, m, c);
}

HRESULT CDbl3DQuad::GetPerspectiveQuad(CDblQuad* out, CDbl3DPoint v) const {
  if (!out) return E_POINTER;
  double minX = P[0].x, maxX = P[0].x, minY = P[0].y, maxY = P[0].y, maxZ = P[0].z;
  for (const CDbl3DPoint& p : P) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
    maxZ = std::max(maxZ, p.z);
  }
  // This return comes before any write, so out keeps its old corners on E_FAIL.
  if (v.x >= minX && v.x <= maxX && v.y >= minY && v.y <= maxY && maxZ >= v.z) {
    TraceLog("%s(%ld) CDbl3DQuad::GetPerspectiveQuad ERROR: view point not in front\n", "Video3", static_cast<long>(__LINE__));
    return E_FAIL;
  }
  for (int i = 0; i < 4; ++i) {
    // Corners at z = 0 keep their place. With the view point at z = 1000, a corner at z = 500 gets
    // scale 2 and lands twice as far from the view point in x and y; one at z = -1000 gets 0.5.
    double s = v.z / (v.z - P[i].z);
    out->P[i] = {v.x + (P[i].x - v.x) * s, v.y + (P[i].y - v.y) * s};
  }
  return S_OK;
}
