/*
 * Reads and writes RIFF chunk files through handles from the kernel handle table. An open file
 * keeps its own position, and the calls on it take its lock, move data at explicit offsets and
 * then advance that position. Descending finds a chunk and fills the caller's chunk record;
 * ascending uses the same record to move past the chunk. When writing, creating a chunk puts down
 * a header and marks the record dirty, and the matching ascend corrects the size from the position
 * reached. Records therefore have to be ascended from the inside out.
 */
#include "platform/win/Mmio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>
#include <string>

namespace {
namespace jxmmio {

// Owns the descriptor and closes it when the last shared pointer goes, so a read under way in one
// thread keeps it open while another closes the handle. The position lives here and not in the
// kernel because I/O goes through pread and pwrite; lock guards it.
class MmioFile : public KernelObject {
 public:
  MmioFile(int fd, bool readable, bool writable) : fd(fd), readable(readable), writable(writable) {}
  ~MmioFile() override {
    if (fd >= 0) ::close(fd);
  }
  std::mutex lock;
  int fd;
  bool readable;
  bool writable;
  uint64_t pos = 0;
};

// A marker for the open modes that answer "yes" without a handle; the handle
// table never gives out odd values, so it cannot name a real file.
HMMIO YesMarker() { return reinterpret_cast<HMMIO>(uintptr_t{1}); }

// A handle of another kind, such as an event, fails the cast and gives null just like an unknown
// one.
std::shared_ptr<MmioFile> LookUp(HMMIO h) { return JxLookupHandleAs<MmioFile>(reinterpret_cast<HANDLE>(h)); }

MMRESULT MmioErrorFor(DWORD win32) {
  switch (win32) {
    case ERROR_FILE_NOT_FOUND:
      return MMIOERR_FILENOTFOUND;
    case ERROR_PATH_NOT_FOUND:
      return MMIOERR_PATHNOTFOUND;
    case ERROR_ACCESS_DENIED:
      return MMIOERR_ACCESSDENIED;
    case ERROR_SHARING_VIOLATION:
      return MMIOERR_SHARINGVIOLATION;
    case ERROR_TOO_MANY_OPEN_FILES:
      return MMIOERR_TOOMANYOPENFILES;
    case ERROR_NOT_ENOUGH_MEMORY:
      return MMIOERR_OUTOFMEMORY;
    default:
      return MMIOERR_CANNOTOPEN;
  }
}

HMMIO OpenFailed(LPMMIOINFO info, MMRESULT code, DWORD win32) {
  if (info) {
    info->wErrorRet = code;
    info->hmmio = nullptr;
  }
  SetLastError(win32);
  return nullptr;
}

// The caller gets a non-null answer but info->hmmio stays null, since no file was opened.
HMMIO Answered(LPMMIOINFO info) {
  if (info) {
    info->wErrorRet = MMSYSERR_NOERROR;
    info->hmmio = nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return YesMarker();
}

// Loops over short reads. End of file is a success with fewer bytes in got; on an error got still
// tells how many arrived before it, which mmioRead uses.
bool ReadAt(int fd, uint64_t at, void* out, size_t count, size_t* got) {
  *got = 0;
  auto* p = static_cast<char*>(out);
  while (*got < count) {
    ssize_t n = ::pread(fd, p + *got, count - *got, static_cast<off_t>(at + *got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    *got += static_cast<size_t>(n);
  }
  return true;
}

bool WriteAt(int fd, uint64_t at, const void* data, size_t count, size_t* put) {
  *put = 0;
  auto* p = static_cast<const char*>(data);
  while (*put < count) {
    ssize_t n = ::pwrite(fd, p + *put, count - *put, static_cast<off_t>(at + *put));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Without progress the loop would never end, so a zero result counts as failure.
    if (n == 0) return false;
    *put += static_cast<size_t>(n);
  }
  return true;
}

bool ReadExactly(int fd, uint64_t at, void* out, size_t count) {
  size_t got = 0;
  return ReadAt(fd, at, out, count, &got) && got == count;
}

bool WriteExactly(int fd, uint64_t at, const void* data, size_t count) {
  size_t put = 0;
  return WriteAt(fd, at, data, count, &put) && put == count;
}

// Built byte by byte, so the result does not depend on the host's byte order: 10 02 00 00 in hex
// gives 0x210, or 528.
DWORD GetLE32(const unsigned char* b) {
  return static_cast<DWORD>(b[0]) | (static_cast<DWORD>(b[1]) << 8) | (static_cast<DWORD>(b[2]) << 16) |
         (static_cast<DWORD>(b[3]) << 24);
}

void PutLE32(unsigned char* b, DWORD v) {
  b[0] = static_cast<unsigned char>(v);
  b[1] = static_cast<unsigned char>(v >> 8);
  b[2] = static_cast<unsigned char>(v >> 16);
  b[3] = static_cast<unsigned char>(v >> 24);
}

uint64_t DataOffsetOf(const MMCKINFO& ck) {
  return (static_cast<uint64_t>(ck.dwDataOffsetHigh) << 32) | ck.dwDataOffset;
}

// Splits the offset so that chunks beyond 4 GB can be addressed: 0x100000010 is stored as low 0x10
// and high 1, and DataOffsetOf joins them again.
void SetDataOffset(MMCKINFO* ck, uint64_t offset) {
  ck->dwDataOffset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  ck->dwDataOffsetHigh = static_cast<DWORD>(offset >> 32);
}

// Works out the new position without storing it, so a refused seek leaves the file where it was.
// In a file of 100 bytes, offset -8 from the end gives 92. A negative or overflowing result is
// refused, while one past the end is allowed.
bool SeekTarget(MmioFile& f, int64_t offset, int origin, int64_t* target) {
  int64_t base;
  if (origin == SEEK_SET) {
    base = 0;
  } else if (origin == SEEK_CUR) {
    base = static_cast<int64_t>(f.pos);
  } else if (origin == SEEK_END) {
    struct stat st;
    if (::fstat(f.fd, &st) != 0) return false;
    base = st.st_size;
  } else {
    return false;
  }
  if (__builtin_add_overflow(base, offset, target)) return false;
  return *target >= 0;
}

}  // namespace jxmmio
}  // namespace

HMMIO mmioOpen(LPCSTR pszFileName, LPMMIOINFO lpmmioinfo, DWORD dwOpenFlags) {
  // Custom I/O procedures are not supported, so a request for one is refused before the path is
  // looked at.
  if (lpmmioinfo && (lpmmioinfo->fccIOProc != 0 || lpmmioinfo->pIOProc != nullptr))
    return jxmmio::OpenFailed(lpmmioinfo, MMSYSERR_NOTSUPPORTED, ERROR_NOT_SUPPORTED);
  std::string path = JxToNativePath(pszFileName);

  if (dwOpenFlags & MMIO_EXIST) {
    struct stat st;
    // This error stands when the name yields an empty native path; the branches below replace it.
    DWORD error = ERROR_PATH_NOT_FOUND;
    if (!path.empty()) {
      if (::stat(path.c_str(), &st) != 0) {
        error = JxWin32ErrorFromErrno(errno, path);
      } else if (S_ISDIR(st.st_mode)) {
        error = ERROR_FILE_NOT_FOUND;  // a folder is not a file
      } else {
        return jxmmio::Answered(lpmmioinfo);
      }
    }
    return jxmmio::OpenFailed(lpmmioinfo, jxmmio::MmioErrorFor(error), error);
  }
  if (dwOpenFlags & MMIO_DELETE) {
    if (DeleteFile(path.c_str())) return jxmmio::Answered(lpmmioinfo);
    DWORD error = GetLastError();
    return jxmmio::OpenFailed(lpmmioinfo, jxmmio::MmioErrorFor(error), error);
  }

  DWORD mode = dwOpenFlags & MMIO_RWMODE;
  // The full mask names no access mode, so it is refused before a file can be created or emptied.
  if (mode == MMIO_RWMODE) return jxmmio::OpenFailed(lpmmioinfo, MMSYSERR_INVALFLAG, ERROR_INVALID_PARAMETER);
  bool readable = mode == MMIO_READ || mode == MMIO_READWRITE;
  bool writable = mode == MMIO_WRITE || mode == MMIO_READWRITE;
  DWORD access = (readable ? GENERIC_READ : 0) | (writable ? GENERIC_WRITE : 0);
  DWORD disposition = (dwOpenFlags & MMIO_CREATE) ? CREATE_ALWAYS : OPEN_EXISTING;
  DWORD error = ERROR_SUCCESS;
  int fd = JxOpenFileDescriptor(path, access, disposition, 0, &error, nullptr);
  if (fd < 0) return jxmmio::OpenFailed(lpmmioinfo, jxmmio::MmioErrorFor(error), error);

  HMMIO h = reinterpret_cast<HMMIO>(JxRegisterHandle(std::make_shared<jxmmio::MmioFile>(fd, readable, writable)));
  if (lpmmioinfo) {
    lpmmioinfo->dwFlags = dwOpenFlags;
    lpmmioinfo->wErrorRet = MMSYSERR_NOERROR;
    lpmmioinfo->hmmio = h;
  }
  SetLastError(ERROR_SUCCESS);
  return h;
}

HMMIO JxMmioOpenDescriptor(int fd, DWORD dwOpenFlags) {
  DWORD mode = dwOpenFlags & MMIO_RWMODE;
  if (fd < 0 || mode == MMIO_RWMODE) return nullptr;
  // The handle gets its own duplicate, so the caller still has to close fd. The position starts at
  // 0 whatever the descriptor's offset is, and the duplicate is not passed on to executed
  // programs.
  int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) return nullptr;
  bool readable = mode == MMIO_READ || mode == MMIO_READWRITE;
  bool writable = mode == MMIO_WRITE || mode == MMIO_READWRITE;
  return reinterpret_cast<HMMIO>(JxRegisterHandle(std::make_shared<jxmmio::MmioFile>(own, readable, writable)));
}

MMRESULT mmioClose(HMMIO hmmio, UINT) {
  // The typed look-up comes first so that a handle of another kind is refused here and not closed
  // by CloseHandle.
  if (!jxmmio::LookUp(hmmio)) return MMSYSERR_INVALHANDLE;
  return CloseHandle(reinterpret_cast<HANDLE>(hmmio)) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

LONG mmioRead(HMMIO hmmio, HPSTR pch, LONG cch) {
  auto f = jxmmio::LookUp(hmmio);
  if (!f || cch < 0 || (pch == nullptr && cch > 0)) return -1;
  std::lock_guard<std::mutex> guard(f->lock);
  if (!f->readable) return -1;
  size_t got = 0;
  bool ok = jxmmio::ReadAt(f->fd, f->pos, pch, static_cast<size_t>(cch), &got);
  // The position moves by what was really read. A read that fails partway returns those bytes, and
  // -1 is left for a failure that brought none.
  f->pos += got;
  if (!ok && got == 0) return -1;
  return static_cast<LONG>(got);
}

LONG mmioWrite(HMMIO hmmio, const char* pch, LONG cch) {
  auto f = jxmmio::LookUp(hmmio);
  if (!f || cch < 0 || (pch == nullptr && cch > 0)) return -1;
  std::lock_guard<std::mutex> guard(f->lock);
  if (!f->writable) return -1;
  size_t put = 0;
  bool ok = jxmmio::WriteAt(f->fd, f->pos, pch, static_cast<size_t>(cch), &put);
  // A partial write is counted too, so the position stays at the end of what reached the file.
  f->pos += put;
  if (!ok && put == 0 && cch > 0) return -1;
  return static_cast<LONG>(put);
}

LONGLONG mmioSeek64(HMMIO hmmio, LONGLONG llOffset, int iOrigin) {
  auto f = jxmmio::LookUp(hmmio);
  if (!f) return -1;
  std::lock_guard<std::mutex> guard(f->lock);
  int64_t target = 0;
  if (!jxmmio::SeekTarget(*f, llOffset, iOrigin, &target)) return -1;
  f->pos = static_cast<uint64_t>(target);
  return target;
}

LONG mmioSeek(HMMIO hmmio, LONG lOffset, int iOrigin) {
  auto f = jxmmio::LookUp(hmmio);
  if (!f) return -1;
  std::lock_guard<std::mutex> guard(f->lock);
  int64_t target = 0;
  if (!jxmmio::SeekTarget(*f, lOffset, iOrigin, &target) || target > INT32_MAX)
    return -1;  // LONG is 32-bit here, unlike long
  f->pos = static_cast<uint64_t>(target);
  return static_cast<LONG>(target);
}

// Writes go straight to pwrite with no buffer in this layer, so there is only the handle to check.
MMRESULT mmioFlush(HMMIO hmmio, UINT) { return jxmmio::LookUp(hmmio) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE; }

// Walks sibling chunks from the current position, not from the parent's start, and changes lpck
// and the position only on a match. The search keys are read from lpck itself: ckid for
// MMIO_FINDCHUNK, fccType for the RIFF and LIST searches. Nested chunks are not searched; the
// caller descends into the form first and passes it as parent.
MMRESULT mmioDescend(HMMIO hmmio, LPMMCKINFO lpck, LPCMMCKINFO lpckParent, UINT wFlags) {
  auto f = jxmmio::LookUp(hmmio);
  if (!f) return MMSYSERR_INVALHANDLE;
  if (lpck == nullptr) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> guard(f->lock);
  struct stat st;
  if (::fstat(f->fd, &st) != 0) return MMIOERR_CANNOTREAD;
  uint64_t limit = static_cast<uint64_t>(st.st_size);
  uint64_t floor = 0;
  if (lpckParent) {
    floor = jxmmio::DataOffsetOf(*lpckParent);
    // A parent that claims more than the file holds is cut to the file's end.
    limit = std::min(limit, floor + lpckParent->cksize);
  }
  const uint64_t start = f->pos;
  uint64_t at = start;
  if (at < floor) return MMIOERR_CHUNKNOTFOUND;
  // Every step moves forward by at least 8 bytes and stops at the limit, so
  // the walk ends on any input.
  while (at + 8 <= limit) {
    unsigned char header[12];
    if (!jxmmio::ReadExactly(f->fd, at, header, 8)) break;
    FOURCC id = jxmmio::GetLE32(header);
    DWORD size = jxmmio::GetLE32(header + 4);
    uint64_t dataOffset = at + 8;
    // The sum is taken in 64 bits, so a size near 4 GB cannot wrap round and pass the limit check.
    uint64_t dataEnd = dataOffset + size;
    if (dataEnd > limit) break;  // reaches past its parent or the file
    bool isForm = id == FOURCC_RIFF || id == FOURCC_LIST;
    FOURCC form = 0;
    if (isForm) {
      // The form type is the first four bytes of the data, so a smaller form cannot hold one.
      if (size < 4 || !jxmmio::ReadExactly(f->fd, dataOffset, header + 8, 4)) break;
      form = jxmmio::GetLE32(header + 8);
    }
    bool match;
    if (wFlags & MMIO_FINDCHUNK) {
      match = id == lpck->ckid;
    } else if (wFlags & MMIO_FINDRIFF) {
      match = id == FOURCC_RIFF && form == lpck->fccType;
    } else if (wFlags & MMIO_FINDLIST) {
      match = id == FOURCC_LIST && form == lpck->fccType;
    } else {
      match = true;
    }
    if (match) {
      lpck->ckid = id;
      lpck->cksize = size;
      lpck->fccType = form;
      lpck->dwFlags = 0;
      jxmmio::SetDataOffset(lpck, dataOffset);
      // A form leaves the position after its type, at the first inner chunk, while the data offset
      // still points at the type because the chunk size counts it.
      f->pos = dataOffset + (isForm ? 4 : 0);
      return MMSYSERR_NOERROR;
    }
    // Without a search flag just the chunk at the current position is considered.
    if (!(wFlags & (MMIO_FINDCHUNK | MMIO_FINDRIFF | MMIO_FINDLIST))) break;
    // Chunks start on even distances, so odd data is followed by a pad byte: a header at 12 with
    // size 5 has data from 20 to 25, and the next header is at 26.
    at = dataEnd + (size & 1);
  }
  f->pos = start;
  return MMIOERR_CHUNKNOTFOUND;
}

// Accepts a form whose stated size runs past the end of the file, which mmioDescend refuses, and
// gives it the size that is really there. The ordinary search goes first, so a well-formed file
// takes the normal path.
MMRESULT JxMmioDescendFormToFileEnd(HMMIO hmmio, LPMMCKINFO lpck) {
  if (lpck == nullptr) return MMSYSERR_INVALPARAM;
  const FOURCC type = lpck->fccType;
  MMRESULT found = mmioDescend(hmmio, lpck, nullptr, MMIO_FINDRIFF);
  if (found != MMIOERR_CHUNKNOTFOUND) return found;
  auto f = jxmmio::LookUp(hmmio);
  if (!f) return MMSYSERR_INVALHANDLE;
  // Locked only after mmioDescend has returned, since that call takes the same non-recursive
  // mutex.
  std::lock_guard<std::mutex> guard(f->lock);
  struct stat st;
  if (::fstat(f->fd, &st) != 0) return MMIOERR_CANNOTREAD;
  const uint64_t fileSize = static_cast<uint64_t>(st.st_size);
  const uint64_t at = f->pos;
  unsigned char header[12];
  if (at + 12 > fileSize || !jxmmio::ReadExactly(f->fd, at, header, 12)) return MMIOERR_CHUNKNOTFOUND;
  const DWORD stated = jxmmio::GetLE32(header + 4);
  if (jxmmio::GetLE32(header) != FOURCC_RIFF || jxmmio::GetLE32(header + 8) != type || stated < 4 ||
      at + 8 + stated <= fileSize)
    return MMIOERR_CHUNKNOTFOUND;  // not such a form, or one refused for another reason
  lpck->ckid = FOURCC_RIFF;
  // With the form at 0 in a file of 1000 bytes and a stated size of 5000, the size becomes 992.
  // The cap keeps the remainder of a very large file within the 32-bit field.
  lpck->cksize = static_cast<DWORD>(std::min<uint64_t>(fileSize - at - 8, 0xFFFFFFFFu));
  lpck->fccType = type;
  lpck->dwFlags = 0;
  jxmmio::SetDataOffset(lpck, at + 8);
  f->pos = at + 12;
  return MMSYSERR_NOERROR;
}

// Ends a chunk and moves to where its next sibling starts. For a dirty chunk the current position
// is taken as the end of its data, so a writer that has seeked back must return to the end before
// calling this.
MMRESULT mmioAscend(HMMIO hmmio, LPMMCKINFO lpck, UINT) {
  auto f = jxmmio::LookUp(hmmio);
  if (!f) return MMSYSERR_INVALHANDLE;
  if (lpck == nullptr) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> guard(f->lock);
  uint64_t dataOffset = jxmmio::DataOffsetOf(*lpck);
  uint64_t end;
  if (lpck->dwFlags & MMIO_DIRTY) {
    // The size field lies four bytes before the data, so a smaller data offset would put it before
    // the start of the file.
    if (f->pos < dataOffset || dataOffset < 4) return MMIOERR_CANNOTSEEK;
    uint64_t size = f->pos - dataOffset;
    if (size > 0xFFFFFFFFu) return MMIOERR_CANNOTEXPAND;  // a chunk size has 32 bits
    // A size that mmioCreateChunk already wrote correctly saves the extra write. Otherwise, with
    // data at 108 and the position at 113, size 5 is written at 104, a pad byte at 113, and the
    // position ends at 114.
    if (size != lpck->cksize) {
      unsigned char field[4];
      jxmmio::PutLE32(field, static_cast<DWORD>(size));
      if (!jxmmio::WriteExactly(f->fd, dataOffset - 4, field, 4)) return MMIOERR_CANNOTWRITE;
      lpck->cksize = static_cast<DWORD>(size);
    }
    end = dataOffset + lpck->cksize;
    if (lpck->cksize & 1) {
      const unsigned char pad = 0;
      if (!jxmmio::WriteExactly(f->fd, end, &pad, 1)) return MMIOERR_CANNOTWRITE;
      ++end;
    }
    // A second ascend with this record then just seeks and no longer derives the size from the
    // position.
    lpck->dwFlags &= ~MMIO_DIRTY;
  } else {
    end = dataOffset + lpck->cksize + (lpck->cksize & 1);
  }
  f->pos = end;
  return MMSYSERR_NOERROR;
}

// Writes the header with the size the caller expects, which may be a guess because mmioAscend
// corrects it. RIFF and LIST chunks get their id from the flag and a form type after the size.
MMRESULT mmioCreateChunk(HMMIO hmmio, LPMMCKINFO lpck, UINT wFlags) {
  auto f = jxmmio::LookUp(hmmio);
  if (!f) return MMSYSERR_INVALHANDLE;
  if (lpck == nullptr) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> guard(f->lock);
  if (!f->writable) return MMIOERR_CANNOTWRITE;
  if (wFlags & MMIO_CREATERIFF) lpck->ckid = FOURCC_RIFF;
  if (wFlags & MMIO_CREATELIST) lpck->ckid = FOURCC_LIST;
  bool isForm = (wFlags & (MMIO_CREATERIFF | MMIO_CREATELIST)) != 0;
  unsigned char header[12];
  jxmmio::PutLE32(header, lpck->ckid);
  jxmmio::PutLE32(header + 4, lpck->cksize);
  jxmmio::PutLE32(header + 8, lpck->fccType);
  size_t length = isForm ? 12 : 8;
  if (!jxmmio::WriteExactly(f->fd, f->pos, header, length)) return MMIOERR_CANNOTWRITE;
  // Eight bytes on for forms as well, so the form type counts as data when mmioAscend works out
  // the size.
  jxmmio::SetDataOffset(lpck, f->pos + 8);
  lpck->dwFlags = MMIO_DIRTY;
  f->pos += length;
  return MMSYSERR_NOERROR;
}

// Short text is filled up with spaces, so "fmt" becomes 'f', 'm', 't', ' '; a null pointer gives
// four spaces, and characters after the fourth are ignored.
FOURCC mmioStringToFOURCC(LPCSTR sz, UINT uFlags) {
  unsigned char c[4] = {' ', ' ', ' ', ' '};
  for (int i = 0; i < 4 && sz && sz[i]; ++i) {
    c[i] = static_cast<unsigned char>(sz[i]);
    if (uFlags & MMIO_TOUPPER) c[i] = static_cast<unsigned char>(std::toupper(c[i]));
  }
  return mmioFOURCC(c[0], c[1], c[2], c[3]);
}
