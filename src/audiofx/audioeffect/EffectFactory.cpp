/*
 * Maps type ids to makers and builds effects from them, each with its start preset.
 * InstallAudioEffectTypes has to fill the table before CreateAudioEffect can answer anything but
 * null, and one mutex guards every access to it. CreateEffectChainFromTypes builds on the same
 * path, while the names, filters and categories come from fixed ranges of ids and need neither
 * table nor lock. The engine's playback lock is also entered and left through here.
 */
#include "audiofx/audioeffect/EffectFactory.h"

#include <map>
#include <mutex>

#include "audio/playback/PlayUnit.h"
#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/audioeffect/CompoundChain.h"
#include "audiofx/audioeffect/VirtualEffect.h"
#include "audiofx/audioeffect/VolumeEffect.h"
#include "audiofx/effects/Analyzer.h"
#include "audiofx/effects/Compressor.h"
#include "audiofx/effects/Distortion.h"
#include "audiofx/effects/EchoDelay.h"
#include "audiofx/effects/Enhancer.h"
#include "audiofx/effects/GraphicEQ.h"
#include "audiofx/effects/MixerSlotWrappers.h"
#include "audiofx/effects/ObjectVolume.h"
#include "audiofx/effects/ParamEQ.h"
#include "audiofx/effects/ParametricFilter.h"
#include "audiofx/effects/Resample.h"
#include "audiofx/effects/Reverb.h"

namespace {

// The mutex and the table are built at their first use, so registering works whichever source file
// is initialised first.
std::mutex& TableMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<int32_t, AudioEffectTypeRow>& Table() {
  static std::map<int32_t, AudioEffectTypeRow> table;
  return table;
}

struct TypeName {
  int32_t first;
  int32_t last;
  // Indexed by id minus first. The range 81 to 92 fills all twelve places, so a longer range has
  // to be split into two entries, as 93 to 95 shows.
  const char* names[12];
};

// Type ids with their names; a range names its ids in order.
constexpr TypeName kTypeNames[] = {
    {0, 0, {"Audio Effect"}},
    {1, 1, {"Audio Effect Chain"}},
    {3, 3, {"no effect"}},
    {15, 15, {"short to float converter"}},
    {17, 17, {"mono to stereo converter"}},
    {22, 22, {"Reverb"}},
    {24, 30, {"reverb", "medium", "long", "short", "huge", "dark", "Metallic"}},
    {41, 51,
     {"Echo/Delay Effect", "Echo with Feedback", "Robotize", "Medium", "Long", "no echo", "1/8 delay", "1/4 delay",
      "1/2 delay", "normal", "metallic"}},
    {52, 55, {"One Delay", "one delay", "MultiTap", "multi tap"}},
    {61, 61, {"Distortion"}},
    {62, 67, {"no distortion", "soft", "medium", "hard", "warm", "sweep"}},
    {81, 92,
     {"Compressor", "AnalogCompressor", "Synchrones Gate", "no compressor", "normal", "hard", "soft", "leveler",
      "Expander", "Limiter", "Limiter100", "limiter max"}},
    {93, 95, {"limiter", "Gate", "gate"}},
    {101, 102, {"Graph EQ", "Param EQ"}},
    {121, 127, {"parametric EQ", "filter none", "filter wah", "low cut", "high cut", "mid boost", "high boost"}},
    {141, 141, {"tempo-pitch"}},
    {148, 150, {"tempo-pitch", "resample", "Tempo-Pitch/Resample effect"}},
    {171, 172, {"Stereo Enhancer", "Karaoke"}},
    {190, 191, {"Analyzer", "Object Volume"}},
    {193, 193, {"Declipper"}},
    {200, 203, {"Denoiser", "Dehisser", "FFT Filter", "Denoiser/Dehisser/FFT Filter"}},
    {350, 353, {"Denoiser", "Dehisser", "FFT Filter", "Denoiser/Dehisser/FFT Filter"}},
    {360, 363, {"Denoiser", "Dehisser", "FFT Filter", "Denoiser/Dehisser/FFT Filter"}},
};

CAudioEffect* MakeChain(int32_t, const AudioEffectOwner*) { return new CAudioEffChain(); }

// The "no effect": switched off, asynchron and synchron, calculating nothing.
CAudioEffect* MakeNullEffect(int32_t, const AudioEffectOwner*) { return new CNULLEffect; }

// One class serves many ids, so the id must be passed on for the effect to answer it later.
CAudioEffect* MakeVirtual(int32_t typeId, const AudioEffectOwner*) { return new CVirtualAudioEffect(typeId); }

CAudioEffect* MakeShortFloatConverter(int32_t, const AudioEffectOwner*) { return new CAFXShortFloatConverter; }

CAudioEffect* MakeMonoStereoConverter(int32_t, const AudioEffectOwner*) { return new CAFXMonoStereoConverter; }

}  // namespace

// A second call for the same id replaces the row, so the last registration wins and installing
// twice does no harm to the table.
void RegisterAudioEffectType(int32_t typeId, const AudioEffectTypeRow& row) {
  std::lock_guard<std::mutex> guard(TableMutex());
  Table()[typeId] = row;
}

// True for virtual types too, so it does not promise that CreateAudioEffect will make one without
// kCreateVirtualEffects.
bool IsAudioEffectTypeRegistered(int32_t typeId) {
  std::lock_guard<std::mutex> guard(TableMutex());
  return Table().count(typeId) != 0;
}

void InstallAudioEffectTypes() {
  RegisterAudioEffectType(1, {&MakeChain, kPresetDefault, false, nullptr});
  RegisterAudioEffectType(3, {&MakeNullEffect, kPresetDefault, false, nullptr});
  RegisterAudioEffectType(15, {&MakeShortFloatConverter, kPresetNone, false, nullptr});
  RegisterAudioEffectType(17, {&MakeMonoStereoConverter, kPresetNone, false, nullptr});
  InstallVolumeEffectType();
  InstallCompressorTypes();
  InstallEchoDelayTypes();
  InstallDistortionTypes();
  InstallEnhancerTypes();
  InstallReverbTypes();
  InstallObjectVolumeType();
  InstallMixerSlotWrapperTypes();
  InstallAnalyzerType();
  InstallGraphicEqType();
  InstallParamEqType();
  InstallParametricFilterTypes();
  InstallResampleTypes();
  for (int32_t base : {200, 350, 360}) {
    // Covers the three parts of each group, such as 350 to 352; the compound ids 203, 353 and 363
    // are not entered by this loop.
    for (int32_t typeId = base; typeId < base + 3; ++typeId) {
      RegisterAudioEffectType(typeId, {&MakeVirtual, kPresetDefault, true, nullptr});
    }
  }
}

// Null for an unknown id, a row without maker, a virtual type without the flag, or a maker that
// fails. Otherwise the caller owns the new effect.
CAudioEffect* CreateAudioEffect(int32_t typeId, const AudioEffectOwner* owner, uint32_t flags) {
  AudioEffectTypeRow row;
  {
    std::lock_guard<std::mutex> guard(TableMutex());
    auto found = Table().find(typeId);
    if (found == Table().end()) return nullptr;
    // The row is copied so that the maker runs without the lock. The mutex is not recursive, and a
    // maker that creates further effects would otherwise block itself.
    row = found->second;
  }
  if (!row.maker || (row.isVirtual && !(flags & kCreateVirtualEffects))) return nullptr;
  CAudioEffect* effect = row.maker(typeId, owner);
  if (!effect) return nullptr;
  if (owner && owner->sampleRate > 0) effect->SetProperty(1, owner->sampleRate);
  if (row.preset != kPresetNone) {
    int32_t preset = row.preset == kPresetDefault ? 1 : row.preset;
    // A preset number beyond the effect's list falls back to 1. With a row asking for 7 and an
    // effect having 5 presets, preset 1 is applied; an effect with fewer than two presets gets
    // none.
    if (preset >= effect->GetPresetCount()) preset = 1;
    if (preset < effect->GetPresetCount()) {
      if (row.prepare) row.prepare(effect, preset);
      effect->ApplyPreset(preset, 0);
      // Applying the preset must not make a brand-new effect look changed.
      effect->TestAndClearChanged(true, false);
    }
  }
  return effect;
}

// Zeros and ids that cannot be made are skipped, so positions in the chain need not match those in
// the array: {15, 0, 17} leads to two AddEffect calls. Null for an empty list.
CAudioEffChain* CreateEffectChainFromTypes(const int32_t* typeIds, int32_t count, const AudioEffectOwner* owner) {
  if (!typeIds || count <= 0) return nullptr;
  auto* chain = dynamic_cast<CAudioEffChain*>(CreateAudioEffect(1, owner, 0));
  if (!chain) return nullptr;
  for (int32_t i = 0; i < count; ++i) {
    if (typeIds[i] == 0) continue;
    if (CAudioEffect* effect = CreateAudioEffect(typeIds[i], owner, 0)) chain->AddEffect(effect);
  }
  return chain;
}

// Id 83 falls into 81 to 92 and gives names[2], "Synchrones Gate". The strings are literals and
// must not be freed.
const char* GetEffectTypeName(int32_t typeId) {
  for (const TypeName& entry : kTypeNames) {
    if (typeId >= entry.first && typeId <= entry.last && entry.names[typeId - entry.first]) {
      return entry.names[typeId - entry.first];
    }
  }
  return "unknown Effect ID";
}

// Some filter numbers stand for a whole range, all others for the one id. Filter 20 takes reverbs
// and echoes together (22 to 58), while 21 and 40 take one part each. A group number need not
// match itself: filter 80 starts at 81, but 40 includes 40.
bool EffectTypeMatches(int32_t typeId, int32_t filter) {
  auto within = [typeId](int32_t first, int32_t last) { return typeId >= first && typeId <= last; };
  switch (filter) {
    case 0: return true;
    case 4: return false;
    case 20: return within(22, 58);
    case 21: return within(22, 38);
    case 40: return within(40, 58);
    case 60: return within(60, 78);
    case 80: return within(81, 98);
    case 100: return within(101, 118);
    case 120: return within(120, 138);
    case 140: return within(140, 169);
    case 170: return within(171, 188);
    case 211: return within(212, 219);
    case 221: return within(222, 229);
    default: return typeId == filter;
  }
}

// These ranges are narrower than the filters above: ids 40, 60 and 120 pass their filters but have
// category 0. Of the spectral groups only the compounds give 10; their parts give 0.
int32_t EffectCategoryOfType(int32_t typeId) {
  auto within = [typeId](int32_t first, int32_t last) { return typeId >= first && typeId <= last; };
  if (within(22, 38) || within(41, 58)) return 5;
  if (within(61, 78) || within(81, 98) || within(101, 118) || within(121, 138) || within(171, 188)) return 3;
  if (typeId == 203 || typeId == 353 || typeId == 363) return 10;
  if (typeId == 210) return 4;
  if (typeId == 237) return 5;
  if (typeId == 239) return 15;
  return 0;
}

bool IsAudioEffectSet(CAudioEffect* effect) {
  if (!effect) return false;
  effect->GetTypeId();
  return true;
}

// Each call needs one LeaveAudioPlaybackLock on the same thread. Calls nest: BackupEffectInChain
// holds the lock while BackupEffect enters it again, so the lock has to allow repeated entry by
// its owner.
void EnterAudioPlaybackLock() { SharedAudioLock().lock(); }

void LeaveAudioPlaybackLock() { SharedAudioLock().unlock(); }
