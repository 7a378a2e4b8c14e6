/*
 * Copies a guide event's numbers, texts and picture into a block attached to a movie project, and
 * reads the numbers back. StoreProjectEpgInfo creates the block on first use and refills the same
 * one later. Its offsets into the time bytes must match those in GetProgrammeInfoNumbers, so
 * change both together. Empty event texts and unloadable pictures leave the earlier values in
 * place, except for the description.
 */
#include "tv/epg/ProgrammeInfo.h"

#include <cstring>
#include <memory>
#include <string>

#include "project/avd/ProjektDescription.h"
#include "records/Projekt.h"
#include "tv/epg/EpgDataManager.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiStretch.h"
#include "video/pictures/PictureLoaders.h"

namespace {

// Lowest byte first on any machine: 0x01020304 is stored as 04 03 02 01.
void PutU32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetU32(const uint8_t* at) {
  // Each byte is widened before its shift; as a plain int, a high top byte would overflow into the
  // sign.
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// "a<separator>b" when both are set, else the one that is.
std::string Joined(const std::string& a, const char* separator, const std::string& b) {
  if (!a.empty() && !b.empty()) return a + separator + b;
  return a.empty() ? b : a;
}

std::vector<uint8_t> BlockBytes(BITMAPINFOHEADER* block) {
  const DWORD size = block ? GetLpbiTotalSize(block) : 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(block);
  return size ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
}

// The picture file as a packed 120 x 90 picture; empty when it does not load.
std::vector<uint8_t> ProgrammePicture(const char* path) {
  if (!path || !*path) return {};
  BITMAPINFOHEADER* picture = nullptr;
  DWORD flags = 0;
  if (!LoadPictureFileToLpbi(&picture, nullptr, path, &flags) || !picture) return {};
  std::vector<uint8_t> bytes;
  // A picture of the right size keeps its own colour depth; others are scaled to 24 bits.
  if (GetLpbiWidth(picture) == kProgrammePictureWidth && GetLpbiAbsHeight(picture) == kProgrammePictureHeight) {
    bytes = BlockBytes(picture);
  } else {
    BITMAPINFOHEADER* scaled = nullptr;
    if (AllocLpbi(&scaled, kProgrammePictureWidth, kProgrammePictureHeight, 24, 0) && scaled) {
      InitLpbiHeader(scaled, kProgrammePictureWidth, kProgrammePictureHeight, 24, 0, false);
      // If scaling fails the result stays empty, and both pictures are still freed below.
      if (StretchLpbiTo24(picture, scaled, 0, 0, kProgrammePictureWidth, kProgrammePictureHeight))
        bytes = BlockBytes(scaled);
      FreeLpbi(&scaled);
    }
  }
  FreePictureLpbi(picture);
  return bytes;
}

}  // namespace

EpgProgrammeInfo* GetProjectEpgInfo(ProjektInfo* project) {
  return project ? static_cast<EpgProgrammeInfo*>(project->pi_EPGInfo) : nullptr;
}

ProgrammeInfoNumbers GetProgrammeInfoNumbers(const EpgProgrammeInfo& info) {
  ProgrammeInfoNumbers n;
  n.AgeRating = GetU32(info.Time + 0);
  n.Flags = GetU32(info.Time + 4);
  n.Episode = GetU32(info.Time + 8);
  n.Extra = GetU32(info.Time + 12);
  // Going through a signed 32-bit value keeps times before 1970: 0xFFFFFFFF reads as -1, not
  // 4294967295.
  n.Start = static_cast<int32_t>(GetU32(info.Time + 16));
  n.End = static_cast<int32_t>(GetU32(info.Time + 20));
  return n;
}

void StoreProjectEpgInfo(ProjektInfo* project, const TJXEvent& event, const char* channelName) {
  if (!project) return;
  EpgProgrammeInfo* info = GetProjectEpgInfo(project);
  if (!info) {
    info = new EpgProgrammeInfo();
    project->pi_EPGInfo = info;
  }
  PutU32(info->Time + 0, event.word[EPG_WORD_AGE_RATING]);
  PutU32(info->Time + 4, event.word[EPG_WORD_FLAGS]);
  PutU32(info->Time + 8, event.word[EPG_WORD_EPISODE]);
  PutU32(info->Time + 12, event.word[EPG_WORD_EXTRA]);
  PutU32(info->Time + 16, static_cast<uint32_t>(event.start));
  PutU32(info->Time + 20, static_cast<uint32_t>(event.end));
  auto copy = [&](int slot, const std::string& text) {
    if (!text.empty()) info->Texts[slot] = text;
  };
  copy(PROGRAMME_TITLE, event.text[EPG_TEXT_TITLE]);
  copy(PROGRAMME_SUBTITLE, event.text[EPG_TEXT_SUBTITLE]);
  // Assigned even when empty, so an old description never stays beside a new event. The long text
  // is preferred to the short one.
  info->Texts[PROGRAMME_DESCRIPTION] =
      event.text[EPG_TEXT_LONG].empty() ? event.text[EPG_TEXT_SHORT] : event.text[EPG_TEXT_LONG];
  copy(PROGRAMME_THEME, event.text[EPG_TEXT_THEME]);
  copy(PROGRAMME_CATEGORY_GENRE, Joined(event.text[EPG_TEXT_CATEGORY], ": ", event.text[EPG_TEXT_GENRE]));
  copy(PROGRAMME_COUNTRY_YEAR, Joined(event.text[EPG_TEXT_COUNTRY], " ", event.text[EPG_TEXT_YEAR]));
  copy(PROGRAMME_ACTORS, event.text[EPG_TEXT_ACTORS]);
  copy(PROGRAMME_DIRECTOR, event.text[EPG_TEXT_DIRECTOR]);
  copy(PROGRAMME_PRESENTER, event.text[EPG_TEXT_PRESENTER]);
  copy(PROGRAMME_GUESTS, event.text[EPG_TEXT_GUESTS]);
  // Null keeps the earlier channel name, but an empty name overwrites it.
  if (channelName) info->Texts[PROGRAMME_CHANNEL] = channelName;
  std::vector<uint8_t> picture = ProgrammePicture(event.name);
  if (!picture.empty()) info->Picture = std::move(picture);
}

// A result of 1 says that a project was given, not that it had a block.
int FreeProjectEpgInfo(ProjektInfo* project) {
  if (!project) return 0;
  FreeProjektEpgInfo(project);
  return 1;
}
