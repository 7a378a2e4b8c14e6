/*
 * Carries the tempo of an imported loop over to a movie and answers small questions about a
 * movie's tracks and objects. A tempo reported by the media project wins if it passes IsFileTempo;
 * otherwise the loop's length is scaled by powers of two and snapped to a multiple of ten.
 * GuessLoopTempo writes the outcome into the movie, while EstimateLoopTempo only returns it.
 * Context track indices sit in one map keyed by the movie's address, so an entry has to be
 * forgotten before that address can belong to another movie.
 */
#include "arranger/view/MovieServices.h"

#include <cmath>
#include <map>

#include "arranger/geometry/Snapping.h"
#include "core/system/Requesters.h"
#include "model/services/ProjektSizeTempo.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace movie_services_impl {

// Media projects whose tempo the movie does not take over.
constexpr uint32_t kKeepOwnTempo = 0x8;
constexpr long kMessageMoviesOnly = 1509;

// Exactly 120 counts as no tempo of its own, so such a loop goes on to the guess from its length.
bool IsFileTempo(double t) { return t != 120.0 && t >= 2.0 && t <= 480.0; }

void SetMovieTempo(ProjektInfo* movie, double tempo) {
  movie->pi_BPM = tempo;
  movie->pi_BPMInitial = tempo;
}

std::map<const ProjektInfo*, int32_t>& ContextTracks() {
  static std::map<const ProjektInfo*, int32_t> tracks;
  return tracks;
}

}  // namespace movie_services_impl

using namespace movie_services_impl;

int32_t SnapTempoToTens(double x) {
  // The window is narrower than the step, so at most one multiple fits: 119.2 spans 118.0 to 120.4
  // and gives 120, while 125 gives -1.
  for (int32_t t = 80; t <= 180; t += 10)
    if (0.99 * x < t && t < 1.01 * x) return t;
  return -1;
}

void TakeFileTempo(ProjektInfo* movie, ProjektInfo* media) {
  if (!movie || !media) return;
  if (media->pi_Type == PROJEKT_MEDIA && (media->pi_Flags & kKeepOwnTempo)) return;
  const double t = GetProjectBPM(&media->pi_PiRv, 0);
  if (!IsFileTempo(t)) return;
  SetMovieTempo(movie, t);
  media->pi_BPM = t;
}

void GuessLoopTempo(ProjektInfo* movie, ProjektInfo* media) {
  if (!movie || !media) return;
  const double t = GetProjectBPM(&media->pi_PiRv, 0);
  if (std::fabs(t - 1.0) < 0.000001) return;
  if (IsFileTempo(t)) {
    SetMovieTempo(movie, t);
    movie->pi_RasterLength = GetRasterLengthInSamples(media, -1);
    media->pi_BPM = t;
    return;
  }
  const double rate = media->pi_Periods;
  if (media->pi_Size <= 0 || rate <= 0) return;
  // With a rate of 44100 and a size of 88200, f is 30, the candidate 120, and the raster length
  // 44100 * 240 / (120 * 4) = 22050.
  const double f = rate * 60.0 / media->pi_Size;
  double candidate = -1;
  int32_t division = 4;
  if (f > 80 && f <= 160) {
    candidate = f;
  } else if (f > 160 && f <= 320) {
    candidate = f * 0.5;
    division = 8;
  } else if (f > 41 && f <= 80) {
    candidate = f * 2;
  } else if (f > 20 && f <= 41) {
    candidate = f * 4;
  } else if (f > 10 && f <= 20) {
    candidate = f * 8;
  } else if (f > 5 && f <= 10) {
    candidate = f * 16;
  }
  const int32_t g = candidate > 0 ? SnapTempoToTens(candidate) : -1;
  if (g < 0) {
    // Without a snapped tempo the movie keeps its own minus the fraction, 97.6 becoming 97, and
    // its raster division stays.
    SetMovieTempo(movie, std::trunc(movie->pi_BPM));
    movie->pi_RasterLength = std::trunc(movie->pi_RasterLength);
    return;
  }
  SetMovieTempo(movie, g);
  movie->pi_RasterLength = std::trunc(rate * 240.0 / (g * division));
  movie->pi_RasterDivision = division;
}

double EstimateLoopTempo(ProjektInfo* movie, ProjektInfo* media) {
  if (!movie || !media) return 120.0;
  if (media->pi_Type == PROJEKT_MEDIA && (media->pi_Flags & kKeepOwnTempo)) return 120.0;
  const double t = GetProjectBPM(&media->pi_PiRv, 0);
  if (std::fabs(t - 1.0) < 0.000001) return 120.0;
  if (IsFileTempo(t)) return t;
  const double own = std::trunc(movie->pi_BPM);
  if (media->pi_Size <= 0 || media->pi_Periods <= 0) return own;
  double f = media->pi_Periods * 60.0 / media->pi_Size;
  // These bands leave gaps that GuessLoopTempo's do not: 22.4 matches none here and returns the
  // movie's own tempo, but there becomes 89.6 and snaps to 90.
  if (!(f > 90 && f <= 164)) {
    if (f > 180 && f <= 328) {
      f *= 0.5;
    } else if (f > 45 && f <= 82) {
      f *= 2;
    } else if (f > 22.5 && f <= 41) {
      f *= 4;
    } else if (f > 11 && f <= 21) {
      f *= 8;
    } else if (f > 5.5 && f <= 11) {
      f *= 16;
    } else {
      return own;
    }
  }
  const int32_t g = SnapTempoToTens(f);
  return g < 0 ? own : g;
}

bool CheckProjektIsMovie(ProjektInfo* projekt) {
  if (projekt && projekt->pi_Type == PROJEKT_MOVIE) return true;
  ShowMessageById(kMessageMoviesOnly, RequesterBox::kOk);
  return false;
}

void SetContextTrackIndex(ProjektInfo* projekt, int32_t index) {
  if (projekt) ContextTracks()[projekt] = index;
}

int32_t GetContextTrackIndex(const ProjektInfo* projekt) {
  // Looking up with find adds no entry for an unknown movie.
  auto it = ContextTracks().find(projekt);
  return it == ContextTracks().end() ? -1 : it->second;
}

void ForgetContextTrackIndex(const ProjektInfo* projekt) { ContextTracks().erase(projekt); }

PlayListEntry* GetObjectByIndex(ProjektInfo* projekt, int32_t trackIndex, int32_t position) {
  if (!projekt || trackIndex < 0 || trackIndex >= projekt->pi_SampleInfos) return nullptr;
  int32_t i = 0;
  for (SampleInfo* track : TracksOf(projekt)) {
    if (i++ != trackIndex) continue;
    for (PlayListEntry* object : ObjectsOf(track))
      if (object->ple_StartZeit <= position && position < object->ple_EndZeit) return object;
    // A gap in the wanted track ends the search; later tracks are not tried.
    return nullptr;
  }
  return nullptr;
}
