// 24-bit packed DIBs to and from YUY2 (Y0 U Y1 V for each pixel pair, rows
// top-down): studio-range luma and chroma, the chroma of a pair taken from
// both of its pixels.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

#include <cstddef>

// Bytes of a YUY2 row of `width` pixels: (2 × width + 3) & ~3 (an odd last
// pixel pairs with itself).
size_t Yuy2Stride(LONG width);

// Y = (6416 B + 33039 G + 16829 R + 0x108000) >> 16; with
// L = (Y0 + Y1) × 38155 - 1220960, U = sat((((B0 + B1) << 15) - L) >> 10) × 507
// + 0x808000) >> 16) and V likewise from red with 642. The picture's rows
// (either order) become top-down YUY2 rows of Yuy2Stride bytes. False for a
// picture that is not 24-bit or missing pixels.
bool ConvertLpbi24ToYuy2(const BITMAPINFOHEADER* picture, const void* pixels, BYTE* yuy2);
// Top-down YUY2 rows into the 24-bit picture: R = (298 C + 409 E + 128) >> 8,
// G = (298 C - 100 D - 208 E + 128) >> 8, B = (298 C + 516 D + 128) >> 8 with
// C = Y - 16, D = U - 128, E = V - 128, each clamped to 0..255.
bool ConvertYuy2ToLpbi24(const BYTE* yuy2, const BITMAPINFOHEADER* picture, void* pixels);
