/*
 * Tests points, rectangles and the frame against placed, possibly rotated quads, and computes the
 * bounds of a turned placement. The point test turns each slanted edge parallel to an axis, while
 * the frame test projects the frame's corners onto two adjacent edges. The placement functions
 * build the quad first and derive coverage and clipped bounds from it.
 */
#include "video/geometry/QuadTests.h"

#include <algorithm>
#include <cmath>

#include "core/log/Logger.h"
#include "model/objects/RubberBands.h"
#include "records/PlayListEntry.h"
#include "records/Sample.h"
#include "video/geometry/AspectRatio.h"

namespace {

// Relative closeness: both near 0, or (b − a)/(a + b) within 1e-6.
bool Close(double a, double b) {
  if (std::fabs(a) < 1e-6 && std::fabs(b) < 1e-6) return true;
  if (a == b) return true;
  double sum = a + b;
  // Opposite values such as 5 and -5 sum to 0 and would divide by zero below.
  if (sum == 0) return false;
  return std::fabs((b - a) / sum) <= 1e-6;
}

bool Between(double v, double a, double b) { return v >= std::min(a, b) && v <= std::max(a, b); }

CDblQuad RotateAll(const CDblQuad& q, double angle) {
  CDblQuad out;
  for (int i = 0; i < 4; ++i) out.P[i] = RotatePointAround(q.P[i], angle, {0, 0});
  return out;
}

}  // namespace

// The arc tangent covers only the right half plane, so a negative dx adds π, and a negative dy
// with dx of 0 or more adds 2π. For (-1, -1) that is π/4 + π = 5π/4; for (0, -1) it is -π/2 + 2π =
// 3π/2. A zero vector yields π/2.
double GetVectorAngle(double dx, double dy) {
  double a;
  if (dx == 0) a = dy < 0 ? -Pi() / 2 : Pi() / 2;
  else a = std::atan(dy / dx);
  if (dx < 0) a += Pi();
  else if (dy < 0) a += 2 * Pi();
  return a;
}

bool IsPointInQuad(const CDblQuad& q, CDblPoint p) {
  const CDblPoint* P = q.P;
  // With all corners on one spot, the side tests below would accept every point whose x and y are
  // not smaller.
  if (P[0].x == P[1].x && P[0].x == P[2].x && P[0].x == P[3].x && P[0].y == P[1].y && P[0].y == P[2].y &&
      P[0].y == P[3].y)
    return false;
  struct Edge {
    int a, b, ref;
    bool horizontal;
    double turn;  // added to the edge's own angle to make it axis-parallel
    const char* message;
  };
  // Each row pairs an edge with a corner off that edge; the point must lie on that corner's side
  // for all four.
  const Edge edges[4] = {
      {0, 1, 3, true, 0.0, "ERROR: Top not horizontal after rotation\n"},
      {1, 2, 0, false, -Pi() / 2, "ERROR: Right not vertical after rotation\n"},
      {3, 2, 1, true, 0.0, "ERROR: Bottom not horizontal after rotation\n"},
      {3, 0, 2, false, Pi() / 2, "ERROR: Left not vertical after rotation\n"},
  };
  for (const Edge& e : edges) {
    CDblPoint a = P[e.a], b = P[e.b], ref = P[e.ref], pt = p;
    bool parallel = e.horizontal ? a.y == b.y : a.x == b.x;
    if (!parallel) {
      // Turn everything so that the edge becomes axis-parallel, then test on
      // the one coordinate.
      double angle = GetVectorAngle(b.x - a.x, b.y - a.y) + e.turn;
      CDblQuad r = RotateAll(q, angle);
      pt = RotatePointAround(p, angle, {0, 0});
      a = r.P[e.a];
      b = r.P[e.b];
      ref = r.P[e.ref];
      if (e.horizontal ? std::fabs(a.y - b.y) > 1e-6 : std::fabs(a.x - b.x) > 1e-6) TraceLog("%s", e.message);
    }
    double line = e.horizontal ? (a.y + b.y) * 0.5 : (a.x + b.x) * 0.5;
    double v = e.horizontal ? pt.y : pt.x;
    double r = e.horizontal ? ref.y : ref.x;
    // A point on the edge's line passes this edge, so the outline counts as inside.
    if (v == line) continue;
    if ((v < line) != (r < line)) return false;
  }
  return true;
}

bool PointProjectsOntoSegment(double x, double y, CDblPoint a, CDblPoint b) {
  if (Close(a.y, b.y)) {
    if (Close(a.x, b.x)) return false;
    return Between(x, a.x, b.x);
  }
  if (Close(a.x, b.x)) return Between(y, a.y, b.y);
  // Foot of the perpendicular from (x, y) onto the line AB.
  double dx = b.x - a.x, dy = b.y - a.y;
  // t is 0 at a and 1 at b. For a = (0, 0), b = (4, 4) and the point (4, 0) it is 16 / 32 = 0.5,
  // so the foot is (2, 2).
  double t = ((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy);
  double fx = a.x + t * dx, fy = a.y + t * dy;
  return Between(fx, a.x, b.x) && Between(fy, a.y, b.y);
}

bool IsPointInsideQuadEdges(double x, double y, const CDblQuad& q) {
  return PointProjectsOntoSegment(x, y, q.P[0], q.P[1]) && PointProjectsOntoSegment(x, y, q.P[1], q.P[2]);
}

CDblPoint LinePointAtX(CDblPoint p, CDblPoint q, double x) {
  if (x == p.x) return p;
  if (x == q.x) return q;
  // A vertical line has no single y at another x; y becomes 0 and the division by zero is avoided.
  if (p.x == q.x) return {x, 0};
  return {x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)};
}

namespace {
bool ColumnInside(const CDblQuad& q, double x, double top, double bottom) {
  double ys[2];
  int n = 0;
  for (int i = 0; i < 4 && n < 2; ++i) {
    CDblPoint a = q.P[i], b = q.P[(i + 1) % 4];
    if (!Between(x, a.x, b.x)) continue;
    // An edge lying on the column meets it along its whole length, so both ends count.
    if (a.x == b.x) {
      ys[n++] = a.y;
      if (n < 2) ys[n++] = b.y;
    } else {
      ys[n++] = LinePointAtX(a, b, x).y;
    }
  }
  if (n != 2) return false;
  double lower = std::min(ys[0], ys[1]), upper = std::max(ys[0], ys[1]);
  return lower <= top && bottom <= upper;
}
}  // namespace

bool QuadContainsRect(const CDblQuad& q, const RECT& r) {
  return ColumnInside(q, r.left, r.top, r.bottom) && ColumnInside(q, r.right, r.top, r.bottom);
}

CDblQuad CalcRotatedPlacementQuad(SIZE frame, double aspect, const CDblRect& rect, double angle) {
  double f = GetPixelAspectFactor(frame, aspect);
  CDblRect r = rect;
  // The turn needs square pixels: with f = 2 a 100 by 100 rectangle is turned as 200 by 100, and
  // the corners' x is halved afterwards.
  if (f > 1) {
    r.left *= f;
    r.right *= f;
  } else if (f < 1) {
    r.top /= f;
    r.bottom /= f;
  }
  CDblQuad q = RectToRotatedQuad(r, -angle, kDblCenterAuto, kDblCenterAuto);
  for (CDblPoint& p : q.P) {
    if (f > 1) p.x /= f;
    else if (f < 1) p.y *= f;
  }
  return q;
}

RECT CalcRotatedDestBounds(SIZE frame, double aspect, double x, double y, double w, double h, double angle,
                           bool* coversFrame) {
  CDblQuad q = CalcRotatedPlacementQuad(frame, aspect, {x, y, x + w, y + h}, angle);
  double W = frame.cx, H = frame.cy;
  if (coversFrame)
    *coversFrame = IsPointInsideQuadEdges(0, 0, q) && IsPointInsideQuadEdges(W, 0, q) &&
                   IsPointInsideQuadEdges(W, H, q) && IsPointInsideQuadEdges(0, H, q);
  RECT b = QuadBoundsToIntRect(q, kRoundUp);
  b.left = std::max<LONG>(b.left, 0);
  b.top = std::max<LONG>(b.top, 0);
  b.right = std::min<LONG>(b.right, frame.cx);
  b.bottom = std::min<LONG>(b.bottom, frame.cy);
  // A quad from x = 800 to 900 beside a 720 wide frame clips to left 800 and right 720; such
  // inverted bounds become the empty rectangle.
  if (b.right <= b.left || b.bottom <= b.top) b = {0, 0, 0, 0};
  return b;
}

bool PlacementCoversFrame(SIZE frame, double x, double y, double w, double h, const RECT& rect, uint32_t flags,
                          bool skip) {
  if (skip) return false;
  // These bits select the fractional placement instead of the integer rectangle, so a width of
  // 719.6 from x = 0 does not cover a 720 wide frame.
  if (flags & 0x600) return x <= 0 && y <= 0 && frame.cx <= x + w && frame.cy <= y + h;
  return rect.left <= 0 && rect.top <= 0 && rect.right >= frame.cx && rect.bottom >= frame.cy;
}

bool NeedsShapeTransform(SampleInfo*, PlayListEntry* object, uint32_t flags, bool rotatedOrDistorted,
                         bool coversFrame) {
  // An object that brings its own alpha: a title, or a picture with its own
  // alpha channel.
  uint32_t kind = GetPLEMediaKind(object);
  if (object && ((kind & MEDIA_KIND_TITLE) ||
                 ((kind & MEDIA_KIND_PICTURE) && (object->ple_VideoMixFlags & VMF_OWN_ALPHA))))
    return false;
  if (coversFrame) return false;
  if (!rotatedOrDistorted && !(flags & 0x200)) return false;
  // Without an object the stamp mode is assumed, so the answer is true once the checks above have
  // passed.
  uint32_t mix = object ? object->ple_VideoMixFlags : VMF_STAMP;
  if (mix & VMF_STAMP) return true;
  // No mode of its own but video effects: those need the shape as well. The
  // effect sets are asked the way the video effects ask them.
  if (object && !(mix & VMF_MODES) && !(object->ple_VideoWarpFlags & VWF_MODES))
    return !object->ple_GraphicFlags3.IsEmpty() || !object->ple_RFXActive.IsEmpty();
  return false;
}
