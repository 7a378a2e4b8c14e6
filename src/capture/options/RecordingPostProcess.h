// What happens to a recording once it lies on a movie's track as objects,
// as "Edit after recording" asks: scene recognition on each recorded
// object, its scenes kept as takes in a folder of the movie's takes folder
// named after the recording, the objects kept or taken off the movie, and
// the commercials found and cut in the recorded range. The callers (the
// capture runner, the video recorder) choose from CaptureOptionFlags which
// to run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PlayListEntry;
struct ProjektInfo;

// Scene markers in the object's media over its source range; nothing for null.
void DetectScenesInRecording(PlayListEntry* object);
// For each visual object: scenes found first (detect), its scenes (or,
// without scene markers, the whole object) written as take files (save),
// and without keep the object and its sound below taken off the movie.
// The folder the takes went to, empty when none was made.
std::string StoreRecordingTakes(ProjektInfo* movie, const std::vector<PlayListEntry*>& objects, bool detect,
                                bool save, bool keep);
// Searches the recorded range for commercials and, as the setting Cut asks,
// cuts them (2: the blocks removed); *objects becomes the recorded objects
// that remain on the track, in track order. Only for a movie shown in a view
// of its own; otherwise nothing changes.
void CutCommercialsInRecordings(ProjektInfo* movie, std::vector<PlayListEntry*>* objects);
