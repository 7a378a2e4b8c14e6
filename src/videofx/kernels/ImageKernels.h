// Small pixel routines of the effects, the video output and the JXV codec,
// each with a plain path (`_C`) and a vector path (`_SSE2`) that the
// unsuffixed call picks by the processor's abilities (KernelAbilities.h).
// Both paths give the same bytes except where a routine says otherwise.
//
// 24-bit pixels are blue, green, red; bitmap rows are padded to 4 bytes
// (((width × 24 + 31) / 32) × 4) and stored bottom row first unless a
// routine says otherwise. Sizes that are not positive, and strides shorter
// than the rows they hold, are refused (false) before a byte is touched.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

#include <cstddef>
#include <cstdint>

struct IplImage;

// Bytes per row of a 24-bit bitmap of `width` pixels.
inline size_t Row24Bytes(int32_t width) { return ((static_cast<size_t>(width) * 24 + 31) / 32) * 4; }

// --- Blend of an effect result back into the unprocessed picture ---------
// Over (height − 1) rows and width × 3 bytes of the last one (the padding of
// the last row is left), every byte d of `destination` (the effect result,
// changed in place) with s of `source` (the unprocessed picture) becomes
// (s × (32767 − amount) + d × amount) >> 15; amount 0..32767.
// The vector path blends single bytes until the destination is 8-byte
// aligned, then blocks of 32 bytes, then the rest singly; in the blocks each
// product is shifted on its own ((2x × w) >> 16 per term), so a block byte can
// be one below the single-byte result.
bool Blend(BYTE* destination, const BYTE* source, int32_t amount, int32_t width, int32_t height);
bool Blend_C(BYTE* destination, const BYTE* source, int32_t amount, int32_t width, int32_t height);
bool Blend_SSE2(BYTE* destination, const BYTE* source, int32_t amount, int32_t width, int32_t height);

// --- Quantise -------------------------------------------------------------
// Every byte x of the n bytes becomes offset + (x & mask), wrapping at 8 bits
// ("Quantize weak": mask 0xE0, offset 31; "medium": 0xC0, 63).
void MaskAndOffset(BYTE* pixels, size_t n, BYTE mask, BYTE offset);
void MaskAndOffset_C(BYTE* pixels, size_t n, BYTE mask, BYTE offset);
void MaskAndOffset_SSE2(BYTE* pixels, size_t n, BYTE mask, BYTE offset);
// Every byte becomes 255 when it is 128 or more, else 0 ("Quantize strong").
void Threshold(BYTE* pixels, size_t n);
void Threshold_C(BYTE* pixels, size_t n);
void Threshold_SSE2(BYTE* pixels, size_t n);

// --- Colour shifts 1 to 3 ---------------------------------------------------
// Per pixel of every row (stride in bytes, width and height in pixels):
//   1: blue ← green, green ← red, red ← blue
//   2: blue ← red, green ← blue, red ← green
//   3: blue & 0x70, green & 0x70, red & 0xE0
// False for another kind.
bool ColorShift(int32_t kind, BYTE* pixels, int32_t stride, int32_t width, int32_t height);
bool ColorShift_C(int32_t kind, BYTE* pixels, int32_t stride, int32_t width, int32_t height);
bool ColorShift_SSE2(int32_t kind, BYTE* pixels, int32_t stride, int32_t width, int32_t height);

// --- Selective blur -------------------------------------------------------
// Two 24-bit bitmaps of one size, the source unchanged. With the window
// radius R (1 or more) and threshold t, A = ((2R + 1)² − 1) × t; nothing
// happens when A is 0. Every pixel whose whole window lies inside the picture
// becomes, per channel, with c its value and n_k the other values of the
// window, w_k = max(0, t − |c − n_k|):
//   min(255, ((c × (A − Σ w_k) + Σ w_k × n_k) × (65536 / A)) >> 16)
// The border of R pixels is not written. False for headers that are not
// 24-bit of one size, or whose image size disagrees with their rows.
// Both paths give the same bytes.
bool SelectiveBlur(const BITMAPINFOHEADER* sourceHeader, const BYTE* source, const BITMAPINFOHEADER* destinationHeader,
                   BYTE* destination, int32_t threshold, int32_t radius);
bool SelectiveBlur_C(const BITMAPINFOHEADER* sourceHeader, const BYTE* source,
                     const BITMAPINFOHEADER* destinationHeader, BYTE* destination, int32_t threshold, int32_t radius);
bool SelectiveBlur_SSE2(const BITMAPINFOHEADER* sourceHeader, const BYTE* source,
                        const BITMAPINFOHEADER* destinationHeader, BYTE* destination, int32_t threshold,
                        int32_t radius);

// --- Area reducer -----------------------------------------------------------
// Shrinks the source image's region (or the whole image) into the
// destination's region: each destination pixel is the average of the source
// pixels it covers, weighted by the covered part; a horizontal pass into a
// kept buffer, then a vertical pass. Along an axis where the destination is
// larger, each source sample gives one output. False for images that are not
// 24 bits per pixel.
// The plain path divides exactly (truncating); the vector path multiplies by
// 65536 / count in 16.16 fixed point, which can give one less.
bool Reduce(const IplImage* source, IplImage* destination);
bool Reduce_C(const IplImage* source, IplImage* destination);
bool Reduce_SSE2(const IplImage* source, IplImage* destination);

// --- Colour conversions ---------------------------------------------------
// Bottom-up 24-bit rows to top-down YUY2 rows (Y0 U Y1 V per pixel pair; an
// odd last pixel pairs with itself). Y = (6416 B + 33039 G + 16829 R +
// 0x108000) >> 16; with L = (Y0 + Y1) × 38155 − 1220960,
// U = sat((((((B0 + B1) << 15) − L) >> 10) × 507 + 0x808000) >> 16) and V the
// same with R and 642. The vector path (taken when MMX is present and, with
// needSse 1, SSE usable) gives the same bytes.
bool RgbToYuy2(BYTE* destination, const BYTE* source, int32_t destinationStride, int32_t sourceStride,
               int32_t width, int32_t height, int32_t needSse);
bool RgbToYuy2_C(BYTE* destination, const BYTE* source, int32_t destinationStride, int32_t sourceStride,
                 int32_t width, int32_t height);
bool RgbToYuy2_SSE2(BYTE* destination, const BYTE* source, int32_t destinationStride, int32_t sourceStride,
                    int32_t width, int32_t height);

// A bottom-up 24-bit picture with rows of exactly width × 3 bytes to a
// top-down YV12 picture: the Y plane (yStride), then the V and U planes at
// yStride / 2, one chroma sample per 2 × 2 pixels (width / 2 by height / 2).
// Vector path (MMX present): Y = ((25 B + 129 G + 66 R) >> 8) + 16,
// U = ((Σ (112 B − 74 G − 38 R)) >> 10) + 128, V = ((Σ (112 R − 94 G − 18 B)) >> 10) + 128
// over the block. Plain path: Y = 16 + 0.257 R + 0.504 G + 0.098 B,
// U = 128 − 0.148 R − 0.291 G + 0.439 B, V = 128 + 0.439 R − 0.368 G − 0.071 B
// on the block's mean, rounded (+0.5, truncated) and clamped to 0..255. The
// two paths differ by design.
bool RgbToYv12(BYTE* yPlane, BYTE* vPlane, BYTE* uPlane, const BYTE* source, int32_t width, int32_t height,
               int32_t yStride);
bool RgbToYv12_C(BYTE* yPlane, BYTE* vPlane, BYTE* uPlane, const BYTE* source, int32_t width, int32_t height,
                 int32_t yStride);
bool RgbToYv12_SSE2(BYTE* yPlane, BYTE* vPlane, BYTE* uPlane, const BYTE* source, int32_t width, int32_t height,
                    int32_t yStride);

// YUY2 rows to YV12 planes (both top-down, even width): Y the even bytes,
// U and V the vertical average of rows 2k and 2k + 1 (an odd last row stands
// alone). The vector path (SSE usable or MMX present) rounds up
// ((a + b + 1) >> 1), the plain path truncates ((a + b) >> 1).
bool Yuy2ToYv12(const BYTE* yuy2, int32_t yuy2Stride, BYTE* yPlane, BYTE* vPlane, BYTE* uPlane, int32_t yStride,
                int32_t uvStride, int32_t width, int32_t height);
bool Yuy2ToYv12_C(const BYTE* yuy2, int32_t yuy2Stride, BYTE* yPlane, BYTE* vPlane, BYTE* uPlane, int32_t yStride,
                  int32_t uvStride, int32_t width, int32_t height);
bool Yuy2ToYv12_SSE2(const BYTE* yuy2, int32_t yuy2Stride, BYTE* yPlane, BYTE* vPlane, BYTE* uPlane,
                     int32_t yStride, int32_t uvStride, int32_t width, int32_t height);

// YV12 planes to YUY2 rows: every output dword is Y0 | U << 8 | Y1 << 16 | V << 24.
// Plain path: chroma row k serves output rows 2k and 2k + 1. Vector path (SSE
// usable or MMX present): rows 0 and 1 take chroma row 0 and the last two
// rows the last chroma row; between them row 2k + 2 takes
// (C_k + 3 C_{k+1} + 2) >> 2 and row 2k + 3 takes (3 C_{k+1} + C_{k+2} + 2) >> 2.
bool Yv12ToYuy2(BYTE* yuy2, int32_t yuy2Stride, const BYTE* yPlane, const BYTE* vPlane, const BYTE* uPlane,
                int32_t yStride, int32_t uvStride, int32_t width, int32_t height);
bool Yv12ToYuy2_C(BYTE* yuy2, int32_t yuy2Stride, const BYTE* yPlane, const BYTE* vPlane, const BYTE* uPlane,
                  int32_t yStride, int32_t uvStride, int32_t width, int32_t height);
bool Yv12ToYuy2_SSE2(BYTE* yuy2, int32_t yuy2Stride, const BYTE* yPlane, const BYTE* vPlane, const BYTE* uPlane,
                     int32_t yStride, int32_t uvStride, int32_t width, int32_t height);

// Bottom-up 24-bit rows to top-down 32-bit rows: blue, green, red, then the
// source byte that follows the pixel; the last pixel of the last stored row,
// which has no byte after it, gets 0 there, so no row is read past its end.
// The vector path (SSE2 present and, with needSse 1, SSE usable) gives the
// same bytes.
bool Rgb24ToRgb32(BYTE* destination, const BYTE* source, int32_t destinationStride, int32_t sourceStride,
                  int32_t width, int32_t height, int32_t needSse);
bool Rgb24ToRgb32_C(BYTE* destination, const BYTE* source, int32_t destinationStride, int32_t sourceStride,
                    int32_t width, int32_t height);
bool Rgb24ToRgb32_SSE2(BYTE* destination, const BYTE* source, int32_t destinationStride, int32_t sourceStride,
                       int32_t width, int32_t height);
