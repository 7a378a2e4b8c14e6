// Fuzz targets whose readers look beside their file (includes, stores under
// the home folder, extraction targets) work in a private folder of their own,
// kept in memory when the system allows.
// Their saves skip the flush to the disk: the folder is thrown away, and a
// flush at every save would make the fuzzer a hundred times slower.
#pragma once

#include "platform/win/AtomicFile.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// A folder only this fuzzer process uses, made on first call and removed at
// exit; "" when it cannot be made.
inline const std::string& JxFuzzScratchFolder() {
  // Never destroyed: the exit handler below runs after static destructors
  // registered later than it, and still needs the name.
  static const std::string& folder = *new std::string([] {
    // In memory where the system has a memory file system: the files are
    // written at every run.
    std::string pattern = "/dev/shm/jx_fuzz_XXXXXX";
    if (!mkdtemp(pattern.data())) {
      pattern = "/tmp/jx_fuzz_XXXXXX";
      if (!mkdtemp(pattern.data())) return std::string();
    }
    JxSkipAtomicFileSyncForFuzzing();
    std::atexit([] {
      std::error_code error;
      std::filesystem::remove_all(JxFuzzScratchFolder(), error);
    });
    return pattern;
  }());
  return folder;
}

// Replaces the file at `path` with the bytes; false when it cannot be written.
inline bool JxFuzzWriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && ok;
}
