// Read-modify-write of the small files the layer keeps (registry store, INI
// profiles) under an exclusive flock(); the write itself is JxReplaceFile's.
#pragma once

#include "platform/win/AtomicFile.h"

#include <functional>
#include <optional>
#include <string>

// Holds an exclusive flock() on `lockPath` (created with `mode` when missing)
// for its lifetime. `Held()` is false when the lock could not be had.
class JxFileLock {
 public:
  JxFileLock(const std::string& lockPath, int mode, bool directory = false);
  ~JxFileLock();
  JxFileLock(const JxFileLock&) = delete;
  JxFileLock& operator=(const JxFileLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The whole content of `path`; nullopt when it cannot be read (errno kept).
std::optional<std::string> JxReadWholeFile(const std::string& path);

// Identity of a file's current version, to notice a rename by another process.
struct JxFileStamp {
  bool exists = false;
  unsigned long long device = 0, inode = 0, size = 0;
  long long mtimeSec = 0, mtimeNsec = 0;
  bool operator==(const JxFileStamp&) const = default;
};
JxFileStamp JxStampOf(const std::string& path);
