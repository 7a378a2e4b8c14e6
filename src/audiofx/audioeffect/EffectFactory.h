// Effect type ids and the factory that makes an effect from its type id.
//
// The factory is a table of type id -> maker; each library that brings
// effect classes fills its rows from its own install function, which
// InstallServices calls (the framework's own rows: InstallAudioEffectTypes).
// A row names the preset a new effect starts with: by default preset 1 when
// the effect has one.
#pragma once

#include <cstdint>

class CAudioEffect;
class CAudioEffChain;

// The object an effect is made for; its sample rate, when positive, becomes
// the new effect's.
struct AudioEffectOwner {
  int32_t sampleRate = 0;
  void* object = nullptr;
};

using AudioEffectMaker = CAudioEffect* (*)(int32_t typeId, const AudioEffectOwner* owner);

inline constexpr int32_t kPresetDefault = -1;  // preset 1 when there is one
inline constexpr int32_t kPresetNone = -2;     // no preset applied

struct AudioEffectTypeRow {
  AudioEffectMaker maker = nullptr;
  int32_t preset = kPresetDefault;
  bool isVirtual = false;  // made only with flag 0x1
  // Run before the preset is applied (the echo rows set their mode from it).
  void (*prepare)(CAudioEffect* effect, int32_t preset) = nullptr;
};

// Enters or replaces the row of a type id (thread-safe).
void RegisterAudioEffectType(int32_t typeId, const AudioEffectTypeRow& row);
bool IsAudioEffectTypeRegistered(int32_t typeId);

// The rows of the framework's own classes: the chain (1), the no effect (3),
// the virtual front ends (200..202, 350..352, 360..362). Again: no effect.
void InstallAudioEffectTypes();

inline constexpr uint32_t kCreateVirtualEffects = 0x1;
// A new effect or null (no row, a virtual front end without the flag).
CAudioEffect* CreateAudioEffect(int32_t typeId, const AudioEffectOwner* owner, uint32_t flags);
// A chain (type 1) of the effects of the non-zero ids; ids without a maker
// are skipped. Null for no list or a count of 0 or less.
CAudioEffChain* CreateEffectChainFromTypes(const int32_t* typeIds, int32_t count, const AudioEffectOwner* owner);

// "unknown Effect ID" for ids without a name.
const char* GetEffectTypeName(int32_t typeId);
// Filter 0 matches every type, 4 none; the family ids their ranges; any
// other value only itself.
bool EffectTypeMatches(int32_t typeId, int32_t filter);
int32_t EffectCategoryOfType(int32_t typeId);

// Whether an effect pointer is set (its type id is asked too).
bool IsAudioEffectSet(CAudioEffect* effect);
// Playback and the replacement of effect chains exclude each other: both
// hold the audio engine's shared lock.
void EnterAudioPlaybackLock();
void LeaveAudioPlaybackLock();
inline constexpr uint32_t kAudioEffectDataVersion = 0x0D240103;
