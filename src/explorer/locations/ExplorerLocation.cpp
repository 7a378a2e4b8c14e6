/*
 * Plain text operations that close, split and climb location strings without touching the disk.
 * The scheme prefix decides the separator, and the level operations work from that one character.
 * ParentLocation and LastLevelName both cut at the position ParentLength finds, so parent and name
 * stay consistent. Walking levels forward needs a closed text, because a last name with no
 * separator after it is not reported.
 */
#include "explorer/locations/ExplorerLocation.h"

bool IsUsableLocationText(std::string_view location) {
  // A C string call would stop at an embedded zero and so name a different place.
  return location.size() <= kMaxLocationLength && location.find('\0') == std::string_view::npos;
}

bool BeginsWithScheme(std::string_view location, std::string_view scheme) {
  return location.find(scheme) == 0;
}

char LocationSeparator(std::string_view location) {
  if (BeginsWithScheme(location, kDatabaseScheme) || BeginsWithScheme(location, kAlbumScheme))
    return kTreeLevelSeparator;
  return kFileSystemLevelSeparator;
}

std::string NormalizeLocation(std::string_view location) {
  std::string text(location);
  // back() is undefined on an empty string, so this test has to come first.
  if (text.empty()) return text;
  const char separator = LocationSeparator(location);
  if (text.back() != separator) text += separator;
  return text;
}

namespace {

// The length of the parent's text, or npos when no separator remains.
size_t ParentLength(std::string_view normalized) {
  const char separator = LocationSeparator(normalized);
  size_t end = normalized.size();
  while (end > 0 && normalized[end - 1] == separator) --end;
  // For "db::\nKeywords\nHoliday\n" the closing newline is left out and the search returns 13, the
  // newline after Keywords.
  const size_t last = normalized.substr(0, end).rfind(separator);
  return last;
}

}  // namespace

std::string ParentLocation(std::string_view normalized) {
  const size_t length = ParentLength(normalized);
  if (length != std::string_view::npos) {
    // A folder right below the root: its parent is the root folder "/",
    // which keeps its separator (the drive it lies on).
    if (LocationSeparator(normalized) == kFileSystemLevelSeparator &&
        length == (BeginsWithScheme(normalized, kFileSystemScheme) ? kFileSystemScheme.size() : 0))
      return std::string(normalized.substr(0, length + 1));
    // The parent comes back without its closing separator, so it must be normalised before it
    // serves as a key.
    return std::string(normalized.substr(0, length));
  }
  if (LocationSeparator(normalized) == kTreeLevelSeparator) return std::string(kDatabaseScheme);
  return std::string(kFileSystemScheme) + std::string(kDriveListFolder);
}

std::string LastLevelName(std::string_view normalized) {
  const size_t length = ParentLength(normalized);
  // With no parent the scheme itself becomes the name: "db::\n" gives "db::".
  const size_t from = length == std::string_view::npos ? 0 : length + 1;
  size_t to = normalized.size();
  if (to > from && normalized[to - 1] == LocationSeparator(normalized)) --to;
  return from < to ? std::string(normalized.substr(from, to - from)) : std::string();
}

bool GetNextLocationLevel(std::string_view location, size_t position, std::string* name, size_t* next) {
  // In "db::\nA\n" position 5 yields "A" and next 7; position 7 then ends the walk.
  if (location.empty() || position + 1 >= location.size()) return false;
  const size_t separator = location.find(LocationSeparator(location), position);
  if (separator == std::string_view::npos) return false;
  if (name) *name = std::string(location.substr(position, separator - position));
  if (next) *next = separator + 1;
  return true;
}
