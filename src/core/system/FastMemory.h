// Memory copy and zero-fill for video frames and large audio buffers. The
// default paths are the C library's memcpy and memset, measured fastest at
// every length (docs/performance.md); the streaming loops stay for the video
// engine's block-copy setting and for comparison.
#pragma once

#include <cstddef>
#include <cstdint>

// Lengths are byte counts; the 32-bit widths of the callers fit in them.
void CopyMemoryFast(void* destination, const void* source, size_t length);
void ZeroMemoryFast(void* buffer, size_t length);

// The hand-made paths: from 256 KiB on non-temporal stores with prefetch
// (when SSE streaming is allowed), below that plain word moves.
void CopyMemoryStreamingFast(void* destination, const void* source, size_t length);
void ZeroMemoryStreamingFast(void* buffer, size_t length);

// Block copies of the video engine's bitmap primitives, chosen by the
// "MemCpyIndex" setting: 1 AMD, 3 MMX, 4 MMX with prefetch, 5 SSE.
void CopyBlocksAMD(void* destination, const void* source, size_t length);
// Length must be a positive multiple of 16; a remainder is not copied.
void CopyBlocksMMX(void* destination, const void* source, size_t length);
void CopyBlocksMMXPrefetch(void* destination, const void* source, size_t length);
void CopyBlocksSSE(void* destination, const void* source, size_t length);

// From this length on the streaming path is taken.
constexpr size_t kFastMemoryStreamingThreshold = 262144;
