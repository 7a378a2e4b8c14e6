/*
 * Cuts a source at its onsets and lays each segment at its stretched start, either as a plain copy
 * or through a process slot of its own. Both run modes step through the source with NextSegment,
 * which takes the read position and hands back one segment with its end. The cursor and the slot
 * keep their place between calls, so a block resumes where the last one stopped. A first block or
 * a restart mark resets both together, because the cursor's onset index has meaning only for the
 * current read position.
 */
#include "dsp/tempo/SegmentModes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "audiofx/kernels/FftAccess.h"
#include "dsp/tempo/GrainEngine.h"
#include "dsp/tempo/TempoDiagnostics.h"
#include "dsp/tempo/TransientFinder.h"

namespace {

// Bounds the work of one call. Segments beyond it wait for the next call, which goes on from the
// saved positions.
constexpr int32_t kSegmentsPerCall = 200;

int32_t OnsetAt(const SegmentOnsetView& onsets, int32_t index) {
  // The index counts onsets from the first one found, not places in the array. With a capacity of
  // 4, onset 6 is at place 2; a capacity of 0 means a flat array.
  return onsets.sov_Capacity > 0 ? onsets.sov_Positions[index % onsets.sov_Capacity] : onsets.sov_Positions[index];
}

// Where the slot's source ends, kStretchPositionUnset while not known.
int32_t SourceEndOf(const StretchProcess* slot) {
  // With both ends set, the nearer one stops the source.
  if (slot->sp_DataEnd == kStretchPositionUnset) return slot->sp_SlotEnd;
  return std::min(slot->sp_SlotEnd, slot->sp_DataEnd);
}

// Zero and negative ends count as unknown too, so an end of 0 does not finish the source at once.
bool Known(int32_t position) { return position != kStretchPositionUnset && position > 0; }

}  // namespace

SourceSegment NextSegment(SegmentCursor* cursor, const SegmentOnsetView& onsets, int32_t position, int32_t dataEnd,
                          int32_t defaultLength) {
  // Without a cursor the segment has no length, which the run modes take as a reason to stop.
  SourceSegment segment{position, position, SEGMENT_NORMAL};
  if (!cursor) return segment;
  // A ring keeps only its newest onsets.
  if (onsets.sov_Capacity > 0 && onsets.sov_Count - cursor->sc_Next > onsets.sov_Capacity)
    cursor->sc_Next = onsets.sov_Count - onsets.sov_Capacity;
  // An onset at the position itself is passed over as well, since it would end a segment of zero
  // frames. This also drops duplicates, and onsets that a default segment has already run across.
  while (onsets.sov_Positions && cursor->sc_Next < onsets.sov_Count && OnsetAt(onsets, cursor->sc_Next) <= position)
    ++cursor->sc_Next;
  // 0 stands for no onset ahead.
  int32_t end = onsets.sov_Positions && cursor->sc_Next < onsets.sov_Count ? OnsetAt(onsets, cursor->sc_Next) : 0;
  const bool endKnown = Known(dataEnd);
  // An onset at or behind the data end cuts nothing; the data end takes its place below.
  if (endKnown && end >= dataEnd) end = 0;
  const bool continuing = cursor->sc_NoMoreMarkers != 0;
  if (end > position) {
    segment.ss_End = end;
    segment.ss_Kind = continuing ? SEGMENT_CONTINUATION : SEGMENT_NORMAL;
    segment.ss_AtOnset = 1;
    ++cursor->sc_Next;
    cursor->sc_NoMoreMarkers = 0;
    return segment;
  }
  // The data end may close the segment only when the onsets are known up to it. Otherwise an onset
  // could still turn up in between, and a default length is used.
  if (endKnown && onsets.sov_KnownEnd >= dataEnd) {
    // No onset is left before the end of the data: the rest is one segment.
    segment.ss_End = position < dataEnd ? dataEnd : position + 1000;
    segment.ss_Kind = continuing ? SEGMENT_CONTINUATION : SEGMENT_NORMAL;
    cursor->sc_NoMoreMarkers = 0;
    return segment;
  }
  // At least one frame, so the caller moves forward. From position 10000 with the default of 8000
  // the end is 18000, or 15000 if the data ends there.
  segment.ss_End = position + std::max(1, defaultLength);
  if (endKnown && position < dataEnd) segment.ss_End = std::min(segment.ss_End, dataEnd);
  segment.ss_Kind = continuing ? SEGMENT_NEXT_DEFAULT : SEGMENT_DEFAULT;
  cursor->sc_DefaultEnd = segment.ss_End;
  // Remembered for the next call, whose segment then counts as a continuation, or as another
  // default one if there is still no onset.
  cursor->sc_NoMoreMarkers = 1;
  return segment;
}

int32_t RunSegmentCopyMode(GrainEngine* engine, GrainRatios* ratios, int32_t /*readStart*/, int32_t readEnd,
                           int32_t firstBlock, StretchProcess* slot, SegmentCursor* cursor,
                           const SegmentOnsetView& onsets, bool gridSegments) {
  if (!engine || !ratios || !slot || !cursor) return 0;
  const double t = ratios->gr_Grain > 0.0 ? ratios->gr_Grain : 1.0;
  slot->sp_FadeOutLength = 600;
  slot->sp_FadeInLength = 25;
  // The slot's output and source origins are taken up again here, before the finished check, so a
  // restart also revives a slot that was through.
  if (firstBlock || slot->sp_RestartMark) {
    *cursor = SegmentCursor{};
    slot->sp_OutputPosition = slot->sp_Position1;
    slot->sp_SourceReadPosition = slot->sp_LoopStart;
    slot->sp_Finished = 0;
  }
  slot->sp_RestartMark = 0;
  if (slot->sp_Finished) return 2;
  const int32_t end = SourceEndOf(slot);
  SegmentPiece pieces[kMaxSegmentPieces];
  // A segment that starts before readEnd is laid whole, even when it reaches past the block. The
  // saved output position keeps the next call from laying it again.
  for (int32_t n = 0; n < kSegmentsPerCall && slot->sp_OutputPosition < readEnd; ++n) {
    SourceSegment segment = NextSegment(cursor, onsets, slot->sp_SourceReadPosition, end, kSegmentDefaultLength);
    if (gridSegments && segment.ss_AtOnset) {
      // An attack that begins right at the segment's start is the segment's
      // own: the segment runs on to the next onset.
      for (int32_t tries = 0; tries < kSegmentsPerCall && segment.ss_AtOnset; ++tries) {
        // The cursor already points behind this onset. If 5000 is refined to 4900, the next
        // segment starts at 4900 and is not cut again at 5000 after 100 frames.
        const int32_t refined = RefineSegmentOnset(engine->ge_Reader, segment.ss_End, segment.ss_Start);
        if (refined > segment.ss_Start) {
          segment.ss_End = refined;
          break;
        }
        // The read position has not moved, so the start stays the same and only the end goes on to
        // a later onset.
        segment = NextSegment(cursor, onsets, slot->sp_SourceReadPosition, end, kSegmentDefaultLength);
      }
    }
    const int32_t f = segment.ss_End - segment.ss_Start;
    if (f <= 0) break;
    if (ratios->gr_TempoFollow) {
      // Following the tempo, a segment takes the pitch the automatic routine
      // gives for it (within two octaves); one that gives none, or no
      // number, leaves the pitch as it is.
      TempoFollowRecord* follow = engine->ge_Follow;
      float pitch = 0.0f;
      int32_t used = 0;
      RunAutomaticPitch(follow ? follow->tfr_Effect : nullptr, follow, segment.ss_Start, 0.0,
                        follow ? follow->tfr_TempoFactor : 1.0, &pitch, &used);
      // The finite check must come before the clamp, because std::clamp lets a NaN through.
      if (used > 0 && std::isfinite(pitch))
        ratios->gr_GrainPitch = SemitoneRatio(std::clamp(pitch, -24.0f, 24.0f));
    }
    const int32_t output = slot->sp_OutputPosition;
    // Pieces keep the same offset in source and output, so the ratio moves only the segment
    // starts. At a ratio of 1.5, segments starting at 0 and 4000 are laid at 0 and 6000, each at
    // its own length.
    const int32_t count = PlanSegmentPieces(f, gridSegments, pieces, kMaxSegmentPieces);
    for (int32_t i = 0; i < count; ++i) {
      const SegmentPiece& piece = pieces[i];
      if (!CreateGrain(engine, segment.ss_Start + piece.spc_Start, output + piece.spc_Start, piece.spc_Length,
                       ratios, 0, 0, end, end, slot, 1, 0, 0, 0, 0, 0, piece.spc_FadeIn, piece.spc_FadeOut))
        return 0;
    }
    slot->sp_SourceReadPosition = segment.ss_End;
    // From the slot's origin, so that rounding does not add up over the segments.
    slot->sp_OutputPosition =
        slot->sp_Position1 + static_cast<int32_t>(std::trunc((segment.ss_End - slot->sp_LoopStart) * t));
    if (Known(end) && segment.ss_End >= end) {
      slot->sp_Finished = 1;
      // A slot that ends before its data is finished but gets no end mark, as the source itself
      // goes on.
      if (slot->sp_SlotEnd >= slot->sp_DataEnd || slot->sp_DataEnd == kStretchPositionUnset) slot->sp_EndMark = 1;
      return 2;
    }
  }
  return 1;
}

int32_t RefineSegmentOnset(StretchSourceReader* reader, int32_t onset, int32_t from) {
  // Too little room before the onset for the search to tell an earlier attack apart.
  if (!reader || onset - from < kTransientSubBlock) return onset;
  // With onset 5000 and `from` 4500 the window is 4500 to 6000, and the onset sits at index 500 in
  // it.
  const int32_t start = std::max(from, onset - kTransientSearch);
  const int32_t frames = onset + kTransientSearch - start;
  std::vector<float> window(static_cast<size_t>(frames) * 2);
  ReadStretchInputRing(window.data(), start, frames, reader);
  int32_t position = 0, correction = 0;
  // Only a positive correction moves the onset; the position found counts from the window's start,
  // hence the sum below.
  if (!FindTransientInWindow(window.data(), frames, onset - start, &position, &correction) || correction <= 0)
    return onset;
  return start + position;
}

int32_t SegmentFadeLength(int32_t fade, int32_t f, double t) {
  // When shortening, the fade is cut to the segment: 3000 becomes 2000 for 2000 frames.
  if (t < 1.0 && fade >= f) return f;
  // When lengthening, 1000 frames are kept free of the fade. A segment of 2500 with a fade of 2000
  // gets 1500, and one of 600 gets 200.
  if (t > 1.0 && f - fade - 1000 < 0) return f >= 1000 ? f - 1000 : static_cast<int32_t>((1000 - f) / 2);
  return fade;
}

int32_t RunSegmentProcessMode(const SegmentProcessRun& run, int32_t readStart, int32_t readEnd, int32_t firstBlock,
                              const SegmentOnsetView& onsets) {
  StretchProcess* main = run.spr_Main;
  if (!run.spr_Engine || !run.spr_Ratios || !run.spr_Table || !main || !run.spr_Cursor) return 0;
  const double t = run.spr_Ratios->gr_Sola > 0.0 ? run.spr_Ratios->gr_Sola : 1.0;
  if (firstBlock || main->sp_RestartMark) {
    *run.spr_Cursor = SegmentCursor{};
    main->sp_OutputPosition = main->sp_Position1;
    main->sp_SourceReadPosition = main->sp_LoopStart;
    main->sp_Finished = 0;
    // Segments left from the earlier run are dropped, or they would go on sounding and hold their
    // slots.
    for (StretchProcess& slot : run.spr_Table->spt_Slots)
      if (&slot != main && slot.sp_Kind == STRETCH_PROCESS_SEGMENT) slot.sp_Active = 0;
  }
  main->sp_RestartMark = 0;
  int32_t result = 1;
  const auto stretch = [&](StretchProcess* slot, int32_t first) {
    // The vocoder states run parallel to the table, so a slot passed here must be an element of
    // spt_Slots for the index to hold.
    if (slot->sp_PhaseVocoder && run.spr_Vocoders)
      return RunPhaseVocoderMode(run.spr_Engine, run.spr_Ratios, readStart, readEnd, first, slot,
                                 &run.spr_Vocoders[slot - run.spr_Table->spt_Slots], 0);
    return RunSolaMode(run.spr_Engine, run.spr_Ratios, readStart, readEnd, first, slot, slot->sp_FadeLength, 0);
  };
  // The segments under way go on first, in the order they started.
  for (StretchProcess& slot : run.spr_Table->spt_Slots)
    if (&slot != main && slot.sp_Active && slot.sp_Kind == STRETCH_PROCESS_SEGMENT && !slot.sp_Finished &&
        stretch(&slot, 0) == 0)
      result = 0;
  const int32_t end = SourceEndOf(main);
  for (int32_t n = 0; n < kSegmentsPerCall && !main->sp_Finished && main->sp_OutputPosition >= readStart &&
                      main->sp_OutputPosition < readEnd;
       ++n) {
    const SourceSegment segment = NextSegment(run.spr_Cursor, onsets, main->sp_SourceReadPosition, end,
                                              kSegmentDefaultLength);
    const int32_t f = segment.ss_End - segment.ss_Start;
    if (f <= 0) break;
    const int32_t index = FindFreeStretchProcess(run.spr_Table);
    if (index == kStretchNone) {
      // Every slot is busy: the segment starts once one is through.
      ReportStretchDiagnostic(5, 1, 0, "Kein freier Prozess");
      break;
    }
    // The copy brings along the settings of `main`; the fields below narrow it to the one segment.
    StretchProcess start = *main;
    start.sp_SlotEnd = segment.ss_End;
    start.sp_DataEnd = main->sp_DataEnd;
    start.sp_Position1 = main->sp_OutputPosition;
    start.sp_Position2 = main->sp_Position1;
    start.sp_LoopStart = segment.ss_Start;
    start.sp_LoopStartCopy = main->sp_LoopStart;
    start.sp_Kind = STRETCH_PROCESS_SEGMENT;
    start.sp_DataEndKind = 0;
    // The working state belongs to one run of a slot and must not be inherited.
    std::memset(start.sp_Work, 0, sizeof start.sp_Work);
    start.sp_FadeLength = SegmentFadeLength(run.spr_LongLength, f, t);
    start.sp_PhaseVocoder = run.spr_Vocoders && PhaseVocoderFitsSegment(run.spr_PvSizeIndex, t, f) ? 1 : 0;
    start.sp_PvSizeIndex = run.spr_PvSizeIndex;
    StartStretchProcess(run.spr_Table, index, &start);
    // `start` is only a template; from here on the table's own entry is used.
    StretchProcess* slot = &run.spr_Table->spt_Slots[index];
    slot->sp_OutputPosition = slot->sp_Position1;
    slot->sp_SourceReadPosition = slot->sp_LoopStart;
    // The loop over running slots is already past, so the new slot lays its first grains here,
    // within the same block.
    if (stretch(slot, 1) == 0) result = 0;
    main->sp_SourceReadPosition = segment.ss_End;
    // Measured from the origin, so rounding errors do not add up over the segments.
    main->sp_OutputPosition =
        main->sp_Position1 + static_cast<int32_t>(std::llround((segment.ss_End - main->sp_LoopStart) * t));
    if (Known(end) && segment.ss_End >= end) main->sp_Finished = 1;
  }
  if (main->sp_Finished) {
    // `main` is through once the last segment has started, but its slots may still be laying
    // grains. The end mark and the 2 wait until they have finished.
    for (const StretchProcess& slot : run.spr_Table->spt_Slots)
      if (&slot != main && slot.sp_Active && slot.sp_Kind == STRETCH_PROCESS_SEGMENT && !slot.sp_Finished)
        return result;
    main->sp_EndMark = 1;
    return result == 0 ? 0 : 2;
  }
  return result;
}
