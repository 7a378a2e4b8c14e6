/*
 * Fits the length of a project to its objects, and the objects to tempo. An object holds each
 * position twice, as an original in its source and as a stretched one, where stretched equals
 * original divided by the tempo factor. StretchObjectToTempo works out the stretched values from
 * the originals, and SyncOriginalPositions goes the other way after an edit.
 * AdaptObjectToProjektBPM runs the whole path: it compares tempos, lets FitTempoFactor choose a
 * factor, stores it and can restretch the object. The tempo itself sits in a PiRvRecord as an
 * integer and a fraction, with two patched values that take precedence.
 */
#include "model/services/ProjektSizeTempo.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "model/edit/ViewsAfterEdit.h"
#include "model/objects/ArrangementServices.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "records/Sample.h"
#include "model/records/ViewServices.h"

namespace {

bool TempoNearlyEqual(double a, double b) { return std::fabs(a - b) < 1e-6; }

// The float factor is compared with a tolerance, so a value that is 1 but for rounding takes the
// exact paths and changes no position.
bool FactorIsOne(float factor) { return TempoNearlyEqual(factor, 1.0); }

int32_t TempoRound(double value) { return RoundDoubleToLong(value, 0.5); }

// Saturates instead of wrapping, for sums and differences worked out in 64 bits.
int32_t ClampToInt32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace

// Mode 0 rounds down, 1 rounds up, and other modes round to nearest with halves away from zero:
// -2.5 becomes -3. NaN gives 0, as converting it to an integer is undefined.
int32_t RoundDoubleToLong(double value, double mode) {
  if (std::isnan(value)) return 0;
  double rounded;
  // Down and up round towards the same side for negative values as for
  // positive ones, so that a covering rectangle left of the origin still covers.
  if (mode == 0.0) {
    // The small offset forgives rounding noise: 2.9999995 still counts as 3, while -1.2 goes down
    // to -2.
    rounded = std::trunc(value >= 0 ? value + 1e-6 : value - 0.999999);
  } else if (mode == 1.0) {
    rounded = std::trunc(value >= 0 ? value + 0.999999 : value - 1e-6);
  } else {
    rounded = value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5);
  }
  // The limits must be tested before the cast, which is undefined for values that don't fit.
  if (rounded >= 2147483647.0) return INT32_MAX;
  if (rounded < -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(rounded);
}

int32_t SnapToFrameGridRounded(ProjektInfo* projekt, int32_t position, double rounding) {
  if (const std::optional<double> snapped = views::SnapToFrameGrid(projekt, position, rounding))
    return TempoRound(*snapped);
  // Without the views the grid comes from the movie's own rates.
  if (!projekt || projekt->pi_Periods <= 0 || projekt->pi_FrameRate <= 0) return position;
  // Samples per frame: 48000 at 25 frames per second makes 1920. Position 3000 with rounding 0.5
  // is frame 1.56, goes to frame 2 and comes back as 3840.
  const double frame = projekt->pi_Periods / projekt->pi_FrameRate;
  const double frames = position / frame;
  double snapped;
  // The tiny tolerances below keep a position already on the grid from slipping to the
  // neighbouring frame through division error.
  if (rounding >= 1.0)
    snapped = std::ceil(frames - 1e-9);
  else if (rounding <= 0.0)
    snapped = std::floor(frames + 1e-9);
  else
    snapped = std::floor(frames + rounding);
  return TempoRound(snapped * frame);
}

int64_t GetSourceFrameCount(const PlayListEntry* object) {
  // An object without a source gets the largest length, which amounts to no upper limit.
  if (!object || !object->ple_SourceSample) return INT32_MAX;
  const SampleInfo* source = object->ple_SourceSample;
  int32_t channels = source->si_Channels > 0 ? source->si_Channels : 1;
  // The length counts the values of all channels together: 96000 in stereo are 48000 frames.
  return source->si_Length / channels;
}

// ---------------------------------------------------------------- project size

int32_t AdjustProjektSize(ProjektInfo* projekt, int32_t force, int32_t markersFollow, int32_t useMinimum) {
  if (!projekt) return 0;
  MarkerListEntry* start = FindCursorEntry(projekt, MARKER_START, nullptr);
  MarkerListEntry* end = FindCursorEntry(projekt, MARKER_END, nullptr);
  // Noted before anything changes, because the view update below may shift the markers; the old
  // places are needed to put them back and to detect a move.
  const int32_t startBefore = start ? start->mle_StartSample : 0;
  const int32_t endBefore = end ? end->mle_StartSample : 0;
  const int32_t lastEnd = GetEndOfLastObject(projekt, false);
  const int32_t oldSize = projekt->pi_Size;
  // The least size is four times raster division times raster length: 4 and 24000 give 384000.
  const int32_t minimum = static_cast<int32_t>(projekt->pi_RasterDivision * projekt->pi_RasterLength * 4.0);
  int32_t newSize = lastEnd;
  if (useMinimum) newSize = lastEnd > minimum ? lastEnd : minimum;
  // Without force a project only grows. If the objects now end at 600 in a project of 1000, the
  // size stays 1000 unless force is set.
  if (newSize > oldSize || force) projekt->pi_Size = newSize;

  // The views' spans, the range entries and the markers follow the room
  // added at the end or taken from it.
  if (projekt->pi_Size > oldSize)
    UpdateViewsAfterEdit(projekt, oldSize, oldSize, projekt->pi_Size, VIEW_EDIT_INSERT, 0);
  else if (projekt->pi_Size < oldSize)
    UpdateViewsAfterEdit(projekt, oldSize, projekt->pi_Size, oldSize, VIEW_EDIT_DELETE, 0);

  if (markersFollow) {
    int32_t startPos = start ? start->mle_StartSample : 0;
    int32_t endPos = newSize;
    // On the start marker the glue flag means pinned to 0; on the end marker it means following
    // the last object.
    if (start && (start->mle_Flags & MLE_GLUED_TO_END)) {
      start->mle_StartSample = startPos = 0;
      ResortCursorEntry(projekt, start);
    }
    if (end) {
      endPos = end->mle_StartSample;
      if (end->mle_Flags & MLE_GLUED_TO_END) {
        // An empty project puts its end marker at the minimum size, even when the size itself was
        // set without the minimum.
        end->mle_StartSample = endPos = lastEnd > 0 ? lastEnd : minimum;
        ResortCursorEntry(projekt, end);
      }
    }
    // An unglued start marker can be left behind the new end; it goes back to 0 so that the range
    // never runs backwards.
    if (startPos > endPos) {
      startPos = 0;
      if (start) {
        start->mle_StartSample = 0;
        ResortCursorEntry(projekt, start);
      }
    }
    // A project of size 0 keeps the range it had.
    if (projekt->pi_Size != 0) {
      projekt->pi_RangeInfo.ri_Left = startPos;
      projekt->pi_RangeInfo.ri_Right = endPos;
    }
  } else {
    // The markers are not to follow, so any shift made by the view update is undone here.
    if (start && start->mle_StartSample != startBefore) MoveCursorEntry(projekt, start, startBefore, 0, 0, nullptr);
    if (end && end->mle_StartSample != endBefore) MoveCursorEntry(projekt, end, endBefore, 0, 0, nullptr);
  }
  bool moved = (start && start->mle_StartSample != startBefore) || (end && end->mle_StartSample != endBefore);
  // 1 when views were there to draw the moved markers.
  return moved && views::DrawMarkerInAllViews(projekt) ? 1 : 0;
}

// ---------------------------------------------------------------- stretch

int32_t StretchPosition(int32_t original, float factor) {
  // A factor of 1 hands the value back untouched, so special values such as kPositionNone pass
  // through. Otherwise a factor of 2 turns 1000 into 500.
  if (FactorIsOne(factor)) return original;
  // Dividing as double matters: a float can't hold every integer above about 16 million.
  return TempoRound(original / static_cast<double>(factor));
}

// Finds which originals round to the given stretched position. For 500 at factor 2 the first guess
// is 999 to 1001; 1001 would give 501, so the upper end drops back and the range is 999 to 1000.
void GetOriginalRange(int32_t stretched, float factor, int32_t* low, int32_t* high) {
  if (!low || !high) return;
  // Zero is tied to zero alone, whatever the factor.
  if (stretched == 0 || FactorIsOne(factor)) {
    *low = *high = stretched;
    return;
  }
  // Half a unit to each side covers what rounds to this position; the loops below trim the ends
  // where rounding overshoots.
  int32_t lo = TempoRound((stretched - 0.5) * factor);
  int32_t hi = TempoRound((stretched + 0.5) * factor);
  while (StretchPosition(lo, factor) != stretched && lo < hi) ++lo;
  while (StretchPosition(hi, factor) != stretched && lo < hi) --hi;
  *low = lo;
  *high = hi;
}

bool IsOriginalConsistent(int32_t original, int32_t stretched, float factor) {
  // The "none" position matches only itself and must not enter the arithmetic.
  if (stretched == kPositionNone) return original == kPositionNone;
  int32_t low = 0, high = 0;
  GetOriginalRange(stretched, factor, &low, &high);
  return low <= original && original <= high;
}

// Several originals can share one stretched position when the factor is above 1. This picks one
// inside the caller's bounds, on a frame boundary of the source if one lies there, else in the
// middle.
int32_t StretchedToOriginal(int32_t stretched, float factor, int32_t lower, int32_t upper, double frameRate,
                            int32_t sampleRate, bool endSide) {
  if (FactorIsOne(factor) || stretched <= 0) return stretched;
  // Below 1 the originals lie closer together than the stretched positions, so there is no choice
  // to make: 1000 at 0.5 is 500. The bounds are applied only from here on.
  if (factor < 1.0f) return TempoRound(stretched * static_cast<double>(factor));
  int32_t low = 0, high = 0;
  GetOriginalRange(stretched, factor, &low, &high);
  // When the candidates and the bounds don't overlap, the bound nearer to the candidates wins over
  // an exact match.
  if (upper < low) return upper;
  if (high < lower) return lower;
  if (lower > low) low = lower;
  if (upper < high) high = upper;
  if (low == high) return low;
  // Written as a difference so that the sum of two large positions can't overflow.
  const int32_t middle = low + (high - low) / 2;
  if (frameRate <= 0) return middle;
  // Rounding up from the low end and down from the high end finds the first and last frame
  // boundary in the range; a greater than b means that none lies inside.
  int32_t a = SnapToFrameGridWithRate(sampleRate, low, frameRate, 1.0);
  int32_t b = SnapToFrameGridWithRate(sampleRate, high, frameRate, 0.0);
  if (a <= b) {
    // An end takes the first boundary, a start the last.
    int32_t chosen = endSide ? a : b;
    if (chosen != -1) return chosen;
  }
  return middle;
}

int32_t StretchedToOriginalForObject(int32_t stretched, float factor, int32_t lower, int32_t upper,
                                     PlayListEntry* object, ProjektInfo* projekt, bool endSide) {
  double frameRate = 0;
  const ArrangementServices& services = GetArrangementServices();
  // Frame boundaries matter only for video whose frame rate is known; other sources use the plain
  // conversion below.
  if (object && projekt && object->ple_SourceSample && (object->ple_SourceSample->si_Kind & SF_VIDEO) &&
      object->ple_SourceProjekt && services.mediaFrameRate &&
      services.mediaFrameRate(object->ple_SourceProjekt, &frameRate) && frameRate > 0) {
    int32_t result = StretchedToOriginal(stretched, factor, lower, upper, frameRate, projekt->pi_Periods, endSide);
    // The value -1 is read as "no result", and the conversion is then repeated without frames.
    if (result != -1) return result;
  }
  return StretchedToOriginal(stretched, factor, lower, upper, 0, 0, endSide);
}

// Gives the widest span the originals may take: the whole source, no upper end for a looped
// object, or the loop when one is set.
void GetOriginalBounds(PlayListEntry* object, float factor, int32_t* low, int32_t* high) {
  if (!object || !low || !high) return;
  int32_t lo = 0;
  int32_t hi = ClampToInt32(GetSourceFrameCount(object));
  if (object->ple_Flags & PLE_LOOPED)
    hi = kPositionNone;
  else if (object->ple_OrigLoopEnd - static_cast<int64_t>(object->ple_OrigLoopStart) > 0) {
    lo = object->ple_OrigLoopStart;
    hi = object->ple_OrigLoopEnd;
  }
  // An original that still agrees with its stretched value narrows the span, so recalculating one
  // end can't cross the other, still valid end.
  if (IsOriginalConsistent(object->ple_OrigStartSample, object->ple_StartSample, factor))
    lo = object->ple_OrigStartSample;
  if (IsOriginalConsistent(object->ple_OrigEndSample, object->ple_EndSample, factor)) hi = object->ple_OrigEndSample;
  *low = lo;
  *high = hi;
}

void RecalcOrigLoopStart(PlayListEntry* object, float factor, ProjektInfo* projekt) {
  if (!object) return;
  int32_t limit = ClampToInt32(GetSourceFrameCount(object));
  // Loop points are limited by the source alone, not by the object's start and end.
  object->ple_OrigLoopStart =
      StretchedToOriginalForObject(object->ple_LoopStart, factor, 0, limit, object, projekt, false);
}

void RecalcOrigLoopEnd(PlayListEntry* object, float factor, ProjektInfo* projekt) {
  if (!object) return;
  int32_t limit = ClampToInt32(GetSourceFrameCount(object));
  object->ple_OrigLoopEnd = StretchedToOriginalForObject(object->ple_LoopEnd, factor, 0, limit, object, projekt, true);
}

void RecalcOrigStartSample(PlayListEntry* object, float factor, ProjektInfo* projekt) {
  if (!object) return;
  int32_t low = 0, high = 0;
  GetOriginalBounds(object, factor, &low, &high);
  // Keeps at least one unit for an object that has a length: with an upper bound of 1000 the start
  // may be 999 at most. RecalcOrigEndSample does the same from below.
  if (object->ple_EndSample > object->ple_StartSample) --high;
  object->ple_OrigStartSample =
      StretchedToOriginalForObject(object->ple_StartSample, factor, low, high, object, projekt, false);
}

void RecalcOrigEndSample(PlayListEntry* object, float factor, ProjektInfo* projekt) {
  if (!object) return;
  int32_t low = 0, high = 0;
  GetOriginalBounds(object, factor, &low, &high);
  if (object->ple_EndSample > object->ple_StartSample) ++low;
  object->ple_OrigEndSample =
      StretchedToOriginalForObject(object->ple_EndSample, factor, low, high, object, projekt, true);
}

// Recalculates only originals that no longer match, so that exact values aren't worn down by
// repeated rounding.
bool SyncOriginalPositions(ProjektInfo* projekt, PlayListEntry* object, float factor) {
  if (!object) return false;
  // The loop comes first because GetOriginalBounds reads the loop originals when the start and end
  // are worked out.
  if (!IsOriginalConsistent(object->ple_OrigLoopStart, object->ple_LoopStart, factor))
    RecalcOrigLoopStart(object, factor, projekt);
  // An open loop end has no position to convert, so the marker value is carried over.
  if (object->ple_LoopEnd == kPositionNone)
    object->ple_OrigLoopEnd = kPositionNone;
  else if (!IsOriginalConsistent(object->ple_OrigLoopEnd, object->ple_LoopEnd, factor))
    RecalcOrigLoopEnd(object, factor, projekt);
  if (!IsOriginalConsistent(object->ple_OrigStartSample, object->ple_StartSample, factor))
    RecalcOrigStartSample(object, factor, projekt);
  if (!IsOriginalConsistent(object->ple_OrigEndSample, object->ple_EndSample, factor))
    RecalcOrigEndSample(object, factor, projekt);
  return true;
}

// Changes nothing on the object: it reports to the log and returns whether all four pairs agree.
bool CheckOriginalPositions(PlayListEntry* object, float factor, const char* sourceFile, long line,
                            const char* caller) {
  if (!object) return false;
  struct Pair {
    int32_t original;
    int32_t stretched;
    const char* name;
    const char* stretchedName;
  };
  // The order is relied on below, where indexes 2 and 3 stand for start and end.
  const Pair pairs[4] = {
      {object->ple_OrigLoopStart, object->ple_LoopStart, "OriginalLoopStart", "LoopStart"},
      {object->ple_OrigLoopEnd, object->ple_LoopEnd, "OriginalLoopEnd", "LoopEnd"},
      {object->ple_OrigStartSample, object->ple_StartSample, "OriginalStartSample", "StartSample"},
      {object->ple_OrigEndSample, object->ple_EndSample, "OriginalEndSample", "EndSample"},
  };
  bool ok[4];
  bool all = true;
  for (int i = 0; i < 4; ++i) {
    ok[i] = IsOriginalConsistent(pairs[i].original, pairs[i].stretched, factor);
    all = all && ok[i];
  }
  if (all) return true;
  TraceLog("%s(%ld) %s - ERROR original variables not consistent with stretched variables for PLE %s:\n",
           sourceFile ? sourceFile : "", line, caller ? caller : "", object->ple_Name);
  const bool plainFactor = FactorIsOne(factor) || factor == 0.0f;
  for (int i = 0; i < 4; ++i) {
    if (ok[i]) continue;
    if (plainFactor)
      TraceLog("\t%s = %ld should equal TimeFactor * %s = %ld\n", pairs[i].name, static_cast<long>(pairs[i].original),
               pairs[i].stretchedName, static_cast<long>(pairs[i].stretched));
    else
      TraceLog("\t%s = %ld should equal TimeFactor * %s = %g\n", pairs[i].name, static_cast<long>(pairs[i].original),
               pairs[i].stretchedName, static_cast<double>(factor) * pairs[i].stretched);
  }
  // If only loop points disagree, the comparison of lengths would explain nothing, so it is
  // skipped.
  if (ok[2] && ok[3]) return false;
  const int64_t timeLength = static_cast<int64_t>(object->ple_EndZeit) - object->ple_StartZeit;
  const int64_t stretchedLength = static_cast<int64_t>(object->ple_EndSample) - object->ple_StartSample;
  const int64_t originalLength = static_cast<int64_t>(object->ple_OrigEndSample) - object->ple_OrigStartSample;
  if (plainFactor)
    TraceLog(
        "\t\tEndZeit - StartZeit = %ld, EndSample - StartSample = %ld, (OriginalEndSample - OriginalStartSample) / "
        "TimeFactor = %ld",
        static_cast<long>(timeLength), static_cast<long>(stretchedLength), static_cast<long>(originalLength));
  else
    TraceLog(
        "\t\tEndZeit - StartZeit = %ld, EndSample - StartSample = %ld, (OriginalEndSample - OriginalStartSample) / "
        "TimeFactor = %g",
        static_cast<long>(timeLength), static_cast<long>(stretchedLength),
        originalLength / static_cast<double>(factor));
  // Two tests narrow down the culprit. If the time and stretched lengths agree and the original
  // length fits them, all are merely shifted; if just one test holds, the values it leaves out are
  // to blame.
  const bool same = timeLength == stretchedLength;
  const bool fits = IsOriginalConsistent(ClampToInt32(originalLength), ClampToInt32(timeLength), factor);
  if (same && fits)
    TraceLog(" -> originals offset from stretched variables\n");
  else if (same)
    TraceLog(" -> originals not set correctly\n");
  else if (fits)
    TraceLog(" -> stretched variables not set correctly\n");
  else
    TraceLog(" -> totally inconsistent\n");
  return false;
}

// The ratio is new length over old: an offset of 100 becomes 50 when the object halves. Offsets of
// 0 or below are not scaled.
void ScaleObjectOffsets(PlayListEntry* object, double ratio) {
  if (!object || ratio == 1.0) return;
  if (object->ple_StartOffset > 0) object->ple_StartOffset = TempoRound(object->ple_StartOffset * ratio);
  if (object->ple_EndOffset > 0) object->ple_EndOffset = TempoRound(object->ple_EndOffset * ratio);
}

namespace {
// At factor 1 the originals are copied as they are, with no rounding involved.
void TakeOriginals(PlayListEntry* object) {
  object->ple_StartSample = object->ple_OrigStartSample;
  object->ple_EndSample = object->ple_OrigEndSample;
  object->ple_LoopStart = object->ple_OrigLoopStart;
  object->ple_LoopEnd = object->ple_OrigLoopEnd;
}
}  // namespace

// Works out the stretched positions and the end time from the originals, and returns the new end
// time. Starting from the originals each time means that repeated tempo changes don't add up
// rounding errors.
int32_t StretchObjectToTempo(ProjektInfo* projekt, PlayListEntry* object, float factor, int32_t keepFrames) {
  if (!object) return 0;
  // Has to be taken before the positions are overwritten, as the offsets are scaled by new length
  // over old.
  const int64_t oldLength = static_cast<int64_t>(object->ple_EndSample) - object->ple_StartSample;
  const bool timeCode = projekt && projekt->pi_TimeFormat == 3;
  int32_t result = 0;
  auto scaleOffsets = [&]() {
    // An object that had no length offers no ratio, and dividing by zero is avoided.
    if (oldLength > 0) {
      int64_t newLength = static_cast<int64_t>(object->ple_EndSample) - object->ple_StartSample;
      ScaleObjectOffsets(object, static_cast<double>(newLength) / static_cast<double>(oldLength));
    }
  };
  if (keepFrames == 0 || (projekt && !timeCode)) {
    if (FactorIsOne(factor)) {
      TakeOriginals(object);
    } else {
      const double f = factor;
      // Originals 1000 and 5000 at factor 2 become 500 and 2500; with a start time of 10000 the
      // end time is then 12000.
      object->ple_StartSample = TempoRound(object->ple_OrigStartSample / f);
      object->ple_EndSample = TempoRound(object->ple_OrigEndSample / f);
      object->ple_LoopStart = TempoRound(object->ple_OrigLoopStart / f);
      // An open loop end must stay open; divided, it would turn into an ordinary position.
      object->ple_LoopEnd =
          object->ple_OrigLoopEnd == kPositionNone ? kPositionNone : TempoRound(object->ple_OrigLoopEnd / f);
    }
    object->ple_EndZeit =
        ClampToInt32(static_cast<int64_t>(object->ple_StartZeit) + object->ple_EndSample - object->ple_StartSample);
    result = object->ple_EndZeit;
    // A project in another time format is finished here; the frame correction below is for time
    // format 3 or a call without a project.
    if (projekt && !timeCode) {
      scaleOffsets();
      return result;
    }
  }
  if (FactorIsOne(factor)) {
    TakeOriginals(object);
    object->ple_EndZeit = ClampToInt32(static_cast<int64_t>(object->ple_StartZeit) + object->ple_OrigEndSample -
                                       object->ple_OrigStartSample);
    // The flag exists only for the call to CorrectStartAndEndSample and is cleared right after it.
    if (!(object->ple_Flags & PLE_LOOPED) && object->ple_OrigEndSample == GetSourceFrameCount(object))
      object->ple_Flags3 |= PLE3_MEDIA_END;
    int32_t snapped = SnapToFrameGridRounded(projekt, object->ple_EndZeit, 0.5);
    // Only a difference of exactly one sample is taken as rounding error and snapped to the frame;
    // a larger one is left as a deliberate length.
    if (snapped - static_cast<int64_t>(object->ple_EndZeit) == 1 ||
        object->ple_EndZeit - static_cast<int64_t>(snapped) == 1)
      object->ple_EndZeit = snapped;
    CorrectStartAndEndSample(projekt, object);
    object->ple_Flags3 &= ~PLE3_MEDIA_END;
    result = object->ple_EndZeit;
  }
  // Comes last, so that the ratio includes whatever the frame correction did to the length.
  scaleOffsets();
  return result;
}

int32_t AdaptObjectToProjektTempo(ProjektInfo* projekt, PlayListEntry* object, int32_t keepFrames) {
  if (!object) return 0;
  // The combined factor of all tempo influences, whereas ApplyTempoFactorToPosition asks for
  // single ones.
  float factor = GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_TOTAL_FACTORS, projekt);
  return StretchObjectToTempo(projekt, object, factor, keepFrames);
}

int32_t ApplyTempoFactorToPosition(PlayListEntry* object, int32_t position, uint32_t flags) {
  // The flags choose which factors apply, one after the other and each with its own rounding. With
  // both set and each factor 2, position 1000 becomes 500 and then 250.
  if (!object) return position;
  if (flags & TEMPO_POS_SAMPLE_RATE)
    position =
        StretchPosition(position, GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION, nullptr));
  if (flags & TEMPO_POS_USER_EFFECT)
    position =
        StretchPosition(position, GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_USER_DEFINED_EFFECT, nullptr));
  return position;
}

int32_t GetAdjustedOrigStart(PlayListEntry* object, uint32_t flags) {
  return object ? ApplyTempoFactorToPosition(object, object->ple_OrigStartSample, flags) : 0;
}

int32_t GetAdjustedOrigEnd(PlayListEntry* object, uint32_t flags) {
  return object ? ApplyTempoFactorToPosition(object, object->ple_OrigEndSample, flags) : 0;
}

int32_t GetAdjustedOrigLength(PlayListEntry* object, uint32_t flags) {
  // Both ends are rounded first and then subtracted, so the length agrees with the two adjusted
  // positions. From 1 to 4 at factor 2 the ends are 1 and 2 and the length is 1, while halving 3
  // directly would give 2.
  return GetAdjustedOrigEnd(object, flags) - GetAdjustedOrigStart(object, flags);
}

// ---------------------------------------------------------------- tempo

float GetTempoFromFolderName(ProjektInfo* media, float defaultTempo) {
  if (!media) return defaultTempo;
  // pi_DirName holds the folder alone; there is no drive part here.
  const char* name = media->pi_DirName;
  // Bounded by the array, so a name filling it completely isn't read past its end.
  size_t folderLength = strnlen(name, sizeof(media->pi_DirName));
  if (folderLength < 3) return defaultTempo;
  float result = defaultTempo;
  // The last group of three digits wins: a folder "Loops 090 to 120" gives 120.
  for (size_t i = 0; i + 2 < folderLength; ++i) {
    auto digit = [&](size_t k) { return name[k] >= '0' && name[k] <= '9'; };
    if (digit(i) && digit(i + 1) && digit(i + 2)) {
      result = static_cast<float>((name[i] - '0') * 100 + (name[i + 1] - '0') * 10 + (name[i + 2] - '0'));
      // Steps over the digits just used, so "1234" is read as 123 and not again as 234.
      i += 2;
    }
  }
  return result;
}

// The tempo at which the object sounds: audio of 120 with a user factor of 1.25 plays at 150. The
// value -1 means that no tempo is known.
double GetObjectBPM(PlayListEntry* object) {
  if (!object || !object->ple_SourceSample) return -1;
  uint32_t kind = object->ple_SourceSample->si_Kind;
  if ((kind & KIND_AUDIO) && object->ple_SourceProjekt)
    return GetProjectBPM(&object->ple_SourceProjekt->pi_PiRv, 0) *
           GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_USER_DEFINED_EFFECT, nullptr);
  if (kind & SF_MIDI) return object->ple_BPM;
  return -1;
}

// Finds the factor that brings the object to the target tempo. If it falls outside the limits, the
// object's tempo is doubled or halved, which keeps the beats aligned. Object 60, target 150 and
// current 1 give 2.5; against a maximum of 2 the object counts as 120 and the factor is 1.25.
bool FitTempoFactor(float minFactor, float maxFactor, double objectBpm, double targetBpm, double current, double* out) {
  if (!out) return false;
  *out = 0;
  if (minFactor < maxFactor && objectBpm >= 2 && targetBpm >= 2) {
    double m = targetBpm * current;
    double bpm = objectBpm;
    *out = m / bpm;
    if (*out > maxFactor && current < maxFactor) {
      // The step limit makes sure the loop ends even for extreme values.
      for (int i = 0; i < 100 && *out > maxFactor; ++i) {
        bpm *= 2;
        *out = m / bpm;
      }
    } else if (*out < minFactor && current > minFactor) {
      for (int i = 0; i < 100 && *out < minFactor; ++i) {
        bpm /= 2;
        *out = m / bpm;
      }
    }
  }
  // On false the output is still usable: the current factor if that is within the limits, else 1.
  // Tempos below 2 normally end up here as well, with the output at 0.
  if (minFactor <= *out && *out <= maxFactor) return true;
  *out = (minFactor <= current && current <= maxFactor) ? current : 1.0;
  return false;
}

// Returns 0 when the tempo was changed, 1 when nothing had to be or could be changed, and a
// negative code for invalid input or an object without a valid tempo.
int32_t AdaptObjectTempoToBPM(PlayListEntry* object, double targetBpm, ProjektInfo* projekt, bool restretch) {
  constexpr int32_t kInvalidArg = static_cast<int32_t>(0x80070057);
  constexpr int32_t kFail = static_cast<int32_t>(0x80004005);
  if (!object || !IsValidBPM(targetBpm)) return kInvalidArg;
  double objectBpm = GetObjectBPM(object);
  if (!IsValidBPM(objectBpm)) return kFail;
  if (std::fabs(objectBpm - targetBpm) < 0.0001) return 1;
  const ArrangementServices& services = GetArrangementServices();
  uint32_t kind = object->ple_SourceSample ? object->ple_SourceSample->si_Kind : 0;
  bool changed = false;
  if (kind & KIND_AUDIO) {
    double current = GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_USER_DEFINED_EFFECT, projekt);
    double factor = current;
    // The result can be ignored, since the factor is filled in either way; if it equals the
    // current one, nothing changes.
    FitTempoFactor(0.5f, 2.0f, objectBpm, targetBpm, current, &factor);
    if (std::fabs(factor - current) >= 1e-6) {
      if (services.prepareObjectEffectChain) services.prepareObjectEffectChain(object);
      SetPlayListEntryTSPSResParams(object, static_cast<float>(factor), 0.0f, 533, projekt);
      if (services.setupTempoPitchBeatMode) services.setupTempoPitchBeatMode(object);
      changed = true;
    }
  } else if (kind & SF_MIDI) {
    // MIDI has no stretch factor here: its tempo is set through the installed service, and without
    // one the object stays unchanged.
    changed = services.setMidiObjectTempo && services.setMidiObjectTempo(object, targetBpm);
  }
  // Only now do the object's positions and end time follow the new factor; a caller passing false
  // has to do this itself.
  if (changed && restretch) AdaptObjectToProjektTempo(projekt, object, 0);
  return changed ? 0 : 1;
}

bool AdaptObjectToProjektBPM(ProjektInfo* projekt, PlayListEntry* object, bool restretch) {
  if (!projekt || !object) return false;
  const ArrangementServices& services = GetArrangementServices();
  if (services.programOptions && (services.programOptions() & OPTIONS_NO_TEMPO_ADAPTION)) return false;
  if (!IsValidBPM(projekt->pi_BPM)) return false;
  double objectBpm = GetObjectBPM(object);
  if (!IsValidBPM(objectBpm) || std::fabs(objectBpm - projekt->pi_BPM) < 1e-6) return false;
  // True only for an actual change; the codes for "nothing to do" and for errors both become
  // false.
  return AdaptObjectTempoToBPM(object, projekt->pi_BPM, projekt, restretch) == 0;
}

// The fraction counts hundred-millionths: 120 and 50000000 make 120.5.
double ComposeFixedValue(int32_t integer, int32_t fraction) {
  if (fraction == 0) return integer;
  return integer + fraction * 1e-8;
}

// Selector 0 reads the plain tempo, 1 and 2 the two patched ones; another selector or a null
// record gives 0.
double GetProjectBPM(const PiRvRecord* tempo, int32_t selector) {
  if (!tempo) return 0;
  switch (selector) {
    case 0:
      return ComposeFixedValue(tempo->pirv_BPM_Integer, tempo->pirv_BPM_Fraction);
    case 1:
      return ComposeFixedValue(tempo->pirv_BPM_Int_Patch_Krv, tempo->pirv_BPM_Frc_Patch_Krv);
    case 2:
      return ComposeFixedValue(tempo->pirv_BPM_Int_Patch_Auto, tempo->pirv_BPM_Frc_Patch_Auto);
    default:
      return 0;
  }
}

double GetEffectiveProjectBPM(const ProjektInfo* projekt, double defaultTempo) {
  if (!projekt) return defaultTempo;
  // Patched values come before the plain one, and the first above 0 is used.
  for (int32_t selector : {1, 2, 0}) {
    double value = GetProjectBPM(&projekt->pi_PiRv, selector);
    if (value > 0) return value;
  }
  return defaultTempo;
}

bool SetProjectBPM(PiRvRecord* tempo, double bpm, bool respectPatches) {
  if (!tempo) return false;
  // With respectPatches set, one valid patched tempo is enough to refuse the write.
  if (respectPatches && (IsValidBPM(GetProjectBPM(tempo, 1)) || IsValidBPM(GetProjectBPM(tempo, 2)))) return false;
  double integer = std::trunc(bpm);
  tempo->pirv_BPM_Integer = static_cast<int32_t>(integer);
  // The fraction is taken with a small guard so that 120.5 keeps 50000000.
  tempo->pirv_BPM_Fraction = static_cast<int32_t>(std::trunc((bpm - integer) * 1e8 + (bpm >= 0 ? 1e-6 : -1e-6)));
  return true;
}

bool SetProjectBPMFloat(PiRvRecord* tempo, float bpm, bool respectPatches) {
  // Widening keeps the float's own error: 120.1f is stored with the fraction 9999847, not
  // 10000000.
  return SetProjectBPM(tempo, static_cast<double>(bpm), respectPatches);
}

// The plain tempo stays, so GetEffectiveProjectBPM falls back to it once the patches are 0.
void ResetTempoPatches(PiRvRecord* tempo) {
  if (!tempo) return;
  tempo->pirv_TsAlgoInfo = 0;
  tempo->pirv_BPM_Int_Patch_Krv = 0;
  tempo->pirv_BPM_Frc_Patch_Krv = 0;
  std::memset(tempo->pirv_PatchText, 0, sizeof(tempo->pirv_PatchText));
  tempo->pirv_BPM_Int_Patch_Auto = 0;
  tempo->pirv_BPM_Frc_Patch_Auto = 0;
}

// Both limits are included, and NaN fails the comparisons and so is invalid.
bool IsValidBPM(double bpm) { return bpm >= kMinBPM && bpm <= kMaxBPM; }
