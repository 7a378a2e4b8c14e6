// Double-precision rectangles, quadrilaterals and 3D quadrilaterals: the
// geometry of placement, rotation and perspective. Frame pixels, y down.
#pragma once

#include <limits>

#include "platform/win/WinTypes.h"

// A centre coordinate given as the largest double means "the centre of the
// bounding box" wherever a centre is passed.
constexpr double kDblCenterAuto = std::numeric_limits<double>::max();
// The same for integer rectangles.
constexpr LONG kIntCenterAuto = 2147483647;

struct CDblPoint {
  double x = 0;
  double y = 0;
};

struct CDblRect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
  bool IsEmpty() const { return !(right > left && bottom > top); }
};

struct CDblQuad {
  CDblPoint P[4];  // left-top, right-top, right-bottom, left-bottom for a rectangle

  CDblQuad() = default;
  explicit CDblQuad(const CDblRect& r) {
    P[0] = {r.left, r.top};
    P[1] = {r.right, r.top};
    P[2] = {r.right, r.bottom};
    P[3] = {r.left, r.bottom};
  }
  // Turns the corners in place around a centre (kDblCenterAuto: the
  // bounding-box centre).
  void Rotate(double angle, CDblPoint centre);
};

struct CDbl3DPoint {
  double x = 0;
  double y = 0;
  double z = 0;
};

// The viewer looks from positive z; a flat object has z = 0.
struct CDbl3DQuad {
  CDbl3DPoint P[4];

  CDbl3DQuad() = default;
  explicit CDbl3DQuad(const CDblQuad& q) {
    for (int i = 0; i < 4; ++i) P[i] = {q.P[i].x, q.P[i].y, 0.0};
  }
  // Maps every corner p to M·p; M row by row.
  void Transform(const double m[9]);
  CDbl3DPoint GetCenter() const;
  void RotateX(double angle, CDbl3DPoint centre);
  void RotateY(double angle, CDbl3DPoint centre);
  void RotateZ(double angle, CDbl3DPoint centre);
  // Central projection towards the view point; E_FAIL (logged) when the view
  // point lies inside the footprint and not in front of the quad.
  HRESULT GetPerspectiveQuad(CDblQuad* out, CDbl3DPoint view) const;
};

// x' = cx + (x − cx)·cos a + (y − cy)·sin a, y' = cy − (x − cx)·sin a + (y − cy)·cos a.
CDblPoint RotatePointAround(CDblPoint point, double angle, CDblPoint centre);
CDblQuad RotateQuad(const CDblQuad& quad, double angle, double cx, double cy);
CDblQuad RectToRotatedQuad(const CDblRect& rect, double angle, double cx, double cy);
void RotatePointAroundCenter(CDblQuad* out, const CDblRect& rect, double angle, double cx, double cy);

CDblRect RotateDblRectQuarterTurns(const CDblRect& rect, int code, double cx, double cy);
RECT RotateRectQuarterTurns(const RECT& rect, int code, LONG cx, LONG cy);

CDblRect GetQuadBounds(const CDblQuad& quad);
double GetQuadBoundsLeft(const CDblQuad& quad);
double GetQuadBoundsTop(const CDblQuad& quad);
double GetQuadBoundsWidth(const CDblQuad& quad);
double GetQuadBoundsHeight(const CDblQuad& quad);
RECT QuadBoundsToIntRect(const CDblQuad& quad, double mode);
void CopyDblRect(CDblRect* destination, const CDblRect& source);
bool IsDblRectEmpty(const CDblRect& rect);
void OffsetDblRect(CDblRect* rect, double dx, double dy);

CDblPoint GetQuadLeftMid(const CDblQuad& quad);
CDblPoint GetQuadTopMid(const CDblQuad& quad);
CDblPoint GetQuadRightMid(const CDblQuad& quad);
CDblPoint GetQuadBottomMid(const CDblQuad& quad);
double PointDistance(CDblPoint a, CDblPoint b);
double GetQuadMidWidth(const CDblQuad& quad);
double GetQuadMidHeight(const CDblQuad& quad);

// Corner i of the result is corner 3 − i with y replaced by height − y: the
// bottom-up order of stored pictures.
CDblQuad FlipQuadVertically(const CDblQuad& quad, double height);

// π = 4·atan(1), computed once.
double Pi();
