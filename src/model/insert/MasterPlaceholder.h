// The master placeholder object: a hidden object on a movie's first master
// track whose video effect switches hold the movie-wide colour corrections.
#pragma once

#include "records/GraphicFlagSet.h"

struct ProjektInfo;
struct PlayListEntry;

// The fixed picture file of the program ("Bitmaps" folder) the object shows.
constexpr const char* kMasterPlaceholderFileName = "Z14EA941-A4B1.bmp";

bool IsMasterPlaceholderProjekt(const ProjektInfo* projekt);
ProjektInfo* LoadMasterPlaceholderProjekt();
PlayListEntry* InsertMasterPlaceholderObject(ProjektInfo* movie, ProjektInfo* placeholder);
PlayListEntry* AddMasterPlaceholderObject(ProjektInfo* movie);
// The object for a movie loaded without one: inserted without touching the
// movie's length, markers or change count, which are the file's.
PlayListEntry* AddMasterPlaceholderToLoadedMovie(ProjektInfo* movie);
// The effects the object may carry for the whole movie; a new placeholder
// has each of them off, at its default value.
const GraphicFlagSet& GetMasterEffectFlagSet();
// Whether one of them is switched on.
bool HasMasterEffectFlags(const PlayListEntry* object);
// The frame's pixels start after the bitmap header and its colour table.
void RenderMasterEffects(ProjektInfo* movie, const void* bitmapHeader, void* frame, int32_t option);
