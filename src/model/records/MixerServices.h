// What the model asks of the mixer and the audio engine: the mixer window's
// texts, a project's tempo factor and keep state, tempo and pitch settings,
// the MIDI projects and the master volume. Without them the tempo factor is 1.
// (What the mixer hangs on projects and objects, their mixers, effect chains
// and engine data, it makes, copies and frees as attachments of those records:
// model/records/RecordAttachments.h.)
#pragma once

#include <cstdint>

#include "core/events/ProjectChanged.h"
#include "core/system/ServiceSlot.h"
#include "records/Projekt.h"

struct PlayListEntry;

struct MixerServices {
  void (*setMixerRasterText)(const char* text) = nullptr;
  void (*setMixerBpmText)(const char* text) = nullptr;
  double (*getProjectTempoFactor)(ProjektInfo* projekt, int32_t scale) = nullptr;
  bool (*isProjektKept)(ProjektInfo* projekt) = nullptr;  // default: pi_Flags2 keep bit
  void (*setTSPSResParams)(PlayListEntry* object, double factor, double pitch, int32_t mode) = nullptr;
  void (*scaleMidiEventTimes)(ProjektInfo* midi, double fromBpm, double toBpm) = nullptr;
  // A copy of a MIDI project (the whole range) in the target movie's MIDI list, or null.
  ProjektInfo* (*duplicateMidiProject)(ProjektInfo* midi, ProjektInfo* into) = nullptr;
  // A movie's save: the MIDI project's events kept in a MIDI file the movie
  // names (false: it could not be written).
  bool (*saveMovieMidiProject)(ProjektInfo* movie, ProjektInfo* midi) = nullptr;
};

// The attachment of objects that holds their audio effect chains
// (`ple_AudioFXChains`, `ple_AudioFXChainCount`), for code that moves the
// chains from one object to another.
inline constexpr char kObjectAudioEffectsAttachment[] = "object audio effects";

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

// Without a provider the project's keep bit answers.
inline bool IsProjektKept(ProjektInfo* projekt) {
  auto* call = MixerServiceSlot().Get().isProjektKept;
  return call ? call(projekt) : (projekt->pi_Flags2 & PF2_KEEP) != 0;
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

// Without a provider nothing is written: the movie names the project's file
// as it is.
inline bool SaveMovieMidiProject(ProjektInfo* movie, ProjektInfo* midi) {
  auto* call = MixerServiceSlot().Get().saveMovieMidiProject;
  return call ? call(movie, midi) : true;
}

// Published as the project's change.
inline void MasterVolumeChanged(ProjektInfo* projekt, int32_t kind) {
  PublishProjectChanged({projekt, ProjectChange::MasterVolume, kind});
}

}  // namespace mixer
