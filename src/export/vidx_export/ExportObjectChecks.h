// Questions the export asks of a movie's objects and tracks: whether an
// object must be rendered at a position or could be copied, and where two
// free tracks lie side by side.
#pragma once

#include "platform/win/WinTypes.h"

struct ProjektInfo;
struct PlayListEntry;
struct IJXVideoExport;

// 1 when the object must be rendered at the position: its tempo is not
// 1.0, the position lies outside its trimmed span, or it carries graphics
// flags or effects (its own or its track's); else 0 (0 for no object).
int ObjectNeedsRendering(ProjektInfo* movie, PlayListEntry* object, LONGLONG position);

// The first of two tracks in a row that hold no object and are not muted:
// 0 with *index set, 1 when there is no such pair, E_INVALIDARG without a
// movie.
HRESULT FindTwoFreeAdjacentTracks(ProjektInfo* movie, LONG* index);

// The export module a movie is being exported through (not referenced):
// set by the engine for the time of an export; null when none.
void SetMovieExportModule(ProjektInfo* movie, IJXVideoExport* module);
IJXVideoExport* GetMovieExportModule(ProjektInfo* movie);

// 1 when the object's source can be copied into the movie's export module
// unchanged: the movie has its module, the object's media project a reader,
// its media is video, and module and reader describe the same DV format
// (kind 8 and the same frame) or both kind 0x400; else 0.
int IsSourceFormatCompatible(ProjektInfo* movie, PlayListEntry* object);

// 1 when the media project's pictures are interlaced: by its reader's
// picture (480 lines or more) unless its recording record tells it by its
// field flags; strict: a recording made progressive does not count. 0 for a
// pointer that is no known media project.
int IsInterlacedSource(ProjektInfo* media, int strict);
// 1 when a visible track of the movie holds an object of an interlaced
// source (strict); 0 for no movie or a media project.
int ProjectHasInterlacedVideo(ProjektInfo* movie);
