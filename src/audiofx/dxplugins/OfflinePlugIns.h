// Rendering a media project's samples through the offline plug-in chain once
// and for all: the range is read in blocks of 8192 frames, sent through the
// chain and written back in place. The offline chain is the one the chain
// dialog built (kind 2, slot kind 4); without it nothing is processed.
#pragma once

#include <cstdint>

struct ProjektInfo;
struct AudioProcessParams;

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

}  // namespace dxp
