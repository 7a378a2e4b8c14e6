// Putting an object's picture into the frame: moved to a possibly fractional
// place, stretched, and turned by its rotation effect, with the picture's
// alpha beside it. Pictures are packed DIBs, rows bottom-up.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

// plMoveStretchFlags.
constexpr uint32_t MSR_PLAIN_AFFINE = 0x100;
constexpr uint32_t MSR_SMOOTH_MOVE = 0x200;
constexpr uint32_t MSR_HIGH_QUALITY = 0x400;

// The source rectangle into (x, y, w, h) of the destination, turned by
// `angle` (radians) around its centre in square pixels. Without a flag word
// the warning is logged and the affine warp draws. outRect receives the
// covered bounds inside the frame.
void MoveStretchRotateBuffers(const BITMAPINFOHEADER* destination, void* destinationPixels,
                              const BITMAPINFOHEADER* destinationAlpha, void* destinationAlphaPixels,
                              const BITMAPINFOHEADER* source, const void* sourcePixels,
                              const BITMAPINFOHEADER* sourceAlpha, const void* sourceAlphaPixels, double aspect,
                              double x, double y, double w, double h, const RECT& sourceRect,
                              uint32_t* plMoveStretchFlags, double angle, RECT* outRect, int32_t fillColour);
void MoveStretchRotateBuffersAffine(const BITMAPINFOHEADER* destination, void* destinationPixels,
                                    const BITMAPINFOHEADER* destinationAlpha, void* destinationAlphaPixels,
                                    const BITMAPINFOHEADER* source, const void* sourcePixels,
                                    const BITMAPINFOHEADER* sourceAlpha, const void* sourceAlphaPixels,
                                    double aspect, double x, double y, double w, double h, const RECT& sourceRect,
                                    double angle);
