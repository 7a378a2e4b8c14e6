#include "platform/win/Volumes.h"

#include <blkid/blkid.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

namespace {
namespace jxvolumes {

struct MountEntry {
  std::string mountPoint;
  std::string fsType;
  std::string source;
  std::string device;  // "major:minor"
};

struct VolumeView {
  UINT type = DRIVE_FIXED;
  std::string label;
  DWORD serial = 0;
  std::string fileSystem;
  DWORD maxName = 255;
  bool readOnly = false;
  std::string source;  // where the volume comes from (a device, a share)
  std::string root;    // the mount point or simulated folder that holds the path
};

std::mutex gSimulatedLock;
std::vector<JxSimulatedVolume>& Simulated() {
  static auto* volumes = new std::vector<JxSimulatedVolume>;
  return *volumes;
}

// Mount points and labels escape blanks and the like as "\ooo" / "\xhh".
std::string Unescape(const std::string& s) {
  auto isOct = [](char c) { return c >= '0' && c <= '7'; };
  auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size()) {
      if (s[i + 1] == 'x' && isHex(s[i + 2]) && isHex(s[i + 3])) {
        out += static_cast<char>(std::stoi(s.substr(i + 2, 2), nullptr, 16));
        i += 3;
        continue;
      }
      if (isOct(s[i + 1]) && isOct(s[i + 2]) && isOct(s[i + 3])) {
        out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
        i += 3;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

std::vector<MountEntry> ReadMounts() {
  std::vector<MountEntry> mounts;
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point, options, word;
    if (!(fields >> id >> parent >> device >> root >> point >> options)) continue;
    while (fields >> word && word != "-") {
    }
    MountEntry e;
    if (!(fields >> e.fsType >> e.source)) continue;
    e.mountPoint = Unescape(point);
    e.device = device;
    mounts.push_back(std::move(e));
  }
  return mounts;
}

bool IsUnder(const std::string& path, const std::string& root) {
  if (root == "/") return true;
  return path == root ||
         (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

std::string Canonical(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return std::string();
  std::string out(real);
  std::free(real);
  return out;
}

std::string ReadFirstLine(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

bool IsRemovableDevice(const std::string& device) {
  std::string node = Canonical("/sys/dev/block/" + device);
  if (node.empty()) return false;
  std::string flag = ReadFirstLine(node + "/removable");
  if (flag.empty()) flag = ReadFirstLine(node + "/../removable");  // a partition: ask its disk
  return flag == "1";
}

UINT KindOf(const MountEntry& m) {
  static const char* const kRemote[] = {"nfs", "nfs4", "cifs", "smb3",      "smbfs", "fuse.sshfs",
                                        "9p",  "afs",  "ceph", "glusterfs", "davfs", "fuse.davfs"};
  if (m.fsType == "iso9660" || m.fsType == "udf") return DRIVE_CDROM;
  for (const char* r : kRemote)
    if (m.fsType == r) return DRIVE_REMOTE;
  if (m.fsType == "tmpfs" || m.fsType == "ramfs") return DRIVE_RAMDISK;
  if (IsRemovableDevice(m.device)) return DRIVE_REMOVABLE;
  return DRIVE_FIXED;
}

std::string LabelOf(const std::string& source) {
  std::string device = Canonical(source);
  if (device.empty()) return std::string();
  DIR* dir = ::opendir("/dev/disk/by-label");
  if (dir == nullptr) return std::string();
  std::string label;
  while (struct dirent* e = ::readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    if (Canonical(std::string("/dev/disk/by-label/") + e->d_name) == device) {
      label = Unescape(e->d_name);
      break;
    }
  }
  ::closedir(dir);
  return label;
}

// A 32-bit serial from the file system's UUID (FNV-1a over its text), so that
// it stays the same wherever and whenever the volume is mounted; 0 when the
// device has none.
DWORD SerialOfUuid(const std::string& source) {
  if (source.rfind("/dev/", 0) != 0) return 0;
  char* uuid = blkid_get_tag_value(nullptr, "UUID", source.c_str());
  if (uuid == nullptr) return 0;
  uint32_t hash = 2166136261u;
  for (const char* c = uuid; *c; ++c) {
    hash ^= static_cast<unsigned char>(*c);
    hash *= 16777619u;
  }
  std::free(uuid);
  return hash;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// What the system knows of the volume holding `path`; false when the path
// names nothing.
bool Describe(LPCSTR rootPathName, VolumeView* view) {
  const std::string path = rootPathName ? JxToNativePath(rootPathName) : std::string();
  std::string canonical = Canonical(path.empty() ? std::string(".") : path);
  if (canonical.empty()) return false;
  struct statvfs vfs;
  if (::statvfs(canonical.c_str(), &vfs) != 0) return false;
  view->maxName = static_cast<DWORD>(vfs.f_namemax);
  view->serial = static_cast<DWORD>(vfs.f_fsid & 0xFFFFFFFFu);
  view->readOnly = (vfs.f_flag & ST_RDONLY) != 0;
  {
    std::lock_guard<std::mutex> guard(gSimulatedLock);
    const JxSimulatedVolume* best = nullptr;
    for (const JxSimulatedVolume& v : Simulated())
      if (IsUnder(canonical, v.root) && (!best || v.root.size() > best->root.size())) best = &v;
    if (best) {
      view->type = best->driveType;
      view->label = best->label;
      view->serial = best->serial;
      view->fileSystem = best->fileSystem;
      view->readOnly = view->readOnly || best->driveType == DRIVE_CDROM;
      view->source = best->universalName;
      view->root = best->root;
      return true;
    }
  }
  const MountEntry* best = nullptr;
  std::vector<MountEntry> mounts = ReadMounts();
  for (const MountEntry& m : mounts)
    if (IsUnder(canonical, m.mountPoint) && (!best || m.mountPoint.size() >= best->mountPoint.size())) best = &m;
  if (best) {
    view->type = KindOf(*best);
    view->fileSystem = Upper(best->fsType);
    view->label = LabelOf(best->source);
    view->source = best->source;
    view->root = best->mountPoint;
    if (DWORD serial = SerialOfUuid(best->source)) view->serial = serial;
  }
  return true;
}

bool PutText(const std::string& text, LPSTR buffer, DWORD size) {
  if (buffer == nullptr) return true;
  if (size < text.size() + 1) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace jxvolumes
}  // namespace

UINT GetDriveType(LPCSTR lpRootPathName) {
  jxvolumes::VolumeView view;
  if (!jxvolumes::Describe(lpRootPathName, &view)) return DRIVE_NO_ROOT_DIR;
  return view.type;
}

BOOL GetVolumeInformation(LPCSTR lpRootPathName, LPSTR lpVolumeNameBuffer, DWORD nVolumeNameSize,
                          LPDWORD lpVolumeSerialNumber, LPDWORD lpMaximumComponentLength, LPDWORD lpFileSystemFlags,
                          LPSTR lpFileSystemNameBuffer, DWORD nFileSystemNameSize) {
  jxvolumes::VolumeView view;
  if (!jxvolumes::Describe(lpRootPathName, &view)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (!jxvolumes::PutText(view.label, lpVolumeNameBuffer, nVolumeNameSize) ||
      !jxvolumes::PutText(view.fileSystem, lpFileSystemNameBuffer, nFileSystemNameSize)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  if (lpVolumeSerialNumber) *lpVolumeSerialNumber = view.serial;
  if (lpMaximumComponentLength) *lpMaximumComponentLength = view.maxName;
  if (lpFileSystemFlags) {
    *lpFileSystemFlags = FILE_CASE_SENSITIVE_SEARCH | FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK |
                         (view.readOnly ? FILE_READ_ONLY_VOLUME : 0);
  }
  return TRUE;
}

BOOL GetVolumePathName(LPCSTR lpszFileName, LPSTR lpszVolumePathName, DWORD cchBufferLength) {
  if (lpszFileName == nullptr || *lpszFileName == 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  // A path that names nothing yet lies on the volume of its nearest existing folder.
  std::string path = JxToNativePath(lpszFileName);
  jxvolumes::VolumeView view;
  while (!jxvolumes::Describe(path.c_str(), &view)) {
    size_t slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
    if (slash == std::string::npos) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return FALSE;
    }
    path = slash == 0 ? "/" : path.substr(0, slash);
  }
  std::string root = view.root.empty() ? "/" : view.root;
  if (root.back() != '/') root += '/';
  if (!jxvolumes::PutText(root, lpszVolumePathName, cchBufferLength)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  return TRUE;
}

bool JxGetUniversalName(LPCSTR path, std::string* name) {
  jxvolumes::VolumeView view;
  if (!jxvolumes::Describe(path, &view) || view.type != DRIVE_REMOTE || view.source.empty()) return false;
  if (name) *name = view.source;
  return true;
}

DWORD GetLogicalDrives() { return 0; }

DWORD GetLogicalDriveStrings(DWORD nBufferLength, LPSTR lpBuffer) {
  std::vector<std::string> roots{"/"};
  for (const jxvolumes::MountEntry& m : jxvolumes::ReadMounts()) {
    UINT kind = jxvolumes::KindOf(m);
    if (kind == DRIVE_CDROM || kind == DRIVE_REMOVABLE || kind == DRIVE_REMOTE) {
      std::string r = m.mountPoint == "/" ? m.mountPoint : m.mountPoint + "/";
      if (std::find(roots.begin(), roots.end(), r) == roots.end()) roots.push_back(r);
    }
  }
  {
    std::lock_guard<std::mutex> guard(jxvolumes::gSimulatedLock);
    for (const JxSimulatedVolume& v : jxvolumes::Simulated()) {
      std::string r = v.root == "/" ? v.root : v.root + "/";
      if (std::find(roots.begin(), roots.end(), r) == roots.end()) roots.push_back(r);
    }
  }
  std::string list;
  for (const std::string& r : roots) {
    list += r;
    list += '\0';
  }
  if (lpBuffer == nullptr || nBufferLength < list.size() + 1) return static_cast<DWORD>(list.size() + 1);
  std::memcpy(lpBuffer, list.data(), list.size());
  lpBuffer[list.size()] = '\0';
  return static_cast<DWORD>(list.size());
}

void JxAddSimulatedVolume(const JxSimulatedVolume& volume) {
  JxSimulatedVolume v = volume;
  std::string canonical = jxvolumes::Canonical(JxToNativePath(volume.root.c_str()));
  if (!canonical.empty()) v.root = canonical;
  while (v.root.size() > 1 && v.root.back() == '/') v.root.pop_back();
  std::lock_guard<std::mutex> guard(jxvolumes::gSimulatedLock);
  auto& all = jxvolumes::Simulated();
  all.erase(std::remove_if(all.begin(), all.end(), [&](const JxSimulatedVolume& o) { return o.root == v.root; }),
            all.end());
  all.push_back(std::move(v));
}

bool JxSimulatedFreeBytes(LPCSTR path, int64_t* bytes) {
  const std::string canonical = jxvolumes::Canonical(path ? JxToNativePath(path) : std::string("."));
  if (canonical.empty()) return false;
  std::lock_guard<std::mutex> guard(jxvolumes::gSimulatedLock);
  const JxSimulatedVolume* best = nullptr;
  for (const JxSimulatedVolume& v : jxvolumes::Simulated())
    if (jxvolumes::IsUnder(canonical, v.root) && (!best || v.root.size() > best->root.size())) best = &v;
  if (!best || best->freeBytes < 0) return false;
  if (bytes) *bytes = best->freeBytes;
  return true;
}

void JxRemoveSimulatedVolume(const std::string& root) {
  std::string canonical = jxvolumes::Canonical(JxToNativePath(root.c_str()));
  std::string key = canonical.empty() ? root : canonical;
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  std::lock_guard<std::mutex> guard(jxvolumes::gSimulatedLock);
  auto& all = jxvolumes::Simulated();
  all.erase(std::remove_if(all.begin(), all.end(), [&](const JxSimulatedVolume& o) { return o.root == key; }),
            all.end());
}
