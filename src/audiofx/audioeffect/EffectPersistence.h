// Effects, chains and the chain sets of objects and movies in RIFF streams
// and files, and effects in INI presets.
//
// One effect is a LIST "AFXE": chunk "FXHD" (32 bytes: version 0x0D240103,
// 0, parameter count or the number of members written, type id with
// 0x10000000 for a fixed member, mode word, property flags, then
// 0x80000000 twice for a single effect and 0 twice for a chain), then LIST
// "AFXD": one "AFXP" (44 bytes: id, name[20], minimum, maximum, default,
// value, tag) per stored parameter, one LIST "FXUL" ("FXUH": id, length,
// kind; "FXUD": the bytes) per stored buffer and per block of the effect's
// own data, and a chain's members as LIST "AFXE" each. A chain set is a
// LIST "AUFX" holding a container chain whose members are the set's entries
// (an empty entry is a null effect).
//
// An INI preset is one section: "P%04d" = "%lf,%d,%s" per parameter and
// "B%04d" = "%d, %d, %s" (length, mode, name) per buffer, its bytes in hex
// lines of 32 bytes: mode 0 "B%04d_n", mode 2 (packed with zlib at its
// default level) "B%04d_2_n", mode 1 (a text) "B%04d_1_1".
#pragma once

#include <cstdint>

#include "platform/win/Mmio.h"

class CAudioEffect;
class CAudioEffChain;
struct PlayListEntry;
struct ProjektInfo;

inline constexpr FOURCC kRiffAFXE = mmioFOURCC('A', 'F', 'X', 'E');
inline constexpr FOURCC kRiffAFXD = mmioFOURCC('A', 'F', 'X', 'D');
inline constexpr FOURCC kRiffFXHD = mmioFOURCC('F', 'X', 'H', 'D');
inline constexpr FOURCC kRiffAFXP = mmioFOURCC('A', 'F', 'X', 'P');
inline constexpr FOURCC kRiffFXUL = mmioFOURCC('F', 'X', 'U', 'L');
inline constexpr FOURCC kRiffFXUH = mmioFOURCC('F', 'X', 'U', 'H');
inline constexpr FOURCC kRiffFXUD = mmioFOURCC('F', 'X', 'U', 'D');
inline constexpr FOURCC kRiffAUFX = mmioFOURCC('A', 'U', 'F', 'X');
inline constexpr FOURCC kRiffFXST = mmioFOURCC('F', 'X', 'S', 'T');
inline constexpr FOURCC kRiffMAFX = mmioFOURCC('M', 'A', 'F', 'X');
inline constexpr FOURCC kRiffZYLO = mmioFOURCC('Z', 'Y', 'L', 'O');
inline constexpr FOURCC kRiffSAFX = mmioFOURCC('S', 'A', 'F', 'X');

// One LIST "AFXE" the caller has descended into: a new effect (or the
// member of the given compound chain), or null. The list is left.
CAudioEffect* LoadRiffEffect(HMMIO file, MMCKINFO* list, CAudioEffChain* chain);
bool ApplyStoredPropertyFlags(CAudioEffect* effect, uint32_t version, uint32_t properties);

// Flag 0x1 of SaveChainSet: a preset (real copies; tempo effects switched
// off and unused members dropped). An array of empty entries writes nothing.
bool SaveChainSet(HMMIO file, CAudioEffect** chains, int32_t count, uint32_t flags);
bool WriteChainSet(HMMIO file, CAudioEffect** chains, int32_t count, bool secondBuffers);
// The LIST "AUFX" `parent` (descended into) into `out` (closing what it held).
bool ReadChainSet(HMMIO file, MMCKINFO* parent, CAudioEffect** out, int32_t count);
bool LoadChainSet(HMMIO file, MMCKINFO* parent, CAudioEffect** targets, int32_t count);

bool SaveObjectAudioFX(HMMIO file, PlayListEntry* object, uint32_t flags);
bool SaveMasterAudioFX(HMMIO file, ProjektInfo* projekt, uint32_t flags);
// With `adapt` (a preset loaded onto an object) the object keeps its own
// tempo and stretch algorithm; a stored tempo adaption factor other than 0
// scales its tempo by the object's current adaption over the stored one.
bool LoadObjectAudioFX(HMMIO file, MMCKINFO* parent, PlayListEntry* object, bool adapt, ProjektInfo* projekt,
                       double storedBpmFactor = 0.0);
bool LoadMasterAudioFX(HMMIO file, MMCKINFO* parent, ProjektInfo* projekt);
// Every LIST "AUFX" directly inside `parent` (descended into).
bool LoadMasterEffectsFromList(HMMIO file, MMCKINFO* parent, ProjektInfo* projekt);

// The older form of an object's effects: a plain chunk "AUFX" (descended
// into) of old effect states ("FXST"), two chains and a third with the
// object's tempo slot effect and channel levels; the chains are made where
// missing and kept to their rows. False, with chains made here freed again,
// when a state is damaged.
bool LoadFxStateObjectEffects(HMMIO file, MMCKINFO* parent, PlayListEntry* object);

// A master effects file: RIFF "ZYLO" with a chunk "MAFX" and the master
// chain set, written crash-safely. Loading also takes the older form "AUFX".
bool SaveMasterEffectsFile(const char* path, ProjektInfo* projekt);
bool LoadMasterEffectsFile(const char* path, ProjektInfo* projekt);
// The first object chain set of a RIFF "ZYLO" file (a movie or an object
// effects file: in the form or inside an object's list) onto the object,
// validated against the rows; false when the file holds none.
bool LoadObjectEffectsFile(const char* path, PlayListEntry* object);
// An object effects file: RIFF "ZYLO" with a chunk "SAFX" and the object's
// chain set, written crash-safely.
bool SaveObjectEffectsFile(const char* path, PlayListEntry* object);
