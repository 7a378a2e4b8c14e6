// A test plug-in that calls every function of the host's callback table and
// utility suite on each frame and notes what it found in its plug-in
// fields (bits of CallsFindings), then halves the first source into the
// destination through the host's StretchBits.
#include <cstring>

#include "outside/vfx3d/VfxRecords.h"
#include "CallsFindings.h"

extern "C" __attribute__((visibility("default"))) int16_t xEffect(int32_t selector, VfxParamRecord** handle) {
  if (!handle || !*handle) return -1;
  VfxParamRecord* r = *handle;
  if (selector != VFX_SELECT_RENDER) return 0;
  uint32_t found = 0;
  const VfxHostCallbackTable* t = r->callbacks;
  if (t && t->version == kVfxCallbackTableVersion) found |= kFoundTableVersion;
  if (r->fxCallBack) r->fxCallBack();
  if (t) {
    t->distortPolygon();
    t->mapPolygon();
    t->audioStretch();
    t->audioStretch2();
    t->audioSum();
    t->audioLimit();
    t->distortFixed();
    t->fixedToFixed();
  }
  const VfxUtilitySuite* u = r->utilities;
  if (u && u->version == kVfxUtilitySuiteVersion) found |= kFoundSuiteVersion;
  if (u && u->memory) {
    const VfxMemorySuite* m = u->memory;
    // A block that states its size keeps its contents through a resize.
    auto* block = static_cast<uint8_t*>(m->newBlock(16));
    if (block) {
      const int32_t size = 16;
      std::memcpy(block, &size, 4);
      for (int i = 4; i < 16; ++i) block[i] = static_cast<uint8_t>(i);
      if (m->blockSize(block) == 16) found |= kFoundBlockSize;
      void* moved = block;
      m->resizeBlock(&moved, 64);
      auto* grown = static_cast<uint8_t*>(moved);
      bool kept = grown != nullptr;
      for (int i = 4; kept && i < 16; ++i) kept = grown[i] == i;
      if (kept) found |= kFoundResizeKeeps;
      m->freeBlock(moved);
    }
    // Two handles at once each keep their own block.
    void** first = m->newHandle(8);
    void** second = m->newHandle(8);
    if (first && second && first != second && *first && *second && *first != *second) found |= kFoundOwnMasters;
    if (first && *first) {
      const int32_t size = 8;
      std::memcpy(*first, &size, 4);
      static_cast<uint8_t*>(*first)[5] = 0x5A;
      if (m->resizeHandle(first, 32) == 1 && static_cast<uint8_t*>(*first)[5] == 0x5A && m->handleSize(first) == 8)
        found |= kFoundHandleResize;
    }
    m->disposeHandle(first);
    if (first && *first == nullptr) found |= kFoundDisposeClears;
    m->disposeHandle(second);
    if (m->resizeHandle(first, 8) == 0 && m->handleSize(first) == 0) found |= kFoundDisposedRefused;
  }
  if (u && u->window) {
    u->window->updateAllWindows();
    u->window->getMainWnd();
  }
  if (u && u->pixels && r->source1) {
    RECT bounds{};
    u->pixels->getBounds(r->source1, &bounds);
    if (u->pixels->getPixels(r->source1) == (*r->source1)->pixels && u->pixels->getRowbytes(r->source1) ==
        (*r->source1)->rowBytes && bounds.right == (*r->source1)->right)
      found |= kFoundPixels;
  }
  if (t && r->source1 && r->destination) t->stretchBits(*r->source1, *r->destination);
  std::memcpy(r->pluginFields, &found, sizeof found);
  r->resultSource = 0;
  return 0;
}
