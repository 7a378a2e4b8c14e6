/*
 * Stores a set of objects in one RIFF file and reads it back, taking the file whole or not at all.
 * Writing emits the header, the subject if there is one, a count when there are several objects,
 * then one list per object, and commits last. Reading walks the same chunks with a callback that
 * returns false to refuse the file. The header must be the first chunk, because its count bounds
 * the object lists that follow. Objects read belong to the TemplateFile, whose destructor does not
 * free them, so they have to go through FreeTemplateFile.
 */
#include "project/load/TemplateFiles.h"

#include "project/load/LoadSupport.h"
#include "project/load/ProjectRecords.h"
#include "project/riff/RiffFile.h"
#include "records/PlayListEntry.h"

namespace {

constexpr FOURCC kForm = RiffId("ZYLO");
constexpr FOURCC kListTemplateObject = RiffId("tobj");
constexpr FOURCC kChunkObjectPlace = RiffId("tobh");
constexpr FOURCC kListObject = RiffId("plen");
constexpr FOURCC kChunkTitleRecord = RiffId("titl");
constexpr FOURCC kChunkTitleText = RiffId("ttxt");
constexpr FOURCC kChunkSubject = RiffId("ISBJ");
constexpr size_t kSubjectLimit = 1024;

constexpr uint32_t kTemplateVersion = 1;
constexpr size_t kHeaderSize = 20;
constexpr size_t kPlaceSize = 8;
constexpr size_t kTitleRecordLimit = 136;
// Tracks a template may reach beyond its first one.
constexpr int32_t kTrackOffsetLimit = 64;

// Serves two ends in the reader: it accepts the header chunk and, once that is read, refuses
// another one.
bool IsTemplateKind(FOURCC id) {
  return id == kChunkTitleTemplate || id == kChunkEffectTemplate || id == kChunkVideoEffectPreset;
}
// A video effect preset holds the settings of one object.
uint32_t ObjectLimitOf(FOURCC kind) { return kind == kChunkVideoEffectPreset ? 1 : kTemplateObjectLimit; }

// Reads one "tobj" list in a fixed order: place, object, title record, title text. The flags and
// the object pointer show how far the order has come, so a doubled or early chunk fails the read.
// After a failure `into` may already hold an object, which the caller has to free.
bool ReadTemplateObject(CRiffReader& reader, const MMCKINFO& list, TemplateObject* into) {
  bool placed = false;
  bool haveText = false;
  bool ok = WalkChunkChildren(reader, list, [&](MMCKINFO& ck) {
    if (ck.ckid == FOURCC_LIST && ck.fccType == kListObject) {
      if (!placed || into->object) return false;
      ObjectSourceRef ref;
      into->object = ReadObjectList(reader, ck, &ref);
      // A template names no media: a reference would point at nothing.
      return into->object && ref.mediaIndex == -1 && ref.trackIndex == -1;
    }
    // Accepted even before the place, unlike the unknown plain chunks below.
    if (ck.ckid == FOURCC_LIST) return true;  // lists of later versions
    std::vector<uint8_t> payload;
    if (ck.ckid == kChunkObjectPlace) {
      if (placed || !ReadWholeChunk(reader, ck, kPlaceSize, &payload) || payload.size() != kPlaceSize) return false;
      CChunkReader in(payload);
      into->trackOffset = in.GetI32();
      const uint32_t motion = in.GetU32();
      // The cast can drop high bits, for example 0x101 becomes 1, but the return below refuses a
      // motion above 0xFF, so a narrowed value is not accepted.
      into->titleMotion = static_cast<uint8_t>(motion);
      placed = true;
      return into->trackOffset >= 0 && into->trackOffset < kTrackOffsetLimit && motion <= 0xFF;
    }
    if (ck.ckid == kChunkTitleRecord) {
      if (!into->object || into->title || !ReadWholeChunk(reader, ck, kTitleRecordLimit, &payload) ||
          payload.size() < 4)
        return false;
      into->titleRecord = std::move(payload);
      into->title = true;
      return true;
    }
    if (ck.ckid == kChunkTitleText) {
      // The text may be empty, so its content cannot show that the chunk was seen; haveText does.
      if (!into->title || haveText || !ReadWholeChunk(reader, ck, kTemplateTitleTextLimit, &payload)) return false;
      into->titleText.assign(payload.begin(), payload.end());
      haveText = true;
      return true;
    }
    return placed;  // plain chunks of later versions, after the place
  });
  // The title stays optional, and so does the text of a title that has a record.
  return ok && placed && into->object;
}

// Clearing the list drops the freed pointers, so a second call finds nothing to free.
void FreeObjects(std::vector<TemplateObject>* objects) {
  for (TemplateObject& o : *objects) FreeUnattachedObject(o.object);
  objects->clear();
}

}  // namespace

// The arguments are checked before the writer begins. From then on each write hangs on `ok`, so
// nothing more is written after a failure and the end alone chooses between Commit and Abandon.
bool WriteTemplateFile(const char* path, const TemplateFile& file) {
  if (!path || !*path || !IsTemplateKind(file.kind) || file.objects.empty() ||
      file.objects.size() > ObjectLimitOf(file.kind))
    return false;
  CRiffWriter writer;
  bool ok = writer.Begin(path, kForm);
  CChunkWriter header;
  // Five 32-bit fields make up the 20 bytes of kHeaderSize; ReadTemplateFile takes them in this
  // same order.
  header.PutU32(kTemplateVersion);
  header.PutI32(file.start);
  header.PutI32(file.end);
  header.PutU32(file.rate);
  header.PutU32(static_cast<uint32_t>(file.objects.size()));
  ok = ok && writer.WriteChunk(file.kind, header);
  if (!file.subject.empty()) ok = ok && writer.WriteTextChunk(kChunkSubject, file.subject.c_str());
  // The reader insists on this rule: one object goes without the count chunk, two or more need it.
  if (file.objects.size() > 1) {
    CChunkWriter count;
    count.PutU32(static_cast<uint32_t>(file.objects.size()));
    ok = ok && writer.WriteChunk(kChunkCombinedObjects, count);
  }
  for (const TemplateObject& o : file.objects) {
    if (!o.object) {
      ok = false;
      break;
    }
    ok = ok && writer.BeginList(kListTemplateObject);
    CChunkWriter place;
    place.PutI32(o.trackOffset);
    place.PutU32(o.titleMotion);
    ok = ok && writer.WriteChunk(kChunkObjectPlace, place);
    // The default reference stands for no media; ReadTemplateObject takes the object back only if
    // both indexes are -1.
    ok = ok && WriteObjectList(writer, o.object, ObjectSourceRef{}, false);
    if (o.title) {
      ok = ok && writer.WriteChunk(kChunkTitleRecord, o.titleRecord.data(), o.titleRecord.size());
      ok = ok && writer.WriteChunk(kChunkTitleText, o.titleText.data(), o.titleText.size());
    }
    ok = ok && writer.End();
  }
  ok = ok && writer.Commit();
  if (!ok) writer.Abandon();
  return ok;
}

bool ReadTemplateFile(const char* path, TemplateFile* out) {
  if (!out) return false;
  // Has to come before the reset, which would otherwise lose the object pointers without freeing
  // them. `out` must therefore be an initialised TemplateFile.
  FreeTemplateFile(out);
  *out = TemplateFile{};
  CRiffReader reader;
  if (!path || reader.Open(path) != MMSYSERR_NOERROR) return false;
  MMCKINFO form;
  if (!reader.EnterForm(kForm, &form)) return false;
  bool haveHeader = false;
  uint32_t declared = 0;
  // -1 means that no count chunk was seen; 64 bits keep that mark apart from every 32-bit count.
  int64_t combined = -1;
  bool ok = WalkChunkChildren(reader, form, [&](MMCKINFO& ck) {
    if (!haveHeader) {
      // The first chunk says what the file is.
      std::vector<uint8_t> head;
      // A header longer than 20 bytes is accepted and the bytes after the known fields are
      // ignored.
      if (!IsTemplateKind(ck.ckid) || !ReadWholeChunk(reader, ck, 4096, &head) || head.size() < kHeaderSize)
        return false;
      CChunkReader in(head);
      if (in.GetU32() != kTemplateVersion) return false;
      out->kind = ck.ckid;
      out->start = in.GetI32();
      out->end = in.GetI32();
      out->rate = in.GetU32();
      declared = in.GetU32();
      haveHeader = true;
      return out->start >= 0 && out->end > out->start && out->rate > 0 && declared > 0 &&
             declared <= ObjectLimitOf(out->kind);
    }
    if (ck.ckid == FOURCC_LIST && ck.fccType == kListTemplateObject) {
      if (out->objects.size() >= declared) return false;
      // Added to the list before it is read, so that an object from a read that fails midway is
      // already in `out` and gets freed below.
      out->objects.emplace_back();
      return ReadTemplateObject(reader, ck, &out->objects.back());
    }
    if (ck.ckid == kChunkSubject) {
      out->subject = reader.ReadText(ck, kSubjectLimit);
      return true;
    }
    if (ck.ckid == kChunkCombinedObjects) {
      std::vector<uint8_t> payload;
      if (combined >= 0 || !ReadWholeChunk(reader, ck, 4, &payload) || payload.size() != 4) return false;
      CChunkReader in(payload);
      combined = in.GetU32();
      return true;
    }
    // Other unknown chunks and lists are passed over.
    return !IsTemplateKind(ck.ckid);
  });
  ok = ok && haveHeader && out->objects.size() == declared;
  // "SCOI" is there exactly when several objects are, and counts them.
  ok = ok && (declared > 1 ? combined == declared : combined < 0);
  // While `ok` holds, every entry has a non-null object. With a span of 100 to 500, an object from
  // 100 to 500 passes, one from 99 to 300 fails, and one from 200 to 200 fails as empty.
  for (const TemplateObject& o : out->objects) {
    if (!ok) break;
    const PlayListEntry* object = o.object;
    ok = object->ple_StartZeit >= out->start && object->ple_EndZeit <= out->end &&
         object->ple_StartZeit < object->ple_EndZeit;
  }
  if (!ok) {
    FreeTemplateFile(out);
    *out = TemplateFile{};
    return false;
  }
  return true;
}

void FreeTemplateFile(TemplateFile* file) {
  if (file) FreeObjects(&file->objects);
}

bool TemplateHasCombinedObjects(const char* path) { return GetTemplateObjectCount(path) > 0; }

// Looks at the count chunk alone and does not compare it with the object lists. 0 covers an
// unreadable file, a count above kTemplateObjectLimit and a template of one object, which is
// written without that chunk.
int32_t GetTemplateObjectCount(const char* path) {
  CRiffReader reader;
  if (!path || reader.Open(path) != MMSYSERR_NOERROR) return 0;
  MMCKINFO form, ck;
  if (!reader.EnterForm(kForm, &form) || !reader.FindChunk(&form, kChunkCombinedObjects, &ck)) return 0;
  std::vector<uint8_t> payload = reader.ReadData(ck, 4);
  if (payload.size() != 4) return 0;
  CChunkReader in(payload);
  const uint32_t count = in.GetU32();
  return count <= kTemplateObjectLimit ? static_cast<int32_t>(count) : 0;
}
