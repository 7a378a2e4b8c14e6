/*
 * Stores effects, chains and chain sets as RIFF chunks, or single effects as INI sections, and
 * reads them back. An effect is a kRiffAFXE list with a fixed header and a kRiffAFXD list of
 * parameter records, user blocks and, for a chain, the member lists, so chains are written and
 * read recursively. A chain set travels as the members of one container chain. Loading goes from
 * the file functions through LoadChainSet, which places or merges the chains, to the validation of
 * the object or project. Chains are closed and replaced in the targets under the playback lock.
 */
#include "audiofx/audioeffect/EffectPersistence.h"

#include <zlib.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/audioeffect/AudioParameter.h"
#include "audiofx/audioeffect/CompoundChain.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "audiofx/audioeffect/TempoParameters.h"
#include "audiofx/audioobject/AudioObject.h"
#include "core/log/Logger.h"
#include "model/records/Lookups.h"
#include "model/services/ProjektSizeTempo.h"
#include "platform/ui/User.h"
#include "platform/win/Profile.h"
#include "project/riff/RiffFile.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

// The flag bit, for parameters and buffers alike, that keeps an item out of both the RIFF and the
// INI form.
constexpr uint32_t kNotStored = 0x1;
constexpr uint32_t kTextBuffer = 0x8;
// Carried in the type id word of the stored header to mark a fixed member; the reader masks it off
// to get at the type.
constexpr uint32_t kFixedMemberFlag = 0x10000000u;

// Writes the low byte first, so the stored form does not depend on the machine: 0x0D240103 becomes
// 03 01 24 0D.
void PutU32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutF32(uint8_t* at, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  PutU32(at, v);
}
uint32_t GetU32(const uint8_t* at) {
  // The top byte is widened to unsigned before the shift; as a plain int, a byte of 0x80 or more
  // would be shifted into the sign bit.
  return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
}
float GetF32(const uint8_t* at) {
  const uint32_t v = GetU32(at);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

int64_t Position(HMMIO file) { return mmioSeek64(file, 0, SEEK_CUR); }
int64_t DataStart(const MMCKINFO& ck) {
  return (static_cast<int64_t>(ck.dwDataOffsetHigh) << 32) | ck.dwDataOffset;
}
int64_t DataEnd(const MMCKINFO& ck) { return DataStart(ck) + ck.cksize; }

// The next chunk inside `parent` at the current position; false at its end
// or at a chunk that would not fit in it.
bool NextChunk(HMMIO file, const MMCKINFO* parent, MMCKINFO* ck) {
  const int64_t at = Position(file);
  // A chunk header takes 8 bytes, so fewer than that before the parent's end count as its end.
  if (at < 0 || (parent && at + 8 > DataEnd(*parent))) return false;
  *ck = MMCKINFO{};
  if (mmioDescend(file, ck, parent, 0) != MMSYSERR_NOERROR) return false;
  if (parent && DataEnd(*ck) > DataEnd(*parent)) return false;
  return true;
}

// Moves the file behind the chunk, whatever part of it was read; for a chunk being written, the
// ascend also settles its size field.
bool Leave(HMMIO file, MMCKINFO* ck) { return mmioAscend(file, ck, 0) == MMSYSERR_NOERROR; }

bool IsList(const MMCKINFO& ck, FOURCC type) { return ck.ckid == FOURCC_LIST && ck.fccType == type; }

bool CreateList(HMMIO file, MMCKINFO* ck, FOURCC type) {
  *ck = MMCKINFO{};
  ck->fccType = type;
  return file && mmioCreateChunk(file, ck, MMIO_CREATELIST) == MMSYSERR_NOERROR;
}

// The chunk is left even after a short write, so that the nesting stays right for the caller. Size
// 0 gives an empty chunk, and data may then be null.
bool WriteChunk(HMMIO file, FOURCC id, const void* data, int32_t size) {
  MMCKINFO ck{};
  ck.ckid = id;
  if (!file || mmioCreateChunk(file, &ck, 0) != MMSYSERR_NOERROR) return false;
  const bool written = size == 0 || mmioWrite(file, static_cast<const char*>(data), size) == size;
  return Leave(file, &ck) && written;
}

bool ReadExactly(HMMIO file, void* out, int32_t size) {
  return size == 0 || mmioRead(file, static_cast<HPSTR>(out), size) == size;
}

// Falls back to the position itself when the effect has no id for it.
int32_t IdAt(CAudioEffect* effect, int32_t position) {
  const int32_t id = effect->GetParameterIdByIndex(position);
  return id >= 0 ? id : position;
}

bool IsParameterStored(CAudioEffect* effect, int32_t position) {
  CAudioParameter* parameter = effect->GetParameterRecord(position);
  return !parameter || !(parameter->GetFlags() & kNotStored);
}

// Holds the playback lock for the length of a scope, so an early exit cannot keep it. Copying is
// barred because a copy would leave the lock a second time.
class PlaybackLockScope {
 public:
  PlaybackLockScope() { EnterAudioPlaybackLock(); }
  ~PlaybackLockScope() { LeaveAudioPlaybackLock(); }
  PlaybackLockScope(const PlaybackLockScope&) = delete;
  PlaybackLockScope& operator=(const PlaybackLockScope&) = delete;
};

}  // namespace

// Writing.

bool CAudioEffect::SaveRiffEffect(HMMIO file, bool secondBuffers) {
  if (HasPropertyFlags(AFX_PROP_CONVERTER)) return true;
  MMCKINFO list;
  if (!CreateList(file, &list, kRiffAFXE)) return false;
  uint8_t header[32] = {};
  // The header holds eight words: version, a zero, the parameter count (for a chain the member
  // count), type id with the fixed-member bit, mode, properties and two reserved words.
  // LoadRiffEffect reads the same offsets, so both must change together.
  PutU32(header, kAudioEffectDataVersion);
  PutU32(header + 8, static_cast<uint32_t>(GetParameterCount()));
  PutU32(header + 12, static_cast<uint32_t>(GetTypeId()) | (HasPropertyFlags(AFX_PROP_FIXED_MEMBER) ? kFixedMemberFlag : 0));
  // Bit 0x800 of the mode is left out for single effects, while a chain stores its mode whole.
  PutU32(header + 16, static_cast<uint32_t>(GetModeFlags() & ~0x800u));
  PutU32(header + 20, m_properties);
  PutU32(header + 24, 0x80000000u);
  PutU32(header + 28, 0x80000000u);
  if (!WriteChunk(file, kRiffFXHD, header, 32)) {
    Leave(file, &list);
    return false;
  }
  MMCKINFO data;
  if (!CreateList(file, &data, kRiffAFXD)) {
    Leave(file, &list);
    return false;
  }
  bool ok = SaveRiffEffectData(file, secondBuffers);
  // Leave stands before ok in these conjunctions: behind it, a failure would skip the call and the
  // list would stay open.
  ok = Leave(file, &data) && ok;
  return Leave(file, &list) && ok;
}

// Parameters stop at the first failure, while the buffers are all tried, since the lambda calls
// SaveRiffBuffer before it looks at the earlier result. Specific data goes last, as a user block
// of kind 0, which tells the reader to hand it to SetSpecificData.
bool CAudioEffect::SaveRiffEffectData(HMMIO file, bool secondBuffers) {
  bool ok = true;
  for (int32_t i = 0; i < GetParameterCount() && ok; ++i) ok = SaveRiffParameter(file, i);
  bool buffers = true;
  ForEachParameterBuffer([&](CAudioParameterBuffer* buffer) { buffers = SaveRiffBuffer(file, buffer, secondBuffers) && buffers; });
  ok = ok && buffers;
  int32_t bytes = 0;
  const void* specific = GetSpecificData(&bytes);
  if (ok && specific && bytes > 0) ok = SaveRiffUserBlock(file, specific, bytes, 0, 0);
  return ok;
}

bool CAudioEffect::SaveRiffParameter(HMMIO file, int32_t position) {
  if (!IsParameterStored(this, position)) return true;
  const int32_t id = IdAt(this, position);
  float minimum = 0, maximum = 0, initial = 0;
  if (!GetParameterRangeById(id, &minimum, &maximum, &initial)) return false;
  // Layout: id at 0, name at 4, minimum at 24, maximum at 28, default at 32, current value at 36
  // and tag at 40. The name takes up to 18 characters of a zeroed 20-byte field, so a terminator
  // follows it.
  uint8_t record[44] = {};
  PutU32(record, static_cast<uint32_t>(id));
  if (const char* name = GetParameterNameById(id)) std::strncpy(reinterpret_cast<char*>(record + 4), name, 18);
  PutF32(record + 24, minimum);
  PutF32(record + 28, maximum);
  PutF32(record + 32, initial);
  PutF32(record + 36, GetParameterValueById(id));
  CAudioParameter* parameter = GetParameterRecord(position);
  PutU32(record + 40, static_cast<uint32_t>(parameter ? parameter->GetTag() : -1));
  return WriteChunk(file, kRiffAFXP, record, 44);
}

bool CAudioEffect::SaveRiffBuffer(HMMIO file, CAudioParameterBuffer* buffer, bool secondBuffer) {
  if (!file || !buffer) return false;
  if (buffer->GetFlags() & kNotStored) return true;
  const bool second = secondBuffer && buffer->HasSecondBuffer();
  const void* data = buffer->GetBufferPointer(0, second);
  const int32_t length = buffer->GetBufferSizeBytes(second);
  bool ok = false;
  if (data && length > 0) {
    // Kinds 5 and 8 keep their number and other kinds are stored as 2; LoadRiffUserBlock compares
    // this number with the buffer's own kind.
    const int32_t kind = buffer->GetBufferKind() == 5 || buffer->GetBufferKind() == 8 ? buffer->GetBufferKind() : 2;
    ok = SaveRiffUserBlock(file, data, length, buffer->GetId(), kind);
  }
  // A second buffer serves one save: it is freed here whether or not it was the one written.
  if (buffer->HasSecondBuffer()) buffer->FreeSecondBuffer();
  return ok;
}

// Writes a list of two chunks: a 12-byte head with id, byte length and kind, then the bytes. The
// reader checks the length in the head against the size of the second chunk.
bool CAudioEffect::SaveRiffUserBlock(HMMIO file, const void* data, int32_t length, int32_t id, int32_t kind) {
  if (!data || length <= 0) return false;
  MMCKINFO list;
  if (!CreateList(file, &list, kRiffFXUL)) return false;
  uint8_t header[12];
  PutU32(header, static_cast<uint32_t>(id));
  PutU32(header + 4, static_cast<uint32_t>(length));
  PutU32(header + 8, static_cast<uint32_t>(kind));
  bool ok = WriteChunk(file, kRiffFXUH, header, 12);
  ok = ok && WriteChunk(file, kRiffFXUD, data, length);
  return Leave(file, &list) && ok;
}

bool CAudioEffChain::SaveRiffEffect(HMMIO file, bool secondBuffers) {
  if (HasPropertyFlags(AFX_PROP_CONVERTER)) return true;
  MMCKINFO list;
  if (!CreateList(file, &list, kRiffAFXE)) return false;
  // The member references are given back with CloseEffect at the end, so there must be no return
  // between here and that loop.
  std::vector<CAudioEffect*> members = TakeMemberReferences();
  int32_t stored = 0;
  // Converters write nothing below, so they must not be counted in the header either.
  for (CAudioEffect* m : members) stored += m->HasPropertyFlags(AFX_PROP_CONVERTER) ? 0 : 1;
  uint8_t header[32] = {};
  PutU32(header, kAudioEffectDataVersion);
  PutU32(header + 8, static_cast<uint32_t>(stored));
  PutU32(header + 12, static_cast<uint32_t>(GetTypeId()) | (HasPropertyFlags(AFX_PROP_FIXED_MEMBER) ? kFixedMemberFlag : 0));
  PutU32(header + 16, GetModeFlags());
  PutU32(header + 20, m_properties);
  bool ok = WriteChunk(file, kRiffFXHD, header, 32);
  MMCKINFO data;
  if (ok && CreateList(file, &data, kRiffAFXD)) {
    SaveRiffEffectData(file, secondBuffers);
    for (CAudioEffect* m : members) {
      if (!ok) break;
      if (!m->HasPropertyFlags(AFX_PROP_CONVERTER)) ok = m->SaveRiffEffect(file, secondBuffers);
    }
    ok = Leave(file, &data) && ok;
  } else {
    ok = false;
  }
  for (CAudioEffect* m : members) m->CloseEffect();
  return Leave(file, &list) && ok;
}

// Reading.

bool ApplyStoredPropertyFlags(CAudioEffect* effect, uint32_t version, uint32_t stored) {
  if (!effect) return false;
  // Versions below 0x07160501 and headers without flags leave the effect's own properties as they
  // are.
  if (version < 0x07160501u || stored == 0) return true;
  uint32_t mine = 0;
  // The effect's own flags: the bits that HasPropertyFlags answers.
  for (uint32_t bit = 1; bit; bit <<= 1) {
    if (effect->HasPropertyFlags(bit)) mine |= bit;
  }
  if (mine != stored) {
    TraceLog("loading %s: some of the effect properties are different than the default properties:",
             effect->GetEffectName());
    static const struct {
      uint32_t bit;
      const char* text;
    } kNames[] = {{0x1, "   - AFX_PROPERTY_SUPPORT_ASYNCHRON flag"}, {0x2, "   - AFX_PROPERTY_SUPPORT_SYNCHRON flag"},
                  {0x8, "   - AFX_PROPERTY_FORCE_STEREO_CALC flag"},  {0x10, "   - AFX_PROPERTY_FORCE_FLOAT_CALC flag"},
                  {0x4, "   - AFX_HAS_PROPERTY_PAGE flag"},           {0x20, "   - AFX_PROPERTY_FIXED_BUFFER_SIZE flag"},
                  {0x40, "   - AFX_PROP_FIXED_ORIGINAL_BUFFER_SIZE flag"}, {0x80, "   - AFX_PROP_INVISIBLE flag"},
                  {0x10000, "   - AFX_PROP_SUPPORT_MULTI_CHANNELS flag"}, {0x20000, "   - AFX_PROP_SUPPORT_CHANNEL_GROUPS flag"}};
    for (const auto& n : kNames) {
      if ((mine ^ stored) & n.bit) TraceLog("\n%s", n.text);
    }
    TraceLog("\n");
    effect->ClearPropertyFlags(0xFFFFFFFFu);
    effect->SetPropertyFlags(stored);
  }
  // Asked again, since the effect may not answer as it was set. A difference fails the load, and
  // LoadRiffEffect then closes the effect if it had created it.
  uint32_t now = 0;
  for (uint32_t bit = 1; bit; bit <<= 1) {
    if (effect->HasPropertyFlags(bit)) now |= bit;
  }
  return now == stored;
}

CAudioEffect* LoadRiffEffect(HMMIO file, MMCKINFO* list, CAudioEffChain* chain) {
  MMCKINFO ck;
  // The header must be the first chunk and hold at least 32 bytes; the rest of a longer one is
  // skipped by Leave.
  if (!NextChunk(file, list, &ck) || ck.ckid != kRiffFXHD || ck.cksize < 32) return nullptr;
  uint8_t raw[32];
  if (!ReadExactly(file, raw, 32) || !Leave(file, &ck)) return nullptr;
  AfxStoredHeader header;
  header.version = GetU32(raw);
  header.reserved = GetU32(raw + 4);
  header.count = static_cast<int32_t>(GetU32(raw + 8));
  header.typeId = GetU32(raw + 12) & ~kFixedMemberFlag;
  header.modeWord = GetU32(raw + 16);
  header.properties = GetU32(raw + 20);
  header.reserved2 = GetU32(raw + 24);
  header.reserved3 = GetU32(raw + 28);
  const int32_t type = static_cast<int32_t>(header.typeId);
  CAudioEffect* effect = nullptr;
  bool created = false;
  // A chain of kind 3 already has its members, so the stored one is matched by type and loaded in
  // place. Otherwise a new effect is made, unless the stored properties mark a fixed member, which
  // is then skipped.
  if (chain && chain->GetEffectKind() == 3) {
    chain->LockEffectList();
    effect = chain->FindFirstEff(type, 0);
    chain->UnlockEffectList();
    // The search can answer with the chain itself, which is not a member.
    if (effect == chain) effect = nullptr;
  } else if (!(header.properties & AFX_PROP_FIXED_MEMBER)) {
    effect = CreateAudioEffect(type, nullptr, 0);
    created = effect != nullptr;
  }
  if (!effect) {
    // Leaving the list lets the caller go on with the next chunk after a type that cannot be made.
    Leave(file, list);
    return nullptr;
  }
  effect->SetStoredVersion(header.version);
  effect->BeforeRiffLoad();
  const bool loaded = effect->LoadRiffEffectData(file, list, header);
  effect->SetModeFlags(static_cast<uint16_t>(header.modeWord), type != 150);
  const bool left = Leave(file, list);
  // An effect created here is closed on failure. A member found in the chain belongs to the chain,
  // so it stays and is returned even when its data was read in part.
  if ((!left || !loaded) && created) {
    effect->CloseEffect();
    return nullptr;
  }
  return effect;
}

namespace {

// The walk of an effect's LIST "AFXD"; `member` reads a member list of a
// chain (null for a single effect).
bool WalkEffectData(CAudioEffect* effect, HMMIO file, MMCKINFO* list, CAudioEffChain* chain) {
  MMCKINFO data;
  if (!NextChunk(file, list, &data)) return true;  // no data at all
  if (!IsList(data, kRiffAFXD)) return Leave(file, &data);
  bool ok = true;
  MMCKINFO sub;
  while (ok && NextChunk(file, &data, &sub)) {
    if (sub.ckid == kRiffAFXP) {
      ok = effect->LoadRiffParameter(file, static_cast<int32_t>(sub.cksize));
    } else if (IsList(sub, kRiffFXUL)) {
      ok = effect->LoadRiffUserBlock(file, &sub);
    } else if (chain && IsList(sub, kRiffAFXE)) {
      // A member that cannot be read is dropped; the chain goes on.
      CAudioEffect* member = LoadRiffEffect(file, &sub, chain);
      // Members of a kind 3 chain are already in place. Others are added here, and a refused one
      // is closed, since nothing else would hold it.
      if (member && chain->GetEffectKind() != 3 && chain->AddEffect(member) < 0) member->CloseEffect();
      continue;  // the member's list was left by the reader
    }
    // Chunks of an unknown type reach this line unread and are skipped by it.
    if (!Leave(file, &sub)) ok = false;
  }
  return Leave(file, &data) && ok;
}

}  // namespace

bool CAudioEffect::LoadRiffEffectData(HMMIO file, MMCKINFO* list, const AfxStoredHeader& header) {
  if (!WalkEffectData(this, file, list, nullptr)) return false;
  return ApplyStoredPropertyFlags(this, header.version, header.properties);
}

bool CAudioEffChain::LoadRiffEffectData(HMMIO file, MMCKINFO* list, const AfxStoredHeader& header) {
  if (!WalkEffectData(this, file, list, this)) return false;
  return ApplyStoredPropertyFlags(this, header.version, header.properties);
}

bool CAudioEffect::LoadRiffParameter(HMMIO file, int32_t size) {
  uint8_t record[44] = {};
  if (size > 0) {
    // A record shorter than 44 bytes is accepted: its missing end stays zero, and so does the tag.
    // A longer one is read up to 44 bytes, and its tail is skipped when the chunk is left.
    const int32_t want = std::min(size, 44);
    if (mmioRead(file, reinterpret_cast<HPSTR>(record), want) != want) return false;
  } else if (!ReadExactly(file, record, 44)) {
    return false;
  }
  const int32_t id = static_cast<int32_t>(GetU32(record));
  float value = GetF32(record + 36);
  const int32_t tag = size > 0 && size < 44 ? 0 : static_cast<int32_t>(GetU32(record + 40));
  const int32_t type = GetTypeId();
  // Some stored values are translated by type. For 236 and 237 the ids 17 and 25 are dropped and a
  // 3 in id 15 becomes 4; for 238 a 3 in one of the four listed ids becomes 2.
  if ((type == 236 || type == 237) && (id == 17 || id == 25)) return true;
  if ((type == 236 || type == 237) && id == 15 && std::fabs(value - 3.0f) <= 1e-6f) value = 4.0f;
  if (type == 238 && (id == 76 || id == 86 || id == 96 || id == 106) && std::fabs(value - 3.0f) <= 1e-6f) value = 2.0f;
  // Parameters the effect does not have are ignored, so a set with extra ones still loads.
  if (!GetParameterRangeById(id, nullptr, nullptr, nullptr)) return true;
  // The value is clamped here, unlike in LoadIniParameter. An equal one is not set again, which
  // leaves the state flags alone. Type 150 is set without notification.
  if (GetParameterValueById(id) != value) SetParameterValueById(id, value, type != 150, true);
  for (int32_t i = 0; i < GetParameterCount(); ++i) {
    if (GetParameterIdByIndex(i) == id) {
      if (CAudioParameter* parameter = GetParameterRecord(i)) parameter->SetTag(tag);
    }
  }
  return true;
}

bool CAudioEffect::LoadRiffUserBlock(HMMIO file, MMCKINFO* list) {
  MMCKINFO head;
  if (!NextChunk(file, list, &head)) return true;
  if (head.ckid != kRiffFXUH || head.cksize < 12) return false;
  uint8_t raw[12];
  if (!ReadExactly(file, raw, 12) || !Leave(file, &head)) return false;
  const uint32_t id = GetU32(raw), length = GetU32(raw + 4), kind = GetU32(raw + 8);
  MMCKINFO body;
  if (!NextChunk(file, list, &body)) return true;
  if (body.ckid != kRiffFXUD) return false;
  // The stored length must lie inside its chunk.
  if (length > body.cksize) {
    Leave(file, &body);
    return false;
  }
  // The length was checked against the chunk above, so a wrong one cannot ask for more memory than
  // the body is long.
  std::vector<uint8_t> bytes(length);
  if (!ReadExactly(file, bytes.data(), static_cast<int32_t>(length))) return false;
  bool ok = true;
  if (kind == 0) {
    ok = SetSpecificData(bytes.data(), static_cast<int32_t>(length), static_cast<int32_t>(id)) == 0;
  } else if (kind == 2 || kind == 5 || kind == 8 || kind == 3 || kind == 6 || kind == 9) {
    // Kinds 3, 6 and 9 carry the initial contents for buffers of kinds 2, 5 and 8: kind 6 goes to
    // SetBufferInitData of a buffer of kind 5. An unknown id or a buffer of another kind is
    // skipped without failing the load.
    const uint32_t bufferKind = kind == 3 || kind == 6 || kind == 9 ? kind - 1 : kind;
    if (CAudioParameterBuffer* buffer = FindParameterBuffer(static_cast<int32_t>(id))) {
      if (static_cast<uint32_t>(buffer->GetBufferKind()) == bufferKind && length > 0) {
        if (kind == bufferKind) {
          buffer->SetBufferData(bytes.data(), static_cast<int32_t>(length), 0, 1,
                                static_cast<int32_t>(length) != buffer->GetBufferSizeBytes(false), false);
        } else {
          buffer->SetBufferInitData(bytes.data(), static_cast<int32_t>(length));
        }
      }
      buffer->ReleaseAccess();
    }
  }
  return Leave(file, &body) && ok;
}

// Chain sets.

bool WriteChainSet(HMMIO file, CAudioEffect** chains, int32_t count, bool secondBuffers) {
  if (!chains) return false;
  bool any = false;
  for (int32_t i = 0; i < count; ++i) any = any || chains[i];
  if (!any) return true;
  if (!file || count <= 0) return false;
  // The chains travel as members of one temporary container. A null chain is replaced by a no
  // effect (type 3), so the places are kept: A, null, B is stored as three members and B is still
  // third when read. DuplicateEffect gives the container a hold of its own, so closing it leaves
  // the caller's chains in place.
  auto* container = new CAudioEffChain;
  for (int32_t i = 0; i < count; ++i) {
    CAudioEffect* entry = chains[i] ? chains[i]->DuplicateEffect(0) : CreateAudioEffect(3, nullptr, 0);
    if (entry && container->AddEffect(entry) < 0) entry->CloseEffect();
  }
  MMCKINFO list;
  bool ok = CreateList(file, &list, kRiffAUFX);
  if (ok) {
    ok = container->SaveRiffEffect(file, secondBuffers);
    ok = Leave(file, &list) && ok;
  }
  container->CloseEffect();
  return ok;
}

bool SaveChainSet(HMMIO file, CAudioEffect** chains, int32_t count, uint32_t flags) {
  if (count < 0) return false;
  if (count == 0 || !chains) return true;
  std::vector<CAudioEffect*> copies(static_cast<size_t>(count), nullptr);
  const bool preset = (flags & 0x1) != 0;
  for (int32_t i = 0; i < count; ++i) {
    if (chains[i]) copies[static_cast<size_t>(i)] = chains[i]->DuplicateEffect(preset ? 0x4 : 0);
  }
  if (preset) {
    for (CAudioEffect*& copy : copies) {
      if (!copy) continue;
      copy->LockEffectList();
      // For a preset, effects of type 140 are switched off and unused effects are removed. A chain
      // left with none is closed, and WriteChainSet stores its null as a placeholder.
      for (CAudioEffect* m = copy->FindFirstEff(140, 0x20); m && m != copy; m = copy->FindNextEff(140, 0x20)) {
        m->SetEffectOn(false, true, false);
      }
      copy->UnlockEffectList();
      if (copy->GetEffectKind() == 2 && static_cast<CAudioEffChain*>(copy)->RemoveUnusedEffects() < 1) {
        copy->CloseEffect();
        copy = nullptr;
      }
    }
  }
  const bool ok = WriteChainSet(file, copies.data(), count, false);
  for (CAudioEffect* copy : copies) {
    if (copy) copy->CloseEffect();
  }
  return ok;
}

bool ReadChainSet(HMMIO file, MMCKINFO* parent, CAudioEffect** out, int32_t count) {
  if (!file || !parent || !out) return false;
  {
    // Chains already in out are closed under the playback lock; the inner block ends the lock
    // before the file is read.
    PlaybackLockScope lock;
    for (int32_t i = 0; i < count; ++i) {
      if (out[i]) out[i]->CloseEffect();
      out[i] = nullptr;
    }
  }
  CAudioEffect* container = nullptr;
  bool ok = true;
  MMCKINFO ck;
  while (NextChunk(file, parent, &ck)) {
    // These two chunk types may stand beside the container and are skipped; anything else that is
    // not an effect list ends the walk as a failure.
    if (ck.ckid == kRiffFXHD || ck.ckid == kRiffFXST) {
      if (!Leave(file, &ck)) {
        ok = false;
        break;
      }
      continue;
    }
    if (!IsList(ck, kRiffAFXE)) {
      ok = false;
      Leave(file, &ck);
      break;
    }
    CAudioEffect* read = LoadRiffEffect(file, &ck, nullptr);
    if (!read) {
      ok = false;  // a truncated or unreadable set
      continue;
    }
    // If the set has several containers, the last readable one counts.
    if (container) container->CloseEffect();
    container = read;
  }
  // The walk must have reached the end of the set.
  if (Position(file) < DataEnd(*parent) - 1) ok = false;
  if (container) {
    container->LockEffectList();
    int32_t filled = 0;
    // Hands out the members in stored order, up to count. This runs even when ok is already false,
    // so out may hold chains after a failed read and the caller must close them.
    for (CAudioEffect* m = container->FindFirstEff(4, 0); m && filled < count; m = container->FindNextEff(4, 0)) {
      if (m == container) break;
      out[filled++] = m->DuplicateEffect(0);
    }
    container->UnlockEffectList();
    // Taken after the list lock was given back, which keeps the order of playback lock before
    // chain lock.
    PlaybackLockScope lock;
    container->CloseEffect();
  }
  return ok && container != nullptr;
}

namespace {

// Puts a stored tempo or pitch effect into the type 150 container of the first chain that has one.
// Returns false when there is none or it cannot hold members; the effect is then simply dropped by
// the caller.
bool ConvertOldTempoPitchChain(CAudioEffect* effect, CAudioEffect** targets, int32_t count) {
  CAudioEffect* holder = nullptr;
  for (int32_t i = 0; i < count && !holder; ++i) {
    if (!targets[i] || targets[i]->GetEffectKind() != 2) continue;
    auto* chain = static_cast<CAudioEffChain*>(targets[i]);
    // A chain without a default configuration borrows one for the search and the sort and loses it
    // again afterwards. The first chain uses row 0, later ones row 1.
    const bool own = chain->GetDefaultConfiguration(nullptr, 0) <= 0;
    if (own) chain->SetDefaultConfiguration(kObjectChainRows[std::min(i, 1)], ChainRowLength(kObjectChainRows[std::min(i, 1)]));
    holder = chain->FindFirstEff(150, 0);
    if (holder == chain) holder = nullptr;
    chain->SortToDefaultConfiguration(true, nullptr);
    if (own) chain->SetDefaultConfiguration(nullptr, 0);
  }
  if (!holder || holder->GetEffectKind() < 2) return false;
  const float tempo = effect->GetParameterValueById(0);
  // Removes rounding leftovers: a tempo within 1e-6 of 1 becomes exactly 1, and below a pitch that
  // near to 0 exactly 0. A value already exact is not set again.
  if (std::fabs(tempo - 1.0f) <= 1e-6f && tempo != 1.0f) effect->SetParameterValueById(0, 1.0f, true, false);
  if (effect->GetTypeId() == 149) {
    holder->SetParameterValueById(5, 1.0f, true, false);
  } else {
    const float pitch = effect->GetParameterValueById(1);
    if (std::fabs(pitch) <= 1e-6f && pitch != 0.0f) effect->SetParameterValueById(1, 0.0f, true, false);
    holder->SetParameterValueById(5, 0.0f, true, false);
  }
  if (effect->NeedsCalculation() && !effect->IsProcessingNeeded(false)) effect->SetEffectOn(false, true, false);
  auto* container = static_cast<CAudioEffChain*>(holder);
  // An effect of the same type is replaced, otherwise the new one is added. If the container
  // refuses it, the hold made by DuplicateEffect is given back.
  CAudioEffect* old = container->FindFirstEff(effect->GetTypeId(), 0x40);
  CAudioEffect* reference = effect->DuplicateEffect(0);
  if (old && old != container) {
    if (!container->ReplaceEffect(old, reference, true)) reference->CloseEffect();
  } else if (container->AddEffect(reference) < 0) {
    reference->CloseEffect();
  }
  return true;
}

}  // namespace

bool LoadChainSet(HMMIO file, MMCKINFO* parent, CAudioEffect** targets, int32_t count) {
  // Up to three entries are read, whatever count says. Those that could be read are used even if
  // the set was damaged, while the result still reports the failure.
  CAudioEffect* read[3] = {nullptr, nullptr, nullptr};
  const bool ok = ReadChainSet(file, parent, read, 3);
  int32_t filled = 0;
  for (CAudioEffect* entry : read) {
    if (!entry) continue;
    const int32_t type = entry->GetTypeId();
    // Types 141 to 168 are not chains for a target of their own; they go to
    // ConvertOldTempoPitchChain.
    if (type < 141 || type > 168) {
      // Entries take the targets in order. A surplus entry is merged into the first target by
      // member type: with count 1, the second chain's members replace those of the same type in
      // targets[0] or are added to it.
      if (filled < count) {
        PlaybackLockScope lock;
        if (targets[filled]) targets[filled]->CloseEffect();
        targets[filled++] = entry->DuplicateEffect(0);
      } else if (targets[0] && targets[0]->GetEffectKind() == 2) {
        auto* target = static_cast<CAudioEffChain*>(targets[0]);
        // Playback's order: the playback lock before a chain's own lock.
        PlaybackLockScope lock;
        target->LockEffect(0, true);
        entry->LockEffectList();
        // The members are collected first, so that the entry's list lock is given back before the
        // target is changed.
        std::vector<CAudioEffect*> members;
        for (CAudioEffect* m = entry->FindFirstEff(4, 0x40); m && m != entry; m = entry->FindNextEff(4, 0x40)) {
          members.push_back(m);
        }
        entry->UnlockEffectList();
        for (CAudioEffect* m : members) {
          CAudioEffect* old = target->FindFirstEff(m->GetTypeId(), 0x40);
          CAudioEffect* reference = m->DuplicateEffect(0);
          if (old && old != target) {
            if (!target->ReplaceEffect(old, reference, true)) reference->CloseEffect();
          } else if (target->AddEffect(reference) < 0) {
            reference->CloseEffect();
          }
        }
        target->UnlockEffect(0);
      }
    } else {
      ConvertOldTempoPitchChain(entry, targets, count);
    }
    entry->CloseEffect();
  }
  return ok;
}

// Objects and movies.

bool SaveObjectAudioFX(HMMIO file, PlayListEntry* object, uint32_t flags) {
  int32_t count = 0;
  // An object without chains gives a null array, which SaveChainSet takes as success with nothing
  // written. The master chains below behave the same.
  CAudioEffect** chains = GetObjectChainArray(object, &count);
  return SaveChainSet(file, chains, count, flags);
}

bool SaveMasterAudioFX(HMMIO file, ProjektInfo* projekt, uint32_t flags) {
  int32_t count = 0;
  CAudioEffect** chains = GetMasterChainArray(projekt, &count);
  return SaveChainSet(file, chains, count, flags);
}

bool LoadObjectAudioFX(HMMIO file, MMCKINFO* parent, PlayListEntry* object, bool adapt, ProjektInfo* projekt,
                       double storedBpmFactor) {
  if (!object) return false;
  // What the object had before: its own tempo, its sample-rate adaption, its
  // stretch algorithm and, for a sound or MIDI source, its tempo adaption.
  const double userTempo = afx::GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_USER_DEFINED_EFFECT, projekt);
  // These values must be read before FreeObjectAudioFX; afterwards the object no longer has the
  // effects they describe.
  const double rateTempo = afx::GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION, projekt);
  const uint32_t algorithm = afx::GetPlayListEntryTSPSResAlgorithm(object, TSPS_RES_FLAG_USER_DEFINED_EFFECT);
  const SampleInfo* source = object->ple_SourceSample;
  const double bpmFactor =
      source && (source->si_Kind & 0x23) ? afx::GetPlayListEntryTotalBPMFactor(object, projekt) : 0.0;
  // A factor of 0 stands for unknown, and rescaling by the ratio needs both.
  const bool bothBpm = bpmFactor != 0.0 && storedBpmFactor != 0.0;
  FreeObjectAudioFX(object);
  InitObjectAudioFX(object, nullptr, 0);
  int32_t count = 0;
  CAudioEffect** chains = GetObjectChainArray(object, &count);
  const bool ok = chains && LoadChainSet(file, parent, chains, count);
  if (ok && adapt) {
    // A preset's switched-off compressor and reverb stand for nothing.
    if (CAudioEffect* first = GetObjectChain(object, 0)) {
      for (int32_t type : {84, 24}) {
        CAudioEffect* member = first->FindFirstEff(type, 0x40);
        if (member && member != first && !member->IsEffectOn(false)) member->TestAndClearChanged(true, false);
      }
    }
    RemoveUnusedObjectEffects(object);
  }
  const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-6; };
  const bool empty = CountObjectChainMembers(object) == 0;
  bool scaled = false;
  // Decides what becomes of the tempo. With both factors known the loaded tempo is rescaled: 1.5
  // stored at factor 1.0 becomes 1.8 at factor 1.2. An empty set with neutral tempo takes the
  // object's factor, and otherwise the tempo from before comes back. Holding Ctrl with an empty
  // set skips this step.
  if (adapt && !near(userTempo, 1.0) && !(empty && (GetKeyState(VK_CONTROL) & 0x8000))) {
    const double loaded = afx::GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_USER_DEFINED_EFFECT, projekt);
    if (bothBpm) {
      afx::SetPlayListEntryTempoFactor(object, loaded * bpmFactor / storedBpmFactor,
                                       TSPS_RES_FLAG_USER_DEFINED_EFFECT | 0x4 | 0x1, projekt);
      scaled = true;
    } else if (empty && bpmFactor != 0.0 && near(loaded, 1.0)) {
      afx::SetPlayListEntryTempoFactor(object, bpmFactor, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 0x1, projekt);
    } else if (!near(loaded, userTempo)) {
      afx::SetPlayListEntryTempoFactor(object, userTempo, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 0x1, projekt);
    }
    // The earlier algorithm is restored as well, if there was one and the loaded set brought
    // another.
    if (algorithm != 0 &&
        algorithm != afx::GetPlayListEntryTSPSResAlgorithm(object, TSPS_RES_FLAG_USER_DEFINED_EFFECT)) {
      afx::SetPlayListEntryTSPSResAlgorithm(object, static_cast<int32_t>(algorithm),
                                            TSPS_RES_FLAG_USER_DEFINED_EFFECT | 0x1);
    }
  }
  if (adapt) {
    // Catches the case where the step above was skipped, for instance because the object's tempo
    // was 1; scaled keeps the ratio from being applied twice.
    if (bothBpm && !scaled) {
      const double loaded = afx::GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_USER_DEFINED_EFFECT, projekt);
      afx::SetPlayListEntryTempoFactor(object, loaded * bpmFactor / storedBpmFactor,
                                       TSPS_RES_FLAG_USER_DEFINED_EFFECT | 0x4 | 0x1, projekt);
    }
    const double now = afx::GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_USER_DEFINED_EFFECT, projekt);
    // A tempo that ended up different from the earlier one changes how the object fits its
    // project, so it is adapted to the project's tempo.
    if (!near(now, userTempo)) {
      if (ProjektInfo* movie = projekt ? projekt : GetProjektOfObject(object)) AdaptObjectToProjektTempo(movie, object, 0);
    }
  }
  object->ple_Flags |= PLE_CHANGED;
  // The sample-rate adaption belongs to the object and not to the loaded set, so it is put back
  // after a failed load too.
  if (!near(rateTempo, 1.0)) {
    afx::SetPlayListEntryTempoFactor(object, rateTempo, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION | 0x1, projekt);
  }
  if (ok) ValidateObjectAudioFX(object);
  // After a failure or an empty set the chains are freed, but not while one of them still has
  // effects.
  if (!ok || CountObjectChainMembers(object) == 0) {
    bool any = false;
    chains = GetObjectChainArray(object, &count);
    for (int32_t i = 0; chains && i < count; ++i) any = any || (chains[i] && static_cast<CAudioEffChain*>(chains[i])->GetEffectCount() > 0);
    if (!any) FreeObjectAudioFX(object);
  }
  return ok;
}

bool LoadMasterAudioFX(HMMIO file, MMCKINFO* parent, ProjektInfo* projekt) {
  int32_t count = 0;
  CAudioEffect** chains = GetMasterChainArray(projekt, &count);
  if (!chains) return false;
  const bool ok = LoadChainSet(file, parent, chains, count);
  for (int32_t i = 0; i < count; ++i) {
    if (!chains[i]) continue;
    CAudioEffect* tempoPitch = chains[i]->FindFirstEff(148, 0x48);
    if (tempoPitch && tempoPitch != chains[i]) {
      // Read once, so that a value written below is not mapped a second time: 2 becomes 3 and 4
      // becomes 1.
      const float algorithm = tempoPitch->GetParameterValueById(3);
      if (algorithm == 2.0f) tempoPitch->SetParameterValueById(3, 3.0f, true, false);
      if (algorithm == 4.0f) tempoPitch->SetParameterValueById(3, 1.0f, true, false);
    }
  }
  if (ok) {
    KeepMasterConfigurationMembers(projekt);
    ValidateMasterAudioFX(projekt);
  }
  return ok;
}

bool LoadMasterEffectsFromList(HMMIO file, MMCKINFO* parent, ProjektInfo* projekt) {
  bool result = false;
  MMCKINFO ck;
  // Chunks other than a kRiffAUFX list are skipped. If there are several such lists, the last one
  // decides the result.
  while (NextChunk(file, parent, &ck)) {
    if (IsList(ck, kRiffAUFX)) {
      if (!GetMasterChainArray(projekt, nullptr)) InitMasterAudioFX(projekt);
      result = LoadMasterAudioFX(file, &ck, projekt);
    }
    if (!Leave(file, &ck)) break;
  }
  return result;
}

bool SaveMasterEffectsFile(const char* path, ProjektInfo* projekt) {
  if (!path || !*path || !projekt) return false;
  CRiffWriter writer;
  if (!writer.Begin(path, kRiffZYLO)) return false;
  // This empty chunk marks a master file, and LoadMasterEffectsFile insists on finding it first.
  // Commit is reached only when everything before it was written.
  if (!writer.WriteChunk(kRiffMAFX, nullptr, 0)) return false;
  if (!SaveMasterAudioFX(writer.Handle(), projekt, 0)) return false;
  return writer.Commit();
}

bool SaveObjectEffectsFile(const char* path, PlayListEntry* object) {
  if (!path || !*path || !object) return false;
  CRiffWriter writer;
  if (!writer.Begin(path, kRiffZYLO)) return false;
  if (!writer.WriteChunk(kRiffSAFX, nullptr, 0)) return false;
  if (!SaveObjectAudioFX(writer.Handle(), object, 0)) return false;
  return writer.Commit();
}

namespace {

// The old form: a u32 count, then per record (index, code, mode, m) and m
// pairs (id word, value word).
bool ReadFxState(HMMIO file, const MMCKINFO& ck, FxState* state) {
  if (ck.cksize < 4) return false;
  std::vector<uint8_t> bytes(ck.cksize);
  if (!ReadExactly(file, bytes.data(), static_cast<int32_t>(ck.cksize))) return false;
  size_t at = 4;
  const uint32_t records = GetU32(bytes.data());
  for (uint32_t r = 0; r < records; ++r) {
    // A record is checked against the bytes at hand before it is read, so a count that is too
    // large ends in false. One record with two pairs takes 4 + 16 + 16 = 36 bytes.
    if (at + 16 > bytes.size()) return false;
    FxStateEntry entry;
    entry.index = static_cast<int32_t>(GetU32(&bytes[at]));
    entry.effectCode = static_cast<int32_t>(GetU32(&bytes[at + 4]));
    entry.modeWord = static_cast<uint16_t>(GetU32(&bytes[at + 8]));
    const uint32_t pairs = GetU32(&bytes[at + 12]);
    at += 16;
    // Divided rather than multiplied, because pairs * 8 could wrap in 32 bits and pass the test.
    if (pairs > (bytes.size() - at) / 8) return false;
    for (uint32_t p = 0; p < pairs; ++p, at += 8) entry.parameters.push_back({GetU32(&bytes[at]), GetU32(&bytes[at + 4])});
    state->entries.push_back(std::move(entry));
  }
  return true;
}

}  // namespace

bool LoadMasterEffectsFile(const char* path, ProjektInfo* projekt) {
  if (!path || !projekt) return false;
  CRiffReader reader;
  if (reader.Open(path) != MMSYSERR_NOERROR) return false;
  MMCKINFO form;
  if (reader.EnterForm(FORM_AUFX, &form)) {
    // The older form: two chains of old effect states.
    if (!GetMasterChainArray(projekt, nullptr)) InitMasterAudioFX(projekt);
    int32_t count = 0;
    GetMasterChainArray(projekt, &count);
    bool ok = true;
    for (int32_t i = 0; i < std::min(count, 2) && ok; ++i) {
      MMCKINFO ck;
      // A form with fewer states than chains is no error: the chains without one stay as they are.
      if (!reader.FindChunk(&form, kRiffFXST, &ck)) break;
      FxState state;
      ok = ReadFxState(reader.Handle(), ck, &state);
      reader.Leave(ck);
      auto* chain = static_cast<CAudioEffChain*>(CreateAudioEffect(1, nullptr, 0));
      if (ok && chain) FXSet(chain, state);
      SetMasterChain(projekt, i, chain);
    }
    if (ok) {
      KeepMasterConfigurationMembers(projekt);
      ValidateMasterAudioFX(projekt);
    }
    return ok;
  }
  if (!reader.EnterForm(kRiffZYLO, &form)) return false;
  MMCKINFO first;
  if (!reader.NextChunk(&form, &first)) return false;
  if (first.ckid == kRiffMAFX) {
    reader.Leave(first);
    // The chain sets of the rest of the form.
    bool result = false;
    MMCKINFO ck;
    while (reader.NextChunk(&form, &ck)) {
      if (IsList(ck, kRiffAUFX)) {
        if (!GetMasterChainArray(projekt, nullptr)) InitMasterAudioFX(projekt);
        result = LoadMasterAudioFX(reader.Handle(), &ck, projekt);
      }
      reader.Leave(ck);
    }
    return result;
  }
  return false;
}

namespace {

// The next chunk `id` inside `parent` from the stream's position.
bool FindStateChunk(HMMIO file, MMCKINFO* parent, MMCKINFO* ck) {
  for (;;) {
    std::memset(ck, 0, sizeof *ck);
    if (mmioDescend(file, ck, parent, 0) != MMSYSERR_NOERROR) return false;
    if (ck->ckid == kRiffFXST) return true;
    // Other chunks are left one by one until a state turns up; a failed descend ends the search.
    mmioAscend(file, ck, 0);
  }
}

}  // namespace

bool LoadFxStateObjectEffects(HMMIO file, MMCKINFO* parent, PlayListEntry* object) {
  if (!file || !parent || !object) return false;
  // Remembered so that a failure frees just the chains made by this call; chains the object had
  // before are not freed.
  const bool created = !GetObjectChainArray(object, nullptr);
  if (created && !InitObjectAudioFX(object, nullptr, 0)) return false;
  int32_t count = 0;
  GetObjectChainArray(object, &count);
  bool ok = true;
  for (int32_t i = 0; i < 2 && ok; ++i) {
    MMCKINFO ck;
    if (!FindStateChunk(file, parent, &ck)) break;
    FxState state;
    ok = ReadFxState(file, ck, &state);
    mmioAscend(file, &ck, 0);
    if (!ok) break;
    auto* chain = static_cast<CAudioEffChain*>(CreateAudioEffect(1, nullptr, 0));
    if (!chain) {
      ok = false;
      break;
    }
    FXSet(chain, state);
    if (i < count) {
      SetObjectChain(object, i, chain);
      continue;
    }
    // A chain beyond the object's places joins its first chain.
    auto* first = static_cast<CAudioEffChain*>(GetObjectChain(object, 0));
    if (first && first->GetEffectKind() == 2) {
      first->LockEffectList();
      // Asks for the first member again each time, since the one found before has just been moved
      // out.
      while (CAudioEffect* m = chain->FindFirstEff(4, 0x40)) {
        chain->RemoveEffect(m, false);
        if (first->AddEffect(m) < 0) m->CloseEffect();
      }
      first->UnlockEffectList();
    }
    chain->CloseEffect();
  }
  MMCKINFO ck;
  // An optional third state holds no chain: its first entry sets the type and parameters of the
  // tempo slot, its second the gains of channels 0 and 1.
  if (ok && FindStateChunk(file, parent, &ck)) {
    FxState state;
    ok = ReadFxState(file, ck, &state);
    mmioAscend(file, &ck, 0);
    std::unique_ptr<CAudioObject> audio(ok ? CAudioObject::Instantiate(kPlayListEntryAudioObjectKind, object) : nullptr);
    if (audio) {
      constexpr int32_t kTempoSlot = 5;
      auto idOf = [](const FxStateEntry& e, size_t k) {
        const uint32_t word = e.parameters[k].idWord;
        // With bit 0x10000000 the low 28 bits are the id, otherwise the place in the list is:
        // 0x10000005 gives 5, a word without the bit gives k.
        return (word & 0x10000000u) ? static_cast<int32_t>(word & 0x0FFFFFFFu) : static_cast<int32_t>(k);
      };
      if (!state.entries.empty()) {
        const FxStateEntry& e = state.entries[0];
        const int32_t type = TypeIdOfOldEffectCode(e.effectCode);
        if (type > 0 && audio->SelectSlotEffectType(kTempoSlot, type)) {
          for (size_t k = 0; k < e.parameters.size(); ++k) {
            float minimum = 0, maximum = 0;
            if (!audio->GetSlotParameterRange(kTempoSlot, idOf(e, k), &minimum, &maximum, nullptr)) continue;
            // The word is a fraction of 2^32, not of 2^31 as in the settings block: 0x80000000 is
            // 0.5, which in a range from 0.5 to 2 gives 1.25.
            const double fraction = e.parameters[k].value / 4294967296.0;
            audio->SetSlotParameterValue(kTempoSlot, idOf(e, k),
                                         static_cast<float>(minimum + fraction * (maximum - minimum)), 1);
          }
        }
      }
      if (state.entries.size() > 1) {
        const FxStateEntry& e = state.entries[1];
        for (size_t k = 0; k < e.parameters.size(); ++k) {
          const int32_t channel = idOf(e, k);
          // The gain runs from 0 to just under 4.5: 0x40000000 gives 1.125. Other channel numbers
          // are ignored.
          if (channel == 0 || channel == 1)
            audio->SetChannelGain(channel, static_cast<float>(e.parameters[k].value / 4294967296.0 * 4.5));
        }
      }
    }
  }
  if (!ok) {
    if (created) FreeObjectAudioFX(object);
    return false;
  }
  KeepObjectConfigurationMembers(object);
  ValidateObjectAudioFX(object);
  return true;
}

bool LoadObjectEffectsFile(const char* path, PlayListEntry* object) {
  if (!path || !object) return false;
  CRiffReader reader;
  if (reader.Open(path) != MMSYSERR_NOERROR) return false;
  MMCKINFO form;
  if (!reader.EnterForm(kRiffZYLO, &form)) return false;
  MMCKINFO ck;
  // Looks for a kRiffAUFX list at the top or one list deeper, and takes a plain chunk of that id
  // as the old state form. The first one found decides the result, so nothing after it is read.
  while (reader.NextChunk(&form, &ck)) {
    if (IsList(ck, kRiffAUFX)) {
      const bool ok = LoadObjectAudioFX(reader.Handle(), &ck, object, true, nullptr);
      if (ok) KeepObjectConfigurationMembers(object);
      return ok;
    }
    if (ck.ckid == kRiffAUFX) return LoadFxStateObjectEffects(reader.Handle(), &ck, object);
    if (ck.ckid == FOURCC_LIST) {
      MMCKINFO inner;
      while (reader.NextChunk(&ck, &inner)) {
        if (IsList(inner, kRiffAUFX)) {
          const bool ok = LoadObjectAudioFX(reader.Handle(), &inner, object, true, nullptr);
          if (ok) KeepObjectConfigurationMembers(object);
          return ok;
        }
        if (inner.ckid == kRiffAUFX) return LoadFxStateObjectEffects(reader.Handle(), &inner, object);
        reader.Leave(inner);
      }
    }
    reader.Leave(ck);
  }
  return false;
}

// INI presets.

namespace {

std::string Key(const char* format, int32_t id) {
  char key[32];
  std::snprintf(key, sizeof key, format, static_cast<int>(id));
  return key;
}

std::string Hex(const uint8_t* bytes, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < n; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // A character that is no hex digit counts as 0 instead of failing the load.
  return 0;
}

}  // namespace

bool CAudioEffect::SaveIniPreset(const char* file, int32_t group) {
  char section[260] = {};
  if (!GetIniSectionName(section, sizeof section, group) || !section[0]) return false;
  return SaveIniSection(file, section);
}

bool CAudioEffect::LoadIniPreset(const char* file, int32_t group) {
  char section[260] = {};
  if (!GetIniSectionName(section, sizeof section, group) || !section[0]) return false;
  return LoadIniSection(file, section);
}

bool CAudioEffect::SaveIniSection(const char* file, const char* section) {
  // The hook runs before anything is written here; in LoadIniSection it runs after everything was
  // read, and only if that succeeded.
  bool ok = IniPresetHook(true) != 0;
  for (int32_t i = 0; i < GetParameterCount() && ok; ++i) ok = SaveIniParameter(file, section, i);
  bool buffers = true;
  ForEachParameterBuffer([&](CAudioParameterBuffer* buffer) { buffers = SaveIniBuffer(file, section, buffer) && buffers; });
  return ok && buffers;
}

bool CAudioEffect::LoadIniSection(const char* file, const char* section) {
  bool ok = true;
  for (int32_t i = 0; i < GetParameterCount() && ok; ++i) ok = LoadIniParameter(file, section, i);
  bool buffers = true;
  ForEachParameterBuffer([&](CAudioParameterBuffer* buffer) { buffers = LoadIniBuffer(file, section, buffer) && buffers; });
  return ok && buffers && IniPresetHook(false) != 0;
}

bool CAudioEffect::SaveIniParameter(const char* file, const char* section, int32_t position) {
  if (!IsParameterStored(this, position)) return true;
  const int32_t id = IdAt(this, position);
  if (!GetParameterRangeById(id, nullptr, nullptr, nullptr)) return false;
  CAudioParameter* parameter = GetParameterRecord(position);
  char name[20] = {};
  if (const char* n = GetParameterNameById(id)) std::strncpy(name, n, 19);
  char value[260];
  // Stores value, tag and name, for example 0.500000,0,Gain under the key P0003, so six decimals
  // survive. LoadIniParameter stops reading after the tag and does not use the name.
  std::snprintf(value, sizeof value, "%lf,%d,%s", static_cast<double>(GetParameterValueById(id)),
                parameter ? parameter->GetTag() : -1, name);
  return WritePrivateProfileString(section, Key("P%04d", id).c_str(), value, file) != 0;
}

bool CAudioEffect::LoadIniParameter(const char* file, const char* section, int32_t position) {
  if (!IsParameterStored(this, position)) return true;
  const int32_t id = IdAt(this, position);
  float initial = 0;
  if (!GetParameterRangeById(id, nullptr, nullptr, &initial)) return false;
  char text[200] = {};
  GetPrivateProfileString(section, Key("P%04d", id).c_str(), "", text, sizeof text, file);
  // A missing key sets the parameter to its default with tag 0, so loading does not leave an
  // earlier value standing. Text that holds no number gives 0 and not the default.
  float value = initial;
  int tag = 0;
  if (text[0]) {
    value = 0;
    std::sscanf(text, "%f,%d", &value, &tag);
  }
  SetParameterValueById(id, value, true, false);
  if (CAudioParameter* parameter = GetParameterRecord(position)) parameter->SetTag(tag);
  return true;
}

bool CAudioEffect::SaveIniBuffer(const char* file, const char* section, CAudioParameterBuffer* buffer) {
  if (!file || !*file || !section || !*section || !buffer) return false;
  if (buffer->GetFlags() & kNotStored) return true;
  const auto* data = static_cast<const uint8_t*>(buffer->GetBufferPointer(0, false));
  const int32_t n = buffer->GetBufferSizeBytes(false);
  if (!data || n <= 0) return true;
  const std::string key = Key("B%04d", buffer->GetId());
  char name[100] = {};
  std::strncpy(name, buffer->GetName() ? buffer->GetName() : "", 99);
  int32_t mode = 0;
  std::vector<uint8_t> packed;
  if (buffer->GetFlags() & kTextBuffer) {
    mode = 1;
  } else {
    // Room for zlib's worst case, in which packed data is slightly longer than its input: 1000
    // bytes get 1112. If compress fails, mode stays 0 and the bytes are written unpacked.
    uLongf capacity = static_cast<uLongf>(1.1 * n + 12);
    packed.resize(capacity);
    if (compress(packed.data(), &capacity, data, static_cast<uLong>(n)) == Z_OK && capacity > 0 &&
        capacity <= packed.size()) {
      packed.resize(capacity);
      mode = 2;
    }
  }
  char header[160];
  // The key itself holds size, mode and name. The contents follow under derived keys: B0005_1_1
  // for text, B0005_2_1 and on for packed data, B0005_1 and on for raw bytes.
  std::snprintf(header, sizeof header, "%d, %d, %s", static_cast<int>(n), static_cast<int>(mode), name);
  if (!WritePrivateProfileString(section, key.c_str(), header, file)) return false;
  if (mode == 1) {
    // The text may fill the buffer without a terminator, hence the length limit.
    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), static_cast<size_t>(n)));
    return WritePrivateProfileString(section, (key + "_1_1").c_str(), text.c_str(), file) != 0;
  }
  const uint8_t* bytes = mode == 2 ? packed.data() : data;
  const size_t total = mode == 2 ? packed.size() : static_cast<size_t>(n);
  // One line holds 32 bytes as 64 digits: 70 bytes take three lines, of 32, 32 and 6 bytes. Lines
  // are numbered from 1, and the reader stops at the first number it does not find, so the
  // numbering must have no gap.
  for (size_t at = 0, line = 1; at < total; at += 32, ++line) {
    const std::string lineKey = mode == 2 ? key + "_2_" + std::to_string(line) : key + "_" + std::to_string(line);
    if (!WritePrivateProfileString(section, lineKey.c_str(), Hex(bytes + at, std::min<size_t>(32, total - at)).c_str(),
                                   file)) {
      return false;
    }
  }
  return true;
}

bool CAudioEffect::LoadIniBuffer(const char* file, const char* section, CAudioParameterBuffer* buffer) {
  if (!file || !*file || !section || !*section || !buffer) return false;
  if (buffer->GetFlags() & kNotStored) return true;
  const std::string key = Key("B%04d", buffer->GetId());
  char header[255] = {};
  GetPrivateProfileString(section, key.c_str(), "", header, sizeof header, file);
  // Without a stored entry the buffer goes back to its initial contents, as a parameter goes back
  // to its default.
  if (!header[0]) {
    buffer->ResetToInitData();
    return true;
  }
  int stored = 0, mode = -1;
  if (std::sscanf(header, "%d, %d", &stored, &mode) < 2) return false;
  if (mode == 1) {
    char text[260] = {};
    // The byte 1 as default marks a missing key; in that case, and for an empty text, the buffer
    // keeps its contents.
    if (GetPrivateProfileString(section, (key + "_1_1").c_str(), "\x01", text, sizeof text, file) > 0 &&
        !(text[0] == '\x01' && text[1] == '\0')) {
      const int32_t need = static_cast<int32_t>(std::strlen(text)) + 1;
      buffer->SetBufferData(text, need, 0, 1, need > buffer->GetBufferSizeBytes(false), false);
    }
    return true;
  }
  if (mode != 0 && mode != 2) return false;
  std::vector<uint8_t> bytes;
  bool looked = false;
  for (int line = 1;; ++line) {
    const std::string lineKey = mode == 2 ? key + "_2_" + std::to_string(line) : key + "_" + std::to_string(line);
    char text[260] = {};
    looked = true;
    if (GetPrivateProfileString(section, lineKey.c_str(), "", text, sizeof text, file) == 0) break;
    // Two digits make a byte; an odd last digit is dropped.
    const size_t digits = std::strlen(text) / 2;
    for (size_t i = 0; i < digits; ++i) bytes.push_back(static_cast<uint8_t>(HexValue(text[2 * i]) * 16 + HexValue(text[2 * i + 1])));
  }
  if (mode == 0) {
    if (!bytes.empty()) {
      const int32_t n = static_cast<int32_t>(bytes.size());
      buffer->SetBufferData(bytes.data(), n, 0, 1, n > buffer->GetBufferSizeBytes(false), false);
    }
    return looked;
  }
  // Packed: unpacked into exactly the stored length; anything else leaves the
  // buffer empty (zeros) rather than holding packed bytes.
  std::vector<uint8_t> unpacked(static_cast<size_t>(std::max(stored, 0)));
  uLongf length = static_cast<uLongf>(unpacked.size());
  // uncompress gets exactly the stored length as room. Data that needs more fails in zlib, data
  // that gives less is caught by the length comparison.
  const bool unpackedOk = stored > 0 && !bytes.empty() &&
                          uncompress(unpacked.data(), &length, bytes.data(), static_cast<uLong>(bytes.size())) == Z_OK &&
                          length == static_cast<uLongf>(stored);
  if (!unpackedOk) {
    const int32_t size = buffer->GetBufferSizeBytes(false);
    if (size > 0) {
      std::vector<uint8_t> zeros(static_cast<size_t>(size), 0);
      buffer->SetBufferData(zeros.data(), size, 0, 1, false, false);
    }
    TraceLog("CAudioEffect::LoadIniBuffer (%s): the packed buffer %s does not unpack to its %d bytes\n",
             GetEffectName(), key.c_str(), stored);
    return false;
  }
  buffer->SetBufferData(unpacked.data(), stored, 0, 1, stored != buffer->GetBufferSizeBytes(false), false);
  return true;
}
