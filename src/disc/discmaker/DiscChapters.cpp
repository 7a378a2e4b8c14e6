/*
 * Keeps the chapter markers of a movie in step with its objects and answers the disc library's
 * questions about them. A library index counts chapter markers alone, so the callbacks resolve it
 * through FindChapterMarker before they touch a marker. PrepareDiscChapters first brings the
 * markers up to date, by generator or by SyncChapterMarkers, and then gives them their chapter
 * data. That data belongs to the library: a marker holds just a handle, which is created,
 * duplicated, saved, loaded and deleted through the library's exports.
 */
#include "disc/discmaker/DiscChapters.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/log/Logger.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "disc/chaptermarkergenerator/ChapterMarkerGenerator.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscObjects.h"
#include "disc/discmaker/DiscTime.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/RecordAttachments.h"
#include "records/Ranges.h"

namespace jx::disc {

namespace {

using namespace jx::discmaker;

// The pointers are copied out in list order, so a caller may delete markers from the movie while
// it walks the result.
std::vector<MarkerListEntry*> ChapterMarkers(ProjektInfo* movie) {
  std::vector<MarkerListEntry*> out;
  for (MarkerListEntry* m : NodesOf<MarkerListEntry>(&movie->pi_CursorList, &movie->pi_Cursors))
    if (m->mle_Type == MARKER_CHAPTER) out.push_back(m);
  return out;
}

int32_t Rate(const ProjektInfo* movie) { return GetProjektTimeInfo(movie).periods; }


// The copy comes from malloc because ReplaceText releases these fields with free. A null text
// stays null.
char* CopyText(const char* text) {
  if (!text) return nullptr;
  const size_t n = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(std::malloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

void ReplaceText(char** field, const char* text) {
  // The old text is freed before the new one is copied, so `text` must not point into the field's
  // own text.
  std::free(*field);
  *field = CopyText(text);
}

bool HasAllInfoTexts(const char* a, const char* b, const char* c) { return a && *a && b && *b && c && *c; }

}  // namespace

// With five markers of which two are chapters, index 0 and 1 succeed, 2 to 5 answer 5, and 6 or
// more answers 6. A negative index answers 5. `out` is null after every failure that had an `out`
// to write to.
int32_t FindChapterMarker(ProjektInfo* movie, int32_t index, MarkerListEntry** out) {
  if (!out) return 1;
  *out = nullptr;
  if (!IsLoadedProjekt(movie)) return 5;
  if (index > movie->pi_Cursors) return 6;
  const std::vector<MarkerListEntry*> chapters = ChapterMarkers(movie);
  if (index < 0 || static_cast<size_t>(index) >= chapters.size()) return 5;
  *out = chapters[static_cast<size_t>(index)];
  return 0;
}

// The answer is built in a local record and copied at the end, so a refused call leaves the
// caller's record as it was. A record larger than kMovieInfoSize is accepted; the bytes behind
// that size are not written.
int32_t CBGetMovieInfo(void* movie, MovieInfoRecord* record) {
  if (!IsLoadedProjekt(movie)) return kCbNotAMovie;
  if (!record || record->cbSize < kMovieInfoSize) return kCbBadRecord;
  auto* projekt = static_cast<ProjektInfo*>(movie);
  MovieInfoRecord info{};
  info.cbSize = kMovieInfoSize;
  std::snprintf(info.name, sizeof info.name, "%s", FileBaseName(projekt->pi_FileName).c_str());
  info.chapterCount = CountChapterMarkers(projekt);
  info.length = SamplesToTimeRecord(GetEndOfLastObject(projekt, true), Rate(projekt));
  if (projekt->pi_StateFlags & PS_DISC_MAKER) {
    // A movie restored from the disc tells its length and title file as
    // they were on the disc.
    info.restoredOnDisc = 1;
    // Without a note the movie still counts as restored, but its length stays the one computed
    // from its objects.
    const auto note = DiscState().restored.find(projekt);
    if (note != DiscState().restored.end()) {
      info.length = SamplesToTimeRecord(note->second.length, Rate(projekt));
      info.titleFileSize = note->second.titleFileSize;
    }
  }
  info.aspectRatio = static_cast<float>(projekt->pi_AspectRatio);
  std::memcpy(record, &info, kMovieInfoSize);
  return kCbDone;
}

// The marker is looked up before `info` is checked, so a bad index is reported even when both are
// wrong. The change count goes up on success alone.
int32_t CBSetChapterInfo(void* movie, int32_t index, ChapterInfo* info) {
  MarkerListEntry* marker = nullptr;
  const int32_t found = FindChapterMarker(static_cast<ProjektInfo*>(movie), index, &marker);
  if (found != 0) return found;
  if (!info) return kCbBadRecord;
  auto* projekt = static_cast<ProjektInfo*>(movie);
  std::memset(marker->mle_Name, 0, sizeof marker->mle_Name);
  // At most 29 bytes of the library's text are taken; the field was zeroed before, so no rest of a
  // longer old name stays behind.
  std::snprintf(marker->mle_Name, sizeof marker->mle_Name, "%.*s", 29, info->text);
  marker->mle_StartSample = static_cast<int32_t>(TimeRecordToSamples(info->relPosition, Rate(projekt)));
  // A new start can change the marker's place in the list, and chapter indices follow list order.
  // After this the same index may name another chapter.
  ResortCursorEntry(projekt, marker);
  if (info->flag) {
    marker->mle_Flags |= 1u;
  } else {
    marker->mle_Flags &= ~1u;
  }
  IncProjektChangeCount(projekt);
  return 0;
}

// A chapter has no stored length: it runs to the start of the next chapter, and the last one runs
// to the end of the last object. With chapters at samples 0 and 441000 and an end at 1000000, the
// lengths are 441000 and 559000 samples.
int32_t CBGetChapterInfo(void* movie, int32_t index, ChapterInfo* info) {
  MarkerListEntry* marker = nullptr;
  auto* projekt = static_cast<ProjektInfo*>(movie);
  const int32_t found = FindChapterMarker(projekt, index, &marker);
  if (found != 0) return found;
  if (!info) return kCbBadRecord;
  std::memset(info->text, 0, sizeof info->text);
  // The three-line text needs title, artist and file name together; if one is missing or empty,
  // the marker's name is used instead.
  if (HasAllInfoTexts(marker->mle_ChapterTitle, marker->mle_ChapterArtist, marker->mle_ChapterFileName)) {
    std::snprintf(info->text, sizeof info->text, "Titel: %s\nK\xc3\xbcnstler: %s\nAlbum: %s", marker->mle_ChapterTitle,
                  marker->mle_ChapterArtist, marker->mle_ChapterFileName);
  } else {
    // The precision stops the read at the field's size, so a name that fills it without a closing
    // zero is not read past its end.
    std::snprintf(info->text, sizeof info->text, "%.*s", static_cast<int>(sizeof marker->mle_Name), marker->mle_Name);
  }
  MarkerListEntry* next = nullptr;
  const int64_t end = FindChapterMarker(projekt, index + 1, &next) == 0 ? next->mle_StartSample
                                                                        : GetEndOfLastObject(projekt, true);
  info->relPosition = SamplesToTimeRecord(marker->mle_StartSample, Rate(projekt));
  info->length = SamplesToTimeRecord(end - marker->mle_StartSample, Rate(projekt));
  LogPrintf(5, "IDX : %2ld ChapterInfo->relPosition %8ld,ChapterInfo->length %8ld", static_cast<long>(index),
            static_cast<long>(static_cast<int32_t>(info->relPosition.value)),
            static_cast<long>(static_cast<int32_t>(info->length.value)));
  return 0;
}

// An answer of 0 means either no such chapter or a chapter that has no data yet.
uint32_t CBGetChapterData(void* movie, int32_t index) {
  MarkerListEntry* marker = nullptr;
  return FindChapterMarker(static_cast<ProjektInfo*>(movie), index, &marker) == 0 ? marker->mle_ChapterData : 0;
}

// An existing handle is left alone, so repeated calls do not create second data for one marker.
// Markers of other types count as nothing to do.
int32_t EnsureChapterData(ProjektInfo*, MarkerListEntry* marker) {
  if (!marker || marker->mle_Type != MARKER_CHAPTER || marker->mle_ChapterData) return 1;
  auto create = DiscExport<CreateChapterDataFn>("CreateChapterData");
  if (!create) return 0;
  marker->mle_ChapterData = create();
  return marker->mle_ChapterData ? 1 : 0;
}

// The target's handle is overwritten without being released, so the target must not own data when
// this is called. With nothing to copy the target stays unchanged and the answer is 1.
int32_t CopyChapterData(MarkerListEntry* target, const MarkerListEntry* source) {
  if (!target || !source || source->mle_Type != MARKER_CHAPTER || !source->mle_ChapterData) return 1;
  auto duplicate = DiscExport<DuplicateChapterDataFn>("DuplicateChapterData");
  if (!duplicate) return 0;
  target->mle_ChapterData = duplicate(source->mle_ChapterData);
  return target->mle_ChapterData ? 1 : 0;
}

void ReleaseChapterData(MarkerListEntry* marker) {
  if (!marker || !marker->mle_ChapterData) return;
  if (auto remove = DiscExport<DeleteChapterDataFn>("DeleteChapterData")) {
    remove(marker->mle_ChapterData);
    // The handle is cleared once the library has deleted the data, which makes a second release
    // harmless. While the export cannot be had, the handle stays on the marker.
    marker->mle_ChapterData = 0;
  }
}

namespace {

// The library reads and writes through plain function pointers with an untyped file; these two
// turn its calls into multimedia file calls and pass their byte counts back.
int32_t WriteToFile(void* file, const void* data, int32_t size) {
  return mmioWrite(static_cast<HMMIO>(file), static_cast<const char*>(data), size);
}
int32_t ReadFromFile(void* file, void* data, int32_t size) {
  return mmioRead(static_cast<HMMIO>(file), static_cast<HPSTR>(data), size);
}

}  // namespace

// The library answers 0 for success, which is turned into the 1 used here. The file must already
// stand inside the open chunk, and the stream record lives no longer than this call.
int32_t WriteChapterData(HMMIO file, uint32_t handle) {
  auto save = DiscExport<SaveChapterDataFn>("SaveChapterData");
  if (!file || !save) return 0;
  ChapterStream stream{};
  stream.file = file;
  stream.write = &WriteToFile;
  return save(handle, &stream) == 0 ? 1 : 0;
}

int32_t ReadChapterData(HMMIO file, uint32_t handle, uint32_t chunkSize) {
  auto load = DiscExport<LoadChapterDataFn>("LoadChapterData");
  if (!file || !load) return 0;
  ChapterStream stream{};
  stream.file = file;
  stream.chunkSize = chunkSize;
  stream.read = &ReadFromFile;
  return load(handle, &stream) == 0 ? 1 : 0;
}

bool WriteMarkerChapterChunk(HMMIO file, const MarkerListEntry* marker) {
  if (!marker || marker->mle_Type != MARKER_CHAPTER || !marker->mle_ChapterData) return true;
  // Without the library its data cannot be had: the marker goes without it.
  if (!DiscExport<SaveChapterDataFn>("SaveChapterData")) return true;
  MMCKINFO chunk{};
  chunk.ckid = kChapterDataChunk;
  if (!file || mmioCreateChunk(file, &chunk, 0) != MMSYSERR_NOERROR) return false;
  const bool written = WriteChapterData(file, marker->mle_ChapterData) == 1;
  // The chunk is closed even when the library failed to save, so that its size is written and the
  // file stays readable behind it. Only then does the failure count.
  return mmioAscend(file, &chunk, 0) == MMSYSERR_NOERROR && written;
}

// A chunk of another kind is answered with true and not read, so a reader may offer any chunk it
// meets.
bool ReadMarkerChapterChunk(HMMIO file, const MMCKINFO& chunk, MarkerListEntry* marker) {
  if (!marker || marker->mle_Type != MARKER_CHAPTER || chunk.ckid != kChapterDataChunk) return true;
  if (!EnsureChapterData(nullptr, marker) || !marker->mle_ChapterData) return false;
  return ReadChapterData(file, marker->mle_ChapterData, chunk.cksize) == 1;
}

void RegisterChapterDataKind() {
  RegisterAttachmentKind<MarkerListEntry>(
      {"chapter data", nullptr,
       [](const MarkerListEntry* from, MarkerListEntry* to, uint32_t) {
         // The copy may still carry the source's handle. Clearing it first keeps two markers from
         // owning the same data, which would be deleted twice, when the duplication fails or has
         // nothing to do.
         to->mle_ChapterData = 0;
         CopyChapterData(to, from);
       },
       [](MarkerListEntry* marker) { ReleaseChapterData(marker); }});
}

// All tracks are searched, though markers are created for the first track alone: an object moved
// to another track keeps its marker.
PlayListEntry* FindChapterObject(ProjektInfo* movie, const MarkerListEntry* marker) {
  if (!movie || !marker || marker->mle_Type != MARKER_CHAPTER) return nullptr;
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* o : NodesOf<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries))
      if (o->ple_ObjectId == marker->mle_SourceObjectId) return o;
  return nullptr;
}

// Replaces an object's chapter marker. The old marker is looked up before the new one exists, so
// the search cannot find the new one, and it is deleted last, so a failed creation leaves the old
// marker in place.
void SetObjectChapterMarker(ProjektInfo* movie, PlayListEntry* object) {
  if (!movie || !object) return;
  MarkerListEntry* old = FindObjectChapterMarker(movie, object);
  const std::string name = FileBaseName(object->ple_Name);
  CursorPosition at{static_cast<int32_t>(GetObjectVisibleStart(movie, object)), name.c_str()};
  MarkerListEntry* marker = NewCursorEntry(movie, MARKER_CHAPTER, &at, nullptr);
  if (!marker) return;
  std::memset(marker->mle_Name, 0, sizeof marker->mle_Name);
  std::snprintf(marker->mle_Name, sizeof marker->mle_Name, "%s", object->ple_Name);
  // This id is the link that FindChapterObject follows from a marker back to its object.
  marker->mle_SourceObjectId = object->ple_ObjectId;
  if (HasAllInfoTexts(object->ple_InfoTitle, object->ple_InfoArtist, object->ple_InfoFileName)) {
    ReplaceText(&marker->mle_ChapterTitle, object->ple_InfoTitle);
    ReplaceText(&marker->mle_ChapterArtist, object->ple_InfoArtist);
    ReplaceText(&marker->mle_ChapterFileName, object->ple_InfoFileName);
  }
  if (old) DeleteCursorEntry(movie, old);
}

bool IsChapterMarkerKept(ProjektInfo* movie, const MarkerListEntry* marker) {
  if (!movie || !marker) return false;
  bool objects = false;
  for (SampleInfo* track : TracksOf(movie))
    if (track->si_PlayListEntries > 0) objects = true;
  if (!objects) return true;
  if (!(movie->pi_StateFlags & PS_DISC_MAKER)) return false;
  if (marker->mle_Flags & kChapterMarkerKeptFlag) return true;
  // A movie restored from the disc keeps a marker that lies inside one of
  // the objects it was restored with.
  const auto note = DiscState().restored.find(movie);
  if (note == DiscState().restored.end()) return false;
  const std::vector<int32_t>& ids = note->second.objectIds;
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* o : NodesOf<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries)) {
      if (std::find(ids.begin(), ids.end(), o->ple_ObjectId) == ids.end()) continue;
      // The end is exclusive: an object from 1000 to 2000 keeps a marker at 1000 but not one at
      // 2000.
      if (marker->mle_StartSample >= o->ple_StartZeit && marker->mle_StartSample < o->ple_EndZeit) return true;
    }
  return false;
}

// Works in two passes. The first moves or creates a marker for each object of the first track that
// allows a chapter; the second removes markers whose object is gone from the movie, unless
// IsChapterMarkerKept holds them.
int32_t SyncChapterMarkers(ProjektInfo* movie) {
  if (!movie) return 1;
  if (SampleInfo* first = FirstTrack(movie)) {
    for (PlayListEntry* o : NodesOf<PlayListEntry>(&first->si_PlayListEntryList, &first->si_PlayListEntries)) {
      if (!ObjectAllowsChapter(o)) continue;
      const auto start = static_cast<int32_t>(GetObjectVisibleStart(movie, o));
      if (MarkerListEntry* marker = FindObjectChapterMarker(movie, o)) {
        if (marker->mle_StartSample != start) {
          marker->mle_StartSample = start;
          ResortCursorEntry(movie, marker);
        }
      } else {
        SetObjectChapterMarker(movie, o);
      }
    }
  }
  for (MarkerListEntry* m : ChapterMarkers(movie))
    if (!FindChapterObject(movie, m) && !IsChapterMarkerKept(movie, m)) DeleteCursorEntry(movie, m);
  return 1;
}

int32_t PrepareDiscChapters(ProjektInfo* movie, bool automatic) {
  if (!IsLoadedProjekt(movie)) return 0;
  if (automatic) {
    ChapterMarkerSettings settings;
    InitChapterMarkerSettings(&settings, kChapterMarkerAutoBurn);
    GenerateChapterMarkers(movie, settings, kChapterMarkerAutoBurn);
  } else {
    const int32_t synced = SyncChapterMarkers(movie);
    if (synced != 1) return synced;
  }
  // Runs after the markers are settled, so that new ones get data too. Its answers are not
  // counted: a marker left without data does not make the preparation fail.
  for (MarkerListEntry* m : NodesOf<MarkerListEntry>(&movie->pi_CursorList, &movie->pi_Cursors))
    EnsureChapterData(movie, m);
  return 1;
}

int32_t PrepareAllDiscChapters(bool automatic) {
  if (!SampleBase) return 1;
  std::vector<ProjektInfo*> movies;
  // The list ends at a node without a successor, which is not a movie. The movies are collected
  // first, so preparing them does not disturb the walk.
  for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node))
    movies.push_back(reinterpret_cast<ProjektInfo*>(node));
  int32_t result = 1;
  for (ProjektInfo* movie : movies) {
    result = PrepareDiscChapters(movie, automatic);
    if (result == 0) break;
  }
  return result;
}

}  // namespace jx::disc
