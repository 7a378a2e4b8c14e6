// The allocation base of every GUI library class that has a platform base:
// CJXGUIAllocer<CDialog, 1> stands where the class would derive from CDialog,
// and its objects come from GuiAlloc with the tag.
#pragma once

#include "gui/dialogs/base/GuiAlloc.h"

#include <new>

template <class Base, int Tag>
class CJXGUIAllocer : public Base {
 public:
  static constexpr int kGuiTag = Tag;

  using Base::Base;

  static void* operator new(size_t size) {
    void* block = GuiAlloc(size == 0 ? 1 : size, Tag);
    if (!block) throw std::bad_alloc();
    return block;
  }
  static void* operator new[](size_t size) {
    void* block = GuiAlloc(size == 0 ? 1 : size, Tag);
    if (!block) throw std::bad_alloc();
    return block;
  }
  // The delete of a constructor that throws is the same as the plain one.
  static void operator delete(void* block) { GuiFree(block, Tag); }
  static void operator delete[](void* block) { GuiFree(block, Tag); }
  // Placement forms stay usable (containers, in-place construction).
  static void* operator new(size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}
};
