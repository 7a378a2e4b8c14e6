/*
 * Turns what is known about a song or a recorded programme into the text, position and length of a
 * title. Song data hangs on arrangement objects as a registered attachment, while programme data
 * is read from the EPG block of the object's source project. Both become rows to choose from and,
 * filtered by a bit mask, one text with line breaks. A source is looked up by its overlap in time
 * with the title, and a finished title can then be repeated over similar objects of the source's
 * track, each copy getting its own text and length.
 */
#include "titles/dialogs/TitleFileInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "model/edit/BlockOperations.h"
#include "model/records/Lookups.h"
#include "model/records/RecordAttachments.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"
#include "project/avd/VideoDescription.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "titles/ttl/TitleRecord.h"
#include "titles/ttl/TitleRender.h"
#include "titles/ttl/TitleTemplates.h"
#include "video/pictures/PictureProjects.h"

namespace title_file_info_impl {

// A mask: one matching bit in ObjectKind is enough.
constexpr uint32_t kAudioKinds = 0x23;
constexpr uint32_t kVideoKind = 0x10;
// Seconds a moving title over a recording takes per picture it crosses,
// and the least it lasts.
constexpr double kSecondsPerPicture = 7;
constexpr int32_t kLeastSeconds = 5;
constexpr UINT kArtistsLabel = 3619;
constexpr UINT kAlbumLabel = 3620;
constexpr UINT kEpisodeFormat = 5836;

// Negative until the kind is registered; GetSongInfo then reports no song instead of asking for an
// attachment.
AttachmentId g_songKind = -1;

// Gives an empty string when the resource is not there; longer texts are cut to the buffer.
std::string StringOf(UINT id) {
  char text[512] = {};
  return LoadString(nullptr, id, text, sizeof text) > 0 ? std::string(text) : std::string();
}

// A record whose three texts are all empty counts the same as no record.
bool HasText(const TitleSongInfo* song) {
  return song && (!song->name.empty() || !song->artists.empty() || !song->album.empty());
}

// Ends are exclusive: 0 to 100 and 100 to 200 only touch and do not overlap.
bool Overlaps(const PlayListEntry* a, const PlayListEntry* b) {
  return a->ple_StartZeit < b->ple_EndZeit && b->ple_StartZeit < a->ple_EndZeit;
}

// The first line gets no line break before it, so callers can append without knowing whether
// anything came earlier.
std::string Line(const std::string& text, const std::string& line) { return text.empty() ? line : text + "\n" + line; }

}  // namespace title_file_info_impl

using namespace title_file_info_impl;

ServiceSlot<TitleFileInfoServices>& TitleFileInfoServiceSlot() {
  static ServiceSlot<TitleFileInfoServices> slot;
  return slot;
}

void InstallSongInfoAttachment() {
  AttachmentKind<PlayListEntry> kind;
  kind.name = "song information";
  kind.copy = [](const PlayListEntry* from, PlayListEntry* to, uint32_t) {
    // The target's former record is freed first, so a target whose source has no song ends up
    // without one. Otherwise it gets a record of its own, as each object frees its data
    // separately.
    delete static_cast<TitleSongInfo*>(TakeAttachmentData(to, g_songKind));
    if (auto* song = static_cast<const TitleSongInfo*>(GetAttachmentData(from, g_songKind)))
      SetAttachmentData(to, g_songKind, new TitleSongInfo(*song));
  };
  kind.free = [](PlayListEntry* object) {
    delete static_cast<TitleSongInfo*>(TakeAttachmentData(object, g_songKind));
  };
  // The callbacks read the id when they run, not when they are built, so they can be set up before
  // it exists.
  g_songKind = RegisterAttachmentKind(kind);
}

// The record stays owned by the object; the pointer is invalid once SetSongInfo replaces it.
const TitleSongInfo* GetSongInfo(const PlayListEntry* object) {
  if (!object || g_songKind < 0) return nullptr;
  return static_cast<const TitleSongInfo*>(GetAttachmentData(object, g_songKind));
}

void SetSongInfo(PlayListEntry* object, const TitleSongInfo& song) {
  if (!object) return;
  if (g_songKind < 0) InstallSongInfoAttachment();
  // The new copy is made before the old record is deleted, so the argument may be the object's own
  // current record.
  delete static_cast<TitleSongInfo*>(SetAttachmentData(object, g_songKind, new TitleSongInfo(song)));
}

// Lists only fields that hold something. Each row carries the bit that BuildInfoText takes for the
// same field.
std::vector<TitleInfoRow> TitleInfoRows(const TitleSongInfo* song, const TitleRecordingInfo* recording) {
  std::vector<TitleInfoRow> rows;
  auto add = [&](bool present, uint32_t bit, UINT text) {
    if (present) rows.push_back({bit, text});
  };
  if (song) {
    add(!song->name.empty(), kInfoSongName, 6230);
    add(!song->artists.empty(), kInfoArtists, 3619);
    add(!song->album.empty(), kInfoAlbum, 3620);
  }
  if (recording) {
    const TitleRecordingInfo& r = *recording;
    add(!r.name.empty(), kInfoProgramme, 6219);
    add(!r.subtitle.empty(), kInfoSubtitle, 6220);
    add(!r.description.empty(), kInfoDescription, 6221);
    add(!r.theme.empty(), kInfoTheme, 6222);
    add(!r.category.empty(), kInfoCategory, 6223);
    add(!r.countryYear.empty(), kInfoCountryYear, 6224);
    add(!r.actors.empty(), kInfoActors, 6225);
    add(!r.director.empty(), kInfoDirector, 6226);
    add(!r.host.empty(), kInfoHost, 6227);
    add(!r.guests.empty(), kInfoGuests, 6228);
    add(r.episode > 0, kInfoEpisode, 6229);
  }
  return rows;
}

// A field appears only if its bit is set and it has content. With name "Blue" and artists "Ann"
// the text is "Blue", then a line with the artists label, a colon and "Ann"; without the name's
// bit it starts at the artists line.
std::string BuildInfoText(const TitleSongInfo* song, const TitleRecordingInfo* recording, uint32_t bits) {
  std::string text;
  if (song) {
    if ((bits & kInfoSongName) && !song->name.empty()) text = song->name;
    if ((bits & kInfoArtists) && !song->artists.empty()) text = Line(text, StringOf(kArtistsLabel) + ": " + song->artists);
    if ((bits & kInfoAlbum) && !song->album.empty()) text = Line(text, StringOf(kAlbumLabel) + ": " + song->album);
  }
  if (recording) {
    const TitleRecordingInfo& r = *recording;
    // Assigns instead of appending, so the programme name replaces song lines built above;
    // ApplyToSimilarObjects passes only one of the two records.
    if ((bits & kInfoProgramme) && !r.name.empty()) text = r.name;
    auto item = [&](uint32_t bit, const std::string& value) {
      if ((bits & bit) && !value.empty()) text = Line(text, value);
    };
    item(kInfoSubtitle, r.subtitle);
    item(kInfoTheme, r.theme);
    if ((bits & kInfoEpisode) && r.episode > 0) {
      char episode[128];
      // The string resource serves as the format and must hold exactly one integer conversion.
      std::snprintf(episode, sizeof episode, StringOf(kEpisodeFormat).c_str(), r.episode);
      text = Line(text, episode);
    }
    item(kInfoDescription, r.description);
    item(kInfoCountryYear, r.countryYear);
    item(kInfoCategory, r.category);
    item(kInfoActors, r.actors);
    item(kInfoDirector, r.director);
    item(kInfoHost, r.host);
    item(kInfoGuests, r.guests);
  }
  return text;
}

// Pass null for out to ask only whether there is information; on false, out stays untouched.
bool GetRecordingInfo(const PlayListEntry* object, TitleRecordingInfo* out) {
  if (!object || !(ObjectKind(object) & kVideoKind) || !object->ple_SourceProjekt) return false;
  const auto* epg = static_cast<const EpgProgrammeInfo*>(object->ple_SourceProjekt->pi_EPGInfo);
  if (!epg) return false;
  TitleRecordingInfo r;
  // The order must match that of the EPG texts, since they are assigned by index.
  std::string* texts[] = {&r.name,        &r.subtitle, &r.description, &r.theme, &r.category, &r.countryYear,
                          &r.actors,      &r.director, &r.host,        &r.guests, &r.further};
  for (size_t i = 0; i < std::size(texts) && i < static_cast<size_t>(kEpgTextCount); ++i) *texts[i] = epg->Texts[i];
  // The episode: the third little-endian word of the time fields.
  const uint8_t* word = epg->Time + 8;
  // Put together byte by byte, independent of alignment: 05 01 00 00 gives 261.
  const uint32_t episode = word[0] | word[1] << 8 | word[2] << 16 | static_cast<uint32_t>(word[3]) << 24;
  // Values beyond the signed range become 0, which counts as no episode.
  r.episode = episode <= 0x7FFFFFFF ? static_cast<int32_t>(episode) : 0;
  // Information without a row to offer counts as none; the text in further has no row and does not
  // suffice alone.
  if (TitleInfoRows(nullptr, &r).empty()) return false;
  if (out) *out = r;
  return true;
}

bool HasRecordingInfo(const PlayListEntry* object, const PlayListEntry* title, bool overlap) {
  if (!object || object == title) return false;
  if (overlap && (!title || !Overlaps(object, title))) return false;
  return GetRecordingInfo(object, nullptr);
}

// The source decides the kind, recording before song, so a title made from a programme is not
// repeated over songs.
bool HasSameInfoKind(ProjektInfo* movie, PlayListEntry* object, const PlayListEntry* source,
                     const PlayListEntry* title, bool overlap) {
  if (!source) return false;
  if (GetRecordingInfo(source, nullptr)) return HasRecordingInfo(object, title, overlap);
  return HasSongInfo(movie, object, title, overlap);
}

bool HasSongInfo(ProjektInfo* movie, PlayListEntry* object, const PlayListEntry* title, bool overlap) {
  if (!object || !(ObjectKind(object) & kAudioKinds)) return false;
  if (overlap && (!title || !Overlaps(object, title))) return false;
  if (movie && GetLinkedObjectAbove(movie, object)) return false;
  // Group 0 means ungrouped, so two ungrouped objects are not taken for members of one group.
  if (title && title->ple_GroupId != 0 && object->ple_GroupId == title->ple_GroupId) return false;
  return HasText(GetSongInfo(object));
}

// With several candidates the first in track order, then object order, wins.
PlayListEntry* FindFileInfoSource(ProjektInfo* movie, const PlayListEntry* title) {
  if (!movie || !title) return nullptr;
  SampleInfo* own = GetTrackOfObject(movie, title);
  for (SampleInfo* track : TracksOf(movie)) {
    if (track == own) continue;
    for (PlayListEntry* o : ObjectsOf(track))
      if (HasSongInfo(movie, o, title, true) || HasRecordingInfo(o, title, true)) return o;
  }
  return nullptr;
}

namespace title_file_info_impl {

// Without a movie the end fields are set directly and must agree: start 1000 and length 500 give
// end 1500.
void SetTitleLength(PlayListEntry* title, ProjektInfo* movie, int32_t length) {
  if (movie) {
    TitleLengthAdjuster adjuster;
    adjuster.Prepare(movie, title);
    adjuster.Apply(length);
    return;
  }
  title->ple_EndZeit = title->ple_StartZeit + length;
  title->ple_EndSample = title->ple_StartSample + length;
  title->ple_TempEndZeit = title->ple_EndZeit;
}

// A moving title over a recording: as long as its text takes to cross the
// monitor at seven seconds a picture, at least five seconds.
void AdaptMovingTitleLength(PlayListEntry* title, ProjektInfo* movie, HWND control) {
  if (!control || title->ple_TitleScrollFlags == 0) return;
  const SIZE monitor = GetTitleMonitorSize();
  const int unit = TitleLayoutUnitHeight();
  if (unit <= 0) return;
  // The layout has the monitor's proportions: a unit height of 240 on a 640 by 480 monitor gives a
  // width of 320.
  const RECT layout{0, 0,
                    monitor.cx > 0 && monitor.cy > 0
                        ? static_cast<LONG>(std::lround(static_cast<double>(unit) * monitor.cx / monitor.cy))
                        : 0,
                    unit};
  HDC screen = GetDC(nullptr);
  const SIZE text = MeasureTitleText(control, screen, layout, title);
  if (screen) ReleaseDC(nullptr, screen);
  // Converts layout units to monitor pixels, so that extent and span below can be compared.
  const double scale = static_cast<double>(monitor.cy) / unit;
  const bool horizontal = (title->ple_TitleScrollFlags & kTitleMovesHorizontally) != 0;
  const double span = horizontal ? monitor.cx : monitor.cy;
  const double extent = (horizontal ? text.cx : text.cy) * scale;
  if (!(span > 0) || !(extent > 0)) return;
  const int32_t rate = movie && movie->pi_Periods > 0 ? movie->pi_Periods : 48000;
  // Text 960 pixels high on a 480 pixel monitor crosses two pictures: 14 seconds. Half a picture
  // gives 3.5, rounded to 4 and raised to 5.
  const double seconds = std::max<double>(kLeastSeconds, std::round(kSecondsPerPicture * extent / span));
  // A length beyond what the arrangement counts stays as it is.
  const double length = seconds * rate;
  if (length > 0x7FFFFFFF) return;
  SetTitleLength(title, movie, static_cast<int32_t>(length));
}

}  // namespace title_file_info_impl

// A recording leaves the title's start alone and changes only the length of a moving title. A song
// moves the title to its own start and gives it its length; other sources change nothing.
void AdaptTitleLength(PlayListEntry* source, PlayListEntry* title, ProjektInfo* movie, HWND control) {
  if (!source || !title) return;
  if (GetRecordingInfo(source, nullptr)) {
    AdaptMovingTitleLength(title, movie, control);
    return;
  }
  if (!(ObjectKind(source) & kAudioKinds)) return;
  const int32_t length = source->ple_EndZeit - source->ple_StartZeit;
  // Song 2000 to 5000, title 500 to 1500: the shift of 1500 puts the title at 2000 to 3000, then
  // the length of 3000 ends it at 5000. The shift comes first because the length counts from the
  // start.
  const int32_t shift = source->ple_StartZeit - title->ple_StartZeit;
  title->ple_StartZeit += shift;
  title->ple_StartSample += shift;
  title->ple_EndZeit += shift;
  title->ple_EndSample += shift;
  title->ple_TempEndZeit = title->ple_EndZeit;
  // In a movie the length changes by the arranger's rules, keeping the look.
  SetTitleLength(title, movie, length);
}

// Returns the number of copies made, 0 when either object is on no track of the movie.
int32_t ApplyToSimilarObjects(ProjektInfo* movie, PlayListEntry* source, PlayListEntry* title, uint32_t bits) {
  SampleInfo* sourceTrack = movie ? GetTrackOfObject(movie, source) : nullptr;
  SampleInfo* titleTrack = movie ? GetTrackOfObject(movie, title) : nullptr;
  if (!sourceTrack || !titleTrack) return 0;
  const bool recording = GetRecordingInfo(source, nullptr);
  // Collected before anything is duplicated, so new objects cannot disturb the walk over the
  // track.
  std::vector<PlayListEntry*> similar;
  for (PlayListEntry* o : ObjectsOf(sourceTrack))
    if (o != source && HasSameInfoKind(movie, o, source, title, false)) similar.push_back(o);
  // The tracks that must be free where a copy goes: the title's, and those
  // of the other objects of its group.
  std::set<SampleInfo*> tracks{titleTrack};
  if (title->ple_GroupId != 0)
    for (SampleInfo* track : TracksOf(movie))
      for (PlayListEntry* o : ObjectsOf(track))
        if (o != title && o->ple_GroupId == title->ple_GroupId) tracks.insert(track);
  int32_t made = 0;
  for (PlayListEntry* s : similar) {
    // One occupied track anywhere within the object's span is enough to skip it.
    if (std::any_of(tracks.begin(), tracks.end(), [&](SampleInfo* track) {
          return FindObjectOverlapping(movie, track, s->ple_StartZeit, s->ple_EndZeit) != nullptr;
        }))
      continue;
    const int32_t before = titleTrack->si_PlayListEntries;
    DuplicateObjectShifted(titleTrack, title, s->ple_StartZeit - title->ple_StartZeit);
    // An unchanged count means that no copy was made.
    if (titleTrack->si_PlayListEntries == before) continue;
    PlayListEntry* copy = nullptr;
    // The copy is recognised by its start time and its title record, as the duplication's result
    // is not used.
    for (PlayListEntry* o : ObjectsOf(titleTrack))
      if (o != title && o->ple_StartZeit == s->ple_StartZeit && GetTitleRecord(o)) copy = o;
    if (!copy) continue;
    copy->ple_GroupId = 0;
    copy->ple_Flags &= ~PLE_SELECTED;
    TitleRecordingInfo info;
    const bool ofRecording = recording && GetRecordingInfo(s, &info);
    // The text must be in place before AdaptTitleLength, which measures it for a moving title.
    SetTitleTextFromString(movie, copy,
                           BuildInfoText(ofRecording ? nullptr : GetSongInfo(s), ofRecording ? &info : nullptr, bits)
                               .c_str(),
                           true);
    FlushPictureObjectCache(copy, 0);
    // Only the recording branch measures text, so the edit control is loaded with the copy only
    // then.
    AdaptTitleLength(s, copy, movie, ofRecording ? LoadTitleIntoMainRichEdit(copy) : nullptr);
    if (TitleObjectRecord* r = GetTitleRecord(copy)) r->tr_Flags |= kTitleFromFileInfo;
    ++made;
  }
  return made;
}
