// Packed DIBs as images of the imaging library: an image is a header over
// the picture's own rows (memory order, so bottom-up pictures keep their
// first stored row first), with an optional region of interest. A colour
// picture with an alpha mask travels as one 32-bit helper picture
// (blue, green, red, alpha) that releasing writes back.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

#include <opencv2/core.hpp>

// Region of interest in memory rows: x, y from the first stored row.
struct IplROI {
  int coi;  // 0: all channels
  int xOffset, yOffset, width, height;
};

struct IplImage {
  int nChannels = 0;
  int alphaChannel = 0;  // 0: a fourth channel is an ordinary one
  int width = 0, height = 0;
  int widthStep = 0;
  BYTE* imageData = nullptr;
  BYTE* imageDataOrigin = nullptr;
  IplROI* roi = nullptr;
};

// Null for a missing block or a non-positive width or height, a depth other
// than 8, 24 or 32 bits, or a mask without an out value. With an alpha
// block the colour and the mask become one 32-bit helper (handed back in
// *helper, memory type 12); an 8-bit picture gets a header-only helper.
// An area that is not the whole picture becomes the region of interest.
IplImage* TranslateBitmapToIplImage(BITMAPINFOHEADER* block, void* pixels, BITMAPINFOHEADER* alpha,
                                    void* alphaPixels, const RECT area, BITMAPINFOHEADER** helper);
IplImage* TranslateBitmapToIplImageWhole(BITMAPINFOHEADER* block, void* pixels, BITMAPINFOHEADER* alpha,
                                         void* alphaPixels, BITMAPINFOHEADER** helper);
// Writes a 32-bit helper back into the colour picture and the mask (when
// both are given) and frees it; frees an 8-bit helper header without the
// caller's pixels; then the region and the image header.
void ReleaseIplImage(IplImage* image, BITMAPINFOHEADER* block, void* pixels, BITMAPINFOHEADER* alpha,
                     void* alphaPixels, BITMAPINFOHEADER* helper);

bool IplCreateROI(IplImage* image, int coi, int x, int y, int width, int height);
void IplDeleteROI(IplImage* image);
// The image's region (or the whole image) as a matrix over its bytes.
cv::Mat IplImageMat(const IplImage* image);
