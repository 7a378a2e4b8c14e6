// Element pools: zero-filled records of one size from chunks of 500, so that
// markers and objects do not cost a heap call each.
#pragma once

#include <cstdint>

#include "core/memory/MinList.h"

constexpr int32_t kPoolCount = 52;
constexpr int32_t kPoolElementsPerChunk = 500;
// Pool 51 serves the marker records and the small records of other
// subsystems; pool 1 the object records.
constexpr int32_t kCommonPool = 51;
constexpr int32_t kObjectPool = 1;
// The element size of the common pool. Every record taken from it must fit:
// users check with static_assert(sizeof(Record) <= kCommonElementSize).
constexpr int32_t kCommonElementSize = 256;

// One chunk of a pool: 500 elements in one block of the pool's memory type.
struct PoolChunk {
  MinNode pc_Node;
  uint8_t* pc_Block;
  uint8_t* pc_End;
  int32_t pc_ElementSize;
  int32_t pc_Pool;
};

// The process-wide pool set: per pool its chunk list and its free list.
struct CommonPoolSet {
  struct Pool {
    MinList chunks;
    int32_t chunkCount;
    MinList freeElements;
    int32_t freeCount;
    int32_t elementSize;  // fixed by the first request, 0 while the pool has no chunk
  };
  Pool pools[kPoolCount];
  CommonPoolSet();
  ~CommonPoolSet();
};

void* AllocElement(int32_t pool, int32_t size, const char* sourceFile, long line);
void FreeElement(void* element, int32_t pool);
bool CreatePool(int32_t pool, int32_t size);
void TrimPools();
void FreeAllPools();

void* AllocCommonElement(const char* sourceFile, long line);
void FreeCommonElement(void* element);

// Chunk and free-element counts of a pool, for diagnostics.
int32_t GetPoolChunkCount(int32_t pool);
int32_t GetPoolFreeCount(int32_t pool);
