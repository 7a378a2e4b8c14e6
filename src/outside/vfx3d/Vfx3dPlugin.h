// What the two 3D transition stand-ins share: the host callback they are
// handed, an error code tests can make them answer ("jxSetStandInError"),
// and the loop over the frame's rows.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include "outside/vfx3d/VfxRecords.h"

namespace vfx3d {

inline std::atomic<VfxHostCallback3D>& HostCallback() {
  static std::atomic<VfxHostCallback3D> callback{nullptr};
  return callback;
}
inline std::atomic<int16_t>& StandInError() {
  static std::atomic<int16_t> code{0};
  return code;
}

// The error record handed to the host callback's selector 1: the code at
// offset 8.
struct ErrorNotice {
  int32_t kind;
  int32_t reserved;
  int32_t code;
};

// Renders one frame with `pixel`(x, y, progress, from1, from2, to) over the
// destination's rectangle, reading both sources before anything is written
// (a source may be the destination itself).
template <class Pixel>
int16_t RenderTransition(int32_t selector, VfxParamRecord** handle, Pixel pixel) {
  if (!handle || !*handle) return -1;
  VfxParamRecord* record = *handle;
  switch (selector) {
    case VFX_SELECT_HOST_CALLBACK:
      HostCallback() = record->hostCallback;
      return 0;
    case VFX_SELECT_RENDER:
      break;
    default:
      return 0;
  }
  if (const int16_t code = StandInError().load()) {
    if (VfxHostCallback3D callback = HostCallback().load()) {
      ErrorNotice notice{1, 0, code};
      callback(1, &notice);
    }
    return code;
  }
  if (!record->source1 || !record->source2 || !record->destination) return -1;
  const VfxFrameDesc* s1 = *record->source1;
  const VfxFrameDesc* s2 = *record->source2;
  VfxFrameDesc* d = *record->destination;
  if (!s1 || !s2 || !d || !s1->pixels || !s2->pixels || !d->pixels) return -1;
  const int32_t width = d->width, height = d->height;
  const double progress = record->total > 0 ? static_cast<double>(record->part) / record->total : 0.0;
  std::vector<uint8_t> out(static_cast<size_t>(d->rowBytes) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* r1 = s1->pixels + static_cast<ptrdiff_t>(y) * s1->rowBytes;
    const uint8_t* r2 = s2->pixels + static_cast<ptrdiff_t>(y) * s2->rowBytes;
    uint8_t* o = out.data() + static_cast<ptrdiff_t>(y) * d->rowBytes;
    for (int32_t x = 0; x < width; ++x) pixel(x, y, width, height, progress, r1, r2, o + 3 * x);
  }
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(d->pixels + static_cast<ptrdiff_t>(y) * d->rowBytes, out.data() + static_cast<ptrdiff_t>(y) * d->rowBytes,
                static_cast<size_t>(width) * 3);
  record->resultSource = 0;
  return 0;
}

}  // namespace vfx3d

#define JX_VFX3D_STAND_IN_EXPORTS                                                                 \
  extern "C" __attribute__((visibility("default"))) void jxSetStandInError(int16_t code) {       \
    vfx3d::StandInError() = code;                                                                 \
  }
