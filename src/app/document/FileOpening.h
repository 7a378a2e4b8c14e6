// File > Open: what a chosen file does, by its kind. A movie, a movie's
// backup, an album or a play list opens in its window; any other file is
// taken into the active movie as a double-click in the media explorer takes
// it. A file that cannot be opened is said so (string 1485), never silently.
#pragma once

// The open dialog's title and its filter (every kind the command opens).
constexpr unsigned kIdsOpenFileTitle = 325;
constexpr unsigned kIdsOpenFileFilter = 7440;

// True when the file was opened or taken into the movie.
bool OpenFileByKind(const char* path);
// The open dialog in the movie folder of the active movie (the user's
// documents folder until another was chosen), then OpenFileByKind. False when
// cancelled or when the file could not be opened.
bool OpenFileFromDialog();
