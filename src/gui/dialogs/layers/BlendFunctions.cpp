#include "gui/dialogs/layers/BlendFunctions.h"

#include <atomic>

namespace blendfunctions_impl {

std::atomic<bool> transparentBltAvailable{true};
std::atomic<bool> alphaBlendAvailable{true};

}  // namespace blendfunctions_impl

JXTransparentBltProc JXGetTransparentBlt() {
  return blendfunctions_impl::transparentBltAvailable ? &::TransparentBlt : nullptr;
}

JXAlphaBlendProc JXGetAlphaBlend() { return blendfunctions_impl::alphaBlendAvailable ? &::AlphaBlend : nullptr; }

void JXSetBlendFunctionsAvailable(bool transparentBlt, bool alphaBlend) {
  blendfunctions_impl::transparentBltAvailable = transparentBlt;
  blendfunctions_impl::alphaBlendAvailable = alphaBlend;
}
