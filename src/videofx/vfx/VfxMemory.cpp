/*
 * Provides the memory functions handed to plug-ins, as plain blocks and as handles, on top of the
 * typed heap. Each block made here is zeroed and entered with its size in a table, which resizing,
 * copying and freeing consult. One mutex guards that table and the list of master pointers; it is
 * not recursive, so no function here may call another that locks while holding it. Sizes come in
 * two kinds: what the host or heap holds, and what the block states in its first four bytes.
 */
#include "videofx/vfx/VfxMemory.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <mutex>
#include <unordered_map>

#include "core/log/Logger.h"
#include "core/memory/TypedMemory.h"

namespace vfx {
namespace {

std::mutex& BlockLock() {
  static std::mutex lock;
  return lock;
}
// Every block the host allocated, with its size.
std::unordered_map<const void*, int32_t>& Blocks() {
  static std::unordered_map<const void*, int32_t> blocks;
  return blocks;
}
// One master pointer per handle; a disposed handle's stays (cleared) so that
// a plug-in that keeps the handle reads null, never a freed block.
std::list<void*>& MasterPointers() {
  static std::list<void*> pointers;
  return pointers;
}

// Assembles the bytes low first, whatever the alignment: 10 01 00 00 (hex) gives 272.
int32_t ReadLe32(const void* block) {
  const auto* b = static_cast<const uint8_t*>(block);
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                              (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
}

// A new block of `size` bytes holding the first `keep` bytes of `old`.
void* Reallocate(void* old, int32_t size) {
  void* fresh = NewHostBlock(size);
  if (fresh && old) {
    // Growing 40 to 100 copies 40 bytes and leaves 60 zero; shrinking 100 to 40 copies 40.
    const int32_t keep = std::min(size, HeldBlockSize(old));
    std::memcpy(fresh, old, static_cast<size_t>(keep));
  }
  return fresh;
}

void* SuiteNewBlock(int32_t size) { return NewHostBlock(size); }

void SuiteResizeBlock(void** block, int32_t size) {
  if (!block || !*block) return;
  void* fresh = Reallocate(*block, size);
  if (!fresh) return;  // the old block stays
  FreeHostBlock(*block);
  *block = fresh;
}

int32_t SuiteBlockSize(const void* block) { return StatedBlockSize(block); }
void SuiteFreeBlock(void* block) { FreeHostBlock(block); }

void** SuiteNewHandle(int32_t size) {
  void* block = NewHostBlock(size);
  if (!block) return nullptr;
  std::lock_guard<std::mutex> hold(BlockLock());
  // A list keeps its elements in place, so the returned address stays valid as more handles are
  // added.
  MasterPointers().push_back(block);
  return &MasterPointers().back();
}

int32_t SuiteResizeHandle(void** handle, int32_t size) {
  if (!handle || !*handle) return 0;
  void* fresh = Reallocate(*handle, size);
  if (!fresh) return 0;
  FreeHostBlock(*handle);
  *handle = fresh;
  return 1;
}

int32_t SuiteHandleSize(void** handle) { return handle ? StatedBlockSize(*handle) : 0; }

void SuiteDisposeHandle(void** handle) {
  TraceLog("Aufruf von disposeHandle\n");
  if (!handle) return;
  FreeHostBlock(*handle);
  *handle = nullptr;
}

}  // namespace

const VfxMemorySuite* HostMemorySuite() {
  static const VfxMemorySuite suite{SuiteNewBlock,    SuiteResizeBlock,  SuiteBlockSize,  SuiteFreeBlock,
                                    SuiteNewHandle,   SuiteResizeHandle, SuiteHandleSize, SuiteDisposeHandle};
  return &suite;
}

void* NewHostBlock(int32_t size) {
  if (size <= 0) return nullptr;
  void* block = AllocTypedMemory(size, MEMTYPE_VFX);
  if (!block) return nullptr;
  std::memset(block, 0, static_cast<size_t>(size));
  std::lock_guard<std::mutex> hold(BlockLock());
  Blocks()[block] = size;
  return block;
}

int32_t HeldBlockSize(const void* block) {
  if (!block) return 0;
  {
    std::lock_guard<std::mutex> hold(BlockLock());
    auto found = Blocks().find(block);
    if (found != Blocks().end()) return found->second;
  }
  const uint32_t heap = GetTypedMemorySize(const_cast<void*>(block), MEMTYPE_VFX);
  // Capped so that a heap size above the int32_t range does not turn negative.
  return static_cast<int32_t>(std::min<uint32_t>(heap, 0x7FFFFFFF));
}

int32_t StatedBlockSize(const void* block) {
  const int32_t held = HeldBlockSize(block);
  // Fewer than four bytes cannot hold the stated size, so nothing is read from them.
  if (held < 4) return 0;
  const int32_t stated = ReadLe32(block);
  if (stated <= 0) return 0;
  // In a 64-byte block, a stated 40 gives 40 and a stated 100 gives 64.
  return std::min(stated, held);
}

void* CopyHostBlock(const void* block) {
  // Copies the stated part only; a block that states 0, as a fresh one does, yields null.
  const int32_t size = StatedBlockSize(block);
  if (size <= 0) return nullptr;
  void* copy = NewHostBlock(size);
  if (copy) std::memcpy(copy, block, static_cast<size_t>(size));
  return copy;
}

void FreeHostBlock(void* block) {
  if (!block) return;
  int32_t size = 0;
  {
    std::lock_guard<std::mutex> hold(BlockLock());
    auto found = Blocks().find(block);
    if (found != Blocks().end()) {
      size = found->second;
      // The entry goes before the memory does; otherwise another thread could be given the same
      // address and lose its new entry.
      Blocks().erase(found);
    }
  }
  // A block made elsewhere is counted by what it states, within the heap's size.
  if (size <= 0) size = StatedBlockSize(block);
  if (size <= 0) size = HeldBlockSize(block);
  FreeTypedMemory(block, size > 0 ? size : 1, MEMTYPE_VFX);
}

void FreeHostHandles() {
  std::list<void*> pointers;
  {
    std::lock_guard<std::mutex> hold(BlockLock());
    // Swapping empties the shared list under the lock, which must be released before FreeHostBlock
    // takes it. Cleared pointers of disposed handles are skipped there as null, and every handle
    // is invalid once the local list ends.
    pointers.swap(MasterPointers());
  }
  for (void* block : pointers) FreeHostBlock(block);
}

}  // namespace vfx
