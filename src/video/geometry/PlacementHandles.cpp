/*
 * Turns a dragged quadrilateral back into stored object values. For an object without tilt, the
 * drag is first freed of the object's rotation and constrained, then its bounds become the new
 * placement, and any leftover skew goes into the corner pins. A tilted object takes a separate
 * path that compares the drag with the perspective quad currently drawn, scales the placement by
 * the ratio and shifts it so that the point opposite the handle stays put. Both paths work from
 * the object's current placement, so it must still hold its old values when the drag is evaluated.
 * Quad corners run left top, right top, right bottom, left bottom, matching handle codes 1 to 4.
 */
#include "video/geometry/PlacementHandles.h"

#include <cmath>

#include "model/objects/StaticEffects.h"
#include "video/geometry/Angles.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Placement.h"

namespace {

// The tolerance is relative to the sum, so it grows with the coordinates: 1000 and 1000.001 give
// 0.001 / 2000.001, about 5e-7, and count as equal. The first test covers values around zero,
// where a relative measure breaks down.
bool ValuesEqual(double a, double b) {
  if (std::fabs(a) < 1e-6 && std::fabs(b) < 1e-6) return true;
  if (a == b) return true;
  double sum = a + b;
  return sum != 0 && std::fabs((b - a) / sum) <= 1e-6;
}

CDblRect CurrentPlacement(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double A) {
  return CalcPLEPlacementQuad(object, movie, position, frame, A, nullptr, 0);
}

// Turns a quad around a centre in square pixels.
void RotateInSquarePixels(CDblQuad* q, double angle, CDblPoint centre, double f) {
  auto to = [f](CDblPoint p) {
    if (f > 1) p.x *= f;
    else if (f < 1) p.y /= f;
    return p;
  };
  auto from = [f](CDblPoint p) {
    if (f > 1) p.x /= f;
    else if (f < 1) p.y *= f;
    return p;
  };
  for (CDblPoint& p : q->P) p = to(p);
  q->Rotate(angle, to(centre));
  for (CDblPoint& p : q->P) p = from(p);
}

CDblPoint Centre(const CDblRect& r) { return {(r.left + r.right) * 0.5, (r.top + r.bottom) * 0.5}; }

}  // namespace

// The mask lets codes up to 15 through, hence the range check before the table is read.
uint32_t GetHandleFitFlags(uint32_t code) {
  static const uint32_t flags[10] = {0, 0xA0, 0x90, 0x50, 0x60, 0x22, 0x83, 0x12, 0x43, 0};
  uint32_t h = code & HANDLE_MASK;
  return h < 10 ? flags[h] : 0;
}

double MapLinear(double v, double a, double b, double c, double d) {
  if (v == a || !(c < d) || !(a < b)) return c;
  if (v == b) return d;
  if (v - a > b - v) return d - (b - v) * (d - c) / (b - a);
  return c + (v - a) * (d - c) / (b - a);
}

// For a corner, the two neighbours take over its x or y and the opposite corner stays fixed. For
// an edge, both its ends take the coordinate along the edge from the opposite side, so the edge
// can only move straight in or out. Other codes leave the quad alone.
void KeepQuadRectangular(CDblQuad* quad, uint32_t code) {
  if (!quad) return;
  CDblPoint* P = quad->P;
  switch (code & HANDLE_MASK) {
    case 1: P[3].x = P[0].x; P[1].y = P[0].y; break;
    case 2: P[2].x = P[1].x; P[0].y = P[1].y; break;
    case 3: P[1].x = P[2].x; P[3].y = P[2].y; break;
    case 4: P[0].x = P[3].x; P[2].y = P[3].y; break;
    case 5: P[0].y = P[1].y; P[3].y = P[2].y; break;
    case 6: P[0].x = P[3].x; P[1].x = P[2].x; break;
    case 7: P[1].y = P[0].y; P[2].y = P[3].y; break;
    case 8: P[2].x = P[1].x; P[3].x = P[0].x; break;
    default: break;
  }
}

// Fits the bounds, not the corners, and maps each point proportionally into the fitted box, so a
// skewed quad keeps its relative shape.
void KeepQuadAspect(CDblQuad* quad, double a, uint32_t code) {
  if (!quad) return;
  CDblRect B = GetQuadBounds(*quad);
  CDblRect F = FitDblRectToAspectRatio(B, a, GetHandleFitFlags(code));
  if (F.left != B.left || F.right != B.right)
    for (CDblPoint& p : quad->P) p.x = MapLinear(p.x, B.left, B.right, F.left, F.right);
  if (F.top != B.top || F.bottom != B.bottom)
    for (CDblPoint& p : quad->P) p.y = MapLinear(p.y, B.top, B.bottom, F.top, F.bottom);
}

CDblQuad CalcDragTargetQuad(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double A,
                            const CDblQuad& dragged, uint32_t code) {
  CDblRect cur = CurrentPlacement(object, movie, position, frame, A);
  CDblQuad q = dragged;
  bool turned = SFXOrRFXIsActive(object, RFX_ROTATION_Z);
  double f = GetPixelAspectFactor(frame, A);
  double angle = turned ? GetPLERotationRadians(object, movie, position) : 0.0;
  // The constraints below work on upright edges, so the rotation must be taken out first.
  if (turned) RotateInSquarePixels(&q, angle, Centre(cur), f);
  // An object with active corner pins is skewed already; squaring its quad would lose that shape.
  if (!SFXIsActive(object, FX_3D_VIDEO_LEFT) && (code & (HANDLE_KEEP_RECTANGULAR | HANDLE_KEEP_ASPECT)))
    KeepQuadRectangular(&q, code);
  if (code & HANDLE_KEEP_ASPECT) KeepQuadAspect(&q, cur.IsEmpty() ? 0.0 : cur.Width() / cur.Height(), code);
  if (turned) {
    // The object keeps turning around its own centre: move the quad by how
    // far its new centre turns around the old one.
    CDblPoint old = Centre(cur), now = Centre(GetQuadBounds(q));
    if (now.x != old.x || now.y != old.y) {
      CDblQuad c;
      for (CDblPoint& p : c.P) p = now;
      // All four points of c are the same centre, so reading P[0] afterwards is enough.
      RotateInSquarePixels(&c, -angle, old, f);
      double dx = c.P[0].x - now.x, dy = c.P[0].y - now.y;
      for (CDblPoint& p : q.P) p = {p.x + dx, p.y + dy};
    }
  }
  return q;
}

CDblRect GetDragTargetRect(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double A,
                           const CDblQuad& quad, uint32_t code) {
  CDblRect b = GetQuadBounds(quad);
  // A move takes only the left top from the quad; the size comes from the current placement, so
  // moving cannot resize the object.
  if ((code & HANDLE_MASK) == HANDLE_MOVE) {
    CDblRect cur = CurrentPlacement(object, movie, position, frame, A);
    b.right = b.left + cur.Width();
    b.bottom = b.top + cur.Height();
  }
  return b;
}

// The sign of each offset tells which corner is pulled in: positive for the first one tested,
// negative for the other. With r.left at 100, P[0].x at 100 and P[3].x at 120, left becomes -20.
// If both corners of a side are inset, the first wins and the second is not represented.
CornerPinOffsets GetCornerPinOffsetsOfQuad(const CDblQuad& q, const CDblRect& r) {
  const CDblPoint* P = q.P;
  CornerPinOffsets o{};
  if (P[0].x > r.left) o.left = P[0].x - r.left;
  else if (P[3].x > r.left) o.left = r.left - P[3].x;
  if (P[0].y > r.top) o.top = P[0].y - r.top;
  else if (P[1].y > r.top) o.top = r.top - P[1].y;
  if (P[1].x < r.right) o.right = r.right - P[1].x;
  else if (P[2].x < r.right) o.right = P[2].x - r.right;
  if (P[3].y < r.bottom) o.bottom = r.bottom - P[3].y;
  else if (P[2].y < r.bottom) o.bottom = P[2].y - r.bottom;
  return o;
}

void StoreCornerPinsFromQuad(PlayListEntry* object, ProjektInfo* movie, int32_t position, const CDblRect& r,
                             const CDblQuad& q) {
  if (!object) return;
  CornerPinOffsets o = GetCornerPinOffsetsOfQuad(q, r);
  CornerPinOffsets rubber = GetPLECornerPinRubberOffsets(object, movie, position, r);
  // The static values hold only what the rubber bands do not already contribute at this position.
  o = {o.left - rubber.left, o.top - rubber.top, o.right - rubber.right, o.bottom - rubber.bottom};
  if (o.left == 0 && o.top == 0 && o.right == 0 && o.bottom == 0) {
    SFXSetPassive(object, FX_3D_VIDEO_LEFT);
    return;
  }
  SFXSetActive(object, FX_3D_VIDEO_LEFT);
  SetPLECornerPinValue(object, FX_3D_VIDEO_LEFT, o.left, r.Width());
  SetPLECornerPinValue(object, FX_3D_VIDEO_TOP, o.top, r.Height());
  SetPLECornerPinValue(object, FX_3D_VIDEO_RIGHT, o.right, r.Width());
  SetPLECornerPinValue(object, FX_3D_VIDEO_BOT, o.bottom, r.Height());
}

HRESULT DragPLEPlacementHandle(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double A,
                               const CDblQuad& dragged, uint32_t code) {
  if (IsTiltActive(object, movie)) return DragTiltedPLEHandle(object, movie, position, frame, A, dragged, code);
  CDblQuad q = CalcDragTargetQuad(object, movie, position, frame, A, dragged, code);
  CDblRect r = GetDragTargetRect(object, movie, position, frame, A, q, code);
  SetPLEPlacement(object, movie, position, frame, A, r.left, r.top, r.Width(), r.Height());
  // Corner pins are written only by a free drag of a handle; a move or a constrained drag leaves
  // them as they are.
  if (!(code & (HANDLE_KEEP_RECTANGULAR | HANDLE_KEEP_ASPECT)) && (code & HANDLE_MASK) != HANDLE_MOVE)
    StoreCornerPinsFromQuad(object, movie, position, r, q);
  return S_OK;
}

double GetLineAngle(double x1, double y1, double x2, double y2) {
  if (ValuesEqual(y1, y2)) {
    if (ValuesEqual(x1, x2)) return kGeometryFail;
    return x2 < x1 ? Pi() : 0.0;
  }
  // Vertical lines are handled before the division below, which would otherwise have a zero or
  // tiny divisor.
  if (ValuesEqual(x1, x2)) return y2 < y1 ? 1.5 * Pi() : 0.5 * Pi();
  // atan covers only the right half plane, so lines running left get half a turn and those running
  // right and up get a full one: from (0,0) to (1,-1), -π/4 becomes 7π/4.
  double a = std::atan((y2 - y1) / (x2 - x1));
  if (x1 > x2) return a + Pi();
  if (y2 < y1) return a + 2 * Pi();
  return a;
}

double DistanceToLine(CDblPoint p, CDblPoint a, CDblPoint b) {
  double angle = GetLineAngle(a.x, a.y, b.x, b.y);
  if (angle == kGeometryFail) return kGeometryFail;
  // Turning a around p by the line's angle lays the line level, so the distance is a plain
  // difference in y. For a line from (0,0) to (10,0), the point (3,4) gives 4.
  return p.y - RotatePointAround(a, angle, p).y;
}

HRESULT DragTiltedPLEHandle(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double A,
                            const CDblQuad& d, uint32_t code) {
  CDblRect cur = CurrentPlacement(object, movie, position, frame, A);
  double w = cur.Width(), h = cur.Height();
  CDblQuad p = CalcPLEPerspectiveQuad(object, movie, position, frame, A, cur);
  CDblRect n = cur;
  uint32_t handle = code & HANDLE_MASK;
  const CDblPoint* P = p.P;

  if (handle >= 1 && handle <= 4) {
    // Per corner: the line and edge that measure the width, then those of the
    // height, the sign each distance counts with, and which sides move.
    struct Rule {
      int wa, wb, wl0, wl1, wsign;
      int ha, hb, hl0, hl1, hsign;
      bool moveLeft, moveTop;
    };
    // The signs turn an outward drag into growth. For the left top corner, the line P[0] to P[3]
    // runs down the screen and has its positive side on the left, so pulling left widens the
    // object.
    static const Rule rules[4] = {
        {0, 3, 0, 1, +1, 0, 1, 0, 3, -1, true, true},
        {1, 2, 0, 1, -1, 0, 1, 1, 2, -1, false, true},
        {2, 1, 3, 2, +1, 2, 3, 1, 2, -1, false, false},
        {3, 0, 3, 2, -1, 3, 2, 3, 0, +1, true, false},
    };
    const Rule& r = rules[handle - 1];
    CDblPoint c = d.P[handle - 1];
    double e = DistanceToLine(c, P[r.wa], P[r.wb]);
    double L = PointDistance(P[r.wl0], P[r.wl1]);
    if (e == kGeometryFail || std::fabs(L) < 1e-6) return E_FAIL;
    // Scales the untilted width by the growth of the drawn edge: width 200, drawn edge 100 and a
    // pull of 10 outwards give 200 * 110 / 100 = 220.
    double newW = w * (L + r.wsign * e) / L;
    e = DistanceToLine(c, P[r.ha], P[r.hb]);
    L = PointDistance(P[r.hl0], P[r.hl1]);
    if (e == kGeometryFail || std::fabs(L) < 1e-6) return E_FAIL;
    double newH = h * (L + r.hsign * e) / L;
    if (r.moveLeft) n.left = n.right - newW;
    else n.right = n.left + newW;
    if (r.moveTop) n.top = n.bottom - newH;
    else n.bottom = n.top + newH;
  } else if (handle >= 5 && handle <= 8) {
    bool horizontal = handle == HANDLE_LEFT || handle == HANDLE_RIGHT;
    double now = horizontal ? GetQuadMidWidth(p) : GetQuadMidHeight(p);
    // Failing here, as in the corner branch, leaves the object untouched, because nothing is
    // stored before the end.
    if (std::fabs(now) < 1e-6) return E_FAIL;
    double ratio = (horizontal ? GetQuadMidWidth(d) : GetQuadMidHeight(d)) / now;
    switch (handle) {
      case HANDLE_LEFT: n.left = n.right - w * ratio; break;
      case HANDLE_TOP: n.top = n.bottom - h * ratio; break;
      case HANDLE_RIGHT: n.right = n.left + w * ratio; break;
      default: n.bottom = n.top + h * ratio; break;
    }
  }
  if (code & HANDLE_KEEP_ASPECT) n = FitDblRectToAspectRatio(n, h != 0 ? w / h : 0.0, GetHandleFitFlags(code));

  // The drawn anchor of the handle stays where it was.
  CDblQuad q = CalcPLEPerspectiveQuad(object, movie, position, frame, A, n);
  // The anchor is the corner or edge middle opposite the dragged handle.
  auto anchor = [handle](const CDblQuad& quad) -> CDblPoint {
    switch (handle) {
      case 1: return quad.P[2];
      case 2: return quad.P[3];
      case 3: return quad.P[0];
      case 4: return quad.P[1];
      case 5: return GetQuadRightMid(quad);
      case 6: return GetQuadBottomMid(quad);
      case 7: return GetQuadLeftMid(quad);
      default: return GetQuadTopMid(quad);
    }
  };
  if (handle >= 1 && handle <= 8) {
    CDblPoint from = anchor(q), to = anchor(p);
    OffsetDblRect(&n, to.x - from.x, to.y - from.y);
  } else if (handle == HANDLE_MOVE) {
    OffsetDblRect(&n, d.P[0].x - P[0].x, d.P[0].y - P[0].y);
  }
  SetPLEPlacement(object, movie, position, frame, A, n.left, n.top, n.Width(), n.Height());
  return S_OK;
}
