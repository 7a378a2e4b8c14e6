#include "video/geometry/PreviewServices.h"

#include "core/system/ServiceSlot.h"

namespace {
ServiceSlot<VideoPreviewServices>& VideoPreviewServicesSlot() {
  static ServiceSlot<VideoPreviewServices> slot;
  return slot;
}
}  // namespace

const VideoPreviewServices& GetVideoPreviewServices() { return VideoPreviewServicesSlot().Get(); }

VideoPreviewServices SetVideoPreviewServices(const VideoPreviewServices& services) {
  return VideoPreviewServicesSlot().Exchange(services);
}
