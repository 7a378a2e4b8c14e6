// What the disc code asks of a movie's objects and markers: whether an object
// may carry a chapter, its chapter marker, the chapter count of a movie, where
// an object is seen to start, and the object ids in use.
#pragma once

#include <cstdint>
#include <string>

#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

namespace jx::disc {

// The object flag that keeps an object from carrying a chapter.
inline constexpr uint32_t kObjectNoChapter = 0x10000;

// The file name of a path without its folder and extension.
std::string FileBaseName(const char* path);

bool ObjectAllowsChapter(const PlayListEntry* object);
MarkerListEntry* FindObjectChapterMarker(ProjektInfo* movie, const PlayListEntry* object);
// The chapter markers of a loaded movie; 0 for anything else.
int32_t CountChapterMarkers(ProjektInfo* movie);
// -1 for none; an object attached to its predecessor starts where that one
// ends (its own start without one), any other at its start plus its offset.
int64_t GetObjectVisibleStart(ProjektInfo* movie, PlayListEntry* object);
bool IsObjectIdUsed(ProjektInfo* projekt, int32_t id);
// The smallest id from 1 that no loaded movie uses.
int32_t GetFreeObjectId();

}  // namespace jx::disc
