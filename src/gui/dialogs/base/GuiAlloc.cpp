/*
 * Passes allocations to malloc and free; the tag takes no part in either.
 */
#include "gui/dialogs/base/GuiAlloc.h"

#include <cstdlib>

void* GuiAlloc(size_t size, int /*tag*/) {
  if (size == 0) return nullptr;
  return std::malloc(size);
}

void GuiFree(void* block, int /*tag*/) {
  if (block) std::free(block);
}

int64_t GetGuiAllocationBalance() { return 0; }
