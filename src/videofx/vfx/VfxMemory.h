// The memory the plug-in host hands to plug-ins: blocks and handles of the
// utility suite, and the private data blocks of parameter records. The host
// remembers how many bytes it gave each block, so that a size a block claims
// in its first four bytes (written by a plug-in, or read from a file) never
// makes a copy or a release reach past the block really held.
#pragma once

#include <cstdint>

#include "outside/vfx3d/VfxRecords.h"

namespace vfx {

// The suite's memory table, built once.
const VfxMemorySuite* HostMemorySuite();

// A new block of `size` bytes (memory type MEMTYPE_VFX, zeroed); null for a
// size of 0 or below.
void* NewHostBlock(int32_t size);
// The bytes held: what the host allocated, else the heap's size of a block
// allocated elsewhere; 0 for null.
int32_t HeldBlockSize(const void* block);
// The size a block states in its first four bytes (little-endian), bounded by
// the bytes held; 0 for null or a block shorter than four bytes.
int32_t StatedBlockSize(const void* block);
// A copy of the block by its stated size (bounded by the bytes held); null
// for null or a block that states no size.
void* CopyHostBlock(const void* block);
// Frees a block by the bytes held (nothing for null).
void FreeHostBlock(void* block);
// Frees the master pointers of every handle (program exit).
void FreeHostHandles();

}  // namespace vfx
