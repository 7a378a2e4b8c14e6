// The stand-in of the 3D tile transition: the picture is cut into 8 × 6
// tiles that flip over one after the other, from the top left, showing the
// second source on their back.
#include "outside/vfx3d/Vfx3dPlugin.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kColumns = 8;
constexpr int kRows = 6;

void TilePixel(int32_t x, int32_t y, int32_t width, int32_t height, double progress, const uint8_t* row1,
               const uint8_t* row2, uint8_t* to) {
  const int column = std::min(kColumns - 1, x * kColumns / std::max(width, 1));
  const int row = std::min(kRows - 1, y * kRows / std::max(height, 1));
  // Each tile turns within half the transition, the later ones later.
  const double order = static_cast<double>(column + row) / (kColumns + kRows - 2);
  const double turn = std::clamp((progress - order * 0.5) * 2.0, 0.0, 1.0);
  const int32_t left = column * width / kColumns, right = (column + 1) * width / kColumns;
  const double centre = (left + right) / 2.0, half = (right - left) / 2.0;
  // The visible half-width of the turning tile: cos of the turn angle.
  const double scale = std::fabs(std::cos(turn * 3.14159265358979));
  const double offset = x + 0.5 - centre;
  if (half <= 0 || std::fabs(offset) > half * scale) {
    to[0] = to[1] = to[2] = 0;
    return;
  }
  const int32_t sx = std::clamp(static_cast<int32_t>(centre + offset / std::max(scale, 1e-6)), left, right - 1);
  const uint8_t* from = (turn < 0.5 ? row1 : row2) + 3 * sx;
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int16_t xEffect(int32_t selector, VfxParamRecord** handle) {
  return vfx3d::RenderTransition(selector, handle, TilePixel);
}

JX_VFX3D_STAND_IN_EXPORTS
