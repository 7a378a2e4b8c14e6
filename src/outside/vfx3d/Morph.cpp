// The stand-in of the 3D morph transition: a dissolve from the first source
// to the second, each pixel changing over at its own moment.
#include "outside/vfx3d/Vfx3dPlugin.h"

namespace {

// A fixed scatter of the pixels' moments, 0 .. 255.
uint8_t Moment(int32_t x, int32_t y) {
  uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return static_cast<uint8_t>(h);
}

void MorphPixel(int32_t x, int32_t y, int32_t, int32_t, double progress, const uint8_t* row1, const uint8_t* row2,
                uint8_t* to) {
  const uint8_t* from = Moment(x, y) < progress * 256.0 ? row2 + 3 * x : row1 + 3 * x;
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int16_t xEffect(int32_t selector, VfxParamRecord** handle) {
  return vfx3d::RenderTransition(selector, handle, MorphPixel);
}

JX_VFX3D_STAND_IN_EXPORTS
