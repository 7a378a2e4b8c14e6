// Rescaling and affine warps of packed DIBs through the imaging library's
// images (IplBridge.h): colour with its alpha mask in one pass, the scale
// always taken from the unclipped rectangles.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"
#include "video/bitmaps/IplBridge.h"

// The source rectangle into the destination rectangle, linear (area
// averaging when supersampling is wanted); alpha blocks only in pairs, the
// pixels after each header. A destination rectangle hanging out of the
// picture keeps the picture's scale. False when either rectangle misses its
// picture.
bool SmoothResampleLpbi(BITMAPINFOHEADER* destination, BITMAPINFOHEADER* destinationAlpha,
                        BITMAPINFOHEADER* source, BITMAPINFOHEADER* sourceAlpha, const RECT destinationRect,
                        const RECT sourceRect);
// The same with pixel pointers (null: after the header).
bool SmoothResampleLpbi(BITMAPINFOHEADER* destination, void* destinationPixels, BITMAPINFOHEADER* destinationAlpha,
                        void* destinationAlphaPixels, BITMAPINFOHEADER* source, void* sourcePixels,
                        BITMAPINFOHEADER* sourceAlpha, void* sourceAlphaPixels, const RECT destinationRect,
                        const RECT sourceRect);

// The source image's region (or whole image) onto the rectangle of columns
// x .. x + w - 1 and picture rows y .. y + h - 1 of the destination image
// (whose rows are stored bottom-up), with the given interpolation
// (IPL_INTER_*); pixels outside the rectangle stay.
bool WarpAffineLpbi(const IplImage* source, IplImage* destination, double x, double y, double w, double h,
                    int interpolation);
// The same on packed DIBs (pixels after each header), the source area as
// the region; alpha blocks only in pairs.
bool WarpAffineLpbiRect(BITMAPINFOHEADER* source, BITMAPINFOHEADER* sourceAlpha, BITMAPINFOHEADER* destination,
                        BITMAPINFOHEADER* destinationAlpha, double x, double y, double w, double h,
                        const RECT sourceArea);
bool WarpAffineLpbiRect(BITMAPINFOHEADER* source, void* sourcePixels, BITMAPINFOHEADER* sourceAlpha,
                        void* sourceAlphaPixels, BITMAPINFOHEADER* destination, void* destinationPixels,
                        BITMAPINFOHEADER* destinationAlpha, void* destinationAlphaPixels, double x, double y,
                        double w, double h, const RECT sourceArea);
