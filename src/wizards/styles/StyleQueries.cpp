/*
 * Reads tracks, style entries and music markers to answer what the wizard needs for placing
 * effects and inserts. The object queries walk a track's list and judge objects by
 * ple_WizardFlags, which say what lies in the wizard's range and what is already taken. The entry
 * queries go by flags, tier and weight; ResetStyleEntries puts tier and weight back to their start
 * values, and RaiseEntryWeights lifts weights step by step. The beat and bar queries depend on the
 * marker list that RefreshMusicBeatMarkers rebuilds, so they should follow it. Random choices draw
 * on std::rand and thus on the program's shared seed.
 */
#include "wizards/styles/StyleQueries.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audiofx/audioeffect/TempoParameters.h"
#include "core/memory/MinList.h"
#include "formats/import/ImportController.h"
#include "formats/services/OggBeatMarkers.h"
#include "model/edit/TempoVolume.h"
#include "model/media/ImportFileInfo.h"
#include "model/records/Markers.h"
#include "model/records/Lookups.h"
#include "model/records/Objects.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "videofx/transitions/TransitionInfo.h"

namespace {

// List nodes are cast straight to records, which holds only while the node is the record's first
// member.
PlayListEntry* ObjectOf(MinNode* node) { return reinterpret_cast<PlayListEntry*>(node); }

SampleInfo* TrackOf(ProjektInfo* movie, int32_t index) {
  if (!movie || movie->pi_SampleInfos <= 0) return nullptr;
  return GetTrackAtIndex(movie, index);
}

bool InRangeOrInserted(const PlayListEntry* object) {
  return object && (object->ple_WizardFlags & (WIZ_IN_RANGE | WIZ_INSERT));
}

int32_t UnscaleByTempo(int64_t position, double factor) {
  // A factor near 1 or not above 0 leaves the position as it is, which also keeps zero out of the
  // division. With factor 2, position 96000 becomes 48000.
  if (std::fabs(factor - 1.0) < 1e-6 || factor <= 0) return static_cast<int32_t>(position);
  return static_cast<int32_t>(std::llround(static_cast<double>(position) / factor));
}

}  // namespace

bool IsWizardTransitionEntry(const PlayListEntry* object) {
  return object && (object->ple_Flags2 & PLE2_TRANSITION);
}

uint32_t WizardObjectKind(const PlayListEntry* object) {
  return object && object->ple_SourceSample ? object->ple_SourceSample->si_Kind : 0;
}

int32_t ObjectLength(const PlayListEntry* object) {
  return object ? object->ple_EndZeit - object->ple_StartZeit : 0;
}

VideoStyle* GetSelectedVideoStyle() {
  MinList* list = StyleList();
  if (!list) return nullptr;
  for (MinNode* node = GetHead(list); node; node = GetSucc(node)) {
    auto* style = reinterpret_cast<VideoStyle*>(node);
    if (style->vs_Flags & VS_SELECTED) return style;
  }
  // With no style selected the first one in the list stands in; null is left for an empty or
  // absent list.
  return reinterpret_cast<VideoStyle*>(GetHead(list));
}

void ClearStyleFlags(uint32_t bits) {
  MinList* list = StyleList();
  if (!list) return;
  for (MinNode* node = GetHead(list); node; node = GetSucc(node)) reinterpret_cast<VideoStyle*>(node)->vs_Flags &= ~bits;
}

bool SelectVideoStyleByName(const char* name) {
  // The old choice goes before the search, so an unknown name leaves nothing selected and
  // GetSelectedVideoStyle falls back to the first style. A null or empty name is a valid way to
  // clear the choice.
  ClearStyleFlags(VS_SELECTED);
  if (!name || !*name) return true;
  MinList* list = StyleList();
  if (!list) return false;
  for (MinNode* node = GetHead(list); node; node = GetSucc(node)) {
    auto* style = reinterpret_cast<VideoStyle*>(node);
    if (std::strcmp(style->vs_Name, name) == 0) {
      style->vs_Flags |= VS_SELECTED;
      return true;
    }
  }
  return false;
}

PlayListEntry* GetFirstWizardObject(ProjektInfo* movie) {
  SampleInfo* track = TrackOf(movie, kWizardVideoTrack);
  if (!track) return nullptr;
  for (MinNode* node = GetHead(&track->si_PlayListEntryList); node; node = GetSucc(node))
    if (ObjectOf(node)->ple_WizardFlags & WIZ_IN_RANGE) return ObjectOf(node);
  return nullptr;
}

PlayListEntry* GetLastWizardObject(ProjektInfo* movie) {
  SampleInfo* track = TrackOf(movie, kWizardVideoTrack);
  if (!track) return nullptr;
  PlayListEntry* last = nullptr;
  for (MinNode* node = GetHead(&track->si_PlayListEntryList); node; node = GetSucc(node))
    if (ObjectOf(node)->ple_WizardFlags & WIZ_IN_RANGE) last = ObjectOf(node);
  return last;
}

PlayListEntry* GetWizardObjectAt(ProjektInfo* movie, int32_t position) {
  SampleInfo* track = TrackOf(movie, kWizardVideoTrack);
  if (!track) return nullptr;
  for (MinNode* node = GetHead(&track->si_PlayListEntryList); node; node = GetSucc(node)) {
    PlayListEntry* object = ObjectOf(node);
    // Both ends are inclusive. Where one object ends at 100 and the next starts at 100, position
    // 100 yields whichever comes first in the list.
    if ((object->ple_WizardFlags & WIZ_IN_RANGE) && object->ple_StartZeit <= position && object->ple_EndZeit >= position)
      return object;
  }
  return nullptr;
}

static PlayListEntry* WizardMusicObject(ProjektInfo* movie, bool last) {
  SampleInfo* track = TrackOf(movie, kWizardMusicTrack);
  if (!track) return nullptr;
  PlayListEntry* found = nullptr;
  for (MinNode* node = GetHead(&track->si_PlayListEntryList); node; node = GetSucc(node)) {
    PlayListEntry* object = ObjectOf(node);
    if (!(object->ple_WizardFlags & WIZ_IN_RANGE) || !(WizardObjectKind(object) & KIND_AUDIO)) continue;
    found = object;
    if (!last) break;
  }
  return found;
}

PlayListEntry* GetFirstWizardMusicObject(ProjektInfo* movie) { return WizardMusicObject(movie, false); }
PlayListEntry* GetLastWizardMusicObject(ProjektInfo* movie) { return WizardMusicObject(movie, true); }

int32_t CountWizardObjects(ProjektInfo* movie, uint32_t kindMask, int64_t* totalLength) {
  if (totalLength) *totalLength = 0;
  int32_t count = 0;
  // The walk goes from object to object until one is neither in range nor inserted, so a gap in
  // the marking ends the count. Inserts count along the way, though the start itself has to be in
  // range.
  for (PlayListEntry* object = GetFirstWizardObject(movie); InRangeOrInserted(object);
       object = GetNextVisibleObject(object)) {
    if (kindMask != UINT32_MAX && !(WizardObjectKind(object) & kindMask)) continue;
    ++count;
    if (totalLength) *totalLength += ObjectLength(object);
  }
  return count;
}

// The count goes in as the number wanted and comes out as the number found, which may be smaller.
// The array comes from new[] and belongs to the caller; with nothing found it is null and the
// count 0.
PlayListEntry** PickRandomObjects(ProjektInfo* movie, SampleInfo* track, int32_t mode, uint32_t kindMask,
                                  int32_t maxLength, int32_t* count) {
  if (!movie || !count || *count <= 0) {
    if (count) *count = 0;
    return nullptr;
  }
  if (!track) track = TrackOf(movie, kWizardVideoTrack);
  const int32_t wanted = *count;
  *count = 0;
  if (!track) return nullptr;
  PlayListEntry* first = GetFirstWizardObject(movie);
  PlayListEntry* last = GetLastWizardObject(movie);
  std::vector<PlayListEntry*> candidates;
  for (MinNode* node = GetHead(&track->si_PlayListEntryList); node; node = GetSucc(node)) {
    PlayListEntry* object = ObjectOf(node);
    const uint32_t flags = object->ple_WizardFlags;
    // The inner mode spares the first and last object and inserts, the other one objects that have
    // an effect already. An unknown mode finds nothing.
    if (mode == kPickInner) {
      if (object == first || object == last || (flags & WIZ_INSERT)) continue;
    } else if (mode == kPickNoEffect) {
      if (flags & WIZ_EFFECT) continue;
    } else {
      continue;
    }
    if (kindMask != UINT32_MAX && !(WizardObjectKind(object) & kindMask)) continue;
    if (maxLength != -1 && ObjectLength(object) > maxLength) continue;
    if ((flags & WIZ_HANDLED) || IsWizardTransitionEntry(object) || !(flags & WIZ_IN_RANGE)) continue;
    // Each later candidate goes to a random place before the end.
    if (candidates.empty()) {
      candidates.push_back(object);
    } else {
      const size_t at = static_cast<size_t>(std::rand()) % candidates.size();
      candidates.insert(candidates.begin() + static_cast<std::ptrdiff_t>(at), object);
    }
  }
  if (candidates.empty()) return nullptr;
  std::vector<PlayListEntry*> picked;
  while (static_cast<int32_t>(picked.size()) < wanted && !candidates.empty()) {
    const size_t at = static_cast<size_t>(std::rand()) % candidates.size();
    picked.push_back(candidates[at]);
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
  }
  auto** result = new PlayListEntry*[picked.size()];
  std::copy(picked.begin(), picked.end(), result);
  *count = static_cast<int32_t>(picked.size());
  return result;
}

PlayListEntry* PickRandomObject(ProjektInfo* movie, SampleInfo* track, int32_t mode, uint32_t kindMask,
                                int32_t maxLength) {
  int32_t count = 1;
  PlayListEntry** picked = PickRandomObjects(movie, track, mode, kindMask, maxLength, &count);
  PlayListEntry* object = picked && count > 0 ? picked[0] : nullptr;
  delete[] picked;
  return object;
}

int32_t MarkPositionedEntryTargets(SampleInfo* track, VideoStyle* style, int32_t type) {
  if (!track || !style) return 0;
  uint32_t mark = 0;
  if (type == VSE_TYPE_EFFECT || type == VSE_TYPE_PICTURE_OR_VIDEO_EFFECT) mark = WIZ_EFFECT;
  if (type == VSE_TYPE_INSERT) mark = WIZ_INSERT;
  auto free = [&](const PlayListEntry* object) {
    return (object->ple_WizardFlags & WIZ_IN_RANGE) && !(object->ple_WizardFlags & WIZ_HANDLED) &&
           !IsWizardTransitionEntry(object) && !(object->ple_WizardFlags & mark);
  };
  int32_t n = 0;
  for (MinNode* node = GetHead(&track->si_PlayListEntryList); node; node = GetSucc(node))
    if (free(ObjectOf(node))) ++n;
  int32_t examined = 0;
  FOR_EACH_STYLE_ENTRY(style, entry) {
    if (!(entry->vse_Flags & VSE_ENABLED) || !(entry->vse_Flags & VSE_POSITIONED) || entry->vse_Type != type) continue;
    ++examined;
    // Positions are percentages of n, with -1 for an open side. With n = 8, 25 and 50 give 2 and
    // 4, so the second to fourth in-range objects are considered.
    const double low = entry->vse_MinPos == -1 ? 0.0 : entry->vse_MinPos * 0.01 * n;
    const double high = entry->vse_MaxPos == -1 ? static_cast<double>(n) : entry->vse_MaxPos * 0.01 * n;
    std::vector<PlayListEntry*> eligible;
    int64_t k = 0;
    for (MinNode* node = GetHead(&track->si_PlayListEntryList); node; node = GetSucc(node)) {
      PlayListEntry* object = ObjectOf(node);
      if (!(object->ple_WizardFlags & WIZ_IN_RANGE)) continue;
      ++k;
      if (k >= static_cast<int64_t>(low) && k <= static_cast<int64_t>(high) && free(object)) eligible.push_back(object);
    }
    if (eligible.empty()) continue;
    PlayListEntry* target = eligible[static_cast<size_t>(std::rand()) % eligible.size()];
    // With a mark other than 0 the target stops being free, so later entries in this loop cannot
    // draw it again.
    target->ple_WizardFlags |= mark | WIZ_TARGET;
    entry->vse_Target = target;
  }
  // Entries without an eligible object are counted as well, so this is not the number of targets
  // set.
  return examined;
}

int32_t EffectShareOfCount(int32_t intensity, int32_t count) {
  // At least one effect results: 5 percent of 10 objects is 0.5 and becomes 1, while 25 percent is
  // 2.5 and is cut to 2.
  const double share = std::max(1.0, intensity * 0.01 * count);
  // A share beyond the counter is the counter's end, never a wrapped value.
  if (share >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(share);
}

int32_t GetMaxEffectCount(ProjektInfo* movie, VideoStyle* style) {
  if (!style) return 0;
  const int32_t n = CountWizardObjects(movie, UINT32_MAX, nullptr);
  // Without objects the answer has to be given here, as EffectShareOfCount does not go below 1.
  if (n == 0) return 0;
  return EffectShareOfCount(style->vs_Intensity, n);
}

// Type and tier -1 and frequency 0 match any value. Positioned entries are left out because
// MarkPositionedEntryTargets deals with them.
bool EntryMatches(const VideoStyleEntry* entry, int32_t type, int32_t tier, int32_t frequency) {
  if (!entry || !(entry->vse_Flags & VSE_ENABLED) || (entry->vse_Flags & VSE_POSITIONED)) return false;
  return (type == -1 || entry->vse_Type == type) && (tier == -1 || entry->vse_Tier == tier) &&
         (frequency == 0 || entry->vse_Frequency == frequency);
}

bool IsEntryEligible(const VideoStyleEntry* entry, int32_t length, int32_t type, int32_t tier, bool checkLength) {
  // The weight has to be exactly 1.0, which works because RaiseEntryWeights caps at that very
  // value: 0.85 goes to 0.95 and then to 1.0, not 1.05. Entries reserved for the first or last
  // place are passed over below, and both length limits are inclusive.
  if (!EntryMatches(entry, type, tier, 0) || entry->vse_Weight != 1.0) return false;
  if (entry->vse_Flags & (VSE_FIRST | VSE_LAST)) return false;
  if (checkLength) {
    if (entry->vse_MinLength != kStyleLengthUnset && entry->vse_MinLength > length) return false;
    if (entry->vse_MaxLength != kStyleLengthUnset && entry->vse_MaxLength < length) return false;
  }
  return true;
}

int32_t CountEnabledEntries(VideoStyle* style, int32_t type) {
  int32_t count = 0;
  FOR_EACH_STYLE_ENTRY(style, entry)
  if ((entry->vse_Flags & VSE_ENABLED) && (type == -1 || entry->vse_Type == type)) ++count;
  return count;
}

int32_t CountMatchingEntries(VideoStyle* style, int32_t type, int32_t frequency) {
  int32_t count = 0;
  FOR_EACH_STYLE_ENTRY(style, entry)
  if (EntryMatches(entry, type, -1, frequency)) ++count;
  return count;
}

int32_t CountEntriesInTier(VideoStyle* style, int32_t type, int32_t tier, int32_t frequency) {
  int32_t count = 0;
  FOR_EACH_STYLE_ENTRY(style, entry)
  if (EntryMatches(entry, type, tier, frequency) && !(entry->vse_Flags & (VSE_FIRST | VSE_LAST))) ++count;
  return count;
}

// Lower tiers go first. The tier is written before each count, so it names the tier the count
// belongs to, or 3 with a result of 0 when all are empty.
int32_t CountEntriesInFirstUsedTier(VideoStyle* style, int32_t type, int32_t* tier, int32_t frequency) {
  for (int32_t t = 1; t <= 3; ++t) {
    if (tier) *tier = t;
    if (const int32_t count = CountEntriesInTier(style, type, t, frequency)) return count;
  }
  return 0;
}

VideoStyleEntry* FindEnabledEntry(VideoStyle* style, int32_t type) {
  FOR_EACH_STYLE_ENTRY(style, entry)
  if ((entry->vse_Flags & VSE_ENABLED) && entry->vse_Type == type) return entry;
  return nullptr;
}

// An entry is pending while its tier is not 0; after ResetStyleEntries each entry is pending
// again, whether enabled or not.
VideoStyleEntry* GetFirstPendingEntry(VideoStyle* style) {
  FOR_EACH_STYLE_ENTRY(style, entry)
  if (entry->vse_Tier != 0) return entry;
  return nullptr;
}

// Looser than EntryMatches: positioned entries count as well, and the tier is not looked at.
static bool AverageMatch(const VideoStyleEntry* entry, int32_t type, int32_t frequency) {
  return (entry->vse_Flags & VSE_ENABLED) && (type == -1 || entry->vse_Type == type) &&
         (frequency == 0 || entry->vse_Frequency == frequency);
}

int32_t GetAverageEntryMinLength(VideoStyle* style, int32_t type, int32_t frequency, int32_t fallback) {
  int64_t sum = 0;
  int64_t count = 0;
  FOR_EACH_STYLE_ENTRY(style, entry) {
    if (!AverageMatch(entry, type, frequency)) continue;
    // An unset minimum enters as the fallback: 200 and an unset one with fallback 100 average to
    // 150.
    sum += entry->vse_MinLength == kStyleLengthUnset ? fallback : entry->vse_MinLength;
    ++count;
  }
  return count ? static_cast<int32_t>(sum / count) : 0;
}

int32_t GetAverageEntryMaxLength(VideoStyle* style, int32_t type, int32_t frequency) {
  int64_t sum = 0;
  int64_t count = 0;
  FOR_EACH_STYLE_ENTRY(style, entry) {
    if (!AverageMatch(entry, type, frequency)) continue;
    // One entry without an upper limit makes an average meaningless, so the result is 0, the same
    // as when nothing matches.
    if (entry->vse_MaxLength == kStyleLengthUnset) return 0;
    sum += entry->vse_MaxLength;
    ++count;
  }
  return count ? static_cast<int32_t>(sum / count) : 0;
}

int64_t SumEntryMinLengths(VideoStyle* style, uint32_t flagMask, int32_t fallback) {
  int64_t sum = 0;
  FOR_EACH_STYLE_ENTRY(style, entry)
  if (entry->vse_Flags & flagMask) sum += entry->vse_MinLength == kStyleLengthUnset ? fallback : entry->vse_MinLength;
  return sum;
}

VideoStyleEntry* PickRandomEntry(VideoStyle* style, int32_t length, int32_t type, bool checkLength) {
  for (int32_t tier = 1; tier <= 3; ++tier) {
    int32_t k = 0;
    FOR_EACH_STYLE_ENTRY(style, entry)
    if (IsEntryEligible(entry, length, type, tier, checkLength)) ++k;
    if (k <= 0) continue;
    // The draw is a number from 0 to k - 1, and the second pass counts down to it: with r = 1 the
    // second eligible entry is returned. Both passes have to use the same test, or the countdown
    // would miss its entry. A higher tier gets its turn only when the lower ones have nothing
    // eligible.
    int32_t r = std::rand() % k;
    FOR_EACH_STYLE_ENTRY(style, entry) {
      if (!IsEntryEligible(entry, length, type, tier, checkLength)) continue;
      if (r-- == 0) return entry;
    }
  }
  return nullptr;
}

int32_t GetRandomEntryLength(ProjektInfo* movie, const VideoStyleEntry* entry) {
  if (!movie || !entry) return 0;
  const int64_t r = movie->pi_Periods;
  // Adding one period makes the upper limit reachable. With 48000 periods, a minimum of 48000 and
  // a maximum of 144000, the span is 144000, which gives 3 steps, so the result is 48000, 96000 or
  // 144000.
  const int64_t span = static_cast<int64_t>(entry->vse_MaxLength) + r - entry->vse_MinLength;
  // A maximum at or below the minimum ends here with the minimum, and a period of 0 never reaches
  // the division.
  if (r <= 0 || r >= span) return entry->vse_MinLength;
  const int64_t seconds = std::rand() % (span / r);
  return static_cast<int32_t>(std::min<int64_t>(INT32_MAX, entry->vse_MinLength + r * seconds));
}

void ResetStyleEntries(VideoStyle* style) {
  FOR_EACH_STYLE_ENTRY(style, entry) {
    entry->vse_Weight = 1.0;
    entry->vse_Tier = 1;
    entry->vse_Target = nullptr;
  }
}

void RaiseEntryWeights(VideoStyle* style) {
  FOR_EACH_STYLE_ENTRY(style, entry) entry->vse_Weight = std::min(1.0, entry->vse_Weight + 0.1);
}

static MarkerListEntry* MarkerOf(MinNode* node) { return reinterpret_cast<MarkerListEntry*>(node); }

int32_t CountBeatsInFirstBar(ProjektInfo* movie, ProjektInfo* media) {
  (void)movie;
  if (!media) return 0;
  int32_t bars = 0;
  int32_t first = 0;
  int32_t second = 0;
  for (MinNode* node = GetHead(&media->pi_CursorList); node && bars < 2; node = GetSucc(node)) {
    if (MarkerOf(node)->mle_Type != kBarMarker) continue;
    (bars++ == 0 ? first : second) = MarkerOf(node)->mle_StartSample;
  }
  if (bars < 2) return 0;
  int32_t beats = 0;
  for (MinNode* node = GetHead(&media->pi_CursorList); node; node = GetSucc(node)) {
    const MarkerListEntry* marker = MarkerOf(node);
    // Both borders are excluded. With bars at 0 and 400 and beats at 100, 200 and 300, the result
    // is 3.
    if (marker->mle_Type == kBeatMarker && marker->mle_StartSample > first && marker->mle_StartSample < second) ++beats;
  }
  return beats;
}

int32_t GetAverageBarLength(ProjektInfo* movie, PlayListEntry* music) {
  if (!movie || !music || !music->ple_SourceProjekt) return -1;
  int64_t average = 0;
  bool have = false;
  bool first = true;
  int32_t previous = 0;
  for (MinNode* node = GetHead(&music->ple_SourceProjekt->pi_CursorList); node; node = GetSucc(node)) {
    const MarkerListEntry* marker = MarkerOf(node);
    if (marker->mle_Type != kBarMarker) continue;
    if (!first) {
      const int64_t d = static_cast<int64_t>(marker->mle_StartSample) - previous;
      // A running mean in which later bars weigh more: distances of 100, 200 and 200 give 100,
      // then 150, then 175.
      average = have ? (d + average) / 2 : d;
      have = true;
    }
    first = false;
    previous = marker->mle_StartSample;
  }
  // Markers lie in the source's time, so the tempo factor brings the mean into the movie's.
  // Without a usable distance, two times pi_Periods stands in; -1 is kept for missing arguments.
  if (average > 0) return UnscaleByTempo(average, GetPlayListEntryTempoFactor(music, 0, movie));
  return static_cast<int32_t>(std::min<int64_t>(INT32_MAX, 2 * static_cast<int64_t>(movie->pi_Periods)));
}

int32_t FindNearestBarOrBeat(ProjektInfo* media, int32_t position, int32_t from, int32_t to, bool beatMayWin) {
  if (!media || (to != -1 && from >= to)) return -1;
  int32_t bar = -1;
  int32_t beat = -1;
  int64_t barDistance = INT64_MAX;
  int64_t beatDistance = INT64_MAX;
  for (MinNode* node = GetHead(&media->pi_CursorList); node; node = GetSucc(node)) {
    const MarkerListEntry* marker = MarkerOf(node);
    const int32_t at = marker->mle_StartSample;
    if (at < from || (to != -1 && at > to)) continue;
    const int64_t distance = std::llabs(static_cast<int64_t>(at) - position);
    if (marker->mle_Type == kBarMarker && distance < barDistance) {
      bar = at;
      barDistance = distance;
    } else if (marker->mle_Type == kBeatMarker && distance < beatDistance) {
      beat = at;
      beatDistance = distance;
    }
  }
  // A bar is preferred: for position 1000 with a bar at 1200 and a beat at 900, the beat wins only
  // with beatMayWin set. Without a bar in the range the beat is returned regardless of it.
  if (bar != -1) return beatMayWin && beat != -1 && beatDistance < barDistance ? beat : bar;
  return beat;
}

int32_t FindNthMarker(ProjektInfo* media, int32_t from, int32_t to, int32_t n, int32_t type) {
  if (!media || (to != -1 && from >= to) || n < 1) return -1;
  int32_t seen = 0;
  for (MinNode* node = GetHead(&media->pi_CursorList); node; node = GetSucc(node)) {
    const MarkerListEntry* marker = MarkerOf(node);
    if (type != -1 && marker->mle_Type != type) continue;
    if (marker->mle_StartSample < from || (to != -1 && marker->mle_StartSample > to)) continue;
    if (++seen == n) return marker->mle_StartSample;
  }
  return -1;
}

// Searches all tracks. The caller frees the array with delete[]; group 0 and a group without sound
// objects give null and a count of 0.
PlayListEntry** CollectGroupSoundObjects(ProjektInfo* movie, int32_t groupId, int32_t* count) {
  if (count) *count = 0;
  if (!movie || groupId == 0) return nullptr;
  std::vector<PlayListEntry*> found;
  for (MinNode* t = GetHead(&movie->pi_SampleInfoList); t; t = GetSucc(t))
    for (MinNode* node = GetHead(&reinterpret_cast<SampleInfo*>(t)->si_PlayListEntryList); node; node = GetSucc(node)) {
      auto* object = reinterpret_cast<PlayListEntry*>(node);
      if (object->ple_GroupId == groupId && (WizardObjectKind(object) & KIND_SOUND)) found.push_back(object);
    }
  if (found.empty()) return nullptr;
  auto* objects = new PlayListEntry*[found.size()];
  std::copy(found.begin(), found.end(), objects);
  if (count) *count = static_cast<int32_t>(found.size());
  return objects;
}

void SetGroupSoundVolume(ProjektInfo* movie, int32_t groupId, double factor) {
  // A factor of exactly -1.0 leaves the volumes alone. With nothing collected, the loop does not
  // run and delete[] on null does nothing.
  if (groupId <= 0 || factor == -1.0) return;
  int32_t count = 0;
  PlayListEntry** objects = CollectGroupSoundObjects(movie, groupId, &count);
  for (int32_t i = 0; i < count; ++i) SetObjectVolumeFloat(objects[i], factor, false);
  delete[] objects;
}

// The result is the factor by which the lengths that are not end-aligned must be multiplied so
// that the whole fits the target. Overlaps are added to the room because overlapping objects share
// playing time. With total 1000, fixed 200, overlaps 100, target 1500 and no inserts: (1500 + 100
// - 200) / 800 = 1.75.
double GetStyleFitFactor(ProjektInfo* movie, SampleInfo* track, int64_t target) {
  if (!movie || !track) return 0;
  int64_t count = 0, total = 0, fixed = 0, inserts = 0, overlaps = 0;
  for (PlayListEntry* o = GetFirstWizardObject(movie); o && (o->ple_WizardFlags & (WIZ_IN_RANGE | WIZ_INSERT));
       o = GetNextVisibleObject(o)) {
    const int64_t length = int64_t{o->ple_EndZeit} - o->ple_StartZeit;
    ++count;
    total += length;
    if (o->ple_WizardFlags & WIZ_END_ALIGNED) fixed += length;
    if (o->ple_WizardFlags & WIZ_INSERT) ++inserts;
    if (count > 1) {
      // The transition into the object: read from the object before it.
      PlayListEntry* before = GetPrevVisibleObject(o);
      CTransitionInfo transition;
      transition.Reset();
      transition.ReadFromObject(before ? before : o);
      const int32_t overlap = transition.ti_OverlapLength == kTransitionLengthDefault
                                  ? transition.GetDefaultOverlapLength(movie)
                                  : transition.ti_OverlapLength;
      overlaps += std::max(0, overlap);
    }
  }
  // 0 tells that nothing can be stretched, and it keeps the division below from a zero divisor.
  if (total - fixed <= 0) return 0;
  const double insertion =
      GetAverageEntryMinLength(GetSelectedVideoStyle(), VSE_TYPE_INSERT, 0, movie->pi_Periods > 0 ? movie->pi_Periods : 48000);
  const double perObject = static_cast<double>(overlaps) / static_cast<double>(std::max<int64_t>(count, 1));
  // Each insert is charged its average minimum length less one average overlap: with target 1500,
  // two inserts of 100 and an overlap of 25, the room is 1500 - (200 - 50) = 1350.
  const double room = std::trunc(static_cast<double>(target) - (insertion * inserts - perObject * inserts));
  return (room + static_cast<double>(overlaps) - static_cast<double>(fixed)) / static_cast<double>(total - fixed);
}

// Markers stored in an Ogg file come first, then the DSP list. Other media without a DSP list keep
// the bars and beats they already have.
void RefreshMusicBeatMarkers(ProjektInfo* media, const char* path) {
  if (!media) return;
  auto removeBarsAndBeats = [media] {
    for (MinNode* node = GetHead(&media->pi_CursorList); node;) {
      // The successor is fetched first because the deletion ends the node's life. Other marker
      // types stay.
      MinNode* next = GetSucc(node);
      MarkerListEntry* marker = MarkerOf(node);
      if (marker->mle_Type == kBarMarker || marker->mle_Type == kBeatMarker) DeleteCursorEntry(media, marker);
      node = next;
    }
  };
  if (path && GetFileType(path) == JX_TYPE_OGG_VORBIS) {
    removeBarsAndBeats();
    if (ReadOggBeatMarkers(media, path)) return;
  }
  if (!GetHead(&media->pi_DspMarkerList)) return;
  removeBarsAndBeats();
  for (MinNode* node = GetHead(&media->pi_DspMarkerList); node; node = GetSucc(node)) {
    const auto* dsp = reinterpret_cast<const DspMarkerEntry*>(node);
    const int32_t type = (dsp->dme_Flags & DME_BAR) ? kBarMarker : (dsp->dme_Flags & DME_QUARTER) ? kBeatMarker : 0;
    if (!type) continue;
    // Positions are unsigned here and signed in the marker, so large ones are capped rather than
    // turned negative.
    CursorPosition at{static_cast<int32_t>(std::min<uint32_t>(dsp->dme_Position, INT32_MAX)), ""};
    NewCursorEntry(media, type, &at, nullptr);
  }
}

int32_t GetTransitionAlignOffset(VideoStyle* style, const VideoStyleEntry* entry, PlayListEntry* object) {
  if (!object) return 0;
  CTransitionInfo transition;
  transition.Reset();
  transition.ReadFromObject(object);
  ProjektInfo* movie = GetProjektOfObject(object);
  int32_t length = transition.ti_OverlapLength;
  if (length == kTransitionLengthDefault) length = transition.GetDefaultOverlapLength(movie);
  if (length <= 0) return 0;
  int32_t mode = style ? style->vs_TransitionBeatAlign : kBeatAlignCenter;
  if (entry && entry->vse_BeatAlign != kBeatAlignUnset) mode = entry->vse_BeatAlign;
  // An overlap of 1000 gives 1000 for left, 500 for centre and 0 for other modes.
  if (mode == kBeatAlignLeft) return length;
  if (mode == kBeatAlignCenter) return length / 2;
  return 0;
}
