#include "core/files/Drives.h"

#include "core/files/Paths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <vector>

namespace {

struct MountEntry {
  std::string root;
  std::string type;
  std::string source;
};

// Mount table texts escape blanks and a few others as "\ooo".
std::string UnescapeMountText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size()) {
      out += static_cast<char>(std::strtol(text.substr(i + 1, 3).c_str(), nullptr, 8));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<MountEntry> ReadMountTable() {
  std::vector<MountEntry> mounts;
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string id, parent, devno, fsRoot, mountPoint, field;
    fields >> id >> parent >> devno >> fsRoot >> mountPoint;
    while (fields >> field && field != "-") {
    }
    MountEntry entry;
    fields >> entry.type >> entry.source;
    entry.root = UnescapeMountText(mountPoint);
    entry.source = UnescapeMountText(entry.source);
    mounts.push_back(entry);
  }
  return mounts;
}

bool IsPseudoFileSystem(const std::string& type) {
  static const char* const kPseudo[] = {"proc", "sysfs", "cgroup", "cgroup2", "devpts", "mqueue", "debugfs",
                                        "tracefs", "securityfs", "pstore", "bpf", "configfs", "fusectl",
                                        "hugetlbfs", "autofs", "binfmt_misc", "devtmpfs", "nsfs", "overlay",
                                        "efivarfs", "rpc_pipefs", "selinuxfs"};
  for (const char* p : kPseudo)
    if (type == p) return true;
  return false;
}

bool IsRemovableDevice(const std::string& source) {
  if (source.rfind("/dev/", 0) != 0) return false;
  char* real = realpath(source.c_str(), nullptr);
  std::string name = real ? real : source;
  free(real);
  name = name.substr(name.rfind('/') + 1);
  for (const std::string& flag : {"/sys/class/block/" + name + "/removable", "/sys/class/block/" + name + "/../removable"}) {
    std::ifstream in(flag);
    int value = 0;
    if (in >> value) return value == 1;
  }
  return false;
}

UINT DriveTypeOfMount(const MountEntry& mount) {
  const std::string& t = mount.type;
  if (t == "iso9660" || t == "udf") return kDriveCdrom;
  if (t == "nfs" || t == "nfs4" || t == "cifs" || t == "smb3" || t == "smbfs" || t == "9p" || t == "fuse.sshfs" ||
      t == "afs" || t == "ncpfs")
    return kDriveRemote;
  if (t == "tmpfs" || t == "ramfs") return kDriveRamdisk;
  if (IsRemovableDevice(mount.source)) return kDriveRemovable;
  return kDriveFixed;
}

std::string VolumeLabelOf(const std::string& source) {
  if (source.rfind("/dev/", 0) != 0) return std::string();
  char* device = realpath(source.c_str(), nullptr);
  if (!device) return std::string();
  std::string wanted = device;
  free(device);
  std::string label;
  if (DIR* dir = opendir("/dev/disk/by-label")) {
    while (dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      std::string link = std::string("/dev/disk/by-label/") + entry->d_name;
      char* target = realpath(link.c_str(), nullptr);
      if (target && wanted == target) label = UnescapeMountText(entry->d_name);
      free(target);
    }
    closedir(dir);
  }
  return label;
}

// The nearest existing folder at or above a path, made absolute.
std::string ExistingCanonical(const char* path) {
  std::string p = path && path[0] ? path : ".";
  for (;;) {
    char* real = realpath(p.c_str(), nullptr);
    if (real) {
      std::string out = real;
      free(real);
      return out;
    }
    size_t slash = p.find_last_of('/', p.size() > 1 ? p.size() - 2 : 0);
    if (slash == std::string::npos) p = ".";
    else if (slash == 0) p = "/";
    else p = p.substr(0, slash);
  }
}

class MountTableDriveProvider : public IJxDriveProvider {
 public:
  bool GetVolumeOfPath(const char* path, JxVolumeInfo* info) override {
    std::string where = ExistingCanonical(path);
    const MountEntry* best = nullptr;
    std::vector<MountEntry> mounts = ReadMountTable();
    for (const MountEntry& m : mounts) {
      bool inside = where == m.root || m.root == "/" ||
                    (where.compare(0, m.root.size(), m.root) == 0 && where[m.root.size()] == '/');
      // Later mounts over the same point hide earlier ones.
      if (inside && (!best || m.root.size() >= best->root.size())) best = &m;
    }
    if (!best) return false;
    if (info) {
      info->root = best->root;
      info->driveType = DriveTypeOfMount(*best);
      struct statvfs st {};
      info->serial = statvfs(best->root.c_str(), &st) == 0
                         ? static_cast<DWORD>(st.f_fsid ^ (static_cast<uint64_t>(st.f_fsid) >> 32))
                         : 0;
      info->label = VolumeLabelOf(best->source);
    }
    return true;
  }

  bool GetDriveRoot(int index, std::string* root) override {
    if (index < 0 || index > 25) return false;
    std::vector<std::string> roots{"/"};
    for (const MountEntry& m : ReadMountTable()) {
      if (m.root == "/" || IsPseudoFileSystem(m.type)) continue;
      if (m.source.rfind("/dev/", 0) != 0 && DriveTypeOfMount(m) != kDriveRemote) continue;
      roots.push_back(m.root);
    }
    size_t slot = static_cast<size_t>(index - 2);
    if (index < 2 || slot >= roots.size()) return false;
    if (root) *root = roots[slot];
    return true;
  }
};

MountTableDriveProvider g_mountTableProvider;
IJxDriveProvider* g_driveProvider = nullptr;

bool VolumeOf(const char* path, JxVolumeInfo* info) {
  return path && JxGetDriveProvider()->GetVolumeOfPath(path, info);
}

UINT DriveTypeOfPath(const char* path) {
  JxVolumeInfo info;
  return VolumeOf(path, &info) ? info.driveType : kDriveNoRootDir;
}

// Free bytes of the volume that holds an existing folder.
LONGLONG FreeBytesOf(const std::string& folder) {
  struct statvfs st {};
  if (statvfs(folder.c_str(), &st) != 0) return -1;
  unsigned __int128 bytes = static_cast<unsigned __int128>(st.f_bfree) * st.f_frsize;
  return bytes > static_cast<unsigned __int128>(LLONG_MAX) ? LLONG_MAX : static_cast<LONGLONG>(bytes);
}

}  // namespace

IJxDriveProvider* JxGetDriveProvider() { return g_driveProvider ? g_driveProvider : &g_mountTableProvider; }

void JxSetDriveProvider(IJxDriveProvider* provider) { g_driveProvider = provider; }

DWORD GetPathAttributes(const char* path) {
  if (!path || !path[0]) return 0;
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  struct statx st {};
  if (statx(AT_FDCWD, p.c_str(), 0, STATX_TYPE | STATX_MODE, &st) != 0) return 0;
  DWORD attributes = 0;
  if (S_ISDIR(st.stx_mode)) attributes |= kAttributeDirectory;
  if (!(st.stx_mode & S_IWUSR)) attributes |= kAttributeReadOnly;
  if (st.stx_attributes & STATX_ATTR_COMPRESSED) attributes |= kAttributeCompressed;
  if (st.stx_attributes & STATX_ATTR_ENCRYPTED) attributes |= kAttributeEncrypted;
  const char* name = strrchr(p.c_str(), '/');
  name = name ? name + 1 : p.c_str();
  if (name[0] == '.' && strcmp(name, ".") != 0 && strcmp(name, "..") != 0) attributes |= kAttributeHidden;
  return attributes ? attributes : kAttributeNormal;
}

bool IsDirectory(const char* path) { return GetPathAttributes(path) & kAttributeDirectory; }
bool IsReadOnlyFile(const char* path) { return GetPathAttributes(path) & kAttributeReadOnly; }
bool IsCompressedFile(const char* path) { return GetPathAttributes(path) & kAttributeCompressed; }
bool IsEncryptedFile(const char* path) { return GetPathAttributes(path) & kAttributeEncrypted; }

int GetFileAttributesChecked(const char* name, DWORD* attributes) {
  DWORD value = GetPathAttributes(name);
  if (attributes) *attributes = value;
  return value ? 0 : -1;
}

int SetFileAttributesChecked(const char* name, DWORD attributes) {
  struct stat st {};
  if (!name || stat(name, &st) != 0) return -1;
  mode_t mode = st.st_mode & 07777;
  if (attributes & kAttributeReadOnly) {
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  } else {
    mode |= S_IWUSR;
  }
  return chmod(name, mode) == 0 ? 0 : -1;
}

bool IsCDROMDrive(int driveIndex) {
  std::string root;
  if (!JxGetDriveProvider()->GetDriveRoot(driveIndex, &root)) return false;
  return DriveTypeOfPath(root.c_str()) == kDriveCdrom;
}

bool IsCDROMPath(const char* path) {
  if (!path || IsFtpPath(path)) return false;
  return DriveTypeOfPath(path) == kDriveCdrom;
}

bool IsRemovablePath(const char* path) {
  if (!path || IsFtpPath(path)) return false;
  return DriveTypeOfPath(path) == kDriveRemovable;
}

bool IsDriveRootPath(const char* text) {
  if (!text || !text[0] || IsFtpPath(text)) return false;
  std::string t = text;
  while (t.size() > 1 && t.back() == '/') t.pop_back();
  JxVolumeInfo info;
  if (!VolumeOf(t.c_str(), &info)) return false;
  char* real = realpath(t.c_str(), nullptr);
  bool isRoot = real && info.root == real;
  free(real);
  UINT type = info.driveType;
  return isRoot && (type == kDriveRemovable || type == kDriveFixed || type == kDriveRemote || type == kDriveCdrom ||
                    type == kDriveRamdisk);
}

bool IsOnSystemDrive(const char* path) {
  if (!path || !path[0]) return false;
  JxVolumeInfo mine, system;
  return VolumeOf(path, &mine) && VolumeOf("/", &system) && mine.root == system.root;
}

bool IsSameFileAllowingCDDrive(const char* pathA, const char* pathB) {
  if (!pathA || !pathB) return false;
  if (strcasecmp(pathA, pathB) == 0) return true;
  // The same place on two CD volumes: the disc moved to another drive.
  JxVolumeInfo a, b;
  if (!VolumeOf(pathA, &a) || !VolumeOf(pathB, &b)) return false;
  if (a.driveType != kDriveCdrom || b.driveType != kDriveCdrom) return false;
  auto inside = [](const char* path, const std::string& root) -> std::string {
    std::string p = path;
    if (root != "/" && p.compare(0, root.size(), root) == 0) return p.substr(root.size());
    return p;
  };
  return strcasecmp(inside(pathA, a.root).c_str(), inside(pathB, b.root).c_str()) == 0;
}

bool ClearReadOnlyOnNetworkFile(const char* path) {
  if (!path || IsFtpPath(path)) return false;
  if (DriveTypeOfPath(path) != kDriveRemote) return false;
  struct stat st {};
  if (stat(path, &st) != 0 || S_ISDIR(st.st_mode)) return false;
  DWORD attributes = 0;
  return GetFileAttributesChecked(path, &attributes) == 0;
}

LONGLONG GetFreeDiskSpaceOfPath(const char* path) {
  if (!path) return -1;
  char folder[MAX_PATH];
  GetFolderOfPath(path, folder);
  if (!folder[0]) strcpy(folder, ".");
  LONGLONG bytes = FreeBytesOf(folder);
  if (bytes >= 0) return bytes;
  JxVolumeInfo info;
  return VolumeOf(path, &info) ? FreeBytesOf(info.root) : -1;
}

LONGLONG GetDiskFreeSpaceOfDrive(int driveIndex) {
  std::string root;
  if (!JxGetDriveProvider()->GetDriveRoot(driveIndex - 1, &root)) return -1;
  return FreeBytesOf(root);
}

void CreateFolderOfPath(char* path) {
  if (!path) return;
  char folder[MAX_PATH];
  SplitPathAsFolder(path, nullptr, folder, nullptr, nullptr);
  strcpy(path, folder);
  if (IsDirectory(folder)) return;
  std::string last = folder;
  while (last.size() > 1 && last.back() == '/') last.pop_back();
  mkdir(last.c_str(), 0777);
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
  SafeStrCopy(fallback, fallbackPath ? fallbackPath : folderBuffer, MAX_PATH);
  CreateFolderForPath(fallback, folderBuffer);
}
