// What the model asks of the mixer and the audio engine: the mixer window's
// texts, a project's mix settings, mixer window, master effects and engine
// data, an object's audio effect chains and engine data, tempo and pitch
// settings and the MIDI projects. Without them there is nothing to set up or
// free, the tempo factor is 1 and a copied object has no effect chains.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"
#include "records/Projekt.h"

struct PlayListEntry;

struct MixerServices {
  void (*setMixerRasterText)(const char* text) = nullptr;
  void (*setMixerBpmText)(const char* text) = nullptr;
  double (*getProjectTempoFactor)(ProjektInfo* projekt, int32_t scale) = nullptr;
  void (*initProjektMixSettings)(ProjektInfo* projekt) = nullptr;
  void (*initProjektMixerWindow)(ProjektInfo* projekt, int32_t value) = nullptr;
  void (*freeProjektMixerWindow)(ProjektInfo* projekt, int32_t value) = nullptr;
  void (*freeProjektMixBuffers)(ProjektInfo* projekt) = nullptr;
  void (*initMasterAudioFX)(ProjektInfo* projekt) = nullptr;
  void (*freeMasterAudioFX)(ProjektInfo* projekt) = nullptr;
  void (*freeProjektAudioEngineData)(ProjektInfo* projekt) = nullptr;
  bool (*isProjektKept)(ProjektInfo* projekt) = nullptr;  // default: pi_Flags2 keep bit
  void (*freeObjectAudioFX)(PlayListEntry* object) = nullptr;
  void* (*copyObjectAudioFX)(void* chains, int32_t count, uint32_t copyFlags) = nullptr;
  void (*freeObjectAudioEngineData)(PlayListEntry* object) = nullptr;
  void (*copyObjectAudioEngineData)(ProjektInfo* source, void* data, void** target) = nullptr;
  void (*setTSPSResParams)(PlayListEntry* object, double factor, double pitch, int32_t mode) = nullptr;
  void (*scaleMidiEventTimes)(ProjektInfo* midi, double fromBpm, double toBpm) = nullptr;
  // A copy of a MIDI project (the whole range) in the target movie's MIDI list, or null.
  ProjektInfo* (*duplicateMidiProject)(ProjektInfo* midi, ProjektInfo* into) = nullptr;
  void (*masterVolumeChanged)(ProjektInfo* projekt, int32_t kind) = nullptr;
};

// The installed set; installers change it through Update or Exchange.
ServiceSlot<MixerServices>& MixerServiceSlot();

namespace mixer {

inline void SetMixerRasterText(const char* text) {
  if (auto* call = MixerServiceSlot().Get().setMixerRasterText) call(text);
}

inline void SetMixerBpmText(const char* text) {
  if (auto* call = MixerServiceSlot().Get().setMixerBpmText) call(text);
}

inline double GetProjectTempoFactor(ProjektInfo* projekt, int32_t scale) {
  auto* call = MixerServiceSlot().Get().getProjectTempoFactor;
  return call ? call(projekt, scale) : 1.0;
}

inline void InitProjektMixSettings(ProjektInfo* projekt) {
  if (auto* call = MixerServiceSlot().Get().initProjektMixSettings) call(projekt);
}

inline void InitProjektMixerWindow(ProjektInfo* projekt, int32_t value) {
  if (auto* call = MixerServiceSlot().Get().initProjektMixerWindow) call(projekt, value);
}

inline void FreeProjektMixerWindow(ProjektInfo* projekt, int32_t value) {
  if (auto* call = MixerServiceSlot().Get().freeProjektMixerWindow) call(projekt, value);
}

inline void FreeProjektMixBuffers(ProjektInfo* projekt) {
  if (auto* call = MixerServiceSlot().Get().freeProjektMixBuffers) call(projekt);
}

inline void InitMasterAudioFX(ProjektInfo* projekt) {
  if (auto* call = MixerServiceSlot().Get().initMasterAudioFX) call(projekt);
}

inline void FreeMasterAudioFX(ProjektInfo* projekt) {
  if (auto* call = MixerServiceSlot().Get().freeMasterAudioFX) call(projekt);
}

inline void FreeProjektAudioEngineData(ProjektInfo* projekt) {
  if (auto* call = MixerServiceSlot().Get().freeProjektAudioEngineData) call(projekt);
}

// Without a provider the project's keep bit answers.
inline bool IsProjektKept(ProjektInfo* projekt) {
  auto* call = MixerServiceSlot().Get().isProjektKept;
  return call ? call(projekt) : (projekt->pi_Flags2 & PF2_KEEP) != 0;
}

inline void FreeObjectAudioFX(PlayListEntry* object) {
  if (auto* call = MixerServiceSlot().Get().freeObjectAudioFX) call(object);
}

inline void* CopyObjectAudioFX(void* chains, int32_t count, uint32_t copyFlags) {
  auto* call = MixerServiceSlot().Get().copyObjectAudioFX;
  return call ? call(chains, count, copyFlags) : nullptr;
}

inline void FreeObjectAudioEngineData(PlayListEntry* object) {
  if (auto* call = MixerServiceSlot().Get().freeObjectAudioEngineData) call(object);
}

inline void CopyObjectAudioEngineData(ProjektInfo* source, void* data, void** target) {
  if (auto* call = MixerServiceSlot().Get().copyObjectAudioEngineData) call(source, data, target);
}

// False when no provider is installed.
inline bool SetTSPSResParams(PlayListEntry* object, double factor, double pitch, int32_t mode) {
  auto* call = MixerServiceSlot().Get().setTSPSResParams;
  if (!call) return false;
  call(object, factor, pitch, mode);
  return true;
}

inline void ScaleMidiEventTimes(ProjektInfo* midi, double fromBpm, double toBpm) {
  if (auto* call = MixerServiceSlot().Get().scaleMidiEventTimes) call(midi, fromBpm, toBpm);
}

inline ProjektInfo* DuplicateMidiProject(ProjektInfo* midi, ProjektInfo* into) {
  auto* call = MixerServiceSlot().Get().duplicateMidiProject;
  return call ? call(midi, into) : nullptr;
}

inline void MasterVolumeChanged(ProjektInfo* projekt, int32_t kind) {
  if (auto* call = MixerServiceSlot().Get().masterVolumeChanged) call(projekt, kind);
}

}  // namespace mixer
