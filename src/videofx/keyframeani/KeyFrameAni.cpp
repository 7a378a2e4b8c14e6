/*
 * Presents the envelope of one effect on a timeline object as key frames, with positions as
 * fractions of the object's length and values from -1 to 1. Attach chooses object and effect, and
 * SetPos sets the current position that the single-key queries and edits work on. These rest on
 * FindKeys, which finds the key there and its neighbours, while the range functions walk the point
 * list themselves. GetKeyPos caches a point's fraction in the point itself, and edits report to
 * the project through Changed.
 */
#include "videofx/keyframeani/KeyFrameAni.h"

#include <cmath>

#include "core/memory/MinList.h"
#include "core/text/TimeFormat.h"
#include "model/objects/RubberBands.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/services/ProjektSizeTempo.h"
#include "records/Envelope.h"
#include "records/PlayListEntry.h"

namespace {

// Stands in for the length of a missing or zero-length object, so that divisions by Length() do
// not meet zero.
constexpr double kUnknownLength = 1073741824.0;  // 2^30
// Far below one sample's share: even at a length of 2^30 that is about 9.3e-10, so neighbouring
// samples stay distinct.
constexpr double kSame = 1e-12;

bool Near(double a, double b) { return std::fabs(a - b) < kSame; }

RubberPoint* First(RubberBand* band) {
  return band ? reinterpret_cast<RubberPoint*>(GetHead(&band->rb_PointList)) : nullptr;
}
RubberPoint* Next(RubberPoint* p) { return p ? reinterpret_cast<RubberPoint*>(GetSucc(&p->rp_Node)) : nullptr; }
RubberPoint* Prev(RubberPoint* p) { return p ? reinterpret_cast<RubberPoint*>(GetPred(&p->rp_Node)) : nullptr; }

int32_t Round(double v) { return RoundDoubleToLong(v, 0.5); }

int32_t StoredValue(double v) {
  // The top value does not fit: 1.0 gives 32768, is clamped to 32767 and reads back as about
  // 0.99997, while -1.0 is exact.
  const int64_t s = Round(v * 32768.0);
  return static_cast<int32_t>(s < -32768 ? -32768 : s > 32767 ? 32767 : s);
}

double ReadValue(int32_t s) {
  const double v = s / 32768.0;
  return v < -1.0 ? -1.0 : v > 1.0 ? 1.0 : v;
}

}  // namespace

double InterpolateLinear(double x, double x1, double y1, double x2, double y2) {
  // Two points at one place have no slope; their mean avoids a division by zero.
  if (x1 == x2) return (y1 + y2) * 0.5;
  return y1 + (x - x1) * (y2 - y1) / (x2 - x1);
}

double CRubberPointerOnPLE::Length() const {
  if (!m_object) return kUnknownLength;
  // Widened first, as the difference of two 32-bit times can overflow 32 bits.
  const int64_t length = static_cast<int64_t>(m_object->ple_EndZeit) - m_object->ple_StartZeit;
  return length == 0 ? kUnknownLength : static_cast<double>(length);
}

int32_t CRubberPointerOnPLE::PosToSampleOffset(double fraction) const { return Round(fraction * Length()); }

double CRubberPointerOnPLE::SampleOffsetToPos(int32_t offset) const { return offset / Length(); }

double CRubberPointerOnPLE::GetKeyPos(RubberPoint* point) const {
  if (!point || !m_object) return 0.0;
  // A cached fraction within 0..1 is taken as it is; -1 asks for a new calculation. A point
  // outside the object gets a fraction outside that range and is therefore recalculated at each
  // call.
  if (point->rp_RelativePosition >= 0.0 && point->rp_RelativePosition <= 1.0) return point->rp_RelativePosition;
  const int64_t length = static_cast<int64_t>(m_object->ple_EndZeit) - m_object->ple_StartZeit;
  if (length <= 0) return 0.0;
  // The point's movie position less the object's start.
  const int64_t offset =
      static_cast<int64_t>(RubberStoredToSource(m_object, point->rp_Position)) - m_object->ple_StartSample;
  // For an object with start sample 1000 that runs from 5000 to 7000, a point at source position
  // 1500 gives 500 / 2000 = 0.25.
  point->rp_RelativePosition = static_cast<double>(offset) / static_cast<double>(length);
  return point->rp_RelativePosition;
}

void CRubberPointerOnPLE::Attach(PlayListEntry* object, int32_t effectId) {
  m_object = object;
  m_effectId = effectId;
  if (!object || effectId < 0) return;
  RubberBand* band = FindRubberBand(object, effectId, false);
  // All cached fractions are dropped first, because GetKeyPos would otherwise keep values that
  // belong to an earlier start or length of the object.
  for (RubberPoint* p = First(band); p; p = Next(p)) p->rp_RelativePosition = -1.0;
  for (RubberPoint* p = First(band); p; p = Next(p)) GetKeyPos(p);
}

CRubberPointerOnPLE::Keys CRubberPointerOnPLE::FindKeys(double x) const {
  Keys keys;
  if (!m_object || m_effectId < 0) return keys;
  keys.band = FindRubberBand(m_object, m_effectId, false);
  double beforePos = 0.0, afterPos = 0.0;
  // The whole list is scanned for the nearest key on either side, so the choice does not depend on
  // the points being sorted.
  for (RubberPoint* p = First(keys.band); p; p = Next(p)) {
    const double pos = GetKeyPos(p);
    if (Near(pos, x)) keys.match = p;  // the last one that qualifies
    if (pos < x && (!keys.before || pos > beforePos)) {
      keys.before = p;
      beforePos = pos;
    }
    if (pos > x && (!keys.after || pos < afterPos)) {
      keys.after = p;
      afterPos = pos;
    }
  }
  // A key within the tolerance but not exactly at x also qualifies as before or after. Its list
  // neighbour takes that place, so callers do not get the match twice.
  if (keys.match && keys.before == keys.match) keys.before = Prev(keys.match);
  if (keys.match && keys.after == keys.match) keys.after = Next(keys.match);
  return keys;
}

void CRubberPointerOnPLE::Changed() const {
  if (m_object) IncProjektChangeCount(GetProjektOfObject(m_object));
}

// Takes a position on the movie's time line, not one relative to the object. m_object is used
// unchecked, so callers test it first.
RubberPoint* CRubberPointerOnPLE::AddPoint(int32_t moviePosition, int32_t value) {
  // Movie position to the source position the envelope keeps.
  const int64_t source = static_cast<int64_t>(m_object->ple_StartSample) + moviePosition - m_object->ple_StartZeit;
  RubberPoint* point = AddRubberPoint(m_object, m_effectId, static_cast<int32_t>(source), value, 0, true);
  if (point) {
    // Marks the fraction as unknown so that GetKeyPos works it out from the point's stored
    // position.
    point->rp_RelativePosition = -1.0;
    GetKeyPos(point);
  }
  return point;
}

void CRubberPointerOnPLE::SetPos(double fraction) {
  fraction = fraction < 0.0 ? 0.0 : fraction > 1.0 ? 1.0 : fraction;
  // Snaps to a whole sample: with a length of 1000, 0.12345 becomes 123 and then 0.123. Keys are
  // placed on whole samples too, which lets FindKeys match them within its tiny tolerance.
  m_position = SampleOffsetToPos(PosToSampleOffset(fraction));
}

bool CRubberPointerOnPLE::IsKeyAtPos() { return FindKeys(m_position).match != nullptr; }

int CRubberPointerOnPLE::CountKeys(double from, double to) {
  if (!m_object) return 0;
  int count = 0;
  for (RubberPoint* p = First(FindRubberBand(m_object, m_effectId, false)); p; p = Next(p)) {
    const double pos = GetKeyPos(p);
    // Both ends belong to the range.
    if (from <= pos && pos <= to) ++count;
  }
  return count;
}

double CRubberPointerOnPLE::GetPrevKeyPos() {
  if (!m_object) return 0.0;
  const Keys keys = FindKeys(m_position);
  if (keys.match) {
    const double at = GetKeyPos(keys.match);
    // Steps over further keys at the same place, so repeated jumps backwards do not get stuck on
    // duplicates. With none left, the object's start is the answer.
    for (RubberPoint* p = keys.before; p; p = Prev(p))
      if (!Near(GetKeyPos(p), at)) return GetKeyPos(p);
    return 0.0;
  }
  return keys.before ? GetKeyPos(keys.before) : 0.0;
}

double CRubberPointerOnPLE::GetNextKeyPos() {
  if (!m_object) return 0.0;
  const Keys keys = FindKeys(m_position);
  if (keys.match) {
    const double at = GetKeyPos(keys.match);
    // Mirrors GetPrevKeyPos, with the object's end as the answer when no later key exists.
    for (RubberPoint* p = keys.after; p; p = Next(p))
      if (!Near(GetKeyPos(p), at)) return GetKeyPos(p);
    return 1.0;
  }
  return keys.after ? GetKeyPos(keys.after) : 1.0;
}

double CRubberPointerOnPLE::GetValue() {
  if (!m_object) return 0.0;
  const Keys keys = FindKeys(m_position);
  double value = 0.0;
  if (keys.match) {
    value = keys.match->rp_Value;
  } else if (keys.before && keys.after) {
    // Works on stored values, scaled at the end: from 0 at 0.2 to 16384 at 0.6, position 0.3 gives
    // 4096, thus 0.125.
    value = InterpolateLinear(m_position, GetKeyPos(keys.before), keys.before->rp_Value, GetKeyPos(keys.after),
                              keys.after->rp_Value);
  } else if (keys.before) {
    // Equal values at both ends make a flat line: the last key's value holds to the end, as the
    // first key's does back to the start below.
    value = InterpolateLinear(m_position, GetKeyPos(keys.before), keys.before->rp_Value, 1.0, keys.before->rp_Value);
  } else if (keys.after) {
    value = InterpolateLinear(m_position, 0.0, keys.after->rp_Value, GetKeyPos(keys.after), keys.after->rp_Value);
  }
  const double v = value / 32768.0;
  return v < -1.0 ? -1.0 : v > 1.0 ? 1.0 : v;
}

int CRubberPointerOnPLE::SetValue(double value) {
  if (!m_object) return 0;
  const int32_t s = StoredValue(value);
  const int32_t start = m_object->ple_StartZeit;
  Keys keys = FindKeys(m_position);
  if (keys.match) {
    // Before the first key changes, its old value is pinned at the object's start. Without that
    // point the stretch before the key, which GetValue holds at the key's value, would jump to the
    // new one.
    if (!keys.before && PosToSampleOffset(m_position) > 0) AddPoint(start, keys.match->rp_Value);
    keys.match->rp_Value = s;
  } else {
    if (!keys.before) {
      AddPoint(start, s);
      // At position 0 the start point just added is itself the key sought; without this second
      // search another would be put on top of it.
      keys = FindKeys(m_position);
    }
    if (keys.match)
      keys.match->rp_Value = s;
    else
      AddPoint(Round(m_position * Length() + start), s);
  }
  Changed();
  return 1;
}

int CRubberPointerOnPLE::SetValueToEnd(double value) {
  if (!m_object) return 0;
  const int32_t s = StoredValue(value);
  const int32_t start = m_object->ple_StartZeit;
  Keys keys = FindKeys(m_position);
  RubberPoint* match = keys.match;
  if (match) {
    // Keeps the old value at the start, as in SetValue, before the first key changes.
    if (!keys.before && m_position > 0.0) AddPoint(start, match->rp_Value);
    match->rp_Value = s;
  } else {
    if (!keys.before) AddPoint(start, s);
    match = AddPoint(Round(m_position * Length() + start), s);
  }
  // Fetched after the additions, because the band in `keys` was looked up before them.
  RubberBand* band = FindRubberBand(m_object, m_effectId, false);
  if (match && band) {
    while (RubberPoint* after = Next(match)) DeleteRubberPoint(after, band);
  }
  // Closes the envelope with the same value at the object's end, so it runs flat from the current
  // position on.
  if (m_position < 1.0) AddPoint(m_object->ple_EndZeit, s);
  Changed();
  return 1;
}

int CRubberPointerOnPLE::DeleteKeyAtPos() {
  if (!m_object) return 0;
  const Keys keys = FindKeys(m_position);
  if (!keys.match) return 0;
  DeleteRubberPoint(keys.match, keys.band);
  Changed();
  return 1;
}

void CRubberPointerOnPLE::DeleteKeys(double from, double to) {
  if (!m_object) return;
  RubberBand* band = FindRubberBand(m_object, m_effectId, false);
  bool deleted = false;
  for (RubberPoint* p = First(band); p;) {
    // The successor is read before the point may be deleted.
    RubberPoint* next = Next(p);
    const double pos = GetKeyPos(p);
    if (from <= pos && pos <= to) {
      DeleteRubberPoint(p, band);
      deleted = true;
    }
    p = next;
  }
  if (deleted) Changed();
}

// One sample as a fraction of the length, the smallest step SetPos can tell apart.
double CRubberPointerOnPLE::GetPosStep() const { return 1.0 / Length(); }

double CRubberPointerOnPLE::GetLengthInSeconds() const {
  if (!m_object) return 0.0;
  const ProjectTimeInfo time = GetProjektTimeInfo(GetProjektOfObject(m_object));
  return ProjectSamplesToMs(&time, Length()) * 0.001;
}

void CRubberPointerOnPLE::DeleteAllKeys() {
  if (!m_object) return;
  RubberBand* band = FindRubberBand(m_object, m_effectId, false);
  bool deleted = false;
  while (RubberPoint* p = First(band)) {
    DeleteRubberPoint(p, band);
    deleted = true;
  }
  if (deleted) Changed();
}

void CRubberPointerOnPLE::CopyKeys(KeyFrameArray* keys, bool onlyRange, double from, double to) {
  if (!keys) return;
  // Emptied before the object is tested, so without one the caller gets no stale keys.
  keys->clear();
  if (!m_object) return;
  for (RubberPoint* p = First(FindRubberBand(m_object, m_effectId, false)); p; p = Next(p)) {
    const double pos = GetKeyPos(p);
    // Positions stay fractions of the whole object, even when a range is copied.
    if (onlyRange && !(from <= pos && pos <= to)) continue;
    keys->emplace_back(pos, ReadValue(p->rp_Value));
  }
}

void CRubberPointerOnPLE::PasteKeys(const KeyFrameArray& keys, bool onlyRange, double from, double to) {
  if (!m_object) return;
  // The deletions count as a change only together with the paste.
  RubberBand* band = FindRubberBand(m_object, m_effectId, false);
  // Clears the target first, either the range or the whole envelope, so old keys do not mix with
  // the pasted ones.
  for (RubberPoint* p = First(band); p;) {
    RubberPoint* next = Next(p);
    const double pos = GetKeyPos(p);
    if (!onlyRange || (from <= pos && pos <= to)) DeleteRubberPoint(p, band);
    p = next;
  }
  const double length = Length();
  for (const auto& [pos, value] : keys) {
    if (onlyRange && !(from <= pos && pos <= to)) continue;
    // Fractions are scaled to this object's length: a key at 0.5 lands on sample 1000 of a
    // 2000-sample object, whatever length it was copied from.
    AddPoint(Round(length * pos + m_object->ple_StartZeit), StoredValue(value));
  }
  Changed();
}

// The copy works on the same timeline object, so edits through either reach the same envelope. The
// caller ends it with Release.
IKfaRubberPointer* CRubberPointerOnPLE::Clone() const { return new CRubberPointerOnPLE(*this); }

// The instance must come from new, as in Clone, and must not be used afterwards.
void CRubberPointerOnPLE::Release() { delete this; }
