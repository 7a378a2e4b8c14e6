// Whole bars of a movie: the previews place files on bar lines and move the
// play range by bars. A bar is four beats at the movie's tempo (120 beats a
// minute and 44100 Hz without a movie, or when its tempo is not valid).
#pragma once

#include <cstdint>

struct ProjektInfo;

double GetSamplesPerBar(const ProjektInfo* project);
// The position rounded to whole bars: mode 0.5 to the nearest, 0 down, 1.0
// up; the result rounded up to a whole sample.
int32_t SnapToBar(double position, const ProjektInfo* project, double mode);
