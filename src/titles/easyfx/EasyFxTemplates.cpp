/*
 * Applies effect template files to a timeline object and keeps, on the object itself, a record of
 * what was applied and how the object's effects stood before. ApplyTemplateFile removes the
 * templates the new one replaces, takes a snapshot, lets the loader change the object, merges the
 * old effects back in and ties newly created objects to it as a group. The remove functions put
 * the snapshot back. The record is an attachment of the object, so it is copied and freed through
 * the attachment callbacks and goes into movie files through the chunk writer and reader. Two
 * further steps fit the brought objects to the object's length and the movie's proportions.
 */
#include "titles/easyfx/EasyFxTemplates.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "model/edit/SplitDelete.h"
#include "project/load/TemplateFiles.h"
#include "project/load/TitleChunks.h"
#include "project/riff/RiffFile.h"
#include "model/records/Lookups.h"
#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "model/records/ObjectPosition.h"
#include "model/records/RecordAttachments.h"
#include "model/records/ViewServices.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "titles/ttl/TitleTemplates.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Placement.h"
#include "video/pictures/PictureObject.h"

namespace {

// What of an object an effect template changes, as it was before.
struct EffectSnapshot {
  GraphicFlagSet rfx{}, sfx{};
  uint32_t mix = 0, mix2 = 0, warp = 0;
  decltype(PlayListEntry::ple_PictureSettings) picture{};
  decltype(PlayListEntry::ple_PictureSetting12) picture12{};
  decltype(PlayListEntry::ple_EffectValues) values{};
};

EffectSnapshot Take(const PlayListEntry* o) {
  EffectSnapshot s;
  s.rfx = o->ple_RFXActive;
  s.sfx = o->ple_GraphicFlags3;
  s.mix = o->ple_VideoMixFlags;
  s.mix2 = o->ple_VideoMixFlags2;
  s.warp = o->ple_VideoWarpFlags;
  std::memcpy(&s.picture, &o->ple_PictureSettings, sizeof s.picture);
  s.picture12 = o->ple_PictureSetting12;
  std::memcpy(&s.values, &o->ple_EffectValues, sizeof s.values);
  return s;
}

// The snapshot goes back whole, so edits made to these fields since it was taken are lost too.
void PutBack(PlayListEntry* o, const EffectSnapshot& s) {
  o->ple_RFXActive = s.rfx;
  o->ple_GraphicFlags3 = s.sfx;
  o->ple_VideoMixFlags = s.mix;
  o->ple_VideoMixFlags2 = s.mix2;
  o->ple_VideoWarpFlags = s.warp;
  std::memcpy(&o->ple_PictureSettings, &s.picture, sizeof s.picture);
  o->ple_PictureSetting12 = s.picture12;
  std::memcpy(&o->ple_EffectValues, &s.values, sizeof s.values);
  o->ple_Flags |= PLE_CHANGED;
}

struct TemplateRecord {
  std::string file;
  EffectSnapshot before;
};
// At most one record per kind. The has flags decide whether cfx and ifx mean anything, and
// cfxIsDecoration counts only together with hasCfx. The object's attachment owns the structure.
struct ObjectTemplates {
  bool hasCfx = false, hasIfx = false, cfxIsDecoration = false;
  TemplateRecord cfx, ifx;
};

constexpr const char* kKindName = "easy effects templates";

// Finds the attachment kind by name and registers it only when install is true. Readers pass false
// and get a negative id while nothing was ever recorded. The callbacks look the id up again
// because they capture nothing.
AttachmentId Kind(bool install) {
  AttachmentId id = FindAttachmentKind<PlayListEntry>(kKindName);
  if (id >= 0 || !install) return id;
  AttachmentKind<PlayListEntry> kind;
  kind.name = kKindName;
  kind.copy = [](const PlayListEntry* from, PlayListEntry* to, uint32_t) {
    const AttachmentId own = Kind(false);
    // The target's own record is taken off and deleted first, so it does not leak when replaced,
    // and a source without a record leaves the target without one.
    delete static_cast<ObjectTemplates*>(TakeAttachmentData(to, own));
    if (auto* t = static_cast<const ObjectTemplates*>(GetAttachmentData(from, own)))
      SetAttachmentData(to, own, new ObjectTemplates(*t));
  };
  kind.free = [](PlayListEntry* o) { delete static_cast<ObjectTemplates*>(TakeAttachmentData(o, Kind(false))); };
  return RegisterAttachmentKind(kind);
}

const ObjectTemplates* Get(const PlayListEntry* o) {
  const AttachmentId kind = Kind(false);
  return o && kind >= 0 ? static_cast<const ObjectTemplates*>(GetAttachmentData(o, kind)) : nullptr;
}

// Returns the object's record, creating an empty one if needed, or null when the kind cannot be
// registered. Callers that only want to look use Get, which creates nothing.
ObjectTemplates* Make(PlayListEntry* o) {
  const AttachmentId kind = Kind(true);
  if (kind < 0) return nullptr;
  auto* t = static_cast<ObjectTemplates*>(GetAttachmentData(o, kind));
  if (!t) SetAttachmentData(o, kind, t = new ObjectTemplates);
  return t;
}

// Keeps the rule that a record exists only while it holds a template. It may free the record, so
// pointers from Get or Make must not be used afterwards.
void DropIfEmpty(PlayListEntry* o) {
  const AttachmentId kind = Kind(false);
  const ObjectTemplates* t = Get(o);
  if (t && !t->hasCfx && !t->hasIfx) delete static_cast<ObjectTemplates*>(TakeAttachmentData(o, kind));
}

bool HasExtension(const std::string& file, const char* extension) {
  const size_t n = std::strlen(extension);
  return file.size() >= n && strcasecmp(file.c_str() + file.size() - n, extension) == 0;
}

// The template's effects are added to the object's: an effect the template
// leaves off keeps the object's switch and value.
void MergeWith(PlayListEntry* o, const EffectSnapshot& before) {
  constexpr int kBits = 128;
  constexpr int kValues = static_cast<int>(sizeof before.values / sizeof before.values[0]);
  // Example: effect 6 was on with value 500. If the template leaves it off, it is switched on
  // again with 500; if the template sets it to 900, 900 stays. A value returns even when its
  // switch was off before. Mix flags, warp flags and picture settings are not merged and stay as
  // the template left them.
  for (int id = 0; id < kBits; ++id) {
    if (!o->ple_GraphicFlags3.Test(id)) {
      if (before.sfx.Test(id)) o->ple_GraphicFlags3.Set(id);
      if (id < kValues) o->ple_EffectValues[id] = before.values[id];
    }
    if (!o->ple_RFXActive.Test(id) && before.rfx.Test(id)) o->ple_RFXActive.Set(id);
  }
}

// One above the highest id in use: ids 3 and 7 give 8, and a movie without attachments gives 1.
// The result is thus never 0, which stands for no attachment.
int32_t FreeAttachmentId(ProjektInfo* movie) {
  int32_t id = 0;
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* o : ObjectsOf(track)) id = std::max(id, o->ple_AttachmentId);
  return id + 1;
}

// The records in movie files, chunk "otpl" of the object's list: a version
// word, a flags word (1 a ".CFX" record, 2 an ".IFX" record, 4 the ".CFX" is
// the object's decoration), then for each record, ".CFX" first, the file's
// name as a counted text and the object's effects from before the template.
constexpr uint32_t kRecordsVersion = 1;
constexpr uint32_t kHasCfx = 1, kHasIfx = 2, kCfxIsDecoration = 4;
constexpr uint32_t kNameLimit = 4096;

// GetSnapshot must read the same fields in the same order, and kSnapshotBytes must count them; a
// change to one needs all three, and a new kRecordsVersion.
void PutSnapshot(CChunkWriter& out, const EffectSnapshot& s) {
  for (uint32_t w : s.rfx.gfs_Words) out.PutU32(w);
  for (uint32_t w : s.sfx.gfs_Words) out.PutU32(w);
  out.PutU32(s.mix);
  out.PutU32(s.mix2);
  out.PutU32(s.warp);
  for (int32_t v : s.picture) out.PutI32(v);
  out.PutI32(s.picture12);
  for (int32_t v : s.values) out.PutI32(v);
}

void GetSnapshot(CChunkReader& in, EffectSnapshot* s) {
  for (uint32_t& w : s->rfx.gfs_Words) w = in.GetU32();
  for (uint32_t& w : s->sfx.gfs_Words) w = in.GetU32();
  s->mix = in.GetU32();
  s->mix2 = in.GetU32();
  s->warp = in.GetU32();
  for (int32_t& v : s->picture) v = in.GetI32();
  s->picture12 = in.GetI32();
  for (int32_t& v : s->values) v = in.GetI32();
}

// Four bytes for each word: four per flag set, three for the mix and warp flags, then the picture
// settings, picture12 and the effect values.
constexpr size_t kSnapshotBytes = 4 * (4 + 4 + 3 + kPictureSettingCount + 1 + kEffectSlotCount);

std::string WriteRecords(const PlayListEntry* object) {
  const ObjectTemplates* t = Get(object);
  if (!t || (!t->hasCfx && !t->hasIfx)) return {};
  CChunkWriter out;
  out.PutU32(kRecordsVersion);
  // A decoration ".CFX" together with an ".IFX" gives 1 + 4 + 2 = 7. The decoration bit is written
  // only along with the ".CFX" bit, because the reader refuses it alone.
  out.PutU32((t->hasCfx ? kHasCfx : 0) | (t->hasIfx ? kHasIfx : 0) | (t->hasCfx && t->cfxIsDecoration ? kCfxIsDecoration : 0));
  for (const TemplateRecord* r : {t->hasCfx ? &t->cfx : nullptr, t->hasIfx ? &t->ifx : nullptr}) {
    if (!r) continue;
    out.PutU32(static_cast<uint32_t>(r->file.size()));
    out.PutBytes(r->file.data(), r->file.size());
    PutSnapshot(out, r->before);
  }
  return std::string(out.Bytes().begin(), out.Bytes().end());
}

// A record of another version or a damaged one is left out whole.
bool ReadRecords(PlayListEntry* object, const uint8_t* data, size_t size) {
  CChunkReader in(data, size);
  if (size < 8 || in.GetU32() != kRecordsVersion) return false;
  const uint32_t flags = in.GetU32();
  // Refuses unknown bits, no record at all, and a decoration without a ".CFX" record: 5 and 7
  // pass, while 0, 6 and 8 do not.
  if ((flags & ~(kHasCfx | kHasIfx | kCfxIsDecoration)) || !(flags & (kHasCfx | kHasIfx)) ||
      ((flags & kCfxIsDecoration) && !(flags & kHasCfx)))
    return false;
  // Everything is read into a local first, so a refused chunk leaves the object's present record
  // untouched.
  ObjectTemplates read;
  for (TemplateRecord* r : {(flags & kHasCfx) ? &read.cfx : nullptr, (flags & kHasIfx) ? &read.ifx : nullptr}) {
    if (!r) continue;
    if (in.Remaining() < 4) return false;
    const uint32_t length = in.GetU32();
    // The length is checked against the limit before it enters the sum, so the sum cannot wrap,
    // and the name and snapshot are known to be there before they are read.
    if (length == 0 || length > kNameLimit || in.Remaining() < length + kSnapshotBytes) return false;
    r->file.resize(length);
    in.GetBytes(r->file.data(), length);
    // Names are later passed on as C strings, which an embedded null would cut short.
    if (r->file.find('\0') != std::string::npos) return false;
    GetSnapshot(in, &r->before);
  }
  // Leftover bytes mean the data does not have this layout.
  if (in.Remaining() != 0) return false;
  read.hasCfx = flags & kHasCfx;
  read.hasIfx = flags & kHasIfx;
  read.cfxIsDecoration = flags & kCfxIsDecoration;
  ObjectTemplates* t = Make(object);
  if (!t) return false;
  *t = std::move(read);
  return true;
}

}  // namespace

void InstallEasyFxTemplateChunks() {
  TitleChunkServiceSlot().Update([](TitleChunkServices& chunks) {
    chunks.getObjectTemplates = &WriteRecords;
    chunks.setObjectTemplates = &ReadRecords;
  });
}

std::string GetObjectCfxTemplateName(const PlayListEntry* object) {
  const ObjectTemplates* t = Get(object);
  return t && t->hasCfx ? t->cfx.file : std::string();
}

std::string GetObjectIfxTemplateName(const PlayListEntry* object) {
  const ObjectTemplates* t = Get(object);
  return t && t->hasIfx ? t->ifx.file : std::string();
}

// Does nothing without a ".CFX" record. Get is asked first because Make would create an empty
// record. DropIfEmpty may free t, so it comes after the last use of t. With a null movie the
// effects are restored but the attached objects stay.
void RemoveObjectCfxTemplate(ProjektInfo* movie, PlayListEntry* object) {
  const ObjectTemplates* had = Get(object);
  if (!had || !had->hasCfx) return;
  ObjectTemplates* t = Make(object);
  PutBack(object, t->cfx.before);
  t->hasCfx = false;
  t->cfxIsDecoration = false;
  t->cfx = TemplateRecord{};
  DropIfEmpty(object);
  if (movie) DeleteAttachedObjects(movie, object);
}

// Works like the ".CFX" removal, except that attached objects are left alone.
void RemoveObjectIfxTemplate(PlayListEntry* object) {
  const ObjectTemplates* had = Get(object);
  if (!had || !had->hasIfx) return;
  ObjectTemplates* t = Make(object);
  PutBack(object, t->ifx.before);
  t->hasIfx = false;
  t->ifx = TemplateRecord{};
  DropIfEmpty(object);
}

// To be called after ApplyTemplateFile, which clears the mark each time it records a ".CFX"
// template.
void MarkCfxTemplateAsDecoration(PlayListEntry* object) {
  const ObjectTemplates* had = Get(object);
  if (had && had->hasCfx) Make(object)->cfxIsDecoration = true;
}

bool HasDecoration(const PlayListEntry* object) {
  const ObjectTemplates* t = Get(object);
  return t && t->hasCfx && t->cfxIsDecoration;
}

std::string GetDecorationFile(const PlayListEntry* object) {
  return HasDecoration(object) ? GetObjectCfxTemplateName(object) : std::string();
}

// The object must be the owner of its group; the others with the same id are returned in track
// order. The list is empty when the object has no decoration, no id or is only a member.
std::vector<PlayListEntry*> CollectDecorationObjects(ProjektInfo* movie, const PlayListEntry* object) {
  std::vector<PlayListEntry*> objects;
  if (!movie || !HasDecoration(object) || !object->ple_AttachmentId || !object->ple_IsAttachmentOwner) return objects;
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* o : ObjectsOf(track))
      if (o != object && o->ple_AttachmentId == object->ple_AttachmentId && !o->ple_IsAttachmentOwner)
        objects.push_back(o);
  return objects;
}

// Tells whether one of the object's templates is in the given list. The first listed file that
// matches ends the search, so at most one of the two flags is set: with both templates on the
// object and the ".IFX" listed first, only ifxIsOneClick is set. Names must match exactly,
// including case. The state pointer may be null.
bool GetOneClickState(const PlayListEntry* object, const std::vector<std::string>& files, EasyFxOneClickState* state) {
  EasyFxOneClickState s;
  if (const ObjectTemplates* t = Get(object)) {
    s.hasCfx = t->hasCfx;
    s.hasIfx = t->hasIfx;
    if (s.hasCfx) s.cfx = t->cfx.file;
    if (s.hasIfx) s.ifx = t->ifx.file;
  }
  for (const std::string& file : files) {
    if (file.empty()) continue;
    if (s.hasCfx && s.cfx == file) {
      s.cfxIsOneClick = true;
      break;
    }
    if (s.hasIfx && s.ifx == file) {
      s.ifxIsOneClick = true;
      break;
    }
  }
  if (state) *state = s;
  return s.cfxIsOneClick || s.ifxIsOneClick;
}

std::vector<PlayListEntry*> AllObjectsOf(ProjektInfo* movie) {
  std::vector<PlayListEntry*> all;
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* o : ObjectsOf(track)) all.push_back(o);
  return all;
}

void FitTemplateObjectsToObject(ProjektInfo* movie, PlayListEntry* object, const std::string& file,
                                const std::vector<PlayListEntry*>& brought) {
  if (!movie || !object || brought.empty() || movie->pi_Periods <= 0) return;
  TemplateFile read;
  if (!ReadTemplateFile(file.c_str(), &read)) return;
  // The template's first object sets the template's length, converted from its rate to the
  // movie's: 88200 at rate 44100 becomes 96000 in a movie of 48000. It is read before
  // FreeTemplateFile.
  const PlayListEntry* first = read.objects.front().object;
  const double templateLength = read.rate > 0 && first ? static_cast<double>(first->ple_EndZeit - first->ple_StartZeit) *
                                                             movie->pi_Periods / read.rate
                                                       : 0.0;
  FreeTemplateFile(&read);
  const double length = static_cast<double>(object->ple_EndZeit) - object->ple_StartZeit;
  if (templateLength <= 0 || length <= 0) return;
  // Laid at the template's own times from the object's start; each moves
  // alone, not its group.
  constexpr uint32_t kEachAlone = 0x14;
  const double factor = length / templateLength;
  for (PlayListEntry* o : brought) {
    // Scales the distance from the object's start: with a start of 1000 and factor 0.5, a time of
    // 3000 becomes 2000.
    const auto place = [&](int32_t at) {
      return static_cast<int32_t>(std::lround(object->ple_StartZeit + (at - object->ple_StartZeit) * factor));
    };
    const int32_t start = place(o->ple_StartZeit), end = place(o->ple_EndZeit);
    // An object that would shrink to nothing keeps its times.
    if (end <= start) continue;
    // The order keeps the start before the end at each step. Growing 2000..3000 to 4000..7000 must
    // move the end first, since the new start lies past the old end. Shrinking 5000..6000 to
    // 3000..3500 must move the start first, since the new end lies before the old start.
    if (end > o->ple_EndZeit) TrimObjectEndBy(movie, end - o->ple_EndZeit, o, kEachAlone);
    if (start != o->ple_StartZeit) TrimObjectStartBy(movie, start - o->ple_StartZeit, o, kEachAlone);
    if (end < o->ple_EndZeit) TrimObjectEndBy(movie, end - o->ple_EndZeit, o, kEachAlone);
  }
}

void StretchTemplatePicturesToMovie(ProjektInfo* movie, const std::vector<PlayListEntry*>& brought) {
  if (!movie) return;
  const double wanted = movie->pi_AspectRatio > 0 ? movie->pi_AspectRatio
                        : movie->pi_Res[1] > 0    ? static_cast<double>(movie->pi_Res[0]) / movie->pi_Res[1]
                                                  : 0.0;
  // Written so that a value that is not a number is turned away as well.
  if (!(wanted > 0)) return;
  for (PlayListEntry* o : brought) {
    if (!(ObjectKind(o) & SF_PICTURE)) continue;
    // A picture laid just now is not read yet: its size comes from reading it.
    if (o->ple_SourceProjekt && !(o->ple_OrigWidth && o->ple_OrigHeight))
      if (IJXVideoFrame* picture = GetPictureProjectVideoFrame(o->ple_SourceProjekt)) {
        if (const BITMAPINFOHEADER* dib = picture->GetColorLpbi()) {
          o->ple_OrigWidth = dib->biWidth;
          // A DIB stored top-down has a negative height.
          o->ple_OrigHeight = std::abs(dib->biHeight);
        }
        picture->Release();
      }
    const double own = GetPLEDisplayAspectRatio(o);
    // Proportions within one percent of the movie's count as equal.
    if (!(own > 0) || std::fabs(own / wanted - 1.0) < 0.01) continue;
    // Fitted inside the frame, the picture is as high (or as wide) as the
    // frame: its width (or height) grows by the proportions' ratio.
    const int32_t effect = own < wanted ? RFX_WIDTH : RFX_HEIGHT;
    // The factor is above 1 either way. A 4:3 picture in a 16:9 movie has 1.333 against 1.778 and
    // gets 1.333 times the width; a 16:9 picture in a 4:3 movie gets 1.333 times the height.
    const double factor = own < wanted ? wanted / own : own / wanted;
    o->ple_EffectValues[effect] = static_cast<int32_t>(std::lround(factor * kSizeValueDivisor - 32768.0));
    SFXSetActive(o, effect);
  }
}

// The checks and the one-click state are read from edited, while the changes go to object. Returns
// false for title objects, missing arguments and a template that does not load.
bool ApplyTemplateFile(ProjektInfo* movie, PlayListEntry* edited, PlayListEntry* object, const std::string& file,
                       const std::vector<std::string>& oneClickFiles) {
  if (!movie || !object || !edited || file.empty()) return false;
  if (edited->ple_SourceSample && (edited->ple_SourceSample->si_Kind & SF_TITLE)) return false;
  const bool cfx = HasExtension(file, ".CFX");
  EasyFxOneClickState state;
  GetOneClickState(edited, oneClickFiles, &state);
  const bool oneClick = state.cfxIsOneClick || state.ifxIsOneClick;
  if (state.cfxIsOneClick) DeleteAttachedObjects(movie, object);
  // A one-click ".CFX" gives way to any new template, another ".CFX" only to a new ".CFX". An
  // ".IFX" is removed only when one of the two is one-click; otherwise a new ".IFX" is laid over
  // it.
  if (state.hasCfx && (state.cfxIsOneClick || cfx)) RemoveObjectCfxTemplate(movie, object);
  if (state.hasIfx && oneClick) RemoveObjectIfxTemplate(object);

  // Taken after the removals, so the snapshot no longer contains the removed template's effects
  // and the object list holds no deleted pointers, whose addresses new objects might reuse.
  const EffectSnapshot before = Take(object);
  const std::vector<PlayListEntry*> old = AllObjectsOf(movie);
  if (ApplyTemplateFileToObject(object, file.c_str(), true, true) != 1) return false;
  MergeWith(object, before);
  // The objects the template brought hang on the object from now on.
  const std::set<PlayListEntry*> known(old.begin(), old.end());
  int32_t attachment = 0;
  for (PlayListEntry* o : AllObjectsOf(movie)) {
    if (known.count(o)) continue;
    if (!attachment) {
      // An object that already owns a group keeps its id, so new objects join the earlier ones.
      // Otherwise it becomes the owner of a new group, even if it was a member of another. A
      // template that brings no objects leaves the attachment fields alone.
      attachment = object->ple_AttachmentId && object->ple_IsAttachmentOwner ? object->ple_AttachmentId
                                                                             : FreeAttachmentId(movie);
      object->ple_AttachmentId = attachment;
      object->ple_IsAttachmentOwner = 1;
    }
    o->ple_AttachmentId = attachment;
    o->ple_IsAttachmentOwner = 0;
  }
  const bool ifx = HasExtension(file, ".IFX");
  // A file with another extension is applied but leaves no record, so it cannot be removed by the
  // functions above.
  if (ObjectTemplates* t = cfx || ifx ? Make(object) : nullptr) {
    // A second template of the same kind keeps the effects from before the first.
    TemplateRecord& record = cfx ? t->cfx : t->ifx;
    bool& has = cfx ? t->hasCfx : t->hasIfx;
    if (!has) record.before = before;
    record.file = file;
    has = true;
    if (cfx) t->cfxIsDecoration = false;
  }
  // The timeline shows the object with its effects (its effect button).
  views::RedrawVisibleTracks(movie);
  return true;
}

// Returns the objects from before that now overlap a newer one on the same track; before is a list
// taken ahead of the template. Objects that only touch, such as 0..100 and 100..200, do not
// collide.
std::vector<PlayListEntry*> FindCollidingObjects(ProjektInfo* movie, const std::vector<PlayListEntry*>& before) {
  const std::set<PlayListEntry*> kept(before.begin(), before.end());
  std::vector<PlayListEntry*> colliding;
  for (SampleInfo* track : TracksOf(movie)) {
    std::vector<PlayListEntry*> fresh, old;
    for (PlayListEntry* o : ObjectsOf(track)) (kept.count(o) ? old : fresh).push_back(o);
    for (PlayListEntry* k : old)
      for (PlayListEntry* n : fresh)
        if (k->ple_StartZeit < n->ple_EndZeit && n->ple_StartZeit < k->ple_EndZeit) {
          // Leaving the inner loop here lists each old object once, however many new ones overlap
          // it.
          colliding.push_back(k);
          break;
        }
  }
  return colliding;
}
