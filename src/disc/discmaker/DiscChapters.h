// The chapters of a movie on the disc: its CHAPTER markers, kept in step with
// the objects of the first track, each with the chapter data the library
// keeps for it (a handle on the marker), and the library's questions about
// them and about the movie.
#pragma once

#include <cstdint>

#include "outside/discmaker/DiscMakerApi.h"
#include "platform/win/Mmio.h"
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
// A chapter's data saved into (loaded from) the "mcin" chunk the project
// file's writer (reader) has opened for its marker: 1 when the library did
// it, else 0 (also without the library or its export).
int32_t WriteChapterData(HMMIO file, uint32_t handle);
int32_t ReadChapterData(HMMIO file, uint32_t handle, uint32_t chunkSize);
// The chunk of a marker: written whole (created, filled, closed) for a
// CHAPTER marker with data while the library is there; read into the marker,
// its data made first. True when done or when the marker has nothing to keep.
inline constexpr FOURCC kChapterDataChunk = mmioFOURCC('m', 'c', 'i', 'n');
bool WriteMarkerChapterChunk(HMMIO file, const MarkerListEntry* marker);
bool ReadMarkerChapterChunk(HMMIO file, const MMCKINFO& chunk, MarkerListEntry* marker);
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
