/*
 * Keeps a whole cache file in memory and lets several instances share it on disk. An access takes
 * a named mutex, then a lock on a byte range of the file, and rereads the content when the file's
 * time or size differs from the last known stamp. Reads and writes then work on the memory;
 * releasing writes the changed span back and lets go of the range lock before the mutex. A batch
 * holds the locks over several accesses. The factory passes batches on to its files and logs the
 * errors of ending an access.
 */
#include "explorer/thumbs/LockedCacheFile.h"

#include "core/memory/DiagnosticOutput.h"
#include "platform/win/Files.h"
#include "platform/win/Handles.h"
#include "platform/win/Sync.h"
#include "platform/win/Waitable.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

const char kMutexTag[] = "JXLWTCF_MUTEX_";
// Locking and unlocking must name the same range, as UnlockFileEx takes exactly the region that
// was locked. The range may reach past the file's end, so an empty file can be locked too.
constexpr DWORD kRangeBytes = 0x7FFFFFFF;

uint64_t FileTimeValue(const FILETIME& time) {
  return (uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

}  // namespace

// Instances share a mutex only when they open the file under the same spelling of its path. The
// tag has 14 characters, so a path of up to 243 gets it appended; a longer one gets it in front
// and loses its own first 14 characters, so 250 characters stay 250. Backslashes are replaced
// because they separate namespaces in the names of kernel objects.
std::string LockedCacheFileMutexName(const std::string& path) {
  std::string cut = path.substr(0, std::min<size_t>(path.size(), 259));
  std::string name;
  if (cut.size() + strlen(kMutexTag) < 258) name = cut + kMutexTag;
  else name = std::string(kMutexTag) + (cut.size() > 14 ? cut.substr(14) : std::string());
  std::replace(name.begin(), name.end(), '\\', '~');
  return name;
}

// --- The file ----------------------------------------------------------------------

CLockedWriteThroughCacheFile::CLockedWriteThroughCacheFile(DWORD timeoutMs) : m_timeoutMs(timeoutMs) {}

CLockedWriteThroughCacheFile::~CLockedWriteThroughCacheFile() {
  Close();
  DropMutex();
}

// lockTimeout is set for each failure reported here, also for a mutex that cannot be created and a
// range that cannot be unlocked.
void CLockedWriteThroughCacheFile::ThrowLock(const char* what) const {
  CFileRelatedCacheError error;
  error.message = std::string(what) + " (error 33): " + m_path;
  error.lockTimeout = true;
  throw error;
}

// The file opened before is written back and closed first, so it is gone even when the new one
// cannot be opened. No lock is taken and nothing is read here; that waits for the first access.
bool CLockedWriteThroughCacheFile::OpenBacking(const std::string& path, DWORD disposition, bool* missing) {
  Close();
  // Every instance opens the file deny-none: the locks keep them apart.
  HANDLE handle = CreateFile(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (missing) *missing = handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND;
  if (handle == INVALID_HANDLE_VALUE) return false;
  // OPEN_ALWAYS succeeds for an existing file too and tells it by the last error, which therefore
  // has to be read before another call can change it.
  const bool made = disposition == OPEN_ALWAYS && GetLastError() != ERROR_ALREADY_EXISTS;
  if (made) {
    // A cache tells what media the user has: the user's own.
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ignored);
  }
  m_backing = handle;
  m_path = path;
  // Without a stamp the first Acquire is bound to load the content.
  m_haveDiskStamp = false;
  m_lockState = 0;
  m_reloaded = true;
  m_length = 0;
  m_memory.clear();
  m_dirtyStart = m_dirtyLength = 0;
  return true;
}

bool CLockedWriteThroughCacheFile::Open(const std::string& path, bool* missing) {
  return OpenBacking(path, OPEN_EXISTING, missing);
}

bool CLockedWriteThroughCacheFile::Create(const std::string& path) {
  // Another instance may make the same file at the same moment: both open it.
  return OpenBacking(path, OPEN_ALWAYS, nullptr);
}

// Writes back even in the middle of a batch, and must do so while the handle is still open. A
// failed write-back is only logged, which lets the destructor call this, and the unwritten changes
// go with the memory.
void CLockedWriteThroughCacheFile::Close() {
  try {
    Release();
  } catch (const CFileRelatedCacheError& error) {
    DiagnosticTrace("ERR CLockedWriteThroughCacheFile: %s\n", error.message.c_str());
  }
  m_memory.clear();
  m_memory.shrink_to_fit();
  m_length = 0;
  if (m_backing) CloseHandle(m_backing);
  m_backing = nullptr;
}

bool CLockedWriteThroughCacheFile::TakeDiskStamp(DiskStamp* stamp) const {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesEx(m_path.c_str(), GetFileExInfoStandard, &data)) return false;
  stamp->time = FileTimeValue(data.ftLastWriteTime) ? data.ftLastWriteTime : data.ftCreationTime;
  stamp->size = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  return true;
}

void CLockedWriteThroughCacheFile::DropMutex() {
  if (!m_mutex) return;
  ReleaseMutex(m_mutex);
  CloseHandle(m_mutex);
  m_mutex = nullptr;
}

// The size of m_memory is the room available, m_length the file's real length. Room grows in whole
// steps of kLockedCacheFileGrowth, so one byte more than a step gives two steps, and it does not
// shrink here. Bytes past m_length can therefore be left over from longer content.
void CLockedWriteThroughCacheFile::EnsureMemory(size_t length) {
  if (length <= m_memory.size()) return;
  const size_t grown = (length + kLockedCacheFileGrowth - 1) / kLockedCacheFileGrowth * kLockedCacheFileGrowth;
  m_memory.resize(grown);
}

// m_lockState is 0 without a range lock, 1 for a shared and 2 for an exclusive one. A lock already
// strong enough is kept, so a read after a write stays under the exclusive lock. The mutex and the
// range lock each have the full time limit: with 500 ms a call can wait about a second.
void CLockedWriteThroughCacheFile::Acquire(bool forWriting) {
  if (!m_backing) return;
  if (!m_mutex) {
    HANDLE mutex = CreateMutex(nullptr, FALSE, LockedCacheFileMutexName(m_path).c_str());
    if (!mutex) ThrowLock("cannot create the cache file's mutex");
    const DWORD waited = WaitForSingleObject(mutex, m_timeoutMs);
    // An abandoned mutex, whose owner ended without releasing it, still passes to the waiter and
    // counts as taken.
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
      CloseHandle(mutex);
      ThrowLock("the cache file's mutex was not free in time");
    }
    m_mutex = mutex;
  }
  // A shared lock is not raised in place: it is dropped and an exclusive one taken. The mutex
  // stays held meanwhile, and the stamp check below notices a file changed in between. Nothing
  // needs writing back, as changes are made only under the exclusive lock.
  if (forWriting && m_lockState == 1) ReleaseRangeLock(false);
  if (m_lockState != 0) return;
  const auto start = std::chrono::steady_clock::now();
  // Tries and sleeps instead of blocking in LockFileEx, which has no time limit of its own. The
  // lock is tried at least once, even with a limit of 0.
  for (;;) {
    OVERLAPPED at{};
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (forWriting ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (LockFileEx(m_backing, flags, 0, kRangeBytes, 0, &at)) break;
    if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(m_timeoutMs)) {
      DropMutex();
      ThrowLock("the cache file stayed locked");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  m_dirtyStart = m_dirtyLength = 0;
  m_lockState = forWriting ? 2 : 1;
  DiskStamp now;
  if (TakeDiskStamp(&now) && m_haveDiskStamp && now == m_diskStamp) return;
  try {
    // The locks are let go before the error travels on, so a failed load does not keep other
    // instances waiting.
    Reload();
  } catch (const CFileRelatedCacheError&) {
    Release();
    throw;
  }
}

void CLockedWriteThroughCacheFile::Reload() {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(m_backing, &size)) throw CFileRelatedCacheError{"cannot read the cache file's length: " + m_path};
  const auto length = static_cast<size_t>(size.QuadPart);
  EnsureMemory(length);
  m_length = length;
  size_t done = 0;
  // Reads in pieces of at most 1 GiB, as ReadFile counts in 32 bits: 2.5 GiB takes at least three
  // reads. The position goes in two halves, so 5 GiB becomes high 1 and low 0x40000000. A read of
  // 0 bytes means the file ended early and must stop the loop.
  while (done < length) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(done);
    at.OffsetHigh = static_cast<DWORD>(uint64_t{done} >> 32);
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(length - done, 1u << 30));
    if (!ReadFile(m_backing, m_memory.data() + done, want, &got, &at) || got == 0) {
      m_length = done;
      m_haveDiskStamp = false;
      throw CFileRelatedCacheError{"short read of the cache file (error 30): " + m_path};
    }
    done += got;
  }
  // Set by opening and by loading but not by the file's own writes, so it marks content that may
  // have come from another instance.
  m_reloaded = true;
  m_haveDiskStamp = TakeDiskStamp(&m_diskStamp);
}

void CLockedWriteThroughCacheFile::ReleaseRangeLock(bool writeBack) {
  if (m_lockState == 0 || !m_backing) {
    m_lockState = 0;
    return;
  }
  bool failed = false;
  // Only the changed span is written, and the range is unlocked even when that fails; the error is
  // thrown afterwards. A failure also clears the stamp, so the next access rereads the file and
  // the unwritten changes are dropped.
  if (writeBack && m_lockState == 2 && m_dirtyLength > 0) {
    int64_t done = 0;
    while (done < m_dirtyLength) {
      const int64_t at64 = m_dirtyStart + done;
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(at64);
      at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(at64) >> 32);
      DWORD put = 0;
      const DWORD want = static_cast<DWORD>(std::min<int64_t>(m_dirtyLength - done, 1 << 30));
      if (!WriteFile(m_backing, m_memory.data() + at64, want, &put, &at) || put == 0) {
        failed = true;
        break;
      }
      done += put;
    }
    FlushFileBuffers(m_backing);
    m_dirtyStart = m_dirtyLength = 0;
    // Taken after the own write and still under the lock; otherwise the next access would take
    // this change for a foreign one and reread the file.
    m_haveDiskStamp = !failed && TakeDiskStamp(&m_diskStamp);
  } else if (m_lockState == 2) {
    // A length set without writes changed the file too.
    m_haveDiskStamp = TakeDiskStamp(&m_diskStamp);
  }
  OVERLAPPED at{};
  const BOOL unlocked = UnlockFileEx(m_backing, 0, kRangeBytes, 0, &at);
  m_lockState = 0;
  if (failed) throw CFileRelatedCacheError{"cannot write the cache file back: " + m_path};
  if (!unlocked) ThrowLock("cannot unlock the cache file");
}

// The mutex goes last, also on an error, so the next instance to get it does not find this one's
// range lock still in place.
void CLockedWriteThroughCacheFile::Release() {
  try {
    ReleaseRangeLock(true);
  } catch (const CFileRelatedCacheError&) {
    DropMutex();
    throw;
  }
  DropMutex();
}

// Inside a batch this does nothing: locks and changes are kept until the outermost EndBatch, and
// Flush writes nothing before then either.
void CLockedWriteThroughCacheFile::EndAccess() {
  if (m_batchDepth > 0) return;
  Release();
}

void CLockedWriteThroughCacheFile::EndBatch() {
  if (m_batchDepth > 0) --m_batchDepth;
  EndAccess();
}

void CLockedWriteThroughCacheFile::Flush() { EndAccess(); }

// Like the other accesses below, this leaves the lock in place on return, and also when it throws
// after taking it. The caller has to end the access.
int64_t CLockedWriteThroughCacheFile::GetLength() {
  if (!m_backing) throw CFileRelatedCacheError{"the cache file is not open"};
  Acquire(false);
  return static_cast<int64_t>(m_length);
}

// Changes the file on disk at once, unlike WriteAt, and the memory only after that has succeeded.
void CLockedWriteThroughCacheFile::SetLength(int64_t length) {
  if (!m_backing) return;
  if (length < 0) throw CFileRelatedCacheError{"negative cache file length"};
  Acquire(true);
  LARGE_INTEGER to{};
  to.QuadPart = length;
  if (!SetFilePointerEx(m_backing, to, nullptr, FILE_BEGIN) || !SetEndOfFile(m_backing))
    throw CFileRelatedCacheError{"cannot set the cache file's length: " + m_path};
  const auto newLength = static_cast<size_t>(length);
  EnsureMemory(newLength);
  // Clears the added part, since the memory may still hold bytes from before an earlier
  // shortening.
  if (newLength > m_length) std::memset(m_memory.data() + m_length, 0, newLength - m_length);
  m_length = newLength;
  // Cuts the changed span at the new end, or the write-back would lengthen the file again. With
  // bytes 100 to 300 changed, a length of 200 leaves 100 to 200, and a length of 50 leaves
  // nothing.
  const int64_t end = std::min<int64_t>(m_dirtyStart + m_dirtyLength, length);
  if (end <= m_dirtyStart) m_dirtyStart = m_dirtyLength = 0;
  else m_dirtyLength = end - m_dirtyStart;
}

void CLockedWriteThroughCacheFile::ReadAt(int64_t offset, void* buffer, int64_t count) {
  if (!m_backing) throw CFileRelatedCacheError{"the cache file is not open"};
  Acquire(false);
  // Checked after Acquire, because a reload there can change m_length. With a length of 100,
  // reading 10 bytes at 90 passes and 11 throws.
  if (offset < 0 || count < 0 || static_cast<uint64_t>(offset) + static_cast<uint64_t>(count) > m_length)
    throw CFileRelatedCacheError{"read past the end of the cache file", true};
  if (count) std::memcpy(buffer, m_memory.data() + offset, static_cast<size_t>(count));
}

void CLockedWriteThroughCacheFile::WriteAt(int64_t offset, const void* data, int64_t count) {
  if (!m_backing) throw CFileRelatedCacheError{"the cache file is not open"};
  if (offset < 0 || count < 0) throw CFileRelatedCacheError{"write outside the cache file"};
  Acquire(true);
  // An empty write still takes the exclusive lock but does not lengthen the file, even at an
  // offset past its end.
  if (!count) return;
  const auto end = static_cast<size_t>(offset + count);
  EnsureMemory(end);
  if (static_cast<size_t>(offset) > m_length) std::memset(m_memory.data() + m_length, 0, offset - m_length);
  std::memcpy(m_memory.data() + offset, data, static_cast<size_t>(count));
  m_length = std::max(m_length, end);
  if (m_dirtyLength == 0) {
    m_dirtyStart = offset;
    m_dirtyLength = count;
  } else {
    // One span covers all changes: writes to 10 to 20 and 50 to 60 give 10 to 60, and the bytes
    // between are written again as the memory holds them.
    const int64_t start = std::min(m_dirtyStart, offset);
    const int64_t stop = std::max(m_dirtyStart + m_dirtyLength, offset + count);
    m_dirtyStart = start;
    m_dirtyLength = stop - start;
  }
}

// --- The factory -------------------------------------------------------------------

CLockedWriteThroughCacheFileFactory::CLockedWriteThroughCacheFileFactory(DWORD timeoutMs) : m_timeoutMs(timeoutMs) {}

CLockedWriteThroughCacheFileFactory::~CLockedWriteThroughCacheFileFactory() = default;

CFileRelatedCacheFile* CLockedWriteThroughCacheFileFactory::CreateFileObject() {
  auto* file = new CLockedWriteThroughCacheFile(m_timeoutMs);
  std::lock_guard<std::mutex> hold(m_lock);
  // A file made during a batch joins at the current depth, so the EndBatch calls still to come
  // match for it too.
  for (int i = 0; i < m_batchDepth; ++i) file->BeginBatch();
  m_files.insert(file);
  return file;
}

bool CLockedWriteThroughCacheFileFactory::IsFileOpen(CFileRelatedCacheFile* file) { return file && file->IsOpen(); }

void CLockedWriteThroughCacheFileFactory::DestroyFile(CFileRelatedCacheFile* file) {
  {
    // Taken off the list first, so that later batches do not reach a deleted file. The deletion
    // runs outside m_lock because closing may write back and wait for the disk.
    std::lock_guard<std::mutex> hold(m_lock);
    m_files.erase(static_cast<CLockedWriteThroughCacheFile*>(file));
  }
  delete file;
}

bool CLockedWriteThroughCacheFileFactory::HasFileChanged(CFileRelatedCacheFile* file) {
  return file && static_cast<CLockedWriteThroughCacheFile*>(file)->WasReloaded();
}

void CLockedWriteThroughCacheFileFactory::MarkFileCurrent(CFileRelatedCacheFile* file) {
  if (file) static_cast<CLockedWriteThroughCacheFile*>(file)->ClearReloaded();
}

// Lets lock and load errors through to the caller, while UnlockFile logs its own.
void CLockedWriteThroughCacheFileFactory::LockFile(CFileRelatedCacheFile* file, bool forWriting) {
  if (file) static_cast<CLockedWriteThroughCacheFile*>(file)->Acquire(forWriting);
}

void CLockedWriteThroughCacheFileFactory::UnlockFile(CFileRelatedCacheFile* file) {
  if (!file) return;
  // Called as an access ends, from destructors too: a failed write-back is
  // logged and the file keeps what it had on disk.
  try {
    static_cast<CLockedWriteThroughCacheFile*>(file)->EndAccess();
  } catch (const CFileRelatedCacheError& error) {
    DiagnosticTrace("ERR CLockedWriteThroughCacheFile: %s\n", error.message.c_str());
  }
}

void CLockedWriteThroughCacheFileFactory::BeginBatch() {
  std::lock_guard<std::mutex> hold(m_lock);
  ++m_batchDepth;
  for (CLockedWriteThroughCacheFile* file : m_files) file->BeginBatch();
}

void CLockedWriteThroughCacheFileFactory::EndBatch() {
  std::vector<CLockedWriteThroughCacheFile*> files;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_batchDepth == 0) return;
    --m_batchDepth;
    // Copied so that m_lock is not held during the write-backs. An EndBatch without a matching
    // BeginBatch has already returned above.
    files.assign(m_files.begin(), m_files.end());
  }
  for (CLockedWriteThroughCacheFile* file : files) {
    // Caught for each file by itself, so one failed write-back does not leave the remaining files
    // locked.
    try {
      file->EndBatch();
    } catch (const CFileRelatedCacheError& error) {
      DiagnosticTrace("ERR CLockedWriteThroughCacheFile: %s\n", error.message.c_str());
    }
  }
}
