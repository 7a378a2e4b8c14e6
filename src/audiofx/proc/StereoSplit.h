// Splitting a stereo media project into a left and a right mono project, or
// the first selected stereo object of a movie into two objects on two tracks.
#pragma once

#include <cstdint>

struct ProjektInfo;

// A movie: its first selected object that is not MIDI has its whole source
// split; the left part goes in its place, the right part at the same
// position on the next track, each with the object's settings and the names
// "<file>_Left" and "<file>_Right"; the object is removed.
// A media project: frames [start, end) into two new mono projects in the
// program's sample folder, "<name>_Left" and "<name>_Right" (the names asked
// for with two file dialogs, or numbered past the loaded ones), RAM or
// hard-disk projects as asked, each saved. A mono source, a cancelled
// dialog or too little room fail; `left` and `right` get the new projects.
bool SplitStereoChannels(ProjektInfo* project, int64_t start, int64_t end, bool open, bool askNames,
                         bool ramProject, ProjektInfo** left, ProjektInfo** right);
