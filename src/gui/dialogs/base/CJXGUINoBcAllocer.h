// The allocation base of GUI library classes without a platform base class:
// their objects and arrays come from GuiAlloc with the class number as tag.
#pragma once

#include "gui/dialogs/base/GuiAlloc.h"

#include <new>

template <int ClassNumber>
class CJXGUINoBcAllocer {
 public:
  static constexpr int kGuiTag = ClassNumber;

  static void* operator new(size_t size) {
    void* block = GuiAlloc(size == 0 ? 1 : size, ClassNumber);
    if (!block) throw std::bad_alloc();
    return block;
  }
  static void* operator new[](size_t size) {
    void* block = GuiAlloc(size == 0 ? 1 : size, ClassNumber);
    if (!block) throw std::bad_alloc();
    return block;
  }
  static void operator delete(void* block) { GuiFree(block, ClassNumber); }
  static void operator delete[](void* block) { GuiFree(block, ClassNumber); }
  static void* operator new(size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}
};
