/*
 * Wires cache and renderer together through two function pointers, one for each direction.
 */
#include "video/cache/FrameCacheInstall.h"

#include "video/cache/FrameCache.h"
#include "video/cache/FrameCacheServices.h"
#include "video/engine/RenderEntry.h"

void InstallFrameCaches() {
  SetOutFrameCachePut(&PutOutFrameIntoCache);
  FrameCacheServiceSlot().Update([](FrameCacheServices& set) {
    set.renderFrame = [](ProjektInfo* project, int32_t position, uint32_t flags) -> int32_t {
      DrawRealTimeBMPandAVI(project, position, flags);
      // Constant 0, so callers cannot tell from it whether the draw succeeded.
      return 0;
    };
  });
}
