/*
 * Keeps effect envelopes as bands of points in linked lists on an object, edits and evaluates
 * them, and moves their points when the object is trimmed, moved or changes tempo. Points are
 * stored as source position times a user-defined tempo factor, so the code converts on reading and
 * writing wherever it works with source or arrangement times. Insertion keeps a band sorted by
 * stored position, which the searches and the evaluation rely on, while appending leaves that
 * order to the caller. Whether an effect is in force is a separate bit on the object: switching it
 * on makes sure a band exists, and switching it off leaves the band and its points in place.
 */
#include "model/objects/RubberBands.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/memory/TypedMemory.h"
#include "model/objects/ArrangementServices.h"
#include "model/objects/EffectTable.h"
#include "model/objects/ObjectEditServices.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/ViewServices.h"
#include "model/records/Lookups.h"
#include "records/PlayListEntry.h"
#include "records/Sample.h"
#include "records/Ranges.h"
#include "model/services/ObjectHelpers.h"

namespace {

// Points within this many stored units of a time are taken by SetPointValueAt.
constexpr int32_t kPointCatchDistance = 50;
// Cached picture qualities that the geometry and the colour effects invalidate.
constexpr int32_t kGeometryPictureQuality = 5;
constexpr int32_t kColourPictureQuality = 4;
// The audio effect type that carries the 3D position of a sound.
constexpr int32_t kSurroundEffectType = 244;

// The cast is valid only while the list node sits at the very start of the band; the same holds
// for points below.
RubberBand* BandOf(MinNode* node) { return reinterpret_cast<RubberBand*>(node); }
RubberPoint* PointOf(MinNode* node) { return reinterpret_cast<RubberPoint*>(node); }
RubberBand* FirstBand(const MinList* list) { return BandOf(GetHead(list)); }
RubberBand* NextBand(const RubberBand* band) { return BandOf(GetSucc(&band->rb_Node)); }
// A null band gives a null point, so callers can loop over the result of a failed lookup without
// checking it first.
RubberPoint* FirstPoint(const RubberBand* band) { return band ? PointOf(GetHead(&band->rb_PointList)) : nullptr; }
RubberPoint* NextPoint(const RubberPoint* point) { return PointOf(GetSucc(&point->rp_Node)); }
RubberPoint* LastPoint(const RubberBand* band) {
  RubberPoint* last = nullptr;
  for (RubberPoint* p = FirstPoint(band); p; p = NextPoint(p)) last = p;
  return last;
}

// Stored positions depend on this factor, so a change of it shifts the meaning of every stored
// position unless the points are rescaled as well.
double EnvelopeTempoFactor(PlayListEntry* object) {
  return GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_USER_DEFINED_EFFECT, nullptr);
}
bool IsUnitFactor(double factor) { return std::fabs(factor - 1.0) < 1e-6; }

// Truncates toward zero: stored 151 at factor 1.5 is 100.67 and reads as 100. A zero factor
// returns the stored number unchanged, which avoids the division.
int32_t ReadStored(int32_t stored, double factor) {
  if (IsUnitFactor(factor) || factor == 0.0) return stored;
  return static_cast<int32_t>(stored / factor);
}
// Takes 64 bits so that callers can add and subtract offsets before narrowing. It also truncates:
// source 101 at factor 1.5 is 151.5 and is stored as 151.
int32_t WriteStored(int64_t source, double factor) {
  if (IsUnitFactor(factor)) return static_cast<int32_t>(source);
  return static_cast<int32_t>(static_cast<double>(source) * factor);
}

// Halves move away from zero on both sides: 2.5 becomes 3 and -2.5 becomes -3.
int32_t RoundHalfAway(double value) { return static_cast<int32_t>(std::llround(value)); }

// The band belongs to no list yet, so the caller must either link it or release it with
// FreeRubberBand, which passes the same size and memory type.
RubberBand* AllocRubberBand(int32_t id) {
  auto* band = static_cast<RubberBand*>(AllocTypedMemory(sizeof(RubberBand), MEMTYPE_RUBBER_BAND));
  if (!band) return nullptr;
  std::memset(static_cast<void*>(band), 0, sizeof(RubberBand));
  // Has to follow the memset, which would otherwise wipe the freshly set list links.
  InitList(&band->rb_PointList, &band->rb_Points);
  band->rb_EffectId = id;
  return band;
}

// The point is not linked to a band. A negative relative position marks the relative place as
// unknown, and the scaling code then leaves such a point out of relative moves.
RubberPoint* NewPoint(int32_t storedPosition, int32_t value, uint32_t flags, double relative) {
  RubberPoint* point = CreateRubberListEntry(__FILE__, __LINE__);
  if (!point) return nullptr;
  point->rp_Position = storedPosition;
  point->rp_Value = value;
  point->rp_Flags = flags;
  point->rp_RelativePosition = relative;
  return point;
}

bool IsEnvelopeSoundSource(const PlayListEntry* object) { return (ObjectKind(object) & KIND_SOUND) != 0; }
bool IsPictureKindSource(const PlayListEntry* object) { return (ObjectKind(object) & KIND_PICTURE_LIKE) != 0; }

// The effects that change a picture's geometry or its colours drop different
// cached pictures of the object.
bool EffectChangesPictureGeometry(int32_t id) {
  // These ranges share no id with the colour ranges below, so the order in which the two tests run
  // does not affect the result.
  return (id >= 6 && id <= 11) || (id >= 80 && id <= 84) || (id >= 101 && id <= 106);
}
bool EffectChangesPictureColours(int32_t id) {
  return (id >= 12 && id <= 46) || (id >= 48 && id <= 51) || id == 59 || id == 60 || id == 62 ||
         (id >= 64 && id <= 68) || (id >= 72 && id <= 79) || id == 85 || (id >= 91 && id <= 95);
}

// At most one quality is dropped per call: id 8 drops the geometry picture, id 20 the colour
// picture, and id 47 lies in neither set and drops nothing. The service is optional, and without
// it nothing is flushed.
void FlushPicturesForEffect(PlayListEntry* object, int32_t id) {
  if (!IsPictureKindSource(object)) return;
  const ObjectEditServices& services = GetObjectEditServices();
  if (!services.flushPictureObjectCache) return;
  if (EffectChangesPictureGeometry(id))
    services.flushPictureObjectCache(object, kGeometryPictureQuality);
  else if (EffectChangesPictureColours(id))
    services.flushPictureObjectCache(object, kColourPictureQuality);
}

// Depends on the X, Y and Z position ids being consecutive, with nothing else between them.
bool IsSurroundEffect(int32_t id) { return id >= FX_3D_XPOSITION && id <= FX_3D_ZPOSITION; }

// Measured in source units. It can be zero or negative, so callers that divide by it or scale with
// it test for that first.
int32_t EnvelopeSourceLength(const PlayListEntry* object) { return object->ple_EndSample - object->ple_StartSample; }

// The length of a transition object that stands right before the object.
// The transition of a pair of files in front of the object, which the
// envelopes that came with the pair follow.
int32_t PrecedingTransitionLength(PlayListEntry* object) {
  const ArrangementServices& services = GetArrangementServices();
  // Without the service the length is 0, which makes the transition mode leave its points where
  // they are.
  return services.companionTransitionLength ? services.companionTransitionLength(object) : 0;
}

// Natural cubic spline through (x, y), evaluated at s in segment [i, i+1].
double EvaluateNaturalSpline(const std::vector<double>& x, const std::vector<double>& y, size_t i, double s) {
  // Requires x in ascending order and i + 1 below the number of points. For x 0, 10, 20 and y 0,
  // 100, 0 the middle second derivative comes out as -3, so s = 5 gives 50 + 18.75 = 68.75, where
  // a straight line would give 50.
  const size_t n = x.size();
  std::vector<double> y2(n, 0.0), u(n, 0.0);
  for (size_t k = 1; k + 1 < n; ++k) {
    const double hPrev = x[k] - x[k - 1];
    const double hBoth = x[k + 1] - x[k - 1];
    const double hNext = x[k + 1] - x[k];
    // Skipping leaves both sums at zero for the two points of a step, so their second derivatives
    // stay zero and the curves on either side do not bend each other.
    if (hPrev == 0.0 || hBoth == 0.0 || hNext == 0.0) continue;  // a step has no curvature
    const double sig = hPrev / hBoth;
    const double p = sig * y2[k - 1] + 2.0;
    // During this forward sweep y2 holds elimination coefficients; it turns into second
    // derivatives only in the backward pass below.
    y2[k] = (sig - 1.0) / p;
    u[k] = (y[k + 1] - y[k]) / hNext - (y[k] - y[k - 1]) / hPrev;
    u[k] = (6.0 * u[k] / hBoth - sig * u[k - 1]) / p;
  }
  y2[n - 1] = 0.0;
  // Runs from the end because each second derivative needs the one after it. The zero set at the
  // last point, and the untouched zeros at the first, give the natural end condition.
  for (size_t k = n - 1; k-- > 0;) y2[k] = y2[k] * y2[k + 1] + u[k];
  double h = x[i + 1] - x[i];
  // Keeps the divisions below finite when the two points practically coincide.
  if (std::fabs(h) < 1e-6) h = 1e-6;
  const double a = (x[i + 1] - s) / h;
  const double b = 1.0 - a;
  return a * y[i] + b * y[i + 1] + ((a * a * a - a) * y2[i] + (b * b * b - b) * y2[i + 1]) * (h * h) / 6.0;
}

}  // namespace

// ---------------------------------------------------------------- positions

int32_t RubberStoredToSource(PlayListEntry* object, int32_t stored) {
  return ReadStored(stored, EnvelopeTempoFactor(object));
}

int32_t RubberSourceToStored(PlayListEntry* object, int32_t source) {
  return WriteStored(source, EnvelopeTempoFactor(object));
}

double GetRubberPointRelative(PlayListEntry* object, int32_t sourcePosition) {
  // The value -1.0 stands for unknown. With a source range of 100 to 300, position 150 gives 0.25;
  // a position before the start gives a negative number, which the scaling code treats as unknown
  // too.
  if (!object || EnvelopeSourceLength(object) <= 0) return -1.0;
  return static_cast<double>(sourcePosition - object->ple_StartSample) / EnvelopeSourceLength(object);
}

// ---------------------------------------------------------------- envelopes

RubberBand* FindRubberBand(PlayListEntry* object, int32_t id, bool create) {
  if (!object) return nullptr;
  for (RubberBand* band = FirstBand(&object->ple_RubberBandList); band; band = NextBand(band))
    if (band->rb_EffectId == id) return band;
  return create ? CreateRubberBand(object, id) : nullptr;
}

RubberBand* NewRubberBand(int32_t id) { return AllocRubberBand(id); }

// Does not look for an existing band of the same id. A second one would be hidden, since
// FindRubberBand returns the first match; use FindRubberBand with create set to avoid duplicates.
RubberBand* CreateRubberBand(PlayListEntry* object, int32_t id) {
  if (!object) return nullptr;
  RubberBand* band = AllocRubberBand(id);
  if (band) AddTail(&object->ple_RubberBandList, &band->rb_Node, &object->ple_RubberBands);
  return band;
}

// The band must already be unlinked, because only its points and its own memory are released here
// and no list count is adjusted.
void FreeRubberBand(RubberBand* band) {
  if (!band) return;
  FreeRubberList(band);
  FreeTypedMemory(band, sizeof(RubberBand), MEMTYPE_RUBBER_BAND);
}

// Leaves the effect's switch bit alone, so a caller that wants the effect off must call
// RFXSetPassive separately.
void RemoveRubberBand(PlayListEntry* object, int32_t id) {
  if (!object || object->ple_RubberBands == 0) return;
  RubberBand* band = FindRubberBand(object, id, false);
  if (!band) return;
  RemoveNode(&band->rb_Node, &object->ple_RubberBands);
  FreeRubberBand(band);
}

// Pointers to the old band or its points are invalid afterwards. The id -1 means no effect and is
// refused.
RubberBand* ResetRubberBand(PlayListEntry* object, int32_t id) {
  if (!object || id == -1) return nullptr;
  RemoveRubberBand(object, id);
  return CreateRubberBand(object, id);
}

void FreeRubberBandsInList(MinList* list, int32_t* count) {
  // A blank object's list was never set up (all zero): it holds nothing.
  if (!list || !list->mlh_Head) return;
  while (MinNode* node = RemHead(list, count)) FreeRubberBand(BandOf(node));
}

void FreeRubberBandList(PlayListEntry* object) {
  if (object) FreeRubberBandsInList(&object->ple_RubberBandList, &object->ple_RubberBands);
}

// Appends without clearing, so the destination should be empty if its points are to stay sorted.
// The flags are overwritten, and a failure leaves the points copied so far in place.
bool CopyRubberBandPoints(RubberBand* destination, const RubberBand* source) {
  if (!destination || !source) return false;
  destination->rb_Flags = source->rb_Flags;
  for (RubberPoint* p = FirstPoint(source); p; p = NextPoint(p))
    if (!AppendRubberPoint(destination, p->rp_Position, p->rp_Value, p->rp_Flags, p->rp_RelativePosition))
      return false;
  return true;
}

bool AppendRubberBandCopies(PlayListEntry* copy, const PlayListEntry* object) {
  if (!copy || !object) return false;
  bool all = true;
  for (RubberBand* band = FirstBand(&object->ple_RubberBandList); band; band = NextBand(band)) {
    // Only envelopes are added here; the switch bits of the copy are not touched.
    RubberBand* made = CreateRubberBand(copy, band->rb_EffectId);
    if (!made || !CopyRubberBandPoints(made, band)) all = false;
  }
  return all;
}

bool CopyRubberBands(PlayListEntry* destination, const PlayListEntry* source, bool onlyActive) {
  if (!destination || !source) return false;
  // Source and destination must be different objects, since the destination's envelopes are
  // released before the source is read.
  FreeRubberBandList(destination);
  bool ok = true;
  for (RubberBand* band = FirstBand(&source->ple_RubberBandList); band; band = NextBand(band)) {
    const int32_t id = band->rb_EffectId;
    const bool active = RFXIsActive(source, id);
    if (onlyActive && !active) {
      RFXSetPassive(destination, id);
      continue;
    }
    RubberBand* copy = CreateRubberBand(destination, id);
    const bool copied = copy && CopyRubberBandPoints(copy, band);
    if (!copied) ok = false;
    // The band has to exist before the effect is switched on: RFXSetActive then finds this copy
    // instead of creating an empty one. An envelope that could not be copied completely ends up
    // switched off.
    if (active && copied)
      RFXSetActive(destination, id);
    else
      RFXSetPassive(destination, id);
  }
  return ok;
}

namespace {
RubberBand* CopyBandInto(MinList* list, int32_t* count, const RubberBand* band) {
  RubberBand* copy = AllocRubberBand(band->rb_EffectId);
  if (!copy) return nullptr;
  // Linked before the points are copied, so if that copy fails the list still owns the partly
  // filled band and releases it with the others.
  AddTail(list, &copy->rb_Node, count);
  return CopyRubberBandPoints(copy, band) ? copy : nullptr;
}
RubberBand* FindBandInList(const MinList* list, int32_t id) {
  for (RubberBand* band = FirstBand(list); band; band = NextBand(band))
    if (band->rb_EffectId == id) return band;
  return nullptr;
}
}  // namespace

// The given band must not be a member of this list, because the entry with its id is freed before
// the copy is made.
bool ReplaceRubberBandInList(MinList* list, int32_t* count, const RubberBand* band) {
  if (!list || !band) return false;
  if (RubberBand* old = FindBandInList(list, band->rb_EffectId)) {
    RemoveNode(&old->rb_Node, count);
    FreeRubberBand(old);
  }
  return CopyBandInto(list, count, band) != nullptr;
}

// The source count is not needed, as the search follows the links. A missing id returns false and
// leaves the target list as it was.
bool CopyRubberBandById(MinList* list, int32_t* count, const MinList* sourceList, int32_t /*sourceCount*/, int32_t id) {
  const RubberBand* band = sourceList ? FindBandInList(sourceList, id) : nullptr;
  return band && ReplaceRubberBandInList(list, count, band);
}

bool CopyRubberBandList(MinList* list, int32_t* count, const MinList* sourceList, int32_t /*sourceCount*/) {
  if (!list) return false;
  // Emptying comes first, so a null source list simply yields an empty list and counts as success.
  FreeRubberBandsInList(list, count);
  if (!sourceList) return true;
  for (RubberBand* band = FirstBand(sourceList); band; band = NextBand(band))
    if (!CopyBandInto(list, count, band)) return false;
  return true;
}

RubberBand* MergeRubberBands(PlayListEntry* object, const int32_t* ids, int32_t idCount) {
  if (!object || !ids || idCount <= 0) return nullptr;
  RubberBand* merged = AllocRubberBand(-1);
  if (!merged) return nullptr;
  // Turns source positions into arrangement times: an object starting at time 1000 with source
  // start 200 has a shift of 800, so a point at source 250 lands at time 1050.
  const int32_t shift = object->ple_StartZeit - object->ple_StartSample;
  for (int32_t i = 0; i < idCount; ++i) {
    RubberBand* band = FindRubberBand(object, ids[i], false);
    for (RubberPoint* p = FirstPoint(band); p; p = NextPoint(p)) {
      const int32_t time = RubberStoredToSource(object, p->rp_Position) + shift;
      // Points of different effects can fall on the same time. Insertion keeps two of them at
      // most, and from the third on the later id in the list overwrites the second.
      if (!InsertRubberPoint(merged, time, p->rp_Value, p->rp_Flags, p->rp_RelativePosition)) {
        FreeRubberBand(merged);
        return nullptr;
      }
    }
  }
  if (merged->rb_Points == 0) {
    FreeRubberBand(merged);
    return nullptr;
  }
  // The caller owns the result and must release it with FreeRubberBand.
  return merged;
}

// ---------------------------------------------------------------- points

RubberPoint* InsertRubberPoint(RubberBand* band, int32_t storedPosition, int32_t value, uint32_t flags,
                               double relative) {
  // With points at 10, 20 and 30, a new point at 20 goes behind the existing 20 and forms a step;
  // one more at 20 then changes that second point and adds none. Depends on the band being sorted,
  // because the scan stops at the first greater position.
  if (!band) return nullptr;
  RubberPoint* lastSame = nullptr;
  int32_t sameCount = 0;
  RubberPoint* firstGreater = nullptr;
  for (RubberPoint* p = FirstPoint(band); p; p = NextPoint(p)) {
    if (p->rp_Position == storedPosition) {
      lastSame = p;
      ++sameCount;
    } else if (p->rp_Position > storedPosition) {
      firstGreater = p;
      break;
    }
  }
  // At most two points share a position (a step): a third overwrites the second.
  if (sameCount >= 2) {
    lastSame->rp_Value = value;
    lastSame->rp_Flags = flags;
    lastSame->rp_RelativePosition = relative;
    return lastSame;
  }
  RubberPoint* point = NewPoint(storedPosition, value, flags, relative);
  if (!point) return nullptr;
  if (firstGreater) {
    MinNode* before = GetPred(&firstGreater->rp_Node);
    if (before)
      InsertNode(&band->rb_PointList, &point->rp_Node, before, &band->rb_Points);
    else
      AddHead(&band->rb_PointList, &point->rp_Node, &band->rb_Points);
  } else {
    AddTail(&band->rb_PointList, &point->rp_Node, &band->rb_Points);
  }
  return point;
}

// Does no sorting and no check for shared positions, so the caller must add points in ascending
// order.
RubberPoint* AppendRubberPoint(RubberBand* band, int32_t storedPosition, int32_t value, uint32_t flags,
                               double relative) {
  if (!band) return nullptr;
  RubberPoint* point = NewPoint(storedPosition, value, flags, relative);
  if (point) AddTail(&band->rb_PointList, &point->rp_Node, &band->rb_Points);
  return point;
}

RubberPoint* AddRubberPoint(PlayListEntry* object, int32_t id, int32_t position, int32_t value, uint32_t flags,
                            bool convert) {
  RubberBand* band = FindRubberBand(object, id, true);
  if (!band) return nullptr;
  // The convert flag says which unit the position is in. At factor 2, source 100 with convert and
  // stored 200 without it describe the same point; the relative place is computed from the source
  // position in both cases.
  const int32_t stored = convert ? RubberSourceToStored(object, position) : position;
  const int32_t source = convert ? position : RubberStoredToSource(object, position);
  return InsertRubberPoint(band, stored, value, flags, GetRubberPointRelative(object, source));
}

// The band must be the one that holds the point, since its point count is updated along with the
// links.
void DeleteRubberPoint(RubberPoint* point, RubberBand* band) {
  if (!point || !band) return;
  RemoveNode(&point->rp_Node, &band->rb_Points);
  FreeRubberListEntry(point);
}

void DeletePointsInRange(PlayListEntry* object, int32_t id, int32_t from, int32_t to) {
  RubberBand* band = FindRubberBand(object, id, false);
  if (!band) return;
  const int32_t low = from < to ? from : to;
  const int32_t high = from < to ? to : from;
  RubberPoint* p = FirstPoint(band);
  while (p) {
    // The successor is read before the point may be freed.
    RubberPoint* next = NextPoint(p);
    const int32_t position = RubberStoredToSource(object, p->rp_Position);
    // The start of the range is included and the end is not, in the direction given: 100 to 200
    // removes 100 but keeps 200, while 200 to 100 removes 200 but keeps 100. Equal bounds remove
    // nothing.
    const bool inside = from < to ? (position >= low && position < high) : (position > low && position <= high);
    if (inside) DeleteRubberPoint(p, band);
    p = next;
  }
}

RubberPoint* FindNearestPoint(RubberBand* band, int32_t position) {
  RubberPoint* best = nullptr;
  int64_t bestDistance = 0;
  for (RubberPoint* p = FirstPoint(band); p; p = NextPoint(p)) {
    const int64_t distance = std::llabs(static_cast<int64_t>(p->rp_Position) - position);
    // In a sorted band the distance can only grow from here on. On a tie the earlier point wins:
    // for points at 100 and 200, position 150 returns the one at 100.
    if (best && distance > bestDistance) break;
    if (!best || distance < bestDistance) {
      best = p;
      bestDistance = distance;
    }
  }
  return best;
}

bool SetPointValueAt(PlayListEntry* object, int32_t id, int32_t time, int32_t value) {
  RubberBand* band = FindRubberBand(object, id, true);
  if (!band) return false;
  // The time is an arrangement time; it becomes a source position first and a stored one next, the
  // unit in which points are searched.
  const int32_t source = object->ple_StartSample + time - object->ple_StartZeit;
  const int32_t stored = RubberSourceToStored(object, source);
  RubberPoint* point = FindNearestPoint(band, stored);
  // The limit is inclusive: with a point stored at 1000, a request at 1050 changes that point and
  // one at 1051 inserts a new one.
  if (!point || std::llabs(static_cast<int64_t>(point->rp_Position) - stored) > kPointCatchDistance)
    point = InsertRubberPoint(band, stored, value, 0);
  if (!point) return false;
  point->rp_Value = value;
  point->rp_RelativePosition = GetRubberPointRelative(object, source);
  // Writing the default value does not switch on an effect that is off.
  if (!RFXIsActive(object, id) && value != GetEffectDefaultValue(id)) RFXSetActive(object, id);
  return true;
}

// Compares stored positions without conversion and returns the first point strictly closer than
// the distance, which need not be the nearest.
RubberPoint* FindPointNear(PlayListEntry* object, int32_t id, int32_t position, int32_t distance) {
  RubberBand* band = FindRubberBand(object, id, false);
  for (RubberPoint* p = FirstPoint(band); p; p = NextPoint(p))
    if (std::llabs(static_cast<int64_t>(p->rp_Position) - position) < distance) return p;
  return nullptr;
}

RubberPoint* GetFirstSelectedPoint(PlayListEntry* object, int32_t id) {
  RubberBand* band = FindRubberBand(object, id, false);
  for (RubberPoint* p = FirstPoint(band); p; p = NextPoint(p))
    if (p->rp_Flags & RP_SELECTED) return p;
  return nullptr;
}

// Touches only the envelope currently shown; selections in the object's other envelopes remain.
void DeselectPoints(PlayListEntry* object) {
  if (!object || object->ple_ShownRubberBand == -1) return;
  RubberBand* band = FindRubberBand(object, object->ple_ShownRubberBand, false);
  for (RubberPoint* p = FirstPoint(band); p; p = NextPoint(p)) p->rp_Flags &= ~RP_SELECTED;
}

void AddToPointValue(PlayListEntry* /*object*/, RubberPoint* point, int32_t delta) {
  if (!point) return;
  // Added in 64 bits so the sum cannot overflow before it is limited. The range is symmetric here:
  // 32000 plus 1000 stops at 32767, and the lower limit is -32767.
  int64_t value = static_cast<int64_t>(point->rp_Value) + delta;
  if (value > kRubberValueMax) value = kRubberValueMax;
  if (value < -kRubberValueMax) value = -kRubberValueMax;
  point->rp_Value = static_cast<int32_t>(value);
}

void InvertRubberBand(PlayListEntry* object, int32_t id) {
  RubberBand* band = FindRubberBand(object, id, false);
  // -(-32768) does not fit the value range; it becomes its largest value.
  for (RubberPoint* p = FirstPoint(band); p; p = NextPoint(p))
    p->rp_Value = p->rp_Value == kRubberValueMin ? kRubberValueMax : -p->rp_Value;
}

int32_t GetFirstPointValue(PlayListEntry* object, int32_t id) {
  RubberPoint* first = FirstPoint(FindRubberBand(object, id, false));
  return first ? first->rp_Value : GetEffectDefaultValue(id);
}

int32_t GetLastPointValue(PlayListEntry* object, int32_t id) {
  RubberPoint* last = LastPoint(FindRubberBand(object, id, false));
  return last ? last->rp_Value : GetEffectDefaultValue(id);
}

// ---------------------------------------------------------------- evaluation

int32_t GetRubberBandValueAt(PlayListEntry* object, int32_t time, int32_t id) {
  // Both ends of the object are included.
  if (!object || time < object->ple_StartZeit || time > object->ple_EndZeit) return 0;
  RubberBand* band = FindRubberBand(object, id, false);
  RubberPoint* first = FirstPoint(band);
  if (!first) return 0;
  const double factor = EnvelopeTempoFactor(object);
  const int64_t s = static_cast<int64_t>(object->ple_StartSample) + time - object->ple_StartZeit;
  RubberPoint* last = LastPoint(band);
  // Outside the points the curve is flat: the first value holds before them and the last value
  // after them.
  if (ReadStored(first->rp_Position, factor) >= s) return first->rp_Value;
  if (s >= ReadStored(last->rp_Position, factor)) return last->rp_Value;

  if (!(band->rb_Flags & RB_SPLINE)) {
    int64_t previousPosition = ReadStored(first->rp_Position, factor);
    int32_t previousValue = first->rp_Value;
    for (RubberPoint* p = NextPoint(first); p; p = NextPoint(p)) {
      const int64_t position = ReadStored(p->rp_Position, factor);
      // Skipping a point at the previous position avoids a zero division and makes the second
      // point of a step the start of the next segment. At exactly the step's time the first of the
      // two values is returned.
      if (position >= s && position != previousPosition) {
        if (position == s) return p->rp_Value;
        // For points 100 with value 0 and 200 with value 1000, source position 125 gives 1000 x 25
        // / 100 = 250.
        const double step = static_cast<double>(p->rp_Value - previousValue) * static_cast<double>(s - previousPosition) /
                            static_cast<double>(position - previousPosition);
        return previousValue + RoundHalfAway(step);
      }
      previousPosition = position;
      previousValue = p->rp_Value;
    }
    return 0;
  }

  // Curvature depends on the whole band, so all points are collected even though only one segment
  // is evaluated.
  std::vector<double> xs, ys;
  for (RubberPoint* p = first; p; p = NextPoint(p)) {
    xs.push_back(ReadStored(p->rp_Position, factor));
    ys.push_back(p->rp_Value);
  }
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    // Picks the segment by the same rule as the linear branch, so steps behave alike in both.
    if (xs[i + 1] >= static_cast<double>(s) && xs[i + 1] != xs[i]) {
      if (xs[i + 1] == static_cast<double>(s)) return static_cast<int32_t>(ys[i + 1]);
      return RoundHalfAway(EvaluateNaturalSpline(xs, ys, i, static_cast<double>(s)));
    }
  }
  return 0;
}

// ---------------------------------------------------------------- switches

bool RFXIsActive(const PlayListEntry* object, int32_t id, int32_t /*unused*/) {
  // An object without any envelope counts as inactive whatever its bits say, and an id outside the
  // table is refused before the bit test.
  if (!object || object->ple_RubberBands == 0 || id < 0 || id > kLastEffectId) return false;
  return object->ple_RFXActive.Test(id);
}

void RFXSetActive(PlayListEntry* object, int32_t id) {
  // An effect that is already on returns here, so its pictures are not flushed and no missing band
  // is created.
  if (!object || object->ple_RFXActive.Test(id)) return;
  // X and Y rotation exclude the effects in this id range, so those are switched off first.
  if (id == FX_ROTATION_X || id == FX_ROTATION_Y)
    for (int32_t corner = FX_3D_VIDEO_LEFT; corner <= FX_3D_VIDEO_BOT; ++corner) RFXSetPassive(object, corner);
  FlushPicturesForEffect(object, id);
  const ObjectEditServices& services = GetObjectEditServices();
  if (IsEnvelopeSoundSource(object) && IsSurroundEffect(id) && services.setObjectAudioEffectEnabled)
    services.setObjectAudioEffectEnabled(object, kSurroundEffectType, true);
  object->ple_RFXActive.Set(id);
  // The new band may be empty; evaluation then returns 0, and the first and last value queries
  // return the effect's default.
  FindRubberBand(object, id, true);
}

void RFXSetPassive(PlayListEntry* object, int32_t id) {
  if (!object || !object->ple_RFXActive.Test(id)) return;
  // Cleared before the three position bits are tested, so the shared audio effect goes off only
  // with the last active axis.
  object->ple_RFXActive.Clear(id);
  const ObjectEditServices& services = GetObjectEditServices();
  if (IsEnvelopeSoundSource(object) && IsSurroundEffect(id) && services.setObjectAudioEffectEnabled &&
      !object->ple_RFXActive.Test(FX_3D_XPOSITION) && !object->ple_RFXActive.Test(FX_3D_YPOSITION) &&
      !object->ple_RFXActive.Test(FX_3D_ZPOSITION))
    services.setObjectAudioEffectEnabled(object, kSurroundEffectType, false);
  FlushPicturesForEffect(object, id);
}

// Discards the points of every effect that is off, so switching such an effect on afterwards
// starts with an empty envelope.
void ReleaseInactiveRubberBands(PlayListEntry* object) {
  if (!object) return;
  for (int32_t id = 0; id <= kLastEffectId; ++id)
    if (!object->ple_RFXActive.Test(id)) RemoveRubberBand(object, id);
}

void SetRubberBandKeepsRelative(PlayListEntry* object, int32_t id) {
  if (RubberBand* band = FindRubberBand(object, id, false)) band->rb_Flags |= RB_KEEP_RELATIVE;
}

bool IsShownRubberBand(const PlayListEntry* object, int32_t id) {
  return object && id != -1 && object->ple_ShownRubberBand == id;
}

void MarkObjectEnvelopeChanged(PlayListEntry* object, ProjektInfo* projekt) {
  if (!object) return;
  object->ple_Flags |= PLE_CHANGED;
  if (projekt) views::RedrawVisibleTracks(projekt);
}

void ToggleVolumeRubberBand(ProjektInfo* projekt) {
  PlayListEntry* object = GetCurrentFlaggedObject(projekt, nullptr);
  if (!object || !(object->ple_Flags & PLE_SELECTED) || !IsEnvelopeSoundSource(object)) return;
  // Three cases: an inactive volume envelope is switched on and shown, an active one on display is
  // hidden and switched off, and an active one that is not on display is only brought into view.
  // The points survive switching off.
  if (!RFXIsActive(object, RFX_VOLUME)) {
    object->ple_ShownRubberBand = RFX_VOLUME;
    RFXSetActive(object, RFX_VOLUME);
  } else if (IsShownRubberBand(object, RFX_VOLUME)) {
    object->ple_ShownRubberBand = -1;
    RFXSetPassive(object, RFX_VOLUME);
  } else {
    object->ple_ShownRubberBand = RFX_VOLUME;
  }
  MarkObjectEnvelopeChanged(object, projekt);
}

// ---------------------------------------------------------------- keeping in step

void ScaleRubberBandsToObject(PlayListEntry* object, PlayListEntry* reference, int32_t mode) {
  if (!object || mode == 0 || EnvelopeSourceLength(object) <= 0) return;
  // Taken before the fallback below, so without a reference it stays 0 and in edge mode any point
  // past the source start moves with the end.
  const int32_t half = reference ? EnvelopeSourceLength(reference) / 2 : 0;
  // Without the object as it was before, the edges are measured against the
  // object itself: the points follow only the moved envelope range.
  if (!reference) reference = object;
  // Needs the exact mode; combined with other bits the length stays 0.
  const int32_t transition = mode == RB_SCALE_TRANSITION ? PrecedingTransitionLength(object) : 0;
  const double factor = EnvelopeTempoFactor(object);
  const double referenceFactor = EnvelopeTempoFactor(reference);
  // h and e are the envelope's edges in source units, and a negative envelope time means that edge
  // is not set. With source start 100, start time 1000 and envelope start 1050, h is 150.
  int64_t h = object->ple_StartSample;
  if (object->ple_EnvelopeStartZeit >= 0) h += object->ple_EnvelopeStartZeit - object->ple_StartZeit;
  int64_t e = object->ple_EndSample;
  if (object->ple_EnvelopeEndZeit >= 0) e += object->ple_EnvelopeEndZeit - object->ple_EndZeit;

  for (RubberBand* band = FirstBand(&object->ple_RubberBandList); band; band = NextBand(band)) {
    const bool keepsRelative = (band->rb_Flags & RB_KEEP_RELATIVE) != 0;
    const bool followsTransition = (band->rb_Flags & RB_FOLLOW_TRANSITION) != 0;
    // With the relative bit set, bands that carry neither flag are left alone entirely.
    if (!keepsRelative && !followsTransition && (mode & RB_SCALE_RELATIVE)) continue;
    for (RubberPoint* p = FirstPoint(band); p; p = NextPoint(p)) {
      const int64_t m = ReadStored(p->rp_Position, referenceFactor);
      int64_t position;
      if (mode & RB_SCALE_EDGES) {
        // The half is measured from the source start: a point in the second
        // half of the old range keeps its distance to the end.
        if (m - reference->ple_StartSample > half) {
          // For a range growing from 0..1000 to 0..1500, a point at 900 moves to 1400 and one at
          // 200 stays at 200. The relative place is refreshed to match.
          position = e + m - reference->ple_EndSample;
          if (e != h) p->rp_RelativePosition = static_cast<double>(position - h) / static_cast<double>(e - h);
        } else {
          position = m + h - reference->ple_StartSample;
        }
      } else if (mode & RB_SCALE_RELATIVE) {
        // A point whose relative place was never known stays where it is.
        if (!keepsRelative || p->rp_RelativePosition < 0.0) continue;
        // Derived from the relative place and not from the old position, so repeated edits do not
        // add up rounding errors.
        position = RoundHalfAway(EnvelopeSourceLength(object) * p->rp_RelativePosition) + static_cast<int64_t>(object->ple_StartSample);
      } else if (mode & RB_SCALE_START) {
        position = m + h - reference->ple_StartSample;
      } else if (mode & RB_SCALE_TRANSITION) {
        if (!followsTransition || transition <= 0 || p->rp_RelativePosition < 0.0) continue;
        position = RoundHalfAway(transition * p->rp_RelativePosition) + static_cast<int64_t>(object->ple_StartSample);
      } else {
        continue;
      }
      // Read with the reference's factor but written with the object's own, which carries a tempo
      // change between the two into the stored position.
      p->rp_Position = WriteStored(position, factor);
    }
  }
}

void ScaleRubberBandPositions(RubberBand* band, double factor) {
  // Bands with either flag are left out, as ScaleRubberBandsToObject places their points from the
  // relative position.
  if (!band || IsUnitFactor(factor) || (band->rb_Flags & (RB_KEEP_RELATIVE | RB_FOLLOW_TRANSITION))) return;
  for (RubberPoint* p = FirstPoint(band); p; p = NextPoint(p))
    p->rp_Position = RoundHalfAway(p->rp_Position * factor);
}

void ScaleObjectRubberBandPositions(PlayListEntry* object, double factor) {
  if (!object) return;
  for (RubberBand* band = FirstBand(&object->ple_RubberBandList); band; band = NextBand(band))
    ScaleRubberBandPositions(band, factor);
}

void RescaleRubberBandsForLength(MinList* list, int32_t oldStart, int32_t oldEnd, double factorOld, int32_t newStart,
                                 int32_t newEnd, double factorNew) {
  // Empty or reversed ranges are refused, which also keeps the division by the new length valid.
  if (!list || oldStart >= oldEnd || newStart >= newEnd) return;
  const int64_t halfOld = (static_cast<int64_t>(oldEnd) - oldStart) / 2;
  for (RubberBand* band = FirstBand(list); band; band = NextBand(band)) {
    for (RubberPoint* p = FirstPoint(band); p; p = NextPoint(p)) {
      const int64_t position = ReadStored(p->rp_Position, factorOld);
      int64_t moved;
      // Measured from the old start, as the edges are.
      if (position - oldStart > halfOld) {
        // Going from 100..500 to 0..600, a point at 450 keeps its 50 units to the end and lands at
        // 550, with a relative place of about 0.917; a point at 150 keeps its 50 units to the
        // start and lands at 50.
        moved = position - oldEnd + newEnd;
        p->rp_RelativePosition = static_cast<double>(moved - newStart) / (static_cast<double>(newEnd) - newStart);
      } else {
        moved = position - oldStart + newStart;
      }
      p->rp_Position = WriteStored(moved, factorNew);
    }
  }
}

// Moves every point by the change of start and leaves relative places as they are. Stored 300 at
// factor 2 is source 150; with the start going from 100 to 0 and a new factor of 1 it is stored as
// 50.
void ShiftRubberBandPositions(MinList* list, int32_t oldStart, double factorOld, int32_t newStart, double factorNew) {
  if (!list) return;
  for (RubberBand* band = FirstBand(list); band; band = NextBand(band))
    for (RubberPoint* p = FirstPoint(band); p; p = NextPoint(p))
      p->rp_Position = WriteStored(ReadStored(p->rp_Position, factorOld) - oldStart + newStart, factorNew);
}
