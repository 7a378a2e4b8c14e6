// The track-level copy primitives of range edits: a copy of one object
// clipped to a span and moved to the span's start, and the copy of every
// object of a track that touches a span.
#pragma once

#include <cstdint>

struct SampleInfo;
struct PlayListEntry;

PlayListEntry* CopyObjectClipped(SampleInfo* srcTrack, SampleInfo* dstTrack, PlayListEntry* object,
                                 PlayListEntry* after, int32_t start, int32_t end, uint32_t copyFlags);
int32_t CopyTrackObjectsInRange(SampleInfo* srcTrack, SampleInfo* dstTrack, int32_t start, int32_t end,
                                uint32_t copyFlags);
