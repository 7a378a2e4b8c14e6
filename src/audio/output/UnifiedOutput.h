// One block of a movie into the samples of one device buffer: which part of
// the play range is rendered (forward or backward, looping or once), the
// tracks mixed into the bus, the master output, and the conversion of the
// float bus into the device's format.
#pragma once

#include <cstdint>

struct PlayUnit;
struct UnifiedRenderRequest;
struct ProjektInfo;

// Play-mode bits of pu_ProjectFlags.
constexpr uint32_t PLAYMODE_ONCE = 0x8;
constexpr uint32_t PLAYMODE_REVERSE = 0x10;
constexpr uint32_t PLAYMODE_RANGE_CHANGED = 0x40;
constexpr uint32_t PLAYMODE_AROUND = 0x2000;
constexpr uint32_t PLAYMODE_POST_ROLL = 0x400;
// Modes that end at the end of their range instead of looping.
constexpr uint32_t PLAYMODE_ENDING = 0x1de08;

// A start position another part of the program asked for (-1: none).
extern int32_t PendingPlayStart;
// Play the whole movie whatever the range.
extern bool PlayWholeProject;
// The pre-roll of the play modes around the range, in samples.
extern int32_t PreRollSamples;
// Set by MarkCurrentProjectChanged: the next range refresh restarts at the
// play start.
extern bool PlaybackRangeChanged;

int32_t RenderUnifiedBlock(PlayUnit* unit, int32_t meterIndex);
// 0 failure, 1 rendered, 2 rendered with the range end still ahead.
int32_t RenderBlockToDevice(UnifiedRenderRequest* request, PlayUnit* unit, void* deviceBuffer, void* floatBus,
                            void* trackMix, void* objectBuffer, int32_t frames, int32_t meterIndex);
int32_t FillBlockForward(PlayUnit* unit, UnifiedRenderRequest* request, void* deviceBuffer, void* floatBus,
                         void* trackMix, void* objectBuffer, int32_t frames, int32_t meterIndex);
int32_t FillBlockBackward(PlayUnit* unit, UnifiedRenderRequest* request, void* deviceBuffer, void* floatBus,
                          void* trackMix, void* objectBuffer, int32_t frames, int32_t meterIndex);
bool RefreshUnifiedRange(PlayUnit* unit, UnifiedRenderRequest* request);
void GetRangeForPlayMode(ProjektInfo* projekt, int32_t left, int32_t right, uint32_t mode, int32_t* start,
                         int32_t* end);
int32_t PrepareDeviceBuffer(PlayUnit* unit, UnifiedRenderRequest* request, void* bus, void* trackMix,
                            void* objectBuffer, int32_t position, int32_t frames, int32_t offset, int32_t meterIndex);
// The current project of playback; a change to it restarts the play range.
void SetCurrentPlaybackProject(ProjektInfo* projekt);
ProjektInfo* MarkCurrentProjectChanged(ProjektInfo* projekt);
