// Mixing the tracks of a movie into the bus for one stretch of a block: each
// track that plays renders its objects into the track mix, runs its channel
// strip and sends, and adds itself to the bus; the master output and the
// meters follow.
#pragma once

#include <cstdint>

struct PlayUnit;
struct UnifiedRenderRequest;
struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;
struct MixChannelRecord;

// Track flags the mixing reads.
constexpr uint32_t TRACKFLAG_SOLO_EXCLUDED = 0x1;
constexpr uint32_t TRACKFLAG_SOLO = 0x4;
constexpr uint32_t TRACKFLAG_MUTED = 0x10;
constexpr uint32_t TRACKFLAG_PHASE = 0x10000;
// si_MixState.
constexpr uint32_t TRACKMIX_SILENT = 0x2;
// Activity word: one object covers the whole block; re-ask the effect tails.
constexpr uint32_t ACTIVITY_COVERED = 0x1;
constexpr uint32_t ACTIVITY_REQUERY_TAILS = 0x2;
// Project play switches the mixing reads.
constexpr uint32_t PLAY_SELECTED_OBJECTS_ONLY = 0x80;

int32_t MixAllTracks(PlayUnit* unit, UnifiedRenderRequest* request, void* bus, void* trackMix, void* objectBuffer,
                     int32_t position, int32_t frames, int32_t offset, int32_t meterIndex);
int32_t RenderTrackObjects(PlayUnit* unit, UnifiedRenderRequest* request, SampleInfo* track, void* objectBuffer,
                           void* trackMix, int32_t position, int32_t frames, int32_t offset, bool overwrite);
void MarkTrackActivity(PlayUnit* unit, ProjektInfo* projekt, SampleInfo* track, int32_t position, int32_t frames,
                       uint32_t* activity);
int32_t ObjectTouchesBlock(PlayUnit* unit, ProjektInfo* projekt, PlayListEntry* object, SampleInfo* track,
                           int32_t blockEnd, int32_t position, uint32_t* activity);
bool IsTrackSilencedBySolo(ProjektInfo* projekt, SampleInfo* track);
bool TrackNeedsRendering(UnifiedRenderRequest* request, SampleInfo* track);
bool TrackFeedsBus(ProjektInfo* projekt, SampleInfo* track);
void ResetTrackPeaks(UnifiedRenderRequest* request, ProjektInfo* projekt, int32_t meterIndex);
MixChannelRecord* GetMixTrackPtr(ProjektInfo* projekt, int32_t index);
void ProcessTrackChain(ProjektInfo* projekt, int32_t trackIndex, int32_t channels, SampleInfo* track, void* trackMix,
                       int32_t position, int32_t frames, int32_t offset);
// flags: 0x2 aux returns, 0x4 equaliser, 0x8 master volume, 0x10 silence
// tracking, 0x20 meters.
int32_t ProcessMasterOutput(PlayUnit* unit, UnifiedRenderRequest* request, void* bus, void* second, int32_t frames,
                            int32_t offset, int32_t meterIndex, uint32_t flags);

// The loudest master peak in dB since it was last cleared.
extern float MasterPeakHoldDb[2];
