// Removal of the empty objects that gestures and transitions leave behind in
// a movie.
#pragma once

struct ProjektInfo;

// Removes and frees every object of a movie whose source range is empty
// (start sample equal to end sample) and that has no placeholder record.
// Nothing happens for other projects.
void RemoveEmptyVirtualObjects(ProjektInfo* projekt);
