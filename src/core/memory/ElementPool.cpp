#include "core/memory/ElementPool.h"

#include "core/memory/TypedMemory.h"
#include "core/system/FastMemory.h"
#include "core/system/Requesters.h"

namespace {

CommonPoolSet& CommonPoolSetInstance() {
  static CommonPoolSet set;
  return set;
}

bool IsPoolNumber(int32_t pool) { return pool >= 0 && pool < kPoolCount; }

// An element holds its free-list node while it is free.
int32_t PoolElementSize(int32_t size) {
  return size < static_cast<int32_t>(sizeof(MinNode)) ? static_cast<int32_t>(sizeof(MinNode)) : size;
}

void ReleasePoolChunks(CommonPoolSet::Pool& pool) {
  while (MinNode* node = RemHead(&pool.chunks, &pool.chunkCount)) {
    auto* chunk = reinterpret_cast<PoolChunk*>(node);
    FreeTypedMemory(chunk->pc_Block, chunk->pc_ElementSize * kPoolElementsPerChunk, chunk->pc_Pool);
    FreeTypedMemory(chunk, sizeof(PoolChunk), MEMTYPE_BE_POOL);
  }
  NewList(&pool.freeElements, &pool.freeCount);
  pool.elementSize = 0;
}

}  // namespace

CommonPoolSet::CommonPoolSet() {
  for (Pool& pool : pools) {
    InitList(&pool.chunks, &pool.chunkCount);
    InitList(&pool.freeElements, &pool.freeCount);
    pool.elementSize = 0;
  }
}

// The heap goes with the process; the chunks are released by FreeAllPools.
CommonPoolSet::~CommonPoolSet() = default;

bool CreatePool(int32_t poolNumber, int32_t size) {
  if (!IsPoolNumber(poolNumber) || size <= 0) return false;
  CListAccess access;
  CommonPoolSet::Pool& pool = CommonPoolSetInstance().pools[poolNumber];
  int32_t elementSize = pool.elementSize ? pool.elementSize : PoolElementSize(size);
  if (size > elementSize) return false;
  int64_t blockBytes = static_cast<int64_t>(elementSize) * kPoolElementsPerChunk;
  if (blockBytes > INT32_MAX) return false;
  auto* chunk = static_cast<PoolChunk*>(AllocTypedMemory(sizeof(PoolChunk), MEMTYPE_BE_POOL));
  if (!chunk) return false;
  auto* block = static_cast<uint8_t*>(AllocTypedMemory(static_cast<int32_t>(blockBytes), poolNumber));
  if (!block) {
    FreeTypedMemory(chunk, sizeof(PoolChunk), MEMTYPE_BE_POOL);
    return false;
  }
  chunk->pc_Block = block;
  chunk->pc_End = block + blockBytes;
  chunk->pc_ElementSize = elementSize;
  chunk->pc_Pool = poolNumber;
  pool.elementSize = elementSize;
  AddTail(&pool.chunks, &chunk->pc_Node, &pool.chunkCount);
  for (uint8_t* element = block; element < chunk->pc_End; element += elementSize)
    AddTail(&pool.freeElements, reinterpret_cast<MinNode*>(element), &pool.freeCount);
  return true;
}

void* AllocElement(int32_t poolNumber, int32_t size, const char* sourceFile, long line) {
  CListAccess access;
  CommonPoolSet::Pool* pool = IsPoolNumber(poolNumber) ? &CommonPoolSetInstance().pools[poolNumber] : nullptr;
  // A request larger than the pool's elements would be filled past its
  // element: refused like a pool that cannot be made.
  bool fits = pool && size > 0 && (!pool->elementSize || size <= pool->elementSize);
  if (!fits || (!GetHead(&pool->freeElements) && !CreatePool(poolNumber, size))) {
    ShowInternalError("Error in CreateCommonPool", sourceFile, line);
    return nullptr;
  }
  MinNode* element = RemHead(&pool->freeElements, &pool->freeCount);
  if (!element) {
    ShowInternalError("List error in AllocElement", sourceFile, line);
    return nullptr;
  }
  ZeroMemoryFast(element, static_cast<size_t>(size));
  return element;
}

void FreeElement(void* element, int32_t poolNumber) {
  if (!element || !IsPoolNumber(poolNumber)) return;
  CommonPoolSet::Pool& pool = CommonPoolSetInstance().pools[poolNumber];
  AddHead(&pool.freeElements, static_cast<MinNode*>(element), &pool.freeCount);
}

void TrimPools() {
  CListAccess access;
  for (CommonPoolSet::Pool& pool : CommonPoolSetInstance().pools)
    if (pool.chunkCount > 0 && pool.freeCount == pool.chunkCount * kPoolElementsPerChunk) ReleasePoolChunks(pool);
}

void FreeAllPools() {
  CListAccess access;
  for (CommonPoolSet::Pool& pool : CommonPoolSetInstance().pools) ReleasePoolChunks(pool);
}

void* AllocCommonElement(const char* sourceFile, long line) {
  return AllocElement(kCommonPool, kCommonElementSize, sourceFile, line);
}

void FreeCommonElement(void* element) { FreeElement(element, kCommonPool); }

int32_t GetPoolChunkCount(int32_t pool) { return IsPoolNumber(pool) ? CommonPoolSetInstance().pools[pool].chunkCount : 0; }
int32_t GetPoolFreeCount(int32_t pool) { return IsPoolNumber(pool) ? CommonPoolSetInstance().pools[pool].freeCount : 0; }
