// The grains of a time-stretch engine: each grain is a stretch of the source
// read at one position and laid at another on the grain-output axis, faded at
// its edges and, when its pitch changes, resampled; the mixers overlap-add
// the live grains into each block.
#pragma once

#include <cstdint>

#include "dsp/tempo/EngineRatios.h"
#include "dsp/tempo/GrainFades.h"
#include "dsp/tempo/StretchInputRing.h"
#include "dsp/tempo/StretchProcesses.h"
#include "dsp/tempo/TempoFollow.h"

constexpr int32_t kGrainSlots = 800;

struct GrainSlot {
  int32_t gs_OutputStart = 0;
  int32_t gs_SourceStart = 0;
  int32_t gs_Length = 0;
  int32_t gs_LengthCopy = 0;
  int32_t gs_SourceEnd = 0;
  int32_t gs_OutputEnd = 0;
  int32_t gs_MemoryMark = 0;  // 1: released as memory type 39, 0: as 40
  int16_t* gs_Read16 = nullptr;
  int16_t* gs_Final16 = nullptr;
  float* gs_SourceFloat = nullptr;
  float* gs_ReadFloat = nullptr;
  float* gs_FinalFloat = nullptr;
  int16_t* gs_Source16 = nullptr;
  double gs_GrainPitch = 1.0;
  double gs_TimeSplice = 1.0;
  double gs_TimeRatio = 1.0;
  int32_t gs_FinalLength = 0;  // frames the mixers lay
  int32_t gs_Index = 0;
  int32_t gs_FadeOut = 0;
  int32_t gs_FadeIn = 0;
  int32_t gs_BufferSize = 0;       // bytes
  int32_t gs_FinalBufferSize = 0;  // bytes
  int32_t gs_PhaseVocoder = 0;
  int32_t gs_Plain = 0;
  int32_t gs_Mark = 0;
};

struct GrainEngine {
  GrainSlot ge_Grains[kGrainSlots];
  int32_t ge_Live = 0;
  int32_t ge_SlotCount = kGrainSlots;
  int32_t ge_Integer = 0;  // 1: 16-bit grains
  GrainFadeShape ge_Fades;
  StretchSourceReader* ge_Reader = nullptr;
  GrainSlot* ge_LastCreated = nullptr;  // the grain CreateGrain made last
  // The engine's tempo-follow record and the last update's result, set at
  // the start of every block.
  TempoFollowRecord* ge_Follow = nullptr;
  TempoFollowResult* ge_FollowResult = nullptr;
};

// The record the grains follow: the engine's, while tempo following is on
// and the record is enabled; else null.
TempoFollowRecord* FollowedTempoRecord(const GrainEngine* engine, const GrainRatios* ratios);

void ResetGrainEngine(GrainEngine* engine);
void ReleaseGrain(GrainSlot* grain);
void ReleaseAllGrains(GrainEngine* engine);

// 1 when the grain was made or skipped, 0 when no buffer could be had.
int32_t CreateGrain(GrainEngine* engine, int32_t sourceStart, int32_t outputStart, int32_t length,
                    const GrainRatios* ratios, int32_t skipRead, int32_t mono, int32_t sourceLimit, int32_t slotEnd,
                    StretchProcess* process, int32_t reason, int32_t trimStart, int32_t trimEnd, int32_t plain,
                    int32_t noFades, int32_t endFades, int32_t fadeIn, int32_t fadeOut);

// Pitch by linear interpolation: ratio 0.5 makes the grain twice as long.
// Frames written, at most `capacity`; 0 for mono grains and ratios 0 or 1.
// Following a tempo-follow record, each input frame takes the ring's next
// value as its ratio instead (and a ratio of 1 still resamples).
int32_t ResampleGrainFloat(const float* source, int32_t length, float* destination, int32_t capacity, int32_t mono,
                           double ratio, TempoFollowRecord* follow = nullptr);
int32_t ResampleGrainInt16(const int16_t* source, int32_t length, int16_t* destination, int32_t capacity,
                           int32_t mono, double ratio, TempoFollowRecord* follow = nullptr);
// Length by splicing: the grain becomes trunc(ratio x length) frames long
// at its pitch, cut into pieces that are repeated (ratio above 1) or
// overlapped (below 1) with crossfades of `fade` frames, each splice lined
// up by cross-correlation. The frames written; 0 for mono grains, a fade
// below 1 or a result larger than `capacity`.
int32_t SpliceStretchGrainFloat(const float* source, int32_t length, float* destination, int32_t capacity,
                                int32_t mono, double ratio, int32_t fade);
int32_t SpliceStretchGrainInt16(const int16_t* source, int32_t length, int16_t* destination, int32_t capacity,
                                int32_t mono, double ratio, int32_t fade);
// Frames a resampled grain of `length` frames has.
int32_t ResampledGrainLength(int32_t length, double ratio);

// Clear the block [blockStart, blockEnd) of the grain-output axis and add
// every live grain that overlaps it; grains that are done are released.
void MixGrainsInt16(GrainEngine* engine, int16_t* output, int32_t blockStart, int32_t blockEnd, int32_t mono,
                    int32_t saturate, double gain);
void MixGrainsFloat(GrainEngine* engine, float* output, int32_t blockStart, int32_t blockEnd, int32_t mono,
                    double gain);
