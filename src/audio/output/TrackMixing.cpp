/*
 * Mixes a project's tracks into the bus for one stretch of frames, then runs the master section
 * with its meters. MixAllTracks takes the tracks in list order, each through an activity check,
 * clearing, object rendering, strip, sends and metering before it reaches the bus. All tracks
 * share one track mix buffer, so a mono pair needs its left track directly before its right one:
 * the left half waits there until the right track adds both. Silence marks on tracks and unit skip
 * the strips while nothing sounds. The clip counters are shared and reset between steps, so the
 * order of calls matters.
 */
#include "audio/output/TrackMixing.h"

#include "audio/output/AudioServices.h"

#include <algorithm>
#include <cmath>

#include "audio/output/AudioEngine.h"
#include "audio/output/AudioServices.h"
#include "audio/output/MixerStrips.h"
#include "audio/output/ObjectRender.h"
#include "audio/output/PeakMeters.h"
#include "audio/output/RenderRequest.h"
#include "audio/output/SampleFormats.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "core/system/Requesters.h"
#include "model/records/ViewServices.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

// Left and right. -200 lies below the lowest level ProcessMasterOutput computes, so the first
// measurement replaces it.
float MasterPeakHoldDb[2] = {-200.0f, -200.0f};

namespace {

// The walk returns false to stop early, as RenderTrackObjects does after a failed object.
template <typename Walk>
void ForEachObject(SampleInfo* track, Walk walk) {
  for (PlayListEntry* object : SafeObjectsOf(track))
    if (!walk(object)) return;
}

// Counts along the list, so each lookup costs a walk; null when the index is negative or past the
// end.
SampleInfo* TrackAt(ProjektInfo* projekt, int32_t index) {
  int32_t i = 0;
  for (SampleInfo* track : TracksOf(projekt))
    if (i++ == index) return track;
  return nullptr;
}

SampleInfo* NeighbourTrack(SampleInfo* track, bool next) {
  return TrackOfNode(next ? NextNode(&track->si_MinNode) : PrevNode(&track->si_MinNode));
}

bool PlaySelectedOnly(const ProjektInfo* projekt) { return projekt->pi_PlaySwitches & PLAY_SELECTED_OBJECTS_ONLY; }

// Mute wins over solo. The excluded flag counts only while the track's own solo flag is off.
bool MutedOrExcluded(const SampleInfo* track) {
  return (track->si_TrackFlags & TRACKFLAG_MUTED) ||
         ((track->si_TrackFlags & TRACKFLAG_SOLO_EXCLUDED) && !(track->si_TrackFlags & TRACKFLAG_SOLO));
}

// Turns the clips counted since the last reset into peak marks and resets the counters, so the
// next step's clips are counted apart. With meterIndex -1 no marks are set, but the counters are
// still reset.
void MarkClips(SampleInfo* track, int32_t meterIndex) {
  if (meterIndex != -1) {
    if (ClipCountLeft) track->si_OutputPeakLevel = kClippedPeak;
    if (ClipCountRight) track->si_OutputPeakLevelRight = kClippedPeak;
  }
  ClipCountLeft = ClipCountRight = 0;
}

}  // namespace

// Missing arguments count as silenced. With selected objects only, mute and solo are ignored, so a
// selected object on a muted track is still rendered.
bool IsTrackSilencedBySolo(ProjektInfo* projekt, SampleInfo* track) {
  if (!projekt || !track) return true;
  if (PlaySelectedOnly(projekt)) return false;
  return MutedOrExcluded(track);
}

bool TrackNeedsRendering(UnifiedRenderRequest* request, SampleInfo* track) {
  return request && request->urr_Projekt && track && !IsTrackSilencedBySolo(request->urr_Projekt, track) &&
         track->si_PlayListEntries > 0;
}

// A stereo track answers for itself. A mono track answers for its pair: it feeds the bus when it
// or its partner sounds, so a muted right track still lets the left one through. Without a pair
// flag or a neighbour a mono track does not feed the bus.
bool TrackFeedsBus(ProjektInfo* projekt, SampleInfo* track) {
  if (!projekt || !track) return false;
  auto sounds = [&](SampleInfo* t) { return t && !IsTrackSilencedBySolo(projekt, t) && t->si_PlayListEntries > 0; };
  if (track->si_Channels == 2) return sounds(track);
  SampleInfo* partner = nullptr;
  if (track->si_Kind & SF_PAIR_LEFT) partner = NeighbourTrack(track, true);
  if (track->si_Kind & SF_PAIR_RIGHT) partner = NeighbourTrack(track, false);
  return partner && (sounds(track) || sounds(partner));
}

// BeginBlock calls this once a block, because MixAllTracks only raises the peaks over the block's
// stretches. A negative index leaves them alone.
void ResetTrackPeaks(UnifiedRenderRequest* /*request*/, ProjektInfo* projekt, int32_t meterIndex) {
  if (!projekt || meterIndex < 0) return;
  for (SampleInfo* track : TracksOf(projekt)) track->si_OutputPeakLevel = track->si_OutputPeakLevelRight = 0;
}

// The pointer leads into the track's own record, so it is valid only as long as the track.
MixChannelRecord* GetMixTrackPtr(ProjektInfo* projekt, int32_t index) {
  SampleInfo* track = projekt && index >= 0 ? TrackAt(projekt, index) : nullptr;
  if (!track) {
    ShowInternalError("GetMixTrackPtr fails!", "Unioutp", __LINE__);
    return nullptr;
  }
  return &track->si_MixChannel;
}

// Sets ACTIVITY_COVERED and returns 1 only when the object alone fills the block. 0 means no
// touch, which leaves the mark as it was, or a partial touch, which clears it. Example: an object
// from 1000 to 5000 with a fade-in of 200 and a fade-out of 500 is steady from 1200 to 4500; a
// block from 1200 to 1712 is covered, one from 1100 to 1612 clears the mark.
int32_t ObjectTouchesBlock(PlayUnit* /*unit*/, ProjektInfo* projekt, PlayListEntry* object, SampleInfo* /*track*/,
                           int32_t blockEnd, int32_t position, uint32_t* activity) {
  // The answer stays in bit 0 of ple_TailState, and blocks without a requery use it from there.
  if (*activity & ACTIVITY_REQUERY_TAILS) {
    if (AudioObjectChainRingsOn(object))
      object->ple_TailState |= 1;
    else
      object->ple_TailState &= ~1u;
  }
  if (PlaySelectedOnly(projekt) && object != projekt->pi_PlayPLE[0] && object != projekt->pi_PlayPLE[1]) return 0;
  int32_t end = object->ple_TempEndZeit;
  // The next object cuts this one off at its start, unless its PLE_OVERLAP_START flag lets the two
  // sound together.
  if (PlayListEntry* next = NextObject(object))
    if (next->ple_StartZeit < end && !(next->ple_Flags & PLE_OVERLAP_START)) end = next->ple_StartZeit;
  // A tail is heard past the end: the object covers no block there.
  const int32_t objectEnd = (object->ple_TailState & 1) ? end + EffectTailSamples : end;
  // Both ranges are half open: a block that ends where the object starts does not touch it.
  if (blockEnd <= object->ple_StartZeit || position >= objectEnd) return 0;
  SampleInfo* source = object->ple_SourceSample;
  if (!source || (source->si_Kind & kNotAudioKinds)) return 0;
  const int32_t fadeInEnd = object->ple_StartZeit + object->ple_TempStartOffset;
  const int32_t fadeOutStart = end - object->ple_TempEndOffset;
  // Only a block that lies wholly in the steady part, unmuted and read as it
  // is, may overwrite the track mix: the object alone fills every frame.
  const bool steady = position >= fadeInEnd && blockEnd <= std::min(fadeOutStart, objectEnd) &&
                      !(object->ple_Flags & PLE_MUTED);
  if (steady) {
    *activity |= ACTIVITY_COVERED;
    return 1;
  }
  *activity &= ~ACTIVITY_COVERED;
  return 0;
}

// The mark can survive only when exactly one object overlaps the block. For a muted or excluded
// track it stays clear, so MixAllTracks zeroes that track's channel; otherwise its partner would
// reach the bus together with old samples.
void MarkTrackActivity(PlayUnit* unit, ProjektInfo* projekt, SampleInfo* track, int32_t position, int32_t frames,
                       uint32_t* activity) {
  *activity &= ~ACTIVITY_COVERED;
  if (!PlaySelectedOnly(projekt) && MutedOrExcluded(track)) return;
  views::UpdateObjectOverlapRanges(projekt, track);
  // Every object that touches the block has its say; one that only partly
  // covers it clears the mark, so two objects in one block never overwrite.
  int32_t touching = 0;
  ForEachObject(track, [&](PlayListEntry* object) {
    const int32_t blockEnd = position + frames;
    const bool overlaps = blockEnd > object->ple_StartZeit && position < object->ple_TempEndZeit;
    if (overlaps) ++touching;
    ObjectTouchesBlock(unit, projekt, object, track, blockEnd, position, activity);
    return true;
  });
  if (touching != 1) *activity &= ~ACTIVITY_COVERED;
}

// A silenced track is a success with nothing rendered. 0 stands for a missing project or a failed
// object; the objects after a failed one are not rendered.
int32_t RenderTrackObjects(PlayUnit* unit, UnifiedRenderRequest* request, SampleInfo* track, void* objectBuffer,
                           void* trackMix, int32_t position, int32_t frames, int32_t offset, bool overwrite) {
  ProjektInfo* projekt = request ? request->urr_Projekt : nullptr;
  if (!projekt) return 0;
  if (IsTrackSilencedBySolo(projekt, track)) return 1;
  // The crossfades follow the objects' latest places.
  views::UpdateObjectOverlapRanges(projekt, track);
  int32_t result = 1;
  ForEachObject(track, [&](PlayListEntry* object) {
    if (!RenderObject(unit, request, object, track, objectBuffer, trackMix, frames, offset, position, overwrite)) {
      result = 0;
      return false;
    }
    return true;
  });
  return result;
}

// The order shapes the sound: phase, plug-ins, strip, each working in place on the result before
// it. The offset counts frames of two values, so at offset 100 the strip starts at value 200.
// InvertLeftChannel takes the offset itself and therefore gets the start of the buffer.
void ProcessTrackChain(ProjektInfo* projekt, int32_t trackIndex, int32_t channels, SampleInfo* track, void* trackMix,
                       int32_t /*position*/, int32_t frames, int32_t offset) {
  if (track->si_TrackFlags & TRACKFLAG_PHASE) InvertLeftChannel(trackMix, offset, frames);
  AudioRunTrackPlugInChain(projekt, track, static_cast<uint8_t*>(trackMix) + int64_t{offset} * EngineFrameBytes(),
                           frames * EngineFrameBytes());
  if (AudioEngineFormat == AUDIO_FORMAT_INT16)
    TrackStrip16(projekt, trackIndex, channels, track, static_cast<int16_t*>(trackMix) + 2 * int64_t{offset}, frames);
  else
    TrackStripFloat(projekt, trackIndex, channels, track, static_cast<float*>(trackMix) + 2 * int64_t{offset},
                    frames);
}

// Works only for the first unit and returns 1 on every path, also without a master.
// MasterStripFloat gets the flags, MasterStrip16 does not; the partial call from MixAllTracks is
// made only with a float bus.
int32_t ProcessMasterOutput(PlayUnit* unit, UnifiedRenderRequest* request, void* bus, void* second, int32_t frames,
                            int32_t offset, int32_t meterIndex, uint32_t flags) {
  if (!unit || !unit->pu_IsFirstUnit || !request) return 1;
  MixMaster* master = GetMixMaster(request->urr_Projekt);
  if (!master) return 1;
  auto silent = [&] {
    return IsStereoBufferSilent(bus, 0, 0, frames, offset) &&
           (!second || IsStereoBufferSilent(second, 0, 0, frames, offset));
  };
  // Sound on the bus wakes the master before the strip runs, so the first loud block is already
  // processed.
  if ((flags & 0x10) && (unit->pu_Flags & PU_MASTER_SILENT) && !silent()) unit->pu_Flags &= ~PU_MASTER_SILENT;
  if (!(unit->pu_Flags & PU_MASTER_SILENT)) {
    if (AudioEngineFormat == AUDIO_FORMAT_INT16)
      MasterStrip16(request->urr_Projekt, static_cast<int16_t*>(bus) + 2 * int64_t{offset}, second, frames,
                    meterIndex, offset);
    else
      MasterStripFloat(request->urr_Projekt, static_cast<float*>(bus) + 2 * int64_t{offset}, second, frames,
                       meterIndex, request->urr_Rate, flags, offset);
    // The master's plug-in chain goes with its equaliser, once over the block.
    if (flags & 0x4)
      AudioRunMasterPlugInChain(request->urr_Projekt, 0,
                                static_cast<uint8_t*>(bus) + int64_t{offset} * EngineFrameBytes(),
                                frames * EngineFrameBytes());
  }
  // Tested on the processed bus: a plug-in that rings on keeps the master running until its own
  // output is silent.
  if ((flags & 0x10) && !(unit->pu_Flags & PU_MASTER_SILENT) && silent()) unit->pu_Flags |= PU_MASTER_SILENT;
  if (!(flags & 0x20)) return 1;
  if (ClipCountLeft && ClipCountRight) {
    if (meterIndex >= 0) {
      master->mm_PeakLeft[meterIndex] = master->mm_PeakRight[meterIndex] = kClippedPeak;
      QueuePeakValues(unit, unit->pu_RenderedSamples, kClippedPeak, kClippedPeak, -1);
    }
    return 1;
  }
  if (meterIndex < 0) return 1;
  if (ClipCountLeft) QueuePeakValues(unit, unit->pu_RenderedSamples, kClippedPeak, 0, -1);
  if (ClipCountRight) QueuePeakValues(unit, unit->pu_RenderedSamples, 0, kClippedPeak, -1);
  int32_t& left = master->mm_PeakLeft[meterIndex];
  int32_t& right = master->mm_PeakRight[meterIndex];
  MeasureAndQueuePeaks(unit, bus, offset, frames, &left, &right, -1, frames, nullptr);
  // Set after the measurement, which writes to the same two peaks through the pointers and could
  // replace the clip marks.
  if (ClipCountLeft) left = kClippedPeak;
  if (ClipCountRight) right = kClippedPeak;
  // The 0.1 keeps the logarithm away from zero: a peak of 0 gives about -110 dB, 32767 about 0 dB.
  MasterPeakHoldDb[0] = std::max(MasterPeakHoldDb[0], static_cast<float>(20.0 * std::log10((left + 0.1) / 32767.0)));
  MasterPeakHoldDb[1] = std::max(MasterPeakHoldDb[1], static_cast<float>(20.0 * std::log10((right + 0.1) / 32767.0)));
  return 1;
}

// Renders from project position `position` and adds to the bus at frame `offset`. A block may
// consist of several such stretches, so the caller clears the bus beforehand. On a failed object
// it returns 0 at once, and tracks already added stay on the bus.
int32_t MixAllTracks(PlayUnit* unit, UnifiedRenderRequest* request, void* bus, void* trackMix, void* objectBuffer,
                     int32_t position, int32_t frames, int32_t offset, int32_t meterIndex) {
  ProjektInfo* projekt = request ? request->urr_Projekt : nullptr;
  if (!projekt || !GetMixMaster(projekt)) return 0;
  
  // The objects ask their chains for tails after a jump and every second
  // of sound; in between they keep what they were told.
  bool requery = false;
  // Written only when the tails are asked for, so it holds the position of the last query, not of
  // the last block. With 44100 stored, position 60000 asks nothing; 88200 or a jump back to 30000
  // asks again.
  const int32_t last = projekt->pi_LastRenderedPosition;
  if (last < 1 || position <= last || position >= last + 44100) {
    projekt->pi_LastRenderedPosition = position;
    requery = true;
  }
  int32_t index = -1;
  for (SampleInfo* track : TracksOf(projekt)) {
    // Counts silenced tracks too, so index - 1 further down is the neighbour in the list.
    ++index;
    ClipCountLeft = ClipCountRight = 0;
    uint32_t activity = requery ? ACTIVITY_REQUERY_TAILS : 0;
    MarkTrackActivity(unit, projekt, track, position, frames, &activity);
    const bool covered = activity & ACTIVITY_COVERED;
    // A covered block is overwritten by its object and needs no clearing. Half of a pair clears
    // just its own channel; clearing the whole buffer at the right track would wipe the left one's
    // sound.
    if (!covered) {
      if (track->si_Channels == 2)
        ClearStereoBuffer(trackMix, frames, offset);
      else if (track->si_Kind & SF_PAIR_LEFT)
        ClearChannel(trackMix, 2 * offset, frames);
      else if (track->si_Kind & SF_PAIR_RIGHT)
        ClearChannel(trackMix, 2 * offset + 1, frames);
    }
    // A silenced track's effects stop where they are and go on from there.
    if (IsTrackSilencedBySolo(projekt, track)) StopTrackEffectChains(track, unit, EFFECTS_KEEP_OBJECT_STATE);
    if (TrackNeedsRendering(request, track)) {
      if (!RenderTrackObjects(unit, request, track, objectBuffer, trackMix, position, frames, offset, covered))
        return 0;
      // Sound from the objects lifts the mark, and the output of the chain sets it again, so
      // effects run until they have rung out.
      if ((track->si_MixState & TRACKMIX_SILENT) && !IsStereoBufferSilent(trackMix, 0, 0, frames, offset))
        track->si_MixState &= ~TRACKMIX_SILENT;
      MarkClips(track, meterIndex);
      if (!(track->si_MixState & TRACKMIX_SILENT)) {
        ProcessTrackChain(projekt, index, track->si_Channels, track, trackMix, position, frames, offset);
        if (IsStereoBufferSilent(trackMix, 0, 0, frames, offset)) track->si_MixState |= TRACKMIX_SILENT;
      }
      AddTrackToAuxSends(projekt, track, bus, trackMix, frames, position, offset);
      MarkClips(track, meterIndex);
      // A pair is measured once, at the right track, when both channels are in the buffer; both
      // peaks go into that track's record. The maximum keeps the peaks of earlier stretches of the
      // block.
      if ((track->si_Channels == 2 || (track->si_Kind & SF_PAIR_RIGHT)) && meterIndex >= 0) {
        int32_t peaks[2] = {0, 0};
        MeasureAndQueuePeaks(unit, trackMix, offset, frames, &peaks[0], &peaks[1], index, 0, track);
        track->si_OutputPeakLevel = std::max(track->si_OutputPeakLevel, peaks[0]);
        track->si_OutputPeakLevelRight = std::max(track->si_OutputPeakLevelRight, peaks[1]);
      }
    } else if (track->si_Channels == 2 && track->si_PlayListEntries == 0) {
      // Stereo only: the test below reads the right track's mark alone, so marking an empty right
      // track would keep a sounding left partner from the bus.
      track->si_MixState |= TRACKMIX_SILENT;
    }
    if (TrackFeedsBus(projekt, track) && !(track->si_MixState & TRACKMIX_SILENT)) {
      if (track->si_Channels == 2) {
        AddStereoBuffer(bus, trackMix, offset, frames, 0);
      } else if (track->si_Kind & SF_PAIR_RIGHT) {
        // The right track adds both halves of the pair. A channel that is switched off is cleared
        // first; with both off nothing is added.
        MixChannelRecord* previous = GetMixTrackPtr(projekt, index - 1);
        const bool previousOn = previous && (previous->mc_State & MIXCHANNEL_ON);
        const bool thisOn = track->si_MixChannel.mc_State & MIXCHANNEL_ON;
        if (previousOn && !thisOn) ClearChannel(trackMix, 2 * offset + 1, frames);
        if (thisOn && !previousOn) ClearChannel(trackMix, 2 * offset, frames);
        if (previousOn || thisOn) AddStereoBuffer(bus, trackMix, offset, frames, 0);
      }
    }
  }
  // The float bus gets its aux returns here, once per stretch. The 16-bit bus gets them in
  // FinishBlock, which sets 0x2 only for that format.
  if (AudioEngineFormat != AUDIO_FORMAT_INT16) ProcessMasterOutput(unit, request, bus, nullptr, frames, offset, -1, 0x2);
  return 1;
}
