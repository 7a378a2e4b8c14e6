// The MIDI files a movie's save keeps its MIDI projects in. A project whose
// file still gives its events is not written: the movie names that file. An
// edited project (its tempo changed, its events filtered) is written to a
// file of the movie's own, beside the movie: "<name> (<movie>).MID", numbered
// when that name is taken, so that the user's own file is never written over
// and keeps its format and its other events. The project names that file
// from then on, and a later save of the same session writes it again when
// the events changed once more.
#pragma once

#include <string>

struct ProjektInfo;

// 1 when the movie can name a file that gives the project's events (found
// or written), 0 when it could not be written (the user is told which file).
int SaveMidiProjectWithMovie(ProjektInfo* movie, ProjektInfo* project);

// The name a movie's save writes an edited project to, in `folder`: the
// first of "<name> (<movie>).MID", "<name> (<movie>) 2.MID", ... that no
// file has. A name that is already such a movie file keeps its stem, and
// the movie's automatic backup ("Trip_BAK3") counts as the movie.
std::string FreeMovieMidiFilePath(const std::string& folder, const char* midiName, const char* movieName);

// The project's events as a format 1 file that a movie being opened reads
// back as they are: a first track with the project's tempo and the program's
// sequencer event, then one track for each of the project's tracks, times at
// the project's division, two quarter notes a second. False (and no file
// left) when it could not be written whole.
bool WriteMovieMidiFile(const std::string& path, ProjektInfo* project);
