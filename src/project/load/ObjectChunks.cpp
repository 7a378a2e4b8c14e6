// The chunks of one object ("plen" list) and of one marker ("mark").
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "project/load/EffectChunks.h"
#include "core/memory/ElementPool.h"
#include "core/memory/TypedMemory.h"
#include "records/Envelope.h"
#include "records/Marker.h"
#include "model/objects/RubberBands.h"
#include "model/records/Objects.h"
#include "records/PlayListEntry.h"
#include "model/services/ObjectHelpers.h"
#include "project/load/LoadSupport.h"
#include "project/load/ProjectRecords.h"
#include "project/load/TitleChunks.h"

namespace {

constexpr FOURCC kChunkObjectHeader = RiffId("plhd");
constexpr FOURCC kChunkEnvelope = RiffId("rubb");
constexpr FOURCC kChunkChannelMap = RiffId("chmp");
constexpr FOURCC kChunkStyle = RiffId("styl");
constexpr FOURCC kChunkAudioTrack = RiffId("atri");
constexpr FOURCC kChunkPlaceholder = RiffId("emoh");
// The object's colour mask (768 bytes: red, green and blue weights).
constexpr FOURCC kChunkColorMask = RiffId("ocmc");
// The same table under the name earlier files gave it.
constexpr FOURCC kChunkColorMaskEarlier = RiffId("efst");
constexpr FOURCC kChunkExtraBlock = RiffId("exbl");
constexpr FOURCC kChunkObjectTexts = RiffId("otxt");
// The audio/video offset total (signed 32-bit samples); written only when not 0.
constexpr FOURCC kChunkAVOffset = RiffId("avof");
// An alpha matte's two luminance thresholds (percent), when not both 0.
constexpr FOURCC kChunkAlphaLuma = RiffId("talr");
constexpr size_t kAlphaLumaChunkSize = 8;
// The object equaliser's three bands, 16 bytes each.
constexpr FOURCC kChunkEqBands[3] = {RiffId("teq1"), RiffId("teq2"), RiffId("teq3")};
constexpr size_t kEqBandChunkSize = 16;
// A title's record (136 bytes), its text, and its motion byte (a 32-bit
// value, written only when not 0).
constexpr FOURCC kChunkTitleRecord = RiffId("titl");
constexpr FOURCC kChunkTitleText = RiffId("ttxt");
constexpr FOURCC kChunkTitleMotion = RiffId("tmot");
// The effect templates laid on the object (their records are the titles').
constexpr FOURCC kChunkObjectTemplates = RiffId("otpl");
// A title's text is a rich text stream: larger than this is damage.
constexpr size_t kTitleTextLimit = 16u << 20;

constexpr size_t kEffectStateBytes = static_cast<size_t>(kObjectEffectStateSize);
// These four sizes are exact: ReadObjectSideChunk fails the load when such a chunk has any other
// length. A change to what WriteObjectList puts into one of them has to change the size here as
// well.
constexpr size_t kObjectExtraBlockSize = 48;
constexpr size_t kChannelMapSize = 120;
constexpr size_t kStyleInfoSize = 64;
constexpr size_t kAudioTrackInfoSize = 20;
// The largest object side chunk (a long envelope); a chunk must lie inside
// the file as well, so this bounds only what a file really holds.
constexpr size_t kObjectChunkLimit = 64u << 20;

// Written field by field rather than as one block, so padding in the struct never reaches the
// file. GetChannelMap must read the same fields in the same order, and their total must stay
// kChannelMapSize.
void PutChannelMap(CChunkWriter& out, const ChannelMap& map) {
  for (int8_t v : map.cm_Transpose) out.PutU8(static_cast<uint8_t>(v));
  out.PutBytes(map.cm_Route, sizeof(map.cm_Route));
  out.PutBytes(map.cm_Bytes1, sizeof(map.cm_Bytes1));
  for (uint16_t v : map.cm_Words) out.PutU16(v);
  out.PutBytes(map.cm_Bytes2, sizeof(map.cm_Bytes2));
  out.PutU16(static_cast<uint16_t>(map.cm_Values[0]));
  out.PutU16(static_cast<uint16_t>(map.cm_Values[1]));
  out.PutU16(static_cast<uint16_t>(map.cm_Value3));
  out.PutU8(map.cm_Setting);
  out.PutU8(map.cm_Reserved);
}

// The mirror of PutChannelMap. The casts bring the signs back: a stored byte 0xFF becomes a
// transpose of -1, a stored word 0xFFFE becomes -2. The length is not checked here; the caller
// compares it with kChannelMapSize first.
void GetChannelMap(CChunkReader& in, ChannelMap* map) {
  for (int8_t& v : map->cm_Transpose) v = static_cast<int8_t>(in.GetU8());
  in.GetBytes(map->cm_Route, sizeof(map->cm_Route));
  in.GetBytes(map->cm_Bytes1, sizeof(map->cm_Bytes1));
  for (uint16_t& v : map->cm_Words) v = in.GetU16();
  in.GetBytes(map->cm_Bytes2, sizeof(map->cm_Bytes2));
  map->cm_Values[0] = static_cast<int16_t>(in.GetU16());
  map->cm_Values[1] = static_cast<int16_t>(in.GetU16());
  map->cm_Value3 = static_cast<int16_t>(in.GetU16());
  map->cm_Setting = in.GetU8();
  map->cm_Reserved = in.GetU8();
}

// Copies the text with its closing zero into malloc memory, which ReadMarkerRecord gives back with
// free when it fails. Null means out of memory. An empty text would still give a one-byte string,
// so the callers test for empty before they call.
char* DuplicateLoadedText(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// One payload holds the whole envelope: its fields, a 32-bit point count, then the points in list
// order. ReadEnvelope checks the count against the bytes that follow it, so nothing may be added
// after the points.
void WriteEnvelope(CChunkWriter& out, const RubberBand* band) {
  WriteRecordFields(out, RubberBandFieldLayout(), band);
  out.PutU32(static_cast<uint32_t>(band->rb_Points));
  MinNode* node = GetHead(&band->rb_PointList);
  // The walk ends at the end of the list or at the count, whichever comes first. The cast takes
  // the list node for the point itself, so the node has to stay the first member of RubberPoint.
  for (int32_t i = 0; node && i < band->rb_Points; ++i, node = GetSucc(node))
    WriteRecordFields(out, RubberPointFieldLayout(), reinterpret_cast<RubberPoint*>(node));
}

bool ReadEnvelope(const std::vector<uint8_t>& payload, PlayListEntry* object) {
  size_t head = RecordLayoutSize(RubberBandFieldLayout());
  size_t point = RecordLayoutSize(RubberPointFieldLayout());
  // The 4 extra bytes are the point count, so an envelope without points is still accepted.
  if (payload.size() < head + 4) return false;
  CChunkReader in(payload);
  // Made as the model makes its envelopes, so that its release frees them.
  RubberBand* band = NewRubberBand(0);
  if (!band) return false;
  ReadRecordFields(in, RubberBandFieldLayout(), band);
  uint32_t points = in.GetU32();
  // Attached before the points are checked: from here on a return of false leaves the envelope
  // with the object, and ReadObjectList releases both together.
  AddTail(&object->ple_RubberBandList, &band->rb_Node, &object->ple_RubberBands);
  // The count must match the payload exactly: a larger one is a damaged file.
  if (in.Remaining() / point != points || in.Remaining() % point != 0) return false;
  for (uint32_t i = 0; i < points; ++i) {
    RubberPoint* entry = CreateRubberListEntry(__FILE__, __LINE__);
    if (!entry) return false;
    ReadRecordFields(in, RubberPointFieldLayout(), entry);
    AddTail(&band->rb_PointList, &entry->rp_Node, &band->rb_Points);
  }
  // Besides the slot numbers 0 to kEffectSlotCount - 1, the value -1 is allowed. Any other id
  // fails the load.
  return band->rb_EffectId >= -1 && band->rb_EffectId < kEffectSlotCount;
}

bool ReadPlaceholder(const std::vector<uint8_t>& payload, PlayListEntry* object) {
  // An object has at most one placeholder record, so a second chunk is refused.
  if (object->ple_emo) return false;
  CChunkReader in(payload);
  if (payload.size() < 20) return false;
  auto* record = static_cast<PlaceholderRecord*>(std::calloc(1, sizeof(PlaceholderRecord)));
  if (!record) return false;
  record->emo_RefCount = 1;
  // Hung on the object before its fields are read, so the failures further down need no clean-up
  // of their own.
  object->ple_emo = record;
  record->emo_Id = in.GetI32();
  record->emo_FitMode = in.GetI32();
  record->emo_Values[0] = in.GetI32();
  record->emo_Values[1] = in.GetI32();
  record->emo_Flags = in.GetU32();
  std::string description;
  // The five 32-bit values above are the 20 bytes already checked; the description has to use up
  // the rest exactly, so trailing bytes are refused.
  if (!GetCountedText(in, &description) || in.Remaining() != 0) return false;
  return SetPlaceholderDescription(record, description.empty() ? nullptr : description.c_str()) == S_OK;
}

bool ReadObjectTexts(const std::vector<uint8_t>& payload, PlayListEntry* object) {
  if (object->ple_InfoTitle || object->ple_InfoArtist || object->ple_InfoFileName) return false;
  CChunkReader in(payload);
  std::string texts[3];
  // All three texts are read and the length is checked before the first one is copied, so a
  // damaged chunk leaves the object's texts untouched. Only a failed allocation can leave some of
  // them set.
  for (std::string& text : texts)
    if (!GetCountedText(in, &text)) return false;
  if (in.Remaining() != 0) return false;
  // A stored empty text stands for none.
  char** targets[3] = {&object->ple_InfoTitle, &object->ple_InfoArtist, &object->ple_InfoFileName};
  for (int i = 0; i < 3; ++i)
    if (!texts[i].empty() && !(*targets[i] = DuplicateLoadedText(texts[i]))) return false;
  return true;
}

// One side chunk of an object into the object; false for a damaged or
// repeated one.
bool ReadObjectSideChunk(FOURCC id, const std::vector<uint8_t>& payload, PlayListEntry* object) {
  // Damage is handled in two ways here. False makes ReadObjectList give up the whole object; true
  // with nothing stored drops just the chunk, as for equaliser bands and luminance pairs. Envelope
  // and audio track chunks may repeat, each adding an entry, while a second channel map, style,
  // placeholder or extra block is refused.
  CChunkReader in(payload);
  if (id == kChunkEnvelope) return ReadEnvelope(payload, object);
  for (int32_t b = 0; b < 3; ++b) {
    if (id != kChunkEqBands[b]) continue;
    // A damaged band costs the band, not the object.
    if (payload.size() != kEqBandChunkSize) return true;
    // Read into a local array first, so a refused band leaves the object's values as they were.
    // The finite test is needed besides the sign test because a NaN compares false with everything
    // and would pass "<= 0". For example 3, 1000, 1, 0 is taken, while 3, 0, 1, 0 is passed over.
    float band[4];
    for (float& v : band) v = in.GetF32();
    if (!std::isfinite(band[0]) || !std::isfinite(band[1]) || !std::isfinite(band[2]) || band[1] <= 0 ||
        band[2] <= 0)
      return true;
    std::memcpy(object->ple_EqBands[b], band, sizeof band);
    return true;
  }
  if (id == kChunkChannelMap) {
    if (payload.size() != kChannelMapSize || object->ple_ChannelMap) return false;
    ChannelMap* map = GetObjectChannelMap(object, true);
    if (!map) return false;
    GetChannelMap(in, map);
    return true;
  }
  if (id == kChunkStyle) {
    if (payload.size() != kStyleInfoSize || object->ple_StyleInfo) return false;
    StyleInfo* style = GetObjectStyleInfo(object, true);
    if (!style) return false;
    style->sti_StyleIndex = in.GetI32();
    for (int32_t& v : style->sti_Values) v = in.GetI32();
    return true;
  }
  if (id == kChunkAudioTrack) {
    // The 20 bytes are five 32-bit values. There is no test for an earlier record, since an object
    // can have several and the writer gives each its own chunk.
    if (payload.size() != kAudioTrackInfoSize) return false;
    int32_t v[5];
    for (int32_t& x : v) x = in.GetI32();
    return AddObjectAudioTrackInfo(object, nullptr, 0, 0, v[0], v[1], v[2], v[3], v[4]) != nullptr;
  }
  if (id == kChunkPlaceholder) return ReadPlaceholder(payload, object);
  if (id == kChunkColorMask || id == kChunkColorMaskEarlier) {
    // An empty chunk is passed over; a shorter one fills the start of a
    // cleared table, a longer one gives its first 768 bytes.
    if (payload.empty()) return true;
    // The table is cleared only when it is first made. A chunk of 300 bytes therefore sets bytes 0
    // to 299 and leaves the rest 0 in a new table, but in a table filled by an earlier chunk the
    // rest keeps its values.
    if (!object->ple_EffectState) {
      object->ple_EffectState =
          static_cast<uint8_t*>(AllocTypedMemory(static_cast<int32_t>(kEffectStateBytes), MEMTYPE_EFFECT_STATE));
      if (!object->ple_EffectState) return false;
      std::memset(object->ple_EffectState, 0, kEffectStateBytes);
    }
    std::memcpy(object->ple_EffectState, payload.data(), std::min(payload.size(), kEffectStateBytes));
    return true;
  }
  if (id == kChunkExtraBlock) {
    if (payload.size() != kObjectExtraBlockSize || object->ple_ExtraBlock) return false;
    object->ple_ExtraBlock = static_cast<uint8_t*>(std::malloc(kObjectExtraBlockSize));
    if (!object->ple_ExtraBlock) return false;
    std::memcpy(object->ple_ExtraBlock, payload.data(), kObjectExtraBlockSize);
    return true;
  }
  if (id == kChunkObjectTexts) return ReadObjectTexts(payload, object);
  if (id == kChunkAlphaLuma) {
    // A damaged pair costs the pair: the object keeps its hard matte.
    if (payload.size() != kAlphaLumaChunkSize) return true;
    const int32_t lower = in.GetI32(), upper = in.GetI32();
    // Both ends of the range are allowed: 0 and 100 pass, while 101 in either place drops the
    // pair.
    if (lower < 0 || lower > 100 || upper < 0 || upper > 100) return true;
    object->ple_AlphaLumaRange[0] = lower;
    object->ple_AlphaLumaRange[1] = upper;
    return true;
  }
  if (id == kChunkAVOffset) {
    if (payload.size() != 4) return false;
    object->ple_AVOffset = in.GetI32();
    return true;
  }
  // Chunks of later versions are passed over.
  return true;
}

}  // namespace

// Only the first value of each band decides; the other three may hold settings while the band is
// off. WriteObjectList uses this to choose whether the bands are stored. A null object counts as
// off.
bool ObjectEqualiserIsOn(const PlayListEntry* object) {
  if (!object) return false;
  for (const float* band : object->ple_EqBands)
    if (band[0] != 0.0f) return true;
  return false;
}

// For an object that is in no track's list yet, such as one whose load failed halfway. What the
// side chunks have hung on it by then goes with it, and null is accepted.
void FreeUnattachedObject(PlayListEntry* object) {
  if (!object) return;
  FreePlayListEntry(object);
}

// Writes the object as one list with the header chunk first, because ReadObjectList refuses any
// chunk it meets before the header. Optional parts are written only when the object has them, so a
// missing chunk reads back as the new object's default. The withTitle flag governs the title
// chunks and the templates alike.
bool WriteObjectList(CRiffWriter& writer, const PlayListEntry* object, const ObjectSourceRef& ref, bool withTitle) {
  if (!writer.BeginList(RiffId("plen"))) return false;
  CChunkWriter head;
  // The two indices take the first 8 bytes, ahead of the object's own fields; ReadObjectList
  // counts them in the header's minimum length.
  head.PutI32(ref.mediaIndex);
  head.PutI32(ref.trackIndex);
  WriteRecordFields(head, ObjectFieldLayout(), object);
  writer.WriteChunk(kChunkObjectHeader, head);

  MinNode* node = GetHead(&object->ple_RubberBandList);
  for (int32_t i = 0; node && i < object->ple_RubberBands; ++i, node = GetSucc(node)) {
    CChunkWriter band;
    WriteEnvelope(band, reinterpret_cast<RubberBand*>(node));
    writer.WriteChunk(kChunkEnvelope, band);
  }
  if (object->ple_ChannelMap) {
    CChunkWriter map;
    PutChannelMap(map, *object->ple_ChannelMap);
    writer.WriteChunk(kChunkChannelMap, map);
  }
  if (object->ple_StyleInfo) {
    CChunkWriter style;
    style.PutI32(object->ple_StyleInfo->sti_StyleIndex);
    for (int32_t v : object->ple_StyleInfo->sti_Values) style.PutI32(v);
    writer.WriteChunk(kChunkStyle, style);
  }
  node = GetHead(&object->ple_AudioTrackInfo);
  for (int32_t i = 0; node && i < object->ple_AudioTrackInfos; ++i, node = GetSucc(node)) {
    CChunkWriter info;
    for (int32_t v : reinterpret_cast<AudioTrackInfo*>(node)->ati_Values) info.PutI32(v);
    writer.WriteChunk(kChunkAudioTrack, info);
  }
  if (const PlaceholderRecord* emo = object->ple_emo) {
    CChunkWriter record;
    record.PutI32(emo->emo_Id);
    record.PutI32(emo->emo_FitMode);
    record.PutI32(emo->emo_Values[0]);
    record.PutI32(emo->emo_Values[1]);
    record.PutU32(emo->emo_Flags);
    PutCountedText(record, emo->emo_Description);
    writer.WriteChunk(kChunkPlaceholder, record);
  }
  // Only the current id is written; the reader takes the earlier one too.
  if (object->ple_EffectState) writer.WriteChunk(kChunkColorMask, object->ple_EffectState, kEffectStateBytes);
  if (object->ple_ExtraBlock) writer.WriteChunk(kChunkExtraBlock, object->ple_ExtraBlock, kObjectExtraBlockSize);
  // The equaliser's bands, when one of them is on.
  if (ObjectEqualiserIsOn(object)) {
    // One band that is on brings all three into the file, so the settings of the bands that are
    // off are kept with it.
    for (int32_t b = 0; b < 3; ++b) {
      CChunkWriter band;
      for (float v : object->ple_EqBands[b]) band.PutF32(v);
      writer.WriteChunk(kChunkEqBands[b], band);
    }
  }
  if (object->ple_AlphaLumaRange[0] != 0 || object->ple_AlphaLumaRange[1] != 0) {
    CChunkWriter range;
    range.PutI32(object->ple_AlphaLumaRange[0]);
    range.PutI32(object->ple_AlphaLumaRange[1]);
    writer.WriteChunk(kChunkAlphaLuma, range);
  }
  if (object->ple_AVOffset != 0) {
    CChunkWriter offset;
    offset.PutI32(object->ple_AVOffset);
    writer.WriteChunk(kChunkAVOffset, offset);
  }
  if (object->ple_InfoTitle || object->ple_InfoArtist || object->ple_InfoFileName) {
    CChunkWriter texts;
    PutCountedText(texts, object->ple_InfoTitle);
    PutCountedText(texts, object->ple_InfoArtist);
    PutCountedText(texts, object->ple_InfoFileName);
    writer.WriteChunk(kChunkObjectTexts, texts);
  }
  bool title = true;
  std::string record, text;
  auto getTitle = TitleChunkServiceSlot().Get().getObjectTitle;
  // The record has to go before the text, since the reader refuses a text that has no record
  // before it. The "&&" below leaves the text out when the record could not be written. Without
  // the service, or when it returns false, no title chunk is written and that is no failure.
  if (withTitle && getTitle && getTitle(object, &record, &text)) {
    title = writer.WriteChunk(kChunkTitleRecord, record.data(), record.size()) &&
            writer.WriteChunk(kChunkTitleText, text.data(), text.size());
    if (object->ple_TitleScrollFlags) {
      CChunkWriter motion;
      motion.PutU32(object->ple_TitleScrollFlags);
      // The write stands before "&& title" so that it is tried even after an earlier failure,
      // while the flag still stays false. The templates below do the same.
      title = writer.WriteChunk(kChunkTitleMotion, motion) && title;
    }
  }
  if (auto templates = TitleChunkServiceSlot().Get().getObjectTemplates; withTitle && templates) {
    const std::string bytes = templates(object);
    if (!bytes.empty()) title = writer.WriteChunk(kChunkObjectTemplates, bytes.data(), bytes.size()) && title;
  }
  bool plugIns = true;
  // An unset service or an empty result writes no chunk and counts as success.
  if (auto chunk = EffectChunkServiceSlot().Get().objectPlugInChunk) {
    const std::vector<uint8_t> bytes = chunk(const_cast<PlayListEntry*>(object));
    if (!bytes.empty()) plugIns = writer.WriteChunk(kChunkObjectPlugIns, bytes.data(), bytes.size());
  }
  bool effects = true;
  // The effects are saved through the file handle itself rather than a chunk writer, so this has
  // to happen while the list is still open.
  if (auto save = EffectChunkServiceSlot().Get().saveObjectEffects)
    effects = save(writer.Handle(), const_cast<PlayListEntry*>(object));
  // End stands first so that the list is closed whatever the other results are; with a false flag
  // in front, "&&" would skip it.
  return writer.End() && effects && title && plugIns;
}

// Builds an object from its list and returns it attached to no track; the caller then owns it.
// Each child chunk passes through the lambda, where false gives up the object. The values in ref
// are good only when an object is returned, as the indices come from the header and the title mark
// from a title record.
PlayListEntry* ReadObjectList(CRiffReader& reader, const MMCKINFO& list, ObjectSourceRef* ref) {
  PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
  if (!object) return nullptr;
  bool haveHeader = false;
  bool haveTitleText = false;
  ref->title = false;
  bool ok = WalkChunkChildren(reader, list, [&](MMCKINFO& ck) {
    // The two effect forms come before ReadWholeChunk because their loaders read from the file
    // handle themselves. Without a loader they are passed over, though the header must still have
    // come first.
    if (ck.ckid == FOURCC_LIST && ck.fccType == kListAudioEffects) {
      auto load = EffectChunkServiceSlot().Get().loadObjectEffects;
      return haveHeader && (!load || load(reader.Handle(), &ck, object));
    }
    if (ck.ckid == kListAudioEffects) {
      auto load = EffectChunkServiceSlot().Get().loadObjectEffectStates;
      return haveHeader && (!load || load(reader.Handle(), &ck, object));
    }
    std::vector<uint8_t> payload;
    if (!ReadWholeChunk(reader, ck, ck.ckid == kChunkTitleText ? kTitleTextLimit : kObjectChunkLimit, &payload))
      return false;
    if (ck.ckid == kChunkTitleRecord || ck.ckid == kChunkTitleText) {
      // One record, then its text; a text without a record is damage.
      const TitleChunkServices& titles = TitleChunkServiceSlot().Get();
      if (!haveHeader) return false;
      if (ck.ckid == kChunkTitleRecord) {
        // A second record or an empty one is refused. The title mark is set even when no title
        // service is installed, so the caller still learns that the file had a title.
        if (ref->title || payload.empty()) return false;
        ref->title = true;
        haveTitleText = false;
        return !titles.setObjectTitleRecord || titles.setObjectTitleRecord(object, payload.data(), payload.size());
      }
      if (!ref->title || haveTitleText) return false;
      haveTitleText = true;
      return !titles.setObjectTitleText || titles.setObjectTitleText(object, payload.data(), payload.size());
    }
    if (ck.ckid == kChunkTitleMotion) {
      if (!haveHeader || payload.size() != 4) return false;
      // Stored as 32 bits but kept as one byte: 0x00000103 would become 3.
      object->ple_TitleScrollFlags = static_cast<uint8_t>(CChunkReader(payload).GetU32());
      return true;
    }
    if (ck.ckid == kChunkObjectHeader) {
      // The header comes first, once, and whole.
      if (haveHeader || payload.size() < 8 + RecordLayoutSize(ObjectFieldLayout())) return false;
      haveHeader = true;
      CChunkReader in(payload);
      ref->mediaIndex = in.GetI32();
      ref->trackIndex = in.GetI32();
      ReadRecordFields(in, ObjectFieldLayout(), object);
      return true;
    }
    if (ck.ckid == kChunkObjectTemplates) {
      // A damaged record costs the record, not the object.
      if (auto set = TitleChunkServiceSlot().Get().setObjectTemplates; set && haveHeader)
        set(object, payload.data(), payload.size());
      return haveHeader;
    }
    // Both ids go to the same loader, while WriteObjectList writes only the first.
    if (ck.ckid == kChunkObjectPlugIns || ck.ckid == kChunkObjectPlugInsOld) {
      // A damaged chain costs the chain, not the object.
      if (auto load = EffectChunkServiceSlot().Get().loadObjectPlugInChunk; load && haveHeader)
        load(object, payload.data(), payload.size());
      return haveHeader;
    }
    // Ids that ReadObjectSideChunk does not know also end here: they are passed over after the
    // header but fail the load before it.
    return haveHeader && ReadObjectSideChunk(ck.ckid, payload, object);
  });
  // A list that was walked without error but held no header is refused as well, an empty one
  // included.
  if (!ok || !haveHeader) {
    FreeUnattachedObject(object);
    return nullptr;
  }
  return object;
}

// Writes one marker as its fields, three counted texts and, at the very end, the optional
// scene-cut record. No flag announces that record: ReadMarkerRecord knows it by the bytes left
// over, so nothing else may be added at the end.
void WriteMarkerRecord(CChunkWriter& out, const MarkerListEntry* marker) {
  WriteRecordFields(out, MarkerFieldLayout(), marker);
  PutCountedText(out, marker->mle_ChapterTitle);
  PutCountedText(out, marker->mle_ChapterArtist);
  PutCountedText(out, marker->mle_ChapterFileName);
  // The scene-cut record, when the marker has one: 12 words.
  if (marker->mle_SceneCutInfo) {
    const auto* words = static_cast<const uint8_t*>(marker->mle_SceneCutInfo);
    for (size_t i = 0; i < kMarkerSceneCutInfoSize; i += 4) {
      uint32_t v;
      // Copied through a local because the block is held as untyped memory; this way no alignment
      // is assumed.
      std::memcpy(&v, words + i, 4);
      out.PutU32(v);
    }
  }
}

// Returns a new marker from the common pool, attached to no list, or null for a damaged payload or
// when the marker or a text cannot be allocated. Fields and texts are first read into locals, so a
// damaged payload is refused before anything is taken from the pool.
MarkerListEntry* ReadMarkerRecord(const std::vector<uint8_t>& payload) {
  if (payload.size() < RecordLayoutSize(MarkerFieldLayout()) + 12) return nullptr;
  CChunkReader in(payload);
  static_assert(sizeof(MarkerListEntry) <= kCommonElementSize, "markers come from the common pool");
  MarkerListEntry scratch;
  // The pointers have to start as null: a text that is empty in the file sets none, and the
  // clean-up at the end frees all four.
  std::memset(static_cast<void*>(&scratch), 0, sizeof(scratch));
  ReadRecordFields(in, MarkerFieldLayout(), &scratch);
  std::string texts[3];
  for (std::string& text : texts)
    if (!GetCountedText(in, &text)) return nullptr;
  // After the texts either nothing may be left or exactly one scene-cut record, 12 words of 4
  // bytes, which is 48. With 44 or 52 bytes left the marker is refused.
  bool sceneCut = in.Remaining() == kMarkerSceneCutInfoSize;
  if (in.Remaining() != 0 && !sceneCut) return nullptr;
  auto* marker = static_cast<MarkerListEntry*>(AllocCommonElement(__FILE__, __LINE__));
  if (!marker) return nullptr;
  *marker = scratch;
  if (sceneCut) {
    marker->mle_SceneCutInfo = std::malloc(kMarkerSceneCutInfoSize);
    if (marker->mle_SceneCutInfo) {
      auto* words = static_cast<uint8_t*>(marker->mle_SceneCutInfo);
      for (size_t i = 0; i < kMarkerSceneCutInfoSize; i += 4) {
        uint32_t v = in.GetU32();
        std::memcpy(words + i, &v, 4);
      }
    }
  }
  char** targets[3] = {&marker->mle_ChapterTitle, &marker->mle_ChapterArtist, &marker->mle_ChapterFileName};
  for (int i = 0; i < 3; ++i) {
    if (texts[i].empty()) continue;
    *targets[i] = DuplicateLoadedText(texts[i]);
    if (!*targets[i]) {
      // Free accepts null, so texts not yet reached or empty need no test. The marker itself goes
      // back to the pool it came from, not to free.
      std::free(marker->mle_ChapterTitle);
      std::free(marker->mle_ChapterArtist);
      std::free(marker->mle_ChapterFileName);
      std::free(marker->mle_SceneCutInfo);
      FreeCommonElement(marker);
      return nullptr;
    }
  }
  return marker;
}
