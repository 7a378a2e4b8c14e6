/*
 * Enumerates folders through the Win32 find functions and drives through the logical drive
 * strings, behind one first/next interface. A folder scan keeps an open search handle between
 * calls, a drive scan only a count of the drives already given out. Each result copies its data,
 * so it stays usable after the scanner moves on or is gone, and the caller receives it as a new
 * object. The link functions at the end stand apart and read a reparse point's target as UTF-8
 * text.
 */
#include "explorer/locations/DirectoryScanner.h"

#include <cstring>

#include "platform/com/Bstr.h"
#include "platform/win/Files.h"
#include "platform/win/Handles.h"
#include "platform/win/Volumes.h"

namespace {

// Whole names are compared, so a name that merely starts with a dot, such as ".git", is kept.
bool IsDotEntry(const WIN32_FIND_DATA& data) {
  return std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0;
}

int32_t KindOfDriveType(UINT type) {
  switch (type) {
    case DRIVE_FIXED:
      return kThingFixedDrive;
    case DRIVE_REMOTE:
      return kThingNetworkDrive;
    case DRIVE_REMOVABLE:
      return kThingRemovableDrive;
    case DRIVE_CDROM:
      return kThingCdromDrive;
    // Types without a kind of their own, RAM disks among them, end here, and NextDrive passes over
    // them.
    default:
      return kThingNone;
  }
}

// UTF-16 little-endian code units to UTF-8.
std::string FromUtf16(const unsigned char* bytes, size_t units) {
  std::u16string wide(units, u'\0');
  for (size_t i = 0; i < units; ++i) wide[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  // The conversion takes a zero-terminated string, so a zero unit inside the data ends the text
  // early.
  return JxUtf8FromWide(wide.c_str());
}

}  // namespace

std::vector<ExplorerDrive> ListExplorerDrives() {
  // The list is asked for its size first: a machine with many mounted
  // volumes would not fit a fixed buffer, and a short one gets nothing.
  std::string buffer(GetLogicalDriveStringsA(0, nullptr) + 1, '\0');
  const DWORD length = GetLogicalDriveStringsA(static_cast<DWORD>(buffer.size()), buffer.data());
  std::vector<ExplorerDrive> drives;
  // A length of zero is a failure, and one that does not fit means the list grew between the two
  // calls; both give an empty list.
  if (length == 0 || length >= buffer.size()) return drives;
  for (size_t at = 0; at < length && buffer[at] != '\0';) {
    const std::string root(buffer.c_str() + at);
    drives.push_back({root, KindOfDriveType(GetDriveTypeA(root.c_str()))});
    // The roots lie one after another, each ended by a zero: after "C:\" at 0 the next one starts
    // at 4.
    at += root.size() + 1;
  }
  return drives;
}

int32_t ExplorerDriveKind(const std::string& path) { return KindOfDriveType(GetDriveTypeA(path.c_str())); }

std::string DriveText(const std::string& root) {
  // The length test keeps a root that is nothing but the separator from becoming empty.
  if (root.size() > 1 && root.back() == kFileSystemLevelSeparator) return root.substr(0, root.size() - 1);
  return root;
}

// --- Win32DirectoryScanner ----------------------------------------------------

Win32DirectoryScanner::Win32DirectoryScanner(const std::string& folder) : m_folder(folder) {
  // The drive-list text must stay exactly "\", because IsDriveList compares the whole string.
  if (!m_folder.empty() && !IsDriveList() && m_folder.back() != kFileSystemLevelSeparator) m_folder += kFileSystemLevelSeparator;
}

Win32DirectoryScanner::~Win32DirectoryScanner() { CloseSearch(); }

void Win32DirectoryScanner::CloseSearch() {
  if (m_search != INVALID_HANDLE_VALUE && m_search != nullptr) FindClose(m_search);
  // Resetting the handle lets the end of a scan, a restart and the destructor all call this
  // without closing a search twice.
  m_search = INVALID_HANDLE_VALUE;
}

uint32_t Win32DirectoryScanner::SetOption(uint32_t option) {
  const uint32_t previous = m_option;
  m_option = option;
  return previous;
}

IScannerResult* Win32DirectoryScanner::MakeFolderResult(const WIN32_FIND_DATA& data) {
  return new Win32FileResult(m_folder, &data,
                             (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? kThingFolder : kThingFile);
}

IScannerResult* Win32DirectoryScanner::NextDrive(bool first) {
  if (first) m_driveCounter = 0;
  uint32_t seen = 0;
  for (const ExplorerDrive& drive : ListExplorerDrives()) {
    if (drive.kind == kThingNone) continue;
    // Drives are listed anew on each call and those already given out are skipped by count. With a
    // fixed drive, a RAM disk and a CD-ROM, the second call skips the fixed drive (0 < 1), ignores
    // the RAM disk uncounted and returns the CD-ROM (1 < 1 fails).
    if (seen++ < m_driveCounter) continue;
    ++m_driveCounter;
    // With an empty file name in the find data, the drive's full path is just its text.
    WIN32_FIND_DATA zero{};
    return new Win32FileResult(DriveText(drive.root), &zero, drive.kind);
  }
  return nullptr;
}

IScannerResult* Win32DirectoryScanner::GetFirstResult() {
  if (IsDriveList()) return NextDrive(true);
  if (m_folder.empty() || m_folder.back() != kFileSystemLevelSeparator) return nullptr;
  // A scan may be restarted before it reached its end, so the earlier handle is released first.
  CloseSearch();
  WIN32_FIND_DATA data{};
  m_search = FindFirstFileA((m_folder + "*.*").c_str(), &data);
  if (m_search == INVALID_HANDLE_VALUE) return nullptr;
  while (IsDotEntry(data)) {
    // A folder holding nothing but the dot entries runs out here and counts as empty.
    if (!FindNextFileA(m_search, &data)) {
      CloseSearch();
      return nullptr;
    }
  }
  return MakeFolderResult(data);
}

IScannerResult* Win32DirectoryScanner::GetNextResult() {
  if (IsDriveList()) return NextDrive(false);
  if (m_search == INVALID_HANDLE_VALUE) return nullptr;
  WIN32_FIND_DATA data{};
  if (!FindNextFileA(m_search, &data)) {
    // The end of the folder and a read error look alike to the caller. Closing here makes further
    // calls return null until GetFirstResult starts again.
    CloseSearch();
    return nullptr;
  }
  return MakeFolderResult(data);
}

IScanner* Win32DirectoryScanner::CreateParentScanner() {
  // The length test also keeps size() - 2 below from wrapping around.
  if (IsDriveList() || m_folder.size() <= 1) return nullptr;
  // A drive's root has no parent: the drive list is not the level above it.
  for (const ExplorerDrive& drive : ListExplorerDrives())
    if (drive.root == m_folder) return nullptr;
  // The search starts before the final separator. With "/" as separator, "/media/cd/" is searched
  // from index 8, the separator is found at 6, and the parent is "/media/".
  const size_t last = m_folder.rfind(kFileSystemLevelSeparator, m_folder.size() - 2);
  if (last == std::string::npos) return nullptr;
  return new Win32DirectoryScanner(m_folder.substr(0, last + 1));
}

// --- Win32FileResult ----------------------------------------------------------

Win32FileResult::Win32FileResult(const std::string& folder, const WIN32_FIND_DATA* data, int32_t kind)
    : m_folder(folder), m_kind(kind) {
  if (data)
    std::memcpy(&m_data, data, sizeof m_data);
  else
    std::memset(&m_data, 0, sizeof m_data);
}

bool Win32FileResult::GetFileSize(uint64_t* size) {
  // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined. High
  // 1 and low 5 give 4294967301.
  if (size) *size = (static_cast<uint64_t>(m_data.nFileSizeHigh) << 32) | m_data.nFileSizeLow;
  return true;
}

void Win32FileResult::GetFullPath(std::string* path) {
  if (path) *path = m_folder + m_data.cFileName;
}

void Win32FileResult::GetLastWriteTime(FILETIME* time) {
  if (time) *time = m_data.ftLastWriteTime;
}

IScanner* Win32FileResult::CreateScanner() {
  // A drive's zeroed attributes lack the directory bit, so a drive result gives null here just as
  // a file does.
  if (!IsDirectory()) return nullptr;
  return new Win32DirectoryScanner(m_folder + m_data.cFileName + kFileSystemLevelSeparator);
}

// The pointer leads into this result and is valid only as long as the result lives.
const char* Win32FileResult::GetName() { return IsDriveKind(m_kind) ? m_folder.c_str() : m_data.cFileName; }

// --- Links --------------------------------------------------------------------

size_t GetReparseTarget(const char* path, char* buffer, size_t size) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return 0;
  // Backup semantics are needed to open a directory at all, and the reparse flag opens the link
  // itself instead of its target. No access rights are requested, since only the link's data is
  // queried.
  HANDLE handle = CreateFileA(path, 0, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return 0;
  const size_t result = ReadReparseData(handle, buffer, size);
  CloseHandle(handle);
  return result;
}

size_t ReadReparseData(HANDLE handle, char* buffer, size_t size) {
  // The mount-point layout: tag, data length, reserved, then the substitute
  // name's offset and length and the print name's, then the path buffer.
  constexpr size_t kSubstituteLength = 10;
  constexpr size_t kPathBuffer = 16;
  std::vector<unsigned char> record(MAXIMUM_REPARSE_DATA_BUFFER_SIZE, 0);
  DWORD returned = 0;
  if (!DeviceIoControl(handle, FSCTL_GET_REPARSE_POINT, nullptr, 0, record.data(),
                       static_cast<DWORD>(record.size()), &returned, nullptr))
    return 0;
  const size_t bytes = record[kSubstituteLength] | (record[kSubstituteLength + 1] << 8);
  // A result above size therefore means nothing was written, while success returns less than size.
  // The count is of UTF-16 bytes: a three-letter ASCII target needs size 7 and returns 6, though
  // only 4 bytes are written.
  if (size < bytes + 1) return bytes + 1;
  // The 16-bit length can exceed the record, so it is checked before the path is read.
  if (kPathBuffer + bytes > record.size()) return 0;
  const std::string text = FromUtf16(record.data() + kPathBuffer, bytes / 2);
  // UTF-8 can be longer than UTF-16: ten units of three-byte characters pass the test above with
  // size 21 but need 31 here, which gives 0.
  if (text.size() + 1 > size) return 0;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return bytes;
}

void StripNtPathPrefix(std::string* text) {
  // Each search starts from the beginning again, so a prefix formed by joining the text around a
  // removed one goes too.
  for (size_t at; (at = text->find("\\??\\")) != std::string::npos;) text->erase(at, 4);
}
