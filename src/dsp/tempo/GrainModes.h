// Grain scheduling: where the grains of a stretch are cut from the source
// and where they are laid on the grain-output axis.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp/tempo/GrainEngine.h"

// Mode 1: grains of `sg_Period` frames overlapping by the fade length; each
// moves the source on by sg_SourceAdvance and the output by sg_OutputAdvance.
struct SolaGeometry {
  double sg_Period = 0.0;
  double sg_Advance = 0.0;  // the period minus what the grain overlaps the next by, on the source side
  int32_t sg_SourceAdvance = 0;
  int32_t sg_OutputAdvance = 0;
};
SolaGeometry SolaPeriod(double ratio, int32_t fade, int32_t inputNeed);

// Mode 2: the frame of the phase vocoder by its size index and ratio R.
struct PhaseVocoderGeometry {
  int32_t pvg_N = 0;  // transform size
  int32_t pvg_K = 0;  // overlap
  int32_t pvg_W = 0;  // window length 2N - 1
  int32_t pvg_C = 0;  // half-length N - 1
  int32_t pvg_E = 0;  // synthesis advance
  int32_t pvg_H = 0;  // analysis advance
};
PhaseVocoderGeometry PhaseVocoderSizes(int32_t index, double ratio);

// What a phase-vocoder process keeps from grain to grain: its frame, the two
// windows, each channel's phase memories and where it stands.
struct PhaseVocoderState {
  PhaseVocoderGeometry pvs_Geometry;
  int32_t pvs_Index = -1;
  double pvs_Ratio = 0.0;
  std::vector<float> pvs_Analysis;   // window 1, W values
  std::vector<float> pvs_Synthesis;  // window 2, W values
  std::vector<float> pvs_LastPhase[2];
  std::vector<float> pvs_PhaseSum[2];
  std::vector<float> pvs_Circle;     // N + 2 values
  // The synthesis window summed over the frames H apart that overlap each
  // position, by the position's offset from a frame start (H values).
  std::vector<float> pvs_Overlap;
  // The frames laid last (grain index and output start), which the end of
  // the slot's source fades out.
  static constexpr int32_t kRecentFrames = 8;
  int32_t pvs_RecentGrain[kRecentFrames] = {};
  int32_t pvs_RecentStart[kRecentFrames] = {};
  int32_t pvs_RecentCount = 0;
  int32_t pvs_SourcePosition = 0;
  int32_t pvs_OutputPosition = 0;
};
// Sets the state up for the size index and ratio R (the windows of the
// frame and cleared phase memories).
void SetupPhaseVocoder(PhaseVocoderState* state, int32_t index, double ratio);
// Mode 2 over [readStart, readEnd): frames of W = 2N - 1 source frames every E
// source frames, each passed through the phase vocoder and laid every H
// output frames. The slot's output starts and ends at full level: its first
// frames are joined to the source's own start, laid unchanged, and once no
// whole frame fits before the end of the slot's source, its last frames are
// joined to the source's own end, laid so that it ends where the source end
// falls at the ratio. Frames are taken from the slot's own start on (loop
// start, sp_Position1), so each slot's first frame keeps the source's phases.
// 1, 2 once the source is through, 0 when a grain could not be made.
int32_t RunPhaseVocoderMode(GrainEngine* engine, GrainRatios* ratios, int32_t readStart, int32_t readEnd,
                            int32_t firstBlock, StretchProcess* slot, PhaseVocoderState* state, int32_t unitRatio);

// The onsets found in the source, in the order they were found: a flat
// list (capacity 0) or the newest `sov_Capacity` of them in a ring.
struct SegmentOnsetView {
  const int32_t* sov_Positions = nullptr;
  int32_t sov_Count = 0;     // found so far
  int32_t sov_Capacity = 0;  // ring length, 0: flat
  int32_t sov_KnownEnd = 0;  // source frames looked at: no onset before this is missing
};

// Whether a segment of `frames` source frames is long enough for phase-vocoder
// frames of size `index` at ratio `t`: at least two whole frames in its
// source and its stretched output.
bool PhaseVocoderFitsSegment(int32_t index, double t, int32_t frames);

// Mode 1 over the block [readStart, readEnd) of the grain-output axis for the
// process `slot` (loop start = where its source begins, sp_Position1 = where
// its output begins): 1, 2 once the last grain is laid, 0 when a grain could
// not be made. Where the source jumps, the next grain starts where it best
// matches the one before; with `onsets`, a splice that would fall over an
// onset is moved before it, so that no attack is repeated or faded.
int32_t RunSolaMode(GrainEngine* engine, GrainRatios* ratios, int32_t readStart, int32_t readEnd, int32_t firstBlock,
                    StretchProcess* slot, int32_t fade, int32_t inputNeed, const SegmentOnsetView* onsets = nullptr);
// Following the tempo ring (FollowedTempoRecord), the ratio the grains after
// one of `length` frames at `sourcePosition` take: the average pace of the
// ring over the record's window before the grain's end times the time
// ratio, and 1 for a result strictly between 0.95 and 1.05. Not following:
// the SOLA ratio as it is.
double FollowedGrainRatio(GrainEngine* engine, const GrainRatios* ratios, int32_t sourcePosition, int32_t length,
                          int32_t outputPosition, int32_t mode);
// How far the end of a grain of [start, start + length) with fades of
// `fade` moves back so that its splice lies before the first onset near it
// (0 or negative; at most 3000 frames, and never so far that the grain is
// shorter than the fade and 100 frames).
int32_t OnsetSpliceCorrection(const SegmentOnsetView& onsets, int32_t start, int32_t length, int32_t fade, double ratio);

// The grid onsets of the segment modes: the raw onsets that fall on the beat
// raster of a tempo, or are strong enough to stand off it.
constexpr int32_t kGridOnsets = 100;
struct BeatGridRing {
  int32_t bgr_Onsets[kGridOnsets] = {};
  int32_t bgr_Write = 0;
  int32_t bgr_Handled = 0;  // raw onsets looked at so far
  int32_t bgr_Retained = 0;
  int32_t bgr_LastPosition = 0;
  float bgr_LastStrength = 0.0f;
  float bgr_LastWeight = 0.0f;
};
// Looks at the raw onsets [handled, count) (a 0 ends them), frames at the
// sample rate, a beat lasting 60 x rate / bpm of them; the number of onsets
// retained by this call.
int32_t FilterMarkersToBeatGrid(const int32_t* onsets, const float* weights, const float* strengths, int32_t count,
                                double bpm, int32_t limit, int32_t sampleRate, BeatGridRing* grid);

// Mode 0 copies a long segment in pieces that crossfade over 900 frames.
struct SegmentPiece {
  int32_t spc_Start;   // from the segment's start, source and output alike
  int32_t spc_Length;
  int32_t spc_FadeIn;
  int32_t spc_FadeOut;
};
constexpr int32_t kMaxSegmentPieces = 64;
// The pieces of a segment of f frames; their count.
int32_t PlanSegmentPieces(int32_t f, bool gridSegments, SegmentPiece* pieces, int32_t capacity);
