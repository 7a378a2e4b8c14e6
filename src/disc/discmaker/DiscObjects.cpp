/*
 * Answers questions about a movie's objects and markers by walking its linked lists; it changes no
 * movie and keeps no state. Object ids tie the two lists together: a marker stores the id of its
 * source object, so chapter look-up matches on the id, and the search for a free id has to cover
 * markers as well as objects.
 */
#include "disc/discmaker/DiscObjects.h"

#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "model/records/Lookups.h"
#include "records/Ranges.h"

namespace jx::disc {

std::string FileBaseName(const char* path) {
  std::string base = path ? path : "";
  const size_t slash = base.find_last_of("/\\");
  if (slash != std::string::npos) base.erase(0, slash + 1);
  // A dot at the start is no extension, so ".disc" stays whole, while "a.b.LRF" becomes "a.b".
  const size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) base.erase(dot);
  return base;
}

bool ObjectAllowsChapter(const PlayListEntry* object) { return object && !(object->ple_Flags & kObjectNoChapter); }

MarkerListEntry* FindObjectChapterMarker(ProjektInfo* movie, const PlayListEntry* object) {
  if (!movie || !object) return nullptr;
  for (MarkerListEntry* marker : NodesOf<MarkerListEntry>(&movie->pi_CursorList, &movie->pi_Cursors))
    if (marker->mle_Type == MARKER_CHAPTER && marker->mle_SourceObjectId == object->ple_ObjectId) return marker;
  return nullptr;
}

int32_t CountChapterMarkers(ProjektInfo* movie) {
  if (!IsLoadedProjekt(movie)) return 0;
  int32_t count = 0;
  for (MarkerListEntry* marker : NodesOf<MarkerListEntry>(&movie->pi_CursorList, &movie->pi_Cursors))
    count += marker->mle_Type == MARKER_CHAPTER;
  return count;
}

int64_t GetObjectVisibleStart(ProjektInfo* movie, PlayListEntry* object) {
  if (!object) return -1;
  if (object->ple_Flags & PLE_OVERLAP_START) {
    PlayListEntry* previous = movie && GetTrackOfObject(movie, object) ? PrevObject(object) : nullptr;
    return previous ? previous->ple_EndZeit : object->ple_StartZeit;
  }
  return static_cast<int64_t>(object->ple_StartZeit) + object->ple_StartOffset;
}

bool IsObjectIdUsed(ProjektInfo* projekt, int32_t id) {
  if (!projekt) return false;
  // A marker's reference alone keeps an id taken; a new object given that id would otherwise
  // inherit the marker's chapter.
  for (MarkerListEntry* marker : NodesOf<MarkerListEntry>(&projekt->pi_CursorList, &projekt->pi_Cursors))
    if (marker->mle_SourceObjectId == id) return true;
  for (SampleInfo* track : TracksOf(projekt))
    for (PlayListEntry* object : NodesOf<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries))
      if (object->ple_ObjectId == id) return true;
  return false;
}

// With 1, 2 and 4 in use the result is 3. Nothing is reserved: until the id is stored in an object
// or marker, a second call returns it again. 0 means that no id is left.
int32_t GetFreeObjectId() {
  for (int32_t id = 1; id < 0x7FFFFFFF; ++id) {
    bool used = false;
    if (SampleBase)
      for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); !used && node && node->mln_Succ; node = GetSucc(node))
        used = IsObjectIdUsed(reinterpret_cast<ProjektInfo*>(node), id);
    if (!used) return id;
  }
  return 0;
}

}  // namespace jx::disc
