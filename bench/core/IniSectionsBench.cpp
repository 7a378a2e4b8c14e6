// INI files of many sections: 10,000, 100,000 and 1,000,000 sections of one
// key each (the largest 12 MB, under the reader's 16 MB load cap), loaded and looked up through the INI reader and through the
// profile functions. The anchor is a plain read of the same file: its bytes
// into memory, split into lines. Loading and looking up every section stay
// a small multiple of the anchor at each size (linear, not quadratic).
#include "core/text/IniFileReader.h"
#include "platform/win/Profile.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string SectionName(int64_t i) {
  char name[32];
  std::snprintf(name, sizeof name, "%llx", static_cast<long long>(i));
  return name;
}

// The file of `sections` sections, written once per size.
const std::string& SectionsFile(int64_t sections) {
  static std::map<int64_t, std::string> files;
  auto& path = files[sections];
  if (path.empty()) {
    path = "/tmp/jx-ini-sections-" + std::to_string(getpid()) + "-" + std::to_string(sections) + ".ini";
    FILE* f = std::fopen(path.c_str(), "w");
    for (int64_t i = 0; i < sections; ++i)
      std::fprintf(f, "[%s]\nk=1\n", SectionName(i).c_str());
    std::fclose(f);
  }
  return path;
}

// The files are large: they go when the benchmark ends.
struct RemoveFiles {
  ~RemoveFiles() {
    for (int64_t n : {10000, 100000, 1000000}) std::remove(SectionsFile(n).c_str());
  }
} removeFiles;

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

// The anchor: the file into memory and split into its lines.
void BM_IniSectionsPlainRead(benchmark::State& state) {
  const std::string& path = SectionsFile(state.range(0));
  for (auto _ : state) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    fstat(fd, &st);
    std::string text(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    while (got < text.size()) {
      ssize_t n = read(fd, text.data() + got, text.size() - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    close(fd);
    std::vector<std::string> lines;
    for (size_t pos = 0; pos < text.size();) {
      size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      lines.emplace_back(text, pos, end - pos);
      pos = end + 1;
    }
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_IniSectionsPlainRead)->Apply(Sizes);

void BM_IniReaderLoad(benchmark::State& state) {
  const std::string& path = SectionsFile(state.range(0));
  for (auto _ : state) {
    CJXIniFileReader reader;
    benchmark::DoNotOptimize(reader.LoadFile(path.c_str()));
  }
}
BENCHMARK(BM_IniReaderLoad)->Apply(Sizes);

// One key of every section looked up, and every section's keys enumerated.
void BM_IniReaderLookUpEverySection(benchmark::State& state) {
  const int64_t sections = state.range(0);
  CJXIniFileReader reader;
  reader.LoadFile(SectionsFile(sections).c_str());
  std::vector<std::string> names;
  for (int64_t i = 0; i < sections; ++i) names.push_back(SectionName(i));
  char buffer[64];
  for (auto _ : state) {
    for (const std::string& name : names) {
      benchmark::DoNotOptimize(reader.GetString(name.c_str(), "k", "", buffer, sizeof buffer));
      CString key, value;
      for (bool more = reader.GetFirstKey(name.c_str(), key, value); more;
           more = reader.GetNextKey(name.c_str(), key, value))
        benchmark::DoNotOptimize(value.GetLength());
    }
  }
}
BENCHMARK(BM_IniReaderLookUpEverySection)->Apply(Sizes);

// A changed file: read, taken apart and indexed again by the first lookup.
void BM_ProfileFirstLookup(benchmark::State& state) {
  const std::string& path = SectionsFile(state.range(0));
  char buffer[64];
  long long stamp = 1000000000;
  for (auto _ : state) {
    state.PauseTiming();
    const struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
    ++stamp;
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    state.ResumeTiming();
    benchmark::DoNotOptimize(GetPrivateProfileString("0", "k", "", buffer, sizeof buffer, path.c_str()));
  }
}
BENCHMARK(BM_ProfileFirstLookup)->Apply(Sizes);

// One key of every section of an unchanged file.
void BM_ProfileLookUpEverySection(benchmark::State& state) {
  const int64_t sections = state.range(0);
  const std::string& path = SectionsFile(sections);
  std::vector<std::string> names;
  for (int64_t i = 0; i < sections; ++i) names.push_back(SectionName(i));
  char buffer[64];
  for (auto _ : state) {
    for (const std::string& name : names)
      benchmark::DoNotOptimize(GetPrivateProfileString(name.c_str(), "k", "", buffer, sizeof buffer, path.c_str()));
  }
}
BENCHMARK(BM_ProfileLookUpEverySection)->Apply(Sizes);

void BM_ProfileSectionNames(benchmark::State& state) {
  const int64_t sections = state.range(0);
  const std::string& path = SectionsFile(sections);
  std::vector<char> buffer(static_cast<size_t>(sections) * 16 + 2);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        GetPrivateProfileSectionNames(buffer.data(), static_cast<DWORD>(buffer.size()), path.c_str()));
}
BENCHMARK(BM_ProfileSectionNames)->Apply(Sizes);

}  // namespace
