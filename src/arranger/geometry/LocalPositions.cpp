/*
 * Works out which position of an object's source material belongs to a position in the
 * arrangement. CalcLocalPosition runs the steps in a fixed order: offset or mirrored offset,
 * clamping, frame grid, effects and stretching, looping, and a last limit for video. The order
 * matters because the effects step turns stretched positions into original ones, and looping and
 * the video limit work with original bounds. Intermediate sums use 64 bits and are narrowed at the
 * end of each step.
 */
#include "arranger/geometry/LocalPositions.h"

#include <cmath>

#include "arranger/geometry/Snapping.h"
#include "audio/playback/PlayUnitOps.h"
#include "core/log/Logger.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "model/objects/ArrangementServices.h"
#include "model/objects/StaticEffects.h"
#include "model/records/Lookups.h"
#include "model/services/ProjektSizeTempo.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "video/media/MediaReaders.h"

namespace {

// The factor is a computed float, so it is compared with a small tolerance.
bool IsUnity(float factor) { return std::fabs(factor - 1.0) < 1e-6; }

float TempoFactor(PlayListEntry* object) {
  return GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_TOTAL_FACTORS, nullptr);
}

}  // namespace

// Changes the position in place: first the stroboscope, then the speed, then the tempo stretch.
void DoEffectsForCalcLocalPosition(PlayListEntry* object, int32_t* position) {
  if (!object || !position) return;
  int64_t p = *position;
  const bool four = SFXIsActive(object, FX_STROP_FOUR), two = SFXIsActive(object, FX_STROP_TWO);
  const bool one = SFXIsActive(object, FX_STROP_ONE), half = SFXIsActive(object, FX_STROP_HALF);
  if (four || two || one || half) {
    // One 4/4 bar of the current project; without one, or for a step below
    // a sample, there is no stroboscope.
    const ProjektInfo* current = GetCurrentProject();
    if (!current) current = GetProjektOfObject(object);
    // Four beats last 240 / BPM seconds: with pi_Periods 44100 and BPM 120 the step is 88200.
    int64_t step = current && current->pi_BPM > 0 ? static_cast<int64_t>(current->pi_Periods * 240.0 / current->pi_BPM) : 0;
    // The divisions add up when several effects are on: two and one together give an eighth of a
    // bar. FX_STROP_FOUR alone keeps the whole bar.
    if (two) step /= 2;
    if (one) step /= 4;
    if (half) step /= 8;
    // Holds the position at the start of its step: 100000 becomes 88200 with a step of 88200, and
    // 99225 with a step of 11025. The test also keeps a zero step out of the modulo.
    if (step >= 1) p -= p % step;
  }
  // Double and half speed together cancel out exactly, as doubling comes first.
  int64_t m = SFXIsActive(object, FX_SPEED_DOUBLE) ? 2 * p : p;
  if (SFXIsActive(object, FX_SPEED_HALF)) m /= 2;
  const float f = TempoFactor(object);
  if (IsUnity(f)) {
    p = m;
  } else if (f <= 1) {
    // Factors up to 1 scale the position itself, counted from 0 and not from the object's start:
    // 0.5 turns 1000 into 500.
    p = RoundDoubleToInt(static_cast<double>(f) * m, 0.5);
  } else if (m >= object->ple_EndSample) {
    if (m > object->ple_EndSample)
      TraceLog("%s(%ld) DoEffectsForCalcLocalPosition - ERROR original variables more restrictive than stretched "
               "variables for PLE %s -> orginal and stretched variables inconsistent\n",
               "Graphics", 1227L, object->ple_Name);
    // At or beyond the stretched end the original end holds; the message is only for positions
    // really beyond it.
    p = object->ple_OrigEndSample;
  } else if (m <= object->ple_StartSample) {
    if (m < object->ple_StartSample)
      TraceLog("%s(%ld) DoEffectsForCalcLocalPosition - ERROR original variables more restrictive than stretched "
               "variables for PLE %s -> orginal and stretched variables inconsistent\n",
               "Graphics", 1232L, object->ple_Name);
    p = object->ple_OrigStartSample;
  } else {
    // Reached only strictly between start and end, so the divisor is above 0. With 1000 to 3000
    // stretched and 400 to 1400 original, 2000 is a share of 0.5 and gives 900.
    const double share = static_cast<double>(m - object->ple_StartSample) /
                         (static_cast<double>(object->ple_EndSample) - object->ple_StartSample);
    p = RoundDoubleToInt(share * (static_cast<double>(object->ple_OrigEndSample) - object->ple_OrigStartSample), 0.5) +
        int64_t{object->ple_OrigStartSample};
  }
  *position = static_cast<int32_t>(p);
}

// Folds a position into the loop, whose end is exclusive. Nothing happens unless both the caller's
// flag and the object's own are set.
void DoLoopingForCalcLocalPosition(PlayListEntry* object, int32_t* position, uint32_t flags) {
  if (!object || !position || !(flags & LOCALPOS_LOOP) || !(object->ple_Flags & PLE_LOOPED)) return;
  const int64_t start = object->ple_OrigLoopStart;
  const int64_t length = int64_t{object->ple_OrigLoopEnd} - start;
  // Caught here because the length is the divisor below.
  if (length <= 0) {
    TraceLog("%s(%ld) DoLoopingForCalcLocalPosition - ERROR loop length is ZERO OR LESS for PLE %s returning ZERO\n",
             "Graphics", 1265L, object->ple_Name);
    *position = 0;
    return;
  }
  const int64_t p = *position;
  // Rounds down for positions before the loop as well, where plain division would round towards 0.
  // With a loop from 1000 to 1400, 2150 gives q = 2 and becomes 1350, while 900 gives q = -1 and
  // becomes 1300.
  const int64_t q = p >= start ? (p - start) / length : (p - start - length + 1) / length;
  *position = static_cast<int32_t>(p - length * q);
}

int32_t CalcLocalPosition(PlayListEntry* object, int32_t position, uint32_t flags) {
  if (!object) return 0;
  const bool reverse = SFXIsActive(object, FX_REVERSE);
  // With samples 1000 to 5000 and ple_StartZeit 10000, position 10500 gives 1500 forwards and 4500
  // in reverse.
  int64_t local = reverse ? int64_t{object->ple_EndSample} - position + object->ple_StartZeit
                          : int64_t{object->ple_StartSample} + position - object->ple_StartZeit;
  // Positions outside the object give its first or last sample.
  if (local < object->ple_StartSample) local = object->ple_StartSample;
  if (local > object->ple_EndSample) local = object->ple_EndSample;
  int32_t p = static_cast<int32_t>(local);
  const float factor = TempoFactor(object);
  if (IsUnity(factor)) {
    if (ProjektInfo* movie = GetProjektOfObject(object)) {
      auto onGrid = [movie](int32_t value) { return SnapToFrameGridAt(movie, value, 0.5) == value; };
      // Snaps only when all three inputs lie on the grid themselves, so an object cut between
      // frames keeps its exact offset.
      if (onGrid(object->ple_StartZeit) && onGrid(object->ple_StartSample) && onGrid(position))
        p = SnapToFrameGridAt(movie, p, 0.5);
    }
  }
  DoEffectsForCalcLocalPosition(object, &p);
  // Comes after the effects, because the loop bounds are original positions.
  DoLoopingForCalcLocalPosition(object, &p, flags);
  CheckOriginalPositions(object, factor, "Graphics", 1360, "CalcLocalPosition");
  const SampleInfo* source = object->ple_SourceSample;
  // Keeps forward video from asking for a position past its last picture.
  if (source && (source->si_Kind & SF_VIDEO) && !reverse && object->ple_SourceProjekt) {
    VideoStreamInfo info{};
    info.vsi_Size = kVideoStreamInfoSize;
    if (ReadProjectReaderInfo(object->ple_SourceProjekt, &info) && info.vsi_FrameRate > 0) {
      // The end is exclusive, so 5000 means 4999 is the last position; a looped object uses its
      // loop end instead.
      const int32_t end = (flags & LOCALPOS_LOOP) && (object->ple_Flags & PLE_LOOPED) ? object->ple_OrigLoopEnd - 1
                                                                                       : object->ple_OrigEndSample - 1;
      const ProjektInfo* movie = GetProjektOfObject(object);
      const int32_t rate = movie && movie->pi_Periods > 0 ? movie->pi_Periods : object->ple_SourceProjekt->pi_Periods;
      // The grid has twice the frame rate, so its steps are half a frame.
      const int32_t limit = SnapToFrameGridWithRate(rate, end, 2 * info.vsi_FrameRate, 0.0);
      // The limit can only lower the position, and a negative one is ignored.
      if (limit >= 0 && limit < p) p = limit;
    }
  }
  return p;
}
