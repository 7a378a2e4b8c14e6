// The chapters of a movie on the disc: its CHAPTER markers, kept in step with
// the objects of the first track, each with the chapter data the library
// keeps for it (a handle on the marker), and the library's questions about
// them and about the movie.
#pragma once

#include <cstdint>

#include "outside/discmaker/DiscMakerApi.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

namespace jx::disc {

// 0 and the marker; 1 without `out`; 6 for an index beyond all markers; 5 for
// a movie not loaded or no such chapter.
int32_t FindChapterMarker(ProjektInfo* movie, int32_t index, MarkerListEntry** out);

// Library callbacks (slots 1, 10, 11, 12).
int32_t CBGetMovieInfo(void* movie, jx::discmaker::MovieInfoRecord* record);
int32_t CBSetChapterInfo(void* movie, int32_t index, jx::discmaker::ChapterInfo* info);
int32_t CBGetChapterInfo(void* movie, int32_t index, jx::discmaker::ChapterInfo* info);
uint32_t CBGetChapterData(void* movie, int32_t index);

// Chapter data through the library: 1 done or nothing to do, 0 failed.
int32_t EnsureChapterData(ProjektInfo* movie, MarkerListEntry* marker);
int32_t CopyChapterData(MarkerListEntry* target, const MarkerListEntry* source);
void ReleaseChapterData(MarkerListEntry* marker);
// The marker kind of the model's attachments: chapter data is released with
// its marker and copied with it.
void RegisterChapterDataKind();

PlayListEntry* FindChapterObject(ProjektInfo* movie, const MarkerListEntry* marker);
void SetObjectChapterMarker(ProjektInfo* movie, PlayListEntry* object);
// A chapter marker whose object is gone stays: in a movie without objects,
// and in a movie restored from a disc when the marker carries the kept flag.
bool IsChapterMarkerKept(ProjektInfo* movie, const MarkerListEntry* marker);
inline constexpr uint32_t kChapterMarkerKeptFlag = 0x8000000;
int32_t SyncChapterMarkers(ProjektInfo* movie);
// automatic: the "AutoBurn" generator; else the markers follow the objects.
int32_t PrepareDiscChapters(ProjektInfo* movie, bool automatic);
// Every loaded movie's chapters, in list order, before the burn screen shows
// the disc: the first movie that fails ends the walk with 0; 1 without movies.
int32_t PrepareAllDiscChapters(bool automatic);

}  // namespace jx::disc
