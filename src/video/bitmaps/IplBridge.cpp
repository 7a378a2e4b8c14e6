/*
 * Puts an image header over the rows of a packed DIB so the imaging library can work on them in
 * place. Plain 24 and 32-bit pictures are used directly, while a colour picture with a mask is
 * first merged into a helper block. The caller must keep that helper and hand it to
 * ReleaseIplImage with the same blocks and pixel pointers, because that is when edits to the
 * merged picture get back to the originals. In between, IplImageMat gives a matrix view of the
 * region.
 */
#include "video/bitmaps/IplBridge.h"

#include "core/log/Logger.h"
#include "core/memory/TypedMemory.h"
#include "video/bitmaps/LpbiConvert.h"
#include "video/bitmaps/LpbiLayout.h"

namespace {

// The colour count is taken literally: a 40-byte header with biClrUsed 256 puts the pixels at 40 +
// 1024 = 1064, with 0 at 40.
BYTE* DefaultPixels(BITMAPINFOHEADER* block) {
  return reinterpret_cast<BYTE*>(block) + block->biSize + static_cast<size_t>(block->biClrUsed) * 4;
}

// Copies no pixels, so the buffer must outlive the image. The row step is the DIB's padded stride,
// not width times channels.
IplImage* ImageOver(BITMAPINFOHEADER* block, BYTE* pixels) {
  LpbiGeometry g;
  if (!pixels || !GetLpbiGeometry(block, &g) || (g.bitCount != 8 && g.bitCount != 24 && g.bitCount != 32))
    return nullptr;
  auto* image = new IplImage;
  image->nChannels = g.bitCount / 8;
  image->width = g.width;
  image->height = g.height;
  image->widthStep = static_cast<int>(g.stride);
  image->imageData = image->imageDataOrigin = pixels;
  return image;
}

}  // namespace

bool IplCreateROI(IplImage* image, int coi, int x, int y, int width, int height) {
  // Subtracting on the image's side avoids overflow in x + width. In an image 100 wide, x 60 with
  // width 40 fits and x 61 does not. A refused request leaves the previous region in place.
  if (!image || x < 0 || y < 0 || width <= 0 || height <= 0 || x > image->width - width ||
      y > image->height - height)
    return false;
  IplDeleteROI(image);
  image->roi = new IplROI{coi, x, y, width, height};
  return true;
}

void IplDeleteROI(IplImage* image) {
  if (!image) return;
  delete image->roi;
  image->roi = nullptr;
}

// The matrix shares the image's bytes, so writing to it changes the picture and it must not be
// used after the pixels are freed. The region's coi is not applied here.
cv::Mat IplImageMat(const IplImage* image) {
  if (!image || !image->imageData) return cv::Mat();
  cv::Mat whole(image->height, image->width, CV_8UC(image->nChannels), image->imageData,
                static_cast<size_t>(image->widthStep));
  if (!image->roi) return whole;
  const IplROI& r = *image->roi;
  return whole(cv::Rect(r.xOffset, r.yOffset, r.width, r.height));
}

IplImage* TranslateBitmapToIplImage(BITMAPINFOHEADER* block, void* pixels, BITMAPINFOHEADER* alpha,
                                    void* alphaPixels, const RECT area, BITMAPINFOHEADER** helper) {
  if (helper) *helper = nullptr;
  // Negative heights pass, as they mark top-down pictures. INT32_MIN is refused because it has no
  // positive counterpart for the negation below.
  if (!block || block->biWidth <= 0 || block->biHeight == 0 || block->biHeight == INT32_MIN) return nullptr;
  BYTE* colour = pixels ? static_cast<BYTE*>(pixels) : DefaultPixels(block);
  IplImage* image = nullptr;
  if (alpha) {
    if (!helper) return nullptr;
    BYTE* mask = alphaPixels ? static_cast<BYTE*>(alphaPixels) : DefaultPixels(alpha);
    BITMAPINFOHEADER* combined = CombineLpbiWithAlpha(block, colour, alpha, mask);
    if (!combined) return nullptr;
    image = ImageOver(combined, GetLpbiBits(combined));
    if (!image) {
      // The helper has not been handed out yet, so it must be freed here.
      FreeLpbiBlock(combined, MEMTYPE_TEMPORARY);
      return nullptr;
    }
    *helper = combined;
  } else if (block->biBitCount == 8) {
    if (!helper) return nullptr;
    // A grey header of the mask's size stands in for the caller's block;
    // the image points at the caller's pixels.
    BITMAPINFOHEADER* grey = CreateLpbiHeader(block->biWidth, block->biHeight, 8);
    if (!grey) return nullptr;
    image = ImageOver(grey, colour);
    if (!image) {
      FreeLpbiHeader(grey);
      return nullptr;
    }
    *helper = grey;
  } else {
    image = ImageOver(block, colour);
    if (!image) return nullptr;
  }
  const LONG height = block->biHeight < 0 ? -block->biHeight : block->biHeight;
  if (area.left != 0 || area.top != 0 || area.right != block->biWidth || area.bottom != height) {
    // Memory rows: a bottom-up picture stores its bottom row first.
    const int y = block->biHeight > 0 ? block->biHeight - area.bottom : area.top;
    // A refused region is only logged; the image is still returned and then covers the whole
    // picture.
    if (!IplCreateROI(image, 0, area.left, y, area.right - area.left, area.bottom - area.top))
      TraceLog("%s(%ld) TranslateBitmapToIplImage failed to create roi\n", "bm_lpbi", 5379L);
  }
  return image;
}

IplImage* TranslateBitmapToIplImageWhole(BITMAPINFOHEADER* block, void* pixels, BITMAPINFOHEADER* alpha,
                                         void* alphaPixels, BITMAPINFOHEADER** helper) {
  if (!block) {
    if (helper) *helper = nullptr;
    return nullptr;
  }
  const LONG height = block->biHeight < 0 ? -block->biHeight : block->biHeight;
  return TranslateBitmapToIplImage(block, pixels, alpha, alphaPixels, RECT{0, 0, block->biWidth, height}, helper);
}

void ReleaseIplImage(IplImage* image, BITMAPINFOHEADER* block, void* pixels, BITMAPINFOHEADER* alpha,
                     void* alphaPixels, BITMAPINFOHEADER* helper) {
  // The helper's depth tells the two kinds apart: 32 bits owns merged pixels, which must be split
  // back before the block is freed; otherwise it is a bare header over the caller's pixels.
  // Without a helper, edits already went straight into the picture.
  if (helper && helper->biBitCount == 32) {
    if (block && alpha)
      SplitLpbi32(helper, GetLpbiBits(helper), block, pixels ? pixels : DefaultPixels(block), alpha,
                  alphaPixels ? alphaPixels : DefaultPixels(alpha));
    FreeLpbiBlock(helper, MEMTYPE_TEMPORARY);
  } else if (helper) {
    FreeLpbiHeader(helper);
    if (image) image->imageData = image->imageDataOrigin = nullptr;
  }
  if (!image) return;
  IplDeleteROI(image);
  delete image;
}
