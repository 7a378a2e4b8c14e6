/*
 * Places an object's envelope in the active view, draws it, and answers and carries out clicks on
 * it. Horizontally a stored point position becomes a source position, then movie time, then x;
 * vertically the value range is spread over the track's height. Marks and hit tests share
 * VisiblePoints, so both work from the same pixels. Drawing also writes to the records: MarkPoints
 * stores each mark's rectangle and drawn selection in its point.
 */
#include "arranger/input/RubberBandView.h"

#include <cmath>
#include <vector>

#include "core/memory/MinList.h"
#include "arranger/geometry/GeometryServices.h"
#include "arranger/input/GestureServices.h"
#include "model/objects/RubberBands.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "model/records/Undo.h"

namespace {

// The marks of points when the views give no size of their own.
constexpr int32_t kDefaultPointWidth = 4;
constexpr int32_t kDefaultPointHeight = 6;
constexpr int32_t kValueSpan = kRubberValueMax - kRubberValueMin;

// Holds only while the list node sits at the very start of RubberPoint.
RubberPoint* ViewPointOf(MinNode* node) { return reinterpret_cast<RubberPoint*>(node); }

RubberBand* ShownBand(PlayListEntry* object) {
  if (!object || object->ple_ShownRubberBand == -1) return nullptr;
  return FindRubberBand(object, object->ple_ShownRubberBand, false);
}

void EnvelopePointSize(ProjektInfo* projekt, int32_t* width, int32_t* height) {
  *width = kDefaultPointWidth;
  *height = kDefaultPointHeight;
  // The defaults are set first because this call leaves them untouched when no view answers.
  gestures::RubberPointSize(projekt, width, height);
}

int32_t EnvelopeTimeToX(ProjektInfo* projekt, int64_t time) {
  return ActiveViewSampleToX(projekt, static_cast<int32_t>(time));
}

// The visible time range of the active view; the whole object without views.
void VisibleRange(ProjektInfo* projekt, PlayListEntry* object, int64_t* start, int64_t* end) {
  int32_t s = object->ple_StartZeit, e = object->ple_EndZeit;
  ActiveVisibleTimeRange(projekt, &s, &e);
  *start = s;
  *end = e;
}

// Shifts a source position by the object's place in the movie. For an object that starts at movie
// time 1000 with source sample 200, a point at source position 500 lies at 1300.
int64_t PointTime(PlayListEntry* object, const RubberPoint* point) {
  return static_cast<int64_t>(RubberStoredToSource(object, point->rp_Position)) - object->ple_StartSample +
         object->ple_StartZeit;
}

struct EnvelopeScreenPoint {
  RubberPoint* point;
  int32_t x;
  int32_t y;
};

// The points of the shown envelope inside the visible range, in pixels.
std::vector<EnvelopeScreenPoint> VisiblePoints(ProjektInfo* projekt, int32_t trackIndex, PlayListEntry* object) {
  std::vector<EnvelopeScreenPoint> points;
  RubberBand* band = ShownBand(object);
  if (!band) return points;
  int64_t from, to;
  VisibleRange(projekt, object, &from, &to);
  for (MinNode* n = GetHead(&band->rb_PointList); n; n = GetSucc(n)) {
    RubberPoint* p = ViewPointOf(n);
    const int64_t time = PointTime(object, p);
    if (time < from || time > to) continue;
    points.push_back({p, EnvelopeTimeToX(projekt, time), ValueToY(projekt, trackIndex, object, p->rp_Value)});
  }
  return points;
}

// Within slop pixels vertically of the segment (x1, y1)-(x2, y2), ends included.
bool NearSegment(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t slop) {
  if (x < x1 || x > x2) return false;
  // A vertical segment has no slope to divide by, so the whole height between its ends counts.
  if (x1 == x2) {
    const int32_t low = y1 < y2 ? y1 : y2;
    const int32_t high = y1 < y2 ? y2 : y1;
    return y >= low - slop && y <= high + slop;
  }
  const double lineY = y1 + static_cast<double>(y2 - y1) * (x - x1) / (x2 - x1);
  return std::fabs(y - lineY) <= slop;
}

}  // namespace

// Cuts the segment to the range from..to while keeping its slope, as the heights are taken from
// the uncut ends. A segment from time 0 at y 10 to time 100 at y 30, cut at 50, starts at y 20.
void DrawRubberSegment(ProjektInfo* projekt, int64_t t1, int32_t y1, int64_t t2, int32_t y2, int64_t from, int64_t to) {
  if (!gestures::DrawsEnvelopeLines() || t2 < from || t1 > to) return;
  auto yAt = [&](int64_t t) {
    // Avoids dividing by zero when both ends share one time.
    if (t2 == t1) return y1;
    return static_cast<int32_t>(std::lround(y1 + static_cast<double>(y2 - y1) * (t - t1) / (t2 - t1)));
  };
  const int64_t a = t1 < from ? from : t1;
  const int64_t b = t2 > to ? to : t2;
  const int32_t xa = EnvelopeTimeToX(projekt, a), xb = EnvelopeTimeToX(projekt, b);
  const int32_t ya = yAt(a), yb = yAt(b);
  // Two pixels thick: the line again one pixel lower.
  gestures::DrawEnvelopeLine(projekt, xa, ya, xb, yb, kRubberBandColour);
  gestures::DrawEnvelopeLine(projekt, xa, ya + 1, xb, yb + 1, kRubberBandColour);
}

void DrawRubberPointFrame(ProjektInfo* projekt, const RECT* mark) {
  if (mark) gestures::DrawEnvelopeMark(projekt, mark, true);
}

namespace {

void MarkPoints(ProjektInfo* projekt, int32_t trackIndex, PlayListEntry* object, bool draw) {
  RECT area;
  if (!GetObjectViewArea(projekt, trackIndex, object, &area)) return;
  int32_t width, height;
  EnvelopePointSize(projekt, &width, &height);
  for (const EnvelopeScreenPoint& sp : VisiblePoints(projekt, trackIndex, object)) {
    // The right and bottom edges are counted from the left and top ones, so odd sizes keep their
    // full extent: width 5 around x 100 gives 98 to 103.
    RECT mark{sp.x - width / 2, sp.y - height / 2, sp.x - width / 2 + width, sp.y - height / 2 + height};
    if (mark.left < area.left) mark.left = area.left;
    if (mark.top < area.top) mark.top = area.top;
    if (mark.right > area.right) mark.right = area.right;
    if (mark.bottom > area.bottom) mark.bottom = area.bottom;
    // Stored relative to the object's area, after clipping, not in window coordinates.
    sp.point->rp_MarkLeft = mark.left - area.left;
    sp.point->rp_MarkTop = mark.top - area.top;
    sp.point->rp_MarkRight = mark.right - area.left;
    sp.point->rp_MarkBottom = mark.bottom - area.top;
    const bool selected = (sp.point->rp_Flags & RP_SELECTED) != 0;
    if (selected)
      sp.point->rp_Flags |= RP_DRAWN_SELECTED;
    else
      sp.point->rp_Flags &= ~RP_DRAWN_SELECTED;
    // The stored rectangles and flags are already up to date here, so a call without drawing still
    // refreshes them.
    if (!draw) continue;
    gestures::DrawEnvelopeMark(projekt, &mark, false);
    if (selected) DrawRubberPointFrame(projekt, &mark);
  }
}

}  // namespace

// The height comes from the track and the width from the object's own times. The area is not cut
// to the visible range, so an object may reach past the view on either side.
bool GetObjectViewArea(ProjektInfo* projekt, int32_t trackIndex, PlayListEntry* object, RECT* area) {
  if (!object || !area || !ActiveTrackRect(projekt, trackIndex, area)) return false;
  area->left = EnvelopeTimeToX(projekt, object->ple_StartZeit);
  area->right = EnvelopeTimeToX(projekt, object->ple_EndZeit);
  return true;
}

int32_t ValueToY(ProjektInfo* projekt, int32_t trackIndex, PlayListEntry* object, int32_t value) {
  RECT area;
  if (!GetObjectViewArea(projekt, trackIndex, object, &area)) return 0;
  const int64_t height = area.bottom - area.top;
  // Pixels grow downwards, so the lowest value lies at the bottom: in an area from 100 to 200 the
  // minimum gives 200 and the maximum gives 100. The product is formed in 64 bits to leave room
  // for large values.
  int64_t y = area.bottom - (static_cast<int64_t>(value) - kRubberValueMin) * height / kValueSpan;
  if (y < area.top) y = area.top;
  if (y > area.bottom) y = area.bottom;
  return static_cast<int32_t>(y);
}

// The reverse of ValueToY. Both divisions truncate, so a value taken to pixels and back can come
// out slightly different. A pointer above or below the track gives the end of the range, while a
// missing or flat area gives 0.
int32_t YToValue(ProjektInfo* projekt, int32_t trackIndex, PlayListEntry* object, int32_t y) {
  RECT area;
  if (!GetObjectViewArea(projekt, trackIndex, object, &area) || area.bottom <= area.top) return 0;
  int64_t value = (static_cast<int64_t>(area.bottom) - y) * kValueSpan / (area.bottom - area.top) + kRubberValueMin;
  if (value < kRubberValueMin) value = kRubberValueMin;
  if (value > kRubberValueMax) value = kRubberValueMax;
  return static_cast<int32_t>(value);
}

// Undoes the shift made in PointTime: with a movie start of 1000 and a source start of 200, time
// 1300 gives 500. The object must not be null.
int32_t XToSourcePosition(ProjektInfo* projekt, PlayListEntry* object, int32_t x) {
  const int32_t time = ActiveViewXToSample(projekt, x);
  return object->ple_StartSample + time - object->ple_StartZeit;
}

int32_t RubberPointToX(ProjektInfo* projekt, PlayListEntry* object, const RubberPoint* point) {
  return EnvelopeTimeToX(projekt, PointTime(object, point));
}

void DrawRubberBands(ProjektInfo* projekt, int32_t trackIndex, PlayListEntry* object) {
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE || !object) return;
  RECT area;
  if (!GetObjectViewArea(projekt, trackIndex, object, &area)) return;
  if (area.right - area.left <= 2 || area.bottom - area.top <= 2) return;
  RubberBand* band = ShownBand(object);
  // An empty envelope has to stop here, as the first point is read below without another test.
  if (!band || band->rb_Points == 0) return;
  int64_t from, to;
  VisibleRange(projekt, object, &from, &to);
  auto* first = ViewPointOf(GetHead(&band->rb_PointList));
  // The line begins at the object's start at the first point's height. An object from 1000 to 5000
  // with points at 2000 and 4000 gets a flat piece up to 2000, a slope to 4000 and a flat piece to
  // the end.
  int64_t lastTime = object->ple_StartZeit;
  int32_t lastY = ValueToY(projekt, trackIndex, object, first->rp_Value);
  // Goes through all points, not just the visible ones, because a line between two points outside
  // the view can still cross it.
  for (MinNode* n = GetHead(&band->rb_PointList); n; n = GetSucc(n)) {
    RubberPoint* p = ViewPointOf(n);
    const int64_t time = PointTime(object, p);
    const int32_t y = ValueToY(projekt, trackIndex, object, p->rp_Value);
    DrawRubberSegment(projekt, lastTime, lastY, time, y, from, to);
    lastTime = time;
    lastY = y;
  }
  DrawRubberSegment(projekt, lastTime, lastY, object->ple_EndZeit, lastY, from, to);
  // Comes last so that the marks lie on top of the lines.
  MarkPoints(projekt, trackIndex, object, true);
}

void RefreshRubberPointMarks(ProjektInfo* projekt, int32_t trackIndex, PlayListEntry* object) {
  MarkPoints(projekt, trackIndex, object, true);
}

RubberPoint* HitRubberPoint(ProjektInfo* projekt, int32_t trackIndex, PlayListEntry* object, int32_t x, int32_t y) {
  RubberPoint* best = nullptr;
  double bestDistance = 0.0;
  for (const EnvelopeScreenPoint& sp : VisiblePoints(projekt, trackIndex, object)) {
    const double distance = std::hypot(static_cast<double>(sp.x - x), static_cast<double>(sp.y - y));
    // Looks for the nearest point, so close neighbours do not hide each other; at equal distance
    // the earlier one stays.
    if (!best || distance < bestDistance) {
      best = sp.point;
      bestDistance = distance;
    }
  }
  if (!best) return nullptr;
  int32_t width, height;
  EnvelopePointSize(projekt, &width, &height);
  // The larger side of the mark sets the reach in all directions. With the default size of 4 by 6
  // that is 6 plus the slop.
  const int32_t reach = (width > height ? width : height) + kRubberPointSlop;
  return std::lround(bestDistance) <= reach ? best : nullptr;
}

// Adds to the selection: points selected before keep their flag, so a caller wanting a single
// selection has to clear them first.
RubberPoint* SelectRubberPointAt(ProjektInfo* projekt, int32_t trackIndex, PlayListEntry* object, int32_t x, int32_t y) {
  RubberPoint* point = HitRubberPoint(projekt, trackIndex, object, x, y);
  if (!point) return nullptr;
  point->rp_Flags |= RP_SELECTED;
  RefreshRubberPointMarks(projekt, trackIndex, object);
  return point;
}

bool HitRubberLine(ProjektInfo* projekt, int32_t trackIndex, PlayListEntry* object, int32_t x, int32_t y) {
  // A point's reach can extend beyond the line's, so points are asked first.
  if (HitRubberPoint(projekt, trackIndex, object, x, y)) return true;
  const std::vector<EnvelopeScreenPoint> points = VisiblePoints(projekt, trackIndex, object);
  for (size_t i = 0; i + 1 < points.size(); ++i)
    if (NearSegment(x, y, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, kRubberLineSlop)) return true;
  if (points.empty()) return false;
  const EnvelopeScreenPoint& last = points.back();
  // Tests the flat piece from the last visible point to the object's end.
  return NearSegment(x, y, last.x, last.y, EnvelopeTimeToX(projekt, object->ple_EndZeit), last.y, kRubberLineSlop);
}

// One click toggles: on a point it deletes that point, elsewhere it adds one. The envelope is
// chosen by id, which need not be the one shown. Either way the object is marked as changed and
// one undo step is made.
void ClickRubberBand(ProjektInfo* projekt, int32_t trackIndex, PlayListEntry* object, int32_t x, int32_t y, int32_t id) {
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE || !object) return;
  RubberBand* band = FindRubberBand(object, id, false);
  if (band) {
    for (MinNode* n = GetHead(&band->rb_PointList); n; n = GetSucc(n)) {
      RubberPoint* p = ViewPointOf(n);
      const int32_t dx = x - RubberPointToX(projekt, object, p);
      const int32_t dy = y - ValueToY(projekt, trackIndex, object, p->rp_Value);
      // The square is half open: an offset of minus the slop still hits, plus the slop no longer
      // does.
      if (dx >= -kRubberClickSlop && dx < kRubberClickSlop && dy >= -kRubberClickSlop && dy < kRubberClickSlop) {
        DeleteRubberPoint(p, band);
        MarkObjectEnvelopeChanged(object, projekt);
        CreateUndoProjekt(projekt);
        // The loop must not go on from here, since its next step would read the deleted node.
        return;
      }
    }
  }
  // Also reached when the object has no envelope of this id, so the id is passed on rather than
  // the band.
  AddRubberPoint(object, id, XToSourcePosition(projekt, object, x), YToValue(projekt, trackIndex, object, y), 0, true);
  MarkObjectEnvelopeChanged(object, projekt);
  CreateUndoProjekt(projekt);
}
