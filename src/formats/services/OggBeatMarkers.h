// Bar and beat markers kept in the Vorbis comments of an Ogg Vorbis file:
// "JXSTUDIO_BARS" and "JXSTUDIO_BEATS", each a list of positions in sample
// frames of the file, decimal, separated by commas (spaces around them are
// allowed). Several comments of one name add up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ProjektInfo;

constexpr const char* JX_VORBIS_BAR_MARKERS = "JXSTUDIO_BARS";
constexpr const char* JX_VORBIS_BEAT_MARKERS = "JXSTUDIO_BEATS";
// The most markers one file gives; the rest are not read.
constexpr size_t JX_OGG_MAX_BEAT_MARKERS = 20000;

// The positions of one comment value; false (and nothing added) when any
// piece is not a position from 0 to 2147483647.
bool JxParseBeatMarkerList(const std::string& value, std::vector<int32_t>& positions);

// Adds the file's bar markers (marker type 7) and beat markers (type 8) to
// the media project. Non-zero when markers were read; 0 for a file that
// cannot be read as Ogg Vorbis, one without such comments, or a project
// that is not a media project. A damaged comment is left out whole.
int32_t ReadOggBeatMarkers(ProjektInfo* projekt, const char* path);
