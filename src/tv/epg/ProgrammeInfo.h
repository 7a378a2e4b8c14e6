// The programme guide's information about a recorded programme, kept with
// the recording's movie (`pi_EPGInfo`, an `EpgProgrammeInfo`) and in its
// description file. The eleven texts, in their file order: title, subtitle,
// description, theme, category and genre, country and year, actors,
// director, presenter, guests, channel. The 24 bytes of time fields hold,
// as 32-bit little-endian words: age rating, flags, episode, extra, start
// and end (seconds since 1970 UTC).
#pragma once

#include <cstdint>
#include <ctime>

#include "project/avd/VideoDescription.h"
#include "tv/dvb/DvbTypes.h"

struct ProjektInfo;

enum ProgrammeInfoText {
  PROGRAMME_TITLE = 0,
  PROGRAMME_SUBTITLE,
  PROGRAMME_DESCRIPTION,
  PROGRAMME_THEME,
  PROGRAMME_CATEGORY_GENRE,
  PROGRAMME_COUNTRY_YEAR,
  PROGRAMME_ACTORS,
  PROGRAMME_DIRECTOR,
  PROGRAMME_PRESENTER,
  PROGRAMME_GUESTS,
  PROGRAMME_CHANNEL,
};

constexpr int kProgrammePictureWidth = 120;
constexpr int kProgrammePictureHeight = 90;

struct ProgrammeInfoNumbers {
  uint32_t AgeRating = 0, Flags = 0, Episode = 0, Extra = 0;
  time_t Start = 0, End = 0;
};

// The project's block, or null.
EpgProgrammeInfo* GetProjectEpgInfo(ProjektInfo* project);
// Fills the project's block from the event and the channel name (may be
// null); the picture file the event names becomes a 120 x 90 picture.
void StoreProjectEpgInfo(ProjektInfo* project, const TJXEvent& event, const char* channelName);
// 0 for a null project; frees the block.
int FreeProjectEpgInfo(ProjektInfo* project);
ProgrammeInfoNumbers GetProgrammeInfoNumbers(const EpgProgrammeInfo& info);
