// The fast memory copies and zero-fill against the C library on 4 KiB, 1 MiB
// and 64 MiB: the default paths (CopyMemoryFast, ZeroMemoryFast), the
// hand-made streaming paths that were the default before, and the video
// engine's block copies. Same buffers, same lengths, one thread.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/system/CpuFeatures.h"
#include "core/system/FastMemory.h"

namespace {

using FastMemoryCopy = void (*)(void*, const void*, size_t);

// Times one copy function through a pointer, so the candidates share the same call path. With
// plainPath set, the loop runs after ApplyUseKatmaiSetting(0).
void RunCopyBench(benchmark::State& state, FastMemoryCopy copy, bool plainPath) {
  size_t length = static_cast<size_t>(state.range(0));
  // Filling both vectors touches their pages before timing starts. The 64 extra bytes are neither
  // passed in the length nor counted in the throughput.
  std::vector<unsigned char> source(length + 64, 1), target(length + 64, 0);
  // Must be taken before the setting below is applied, since it is what gets restored after the
  // loop.
  CpuFeatureFlags detected = CpuFeatures;
  if (plainPath) ApplyUseKatmaiSetting(0);
  for (auto _ : state) {
    copy(target.data(), source.data(), length);
    // Makes the compiler assume the memory is observed, so the copy cannot be dropped as a dead
    // store.
    benchmark::ClobberMemory();
  }
  // The flags are shared by the whole process; without this the benchmarks that run later would
  // inherit the plain setting.
  OverrideCpuFeatures(detected);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(length));
}

// std::memcpy returns a pointer and so does not match FastMemoryCopy; this wrapper drops the
// result.
void LibcMemcpy(void* d, const void* s, size_t n) { std::memcpy(d, s, n); }

void BM_memcpy(benchmark::State& state) { RunCopyBench(state, &LibcMemcpy, false); }
void BM_CopyMemoryFast(benchmark::State& state) { RunCopyBench(state, &CopyMemoryFast, false); }
void BM_CopyMemoryStreamingFast(benchmark::State& state) { RunCopyBench(state, &CopyMemoryStreamingFast, false); }
void BM_CopyMemoryStreamingFastPlain(benchmark::State& state) {
  RunCopyBench(state, &CopyMemoryStreamingFast, true);
}
void BM_CopyBlocksSSE(benchmark::State& state) { RunCopyBench(state, &CopyBlocksSSE, false); }
void BM_CopyBlocksAMD(benchmark::State& state) { RunCopyBench(state, &CopyBlocksAMD, false); }
void BM_CopyBlocksMMX(benchmark::State& state) { RunCopyBench(state, &CopyBlocksMMX, false); }

// Calls std::memset directly, not through the function pointer that RunZeroBench uses.
void BM_memset(benchmark::State& state) {
  size_t length = static_cast<size_t>(state.range(0));
  std::vector<unsigned char> target(length, 1);
  for (auto _ : state) {
    std::memset(target.data(), 0, length);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(length));
}

void RunZeroBench(benchmark::State& state, void (*zero)(void*, size_t)) {
  size_t length = static_cast<size_t>(state.range(0));
  // Starts as ones, so only the first pass changes values; later passes write zeros over zeros.
  // There is no spare room here, so zero must stay within length.
  std::vector<unsigned char> target(length, 1);
  for (auto _ : state) {
    zero(target.data(), length);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(length));
}

void BM_ZeroMemoryFast(benchmark::State& state) { RunZeroBench(state, &ZeroMemoryFast); }
void BM_ZeroMemoryStreamingFast(benchmark::State& state) { RunZeroBench(state, &ZeroMemoryStreamingFast); }

}  // namespace

// Begins with an arrow because it continues the BENCHMARK expression before it. The arguments are
// byte lengths, 4096, 1048576 and 67108864, which arrive as state.range(0).
#define JX_FAST_MEMORY_SIZES ->Arg(4 << 10)->Arg(1 << 20)->Arg(64 << 20)
BENCHMARK(BM_memcpy) JX_FAST_MEMORY_SIZES;
BENCHMARK(BM_CopyMemoryFast) JX_FAST_MEMORY_SIZES;
BENCHMARK(BM_CopyMemoryStreamingFast) JX_FAST_MEMORY_SIZES;
BENCHMARK(BM_CopyMemoryStreamingFastPlain) JX_FAST_MEMORY_SIZES;
BENCHMARK(BM_CopyBlocksSSE) JX_FAST_MEMORY_SIZES;
BENCHMARK(BM_CopyBlocksAMD) JX_FAST_MEMORY_SIZES;
BENCHMARK(BM_CopyBlocksMMX) JX_FAST_MEMORY_SIZES;
BENCHMARK(BM_memset) JX_FAST_MEMORY_SIZES;
BENCHMARK(BM_ZeroMemoryFast) JX_FAST_MEMORY_SIZES;
BENCHMARK(BM_ZeroMemoryStreamingFast) JX_FAST_MEMORY_SIZES;
