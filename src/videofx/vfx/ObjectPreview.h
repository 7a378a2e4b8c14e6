// The preview of one effect object with what it is mixed with: the range
// around the object plays once, and while it plays the video engine draws on
// the movie's tracks only the object and the objects it mixes.
#pragma once

struct PlayListEntry;
struct ProjektInfo;

namespace vfx {

// Starts the preview; while one runs, playback is stopped instead and the
// answer is false. The play range (the start and end markers) is the
// object's span with half a second either side.
bool StartObjectPreview(PlayListEntry* object, ProjektInfo* movie);
// Ends it, as the end of the movie's playback does: the preview marks go
// from every open movie's objects; without a movie the tracks of all open
// movies get their preview flags back and nothing more, with one that
// movie's tracks get them back with its play range, and the preview ends.
void StopObjectPreview(ProjektInfo* movie);
// The movie a preview runs in, or null.
ProjektInfo* ObjectPreviewMovie();

}  // namespace vfx
