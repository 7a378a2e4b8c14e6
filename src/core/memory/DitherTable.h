// The dither noise that the audio output adds when it turns float audio into
// integer samples, built once at start-up.
#pragma once

#include <cstdint>

constexpr int32_t kDitherTableSize = 80000;

extern float DitherTable[kDitherTableSize];
// 1 none, 2 rectangular, 3 and above triangular.
extern int32_t DitherType;
// The amplitude is 2^exponent / 128.
extern float DitherAmplitudeExponent;

void BuildDitherTable();
