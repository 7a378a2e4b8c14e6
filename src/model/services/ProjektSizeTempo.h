// Project size and tempo: the size of a project follows its objects; an
// object that plays at another tempo than its source keeps original
// (unstretched) and stretched source positions, converted both ways with
// fixed rounding; objects adapt to a tempo with a factor between 0.5 and 2;
// the project's tempo values are stored as integer plus 1e-8 fraction.
#pragma once

#include <cstdint>

#include "core/text/TimeFormat.h"  // SnapToFrameGridWithRate
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

constexpr int32_t kPositionNone = 2147483647;  // INT_MAX: no loop end
constexpr double kMinBPM = 2.0;
constexpr double kMaxBPM = 480.0;
// Options flag of the program: objects do not follow the movie tempo.
constexpr uint32_t OPTIONS_NO_TEMPO_ADAPTION = 0x800000;

// Rounding of doubles to 32 bits: clamps to the 32-bit range; mode 0 rounds
// down (truncates value + 1e-6, or value − 0.999999 when negative), mode 1
// up (value + 0.999999, or value − 1e-6 when negative), any other mode half
// away from zero.
int32_t RoundDoubleToLong(double value, double mode);
// The frame grid of a movie: the position moved to the grid of the
// project's sample and frame rate (rounding 0.5 nearest, 1.0 up, 0 down).
int32_t SnapToFrameGridRounded(ProjektInfo* projekt, int32_t position, double rounding);
// The length of an object's source in frames; INT_MAX without a source.
int64_t GetSourceFrameCount(const PlayListEntry* object);

// Project size.
int32_t AdjustProjektSize(ProjektInfo* projekt, int32_t force, int32_t markersFollow, int32_t useMinimum);

// Positions and stretch.
int32_t StretchPosition(int32_t original, float factor);
void GetOriginalRange(int32_t stretched, float factor, int32_t* low, int32_t* high);
bool IsOriginalConsistent(int32_t original, int32_t stretched, float factor);
int32_t StretchedToOriginal(int32_t stretched, float factor, int32_t lower, int32_t upper, double frameRate,
                            int32_t sampleRate, bool endSide);
int32_t StretchedToOriginalForObject(int32_t stretched, float factor, int32_t lower, int32_t upper,
                                     PlayListEntry* object, ProjektInfo* projekt, bool endSide);
void GetOriginalBounds(PlayListEntry* object, float factor, int32_t* low, int32_t* high);
void RecalcOrigLoopStart(PlayListEntry* object, float factor, ProjektInfo* projekt);
void RecalcOrigLoopEnd(PlayListEntry* object, float factor, ProjektInfo* projekt);
void RecalcOrigStartSample(PlayListEntry* object, float factor, ProjektInfo* projekt);
void RecalcOrigEndSample(PlayListEntry* object, float factor, ProjektInfo* projekt);
bool SyncOriginalPositions(ProjektInfo* projekt, PlayListEntry* object, float factor);
bool CheckOriginalPositions(PlayListEntry* object, float factor, const char* sourceFile, long line, const char* caller);
int32_t StretchObjectToTempo(ProjektInfo* projekt, PlayListEntry* object, float factor, int32_t keepFrames);
int32_t AdaptObjectToProjektTempo(ProjektInfo* projekt, PlayListEntry* object, int32_t keepFrames);
void ScaleObjectOffsets(PlayListEntry* object, double ratio);
// Flags of ApplyTempoFactorToPosition: which factors stretch the position.
constexpr uint32_t TEMPO_POS_SAMPLE_RATE = 0x200;
constexpr uint32_t TEMPO_POS_USER_EFFECT = 0x400;
int32_t ApplyTempoFactorToPosition(PlayListEntry* object, int32_t position, uint32_t flags);
int32_t GetAdjustedOrigStart(PlayListEntry* object, uint32_t flags);
int32_t GetAdjustedOrigEnd(PlayListEntry* object, uint32_t flags);
int32_t GetAdjustedOrigLength(PlayListEntry* object, uint32_t flags);

// Tempo.
float GetTempoFromFolderName(ProjektInfo* media, float defaultTempo);
double GetObjectBPM(PlayListEntry* object);
bool FitTempoFactor(float minFactor, float maxFactor, double objectBpm, double targetBpm, double current, double* out);
int32_t AdaptObjectTempoToBPM(PlayListEntry* object, double targetBpm, ProjektInfo* projekt, bool restretch);
bool AdaptObjectToProjektBPM(ProjektInfo* projekt, PlayListEntry* object, bool restretch);
double ComposeFixedValue(int32_t integer, int32_t fraction);
double GetProjectBPM(const PiRvRecord* tempo, int32_t selector);
double GetEffectiveProjectBPM(const ProjektInfo* projekt, double defaultTempo);
bool SetProjectBPM(PiRvRecord* tempo, double bpm, bool respectPatches);
bool SetProjectBPMFloat(PiRvRecord* tempo, float bpm, bool respectPatches);
void ResetTempoPatches(PiRvRecord* tempo);
bool IsValidBPM(double bpm);
