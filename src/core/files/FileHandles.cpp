/*
 * Wraps the multimedia file I/O for the rest of the program. OpenFileHandle and CloseFileHandle
 * keep a count of open handles, and the read and write functions compare what was moved with what
 * was asked and can report a shortfall to the user. WriteSampleFileData builds on the seek and
 * write functions to address data behind a header, while ReopenFileHandle changes a file's length
 * between closing and opening its handle. Message texts come from the string table by number.
 */
#include "core/files/FileHandles.h"

#include "core/files/NameRules.h"
#include "core/text/ResString.h"
#include "core/system/Requesters.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

LONG g_openFileHandles = 0;
// Set while a transfer message is on screen; a transfer that falls short meanwhile returns -1
// without a second message.
bool g_transferReportShowing = false;

// A string-table message with its arguments filled in.
template <typename... Args>
std::string FileHandlesFormatFileMessage(int id, Args... args) {
  std::string format;
  if (!LoadResString(id, format)) format = "Error #" + std::to_string(id);
  // The first pass only measures the text; the second writes it with room for the terminator,
  // which the last resize cuts off again.
  int n = snprintf(nullptr, 0, format.c_str(), args...);
  if (n < 0) return format;
  std::string text(static_cast<size_t>(n) + 1, '\0');
  snprintf(text.data(), text.size(), format.c_str(), args...);
  text.resize(static_cast<size_t>(n));
  return text;
}

// For an exist test the returned handle is just a yes or no and must not be closed.
bool FileHandlesFileExists(const char* name) { return mmioOpen(name, nullptr, MMIO_EXIST) != nullptr; }

}  // namespace

LONG GetOpenFileHandleCount() { return g_openFileHandles; }

HMMIO OpenFileHandle(const char* name, DWORD flags, BOOL report) {
  if (!name) return nullptr;
  // Sharing is added to whatever the caller asks, so the file can be opened elsewhere at the same
  // time.
  HMMIO handle = mmioOpen(name, nullptr, flags | kOpenDenyNone);
  if (handle) {
    // Exist tests and deletes open nothing that would be closed.
    if (!(flags & (kOpenExist | kOpenDelete))) ++g_openFileHandles;
    return handle;
  }
  if (report) ShowMessage(FileHandlesFormatFileMessage(1485, name).c_str());
  return nullptr;
}

MMRESULT CloseFileHandle(HMMIO handle) {
  if (!handle) {
    ShowInternalError("No FileHandle in Close", "PRIM", 1222);
    return MMSYSERR_INVALHANDLE;
  }
  MMRESULT result = mmioClose(handle, 0);
  // The count falls even when mmioClose returns an error, so a handle must not be closed a second
  // time.
  --g_openFileHandles;
  return result;
}

LONGLONG SeekFileHandle(HMMIO handle, LONGLONG offset, int mode) {
  switch (mode) {
    case kSeekFromStart: return mmioSeek64(handle, offset, SEEK_SET);
    case kSeekFromCurrent: return mmioSeek64(handle, offset, SEEK_CUR);
    case kSeekFromEnd: return mmioSeek64(handle, offset, SEEK_END);
    default: return 0;
  }
}

// Returns the bytes read, which may be fewer than asked; a read error counts as 0 bytes. With
// report FALSE the short count still comes back, only without a message.
LONG ReadFileHandle(HMMIO handle, void* buffer, LONG count, const char* name, BOOL report) {
  if (!buffer || count < 0) return -1;
  LONG got = mmioRead(handle, static_cast<HPSTR>(buffer), count);
  if (got == count) return got;
  if (g_transferReportShowing) return -1;
  if (got < 0) got = 0;
  g_transferReportShowing = true;
  std::string text = FileHandlesFormatFileMessage(1487, name ? name : "", static_cast<long>(count), static_cast<long>(got));
  if (report) ShowMessage(text.c_str());
  g_transferReportShowing = false;
  return got;
}

LONG WriteFileHandle(HMMIO handle, const void* data, LONG count, const char* name, BOOL report) {
  if (!data || count < 0) return -1;
  LONG put = mmioWrite(handle, static_cast<const char*>(data), count);
  if (put == count) return put;
  if (g_transferReportShowing) return -1;
  // Unlike a read, a short write without report gives -1; with report the user sees the message
  // and the caller gets the bytes written.
  if (!report) return -1;
  if (put < 0) put = 0;
  g_transferReportShowing = true;
  ShowMessage(FileHandlesFormatFileMessage(1486, name ? name : "", static_cast<long>(count), static_cast<long>(put)).c_str());
  g_transferReportShowing = false;
  return put;
}

int DeleteFileChecked(const char* name, BOOL report) {
  if (name && mmioOpen(name, nullptr, MMIO_DELETE)) return 1;
  if (!report) return 1;
  ShowMessage(FileHandlesFormatFileMessage(1514, name ? name : "").c_str());
  return 0;
}

// Returns -1 when the name is as wanted and 0 when it failed, so test against 0 and not for a
// positive value. Names that differ only in case count as equal and nothing is renamed.
int RenameFileChecked(const char* oldName, const char* newName) {
  if (!oldName || !newName) return 0;
  if (strcasecmp(oldName, newName) == 0) return -1;
  if (FileHandlesFileExists(newName)) {
    ShowMessage(FileHandlesFormatFileMessage(1599, oldName, newName, newName).c_str());
    return 0;
  }
  // Never replaces a file that appeared meanwhile.
  if (renameat2(AT_FDCWD, oldName, AT_FDCWD, newName, RENAME_NOREPLACE) != 0) {
    ShowMessage(FileHandlesFormatFileMessage(1484, oldName, newName).c_str());
    return 0;
  }
  return -1;
}

// The result speaks of the main file alone. The companions are tried even when that file is
// missing, and their failures are not passed on.
bool DeleteFileAndCompanions(const char* path) {
  if (!path) return false;
  bool result = false;
  if (FileHandlesFileExists(path)) result = mmioOpen(path, nullptr, MMIO_DELETE) != nullptr;
  for (const char* extension : {".WAV", ".AVD", ".HDP", ".H0"}) {
    char companion[MAX_PATH];
    snprintf(companion, sizeof companion, "%s", path);
    ChangeFileExtension(companion, extension, true);
    if (FileHandlesFileExists(companion)) mmioOpen(companion, nullptr, MMIO_DELETE);
  }
  return result;
}

LONGLONG GetFileLengthByName(const char* name) {
  HMMIO handle = OpenFileHandle(name, kOpenRead, FALSE);
  if (!handle) return 0;
  LONGLONG length = SeekFileHandle(handle, 0, kSeekFromEnd);
  CloseFileHandle(handle);
  return length < 0 ? 0 : length;
}

LONGLONG GetFileSizeByName(const char* name) {
  struct stat st {};
  if (!name || stat(name, &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  return st.st_size;
}

// A missing file or a folder has size -1 and so does not count as empty.
bool IsEmptyFile(const char* name) { return GetFileSizeByName(name) == 0; }

// Returns the length on success, 0 when the file cannot be opened for resizing and -1 for the
// other failures. Closing and opening bypass the counted functions, so the handle count does not
// change.
LONGLONG ReopenFileHandle(ProjektSampleFile* file, LONGLONG length, const char* path) {
  if (!file || !path) return -1;
  if (file->psf_Handle) mmioClose(file->psf_Handle, 0);
  // Cleared before the first early return, so the record does not keep a closed handle.
  file->psf_Handle = nullptr;
  int fd = open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    ShowMessage(FileHandlesFormatFileMessage(1485, path).c_str());
    return 0;
  }
  // A failed resize does not return at once: the file is opened again first, so the record has a
  // handle, and the failure is reported below.
  bool lengthFailed = ftruncate(fd, length) != 0;
  close(fd);
  file->psf_Handle = mmioOpen(path, nullptr, MMIO_READWRITE | MMIO_DENYNONE);
  if (!file->psf_Handle) {
    ShowMessage("Reopen fails");
    return -1;
  }
  LONGLONG end = mmioSeek64(file->psf_Handle, 0, SEEK_END);
  if (end == length && !lengthFailed) return length;
  ShowMessage(FileHandlesFormatFileMessage(1613, path, static_cast<long>(length), static_cast<long>(end)).c_str());
  return -1;
}

LONG WriteSampleFileData(ProjektSampleFile* file, const void* data, LONGLONG offset, LONG count, BOOL report) {
  if (!file || !file->psf_Handle) return 0;
  if (file->psf_ReadOnly) return count;
  // A write at the wrong place would damage the data in front of it.
  LONGLONG target = offset + file->psf_HeaderLength;
  if (SeekFileHandle(file->psf_Handle, target, kSeekFromStart) != target) return -1;
  return WriteFileHandle(file->psf_Handle, data, count, file->psf_Name, report);
}
