// A symmetric Hamming window around a centre sample, weighting the analysis
// frames of the spectral and time-stretch engines.
#pragma once

#include <cstdint>

// Writes 2n + 1 weights: `centre` points at the middle element of an array
// with n elements before it and n after it. The centre gets 1.0 and the
// elements i places away 0.54 + 0.46 cos(i pi / n), so both ends get 0.08.
// A negative n writes only the centre.
void BuildHammingWindow(float* centre, int32_t n);
