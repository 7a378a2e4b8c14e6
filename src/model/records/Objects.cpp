/*
 * Creates, copies and frees track objects together with the records they own, and walks a track's
 * visible objects. CreatePlayListEntry takes an element from the object pool and fills in
 * defaults, CopyPlayListEntry starts from a raw memory copy and then replaces owned pointers one
 * by one, and FreePlayListEntry releases them again. These three have to agree on who owns each
 * pointer member. Placeholder records are the exception: copies share them through a reference
 * count. Channel maps and style records are made on demand by their getters.
 */
#include "model/records/Objects.h"

#include <cstdlib>
#include <cstring>
#include <climits>

#include "core/memory/ElementPool.h"
#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "core/system/Requesters.h"
#include "model/records/Lookups.h"
#include "model/objects/RubberBands.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "model/services/Notifications.h"
#include "platform/com/Unknown.h"
#include "platform/win/Interlocked.h"
#include "platform/win/Profile.h"
#include "model/records/MixerServices.h"
#include "model/records/VideoEngineServices.h"
#include "model/records/ViewServices.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/RecordAttachments.h"

namespace {

constexpr char kObjectsUnit[] = "Intern_PLE";
constexpr int32_t kEffectStateSize = kObjectEffectStateSize;
constexpr int32_t kExtraBlockSize = 48;
constexpr int32_t kEffectPathRecordSize = 296;

// The next id to try. Ids run from 1 to INT_MAX - 1, so 0 is never handed out.
int32_t ObjectIdCursor = 1;
LONG PlaceholderIdCounter = 0;

// Null in gives null out, and so does a failed allocation. The copy comes from malloc and is
// released with std::free.
char* DuplicateObjectText(const char* text) {
  if (!text) return nullptr;
  size_t length = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(length));
  if (copy) std::memcpy(copy, text, length);
  return copy;
}

// Markers are searched as well as objects, because a marker refers to its source object by id;
// reusing that id would tie the marker to an unrelated new object.
bool ObjectsIdInUse(int32_t id) {
  if (!SampleBase) return false;
  for (ProjektInfo* movie : NodesOf<ProjektInfo>(&SampleBase->sb_PLProjektList, &SampleBase->sb_PLProjektCount)) {
    for (PlayListEntry* object : MovieObjectsOf(movie))
      if (object->ple_ObjectId == id) return true;
    for (MarkerListEntry* marker : NodesOf<MarkerListEntry>(&movie->pi_CursorList, &movie->pi_Cursors))
      if (marker->mle_SourceObjectId == id) return true;
  }
  return false;
}

// A transition object, or an empty placeholder that is not being filled,
// is not shown on its own.
bool IsObjectHiddenFromWalk(const PlayListEntry* object) {
  if (object->ple_Flags2 & PLE2_TRANSITION) return true;
  // A placeholder with start and end both at 500 is hidden, unless EMO_KEEPS_FILLING is set.
  return object->ple_emo && !(object->ple_emo->emo_Flags & EMO_KEEPS_FILLING) &&
         object->ple_StartZeit == object->ple_EndZeit;
}

// From a candidate: when it does not count, its neighbour; when that does
// not count either, the neighbour after it, untested.
PlayListEntry* ObjectsVisibleFrom(MinNode* candidate, bool forward) {
  if (!candidate) return nullptr;
  PlayListEntry* object = ObjectOfNode(candidate);
  if (!IsObjectHiddenFromWalk(object)) return object;
  MinNode* next = forward ? GetSucc(candidate) : GetPred(candidate);
  if (!next) return nullptr;
  PlayListEntry* second = ObjectOfNode(next);
  if (!IsObjectHiddenFromWalk(second)) return second;
  MinNode* third = forward ? GetSucc(next) : GetPred(next);
  return third ? ObjectOfNode(third) : nullptr;
}

}  // namespace

// The cursor wraps to 1 before it could overflow, and after a wrap ids still in use are skipped.
// Each try walks the objects and markers of the listed projekts, so a long run of used ids is
// slow.
int32_t GetNextObjectId() {
  for (;;) {
    if (ObjectIdCursor == INT_MAX) ObjectIdCursor = 1;
    int32_t id = ObjectIdCursor++;
    if (!ObjectsIdInUse(id)) return id;
  }
}

// Writes the object's value and, when a map exists, its channel values, so ApplyObjectTranspose
// gives the same result with or without a valid channel. The map stores int8_t, so the value
// should lie within -128 to 127.
void SetObjectChannelMapDefault(PlayListEntry* object, int32_t transpose) {
  if (!object) return;
  object->ple_Transpose = transpose;
  if (object->ple_ChannelMap)
    for (auto& t : object->ple_ChannelMap->cm_Transpose) t = static_cast<int8_t>(transpose);
}

// The file and line serve only the error message. With templateOnly the object stays zero-filled:
// it has no id, no initialised lists and no defaults, and FreePlayListEntry has to cope with that.
PlayListEntry* CreatePlayListEntry(const char* sourceFile, long line, bool templateOnly) {
  auto* object = static_cast<PlayListEntry*>(AllocElement(kObjectPool, sizeof(PlayListEntry), kObjectsUnit, 121));
  if (!object) {
    ShowInternalError("List error in CreatePlayListEntry", sourceFile, line);
    return nullptr;
  }
  // The members not set below rely on this zero fill, above all the owned pointers, which
  // FreePlayListEntry tests or frees.
  std::memset(static_cast<void*>(object), 0, sizeof(PlayListEntry));
  if (templateOnly) return object;
  object->ple_LowerLimit = -30000;
  object->ple_UpperLimit = 30000;
  object->ple_FrameColor = RGB(0, 0, 110);
  object->ple_Color = RGB(255, 255, 255);
  object->ple_Flags = PLE_CHANGED;
  object->ple_ObjectId = GetNextObjectId();
  InitList(&object->ple_RubberBandList, &object->ple_RubberBands);
  object->ple_ShownRubberBand = -1;
  object->ple_Volume = kVolumeUnity;
  object->ple_BPM = 120.0f;
  object->ple_EnvelopeStartZeit = -1;
  object->ple_EnvelopeEndZeit = -1;
  for (int c = 0; c < 3; ++c) {
    object->ple_TransparentRange[2 * c] = 255;
    object->ple_TransparentRange[2 * c + 1] = 0;
  }
  static const int32_t kKeyDefaults[4][2] = {{30, 15}, {90, 80}, {100, 70}, {30, 0}};
  std::memcpy(object->ple_WhiteBoxRange, kKeyDefaults[0], sizeof kKeyDefaults[0]);
  std::memcpy(object->ple_BlackBoxRange, kKeyDefaults[1], sizeof kKeyDefaults[1]);
  std::memcpy(object->ple_BlueBoxRange, kKeyDefaults[2], sizeof kKeyDefaults[2]);
  std::memcpy(object->ple_GreenBoxRange, kKeyDefaults[3], sizeof kKeyDefaults[3]);
  static const int32_t kPictureDefaults[kPictureSettingCount] = {0, 100, 18};
  std::memcpy(object->ple_PictureSettings, kPictureDefaults, sizeof(kPictureDefaults));
  object->ple_PictureSetting12 = 15;
  SetObjectChannelMapDefault(object, 0);
  mixer::SetTSPSResParams(object, 1.0, 0.0, 512);
  InitList(&object->ple_AudioTrackInfo, &object->ple_AudioTrackInfos);
  for (int32_t id = 0; id < kEffectSlotCount; ++id) {
    bool found = false;
    int32_t value = videoengine::EffectTableDefault(id, &found);
    // A slot without an entry in the effect table gets 0, whatever value the lookup returned.
    object->ple_EffectValues[id] = found ? value : 0;
  }
  return object;
}

// Drops one reference; the last holder frees the text and the record. InterlockedDecrement returns
// the new count, so exactly one caller sees 0.
void ReleasePlaceholderRecord(PlaceholderRecord* record) {
  if (!record) return;
  if (InterlockedDecrement(&record->emo_RefCount) == 0) {
    std::free(record->emo_Description);
    std::free(record);
  }
}

void ReleaseObjectDisplayCache(PlayListEntry* object) {
  if (!object) return;
  // The attachment owns the pictures. The two members are cleared afterwards so that they do not
  // point at released data.
  FreeAttachment(FindAttachmentKind<PlayListEntry>(kObjectPicturesAttachment), object);
  object->ple_DisplayCache = nullptr;
  object->ple_TempDC = nullptr;
}

// With a null movie no projekt is spared and the caches of every listed projekt go.
void ReleaseDisplayCachesExcept(ProjektInfo* movie) {
  if (!SampleBase) return;
  for (ProjektInfo* projekt : NodesOf<ProjektInfo>(&SampleBase->sb_PLProjektList, &SampleBase->sb_PLProjektCount)) {
    if (projekt == movie) continue;
    for (PlayListEntry* object : MovieObjectsOf(projekt)) ReleaseObjectDisplayCache(object);
  }
}

void ReleaseMediaInterface(void* unknown) {
  if (unknown) static_cast<IUnknown*>(unknown)->Release();
}

// Frees the object and what it owns. The caller unlinks the object from its track first, since its
// list node goes back to the pool with it.
void FreePlayListEntry(PlayListEntry* object) {
  if (!object) {
    ShowInternalError("No PLE in FreePlayListEntry", kObjectsUnit, 428);
    return;
  }
  if (object->ple_ChannelMap) FreeTypedMemory(object->ple_ChannelMap, sizeof(ChannelMap), MEMTYPE_PLE);
  object->ple_ChannelMap = nullptr;
  std::free(object->ple_InfoTitle);
  std::free(object->ple_InfoArtist);
  std::free(object->ple_InfoFileName);
  object->ple_InfoTitle = object->ple_InfoArtist = object->ple_InfoFileName = nullptr;
  // What the higher subsystems hang on the object (effect chains, engine
  // data …) goes before the object's own members.
  FreeAttachments(object);
  if (object->ple_EffectState) FreeTypedMemory(object->ple_EffectState, kEffectStateSize, MEMTYPE_EFFECT_STATE);
  std::free(object->ple_ExtraBlock);
  object->ple_EffectState = nullptr;
  object->ple_ExtraBlock = nullptr;
  // The pointer is taken out of the object before Release, so code that runs during the release
  // cannot reach the interface through the object.
  void* media = object->ple_MediaInterface;
  object->ple_MediaInterface = nullptr;
  ReleaseMediaInterface(media);
  FreeRubberBandList(object);
  // The style record and the audio track records belong to the object alone
  // (a copy gets its own), so they go with it.
  if (object->ple_StyleInfo) FreeTypedMemory(object->ple_StyleInfo, sizeof(StyleInfo), MEMTYPE_PLE);
  object->ple_StyleInfo = nullptr;
  // A template object (zero-filled) has no list made; the count tells.
  if (object->ple_AudioTrackInfos > 0) FreeObjectAudioTrackInfos(&object->ple_AudioTrackInfo, &object->ple_AudioTrackInfos);
  // Gives up this object's reference only; copies that share the record keep it alive.
  ReleasePlaceholderRecord(object->ple_emo);
  object->ple_emo = nullptr;
  // Listeners are told while the element still exists, but its owned members are already gone and
  // cleared.
  NotifyObjectEvent(GetProjektOfObject(object), object, 1);
  FreeElement(object, kObjectPool);
}

// Without create this is a plain lookup that may return null; with create, null means a null
// object or a failed allocation. The map belongs to the object.
ChannelMap* GetObjectChannelMap(PlayListEntry* object, bool create) {
  if (!object) return nullptr;
  if (object->ple_ChannelMap || !create) return object->ple_ChannelMap;
  auto* map = static_cast<ChannelMap*>(AllocTypedMemory(sizeof(ChannelMap), MEMTYPE_PLE));
  if (!map) return nullptr;
  std::memset(map, 0, sizeof(ChannelMap));
  // The new map takes over the object's transpose and routes channel i to i, so creating it does
  // not change how notes are transposed.
  for (int i = 0; i < 16; ++i) {
    map->cm_Transpose[i] = static_cast<int8_t>(object->ple_Transpose);
    map->cm_Route[i] = static_cast<uint8_t>(i);
    map->cm_Bytes1[i] = 255;
    map->cm_Words[i] = 0xFFFF;
  }
  std::memset(map->cm_Bytes2, 255, sizeof(map->cm_Bytes2));
  map->cm_Values[0] = map->cm_Values[1] = -1;
  object->ple_ChannelMap = map;
  return map;
}

// Works like GetObjectChannelMap: the record is made on first demand, belongs to the object, and
// starts with style index -1.
StyleInfo* GetObjectStyleInfo(PlayListEntry* object, bool create) {
  if (!object) return nullptr;
  if (object->ple_StyleInfo || !create) return object->ple_StyleInfo;
  auto* style = static_cast<StyleInfo*>(AllocTypedMemory(sizeof(StyleInfo), MEMTYPE_PLE));
  if (!style) return nullptr;
  std::memset(style, 0, sizeof(StyleInfo));
  style->sti_StyleIndex = -1;
  object->ple_StyleInfo = style;
  return style;
}

void ApplyObjectTranspose(uint8_t* event, const PlayListEntry* object, int32_t channel) {
  if (!event || !object) return;
  uint8_t status = event[0] & 0xF0;
  // Only note-on (0x90) and note-off (0x80) carry a note to shift. Both must be shifted alike, or
  // a note-off would no longer match the note it ends.
  if (status != 0x90 && status != 0x80) return;
  int32_t transpose = object->ple_Transpose;
  // The channel value replaces the object's transpose and is not added to it. A channel outside 0
  // to 15 falls back to the object's value.
  if (object->ple_ChannelMap && channel >= 0 && channel < 16) transpose = object->ple_ChannelMap->cm_Transpose[channel];
  int32_t note = event[1] + transpose;
  // Notes are held within the MIDI range: 120 + 12 gives 127, and 5 - 12 gives 0.
  event[1] = static_cast<uint8_t>(note < 0 ? 0 : (note > 127 ? 127 : note));
}

bool IsObjectMuted(const PlayListEntry* object) { return object && (object->ple_Flags & PLE_MUTED); }

// Both range limits are inclusive and the end is ple_TempEndZeit. For a range of 100 to 200, an
// object ending exactly at 100 counts; one from 50 to 300 has neither end inside and is caught by
// the last test.
bool IsObjectInRange(const ProjektInfo* movie, const PlayListEntry* object) {
  if (!movie || !object) return false;
  int32_t left = movie->pi_RangeInfo.ri_Left, right = movie->pi_RangeInfo.ri_Right;
  if (object->ple_StartZeit >= left && object->ple_StartZeit <= right) return true;
  if (object->ple_TempEndZeit >= left && object->ple_TempEndZeit <= right) return true;
  return object->ple_StartZeit < left && object->ple_TempEndZeit > right;
}

namespace {
// The effect path record that the video effect host reads.
struct EffectPathRecord {
  // The order and sizes of the fields are the layout the host reads: the path starts at byte 5,
  // the words at 280 after two bytes of padding, and the last word ends at 296, the size of the
  // block.
  uint32_t epr_Size;
  uint8_t epr_Version;
  char epr_Path[255];
  uint8_t epr_Bytes[2];
  uint8_t epr_Block[16];
  uint32_t epr_Words[3];
  uint32_t epr_Word;
};
static_assert(sizeof(EffectPathRecord) <= kEffectPathRecordSize, "effect path record fits its block");
using ProgramFolderFunction = const char* (*)();
ProgramFolderFunction EffectPathProgramFolder = nullptr;
}  // namespace

// The function is kept and asked again on each CreateObjectEffectPath call; while none is set,
// that call returns false.
void SetEffectPathProgramFolder(const char* (*folder)()) { EffectPathProgramFolder = folder; }

bool CreateObjectEffectPath(PlayListEntry* object) {
  if (!object || !object->ple_SourceProjekt || !object->ple_pEffectData) return false;
  auto* record = static_cast<EffectPathRecord*>(AllocTypedMemory(kEffectPathRecordSize, MEMTYPE_VFX));
  if (!record) return false;
  std::memset(record, 0, kEffectPathRecordSize);
  record->epr_Size = kEffectPathRecordSize;
  record->epr_Version = 2;
  *static_cast<void**>(object->ple_pEffectData) = record;
  const char* folder = EffectPathProgramFolder ? EffectPathProgramFolder() : nullptr;
  const char* source = object->ple_SourceProjekt->pi_SourceFileName;
  // From here on false does not mean that nothing happened: the record already hangs on the effect
  // data, with its size and version set and its path empty.
  if (!folder || !*folder) return false;
  size_t folderLength = std::strlen(folder), sourceLength = std::strlen(source);
  for (size_t i = 0; i + folderLength <= sourceLength; ++i) {
    if (strncasecmp(source + i, folder, folderLength) == 0) {
      const char* tail = source + folderLength;
      // At most 254 characters are kept, so a longer tail is cut and the last byte stays free for
      // the terminator.
      std::strncpy(record->epr_Path, tail, 254);
      record->epr_Path[254] = 0;
      return true;
    }
  }
  return false;
}

// Expects a copy that owns nothing yet, because its old contents are overwritten unfreed. After
// the raw copy, a pointer member not handled below is shared with the original, so a new owned
// pointer needs a line here and in FreePlayListEntry. The object id and the list links come over
// as well; the copy is in no list until it is inserted.
void CopyPlayListEntry(PlayListEntry* copy, PlayListEntry* object, uint32_t copyFlags) {
  if (!copy || !object) return;
  std::memcpy(static_cast<void*>(copy), object, sizeof(PlayListEntry));
  copy->ple_Flags3 &= ~PLE3_CURRENT;
  // Without a source sample the kind is 0, which skips the MIDI and picture steps.
  uint32_t kind = object->ple_SourceSample ? object->ple_SourceSample->si_Kind : 0;
  copy->ple_InfoTitle = DuplicateObjectText(object->ple_InfoTitle);
  copy->ple_InfoArtist = DuplicateObjectText(object->ple_InfoArtist);
  copy->ple_InfoFileName = DuplicateObjectText(object->ple_InfoFileName);
  if ((kind & SF_MIDI) && object->ple_SourceProjekt) {
    ProjektInfo* source = object->ple_SourceProjekt;
    copy->ple_SourceSample = FirstTrack(source);
    // The shared source itself is rescaled, then its BPM is updated, in that order. With a source
    // at 100 and an object at 120, the events go from 100 to 120 and the source is recorded as
    // 120, so the next copy scales from 120 to 120 and the times stay put.
    mixer::ScaleMidiEventTimes(source, source->pi_BPM, object->ple_BPM);
    source->pi_BPM = object->ple_BPM;
  }
  // The style record is copied too rather than shared: it is freed with
  // its object, and a shared one would be freed twice.
  copy->ple_StyleInfo = nullptr;
  if (object->ple_StyleInfo) {
    StyleInfo* style = GetObjectStyleInfo(copy, true);
    if (style) *style = *object->ple_StyleInfo;
  }
  // Cleared first, because GetObjectChannelMap would otherwise return the original's map and the
  // copy would share it.
  copy->ple_ChannelMap = nullptr;
  if (object->ple_ChannelMap) {
    ChannelMap* map = GetObjectChannelMap(copy, true);
    if (map) *map = *object->ple_ChannelMap;
  }
  if ((kind & SF_PICTURE) && (copyFlags & COPY_DUPLICATE_PICTURE))
    videoengine::DuplicatePictureProjekt(object->ple_SourceProjekt, copy);
  // After the raw copy both objects name the same source, so this applies only when the picture
  // step gave the copy a projekt of its own.
  if (object->ple_SourceProjekt && copy->ple_SourceProjekt && copy->ple_SourceProjekt != object->ple_SourceProjekt) {
    ProjektInfo* from = object->ple_SourceProjekt;
    ProjektInfo* to = copy->ple_SourceProjekt;
    to->pi_BPM = from->pi_BPM;
    to->pi_BPMInitial = from->pi_BPMInitial;
    to->pi_BPMAdaptRealtime = from->pi_BPMAdaptRealtime;
    // A factor of practically zero is treated as not set and becomes 1.0, in the source projekt as
    // well as in the copy's.
    if (from->pi_BPMMultipleToVIP > -1e-6 && from->pi_BPMMultipleToVIP < 1e-6) from->pi_BPMMultipleToVIP = 1.0;
    to->pi_BPMMultipleToVIP = from->pi_BPMMultipleToVIP;
    to->pi_Transposition = from->pi_Transposition;
  }
  // Display members of the copy.
  copy->ple_DisplayCache = nullptr;
  copy->ple_TempDC = nullptr;
  copy->ple_ExtraBlock = nullptr;
  copy->ple_DisplayIndex[0] = copy->ple_DisplayIndex[1] = -1;
  // The effect chains and the engine data are the mixer's: the copy has
  // them only when its attachment copies them.
  copy->ple_AudioFXChains = nullptr;
  copy->ple_AudioFXChainCount = 0;
  copy->ple_AudioEngineData = nullptr;
  // The raw copy left list heads that point at the original's nodes, so the list is made new
  // before the bands are appended. The same holds for the audio track list below.
  InitList(&copy->ple_RubberBandList, &copy->ple_RubberBands);
  AppendRubberBandCopies(copy, object);
  InitList(&copy->ple_AudioTrackInfo, &copy->ple_AudioTrackInfos);
  MinNode* node = GetHead(&object->ple_AudioTrackInfo);
  // The count bounds the walk too, so a zero-filled template object, whose list was never
  // initialised, yields no records.
  for (int32_t i = 0; node && i < object->ple_AudioTrackInfos; ++i, node = GetSucc(node)) {
    // The cast requires the list node to be the first member of AudioTrackInfo;
    // FreeObjectAudioTrackInfos depends on this as well.
    auto* info = reinterpret_cast<AudioTrackInfo*>(node);
    AddObjectAudioTrackInfo(copy, info->ati_Data, info->ati_Reference1, info->ati_Reference2, info->ati_Values[0],
                            info->ati_Values[1], info->ati_Values[2], info->ati_Values[3], info->ati_Values[4]);
  }
  // The file records are the project files': the copy has them only when
  // their attachment copies them.
  copy->ple_FileRecords[0] = copy->ple_FileRecords[1] = nullptr;
  // No reference is added for the copy, so keeping the pointer would make two objects release a
  // single reference.
  copy->ple_MediaInterface = nullptr;
  copy->ple_EffectState = nullptr;
  if (object->ple_EffectState) {
    // A failed allocation leaves null and the copy goes on without this state; the extra block
    // below is handled the same way.
    copy->ple_EffectState = static_cast<uint8_t*>(AllocTypedMemory(kEffectStateSize, MEMTYPE_EFFECT_STATE));
    if (copy->ple_EffectState) std::memcpy(copy->ple_EffectState, object->ple_EffectState, kEffectStateSize);
  }
  if (object->ple_ExtraBlock) {
    copy->ple_ExtraBlock = static_cast<uint8_t*>(std::malloc(kExtraBlockSize));
    if (copy->ple_ExtraBlock) std::memcpy(copy->ple_ExtraBlock, object->ple_ExtraBlock, kExtraBlockSize);
  }
  // Either flag takes the copy out of the attachment group; otherwise it keeps the original's id
  // and would be marked along with that group.
  if (copyFlags & (COPY_CLEAR_ATTACHMENT | COPY_CLEAR_ATTACHMENT2)) {
    copy->ple_AttachmentId = 0;
    copy->ple_IsAttachmentOwner = 0;
  }
  // The raw copy already duplicated the pointer, so the count has to follow; without it the first
  // object freed would take the record from the other.
  if (copy->ple_emo) InterlockedIncrement(&copy->ple_emo->emo_RefCount);
  // Comes last, so that attachments can fill the members cleared above, such as the effect chains
  // and the file records.
  CopyAttachments<PlayListEntry>(object, copy, copyFlags);
}

PlayListEntry* GetFirstVisibleObject(SampleInfo* track) {
  if (!track || track->si_PlayListEntries <= 0) return nullptr;
  return ObjectsVisibleFrom(GetHead(&track->si_PlayListEntryList), true);
}

PlayListEntry* GetLastVisibleObject(SampleInfo* track) {
  if (!track || track->si_PlayListEntries <= 0) return nullptr;
  MinNode* tail = track->si_PlayListEntryList.mlh_TailPred;
  // In an empty list the tail pointer leads back to the list head, which is not an object and must
  // not be read as one.
  if (!tail || tail == ListHeadSentinel(&track->si_PlayListEntryList)) return nullptr;
  return ObjectsVisibleFrom(tail, false);
}

PlayListEntry* GetNextVisibleObject(PlayListEntry* object) {
  if (!object) return nullptr;
  return ObjectsVisibleFrom(GetSucc(&object->ple_MinNode), true);
}

PlayListEntry* GetPrevVisibleObject(PlayListEntry* object) {
  if (!object) return nullptr;
  return ObjectsVisibleFrom(GetPred(&object->ple_MinNode), false);
}

// The index is both input and output: past the end it is lowered to the last position reached.
// With three visible objects and index 5, the walk stops at the third, sets the index to 2 and
// returns the last visible object. An index of 0 or less returns the first object and is left
// unchanged.
PlayListEntry* GetVisibleObjectAt(SampleInfo* track, int32_t* index) {
  if (!track || !index || track->si_PlayListEntries <= 0) return nullptr;
  PlayListEntry* object = GetFirstVisibleObject(track);
  if (!object || *index <= 0) return object;
  int32_t found = 1;
  for (int32_t step = 0; step < *index; ++step) {
    PlayListEntry* next = GetNextVisibleObject(object);
    if (!next) {
      *index = found - 1;
      return GetLastVisibleObject(track);
    }
    object = next;
    ++found;
  }
  return object;
}

// The data pointer is stored as given: freeing the list releases only the records, and a copied
// object's records point at the same data.
AudioTrackInfo* AddObjectAudioTrackInfo(PlayListEntry* object, void* data, intptr_t reference1, intptr_t reference2,
                                        int32_t v1, int32_t v2, int32_t v3, int32_t v4, int32_t v5) {
  if (!object) return nullptr;
  auto* info = static_cast<AudioTrackInfo*>(AllocTypedMemory(sizeof(AudioTrackInfo), MEMTYPE_TRACK_INFO));
  if (!info) return nullptr;
  info->ati_Data = data;
  info->ati_Reference1 = reference1;
  info->ati_Reference2 = reference2;
  int32_t values[5] = {v1, v2, v3, v4, v5};
  std::memcpy(info->ati_Values, values, sizeof(values));
  AddTail(&object->ple_AudioTrackInfo, &info->ati_Node, &object->ple_AudioTrackInfos);
  return info;
}

void FreeObjectAudioTrackInfos(MinList* list, int32_t* count) {
  if (!list) return;
  while (MinNode* node = RemHead(list, count)) FreeTypedMemory(node, sizeof(AudioTrackInfo), MEMTYPE_TRACK_INFO);
}

// The match is exact and case-sensitive. 0 stands for no known mode, which makes
// CreatePlaceholderRecord give up.
int32_t ParsePlaceholderFitMode(const char* text) {
  if (!text) return 0;
  if (std::strcmp(text, "MATERIAL_TO_PLACE_HOLDER") == 0) return FIT_MATERIAL_TO_PLACE_HOLDER;
  if (std::strcmp(text, "PLACE_HOLDER_TO_MATERIAL") == 0) return FIT_PLACE_HOLDER_TO_MATERIAL;
  return 0;
}

HRESULT SetPlaceholderDescription(PlaceholderRecord* record, const char* text) {
  if (!record) return E_POINTER;
  // The old text goes before the new one is copied, so text must not point into the record's own
  // description. When memory runs out, the record is left without a description.
  std::free(record->emo_Description);
  record->emo_Description = nullptr;
  if (!text) return S_OK;
  record->emo_Description = DuplicateObjectText(text);
  return record->emo_Description ? S_OK : E_OUTOFMEMORY;
}

// Builds a record from an ini section, which must hold a non-empty description and a known fit
// mode; otherwise the result is null. A description longer than 1023 characters is cut by the
// buffer.
PlaceholderRecord* CreatePlaceholderRecord(const char* iniPath, const char* section) {
  char description[1024] = {};
  char fit[256] = {};
  GetPrivateProfileString(section, "Description", "", description, sizeof(description), iniPath);
  GetPrivateProfileString(section, "Fit", "", fit, sizeof(fit), iniPath);
  if (!description[0]) return nullptr;
  int32_t mode = ParsePlaceholderFitMode(fit);
  if (!mode) return nullptr;
  auto* record = static_cast<PlaceholderRecord*>(std::calloc(1, sizeof(PlaceholderRecord)));
  if (!record) return nullptr;
  // This first reference belongs to the caller, who gives it up through ReleasePlaceholderRecord.
  record->emo_RefCount = 1;
  // InterlockedIncrement returns the new value, so subtracting 1 makes the first id 0 and keeps
  // ids distinct across threads.
  record->emo_Id = InterlockedIncrement(&PlaceholderIdCounter) - 1;
  record->emo_Values[0] = record->emo_Values[1] = -1;
  record->emo_Flags = 0;
  record->emo_FitMode = mode;
  if (SetPlaceholderDescription(record, description) != S_OK) {
    std::free(record);
    return nullptr;
  }
  return record;
}

// Numbering starts at 0 again, so records that outlive the reset can share an id with new ones.
void ResetPlaceholderIds() { PlaceholderIdCounter = 0; }
