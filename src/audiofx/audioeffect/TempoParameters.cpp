/*
 * Reads and writes tempo factor, pitch and stretching method, which for audio are parameters of
 * effects inside chain 0 of a movie or an object. The chain functions do the searching and
 * writing; the movie and object functions pick the chain, make or complete it when a value needs
 * it, and pass the call on. MIDI objects take another path: their values come from the object's
 * own BPM and transpose fields, related to the movie's reference tempo. Before a chain setter
 * writes, it sees to a backup of the chain, so the slot's entry may be replaced during a call. The
 * remaining functions derive factors from BPM fields, choose a stretching method from beat
 * markers, and handle resampled media, key names and block lengths.
 */
#include "audiofx/audioeffect/TempoParameters.h"

#include <strings.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/output/ObjectChains.h"
#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "core/log/Logger.h"
#include "model/edit/BeatMarkers.h"
#include "model/insert/MediaFileOpen.h"
#include "model/records/Lookups.h"
#include "model/records/ShellServices.h"
#include "model/services/ProjektSizeTempo.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace afx {

namespace {

constexpr uint32_t kTotal = TSPS_RES_FLAG_TOTAL_FACTORS;
constexpr uint32_t kUser = TSPS_RES_FLAG_USER_DEFINED_EFFECT;
constexpr uint32_t kRate = TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION;
// A bit of `si_Kind`, not of the `flags` arguments, where 0x8 picks the resampler instead.
constexpr uint32_t kSourceMidi = 0x8;

// Absolute tolerance for factors and semitones alike: 1.0000005 still counts as 1.0.
bool Near(double a, double b) { return std::fabs(a - b) <= 1e-6; }

// With null outputs the range query serves as a plain test for existence. A null effect has no
// parameters, so callers need no check of their own.
bool HasParameter(CAudioEffect* effect, int32_t id) {
  return effect && effect->GetParameterRangeById(id, nullptr, nullptr, nullptr) != 0;
}

// The search may hit the chain itself; that counts as not found, so callers get a real member or
// null.
CAudioEffect* FindMember(CAudioEffect* chain, int32_t type, uint32_t flags) {
  if (!chain) return nullptr;
  chain->LockEffectList();
  CAudioEffect* found = chain->FindFirstEff(type, flags);
  chain->UnlockEffectList();
  return found == chain ? nullptr : found;
}

// The slot's chain, with a backup made first so that the change can be undone.
CAudioEffect* WorkingChain(CAudioEffect** slot) {
  // No second backup is made while one exists, so several changes in a row share the one made
  // before the first. Callers must go on with the returned chain, not with a pointer read from the
  // slot earlier.
  if (!slot || !*slot) return nullptr;
  if (!(*slot)->HasAudioEffectBackup()) {
    if (CAudioEffect* working = (*slot)->BackupEffectAt(slot, 1)) return working;
  }
  // Also reached when the backup gave nothing: the change then goes into the chain as it stands.
  return *slot;
}

// Brings the on/off switch in line with whether the effect has anything to do, then lifts a bypass
// from an effect that is on. `changed` is only ever raised here, so a caller can collect several
// steps in it.
void CorrectOnOff(CAudioEffect* effect, bool* changed) {
  const bool needed = effect->IsProcessingNeeded(false);
  if (effect->IsEffectOn(false) != needed) {
    effect->SetEffectOn(needed, true, false);
    *changed = true;
  }
  if (effect->IsEffectOn(false) && effect->IsEffectBypassed(false)) {
    effect->SetEffectBypass(false, true, false);
    *changed = true;
  }
}

SampleInfo* SourceOf(const PlayListEntry* object) { return object ? object->ple_SourceSample : nullptr; }

}  // namespace

bool IsMidiObject(const PlayListEntry* object) {
  const SampleInfo* source = SourceOf(object);
  return source && (source->si_Kind & kSourceMidi) != 0;
}

// The MIDI bit outranks the audio bits, so no object is both. An object can be neither, and then
// the object functions read neutral values and set nothing.
bool HasAudioSource(const PlayListEntry* object) {
  const SampleInfo* source = SourceOf(object);
  return source && (source->si_Kind & 0x3) != 0 && !(source->si_Kind & kSourceMidi);
}

// Multiplies the tempo factors and adds the pitches of the members found: 1.5 and 0.8 give 1.2,
// shifts of 2 and -5 give -3. The outputs are set to neutral before anything can fail, so they are
// usable even when the result is false. The result tells whether a member is really at work, not
// whether the chain was found.
bool GetAFXChainTSPSResParams(CAudioEffect* chain, double* tempo, double* pitch, uint32_t flags) {
  if (tempo) *tempo = 1.0;
  if (pitch) *pitch = 0.0;
  if (!chain) return false;
  int32_t type = kTempoFamily;
  // One selection survives: total beats user, user beats rate, and none at all becomes total. The
  // loop below relies on this, as it reads just the total bit to decide whether to go on after the
  // first hit.
  if (flags & kTotal) {
    if (flags & kUser) {
      TraceLog("GetPlayListEntryPitchFactor warning: flag TSPS_RES_FLAG_USER_DEFINED_EFFECT is ignored because "
               "TSPS_RES_FLAG_TOTAL_FACTORS is set\n");
    }
    if (flags & kRate) {
      TraceLog("GetPlayListEntryPitchFactor warning: flag TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION is ignored because "
               "TSPS_RES_FLAG_TOTAL_FACTORS is set\n");
    }
    flags &= ~(kUser | kRate);
  } else if (flags & kUser) {
    if (flags & kRate) {
      TraceLog("GetPlayListEntryPitchFactor warning: flag TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION is ignored because "
               "TSPS_RES_FLAG_USER_DEFINED_EFFECT is set\n");
    }
    flags &= ~kRate;
    type = kTempoPitchResampleContainer;
  } else if (flags & kRate) {
    type = kInverseResampleEffect;
  } else {
    flags |= kTotal;
  }
  // With 0x40, bypassed members count with their values too. Without it they stay at the neutral
  // 1.0 and 0.0.
  const uint32_t search = (flags & 0x40) ? 0x40 : 0x60;
  const bool all = (flags & 0x40) != 0;
  double product = 1.0, sum = 0.0;
  bool active = false;
  chain->LockEffectList();
  for (CAudioEffect* m = chain->FindFirstEff(type, search); m; m = chain->FindNextEff(type, search)) {
    // If the search hits the chain itself the walk ends. Otherwise a container handed in by the
    // recursive call below could match itself and recurse without end.
    if (m == chain) break;
    double factor = 1.0, shift = 0.0;
    if (m->GetTypeId() == kTempoPitchResampleContainer) {
      // A container is worth the total of its own members. The call stands before `|| active`
      // because the other order would skip it, and its two values, once a member was active.
      active = GetAFXChainTSPSResParams(m, &factor, &shift, kTotal | (flags & 0x40)) || active;
    } else if (all || !m->IsEffectBypassed(false)) {
      if (HasParameter(m, 0)) factor = m->GetParameterValueById(0);
      if (HasParameter(m, 1)) shift = m->GetParameterValueById(1);
      // A bypassed member that was counted because of 0x40 adds its values but does not make the
      // result true.
      if (m->NeedsCalculation() && !m->IsEffectBypassed(false)) active = true;
    }
    product *= factor;
    sum += shift;
    if (!(flags & kTotal)) break;
  }
  chain->UnlockEffectList();
  if (tempo) *tempo = product;
  if (pitch) *pitch = sum;
  return active;
}

// Flag 0x1 corrects the on/off state afterwards, 0x2 leaves the tempo alone and 0x4 the pitch.
// False means either that the effect is missing or that nothing had to be changed.
bool SetAFXChainTSPSResParams(CAudioEffect** slot, double tempo, double pitch, uint32_t flags) {
  CAudioEffect* chain = WorkingChain(slot);
  if (!chain) return false;
  // Values within the tolerance are stored as exactly neutral, so rounding residue from a
  // calculation does not remain in the effect.
  if (Near(tempo, 1.0)) tempo = 1.0;
  if (Near(pitch, 0.0)) pitch = 0.0;
  static const char kMissing[] = "SetAFXChainTSPSResParams warning: effect is not available, skip\n";
  CAudioEffect* effect = nullptr;
  bool container = true;
  // User beats rate as in the reader, but total does not outrank them here: rate together with
  // total still addresses the inverse resampler. All other cases go to the container.
  if (flags & kUser) {
    if (flags & kRate) {
      TraceLog("SetAFXChainTSPSResParams flags missmatch: TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION ignored because "
               "TSPS_RES_FLAG_USER_DEFINED_EFFECT is set\n");
    }
  } else if (flags & kRate) {
    container = false;
    effect = FindMember(chain, kInverseResampleEffect, 0x40);
  } else if (flags & kTotal) {
    TraceLog("SetAFXChainTSPSResParams flags missmatch: flag TSPS_RES_FLAG_TOTAL_FACTORS expects either "
             "TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION or TSPS_RES_FLAG_USER_DEFINED_EFFECT, by default "
             "TSPS_RES_FLAG_USER_DEFINED_EFFECT will be used\n");
  }
  if (container) {
    CAudioEffect* holder = FindMember(chain, kTempoPitchResampleContainer, 0x40);
    if (!holder) {
      TraceLog(kMissing);
      return false;
    }
    // Parameter 5 of the container selects its working member: 1.0 the resampler, 0.0 the
    // tempo/pitch effect. 0x8 is tested before 0x30; with neither, the present selection stays.
    // Moving the selection alone does not count as a change in the result.
    if (flags & 0x8) {
      holder->SetParameterValueById(5, 1.0f, false, false);
      effect = FindMember(holder, kResampleEffect, 0x40);
    } else if (flags & 0x30) {
      holder->SetParameterValueById(5, 0.0f, false, false);
      effect = FindMember(holder, kTempoPitchEffect, 0x40);
    } else {
      effect = FindMember(holder, holder->GetParameterValueById(5) == 1.0f ? kResampleEffect : kTempoPitchEffect, 0x40);
    }
  }
  if (!effect) {
    TraceLog(kMissing);
    return false;
  }
  bool changed = false;
  // Compared in the float precision it is set with. As a double, 1.1 differs from its own float
  // and would be written again on each call.
  if (!(flags & 0x2) && HasParameter(effect, 0) && effect->GetParameterValueById(0) != static_cast<float>(tempo)) {
    effect->SetParameterValueById(0, static_cast<float>(tempo), true, true);
    changed = true;
  }
  if (!(flags & 0x4) && HasParameter(effect, 1) && effect->GetParameterValueById(1) != static_cast<float>(pitch)) {
    effect->SetParameterValueById(1, static_cast<float>(pitch), true, true);
    changed = true;
  }
  if (flags & 0x1) CorrectOnOff(effect, &changed);
  return changed;
}

// The table is indexed by parameter 3 of the tempo/pitch effect: 3 gives 0x20, 8 gives 0x800.
// Entries of 0xFFFFFFFF mark values without a flag and leave the result as it was. Bypassed
// members are passed over, and of the others the last one that yields a flag decides.
uint32_t GetAFXChainTSPSResAlgorithmFlags(CAudioEffect* chain) {
  if (!chain) return 0;
  static const uint32_t kFlags[] = {0, 0x8, 0x4, 0x20, 0x10, 0x200, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x800};
  uint32_t result = 0;
  chain->LockEffectList();
  for (CAudioEffect* m = chain->FindFirstEff(kTempoFamily, 0x60); m; m = chain->FindNextEff(kTempoFamily, 0x60)) {
    if (m == chain) break;
    if (m->IsEffectBypassed(false)) continue;
    if (m->GetTypeId() == kTempoPitchEffect && HasParameter(m, 3)) {
      const int32_t value = static_cast<int32_t>(m->GetParameterValueById(3));
      if (value >= 0 && value <= 8 && kFlags[value] != 0xFFFFFFFFu) result = kFlags[value];
    } else if (m->GetTypeId() == kResampleEffect) {
      result = 0x1;
    }
  }
  chain->UnlockEffectList();
  return result;
}

// `algorithmFlag` is a single flag, not a mask. 0x1 and 0x100 belong to the resampler, the flags
// in the switch to the tempo/pitch effect, and 0 resets whichever of the two is selected. So 0x20
// selects the tempo/pitch effect and sets its parameter 3 to 3.
bool SetAFXChainTSPSResAlgorithm(CAudioEffect** slot, int32_t algorithmFlag, uint32_t flags) {
  CAudioEffect* chain = WorkingChain(slot);
  if (!chain) return false;
  static const char kMissing[] = "SetAFXChainTSPSResAlgorithm warning: effect is not available, skip\n";
  CAudioEffect* holder = FindMember(chain, kTempoPitchResampleContainer, 0x40);
  if (!holder) {
    TraceLog("SetAFXChainTSPSResAlgorithm warning: tspsres container effect is not available, skip\n");
    return false;
  }
  if (algorithmFlag < 0) {
    TraceLog(kMissing);
    return false;
  }
  CAudioEffect* tempoPitch = FindMember(holder, kTempoPitchEffect, 0x40);
  CAudioEffect* resample = FindMember(holder, kResampleEffect, 0x40);
  const float selection = holder->GetParameterValueById(5);
  // Stays negative when no method matches the flag, which the check after the branches relies on.
  double target = -1.0;
  CAudioEffect* effect = nullptr;
  bool changed = false;
  const uint32_t a = static_cast<uint32_t>(algorithmFlag);
  if (a == 0) {
    target = 0.0;
    effect = selection > 0.5f ? resample : tempoPitch;
  } else if (a == 0x1 || a == 0x100) {
    // Changing the selected member takes more than the parameter: the container is reconfigured,
    // the chain is asked to restart, and the member left behind is switched off so that it does
    // not stay on beside the new one.
    if (selection < 0.5f) {
      holder->SetParameterValueById(5, 1.0f, false, false);
      holder->UserReconfigure(0, 1);
      chain->SetStateFlag(EFFECT_RESTART_REQUESTED);
      if (tempoPitch && tempoPitch->IsEffectOn(false)) {
        tempoPitch->SetEffectOn(false, true, false);
        TraceLog("tempo pitch effect on/off state was corrected\n");
      }
    }
    target = a == 0x1 ? 0.0 : 1.0;
    effect = resample;
  } else {
    if (selection > 0.5f) {
      holder->SetParameterValueById(5, 0.0f, false, false);
      holder->UserReconfigure(0, 1);
      chain->SetStateFlag(EFFECT_RESTART_REQUESTED);
      if (resample && resample->IsEffectOn(false)) {
        resample->SetEffectOn(false, true, false);
        TraceLog("resample effect on/off state was corrected\n");
      }
    }
    switch (a) {
      case 0x2: target = 0.0; break;
      case 0x4: target = 2.0; break;
      case 0x8: target = 1.0; break;
      case 0x10: target = 4.0; break;
      case 0x20: target = 3.0; break;
      case 0x80: target = 7.0; break;
      case 0x200: target = 5.0; break;
      case 0x800: target = 8.0; break;
      default: break;
    }
    effect = tempoPitch;
  }
  if (target < 0.0 || !effect) {
    TraceLog(kMissing);
    return false;
  }
  if (HasParameter(effect, 3) && std::fabs(effect->GetParameterValueById(3) - target) > 1e-6) {
    effect->SetParameterValueById(3, static_cast<float>(target), true, true);
    chain->SetStateFlag(EFFECT_RESTART_REQUESTED);
    changed = true;
  }
  if (flags & 0x1) CorrectOnOff(effect, &changed);
  return changed;
}

// Movie level.

bool GetProjectTSPSResParams(ProjektInfo* projekt, double* tempo, double* pitch, uint32_t flags) {
  return GetAFXChainTSPSResParams(GetMasterChain(projekt, 0), tempo, pitch, flags);
}

// A movie without chains gives 1.0, because the chain reader sets its neutral values before it
// returns false.
double GetProjectTempoFactor(ProjektInfo* projekt, uint32_t flags) {
  double tempo = 1.0;
  GetProjectTSPSResParams(projekt, &tempo, nullptr, flags);
  return tempo;
}

// Despite the name this is a shift summed over the effects, neutral at 0.0, not a factor.
double GetProjectPitchFactor(ProjektInfo* projekt, uint32_t flags) {
  double pitch = 0.0;
  GetProjectTSPSResParams(projekt, nullptr, &pitch, flags);
  return pitch;
}

uint32_t GetProjectTSPSResAlgorithm(ProjektInfo* projekt, uint32_t) {
  return GetAFXChainTSPSResAlgorithmFlags(GetMasterChain(projekt, 0));
}

namespace {

// Whether the value to set differs from the current one (the factors and
// pitches that are to be set at all).
bool Unchanged(double currentTempo, double currentPitch, double tempo, double pitch, uint32_t flags) {
  // True means there is nothing to do. It is decided here only when exactly one value is to be
  // set; with both, the answer is false and the chain setter compares each for itself.
  const bool setTempo = !(flags & 0x2), setPitch = !(flags & 0x4);
  if (setTempo && !setPitch) return Near(tempo, currentTempo);
  if (setPitch && !setTempo) return Near(pitch, currentPitch);
  return false;
}

// Only a value other than neutral, combined with 0x1, justifies making chains or putting missing
// members back.
bool SwitchesOn(double tempo, double pitch, uint32_t flags) {
  if (!(flags & 0x1)) return false;
  return (!(flags & 0x2) && !Near(tempo, 1.0)) || (!(flags & 0x4) && !Near(pitch, 0.0));
}

// Must keep the precedence of SetAFXChainTSPSResParams, so that the member looked for is the one
// that will be written.
int32_t AddressedType(uint32_t flags) {
  return (flags & kRate) && !(flags & kUser) ? kInverseResampleEffect : kTempoPitchResampleContainer;
}

}  // namespace

bool SetProjectTSPSResParams(ProjektInfo* projekt, double tempo, double pitch, uint32_t flags) {
  if (!projekt) return false;
  double currentTempo = 1.0, currentPitch = 0.0;
  GetProjectTSPSResParams(projekt, &currentTempo, &currentPitch, flags);
  if (Unchanged(currentTempo, currentPitch, tempo, pitch, flags)) return false;
  const bool on = SwitchesOn(tempo, pitch, flags);
  if (!GetMasterChainArray(projekt, nullptr) && on) InitMasterAudioFX(projekt);
  // An existing chain may lack the addressed member; validation restores the members of its row,
  // without which the setter would find no effect.
  if (on && !FindMember(GetMasterChain(projekt, 0), AddressedType(flags), 0x40)) ValidateMasterAudioFX(projekt);
  int32_t count = 0;
  // Fetched only now, because either step above may have made the array. A neutral value on a
  // movie without chains ends here with false.
  CAudioEffect** array = GetMasterChainArray(projekt, &count);
  if (!array) return false;
  return SetAFXChainTSPSResParams(&array[0], tempo, pitch, flags);
}

// Object level.

double GetReferenceTempo(ProjektInfo* projekt) {
  // The initial BPM has priority; without a valid one a movie gives its current BPM and anything
  // else the BPM found through its range data. Callers test the result with IsValidBPM before they
  // divide by it.
  if (!projekt) return -1.0;
  if (IsValidBPM(projekt->pi_BPMInitial)) return projekt->pi_BPMInitial;
  if (projekt->pi_Type == PROJEKT_MOVIE) return projekt->pi_BPM;
  return GetProjectBPM(&projekt->pi_PiRv, 0);
}

bool GetPlayListEntryTSPSResParams(PlayListEntry* object, double* tempo, double* pitch, uint32_t flags,
                                   ProjektInfo* projekt) {
  if (tempo) *tempo = 1.0;
  if (pitch) *pitch = 0.0;
  if (!object) return false;
  if (!IsMidiObject(object)) {
    if (HasAudioSource(object)) return GetAFXChainTSPSResParams(GetObjectChain(object, 0), tempo, pitch, flags);
    return false;
  }
  // The movie is needed for MIDI objects alone, since their factors relate to its tempo.
  if (!projekt) projekt = FindProjektOfObjectInclTemp(object);
  double reference = -1.0;
  if (!projekt) {
    TraceLog("%s(%ld) GetPlayListEntryTSPSResParams: cannot get tempo for %s PLE - no VIP found\n", __FILE__,
             static_cast<long>(__LINE__), object->ple_Name);
  } else {
    reference = GetReferenceTempo(projekt);
  }
  const bool none = !(flags & (kTotal | kUser | kRate));
  const bool total = (flags & kTotal) || none;
  // The total is the rate part times the user part. With a reference of 90 and an object BPM of
  // 135 that is 90 / 120 = 0.75 times 135 / 90 = 1.5, giving 1.125, the same as 135 / 120.
  double factor = 1.0;
  if (total || (flags & kRate)) {
    if (IsValidBPM(reference)) {
      factor = reference / 120.0;
    } else {
      TraceLog("%s(%ld) GetPlayListEntryTSPSResParams: cannot get tempo for %s PLE - invalid reference tempo\n",
               __FILE__, static_cast<long>(__LINE__), object->ple_Name);
    }
  }
  if ((total || (flags & kUser)) && IsValidBPM(reference)) factor *= object->ple_BPM / reference;
  if (tempo) *tempo = factor;
  if (pitch) *pitch = object->ple_Transpose;
  // A transpose counts only if the caller asked for the pitch, so a query for the tempo alone is
  // not reported as active because of it.
  return !Near(factor, 1.0) || (pitch && object->ple_Transpose != 0);
}

double GetPlayListEntryTempoFactor(PlayListEntry* object, uint32_t flags, ProjektInfo* projekt) {
  double tempo = 1.0;
  GetPlayListEntryTSPSResParams(object, &tempo, nullptr, flags, projekt);
  return tempo;
}

double GetPlayListEntryPitch(PlayListEntry* object, uint32_t flags) {
  double pitch = 0.0;
  GetPlayListEntryTSPSResParams(object, nullptr, &pitch, flags, nullptr);
  return pitch;
}

bool SetPlayListEntryTSPSResParams(PlayListEntry* object, double tempo, double pitch, uint32_t flags,
                                   ProjektInfo* projekt) {
  if (!object) return false;
  double currentTempo = 1.0, currentPitch = 0.0;
  GetPlayListEntryTSPSResParams(object, &currentTempo, &currentPitch, flags, projekt);
  if (Unchanged(currentTempo, currentPitch, tempo, pitch, flags)) return false;
  if (IsMidiObject(object)) {
    // For a MIDI object the rate part follows from the movie's tempo and cannot be set through the
    // object.
    if (!(flags & (kTotal | kUser))) return false;
    bool changed = false;
    if (!(flags & 0x2) && !Near(tempo, currentTempo)) {
      // Reverses the reader's calculation. A total factor relates to 120, so 1.5 stores 180 BPM; a
      // user factor relates to the reference tempo, so 1.5 at 90 stores 135 BPM.
      double reference = 120.0;
      if (!(flags & kTotal) && (flags & kUser)) {
        if (!projekt) projekt = FindProjektOfObjectInclTemp(object);
        if (!projekt) {
          TraceLog("%s(%ld) SetPlayListEntryTSPSResParams: cannot get tempo for %s PLE - no VIP found\n", __FILE__,
                   static_cast<long>(__LINE__), object->ple_Name);
        }
        reference = GetReferenceTempo(projekt);
      }
      if (IsValidBPM(reference)) {
        object->ple_BPM = static_cast<float>(reference * tempo);
        changed = true;
      } else {
        TraceLog("%s(%ld) SetPlayListEntryTSPSResParams: cannot set tempo for %s PLE - invalid reference tempo\n",
                 __FILE__, static_cast<long>(__LINE__), object->ple_Name);
      }
    }
    if (!(flags & 0x4) && !Near(pitch, currentPitch)) {
      // The field holds whole semitones; halves round away from zero, so 2.5 becomes 3 and -2.5
      // becomes -3.
      object->ple_Transpose = static_cast<int32_t>(std::lround(pitch));
      changed = true;
    }
    return changed;
  }
  if (!HasAudioSource(object)) return false;
  const bool on = SwitchesOn(tempo, pitch, flags);
  bool created = false;
  if (!GetObjectChainArray(object, nullptr)) {
    if (!on) return false;
    InitObjectAudioFX(object, nullptr, -1);
    created = true;
  }
  if (on && !FindMember(GetObjectChain(object, 0), AddressedType(flags), 0x40)) ValidateObjectAudioFX(object);
  int32_t count = 0;
  CAudioEffect** array = GetObjectChainArray(object, &count);
  const bool changed = array && SetAFXChainTSPSResParams(&array[0], tempo, pitch, flags);
  // Chains made just for this call are given up again if no member turns out to be in use. Chains
  // the object had before are not pruned.
  if (created && RemoveUnusedObjectEffects(object) == 0) FreeObjectAudioFX(object);
  if ((flags & 0x2) && changed) {
    const double now = afx::GetPlayListEntryTempoFactor(object, flags & ~0x2u, projekt);
    if (!Near(now, currentTempo)) {
      if (ProjektInfo* movie = projekt ? projekt : GetProjektOfObject(object)) AdaptObjectToProjektTempo(movie, object, 0);
      object->ple_Flags |= PLE_CHANGED;
    }
  }
  return changed;
}

bool SetPlayListEntryTempoFactor(PlayListEntry* object, double tempo, uint32_t flags, ProjektInfo* projekt) {
  // 0x4 keeps the 0.0 passed as pitch from being written, and clearing 0x2 makes sure the tempo
  // is.
  return afx::SetPlayListEntryTSPSResParams(object, tempo, 0.0, (flags | 0x4) & ~0x2u, projekt);
}

uint32_t GetPlayListEntryTSPSResAlgorithm(PlayListEntry* object, uint32_t) {
  if (!object || !HasAudioSource(object)) return 0;
  return GetAFXChainTSPSResAlgorithmFlags(GetObjectChain(object, 0));
}

bool SetPlayListEntryTSPSResAlgorithm(PlayListEntry* object, int32_t algorithmFlag, uint32_t flags) {
  if (!object || !HasAudioSource(object) || algorithmFlag < 0) return false;
  // Method 0 never creates chains: on an object without any, the call returns false and leaves it
  // untouched.
  const bool on = (flags & 0x1) && algorithmFlag > 0;
  bool created = false;
  if (!GetObjectChainArray(object, nullptr)) {
    if (!on) return false;
    InitObjectAudioFX(object, nullptr, -1);
    created = true;
  }
  if (on && !FindMember(GetObjectChain(object, 0), kTempoPitchResampleContainer, 0x40)) ValidateObjectAudioFX(object);
  int32_t count = 0;
  CAudioEffect** array = GetObjectChainArray(object, &count);
  const bool changed = array && SetAFXChainTSPSResAlgorithm(&array[0], algorithmFlag, flags);
  if (created && RemoveUnusedObjectEffects(object) == 0) FreeObjectAudioFX(object);
  return changed;
}

double GetPlayListEntryBPMFactor(ProjektInfo* projekt, PlayListEntry* object) {
  if (!projekt || !object) return 1.0;
  if (IsMidiObject(object)) {
    const double reference = GetReferenceTempo(projekt);
    return IsValidBPM(reference) ? projekt->pi_BPM / reference : 1.0;
  }
  ProjektInfo* source = object->ple_SourceProjekt;
  if (!IsValidBPM(projekt->pi_BPMInitial) || !source) return 1.0;
  // A multiple of 0 is taken as not set and written back as 1.0, so this getter can modify the
  // media's record. It also keeps the multiple from turning the divisor into zero.
  if (Near(source->pi_BPMMultipleToVIP, 0.0)) source->pi_BPMMultipleToVIP = 1.0;
  double divisor = projekt->pi_BPMInitial;
  // The first valid tempo wins: realtime adaption, then initial BPM, both scaled by the multiple,
  // then the plain BPM without it. A movie at 120 with media of initial BPM 60 and multiple 2
  // gives 120 / 120 = 1.0.
  if (IsValidBPM(source->pi_BPMAdaptRealtime)) {
    divisor = source->pi_BPMMultipleToVIP * source->pi_BPMAdaptRealtime;
  } else if (IsValidBPM(source->pi_BPMInitial)) {
    divisor = source->pi_BPMMultipleToVIP * source->pi_BPMInitial;
  } else if (IsValidBPM(source->pi_BPM)) {
    divisor = source->pi_BPM;
  }
  return divisor != 0.0 ? projekt->pi_BPM / divisor : 1.0;
}

double GetRealtimeBPMAdaptionFactor(PlayListEntry* object) {
  if (!object || IsMidiObject(object) || !object->ple_SourceProjekt) return 1.0;
  ProjektInfo* source = object->ple_SourceProjekt;
  const double bpm = GetProjectBPM(&source->pi_PiRv, 0);
  if (IsValidBPM(source->pi_BPMAdaptRealtime) && bpm > 1.0) return source->pi_BPMAdaptRealtime / bpm;
  return 1.0;
}

double GetPlayListEntryTotalBPMFactor(PlayListEntry* object, ProjektInfo* projekt) {
  if (!projekt) projekt = object ? GetProjektOfObject(object) : nullptr;
  // The realtime adaption tempo cancels out of the product. For a movie at 120, multiple 1,
  // adaption 100 and media at 80, it is 1.2 times 1.25 = 1.5, which is 120 / 80. Without movie and
  // object both factors are 1.0.
  return GetPlayListEntryBPMFactor(projekt, object) * GetRealtimeBPMAdaptionFactor(object);
}

// True means that parameter 3 was still 0.0 on entry, false that the effect is missing or already
// had a method.
bool SetupTempoPitchBeatMode(CAudioEffect* chain, PlayListEntry* object, int32_t mode) {
  CAudioEffect* effect = FindMember(chain, kTempoPitchEffect, 0x40);
  if (!effect) return false;
  ProjektInfo* source = object ? object->ple_SourceProjekt : nullptr;
  const uint32_t analysis = source ? source->pi_PiRv.pirv_TsAlgoInfo : 0;
  // A method already set is kept, except that mode 2 replaces it with 8. The setting taken from
  // the analysis bit 0x200 is still refreshed.
  if (effect->GetParameterValueById(3) != 0.0f) {
    if (source) effect->SetParameterValueById(13, (analysis & 0x200) ? 1.0f : 0.0f, true, true);
    if (mode == 2) effect->SetParameterValueById(3, 8.0f, true, true);
    return false;
  }
  if (!object) {
    effect->SetParameterValueById(3, mode == 2 ? 8.0f : 1.0f, true, true);
    effect->SetParameterValueById(6, 0.0f, true, true);
    effect->SetParameterValueById(1013, 1.0f, true, true);
    return true;
  }
  const SampleInfo* track = SourceOf(object);
  if (!source || !track || !(track->si_Kind & 0x23)) return true;
  const int32_t kind = static_cast<int32_t>(analysis & 0xFF);
  effect->SetParameterValueById(13, (analysis & 0x200) ? 1.0f : 0.0f, true, true);
  const int32_t beats = CountBeatMarkers(source);
  const bool beatMarkers = beats >= 3;
  const int32_t stored = beats;
  // Three beat markers are the threshold. With them, kind 1 gets method 2, kind 2 method 1 and
  // other kinds method 3, and parameter 6 becomes 1. With fewer, each kind ends at method 1 and
  // parameter 6 at 0.
  float algorithm = 1.0f, patched = 0.0f;
  if (beatMarkers || stored > 2 || (kind != 1 && kind != 5)) {
    if (kind == 1) {
      algorithm = 2.0f;
    } else if (kind == 2) {
      algorithm = 1.0f;
    } else {
      algorithm = beatMarkers ? 3.0f : (stored < 3 ? 1.0f : 2.0f);
    }
    patched = beatMarkers ? 1.0f : 0.0f;
  }
  // Mode 1 replaces methods 1 and 3 by 8 but leaves 2 standing, so kind 1 with enough markers
  // keeps its method. Mode 2 takes 8 in every case.
  if (mode == 1 && (algorithm == 1.0f || algorithm == 3.0f)) algorithm = 8.0f;
  if (mode == 2) algorithm = 8.0f;
  effect->SetParameterValueById(3, algorithm, true, true);
  effect->SetParameterValueById(6, patched, true, true);
  effect->SetParameterValueById(1013, 1.0f, true, true);
  return true;
}

// "song.wav" at 44100 becomes "song#44kHz.wav", and 8000 gives "#08kHz". The division drops the
// remainder, so 44000 and 44100 share one name.
std::string ResampledMediaFileName(const char* path, int32_t rate) {
  if (!path) return {};
  const std::string full(path);
  const size_t slash = full.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
  // Searched in the name alone, so that a dot in a folder name is not taken for the start of the
  // extension.
  const size_t dot = name.find_last_of('.');
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  if (dot != std::string::npos) name.resize(dot);
  char part[300];
  std::snprintf(part, sizeof part, "%s#%02dkHz", name.c_str(), static_cast<int>(rate / 1000));
  return folder + part + extension;
}

// Does no resampling itself: it returns `media` when the rate already fits, else a project already
// open under the resampled name, else that file opened from disk, or null when this fails.
ProjektInfo* GetResampledMediaProject(ProjektInfo* media, int32_t rate, bool closeOld, void*) {
  if (!media) return nullptr;
  // The first track's rate counts; the project's own value serves only when there are no tracks.
  int32_t own = media->pi_Periods;
  for (SampleInfo* track : TracksOf(media)) {
    own = track->si_SampleRate;
    break;
  }
  if (rate == own) return media;
  const std::string path = ResampledMediaFileName((std::string(media->pi_DirName) + media->pi_FileName).c_str(), rate);
  ProjektInfo* result = FindProjektByPath(path.c_str());
  if (!result) {
    result = OpenMediaFileAsProjekt(path.c_str(), 0, nullptr, false, 0, MEDIA_OPEN_NO_ADAPTION | MEDIA_OPEN_QUIET, 0);
  }
  // The old media is closed only once a replacement exists, so a failed open leaves it usable.
  // After a successful call with `closeOld` the caller must go on with the result alone.
  if (result && result != media && closeOld) shell::CloseProjekt(media);
  return result;
}

namespace {

// In semitone order from C, so that an index is the distance from C. German naming: B is the
// semitone below H.
constexpr const char* kKeys[12] = {"C", "#C", "D", "#D", "E", "F", "#F", "G", "#G", "A", "B", "H"};

// Comparing two characters includes the terminator of a one-letter entry, so "C" matches and "Cm"
// does not. After a sharp entry more text may follow, as in "#Cm".
int32_t KeyIndex(const char* text) {
  for (int32_t i = 0; i < 12; ++i) {
    const size_t n = std::strlen(kKeys[i]);
    if (std::strncmp(text, kKeys[i], 2) == 0 || (n == 1 && text[0] == kKeys[i][0] && text[1] == '\0')) return i;
  }
  return -1;
}

}  // namespace

// Rewrites the name in place, so the buffer needs room for three bytes even if it holds one
// letter: "A" up 4 goes from index 9 to 13, wraps to 1 and becomes "#C".
void TransposeKeyName(char* name, double semitones) {
  if (!name || semitones == 0.0 || semitones < -12.0 || semitones > 12.0) return;
  const double whole = std::trunc(semitones);
  // A shift clearly between two semitones has no key name, so the text is emptied: 2.5 clears it,
  // while 2.05 counts as 2.
  if (std::fabs(semitones - whole) >= 0.1) {
    name[0] = '\0';
    return;
  }
  const int32_t index = KeyIndex(name);
  if (index < 0) return;
  // The second modulo is for downward shifts, as % keeps the sign: "C" down 1 gives -1, then 11,
  // which is "H".
  const int32_t moved = ((index + static_cast<int32_t>(whole)) % 12 + 12) % 12;
  std::strcpy(name, kKeys[moved]);
}

// Gives the shorter way from `key` to `other`, negative when it leads down: C to H is 11 up or 1
// down, hence -1.
bool GetKeyDistance(const char* key, const char* other, int32_t* semitones) {
  if (!key || !other || !*key || !*other) return false;
  // Texts equal in their first three characters, case ignored, give 0 even if they name no known
  // key.
  if (strncasecmp(key, other, 3) == 0) {
    if (semitones) *semitones = 0;
    return true;
  }
  // Takes the text up to the first space. The limits passed must not exceed the 12 bytes of `out`;
  // no terminator is needed, as the length is passed along.
  auto part = [](const char* text, size_t limit) {
    char out[12] = {};
    size_t n = 0;
    for (; text[n] && n < limit && text[n] != ' '; ++n) out[n] = text[n];
    return std::string(out, n);
  };
  const std::string a = part(key, 10), b = part(other, 6);
  // The sharp sign may stand anywhere, so "#C" and "C#" both give 1. Letters match in either case
  // (32 is the ASCII distance), and the first table entry whose letter occurs in the text wins.
  auto locate = [](const std::string& text) {
    const bool sharp = text.find('#') != std::string::npos;
    for (int32_t i = 0; i < 12; ++i) {
      const bool entrySharp = kKeys[i][0] == '#';
      if (sharp != entrySharp) continue;
      const char* letter = entrySharp ? kKeys[i] + 1 : kKeys[i];
      if (text.find(letter[0]) != std::string::npos || text.find(static_cast<char>(letter[0] + 32)) != std::string::npos) {
        return i;
      }
    }
    return -1;
  };
  const int32_t first = locate(a), second = locate(b);
  if (first < 0 || second < 0) return false;
  const int32_t from = 12 + first;
  int32_t up = 0, down = 0;
  while ((from + up) % 12 != second) ++up;
  while (((from - down) % 12 + 12) % 12 != second) ++down;
  // On a tie the way up wins: C to #F is 6 both ways and gives 6.
  if (semitones) *semitones = up <= down ? up : -down;
  return true;
}

// Divides by the factor: 4096 at 2.0 becomes 2048. A factor of practically zero leaves the length
// as it is.
void ScaleBlockLength(int32_t* length, double factor, int32_t minimum, bool noLimit) {
  if (!length || std::fabs(factor) <= 1e-6) return;
  double scaled = *length / factor;
  if (scaled < minimum) scaled = minimum;
  // Applied after the minimum, so without `noLimit` the cap wins even over a larger minimum.
  if (!noLimit && scaled > 32768.0) scaled = 32768.0;
  *length = static_cast<int32_t>(scaled);
}

}  // namespace afx
