// A test plug-in that leaves the first source as its result and does
// nothing else: what a plug-in transition costs the host alone.
#include "outside/vfx3d/VfxRecords.h"

extern "C" __attribute__((visibility("default"))) int16_t xEffect(int32_t selector, VfxParamRecord** handle) {
  if (!handle || !*handle) return -1;
  if (selector == VFX_SELECT_RENDER) (*handle)->resultSource = VFX_RESULT_IN_SOURCE1;
  return 0;
}
