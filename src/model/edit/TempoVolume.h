// Object-wide adjustments of a movie: adaption of every object to a new
// master tempo (starts kept at the reference tempo, sound stretched,
// pictures and titles resized), and the gain of an object as linear value,
// factor or decibels, with muting of sound objects.
#pragma once

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;

// Volume steps of the document commands 32807..32815, and the one not offered.
constexpr int32_t kVolumeStepFirstCommand = 32807;
constexpr int32_t kVolumeStepLastCommand = 32815;
constexpr int32_t kVolumeStepUnbuiltCommand = 32816;
constexpr int32_t kFaderLowestDb = -40;
constexpr int32_t kFaderHighestDb = 20;

void SetObjectVolume(PlayListEntry* object, int32_t volume, bool resetPan, bool redraw, bool makeUndo);
void ResetObjectVolume(PlayListEntry* object, bool resetPan, bool redraw, bool makeUndo);
void SetObjectVolumeFloat(PlayListEntry* object, double factor, bool resetPan);
void SetObjectVolumeDb(PlayListEntry* object, double db, bool resetPan);
double GetObjectVolumeDb(const PlayListEntry* object);
void ApplyVolumeStepCommand(PlayListEntry* object, int32_t command);
void ToggleMuteOfSelectedAudioObjects(ProjektInfo* projekt);
int32_t DbToFaderPosition(double db);
double FaderPositionToDb(int32_t position);

void ComputeObjectBarPosition(ProjektInfo* projekt, PlayListEntry* object);
void EnsureObjectBarPosition(ProjektInfo* projekt, PlayListEntry* object);
bool AdaptObjectsToTempo(ProjektInfo* projekt, double newTempo, PlayListEntry* exceptObject);
// E_FAIL for no project, 1 when the tempo does not change, 0 when adapted.
int32_t AdaptProjektToTempo(ProjektInfo* projekt, double newTempo, double factor, PlayListEntry* exceptObject);
