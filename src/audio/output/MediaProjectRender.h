// The block renderer's own branch for a media project (one media file opened
// as a project): each of the unit's tracks read as 16-bit values into its
// own track buffer, forwards or backwards through the play range, looping or
// once; the unit's first track is shifted into the device buffer.
//
// A unit that plays a media project holds its track buffers one after
// another from pu_TrackBuffer, one block (pu_RenderLength frames of
// pu_Channels values) each, for the tracks pu_FirstTrack .. pu_TrackEnd - 1.
#pragma once

#include <cstdint>

struct PlayUnit;
struct ProjektInfo;
struct SampleInfo;

// The play range of the unit's project from its range and play switches;
// a position outside it, or a restart, moves the unit to the range's start
// (its end backwards). True when the range is not empty.
bool RefreshPlaybackRange(PlayUnit* unit);
// The bytes a unit needs for the track buffers of `tracks` tracks.
int64_t MediaTrackBufferBytes(int32_t tracks, int32_t frames, int32_t channels);
// The buffer of the unit's `index`th track (0: pu_FirstTrack); null beyond
// its tracks.
int16_t* MediaTrackBuffer(PlayUnit* unit, int32_t index);
// One block into the track buffers; 1 or 0 (a source that cannot be read).
// Play-once ends with the rest of the block silent and the abort flag set.
int32_t FillMediaForward(PlayUnit* unit);
// The same backwards: the block is filled in source order and reversed by
// the caller.
int32_t FillMediaBackward(PlayUnit* unit);
// `frames` frames of every track from pu_RenderPosition at pu_WriteOffset;
// the offset advances.
int32_t ReadMediaBlock(PlayUnit* unit, int32_t frames);
// `values` 16-bit values of the track from value `position` into the buffer
// at value `index`.
int32_t ReadMediaSamples(PlayUnit* unit, int32_t values, SampleInfo* track, int16_t* buffer, int64_t position,
                         int32_t index);
void ClearTrackBuffers(PlayUnit* unit, int32_t frames);
// In every track buffer: copies `values` values from `from` to `to` one by
// one, so that the stretch between them repeats (forwards: to > from;
// backwards: to < from, from the end towards the start).
void RepeatTrackValuesForward(PlayUnit* unit, int32_t values, int32_t from, int32_t to);
void RepeatTrackValuesBackward(PlayUnit* unit, int32_t values, int32_t from, int32_t to);
// The first track buffer's pu_BufferLength / 2 values, shifted right, into
// the device buffer.
void ShiftBlockDown(PlayUnit* unit, ProjektInfo* projekt, int32_t shiftBits);
