/*
 * Answers questions about paths and the volumes they lie on (root, drive type, attributes, free
 * space) and creates missing folders. Volumes are found by comparing the text of a path with the
 * list of drive roots, which is fetched anew each time, so a newly mounted disc is seen at once.
 * The drive type is instead asked for the nearest existing folder, so it can be told for files not
 * written yet. Nothing is kept between calls.
 */
#include "core/files/Drives.h"

#include "core/files/Paths.h"
#include "platform/win/Files.h"
#include "platform/win/Volumes.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

namespace {

std::vector<std::string> DrivesLogicalDriveRoots() {
  std::vector<std::string> roots;
  DWORD needed = GetLogicalDriveStrings(0, nullptr);
  // The first call only reports the size needed. The zero-filled buffer with room to spare
  // guarantees the empty string that ends the loop below.
  std::vector<char> buffer(needed + 2);
  DWORD length = GetLogicalDriveStrings(static_cast<DWORD>(buffer.size()), buffer.data());
  // A length that does not fit means that the list grew between the two calls; the result is then
  // an empty list.
  if (length == 0 || length >= buffer.size()) return roots;
  for (const char* p = buffer.data(); *p; p += strlen(p) + 1) roots.emplace_back(p);
  return roots;
}

UINT DrivesDriveTypeOfPath(const char* path) {
  if (!path || !path[0]) return DRIVE_NO_ROOT_DIR;
  // The platform answers for existing folders: ask for the nearest one.
  std::string folder = path;
  for (;;) {
    DWORD attributes = GetFileAttributes(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) break;
    if (folder == ".") return DRIVE_NO_ROOT_DIR;
    // The search starts before the last character, so a trailing slash does not count as a step.
    // "/media/disc/new/a.vob" climbs to "/media/disc/new" and, if that is missing, to
    // "/media/disc". A relative name without a slash ends at ".", the current folder.
    size_t slash = folder.find_last_of('/', folder.size() > 1 ? folder.size() - 2 : 0);
    if (slash == std::string::npos) folder = ".";
    else folder = slash == 0 ? "/" : folder.substr(0, slash);
  }
  return GetDriveType(folder.c_str());
}

// A lone "/" is kept, since an empty string would no longer name the root.
std::string DrivesWithoutTrailingSeparator(std::string text) {
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

// Gives an empty string for a null or relative path. Otherwise the result ends with "/", which
// callers rely on when they append a name or compare two roots.
std::string GetVolumeRootOfPath(const char* path) {
  if (!path || path[0] != '/') return std::string();
  std::string p = DrivesWithoutTrailingSeparator(path);
  std::string best;
  for (const std::string& root : DrivesLogicalDriveRoots()) {
    std::string r = DrivesWithoutTrailingSeparator(root);
    // The character after the root must be a separator: "/media/disc" contains "/media/disc/a" but
    // not "/media/disc2/a".
    bool inside = r == "/" || p == r || (p.compare(0, r.size(), r) == 0 && p[r.size()] == '/');
    // The longest matching root wins, because "/" matches every absolute path: with the roots "/"
    // and "/media/disc", the path "/media/disc/a" belongs to "/media/disc/".
    if (inside && r.size() + 1 > best.size()) best = r == "/" ? "/" : r + "/";
  }
  return best;
}

bool GetDriveRootOfIndex(int index, std::string* root) {
  std::vector<std::string> roots = DrivesLogicalDriveRoots();
  // Indices start at 2, which stands for the first root in the list. `root` may be null when only
  // the existence of the drive matters.
  if (index < 2 || static_cast<size_t>(index - 2) >= roots.size()) return false;
  if (root) *root = roots[index - 2];
  return true;
}

// Returns 0 for an empty or missing path, so the four tests below answer false for it without a
// check of their own.
DWORD GetPathAttributes(const char* path) {
  if (!path || !path[0]) return 0;
  std::string p = DrivesWithoutTrailingSeparator(path);
  DWORD attributes = GetFileAttributes(p.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
  // The platform does not report these two; the file system may.
  struct statx st {};
  // If this query fails, the attributes found so far are still returned.
  if (statx(AT_FDCWD, p.c_str(), 0, 0, &st) == 0) {
    if (st.stx_attributes & STATX_ATTR_COMPRESSED) attributes |= FILE_ATTRIBUTE_COMPRESSED;
    if (st.stx_attributes & STATX_ATTR_ENCRYPTED) attributes |= FILE_ATTRIBUTE_ENCRYPTED;
  }
  return attributes;
}

bool IsDirectory(const char* path) { return GetPathAttributes(path) & kAttributeDirectory; }
bool IsReadOnlyFile(const char* path) { return GetPathAttributes(path) & kAttributeReadOnly; }
bool IsCompressedFile(const char* path) { return GetPathAttributes(path) & kAttributeCompressed; }
bool IsEncryptedFile(const char* path) { return GetPathAttributes(path) & kAttributeEncrypted; }

// Keeps a failure (-1, attributes set to 0) apart from a file that exists, which GetPathAttributes
// shows only by its value.
int GetFileAttributesChecked(const char* name, DWORD* attributes) {
  DWORD value = name ? GetFileAttributes(name) : INVALID_FILE_ATTRIBUTES;
  if (value == INVALID_FILE_ATTRIBUTES) {
    if (attributes) *attributes = 0;
    return -1;
  }
  if (attributes) *attributes = value;
  return 0;
}

int SetFileAttributesChecked(const char* name, DWORD attributes) {
  return name && SetFileAttributes(name, attributes) ? 0 : -1;
}

bool IsCDROMDrive(int driveIndex) {
  std::string root;
  return GetDriveRootOfIndex(driveIndex, &root) && GetDriveType(root.c_str()) == DRIVE_CDROM;
}

bool IsCDROMPath(const char* path) {
  // An FTP address has to be turned away first: the climb to an existing folder would end at "."
  // and report the drive of the current folder.
  if (!path || IsFtpPath(path)) return false;
  return DrivesDriveTypeOfPath(path) == DRIVE_CDROM;
}

bool IsRemovablePath(const char* path) {
  if (!path || IsFtpPath(path)) return false;
  return DrivesDriveTypeOfPath(path) == DRIVE_REMOVABLE;
}

bool IsDriveRootPath(const char* text) {
  if (!text || !text[0] || IsFtpPath(text)) return false;
  // Separators at the end are removed on both sides, so a root is recognised with or without them.
  // A folder below a root does not match.
  std::string t = DrivesWithoutTrailingSeparator(text);
  bool isRoot = false;
  for (const std::string& root : DrivesLogicalDriveRoots())
    if (DrivesWithoutTrailingSeparator(root) == t) isRoot = true;
  if (!isRoot) return false;
  UINT type = GetDriveType(t.c_str());
  return type == DRIVE_REMOVABLE || type == DRIVE_FIXED || type == DRIVE_REMOTE || type == DRIVE_CDROM ||
         type == DRIVE_RAMDISK;
}

bool IsOnSystemDrive(const char* path) {
  std::string root = GetVolumeRootOfPath(path);
  // The volume holding /usr counts as the system drive. If /usr is a volume of its own, paths that
  // lie directly on "/" are not on it.
  return !root.empty() && root == GetVolumeRootOfPath("/usr");
}

bool IsSameFileAllowingCDDrive(const char* pathA, const char* pathB) {
  if (!pathA || !pathB) return false;
  if (strcasecmp(pathA, pathB) == 0) return true;
  // The same place on two CD volumes: the disc is in another drive now.
  if (!IsCDROMPath(pathA) || !IsCDROMPath(pathB)) return false;
  std::string rootA = GetVolumeRootOfPath(pathA), rootB = GetVolumeRootOfPath(pathB);
  if (rootA.empty() || rootB.empty()) return false;
  // Compares what follows the roots, starting at the slash that ends each: with the root
  // "/media/cd0/" (11 characters), "/media/cd0/VIDEO/a.vob" is read from position 10 as
  // "/VIDEO/a.vob". A path that is the root without its final slash leaves an empty text, still
  // inside the string.
  return strcasecmp(pathA + rootA.size() - 1, pathB + rootB.size() - 1) == 0;
}

bool ClearReadOnlyOnNetworkFile(const char* path) {
  if (!path || IsFtpPath(path)) return false;
  if (DrivesDriveTypeOfPath(path) != DRIVE_REMOTE) return false;
  DWORD attributes = 0;
  if (GetFileAttributesChecked(path, &attributes) != 0 || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  return true;
}

LONGLONG GetFreeDiskSpaceOfPath(const char* path) {
  if (!path) return -1;
  char folder[MAX_PATH];
  GetFolderOfPath(path, folder);
  ULARGE_INTEGER free{};
  // A path without a folder asks about the current drive. The last argument receives all free
  // bytes of the volume, not the share open to this user. The cap at INT64_MAX keeps the result
  // from turning negative, as -1 means failure.
  if (GetDiskFreeSpaceEx(folder[0] ? folder : nullptr, nullptr, nullptr, &free))
    return static_cast<LONGLONG>(std::min<ULONGLONG>(free.QuadPart, INT64_MAX));
  // The folder may not exist yet, so the root of its volume is asked instead.
  std::string root = GetVolumeRootOfPath(path);
  if (!root.empty() && GetDiskFreeSpaceEx(root.c_str(), nullptr, nullptr, &free))
    return static_cast<LONGLONG>(std::min<ULONGLONG>(free.QuadPart, INT64_MAX));
  return -1;
}

LONGLONG GetDiskFreeSpaceOfDrive(int driveIndex) {
  std::string root;
  // The index here is one higher than in GetDriveRootOfIndex: 3 stands for the first root.
  if (!GetDriveRootOfIndex(driveIndex - 1, &root)) return -1;
  ULARGE_INTEGER free{};
  if (!GetDiskFreeSpaceEx(root.c_str(), nullptr, nullptr, &free)) return -1;
  return static_cast<LONGLONG>(std::min<ULONGLONG>(free.QuadPart, INT64_MAX));
}

void CreateFolderOfPath(char* path) {
  if (!path) return;
  char folder[MAX_PATH];
  SplitPathAsFolder(path, nullptr, folder, nullptr, nullptr);
  // The buffer is cut down to its folder before the check, so the caller gets the folder whether
  // it existed, was created or could not be.
  strcpy(path, folder);
  if (IsDirectory(folder)) return;
  // Makes only the last level; if the parent is missing, nothing is created and no error is
  // reported.
  CreateDirectory(DrivesWithoutTrailingSeparator(folder).c_str(), nullptr);
}

void CreateFolderForPath(const char* source, char* output) {
  if (!output) return;
  GetFolderOfPath(source, output);
  CreateFolderOfPath(output);
}

void EnsureFolderExists(const char* fallbackPath, char* folderBuffer) {
  if (!folderBuffer) return;
  if (IsDirectory(folderBuffer)) return;
  char fallback[MAX_PATH];
  // The copy is needed because without a fallback path the source is folderBuffer itself, which
  // the next call overwrites.
  SafeStrCopy(fallback, fallbackPath ? fallbackPath : folderBuffer, MAX_PATH);
  CreateFolderForPath(fallback, folderBuffer);
}
