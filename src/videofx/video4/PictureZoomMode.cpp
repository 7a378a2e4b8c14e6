#include "videofx/video4/PictureZoomMode.h"

#include <atomic>

namespace vfx {
namespace {

// Read by the monitor's paint threads, set on the UI thread.
std::atomic<int32_t> gPictureZoomMode{kPictureZoomNone};

}  // namespace

int32_t GetPictureZoomMode() { return gPictureZoomMode.load(std::memory_order_relaxed); }

void SetPictureZoomMode(int32_t mode) { gPictureZoomMode.store(mode, std::memory_order_relaxed); }

}  // namespace vfx
