/*
 * Fills one block of a unit's track buffers from the play range and copies the first of them to
 * the device buffer. The two fill functions split a block where the range ends, read each piece
 * through ReadAt and ReadMediaBlock, and queue its play positions. The unit carries the state
 * between calls: pu_RenderPosition tells where the source is read next, pu_WriteOffset where in
 * the block the next piece lands. A pending range change is taken when a fill reaches the range's
 * end.
 */
#include "audio/output/MediaProjectRender.h"

#include <algorithm>
#include <cstring>

#include "audio/output/AudioServices.h"
#include "audio/output/ObjectRender.h"
#include "audio/output/PeakMeters.h"
#include "audio/output/UnifiedOutput.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "core/log/PlaybackValues.h"
#include "model/records/Lookups.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

int16_t* TrackBuffer(PlayUnit* unit) { return static_cast<int16_t*>(unit->pu_TrackBuffer); }

// Any count other than 1 is treated as stereo, so a frame is one or two values in every offset and
// byte count here.
int32_t Channels(const PlayUnit* unit) { return unit->pu_Channels == 1 ? 1 : 2; }

// The tracks the unit renders: from its first one to its end, within the
// project's tracks.
int32_t TrackCount(const PlayUnit* unit) {
  const int32_t end = unit->pu_Project ? std::min(unit->pu_TrackEnd, unit->pu_Project->pi_SampleInfos) : 0;
  int32_t count = std::max(0, end - std::max(0, unit->pu_FirstTrack));
  // Never more tracks than the unit has buffer for.
  const int64_t perTrack = int64_t{std::max(0, unit->pu_RenderLength)} * Channels(unit) * 2;
  // Two channels and 1024 frames take 4096 bytes a track, so a buffer of 12288 bytes caps the
  // count at 3. A length of 0 leaves the count uncapped.
  if (unit->pu_TrackBufferLength > 0 && perTrack > 0)
    count = static_cast<int32_t>(std::min<int64_t>(count, unit->pu_TrackBufferLength / perTrack));
  return count;
}

bool Reverse(const ProjektInfo* projekt) { return projekt->pi_PlaySwitches & PLAYMODE_REVERSE; }

// Reads `frames` frames from `position` at frame `offset` of the block.
bool ReadAt(PlayUnit* unit, int32_t position, int32_t frames, int32_t offset) {
  // Both fields are set first because ReadMediaBlock takes its source position and its place in
  // the block from the unit. It advances the offset but not the position, so the callers set
  // pu_RenderPosition afterwards.
  unit->pu_RenderPosition = position;
  unit->pu_WriteOffset = offset;
  return ReadMediaBlock(unit, frames) != 0;
}

// After the range's end: the abort flag ends a play-once, else the range
// starts again. Range-changed switches are taken first.
void TakeRangeChange(PlayUnit* unit) {
  ProjektInfo* projekt = unit->pu_Project;
  if (projekt->pi_PlaySwitches & PLAYMODE_RANGE_CHANGED) {
    // Cleared before the refresh, which then asks for the range without the reverse switch. Left
    // set, the change would be taken again at the next range end.
    projekt->pi_PlaySwitches &= ~PLAYMODE_RANGE_CHANGED;
    RefreshPlaybackRange(unit);
  }
}

}  // namespace

int64_t MediaTrackBufferBytes(int32_t tracks, int32_t frames, int32_t channels) {
  return int64_t{std::max(0, tracks)} * std::max(0, frames) * (channels == 1 ? 1 : 2) * 2;
}

int16_t* MediaTrackBuffer(PlayUnit* unit, int32_t index) {
  // Index 0 is granted even when the track count is 0, so ClearTrackBuffers can still silence the
  // first buffer.
  if (!unit || !TrackBuffer(unit) || index < 0 || index >= std::max(1, TrackCount(unit))) return nullptr;
  return TrackBuffer(unit) + int64_t{index} * unit->pu_RenderLength * Channels(unit);
}

bool RefreshPlaybackRange(PlayUnit* unit) {
  ProjektInfo* projekt = unit ? unit->pu_Project : nullptr;
  if (!projekt) {
    PlaybackRangeChanged = false;
    if (unit) unit->pu_Flags &= ~PU_RESTART;
    return false;
  }
  // The direction is taken from the project's own switches, since the copy in mode may lose its
  // reverse bit below.
  const bool forward = !Reverse(projekt);
  uint32_t mode = projekt->pi_PlaySwitches;
  if (!(mode & PLAYMODE_RANGE_CHANGED)) mode &= ~PLAYMODE_REVERSE;
  int32_t start = unit->pu_RangeStart;
  int32_t end = unit->pu_RangeEnd;
  GetRangeForPlayMode(projekt, projekt->pi_RangeInfo.ri_Left, projekt->pi_RangeInfo.ri_Right, mode, &start, &end);
  if (start == end) {
    // An empty range is a cursor: play from it to the end (backwards: to 0).
    if (!forward) {
      // With a size of 1000, a cursor at 300 plays 300 down to 0. A cursor at 0 has nothing before
      // it, so the range becomes 0 to 1000.
      end = start == 0 ? projekt->pi_Size : start;
      start = 0;
    } else {
      // A cursor at the very end starts over from 0; otherwise the range would stay empty.
      start = start == projekt->pi_Size ? 0 : start;
      end = projekt->pi_Size;
    }
  }
  unit->pu_RangeStart = start;
  unit->pu_RangeEnd = end;
  int32_t& position = unit->pu_RenderPosition;
  // A position still inside the range is kept, so play carries on through a range edit unless
  // PlaybackRangeChanged or PU_RESTART demands the jump.
  if (position >= end || position < start || PlaybackRangeChanged || (unit->pu_Flags & PU_RESTART)) {
    PlaybackRangeChanged = false;
    unit->pu_Flags &= ~PU_RESTART;
    // Copied because position is a reference to pu_RenderPosition and is overwritten next, while
    // the MIDI relocation needs both ends of the jump.
    const int32_t old = position;
    position = forward ? start : end;
    AudioRelocateMidiOutput(projekt, old, position);
    StopRunningEffects(unit, 0);
    unit->pu_OutputPosition = position;
  }
  return end - start > 0;
}

int32_t ReadMediaSamples(PlayUnit* unit, int32_t values, SampleInfo* track, int16_t* buffer, int64_t position,
                         int32_t index) {
  if (!unit || !unit->pu_Project || !track || !buffer) return 0;
  return ReadObjectSourceSamples(unit->pu_Project, nullptr, values, track, buffer, position, index, true);
}

int32_t ReadMediaBlock(PlayUnit* unit, int32_t frames) {
  if (!unit || !unit->pu_Project || unit->pu_Project->pi_Type != PROJEKT_MEDIA || !TrackBuffer(unit)) return 0;
  // An empty piece counts as success, so the fill functions can pass a rest of 0 without a special
  // case.
  if (frames <= 0) return 1;
  // Never past the block the buffers were made for.
  if (unit->pu_WriteOffset < 0 || unit->pu_WriteOffset + frames > unit->pu_RenderLength) return 0;
  const int32_t channels = Channels(unit);
  const int32_t tracks = TrackCount(unit);
  if (tracks <= 0) return 0;
  for (int32_t i = 0; i < tracks; ++i) {
    SampleInfo* track = GetTrackAtIndex(unit->pu_Project, unit->pu_FirstTrack + i);
    // Position and index count values, not frames: stereo frame 1000 at offset 20 becomes position
    // 2000 and index 40. The position is multiplied in 64 bits so that long media does not
    // overflow. If one track fails, pu_WriteOffset stays where it was.
    if (!ReadMediaSamples(unit, frames * channels, track, MediaTrackBuffer(unit, i),
                          int64_t{unit->pu_RenderPosition} * channels, unit->pu_WriteOffset * channels))
      return 0;
  }
  unit->pu_WriteOffset += frames;
  return 1;
}

void ClearTrackBuffers(PlayUnit* unit, int32_t frames) {
  if (!unit || !TrackBuffer(unit) || frames <= 0) return;
  // Start and length are both limited to the block, which keeps the memset inside each track's own
  // buffer.
  const int32_t from = std::clamp(unit->pu_WriteOffset, 0, unit->pu_RenderLength);
  const int32_t n = std::min(frames, unit->pu_RenderLength - from);
  const int32_t channels = Channels(unit);
  for (int32_t i = 0; i < std::max(1, TrackCount(unit)); ++i)
    std::memset(MediaTrackBuffer(unit, i) + int64_t{from} * channels, 0, static_cast<size_t>(n) * channels * 2);
  unit->pu_WriteOffset += frames;
}

void RepeatTrackValuesForward(PlayUnit* unit, int32_t values, int32_t from, int32_t to) {
  const int32_t limit = unit ? unit->pu_RenderLength * Channels(unit) : 0;
  if (!unit || !TrackBuffer(unit) || values <= 0 || from < 0 || to <= from || to + values > limit) return;
  for (int32_t t = 0; t < std::max(1, TrackCount(unit)); ++t) {
    int16_t* buffer = MediaTrackBuffer(unit, t);
    // Ascending order makes the stretch repeat: with from 20 and to 50, value 80 takes value 50,
    // which was itself copied from 20. A memmove would bring over the old contents instead.
    for (int32_t i = 0; i < values; ++i) buffer[to + i] = buffer[from + i];
  }
}

void RepeatTrackValuesBackward(PlayUnit* unit, int32_t values, int32_t from, int32_t to) {
  const int32_t limit = unit ? unit->pu_RenderLength * Channels(unit) : 0;
  if (!unit || !TrackBuffer(unit) || values <= 0 || to < 0 || from <= to || from + values > limit) return;
  for (int32_t t = 0; t < std::max(1, TrackCount(unit)); ++t) {
    int16_t* buffer = MediaTrackBuffer(unit, t);
    // Descending order does the same towards the start: with from 30 and to 0, value 19 takes
    // value 49, already filled from 79.
    for (int32_t i = values - 1; i >= 0; --i) buffer[to + i] = buffer[from + i];
  }
}

void ShiftBlockDown(PlayUnit* unit, ProjektInfo* /*projekt*/, int32_t shiftBits) {
  if (!unit || !unit->pu_Buffer || !TrackBuffer(unit)) return;
  // pu_BufferLength is in bytes, two to a value; the shorter of device buffer and block limits the
  // copy.
  const int32_t values = std::min(unit->pu_BufferLength / 2, unit->pu_RenderLength * Channels(unit));
  const int32_t shift = std::clamp(shiftBits, 0, 15);
  auto* out = reinterpret_cast<int16_t*>(unit->pu_Buffer);
  const int16_t* in = TrackBuffer(unit);
  for (int32_t i = 0; i < values; ++i) out[i] = static_cast<int16_t>(in[i] >> shift);
}

int32_t FillMediaForward(PlayUnit* unit) {
  if (!unit || !unit->pu_Project) return 0;
  ProjektInfo* projekt = unit->pu_Project;
  const int32_t block = unit->pu_RenderLength;
  const int32_t position = unit->pu_RenderPosition;
  // Strictly less, so a block ending exactly on the range's end goes on below and wraps or aborts
  // now, not one block later.
  if (block < unit->pu_RangeEnd - position) {
    if (!ReadAt(unit, position, block, 0)) return 0;
    unit->pu_RenderPosition = position + block;
    QueuePlayPositions(unit, position, block);
    return 1;
  }
  const int32_t rest = std::max(0, unit->pu_RangeEnd - position);
  if (!ReadAt(unit, position, rest, 0)) return 0;
  unit->pu_RenderPosition = position + rest;
  QueuePlayPositions(unit, position, rest);
  // Has to come before the loop length is worked out, as the refresh can give the range a new
  // start and end.
  TakeRangeChange(unit);
  const int32_t remaining = block - rest;
  const int32_t loop = unit->pu_RangeEnd - unit->pu_RangeStart;
  if ((projekt->pi_PlaySwitches & PLAYMODE_ONCE) || loop <= 0) {
    SetAbortFlag(1);
    // Puts the silence directly behind the last frames read.
    unit->pu_WriteOffset = rest;
    ClearTrackBuffers(unit, remaining);
    return 1;
  }
  const int32_t start = unit->pu_RangeStart;
  AudioRelocateMidiOutput(projekt, unit->pu_RangeEnd, start);
  unit->pu_OutputPosition = start;
  // Example: block 100, range 0 to 30, position 10. The rest is 20 and 80 frames remain. The loop
  // is read once at offset 20, then 50 frames are repeated from offset 50. Two full loops and 20
  // frames are queued, and the next block starts at 20.
  if (remaining / loop >= 1) {
    // A loop shorter than what is left is read once and repeated.
    if (!ReadAt(unit, start, loop, rest)) return 0;
    const int32_t channels = Channels(unit);
    RepeatTrackValuesForward(unit, (remaining - loop) * channels, rest * channels, (rest + loop) * channels);
    for (int32_t i = 0; i < remaining / loop; ++i) QueuePlayPositions(unit, start, loop);
    QueuePlayPositions(unit, start, remaining % loop);
    unit->pu_RenderPosition = start + remaining - loop * (remaining / loop);
  } else {
    if (!ReadAt(unit, start, remaining, rest)) return 0;
    QueuePlayPositions(unit, start, remaining);
    unit->pu_RenderPosition = start + remaining;
  }
  // The repeat copies do not move the offset, so the full block is recorded here.
  unit->pu_WriteOffset = block;
  return 1;
}

int32_t FillMediaBackward(PlayUnit* unit) {
  if (!unit || !unit->pu_Project) return 0;
  ProjektInfo* projekt = unit->pu_Project;
  const int32_t block = unit->pu_RenderLength;
  const int32_t position = unit->pu_RenderPosition;
  const int32_t left = std::max(0, position - unit->pu_RangeStart);
  // Backwards, the position is the exclusive upper end of what is still to play: position 500 with
  // a block of 100 reads frames 400 to 499.
  if (block <= left) {
    if (!ReadAt(unit, position - block, block, 0)) return 0;
    QueuePlayPositions(unit, position, block);
    unit->pu_RenderPosition = position - block;
    return 1;
  }
  // What is left of the range goes to the block's end: the reversed block
  // starts with it.
  const int32_t remaining = block - left;
  if (!ReadAt(unit, unit->pu_RangeStart, left, remaining)) return 0;
  QueuePlayPositions(unit, position, left);
  // Set before the range change is taken, so that the refresh judges the position actually
  // reached.
  unit->pu_RenderPosition = unit->pu_RangeStart;
  TakeRangeChange(unit);
  const int32_t loop = unit->pu_RangeEnd - unit->pu_RangeStart;
  if ((projekt->pi_PlaySwitches & PLAYMODE_ONCE) || loop <= 0) {
    SetAbortFlag(1);
    // The silence belongs at the front of the block, which is heard last once the block is
    // reversed. ClearTrackBuffers starts at the offset, hence the 0.
    unit->pu_WriteOffset = 0;
    ClearTrackBuffers(unit, remaining);
    unit->pu_WriteOffset = block;
    return 1;
  }
  const int32_t end = unit->pu_RangeEnd;
  AudioRelocateMidiOutput(projekt, unit->pu_RangeStart, end);
  unit->pu_OutputPosition = end;
  // Example: block 100, range 0 to 30, position 20. Frames 0 to 19 sit at offset 80, the loop is
  // read at offset 50 and repeated down to offset 0. After two loops and 20 frames the position is
  // 10.
  if (remaining / loop >= 1) {
    if (!ReadAt(unit, unit->pu_RangeStart, loop, remaining - loop)) return 0;
    const int32_t channels = Channels(unit);
    RepeatTrackValuesBackward(unit, (remaining - loop) * channels, loop * channels, 0);
    for (int32_t i = 0; i < remaining / loop; ++i) QueuePlayPositions(unit, end, loop);
    QueuePlayPositions(unit, end, remaining % loop);
    unit->pu_RenderPosition = end - remaining % loop;
  } else {
    if (!ReadAt(unit, end - remaining, remaining, 0)) return 0;
    QueuePlayPositions(unit, end, remaining);
    unit->pu_RenderPosition = end - remaining;
  }
  unit->pu_WriteOffset = block;
  return 1;
}
