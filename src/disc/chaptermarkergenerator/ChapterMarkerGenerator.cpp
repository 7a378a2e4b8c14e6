/*
 * Places chapter markers in a movie by one of five modes, then thins them out, cuts the tracks at
 * them and names them. GenerateChapterMarkers hands the settings to a Generator, which keeps its
 * own copy; Run fixes the range, may drop old markers and then takes the other steps in order. The
 * later steps tell this run's markers from older ones by kMarkerNewChapter, so the flag must stay
 * set until they are done and be cleared before Run returns. The preset functions only read and
 * write two records in ProgramSettings and touch no movie.
 */
#include "disc/chaptermarkergenerator/ChapterMarkerGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/text/TimeFormat.h"
#include "disc/discmaker/DiscObjects.h"
#include "model/edit/BlockOperations.h"
#include "model/edit/SplitDelete.h"
#include "model/insert/ImportMedia.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"
#include "model/services/ProjektSizeTempo.h"
#include "records/Marker.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace jx::disc {

namespace {

constexpr uint32_t kMediaKindMarked = 0x10000;

// Types 1 and 2 share record 0. The reference points into ProgramSettings, so writing through it
// changes the stored settings.
ChapterMarkerSettings& Preset(int type) { return ProgramSettings.ChapterMarkers[type == kChapterMarkerAutoBurn ? 1 : 0]; }

int32_t OneSecond(const ProjektInfo* movie) {
  const ProjectTimeInfo time = GetProjektTimeInfo(movie);
  return static_cast<int32_t>(ProjectMsToSamples(&time, 1000.0));
}

// Collects the pointers before the caller starts its loop, so the caller may delete the entry it
// is looking at without losing its place in the movie's list.
std::vector<MarkerListEntry*> ChapterMarkers(ProjektInfo* movie) {
  std::vector<MarkerListEntry*> markers;
  for (MarkerListEntry* m : NodesOf<MarkerListEntry>(&movie->pi_CursorList, &movie->pi_Cursors))
    if (m->mle_Type == MARKER_CHAPTER) markers.push_back(m);
  return markers;
}


void SetName(MarkerListEntry* marker, const std::string& name) {
  std::memset(marker->mle_Name, 0, sizeof marker->mle_Name);
  std::snprintf(marker->mle_Name, sizeof marker->mle_Name, "%s", name.c_str());
}

class Generator {
 public:
  Generator(ProjektInfo* movie, const ChapterMarkerSettings& settings, int type)
      : movie_(movie), s_(settings), type_(type), second_(OneSecond(movie)) {}

  HRESULT Run() {
    const bool ranged = s_.option >= 2 && s_.option <= 5;
    if (ranged && s_.useRange == 1) {
      // Unless both range markers exist the range becomes -1 to -1, which holds no position:
      // nothing is removed and modes 2 to 5 make nothing.
      MarkerListEntry* start = FindCursorEntry(movie_, MARKER_START, nullptr);
      MarkerListEntry* end = FindCursorEntry(movie_, MARKER_END, nullptr);
      a_ = start && end ? start->mle_StartSample : -1;
      b_ = start && end ? end->mle_StartSample : -1;
    } else {
      a_ = 0;
      b_ = GetEndOfLastObject(movie_, true);
    }
    if (ranged && s_.removeOld == 1)
      for (MarkerListEntry* m : ChapterMarkers(movie_))
        if (m->mle_StartSample >= a_ && m->mle_StartSample < b_) DeleteCursorEntry(movie_, m);

    MakeByMode();
    // Type 2 gets one marker at the start when its mode made none, for example because no object
    // was taken or the range was empty.
    if (type_ == 2 && made_ == 0 && s_.option != 1) Make(0, GetFreeObjectId(), nullptr);
    RemoveTooClose();

    if (s_.cutObjectsAtMarkers == 1) {
      // A movie without tracks counts as a failed cut. After a failure the other tracks are still
      // tried at the same marker, but later markers are skipped.
      bool failed = TracksOf(movie_).begin() == TracksOf(movie_).end();
      for (MarkerListEntry* m : ChapterMarkers(movie_)) {
        if (failed || !(m->mle_Flags & kMarkerNewChapter)) continue;
        for (SampleInfo* track : TracksOf(movie_))
          if (!SplitTrackObjectsAt(track, m->mle_StartSample)) failed = true;
        RenewGroupIdsOfMarkedObjects(movie_);
      }
      if (failed) {
        // The markers made stay, but no later run takes them for its own.
        ClearNewFlags();
        return E_FAIL;
      }
    }
    // Names are given before the flags go, since Name knows this run's markers only by the flag.
    Name();
    ClearNewFlags();
    if (made_ > 0) {
      CreateUndoProjekt(movie_);
      IncProjektChangeCount(movie_);
    }
    return 0;
  }

 private:
  // False means that no entry could be made; the modes that make several markers stop on it.
  bool Make(int32_t position, int32_t objectId, const char* name) {
    CursorPosition at{position, ""};
    MarkerListEntry* marker = NewCursorEntry(movie_, MARKER_CHAPTER, &at, nullptr);
    if (!marker) return false;
    marker->mle_StartSample = position;
    SetName(marker, name ? name : "");
    marker->mle_Flags |= kMarkerNewChapter;
    marker->mle_SourceObjectId = objectId;
    ++made_;
    return true;
  }

  // The cast drops the fraction before the snap, so a caller that wants the nearest sample rounds
  // beforehand, as mode 5 does.
  int32_t Snap(double position) { return SnapToFrameGridRounded(movie_, static_cast<int32_t>(position), 0.5); }

  // Objects of one track from the first by its start, later ones by their visible start.
  bool MakeAtObjects(SampleInfo* track, bool (*take)(PlayListEntry*)) {
    bool first = true;
    for (PlayListEntry* o : NodesOf<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries)) {
      const int64_t position = first ? o->ple_StartZeit : GetObjectVisibleStart(movie_, o);
      // Dropped ahead of the filter, so an object that is refused or out of range still counts as
      // the first.
      first = false;
      if (!take(o) || position < a_ || position >= b_) continue;
      if (!Make(static_cast<int32_t>(position), o->ple_ObjectId, FileBaseName(o->ple_Name).substr(0, 29).c_str()))
        return false;
    }
    return true;
  }

  void MakeByMode() {
    switch (s_.option) {
      // Mode 1 does not use the marked range, so a_ is 0 here.
      case 1: Make(a_, GetFreeObjectId(), nullptr); break;
      case 2:
        for (SampleInfo* track : TracksOf(movie_))
          if (track->si_TrackIndex == s_.scanTrack) {
            MakeAtObjects(track, [](PlayListEntry* o) { return ObjectAllowsChapter(o); });
            break;
          }
        break;
      case 3:
        for (SampleInfo* track : TracksOf(movie_))
          if (!MakeAtObjects(track, [](PlayListEntry* o) {
                return o->ple_SourceProjekt && (MediaKindOf(o->ple_SourceProjekt) & kMediaKindMarked);
              }))
            break;
        break;
      case 4: {
        const ProjectTimeInfo time = GetProjektTimeInfo(movie_);
        const double seconds = ProjectSamplesToMs(&time, static_cast<double>(b_) - a_) / 1000.0;
        // The spacing is at least a 99th of the length, in whole seconds: for 10800 s and an
        // interval of 60 s, 10800 / 99 gives 109, so the markers come every 109 s.
        const int32_t step = std::max<int32_t>(s_.interval, static_cast<int32_t>(seconds / 99.0));
        const auto samples = static_cast<int64_t>(ProjectMsToSamples(&time, step * 1000.0));
        if (samples <= 0 || b_ <= a_) break;
        for (int64_t p = a_; p < b_; p += samples)
          if (!Make(Snap(static_cast<double>(p)), GetFreeObjectId(), nullptr)) break;
        break;
      }
      case 5: {
        if (b_ - a_ <= 0 || s_.numMarkers <= 0) break;
        // The step is never under a second: 20 markers over 10 s would need 0.5 s, get 1 s, and
        // only ten are made. It stays fractional so that rounding errors do not add up from marker
        // to marker.
        const double step = std::max((static_cast<double>(b_) - a_) / s_.numMarkers, static_cast<double>(second_));
        int32_t here = 0;
        for (double p = a_; p < b_ && here < s_.numMarkers; p += step, ++here)
          if (!Make(Snap(std::floor(p + 0.5)), GetFreeObjectId(), nullptr)) break;
        break;
      }
      default: break;
    }
  }

  // Compares each marker with the last one kept. Of a close pair the new marker goes, and the
  // later one if both are new; two old markers both stay.
  void RemoveTooClose() {
    MarkerListEntry* previous = nullptr;
    for (MarkerListEntry* m : ChapterMarkers(movie_)) {
      const int32_t p = m->mle_StartSample;
      if (previous && std::abs(static_cast<int64_t>(p) - previous->mle_StartSample) < second_) {
        if (m->mle_Flags & kMarkerNewChapter) {
          DeleteCursorEntry(movie_, m);
          continue;
        }
        if (previous->mle_Flags & kMarkerNewChapter) {
          DeleteCursorEntry(movie_, previous);
          previous = nullptr;
        }
      }
      // Position 0 itself is allowed. With 48000 samples to the second, a new marker at 30000
      // goes. The far end is measured by pi_Size, not by the marked range.
      const bool nearEnds = (p > 0 && p < second_) || std::abs(static_cast<int64_t>(movie_->pi_Size) - p) < second_;
      if (nearEnds && (m->mle_Flags & kMarkerNewChapter)) {
        DeleteCursorEntry(movie_, m);
        continue;
      }
      previous = m;
    }
  }

  void Name() {
    // These markers already carry their object's name from MakeAtObjects.
    if ((s_.option == 2 || s_.option == 3) && s_.nameOption == 3) return;
    int n = 0;
    const std::string text = std::string(s_.defName, strnlen(s_.defName, sizeof s_.defName)).substr(0, 27);
    for (MarkerListEntry* m : ChapterMarkers(movie_)) {
      // Old markers count too, so the number is the place among all chapter markers: after two old
      // ones the first new one gets 3.
      ++n;
      if (!(m->mle_Flags & kMarkerNewChapter)) continue;
      if (s_.option == 1) {
        SetName(m, FileBaseName(movie_->pi_FileName).substr(0, 29));
        return;
      }
      if (s_.nameOption == 1) {
        SetName(m, "");
      } else if (s_.nameOption == 2) {
        char name[64];
        std::snprintf(name, sizeof name, "%s %d", text.c_str(), n);
        SetName(m, std::string(name).substr(0, 29));
      }
    }
  }

  void ClearNewFlags() {
    for (MarkerListEntry* m : ChapterMarkers(movie_)) m->mle_Flags &= ~kMarkerNewChapter;
  }

  ProjektInfo* movie_;
  ChapterMarkerSettings s_;
  int type_;
  int32_t second_;
  // The range in samples: a_ belongs to it, b_ does not.
  int32_t a_ = 0, b_ = 0;
  int made_ = 0;
};

}  // namespace

ChapterMarkerSettings* InitChapterMarkerSettings(ChapterMarkerSettings* record, int type) {
  if (!record) return nullptr;
  *record = type >= 1 && type <= 3 ? Preset(type) : ChapterMarkerSettings{};
  return record;
}

void SetChapterMarkerPreset(int type, const ChapterMarkerSettings& settings) {
  if (type < 1 || type > 3) return;
  ChapterMarkerSettings& preset = Preset(type);
  // Saved first, because the assignment below replaces the whole record.
  const int32_t mode = preset.option;
  preset = settings;
  if (type == 2) preset.option = mode;
}

HRESULT GenerateChapterMarkers(ProjektInfo* movie, const ChapterMarkerSettings& settings, int type) {
  // No movie counts as success with nothing done.
  if (!movie) return 0;
  return Generator(movie, settings, type).Run();
}

}  // namespace jx::disc
