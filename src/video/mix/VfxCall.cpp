/*
 * Runs a plug-in's render entry on a source and a destination picture through three frame
 * descriptors shared by all calls. CallVfxPlugInMix fills the descriptors, calls the entry and
 * reads its result under one lock, so that no other call can refill them meanwhile. After
 * releasing it, the function reports a failure to the main window or copies the source over the
 * destination when the plug-in left its result there.
 */
#include "video/mix/VfxCall.h"

#include <cfenv>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/memory/TypedMemory.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"

namespace {

constexpr UINT kMsgPluginStatus = 0x419;  // the main frame's status message

VfxFrameDesc* g_descriptors[3] = {nullptr, nullptr, nullptr};

// Counts three bytes a pixel whatever biBitCount says, so it holds for 24-bit pictures only.
int32_t RowBytes(const BITMAPINFOHEADER* h) { return (h->biWidth * 3 + 3) & ~3; }

bool IsVfxFile(const char* path) {
  const size_t n = strnlen(path, kVfxPathSize);
  return n >= 4 && strcasecmp(path + n - 4, ".vfx") == 0;
}

}  // namespace

// Recursive because CallVfxPlugInMix holds it while VfxSharedFrameDescriptors takes it again on
// the same thread; a plain mutex would deadlock there.
std::recursive_mutex& VfxCallLock() {
  static std::recursive_mutex lock;
  return lock;
}

VfxFrameDesc** VfxSharedFrameDescriptors() {
  std::lock_guard<std::recursive_mutex> hold(VfxCallLock());
  for (VfxFrameDesc*& d : g_descriptors) {
    // Blocks from earlier calls are reused. One that could not be allocated stays null and is
    // tried again next time, so callers must check all three.
    if (d) continue;
    // The documented block size, at least the record itself.
    constexpr int32_t size = kVfxFrameDescDocumentedSize > static_cast<int32_t>(sizeof(VfxFrameDesc))
                                 ? kVfxFrameDescDocumentedSize
                                 : static_cast<int32_t>(sizeof(VfxFrameDesc));
    d = static_cast<VfxFrameDesc*>(AllocTypedMemory(size, MEMTYPE_VFX));
    if (d) std::memset(d, 0, size);
  }
  return g_descriptors;
}

void FreeVfxFrameDescriptors() {
  std::lock_guard<std::recursive_mutex> hold(VfxCallLock());
  constexpr int32_t size = kVfxFrameDescDocumentedSize > static_cast<int32_t>(sizeof(VfxFrameDesc))
                               ? kVfxFrameDescDocumentedSize
                               : static_cast<int32_t>(sizeof(VfxFrameDesc));
  for (VfxFrameDesc*& d : g_descriptors) {
    if (d) FreeTypedMemory(d, size, MEMTYPE_VFX);
    // Lets the next VfxSharedFrameDescriptors call allocate afresh and makes a second free
    // harmless.
    d = nullptr;
  }
}

void FillFrameDescriptor(const BITMAPINFOHEADER* header, void* pixels, VfxFrameDesc* d, const RECT& rect) {
  if (!header || !d) return;
  d->left = rect.left;
  d->top = rect.top;
  d->right = rect.right;
  d->bottom = rect.bottom;
  d->width = rect.right - rect.left;
  d->height = rect.bottom - rect.top;
  // Row bytes and pixel pointer describe the whole picture even when the rectangle covers a part;
  // the pointer is not moved to the rectangle's corner.
  d->rowBytes = RowBytes(header);
  d->bitDepth = header->biBitCount;
  d->reserved = 0;
  d->pixels = static_cast<uint8_t*>(pixels);
}

int16_t CallVfxPlugInMix(const BITMAPINFOHEADER* dst, void* dstPixels, const BITMAPINFOHEADER* src, void* srcPixels,
                         VfxPlugInRecord* plugIn, const RECT& region) {
  if (!plugIn || !plugIn->params || !plugIn->entry || !dst || !src) return 0;
  plugIn->target = RECT{-1, -1, -1, -1};
  const LONG height = src->biHeight < 0 ? -src->biHeight : src->biHeight;
  const RECT wholeSource{0, 0, src->biWidth, height};
  const bool regionUsable = region.right > region.left && region.bottom > region.top;
  const bool regionDiffers = region.left != 0 || region.top != 0 || region.right != wholeSource.right ||
                             region.bottom != wholeSource.bottom;
  // The region narrows the source only; an empty or inverted one falls back to the whole picture.
  const RECT sourceRect = regionUsable && regionDiffers ? region : wholeSource;
  const LONG dstHeight = dst->biHeight < 0 ? -dst->biHeight : dst->biHeight;
  const RECT destinationRect{0, 0, dst->biWidth, dstHeight};

  int16_t answer;
  uint8_t result;
  {
    std::lock_guard<std::recursive_mutex> hold(VfxCallLock());
    VfxFrameDesc** d = VfxSharedFrameDescriptors();
    if (!d[0] || !d[1] || !d[2]) return 0;
    // Direction 2 makes the source picture the first input; other values put the destination
    // first. The third descriptor is the destination either way.
    const bool order1 = plugIn->direction != 2;
    FillFrameDescriptor(order1 ? dst : src, order1 ? dstPixels : srcPixels, d[0],
                        order1 ? destinationRect : sourceRect);
    FillFrameDescriptor(order1 ? src : dst, order1 ? srcPixels : dstPixels, d[1],
                        order1 ? sourceRect : destinationRect);
    FillFrameDescriptor(dst, dstPixels, d[2], destinationRect);
    VfxParamRecord* params = plugIn->params;
    params->source1 = &d[0];
    params->source2 = &d[1];
    params->destination = &d[2];
    answer = plugIn->entry(VFX_SELECT_RENDER, &plugIn->params);
    std::feclearexcept(FE_ALL_EXCEPT);
    // The entry gets the address of the params pointer and may change it, so it is checked again
    // before reading.
    result = plugIn->params ? plugIn->params->resultSource : 0;
  }
  // A .vfx plug-in's answer is ignored and goes on to the copy below; for others a nonzero answer
  // is posted and returned without copying.
  if (IsVfxFile(plugIn->path)) {
    answer = 0;
  } else if (answer != 0) {
    CWnd* main = AfxGetMainWnd();
    if (main && main->GetSafeHwnd())
      PostMessage(main->GetSafeHwnd(), kMsgPluginStatus, 1, static_cast<LPARAM>(static_cast<int32_t>(answer)));
    return answer;
  }
  const bool order1 = plugIn->direction != 2;
  if ((order1 && result == VFX_RESULT_IN_SOURCE2) || (!order1 && result == VFX_RESULT_IN_SOURCE1)) {
    // The size comes from the source, so the destination buffer must hold at least that many
    // bytes.
    const size_t bytes = static_cast<size_t>(RowBytes(src)) * static_cast<size_t>(height);
    std::memcpy(dstPixels, srcPixels, bytes);
  }
  return answer;
}
