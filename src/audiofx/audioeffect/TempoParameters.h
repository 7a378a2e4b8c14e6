// The single door to the speed and pitch of an object or a movie: they live
// in the tempo/pitch, resample and sample-rate adaption effects of the
// object's first chain or the movie's first master chain, addressed by the
// TSPS_RES_FLAG bits (model/objects/ArrangementServices.h) and the low bits:
// 0x1 switch the effect on exactly when it has work (and take its bypass
// away), 0x2 leave the tempo, 0x4 leave the pitch, 0x8 / 0x10 / 0x20 pick the
// resample or the tempo/pitch effect of the container, 0x40 count switched
// off or bypassed members when reading. Also the tempo of MIDI objects from
// their BPM, the algorithm flags, key names and block lengths.
#pragma once

#include <cstdint>
#include <string>

#include "model/objects/ArrangementServices.h"

class CAudioEffect;
struct PlayListEntry;
struct ProjektInfo;

// In a namespace of their own: the model has thin wrappers of two of these
// names that call through its services.
namespace afx {

// Type ids of the effects addressed.
inline constexpr int32_t kTempoPitchEffect = 148;
inline constexpr int32_t kResampleEffect = 149;
inline constexpr int32_t kTempoPitchResampleContainer = 150;
inline constexpr int32_t kInverseResampleEffect = 156;
inline constexpr int32_t kTempoFamily = 140;

// Chain level (setting works on the chain of the slot, backed up first).
bool GetAFXChainTSPSResParams(CAudioEffect* chain, double* tempo, double* pitch, uint32_t flags);
bool SetAFXChainTSPSResParams(CAudioEffect** slot, double tempo, double pitch, uint32_t flags);
uint32_t GetAFXChainTSPSResAlgorithmFlags(CAudioEffect* chain);
bool SetAFXChainTSPSResAlgorithm(CAudioEffect** slot, int32_t algorithmFlag, uint32_t flags);

// Movie level (master chain 0).
bool GetProjectTSPSResParams(ProjektInfo* projekt, double* tempo, double* pitch, uint32_t flags);
double GetProjectTempoFactor(ProjektInfo* projekt, uint32_t flags);
double GetProjectPitchFactor(ProjektInfo* projekt, uint32_t flags);
uint32_t GetProjectTSPSResAlgorithm(ProjektInfo* projekt, uint32_t flags);
bool SetProjectTSPSResParams(ProjektInfo* projekt, double tempo, double pitch, uint32_t flags);

// Object level (object chain 0; MIDI objects by their BPM and transpose).
bool GetPlayListEntryTSPSResParams(PlayListEntry* object, double* tempo, double* pitch, uint32_t flags,
                                   ProjektInfo* projekt);
double GetPlayListEntryTempoFactor(PlayListEntry* object, uint32_t flags, ProjektInfo* projekt);
double GetPlayListEntryPitch(PlayListEntry* object, uint32_t flags);
bool SetPlayListEntryTSPSResParams(PlayListEntry* object, double tempo, double pitch, uint32_t flags,
                                   ProjektInfo* projekt);
bool SetPlayListEntryTempoFactor(PlayListEntry* object, double tempo, uint32_t flags, ProjektInfo* projekt);
uint32_t GetPlayListEntryTSPSResAlgorithm(PlayListEntry* object, uint32_t flags);
bool SetPlayListEntryTSPSResAlgorithm(PlayListEntry* object, int32_t algorithmFlag, uint32_t flags);
double GetPlayListEntryBPMFactor(ProjektInfo* projekt, PlayListEntry* object);
double GetRealtimeBPMAdaptionFactor(PlayListEntry* object);
double GetPlayListEntryTotalBPMFactor(PlayListEntry* object, ProjektInfo* projekt);
// The reference tempo of a movie: its initial BPM when valid, else its BPM
// (arrangements), else the tempo of its tempo record; -1 without a movie.
double GetReferenceTempo(ProjektInfo* projekt);
bool IsMidiObject(const PlayListEntry* object);
bool HasAudioSource(const PlayListEntry* object);

// Prepares the tempo/pitch effect of the chain for beat-marker stretching
// (mode 1 or 2; 0 otherwise).
bool SetupTempoPitchBeatMode(CAudioEffect* chain, PlayListEntry* object, int32_t mode);

// The resampled copy of a media file: "%s#%02dkHz" of its name part with the
// rate in kHz, in the same folder with the same extension ("song#44kHz.wav").
std::string ResampledMediaFileName(const char* path, int32_t rate);
// The media itself at its own rate; else the loaded project of the copy's
// name, or that file opened as a media project; null when neither exists.
// With closeOld the media is closed when another project is answered.
ProjektInfo* GetResampledMediaProject(ProjektInfo* media, int32_t rate, bool closeOld, void* owner);

// The name with the key moved by whole semitones ("H" + 1 = "C"); a value
// with a fraction empties it.
void TransposeKeyName(char* name, double semitones);
bool GetKeyDistance(const char* key, const char* other, int32_t* semitones);
void ScaleBlockLength(int32_t* length, double factor, int32_t minimum, bool noLimit);

}  // namespace afx
