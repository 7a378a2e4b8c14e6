// What the BPM dialogs do with their result: the bar positions of the media
// (the beat tracker run over it at the result's tempo), the beat raster
// written into the media's DSP markers, and the split of the object at the
// bars of that raster.
#pragma once

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;

// Runs the beat tracker over the analysis range of the media at the
// result's tempo and fills the state's bar positions (and kinds: 3 the first
// beat of a bar from the result's bar start beat, 2 the others); the count.
// Without a tracker in the result its status becomes "not locked" and 0.
int32_t ComputeBarPositions(ProjektInfo* media, bool withKinds);
// The raster as DSP markers of the media (bar starts with the bar and beat
// marks, other beats with the beat mark); the count written.
int32_t WriteBeatRasterToSample(ProjektInfo* media);
// The state's bar positions from the media's bar marks (at most `maximum`,
// -1 all); true when there was one.
bool CopyBarPositionsFromPhysicalProject(ProjektInfo* media, int32_t maximum);
int32_t GetFirstBarPosition(ProjektInfo* media);
// Splits the object at the bars of the media's raster, names the pieces and
// marks them; false when it was refused (the ratio question), there is
// nothing to split with (no raster), or no cut was made.
// With `colours` the last piece takes the state's colours and the one before
// it a shade between them. With the first-part switch only the first piece
// stays selected.
bool SplitObjectAtBars(ProjektInfo* media, ProjektInfo* movie, PlayListEntry* object, double tempo,
                       bool colours = false);
// After the dialogs cut an object at bars: a movie still on its plain raster
// (raster kind 1) goes over to the tempo raster shown in bars and beats, in
// 4/4 with the grid drawn, so the pieces line up with the ruler's bars. A
// movie already on a tempo raster keeps its own.
void SwitchMovieToBarRaster(ProjektInfo* movie);

// The raster written into the media for good (the file then carries its
// tempo) or, with the temporary-raster flag, only for the action; false.
bool WriteWizardResultToSample(ProjektInfo* media);
// The wizard's final action on the object and its movie, by the state's
// mode: split at bars, adapt the speed or the movie's tempo.
void ApplyWizardResult(PlayListEntry* object, ProjektInfo* movie);
// The movie takes the result's tempo (the object keeps its own speed).
bool ApplyBPMToMovie(PlayListEntry* object, ProjektInfo* movie);
// Adapts the object to the movie's tempo by the chosen kind.
bool AdaptObjectToMovieTempo(PlayListEntry* object, ProjektInfo* movie);
bool StretchObjectToMovieTempo(PlayListEntry* object, ProjektInfo* movie);
bool ResampleObjectToMovieTempo(PlayListEntry* object, ProjektInfo* movie);
// Splits the object at its bars and mixes the pieces into one new object of
// a new media file in the movie's folder, which takes the movie's tempo.
// False, so that the movie's initial tempo stays.
bool MixdownObjectAtBars(PlayListEntry* object, ProjektInfo* movie);
