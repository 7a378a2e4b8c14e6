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
constexpr uint32_t MSR_SIZE_ANIMATED = 0x2;
constexpr uint32_t MSR_X_FRACTIONAL = 0x4;
constexpr uint32_t MSR_X_FRACTIONAL2 = 0x10;
constexpr uint32_t MSR_Y_FRACTIONAL = 0x8;
constexpr uint32_t MSR_PREMULTIPLIED = 0x80000000u;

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

// The high-quality rotation: the source rectangle is turned into a square
// scratch picture (filled with fillColour first unless it is -1, black
// then; a scratch alpha starts transparent) and the scratch is placed with
// SmoothMove so that the turned rectangle covers the placement quad.
// 0, E_POINTER without pictures, E_OUTOFMEMORY, or E_FAIL when the turn
// failed.
HRESULT MoveStretchRotateBuffers_iplRotate(const BITMAPINFOHEADER* destination, void* destinationPixels,
                                           const BITMAPINFOHEADER* destinationAlpha, void* destinationAlphaPixels,
                                           const BITMAPINFOHEADER* source, const void* sourcePixels,
                                           const BITMAPINFOHEADER* sourceAlpha, const void* sourceAlphaPixels,
                                           double aspect, double x, double y, double w, double h,
                                           const RECT& sourceRect, uint32_t* plMoveStretchFlags, double angle,
                                           int32_t fillColour);

// Moves and stretches the source rectangle onto (x, y, w, h) without a
// turn, the way the flag word asks: sub-pixel placement with antialiased
// edges (0x400, or 0x200 for a pure move), the affine warp (0x100), else the
// bilinear stretch or the smooth rescale onto the integer rectangle. The
// flag word is written back.
void SmoothMove(const BITMAPINFOHEADER* destination, void* destinationPixels, const BITMAPINFOHEADER* destinationAlpha,
                void* destinationAlphaPixels, const BITMAPINFOHEADER* source, const void* sourcePixels,
                const BITMAPINFOHEADER* sourceAlpha, const void* sourceAlphaPixels, const RECT& destinationRect,
                double x, double y, double w, double h, const RECT& sourceRect, uint32_t* plMoveStretchFlags);
// The same onto an integer rectangle, the whole source, no flags.
void SmoothMoveToRect(const BITMAPINFOHEADER* destination, void* destinationPixels,
                      const BITMAPINFOHEADER* destinationAlpha, void* destinationAlphaPixels,
                      const BITMAPINFOHEADER* source, const void* sourcePixels, const BITMAPINFOHEADER* sourceAlpha,
                      const void* sourceAlphaPixels, const RECT& destinationRect);

// Turns the source rectangle of `source` by `angle` (radians, the way the
// placement quads turn) around `centre` (in the rectangle's own
// coordinates, its top-left corner 0, 0) into `destination`, moved by the
// integer halves of the differences between the destination's and the
// rectangle's sizes; pixels the turned picture does not reach stay. 0 or
// E_FAIL. Both 24-bit or both 8-bit.
HRESULT IplRotateIntoImage(const BITMAPINFOHEADER* destination, void* destinationPixels,
                           const BITMAPINFOHEADER* source, const void* sourcePixels, const RECT& sourceRect,
                           double centreX, double centreY, double angle);
