// Loading a 5,000-line skin file and looking values up in it.
#include "core/text/IniFileReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Writes the file on the first call and then returns the same path. A section is one header and 24
// keys, 25 lines, so 5000 lines make exactly 200 sections, Control000 to Control199.
std::string SkinFile() {
  static const std::string path = [] {
    std::string p = "/tmp/jx-ini-bench-" + std::to_string(getpid()) + ".ini";
    FILE* f = fopen(p.c_str(), "w");
    int lines = 0;
    for (int s = 0; lines < 5000; ++s) {
      fprintf(f, "[Control%03d]\n", s);
      ++lines;
      for (int k = 0; k < 24 && lines < 5000; ++k, ++lines)
        fprintf(f, "Key%02d = %d,%d,%d,%d ; \"Bitmap%03d.bmp\"\n", k, s, k, s * k, 255 - k, k);
    }
    fclose(f);
    return p;
  }();
  return path;
}

void BM_IniLoad5000Lines(benchmark::State& state) {
  std::string path = SkinFile();
  for (auto _ : state) {
    // A new reader for each pass, so no load starts with the entries of the previous one.
    CJXIniFileReader reader;
    benchmark::DoNotOptimize(reader.LoadFile(path.c_str()));
  }
}
BENCHMARK(BM_IniLoad5000Lines)->Unit(benchmark::kMicrosecond);

void BM_IniLookups(benchmark::State& state) {
  CJXIniFileReader reader;
  reader.LoadFile(SkinFile().c_str());
  char buffer[256];
  int i = 0;
  for (auto _ : state) {
    char section[32], key[16];
    // Walks the keys in file order: i = 25 gives Control001 and Key01, and i = 4800 wraps to
    // Control000. Both formatting calls are part of the measured time.
    snprintf(section, sizeof section, "Control%03d", (i / 24) % 200);
    snprintf(key, sizeof key, "Key%02d", i % 24);
    benchmark::DoNotOptimize(reader.GetString(section, key, "", buffer, sizeof buffer));
    ++i;
  }
}
BENCHMARK(BM_IniLookups);

}  // namespace
