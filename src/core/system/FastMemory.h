// Memory copy and zero-fill for video frames and large audio buffers: from
// 256 KiB on they bypass the caches with non-temporal stores and prefetch
// ahead; below that, or without SSE, plain word moves.
#pragma once

#include <cstddef>
#include <cstdint>

// Lengths are byte counts; the 32-bit widths of the callers fit in them.
void CopyMemoryFast(void* destination, const void* source, size_t length);
void ZeroMemoryFast(void* buffer, size_t length);

// Block copies of the video engine's bitmap primitives, chosen by the
// "MemCpyIndex" setting: 1 AMD, 3 MMX, 4 MMX with prefetch, 5 SSE.
void CopyBlocksAMD(void* destination, const void* source, size_t length);
// Length must be a positive multiple of 16; a remainder is not copied.
void CopyBlocksMMX(void* destination, const void* source, size_t length);
void CopyBlocksMMXPrefetch(void* destination, const void* source, size_t length);
void CopyBlocksSSE(void* destination, const void* source, size_t length);

// From this length on the streaming path is taken.
constexpr size_t kFastMemoryStreamingThreshold = 262144;
