// Movie-level services of the view's unit: the tempo a movie takes over from
// an imported loop, the check that an operation applies to movies only, the
// track a context menu belongs to and the object at a position of a track.
#pragma once

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;

// 80, 90 .. 180 when the tempo lies within 1 % of it; -1 otherwise.
int32_t SnapTempoToTens(double tempo);
// The movie takes the file tempo of a media project (not 120, within 2..480).
void TakeFileTempo(ProjektInfo* movie, ProjektInfo* media);
// The file tempo, or one guessed from the loop's length (the whole loop one
// beat), with the raster that goes with it.
void GuessLoopTempo(ProjektInfo* movie, ProjektInfo* media);
double EstimateLoopTempo(ProjektInfo* movie, ProjektInfo* media);

// True for a movie; otherwise message 1509 "Operation only possible for movies!".
bool CheckProjektIsMovie(ProjektInfo* projekt);

void SetContextTrackIndex(ProjektInfo* projekt, int32_t index);
int32_t GetContextTrackIndex(const ProjektInfo* projekt);
// The movie's view goes: its index is forgotten (-1 again).
void ForgetContextTrackIndex(const ProjektInfo* projekt);

// The first object of the track (by index) with start <= position < end.
PlayListEntry* GetObjectByIndex(ProjektInfo* projekt, int32_t trackIndex, int32_t position);
