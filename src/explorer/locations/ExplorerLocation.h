// Explorer locations: where a thing the explorer shows lives, as a text with
// a scheme prefix.
//
//   "fs::"  the file system: "fs::" alone is the drive list, "fs::" + a
//           folder path a folder ("fs::/home/anna/Videos/"). Paths are this
//           platform's own, with "/" as the separator, so a level of a
//           file-system location ends in "/". The drive list itself is the
//           folder text "\", which no path of this platform can be.
//   "db::"  the media database, "oa::" the online album: the scheme, a
//           newline, then level names each followed by a newline
//           ("db::\nKeywords\nHoliday\n").
//
// Scheme prefixes compare case-sensitively; "FS::" is no location.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::string_view kFileSystemScheme = "fs::";
inline constexpr std::string_view kDatabaseScheme = "db::";
inline constexpr std::string_view kAlbumScheme = "oa::";

// The separator after each level of a file-system location, and of the
// database and online ones.
inline constexpr char kFileSystemLevelSeparator = '/';
inline constexpr char kTreeLevelSeparator = '\n';

// The folder text of the drive list.
inline constexpr std::string_view kDriveListFolder = "\\";

// The longest location text the explorer takes: the scheme and a path of the
// platform's limit. Longer texts, and texts holding a zero character, are
// refused whole, never cut.
inline constexpr size_t kMaxLocationLength = 4 + 4096;
bool IsUsableLocationText(std::string_view location);

// True when the first occurrence of `scheme` in the text is at its start.
bool BeginsWithScheme(std::string_view location, std::string_view scheme);

// The separator of the location's levels: newline for "db::" and "oa::",
// "/" for everything else.
char LocationSeparator(std::string_view location);

// The location with its separator appended when the last character is not
// that separator already; an empty text stays empty.
std::string NormalizeLocation(std::string_view location);

// The parent of a normalised location: trailing separators stripped, then
// the text before the last remaining separator (the root folder "/" keeps
// its separator: the parent of "fs::/v/" is "fs::/"); when none remains,
// "fs::\" (the drive list) for a file-system location and "db::" for a
// database or online one.
std::string ParentLocation(std::string_view normalized);
// The last level name of a normalised location: the text after the parent
// and its separator, up to the final separator.
std::string LastLevelName(std::string_view normalized);

// The next level name of a location from `position`: false when the
// position is at or past the last character or no separator follows; else
// the name up to the separator and the position after it.
bool GetNextLocationLevel(std::string_view location, size_t position, std::string* name, size_t* next);
