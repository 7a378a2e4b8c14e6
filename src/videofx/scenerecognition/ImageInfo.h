// Image statistics of one video frame, compared with the frame before: the
// colour histograms and their running differences (a new scene begins), the
// black-frame test (the frame is dark and uniform in five regions) and the
// dark-border test (a letterboxed picture has dark strips at top and bottom).
//
// Frames are packed DIBs: a BITMAPINFOHEADER followed by its colour masks or
// table and the pixels. Two formats are measured: 24-bit RGB (rows bottom-up)
// and packed 4:2:2 ("YUY2", "V422", "YUNV", "YUYV"; rows top-down, luma in the
// even bytes). Nothing is allocated; everything runs on the caller's thread.
//
// Calling order: the histograms accumulate, so Reset precedes each Analyse
// of the same object. The analyses keep a current and a previous object:
// they analyse into the current, Assign it to the previous and Reset the
// current; the histories stay in the current and span the whole run.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"

// Result and request bits of CImageInfo::Analyse.
constexpr uint32_t IMAGEINFO_CUT = 1;
constexpr uint32_t IMAGEINFO_BLACK = 2;
constexpr uint32_t IMAGEINFO_BORDERS = 4;

constexpr int32_t kImageInfoHistory = 10;
constexpr int32_t kImageInfoBlockRects = 9;
constexpr int32_t kImageInfoBorderRects = 12;
// Threshold floor of the cut decision and the largest variance of a black region.
constexpr int32_t kImageInfoMinCutThreshold = 15;
constexpr double kImageInfoMaxBlackVariance = 30.0;

// A rectangle in picture coordinates (y from the top whatever the row order).
struct ImageRect {
  int32_t x0 = 0;
  int32_t y0 = 0;
  int32_t x1 = 0;
  int32_t y1 = 0;
};

// The pixel formats of the measured frames.
enum class ImageInfoFormat { Other, Rgb24, Packed422 };

// Where a packed DIB's pixels begin and how they are laid out; a biSize of 0
// counts as 40 and is written back as 40.
struct ImageInfoFrame {
  ImageInfoFormat format = ImageInfoFormat::Other;
  const uint8_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
};
ImageInfoFrame DescribeImageInfoFrame(BITMAPINFOHEADER* frame);

// The colour histograms of one 24-bit RGB frame as the cut test counts them
// (frames beyond 180 × 144 by a quarter of their pixels, each counting four
// times) and the frame's pixel count. They depend on the frame alone, so the
// analyses may build them away from the thread that compares them. A packed
// 4:2:2 frame gets the histograms of the 24-bit frame the readers convert it
// to (studio-range BT.601), counted without converting the whole picture.
struct ImageHistograms {
  int32_t red[256] = {};
  int32_t green[256] = {};
  int32_t blue[256] = {};
  int32_t pixelCount = 0;
};
// Zero histograms and pixel count for a frame of no pixels or another format.
void BuildImageHistograms(const ImageInfoFrame& frame, ImageHistograms* out);

class CImageInfo {
 public:
  CImageInfo();
  CImageInfo(const CImageInfo& other) = default;
  CImageInfo& operator=(const CImageInfo& other) = default;
  virtual ~CImageInfo() = default;

  // Zeroes the histograms, the pixel count, the results, the change flags and
  // geometryPending; the histories, rectangles and dark level stay.
  void Reset();
  // Takes the other's pixel count, histograms, rectangles and dark level and
  // clears geometryPending; histories, results and change flags stay.
  void Assign(const CImageInfo& other);
  // Measures the frame as `request` asks (IMAGEINFO_* bits) and sets bits of
  // resultFlags. `previous` is read only for IMAGEINFO_CUT.
  void Analyse(BITMAPINFOHEADER* frame, const CImageInfo* previous, uint32_t request);

  int32_t geometryPending = 1;
  uint32_t resultFlags = 0;
  int32_t histogramRed[256] = {};
  int32_t histogramGreen[256] = {};
  int32_t histogramBlue[256] = {};
  int32_t diffRed[kImageInfoHistory] = {};
  int32_t diffGreen[kImageInfoHistory] = {};
  int32_t diffBlue[kImageInfoHistory] = {};
  int32_t meanDiff[kImageInfoHistory] = {};
  int32_t pixelCount = 0;
  int32_t changedRed = 0;
  int32_t changedGreen = 0;
  int32_t changedBlue = 0;
  ImageRect blockRects[kImageInfoBlockRects] = {};
  ImageRect borderRects[kImageInfoBorderRects] = {};
  float darkLevel = 5.0f;

  // The steps of Analyse, open to the analyses and tests that need one alone.
  void BuildHistograms(const ImageInfoFrame& frame);
  // The cut test of an RGB frame whose histograms were built beforehand:
  // what Analyse does for IMAGEINFO_CUT, with the histograms added to the
  // current ones instead of counted from the frame.
  void AnalyseCut(const ImageHistograms& histograms, const CImageInfo& previous);
  void CompareWithPrevious(const CImageInfo& previous);
  void DecideCut();
  void SetupBlockRects(int32_t width, int32_t height);
  void SetupBorderRects(int32_t width, int32_t height);
  bool TestBlackFrame(const ImageInfoFrame& frame) const;
  bool TestBorders(const ImageInfoFrame& frame) const;
  bool IsRegionDarkAndUniform(const ImageRect& rect, const ImageInfoFrame& frame) const;
  bool IsRegionDark(const ImageRect& rect, const ImageInfoFrame& frame) const;
};
