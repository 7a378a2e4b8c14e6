/*
 * Turns the brightness steps of one 24-bit picture into sampling positions for another and applies
 * them with an OpenCV remap. RemapMix picks the mode from the flags, has BuildMaps fill the two
 * position maps, then remaps a copy of the destination through them. BuildMaps stores size, mode
 * and reference before sampling, because Prepare, Map and Brightness read them from the object.
 */
#include "video/mix/GhostWaterWarp.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>

void CGhostWaterWarp::Prepare() {
  stride_ = (3 * static_cast<size_t>(width_) + 3) & ~static_cast<size_t>(3);
  if (mode_ == GHOST_WARP_MODE) {
    gain_ = 0.6f, threshold_ = 25.0f, stepX_ = stepY_ = 1;
  } else if (mode_ == WATER_WARP_MODE) {
    gain_ = 1.0f, threshold_ = 3.0f, stepX_ = stepY_ = 5;
  }
}

float CGhostWaterWarp::Brightness(int32_t x, int32_t y) const {
  const BYTE* p = reference_ + stride_ * static_cast<size_t>(y) + 3 * static_cast<size_t>(x);
  const float b = static_cast<float>(p[0] + p[1] + p[2]) * 0.33333334f;
  // Dark pixels count as black, so two dark neighbours give no step: in ghost mode 20 beside 10
  // becomes 0 beside 0.
  return b < threshold_ ? 0.0f : b;
}

void CGhostWaterWarp::Map(int32_t x, int32_t y, float* sourceX, float* sourceY) const {
  *sourceX = static_cast<float>(x);
  *sourceY = static_cast<float>(y);
  // The first row and column lack a neighbour above or to the left, so they keep their own
  // position and Brightness is not asked for index -1.
  if (x == 0 || y == 0) return;
  const float b = Brightness(x, y);
  const float dx = b - Brightness(x - 1, y), dy = b - Brightness(x, y - 1);
  // In ghost mode, brightness 100 at x = 10 with 50 to its left is a step of 50, above 25, so the
  // pixel is taken from 10 + 50 × 0.6 = 40, or the last column if that is nearer.
  if (std::fabs(dx) > threshold_) *sourceX = std::clamp(x + dx * gain_, 0.0f, static_cast<float>(width_ - 1));
  if (std::fabs(dy) > threshold_) *sourceY = std::clamp(y + dy * gain_, 0.0f, static_cast<float>(height_ - 1));
}

void CGhostWaterWarp::SampleMap(int32_t x, int32_t y, float* sourceX, float* sourceY) const {
  Map(x, y, sourceX, sourceY);
  *sourceX = *sourceX > 0 ? std::min(*sourceX, static_cast<float>(width_ - 1)) : 0.0f;
  *sourceY = *sourceY > 0 ? std::min(*sourceY, static_cast<float>(height_ - 1)) : 0.0f;
}

bool CGhostWaterWarp::BuildMaps(int32_t width, int32_t height, int32_t mode, const BYTE* reference) {
  if (!reference || width <= 0 || height <= 0) return false;
  if (width != width_ || height != height_) {
    mapX_.create(height, width, CV_32FC1);
    mapY_.create(height, width, CV_32FC1);
    width_ = width, height_ = height;
  }
  mode_ = mode;
  // Only the pointer is kept, so SampleMap may be called later only while the reference picture
  // still exists.
  reference_ = reference;
  Prepare();
  mapX_.setTo(-1.0f);
  mapY_.setTo(-1.0f);
  // Grid rows and columns: every step, and always the last one.
  auto grid = [](int32_t step, int32_t size) {
    std::vector<int32_t> at;
    for (int32_t v = 0; v < size; v += step) at.push_back(v);
    // Without the last index, pixels behind the final full step would belong to no cell: size 12
    // with step 5 gives 0, 5, 10, 11.
    if (at.back() != size - 1) at.push_back(size - 1);
    return at;
  };
  const std::vector<int32_t> rows = grid(stepY_, height), columns = grid(stepX_, width);
  for (int32_t y : rows)
    for (int32_t x : columns) SampleMap(x, y, &mapX_.at<float>(y, x), &mapY_.at<float>(y, x));
  if (stepX_ == 1 && stepY_ == 1) return true;
  // Between grid points: linear down the cell's side columns, then along
  // each row between them.
  for (cv::Mat* map : {&mapX_, &mapY_}) {
    for (size_t r = 0; r + 1 < rows.size(); ++r) {
      const int32_t y0 = rows[r], y1 = rows[r + 1];
      for (int32_t y = y0; y <= y1; ++y) {
        const float fy = y1 > y0 ? static_cast<float>(y - y0) / static_cast<float>(y1 - y0) : 0.0f;
        float* row = map->ptr<float>(y);
        for (size_t c = 0; c + 1 < columns.size(); ++c) {
          const int32_t x0 = columns[c], x1 = columns[c + 1];
          const float left = map->at<float>(y0, x0) + (map->at<float>(y1, x0) - map->at<float>(y0, x0)) * fy;
          const float right = map->at<float>(y0, x1) + (map->at<float>(y1, x1) - map->at<float>(y0, x1)) * fy;
          // Both ends are included and give back the corner values up to rounding, so the map can
          // be filled in place while later cells still read those corners.
          for (int32_t x = x0; x <= x1; ++x) {
            const float fx = static_cast<float>(x - x0) / static_cast<float>(x1 - x0);
            row[x] = left + (right - left) * fx;
          }
        }
      }
    }
  }
  return true;
}

bool RemapMix(BYTE* destinationPixels, const BYTE* sourcePixels, int32_t width, int32_t height, uint32_t warpFlags) {
  int32_t mode;
  if (warpFlags & 0x1000) mode = GHOST_WARP_MODE;
  else if (warpFlags & 0x2000) mode = WATER_WARP_MODE;
  else return false;
  if (!destinationPixels || !sourcePixels || width <= 0 || height <= 0) return false;
  // One warp for the program, as render threads share it.
  static std::mutex lock;
  static CGhostWaterWarp warp;
  // Held until the remap is done, as another thread's BuildMaps would overwrite the maps in use.
  std::lock_guard<std::mutex> hold(lock);
  if (!warp.BuildMaps(width, height, mode, sourcePixels)) return false;
  const size_t stride = (3 * static_cast<size_t>(width) + 3) & ~static_cast<size_t>(3);
  cv::Mat destination(height, width, CV_8UC3, destinationPixels, stride);
  try {
    // The remap reads from scattered positions, so without a copy it would pick up pixels it has
    // already replaced.
    const cv::Mat clone = destination.clone();
    // The maps are held inside the frame; positions on its last row or
    // column take that pixel.
    cv::remap(clone, destination, warp.MapX(), warp.MapY(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
  } catch (const cv::Exception&) {
    return false;
  }
  return true;
}
