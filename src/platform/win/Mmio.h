// Multimedia file I/O: buffered-style file access and the RIFF chunk walk
// (descend, ascend, create) with the original names, flags and error codes.
//
// Built straight on a file descriptor; the layer keeps its own 64-bit
// position and reads and writes at it, so there is no buffer to flush.
// MMIO_ALLOCBUF and the share flags are accepted and change nothing.
//
// Past 4 GiB: mmioSeek answers a LONG and refuses (-1, position unchanged)
// any position it cannot return; mmioSeek64 takes and answers 64-bit
// positions. MMCKINFO carries one field more than the original record,
// dwDataOffsetHigh, the high half of the data offset, which mmioDescend and
// mmioCreateChunk fill and mmioAscend and the parent bound of mmioDescend
// read. Callers that build an MMCKINFO by hand zero it first.
//
// Bad input never reads outside the file or loops: a chunk header must lie
// inside the parent (or the file), and a chunk whose data would reach past
// its parent's data or past the end of the file is not descended into
// (MMIOERR_CHUNKNOTFOUND). A missing pad byte after an odd-sized last chunk
// is accepted. Reads past the end come back short.
#pragma once

#include "platform/win/Files.h"
#include "platform/win/MmSystem.h"

typedef char* HPSTR;
typedef LRESULT (*LPMMIOPROC)(LPSTR lpmmioinfo, UINT uMsg, LPARAM lParam1, LPARAM lParam2);


constexpr MMRESULT MMIOERR_BASE = 256;
constexpr MMRESULT MMIOERR_FILENOTFOUND = 257;
constexpr MMRESULT MMIOERR_OUTOFMEMORY = 258;
constexpr MMRESULT MMIOERR_CANNOTOPEN = 259;
constexpr MMRESULT MMIOERR_CANNOTCLOSE = 260;
constexpr MMRESULT MMIOERR_CANNOTREAD = 261;
constexpr MMRESULT MMIOERR_CANNOTWRITE = 262;
constexpr MMRESULT MMIOERR_CANNOTSEEK = 263;
constexpr MMRESULT MMIOERR_CANNOTEXPAND = 264;
constexpr MMRESULT MMIOERR_CHUNKNOTFOUND = 265;
constexpr MMRESULT MMIOERR_UNBUFFERED = 266;
constexpr MMRESULT MMIOERR_PATHNOTFOUND = 267;
constexpr MMRESULT MMIOERR_ACCESSDENIED = 268;
constexpr MMRESULT MMIOERR_SHARINGVIOLATION = 269;
constexpr MMRESULT MMIOERR_NETWORKERROR = 270;
constexpr MMRESULT MMIOERR_TOOMANYOPENFILES = 271;
constexpr MMRESULT MMIOERR_INVALIDFILE = 272;

// Open flags.
constexpr DWORD MMIO_READ = 0x00000000;
constexpr DWORD MMIO_WRITE = 0x00000001;
constexpr DWORD MMIO_READWRITE = 0x00000002;
constexpr DWORD MMIO_RWMODE = 0x00000003;
constexpr DWORD MMIO_COMPAT = 0x00000000;
constexpr DWORD MMIO_EXCLUSIVE = 0x00000010;
constexpr DWORD MMIO_DENYWRITE = 0x00000020;
constexpr DWORD MMIO_DENYREAD = 0x00000030;
constexpr DWORD MMIO_DENYNONE = 0x00000040;
constexpr DWORD MMIO_SHAREMODE = 0x00000070;
constexpr DWORD MMIO_DELETE = 0x00000200;
constexpr DWORD MMIO_CREATE = 0x00001000;
constexpr DWORD MMIO_EXIST = 0x00004000;
constexpr DWORD MMIO_ALLOCBUF = 0x00010000;
constexpr DWORD MMIO_DIRTY = 0x10000000;  // MMCKINFO::dwFlags: the chunk was created and its size may be stale

// Operation flags.
constexpr UINT MMIO_FHOPEN = 0x0010;    // mmioClose
constexpr UINT MMIO_EMPTYBUF = 0x0010;  // mmioFlush
constexpr UINT MMIO_TOUPPER = 0x0010;   // mmioStringToFOURCC
constexpr UINT MMIO_FINDCHUNK = 0x0010;
constexpr UINT MMIO_FINDRIFF = 0x0020;
constexpr UINT MMIO_FINDLIST = 0x0040;
constexpr UINT MMIO_CREATERIFF = 0x0020;
constexpr UINT MMIO_CREATELIST = 0x0040;

constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');

struct MMCKINFO {
  FOURCC ckid;
  DWORD cksize;
  FOURCC fccType;
  DWORD dwDataOffset;
  DWORD dwFlags;
  DWORD dwDataOffsetHigh;  // high half of the data offset (files past 4 GiB)
};
typedef MMCKINFO* LPMMCKINFO;
typedef const MMCKINFO* LPCMMCKINFO;

// Only dwFlags, wErrorRet and hmmio carry anything; files through an own I/O
// procedure or in memory are not offered (fccIOProc or pIOProc set: the open
// fails with MMSYSERR_NOTSUPPORTED).
struct MMIOINFO {
  DWORD dwFlags;
  FOURCC fccIOProc;
  LPMMIOPROC pIOProc;
  UINT wErrorRet;
  HANDLE htask;
  LONG cchBuffer;
  HPSTR pchBuffer;
  HPSTR pchNext;
  HPSTR pchEndRead;
  HPSTR pchEndWrite;
  LONG lBufOffset;
  LONG lDiskOffset;
  DWORD adwInfo[3];
  DWORD dwReserved1;
  DWORD dwReserved2;
  HMMIO hmmio;
};
typedef MMIOINFO* LPMMIOINFO;

// Opens (MMIO_CREATE creates or empties). With MMIO_EXIST only tests that a
// file (not a folder) of that name exists: non-null (a marker, not a handle;
// never close it) or null. With MMIO_DELETE deletes the file (read-only files
// are refused): non-null marker on success. On failure null, with the
// MMIOERR_* code in lpmmioinfo->wErrorRet when given and the Win32 code as
// the last error. The name is not rewritten. Handles are kernel handles of
// their own kind; a stale one is refused with MMSYSERR_INVALHANDLE.
HMMIO mmioOpen(LPCSTR pszFileName, LPMMIOINFO lpmmioinfo, DWORD dwOpenFlags);
MMRESULT mmioClose(HMMIO hmmio, UINT wFlags);
// A handle over a file the caller opened (MMIO_READ, MMIO_WRITE or
// MMIO_READWRITE); it works on its own copy of the descriptor, so the caller
// keeps and closes its own. Null when the descriptor cannot be copied.
HMMIO JxMmioOpenDescriptor(int fd, DWORD dwOpenFlags);

// Bytes moved, 0 at the end, -1 on failure. A write that stops part-way
// answers the bytes it wrote.
LONG mmioRead(HMMIO hmmio, HPSTR pch, LONG cch);
LONG mmioWrite(HMMIO hmmio, const char* pch, LONG cch);

// iOrigin SEEK_SET, SEEK_CUR or SEEK_END. New position, or -1 (position
// unchanged) for a negative position or one that a LONG cannot hold.
LONG mmioSeek(HMMIO hmmio, LONG lOffset, int iOrigin);
LONGLONG mmioSeek64(HMMIO hmmio, LONGLONG llOffset, int iOrigin);

MMRESULT mmioFlush(HMMIO hmmio, UINT fuFlush);

// Reads the chunk header at the current position (plain), or walks forward
// over sibling chunks to the first with lpck->ckid (MMIO_FINDCHUNK) or a RIFF
// / LIST chunk of form lpck->fccType (MMIO_FINDRIFF / MMIO_FINDLIST), within
// lpckParent's data when given. Fills lpck and leaves the position at the
// chunk's data (after the form type for RIFF and LIST). When nothing is found
// the position is where it was and the result is MMIOERR_CHUNKNOTFOUND.
MMRESULT mmioDescend(HMMIO hmmio, LPMMCKINFO lpck, LPCMMCKINFO lpckParent, UINT wFlags);

// For readers of files that other programs write carelessly (wave files):
// descends into the RIFF form of type lpck->fccType at the current position
// as mmioDescend with MMIO_FINDRIFF does, and also into one whose stated size
// runs past the end of the file (writers that count the form's own 8 header
// bytes into it, or a file cut short). Such a form is the chunk at the
// current position only, and its size is cut to what the file holds, so that
// every chunk found inside it lies inside the file. Not found: the position
// is where it was and the result is MMIOERR_CHUNKNOTFOUND.
MMRESULT JxMmioDescendFormToFileEnd(HMMIO hmmio, LPMMCKINFO lpck);

// Leaves the chunk: a chunk created here (MMIO_DIRTY) gets its size from the
// current position written into its header and, when odd, a zero pad byte;
// a read chunk is left past its pad byte.
MMRESULT mmioAscend(HMMIO hmmio, LPMMCKINFO lpck, UINT wFlags);

// Writes a chunk header (id, lpck->cksize, and for MMIO_CREATERIFF /
// MMIO_CREATELIST the ids "RIFF" / "LIST" and the form lpck->fccType) at the
// current position and marks the chunk MMIO_DIRTY.
MMRESULT mmioCreateChunk(HMMIO hmmio, LPMMCKINFO lpck, UINT wFlags);

// The first four characters, padded with blanks; MMIO_TOUPPER upper-cases.
FOURCC mmioStringToFOURCC(LPCSTR sz, UINT uFlags);

inline HMMIO mmioOpenA(LPCSTR name, LPMMIOINFO info, DWORD flags) { return mmioOpen(name, info, flags); }
inline FOURCC mmioStringToFOURCCA(LPCSTR sz, UINT flags) { return mmioStringToFOURCC(sz, flags); }
