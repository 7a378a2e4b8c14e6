// Changing the length of a project's sample data.
#pragma once

#include <cstdint>

struct ProjektInfo;

// The most bytes the sample data of all tracks of a project may take.
constexpr double JX_PROJECT_SAMPLE_BYTES_MAX = 2.14e9;

// Sets the project's length to `newLength` sample frames: 1 on success, 0
// on failure. Refused (0, nothing changed) for a null project, a negative
// length, or when bytes per sample frame of the first track × tracks ×
// the new length would exceed 2.14e9 bytes. A media project's tracks take
// the new length; when one cannot, the tracks already changed go back to
// the old length and the answer is 0. Then the length is stored in pi_Size
// and the project is marked changed.
int32_t ResizeProjectSamples(ProjektInfo* projekt, int32_t newLength);
