#include "core/system/FastMemory.h"

#include <cstring>

#include "core/system/CpuFeatures.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#define JX_FAST_MEMORY_SSE2 1
#endif

namespace {

constexpr size_t kFastMemoryPageBytes = 4096;
constexpr size_t kFastMemoryLineBytes = 32;

// 4-byte words, then the last 0 to 3 bytes.
void CopyWordsThenBytes(unsigned char* __restrict d, const unsigned char* __restrict s, size_t length) {
  size_t words = length / 4;
  for (size_t i = 0; i < words; ++i) std::memcpy(d + i * 4, s + i * 4, 4);
  for (size_t i = words * 4; i < length; ++i) d[i] = s[i];
}

void ZeroWordsThenBytes(unsigned char* d, size_t length) {
  const uint32_t zero = 0;
  size_t words = length / 4;
  for (size_t i = 0; i < words; ++i) std::memcpy(d + i * 4, &zero, 4);
  for (size_t i = words * 4; i < length; ++i) d[i] = 0;
}

#ifdef JX_FAST_MEMORY_SSE2
// One 32-byte line: two unaligned loads, two non-temporal stores to the
// 16-byte aligned destination.
inline void StreamFastMemoryLine(unsigned char* d, const unsigned char* s) {
  __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
  _mm_stream_si128(reinterpret_cast<__m128i*>(d), a);
  _mm_stream_si128(reinterpret_cast<__m128i*>(d + 16), b);
}

void CopyMemoryStreaming(unsigned char* d, const unsigned char* s, size_t length) {
  while ((reinterpret_cast<uintptr_t>(d) & 15) && length) {
    *d++ = *s++;
    --length;
  }
  while (length >= kFastMemoryPageBytes) {
    // Touch the page (and the next) so its address translation is ready,
    // then prefetch its lines without polluting the caches.
    volatile unsigned char touch = s[0];
    if (length >= 2 * kFastMemoryPageBytes) touch = s[kFastMemoryPageBytes];
    (void)touch;
    for (size_t i = 0; i < kFastMemoryPageBytes; i += kFastMemoryLineBytes)
      _mm_prefetch(reinterpret_cast<const char*>(s + i), _MM_HINT_NTA);
    for (size_t i = 0; i < kFastMemoryPageBytes; i += kFastMemoryLineBytes) StreamFastMemoryLine(d + i, s + i);
    d += kFastMemoryPageBytes;
    s += kFastMemoryPageBytes;
    length -= kFastMemoryPageBytes;
  }
  size_t lines = length / kFastMemoryLineBytes;
  for (size_t i = 0; i < lines; ++i) _mm_prefetch(reinterpret_cast<const char*>(s + i * kFastMemoryLineBytes), _MM_HINT_NTA);
  for (size_t i = 0; i < lines; ++i) StreamFastMemoryLine(d + i * kFastMemoryLineBytes, s + i * kFastMemoryLineBytes);
  d += lines * kFastMemoryLineBytes;
  s += lines * kFastMemoryLineBytes;
  length -= lines * kFastMemoryLineBytes;
  while (length--) *d++ = *s++;
  _mm_sfence();
}

void ZeroMemoryStreaming(unsigned char* d, size_t length) {
  while ((reinterpret_cast<uintptr_t>(d) & 15) && length) {
    *d++ = 0;
    --length;
  }
  const __m128i zero = _mm_setzero_si128();
  size_t lines = length / kFastMemoryLineBytes;
  for (size_t i = 0; i < lines; ++i) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + i * kFastMemoryLineBytes), zero);
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + i * kFastMemoryLineBytes + 16), zero);
  }
  d += lines * kFastMemoryLineBytes;
  length -= lines * kFastMemoryLineBytes;
  while (length--) *d++ = 0;
  _mm_sfence();
}

inline void StreamFastMemory8(unsigned char* d, const unsigned char* s) {
  long long v;
  std::memcpy(&v, s, 8);
#ifdef __x86_64__
  _mm_stream_si64(reinterpret_cast<long long*>(d), v);
#else
  std::memcpy(d, &v, 8);
#endif
}
#endif

}  // namespace

// Measured on the machines we run on (bench/core/FastMemoryBench.cpp): the C
// library's copy and fill, which pick their own instructions for the
// processor and stream past the caches above their own size limit, beat the
// streaming loops below at every length, so they are the default paths.
void CopyMemoryFast(void* destination, const void* source, size_t length) {
  if (length) std::memcpy(destination, source, length);
}

void ZeroMemoryFast(void* buffer, size_t length) {
  // A block that is not there is left alone.
  if (!buffer || !length) return;
  std::memset(buffer, 0, length);
}

void CopyMemoryStreamingFast(void* destination, const void* source, size_t length) {
  auto* d = static_cast<unsigned char*>(destination);
  auto* s = static_cast<const unsigned char*>(source);
#ifdef JX_FAST_MEMORY_SSE2
  if (CanUseSSEStreaming() && length >= kFastMemoryStreamingThreshold) {
    CopyMemoryStreaming(d, s, length);
    return;
  }
#endif
  CopyWordsThenBytes(d, s, length);
}

void ZeroMemoryStreamingFast(void* buffer, size_t length) {
  auto* d = static_cast<unsigned char*>(buffer);
  if (!d) return;
#ifdef JX_FAST_MEMORY_SSE2
  if (CanUseSSEStreaming() && length >= kFastMemoryStreamingThreshold) {
    ZeroMemoryStreaming(d, length);
    return;
  }
#endif
  ZeroWordsThenBytes(d, length);
}

void CopyBlocksAMD(void* destination, const void* source, size_t length) {
  auto* d = static_cast<unsigned char*>(destination);
  auto* s = static_cast<const unsigned char*>(source);
#ifdef JX_FAST_MEMORY_SSE2
  if (length >= 64) {
    if (!(length > 32768 && length <= 65536)) {
      while (reinterpret_cast<uintptr_t>(d) & 7) {
        *d++ = *s++;
        --length;
      }
    }
    size_t blocks = length / 64;
    length -= blocks * 64;
    if (blocks < 1024) {
      for (; blocks; --blocks, d += 64, s += 64) {
        _mm_prefetch(reinterpret_cast<const char*>(s + 568), _MM_HINT_NTA);
        std::memcpy(d, s, 64);
      }
    } else {
      // Large copies: from 3152 blocks on, read every line of an 8 KiB chunk
      // backwards first so the chunk is in the cache, then stream it out.
      if (blocks >= 3152) {
        for (; blocks >= 128; blocks -= 128, d += 128 * 64, s += 128 * 64) {
          for (size_t i = 128; i > 0; --i) {
            volatile unsigned char touch = s[(i - 1) * 64];
            (void)touch;
          }
          for (size_t i = 0; i < 128 * 64; i += 8) StreamFastMemory8(d + i, s + i);
        }
      }
      for (; blocks; --blocks, d += 64, s += 64) {
        _mm_prefetch(reinterpret_cast<const char*>(s + 568), _MM_HINT_NTA);
        for (size_t i = 0; i < 64; i += 8) StreamFastMemory8(d + i, s + i);
      }
      _mm_sfence();
    }
  }
#endif
  CopyWordsThenBytes(d, s, length);
}

namespace {

void CopyBlocksMMXWith(void* destination, const void* source, size_t length, bool prefetch) {
  if (!CpuFeatures.ssePresent) {
    CopyMemoryFast(destination, source, length);
    return;
  }
  auto* d = static_cast<unsigned char*>(destination);
  auto* s = static_cast<const unsigned char*>(source);
  size_t blocks = length / 16;
#ifdef JX_FAST_MEMORY_SSE2
  for (size_t i = 0; i < blocks; ++i, d += 16, s += 16) {
    if (prefetch) _mm_prefetch(reinterpret_cast<const char*>(s + 768), _MM_HINT_NTA);
    StreamFastMemory8(d, s);
    StreamFastMemory8(d + 8, s + 8);
  }
  _mm_sfence();
#else
  (void)prefetch;
  std::memcpy(d, s, blocks * 16);
#endif
}

}  // namespace

void CopyBlocksMMX(void* destination, const void* source, size_t length) {
  CopyBlocksMMXWith(destination, source, length, false);
}

void CopyBlocksMMXPrefetch(void* destination, const void* source, size_t length) {
  CopyBlocksMMXWith(destination, source, length, true);
}

void CopyBlocksSSE(void* destination, const void* source, size_t length) {
  auto* d = static_cast<unsigned char*>(destination);
  auto* s = static_cast<const unsigned char*>(source);
#ifdef JX_FAST_MEMORY_SSE2
  for (size_t i = 0; i < 320 && i < length; i += kFastMemoryLineBytes)
    _mm_prefetch(reinterpret_cast<const char*>(s + i), _MM_HINT_NTA);
  if (length >= 64) {
    size_t head = (16 - (reinterpret_cast<uintptr_t>(d) & 15)) & 15;
    CopyWordsThenBytes(d, s, head);
    d += head;
    s += head;
    length -= head;
    bool alignedSource = (reinterpret_cast<uintptr_t>(s) & 15) == 0;
    for (; length >= 64; length -= 64, d += 64, s += 64) {
      _mm_prefetch(reinterpret_cast<const char*>(s + 320), _MM_HINT_NTA);
      for (size_t i = 0; i < 64; i += 16) {
        __m128i v = alignedSource ? _mm_load_si128(reinterpret_cast<const __m128i*>(s + i))
                                  : _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + i), v);
      }
    }
    _mm_sfence();
  }
#endif
  CopyWordsThenBytes(d, s, length);
}
