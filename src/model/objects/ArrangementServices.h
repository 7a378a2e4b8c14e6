// What the track object lists, the tempo helpers and undo ask of other
// subsystems: the audio effect chains (tempo factors, reverse play), the
// views (edit bookkeeping, range copies, selection), the mixer, the video
// readers, the removal of objects and the playback lock. Each owner fills its
// members at start-up; an empty member behaves as the program does without
// that part: no effect chain means factor 1 and no reverse play, no view
// means nothing to redraw, no mixer means no channels to detach.
#pragma once

#include <cstdint>
#include <string>

#include "core/system/ServiceSlot.h"
#include "model/objects/EffectTable.h"  // FX_REVERSE
#include "platform/win/CriticalSection.h"

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;

// Tempo factor selectors of the effect chain.
constexpr uint32_t TSPS_RES_FLAG_TOTAL_FACTORS = 0x100;
constexpr uint32_t TSPS_RES_FLAG_USER_DEFINED_EFFECT = 0x200;
constexpr uint32_t TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION = 0x400;

struct ArrangementServices {
  // Audio effect framework.
  float (*getTempoFactor)(PlayListEntry* object, uint32_t flags, ProjektInfo* projekt) = nullptr;
  bool (*prepareObjectEffectChain)(PlayListEntry* object) = nullptr;
  void (*setupTempoPitchBeatMode)(PlayListEntry* object) = nullptr;
  // The abbreviations of the object's switched-on audio effects, each after
  // two blanks ("  EQ  ECHO", "  DirectX" for a plug-in chain), appended to
  // the text of its label.
  void (*appendAudioEffectLabel)(PlayListEntry* object, std::string* text) = nullptr;
  // Video effects: a static effect switched on for the object.
  bool (*isStaticEffectActive)(PlayListEntry* object, int32_t id) = nullptr;
  // Objects and wizards: the style-transition mark and its reset.
  bool (*hasStyleTransitionMark)(PlayListEntry* object) = nullptr;
  void (*resetStyleTransition)(PlayListEntry* object) = nullptr;
  // Whether the object may take a transition: while the video style wizard
  // shows, only the objects it works on.
  bool (*isTransitionTarget)(const PlayListEntry* object) = nullptr;
  // Wizards: a transition that comes as a pair of files, a video and an
  // effect file of one name. The length of the pair's transition in front of
  // the object (0: none), the pair's effects after its video was applied as
  // the object's transition, and the envelopes of the object the transition
  // leads into after it changed (before the object, backwards).
  int32_t (*companionTransitionLength)(PlayListEntry* object) = nullptr;
  void (*loadCompanionEffect)(ProjektInfo* movie, PlayListEntry* object, const char* videoPath) = nullptr;
  void (*refreshCompanionTransition)(ProjektInfo* movie, PlayListEntry* object, const char* videoPath,
                                     bool backwards) = nullptr;
  // Envelopes follow a changed object.
  void (*scaleRubberBandsToObject)(PlayListEntry* object, PlayListEntry* other, int32_t mode) = nullptr;
  // Mixer: the MIDI object's tempo; channels of a movie's tracks.
  bool (*setMidiObjectTempo)(PlayListEntry* object, double bpm) = nullptr;
  void (*dropStaleSubProjekts)(ProjektInfo* movie) = nullptr;
  void (*detachMixerTracks)(ProjektInfo* movie) = nullptr;
  void (*attachMixerTracks)(ProjektInfo* movie) = nullptr;
  // Plug-in host: after undo changed the track count and handed the tracks
  // their chains back, the tracks holding one own it, and the `count`
  // chains no track took back close.
  void (*settleTrackPlugInChains)(ProjektInfo* movie, void* const* leftOver, int32_t count) = nullptr;
  // The shared audio playback lock; without a sound output nobody reads concurrently.
  LPCRITICAL_SECTION audioPlaybackLock = nullptr;
  // Views: the selection rule of some view modes.
  void (*keepFirstSelectedObjectOnly)(ProjektInfo* movie) = nullptr;
  // Storyboard: removes the selected objects its own way (scene commands).
  void (*removeSelectedStoryboardObjects)(ProjektInfo* movie) = nullptr;
  // Tracks: a new track made like the movie's first.
  SampleInfo* (*createTrackLike)(ProjektInfo* movie) = nullptr;
  // Media explorer: marks the files the movie uses.
  void (*explorerMarkFilesUsedInProject)(ProjektInfo* movie) = nullptr;
  // Video readers: the frame rate of a video media project.
  bool (*mediaFrameRate)(ProjektInfo* media, double* frameRate) = nullptr;
  // Application shell: the program's options flags word.
  uint32_t (*programOptions)() = nullptr;
};

// Installers change the set in one step: ArrangementServiceSlot().Update(…).
ServiceSlot<ArrangementServices>& ArrangementServiceSlot();
const ArrangementServices& GetArrangementServices();
// Registers the services and returns the ones before.
ArrangementServices SetArrangementServices(const ArrangementServices& services);

// Thin wrappers with the defaults above; the factor is set through the
// mixer services' tempo member.
float GetPlayListEntryTempoFactor(PlayListEntry* object, uint32_t flags, ProjektInfo* projekt);
bool SetPlayListEntryTSPSResParams(PlayListEntry* object, float factor, float pitch, uint32_t flags,
                                   ProjektInfo* projekt);
bool IsObjectReversed(PlayListEntry* object);
bool HasStyleTransitionMark(PlayListEntry* object);
// True without the wizards.
bool IsTransitionTarget(const PlayListEntry* object);
