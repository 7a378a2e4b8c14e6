/*
 * Renders one device block per call: RenderUnifiedBlock builds a request from the unit,
 * RenderBlockToDevice fills the bus forwards or backwards and delivers device samples, and the new
 * position returns to the unit. The fill methods cut a block into stretches where the play range
 * ends, loops or changes. PrepareDeviceBuffer mixes a stretch directly or through the first master
 * chain, whose fill requests MasterChainFill answers. RefreshUnifiedRange runs at the start of
 * each block and picks up changes announced through the globals below.
 */
#include "audio/output/UnifiedOutput.h"

#include <algorithm>
#include <cstring>

#include "audio/output/AudioEngine.h"
#include "audio/output/AudioServices.h"
#include "audio/output/InputRing.h"
#include "audio/output/MasterChains.h"
#include "audio/output/MixerStrips.h"
#include "audio/output/PeakMeters.h"
#include "audio/output/RenderRequest.h"
#include "audio/output/SampleFormats.h"
#include "audio/output/TrackMixing.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "core/log/Logger.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

// -1 means none. RenderUnifiedBlock uses it up once it lies strictly inside the range; until then
// it stays pending.
int32_t PendingPlayStart = -1;
// Overrides the range of every play mode with the whole project, from 0 to pi_Size.
bool PlayWholeProject = false;
// Also the length of the part played after a range edge, in modes 512 and 1024.
int32_t PreRollSamples = 0;
// Makes the next RefreshUnifiedRange jump to the beginning of the range, or to its end when
// playing backwards; that call clears it.
bool PlaybackRangeChanged = false;

namespace {

ProjektInfo* currentPlaybackProject = nullptr;

bool FloatEngine() { return AudioEngineFormat == AUDIO_FORMAT_FLOAT; }

}  // namespace

void SetCurrentPlaybackProject(ProjektInfo* projekt) { currentPlaybackProject = projekt; }

// Raises the flag only for the project that is playing, but returns the playing project in either
// case; it may be null.
ProjektInfo* MarkCurrentProjectChanged(ProjektInfo* projekt) {
  if (projekt && projekt == currentPlaybackProject) PlaybackRangeChanged = true;
  return currentPlaybackProject;
}

// Modes 128 and 136 leave start and end untouched when no object is set, so the caller must fill
// them beforehand. Example with left 1000, right 5000, size 6000 and PreRollSamples 2000: mode 512
// gives 1000 to 3000, 1024 gives 5000 to 6000, 2048 gives 0 to 1000 and 4096 gives 3000 to 5000.
void GetRangeForPlayMode(ProjektInfo* projekt, int32_t left, int32_t right, uint32_t mode, int32_t* start,
                         int32_t* end) {
  const int32_t size = projekt ? projekt->pi_Size : 0;
  const int32_t low = std::min(left, right);
  const int32_t high = std::max(left, right);
  // Tested as a bit before the switch, because the switch compares the whole mode word and one
  // extra bit would lead to the default.
  if (mode & PLAYMODE_RANGE_CHANGED) {
    if (mode & PLAYMODE_REVERSE) {
      *start = high;
      *end = size;
    } else {
      *start = 0;
      *end = low;
    }
    return;
  }
  switch (mode) {
    case 1: *start = 0; *end = size; return;
    case 128:
    case 136: {
      PlayListEntry* object = projekt ? projekt->pi_PlayPLE[0] : nullptr;
      if (!object) return;
      *start = object->ple_StartZeit;
      *end = object->ple_EndZeit;
      return;
    }
    case 512: *start = left; *end = std::min(size, left + PreRollSamples); return;
    case 1024: *start = high; *end = std::min(size, right + PreRollSamples); return;
    case 2048:
    case 8192: *start = std::max(0, left - PreRollSamples); *end = low; return;
    case 4096: *start = std::max(0, right - PreRollSamples); *end = right; return;
    default: *start = low; *end = high; return;
  }
}

// Works out the range anew, moves the position into it and stores the range in the unit, from
// which the next request is built. Returns whether the range has any length. A rate of 0 counts as
// forward but leaves the reverse switch as it is.
bool RefreshUnifiedRange(PlayUnit* unit, UnifiedRenderRequest* request) {
  ProjektInfo* projekt = request ? request->urr_Projekt : nullptr;
  if (!projekt || !unit) {
    PlaybackRangeChanged = false;
    if (unit) unit->pu_Flags &= ~PU_RESTART;
    return false;
  }
  const bool forward = request->urr_Rate >= 0;
  if (!forward)
    projekt->pi_PlaySwitches |= PLAYMODE_REVERSE;
  else if (request->urr_Rate > 0)
    projekt->pi_PlaySwitches &= ~PLAYMODE_REVERSE;
  uint32_t mode = unit->pu_ProjectFlags;
  // The reverse bit means something only together with PLAYMODE_RANGE_CHANGED; left in, it would
  // keep the mode from matching its case.
  if (!(mode & PLAYMODE_RANGE_CHANGED)) mode &= ~PLAYMODE_REVERSE;
  int32_t start = request->urr_PlayStart;
  int32_t end = request->urr_PlayEnd;
  GetRangeForPlayMode(projekt, request->urr_RangeLeft, request->urr_RangeRight, mode, &start, &end);
  // An empty range is a mere position. With size 10000 and both edges at 4000, forward plays 4000
  // to 10000 and backward 0 to 4000. At the limit, 10000 forward or 0 backward, the whole project
  // is played.
  if (start != end) {
    request->urr_PlayStart = start;
    request->urr_PlayEnd = end;
  } else if (!forward) {
    request->urr_PlayStart = 0;
    request->urr_PlayEnd = start == 0 ? projekt->pi_Size : start;
  } else {
    request->urr_PlayStart = start == projekt->pi_Size ? 0 : start;
    request->urr_PlayEnd = projekt->pi_Size;
  }
  if (PlayWholeProject) {
    request->urr_PlayStart = 0;
    request->urr_PlayEnd = projekt->pi_Size;
  }
  int32_t& position = request->urr_Position;
  // The end itself counts as outside, so a forward position that has reached it goes back to the
  // start.
  if (position >= request->urr_PlayEnd || position < request->urr_PlayStart)
    position = forward ? request->urr_PlayStart : request->urr_PlayEnd;
  if (PlaybackRangeChanged || (unit->pu_Flags & PU_RESTART)) {
    PlaybackRangeChanged = false;
    unit->pu_Flags &= ~PU_RESTART;
    position = forward ? request->urr_PlayStart : request->urr_PlayEnd;
    // The effects start again with the sound they get from here.
    StopRunningEffects(unit, 0);
  }
  unit->pu_RangeStart = request->urr_PlayStart;
  unit->pu_RangeEnd = request->urr_PlayEnd;
  return request->urr_PlayEnd - request->urr_PlayStart > 0;
}

// Puts `frames` frames from project position `position` on the bus at frame `offset`. `owner` and
// `fill` live on this call's stack, so the chain may use them only until it returns.
int32_t PrepareDeviceBuffer(PlayUnit* unit, UnifiedRenderRequest* request, void* bus, void* trackMix,
                            void* objectBuffer, int32_t position, int32_t frames, int32_t offset, int32_t meterIndex) {
  if (!unit || !request) return 0;
  ProjektInfo* projekt = request->urr_Projekt;
  if (!AudioHasMasterInputChain(projekt))
    return MixAllTracks(unit, request, bus, trackMix, objectBuffer, position, frames, offset, meterIndex);
  // The first master chain takes the block and pulls the tracks itself.
  MasterFillOwner owner{unit, request, trackMix, objectBuffer, meterIndex, request->urr_Rate > 0};
  const int32_t format = FloatEngine() ? CHAIN_FORMAT_FLOAT_STEREO : CHAIN_FORMAT_INT16_STEREO;
  const int32_t frameBytes = FloatEngine() ? 8 : 4;
  MasterFillRequest fill{0, &owner, format, nullptr, 0, position};
  auto* destination = static_cast<uint8_t*>(bus) + int64_t{offset} * frameBytes;
  if (AudioRunMasterInputChain(projekt, format, destination, frames * frameBytes, &fill) < 0) {
    TraceLog("%s(%ld) PrepareDeviceBuffer: the master chain failed\n", "Unioutp", static_cast<long>(__LINE__));
    return 0;
  }
  return 1;
}

// Returns 1 when filled, 0 for an unusable request or a failed mix, -1 for an unknown format.
// mfr_Position moves on only after full success, ready for the next pull.
int32_t MasterChainFill(MasterFillRequest* fill) {
  if (!fill || fill->mfr_Kind != 0 || !fill->mfr_Owner) return 0;
  int32_t frameBytes = 0;
  if (fill->mfr_Format == CHAIN_FORMAT_INT16_STEREO) frameBytes = 4;
  else if (fill->mfr_Format == CHAIN_FORMAT_FLOAT_STEREO) frameBytes = 8;
  else return -1;
  const MasterFillOwner& owner = *fill->mfr_Owner;
  PlayUnit* unit = owner.mfo_Unit;
  if (!unit || !fill->mfr_Destination || fill->mfr_Bytes < 0) return 0;
  auto* destination = static_cast<uint8_t*>(fill->mfr_Destination);
  // The tracks add to what is there, so the destination has to start from zero.
  std::memset(destination, 0, static_cast<size_t>(fill->mfr_Bytes));
  // The track buffers hold one device buffer of frames.
  const int32_t perFrame = std::max(1, unit->pu_Channels * unit->pu_BytesPerSample);
  // Example: a buffer of 8192 bytes with 2 channels of 2 bytes holds 2048 frames, so a request for
  // 5000 frames runs as 2048, 2048 and 904. The lower bound of 1 keeps the loop moving.
  const int32_t chunkLimit = std::max(1, unit->pu_BufferLength / perFrame);
  int32_t left = fill->mfr_Bytes / frameBytes;
  int32_t position = fill->mfr_Position;
  while (left > 0) {
    const int32_t chunk = std::min(left, chunkLimit);
    if (!MixAllTracks(unit, owner.mfo_Request, destination, owner.mfo_TrackMix, owner.mfo_ObjectBuffer, position,
                      chunk, 0, owner.mfo_MeterIndex))
      return 0;
    if (!owner.mfo_Forward)
      ReverseSampleBlock(frameBytes == 8 ? OUTPUT_FORMAT_INT32 : OUTPUT_FORMAT_INT16, destination, 2 * chunk, 2);
    destination += int64_t{chunk} * frameBytes;
    position += chunk;
    left -= chunk;
  }
  fill->mfr_Position = position;
  return 1;
}

namespace {

// Clearing comes first because tracks and sends add up, and because frames that no stretch fills
// must stay silent. The fill methods read the position and range only after this call, since the
// refresh may move them.
void BeginBlock(PlayUnit* unit, UnifiedRenderRequest* request, void* bus, int32_t frames, int32_t meterIndex) {
  ClearStereoBuffer(bus, frames, 0);
  ClearAuxSendBuffers(request->urr_Projekt, frames);
  ResetTrackPeaks(request, request->urr_Projekt, meterIndex);
  RefreshUnifiedRange(unit, request);
}

// 0x3e adds the aux returns for the 16-bit bus; the float bus already got them at the end of each
// MixAllTracks.
int32_t FinishBlock(PlayUnit* unit, UnifiedRenderRequest* request, void* bus, int32_t frames, int32_t meterIndex) {
  ProcessMasterOutput(unit, request, bus, nullptr, frames, 0, meterIndex, FloatEngine() ? 0x3c : 0x3e);
  return 1;
}

}  // namespace

// Returns 0 on failure, 2 when the rest of the block fits before the range end, and 1 when the
// unit had already ended or the block ended or looped inside. The new position is written back
// only if no stretch fails.
int32_t FillBlockForward(PlayUnit* unit, UnifiedRenderRequest* request, void* bus, void* /*floatBus*/,
                         void* trackMix, void* objectBuffer, int32_t frames, int32_t meterIndex) {
  BeginBlock(unit, request, bus, frames, meterIndex);
  // An ended unit still sends the cleared bus through the master, so effects there can ring out.
  if (unit->pu_EndState != 0) return FinishBlock(unit, request, bus, frames, meterIndex);
  const double tempo = AudioProjectTempoFactor(request->urr_Projekt);
  int32_t p = request->urr_Position;
  int32_t done = 0;
  int32_t result = 1;
  // Only the step into the post-roll takes another pass; the other paths leave the loop. The limit
  // bounds the passes in any case.
  for (int32_t guard = 0; guard < 64; ++guard) {
    const int32_t left = request->urr_PlayEnd - p;
    if (left >= frames - done) {
      if (!PrepareDeviceBuffer(unit, request, bus, trackMix, objectBuffer, p, frames - done, done, meterIndex))
        return 0;
      QueuePlayPositions(unit, p, static_cast<int32_t>((frames - done) * tempo));
      // The position counts project samples, the block device frames: at tempo 1.5, 512 frames
      // move it by 768. Fractions are cut off.
      p += static_cast<int32_t>((frames - done) * tempo);
      result = 2;
      // A range that ends exactly with the block ends here: the next block
      // would find the position at the end and start the range again.
      if (left == frames - done && !(unit->pu_ProjectFlags & (PLAYMODE_AROUND | PLAYMODE_RANGE_CHANGED)) &&
          (unit->pu_ProjectFlags & PLAYMODE_ENDING))
        unit->pu_EndState = 1;
      break;
    }
    if (left > 0) {
      QueuePlayPositions(unit, p, left);
      if (!PrepareDeviceBuffer(unit, request, bus, trackMix, objectBuffer, p, left, done, meterIndex)) return 0;
      done += left;
    }
    // The run up to the range is over. The refresh puts the proper range into the request, and the
    // loop code below then continues at its start.
    if (unit->pu_ProjectFlags & PLAYMODE_RANGE_CHANGED) {
      unit->pu_ProjectFlags &= ~PLAYMODE_RANGE_CHANGED;
      RefreshUnifiedRange(unit, request);
    }
    if (unit->pu_ProjectFlags & PLAYMODE_AROUND) {
      // The pre-roll is over: the part after the range follows in this block.
      unit->pu_ProjectFlags = PLAYMODE_POST_ROLL;
      // -1 lies before any range start, so the refresh moves the position to the start of the new
      // range.
      request->urr_Position = -1;
      RefreshUnifiedRange(unit, request);
      p = request->urr_Position;
      continue;
    }
    if (unit->pu_ProjectFlags & PLAYMODE_ENDING) {
      unit->pu_EndState = 1;
      break;
    }
    // Loop: the rest of the block repeats the range from its start.
    const int32_t s = request->urr_PlayStart;
    AudioRelocateMidiOutput(request->urr_Projekt, request->urr_PlayEnd, s);
    StopRunningEffects(unit, EFFECTS_KEEP_OBJECT_STATE);
    const int32_t loop = request->urr_PlayEnd - s;
    const int32_t rest = frames - done;
    p = s;
    // An empty range cannot loop; the rest of the block stays silent.
    if (loop <= 0) break;
    // A loop shorter than the rest is rendered once and copied. Example: range 1000 to 1100, 50 of
    // 512 frames done, rest 462. One loop goes to frame 50, the copy fills the other 362 frames,
    // four full passes and one of 62 are queued, and the position becomes 462 + 1000 - 400 = 1062.
    if (rest / loop >= 1) {
      if (!PrepareDeviceBuffer(unit, request, bus, trackMix, objectBuffer, p, loop, done, meterIndex)) return 0;
      // Relies on the front-to-back copy: source and target overlap by design, and so the one loop
      // repeats to the end of the block.
      CopyFramesForward(bus, rest - loop, done, done + loop);
      for (int32_t i = 0; i < rest / loop; ++i) QueuePlayPositions(unit, s, loop);
      if (rest % loop) QueuePlayPositions(unit, s, rest % loop);
      p = rest + s - loop * (rest / loop);
    } else {
      if (!PrepareDeviceBuffer(unit, request, bus, trackMix, objectBuffer, p, rest, done, meterIndex)) return 0;
      QueuePlayPositions(unit, p, rest);
      p += static_cast<int32_t>(rest * tempo);
    }
    break;
  }
  request->urr_Position = p;
  FinishBlock(unit, request, bus, frames, meterIndex);
  return result;
}

// The position is the upper edge of what comes next; stretches are rendered in project order and
// RenderBlockToDevice reverses the whole block. Example: range 1000 to 5000, position 1200, 512
// frames. 1000 to 1200 goes to frame 312, 4688 to 5000 to frame 0, and the position becomes 4688.
// Reversed, this plays from 1200 down to 1000, then from 5000 down to 4688.
int32_t FillBlockBackward(PlayUnit* unit, UnifiedRenderRequest* request, void* bus, void* /*floatBus*/,
                          void* trackMix, void* objectBuffer, int32_t frames, int32_t meterIndex) {
  BeginBlock(unit, request, bus, frames, meterIndex);
  if (unit->pu_EndState != 0) return FinishBlock(unit, request, bus, frames, meterIndex);
  int32_t p = request->urr_Position;
  const int32_t s = request->urr_PlayStart;
  const int32_t e = request->urr_PlayEnd;
  const int32_t left = p - s;
  int32_t result = 1;
  if (left < frames) {
    // The block is reversed afterwards, so what is played first lies at its end.
    QueuePlayPositions(unit, p, left);
    if (left > 0 &&
        !PrepareDeviceBuffer(unit, request, bus, trackMix, objectBuffer, s, left, frames - left, meterIndex))
      return 0;
    p = s;
    // Playing once ends here; the frames before the stretch stay silent and, after the reversal,
    // follow it.
    if (unit->pu_ProjectFlags & PLAYMODE_ONCE) {
      unit->pu_EndState = 1;
    } else {
      const int32_t loop = e - s;
      const int32_t rest = frames - left;
      if (loop > 0 && rest / loop >= 1) {
        if (!PrepareDeviceBuffer(unit, request, bus, trackMix, objectBuffer, s, loop, rest - loop, meterIndex))
          return 0;
        p = e + loop * (rest / loop) - rest;
      } else if (loop > 0) {
        QueuePlayPositions(unit, e, rest);
        p = e - rest;
        if (!PrepareDeviceBuffer(unit, request, bus, trackMix, objectBuffer, p, rest, 0, meterIndex)) return 0;
      }
    }
    if (unit->pu_ProjectFlags & PLAYMODE_RANGE_CHANGED) {
      unit->pu_ProjectFlags &= ~PLAYMODE_RANGE_CHANGED;
      RefreshUnifiedRange(unit, request);
    }
  } else {
    QueuePlayPositions(unit, p, frames);
    p -= frames;
    if (!PrepareDeviceBuffer(unit, request, bus, trackMix, objectBuffer, p, frames, 0, meterIndex)) return 0;
    result = 2;
  }
  request->urr_Position = p;
  FinishBlock(unit, request, bus, frames, meterIndex);
  return result;
}

// Without a float bus the device buffer itself is the bus, so no conversion follows. After a
// failed fill the remaining steps are skipped and 0 is returned.
int32_t RenderBlockToDevice(UnifiedRenderRequest* request, PlayUnit* unit, void* deviceBuffer, void* floatBus,
                            void* trackMix, void* objectBuffer, int32_t frames, int32_t meterIndex) {
  const bool floatBusUsed = FloatEngine() && floatBus;
  void* bus = floatBusUsed ? floatBus : deviceBuffer;
  int32_t result;
  if (request->urr_Rate >= 0) {
    result = FillBlockForward(unit, request, bus, floatBus, trackMix, objectBuffer, frames, meterIndex);
  } else {
    result = FillBlockBackward(unit, request, bus, floatBus, trackMix, objectBuffer, frames, meterIndex);
    // Reversed before the output chain, so its effects get the sound in the order it is heard.
    // Float values move as 32-bit units, since reversing depends only on their size.
    if (result)
      ReverseSampleBlock(floatBusUsed ? OUTPUT_FORMAT_INT32
                                      : (request->urr_OutputFormat == OUTPUT_FORMAT_INT24 ? OUTPUT_FORMAT_INT24
                                                                                           : OUTPUT_FORMAT_INT16),
                         bus, 2 * frames, 2);
  }
  // The second master chain runs over every finished block.
  if (result)
    AudioRunMasterOutputChain(request->urr_Projekt, floatBusUsed ? CHAIN_FORMAT_FLOAT_STEREO : CHAIN_FORMAT_INT16_STEREO,
                              bus, frames * (floatBusUsed ? 8 : 4));
  if (result && floatBusUsed) ConvertBusToDevice(request, deviceBuffer, bus, frames);
  return result;
}

// On a failed render the unit's positions and sample count stay as they were, so the block does
// not count as played.
int32_t RenderUnifiedBlock(PlayUnit* unit, int32_t meterIndex) {
  if (!unit || !unit->pu_Project) return 0;
  ProjektInfo* projekt = unit->pu_Project;
  MixMaster* master = GetMixMaster(projekt);
  if (!master) return 0;
  UnifiedRenderRequest request{};
  request.urr_Position = unit->pu_RenderPosition;
  request.urr_Projekt = projekt;
  request.urr_PlayStart = unit->pu_RangeStart;
  request.urr_PlayEnd = unit->pu_RangeEnd;
  request.urr_RangeLeft = projekt->pi_RangeInfo.ri_Left;
  request.urr_RangeRight = projekt->pi_RangeInfo.ri_Right;
  // Changes only this request; the project's own range keeps its left edge, and the next block
  // reads that again.
  if (PendingPlayStart != -1 && PendingPlayStart > request.urr_RangeLeft &&
      PendingPlayStart < request.urr_RangeRight) {
    request.urr_RangeLeft = PendingPlayStart;
    PendingPlayStart = -1;
  }
  request.urr_Rate = PlaybackRate;
  request.urr_FirstTrack = unit->pu_FirstTrack;
  request.urr_TrackEnd = unit->pu_TrackEnd;
  request.urr_OutputFormat = unit->pu_OutputFormat;
  request.urr_OutputDevice = unit->pu_DeviceID;
  // The bounds test guards the peak arrays. Cleared here, the peaks are filled again by
  // ProcessMasterOutput at the end of the block.
  if (meterIndex >= 0 && meterIndex < kPeakSlots) master->mm_PeakLeft[meterIndex] = master->mm_PeakRight[meterIndex] = 0;
  AdvanceInputRings(unit, projekt);
  if (!RenderBlockToDevice(&request, unit, unit->pu_Buffer, unit->pu_FinalBuffer, unit->pu_MixBuffer,
                           unit->pu_TrackBuffer, unit->pu_RenderLength, meterIndex))
    return 0;
  const double tempo = AudioProjectTempoFactor(projekt);
  // pu_OutputPosition counts device frames, the range project samples. Example at tempo 2, range
  // 1000 to 5000, output position 2400, length 512: 2 * 2912 passes 5000, with 100 frames left
  // before the end at 2500. The other 412 follow the start at 500, which gives 912.
  if (tempo > 0 && tempo * (unit->pu_OutputPosition + unit->pu_RenderLength) > unit->pu_RangeEnd) {
    unit->pu_OutputPosition = unit->pu_RenderLength -
                              static_cast<int32_t>(unit->pu_RangeEnd / tempo - unit->pu_OutputPosition) +
                              static_cast<int32_t>(unit->pu_RangeStart / tempo);
    if (unit->pu_EndState == 4) unit->pu_EndState = 1;
  } else {
    unit->pu_OutputPosition += unit->pu_RenderLength;
  }
  unit->pu_RenderPosition = request.urr_Position;
  // Runs on through loops and jumps, unlike the two positions; the queued clip peaks carry it as
  // their time.
  unit->pu_RenderedSamples += unit->pu_RenderLength;
  return 1;
}
