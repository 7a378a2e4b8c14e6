#include "video/geometry/PreviewServices.h"

#include "core/system/ServiceSlot.h"

namespace {
ServiceSlot<VideoPreviewServices>& Slot() {
  static ServiceSlot<VideoPreviewServices> slot;
  return slot;
}
}  // namespace

const VideoPreviewServices& GetVideoPreviewServices() { return Slot().Get(); }

VideoPreviewServices SetVideoPreviewServices(const VideoPreviewServices& services) {
  return Slot().Exchange(services);
}
