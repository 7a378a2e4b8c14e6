// Crash-safe replacement of a file, the one way every save of the program
// writes: the new content goes to a fresh file beside the target (a name
// nobody else holds, created exclusively, never through a link), is fsync'ed,
// the current target is kept as the backup by a hard link (a copy where the
// file system has no links), the new file is renamed over the target and the
// folder is fsync'ed. A kill or a power cut at any moment leaves the target
// as the old or the new whole file.
//
// A new file is held under an flock() while it is written, so the next save
// of the same target can tell the new files of crashed saves (nobody holds
// them) from those of a save that is running, and removes the former.
#pragma once

#include <string>

class JxAtomicFile {
 public:
  JxAtomicFile() = default;
  ~JxAtomicFile() { Abandon(); }
  JxAtomicFile(const JxAtomicFile&) = delete;
  JxAtomicFile& operator=(const JxAtomicFile&) = delete;

  // Removes what crashed saves of `target` left and creates the new file. It
  // gets `newMode` (less the umask) when the target does not exist, else the
  // target's own mode. False (errno set) when it cannot be created.
  bool Begin(const std::string& target, int newMode);
  // The new file, open for writing; -1 before Begin.
  int Descriptor() const { return fd_; }
  const std::string& TempPath() const { return temp_; }
  // Writes all of `size` bytes at the current position.
  bool Write(const void* data, size_t size);
  // Puts the new file in place; with a backup path the current target (when
  // there is one) stays there. False (errno set, target untouched, new file
  // removed) on any failure.
  bool Commit(const std::string& backupPath = std::string());
  // Removes the new file; the target stays as it was.
  void Abandon();

 private:
  int fd_ = -1;
  std::string target_;
  std::string temp_;
};

// Replaces `path` with `content` through JxAtomicFile.
bool JxReplaceFile(const std::string& path, const std::string& content, int newMode,
                   const std::string& backupPath = std::string());

// Tests: called with the name of each file system step of a save ("create",
// "write", "fsync", "backup", "rename", "sync-folder") just before it runs,
// so that a test can stop the process there; an errno value answered makes
// the step fail with it (0: run it).
using JxAtomicFileStepHook = int (*)(const char* step);
void JxSetAtomicFileStepHook(JxAtomicFileStepHook hook);

// Tests: called with the target's path after each replacement is in place.
using JxAtomicFileCommitObserver = void (*)(const char* target);
void JxSetAtomicFileCommitObserver(JxAtomicFileCommitObserver observer);

// Fuzz targets only: from this call on, saves of this process skip their
// fsync calls (the new file and its folder); everything else, the atomic
// rename included, stays. A fuzzer saves thousands of times a second into a
// scratch folder it throws away, and each flush to the disk costs
// milliseconds. The program and its tests never call it.
void JxSkipAtomicFileSyncForFuzzing();
