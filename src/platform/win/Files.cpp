/*
 * Offers Windows-style file calls on top of POSIX descriptors. CreateFile has JxOpenFileDescriptor
 * do the opening, wraps the descriptor in a FileObject and registers that as a handle; the
 * handle-based calls look the object up again, check the rights it was opened with and then issue
 * the system call. The calls by name first turn backslashes into slashes, then work on the path
 * directly. Failures go from errno through JxWin32ErrorFromErrno into the thread's last error, so
 * errno has to be read before another system call can overwrite it. Process-wide state is the list
 * of simulated creation times, guarded by its own mutex, while byte-range locks are recorded per
 * handle.
 */
#include "platform/win/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/SimulatedFileTimes.h"
#include "platform/win/Volumes.h"

namespace {
namespace jxfiles {

// Part of both masks below, so a handle opened with this bit alone passes CanRead as well as
// CanWrite.
constexpr DWORD kGenericAll = 0x10000000u;
constexpr DWORD kReadRights = GENERIC_READ | kGenericAll | 0x0001u;              // + FILE_READ_DATA
constexpr DWORD kWriteRights = GENERIC_WRITE | kGenericAll | 0x0002u | 0x0004u;  // + WRITE/APPEND_DATA
// The distance is 11644473600 seconds, times 10000000 ticks per second.
constexpr LONGLONG kFileTimeUnixEpoch = 116444736000000000LL;                    // 1970 in 100 ns since 1601

// Start and length are stored as the caller gave them, before LockRange clamps the length for the
// kernel, because UnlockRange looks for an exact match with the caller's numbers.
struct LockedRange {
  uint64_t start;
  uint64_t length;
  short type;  // F_RDLCK or F_WRLCK as placed
};

// One open file: the descriptor and what the opener asked for.
class FileObject : public KernelObject {
 public:
  // Takes ownership of the descriptor; the destructor closes it, so the caller must not close it
  // as well.
  FileObject(int fd, DWORD access, DWORD share, std::string path)
      : fd_(fd), access_(access), share_(share), path_(std::move(path)) {}
  // Runs when the last shared_ptr goes. Closing the last descriptor of an open file also makes the
  // kernel drop the open-file-description locks placed through it, so ranges still listed in locks
  // need no separate unlocking.
  ~FileObject() override {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }
  // Tests the rights that were asked for, not the descriptor's mode. A handle opened for
  // attributes only may hold an O_RDONLY descriptor and still answers false here.
  bool CanRead() const { return (access_ & kReadRights) != 0; }
  bool CanWrite() const { return (access_ & kWriteRights) != 0; }
  const std::string& path() const { return path_; }

  // Guards the locks vector, since several threads may lock and unlock ranges through the same
  // handle.
  std::mutex lockGuard;
  std::vector<LockedRange> locks;  // ranges this handle holds, for exact unlocking

 private:
  int fd_;
  DWORD access_;
  DWORD share_;  // recorded only: POSIX cannot deny other openers
  std::string path_;
};

// Works on the text alone and ignores trailing slashes: "/a/b/" gives "/a", "/a" gives "/" and a
// bare "a" gives ".", so the result can be handed to stat as it is.
std::string ParentOf(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  size_t slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

// Trailing slashes are dropped first, so "/a/b/" gives "b". The root "/" gives an empty string,
// which JxFileAttributesFromStat checks for before it looks at the first character.
std::string LastNameOf(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// The owner's write bit alone stands for the read-only attribute; group and other bits are not
// looked at. SetFileAttributes changes the same bit, so the two must stay in step.
bool IsReadOnlyMode(mode_t mode) { return (mode & S_IWUSR) == 0; }

// Returns false so that a caller can set the error and leave in one statement; in functions
// returning BOOL the false converts to 0, which is FALSE.
bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

// The shared_ptr keeps the object, and so its descriptor, alive until the calling function ends,
// even if another thread closes the handle meanwhile. Callers return at once on an empty result
// and set no error of their own.
std::shared_ptr<FileObject> LookUpFile(HANDLE h) { return JxLookupHandleAs<FileObject>(h); }

// Current position of the descriptor, or -1.
int64_t CurrentPosition(int fd) { return static_cast<int64_t>(::lseek(fd, 0, SEEK_CUR)); }

// New absolute position for a signed distance and a move method; false with
// the last error set when it is not a valid position.
bool ResolveMove(int fd, int64_t distance, DWORD method, int64_t* result) {
  // FILE_BEGIN keeps a base of 0. A negative base can therefore come only from a failed lseek,
  // whose errno is still intact at the check after the chain.
  int64_t base = 0;
  if (method == FILE_BEGIN) {
    base = 0;
  } else if (method == FILE_CURRENT) {
    base = CurrentPosition(fd);
  } else if (method == FILE_END) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return Fail(JxWin32ErrorFromErrno(errno));
    base = st.st_size;
  } else {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  if (base < 0) return Fail(JxWin32ErrorFromErrno(errno));
  int64_t target;
  // Checked addition, as base plus distance may pass the 64-bit range and signed overflow is
  // undefined. A sum that fits but lies before the start of the file gets its own error: base 10
  // with distance -20 gives -10 and ERROR_NEGATIVE_SEEK.
  if (__builtin_add_overflow(base, distance, &target)) return Fail(ERROR_INVALID_PARAMETER);
  if (target < 0) return Fail(ERROR_NEGATIVE_SEEK);
  *result = target;
  return true;
}

// A negative offset means "read at the file position and advance it"; any other offset goes
// through pread, which leaves the position alone. Reaching the end early is a success with *done
// below count, so callers must look at *done. After an error *done still tells how much arrived.
bool ReadAll(int fd, char* buffer, size_t count, int64_t offset, size_t* done) {
  *done = 0;
  // A single read may return less than asked, so the loop goes on until the buffer is full or the
  // file ends.
  while (*done < count) {
    ssize_t n = offset >= 0 ? ::pread(fd, buffer + *done, count - *done, offset + static_cast<int64_t>(*done))
                            : ::read(fd, buffer + *done, count - *done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    *done += static_cast<size_t>(n);
  }
  return true;
}

// Uses the same offset convention as ReadAll, but a short transfer is a failure here: true means
// that count bytes were written. On false, *done holds the part that did go out.
bool WriteAll(int fd, const char* data, size_t count, int64_t offset, size_t* done) {
  *done = 0;
  while (*done < count) {
    ssize_t n = offset >= 0 ? ::pwrite(fd, data + *done, count - *done, offset + static_cast<int64_t>(*done))
                            : ::write(fd, data + *done, count - *done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Without this a write that keeps returning 0 would loop for ever; it is reported as a full
    // disk.
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    *done += static_cast<size_t>(n);
  }
  return true;
}

// Errors on a handle that is known to be valid: a descriptor refused for the
// direction means the handle lacks the right.
DWORD HandleError(int error) { return error == EBADF ? ERROR_ACCESS_DENIED : JxWin32ErrorFromErrno(error); }

// Copies from the current positions of both descriptors to the end of the source. Null offsets
// make copy_file_range advance those positions, which is what lets the buffer loop below carry on
// at the right byte if the kernel call gives up part-way.
bool CopyData(int from, int to) {
  for (;;) {
    ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, size_t{1} << 30, 0);
    if (n > 0) continue;
    if (n == 0) return true;
    if (errno == EINTR) continue;
    // These errors mean that the kernel call does not serve this pair of files, not that the data
    // is bad, so the copy switches to read and write. Other errors end the copy.
    if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) break;
    return false;
  }
  // The plain way, from wherever the first attempt stopped.
  std::vector<char> buffer(1 << 20);
  for (;;) {
    size_t got = 0;
    if (!ReadAll(from, buffer.data(), buffer.size(), -1, &got)) return false;
    if (got == 0) return true;
    size_t put = 0;
    if (!WriteAll(to, buffer.data(), got, -1, &put)) return false;
  }
}

// A null pointer, all zero bits and all one bits each mean "leave this time as it is"; SetFileTime
// then keeps UTIME_OMIT for it.
bool IsUnsetFileTime(const FILETIME* t) {
  return t == nullptr || (t->dwLowDateTime == 0 && t->dwHighDateTime == 0) ||
         (t->dwLowDateTime == 0xFFFFFFFFu && t->dwHighDateTime == 0xFFFFFFFFu);
}

// The creation times set in place of birth times, by device and inode.
struct SimulatedCreation {
  // Device and inode together identify a file, so the entry still applies after a rename on the
  // same file system and is shared by the file's hard links.
  dev_t device;
  ino_t inode;
  FILETIME time;
};
// A static inside a function is constructed on first use and once only, even with several threads,
// so no start-up order between source files matters. The list below works the same way and must be
// touched only while this mutex is held.
std::mutex& SimulatedCreationLock() {
  static std::mutex lock;
  return lock;
}
std::vector<SimulatedCreation>& SimulatedCreations() {
  static std::vector<SimulatedCreation> times;
  return times;
}

// Tries three sources in order: a simulated time, the birth time from statx, and the last write
// time.
FILETIME CreationTimeOf(int fd, const struct stat& st) {
  FILETIME simulated;
  if (JxSimulatedCreationTime(st, &simulated)) return simulated;
  struct statx sx;
  // The empty name with AT_EMPTY_PATH asks about the descriptor itself. The mask has to be checked
  // as well as the result, because statx succeeds even where the file system records no birth
  // time.
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
    struct timespec ts;
    ts.tv_sec = sx.stx_btime.tv_sec;
    ts.tv_nsec = sx.stx_btime.tv_nsec;
    return JxFileTimeFromTimespec(ts);
  }
  return JxFileTimeFromTimespec(st.st_mtim);
}

// The same order of sources as CreationTimeOf, for a path. The statx call follows links, so for a
// dangling link it fails and the last write time in st, which is then the link's own, is used.
FILETIME CreationTimeOfPath(const std::string& path, const struct stat& st) {
  FILETIME simulated;
  if (JxSimulatedCreationTime(st, &simulated)) return simulated;
  struct statx sx;
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
    struct timespec ts;
    ts.tv_sec = sx.stx_btime.tv_sec;
    ts.tv_nsec = sx.stx_btime.tv_nsec;
    return JxFileTimeFromTimespec(ts);
  }
  return JxFileTimeFromTimespec(st.st_mtim);
}

// Attributes and stat of a path: the link's target, with the reparse bit for
// a link (a dangling link reports itself).
bool StatForAttributes(const std::string& path, struct stat* st, DWORD* attributes) {
  // The lstat comes first because stat would hide that the path is a link. The name handed on is
  // the link's own, so whether it counts as hidden depends on the link's name and not on its
  // target's.
  struct stat own;
  if (::lstat(path.c_str(), &own) != 0) return Fail(JxWin32ErrorFromErrno(errno, path));
  bool isLink = S_ISLNK(own.st_mode);
  if (!isLink || ::stat(path.c_str(), st) != 0) *st = own;
  *attributes = JxFileAttributesFromStat(*st, LastNameOf(path), isLink);
  return true;
}

// Places an advisory lock that belongs to the open file description, so two handles opened
// separately in this process can conflict with each other. With wait set the call blocks until the
// range is free; otherwise a conflict gives ERROR_LOCK_VIOLATION.
bool LockRange(const std::shared_ptr<FileObject>& file, uint64_t start, uint64_t length, bool exclusive, bool wait) {
  // fcntl reads a length of 0 as "to the end of the file", so an empty range must not reach it. It
  // succeeds without a lock and without an entry in the list.
  if (length == 0) return true;
  if (start > static_cast<uint64_t>(INT64_MAX)) return Fail(ERROR_INVALID_PARAMETER);
  // File offsets are signed, so the range is cut where they end: start 100 with length
  // 0xFFFFFFFFFFFFFFFF is placed with a length of INT64_MAX - 100.
  uint64_t room = static_cast<uint64_t>(INT64_MAX) - start;
  struct flock fl {};
  fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(start);
  fl.l_len = static_cast<off_t>(std::min(length, room));
  // An exclusive lock needs a descriptor open for writing and a shared one for
  // reading; the original asks neither, so fall back to the other kind.
  if (exclusive && !file->CanWrite()) fl.l_type = F_RDLCK;
  if (!exclusive && !file->CanRead() && file->CanWrite()) fl.l_type = F_WRLCK;
  int r;
  do {
    r = ::fcntl(file->fd(), wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    if (errno == EAGAIN || errno == EACCES) return Fail(ERROR_LOCK_VIOLATION);
    return Fail(HandleError(errno));
  }
  // Taken only after fcntl has returned. Holding the mutex during a waiting lock would keep other
  // threads from unlocking ranges on this handle.
  std::lock_guard<std::mutex> guard(file->lockGuard);
  // Stores the type really placed, after the fallback above, so that UnlockRange can put the same
  // kind back.
  file->locks.push_back({start, length, fl.l_type});
  return true;
}

// Releases one earlier lock with exactly this start and length; part of a range or two ranges
// joined give ERROR_NOT_LOCKED. If the same range was recorded twice, one call takes one entry off
// and the loop at the end places the other again.
bool UnlockRange(const std::shared_ptr<FileObject>& file, uint64_t start, uint64_t length) {
  std::lock_guard<std::mutex> guard(file->lockGuard);
  auto it = std::find_if(file->locks.begin(), file->locks.end(),
                         [&](const LockedRange& r) { return r.start == start && r.length == length; });
  if (it == file->locks.end()) return Fail(ERROR_NOT_LOCKED);
  file->locks.erase(it);
  if (length == 0) return true;
  uint64_t room = static_cast<uint64_t>(INT64_MAX) - start;
  struct flock fl {};
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(start);
  fl.l_len = static_cast<off_t>(std::min(length, room));
  // The kernel keeps no count per byte: one unlock clears the whole range, whatever locks were
  // placed on it. With 0-99 and 50-149 held, releasing 0-99 also frees 50-99, and the loop below
  // restores it by placing 50-149 again.
  if (::fcntl(file->fd(), F_OFD_SETLK, &fl) != 0) return Fail(HandleError(errno));
  // Ranges still held that overlap the released one keep their lock.
  for (const LockedRange& r : file->locks) {
    if (r.length == 0) continue;
    struct flock again {};
    again.l_type = r.type;
    again.l_whence = SEEK_SET;
    again.l_start = static_cast<off_t>(r.start);
    again.l_len = static_cast<off_t>(std::min(r.length, static_cast<uint64_t>(INT64_MAX) - r.start));
    ::fcntl(file->fd(), F_OFD_SETLK, &again);
  }
  return true;
}

// UTF-8 to UTF-16 code units; bytes that are not valid UTF-8 pass as U+FFFD.
std::u16string Utf16Of(const std::string& text) {
  std::u16string out;
  const auto* s = reinterpret_cast<const unsigned char*>(text.c_str());
  while (*s) {
    char32_t c = *s;
    // The lead byte tells how many continuation bytes follow: 0xC3 one, 0xE2 two, 0xF0 three. A
    // stray continuation byte such as 0x80 gets 0 and is then invalid, as it is neither ASCII nor
    // a lead byte.
    int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    bool valid = c < 0x80 || extra > 0;
    // Stops at the first byte that is no continuation. The terminating zero is none either, so a
    // sequence cut off by the end of the text is not read past it.
    for (int i = 1; i <= extra && valid; ++i) valid = (s[i] & 0xC0) == 0x80;
    if (!valid) {
      out.push_back(u'\uFFFD');
      // Moves on by one byte only, so that a valid character right after the bad byte is still
      // decoded.
      ++s;
      continue;
    }
    if (extra > 0) {
      // Strips the length marker from the lead byte, then each following byte adds six bits. For
      // E2 82 AC: 0xE2 & 0x0F is 2, then 0x82, then 0x20AC.
      c &= (0x3F >> extra);
      for (int i = 1; i <= extra; ++i) c = (c << 6) | (s[i] & 0x3F);
    }
    s += extra + 1;
    // Code points past 16 bits become a surrogate pair. 0x1F600 less 0x10000 is 0xF600; its upper
    // bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

// Appends the low bytes first, whatever the byte order of the machine: 0x1234 in two bytes is
// stored as 34 12.
void PutLE(std::vector<unsigned char>* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Adds a terminating zero unit. The name lengths written by DeviceIoControl leave those two bytes
// out, while its offsets and total count them in.
void PutName(std::vector<unsigned char>* out, const std::u16string& name) {
  for (char16_t c : name) PutLE(out, c, 2);
  PutLE(out, 0, 2);
}

// The return value tells both outcomes apart: the length without the terminator when the text was
// copied, the needed size with it when it was not. "/tmp/" with a buffer of 5 returns 6 and copies
// nothing; with 6 it returns 5.
DWORD CopyOut(const std::string& text, DWORD bufferLength, LPSTR buffer) {
  if (buffer == nullptr || bufferLength < text.size() + 1) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

}  // namespace jxfiles
}  // namespace

// ---------------------------------------------------------------- helpers

std::string JxToNativePath(LPCSTR path) {
  // A null path becomes an empty string, which the callers then refuse or replace by a default of
  // their own.
  if (path == nullptr) return std::string();
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

// Takes errno by value because the stat for ENOENT may change it. The path is optional and matters
// for ENOENT only.
DWORD JxWin32ErrorFromErrno(int error, const std::string& path) {
  switch (error) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT: {
      if (path.empty()) return ERROR_PATH_NOT_FOUND;
      struct stat st;
      // One errno covers two Windows errors, told apart by the parent. For a missing "/a/b.txt"
      // the answer is ERROR_FILE_NOT_FOUND when "/a" is a folder, else ERROR_PATH_NOT_FOUND.
      std::string parent = jxfiles::ParentOf(path);
      if (::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return ERROR_FILE_NOT_FOUND;
      return ERROR_PATH_NOT_FOUND;
    }
    case ENOTDIR:
    case ELOOP:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
    case ETXTBSY:
      return ERROR_SHARING_VIOLATION;
    case EAGAIN:
      return ERROR_LOCK_VIOLATION;
    case EIO:
      return ERROR_IO_DEVICE;
    case ENOSYS:
    case EOPNOTSUPP:
      return ERROR_NOT_SUPPORTED;
    default:
      return ERROR_GEN_FAILURE;
  }
}

FILETIME JxFileTimeFromTimespec(const struct timespec& time) {
  // Computed in 128 bits, so extreme seconds cannot overflow before the clamping to 0 and
  // UINT64_MAX. One and a half seconds after 1970 is 15000000 ticks plus the epoch,
  // 116444736015000000; nanoseconds below 100 are lost.
  __int128 ticks = static_cast<__int128>(time.tv_sec) * 10000000 + time.tv_nsec / 100 + jxfiles::kFileTimeUnixEpoch;
  if (ticks < 0) ticks = 0;
  if (ticks > static_cast<__int128>(UINT64_MAX)) ticks = static_cast<__int128>(UINT64_MAX);
  uint64_t v = static_cast<uint64_t>(ticks);
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(v & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(v >> 32);
  return ft;
}

struct timespec JxTimespecFromFileTime(const FILETIME& time) {
  uint64_t v = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  int64_t since = static_cast<int64_t>(v - static_cast<uint64_t>(jxfiles::kFileTimeUnixEpoch));
  // Times before 1970 are subtracted the other way round and negated, so that the unsigned
  // difference stays positive.
  if (v < static_cast<uint64_t>(jxfiles::kFileTimeUnixEpoch))
    since = -static_cast<int64_t>(jxfiles::kFileTimeUnixEpoch - v);
  struct timespec ts;
  ts.tv_sec = since / 10000000;
  int64_t rest = since % 10000000;
  // Division rounds towards zero, but tv_nsec must not be negative. One tick before 1970 gives 0
  // seconds and rest -1, which becomes -1 seconds and 9999999 ticks, or 999999900 ns.
  if (rest < 0) {
    rest += 10000000;
    ts.tv_sec -= 1;
  }
  ts.tv_nsec = static_cast<long>(rest * 100);
  return ts;
}

DWORD JxFileAttributesFromStat(const struct stat& st, const std::string& name, bool isLink) {
  DWORD a = 0;
  if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  if (jxfiles::IsReadOnlyMode(st.st_mode)) a |= FILE_ATTRIBUTE_READONLY;
  // A leading dot is what marks a file as hidden here; "." and ".." are the folder and its parent,
  // not hidden entries.
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") a |= FILE_ATTRIBUTE_HIDDEN;
  if (isLink) a |= FILE_ATTRIBUTE_REPARSE_POINT;
  // FILE_ATTRIBUTE_NORMAL is reported only when no other attribute applies, so it never appears
  // combined with one.
  if (a == 0) a = FILE_ATTRIBUTE_NORMAL;
  return a;
}

// Returns a descriptor the caller owns, or -1 with *error set. The last error is left to the
// caller. Both out pointers may be null. Checks run from the path's kind to its permissions before
// anything is created or truncated, and the opened file is looked at once more at the end, as the
// path may have changed in between.
int JxOpenFileDescriptor(const std::string& path, DWORD desiredAccess, DWORD disposition, DWORD flagsAndAttributes,
                         DWORD* error, bool* existed) {
  DWORD dummyError;
  bool dummyExisted;
  if (error == nullptr) error = &dummyError;
  if (existed == nullptr) existed = &dummyExisted;
  *error = ERROR_SUCCESS;
  *existed = false;
  if (path.empty()) {
    *error = ERROR_PATH_NOT_FOUND;
    return -1;
  }
  // Relies on the dispositions being consecutive numbers from CREATE_NEW to TRUNCATE_EXISTING.
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) {
    *error = ERROR_INVALID_PARAMETER;
    return -1;
  }
  bool wantRead = (desiredAccess & jxfiles::kReadRights) != 0;
  bool wantWrite = (desiredAccess & jxfiles::kWriteRights) != 0;
  if (disposition == TRUNCATE_EXISTING && !wantWrite) {
    *error = ERROR_INVALID_PARAMETER;
    return -1;
  }

  // Applies when the path is itself a link; for other paths the flag changes nothing and the
  // normal way below is taken.
  if (flagsAndAttributes & FILE_FLAG_OPEN_REPARSE_POINT) {
    struct stat own;
    if (::lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
      if (disposition != OPEN_EXISTING && disposition != OPEN_ALWAYS) {
        *error = disposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED;
        return -1;
      }
      // The link itself, good for its reparse data and attributes only.
      int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) *error = JxWin32ErrorFromErrno(errno, path);
      *existed = fd >= 0;
      return fd;
    }
  }

  // Follows links, so the checks below judge the target. For a dangling link present is false.
  struct stat before;
  bool present = ::stat(path.c_str(), &before) == 0;
  if (present && S_ISDIR(before.st_mode)) {
    if (disposition == CREATE_NEW) {
      *error = ERROR_FILE_EXISTS;
      return -1;
    }
    // A folder opens only when the caller asks for it with FILE_FLAG_BACKUP_SEMANTICS and does not
    // want to create or truncate. The descriptor is read-only whatever access was asked for.
    if (!(flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) ||
        (disposition != OPEN_EXISTING && disposition != OPEN_ALWAYS)) {
      *error = ERROR_ACCESS_DENIED;
      return -1;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      *error = JxWin32ErrorFromErrno(errno, path);
      return -1;
    }
    *existed = true;
    return fd;
  }
  // A FIFO would block the open until a writer comes, a device or a socket
  // is no file to read or write: all are refused as a folder is.
  if (present && !S_ISREG(before.st_mode) && disposition != CREATE_NEW) {
    *error = ERROR_ACCESS_DENIED;
    return -1;
  }
  // CREATE_ALWAYS is refused on a read-only file even without write access, since it would empty
  // the file. CREATE_NEW is left out so that an existing file gives ERROR_FILE_EXISTS instead.
  // Testing the bit here also covers processes, such as root's, for which the kernel ignores it.
  if (present && disposition != CREATE_NEW && jxfiles::IsReadOnlyMode(before.st_mode) &&
      (wantWrite || disposition == CREATE_ALWAYS)) {
    *error = ERROR_ACCESS_DENIED;
    return -1;
  }

  // Without waiting, in case a FIFO took the file's place since the look
  // above; the flag is cleared again once the descriptor is known a file.
  int base = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (wantRead && wantWrite) {
    base |= O_RDWR;
  } else if (wantWrite) {
    base |= O_WRONLY;
  } else {
    base |= O_RDONLY;
  }
  // With O_DSYNC each write returns only after its data has reached the storage.
  if (flagsAndAttributes & FILE_FLAG_WRITE_THROUGH) base |= O_DSYNC;
  // The mode holds for later opens, so a new file made with 0444 can still be written through the
  // descriptor that created it. The umask takes further bits away.
  mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;

  int fd = -1;
  int err = 0;
  switch (disposition) {
    case CREATE_NEW:
      fd = ::open(path.c_str(), base | O_CREAT | O_EXCL, mode);
      // errno is kept in err right after each open, because the error translation further down
      // comes after other statements.
      err = errno;
      if (fd < 0 && err == EEXIST) {
        *existed = true;
        *error = ERROR_FILE_EXISTS;
        return -1;
      }
      break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
      // Exclusive create first, so "was it there" is known without a race.
      for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        // If another process creates the file first, this open fails with EEXIST and the plain
        // open follows. If the file vanishes before that, ENOENT starts a new round. A dangling
        // link fails both opens each time, and the limit of 16 rounds ends that.
        fd = ::open(path.c_str(), base | O_CREAT | O_EXCL, mode);
        err = errno;
        if (fd >= 0 || err != EEXIST) break;
        fd = ::open(path.c_str(), base | (disposition == CREATE_ALWAYS ? O_TRUNC : 0));
        err = errno;
        if (fd >= 0) *existed = true;
        if (fd < 0 && err != ENOENT) break;
      }
      break;
    case OPEN_EXISTING:
      fd = ::open(path.c_str(), base);
      err = errno;
      // An open without read or write rights still used O_RDONLY and needed read permission.
      // O_PATH does not, and the descriptor still serves fstat.
      if (fd < 0 && err == EACCES && !wantRead && !wantWrite) {
        fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);  // attribute-only access
        err = errno;
      }
      break;
    case TRUNCATE_EXISTING:
      fd = ::open(path.c_str(), base | O_TRUNC);
      err = errno;
      break;
  }
  if (fd < 0) {
    *error = JxWin32ErrorFromErrno(err, path);
    return -1;
  }
  // These two dispositions succeed only on a file that was there; the create dispositions have
  // settled *existed above.
  if (disposition != CREATE_NEW && disposition != CREATE_ALWAYS && disposition != OPEN_ALWAYS) *existed = true;
  struct stat after;
  if (::fstat(fd, &after) == 0 && !S_ISREG(after.st_mode)) {  // became a folder or a FIFO meanwhile
    ::close(fd);
    *error = ERROR_ACCESS_DENIED;
    return -1;
  }
  // The flag served the open alone, so later reads and writes run in blocking mode. On an O_PATH
  // descriptor the change is refused, which is ignored, as such a descriptor cannot transfer data
  // anyway.
  const int status = ::fcntl(fd, F_GETFL);
  if (status != -1) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return fd;
}

// ---------------------------------------------------------------- handles

HANDLE CreateFile(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                  DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE) {
  std::string path = JxToNativePath(lpFileName);
  DWORD error = ERROR_SUCCESS;
  bool existed = false;
  int fd = JxOpenFileDescriptor(path, dwDesiredAccess, dwCreationDisposition, dwFlagsAndAttributes, &error, &existed);
  if (fd < 0) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE h = JxRegisterHandle(std::make_shared<jxfiles::FileObject>(fd, dwDesiredAccess, dwShareMode, path));
  bool reportsExisting = dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS;
  // A successful open also sets the last error: with CREATE_ALWAYS and OPEN_ALWAYS it is how the
  // caller learns that the file was there before. Set last, so that nothing after it can replace
  // it.
  SetLastError(reportsExisting && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

namespace {

// One read or write of ReadFile/WriteFile: at the file position, or at the
// overlapped record's offset (the file position then follows the transfer).
BOOL TransferFileBytes(HANDLE hFile, char* buffer, DWORD count, LPDWORD transferred, LPOVERLAPPED overlapped,
                       bool write) {
  // Cleared before the first check, so the refusals below report 0 bytes.
  if (transferred) *transferred = 0;
  auto file = jxfiles::LookUpFile(hFile);
  if (!file) return FALSE;
  if (buffer == nullptr && count > 0) return jxfiles::Fail(ERROR_INVALID_PARAMETER);
  if (!(write ? file->CanWrite() : file->CanRead())) return jxfiles::Fail(ERROR_ACCESS_DENIED);
  // Tells ReadAll and WriteAll to use and advance the file position.
  int64_t offset = -1;
  if (overlapped)
    offset = static_cast<int64_t>((static_cast<uint64_t>(overlapped->OffsetHigh) << 32) | overlapped->Offset);
  size_t done = 0;
  bool ok = write ? jxfiles::WriteAll(file->fd(), buffer, count, offset, &done)
                  : jxfiles::ReadAll(file->fd(), buffer, count, offset, &done);
  // Saved before the lseek below, which may change errno.
  int err = errno;
  // Filled in on failure too, as part of the data may have gone through. A read at the end of the
  // file returns TRUE with 0 here.
  if (transferred) *transferred = static_cast<DWORD>(done);
  if (overlapped) {
    overlapped->InternalHigh = done;
    ::lseek(file->fd(), offset + static_cast<int64_t>(done), SEEK_SET);
  }
  if (!ok) return jxfiles::Fail(jxfiles::HandleError(err));
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

}  // namespace

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped) {
  return TransferFileBytes(hFile, static_cast<char*>(lpBuffer), nNumberOfBytesToRead, lpNumberOfBytesRead,
                           lpOverlapped, false);
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped) {
  // WriteAll only reads from the buffer.
  return TransferFileBytes(hFile, const_cast<char*>(static_cast<const char*>(lpBuffer)), nNumberOfBytesToWrite,
                           lpNumberOfBytesWritten, lpOverlapped, true);
}

// Moves the file position by a 32-bit distance, or a 64-bit one when the high part is given, and
// returns the low half of the new position.
DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LONG* lpDistanceToMoveHigh, DWORD dwMoveMethod) {
  auto file = jxfiles::LookUpFile(hFile);
  if (!file) return INVALID_SET_FILE_POINTER;
  int64_t distance = lDistanceToMove;
  if (lpDistanceToMoveHigh) {
    // The low half goes through DWORD so that its sign does not spread into the high half; the
    // high half carries the sign. High -1 with low -10 is the distance -10, and high 1 with low 0
    // is 4294967296.
    distance = static_cast<int64_t>((static_cast<uint64_t>(static_cast<DWORD>(*lpDistanceToMoveHigh)) << 32) |
                                    static_cast<DWORD>(lDistanceToMove));
  }
  int64_t target = 0;
  if (!jxfiles::ResolveMove(file->fd(), distance, dwMoveMethod, &target)) return INVALID_SET_FILE_POINTER;
  // Without a high part the position must fit the return value and differ from the error value. It
  // is checked before lseek, so a refused move leaves the position where it was.
  if (!lpDistanceToMoveHigh && target >= static_cast<int64_t>(INVALID_SET_FILE_POINTER)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (::lseek(file->fd(), target, SEEK_SET) < 0) {
    SetLastError(jxfiles::HandleError(errno));
    return INVALID_SET_FILE_POINTER;
  }
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
  // With a high part the low half of a valid position may equal INVALID_SET_FILE_POINTER. The
  // cleared last error is what tells the caller that the move succeeded.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(static_cast<uint64_t>(target) & 0xFFFFFFFFu);
}

BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                      DWORD dwMoveMethod) {
  auto file = jxfiles::LookUpFile(hFile);
  if (!file) return FALSE;
  int64_t target = 0;
  if (!jxfiles::ResolveMove(file->fd(), liDistanceToMove.QuadPart, dwMoveMethod, &target)) return FALSE;
  if (::lseek(file->fd(), target, SEEK_SET) < 0) return jxfiles::Fail(jxfiles::HandleError(errno));
  if (lpNewFilePointer) lpNewFilePointer->QuadPart = target;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  auto file = jxfiles::LookUpFile(hFile);
  if (!file) return INVALID_FILE_SIZE;
  struct stat st;
  if (::fstat(file->fd(), &st) != 0) {
    SetLastError(jxfiles::HandleError(errno));
    return INVALID_FILE_SIZE;
  }
  uint64_t size = static_cast<uint64_t>(st.st_size);
  // With a place for the high half any size can be reported. Without one, a size that does not fit
  // or equals the error value fails instead of being cut short.
  if (lpFileSizeHigh) {
    *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
  } else if (size >= INVALID_FILE_SIZE) {
    SetLastError(ERROR_ARITHMETIC_OVERFLOW);
    return INVALID_FILE_SIZE;
  }
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
  auto file = jxfiles::LookUpFile(hFile);
  if (!file) return FALSE;
  if (!lpFileSize) return jxfiles::Fail(ERROR_INVALID_PARAMETER);
  struct stat st;
  if (::fstat(file->fd(), &st) != 0) return jxfiles::Fail(jxfiles::HandleError(errno));
  lpFileSize->QuadPart = st.st_size;
  return TRUE;
}

BOOL SetEndOfFile(HANDLE hFile) {
  auto file = jxfiles::LookUpFile(hFile);
  if (!file) return FALSE;
  if (!file->CanWrite()) return jxfiles::Fail(ERROR_ACCESS_DENIED);
  // The file ends at the current position afterwards: bytes beyond it are dropped, and a position
  // past the old end extends the file with zeros.
  int64_t pos = jxfiles::CurrentPosition(file->fd());
  if (pos < 0 || ::ftruncate(file->fd(), pos) != 0) return jxfiles::Fail(jxfiles::HandleError(errno));
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE hFile) {
  auto file = jxfiles::LookUpFile(hFile);
  if (!file) return FALSE;
  if (!file->CanWrite()) return jxfiles::Fail(ERROR_ACCESS_DENIED);
  // EINVAL means that the descriptor does not support syncing, so there is nothing to flush and
  // the call counts as done.
  if (::fsync(file->fd()) != 0 && errno != EINVAL) return jxfiles::Fail(jxfiles::HandleError(errno));
  return TRUE;
}

BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime, LPFILETIME lpLastWriteTime) {
  auto file = jxfiles::LookUpFile(hFile);
  if (!file) return FALSE;
  struct stat st;
  if (::fstat(file->fd(), &st) != 0) return jxfiles::Fail(jxfiles::HandleError(errno));
  if (lpCreationTime) *lpCreationTime = jxfiles::CreationTimeOf(file->fd(), st);
  if (lpLastAccessTime) *lpLastAccessTime = JxFileTimeFromTimespec(st.st_atim);
  if (lpLastWriteTime) *lpLastWriteTime = JxFileTimeFromTimespec(st.st_mtim);
  return TRUE;
}

// The creation time argument is ignored. JxSetSimulatedCreationTime is the call here that changes
// what is reported as one.
BOOL SetFileTime(HANDLE hFile, LPCFILETIME, LPCFILETIME lpLastAccessTime, LPCFILETIME lpLastWriteTime) {
  auto file = jxfiles::LookUpFile(hFile);
  if (!file) return FALSE;
  struct timespec times[2];
  times[0].tv_sec = 0;
  // UTIME_OMIT makes futimens leave a time alone. Both entries start that way, so a call with no
  // usable time changes neither.
  times[0].tv_nsec = UTIME_OMIT;
  times[1] = times[0];
  if (!jxfiles::IsUnsetFileTime(lpLastAccessTime)) times[0] = JxTimespecFromFileTime(*lpLastAccessTime);
  if (!jxfiles::IsUnsetFileTime(lpLastWriteTime)) times[1] = JxTimespecFromFileTime(*lpLastWriteTime);
  if (::futimens(file->fd(), times) != 0) return jxfiles::Fail(jxfiles::HandleError(errno));
  return TRUE;
}

BOOL JxSetSimulatedCreationTime(LPCSTR path, LPCFILETIME creationTime) {
  struct stat st;
  const std::string native = JxToNativePath(path);
  if (native.empty() || ::stat(native.c_str(), &st) != 0) return jxfiles::Fail(JxWin32ErrorFromErrno(errno, native));
  const std::lock_guard<std::mutex> hold(jxfiles::SimulatedCreationLock());
  auto& times = jxfiles::SimulatedCreations();
  // An older entry for the file is removed first, so there is at most one per file. A null
  // creationTime stops after the removal, which brings the real time back.
  times.erase(std::remove_if(times.begin(), times.end(),
                             [&](const auto& t) { return t.device == st.st_dev && t.inode == st.st_ino; }),
              times.end());
  if (creationTime) times.push_back({st.st_dev, st.st_ino, *creationTime});
  return TRUE;
}

// Returns whether the file has a simulated time; creationTime may be null when only that answer is
// wanted.
bool JxSimulatedCreationTime(const struct stat& st, LPFILETIME creationTime) {
  const std::lock_guard<std::mutex> hold(jxfiles::SimulatedCreationLock());
  for (const auto& t : jxfiles::SimulatedCreations()) {
    if (t.device != st.st_dev || t.inode != st.st_ino) continue;
    if (creationTime) *creationTime = t.time;
    return true;
  }
  return false;
}

BOOL LockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToLockLow,
              DWORD nNumberOfBytesToLockHigh) {
  auto file = jxfiles::LookUpFile(hFile);
  if (!file) return FALSE;
  uint64_t start = (static_cast<uint64_t>(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
  uint64_t length = (static_cast<uint64_t>(nNumberOfBytesToLockHigh) << 32) | nNumberOfBytesToLockLow;
  // This call always asks for an exclusive lock and does not wait; LockFileEx makes both a matter
  // of its flags.
  return jxfiles::LockRange(file, start, length, true, false);
}

BOOL UnlockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToUnlockLow,
                DWORD nNumberOfBytesToUnlockHigh) {
  auto file = jxfiles::LookUpFile(hFile);
  if (!file) return FALSE;
  uint64_t start = (static_cast<uint64_t>(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
  uint64_t length = (static_cast<uint64_t>(nNumberOfBytesToUnlockHigh) << 32) | nNumberOfBytesToUnlockLow;
  return jxfiles::UnlockRange(file, start, length);
}

BOOL LockFileEx(HANDLE hFile, DWORD dwFlags, DWORD, DWORD nNumberOfBytesToLockLow, DWORD nNumberOfBytesToLockHigh,
                LPOVERLAPPED lpOverlapped) {
  auto file = jxfiles::LookUpFile(hFile);
  if (!file) return FALSE;
  if (!lpOverlapped) return jxfiles::Fail(ERROR_INVALID_PARAMETER);
  // The record supplies only the start of the range. The lock is finished when the call returns,
  // whether it waited or not.
  uint64_t start = (static_cast<uint64_t>(lpOverlapped->OffsetHigh) << 32) | lpOverlapped->Offset;
  uint64_t length = (static_cast<uint64_t>(nNumberOfBytesToLockHigh) << 32) | nNumberOfBytesToLockLow;
  return jxfiles::LockRange(file, start, length, (dwFlags & LOCKFILE_EXCLUSIVE_LOCK) != 0,
                            (dwFlags & LOCKFILE_FAIL_IMMEDIATELY) == 0);
}

BOOL UnlockFileEx(HANDLE hFile, DWORD, DWORD nNumberOfBytesToUnlockLow, DWORD nNumberOfBytesToUnlockHigh,
                  LPOVERLAPPED lpOverlapped) {
  auto file = jxfiles::LookUpFile(hFile);
  if (!file) return FALSE;
  if (!lpOverlapped) return jxfiles::Fail(ERROR_INVALID_PARAMETER);
  uint64_t start = (static_cast<uint64_t>(lpOverlapped->OffsetHigh) << 32) | lpOverlapped->Offset;
  uint64_t length = (static_cast<uint64_t>(nNumberOfBytesToUnlockHigh) << 32) | nNumberOfBytesToUnlockLow;
  return jxfiles::UnlockRange(file, start, length);
}

// ---------------------------------------------------------------- by name

DWORD GetFileAttributes(LPCSTR lpFileName) {
  std::string path = JxToNativePath(lpFileName);
  if (path.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  struct stat st;
  DWORD attributes = 0;
  if (!jxfiles::StatForAttributes(path, &st, &attributes)) return INVALID_FILE_ATTRIBUTES;
  return attributes;
}

BOOL GetFileAttributesEx(LPCSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation) {
  if (fInfoLevelId != GetFileExInfoStandard || lpFileInformation == nullptr)
    return jxfiles::Fail(ERROR_INVALID_PARAMETER);
  std::string path = JxToNativePath(lpFileName);
  if (path.empty()) return jxfiles::Fail(ERROR_FILE_NOT_FOUND);
  struct stat st;
  DWORD attributes = 0;
  if (!jxfiles::StatForAttributes(path, &st, &attributes)) return FALSE;
  auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(lpFileInformation);
  data->dwFileAttributes = attributes;
  data->ftCreationTime = jxfiles::CreationTimeOfPath(path, st);
  data->ftLastAccessTime = JxFileTimeFromTimespec(st.st_atim);
  data->ftLastWriteTime = JxFileTimeFromTimespec(st.st_mtim);
  // Folders report a size of 0, because st_size of a folder is a detail of the file system.
  uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  return TRUE;
}

// Only the read-only attribute has an effect; other bits are accepted and ignored. Links are
// followed, so the target's mode changes.
BOOL SetFileAttributes(LPCSTR lpFileName, DWORD dwFileAttributes) {
  std::string path = JxToNativePath(lpFileName);
  if (path.empty()) return jxfiles::Fail(ERROR_FILE_NOT_FOUND);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return jxfiles::Fail(JxWin32ErrorFromErrno(errno, path));
  mode_t mode = st.st_mode & 07777;
  if (dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
    // Setting read-only clears write for everyone, while clearing it gives write back to the owner
    // alone: 0664 becomes 0444 and then 0644.
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  } else {
    mode |= S_IWUSR;
  }
  // An unchanged mode skips chmod, which would fail for a file owned by someone else although
  // there was nothing to do.
  if (mode != (st.st_mode & 07777) && ::chmod(path.c_str(), mode) != 0)
    return jxfiles::Fail(JxWin32ErrorFromErrno(errno, path));
  return TRUE;
}

BOOL DeleteFile(LPCSTR lpFileName) {
  std::string path = JxToNativePath(lpFileName);
  if (path.empty()) return jxfiles::Fail(ERROR_PATH_NOT_FOUND);
  struct stat st;
  // Looks at the path itself, since unlink removes a link and not its target. The kind of the
  // target therefore does not matter.
  if (::lstat(path.c_str(), &st) != 0) return jxfiles::Fail(JxWin32ErrorFromErrno(errno, path));
  if (S_ISDIR(st.st_mode)) return jxfiles::Fail(ERROR_ACCESS_DENIED);
  // Needs an explicit check because unlink asks for write permission on the folder, not on the
  // file. A link's own mode means nothing, so links are exempt.
  if (!S_ISLNK(st.st_mode) && jxfiles::IsReadOnlyMode(st.st_mode)) return jxfiles::Fail(ERROR_ACCESS_DENIED);
  if (::unlink(path.c_str()) != 0) return jxfiles::Fail(JxWin32ErrorFromErrno(errno, path));
  return TRUE;
}

BOOL MoveFileEx(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  std::string from = JxToNativePath(lpExistingFileName);
  std::string to = JxToNativePath(lpNewFileName);
  if (lpNewFileName == nullptr) return jxfiles::Fail(ERROR_INVALID_PARAMETER);  // delayed deletes are not offered
  if (from.empty() || to.empty()) return jxfiles::Fail(ERROR_PATH_NOT_FOUND);
  struct stat src;
  if (::lstat(from.c_str(), &src) != 0) return jxfiles::Fail(JxWin32ErrorFromErrno(errno, from));
  struct stat dst;
  bool targetPresent = ::lstat(to.c_str(), &dst) == 0;
  // Moving a path onto itself, or to another spelling of it, is no conflict, so it needs no
  // MOVEFILE_REPLACE_EXISTING.
  bool sameFile = targetPresent && dst.st_dev == src.st_dev && dst.st_ino == src.st_ino;
  bool replace = (dwFlags & MOVEFILE_REPLACE_EXISTING) != 0;
  if (targetPresent && !sameFile) {
    if (!replace) return jxfiles::Fail(ERROR_ALREADY_EXISTS);
    // Folders neither replace nor are replaced, even with the flag; a plain rename would quietly
    // replace an empty folder by another.
    if (S_ISDIR(dst.st_mode) || S_ISDIR(src.st_mode)) return jxfiles::Fail(ERROR_ACCESS_DENIED);
    if (!S_ISLNK(dst.st_mode) && jxfiles::IsReadOnlyMode(dst.st_mode)) return jxfiles::Fail(ERROR_ACCESS_DENIED);
  }
  int r;
  if (replace || sameFile) {
    r = ::rename(from.c_str(), to.c_str());
  } else {
    // A target created after the lstat above is caught here: the rename fails with EEXIST instead
    // of overwriting it. Folders do not take the fallback below, as they cannot be hard-linked.
    r = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (r != 0 && (errno == EINVAL || errno == ENOSYS) && !S_ISDIR(src.st_mode)) {
      // File systems without the no-replace rename: a hard link cannot replace either.
      r = ::link(from.c_str(), to.c_str());
      if (r == 0) ::unlink(from.c_str());
    }
  }
  if (r == 0) return TRUE;
  int err = errno;
  if (err == EEXIST) return jxfiles::Fail(ERROR_ALREADY_EXISTS);
  if (err != EXDEV) return jxfiles::Fail(JxWin32ErrorFromErrno(err, to));
  // A rename cannot cross file systems. Files may be copied and then deleted if the caller allows
  // it; CopyFile does not take folders, so they are refused.
  if (!(dwFlags & MOVEFILE_COPY_ALLOWED) || S_ISDIR(src.st_mode)) return jxfiles::Fail(ERROR_NOT_SAME_DEVICE);
  // The replace flag turns into its opposite, bFailIfExists. CopyFile sets the last error itself.
  if (!CopyFile(from.c_str(), to.c_str(), replace ? FALSE : TRUE)) return FALSE;
  if (::unlink(from.c_str()) != 0) {
    // Leave things as they were rather than with two copies.
    DWORD error = JxWin32ErrorFromErrno(errno, from);
    ::unlink(to.c_str());
    return jxfiles::Fail(error);
  }
  return TRUE;
}

BOOL MoveFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
  // Without the replace flag an existing other target makes the move fail with
  // ERROR_ALREADY_EXISTS.
  return MoveFileEx(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

// Copies data, access and write times and mode. Links are followed on both sides. The target is
// checked before it is opened, since opening it truncates it.
BOOL CopyFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
  std::string from = JxToNativePath(lpExistingFileName);
  std::string to = JxToNativePath(lpNewFileName);
  if (from.empty() || to.empty()) return jxfiles::Fail(ERROR_PATH_NOT_FOUND);
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return jxfiles::Fail(JxWin32ErrorFromErrno(errno, from));
  struct stat src;
  if (::fstat(in, &src) != 0 || S_ISDIR(src.st_mode)) {
    ::close(in);
    return jxfiles::Fail(ERROR_ACCESS_DENIED);
  }
  struct stat dst;
  if (::stat(to.c_str(), &dst) == 0) {
    DWORD refusal = ERROR_SUCCESS;
    if (bFailIfExists) {
      refusal = ERROR_FILE_EXISTS;
    } else if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) {
      refusal = ERROR_SHARING_VIOLATION;  // copying onto itself would empty it
    } else if (S_ISDIR(dst.st_mode) || jxfiles::IsReadOnlyMode(dst.st_mode)) {
      refusal = ERROR_ACCESS_DENIED;
    }
    if (refusal != ERROR_SUCCESS) {
      ::close(in);
      return jxfiles::Fail(refusal);
    }
  }
  // O_EXCL covers a target that appears between the stat above and this open.
  int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (bFailIfExists ? O_EXCL : 0);
  int out = ::open(to.c_str(), flags, 0666);
  if (out < 0) {
    int err = errno;
    ::close(in);
    return jxfiles::Fail(err == EEXIST ? ERROR_FILE_EXISTS : JxWin32ErrorFromErrno(err, to));
  }
  bool ok = jxfiles::CopyData(in, out);
  int err = errno;
  if (ok) {
    // Times and mode come after the data, because writing would move the write time on. fchmod is
    // not subject to the umask, so the mode matches the source; a read-only one does not disturb
    // the descriptor already open.
    struct timespec times[2] = {src.st_atim, src.st_mtim};
    ::futimens(out, times);
    ::fchmod(out, src.st_mode & 07777);
  }
  ::close(in);
  // Some file systems report a failed write only on close, so the result counts as part of the
  // copy. An earlier error is kept in preference to this one.
  if (::close(out) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(to.c_str());
    return jxfiles::Fail(JxWin32ErrorFromErrno(err, to));
  }
  return TRUE;
}

BOOL CreateDirectory(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  std::string path = JxToNativePath(lpPathName);
  if (path.empty()) return jxfiles::Fail(ERROR_PATH_NOT_FOUND);
  if (::mkdir(path.c_str(), 0777) != 0) {
    int err = errno;
    // ENOENT from mkdir concerns the way to the new folder, so it is a path error without a look
    // at the parent.
    return jxfiles::Fail(err == ENOENT ? ERROR_PATH_NOT_FOUND : JxWin32ErrorFromErrno(err, path));
  }
  return TRUE;
}

BOOL RemoveDirectory(LPCSTR lpPathName) {
  std::string path = JxToNativePath(lpPathName);
  if (path.empty()) return jxfiles::Fail(ERROR_PATH_NOT_FOUND);
  if (::rmdir(path.c_str()) != 0) {
    int err = errno;
    // These two differ from the general table, which would give a path error for ENOTDIR and
    // "already exists" for EEXIST. rmdir may use EEXIST for a folder that is not empty.
    if (err == ENOTDIR) return jxfiles::Fail(ERROR_DIRECTORY);
    if (err == EEXIST) return jxfiles::Fail(ERROR_DIR_NOT_EMPTY);
    return jxfiles::Fail(JxWin32ErrorFromErrno(err, path));
  }
  return TRUE;
}

// ---------------------------------------------------------------- names and space

DWORD GetFullPathName(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart) {
  std::string path = JxToNativePath(lpFileName);
  if (path.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  if (path[0] != '/') {
    std::vector<char> cwd(PATH_MAX + 1);
    if (::getcwd(cwd.data(), cwd.size()) == nullptr) {
      SetLastError(JxWin32ErrorFromErrno(errno));
      return 0;
    }
    path = std::string(cwd.data()) + "/" + path;
  }
  bool trailing = path.back() == '/';
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string part = path.substr(i, j - i);
    // A ".." at the root has nothing to remove and is dropped. "/a/./b//../c" gives the parts a
    // and c, so "/a/c".
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string full;
  for (const std::string& part : parts) full += "/" + part;
  // A path reduced to nothing is the root. A slash at the end of the input is kept, and lpFilePart
  // is then null because no name follows it.
  if (full.empty() || trailing) full += "/";
  DWORD r = jxfiles::CopyOut(full, nBufferLength, lpBuffer);
  // True only when the text was copied, as CopyOut returns size + 1 otherwise and lpBuffer may
  // then hold nothing to point into.
  if (r < full.size() + 1 && lpFilePart) {
    size_t slash = full.rfind('/');
    *lpFilePart = slash + 1 < full.size() ? lpBuffer + slash + 1 : nullptr;
  }
  return r;
}

DWORD GetTempPath(DWORD nBufferLength, LPSTR lpBuffer) {
  const char* env = std::getenv("TMPDIR");
  // An unset and an empty TMPDIR both lead to "/tmp". The check also ensures that dir.back() below
  // has a character to look at.
  std::string dir = (env && *env) ? env : "/tmp";
  if (dir.back() != '/') dir += '/';
  return jxfiles::CopyOut(dir, nBufferLength, lpBuffer);
}

// With a number given it only builds the name and creates nothing. With 0 it searches for a free
// number and leaves an empty file there, which reserves the name. Returns the number used, or 0 on
// failure.
UINT GetTempFileName(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName) {
  if (lpPathName == nullptr || lpTempFileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string dir = JxToNativePath(lpPathName);
  if (dir.empty()) dir = ".";
  if (dir.back() != '/') dir += '/';
  std::string prefix = lpPrefixString ? std::string(lpPrefixString).substr(0, 3) : std::string();
  auto nameFor = [&](UINT unique) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", unique);
    return dir + prefix + hex + ".tmp";
  };
  // Tested with the largest number, whose four hex digits give the longest name, so the memcpy
  // calls below stay within a buffer of MAX_PATH.
  if (nameFor(0xFFFF).size() + 1 > MAX_PATH) {
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return 0;
  }
  // Only the low 16 bits count, so 0x10000 is treated as 0 and takes the searching way.
  uUnique &= 0xFFFFu;
  if (uUnique != 0) {
    std::string name = nameFor(uUnique);
    std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
    return uUnique;
  }
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  UINT start = static_cast<UINT>((now.tv_nsec / 1000) ^ ::getpid()) & 0xFFFFu;
  for (UINT step = 0; step < 0xFFFFu; ++step) {
    // Starts at a varying point and wraps round, so each of the 65535 numbers is tried once. 0 is
    // never produced, as it is the error value.
    UINT unique = (start + step) % 0xFFFFu + 1;  // 1 … 0xFFFF
    std::string name = nameFor(unique);
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
      return unique;
    }
    // A taken name leads to the next number; another error, such as a missing folder, would meet
    // each name alike, so it ends the search.
    if (errno != EEXIST) {
      SetLastError(JxWin32ErrorFromErrno(errno, name));
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

BOOL GetDiskFreeSpaceEx(LPCSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                        PULARGE_INTEGER lpTotalNumberOfBytes, PULARGE_INTEGER lpTotalNumberOfFreeBytes) {
  std::string path = lpDirectoryName ? JxToNativePath(lpDirectoryName) : std::string(".");
  if (path.empty()) path = ".";
  struct statvfs vfs;
  if (::statvfs(path.c_str(), &vfs) != 0) return jxfiles::Fail(JxWin32ErrorFromErrno(errno, path));
  // The block counts are in units of f_frsize; f_bsize steps in where that is reported as 0.
  uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  // f_bavail leaves out the blocks reserved for root, whereas f_bfree includes them, so the
  // caller's figure can be the smaller one.
  if (lpFreeBytesAvailableToCaller) lpFreeBytesAvailableToCaller->QuadPart = unit * vfs.f_bavail;
  if (lpTotalNumberOfBytes) lpTotalNumberOfBytes->QuadPart = unit * vfs.f_blocks;
  if (lpTotalNumberOfFreeBytes) lpTotalNumberOfFreeBytes->QuadPart = unit * vfs.f_bfree;
  int64_t simulated = 0;
  if (JxSimulatedFreeBytes(path.c_str(), &simulated)) {
    if (lpFreeBytesAvailableToCaller) lpFreeBytesAvailableToCaller->QuadPart = static_cast<uint64_t>(simulated);
    if (lpTotalNumberOfFreeBytes) lpTotalNumberOfFreeBytes->QuadPart = static_cast<uint64_t>(simulated);
    // Raises the total when needed, so that the free space never exceeds it.
    if (lpTotalNumberOfBytes && lpTotalNumberOfBytes->QuadPart < static_cast<uint64_t>(simulated))
      lpTotalNumberOfBytes->QuadPart = static_cast<uint64_t>(simulated);
  }
  return TRUE;
}

BOOL GetDiskFreeSpace(LPCSTR lpRootPathName, LPDWORD lpSectorsPerCluster, LPDWORD lpBytesPerSector,
                      LPDWORD lpNumberOfFreeClusters, LPDWORD lpTotalNumberOfClusters) {
  std::string path = lpRootPathName ? JxToNativePath(lpRootPathName) : std::string(".");
  if (path.empty()) path = ".";
  struct statvfs vfs;
  if (::statvfs(path.c_str(), &vfs) != 0) return jxfiles::Fail(JxWin32ErrorFromErrno(errno, path));
  uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  // The counts are 32-bit, so a larger volume reports 0xFFFFFFFF instead of wrapping to a small
  // number.
  auto clamp = [](uint64_t v) { return static_cast<DWORD>(std::min<uint64_t>(v, 0xFFFFFFFFu)); };
  // Sectors are reported as 512 bytes, so blocks of 4096 give 8 sectors per cluster. The minimum
  // of 1 covers units below 512.
  if (lpSectorsPerCluster) *lpSectorsPerCluster = clamp(std::max<uint64_t>(1, unit / 512));
  if (lpBytesPerSector) *lpBytesPerSector = 512;
  if (lpNumberOfFreeClusters) *lpNumberOfFreeClusters = clamp(vfs.f_bavail);
  if (lpTotalNumberOfClusters) *lpTotalNumberOfClusters = clamp(vfs.f_blocks);
  return TRUE;
}

int _access(const char* path, int mode) {
  // Accepts 2 for writing, 4 for reading, 6 for both and 0 for existence. Unlike the calls above
  // it answers through errno and -1, not the last error.
  if (mode & ~6) {
    errno = EINVAL;
    return -1;
  }
  std::string native = JxToNativePath(path);
  struct stat st;
  if (native.empty() || ::stat(native.c_str(), &st) != 0) {
    if (native.empty()) errno = ENOENT;
    return -1;
  }
  if (S_ISDIR(st.st_mode)) return 0;  // for folders only existence is tested
  if ((mode & 2) && jxfiles::IsReadOnlyMode(st.st_mode)) {
    errno = EACCES;
    return -1;
  }
  if ((mode & 4) && ::access(native.c_str(), R_OK) != 0) return -1;
  return 0;
}

// Serves FSCTL_GET_REPARSE_POINT only: reads a link and builds the reparse record for it. It needs
// a handle opened with FILE_FLAG_OPEN_REPARSE_POINT, as other opens follow the link.
BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID, DWORD, LPVOID lpOutBuffer, DWORD nOutBufferSize,
                     LPDWORD lpBytesReturned, LPOVERLAPPED) {
  if (lpBytesReturned) *lpBytesReturned = 0;
  auto file = jxfiles::LookUpFile(hDevice);
  if (!file) return FALSE;
  if (dwIoControlCode != FSCTL_GET_REPARSE_POINT) return jxfiles::Fail(ERROR_INVALID_FUNCTION);
  std::vector<char> link(PATH_MAX + 1);
  // The empty name makes readlinkat read the link the descriptor itself stands for; on a
  // descriptor of something else it fails. The text comes without a terminator, so the length n is
  // used to build the string.
  ssize_t n = ::readlinkat(file->fd(), "", link.data(), link.size() - 1);
  if (n < 0) return jxfiles::Fail(ERROR_NOT_A_REPARSE_POINT);
  std::string target(link.data(), static_cast<size_t>(n));
  bool relative = target.empty() || target[0] != '/';
  std::string absolute = target;
  if (relative) {
    // A relative target counts from the folder that holds the link, not from the current folder.
    std::string joined = jxfiles::ParentOf(file->path()) + "/" + target;
    std::vector<char> full(PATH_MAX + 1);
    DWORD len = GetFullPathName(joined.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (len == 0 || len >= full.size()) return jxfiles::Fail(ERROR_FILENAME_EXCED_RANGE);
    absolute.assign(full.data(), len);
  }
  struct stat st;
  // Decides the layout: a target that is a folder is reported as a mount point, others, dangling
  // ones included, as a symbolic link.
  bool folder = ::stat(absolute.c_str(), &st) == 0 && S_ISDIR(st.st_mode);

  std::u16string print = jxfiles::Utf16Of(target);
  // A mount point needs an absolute name even where the link is relative, so the prefixed absolute
  // path is used; a relative link to a file keeps its text as it is.
  std::u16string substitute = jxfiles::Utf16Of(folder || !relative ? "\\??\\" + absolute : target);
  size_t subBytes = substitute.size() * 2, printBytes = print.size() * 2;
  // Keeps the 16-bit fields from overflowing: at the limit of 0xFFF0, which is 65520, the data
  // length below comes to at most 65532.
  if (subBytes + printBytes + 4 > 0xFFF0) return jxfiles::Fail(ERROR_FILENAME_EXCED_RANGE);
  std::vector<unsigned char> record;
  jxfiles::PutLE(&record, folder ? IO_REPARSE_TAG_MOUNT_POINT : IO_REPARSE_TAG_SYMLINK, 4);
  // Counts what follows the 8-byte header: four 16-bit fields, the flags if present, and both
  // names with terminators. A relative link to a file "a" has 8 + 4 + 2 + 2 + 2 + 2 = 20, so the
  // whole record is 28 bytes.
  size_t dataLength = 8 + (folder ? 0 : 4) + subBytes + 2 + printBytes + 2;
  jxfiles::PutLE(&record, static_cast<uint32_t>(dataLength), 2);
  jxfiles::PutLE(&record, 0, 2);
  jxfiles::PutLE(&record, 0, 2);                                    // substitute name offset
  jxfiles::PutLE(&record, static_cast<uint32_t>(subBytes), 2);      // its length in bytes
  jxfiles::PutLE(&record, static_cast<uint32_t>(subBytes + 2), 2);  // print name offset
  jxfiles::PutLE(&record, static_cast<uint32_t>(printBytes), 2);    // its length
  if (!folder) jxfiles::PutLE(&record, relative ? 1u : 0u, 4);      // flags of the symbolic-link layout
  jxfiles::PutName(&record, substitute);
  jxfiles::PutName(&record, print);
  // A buffer that is too small receives nothing, and the returned byte count stays 0. The error
  // depends on whether at least the 8-byte header would have fitted.
  if (lpOutBuffer == nullptr || nOutBufferSize < record.size())
    return jxfiles::Fail(nOutBufferSize < 8 ? ERROR_INSUFFICIENT_BUFFER : ERROR_MORE_DATA);
  std::memcpy(lpOutBuffer, record.data(), record.size());
  if (lpBytesReturned) *lpBytesReturned = static_cast<DWORD>(record.size());
  return TRUE;
}
