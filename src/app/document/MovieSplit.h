// Splitting a movie: the material from the start marker to the end of its
// last object is copied into a new movie of its own, named after it.
#pragma once

#include <cstdint>

struct ProjektInfo;

// A new movie ("<name>_NN.LRF", the first free number) holding a copy of the
// objects between the positions, moved to its start, with its start and end
// markers around them; with remove the span leaves the movie. Null when no
// movie could be made.
ProjektInfo* CopyRangeToNewMovie(ProjektInfo* movie, int32_t from, int32_t to, bool remove);
// The document's split command: the copy, then the movie's markers around
// all its objects; the user interface mode stays as it was.
ProjektInfo* SplitMovieAtStartMarker(ProjektInfo* movie);
