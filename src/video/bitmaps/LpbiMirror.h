// Whole-picture mirror and flip effects on 24-bit frames, each applied the
// same way to the frame's optional 8-bit alpha mask. "Top" and "bottom" are
// picture terms; the middle row or column of an odd size stays as it is.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

// top: the bottom half becomes the mirror image of the top half; else the
// other way round.
void MirrorLpbiVertical(BITMAPINFOHEADER* color, void* colorPixels, BITMAPINFOHEADER* alpha, void* alphaPixels,
                        bool top);
// left: the right half becomes the mirror image of the left half.
void MirrorLpbiHorizontal(BITMAPINFOHEADER* color, void* colorPixels, BITMAPINFOHEADER* alpha, void* alphaPixels,
                          bool left);
// All four quarters show the chosen one, mirrored.
void MirrorLpbiQuadrant(BITMAPINFOHEADER* color, void* colorPixels, BITMAPINFOHEADER* alpha, void* alphaPixels,
                        bool left, bool top);
// Upside down; left to right.
void FlipLpbiVertical(BITMAPINFOHEADER* color, void* colorPixels, BITMAPINFOHEADER* alpha, void* alphaPixels);
void FlipLpbiHorizontal(BITMAPINFOHEADER* color, void* colorPixels, BITMAPINFOHEADER* alpha, void* alphaPixels);

// The row and pixel steps behind them, on one 24-bit buffer whose memory
// row 0 is the bottom row (FlipColumns8: one byte a pixel).
void MirrorBottomFromTop(BYTE* pixels, size_t stride, LONG width, LONG height);
void MirrorTopFromBottom(BYTE* pixels, size_t stride, LONG width, LONG height);
void MirrorRightFromLeft(BYTE* pixels, size_t stride, LONG width, LONG height);
void MirrorLeftFromRight(BYTE* pixels, size_t stride, LONG width, LONG height);
void MirrorFromTopLeft(BYTE* pixels, size_t stride, LONG width, LONG height);
void MirrorFromTopRight(BYTE* pixels, size_t stride, LONG width, LONG height);
void MirrorFromBottomLeft(BYTE* pixels, size_t stride, LONG width, LONG height);
void MirrorFromBottomRight(BYTE* pixels, size_t stride, LONG width, LONG height);
void FlipRows24(BYTE* pixels, size_t stride, LONG width, LONG height);
void FlipColumns24(BYTE* pixels, size_t stride, LONG width, LONG height);
void FlipColumns8(BYTE* pixels, size_t stride, LONG width, LONG height);
