// The tempo adaption core: renders a whole media project at a new tempo by
// running one time-stretch engine block by block over its samples into a
// destination project, and keeps the destination's beat markers. There is
// one core; only one adaption runs at a time, on the calling thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

constexpr int32_t kTempoCoreDspBlock = 8192;  // samples; the block length is twice it
constexpr int32_t kTempoCoreMarkerCapacity = 15000;
constexpr int32_t kTempoCoreSavedMarkerLimit = 100000;

struct TempoCore {
  ProjektInfo* tc_Source = nullptr;
  ProjektInfo* tc_Destination = nullptr;
  // What the setup and the adaption kinds choose.
  int32_t tc_AnalysisObjectKind = 0;
  int32_t tc_OnsetMode = 0;
  int32_t tc_AnalysisKind = 0;
  int32_t tc_EngineMode = 0;
  int32_t tc_FadeShape = 0;
  int32_t tc_Kind = 0;  // the settings' adaption kind
  int32_t tc_BlockState = 0;
  int32_t tc_DefaultGrainLength = 0;
  int32_t tc_BlockLength = 0;
  int32_t tc_MarkerCapacity = 0;
  float tc_OnsetSensitivity = 0.0f;
  int32_t tc_SampleRate = 44100;
  double tc_TimeRatio = 1.0;  // the tempo factor: destination length over source length
  double tc_SecondFactor = 1.0;
  // The beat raster handed to the engine, and its two companions.
  std::vector<int32_t> tc_BeatPositions;
  int32_t tc_BeatCompanions[2] = {0, 0};
  // Beat markers kept while the core works.
  std::vector<int32_t> tc_SavedMarkers;
  int32_t tc_SavedCount = 0;
  // What the last block loop did.
  int32_t tc_Iterations = 0;
  int32_t tc_BlockCount = 0;
  // Which step of the object tempo change wrote the destination: 2 beat
  // synchronous, 3 the source's algorithm, 4 grain splicing, 5 the model's
  // plain stretch.
  int32_t tc_DoneInStep = 0;
};

TempoCore& GetTempoCore();
// 1 while work may go on; the tempo dialogs clear it to cancel.
std::atomic<int32_t>& TempoCoreContinueFlag();
std::atomic<int32_t>& TempoCoreBusyFlag();

void ResetTempoCore(ProjektInfo* source, ProjektInfo* destination);
void SetupTempoCore(ProjektInfo* source, ProjektInfo* destination, double tempoFactor, double secondFactor,
                    int32_t kind);
// Non-zero when the destination was written.
int32_t AdaptTempo(ProjektInfo* source, ProjektInfo* destination, int32_t kind);
int32_t AdaptTempoLocked(ProjektInfo* source, ProjektInfo* destination);
void FreeTempoGlobalBuffers();
// B + 1 iterations of the block loop, B = trunc(frames x time ratio / 8192) + 4, at least 1.
int32_t TempoBlockCount(int64_t frames, double timeRatio);

// The object tempo change of a time stretch by `factor` (destination
// length over source length) of the source into the destination, in the
// order the effect framework runs it: beat-synchronous first where the
// markers allow, then the source's algorithm, then grain splicing, and the
// plain stretch of the model when the core fails. The destination's beat
// markers are rescaled in every case. False when nothing could be written.
bool StretchObjectTempo(ProjektInfo* source, ProjektInfo* destination, double factor);
// Whether the stretch of `factor` is left to a later step (too close to 1).
bool IsTempoFactorTooSmall(double factor);

// Beat markers of the core (the destination's BEAT cursor entries).
void AddCoreBeatMarker(int32_t position);
bool CheckBeatMarkerGaps();
bool CheckBeatGrid(ProjektInfo* source, ProjektInfo* destination, int32_t dense);
int32_t SaveBeatMarkers();
void RestoreBeatMarkers();
int32_t RescaleBeatMarkers(ProjektInfo* project, double factor, int32_t offset);
int32_t FillBeatRaster();
int32_t MapLoopedSourcePosition(int32_t position, const PlayListEntry* object, double factor);
int32_t MapObjectSourcePosition(int32_t position, const PlayListEntry* object, double factor);
// Finds beats in [*from, *to) of the source (whole: kind 0, whole after
// clearing: kind 2) by its onsets and leaves them as BEAT markers of the
// core's destination, with one at each end of the span for kind 0. Kinds 1
// and 4 run the beat tracker (RunBeatAnalysis).

void DetectBeatMarkers(ProjektInfo* source, ProjektInfo* destination, int32_t kind, int32_t value, const int32_t* from,
                       const int32_t* to, int32_t limit);
// The beat tracker over [from, to) of the source. A span from the source's
// start first looks for where the music starts (`musicStart`, or kBeatNone);
// kind 4 ends there (0 when the span had its start already). Kind 1 then
// tracks the beats from that start and leaves them as BEAT markers of the
// core's destination. 1 when it ran, 0 otherwise; a cancel (the continue
// flag 0) returns 0 and leaves the busy and continue flags as they are.
int32_t RunBeatAnalysis(ProjektInfo* source, int32_t from, int32_t to, int32_t kind, int32_t* musicStart = nullptr);
int32_t GetObjectSourceStart(PlayListEntry* object);
int32_t GetObjectSourceEnd(PlayListEntry* object);

// Fills the offline processes' time stretch (33151) and beat marker members.
void InstallTempoCoreServices();
