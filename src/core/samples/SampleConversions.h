// Conversions between the memory and file forms of sample data.
#pragma once

#include <cstdint>

// Unsigned 8-bit file data <-> signed memory data: subtracts 128 from each
// byte, modulo 256; the same operation converts both ways.
void ToggleSign8(void* data, int64_t length);

// Expands `count` packed little-endian 24-bit values that start at byte
// offset count (of the same buffer) into floats at the buffer's start, in
// place: each value in the top 24 bits of a 32-bit word times 2^-31 (plus
// one unit), so -8388608 reads as -(1 + 2^-23).
void Unpack24BitToFloat(void* buffer, int32_t count);

// The audio output's 24-bit converter: count floats (full scale +-1.0) into
// little-endian 3-byte values at destination + 3 x destinationIndex: x
// 8388607, rounded, limited to -8388608..8388352, with the program's dither
// unless its dither type is 1.
void Pack24BitFromFloat(uint8_t* destination, const float* source, int32_t destinationIndex, int32_t sourceIndex,
                        int32_t count);
