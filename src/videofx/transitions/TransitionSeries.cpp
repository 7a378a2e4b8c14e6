/*
 * Spreads a numbered set of 3D transition files over consecutive cuts of one track.
 * ApplyTransitionSeries checks the folder, settles the range (asking for a count when no last
 * object is given) and turns milliseconds into samples. It then lengthens short pictures and after
 * that inserts the fades, in that order, because the insertion skips a cut whose objects are too
 * short. Objects are walked by GetNextVisibleObject, and both passes report to the progress
 * display. The one thing shared between calls is the function that may answer in the dialog's
 * place.
 */
#include "videofx/transitions/TransitionSeries.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/log/Logger.h"
#include "core/samples/Progress.h"
#include "core/text/TimeFormat.h"
#include "model/records/Lookups.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/services/ProjektSizeTempo.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/paint/ObjectPaintServices.h"
#include "videofx/transitions/Transition3DSeriesDlg.h"
#include "videofx/transitions/TransitionFiles.h"
#include "videofx/transitions/TransitionInfo.h"

namespace {

constexpr uint32_t kPictureLikeKinds = 0x12010;  // video, picture, own alpha
constexpr uint32_t kVideoKind = 0x10;
constexpr int32_t kTextAdjusting = 6431;
constexpr int32_t kTextInserting = 6432;

// Null means that the real dialog asks.
std::atomic<SeriesCountAsker> g_asker{nullptr};

uint32_t KindOf(const PlayListEntry* object) {
  return object && object->ple_SourceSample ? object->ple_SourceSample->si_Kind : 0;
}

// Objects of the track overlapping first's start .. last's end that a fade
// can go between.
int32_t CountRangeObjects(PlayListEntry* first, PlayListEntry* last) {
  // The track is looked up from the first object alone, so last has to lie on the same track for
  // the count to fit.
  ProjektInfo* movie = GetProjektOfObject(first);
  SampleInfo* track = movie ? GetTrackOfObject(movie, first) : nullptr;
  if (!track) return 0;
  const int32_t from = first->ple_StartZeit, to = last->ple_EndZeit;
  int32_t n = 0;
  // An object that merely touches the range is not counted: with a range of 1000 to 5000, one
  // ending at 1000 or starting at 5000 stays out.
  for (PlayListEntry* o : ObjectsOf(track))
    if ((KindOf(o) & kPictureLikeKinds) && o->ple_StartZeit < to && o->ple_EndZeit > from) ++n;
  return n;
}

// Pictures and other sources without a time of their own stretch; videos never.
void LengthenIfShort(ProjektInfo* movie, PlayListEntry* object, int32_t needed) {
  if (!object) return;
  const uint32_t kind = KindOf(object);
  if (!(kind & kPictureLikeKinds) || (kind & kVideoKind)) return;
  // Objects are made longer here, never shorter; one that already has the needed length keeps it.
  if (object->ple_EndZeit - object->ple_StartZeit < needed) SetObjectLength(movie, object, needed, false, false);
}

bool AskWithDialog(int32_t* count) {
  CTransition3DSeriesDlg dialog(count);
  return dialog.DoModal() == IDOK;
}

}  // namespace

SeriesCountAsker SetSeriesCountAskerForTest(SeriesCountAsker asker) { return g_asker.exchange(asker); }

// Tells whether a fade of this length fits into the object. With afterIncoming set, the part
// shared with the previous object is taken off: an object from 1000 to 5000 whose predecessor ends
// at 1800 has 3200 left, not 4000. The difference is formed in 64 bits so that far apart positions
// can't overflow.
bool IsLongEnoughForSeries(PlayListEntry* object, int32_t length, bool afterIncoming) {
  if (!object || !(KindOf(object) & kPictureLikeKinds)) return false;
  int64_t available = static_cast<int64_t>(object->ple_EndZeit) - object->ple_StartZeit;
  if (afterIncoming) {
    if (PlayListEntry* previous = GetPrevVisibleObject(object))
      available = static_cast<int64_t>(object->ple_EndZeit) - previous->ple_EndZeit;
  }
  return available >= length;
}

// The count goes in as the dialog's starting value and comes back as the user's answer. The dialog
// runs before the flags are looked at, so Cancel ends the operation for either kind of range. If
// both flags are set, SERIES_RANGE_TO_LAST wins and the typed number is not used.
PlayListEntry* AskSeriesCount(SampleInfo* track, PlayListEntry* first, int32_t count, uint32_t flags) {
  int32_t wanted = count;
  SeriesCountAsker asker = g_asker.load();
  if (!(asker ? asker(&wanted) : AskWithDialog(&wanted))) return nullptr;
  if (flags & SERIES_RANGE_TO_LAST) return track ? GetLastVisibleObject(track) : nullptr;
  if (!(flags & SERIES_RANGE_COUNT)) return nullptr;
  PlayListEntry* last = first;
  // The walk makes as many steps as the count, so 3 answers the third object after first and
  // covers three cuts. It stops early at the end of the track and answers the last object reached.
  for (int32_t i = 0; i < wanted && last; ++i) {
    PlayListEntry* next = GetNextVisibleObject(last);
    if (!next) break;
    last = next;
  }
  return last;
}

// Makes room for the fades before any is set. Objects whose index is a multiple of step are looked
// at, matching the cuts that InsertSeriesTransitions picks.
void AdjustObjectLengthsForSeries(ProjektInfo* movie, PlayListEntry* first, PlayListEntry* last, int32_t length,
                                  int32_t staticLength, int32_t step) {
  if (!movie || !first || !last || step <= 0) return;
  StartProgress(0, CountRangeObjects(first, last), kTextAdjusting, 0, 0, 0);
  int32_t index = 0;
  // The test for last comes after the object was handled, so last itself is included and the loop
  // ends there.
  for (PlayListEntry* p = first; p; p = p == last ? nullptr : GetNextVisibleObject(p), ++index) {
    if (index % step == 0) {
      const bool edge = p == first || p == last;
      // An object with a fade on both sides needs both lengths besides its still part. With a fade
      // of 2 s and a still part of 3 s, an inner object at step 1 needs 7 s and one at the edge 5
      // s. At larger steps an object takes part in one fade, so 5 s is enough everywhere.
      const int32_t needed = staticLength + (step > 1 || edge ? length : 2 * length);
      LengthenIfShort(movie, p, needed);
      // At larger steps the partner on the other side of the cut has an index that the loop passes
      // over, so it is lengthened here.
      if (step > 1) LengthenIfShort(movie, GetNextVisibleObject(p), needed);
    }
    SetProgress(-1, 1);
  }
  EndProgress();
}

// Puts the fades on the cuts between first and last and answers whether at least one was set. The
// folder must end in a slash, because the file name is appended to it as it stands.
bool InsertSeriesTransitions(ProjektInfo* movie, PlayListEntry* first, PlayListEntry* last, int32_t length,
                             const std::string& folder, const char* name, int32_t count, int32_t step) {
  if (!movie || !first || !last || !name || count <= 0 || step <= 0) return false;
  StartProgress(0, CountRangeObjects(first, last), kTextInserting, 0, 0, 0);
  first->ple_Flags &= ~PLE_OVERLAP_START;
  bool inserted = false;
  int32_t fade = 1, index = 0;
  // A fade belongs to the object before its cut, so the loop stops at last without handling it.
  // With step 2 the cuts after objects 0, 2 and 4 are used.
  for (PlayListEntry* p = first; p && p != last; p = GetNextVisibleObject(p), ++index) {
    SetProgress(-1, 1);
    if (index % step != 0) continue;
    PlayListEntry* next = GetNextVisibleObject(p);
    // The outgoing object may already share its beginning with the one before it, so that part is
    // left out of its room. The next object is measured by its whole length.
    if (IsLongEnoughForSeries(p, length, true) && IsLongEnoughForSeries(next, length, false)) {
      std::string file;
      // A T3D file is preferred to an M3D file of the same number. For the name "N" and fade 1 the
      // candidates are "N01.T3D" and then "N01.M3D".
      for (const char* extension : {".T3D", ".M3D"}) {
        char fileName[300];
        std::snprintf(fileName, sizeof fileName, "%s%2.2d%s", name, fade, extension);
        std::error_code error;
        if (std::filesystem::exists(folder + fileName, error)) {
          file = folder + fileName;
          break;
        }
      }
      if (!file.empty()) {
        CTransitionInfo record;
        // The number moves on only after a fade was really set, so a cut that was skipped doesn't
        // use one up.
        if (record.SetType(TRANS_USER_PRESET, file.c_str()) && record.ApplyToObject(p, length, false)) {
          inserted = true;
          ++fade;
        }
      }
    }
    // With three files the cuts get 1, 2, 3, 1, 2 and so on.
    if (fade > count) fade = 1;
  }
  EndProgress();
  return inserted;
}

// The name, folder and file count are checked before the user is asked anything, so the dialog
// never appears for a series without files.
bool ApplyTransitionSeries(PlayListEntry* first, PlayListEntry* last, int32_t step, const char* name,
                           int32_t defaultMs, int32_t staticMs, uint32_t flags) {
  if (!name || !*name || defaultMs <= 0 || staticMs <= 0 || step <= 0) return false;
  const std::string series = SeriesFolder();
  if (series.empty()) return false;
  const std::string folder = series + name + "/";
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return false;
  const int32_t count = Count3DFilesInFolder(folder);
  if (count <= 0) return false;
  ProjektInfo* movie = shell::GetActiveProjekt();
  if (!movie) return false;
  if (!first) first = shell::GetCurrentObject();
  SampleInfo* track = first ? GetTrackOfObject(movie, first) : nullptr;
  if (!track) return false;
  // Both lengths come in as milliseconds; everything below works in samples of this movie.
  const ProjectTimeInfo time = GetProjektTimeInfo(movie);
  const auto length = static_cast<int32_t>(ProjectMsToSamples(&time, defaultMs));
  const auto staticLength = static_cast<int32_t>(ProjectMsToSamples(&time, staticMs));
  if (!last) last = AskSeriesCount(track, first, count, flags);
  // A range of one object has no cut to put a fade on. This also catches a cancelled dialog, which
  // leaves last null.
  if (!first || !last || first == last) return false;
  AdjustObjectLengthsForSeries(movie, first, last, length, staticLength, step);
  const bool inserted = InsertSeriesTransitions(movie, first, last, length, folder, name, count, step);
  // The tracks are drawn again just when a fade was set; length changes alone don't lead here.
  if (inserted) objectpaint::RedrawVisibleTracks(movie);
  return inserted;
}

// The two lengths are in milliseconds, as for ApplyTransitionSeries, and option carries the range
// flags.
int32_t Apply3DSeriesToObject(PlayListEntry* object, PlayListEntry* second, int32_t step, const char* name,
                              int32_t defaultLength, int32_t staticLength, int32_t option) {
  return ApplyTransitionSeries(object, second, step, name, defaultLength, staticLength, static_cast<uint32_t>(option))
             ? 1
             : 0;
}
