// The allocation count of the capture benchmarks: one replacement of the
// global operator new for the binary, counting while `counting` is set (any
// thread) or while the calling thread set `threadCounting`.
#pragma once

#include <atomic>
#include <cstdint>

namespace benchalloc {

extern std::atomic<bool> counting;
extern thread_local bool threadCounting;
extern std::atomic<int64_t> allocations;

}  // namespace benchalloc
