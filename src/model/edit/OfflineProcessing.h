// Offline processing of the selected sound objects of a movie: each object's
// media gets a processed copy (or, for files on disk with the in-place
// setting, is processed itself), the process runs on it, and the object and
// every other selected object on the same media move over to the result with
// their source positions adapted to what the process did to the time axis.
#pragma once

#include "core/system/ServiceSlot.h"
#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;

// Commands of the processes.
constexpr int32_t kProcessRenderEffects = 32817;
constexpr int32_t kProcessPluginChain = 32818;
constexpr int32_t kProcessReverse = 33132;
constexpr int32_t kProcessGater = 33147;
constexpr int32_t kProcessNormalize = 33148;
constexpr int32_t kProcessResample = 33150;
constexpr int32_t kProcessTimestretch = 33151;
constexpr int32_t kProcessPitchshift = 33152;
constexpr int32_t kProcessMidiTranspose = 33153;
constexpr int32_t kProcessSurround = 33154;
constexpr int32_t kProcessFreehandFilter = 33268;
constexpr int32_t kProcessFilterNormalize = 33269;

// The caller's record; the factor and the rate change on the way.
struct AudioProcessParams {
  ProjektInfo* app_Projekt;  // a movie
  int32_t app_Command;
  float app_Factor;
  int32_t app_SampleRate;  // <= 0: the source's rate
};

// The processes and the helpers around them belong to the audio effect
// framework, the spectral engine, MIDI playback, the arranger views and
// the project files; each fills its members at start-up. Without a process
// the media is only copied and the object moved over to it.
struct OfflineProcessServices {
  void (*resetTrackTempData)(ProjektInfo* movie) = nullptr;
  bool (*hasBeatMarkerTempoEffect)(PlayListEntry* object) = nullptr;
  void (*processMidiObject)(PlayListEntry* object, AudioProcessParams* params) = nullptr;
  bool (*renderObjectEffectChain)(PlayListEntry* object, ProjektInfo* media, AudioProcessParams* params) = nullptr;
  bool (*applyPluginChain)(ProjektInfo* media, AudioProcessParams* params) = nullptr;
  bool (*reverseProjektRange)(ProjektInfo* media) = nullptr;
  bool (*normalizeAllTracks)(ProjektInfo* media) = nullptr;
  // Rate conversion (33150) or time stretch (33151) of the material by the factor.
  bool (*applyTempoChange)(ProjektInfo* media, PlayListEntry* object, AudioProcessParams* params) = nullptr;
  bool (*applyGaterPattern)(ProjektInfo* media, PlayListEntry* object) = nullptr;
  bool (*applySurround)(ProjektInfo* media) = nullptr;
  bool (*applySpectralFilter)(ProjektInfo* media) = nullptr;
  bool (*getTempoAndPitch)(PlayListEntry* object, float* factor, float* pitch) = nullptr;
  void (*recordPitchForMaterial)(ProjektInfo* media, float pitch) = nullptr;
  void (*scaleBeatMarkersForTempo)(ProjektInfo* media, double factor) = nullptr;
  bool (*areUndoStepsSwitchedOff)() = nullptr;
  void (*copyProjektInfoChunks)(ProjektInfo* source, ProjektInfo* target) = nullptr;
};
const OfflineProcessServices& GetOfflineProcessServices();
// True while an offline process runs over a movie (program-wide); the sizes
// of the working buffers follow it. ApplyAudioProcessToProjekt marks its run.
bool IsOfflineProcessing();
void SetOfflineProcessing(bool running);
OfflineProcessServices SetOfflineProcessServices(const OfflineProcessServices& services);
// Installers change the set in one step: OfflineProcessServiceSlot().Update(…).
ServiceSlot<OfflineProcessServices>& OfflineProcessServiceSlot();

// Bit of the second program options word ("Factors" "Flags2"): samples on
// disk are processed in place.
constexpr uint32_t kFlags2ProcessInPlace = 0x100000;
// Beat flag: the result gets one bar more.
constexpr uint32_t kBeatFlagExtraBar = 0x100;

int32_t ApplyAudioProcessToProjekt(AudioProcessParams* params, bool refresh);
ProjektInfo* CreateProcessedMediaProjekt(ProjektInfo* source, AudioProcessParams* params, uint32_t beatFlags);
int32_t FindFreeProcessedFileName(uint32_t sampleFlags, const char* sourcePath, const char* folder, char* outName);
int32_t RetargetObjectToProcessedMedia(PlayListEntry* object, ProjektInfo* newMedia, AudioProcessParams* params,
                                       uint32_t beatFlags);
