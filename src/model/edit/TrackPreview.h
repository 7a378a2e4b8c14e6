// The tracks' preview flag of a single-object preview: while it is set on a
// track, the video engine draws only the track's objects that carry the
// preview mark (PLEV_OBJECT_PREVIEW). Setting it keeps the flag it replaces,
// which restoring gives back.
#pragma once

#include <cstdint>

struct ProjektInfo;

// Sets every track's preview flag, keeping the previous state.
void SaveTrackPreviewFlags(ProjektInfo* movie);
// Gives the tracks their previous state back: the movie's, or those of all
// open movies for null.
void RestoreTrackPreviewFlags(ProjektInfo* movie);
// Clears the render-state bits on the objects of all open movies.
void ClearRenderStateBits(uint32_t bits);
