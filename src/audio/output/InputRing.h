// The ring of input buffers that the audio recording fills from an input
// device while the movie plays. The playing side only keeps the ring's
// bookkeeping: each block advances the read index of the ring of every
// record-armed track, so that the recording finds the buffer of the block
// being heard in air_Current. The input itself is not mixed here.
#pragma once

#include <cstdint>

#include "records/Sample.h"

struct PlayUnit;
struct ProjektInfo;

struct AudioInputRing {
  int32_t air_ReadIndex = 0;
  int32_t air_WriteIndex = 0;
  int32_t air_BufferCount = 0;
  void** air_Buffers = nullptr;
  void* air_Current = nullptr;  // the buffer of this block; null when the ring is empty
};

// A track armed for recording: the mark the recording window sets on the
// tracks it records into (si_TrackFlags).
constexpr uint32_t TRACK_RECORD_ARMED = TRACK_LAYOUT_MARK;

// Empty (read index at the write index): no current buffer. Else the buffer
// at the read index becomes current and the index moves on, wrapping at the
// buffer count.
void AdvanceInputRing(AudioInputRing* ring);
// For every record-armed track the unit plays, the ring of its input device
// (AudioServices::inputRingOfTrack) advances; only while inputs are followed
// (AUDIO_OPTION_FOLLOW_INPUTS).
void AdvanceInputRings(PlayUnit* unit, ProjektInfo* projekt);
