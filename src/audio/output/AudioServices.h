// What the audio output asks of higher code: the free room of a file system,
// the project's tempo factor (read and reset), which windows are open, which
// tracks the mixer window shows, the overwrite question of the mixdown, the
// file names of a mixdown and of a recorded play session, and the effect
// chains around playback. Each member is
// empty until its provider installs it; the wrappers below hold what the
// program does without it.
#pragma once

#include <cstdint>
#include <string>

#include "core/system/ServiceSlot.h"

struct ProjektInfo;
struct SampleInfo;
struct AudioInputRing;
struct MasterFillRequest;
struct PlayListEntry;
struct ObjectFillOwner;
struct ObjectFillRequest;

struct AudioServices {
  // Free bytes on the file system that holds `path`; -1 when unknown.
  int64_t (*freeDiskBytes)(const char* path) = nullptr;
  // The project's time-stretch factor (1.0 plays at the recorded tempo).
  double (*projectTempoFactor)(ProjektInfo* projekt) = nullptr;
  // Gives the project a new time-stretch factor (a mixdown folds the factor
  // into the tempo and sets 1.0).
  void (*setProjectTempoFactor)(ProjektInfo* projekt, double factor) = nullptr;
  // The audio recording window or a tempo finder dialog is open: play
  // positions are queued for media projects too.
  bool (*isPositionWatcherOpen)() = nullptr;
  // The mixer window is shown and shows this track (null: any track).
  bool (*isMixerShowingTrack)(ProjektInfo* projekt, SampleInfo* track) = nullptr;
  // "The file ... already exists! Overwrite?": true to overwrite.
  bool (*confirmOverwrite)(const char* path) = nullptr;
  // The user asked to stop a long render (Escape).
  bool (*abortRequested)() = nullptr;
  // The input ring of the recording device a track records from; null when
  // it has none.
  AudioInputRing* (*inputRingOfTrack)(ProjektInfo* projekt, SampleInfo* track) = nullptr;
  // An audio recording runs whose window shows the levels of the tracks
  // armed for it: the mixer's meters leave those tracks out.
  bool (*recordingMetersArmedTracks)() = nullptr;
  // The movie's first master chain (MasterChains.h): whether it has one,
  // and one block through it into `bus` (`bytes` bytes in chain format
  // `format`), its input pulled through `fill`. Below 0: the chain failed
  // and was stopped.
  bool (*hasMasterInputChain)(ProjektInfo* projekt) = nullptr;
  int32_t (*runMasterInputChain)(ProjektInfo* projekt, int32_t format, void* bus, int32_t bytes,
                                 MasterFillRequest* fill) = nullptr;
  // The second master chain over the finished bus, in place; false when the
  // movie has none.
  bool (*runMasterOutputChain)(ProjektInfo* projekt, int32_t format, void* bus, int32_t bytes) = nullptr;
  // The MIDI output of the project stops at `from` and goes on from `to`
  // (a loop or a restart of the play range).
  void (*relocateMidiOutput)(ProjektInfo* projekt, int32_t from, int32_t to) = nullptr;
  // The file dialog with its title and filter ("Wave files (*.wav)|*.wav|
  // ..."), starting at `path`: false when cancelled, else the chosen name in
  // `path`.
  bool (*showFileDialog)(const char* title, const char* filter, char* path, int32_t size) = nullptr;
  // The audio effect chains of a project around playback and renders: all
  // started before the first block and stopped after the last (flags as the
  // caller gives them: 1 playback, 6 and 2 a mixdown that keeps the mixer),
  // and those still running stopped where the render jumps (a restart of
  // the range; at a loop with flag 8, which keeps the objects' state): of
  // the whole project (track null: the master chains and every track) or of
  // the objects of one track that mute or solo silences. The count of
  // effects that were running.
  void (*startEffectChains)(ProjektInfo* projekt, uint32_t flags) = nullptr;
  void (*stopEffectChains)(ProjektInfo* projekt, uint32_t flags) = nullptr;
  int32_t (*stopRunningEffects)(ProjektInfo* projekt, SampleInfo* track, uint32_t flags) = nullptr;
  // An object's own chains (ObjectChains.h), chain 0 over its source and
  // chain 1 over the finished object: whether it has the chain, with the
  // chain's sample rate (0: it does not say) and whether it takes 16-bit
  // input.
  bool (*objectChainInfo)(PlayListEntry* object, int32_t chain, int32_t* sampleRate, bool* takesInt16) = nullptr;
  // Chain 0 over `bytes` bytes of `destination` from arrangement position
  // `position`: started when it is not playing, reset when its input format
  // changed, its input pulled through `fill` for the owner. Below 0: failed.
  int32_t (*runObjectSourceChain)(PlayListEntry* object, void* destination, int32_t bytes, int32_t position,
                                  int32_t inputFormat, int32_t outputFormat, ObjectFillOwner* owner,
                                  int32_t (*fill)(ObjectFillRequest* request)) = nullptr;
  // Chain 1 over the finished object, in place (started when needed).
  void (*runObjectPostChain)(PlayListEntry* object, int32_t format, void* frames, int32_t bytes) = nullptr;
  // The object's plug-in chain: whether it has one, and a buffer through it.
  bool (*hasObjectPlugInChain)(PlayListEntry* object) = nullptr;
  void (*runObjectPlugInChain)(PlayListEntry* object, void* buffer, int32_t bytes) = nullptr;
  // The plug-in chains of a track's mixer channel, of the master (0) and of
  // the two auxiliary buses (1, 2): a buffer in the engine's format through
  // the chain, in place.
  void (*runTrackPlugInChain)(ProjektInfo* projekt, SampleInfo* track, void* buffer, int32_t bytes) = nullptr;
  void (*runMasterPlugInChain)(ProjektInfo* projekt, int32_t which, void* buffer, int32_t bytes) = nullptr;
  // The mixer's plug-in slots. A slot is an effect of the chain of a track
  // (track given) or of the movie (kind 0 the master, 3 aux bus 1, 6 aux bus
  // 2), `index` its place in the chain: its name (false: no effect there),
  // whether it sounds (not bypassed), its bypass switched, its editor opened
  // (switched on first). The plug-in menu of a slot at a screen point, mode 1
  // a track, 2 the master, 3 and 6 an aux bus, 0x4002 the master's plug-in
  // `index`: its choice comes to `owner`, a window, as WM_COMMAND 50000 and
  // up, and is carried out by runPlugInMenuCommand. Every plug-in of the
  // master chain reset to its defaults.
  bool (*chainEffectName)(ProjektInfo* projekt, SampleInfo* track, int32_t kind, int32_t index, char* name,
                          int32_t size) = nullptr;
  bool (*isChainEffectActive)(ProjektInfo* projekt, SampleInfo* track, int32_t kind, int32_t index) = nullptr;
  void (*toggleChainEffect)(ProjektInfo* projekt, SampleInfo* track, int32_t kind, int32_t index) = nullptr;
  void (*openChainEffectEditor)(ProjektInfo* projekt, SampleInfo* track, int32_t kind, int32_t index) = nullptr;
  void (*showPluginMenu)(ProjektInfo* projekt, SampleInfo* track, int32_t mode, int32_t index, void* owner, int32_t x,
                         int32_t y) = nullptr;
  void (*resetMasterPlugIns)(ProjektInfo* projekt) = nullptr;
  bool (*runPlugInMenuCommand)(ProjektInfo* projekt, uint32_t id) = nullptr;
  // Whether an effect of the object's chains still sounds after its input
  // ended (a tail).
  bool (*objectChainRingsOn)(PlayListEntry* object) = nullptr;
  // The object has finished: its chains stop playing locally.
  void (*stopObjectChainsLocally)(PlayListEntry* object) = nullptr;
};

// A provider fills its members in one step: AudioServiceSlot().Update(…).
ServiceSlot<AudioServices>& AudioServiceSlot();
// Installs the set and returns the one before (tests that stub the set).
AudioServices SetAudioServices(const AudioServices& services);
const AudioServices& GetAudioServices();

// statvfs of the path's folder when no provider answers.
int64_t AudioFreeDiskBytes(const char* path);
double AudioProjectTempoFactor(ProjektInfo* projekt);  // 1.0 without a provider
void AudioSetProjectTempoFactor(ProjektInfo* projekt, double factor);  // nothing
bool AudioPositionWatcherOpen();                       // false
bool AudioMixerShowsTrack(ProjektInfo* projekt, SampleInfo* track);  // false
bool AudioConfirmOverwrite(const char* path);          // true: a render asked for by name may replace it
bool AudioAbortRequested();                            // false
bool AudioHasMasterInputChain(ProjektInfo* projekt);  // false
int32_t AudioRunMasterInputChain(ProjektInfo* projekt, int32_t format, void* bus, int32_t bytes,
                                 MasterFillRequest* fill);  // -1
bool AudioRunMasterOutputChain(ProjektInfo* projekt, int32_t format, void* bus, int32_t bytes);  // false
void AudioRelocateMidiOutput(ProjektInfo* projekt, int32_t from, int32_t to);  // nothing: no MIDI output
AudioInputRing* AudioInputRingOfTrack(ProjektInfo* projekt, SampleInfo* track);  // none
bool AudioRecordingMetersArmedTracks();  // false: no recording runs
bool AudioShowFileDialog(const char* title, const char* filter, std::string* path);  // false: cancelled
void AudioStartEffectChains(ProjektInfo* projekt, uint32_t flags);      // nothing: no effects
void AudioStopEffectChains(ProjektInfo* projekt, uint32_t flags);       // nothing
int32_t AudioStopRunningEffects(ProjektInfo* projekt, SampleInfo* track, uint32_t flags);  // 0: none running
bool AudioObjectChainInfo(PlayListEntry* object, int32_t chain, int32_t* sampleRate, bool* takesInt16);  // false
int32_t AudioRunObjectSourceChain(PlayListEntry* object, void* destination, int32_t bytes, int32_t position,
                                  int32_t inputFormat, int32_t outputFormat, ObjectFillOwner* owner,
                                  int32_t (*fill)(ObjectFillRequest* request));  // -1
void AudioRunObjectPostChain(PlayListEntry* object, int32_t format, void* frames, int32_t bytes);  // nothing
bool AudioHasObjectPlugInChain(PlayListEntry* object);                                            // false
void AudioRunObjectPlugInChain(PlayListEntry* object, void* buffer, int32_t bytes);               // nothing
void AudioRunTrackPlugInChain(ProjektInfo* projekt, SampleInfo* track, void* buffer, int32_t bytes);  // nothing
void AudioRunMasterPlugInChain(ProjektInfo* projekt, int32_t which, void* buffer, int32_t bytes);    // nothing
// The mixer's plug-in slots. An aux bus routed out to the built-in reverb
// (kinds 3 and 6) is its slot 0 here: "Reverb", on while not bypassed, its
// bypass switched. Without the plug-in host every other slot is empty
// ("no effect" is the caller's text), opens no editor and no menu.
bool AudioChainEffectName(ProjektInfo* projekt, SampleInfo* track, int32_t kind, int32_t index, char* name,
                          int32_t size);
bool AudioIsChainEffectActive(ProjektInfo* projekt, SampleInfo* track, int32_t kind, int32_t index);
void AudioToggleChainEffect(ProjektInfo* projekt, SampleInfo* track, int32_t kind, int32_t index);
void AudioOpenChainEffectEditor(ProjektInfo* projekt, SampleInfo* track, int32_t kind, int32_t index);
bool AudioShowPluginMenu(ProjektInfo* projekt, SampleInfo* track, int32_t mode, int32_t index, void* owner, int32_t x,
                         int32_t y);
void AudioResetMasterPlugIns(ProjektInfo* projekt);  // nothing
bool AudioRunPlugInMenuCommand(ProjektInfo* projekt, uint32_t id);
bool AudioObjectChainRingsOn(PlayListEntry* object);                                              // false
void AudioStopObjectChainsLocally(PlayListEntry* object);                                         // nothing
