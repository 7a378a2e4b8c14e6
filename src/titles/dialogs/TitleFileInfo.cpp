#include "titles/dialogs/TitleFileInfo.h"

#include <cstdio>

#include "model/edit/BlockOperations.h"
#include "model/records/Lookups.h"
#include "model/records/RecordAttachments.h"
#include "platform/win/StringTable.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "titles/ttl/TitleRecord.h"
#include "titles/ttl/TitleTemplates.h"
#include "video/pictures/PictureProjects.h"

namespace title_file_info_impl {

constexpr uint32_t kAudioKinds = 0x23;
constexpr UINT kArtistsLabel = 3619;
constexpr UINT kAlbumLabel = 3620;
constexpr UINT kEpisodeFormat = 5836;

AttachmentId g_songKind = -1;

std::string StringOf(UINT id) {
  char text[512] = {};
  return LoadString(nullptr, id, text, sizeof text) > 0 ? std::string(text) : std::string();
}

bool HasText(const TitleSongInfo* song) {
  return song && (!song->name.empty() || !song->artists.empty() || !song->album.empty());
}

bool Overlaps(const PlayListEntry* a, const PlayListEntry* b) {
  return a->ple_StartZeit < b->ple_EndZeit && b->ple_StartZeit < a->ple_EndZeit;
}

std::string Line(const std::string& text, const std::string& line) { return text.empty() ? line : text + "\n" + line; }

}  // namespace title_file_info_impl

using namespace title_file_info_impl;

void InstallSongInfoAttachment() {
  AttachmentKind<PlayListEntry> kind;
  kind.name = "song information";
  kind.copy = [](const PlayListEntry* from, PlayListEntry* to, uint32_t) {
    delete static_cast<TitleSongInfo*>(TakeAttachmentData(to, g_songKind));
    if (auto* song = static_cast<const TitleSongInfo*>(GetAttachmentData(from, g_songKind)))
      SetAttachmentData(to, g_songKind, new TitleSongInfo(*song));
  };
  kind.free = [](PlayListEntry* object) {
    delete static_cast<TitleSongInfo*>(TakeAttachmentData(object, g_songKind));
  };
  g_songKind = RegisterAttachmentKind(kind);
}

const TitleSongInfo* GetSongInfo(const PlayListEntry* object) {
  if (!object || g_songKind < 0) return nullptr;
  return static_cast<const TitleSongInfo*>(GetAttachmentData(object, g_songKind));
}

void SetSongInfo(PlayListEntry* object, const TitleSongInfo& song) {
  if (!object) return;
  if (g_songKind < 0) InstallSongInfoAttachment();
  delete static_cast<TitleSongInfo*>(SetAttachmentData(object, g_songKind, new TitleSongInfo(song)));
}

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

std::string BuildInfoText(const TitleSongInfo* song, const TitleRecordingInfo* recording, uint32_t bits) {
  std::string text;
  if (song) {
    if ((bits & kInfoSongName) && !song->name.empty()) text = song->name;
    if ((bits & kInfoArtists) && !song->artists.empty()) text = Line(text, StringOf(kArtistsLabel) + ": " + song->artists);
    if ((bits & kInfoAlbum) && !song->album.empty()) text = Line(text, StringOf(kAlbumLabel) + ": " + song->album);
  }
  if (recording) {
    const TitleRecordingInfo& r = *recording;
    if ((bits & kInfoProgramme) && !r.name.empty()) text = r.name;
    auto item = [&](uint32_t bit, const std::string& value) {
      if ((bits & bit) && !value.empty()) text = Line(text, value);
    };
    item(kInfoSubtitle, r.subtitle);
    item(kInfoTheme, r.theme);
    if ((bits & kInfoEpisode) && r.episode > 0) {
      char episode[128];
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

bool HasSongInfo(ProjektInfo* movie, PlayListEntry* object, const PlayListEntry* title, bool overlap) {
  if (!object || !(ObjectKind(object) & kAudioKinds)) return false;
  if (overlap && (!title || !Overlaps(object, title))) return false;
  if (movie && GetLinkedObjectAbove(movie, object)) return false;
  if (title && title->ple_GroupId != 0 && object->ple_GroupId == title->ple_GroupId) return false;
  return HasText(GetSongInfo(object));
}

PlayListEntry* FindFileInfoSource(ProjektInfo* movie, const PlayListEntry* title) {
  if (!movie || !title) return nullptr;
  SampleInfo* own = GetTrackOfObject(movie, title);
  for (SampleInfo* track : TracksOf(movie)) {
    if (track == own) continue;
    for (PlayListEntry* o : ObjectsOf(track))
      if (HasSongInfo(movie, o, title, true)) return o;
  }
  return nullptr;
}

void AdaptTitleLength(PlayListEntry* source, PlayListEntry* title, ProjektInfo* movie) {
  if (!source || !title || !(ObjectKind(source) & kAudioKinds)) return;
  const int32_t length = source->ple_EndZeit - source->ple_StartZeit;
  const int32_t shift = source->ple_StartZeit - title->ple_StartZeit;
  title->ple_StartZeit += shift;
  title->ple_StartSample += shift;
  title->ple_EndZeit += shift;
  title->ple_EndSample += shift;
  title->ple_TempEndZeit = title->ple_EndZeit;
  // In a movie the length changes by the arranger's rules, keeping the look.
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

int32_t ApplyToSimilarObjects(ProjektInfo* movie, PlayListEntry* source, PlayListEntry* title, uint32_t bits) {
  SampleInfo* sourceTrack = movie ? GetTrackOfObject(movie, source) : nullptr;
  SampleInfo* titleTrack = movie ? GetTrackOfObject(movie, title) : nullptr;
  if (!sourceTrack || !titleTrack) return 0;
  std::vector<PlayListEntry*> similar;
  for (PlayListEntry* o : ObjectsOf(sourceTrack))
    if (o != source && HasSongInfo(movie, o, title, false)) similar.push_back(o);
  int32_t made = 0;
  for (PlayListEntry* s : similar) {
    if (FindObjectOverlapping(movie, titleTrack, s->ple_StartZeit, s->ple_EndZeit)) continue;
    const int32_t before = titleTrack->si_PlayListEntries;
    DuplicateObjectShifted(titleTrack, title, s->ple_StartZeit - title->ple_StartZeit);
    if (titleTrack->si_PlayListEntries == before) continue;
    PlayListEntry* copy = nullptr;
    for (PlayListEntry* o : ObjectsOf(titleTrack))
      if (o != title && o->ple_StartZeit == s->ple_StartZeit && GetTitleRecord(o)) copy = o;
    if (!copy) continue;
    copy->ple_GroupId = 0;
    copy->ple_Flags &= ~PLE_SELECTED;
    SetTitleTextFromString(movie, copy, BuildInfoText(GetSongInfo(s), nullptr, bits).c_str(), true);
    FlushPictureObjectCache(copy, 0);
    AdaptTitleLength(s, copy, movie);
    if (TitleObjectRecord* r = GetTitleRecord(copy)) r->tr_Flags |= kTitleFromFileInfo;
    ++made;
  }
  return made;
}
