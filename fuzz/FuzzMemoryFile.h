// The fuzz targets hand their bytes to readers that open files by path: the
// bytes go into one anonymous in-memory file per program, opened by its
// /proc path as any other file is.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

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
