// File functions with the names, values and error codes the program was
// written against, built on POSIX file descriptors. Sizes and offsets are
// 64-bit throughout; the 32-bit forms refuse a result they cannot hold
// instead of cutting it.
//
// Paths: "/" separates; "\" is accepted and read as "/". There are no drive
// letters. Files and folders the layer creates get 0666 / 0777 & ~umask.
// Share modes are recorded but not enforced (POSIX has no such locks).
//
// FILE_ATTRIBUTE_READONLY is the owner write bit. The layer enforces it itself
// (opening for writing, deleting, replacing), so it also holds for root.
// FILE_ATTRIBUTE_HIDDEN is a name that starts with "."; it cannot be set or
// cleared. A symbolic link reports FILE_ATTRIBUTE_REPARSE_POINT beside the
// attributes of its target.
#pragma once

#include <string>

#include "platform/win/Handles.h"
#include "platform/win/WinTypes.h"

struct stat;
struct timespec;

// Error codes of this family that the base types do not carry.
constexpr DWORD ERROR_INVALID_DRIVE = 15;
constexpr DWORD ERROR_NOT_SAME_DEVICE = 17;
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_WRITE_PROTECT = 19;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;
constexpr DWORD ERROR_NEGATIVE_SEEK = 131;
constexpr DWORD ERROR_NOT_LOCKED = 158;
constexpr DWORD ERROR_ARITHMETIC_OVERFLOW = 534;
constexpr DWORD ERROR_IO_DEVICE = 1117;

// Access rights.
constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;

// Share modes.
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;

// Creation dispositions.
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

// Attributes.
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x4;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_DEVICE = 0x40;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x100;
constexpr DWORD FILE_ATTRIBUTE_SPARSE_FILE = 0x200;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
constexpr DWORD FILE_ATTRIBUTE_COMPRESSED = 0x800;
constexpr DWORD FILE_ATTRIBUTE_OFFLINE = 0x1000;
constexpr DWORD FILE_ATTRIBUTE_NOT_CONTENT_INDEXED = 0x2000;
constexpr DWORD FILE_ATTRIBUTE_ENCRYPTED = 0x4000;

// Flags: accepted; they change nothing on this system except where noted.
constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000u;  // opens with O_DSYNC
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000u;
constexpr DWORD FILE_FLAG_NO_BUFFERING = 0x20000000u;
constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000u;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000u;
constexpr DWORD FILE_FLAG_DELETE_ON_CLOSE = 0x04000000u;
constexpr DWORD FILE_FLAG_BACKUP_SEMANTICS = 0x02000000u;  // needed to open a folder
constexpr DWORD FILE_FLAG_OPEN_REPARSE_POINT = 0x00200000u;

// Move methods.
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

struct OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
};
typedef OVERLAPPED* LPOVERLAPPED;

typedef LARGE_INTEGER* PLARGE_INTEGER;
typedef ULARGE_INTEGER* PULARGE_INTEGER;
typedef FILETIME* LPFILETIME;
typedef const FILETIME* LPCFILETIME;

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard = 0 };

struct WIN32_FILE_ATTRIBUTE_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
};
typedef WIN32_FILE_ATTRIBUTE_DATA* LPWIN32_FILE_ATTRIBUTE_DATA;

// Opening. A folder opens only with FILE_FLAG_BACKUP_SEMANTICS. On success the
// last error is ERROR_ALREADY_EXISTS when CREATE_ALWAYS or OPEN_ALWAYS met an
// existing file, else ERROR_SUCCESS. CREATE_NEW on an existing name fails with
// ERROR_FILE_EXISTS. Creating with FILE_ATTRIBUTE_READONLY makes a read-only
// file; the creating handle may still write.
HANDLE CreateFile(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                  LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                  HANDLE hTemplateFile);

// Reading and writing. With an OVERLAPPED the transfer starts at its offset and
// the file pointer ends behind the bytes moved (the handles are synchronous).
// Reading at the end succeeds with 0 bytes.
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped);
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped);

// Without lpDistanceToMoveHigh the distance is a signed 32-bit value, and a new
// position that does not fit in 32 bits fails (ERROR_INVALID_PARAMETER, the
// pointer stays) rather than reporting a cut value. With it, the two halves
// form a signed 64-bit distance and the high half of the result is stored
// back; a result whose low half is 0xFFFFFFFF then has last error 0.
DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LONG* lpDistanceToMoveHigh, DWORD dwMoveMethod);
BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                      DWORD dwMoveMethod);

// Without lpFileSizeHigh a size of 4 GiB or more gives INVALID_FILE_SIZE with
// ERROR_ARITHMETIC_OVERFLOW. With it, INVALID_FILE_SIZE can be a true low half;
// the last error (0) tells.
DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize);

BOOL SetEndOfFile(HANDLE hFile);
BOOL FlushFileBuffers(HANDLE hFile);

// The creation time is the birth time where the file system keeps one, else
// the last write time; it cannot be set.
BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime, LPFILETIME lpLastWriteTime);
BOOL SetFileTime(HANDLE hFile, LPCFILETIME lpCreationTime, LPCFILETIME lpLastAccessTime, LPCFILETIME lpLastWriteTime);

// Byte-range locks (fcntl record locks of the open file description, so two
// handles of one process exclude each other as they do on the original).
constexpr DWORD LOCKFILE_FAIL_IMMEDIATELY = 0x1;
constexpr DWORD LOCKFILE_EXCLUSIVE_LOCK = 0x2;
BOOL LockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToLockLow,
              DWORD nNumberOfBytesToLockHigh);
BOOL UnlockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToUnlockLow,
                DWORD nNumberOfBytesToUnlockHigh);
BOOL LockFileEx(HANDLE hFile, DWORD dwFlags, DWORD dwReserved, DWORD nNumberOfBytesToLockLow,
                DWORD nNumberOfBytesToLockHigh, LPOVERLAPPED lpOverlapped);
BOOL UnlockFileEx(HANDLE hFile, DWORD dwReserved, DWORD nNumberOfBytesToUnlockLow, DWORD nNumberOfBytesToUnlockHigh,
                  LPOVERLAPPED lpOverlapped);

// Attributes. INVALID_FILE_ATTRIBUTES with ERROR_FILE_NOT_FOUND or
// ERROR_PATH_NOT_FOUND for a missing name. SetFileAttributes honours only
// FILE_ATTRIBUTE_READONLY (setting clears every write bit, clearing sets the
// owner's); the other bits are accepted and ignored.
DWORD GetFileAttributes(LPCSTR lpFileName);
BOOL GetFileAttributesEx(LPCSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation);
BOOL SetFileAttributes(LPCSTR lpFileName, DWORD dwFileAttributes);

// Deleting a read-only file or a folder fails with ERROR_ACCESS_DENIED.
BOOL DeleteFile(LPCSTR lpFileName);

// MoveFile fails with ERROR_ALREADY_EXISTS when the new name exists and moves
// files across file systems (copy and delete). MoveFileEx moves across file
// systems only with MOVEFILE_COPY_ALLOWED (else ERROR_NOT_SAME_DEVICE) and
// replaces only with MOVEFILE_REPLACE_EXISTING (never a folder or a read-only
// file: ERROR_ACCESS_DENIED).
BOOL MoveFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);
BOOL MoveFileEx(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags);

// Copies data, permission bits and last write time. bFailIfExists and an
// existing target: ERROR_FILE_EXISTS. A read-only target is not replaced
// (ERROR_ACCESS_DENIED). A copy that fails half-way is removed.
BOOL CopyFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);

// Creates the last level only (ERROR_PATH_NOT_FOUND when the parent is
// missing, ERROR_ALREADY_EXISTS when the name is taken).
BOOL CreateDirectory(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
BOOL RemoveDirectory(LPCSTR lpPathName);

// The absolute form of a path, with "." and ".." resolved by text (links are
// not followed) and "/" separators. Returns the length without the final
// zero, or, when the buffer is too small, the size needed including it (the
// buffer is then left alone). lpFilePart, when given, points at the last
// name in the buffer, or is null when the path ends with a separator.
DWORD GetFullPathName(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart);

// $TMPDIR or /tmp, ending with "/". Returns as GetFullPathName does.
DWORD GetTempPath(DWORD nBufferLength, LPSTR lpBuffer);

// lpTempFileName (MAX_PATH bytes) gets <path>/<up to 3 prefix chars><hex>.tmp.
// With uUnique 0 a new empty file of a free name is created and its number
// returned; otherwise the name is only built and uUnique returned. 0 on
// failure (ERROR_BUFFER_OVERFLOW when the name would not fit).
UINT GetTempFileName(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName);

// Free and total bytes of the file system that holds the folder (the current
// folder when null). Any output may be null.
BOOL GetDiskFreeSpaceEx(LPCSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                        PULARGE_INTEGER lpTotalNumberOfBytes, PULARGE_INTEGER lpTotalNumberOfFreeBytes);
// The older form: clusters are the file system's fragment size, sectors 512
// bytes; cluster counts beyond 32 bits are held at 0xFFFFFFFF.
BOOL GetDiskFreeSpace(LPCSTR lpRootPathName, LPDWORD lpSectorsPerCluster, LPDWORD lpBytesPerSector,
                      LPDWORD lpNumberOfFreeClusters, LPDWORD lpTotalNumberOfClusters);

// Reparse data of a symbolic link, read through a handle opened with
// FILE_FLAG_OPEN_REPARSE_POINT (which opens the link itself). A link to a
// folder answers as a junction: IO_REPARSE_TAG_MOUNT_POINT in the mount-point
// layout, substitute name "\\??\\" + the absolute target (with "/"
// separators) at the start of the path buffer, then the print name (the
// target). A link to anything else answers IO_REPARSE_TAG_SYMLINK in the
// symbolic-link layout (flags 1 when the target is relative). Names are
// UTF-16, little-endian, each followed by a zero character. Other codes fail
// with ERROR_INVALID_FUNCTION; a handle that is no link with
// ERROR_NOT_A_REPARSE_POINT; a record that does not fit with ERROR_MORE_DATA
// (nothing written).
constexpr DWORD FSCTL_GET_REPARSE_POINT = 0x000900A8u;
constexpr DWORD IO_REPARSE_TAG_MOUNT_POINT = 0xA0000003u;
constexpr DWORD IO_REPARSE_TAG_SYMLINK = 0xA000000Cu;
constexpr DWORD MAXIMUM_REPARSE_DATA_BUFFER_SIZE = 16 * 1024;
constexpr DWORD ERROR_NOT_A_REPARSE_POINT = 4390;
BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer, DWORD nInBufferSize, LPVOID lpOutBuffer,
                     DWORD nOutBufferSize, LPDWORD lpBytesReturned, LPOVERLAPPED lpOverlapped);

// --- Helpers of the layer, shared with the rest of the platform ---

// The path with every "\" turned into "/"; null gives "".
std::string JxToNativePath(LPCSTR path);

// The Win32 code for an errno value met while working on `path` (ENOENT
// becomes ERROR_PATH_NOT_FOUND when the folder above the name is missing,
// else ERROR_FILE_NOT_FOUND).
DWORD JxWin32ErrorFromErrno(int error, const std::string& path = std::string());

// FILETIME (100 ns since 1601) from and to POSIX time.
FILETIME JxFileTimeFromTimespec(const struct timespec& time);
struct timespec JxTimespecFromFileTime(const FILETIME& time);

// The attribute bits of a stat result; `name` is the last path component
// (for the hidden bit), `isLink` adds the reparse-point bit.
DWORD JxFileAttributesFromStat(const struct stat& st, const std::string& name, bool isLink);

// Opens a descriptor as CreateFile would (same dispositions, read-only rule
// and folder refusal), for layers that keep their own file objects. What
// is neither a file nor a folder (a FIFO, a socket, a device) is refused with
// ERROR_ACCESS_DENIED, as a folder is, and never waited on. Returns
// -1 and the Win32 code in *error on failure; *existed tells whether the file
// was there before. The descriptor is close-on-exec; the caller closes it.
int JxOpenFileDescriptor(const std::string& nativePath, DWORD desiredAccess, DWORD creationDisposition,
                         DWORD flagsAndAttributes, DWORD* error, bool* existed);

// The C library's access test with the original's modes: 0 exists, 2 write,
// 4 read, 6 both. Write access follows FILE_ATTRIBUTE_READONLY; for a folder
// only existence is tested. 0, or -1 with errno (ENOENT, EACCES, EINVAL).
int _access(const char* path, int mode);

// The ANSI names, which the program calls as well.
inline HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition,
                          DWORD flags, HANDLE templ) {
  return CreateFile(name, access, share, sa, disposition, flags, templ);
}
inline DWORD GetFileAttributesA(LPCSTR name) { return GetFileAttributes(name); }
inline BOOL GetFileAttributesExA(LPCSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID info) {
  return GetFileAttributesEx(name, level, info);
}
inline BOOL SetFileAttributesA(LPCSTR name, DWORD attributes) { return SetFileAttributes(name, attributes); }
inline BOOL DeleteFileA(LPCSTR name) { return DeleteFile(name); }
inline BOOL MoveFileA(LPCSTR from, LPCSTR to) { return MoveFile(from, to); }
inline BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) { return MoveFileEx(from, to, flags); }
inline BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists) { return CopyFile(from, to, failIfExists); }
inline BOOL CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES sa) { return CreateDirectory(name, sa); }
inline BOOL RemoveDirectoryA(LPCSTR name) { return RemoveDirectory(name); }
inline DWORD GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* filePart) {
  return GetFullPathName(name, size, buffer, filePart);
}
inline DWORD GetTempPathA(DWORD size, LPSTR buffer) { return GetTempPath(size, buffer); }
inline UINT GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR out) {
  return GetTempFileName(path, prefix, unique, out);
}
inline BOOL GetDiskFreeSpaceExA(LPCSTR dir, PULARGE_INTEGER avail, PULARGE_INTEGER total, PULARGE_INTEGER free) {
  return GetDiskFreeSpaceEx(dir, avail, total, free);
}
inline BOOL GetDiskFreeSpaceA(LPCSTR root, LPDWORD spc, LPDWORD bps, LPDWORD freeClusters, LPDWORD clusters) {
  return GetDiskFreeSpace(root, spc, bps, freeClusters, clusters);
}
