// The title's image helpers on packed DIBs (24-bit colour, 8-bit alpha,
// uncompressed, rows bottom-up and padded to 4 bytes), for the callers that
// keep their pictures as packed images. Each checks its images (present,
// positive size, the depth it expects, uncompressed) and does nothing or
// returns false or null otherwise.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

// Truncated averages of whole-number blocks: the source's width and height
// are multiples of the destination's, both of the depth.
bool BoxDownscale24(BITMAPINFOHEADER* destination, BYTE* destinationBits, const BITMAPINFOHEADER* source,
                    const BYTE* sourceBits);
bool BoxDownscale8(BITMAPINFOHEADER* destination, BYTE* destinationBits, const BITMAPINFOHEADER* source,
                   const BYTE* sourceBits);
// The whole source into the whole destination of the same depth (8 or 24):
// nearest (8-bit only) in 16.16 steps; whole-number reductions as box
// averages; other sizes through the resampler (mode 2 cubic, 3 area
// averaging, 2 whenever the destination is larger; equal sizes copied).
bool ScaleLpbiBits(BITMAPINFOHEADER* destination, BYTE* destinationBits, const BITMAPINFOHEADER* source,
                   const BYTE* sourceBits, bool nearest, int mode);
// A new image of the size and depth (memory type 17) scaled from the image;
// null when the size does not change or the scaling fails.
BITMAPINFOHEADER* CreateScaledLpbi(const BITMAPINFOHEADER* image, const BYTE* bits, SIZE size, bool nearest, int mode);
// The first (blue) byte of every pixel of the 24-bit image into the 8-bit
// image of the same size.
bool ExtractFirstChannel(BITMAPINFOHEADER* image8, BYTE* bits8, const BITMAPINFOHEADER* image24, const BYTE* bits24);
// 255 − v for every byte of the rectangle's pixels (top-down rows), clipped
// to the image.
void InvertLpbiRect(BITMAPINFOHEADER* image, BYTE* bits, const RECT& rect);
// Whether the top-down row or column (between rows top and bottom, both
// included) of the 24-bit image is the colour throughout.
bool IsRowBackground(const BITMAPINFOHEADER* image, const BYTE* bits, int row, COLORREF colour);
bool IsColumnBackground(const BITMAPINFOHEADER* image, const BYTE* bits, int column, int top, int bottom,
                        COLORREF colour);
// New images of the rectangle (top-down, may reach beyond the images): the
// colour image's part on the fill colour, the alpha's on 0. False, with
// nothing made, for an empty rectangle, the whole image or a failure.
bool CropLpbiPair(BITMAPINFOHEADER** colourOut, BITMAPINFOHEADER** alphaOut, const BITMAPINFOHEADER* colour,
                  const BYTE* colourBits, const BITMAPINFOHEADER* alpha, const BYTE* alphaBits, const RECT& rect,
                  COLORREF fill);
