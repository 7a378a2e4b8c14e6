// The single entry of the time-stretch and pitch-shift engine: the
// tempo/pitch effect hands it every block it processes (interleaved stereo,
// 16-bit or float) with its calculation record, and gets the block back
// stretched and pitch-shifted, of the same length.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/output/ObjectChains.h"  // TempoMarker
#include "dsp/tempo/StretchInputRing.h"

struct TSPSEngineState;

// The effect's "algorithm" parameter selects one of these.
enum TSPSAlgorithmFlag : uint32_t {
  TSPS_ALGO_SEGMENTS = 0x2,          // segment processes; one segment or none: grain splicing
  TSPS_ALGO_SEGMENT_COPY = 0x4,
  TSPS_ALGO_SPLICE = 0x8,            // grain splicing
  TSPS_ALGO_VOICE = 0x10,            // pitch-synchronous voice mode
  TSPS_ALGO_SEGMENT_SPLICE = 0x20,
  TSPS_ALGO_RESAMPLE = 0x80,         // tempo and pitch change together
  TSPS_ALGO_VOCODER = 0x200,
  TSPS_ALGO_SEGMENT_VOCODER = 0x800,
};
// The flag of an algorithm parameter 0..8; 0 for 6 and values outside.
uint32_t AlgorithmFlagOfParameter(int32_t parameter);

enum TSPSOptionBits : uint32_t {
  TSPS_OPTION_AUTO = 0x1,
  TSPS_OPTION_FORMANT = 0x2,
  TSPS_OPTION_AUTOMATION = 0x4,
  TSPS_OPTION_SLICES = 0x8,
  TSPS_OPTION_HQ_GRAINS = 0x10,
};

// What the engine asks of the effect: its sample rate and parameter values
// by identifier (6 "flag auto or patched", 14 "flag long transition",
// 15 "quality", 16 "smooth", 1011 "pda version").
struct TSPSEffectAccess {
  void* tea_Context = nullptr;
  int32_t (*tea_SampleRate)(void* context) = nullptr;                   // 0: 44100
  double (*tea_Parameter)(void* context, int32_t id, double fallback) = nullptr;
};

struct TSPSEngineParams {
  StretchChainSource* tep_Chain = nullptr;  // where the input ring pulls from (float frames)
  int32_t tep_Position = 0;
  void* tep_Buffer = nullptr;  // the block, processed in place
  int32_t tep_ByteLength = 0;
  uint32_t tep_AlgorithmFlags = 0;
  float tep_Pitch = 0.0f;  // semitones
  float tep_PitchAtCreation = 0.0f;
  float tep_TempoFactor = 1.0f;  // above 1 faster
  float tep_TempoAtCreation = 1.0f;
  int32_t tep_PitchClass = 1;
  int32_t tep_BlockMultiplier = 1;
  float tep_Formant = 0.0f;
  uint32_t tep_Options = 0;
  std::vector<TempoMarker> tep_Markers;  // handed in with the block: "Data end", "Loop end"
  int32_t tep_SegmentCount = 0;
  TSPSEngineState* tep_State = nullptr;  // owned, with its input ring
  uint32_t tep_EngineExists = 0;
  int32_t tep_Active = 0;
  int32_t tep_NeutralCount = 0;
  int32_t tep_Integer = 0;  // 1: the block holds 16-bit samples
  int32_t tep_Float = 0;
  uint32_t tep_Status = 0;
  int32_t tep_RingCapacity = 0;
  int32_t tep_RingCapacityAtCreation = 0;
  // What the last call did.
  int32_t tep_Creations = 0;
  double tep_Ratio = 1.0;
  int32_t tep_InputNeed = 0;
  std::vector<float> tep_Work;  // the block as float frames for 16-bit blocks
};

// The number of elements produced (the block's element count), 0 when
// nothing was processed.
int32_t RunTimeStretchEngine(TSPSEngineParams* params, const TSPSEffectAccess* effect);
void CreateTSPSEngine(TSPSEngineParams* params, int32_t blockMultiplier, int32_t sampleRate);
void DestroyTSPSEngine(TSPSEngineParams* params);
// The first "Data end" or "Loop end" of the block's markers; true when one is at 0 or after.
bool FindDataEndMarkers(const TSPSEngineParams* params, int32_t* dataEnd, int32_t* loopEnd, int32_t* dataEndValue);

// The pieces of the entry's arithmetic.
float SanitiseTempoFactor(float tempo);
float SanitisePitch(float pitch);
// 1 / |tempo| as a float, moved off 1 when the pitch is exactly 1 or the ratio is not 1.
float EngineRatioOf(float tempo, float pitch);
// The input ring's capacity in frames for the algorithm.
int32_t RingCapacityFor(uint32_t flags, bool manySegments);
