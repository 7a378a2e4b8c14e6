// The thumbnail cache file as several program instances share it: the
// container works on a memory copy of the file, which is reloaded when
// another process changed the file and written back, only where it changed,
// when an access ends. A named mutex derived from the path serialises whole
// accesses between threads and processes, and a byte-range lock on the first
// 0x7FFFFFFF bytes keeps readers (shared) and the writer (exclusive) apart.
// A lock that cannot be had within the time-out (20000 ms) fails the access
// as a lock time-out, which reads and writes nothing.
#pragma once

#include "core/files/FileRelatedCache.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

constexpr DWORD kLockedCacheFileTimeoutMs = 20000;
// Bytes the memory copy grows by.
constexpr size_t kLockedCacheFileGrowth = 131072;

// The name of the mutex that guards the cache file at `path`: the path
// followed by "JXLWTCF_MUTEX_" while the two stay below 258 characters,
// else "JXLWTCF_MUTEX_" and the path from its fifteenth character on; every
// backslash becomes "~".
std::string LockedCacheFileMutexName(const std::string& path);

class CLockedWriteThroughCacheFile : public CFileRelatedCacheFile {
 public:
  explicit CLockedWriteThroughCacheFile(DWORD timeoutMs = kLockedCacheFileTimeoutMs);
  ~CLockedWriteThroughCacheFile() override;

  bool Open(const std::string& path, bool* missing) override;
  bool Create(const std::string& path) override;
  void Close() override;
  bool IsOpen() const override { return m_backing != nullptr; }
  int64_t GetLength() override;
  void SetLength(int64_t length) override;
  void ReadAt(int64_t offset, void* buffer, int64_t count) override;
  void WriteAt(int64_t offset, const void* data, int64_t count) override;
  // Ends the access (deferred while a batch is open).
  void Flush() override;

  // Takes the mutex and the range lock (shared or exclusive) and brings the
  // memory copy up to date; throws CFileRelatedCacheError.
  void Acquire(bool forWriting);
  // Ends the access unless a batch is open.
  void EndAccess();
  // Writes what changed back, unlocks the range and lets the mutex go.
  void Release();

  // Keep the mutex and the lock across several container operations.
  void BeginBatch() { ++m_batchDepth; }
  void EndBatch();

  bool WasReloaded() const { return m_reloaded; }
  void ClearReloaded() { m_reloaded = false; }

  // 0 none, 1 shared, 2 exclusive.
  int LockState() const { return m_lockState; }
  int64_t DirtyStart() const { return m_dirtyStart; }
  int64_t DirtyLength() const { return m_dirtyLength; }
  const std::string& Path() const { return m_path; }

 private:
  struct DiskStamp {
    FILETIME time{};
    uint64_t size = 0;
    bool operator==(const DiskStamp& other) const {
      return time.dwLowDateTime == other.time.dwLowDateTime && time.dwHighDateTime == other.time.dwHighDateTime &&
             size == other.size;
    }
  };
  bool OpenBacking(const std::string& path, DWORD disposition, bool* missing);
  bool TakeDiskStamp(DiskStamp* stamp) const;
  void ReleaseRangeLock(bool writeBack);
  void DropMutex();
  void Reload();
  void EnsureMemory(size_t length);
  [[noreturn]] void ThrowLock(const char* what) const;

  std::vector<BYTE> m_memory;
  size_t m_length = 0;  // bytes of m_memory in use
  int m_lockState = 0;
  DiskStamp m_diskStamp;
  bool m_haveDiskStamp = false;
  HANDLE m_backing = nullptr;
  DWORD m_timeoutMs;
  std::string m_path;
  HANDLE m_mutex = nullptr;
  int m_batchDepth = 0;
  bool m_reloaded = false;
  int64_t m_dirtyStart = 0;
  int64_t m_dirtyLength = 0;
};

// The container's file access over locked write-through files. One
// program-wide instance serves the thumbnail cache.
class CLockedWriteThroughCacheFileFactory : public IFileRelatedCacheObjectFileAccessFactory {
 public:
  explicit CLockedWriteThroughCacheFileFactory(DWORD timeoutMs = kLockedCacheFileTimeoutMs);
  ~CLockedWriteThroughCacheFileFactory() override;

  CFileRelatedCacheFile* CreateFileObject() override;
  bool IsFileOpen(CFileRelatedCacheFile* file) override;
  void DestroyFile(CFileRelatedCacheFile* file) override;
  bool HasFileChanged(CFileRelatedCacheFile* file) override;
  void MarkFileCurrent(CFileRelatedCacheFile* file) override;
  void LockFile(CFileRelatedCacheFile* file, bool forWriting) override;
  void UnlockFile(CFileRelatedCacheFile* file) override;

  // A batch over every file of the factory, files made during it included:
  // the mutex and the lock taken by the first operation are held until the
  // batch ends.
  void BeginBatch();
  void EndBatch();

 private:
  DWORD m_timeoutMs;
  std::mutex m_lock;
  std::set<CLockedWriteThroughCacheFile*> m_files;
  int m_batchDepth = 0;
};
