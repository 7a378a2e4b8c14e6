// Rendering a media project's samples through the offline plug-in chain once
// and for all: the range is read in blocks of 8192 frames, sent through the
// chain and written back in place. The offline chain is the one the chain
// dialog built (kind 2, slot kind 4); without it nothing is processed.
#pragma once

#include <cstdint>

struct ProjektInfo;
struct AudioProcessParams;
struct PlayUnit;

namespace dxp {

constexpr int32_t kOfflineBlockFrames = 8192;

// The frames [start, start + length) of the project's first track (a stereo
// track, or the first two mono tracks as left and right, or one mono track).
// 1 when rendered, 0 without an offline chain or samples.
int32_t ApplyOfflineEdit(ProjektInfo* projekt, int64_t start, int64_t length);
// The whole media project (the process of command 32818 on a processed copy).
bool ApplyPlugInChainToMedia(ProjektInfo* media, AudioProcessParams* params);
// The number of blocks a range of this many frames is rendered in.
int32_t OfflineBlockCount(int64_t frames);

// A new offline chain for the project (kind 2, slot kind 4) in place of the
// one before, made while no preview block is being played.
void CreateOfflineChain(ProjektInfo* projekt);

// Listening to the offline chain before it is rendered: the frames
// [start, end) of the project's first track, sent through the chain and
// played from the start again when they end. Begin marks the preview's first
// block; the audio engine's fill in play mode 14 (ProcessOfflinePreviewBlock)
// then plays it; End forgets it and gives the chain back its offline kind.
void BeginOfflinePreview(ProjektInfo* projekt, int64_t start, int64_t end);
void EndOfflinePreview();
// Fills the play unit's next device buffer (16-bit or float frames); false
// without a preview or an offline chain (the buffer is left to the engine).
bool ProcessOfflinePreviewBlock(PlayUnit* unit);
// The preview played on the device: the first selected object's media over
// the object's range (or a media project itself, whole), looping until it
// is stopped. 1 when it plays.
int32_t StartOfflinePreviewPlayback(ProjektInfo* projekt);
void StopOfflinePreviewPlayback();
bool IsOfflinePreviewPlaying();
// The next frame the preview plays.
int64_t OfflinePreviewPosition();

}  // namespace dxp
