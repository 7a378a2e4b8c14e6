// The stand-in of the 3D effects manager: it answers a frame size from a
// graphics memory budget and whether a renderer is there, both of which
// tests set ("jxSetManagerState"); by default there is room for any frame up
// to 4096 × 4096 and a renderer.
#include <atomic>
#include <cstdint>

#include "outside/vfx3d/Vfx3dManager.h"

namespace {

std::atomic<int64_t> g_memory{int64_t{4096} * 4096 * 12};
std::atomic<int32_t> g_renderer{1};
std::atomic<int32_t> g_logOns{0};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t checkForInitialisationSuccess(int32_t width, int32_t height, void*) {
  if (!g_renderer.load()) return kVfx3dNoRenderer;
  const int64_t need = static_cast<int64_t>(width) * height * 12;
  return need > g_memory.load() ? kVfx3dShortOfMemory : 0;
}

__attribute__((visibility("default"))) int32_t logOnUsingExistingInterface(Vfx3dManagerListener* listener) {
  if (!listener) return -1;
  char product[16] = {};
  listener->ProductName(product, sizeof product);
  ++g_logOns;
  return 0;
}

__attribute__((visibility("default"))) int32_t closeForcingDeInit(Vfx3dManagerListener*) { return 0; }

__attribute__((visibility("default"))) void jxSetManagerState(int64_t graphicsMemory, int32_t renderer) {
  g_memory = graphicsMemory;
  g_renderer = renderer;
}

__attribute__((visibility("default"))) int32_t jxManagerLogOnCount() { return g_logOns.load(); }

}  // extern "C"
