// The segment modes: the source is cut at its onsets, and each segment is
// either copied as it is to where its start falls on the stretched axis
// (mode 0) or stretched by grain splicing in a process slot of its own
// (mode 4), so that the attacks stay whole and in time.
#pragma once

#include <cstdint>

#include "dsp/tempo/GrainModes.h"
#include "dsp/tempo/StretchInputRing.h"
#include "dsp/tempo/StretchProcesses.h"

constexpr int32_t kSegmentDefaultLength = 8000;

enum SegmentKind : int32_t {
  SEGMENT_NORMAL = 0,        // from the position to the next onset
  SEGMENT_CONTINUATION = 1,  // from the end of a default segment to the next onset
  SEGMENT_DEFAULT = 2,       // no onset ahead: a segment of the default length
  SEGMENT_NEXT_DEFAULT = 3,  // still none: the next one
};

struct SegmentCursor {
  int32_t sc_Next = 0;  // the onset that ends the next segment
  int32_t sc_NoMoreMarkers = 0;
  int32_t sc_DefaultEnd = 0;
};

struct SourceSegment {
  int32_t ss_Start = 0;
  int32_t ss_End = 0;
  int32_t ss_Kind = SEGMENT_NORMAL;
  int32_t ss_AtOnset = 0;  // 1: the segment ends at an onset
};

// The segment from `position`: up to the next onset after it, up to the
// data end once no onset is left before it, else `defaultLength` frames.
SourceSegment NextSegment(SegmentCursor* cursor, const SegmentOnsetView& onsets, int32_t position, int32_t dataEnd,
                          int32_t defaultLength);

// Mode 0 over [readStart, readEnd) of the grain-output axis: each segment is
// laid unchanged (in crossfading pieces when long) at its start times the
// grain ratio. With grid segments a segment that ends at an onset ends where
// the attack there begins, when that lies before the onset (within 1000
// frames). 1, 2 once the source is through, 0 when a grain could not be made.
int32_t RunSegmentCopyMode(GrainEngine* engine, GrainRatios* ratios, int32_t readStart, int32_t readEnd,
                           int32_t firstBlock, StretchProcess* slot, SegmentCursor* cursor,
                           const SegmentOnsetView& onsets, bool gridSegments);

// Mode 4 over [readStart, readEnd): the segment slots already running lay
// their grains, then each segment that starts in the block gets a slot of
// its own, started from `main`'s fields, which stretches it by grain
// splicing, or with `spr_Vocoders` through the phase vocoder (a segment too
// short for two of its frames is spliced). 1; 2 once the last segment is
// through; 0 when a grain could not be made.
struct SegmentProcessRun {
  GrainEngine* spr_Engine = nullptr;
  GrainRatios* spr_Ratios = nullptr;
  StretchProcessTable* spr_Table = nullptr;
  StretchProcess* spr_Main = nullptr;
  SegmentCursor* spr_Cursor = nullptr;
  int32_t spr_LongLength = 0;  // the fade of a segment's grain splicing
  PhaseVocoderState* spr_Vocoders = nullptr;  // one a process slot
  int32_t spr_PvSizeIndex = 2;
};
int32_t RunSegmentProcessMode(const SegmentProcessRun& run, int32_t readStart, int32_t readEnd, int32_t firstBlock,
                              const SegmentOnsetView& onsets);
// Where the attack near `onset` begins, from 1000 frames around it (never
// before `from`): the onset itself when no attack begins clearly before it.
constexpr int32_t kTransientSearch = 1000;
int32_t RefineSegmentOnset(StretchSourceReader* reader, int32_t onset, int32_t from);
// The fade length of a segment slot of `f` frames at ratio `t`.
int32_t SegmentFadeLength(int32_t fade, int32_t f, double t);
