// The warp of the "Ghost" and "Water" mixes: for every pixel of the frame the
// position it is taken from, moved along the brightness steps of a reference
// picture (the other picture of the mix). Positions are kept as two float
// maps of the frame size, evaluated on a grid and interpolated between, and
// applied with a linear remap.
#pragma once

#include "platform/win/WinTypes.h"

#include <opencv2/core.hpp>

#include <cstdint>

constexpr int32_t GHOST_WARP_MODE = 0;  // fine grid, gain 0.6, steps above 25
constexpr int32_t WATER_WARP_MODE = 1;  // 5-pixel grid, gain 1, steps above 3

class CGhostWaterWarp {
 public:
  // Builds both maps for a frame of width × height in `mode`, from the 24-bit
  // reference rows (bottom-up, stride (3 × width + 3) & ~3, row y read at
  // y × stride). False for a missing reference or an empty size.
  bool BuildMaps(int32_t width, int32_t height, int32_t mode, const BYTE* reference);
  // The position pixel (x, y) (memory rows) takes, inside the frame.
  void SampleMap(int32_t x, int32_t y, float* sourceX, float* sourceY) const;
  const cv::Mat& MapX() const { return mapX_; }
  const cv::Mat& MapY() const { return mapY_; }

 private:
  void Prepare();
  void Map(int32_t x, int32_t y, float* sourceX, float* sourceY) const;
  float Brightness(int32_t x, int32_t y) const;

  int32_t width_ = 0, height_ = 0, mode_ = -1;
  int32_t stepX_ = 1, stepY_ = 1;
  size_t stride_ = 0;
  float gain_ = 0.6f, threshold_ = 25.0f;
  const BYTE* reference_ = nullptr;
  cv::Mat mapX_, mapY_;
};

// The ghost (warp flag 0x1000) or water (0x2000) mix: the destination is
// remapped through the maps built from the source, in place. Both pictures
// 24-bit, width × height, rows bottom-up with the packed-DIB stride.
bool RemapMix(BYTE* destinationPixels, const BYTE* sourcePixels, int32_t width, int32_t height, uint32_t warpFlags);
