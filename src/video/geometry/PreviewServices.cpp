/*
 * Keeps one program-wide set of preview callbacks in a function-local slot, created on first use,
 * which callers read or exchange.
 */
#include "video/geometry/PreviewServices.h"

#include "core/system/ServiceSlot.h"

ServiceSlot<VideoPreviewServices>& VideoPreviewServiceSlot() {
  static ServiceSlot<VideoPreviewServices> slot;
  return slot;
}

const VideoPreviewServices& GetVideoPreviewServices() { return VideoPreviewServiceSlot().Get(); }

VideoPreviewServices SetVideoPreviewServices(const VideoPreviewServices& services) {
  return VideoPreviewServiceSlot().Exchange(services);
}
