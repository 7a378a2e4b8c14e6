// The fuzz targets hand their bytes to readers that open files by path: the
// bytes go into one anonymous in-memory file per program, opened by its
// /proc path as any other file is. Readers that look for several files by
// name (a folder of tables, a picture beside its description) get them in
// a private scratch folder instead.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The path of the in-memory file now holding the bytes; null when it cannot be written.
inline const char* JxFuzzMemoryFilePath(const char* name, const uint8_t* data, size_t size) {
  static int fd = memfd_create(name, MFD_CLOEXEC);
  static char path[64];
  if (fd < 0 || ftruncate(fd, 0) != 0) return nullptr;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) return nullptr;
    done += static_cast<size_t>(n);
  }
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  return path;
}

// A folder of the program's own, made on first use; empty when it cannot be made.
inline const std::string& JxFuzzScratchFolder() {
  static const std::string folder = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/jx-fuzz-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
  }();
  return folder;
}

// Writes the bytes as the file `name` in the scratch folder: its path, or
// empty when it cannot be written.
inline std::string JxFuzzScratchFile(const char* name, const uint8_t* data, size_t size) {
  if (JxFuzzScratchFolder().empty()) return {};
  const std::string path = JxFuzzScratchFolder() + "/" + name;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return {};
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written ? path : std::string();
}
