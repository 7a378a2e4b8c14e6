// The SSE2 kernels of the mixes. Each works on one contiguous block of rows
// (the caller makes sure the rows have no padding between them) and stores
// the destination 16-byte aligned; head and tail bytes or pixels before and
// after the aligned part are mixed one by one with the kernel's own rounding. Their results differ from the plain mixes in the
// last bit: they truncate each product and scale alpha by 255.
#pragma once

#include <cstdint>

// Every byte of width × rows bytes (width: the bytes of a row) becomes
// min(255, destination + source).
void AddMix24_SSE2(uint8_t* destination, const uint8_t* source, int32_t width, int32_t rows);
// Each channel: ((d × (255 − a)) >> 8) + ((s × a) >> 8); runs of 16 pixels
// with alpha 0 are skipped, with alpha 255 copied.
void AlphaMix24_SSE2(uint8_t* destination, const uint8_t* source, const uint8_t* alpha, int32_t width, int32_t rows);
// The same with each alpha scaled by a volume of 1..255 first.
void AlphaMixVolume24_SSE2(uint8_t* destination, const uint8_t* source, const uint8_t* alpha, int32_t width,
                           int32_t rows, uint32_t volume);
// Each byte: ((d × n) >> 8) + ((s × s') >> 8) with weights below 256; nothing
// unless the width is a multiple of 4.
void CrossFade24_SSE2(uint8_t* destination, uint32_t destinationWeight, const uint8_t* source,
                      uint32_t sourceWeight, int32_t width, int32_t rows);
// Every byte of the image, row padding included: (x × factor + 128) >> 8.
void ScaleBytes_SSE2(uint8_t* pixels, uint32_t factor, int32_t width, int32_t height);

// Whether the alpha kernels may blend two runs at once with 256-bit vectors
// where the processor has them (the same bytes either way); on by default.
// Returns the setting before.
bool UseWideMixVectors(bool on);
