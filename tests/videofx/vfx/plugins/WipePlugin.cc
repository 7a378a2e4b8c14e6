// A test plug-in: a wipe from the left, the second source coming in as the
// transition goes on. Plug-in field 0 says where it leaves its result: 0 the
// destination, 1 source 1, 2 source 2 (and it answers so). The settings call
// records the object's name length in field 1 and a mark in field 2; the
// smart preview's notice counts in field 3.
#include <cstring>

#include "outside/vfx3d/VfxRecords.h"

extern "C" __attribute__((visibility("default"))) int16_t xEffect(int32_t selector, VfxParamRecord** handle) {
  if (!handle || !*handle) return -1;
  VfxParamRecord* r = *handle;
  if (selector == VFX_SELECT_SETTINGS) {
    r->pluginFields[1] = static_cast<uint8_t>(r->objectName ? std::strlen(r->objectName) : 0);
    r->pluginFields[2] = r->mediaFolder && r->mediaFolder[0] ? 1 : 0;
    return 0;
  }
  if (selector == VFX_SELECT_PREVIEW_NOTICE) ++r->pluginFields[3];
  if (selector != VFX_SELECT_RENDER) return 0;
  VfxFrameDesc* s1 = *r->source1;
  VfxFrameDesc* s2 = *r->source2;
  VfxFrameDesc* d = *r->destination;
  const int mode = r->pluginFields[0];
  VfxFrameDesc* out = mode == 1 ? s1 : mode == 2 ? s2 : d;
  const int32_t width = d->width, height = d->height;
  const int32_t edge = r->total > 0 ? static_cast<int32_t>(static_cast<int64_t>(width) * r->part / r->total) : 0;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const VfxFrameDesc* from = x < edge ? s2 : s1;
      const uint8_t* p = from->pixels + static_cast<ptrdiff_t>(y) * from->rowBytes + 3 * x;
      uint8_t* q = out->pixels + static_cast<ptrdiff_t>(y) * out->rowBytes + 3 * x;
      if (p != q) std::memmove(q, p, 3);
    }
  }
  r->resultSource = static_cast<uint8_t>(mode);
  return 0;
}
