// The time-stretch engine's input ring: the most recent stretch of the audio
// the effect chain delivered, addressed by absolute frame positions. A read
// past what the ring holds first pulls more frames from the chain; the
// markers travelling with each pulled block are taken out on the way (beats
// and quarters into the engine's marker arrays, the data end into the ring,
// tempo and length information into the engine).
#pragma once

#include <cstdint>
#include <vector>

#include "audio/output/ObjectChains.h"  // TempoMarker

enum StretchRingFormat : int32_t {
  STRETCH_RING_FLOAT = 0,
  STRETCH_RING_INT16 = 1,
};

constexpr int32_t kStretchMarkerLimit = 15000;

// The chain the ring pulls from: `scs_Fill` writes `bytes` (whole frames of
// the ring's format) at `destination` for the frames from `position` on, and
// leaves the markers of that block, positions relative to it, in scs_Markers.
struct StretchChainSource {
  int32_t (*scs_Fill)(void* context, void* destination, int32_t bytes, int32_t position) = nullptr;
  void* scs_Context = nullptr;
  std::vector<TempoMarker> scs_Markers;
  int32_t scs_SegmentCount = 0;
};

// What the marker suction fills in the engine.
struct StretchMarkerState {
  int32_t* sms_Beats = nullptr;     // sms_Capacity entries
  int32_t* sms_Quarters = nullptr;  // sms_Capacity entries
  int32_t sms_Capacity = 0;
  int32_t sms_BeatWrite = 0;
  int32_t sms_BeatStart = 0;
  int32_t sms_QuarterWrite = 0;
  int32_t sms_ExpectedPosition = 0;
  double sms_InfoTempo = 0.0;
  int32_t sms_InfoLength = 0;
  int32_t sms_TempoWritten = 0;   // "W": the tempo was written into the media
  int32_t sms_TempoAnalysed = 0;  // "A": the tempo came from an analysis
};

struct StretchInputRing {
  int32_t sir_Format = STRETCH_RING_FLOAT;
  int32_t sir_ResetMark = 0;
  int16_t* sir_Buffer16 = nullptr;
  float* sir_BufferFloat = nullptr;
  int16_t* sir_Write16 = nullptr;
  int16_t* sir_Read16 = nullptr;
  float* sir_WriteFloat = nullptr;
  float* sir_ReadFloat = nullptr;
  int32_t sir_TotalWritten = 0;
  int32_t sir_WriteIndex = 0;
  int32_t sir_OldestIndex = 0;
  int32_t sir_OldestFrame = 0;
  int32_t sir_WrittenEnd = 0;
  int32_t sir_Wrapped = 0;
  int32_t sir_FetchPosition = 0;
  int32_t sir_Size = 0;  // frames
  int32_t sir_LastBeat = 0;
  int32_t sir_LastQuarter = 0;
  int32_t sir_DataEnd = 0;
  int32_t sir_BaseSize = 0;
  int32_t sir_Multiplier = 1;
  int32_t sir_AllocatedFrames = 0;  // what the buffer holds, whatever the size says
  StretchMarkerState* sir_Markers = nullptr;  // the engine's, null: no suction
};

// What the grain code reads through.
struct StretchSourceReader {
  StretchInputRing* ssr_Ring = nullptr;
  StretchChainSource* ssr_Source = nullptr;
};

void ConstructStretchInputRing(StretchInputRing* ring, int32_t format, int32_t multiplier, int32_t baseSize);
void AllocStretchInputRing(StretchInputRing* ring);
void ResetStretchInputRing(StretchInputRing* ring);
void FreeStretchInputRing(StretchInputRing* ring);

// Frames [position, position + frames) into the output of `outputFormat`;
// both outputs null only pulls. A read of more frames than the ring holds
// is reported and returns nothing.
void FeedStretchInputRing(StretchInputRing* ring, float* outFloat, int16_t* out16, int32_t position, int32_t frames,
                          StretchChainSource* source, int32_t outputFormat, int32_t suction, int32_t noPull);
void ReadStretchInputRing(float* out, int32_t position, int32_t frames, StretchSourceReader* reader);
void ReadStretchInputRing16(int16_t* out, int32_t position, int32_t frames, StretchSourceReader* reader);
void FillStretchInputRing16(StretchInputRing* ring, int32_t frames, StretchChainSource* source, int32_t suction,
                            int32_t position);
void FillStretchInputRingFloat(StretchInputRing* ring, int32_t frames, StretchChainSource* source, int32_t suction,
                               int32_t position);
void SuckBlockMarkers(StretchInputRing* ring, StretchChainSource* source, int32_t position, int32_t frames);

void WrapRingPointer16(const StretchInputRing* ring, int16_t** pointer);
void WrapRingPointerFloat(const StretchInputRing* ring, float** pointer);
void StepBackRingPointer16(const StretchInputRing* ring, int16_t** pointer);
void StepBackRingPointerFloat(const StretchInputRing* ring, float** pointer);
