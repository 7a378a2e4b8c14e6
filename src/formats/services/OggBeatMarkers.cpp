/*
 * Turns the bar and beat position lists in a file's Vorbis comments into cursor entries of a media
 * project. ReadOggBeatMarkers sorts the comments by name into two vectors through
 * JxParseBeatMarkerList, then creates the entries, bars first. A damaged list adds nothing, while
 * the other comments still count.
 */
#include "formats/services/OggBeatMarkers.h"

#include "formats/tags/VorbisComments.h"
#include "records/Marker.h"
#include "model/records/Markers.h"
#include "records/Projekt.h"

#include <cctype>
#include <cstring>
#include <strings.h>

bool JxParseBeatMarkerList(const std::string& value, std::vector<int32_t>& positions) {
  std::vector<int32_t> parsed;
  size_t at = 0;
  // The bound includes the end of the text, so "10," yields an empty last piece and fails, as does
  // an empty value.
  while (at <= value.size()) {
    size_t end = value.find(',', at);
    if (end == std::string::npos) end = value.size();
    size_t first = at, last = end;
    while (first < last && std::isspace(static_cast<unsigned char>(value[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(value[last - 1]))) --last;
    // At most ten characters keep number far inside int64_t until the INT32_MAX test below.
    if (first == last || last - first > 10) return false;
    int64_t number = 0;
    for (size_t i = first; i < last; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(value[i]))) return false;
      number = number * 10 + (value[i] - '0');
    }
    if (number > INT32_MAX) return false;
    parsed.push_back(static_cast<int32_t>(number));
    at = end + 1;
  }
  positions.insert(positions.end(), parsed.begin(), parsed.end());
  return true;
}

int32_t ReadOggBeatMarkers(ProjektInfo* projekt, const char* path) {
  if (!projekt || projekt->pi_Type != PROJEKT_MEDIA || !path) return 0;
  VorbisCommentList comments;
  if (!ReadVorbisCommentsFromFile(path, comments)) return 0;
  std::vector<int32_t> bars, beats;
  for (const auto& [name, value] : comments) {
    if (strcasecmp(name.c_str(), JX_VORBIS_BAR_MARKERS) == 0) JxParseBeatMarkerList(value, bars);
    else if (strcasecmp(name.c_str(), JX_VORBIS_BEAT_MARKERS) == 0) JxParseBeatMarkerList(value, beats);
  }
  size_t added = 0;
  const std::pair<const std::vector<int32_t>*, int32_t> kinds[] = {{&bars, MARKER_BPM_BAR},
                                                                   {&beats, MARKER_BPM_QUARTER}};
  for (const auto& [list, type] : kinds)
    for (int32_t position : *list) {
      // The limit is shared by both kinds: bars use it up first, and an entry that could not be
      // made does not count.
      if (added >= JX_OGG_MAX_BEAT_MARKERS) break;
      CursorPosition at{position, ""};
      if (NewCursorEntry(projekt, type, &at, nullptr)) ++added;
    }
  return added > 0 ? 1 : 0;
}
