// Read-modify-write of the small files the layer keeps (registry store, INI
// profiles) under an exclusive flock(); the write itself is JxReplaceFile's.
#pragma once

#include "platform/win/AtomicFile.h"

#include <functional>
#include <optional>
#include <string>

// Opens one of the program's own files at `path` (a lock, a log), made with
// `mode` when missing, with `flags` (O_RDWR, O_WRONLY | O_APPEND, ...) added
// to O_CREAT. Never through a link and never waiting on a FIFO: a link, a
// FIFO, a socket or a device that stands at the path is taken away (the
// link itself, never what it names) and a fresh file made in its place.
// Answers the descriptor (close-on-exec), or -1 with errno. Safe to call in
// a signal handler.
int JxOpenOwnFile(const char* path, int flags, int mode);

// Holds an exclusive flock() on `lockPath` (created with `mode` when missing,
// by JxOpenOwnFile) for its lifetime. `Held()` is false when the lock could
// not be had.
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
