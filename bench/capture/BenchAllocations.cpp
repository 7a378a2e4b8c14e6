/*
 * Replaces the global operator new and delete with malloc and free, adding one to a shared counter
 * per allocation while the process-wide flag or the calling thread's own is set.
 */
#include "BenchAllocations.h"

#include <cstdlib>
#include <new>

namespace benchalloc {

std::atomic<bool> counting{false};
thread_local bool threadCounting = false;
std::atomic<int64_t> allocations{0};

}  // namespace benchalloc

void* operator new(size_t size) {
  if (benchalloc::threadCounting || benchalloc::counting.load(std::memory_order_relaxed))
    benchalloc::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
