// What the database search asks for, turned into a condition: the quick
// search (one text in the main text columns, for the chosen media kinds) or
// up to three expert rows (field, comparison, value) joined by AND or OR.
#pragma once

#include "jxdba/read/Conditions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace jxdba {

// The fields of an expert row, by the id of their text.
enum DBSearchField : uint32_t {
  kSearchNone = 6280,
  kSearchArtists = 6274,
  kSearchTitle = 6285,
  kSearchLength = 6316,
  kSearchAlbums = 6275,
  kSearchYear = 6268,
  kSearchGenres = 6279,
  kSearchDiscType = 6325,
  kSearchPath = 6318,
  kSearchComment = 6319,
  kSearchLastModified = 6321,
  kSearchCreationDate = 6327,
  kSearchFileCreationDate = 6335,
  kSearchContent = 6310,
  kSearchType = 6284,
  kSearchVolumeName = 6322,
  kSearchVolumeNumber = 6323,
  kSearchRating = 6336,
  kSearchTempo = 6324,
  kSearchDimensions = 6326,
  kSearchInfo = 6333,
  kSearchKBit = 6283,
};

// Comparison codes of a row.
enum : int { kCmpEquals = 0, kCmpNotEqual = 1, kCmpSmaller = 2, kCmpLarger = 3, kCmpContains = 6, kCmpNotContains = 7 };

struct DBSearchRow {
  uint32_t field = kSearchNone;
  int comparison = kCmpEquals;
  std::string value;     // the typed text, the chosen list text, or a date as a FILETIME number
  int64_t listData = 0;  // the chosen list item's data (extension id, media bits, disc type, flag, rating)
};

// The quick search's condition: the text contained in any of nine text
// columns, for the media kinds checked (bits 1 audio, 2 video, 4 photo).
IJXDBCondition* BuildQuickSearchCondition(const std::string& text, uint32_t mediaBits);
// One row's condition, or null when the row asks for nothing.
IJXDBCondition* BuildRowCondition(const DBSearchRow& row);
// The rows' conditions joined by AND (0) or OR (1); null when none gives one.
IJXDBCondition* BuildExpertCondition(const std::vector<DBSearchRow>& rows, int combination);

// "h:m:s" as 100-nanosecond units; false when it does not read.
bool ParseSearchLength(const std::string& text, int64_t& units);

}  // namespace jxdba
