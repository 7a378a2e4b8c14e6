/*
 * Supplies the model with its small pool records, object list clean-up, kind tests, colours and
 * object copies. Each record creator takes zeroed memory from a numbered pool, and the matching
 * free function must give it back to that same pool. An object holds a lock on its source sample:
 * DuplicateObject takes one for the copy and FreeObjectList releases it. Video descriptions and
 * skin colours come through function pointers that other code installs, and without them the
 * affected values keep their defaults.
 */
#include "model/services/ObjectHelpers.h"

#include <cstring>

#include "core/memory/ElementPool.h"
#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "records/Envelope.h"
#include "model/objects/TrackObjectLists.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/records/ObjectPosition.h"
#include "model/records/Objects.h"
#include "records/Projekt.h"
#include "model/records/Samples.h"
#include "records/Ranges.h"
#include "model/services/Traversal.h"
#include "model/records/ViewServices.h"

namespace {

VideoDescriptionReader InstalledVideoDescriptionReader = nullptr;
SkinColourReader InstalledSkinColourReader = nullptr;
SkinColorFunction InstalledSkinColorFunction = nullptr;

// 24 bits take 4 bytes, or 3 when packed; packing makes no difference outside 17 to 24 bits. A
// width outside 0 to 32 reports an error and yields 0, so check before dividing by the result.
int32_t HelperBytesForBits(int32_t bits, bool packed) {
  if (bits < 0 || bits > 32) {
    ShowInternalError("Bad bit resolution", "intern", __LINE__);
    return 0;
  }
  if (bits <= 8) return 1;
  if (bits <= 16) return 2;
  if (packed && bits <= 24) return 3;
  return 4;
}

}  // namespace

// May hold any number, negative ones too: GetProjektObjectColours wraps it into the table.
int32_t CurrentObjectColour = 0;

int32_t BytesPerSampleForBits(int32_t bits) { return HelperBytesForBits(bits, false); }
int32_t BytesPerSampleForBitsPacked(int32_t bits) { return HelperBytesForBits(bits, true); }

// The file and line are the caller's own; they go to the pool and into the error message. Returns
// null when the pool has nothing left.
RubberPoint* CreateRubberListEntry(const char* file, long line) {
  auto* entry = static_cast<RubberPoint*>(AllocElement(kRubberListPool, sizeof(RubberPoint), file, line));
  if (!entry) {
    ShowInternalError("List error in CreateRubberListEntry", file, line);
    return nullptr;
  }
  std::memset(static_cast<void*>(entry), 0, sizeof(RubberPoint));
  entry->rp_Value = 30000;
  entry->rp_Flags = 0;
  // Not a zero default, so it has to be set after the memset, as does the value.
  entry->rp_RelativePosition = -1.0;
  return entry;
}

void FreeRubberListEntry(RubberPoint* entry) {
  if (entry) FreeElement(entry, kRubberListPool);
}

void FreeRubberList(RubberBand* band) {
  if (!band) return;
  // The cast from node to record holds only while the list node is the first member of the record.
  // The same goes for the other list-freeing loops here.
  while (MinNode* node = RemHead(&band->rb_PointList, &band->rb_Points))
    FreeRubberListEntry(reinterpret_cast<RubberPoint*>(node));
}

PeakPositionEntry* PeakPositionListEntry(const char* file, long line) {
  auto* entry = static_cast<PeakPositionEntry*>(AllocElement(kPeakPositionPool, sizeof(PeakPositionEntry), file, line));
  if (!entry) {
    ShowInternalError("List error in PeakPositionListEntry", file, line);
    return nullptr;
  }
  std::memset(static_cast<void*>(entry), 0, sizeof(PeakPositionEntry));
  entry->ppe_Level = 30000;
  return entry;
}

void FreePeakPositionListEntry(PeakPositionEntry* entry) {
  if (entry) FreeElement(entry, kPeakPositionPool);
}

// Fails silently, unlike the other creators here, so the caller has to test for null.
BlockEntry* CreateBlockEntry() {
  auto* entry = static_cast<BlockEntry*>(AllocElement(kBlockEntryPool, sizeof(BlockEntry), "BE", __LINE__));
  if (entry) std::memset(static_cast<void*>(entry), 0, sizeof(BlockEntry));
  return entry;
}

void FreeBlockEntry(BlockEntry* entry) {
  if (entry) FreeElement(entry, kBlockEntryPool);
}

void FreeBlockEntryList(MinList* list, int32_t* count) {
  if (!list) return;
  while (MinNode* node = RemHead(list, count)) FreeBlockEntry(reinterpret_cast<BlockEntry*>(node));
}

DspMarkerEntry* CreateDspMarkerEntry(const char* file, long line) {
  auto* entry = static_cast<DspMarkerEntry*>(AllocElement(kDspMarkerPool, sizeof(DspMarkerEntry), file, line));
  if (!entry) {
    ShowInternalError("No DSP marker entry left", file, line);
    return nullptr;
  }
  std::memset(static_cast<void*>(entry), 0, sizeof(DspMarkerEntry));
  return entry;
}

void FreeDspMarkerEntry(DspMarkerEntry* entry) {
  if (entry) FreeElement(entry, kDspMarkerPool);
}

void FreeDspMarkerList(MinList* list, int32_t* count) {
  if (!list) return;
  while (MinNode* node = RemHead(list, count)) FreeDspMarkerEntry(reinterpret_cast<DspMarkerEntry*>(node));
}

// Keeps the list ascending by walking back from the tail, which is quick when markers arrive in
// order. Among equal positions the new entry goes first: 20 added to 10, 20, 30 lands right after
// 10.
bool InsertDspMarkerSorted(ProjektInfo* media, DspMarkerEntry* entry) {
  if (!media || !entry) return false;
  MinList* list = &media->pi_DspMarkerList;
  // The count decides whether the list is empty; it has to agree with the nodes, or the walk would
  // start from a wrong place.
  MinNode* node = media->pi_DspMarkers > 0 ? list->mlh_TailPred : nullptr;
  while (node && node != ListHeadSentinel(list) &&
         reinterpret_cast<DspMarkerEntry*>(node)->dme_Position >= entry->dme_Position)
    node = node->mln_Pred;
  // Running into the head means every entry lies at or after the new one. Null then stands for
  // insertion at the front.
  if (node == ListHeadSentinel(list)) node = nullptr;
  InsertNode(list, &entry->dme_Node, node, &media->pi_DspMarkers);
  return true;
}

void FreeObjectList(MinList* list, int32_t* count) {
  if (!list) return;
  while (MinNode* node = RemHead(list, count)) {
    auto* object = ObjectOfNode(node);
    // The lock has to be released before the object is freed, since the pointer to the sample goes
    // with it.
    UnLockSample(object->ple_SourceSample);
    FreePlayListEntry(object);
  }
}

void TrimModelPools() { TrimPools(); }

void TrimPoolsWhenIdle() {
  // As long as a project is counted in either list, its records may still be in the pools, so
  // nothing is trimmed.
  if (!SampleBase || SampleBase->sb_PLProjektCount > 0 || SampleBase->sb_ProjektCount > 0) return;
  TrimModelPools();
  // Two pages are kept: with five, the first three are freed.
  while (SampleBase->sb_PageCount > 2) {
    MinNode* node = RemHead(&SampleBase->sb_PageList, &SampleBase->sb_PageCount);
    // Guards against an endless loop should the count be higher than the number of nodes.
    if (!node) break;
    FreeProgramPageEntry(node);
  }
}

bool IsAnyTrackInUse(const ProjektInfo* projekt) {
  if (!projekt) return false;
  for (const SampleInfo* track : TracksOf(projekt))
    if (track->si_Users > 0) return true;
  return false;
}

// Only the first track decides. Null counts as a match here, while IsObjectOfKind16000 answers
// false for null.
bool IsProjektOfKind16000(const ProjektInfo* projekt) {
  if (!projekt) return true;
  auto* first = FirstTrack(projekt);
  return projekt->pi_SampleInfos > 0 && first && (first->si_Kind & (SF_PICTURE | SF_VFX | SF_TITLE));
}

bool IsObjectOfKind16000(const PlayListEntry* object) {
  return object && object->ple_SourceSample && (object->ple_SourceSample->si_Kind & (SF_PICTURE | SF_VFX | SF_TITLE));
}

void SetObjectSourceFileName(PlayListEntry* object, const char* text) {
  if (!object) return;
  if (!text || !*text) {
    object->ple_SourceFileName[0] = 0;
    return;
  }
  std::strncpy(object->ple_SourceFileName, text, kObjectPathSize - 1);
  // strncpy writes no terminator when the text fills the buffer, so longer names are cut and
  // closed by hand.
  object->ple_SourceFileName[kObjectPathSize - 1] = 0;
}

void SetVideoDescriptionReader(VideoDescriptionReader reader) { InstalledVideoDescriptionReader = reader; }

void CopySourceVideoMode(PlayListEntry* object) {
  if (!object || !object->ple_SourceProjekt) return;
  // Cleared before the reader is asked, so a missing or failing reader leaves 0 instead of an
  // outdated mode.
  object->ple_VideoMode = 0;
  VideoDescriptionWords words{};
  if (!InstalledVideoDescriptionReader || !InstalledVideoDescriptionReader(object->ple_SourceProjekt, &words)) return;
  if (words.flags & VDW_FIELD_ORDER_2) object->ple_VideoMode = VIDEOMODE_FIELD_ORDER_2;
  else if (words.flags & VDW_FIELD_ORDER_1) object->ple_VideoMode = VIDEOMODE_FIELD_ORDER_1;
  // Flags 0x4 with second word 0x2 give mode 0x12. If the progressive bit is set as well, the
  // field order stays and the mark is left out, giving 2.
  if (!(words.flags & VDW_PROGRESSIVE) && (words.second & VDW2_MARKED_KINDS)) object->ple_VideoMode |= VIDEOMODE_MARKED;
}

void ReduceToSingleView(ProjektInfo* projekt) {
  if (!projekt || projekt->pi_ViewCount == 1) return;
  for (SampleInfo* track : TracksOf(projekt)) {
    if (track->si_TempBitmap[1]) views::DeleteBitmap(track->si_TempBitmap[1]);
    // Cleared so that nothing draws into or deletes the bitmap a second time.
    track->si_TempBitmap[1] = nullptr;
  }
  if (projekt->pi_ViewCount == 2) projekt->pi_ViewCount = 1;
}

void SetSkinColourReader(SkinColourReader reader) { InstalledSkinColourReader = reader; }
void SetSkinColorFunction(SkinColorFunction function) { InstalledSkinColorFunction = function; }

void LoadObjectColours() {
  if (!SampleBase || !InstalledSkinColourReader) return;
  char key[64];
  for (int32_t n = 1; n <= 32; ++n) {
    int32_t values[4] = {};
    std::snprintf(key, sizeof(key), "OBJECT_FOREGROUND_COLOR_%ld", static_cast<long>(n));
    // A key the skin lacks leaves the table entry as it was. Keys count from 1, entries from 0.
    if (InstalledSkinColourReader("ARRANGEMENT_OBJECT", key, values))
      SampleBase->sb_ObjectForeColors[n - 1] = RGB(values[0] & 0xFF, values[1] & 0xFF, values[2] & 0xFF);
    std::snprintf(key, sizeof(key), "OBJECT_BACKGROUND_COLOR_%ld", static_cast<long>(n));
    if (InstalledSkinColourReader("ARRANGEMENT_OBJECT", key, values))
      SampleBase->sb_ObjectBackColors[n - 1] = RGB(values[0] & 0xFF, values[1] & 0xFF, values[2] & 0xFF);
  }
}

bool GetProjektObjectColours(const ProjektInfo* projekt, COLORREF* foreground, COLORREF* background) {
  if (!projekt || !foreground || !background || !SampleBase) return false;
  // The second modulo step brings negative numbers into range: -1 becomes 31, and 33 becomes 1.
  int32_t index = ((CurrentObjectColour % 32) + 32) % 32;
  *foreground = SampleBase->sb_ObjectForeColors[index];
  *background = SampleBase->sb_ObjectBackColors[0];
  auto* first = FirstTrack(projekt);
  if (projekt->pi_SampleInfos > 0 && first) {
    if ((first->si_Kind & SF_TITLE) && InstalledSkinColorFunction) *background = InstalledSkinColorFunction(26);
    // Tested after the title colour, so a first track with both kinds gets this one.
    if (first->si_Kind & SF_VFX) *background = 0xFAA092;
  }
  return true;
}

// The caller owns the copy, which is on no track yet.
PlayListEntry* DuplicateObject(PlayListEntry* object) {
  if (!object) return nullptr;
  PlayListEntry* copy = CreatePlayListEntry("intern", __LINE__, false);
  if (!copy) return nullptr;
  // The copy keeps the fresh id of its new entry: object ids stay unique
  // among the loaded movies, and storyboard partners are found by id.
  int32_t freshId = copy->ple_ObjectId;
  CopyPlayListEntry(copy, object, 0x45);
  copy->ple_ObjectId = freshId;
  // The copy needs a lock of its own, because freeing either object releases one.
  LockSample(copy->ple_SourceSample);
  std::memcpy(copy->ple_SourceFileName, object->ple_SourceFileName, kObjectPathSize);
  copy->ple_Flags |= PLE_CHANGED;
  return copy;
}

PlayListEntry* DuplicateObjectOnTrack(ProjektInfo* projekt, SampleInfo* track, int32_t position, PlayListEntry* object) {
  if (!projekt || !track || !object) return nullptr;
  PlayListEntry* copy = DuplicateObject(object);
  if (!copy) return nullptr;
  // The selection passes from the original to the copy.
  object->ple_Flags &= ~(PLE_SELECTED | PLE_GROUP_RENEW);
  copy->ple_Flags |= PLE_SELECTED | PLE_CHANGED;
  // The copy must not act as a member of the original's group.
  copy->ple_GroupId = 0;
  // After every object with the same start.
  InsertObjectSorted(copy, track, true);
  // The highest 32-bit value is a request for the end of the track.
  if (position == 2147483647) position = GetTrackEnd(track);
  // A position of 0 or less leaves the copy at the original's start time.
  if (position > 0) {
    double snapped = views::SnapPositionInActiveView(projekt, position, 1.0, 6);
    // The move is relative: a copy starting at 1000 with a snapped target of 5000 is moved by
    // 4000.
    int32_t delta = static_cast<int32_t>(snapped) - copy->ple_StartZeit;
    MoveObjectBy(projekt, delta, 0, copy, 20);
  }
  AdaptObjectToProjektBPM(projekt, copy, true);
  return copy;
}
