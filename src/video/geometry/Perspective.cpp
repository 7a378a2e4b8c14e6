/*
 * Works out the four corners an object is drawn into, from its placement rectangle. An object
 * tilted around x or y is turned in space and projected; otherwise its corner pins shift the
 * corners and a flat turn follows. Both ways do their turning in square pixels and go back to
 * frame pixels at the end. Pins are the sum of a stored static value and a keyed one, both scaled
 * by the object's width or height.
 */
#include "video/geometry/Perspective.h"

#include <algorithm>
#include <cmath>

#include "model/objects/RubberBands.h"
#include "model/objects/StaticEffects.h"
#include "model/services/ProjektSizeTempo.h"
#include "records/PlayListEntry.h"
#include "video/geometry/Angles.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Placement.h"

namespace {

// Square pixels: f > 1 widens x, f < 1 stretches y; Undo reverses it.
struct SquarePixels {
  double f;
  CDblPoint To(CDblPoint p) const {
    // With f = 1.25 an x of 100 becomes 125 and y stays; with f = 0.8 a y of 100 becomes 125 and x
    // stays.
    if (f > 1) p.x *= f;
    else if (f < 1) p.y /= f;
    return p;
  }
  CDblPoint From(CDblPoint p) const {
    if (f > 1) p.x /= f;
    else if (f < 1) p.y *= f;
    return p;
  }
};

}  // namespace

// A zero size gives 0 instead of a division by zero. An offset of 36 on a width of 720 is stored
// as 500000.
int32_t ValueFraction(double a, double b) {
  if (b == 0) return 0;
  return RoundDoubleToLong(a / b * kCornerPinScale, kRoundNearest);
}

// Reverses ValueFraction: 500000 on a width of 720 is 36 pixels again.
double GetPLECornerPinStatic(const PlayListEntry* object, int32_t id, double size) {
  if (!SFXIsActive(object, FX_3D_VIDEO_LEFT) || id < FX_3D_VIDEO_LEFT || id > FX_3D_VIDEO_BOT) return 0.0;
  return object->ple_EffectValues[id] * 1e-7 * size;
}

// Each pin has its own key switch, unlike the static values. The factor is 1/32767, so a key value
// of 32767 stands for the full width or height.
double GetPLECornerPinRubber(PlayListEntry* object, ProjektInfo*, int32_t position, int32_t id, double size) {
  if (!RFXIsActive(object, id)) return 0.0;
  return GetRubberBandValueAt(object, position, id) * 0.00003051850947599719 * size;
}

double GetPLECornerPinValue(PlayListEntry* object, ProjektInfo* movie, int32_t position, int32_t id, double size) {
  return GetPLECornerPinStatic(object, id, size) + GetPLECornerPinRubber(object, movie, position, id, size);
}

CornerPinOffsets GetPLECornerPinRubberOffsets(PlayListEntry* object, ProjektInfo* movie, int32_t position,
                                              const CDblRect& r) {
  return {GetPLECornerPinRubber(object, movie, position, FX_3D_VIDEO_LEFT, r.Width()),
          GetPLECornerPinRubber(object, movie, position, FX_3D_VIDEO_TOP, r.Height()),
          GetPLECornerPinRubber(object, movie, position, FX_3D_VIDEO_RIGHT, r.Width()),
          GetPLECornerPinRubber(object, movie, position, FX_3D_VIDEO_BOT, r.Height())};
}

CornerPinOffsets GetPLECornerPinOffsets(PlayListEntry* object, ProjektInfo* movie, int32_t position,
                                        const CDblRect& r) {
  return {GetPLECornerPinValue(object, movie, position, FX_3D_VIDEO_LEFT, r.Width()),
          GetPLECornerPinValue(object, movie, position, FX_3D_VIDEO_TOP, r.Height()),
          GetPLECornerPinValue(object, movie, position, FX_3D_VIDEO_RIGHT, r.Width()),
          GetPLECornerPinValue(object, movie, position, FX_3D_VIDEO_BOT, r.Height())};
}

// Stores the value alone; the switch of FX_3D_VIDEO_LEFT stays as it is, and GetPLECornerPinStatic
// gives 0 until that is on.
HRESULT SetPLECornerPinValue(PlayListEntry* object, int32_t id, double offset, double size) {
  if (!object || id < FX_3D_VIDEO_LEFT || id > FX_3D_VIDEO_BOT) return E_INVALIDARG;
  object->ple_EffectValues[id] = ValueFraction(offset, size);
  return S_OK;
}

// Clears the static values and switches; keyed values stay.
void ResetPLEPerspective(PlayListEntry* object) {
  if (!object) return;
  ResetPLESizePosition(object);
  SFXSetPassive(object, FX_3D_VIDEO_LEFT);
  for (int32_t id = FX_3D_VIDEO_LEFT; id <= FX_3D_VIDEO_BOT; ++id) object->ple_EffectValues[id] = 0;
}

CDblQuad CalcPLETiltQuad(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double A,
                         const CDblRect& R) {
  CDblQuad quad(R);
  bool tiltX = SFXOrRFXIsActive(object, FX_ROTATION_X), tiltY = SFXOrRFXIsActive(object, FX_ROTATION_Y);
  bool turn = SFXOrRFXIsActive(object, RFX_ROTATION_Z);
  if (!tiltX && !tiltY && !turn) return quad;
  SquarePixels sp{GetPixelAspectFactor(frame, A)};
  double W = frame.cx, H = frame.cy;
  // The frame is stretched like the points, so that its middle stays the middle for the projection
  // below. A 720 wide frame with f = 1.5 counts as 1080.
  if (sp.f > 1) W = RoundDoubleToLong(W * sp.f, kRoundNearest);
  else if (sp.f < 1) H = RoundDoubleToLong(H / sp.f, kRoundNearest);
  for (CDblPoint& p : quad.P) p = sp.To(p);
  CDbl3DQuad q3(quad);
  CDbl3DPoint c = q3.GetCenter();
  if (tiltX) q3.RotateX(GetPLEAngleRadians(object, movie, position, FX_ROTATION_X), c);
  if (tiltY) q3.RotateY(GetPLEAngleRadians(object, movie, position, FX_ROTATION_Y), c);
  if (turn) q3.RotateZ(-GetPLERotationRadians(object, movie, position), c);
  CDblQuad projected;
  // The view point lies over the middle of the frame, at 2.5 times its longer side. When the
  // projection fails, the turned corners are used with their depth dropped.
  if (SUCCEEDED(q3.GetPerspectiveQuad(&projected, {W / 2, H / 2, 2.5 * std::max(W, H)}))) {
    quad = projected;
  } else {
    for (int i = 0; i < 4; ++i) quad.P[i] = {q3.P[i].x, q3.P[i].y};
  }
  for (CDblPoint& p : quad.P) p = sp.From(p);
  return quad;
}

// A tilt takes precedence: the corner pins have no effect while it is active.
CDblQuad CalcPLEPerspectiveQuad(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double A,
                                const CDblRect& R) {
  if (IsTiltActive(object, movie)) return CalcPLETiltQuad(object, movie, position, frame, A, R);
  CDblQuad q(R);
  CornerPinOffsets o = GetPLECornerPinOffsets(object, movie, position, R);
  // The sign of a pin picks the corner and its size the distance, and the corner moves inwards
  // either way. A left pin of 36 moves the top left corner 36 to the right, one of -36 the bottom
  // left corner.
  if (o.left > 0) q.P[0].x += o.left;
  else if (o.left < 0) q.P[3].x -= o.left;
  if (o.top > 0) q.P[0].y += o.top;
  else if (o.top < 0) q.P[1].y -= o.top;
  if (o.right > 0) q.P[1].x -= o.right;
  else if (o.right < 0) q.P[2].x += o.right;
  if (o.bottom > 0) q.P[3].y -= o.bottom;
  else if (o.bottom < 0) q.P[2].y += o.bottom;
  if (SFXOrRFXIsActive(object, RFX_ROTATION_Z)) {
    SquarePixels sp{GetPixelAspectFactor(frame, A)};
    // Turning in frame pixels would skew the picture when the pixels are not square.
    for (CDblPoint& p : q.P) p = sp.To(p);
    q.Rotate(-GetPLERotationRadians(object, movie, position), {kDblCenterAuto, kDblCenterAuto});
    for (CDblPoint& p : q.P) p = sp.From(p);
  }
  return q;
}

CDblQuad CalcPLEPerspectiveQuadAt(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double A) {
  if (!object) return CDblQuad{};
  CDblRect r = CalcPLEPlacementQuad(object, movie, position, frame, A, nullptr, 0);
  return CalcPLEPerspectiveQuad(object, movie, position, frame, A, r);
}
