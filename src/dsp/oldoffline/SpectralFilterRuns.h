// The spectral filter dialog's analysis of its object into a curve set.
#pragma once

#include <cstdint>

struct ProjektInfo;

// Analyses `seconds` of the object (0: all of it; the sweep end set from
// its end) into the spectrum of the set of Mode, by the channels the
// settings choose, and recomputes that set's output. 1 when done.
int32_t AnalyseCurveSet(ProjektInfo* object, float seconds);
