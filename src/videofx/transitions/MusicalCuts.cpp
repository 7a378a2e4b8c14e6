/*
 * Moves the cuts between neighbouring visible objects of the first track onto beat marks stored
 * with the sources of the movie's audio objects. AdjustCutsToMusic gathers the marks once, then
 * takes the object pairs from left to right, works out the window each cut may move in, picks a
 * mark inside it and trims both objects by the same amount. Without marks it hands over to
 * OfferTempoAssistant, which calls it again once the assistant has succeeded. Marker positions
 * count from the start of their source until BuildMusicMarkList turns them into arrangement
 * samples, the unit used everywhere else here.
 */
#include "videofx/transitions/MusicalCuts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/system/Requesters.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ObjectPosition.h"
#include "model/records/Objects.h"
#include "model/records/PlaybackServices.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "model/services/ProjektSizeTempo.h"
#include "platform/win/StringTable.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

constexpr uint32_t kAudioKinds = 0x23;

}  // namespace

// The list is emptied before the movie is checked, so a null movie leaves no old marks behind.
// False also means that no marker matched the mask, which is what sends AdjustCutsToMusic to the
// tempo assistant.
bool BuildMusicMarkList(MusicMarkList* list, ProjektInfo* movie, uint32_t mask) {
  if (!list) return false;
  list->clear();
  if (!movie) return false;
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* o : ObjectsOf(track)) {
      if (!(ObjectKind(o) & kAudioKinds) || !o->ple_SourceProjekt) continue;
      ProjektInfo* media = o->ple_SourceProjekt;
      for (MinNode* n = media->pi_DspMarkerList.mlh_Head; n && n->mln_Succ; n = n->mln_Succ) {
        const auto* marker = reinterpret_cast<const DspMarkerEntry*>(n);
        if (!(marker->dme_Flags & mask)) continue;
        // Source position to arrangement position: a marker at 5000 in an object that starts at
        // 20000 and plays its source from 3000 lands at 22000. The sum is 64 bits wide so that it
        // cannot overflow before the range test.
        const int64_t at = static_cast<int64_t>(marker->dme_Position) + o->ple_StartZeit - o->ple_StartSample;
        // Marks in the trimmed-away parts of the source are not heard and drop out; a mark exactly
        // on either edge of the object stays.
        if (at < o->ple_StartZeit || at > o->ple_EndZeit) continue;
        const MusicMark mark{static_cast<int32_t>(at), marker->dme_Flags};
        // Inserting behind equal positions keeps the list sorted across overlapping objects and
        // tracks, with equal marks in the order they were found.
        auto place = std::upper_bound(list->begin(), list->end(), mark.position,
                                      [](int32_t p, const MusicMark& m) { return p < m.position; });
        list->insert(place, mark);
      }
    }
  return !list->empty();
}

// Strength goes before distance: for position 1000 and the window 500 to 1500, a strong mark at
// 1400 beats a plain one at 1010. Both bounds are inclusive. Between marks of equal strength and
// distance the earlier one in the list stays, and -1 means that the window holds none.
int32_t NearestMusicMark(const MusicMarkList& list, int32_t position, int32_t lower, int32_t upper) {
  const MusicMark* best = nullptr;
  for (const MusicMark& m : list) {
    if (m.position < lower || m.position > upper) continue;
    if (!best) {
      best = &m;
      continue;
    }
    const bool strong = m.status & MUSIC_MARK_STRONG, bestStrong = best->status & MUSIC_MARK_STRONG;
    if (strong && !bestStrong) {
      best = &m;
    } else if (strong == bestStrong &&
               std::llabs(static_cast<int64_t>(m.position) - position) <
                   std::llabs(static_cast<int64_t>(best->position) - position)) {
      best = &m;
    }
  }
  return best ? best->position : -1;
}

// Reduces the wanted shift to what both objects allow. The left object's end is asked first, then
// the right object's start with the amount that was left over: of 1000 wanted, 600 possible on the
// left and 400 on the right, 400 remains.
void PossibleCutShift(ProjektInfo* movie, PlayListEntry* left, PlayListEntry* right, int32_t* amount) {
  if (!movie || !left || !right || !amount || *amount == 0) return;
  int32_t a = TrimObjectEndBy(movie, *amount, left, EOP_LIMIT_ONLY);
  // An answer in the opposite direction counts as no room, and the next line keeps the answer from
  // exceeding the request, so the result lies between 0 and the wanted shift.
  if ((a > 0) != (*amount > 0)) a = 0;
  if (std::abs(a) > std::abs(*amount)) a = *amount;
  int32_t b = a == 0 ? 0 : TrimObjectStartBy(movie, a, right, EOP_LIMIT_ONLY);
  if ((b > 0) != (a > 0)) b = 0;
  if (std::abs(b) > std::abs(a)) b = a;
  *amount = b;
}

// Both edges move by the same amount, so a gap or overlap between the objects keeps its length as
// long as both trims go through in full. The amount should have passed PossibleCutShift's limits
// before.
void ShiftCut(ProjektInfo* movie, PlayListEntry* left, PlayListEntry* right, int32_t amount) {
  if (!movie || !left || !right || amount == 0) return;
  TrimObjectEndBy(movie, amount, left, 0);
  TrimObjectStartBy(movie, amount, right, 0);
}

namespace {

// The first object of any track whose source is sound and that overlaps the range.
PlayListEntry* FirstAudioObjectInRange(ProjektInfo* movie, int32_t from, int32_t to) {
  for (int32_t n = 0; n < movie->pi_SampleInfos; ++n) {
    SampleInfo* track = GetTrackAtIndex(movie, n);
    for (PlayListEntry* o = track ? FirstObject(track) : nullptr; o; o = NextObject(o))
      if (o->ple_SourceSample && (o->ple_SourceSample->si_Kind & KIND_AUDIO) && o->ple_StartZeit < to &&
          o->ple_EndZeit > from)
        return o;
  }
  return nullptr;
}

std::string Text(UINT id) {
  std::string text;
  JxLoadString(id, text);
  return text;
}

}  // namespace

// Needs a valid movie, which AdjustCutsToMusic has checked. Both range markers must be set, since
// a negative position rules out the search for a sound object.
MusicalCutResult OfferTempoAssistant(ProjektInfo* movie) {
  const int32_t from = GetStartMarkerPos(movie), to = GetEndMarkerPos(movie);
  PlayListEntry* sound = from >= 0 && to >= 0 ? FirstAudioObjectInRange(movie, from, to) : nullptr;
  if (!sound) {
    ShowMessageById(3968, RequesterBox::kOk);
    return MusicalCutResult::kNoMarks;
  }
  // One byte longer than the record's field and zeroed, so the name ends properly even when it
  // fills the whole field.
  char name[sizeof sound->ple_Name + 1] = {};
  std::memcpy(name, sound->ple_Name, sizeof sound->ple_Name);
  std::string offer = Text(3969);
  // The name is put in by replacement and not by a format call, so percent signs in an object's
  // name stay plain text.
  const size_t at = offer.find("%s");
  if (at != std::string::npos) offer.replace(at, 2, name);
  if (AskTwoChoices((Text(3968) + offer).c_str(), 3970, 1583) != 1) return MusicalCutResult::kNoMarks;
  // The assistant works on the sound object alone, with nothing playing.
  for (int32_t n = 0; n < movie->pi_SampleInfos; ++n) {
    SampleInfo* track = GetTrackAtIndex(movie, n);
    for (PlayListEntry* o = track ? FirstObject(track) : nullptr; o; o = NextObject(o))
      o->ple_Flags &= ~PLE_SELECTED;
  }
  sound->ple_Flags |= PLE_SELECTED;
  if (playback::IsPlaying(movie)) playback::StopPlaybackAndSetCursor(movie, true);
  if (!shell::OpenTempoWizard(sound)) return MusicalCutResult::kNoMarks;
  // This starts over from the mark list. If there are still no marks, the offer appears again,
  // until the user declines or the assistant reports failure.
  return AdjustCutsToMusic(movie);
}

MusicalCutResult AdjustCutsToMusic(ProjektInfo* movie) {
  if (!movie) return MusicalCutResult::kNoCuts;
  MusicMarkList marks;
  if (!BuildMusicMarkList(&marks, movie, MUSIC_MARK_BEAT | MUSIC_MARK_STRONG)) return OfferTempoAssistant(movie);
  const int32_t rate = movie->pi_Periods > 0 ? movie->pi_Periods : 44100;
  // Five seconds in samples, 220500 at a rate of 44100.
  const int32_t limit = 5 * rate;
  SampleInfo* first = GetTrackAtIndex(movie, 0);
  bool anyCut = false, applied = false, changed = false;
  // Positions are read afresh for each pair, because shifting one cut has already moved the start
  // of the object that is the left one in the next pair.
  for (PlayListEntry* left = first ? GetFirstVisibleObject(first) : nullptr; left;
       left = GetNextVisibleObject(left)) {
    PlayListEntry* right = GetNextVisibleObject(left);
    if (!right) break;
    anyCut = true;
    // Room to the right: up to one frame before the right object's end.
    int32_t toRight = SnapToFrameGridRounded(movie, right->ple_EndZeit - 1, 0.0) - right->ple_StartZeit;
    toRight = std::clamp(toRight, 0, limit);
    PossibleCutShift(movie, left, right, &toRight);
    // For overlapping objects the cut is taken as the middle of the overlap: a left end of 1000
    // and a right start of 900 give 950. The sum is made in 64 bits because two late positions
    // could exceed 32.
    const int32_t cut = static_cast<int32_t>((static_cast<int64_t>(right->ple_StartZeit) + left->ple_EndZeit) / 2);
    const int32_t upper = cut + std::max(toRight, 0);
    // Room to the left: down to one frame after the left object's start.
    int32_t toLeft = SnapToFrameGridRounded(movie, left->ple_StartZeit + 1, 1.0) - left->ple_EndZeit;
    if (toLeft > 0) toLeft = 0;
    toLeft = std::max(toLeft, -limit);
    PossibleCutShift(movie, left, right, &toLeft);
    const int32_t lower = cut + std::min(toLeft, 0);
    const int32_t mark = NearestMusicMark(marks, cut, lower, upper);
    if (mark > 0) {
      applied = true;
      const int32_t before = right->ple_StartZeit;
      ShiftCut(movie, left, right, mark - left->ple_EndZeit);
      // A mark may be found while the cut already lies on it or the trim has no effect. Only a
      // start that really moved leads to the resize, redraw and undo step below; otherwise the
      // user is told that nothing changed.
      if (right->ple_StartZeit != before) changed = true;
    }
  }
  if (!anyCut) {
    ShowMessageById(5124, RequesterBox::kOk);
    return MusicalCutResult::kNoCuts;
  }
  if (changed) {
    AdjustProjektSize(movie, 0, 0, 0);
    views::RedrawProjektViews(movie, 1);
    // One undo step covers all the cuts of the run, and it is made after the project size has been
    // adjusted.
    CreateUndoProjekt(movie);
    return MusicalCutResult::kChanged;
  }
  ShowMessageById(applied ? 3983 : 3973, RequesterBox::kOk);
  return applied ? MusicalCutResult::kAlreadyOnMarks : MusicalCutResult::kNothingInRange;
}
