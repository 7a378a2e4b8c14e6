// One object's share of a block: its source read (with loops), its envelopes
// (volume, filters, distortion, aux sends, panorama), fades, volume and
// balance, mixed into the track mix. Buffers are interleaved stereo in the
// engine format; indexes count values (two a frame).
#pragma once

#include <cstdint>

struct PlayUnit;
struct UnifiedRenderRequest;
struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// ple_Flags bits that mean something to the audio of an object.
constexpr uint32_t PLE_AUDIO_COSINE_FADE_IN = 0x2000000;
constexpr uint32_t PLE_AUDIO_COSINE_FADE_OUT = 0x4000000;
// ple_MixStateFlags.
constexpr uint32_t PLE_MIX_SILENT = 0x200;
constexpr uint32_t PLE_MIX_NO_FADE_OUT = 0x8000;
constexpr uint32_t PLE_MIX_NO_FADE_IN = 0x10000;
// Sources that are not audio.
constexpr uint32_t kNotAudioKinds = 0x8 | 0x10 | 0x2000 | 0x4000 | 0x10000;
constexpr int32_t RFX_PAN_ENVELOPE = 30;

int32_t RenderObject(PlayUnit* unit, UnifiedRenderRequest* request, PlayListEntry* object, SampleInfo* track,
                     void* objectBuffer, void* trackMix, int32_t frames, int32_t offset, int32_t blockStart,
                     bool overwrite);
int32_t RenderObjectSource(PlayUnit* unit, UnifiedRenderRequest* request, PlayListEntry* object, SampleInfo* track,
                           void* objectBuffer, int32_t count, int32_t regionStart, int32_t bufferOffset,
                           int32_t blockStart, bool readSource);
// The object's equaliser over `count` stereo frames of its sound: each band
// whose gain is not 0 runs its band filter record (its state goes on from
// block to block; a state gone invalid is cleared first). A band whose record
// was not computed yet is left out.
void ApplyObjectEqualiser(PlayListEntry* object, void* frames, int32_t count);
// count values from value position sourcePosition of the source into the
// buffer at value bufferIndex, converted to the bus format (16-bit with
// force16).
int32_t ReadObjectSourceSamples(ProjektInfo* projekt, PlayListEntry* object, int32_t count, SampleInfo* source,
                                void* buffer, int64_t sourcePosition, int32_t bufferIndex, bool force16);
// Bit 0 of the result: a volume envelope was applied.
uint32_t ApplyRubberBands(void* objectBuffer, int32_t index, int32_t frames, int32_t envStart, int32_t envEnd,
                          SampleInfo* track, PlayListEntry* object, bool fadeApplied);
void ApplyPanEnvelope(const void* objectBuffer, int32_t index, void* trackMix, int32_t mixIndex, int32_t envStart,
                      int32_t envEnd, SampleInfo* track, PlayListEntry* object, int32_t shiftBits, int32_t channels,
                      bool overwrite);
// Lengths and positions in values (two a frame).
void FadeIn(void* objectBuffer, int32_t index, PlayListEntry* object, SampleInfo* track, int32_t fadeLength,
            int32_t fadePosition, int32_t count);
void FadeOut(void* objectBuffer, int32_t index, PlayListEntry* object, SampleInfo* track, int32_t fadeLength,
             int32_t fadePosition, int32_t count);
// volume / 65535; nothing at 65535.
void ApplyObjectVolume(void* buffer, int32_t index, int32_t count, double volume);
// From from / 16384 x scale / 65536 to to / 16384 x scale / 65536, per frame.
void VolumeRamp(void* buffer, int32_t index, int32_t count, double from, double to, double scale);
void ApplyBalanceAndPostChain(PlayListEntry* object, void* objectBuffer, int32_t frames, int32_t index);
void MixMonoToStereo(const void* source, int32_t index, void* destination, int32_t destinationIndex, int32_t count,
                     int32_t pan, int32_t shiftBits, bool overwrite);
void MixStereo(const void* source, int32_t index, void* destination, int32_t destinationIndex, int32_t count,
               int32_t pan, int32_t shiftBits, bool overwrite);
double GetObjectTempoFactors(PlayListEntry* object, double* pitch);
bool IsObjectSilencedForMidi(const PlayListEntry* object);
