// MD5 throughput over 64 MiB; compare with `md5sum` on the same bytes (the
// benchmark writes them to /tmp/jx-md5-bench.bin for that).
#include "core/files/Digests.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// Fills the text on the first call and returns the same string afterwards; the constant seed makes
// the bytes repeat from run to run.
const std::string& SixtyFourMiB() {
  static const std::string text = [] {
    std::string t(64u << 20, 'a');
    uint32_t x = 12345;
    for (char& c : t) {
      x = x * 1103515245u + 12345u;
      // The remainder is 0 to 89, giving '!' (33) to 'z' (122). MD5OfString gets no length, so a
      // zero byte would end the hashing early.
      c = static_cast<char>('!' + (x >> 16) % 90);  // printable, never a terminator
    }
    if (FILE* f = fopen("/tmp/jx-md5-bench.bin", "wb")) {
      fwrite(t.data(), 1, t.size(), f);
      fclose(f);
    }
    return t;
  }();
  return text;
}

void BM_MD5Of64MiB(benchmark::State& state) {
  const std::string& text = SixtyFourMiB();
  BYTE digest[kDigestSize];
  for (auto _ : state) {
    MD5OfString(text.c_str(), digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_MD5Of64MiB)->Unit(benchmark::kMillisecond);

void BM_Base64Encode1MiB(benchmark::State& state) {
  std::string data(1u << 20, 'x');
  INT size = 0;
  // Passes no output buffer: this call is made for the size that out is then allocated with.
  Base64Encode(reinterpret_cast<const BYTE*>(data.data()), static_cast<INT>(data.size()), nullptr, &size, 0);
  std::string out(size, 0);
  for (auto _ : state) {
    // The size is passed by pointer, so each pass gets its own copy and the first result stays
    // intact.
    INT s = size;
    benchmark::DoNotOptimize(
        Base64Encode(reinterpret_cast<const BYTE*>(data.data()), static_cast<INT>(data.size()), out.data(), &s, 0));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Base64Encode1MiB)->Unit(benchmark::kMillisecond);

}  // namespace
