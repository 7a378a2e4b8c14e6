// The display aspect ratio that the movies of a disc project share: the
// program's default format (InitialSettings' movie size and aspect), the
// question after a movie with another aspect was loaded, the mini HD DVD
// hint, and moving the default into movies or back.
#pragma once

#include <cstdint>

struct ProjektInfo;

constexpr double kAspect16To9 = 16.0 / 9.0;
constexpr double kAspect4To3 = 4.0 / 3.0;
constexpr double kAspectTolerance = 0.01;

// 1: the movie may stay open (its aspect agrees, or the user adjusted it);
// 0: the user chose to close it, or no movie.
int CheckLoadedMovieAspect(ProjektInfo* movie);
// 1 "Adjust", 2 "Ignore". With apply, a 16:9 default answers 2 unasked and
// "Adjust" makes the default 16:9 for every movie shown.
int AskMiniHdDvdAspect(int apply);
void ApplyDefaultVideoFormat(ProjektInfo* movie);
void TakeAspectFromMovie(ProjektInfo* movie);
void ApplyDefaultAspectToAllMovies();
int GetDisplayColorDepth();
// The default display aspect ratio (4:3 until one is set).
double GetDefaultAspectRatio();
void SetDefaultAspectRatio(double aspect);
