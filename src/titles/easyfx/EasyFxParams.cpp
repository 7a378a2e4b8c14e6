/*
 * Turns the page's camera and rotation settings into static effects and key frame envelopes on an
 * object, and reads them back from there. The formulas come in pairs: what SetMoveParams writes,
 * GetMoveParams must invert, so a change to one needs the same change in the other. A move is a
 * static rectangle plus envelopes relative to it. The static zoom that SetRotationParams sets for
 * a tilted horizon is the base for the move's zoom. The button functions change only the parameter
 * structs, not the object.
 */
#include "titles/easyfx/EasyFxParams.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/log/Logger.h"
#include "model/objects/EffectTable.h"
#include "model/objects/RubberBands.h"
#include "model/objects/StaticEffects.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "video/engine/RenderEntry.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Placement.h"
#include "videofx/keyframeani/KeyFrameAni.h"
#include "videofx/video4/PictureSettings.h"
#include "videofx/videoeffectpage/SizePos.h"

namespace {

constexpr double kFlatEpsilon = 0.000001;
// Bound on the keys FlatParts looks at from either side.
constexpr int kMaxWalk = 1000;

bool Near(double a, double b, double epsilon) { return std::fabs(a - b) <= epsilon; }
long RoundL(double v) { return std::lround(v); }

// The size-and-position context of the object, loaded from it.
CSizePos Context(ProjektInfo* movie, PlayListEntry* object) {
  // The fields must be filled before ReadFromObject, which loads the rest from the object they
  // name.
  CSizePos c;
  c.m_pObject = object;
  c.m_pMovie = movie;
  c.m_pTrack = GetTrackOfObject(movie, object);
  c.m_DisplayRect = RECT{0, 0, 320, 240};
  c.m_AspectRatio = 4.0 / 3.0;
  c.m_KeepAspect = 0;
  c.m_Time = object ? object->ple_StartZeit : -1;
  c.ReadFromObject();
  return c;
}

bool ContextValid(const CSizePos& c) {
  return c.m_DisplayRect.right >= c.m_DisplayRect.left && c.m_DisplayRect.bottom >= c.m_DisplayRect.top &&
         c.m_pObject && c.m_pMovie;
}

// Never returns 0: the project's own ratio is tried first, then its resolution, then 4:3. Callers
// divide by the result.
double MovieAspect(ProjektInfo* movie) {
  const double a = movie ? GetProjectAspectRatio(movie) : 0.0;
  if (a > 0) return a;
  return movie && movie->pi_Res[1] > 0 ? static_cast<double>(movie->pi_Res[0]) / movie->pi_Res[1] : 4.0 / 3.0;
}

// The section's size in movie pixels for zoom z, corrected for the aspect.
void SectionSize(double E, double F, double z, double o, double a, double* W, double* H) {
  *W = E * z;
  *H = F * z;
  // An unknown object aspect leaves the size of the whole frame. Otherwise one side shrinks: in a
  // 1920 x 1080 movie at zoom 1, a 4:3 object gets a width of 1920 * 0.75 = 1440 and keeps the
  // height of 1080.
  if (o <= 0) return;
  if (o < a)
    *W = *W * o / a;
  else
    *H = *H * a / o;
}

// Envelope id's keys as (fraction, value -1..1).
KeyFrameArray Keys(PlayListEntry* object, int32_t id) {
  CRubberPointerOnPLE p;
  p.Attach(object, id);
  KeyFrameArray keys;
  p.CopyKeys(&keys, false, 0.0, 1.0);
  return keys;
}

// Replaces the whole curve. Without deleting first, old keys would remain between the new ones and
// bend the ramp.
void WriteKeys(PlayListEntry* object, int32_t id, const KeyFrameArray& keys) {
  RFXSetActive(object, id);
  CRubberPointerOnPLE p;
  p.Attach(object, id);
  p.DeleteAllKeys();
  p.PasteKeys(keys, false, 0.0, 1.0);
}

double ValueAt(PlayListEntry* object, int32_t id, double t) {
  CRubberPointerOnPLE p;
  p.Attach(object, id);
  p.SetPos(t);
  return p.GetValue();
}

// The longest flat stretches at the start and the end of the keys.
void FlatParts(const KeyFrameArray& keys, double* lb, double* rb) {
  *lb = 0.0;
  *rb = 0.0;
  if (keys.empty()) return;
  // Keys at 0, 0.2, 0.9 and 1 with values s, s, e, e give lb 0.2 and rb 0.1. Two keys alone at 0.2
  // and 0.9 give the same, so both forms SetMoveParams writes can be read here.
  const double first = keys.front().second, last = keys.back().second;
  for (size_t i = 0; i < keys.size() && static_cast<int>(i) < kMaxWalk; ++i) {
    if (!Near(keys[i].second, first, kFlatEpsilon)) break;
    *lb = keys[i].first;
  }
  for (size_t n = 0; n < keys.size() && static_cast<int>(n) < kMaxWalk; ++n) {
    const auto& k = keys[keys.size() - 1 - n];
    if (!Near(k.second, last, kFlatEpsilon)) break;
    *rb = 1.0 - k.first;
  }
}

// Static section from the context: ZO, cx, cy.
void ReadStaticSection(CSizePos& c, double E, double F, double o, double a, EasyFxMoveParams& p, bool snap) {
  // Inverts the rectangle of SetMoveParams: the side that SectionSize leaves uncorrected gives the
  // zoom, and the distance from the edge to the middle of the frame gives the centre.
  const RECT r = c.ReadDstRect();
  const double w = r.right - r.left, h = r.bottom - r.top;
  if (E <= 0 || F <= 0) return;
  p.ZO = o >= a ? w / E : h / F;
  // Written as a negation so that NaN is caught as well as 0 and negative zooms.
  if (!(p.ZO > 0)) p.ZO = 1.0;
  double W = 0, H = 0;
  SectionSize(E, F, p.ZO, o, a, &W, &H);
  if (W > 0) p.cx = (E / 2 - r.left) / W;
  if (H > 0) p.cy = (F / 2 - r.top) / H;
  // The rectangle has whole pixels, so a centred section may come back slightly off. With a frame
  // width of 1920, a section width of 1441 and a left edge of 240, cx is 720 / 1441 = 0.4997; that
  // is within one pixel of the middle and becomes exactly 0.5.
  if (snap) {
    if (W > 0 && std::fabs(p.cx - 0.5) <= 1.0 / W) p.cx = 0.5;
    if (H > 0 && std::fabs(p.cy - 0.5) <= 1.0 / H) p.cy = 0.5;
  }
}

}  // namespace

// Static zoom values run from -32768 for 0 to 32767 for 10. An inactive effect means 1, whatever
// value is stored.
double EasyStaticZoomFactor(const PlayListEntry* object) {
  if (!object || !SFXIsActive(object, RFX_Z_POSITION)) return 1.0;
  return (object->ple_EffectValues[RFX_Z_POSITION] + 32768.0) * 10.0 / 65535.0;
}

// Inverse of EasyStaticZoomFactor for factors 0..10; 2 gives 13107 - 32768 = -19661. No limit is
// applied here.
int32_t EasyZoomFactorToStatic(double factor) { return static_cast<int32_t>(RoundL(factor * 6553.5 - 32768)); }

// Returns width to height as displayed, or 0 when it can't be told, which SectionSize takes as "no
// correction".
double GetObjectAspect(PlayListEntry* object) {
  if (!object) return 0.0;
  const SIZE s = GetPLESourceResolution(object);
  if (s.cy <= 0 || s.cx <= 0) return 0.0;
  const RECT r = CalcPLEDisplayRect(object, 0, s);
  const double rh = r.bottom - r.top;
  if (rh <= 0) return 0.0;
  // The source's own display aspect stands for the picture the pixels make.
  double a = object->ple_SourceProjekt ? GetProjectAspectRatio(object->ple_SourceProjekt) : 0.0;
  if (!(a > 0)) a = static_cast<double>(s.cx) / s.cy;
  // Corrects for pixels that are not square: a 720 x 576 source (1.25) shown at 16:9 turns a
  // rectangle ratio of 1.25 into 1.78.
  double ratio = ((r.right - r.left) / rh) * a / (static_cast<double>(s.cx) / s.cy);
  // A quarter turn either way swaps width and height, hence the reciprocal.
  const uint32_t turn = object->ple_Rotation & 3;
  if ((GetPLEMediaKind(object) & 0x2010) && (turn == 1 || turn == 3) && ratio > 0) ratio = 1.0 / ratio;
  return ratio;
}

// Sets the static rectangle first and then writes the envelopes the task needs. Old envelopes are
// switched off at the start, so a plain section ends up with none.
void SetMoveParams(ProjektInfo* movie, PlayListEntry* object, const EasyFxMoveParams& params) {
  if (!movie || !object) return;
  CSizePos c = Context(movie, object);
  if (!ContextValid(c)) return;
  const double base = EasyStaticZoomFactor(object);
  for (int32_t id : {RFX_X_POSITION, RFX_Y_POSITION, RFX_Z_POSITION}) RFXSetPassive(object, id);
  // Read again now that the envelopes are passive; the first reading still included them.
  c.ReadFromObject();

  const int32_t task = params.task;
  double cx = params.cx, cy = params.cy, z = params.ZO < base ? base : params.ZO;
  // A zoom starts or ends at the centred base view, so the static part is just that, and the
  // wanted centre and zoom go into the envelopes.
  if (task == kEasyMoveZoomOut || task == kEasyMoveZoomIn) {
    cx = 0.5;
    cy = 0.5;
    z = base;
  }
  const double E = movie->pi_Res[0], F = movie->pi_Res[1];
  const double o = GetObjectAspect(object), a = MovieAspect(movie);
  double W = 0, H = 0;
  SectionSize(E, F, z, o, a, &W, &H);
  RECT r;
  // Puts the point cx, cy of the section at the middle of the frame. With E 1920, W 3840 and cx
  // 0.25 the left edge is 960 - 960 = 0, so the frame shows the left half.
  r.left = RoundL(E / 2 - W * cx);
  r.top = RoundL(F / 2 - H * cy);
  // Built on the rounded left edge, which keeps the size the same wherever the section lies.
  r.right = r.left + RoundL(W);
  r.bottom = r.top + RoundL(H);
  c.SetDstRect(r, SIZEPOS_UNITS_PIXELS, SIZEPOS_UNITS_PIXELS, 0);
  TraceLog("STATIC SET (%ld, %ld) ... (%ld, %ld) \n", static_cast<long>(r.left), static_cast<long>(r.top),
           static_cast<long>(r.right), static_cast<long>(r.bottom));

  const double t0 = params.lb, t1 = 1.0 - params.rb;
  if (task == kEasyMoveZoomOut || task == kEasyMoveZoomIn) {
    // The envelope multiplies the static zoom, so only the part above the base belongs in it.
    const double ratio = base > 0 ? params.ZO / base : params.ZO;
    const double N = std::clamp(ZoomFactorToValue(ratio) / 32768.0, -1.0, 1.0);
    const double Q = E + W * ratio, U = F + H * ratio;
    // Position 1 stands for half of frame plus section. With E and W 1920, ratio 2 and cx 0.25
    // this gives (2880 + 960) * 2 / 5760 - 1 = 0.333; a centre of 0.5 gives 0. The vertical
    // formula has the opposite sign, because up is positive there.
    const double g = Q != 0 ? (ratio * W * (1 - params.cx) + E / 2) * 2 / Q - 1 : 0;
    const double u = U != 0 ? 1 - 2 / U * (H * (1 - params.cy) * ratio + F / 2) : 0;
    const bool in = task == kEasyMoveZoomIn;
    // Value 0 is the neutral base view; zooming in leaves it and zooming out returns to it.
    auto ramp = [&](double v) { return in ? KeyFrameArray{{t0, 0.0}, {t1, v}} : KeyFrameArray{{t0, v}, {t1, 0.0}}; };
    WriteKeys(object, RFX_Z_POSITION, ramp(N));
    WriteKeys(object, RFX_X_POSITION, ramp(g));
    WriteKeys(object, RFX_Y_POSITION, ramp(u));
  } else if (task == kEasyMoveTravel) {
    const double b0 = base > 0 ? base : 1.0;
    if (params.move & (kEasyDirLeft | kEasyDirRight)) {
      const double S = E + W;
      // va shifts the section until its left edge meets the frame's, vb until the right edges
      // meet. With base 1, cx 0.5, E 1920 and W 3840 they are 0.333 and -0.333. Moving right runs
      // from va to vb.
      const double va = S != 0 ? (W * params.cx / b0 - E / 2) * 2 / S : 0;
      const double vb = S != 0 ? -(W * (1 - params.cx) / b0 - E / 2) * 2 / S : 0;
      const bool right = params.move & kEasyDirRight;
      const double s = right ? va : vb, e = right ? vb : va;
      // The outer keys hold the picture still before t0 and after t1, and FlatParts finds these
      // stretches again.
      WriteKeys(object, RFX_X_POSITION, {{0.0, s}, {t0, s}, {t1, e}, {1.0, e}});
    }
    if (params.move & (kEasyDirUp | kEasyDirDown)) {
      const double T = F + H;
      const double vc = T != 0 ? -(H / b0 * params.cy - F / 2) * 2 / T : 0;
      const double vd = T != 0 ? (H / b0 * (1 - params.cy) - F / 2) * 2 / T : 0;
      const bool down = params.move & kEasyDirDown;
      const double s = down ? vc : vd, e = down ? vd : vc;
      WriteKeys(object, RFX_Y_POSITION, {{0.0, s}, {t0, s}, {t1, e}, {1.0, e}});
    }
  }
  object->ple_Flags |= PLE_CHANGED;
}

// Tells the task from the active envelopes: none means a section, a zoom envelope a zoom, and
// position envelopes alone a travel. Zoom is tested first because a zoom also writes positions.
EasyFxMoveParams GetMoveParams(ProjektInfo* movie, PlayListEntry* object) {
  EasyFxMoveParams p;
  if (!object) return p;
  p.baseZoom = EasyStaticZoomFactor(object);
  if (!movie) return p;
  const bool on6 = RFXIsActive(object, RFX_X_POSITION), on7 = RFXIsActive(object, RFX_Y_POSITION);
  const bool on8 = RFXIsActive(object, RFX_Z_POSITION);
  const double E = movie->pi_Res[0], F = movie->pi_Res[1];
  const double o = GetObjectAspect(object), a = MovieAspect(movie);
  CSizePos c = Context(movie, object);
  if (!on6 && !on7 && !on8) {
    p.task = kEasyMoveSection;
    ReadStaticSection(c, E, F, o, a, p, true);
    TraceLog("STATIC GET (%0.3f, %0.3f) -> ZOOM %0.3f\n", p.cx, p.cy, p.ZO);
    return p;
  }
  if (on8) {
    const KeyFrameArray keys = Keys(object, RFX_Z_POSITION);
    const double vs = keys.empty() ? 0.0 : keys.front().second, ve = keys.empty() ? 0.0 : keys.back().second;
    const double fs = ZoomValueToFactor(static_cast<int32_t>(RoundL(vs * 32768)));
    const double fe = ZoomValueToFactor(static_cast<int32_t>(RoundL(ve * 32768)));
    // A zoom that ends as it began is no movement and reads as a section with that zoom.
    if (Near(vs, ve, kFlatEpsilon)) {
      p.task = kEasyMoveSection;
      p.ZO = p.baseZoom * fs;
      return p;
    }
    p.task = fe > fs ? kEasyMoveZoomIn : kEasyMoveZoomOut;
    p.ZO = p.baseZoom * std::max(fs, fe);
    FlatParts(keys, &p.lb, &p.rb);
    // The position at full zoom gives the section's centre back.
    const double t = p.task == kEasyMoveZoomIn ? 1.0 - p.rb : p.lb;
    double W = 0, H = 0;
    SectionSize(E, F, p.ZO, o, a, &W, &H);
    if (on6 && W > 0) {
      const double g = ValueAt(object, RFX_X_POSITION, t);
      // Solves the formula for g in SetMoveParams for cx; W already includes the zoom here. With g
      // 0.333, E 1920 and W 3840 it gives 1 - 2880 / 3840 = 0.25.
      p.cx = 1 - ((g + 1) * (E + W) / 2 - E / 2) / W;
    }
    if (on7 && H > 0) {
      const double u = ValueAt(object, RFX_Y_POSITION, t);
      p.cy = 1 - ((1 - u) * (F + H) / 2 - F / 2) / H;
    }
    return p;
  }
  // Only position envelopes: a camera travel over a static section.
  p.task = kEasyMoveTravel;
  // The travel would shift the rectangle, so the envelopes are off while the static section is
  // read. They must be switched on again below, or reading would change the object.
  if (on6) RFXSetPassive(object, RFX_X_POSITION);
  if (on7) RFXSetPassive(object, RFX_Y_POSITION);
  c.ReadFromObject();
  ReadStaticSection(c, E, F, o, a, p, false);
  if (on6) RFXSetActive(object, RFX_X_POSITION);
  if (on7) RFXSetActive(object, RFX_Y_POSITION);
  p.move = 0;
  double lb = 0, rb = 0;
  bool any = false;
  for (int32_t id : {RFX_X_POSITION, RFX_Y_POSITION}) {
    if (!(id == RFX_X_POSITION ? on6 : on7)) continue;
    const KeyFrameArray keys = Keys(object, id);
    const double vs = keys.empty() ? 0.0 : keys.front().second, ve = keys.empty() ? 0.0 : keys.back().second;
    // Falling X values mean right and rising Y values mean down, matching the order SetMoveParams
    // writes. Equal ends read as left or up.
    if (id == RFX_X_POSITION) p.move |= ve < vs ? kEasyDirRight : kEasyDirLeft;
    if (id == RFX_Y_POSITION) p.move |= ve > vs ? kEasyDirDown : kEasyDirUp;
    double l = 0, r = 0;
    FlatParts(keys, &l, &r);
    // With two axes the longer still stretch of either counts.
    lb = any ? std::max(lb, l) : l;
    rb = any ? std::max(rb, r) : r;
    any = true;
  }
  p.lb = lb;
  p.rb = rb;
  return p;
}

// Writes two separate things: the envelope for turns at the start and end, and the static tilt of
// the horizon with the zoom that goes with it. Angles are in units of 180 degrees. SetMoveParams
// reads that zoom when it runs, so a move written earlier still rests on the old base.
void SetRotationParams(ProjektInfo* movie, PlayListEntry* object, const EasyFxRotationParams& params) {
  if (!object) return;
  if (params.task == 1) {
    // Ramps that would overlap are shortened to meet: their points would
    // otherwise change places in the curve.
    double left = params.leftTime, right = params.rightTime;
    // Times of 0.8 and 0.4 become 0.667 and 0.333, so both inner keys lie at 0.667.
    if (left + right > 1.0) {
      const double sum = left + right;
      left /= sum;
      right /= sum;
    }
    WriteKeys(object, RFX_ROTATION_Z, {{0.0, params.leftAngle}, {left, 0.0}, {1.0 - right, 0.0}, {1.0, params.rightAngle}});
  } else {
    RFXSetPassive(object, RFX_ROTATION_Z);
  }
  // Folded into -45..45 degrees for the zoom calculation, so 170 becomes -10. The stored rotation
  // below keeps the full angle.
  double A = params.horizon * 180.0;
  while (A > 45.0) A -= 90.0;
  while (A <= -45.0) A += 90.0;
  if (std::fabs(A) < 0.000000000001) {
    SFXSetPassive(object, RFX_ROTATION_Z);
    SFXSetPassive(object, RFX_Z_POSITION);
  } else {
    SFXSetActive(object, RFX_ROTATION_Z);
    object->ple_EffectValues[RFX_ROTATION_Z] = static_cast<int32_t>(RoundL(params.horizon * 32768));
    const double E = movie ? movie->pi_Res[0] : 0, F = movie ? movie->pi_Res[1] : 0;
    const double o = GetObjectAspect(object), a = MovieAspect(movie);
    // The result is the enlargement beyond 1, hence the k + 1 on storing. The height is scaled by
    // the two aspects so that the object's shape is taken into account.
    const double k = vfx::RotationZoom(A, E, o > 0 ? F * a / o : F);
    SFXSetActive(object, RFX_Z_POSITION);
    object->ple_EffectValues[RFX_Z_POSITION] = EasyZoomFactorToStatic(k + 1);
  }
  FlushPicturesForStaticEffect(object, RFX_ROTATION_Z);
  object->ple_Flags |= PLE_CHANGED;
}

EasyFxRotationParams GetRotationParams(ProjektInfo*, PlayListEntry* object) {
  EasyFxRotationParams p;
  if (!object) return p;
  p.horizon = SFXIsActive(object, RFX_ROTATION_Z) ? object->ple_EffectValues[RFX_ROTATION_Z] / 32768.0 : 0.0;
  if (!RFXIsActive(object, RFX_ROTATION_Z)) {
    p.task = 0;
    return p;
  }
  p.task = 1;
  const KeyFrameArray keys = Keys(object, RFX_ROTATION_Z);
  // The second key ends the left ramp and the last but one begins the right ramp. A curve with
  // just two keys at 0 and 1 gives 1 for both times, which the scaling below turns into 0.5 each.
  if (keys.size() >= 2) {
    p.leftAngle = keys.front().second;
    p.leftTime = keys[1].first;
    p.rightAngle = keys.back().second;
    p.rightTime = 1.0 - keys[keys.size() - 2].first;
    const double sum = p.leftTime + p.rightTime;
    if (sum > 1.0) {
      p.leftTime /= sum;
      p.rightTime /= sum;
    }
  }
  return p;
}

void LogMoveParams(const EasyFxMoveParams& p) {
  TraceLog("MoveParams task=%ld MX=%0.3f MY=%0.3f ZO=%0.3f (move=%ld lb=%0.3f rb=%0.3f)\n", static_cast<long>(p.task),
           p.cx, p.cy, p.ZO, static_cast<long>(p.move), p.lb, p.rb);
}

void LogRotationParams(const EasyFxRotationParams& p) {
  TraceLog("RotationParams task=%ld, Left(time=%0.3f angle=%0f), Right(time=%0.3f angle=%0f), Horizon=%0f",
           static_cast<long>(p.task), p.leftTime, p.leftAngle * 180, p.rightTime, p.rightAngle * 180,
           p.horizon * 180);
}

void RedrawAtStartMarker(ProjektInfo* movie) {
  if (movie) DrawRealTimeBMPandAVI(movie, GetStartMarkerPos(movie), 0);
}

// A centred section at base zoom leaves a zoom or travel nothing to show, so it gets factor 2.
// Settings that differ in any of the three values are kept.
void ApplyDefaultZoom(EasyFxMoveParams& p) {
  if (Near(p.cx, 0.5, kFlatEpsilon) && Near(p.cy, 0.5, kFlatEpsilon) && Near(p.ZO, p.baseZoom, kFlatEpsilon))
    p.ZO = 2.0;
}

bool ApplyMoveButton(int id, EasyFxMoveParams& p) {
  // In a travel the button toggles its own bit and clears the opposite one, so left and right
  // never stand together while a vertical direction may stay. Taking away the last direction ends
  // the travel. From another task the travel starts with this direction alone.
  auto direction = [&](int32_t bit, int32_t opposite) {
    if (p.task == kEasyMoveTravel) {
      p.move = (p.move ^ bit) & ~opposite;
      if (!p.move) p.task = kEasyMoveSection;
    } else {
      p.task = kEasyMoveTravel;
      p.move = bit;
      ApplyDefaultZoom(p);
    }
  };
  switch (id) {
    case 4451: p.task = kEasyMoveSection; return true;
    case 4452: p.task = kEasyMoveZoomOut; ApplyDefaultZoom(p); return true;
    case 4453: p.task = kEasyMoveZoomIn; ApplyDefaultZoom(p); return true;
    case 4454:
      p.task = kEasyMoveTravel;
      ApplyDefaultZoom(p);
      // A travel needs a direction; an earlier one is kept, else it goes right.
      if (!p.move) p.move = kEasyDirRight;
      return true;
    case 4428: direction(kEasyDirLeft, kEasyDirRight); return true;
    case 4429: direction(kEasyDirRight, kEasyDirLeft); return true;
    case 4430: direction(kEasyDirUp, kEasyDirDown); return true;
    case 4431: direction(kEasyDirDown, kEasyDirUp); return true;
    default: return false;
  }
}

// False means the button is none of these two and the parameters are unchanged.
bool ApplyRotationButton(int id, EasyFxRotationParams& p) {
  if (id == 4490) p.task = 0;
  else if (id == 4493) p.task = 1;
  else return false;
  return true;
}
