// A title filled with the information of the media it stands over: the
// song of a sound object (name of the piece, artists, album) or the
// programme data of a recorded video, item by item, with the title's length
// adapted to the object; the same for every similar object of that track,
// each with a copy of the title.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/system/ServiceSlot.h"
#include "platform/win/WinTypes.h"

class CWnd;
struct EpgProgrammeInfo;
struct PlayListEntry;
struct ProjektInfo;

// What the file information asks of the programme guide.
struct TitleFileInfoServices {
  // Shows a recording's programme guide information, modal and read-only.
  void (*showRecordingDetails)(CWnd* parent, const EpgProgrammeInfo* info) = nullptr;
};
ServiceSlot<TitleFileInfoServices>& TitleFileInfoServiceSlot();

// The song of a sound object, hung on the object (made, copied and freed
// with it).
struct TitleSongInfo {
  std::string name, artists, album;
};
const TitleSongInfo* GetSongInfo(const PlayListEntry* object);
void SetSongInfo(PlayListEntry* object, const TitleSongInfo& song);
void InstallSongInfoAttachment();

// The programme data of a recording.
struct TitleRecordingInfo {
  std::string name, subtitle, description, theme, category, countryYear, actors, director, host, guests, further;
  int32_t episode = 0;
};

// The item bits.
enum TitleInfoItem : uint32_t {
  kInfoSongName = 1,
  kInfoArtists = 2,
  kInfoAlbum = 4,
  kInfoProgramme = 8,
  kInfoSubtitle = 16,
  kInfoDescription = 32,
  kInfoTheme = 64,
  kInfoCountryYear = 128,
  kInfoCategory = 256,
  kInfoHost = 512,
  kInfoGuests = 1024,
  kInfoDirector = 2048,
  kInfoActors = 4096,
  kInfoEpisode = 8192,
};

// The rows the list offers: the bit and its string number, in the list's
// order, only for the texts present.
struct TitleInfoRow {
  uint32_t bit;
  UINT text;
};
std::vector<TitleInfoRow> TitleInfoRows(const TitleSongInfo* song, const TitleRecordingInfo* recording);
// The title's text of the checked items, lines separated by "\n".
std::string BuildInfoText(const TitleSongInfo* song, const TitleRecordingInfo* recording, uint32_t bits);

// The programme data of a video whose media project was recorded with
// them; false for other objects and for data without any item.
bool GetRecordingInfo(const PlayListEntry* object, TitleRecordingInfo* out);
// A video with recording information, overlapping the title in time when
// overlap is asked.
bool HasRecordingInfo(const PlayListEntry* object, const PlayListEntry* title, bool overlap);
// The same kind of information as the source has (song or recording).
bool HasSameInfoKind(ProjektInfo* movie, PlayListEntry* object, const PlayListEntry* source,
                     const PlayListEntry* title, bool overlap);

// A sound object with song information (overlapping the title in time when
// overlap is asked), no linked object above it and not in the title's group.
bool HasSongInfo(ProjektInfo* movie, PlayListEntry* object, const PlayListEntry* title, bool overlap);
// The first object on another track than the title's with information
// overlapping the title, or null.
PlayListEntry* FindFileInfoSource(ProjektInfo* movie, const PlayListEntry* title);
// The title over a sound object starts with it and is as long; in the
// movie given, its length changes through the title length adjuster. A
// moving title over a recording lasts 7 seconds per picture its text
// (measured in the edit control) runs through, at least 5; a still one
// keeps its length.
void AdaptTitleLength(PlayListEntry* source, PlayListEntry* title, ProjektInfo* movie = nullptr,
                      HWND control = nullptr);
// Every other object of the source's track with the same kind of
// information gets a copy of the title at its start with its own text,
// unless the title's track (or, for a title of a group, the track of an
// object of the group) is taken in its time; the copies are marked as made
// from file information. The number of copies made.
int32_t ApplyToSimilarObjects(ProjektInfo* movie, PlayListEntry* source, PlayListEntry* title, uint32_t bits);
